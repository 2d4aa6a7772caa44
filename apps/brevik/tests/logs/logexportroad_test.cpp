// The road of the stored logs, their properties and the CSV export with the real worker
// recording from the simulated adapter: record, Save As to the fleet database; in the manager
// Export Log File, Delete, Import Log File without a vehicle and Load; Properties with new notes;
// the CSV export of every column checked against the log's own values; a template saved, the
// columns cleared and the template loaded again.
#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include "brevik/app/obdiiresultevents.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/csvexportfile.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/logs/logfilepropertiesdialog.h"
#include "brevik/logs/logpidinfo.h"
#include "brevik/logs/savelogfiledialog.h"
#include "commandworkertestsupport.h"
#include "exporttestsupport.h"
#include "support/elmvehicle.h"

#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include "brevik/pages/maincommandids.h"

namespace {

// Setting a radio button from code sends no event, so the click's event is built and sent by hand;
// without it the dialog would show the new choice but not act on it. A wrong id fails the
// assertion and returns from this helper only, and the test goes on.
void Radio(wxDialog &dialog, int id)
{
    auto *radio = dynamic_cast<wxRadioButton *>(dialog.FindWindow(id));
    ASSERT_NE(radio, nullptr);
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// Every row is set, not just the wanted one, so that a selection left by an earlier step is
// cleared. A row outside the list leaves nothing selected.
void SelectOnly(wxListCtrl *list, long row)
{
    for (long i = 0; i < list->GetItemCount(); ++i)
        list->SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

wxString Units(const ObdiiPidInfoRecord &info, bool english)
{
    return (english ? LogPidInfoField(info.EnglishUnits) : LogPidInfoField(info.MetricUnits))
        .ToWxString();
}

} // namespace

// The helpers build on each other: a fleet with a selected vehicle comes first, then the
// recording. ExpectedCsv reads whatever CurrentLogFile holds at the moment of the call, so it
// describes an export only while the exported log is still loaded.
class LogExportRoadTest : public CommandWorkerTest
{
protected:
    // The database is reached through the frame, so it is closed before the base class does its
    // own teardown.
    void TearDown() override
    {
        frame->GetVehicleManager().GetFleetDatabase().Close();
        CommandWorkerTest::TearDown();
    }
    FleetDatabase &Fleet() { return frame->GetVehicleManager().GetFleetDatabase(); }
    // AddVehicle fills in the key that the VIN and the selection then need, so the order is fixed.
    // A failed assertion returns from this helper only and does not stop the calling test.
    void OpenFleet(const std::string &path)
    {
        VehicleManager &manager = frame->GetVehicleManager();
        ASSERT_EQ(manager.OpenDatabase(PString(wxString::FromUTF8(path))), kFleetDbSuccess);
        uint32_t key = 0;
        ASSERT_EQ(Fleet().AddVehicle(key, u"NO_OBDII_KEY", 1, u"2004", u"Make", u"Model", u"Type"),
                  kFleetDbSuccess);
        Fleet().SetVin(key, PString(wxString::FromUTF8(testsupport::kDefaultVin)));
        manager.SelectVehicle(key);
    }
    // Each command is followed by a wait for the state it leads to, because the worker gets there
    // in its own time. The frame number is a minimum: more frames may arrive before the stop takes
    // hold, so callers read the real count afterwards.
    void ConnectRecordAndStop(uint32_t frames)
    {
        int validations = 0;
        // Bound before the connect command so that a validation finishing early is still counted.
        frame->Bind(ObdiiPidValidationCompletedEventType, [&validations](wxEvent &event) {
            ++validations;
            // Passes the event on, so that counting it here does not keep it from other handlers.
            event.Skip();
        });
        {
            // The hook must exist before the command opens the dialog, and its block ends once the
            // connection is up.
            SequenceDialogHook hook({ConnectDialog::kConnectId});
            Command(MainCommand::kConnectId);
            ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
        }
        ASSERT_TRUE(WaitFor([&validations] { return validations > 0; }));
        // Reset after a validation has completed and before Record, so that the recording starts
        // with the reset selection.
        frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
        Command(MainCommand::kRecordId);
        ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
        ASSERT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= frames; }));
        Command(MainCommand::kStopId);
        // The frame count is settled only once capture has ended; the events still queued are then
        // handled before the caller looks at the log.
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
        ProcessEventsAndIdle();
    }
    // The CSV the export must write for the PID, Name and Units rows and every column, built
    // from the log's own values and texts.
    static std::string ExpectedCsv()
    {
        // A frameKind from 0 to 3 is one of the four frame columns and indexes the names below.
        // With -1 the column belongs to a PID, and timestamp and english choose what it shows;
        // english has no effect while timestamp is true.
        struct Column {
            int frameKind = -1;
            PString uniqueId;
            ObdiiPidInfoRecord info{};
            bool timestamp = false;
            bool english = false;
        };
        std::vector<Column> columns;
        for (int kind = 0; kind < 4; ++kind) {
            Column column;
            column.frameKind = kind;
            columns.push_back(column);
        }
        // Needs at least one frame, since 0 - 1 would wrap round in the unsigned count. The last
        // frame alone decides which PIDs get columns and in which order.
        const uint32_t frames = CurrentLogFile::GetFrameCount();
        for (uint32_t i = 0; i < CurrentLogFile::GetFramePidValueCount(frames - 1); ++i) {
            ObdiiPidValue value;
            EXPECT_TRUE(CurrentLogFile::GetFramePidValueByIndex(frames - 1, i, value));
            Column column;
            column.uniqueId = value.m_uniqueId;
            EXPECT_TRUE(FindLogPidInfo(value.m_uniqueId, column.info)) << value.m_uniqueId.ToWxString();
            // One Column is pushed repeatedly with changed flags, as push_back copies it. Units of
            // mph and km/h give three columns: timestamp, English, metric. Units of % in both
            // systems give two.
            column.timestamp = true;
            columns.push_back(column);
            column.timestamp = false;
            column.english = true;
            columns.push_back(column);
            // The comparison ignores case, so units such as RPM and rpm count as the same and add
            // no metric column.
            if (!Units(column.info, true).IsSameAs(Units(column.info, false), false)) {
                column.english = false;
                columns.push_back(column);
            }
        }
        const char *names[] = {"Frame Number", "Frame Time (h:m:s.ms)", "Frame Time (ms)",
                               "Frame Time (delta)"};
        std::string csv;
        // Rows 0, 1 and 2 are the PID, Name and Units rows the test checks in the dialog. Frame
        // columns repeat their own name in all three, except for the frame time, which has the
        // date in row 2.
        for (int row = 0; row < 3; ++row) {
            for (const Column &column : columns) {
                // The units row names the day of the times of day (the first frame's, locally).
                if (column.frameKind == 1 && row == 2)
                    AppendCsvField(csv, wxDateTime(wxLongLong(static_cast<wxLongLong_t>(CurrentLogFile::GetFrameTimestamp(0))))
                                            .Format(wxS("%Y-%m-%d")));
                else if (column.frameKind >= 0)
                    AppendCsvField(csv, names[column.frameKind]);
                else if (row == 0)
                    AppendCsvField(csv, column.uniqueId.ToWxString());
                else if (row == 1)
                    AppendCsvField(csv, LogPidInfoField(column.info.Name).ToWxString());
                else
                    AppendCsvField(csv, column.timestamp ? wxString("(timestamp)")
                                                         : Units(column.info, column.english));
            }
            csv += "\r\n";
        }
        for (uint32_t f = 0; f < frames; ++f) {
            for (const Column &column : columns) {
                // Stays empty when the frame holds no value for the PID. The field is appended all
                // the same, so the later columns keep their places.
                wxString text;
                ObdiiPidValue value;
                // Frame numbers start at 0. The default branch takes the PID columns, whose kind
                // is -1.
                switch (column.frameKind) {
                case 0: text = wxString::Format("%u", f); break;
                case 1: text = CurrentLogFile::FormatFrameTimestamp(f); break;
                // The cast makes the argument match %llu whichever 64-bit type the platform uses.
                case 2: text = wxString::Format("%llu", (unsigned long long)CurrentLogFile::GetFrameTime(f)); break;
                case 3: text = wxString::Format("%llu", (unsigned long long)CurrentLogFile::GetFrameDeltaTime(f)); break;
                default:
                    if (CurrentLogFile::GetFramePidValue(f, column.uniqueId, value))
                        text = column.timestamp ? wxString::Format("%u", value.m_timestamp)
                                                : FormatPidValue(value, column.english).ToWxString();
                }
                AppendCsvField(csv, text);
            }
            // The last row ends in CR LF too, which matters because the file is compared byte for
            // byte.
            csv += "\r\n";
        }
        return csv;
    }
};

// The stages share one log and must stay in this order: the log loaded in the manager is the one
// whose properties are edited and which is then exported.
TEST_F(LogExportRoadTest, ManageStoredLogsSeeTheirPropertiesAndExportThemToCsv)
{
    testsupport::TempDir folder;
    OpenFleet(folder.File("fleet.vdb"));
    ConnectRecordAndStop(6);
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_GT(CurrentLogFile::GetFramePidValueCount(frames - 1), 0u) << "the adapter answered";
    {
        SequenceDialogHook hook({SaveLogFileDialog::kSaveId});
        Command(MainCommand::kSaveLogFileAsId);
    }
    ASSERT_TRUE(frame->GetLogFileController().IsInDatabase());
    // Taken before the manager touches the log, as the reference for the copy loaded later.
    const std::vector<std::string> recorded = LogSnapshot();

    // The manager: export the stored log, delete it, import the export without a vehicle and load it.
    const std::string exported = folder.File("exported.lgf");
    int managerResult = 0;
    {
        // Answers are used in the order the dialogs open: the manager, the export path, Yes to the
        // deletion, the import path, and Cancel for the vehicle. The last four are used up by
        // clicks made inside the first, and the check on Left() shows that none was left over.
        ScriptedDialogs dialogs(
            {[&](wxDialog *dialog) {
                 auto &manager = dynamic_cast<LogFileManagerDialog &>(*dialog);
                 wxListCtrl *list = manager.GetList();
                 EXPECT_EQ(list->GetItemCount(), 1);
                 SelectOnly(list, 0);
                 Click(&manager, LogFileManagerDialog::kExportId);
                 SelectOnly(list, 0);
                 Click(&manager, LogFileManagerDialog::kDeleteId);
                 EXPECT_EQ(list->GetItemCount(), 0);
                 Click(&manager, LogFileManagerDialog::kImportId);
                 EXPECT_EQ(list->GetItemCount(), 0) << "no vehicle: not the current vehicle's";
                 Radio(manager, LogFileManagerDialog::kAllVehiclesId);
                 EXPECT_EQ(list->GetItemCount(), 1);
                 // The import names the log after its file, so exported.lgf becomes exported.
                 EXPECT_EQ(list->GetItemText(0, 0), "exported");
                 EXPECT_EQ(list->GetItemText(0, 1), "Invalid Vehicle");
                 SelectOnly(list, 0);
                 Click(&manager, LogFileManagerDialog::kLoadId);
                 // Copied out here because the dialog is out of reach when the result is checked.
                 managerResult = manager.GetReturnCode();
                 return 5101;
             },
             ChooseFile(exported), ScriptedDialogs::Reply(wxID_YES), ChooseFile(exported),
             ScriptedDialogs::Reply(wxID_CANCEL)});
        Command(MainCommand::kOpenLogFileId);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    EXPECT_EQ(managerResult, wxID_OK);
    // The original row was deleted, so the loaded frames can only have come through the exported
    // file and its import.
    EXPECT_EQ(LogSnapshot(), recorded) << "the frames equal the recording";

    // Properties: the last frame's values and units; new notes mark the log modified.
    ASSERT_FALSE(frame->GetLogFileController().IsModified());
    {
        ScriptedDialogs dialogs({[&](wxDialog *dialog) {
            auto &properties = dynamic_cast<LogFilePropertiesDialog &>(*dialog);
            auto *spin = dynamic_cast<wxSpinCtrl *>(properties.FindWindow(LogFilePropertiesDialog::kFrameSpinId));
            // Setting the spin control from code sends no event, so the viewer is filled by a
            // direct call.
            spin->SetValue(static_cast<int>(frames - 1));
            properties.FillFrameViewer();
            auto *list = dynamic_cast<wxListCtrl *>(properties.FindWindow(LogFilePropertiesDialog::kFrameViewerId));
            const uint32_t values = CurrentLogFile::GetFramePidValueCount(frames - 1);
            // Five rows stand before the values, so value i is in row 5 + i: three values make
            // eight rows, the first value in row 5.
            EXPECT_EQ(list->GetItemCount(), static_cast<int>(5 + values));
            // The second condition keeps the loop inside the list if the count check above failed,
            // as that check does not stop the test.
            for (uint32_t i = 0; i < values && 5 + i < static_cast<uint32_t>(list->GetItemCount()); ++i) {
                ObdiiPidValue value;
                CurrentLogFile::GetFramePidValueByIndex(frames - 1, i, value);
                ObdiiPidInfoRecord info{};
                FindLogPidInfo(value.m_uniqueId, info);
                // The English value comes first, and the metric one follows only when its unit
                // differs, as in "value (mph) value (km/h)".
                wxString expected = FormatPidValue(value, true).ToWxString() + " (" + Units(info, true) + ")";
                if (!Units(info, true).IsSameAs(Units(info, false), false))
                    expected += " " + FormatPidValue(value, false).ToWxString() + " (" +
                                Units(info, false) + ")";
                EXPECT_EQ(list->GetItemText(5 + i, 0), value.m_uniqueId.ToWxString());
                EXPECT_EQ(list->GetItemText(5 + i, 1), expected);
            }
            dynamic_cast<wxTextCtrl *>(properties.FindWindow(LogFilePropertiesDialog::kNotesId))
                ->ChangeValue(wxS("road notes"));
            Click(&properties, wxID_OK);
            return 5100;
        }});
        Command(MainCommand::kLogFilePropertiesId);
    }
    EXPECT_TRUE(frame->GetLogFileController().IsModified());
    EXPECT_EQ(CurrentLogFile::GetNotes(), "road notes");

    // The CSV export with the PID, Name and Units rows, then a template's round trip.
    const std::string csv = folder.File("road.csv");
    const std::string saved = folder.File("road.csvet");
    {
        // After the exporter itself come the CSV path, OK to the closing message, and the template
        // path twice, once to save and once to load.
        ScriptedDialogs dialogs(
            {[&](wxDialog *dialog) {
                 auto &exporter = dynamic_cast<LogFileExportDialog &>(*dialog);
                 CheckOnly(exporter.GetSpecialRowList(), {"PID", "Name", "Units"});
                 // Exports with the parameters checked as the dialog opened. They must be all of
                 // them, since ExpectedCsv builds every column.
                 Click(&exporter, LogFileExportDialog::kExportId);
                 const std::vector<std::string> checked = ItemTexts(exporter.GetParameterList(), true);
                 Click(&exporter, LogFileExportDialog::kSaveTemplateId);
                 Click(&exporter, LogFileExportDialog::kClearAllId);
                 // Proves the list was really emptied, so the match after loading can only come
                 // from the template.
                 EXPECT_TRUE(ItemTexts(exporter.GetParameterList(), true).empty());
                 Click(&exporter, LogFileExportDialog::kLoadTemplateId);
                 EXPECT_EQ(ItemTexts(exporter.GetParameterList(), true), checked);
                 EXPECT_EQ(ItemTexts(exporter.GetSpecialRowList(), true),
                           (std::vector<std::string>{"PID", "Name", "Units"}));
                 return 5101;
             },
             ChooseFile(csv), ScriptedDialogs::Reply(wxID_OK), ChooseFile(saved),
             ChooseFile(saved)});
        Command(MainCommand::kExportId);
        EXPECT_EQ(dialogs.Left(), 0u);
        // The export says where it wrote how many rows: three special rows and the frames.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // Six frames, for example, would be reported as 9 rows.
        EXPECT_EQ(dialogs.messages[0],
                  "Exported " + std::to_string(3 + CurrentLogFile::GetFrameCount()) + " rows to:\n" +
                      csv + "\n\nHeader rows: 3, frames: " +
                      std::to_string(CurrentLogFile::GetFrameCount()) + ".");
    }
    // Whole files are compared, so quoting, separators and line ends count as well as the values.
    EXPECT_EQ(ReadFileBytes(csv), ExpectedCsv());
}
