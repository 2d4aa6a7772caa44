// The log-file manager through the main window's Open Log File command (10279) on a real fleet
// file: the rows of each filter with their texts and statistics, the enable rules, Load, Rename,
// Delete, Import and Export with real .lgf files, and the bad input of each.
#include <sys/resource.h>

#include <csignal>

#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "brevik/logs/logfilemanagerdialog.h"
#include "exporttestsupport.h"
#include "obdii/logfile/logfile.h"
#include "sizingexpectations.h"
#include "brevik/pages/maincommandids.h"

namespace {

using ManagerDialog = LogFileManagerDialog;

// A null text means Cancel, while an empty one is typed and confirmed with OK, so the two are
// different answers. The lambda keeps the pointer and not a copy, so the characters must live
// until the dialog opens; string literals do.
ScriptedDialogs::Answer TypeText(const char *text)
{
    return [=](wxDialog *dialog) {
        auto *entry = dynamic_cast<wxTextEntryDialog *>(dialog);
        EXPECT_NE(entry, nullptr) << dialog->GetTitle();
        if (!entry)
            return 5101;
        if (!text)
            return static_cast<int>(wxID_CANCEL);
        entry->SetValue(wxString::FromUTF8(text));
        return static_cast<int>(wxID_OK);
    };
}

// Gives the row's cells in column order: name, vehicle, time, size. Tests that index the result,
// such as [1] for the vehicle, depend on that order.
std::vector<std::string> Row(wxListCtrl *list, long row)
{
    std::vector<std::string> texts;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        texts.push_back(list->GetItemText(row, column).utf8_string());
    return texts;
}

// Reads column 0 from top to bottom, so a comparison with the result checks the order and number
// of the rows as well as their names.
std::vector<std::string> Names(wxListCtrl *list)
{
    std::vector<std::string> names;
    for (long row = 0; row < list->GetItemCount(); ++row)
        names.push_back(list->GetItemText(row, 0).utf8_string());
    return names;
}

// Makes the selection exactly the given rows: with {0, 2} on three rows, 0 and 2 are set and 1 is
// cleared. The notes are then refreshed by a direct call, so tests that use this helper do not
// depend on the list's selection events.
void Select(ManagerDialog &dialog, const std::vector<long> &rows)
{
    wxListCtrl *list = dialog.GetList();
    for (long row = 0; row < list->GetItemCount(); ++row) {
        const bool on = std::find(rows.begin(), rows.end(), row) != rows.end();
        // The mask limits the change to the selected bit: a state of 0 clears the selection and
        // leaves other state, such as the focus, alone.
        list->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    dialog.ShowSelectedNotes();
}

// Acts as a click on a radio button. The ASSERT leaves just this helper, so after a failure the
// caller still goes on.
void Choose(ManagerDialog &dialog, int id)
{
    auto *radio = dynamic_cast<wxRadioButton *>(dialog.FindWindow(id));
    ASSERT_NE(radio, nullptr);
    // SetValue changes the button without sending an event, so the event that a click would raise
    // is built and sent by hand; without it the dialog would keep its old filter.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// Asks the dialog's update-UI handler for its rule and reads the answer from the event, not from
// the window's present state. The handler really runs, with whatever else it does, and one test
// relies on that to stand in for an idle pass.
bool Enabled(ManagerDialog &dialog, int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(dialog.FindWindow(id));
    dialog.ProcessWindowEvent(event);
    // A handler that never calls Enable leaves GetSetEnabled false, which counts as enabled. A
    // true result can therefore also mean that no rule exists for the id.
    return !event.GetSetEnabled() || event.GetEnabled();
}

} // namespace

// Fixture for driving the manager. WriteLog and Store prepare files and database rows, WithManager
// opens the dialog and runs a test body inside it, and LogCount checks the database without going
// through the dialog's list.
class LogFileManagerTest : public LogTest
{
protected:
    // A real log file of the given frames, and its bytes.
    std::string WriteLog(const std::string &name, uint32_t frames, const char16_t *password = nullptr)
    {
        // The file is made by way of the current log, which is replaced here and cleared after the
        // save. A test that needs a current log of its own must record it after its last WriteLog.
        RecordLog(frames);
        const std::string path = Path(name.c_str());
        EXPECT_EQ(LogFileSaveToFile(P(path).GetData(), password, nullptr, nullptr), kLogFileOk);
        CurrentLogFile::Clear();
        return path;
    }
    // Puts a row straight into the database, past the dialog and without asking for valid log
    // bytes; several tests store just "x". The check is not fatal, so after a failed insert the
    // test goes on with whatever key was left, initially 0.
    uint32_t Store(const char16_t *name, uint32_t vehicle, uint64_t time, const char16_t *comment,
                   const std::string &bytes)
    {
        uint32_t key = 0;
        EXPECT_EQ(Fleet().AddLogFile(key, vehicle, name, time, comment, bytes.size(), bytes.data()),
                  kFleetDbSuccess);
        return key;
    }
    uint32_t LogCount()
    {
        PArrayUint32 keys;
        EXPECT_EQ(Fleet().GetLogFileKeys(keys), kFleetDbSuccess);
        return keys.GetCount();
    }
    // Runs drive while the manager is open and returns the texts of the message boxes shown, in
    // order. The nested answers serve the dialogs that drive causes, one each, in the order in
    // which they open, so a new prompt in the dialog's code needs a new entry at the right place.
    std::vector<std::string> WithManager(std::function<void(ManagerDialog &)> drive,
                                         std::deque<ScriptedDialogs::Answer> nested = {},
                                         int *result = nullptr)
    {
        // The manager is the first dialog the command opens, so its answer goes in front of the
        // nested ones.
        nested.push_front([drive, result](wxDialog *dialog) {
            auto *manager = dynamic_cast<ManagerDialog *>(dialog);
            EXPECT_NE(manager, nullptr) << dialog->GetTitle();
            if (!manager)
                return 5101;
            drive(*manager);
            // Read before this answer returns its own code, so the caller sees what the dialog's
            // own buttons set: 0 while nothing has ended it, wxID_OK after a successful load.
            if (result)
                *result = manager->GetReturnCode();
            return 5101;
        });
        ScriptedDialogs dialogs(std::move(nested));
        Command(MainCommand::kOpenLogFileId);
        // An answer left over means that an expected prompt never came up, which the message texts
        // alone would not show for a file chooser or a text prompt.
        EXPECT_EQ(dialogs.Left(), 0u) << "every dialog was shown";
        return dialogs.messages;
    }
};

// Walks one dialog through its three filters, current vehicle, all vehicles and one chosen
// vehicle, and compares rows, totals and enabled commands after each change. The steps build on
// each other, so their order matters.
TEST_F(LogFileManagerTest, ListsTheStoredLogsOfEachFilterWithTheirStatistics)
{
    const uint32_t first = OpenFleetWithVehicle();
    uint32_t second = 0;
    ASSERT_EQ(Fleet().AddVehicle(second, u"NO_OBDII_KEY", 1, u"1999", u"Other", u"Car", u"Van"),
              kFleetDbSuccess);
    const std::string bytes = ReadFileBytes(WriteLog("drive.lgf", 20));
    const uint64_t time = 1700000000000ull;
    Store(u"alpha", first, time, u"first notes", bytes);
    // Exactly 3 * 1048576 bytes, so the size column must read 3.00 MB, and time 0 must read
    // "Never". The content is no log at all, so listing must work without parsing what is stored.
    Store(u"beta", second, 0, u"", std::string(3 * 1048576, 'x'));
    Store(u"orphan", kNoVehicleKey, time, u"", bytes);
    const std::string firstTitle = Manager().GetVehicleTitle(first, true).ToWxString().utf8_string();
    const std::string secondTitle = Manager().GetVehicleTitle(second, true).ToWxString().utf8_string();
    // Formatted by the same wxWidgets call in the machine's local time zone, so the expected text
    // holds wherever the test runs.
    const std::string when = wxDateTime(wxLongLong(static_cast<wxLongLong_t>(time)))
                                 .Format(wxS("%b %d %Y %I:%M %p"))
                                 .utf8_string();
    const std::string size = wxString::Format(wxS("%.2f MB"), bytes.size() / 1048576.0).utf8_string();

    WithManager([&](ManagerDialog &dialog) {
        EXPECT_EQ(dialog.GetId(), 10345);
        EXPECT_EQ(dialog.GetTitle(), "Log File Manager");
        wxListCtrl *list = dialog.GetList();
        // The current vehicle's logs at start.
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"alpha", firstTitle, when, size}));
        EXPECT_EQ(dialog.GetCountValue()->GetLabel(), "1 log files");
        EXPECT_EQ(dialog.GetSizeValue()->GetLabel(), size);
        EXPECT_EQ(dialog.GetNotes()->GetValue(), "") << "nothing selected";
        EXPECT_FALSE(Enabled(dialog, ManagerDialog::kVehicleChoiceId));
        for (int id : {ManagerDialog::kLoadId, ManagerDialog::kRenameId, ManagerDialog::kExportId, ManagerDialog::kDeleteId})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_TRUE(Enabled(dialog, ManagerDialog::kLoadFromFileId));
        EXPECT_TRUE(Enabled(dialog, ManagerDialog::kImportId));
        Select(dialog, {0});
        EXPECT_EQ(dialog.GetNotes()->GetValue(), "first notes");
        EXPECT_EQ(dialog.GetSelectedLogFileKey(), dialog.GetRowLogFileKey(0));

        Choose(dialog, ManagerDialog::kAllVehiclesId);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha", "beta", "orphan"}));
        EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"beta", secondTitle, "Never", "3.00 MB"}));
        EXPECT_EQ(Row(list, 2)[1], "Invalid Vehicle");
        EXPECT_EQ(dialog.GetCountValue()->GetLabel(), "3 log files");
        // The total is worked out from the byte counts: two copies of the real log plus 3 MB,
        // divided once. Adding up the rounded texts of the rows could differ in the last digit.
        EXPECT_EQ(dialog.GetSizeValue()->GetLabel(),
                  wxString::Format(wxS("%.2f MB"), (2 * bytes.size() + 3 * 1048576) / 1048576.0));
        EXPECT_EQ(dialog.GetNotes()->GetValue(), "") << "a refresh selects nothing";
        // Two selected rows separate the rules: Delete accepts several, while Load, Rename and
        // Export need exactly one. The single-key getter answers -1 here and does not pick one of
        // the two.
        Select(dialog, {0, 2});
        EXPECT_TRUE(Enabled(dialog, ManagerDialog::kDeleteId));
        for (int id : {ManagerDialog::kLoadId, ManagerDialog::kRenameId, ManagerDialog::kExportId})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        EXPECT_EQ(dialog.GetSelectedLogFileKey(), -1);

        // One chosen vehicle: the combo box holds every vehicle, the current one selected.
        Choose(dialog, ManagerDialog::kSpecificVehicleId);
        EXPECT_TRUE(Enabled(dialog, ManagerDialog::kVehicleChoiceId));
        EXPECT_TRUE(Enabled(dialog, ManagerDialog::kVehicleLabelId));
        wxComboBox *vehicles = dialog.GetVehicleChoice();
        // Two entries for two vehicles: the orphan log's "Invalid Vehicle" appears in the list but
        // is no choice in the box.
        EXPECT_EQ(vehicles->GetCount(), 2u);
        EXPECT_EQ(vehicles->GetStringSelection(), firstTitle);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha"}));
        // Setting the selection from code sends no event, so the combo box event follows by hand
        // to make the dialog filter again.
        vehicles->SetStringSelection(wxString::FromUTF8(secondTitle));
        wxCommandEvent chosen(wxEVT_COMBOBOX, ManagerDialog::kVehicleChoiceId);
        chosen.SetEventObject(vehicles);
        vehicles->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"beta"}));

        // A filter that finds nothing.
        Fleet().DeleteLogFile(static_cast<uint32_t>(dialog.GetRowLogFileKey(0)));
        // The row was deleted in the database behind the dialog's back, so the list has to be
        // rebuilt explicitly before the empty totals can be checked.
        dialog.RefreshList();
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_EQ(dialog.GetCountValue()->GetLabel(), "0 log files");
        EXPECT_EQ(dialog.GetSizeValue()->GetLabel(), "0.00 MB");
    });
}

// The rows are not measured one by one: the vehicle column takes the longest title of any
// vehicle at the start, so another filter neither cuts a title nor widens the column.
TEST_F(LogFileManagerTest, TheVehicleColumnFitsEveryVehiclesTitleUnderEveryFilter)
{
    OpenFleetWithVehicle();
    uint32_t other = 0;
    // The long title must exist before the dialog opens, because the column's width is settled at
    // the start.
    ASSERT_EQ(Fleet().AddVehicle(other, u"NO_OBDII_KEY", 1, u"1999",
                                 u"A Make With A Rather Long Name", u"And A Long Model Name",
                                 u"Wagon"),
              kFleetDbSuccess);
    Fleet().SetOwnerName(other, u"Some Owner With A Long Name");
    Store(u"theirs", other, 0, u"", "x");
    const wxString title = Manager().GetVehicleTitle(other, true).ToWxString();
    WithManager([&](ManagerDialog &dialog) {
        wxListCtrl *list = dialog.GetList();
        EXPECT_EQ(list->GetItemCount(), 0) << "not the current vehicle's";
        // Taken while the list is empty, so the width cannot come from a shown row; it has to come
        // from the titles of the vehicles themselves.
        const int width = list->GetColumnWidth(1);
        // Strictly greater, since a cell needs some room beside its text; an equal width could
        // still cut the title.
        EXPECT_GT(width, list->GetTextExtent(title).x);
        Choose(dialog, ManagerDialog::kAllVehiclesId);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(list->GetItemText(0, 1), title);
        EXPECT_EQ(list->GetColumnWidth(1), width);
    });
}

// Two default names that differ only at their end (the start time after the vehicle's title)
// show whole, so the rows can be told apart.
TEST_F(LogFileManagerTest, TheNameColumnShowsDefaultNamesWhole)
{
    // The two names share everything up to the time, 08-15-02 against 09-40-57, so a column that
    // cuts the end would show two equal rows.
    const uint32_t vehicle = OpenFleetWithVehicle();
    Store(u"2012 Ford Focus Titanium Hatchback 2026-12-29 08-15-02", vehicle, 0, u"", "x");
    Store(u"2012 Ford Focus Titanium Hatchback 2026-12-29 09-40-57", vehicle, 0, u"", "y");
    WithManager([&](ManagerDialog &dialog) {
        wxListCtrl *list = dialog.GetList();
        ASSERT_EQ(list->GetItemCount(), 2);
        for (long row = 0; row < 2; ++row) {
            const wxString name = list->GetItemText(row, 0);
            EXPECT_GT(list->GetColumnWidth(0), list->GetTextExtent(name).x) << name;
        }
        // The dialog is as wide as its columns: the other columns are not pushed out of view.
        int columns = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            columns += list->GetColumnWidth(c);
        // The client size leaves out the list's borders, so this compares the room really
        // available for columns with the sum of their widths.
        EXPECT_GE(list->GetClientSize().x, columns);
    });
}

// However the selection changes (a click beside the rows clears it without an event per row),
// the notes show the selected log's comment after the next idle update.
TEST_F(LogFileManagerTest, TheNotesFollowTheSelectionWithoutRowEvents)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    Store(u"first", vehicle, 0, u"first notes", "x");
    Store(u"second", vehicle, 0, u"second notes", "y");
    WithManager([&](ManagerDialog &dialog) {
        wxListCtrl *list = dialog.GetList();
        ASSERT_EQ(list->GetItemCount(), 2);
        // Called for its side effect, with the result dropped: the update-UI event for the notes
        // is what an idle pass would send, and its handler brings the notes in line with the
        // selection.
        const auto idle = [&] { Enabled(dialog, ManagerDialog::kNotesId); };
        Select(dialog, {1});
        EXPECT_EQ(dialog.GetNotes()->GetValue(), "second notes");
        // Index -1 addresses the whole list at once. SetItemState is used directly from here on
        // because the Select helper refreshes the notes itself and would hide a missing idle
        // update.
        list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        idle();
        EXPECT_EQ(dialog.GetNotes()->GetValue(), "");
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        idle();
        EXPECT_EQ(dialog.GetNotes()->GetValue(), "first notes");
    });
}

// Tries a stored row that is no log first and a good one second within the same dialog, so the
// failure must leave the dialog usable for the next attempt.
TEST_F(LogFileManagerTest, LoadOpensTheStoredLogAndEndsTheDialogOnlyWhenItOpened)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    RecordLog(12);
    const std::vector<std::string> recorded = LogSnapshot();
    ASSERT_TRUE(Controller().SaveLogFileToDatabase(-1, u"kept", static_cast<int32_t>(vehicle)));
    // Kept now because starting a new log follows; the check at the end compares the controller's
    // key with this one.
    const uint32_t key = static_cast<uint32_t>(Controller().GetLogFileKey());
    Store(u"garbage", vehicle, 5, u"", "no log at all");
    // Drops the recorded log from memory, so the final snapshot can match only if Load brought the
    // frames back from the database.
    ASSERT_TRUE(frame->NewLogFile());

    int result = 0;
    const auto boxes = WithManager(
        [&](ManagerDialog &dialog) {
            ASSERT_EQ(Names(dialog.GetList()), (std::vector<std::string>{"kept", "garbage"}));
            Select(dialog, {1});
            Click(&dialog, ManagerDialog::kLoadId);
            // A return code of 0 shows that the failed load has not ended the dialog. The one
            // scripted OK answers the error box of this attempt; the good load must show none.
            EXPECT_EQ(dialog.GetReturnCode(), 0) << "the dialog stays open";
            Select(dialog, {0});
            Click(&dialog, ManagerDialog::kLoadId);
        },
        {ScriptedDialogs::Reply(wxID_OK)}, &result);
    EXPECT_EQ(boxes.size(), 1u) << "the controller said why";
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(Controller().GetLogFileKey(), static_cast<int32_t>(key));
    EXPECT_EQ(LogSnapshot(), recorded);
}

// One long session whose answers stand after the lambda. Renames take: new name, empty text,
// Cancel, then a name typed after the row has gone, with OK for its error box. Deletes take: No,
// Yes with the database closed, OK for the error box, and Yes.
TEST_F(LogFileManagerTest, RenameAndDeleteCheckEveryResult)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    const std::string bytes = ReadFileBytes(WriteLog("drive.lgf", 5));
    Store(u"one", vehicle, 1, u"", bytes);
    Store(u"two", vehicle, 2, u"", bytes);
    Store(u"three", vehicle, 3, u"", bytes);

    std::vector<std::string> titles;
    const auto boxes = WithManager(
        [&](ManagerDialog &dialog) {
            wxListCtrl *list = dialog.GetList();
            Select(dialog, {0});
            // Typed as it is, spaces and all; the empty text and Cancel change nothing.
            Click(&dialog, ManagerDialog::kRenameId);
            EXPECT_EQ(Names(list), (std::vector<std::string>{" renamed ", "two", "three"}));
            Select(dialog, {0});
            Click(&dialog, ManagerDialog::kRenameId);
            Select(dialog, {0});
            Click(&dialog, ManagerDialog::kRenameId);
            EXPECT_EQ(Names(list)[0], " renamed ");
            // The row goes while the prompt is open: the rename fails and says so.
            Select(dialog, {1});
            Click(&dialog, ManagerDialog::kRenameId);
            // No refresh is called here, so the dialog rebuilds its list after a failed rename
            // too; otherwise the vanished "two" would still be shown.
            EXPECT_EQ(Names(list), (std::vector<std::string>{" renamed ", "three"}));
            EXPECT_TRUE(HasLine("Error renaming log file! Error 106."));

            // No to the question deletes nothing and says nothing.
            console.lines.clear();
            Select(dialog, {0, 1});
            Click(&dialog, ManagerDialog::kDeleteId);
            EXPECT_EQ(list->GetItemCount(), 2);
            EXPECT_FALSE(HasLine("Deleting"));
            // The database goes away under the delete: nothing deleted, each failure logged.
            Select(dialog, {0, 1});
            Click(&dialog, ManagerDialog::kDeleteId);
            // The first line counts the selected rows before the outcome is known; the closing
            // line counts what was really deleted, here 0 of 2. Two failures still show a single
            // error box, as the list of boxes below confirms.
            EXPECT_TRUE(HasLine("Deleting 2 log files from the database..."));
            EXPECT_TRUE(HasLine("Error deleting log file! Error 107."));
            EXPECT_TRUE(HasLine("0 log files deleted."));
            // The answer to the question closed the database, so it is opened again and the
            // vehicle selected again, since the dialog's present filter depends on the current
            // vehicle.
            EXPECT_EQ(Manager().OpenDatabase(P(Path("fleet.vdb"))), kFleetDbSuccess);
            Manager().SelectVehicle(vehicle);
            dialog.RefreshList();
            EXPECT_EQ(list->GetItemCount(), 2) << "nothing was deleted";
            // Clears the output of the failed attempt, so the lines matched next can come only
            // from this delete.
            console.lines.clear();
            Select(dialog, {0, 1});
            Click(&dialog, ManagerDialog::kDeleteId);
            EXPECT_EQ(list->GetItemCount(), 0);
            EXPECT_TRUE(HasLine("2 log files deleted."));
        },
        {TypeText(" renamed "), TypeText(""), TypeText(nullptr),
         [this](wxDialog *prompt) {
             // Runs while the rename prompt is open. The keys follow the order of storing, so
             // keys[1] is "two", the very row being renamed; the name typed afterwards then meets
             // a missing row.
             PArrayUint32 keys;
             Fleet().GetLogFileKeys(keys);
             Fleet().DeleteLogFile(keys[1]);
             return TypeText("late")(prompt);
         },
         ScriptedDialogs::Reply(wxID_OK), ScriptedDialogs::Reply(wxID_NO),
         [this](wxDialog *) {
             // Closing between the question and the Yes makes the failure strike after the dialog
             // has already decided to delete.
             Fleet().Close();
             return static_cast<int>(wxID_YES);
         },
         ScriptedDialogs::Reply(wxID_OK), ScriptedDialogs::Reply(wxID_YES)});
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Error renaming log file!",
                         "Are you sure you want to delete the selected log files? This action cannot be undone.",
                         "Are you sure you want to delete the selected log files? This action cannot be undone.",
                         "Error deleting log file!",
                         "Are you sure you want to delete the selected log files? This action cannot be undone."}));
    EXPECT_EQ(LogCount(), 0u);
}

// Imports two good files, one without and one with a vehicle, then compares the first stored row
// with its file, and last runs the bad inputs against that same database.
TEST_F(LogFileManagerTest, ImportStoresTheFilesOwnBytesAndRefusesWhatIsNoReadableLog)
{
    OpenFleetWithVehicle();
    const std::string good = WriteLog("drive.lgf", 25);
    const std::string bare = Path("bare name");
    std::filesystem::copy_file(good, bare);
    const std::string locked = WriteLog("locked.lgf", 5, u"Secret");
    const std::string whole = ReadFileBytes(good);
    // Half of a valid file: the beginning looks right, so the refusal has to come from reading on
    // and not from a glance at the start.
    WriteFileBytes(Path("truncated.lgf"), whole.substr(0, whole.size() / 2));
    WriteFileBytes(Path("text.lgf"), "time,rpm\n0,800\n");
    // Recorded last, because each WriteLog above clears the current log. The snapshot later proves
    // that the import reads a file without disturbing what is loaded.
    RecordLog(3);
    const std::vector<std::string> current = LogSnapshot();

    // Without a vehicle: listed under "all" only.
    WithManager(
        [&](ManagerDialog &dialog) {
            // Two prompts follow an import: the file chooser and the vehicle question. Cancel on
            // the second does not stop the import; the log is stored without a vehicle.
            Click(&dialog, ManagerDialog::kImportId);
            EXPECT_EQ(dialog.GetList()->GetItemCount(), 0) << "not the current vehicle's";
            Choose(dialog, ManagerDialog::kAllVehiclesId);
            ASSERT_EQ(dialog.GetList()->GetItemCount(), 1);
            // The stored name is the file's name without folder and ".lgf".
            EXPECT_EQ(Row(dialog.GetList(), 0)[0], "drive");
            EXPECT_EQ(Row(dialog.GetList(), 0)[1], "Invalid Vehicle");
            // With the vehicle chosen, and a name without ".lgf" kept whole.
            Click(&dialog, ManagerDialog::kImportId);
            EXPECT_EQ(Names(dialog.GetList()), (std::vector<std::string>{"drive", "bare name"}));
        },
        {ChooseFile(good), ScriptedDialogs::Reply(wxID_CANCEL), ChooseFile(bare),
         ScriptedDialogs::Reply(wxID_OK)});
    EXPECT_TRUE(HasLine("Log file imported successfully."));
    PArrayUint32 keys;
    ASSERT_EQ(Fleet().GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 2u);
    std::unique_ptr<PFileMemoryBuffer> data;
    ASSERT_EQ(Fleet().GetLogFileData(keys[0], data), kFleetDbSuccess);
    int64_t length = 0;
    data->GetDataSize(length);
    // Equality with the whole file shows that the import stores what it read and does not save the
    // log anew, which could give other bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(data->GetData()), size_t(length)), whole)
        << "the file's own bytes";
    uint32_t vehicle = 0;
    PString name, comment;
    uint64_t time = 0, size = 0;
    ASSERT_EQ(Fleet().GetLogFileInfo(keys[0], vehicle, name, time, comment, size), kFleetDbSuccess);
    EXPECT_EQ(vehicle, kNoVehicleKey);
    // Start time and notes were not given to the import by the test, so they must have been read
    // from inside the file.
    EXPECT_EQ(time, 1700000000000ull);
    EXPECT_EQ(comment, PString(u"notes\nline two"));
    EXPECT_EQ(size, whole.size());
    EXPECT_EQ(LogSnapshot(), current) << "the current log is not touched";

    // One bad input: a name for the trace, the file to choose, the box text and the console text.
    // Where the console text ends in "Error" without a number, the code itself is left open; the
    // protected file pins it to 4.
    struct Case {
        const char *what;
        std::string path;
        const char *box;
        const char *line;
    };
    const Case bad[] = {
        {"text file", Path("text.lgf"), "Error importing log file!", "Error importing log file! Error"},
        {"truncated", Path("truncated.lgf"), "Error importing log file!", "Error importing log file! Error"},
        {"protected", locked, "Error importing log file!", "Error importing log file! Error 4."},
        {"missing", Path("gone.lgf"), "Error opening log file for import!",
         "Error opening log file for import! Error"},
    };
    for (const Case &item : bad) {
        SCOPED_TRACE(item.what);
        console.lines.clear();
        std::vector<std::string> titles;
        // Three answers for each case, and WithManager insists that they are used up: the vehicle
        // question comes before the file is found bad, even when the file does not exist.
        const auto boxes = WithManager(
            [&](ManagerDialog &dialog) { Click(&dialog, ManagerDialog::kImportId); },
            {ChooseFile(item.path), ScriptedDialogs::Reply(wxID_CANCEL),
             [&titles](wxDialog *box) {
                 // The collected messages hold the box's text but not its caption, so the caption
                 // is picked up while the box is open.
                 titles.push_back(box->GetTitle().utf8_string());
                 return static_cast<int>(wxID_OK);
             }});
        EXPECT_EQ(boxes, (std::vector<std::string>{item.box}));
        EXPECT_EQ(titles, (std::vector<std::string>{item.path})) << "the path as caption";
        EXPECT_TRUE(HasLine(item.line));
        EXPECT_EQ(LogCount(), 2u) << "the database unchanged";
    }
}

// Exports the same row twice, first to a path that cannot be written and then over an existing
// file, and compares the folder's names before and after to catch leftovers.
TEST_F(LogFileManagerTest, ExportWritesTheStoredBytesOrKeepsTheOldFile)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    const std::string bytes = ReadFileBytes(WriteLog("drive.lgf", 15));
    // The slash cannot stand in a file name, so the chooser must be offered "stored_log" while the
    // stored name stays as it is.
    Store(u"stored/log", vehicle, 1, u"", bytes);
    const std::string out = Path("out.lgf");
    WriteFileBytes(out, "old");
    // A folder that carries the log extension, so the chooser's name is taken as it stands.
    const std::string folder = Path("a folder.lgf");
    std::filesystem::create_directories(folder);
    // Taken after the old file and the folder were made, so both exports should leave the list
    // unchanged. The this-> is needed because the local string hides the fixture's member of the
    // same name.
    const std::vector<std::string> names = FolderNames(this->folder.Path());
    std::string proposed;
    const auto boxes = WithManager(
        [&](ManagerDialog &dialog) {
            EXPECT_FALSE(Enabled(dialog, ManagerDialog::kExportId));
            Select(dialog, {0});
            EXPECT_TRUE(Enabled(dialog, ManagerDialog::kExportId));
            // The chosen target is a directory, so the write fails with the system's own reason,
            // "Is a directory", which the message box must pass on.
            Click(&dialog, ManagerDialog::kExportId);
            EXPECT_EQ(ReadFileBytes(out), "old") << "a failed export keeps the old file";
            EXPECT_EQ(FolderNames(this->folder.Path()), names) << "and leaves no partial one";
            // Nothing is selected again in between, so the row must still be selected after the
            // failed export.
            Click(&dialog, ManagerDialog::kExportId);
        },
        {ChooseFile(folder, &proposed), ScriptedDialogs::Reply(wxID_OK), ChooseFile(out)});
    EXPECT_EQ(proposed, "stored_log") << "the stored name made safe";
    // The file and the cause, as a failed save names them.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Log file export failed!\n\n" + folder +
                            "\n\nThe system cannot write it: Is a directory.");
    EXPECT_TRUE(HasLine("Log file export failed! " + folder + ": The system cannot write it"));
    EXPECT_TRUE(HasLine("Log file export completed."));
    EXPECT_EQ(ReadFileBytes(out), bytes);
    EXPECT_EQ(FolderNames(this->folder.Path()), names);
}

// Holds this process to a file size (as a full disk holds every write) while it lives; the
// signal the system sends past the limit is ignored, so the write fails with its error.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The signal's default action ends the process, so it is ignored before the limit is
        // lowered.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowers only the soft limit. The hard one stays as saved, because an unprivileged process
        // could not raise it again when the object goes.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal does; in the other order a write in between could
        // still pass the limit and end the process.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = SIG_DFL;
};

TEST_F(LogFileManagerTest, AnExportThatRunsOutOfRoomNamesTheFileAndTheCauseAndKeepsTheOldFile)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    const std::string bytes = ReadFileBytes(WriteLog("drive.lgf", 200));
    // Guards the test itself: a log that fitted into the 1024 bytes allowed below would export
    // without error and prove nothing.
    ASSERT_GT(bytes.size(), 2048u);
    Store(u"stored/log", vehicle, 1, u"", bytes);
    const std::string out = Path("full.lgf");
    WriteFileBytes(out, "old");
    const std::vector<std::string> names = FolderNames(this->folder.Path());
    const auto boxes = WithManager(
        [&](ManagerDialog &dialog) {
            Select(dialog, {0});
            // The limit holds for the whole process, so it starts after the setup and ends with
            // this lambda. The file chooser and the error box open under it; the checks that
            // follow do not.
            FileSizeLimit limit(1024);
            Click(&dialog, ManagerDialog::kExportId);
        },
        {ChooseFile(out), ScriptedDialogs::Reply(wxID_OK)});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Log file export failed!\n\n" + out +
                            "\n\nThe system cannot write it: File too large.");
    EXPECT_EQ(ReadFileBytes(out), "old");
    EXPECT_EQ(FolderNames(this->folder.Path()), names) << "no partial file is left";
}

// Checks the layout on real positions: Close at the right of the button row, with its top below
// the bottom of the Export button.
TEST_F(LogFileManagerTest, CloseStandsInTheDesktopsButtonRowBelowTheCommands)
{
    OpenFleetWithVehicle();
    bool checked = false;
    WithManager([&](ManagerDialog &dialog) {
        // Positions are settled once the dialog is shown and its pending events have run; before
        // that the rectangles could be those of an unfinished layout.
        dialog.Show();
        ProcessEventsAndIdle();
        EXPECT_TRUE(sizing::InButtonRowAtTheRight(&dialog, wxID_CANCEL));
        // Screen coordinates make the two rectangles comparable even if the buttons have different
        // parents.
        const wxRect close = dialog.FindWindow(wxID_CANCEL)->GetScreenRect();
        const wxRect exportButton = dialog.FindWindow(10410)->GetScreenRect();
        EXPECT_GT(close.GetTop(), exportButton.GetBottom());
        dialog.Hide();
        checked = true;
    });
    // Shows that the body ran to its last line; without the flag, checks that were never reached
    // would go unnoticed.
    EXPECT_TRUE(checked);
}
