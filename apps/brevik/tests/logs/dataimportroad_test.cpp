// The data import's road with the real worker recording from the simulated adapter: record,
// save, export every column to CSV with the existing export, then the Import command with a
// column layout saved as a template in one run and loaded in the next; the imported log's frames,
// times and values equal the recording within the written precision, also after it is saved to
// a file and opened again.
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/html/htmlwin.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>

#include "base/core/pclock.h"
#include "base/text/cformnumber.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/csvlayoutgridtable.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/dataimportcsvlayoutpage.h"
#include "brevik/logs/dataimportcsvoptionspage.h"
#include "brevik/logs/dataimportfinishpage.h"
#include "brevik/logs/dataimportwizard.h"
#include "brevik/logs/logfilemanagerdialog.h"
#include "brevik/logs/logpidinfo.h"
#include "brevik/logs/savelogfiledialog.h"
#include "brevik/pages/filedialogrunner.h"
#include "commandworkertestsupport.h"
#include "exporttestsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {


struct ImportedPid {
    PString id;
    bool metric = false; // the CSV has a Metric column of its own
};

std::string Number(double value)
{
    return wxString::Format("%.17g", value).utf8_string();
}

// A value as the CSV holds it: the text the export writes, read back.
double AsWritten(const ObdiiPidValue &value, bool english)
{
    double number = 0;
    CNumberTextToDouble(FormatPidValue(value, english).GetData(), number, nullptr);
    return number;
}

// Every frame's time since the start and, per parameter, its time stamp and the English value
// and, where the CSV has one, the Metric value; as the CSV wrote them or as the log holds them.
std::vector<std::string> Frames(const std::vector<ImportedPid> &pids, bool asWritten)
{
    std::vector<std::string> frames;
    for (uint32_t f = 0; f < CurrentLogFile::GetFrameCount(); ++f) {
        std::string line = std::to_string(CurrentLogFile::GetFrameTime(f));
        for (const ImportedPid &pid : pids) {
            ObdiiPidValue value;
            line += " | " + pid.id.ToWxString().utf8_string();
            if (!CurrentLogFile::GetFramePidValue(f, pid.id, value)) {
                line += " none";
                continue;
            }
            line += " " + std::to_string(value.m_timestamp) + " " +
                    Number(asWritten ? AsWritten(value, true) : value.m_englishValue);
            if (pid.metric)
                line += " " + Number(asWritten ? AsWritten(value, false) : value.m_metricValue);
        }
        frames.push_back(line);
    }
    return frames;
}

wxString Units(const ObdiiPidInfoRecord &info, bool english)
{
    return (english ? LogPidInfoField(info.EnglishUnits) : LogPidInfoField(info.MetricUnits))
        .ToWxString();
}

// Runs the Import command; the wizard is driven from inside its own loop, message boxes are
// recorded and answered with OK, the other dialogs take the answers in order.
class ImportDriver : public wxModalDialogHook
{
public:
    ImportDriver(std::function<void(DataImportWizard *)> drive,
                 std::deque<ScriptedDialogs::Answer> answers)
        : m_drive(std::move(drive)), m_answers(std::move(answers))
    {
        Register();
    }
    ~ImportDriver() override { Unregister(); }
    std::vector<std::string> messages;
    bool driven = false;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (auto *wizard = dynamic_cast<DataImportWizard *>(dialog)) {
            wizard->CallAfter([this, wizard] {
                driven = true;
                m_drive(wizard);
            });
            return wxID_NONE;
        }
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
            return wxID_OK;
        }
        if (m_answers.empty())
            return wxID_CANCEL;
        ScriptedDialogs::Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer(dialog);
    }
    void Exit(wxDialog *) override {}

private:
    std::function<void(DataImportWizard *)> m_drive;
    std::deque<ScriptedDialogs::Answer> m_answers;
};

void Press(wxWizard *wizard, int id)
{
    wxWindow *button = wizard->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

} // namespace

class DataImportRoadTest : public CommandWorkerTest
{
protected:
    void TearDown() override
    {
        frame->GetVehicleManager().GetFleetDatabase().Close();
        CommandWorkerTest::TearDown();
    }
    void ConnectRecordAndStop(uint32_t frames)
    {
        int validations = 0;
        frame->Bind(ObdiiPidValidationCompletedEventType, [&validations](wxEvent &event) {
            ++validations;
            event.Skip();
        });
        {
            SequenceDialogHook hook({ConnectDialog::kConnectId});
            Command(MainCommand::kConnectId);
            ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
        }
        ASSERT_TRUE(WaitFor([&validations] { return validations > 0; }));
        frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
        Command(MainCommand::kRecordId);
        ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
        ASSERT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= frames; }));
        Command(MainCommand::kStopId);
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
        ProcessEventsAndIdle();
    }
    void SaveToFile(const std::string &path)
    {
        SequenceDialogHook hook({SaveLogFileDialog::kSaveToFileId, wxID_OK});
        hook.onDialog = [&](wxDialog *dialog) {
            if (auto *files = dynamic_cast<wxFileDialog *>(dialog))
                files->SetPath(wxString::FromUTF8(path));
        };
        Command(MainCommand::kSaveLogFileAsId);
    }
    testsupport::TempDir folder;
};

TEST_F(DataImportRoadTest, RecordExportAndImportGiveTheSameFramesAlsoAfterSaveAndOpen)
{
    ConnectRecordAndStop(6);
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_GT(CurrentLogFile::GetFramePidValueCount(frames - 1), 0u) << "the adapter answered";

    const uint64_t recordedStart = CurrentLogFile::GetStartTime();
    SaveToFile(folder.File("recorded.lgf"));
    ASSERT_FALSE(frame->GetLogFileController().IsModified());

    // The export's columns: four frame columns, then per parameter its time stamp, its English
    // value and, when the units differ, its Metric value. The layout imports the frame time
    // (ms) and each of them.
    std::vector<ImportedPid> pids;
    CsvColumnLayout layout = {{0, u""}, {0, u""}, {2, u""}, {0, u""}};
    for (uint32_t i = 0; i < CurrentLogFile::GetFramePidValueCount(frames - 1); ++i) {
        ObdiiPidValue value;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(frames - 1, i, value));
        ObdiiPidInfoRecord info{};
        ASSERT_TRUE(FindLogPidInfo(value.m_uniqueId, info));
        const bool metric = !Units(info, true).IsSameAs(Units(info, false), false);
        pids.push_back({value.m_uniqueId, metric});
        layout.push_back({4, value.m_uniqueId});
        if (metric) {
            layout.push_back({6, value.m_uniqueId});
            layout.push_back({7, value.m_uniqueId});
        } else {
            layout.push_back({5, value.m_uniqueId});
        }
    }
    const std::vector<std::string> recorded = Frames(pids, true);

    const std::string csv = folder.File("road.csv");
    {
        ScriptedDialogs dialogs({[&](wxDialog *dialog) {
                                     auto &exporter = dynamic_cast<LogFileExportDialog &>(*dialog);
                                     CheckOnly(exporter.GetSpecialRowList(), {"PID", "Units"});
                                     Click(&exporter, LogFileExportDialog::kExportId);
                                     return 5101;
                                 },
                                 ChooseFile(csv)});
        Command(MainCommand::kExportId);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    ASSERT_TRUE(std::filesystem::exists(csv));

    // First run: the layout typed into the grid and saved as a template; then Cancel.
    const std::string saved = folder.File("road.csvit");
    const wxArrayString kinds = CsvLayoutGridTable::KindNames();
    {
        ImportDriver driver(
            [&](DataImportWizard *wizard) {
                Press(wizard, wxID_FORWARD);
                wizard->GetCsvOptionsPage()->GetFileNameBox()->SetValue(wxString::FromUTF8(csv));
                Press(wizard, wxID_FORWARD);
                ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
                wxGrid *grid = wizard->GetCsvLayoutPage()->GetGrid();
                ASSERT_EQ(wizard->ColumnCount(), layout.size());
                for (size_t c = 0; c < layout.size(); ++c) {
                    grid->SetCellValue(0, int(c) + 1, kinds[layout[c].kind]);
                    grid->SetCellValue(1, int(c) + 1, layout[c].pid.ToWxString());
                }
                Click(wizard->GetCsvLayoutPage(), DataImportCsvLayoutPage::kSaveTemplateId);
                Press(wizard, wxID_CANCEL);
            },
            {ChooseFile(saved)});
        Command(MainCommand::kImportId);
        EXPECT_TRUE(driver.driven);
        EXPECT_TRUE(driver.messages.empty());
    }
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), frames) << "Cancel leaves the open log as it was";
    EXPECT_EQ(CurrentLogFile::GetStartTime(), recordedStart);

    // Second run: the template loaded, the two header rows skipped, the recording's start as
    // the start time, Finish.
    const int64_t localStart = UtcTimeMsToLocal(int64_t(recordedStart));
    const int64_t secondOfDay = (localStart % int64_t(kMsPerDay)) / 1000;
    const int hour24 = int(secondOfDay / 3600);
    const wxString typed = wxString::Format("%d:%02d:%02d", hour24 % 12 == 0 ? 12 : hour24 % 12,
                                            int(secondOfDay / 60 % 60), int(secondOfDay % 60));
    const wxDateTime day = wxDateTime(time_t(localStart / 1000));
    {
        ImportDriver driver(
            [&](DataImportWizard *wizard) {
                Press(wizard, wxID_FORWARD);
                wizard->GetCsvOptionsPage()->GetFileNameBox()->SetValue(wxString::FromUTF8(csv));
                Press(wizard, wxID_FORWARD);
                DataImportCsvLayoutPage *page = wizard->GetCsvLayoutPage();
                ASSERT_EQ(wizard->GetCurrentPage(), page);
                Click(page, DataImportCsvLayoutPage::kLoadTemplateId);
                for (size_t c = 0; c < layout.size(); ++c) {
                    EXPECT_EQ(wizard->ColumnLayout()[c].kind, layout[c].kind) << c;
                    EXPECT_EQ(wizard->ColumnLayout()[c].pid, layout[c].pid) << c;
                }
                wxGrid *grid = page->GetGrid();
                grid->SetCellValue(2, 0, _("Skip this row"));
                grid->SetCellValue(3, 0, _("Skip this row"));
                page->GetDatePicker()->SetValue(wxDateTime(day.GetDay(wxDateTime::UTC),
                                                           day.GetMonth(wxDateTime::UTC),
                                                           day.GetYear(wxDateTime::UTC)));
                page->GetTimeBox()->SetValue(typed);
                page->GetAmPmChoice()->SetSelection(hour24 >= 12 ? 1 : 0);
                Press(wizard, wxID_FORWARD);
                ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
                Press(wizard, wxID_FORWARD);
            },
            {ChooseFile(saved)});
        Command(MainCommand::kImportId);
        EXPECT_TRUE(driver.driven);
        ASSERT_EQ(driver.messages.size(), 1u);
        EXPECT_EQ(driver.messages[0].rfind("Logged data imported!", 0), 0u) << driver.messages[0];
    }
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_EQ(CurrentLogFile::GetStartTime() / 1000, recordedStart / 1000)
        << "the typed start time, to the second";
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), frames);
    EXPECT_EQ(Frames(pids, false), recorded);
    EXPECT_TRUE(frame->GetLogFileController().IsModified());

    // Saved to a file and opened again.
    const std::string imported = folder.File("imported.lgf");
    SaveToFile(imported);
    ASSERT_FALSE(frame->GetLogFileController().IsModified());
    CurrentLogFile::Clear();
    {
        ScriptedDialogs dialogs({[&](wxDialog *dialog) {
                                     auto &manager = dynamic_cast<LogFileManagerDialog &>(*dialog);
                                     Click(&manager, LogFileManagerDialog::kLoadFromFileId);
                                     return 5101;
                                 },
                                 ChooseFile(imported)});
        Command(MainCommand::kOpenLogFileId);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), frames);
    EXPECT_EQ(Frames(pids, false), recorded);
}

TEST_F(DataImportRoadTest, TheProgramsOwnExportImportsWithoutMappingAColumn)
{
    ConnectRecordAndStop(6);
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_GT(CurrentLogFile::GetFramePidValueCount(frames - 1), 0u) << "the adapter answered";
    const uint64_t recordedStart = CurrentLogFile::GetStartTime();
    SaveToFile(folder.File("recorded.lgf"));

    std::vector<ImportedPid> pids;
    for (uint32_t i = 0; i < CurrentLogFile::GetFramePidValueCount(frames - 1); ++i) {
        ObdiiPidValue value;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValueByIndex(frames - 1, i, value));
        ObdiiPidInfoRecord info{};
        ASSERT_TRUE(FindLogPidInfo(value.m_uniqueId, info));
        pids.push_back({value.m_uniqueId, !Units(info, true).IsSameAs(Units(info, false), false)});
    }
    const std::vector<std::string> recorded = Frames(pids, true);
    std::vector<uint64_t> recordedClock;
    for (uint32_t f = 0; f < frames; ++f)
        recordedClock.push_back(CurrentLogFile::GetFrameTimestamp(f));

    // The export as it opens: every special row and every column.
    const std::string csv = folder.File("everything.csv");
    {
        ScriptedDialogs dialogs({[&](wxDialog *dialog) {
                                     auto &exporter = dynamic_cast<LogFileExportDialog &>(*dialog);
                                     Click(&exporter, LogFileExportDialog::kExportId);
                                     return 5101;
                                 },
                                 ChooseFile(csv)});
        Command(MainCommand::kExportId);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    ASSERT_TRUE(std::filesystem::exists(csv));
    // The file is copied or touched days later: its time is no longer the recording's day.
    std::filesystem::last_write_time(csv, std::filesystem::last_write_time(csv) +
                                              std::chrono::hours(24 * 3 + 5));

    // Import: the file, Next, Next, Finish. No column's kind or parameter, no row's role and
    // not the start is touched: the export's time of day gives the recording's start to the
    // millisecond, on the day the export names (the day of this recording), whatever the file's
    // own time.
    const int64_t localStart = UtcTimeMsToLocal(int64_t(recordedStart));
    const int64_t msOfDay = localStart % int64_t(kMsPerDay);
    const int hour24 = int(msOfDay / 3600000);
    const wxString proposed = wxString::Format(
        "%02d:%02d:%02d.%03d", hour24 % 12 == 0 ? 12 : hour24 % 12, int(msOfDay / 60000 % 60),
        int(msOfDay / 1000 % 60), int(msOfDay % 1000));
    std::string summary;
    {
        bool finished = false;
        ImportDriver driver(
            [&](DataImportWizard *wizard) {
                auto drive = [&] {
                    Press(wizard, wxID_FORWARD);
                    wizard->GetCsvOptionsPage()->GetFileNameBox()->SetValue(
                        wxString::FromUTF8(csv));
                    Press(wizard, wxID_FORWARD);
                    DataImportCsvLayoutPage *page = wizard->GetCsvLayoutPage();
                    ASSERT_EQ(wizard->GetCurrentPage(), page);
                    // Five special rows, then the frames.
                    ASSERT_EQ(wizard->RowRoles().size(), size_t(frames) + 5);
                    for (size_t r = 0; r < wizard->RowRoles().size(); ++r)
                        EXPECT_EQ(wizard->RowRoles()[r], r < 5 ? CsvRowSkip : CsvRowImport) << r;
                    // The time of day is the frame column; the time since the start is not
                    // read.
                    EXPECT_EQ(wizard->ColumnLayout()[1].kind, uint32_t(CsvColumnTimeOfDay));
                    EXPECT_EQ(wizard->ColumnLayout()[2].kind, uint32_t(CsvColumnSkip));
                    EXPECT_EQ(page->GetTimeBox()->GetValue(), proposed);
                    EXPECT_EQ(page->GetAmPmChoice()->GetSelection(), hour24 >= 12 ? 1 : 0);
                    uint64_t start = 0;
                    EXPECT_TRUE(page->GetStartTime(start));
                    EXPECT_EQ(start, recordedStart);
                    EXPECT_EQ(page->GetDateSource()->GetLabel(), wxS("Day: as the file names it."));
                    Press(wizard, wxID_FORWARD);
                    ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetFinishPage());
                    summary = wizard->GetFinishPage()->GetSummary()->ToText().utf8_string();
                    finished = true;
                    Press(wizard, wxID_FORWARD);
                };
                drive();
                if (!finished)
                    Press(wizard, wxID_CANCEL);
            },
            {});
        Command(MainCommand::kImportId);
        EXPECT_TRUE(driver.driven);
        EXPECT_TRUE(finished);
        ASSERT_EQ(driver.messages.size(), 1u);
        EXPECT_EQ(driver.messages[0].rfind("Logged data imported!", 0), 0u) << driver.messages[0];
    }
    EXPECT_NE(summary.find(std::to_string(frames) + " rows to import as frames."), std::string::npos)
        << summary;
    EXPECT_EQ(summary.find("Cells without a value"), std::string::npos) << summary;
    EXPECT_EQ(CurrentLogFile::GetStartTime(), recordedStart);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), frames);
    EXPECT_EQ(Frames(pids, false), recorded);
    // Each frame's time of day to the millisecond.
    std::vector<uint64_t> importedClock;
    for (uint32_t f = 0; f < frames; ++f)
        importedClock.push_back(CurrentLogFile::GetFrameTimestamp(f));
    EXPECT_EQ(importedClock, recordedClock);
}

// The wizard's choosers go through the program's rules: the text file's chooser opens at home
// the first time and then where CSV files were last taken; Save Template adds ".csvit" to a name
// typed without it, and Load Template opens where the template went.
TEST_F(DataImportRoadTest, TheWizardsChoosersOpenWhereTheirKindWasLastTaken)
{
    // The button's own handler, as a click on it runs.
    auto choose = [](wxWindow *page) {
        wxWindow *button = page->FindWindow(DataImportCsvOptionsPage::kChooseId);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, DataImportCsvOptionsPage::kChooseId);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    };
    Settings().SetLastFileDialogFolder(PString(u"Folder_csv"), PString());
    Settings().SetLastFileDialogFolder(PString(u"Folder_csvit"), PString());
    const std::string csv = folder.File("taken.csv");
    {
        std::ofstream out(csv);
        out << "Time,Speed\n0,10\n1,20\n";
    }
    std::vector<std::string> shownFolders;
    std::deque<std::string> answers;
    SetFileDialogRunner([&](wxFileDialog &dialog, wxString &chosen) {
        shownFolders.push_back(dialog.GetDirectory().utf8_string());
        if (answers.empty())
            return static_cast<int>(wxID_CANCEL);
        chosen = wxString::FromUTF8(answers.front());
        answers.pop_front();
        return static_cast<int>(wxID_OK);
    });
    wxString chosenText;
    {
        ImportDriver driver(
            [&](DataImportWizard *wizard) {
                // However the steps end, the wizard closes.
                struct Closer {
                    DataImportWizard *wizard;
                    ~Closer() { Press(wizard, wxID_CANCEL); }
                } closer{wizard};
                Press(wizard, wxID_FORWARD);
                DataImportCsvOptionsPage *options = wizard->GetCsvOptionsPage();
                ASSERT_EQ(wizard->GetCurrentPage(), options);
                answers = {csv};
                choose(options);
                chosenText = options->GetFileNameBox()->GetValue();
                choose(options);
                Press(wizard, wxID_FORWARD);
                ASSERT_EQ(wizard->GetCurrentPage(), wizard->GetCsvLayoutPage());
                answers = {folder.File("layout")};
                Click(wizard->GetCsvLayoutPage(), DataImportCsvLayoutPage::kSaveTemplateId);
                Click(wizard->GetCsvLayoutPage(), DataImportCsvLayoutPage::kLoadTemplateId);
            },
            {});
        Command(MainCommand::kImportId);
        EXPECT_TRUE(driver.driven);
        EXPECT_EQ(driver.messages, std::vector<std::string>{});
    }
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(chosenText.utf8_string(), csv);
    ASSERT_EQ(shownFolders.size(), 4u);
    EXPECT_EQ(shownFolders[0], wxGetHomeDir().utf8_string());
    EXPECT_NE(shownFolders[0], wxGetCwd().utf8_string());
    EXPECT_EQ(shownFolders[1], folder.Path()) << "where the CSV file was taken";
    // Templates have not been used yet: not the text file's folder, nor the working folder.
    EXPECT_NE(shownFolders[2], folder.Path());
    EXPECT_NE(shownFolders[2], wxGetCwd().utf8_string());
    EXPECT_TRUE(std::filesystem::exists(folder.File("layout.csvit")));
    EXPECT_EQ(shownFolders[3], folder.Path());
}
