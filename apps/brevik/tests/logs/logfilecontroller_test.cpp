// The current log as a document on a real main window: Save As to a file and to the fleet
// database, Save in place, reopening each, the questions New asks, autosave, the password prompt
// and every kind of bad input, with real .lgf files and a real fleet file in a temporary folder.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/datetime.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>

#include "base/codec/pfilecrypto.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/logs/savelogfiledialog.h"
#include "brevik/pages/enterpassworddialog.h"
#include "logtestsupport.h"
#include "obdii/logfile/logfile.h"
#include "sizingexpectations.h"
#include "brevik/pages/maincommandids.h"

namespace {

std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The Save As dialog answered with a choice after checking what it proposed.
ScriptedDialogs::Answer SaveDialog(int choice, std::string *proposedName = nullptr,
                                   const char *typedName = nullptr)
{
    return [=](wxDialog *dialog) {
        auto *save = dynamic_cast<SaveLogFileDialog *>(dialog);
        EXPECT_NE(save, nullptr) << dialog->GetTitle();
        if (!save)
            return 5101;
        EXPECT_EQ(save->GetId(), 10411);
        if (proposedName)
            *proposedName = save->GetNameControl()->GetValue().utf8_string();
        if (typedName)
            save->GetNameControl()->ChangeValue(wxString::FromUTF8(typedName));
        if (choice == SaveLogFileDialog::kSaveId) {
            // The dialog's own Save handling copies the name, as a click on Save does.
            wxCommandEvent click(wxEVT_BUTTON, SaveLogFileDialog::kSaveId);
            click.SetEventObject(save->FindWindow(SaveLogFileDialog::kSaveId));
            save->ProcessWindowEvent(click);
        }
        return choice;
    };
}

// The file dialog answered with a path, after keeping the file name it proposed.
ScriptedDialogs::Answer FileDialog(const std::string &path, std::string *proposed = nullptr)
{
    return [=](wxDialog *dialog) {
        auto *files = dynamic_cast<wxFileDialog *>(dialog);
        EXPECT_NE(files, nullptr) << dialog->GetTitle();
        if (!files)
            return 5101;
        if (proposed)
            *proposed = files->wxFileDialogBase::GetFilename().utf8_string();
        if (path.empty())
            return static_cast<int>(wxID_CANCEL);
        files->SetPath(wxString::FromUTF8(path));
        return static_cast<int>(wxID_OK);
    };
}

ScriptedDialogs::Answer Password(const char *text)
{
    return [=](wxDialog *dialog) {
        auto *entry = dynamic_cast<EnterPasswordDialog *>(dialog);
        EXPECT_NE(entry, nullptr) << dialog->GetTitle();
        if (!entry)
            return 5101;
        if (!text)
            return static_cast<int>(wxID_CANCEL);
        entry->SetPassword(wxString::FromUTF8(text));
        return static_cast<int>(wxID_OK);
    };
}

bool g_cancelEverything = false;
bool CancelEverything(int64_t) { return g_cancelEverything; }

} // namespace

class LogFileControllerTest : public LogTest
{
};

TEST_F(LogFileControllerTest, SaveAsToAFileAndToTheDatabaseAndReopenBoth)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    RecordLog(8);
    const std::vector<std::string> recorded = LogSnapshot();
    ASSERT_TRUE(Controller().IsModified());
    ASSERT_TRUE(Controller().NeedsSaveAs());
    EXPECT_TRUE(Update(MainCommand::kSaveLogFileId).enabled);

    // Save on a new log is Save As: it proposes the vehicle and the recording's local start;
    // Save To File, then the path.
    const std::string run = Path("run.lgf");
    std::string proposed = "unset";
    {
        ScriptedDialogs dialogs({SaveDialog(SaveLogFileDialog::kSaveToFileId, &proposed),
                                 FileDialog(run)});
        Command(MainCommand::kSaveLogFileId);
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    const wxString start =
        wxDateTime(wxLongLong(1700000000000LL)).Format(wxS("%Y-%m-%d %H-%M-%S"));
    EXPECT_EQ(proposed, "2004 Make Model " + start.utf8_string());
    EXPECT_EQ(Controller().GetFileName(), P(run));
    EXPECT_FALSE(Controller().IsModified());
    EXPECT_FALSE(Controller().NeedsSaveAs());
    EXPECT_FALSE(Controller().IsInDatabase());
    EXPECT_EQ(Settings().GetDefaultLogFileDirectory(), P(folder.Path()));
    EXPECT_TRUE(HasLine("Saving log File: " + run));
    EXPECT_TRUE(HasLine("Log file saved."));
    // The window names the log, not the file's folder.
    EXPECT_NE(frame->GetTitle().utf8_string().find("[run]"), std::string::npos) << frame->GetTitle();

    // Save To File again proposes the file's own base name.
    {
        std::string offered;
        ScriptedDialogs dialogs({SaveDialog(SaveLogFileDialog::kSaveToFileId, &proposed),
                                 FileDialog("", &offered)});
        EXPECT_FALSE(Controller().SaveAs());
        EXPECT_EQ(proposed, "run") << "the dialog shows the log's name, not its path";
        EXPECT_EQ(offered, "run");
    }

    // Save into the database from a file log asks for the vehicle.
    {
        ScriptedDialogs dialogs({SaveDialog(SaveLogFileDialog::kSaveId, nullptr, "stored run"),
                                 ScriptedDialogs::Reply(wxID_OK)});
        EXPECT_TRUE(Controller().SaveAs());
        ASSERT_EQ(dialogs.titles.size(), 2u);
        EXPECT_EQ(dialogs.titles[1], "Select a Vehicle");
    }
    EXPECT_TRUE(Controller().IsInDatabase());
    EXPECT_EQ(Controller().GetFileName(), PString(u"stored run"));
    EXPECT_EQ(Controller().GetVehicleKey(), static_cast<int32_t>(vehicle));
    const int32_t row = Controller().GetLogFileKey();
    PArrayUint32 keys;
    ASSERT_EQ(Fleet().GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 1u);
    EXPECT_EQ(static_cast<int32_t>(keys[0]), row);

    // Save updates that row in place; Save As with Save adds another row of the same vehicle.
    CurrentLogFile::SetNotes(wxS("notes\nline two, edited"));
    const std::vector<std::string> edited = LogSnapshot();
    {
        ScriptedDialogs dialogs({});
        Command(MainCommand::kSaveLogFileId);
        EXPECT_TRUE(dialogs.titles.empty());
    }
    ASSERT_EQ(Fleet().GetLogFileKeys(keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 1u);
    EXPECT_EQ(Controller().GetLogFileKey(), row);
    {
        ScriptedDialogs dialogs({SaveDialog(SaveLogFileDialog::kSaveId, &proposed)});
        EXPECT_TRUE(Controller().SaveAs());
        EXPECT_EQ(dialogs.titles.size(), 1u) << "no vehicle question for a stored log";
    }
    EXPECT_EQ(proposed, "stored run");
    ASSERT_EQ(Fleet().GetLogFileKeys(keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 2u);
    EXPECT_NE(Controller().GetLogFileKey(), row);

    // Both copies load back equal to what was saved.
    ASSERT_TRUE(frame->OpenLogFile(row));
    EXPECT_EQ(LogSnapshot(), edited);
    EXPECT_EQ(Controller().GetFileName(), PString(u"stored run"));
    EXPECT_TRUE(Controller().IsInDatabase());
    EXPECT_FALSE(Controller().IsModified());
    ASSERT_TRUE(Controller().OpenLogFile(P(run)));
    EXPECT_EQ(LogSnapshot(), recorded);
    EXPECT_FALSE(Controller().IsInDatabase());
    EXPECT_EQ(Controller().GetLogFileKey(), -1);
    EXPECT_TRUE(HasLine("Log file opened."));
}

TEST_F(LogFileControllerTest, TheSaveDialogStoresEditedNotesAndNeedsANameToSave)
{
    RecordLog(3);
    struct Case {
        int button;
        bool storesNotes;
    };
    for (const Case &item : {Case{SaveLogFileDialog::kSaveId, true},
                             Case{SaveLogFileDialog::kSaveToFileId, true},
                             Case{SaveLogFileDialog::kCancelId, false}}) {
        SCOPED_TRACE(item.button);
        CurrentLogFile::SetNotes(wxS("old"));
        Controller().SetModified(false);
        SaveLogFileDialog dialog;
        dialog.SetLogName(wxString());
        dialog.SetNotes(wxS("old"));
        ASSERT_TRUE(dialog.Create(frame, 10411, wxS("Save Log File"), wxDefaultPosition,
                                  wxSize(400, 300)));
        EXPECT_EQ(dialog.GetNameControl()->GetId(), SaveLogFileDialog::kNameId);
        EXPECT_EQ(dialog.GetNotesControl()->GetValue(), wxS("old"));
        // Save waits for a name.
        wxUpdateUIEvent update(SaveLogFileDialog::kSaveId);
        update.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(update);
        EXPECT_FALSE(update.GetEnabled());
        dialog.GetNameControl()->ChangeValue(wxS("n"));
        wxUpdateUIEvent named(SaveLogFileDialog::kSaveId);
        dialog.ProcessWindowEvent(named);
        EXPECT_TRUE(named.GetEnabled());

        dialog.GetNotesControl()->ChangeValue(wxS("new"));
        wxCommandEvent click(wxEVT_BUTTON, item.button);
        click.SetEventObject(dialog.FindWindow(item.button));
        dialog.ProcessWindowEvent(click);
        EXPECT_EQ(CurrentLogFile::GetNotes(), item.storesNotes ? wxS("new") : wxS("old"));
        EXPECT_EQ(Controller().IsModified(), item.storesNotes);
        // Save and Save To File both hand on the typed name.
        EXPECT_EQ(dialog.GetLogName(), item.button == SaveLogFileDialog::kCancelId ? wxS("") : wxS("n"));
    }
}

TEST_F(LogFileControllerTest, NewAsksToSaveAndAutosaveKeepsARecordingWithoutAsking)
{
    const uint32_t vehicle = OpenFleetWithVehicle();
    // Setting off: the question; Cancel keeps the log, No drops it.
    RecordLog(4);
    {
        ScriptedDialogs dialogs({ScriptedDialogs::Reply(wxID_CANCEL)});
        EXPECT_FALSE(Controller().NewLogFile(true));
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Do you want to save the current log file?"});
    }
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 4u);
    {
        ScriptedDialogs dialogs({ScriptedDialogs::Reply(wxID_NO)});
        EXPECT_TRUE(Controller().NewLogFile(true));
    }
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    EXPECT_TRUE(HasLine("Creating New Log File..."));

    // Setting on: a new row named after the number and the start time, the number raised.
    Settings().SetAutoSaveNewLogFiles(true);
    Settings().SetNextAutoSaveLogFileNumber(7);
    RecordLog(5);
    CurrentLogFile::SetNotes(wxString());
    const wxString started = CurrentLogFile::GetStartTimeText();
    {
        ScriptedDialogs dialogs({});
        Command(MainCommand::kNewLogFileId);
        EXPECT_TRUE(dialogs.titles.empty());
    }
    EXPECT_EQ(Settings().GetNextAutoSaveLogFileNumber(), 8u);
    PArrayUint32 keys;
    ASSERT_EQ(Fleet().GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 1u);
    uint32_t rowVehicle = 0;
    PString name, comment;
    uint64_t time = 0, size = 0;
    ASSERT_EQ(Fleet().GetLogFileInfo(keys[0], rowVehicle, name, time, comment, size), kFleetDbSuccess);
    EXPECT_EQ(name.ToWxString(), wxString::Format(wxS("Autosaved log file #7 from %s"), started));
    EXPECT_EQ(rowVehicle, vehicle);
    EXPECT_EQ(comment.ToWxString().BeforeFirst('\n'), name.ToWxString());

    // A failed autosave, named with its cause, leaves the log modified, so the question follows.
    Fleet().Close();
    RecordLog(3);
    {
        ScriptedDialogs dialogs({ScriptedDialogs::Reply(wxID_OK), ScriptedDialogs::Reply(wxID_CANCEL)});
        EXPECT_FALSE(Controller().NewLogFile(true));
        EXPECT_EQ(dialogs.messages,
                  (std::vector<std::string>{"Failed to save log file to database!\n\nNo fleet database is open.",
                                            "Do you want to save the current log file?"}));
    }
    EXPECT_EQ(Settings().GetNextAutoSaveLogFileNumber(), 9u) << "the number is taken first";
    EXPECT_TRUE(Controller().IsModified());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 3u);
}

TEST_F(LogFileControllerTest, BadInputIsReportedAndLeavesTheLogOnScreenAsItWas)
{
    OpenFleetWithVehicle();
    RecordLog(30);
    const std::string good = Path("good.lgf");
    ASSERT_EQ(LogFileSaveToFile(P(good).GetData(), nullptr, nullptr, nullptr), kLogFileOk);
    const std::string locked = Path("locked.lgf");
    ASSERT_EQ(LogFileSaveToFile(P(locked).GetData(), u"Secret", nullptr, nullptr), kLogFileOk);
    // The plain stream inside the file's enciphered container, with its major version made 5.
    std::string plain;
    {
        std::unique_ptr<PFile> reader = OpenFileAutoDetect(P(good));
        ASSERT_NE(reader, nullptr);
        char chunk[4096];
        uint32_t done = 0;
        while (reader->Read(chunk, sizeof(chunk), done) == PFILE_SUCCESS && done > 0)
            plain.append(chunk, done);
    }
    ASSERT_GT(plain.size(), 64u);
    std::string five = plain;
    five[4] = 5;
    five[5] = 0;
    WriteBytes(Path("five.lgf"), five);
    const std::string whole = ReadBytes(good);
    WriteBytes(Path("truncated.lgf"), whole.substr(0, whole.size() / 2));
    WriteBytes(Path("text.lgf"), "time,rpm\n0,800\n100,810\n");
    uint32_t garbageRow = 0;
    const std::string garbage = "\x01\x02garbage that is no log";
    ASSERT_EQ(Fleet().AddLogFile(garbageRow, Manager().GetSelectedVehicleKey(), u"garbage", 5, u"",
                                 garbage.size(), garbage.data()),
              kFleetDbSuccess);

    struct Case {
        const char *what;
        std::string path; // empty: the garbage row
        std::deque<ScriptedDialogs::Answer> answers;
        bool cancelProgress;
        const char *box;
        const char *line;
    };
    const ScriptedDialogs::Answer ok = ScriptedDialogs::Reply(wxID_OK);
    // A log damaged after whole frames opens what it holds (the damaged-files tests); these
    // give no whole frame.
    const Case cases[] = {
        {"truncated", Path("truncated.lgf"), {ok}, false, "truncated", nullptr},
        {"text file", Path("text.lgf"), {ok}, false, "It is not a log file.", nullptr},
        {"version 5", Path("five.lgf"), {ok}, false, "newer version",
         "Error opening log file! Error 5."},
        {"wrong password", locked, {Password("secret"), ok, Password(nullptr), ok}, false,
         "The open was cancelled.", "Error opening log file! Error 2."},
        {"password cancelled", locked, {Password(nullptr), ok}, false, "The open was cancelled.",
         "Error opening log file! Error 2."},
        {"garbage row", "", {ok}, false, nullptr, nullptr},
        {"progress cancelled", good, {ok}, true, "The open was cancelled.",
         "Error opening log file! Error 2."},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        Controller().SetModified(false);
        Controller().NewLogFile(false);
        RecordLog(3);
        Controller().SetModified(false);
        console.lines.clear();
        g_cancelEverything = item.cancelProgress;
        if (item.cancelProgress)
            StatusDialogContext::SetCancelQuery(&CancelEverything);
        bool opened = true;
        std::vector<std::string> boxes;
        std::vector<std::string> titles;
        {
            ScriptedDialogs dialogs(item.answers);
            opened = item.path.empty() ? frame->OpenLogFile(static_cast<int32_t>(garbageRow))
                                       : Controller().OpenLogFile(P(item.path));
            boxes = dialogs.messages;
            titles = dialogs.titles;
        }
        g_cancelEverything = false;
        if (item.cancelProgress)
            StatusDialogContext::SetCancelQuery(nullptr);
        EXPECT_FALSE(opened);
        ASSERT_FALSE(boxes.empty());
        // Every box before the last is a wrong password's; the last names the log and the cause.
        for (size_t i = 0; i + 1 < boxes.size(); ++i)
            EXPECT_EQ(boxes[i], "The password is wrong.");
        const std::string &last = boxes.back();
        EXPECT_TRUE(last.rfind("Error opening log file!", 0) == 0 ||
                    last.rfind("Invalid log file!", 0) == 0)
            << last;
        EXPECT_NE(last.find(item.path.empty() ? std::string("garbage") : item.path),
                  std::string::npos)
            << last;
        if (item.box) {
            EXPECT_NE(last.find(item.box), std::string::npos) << last;
        }
        EXPECT_EQ(titles.back(), item.path.empty() ? std::string("garbage") : item.path);
        if (item.line) {
            const bool found = HasLine(item.line);
            std::string all;
            for (const std::string &line : console.lines)
                all += line + "\n";
            EXPECT_TRUE(found) << all;
        }
        // The log on screen is left as it was.
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), 3u);
        EXPECT_EQ(CurrentLogFile::GetNotes(), wxS("notes\nline two"));
        EXPECT_TRUE(Controller().NeedsSaveAs());
        EXPECT_FALSE(Controller().IsModified());
    }
    // The right password opens the protected log, asked once.
    {
        ScriptedDialogs dialogs({Password("Secret")});
        EXPECT_TRUE(Controller().OpenLogFile(P(locked)));
        EXPECT_EQ(dialogs.titles, std::vector<std::string>{"Enter Password"});
    }
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 30u);
    // The typed password reaches no console line.
    for (const std::string &line : console.lines)
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
}

TEST_F(LogFileControllerTest, TheSaveDialogsAnswersStandInTheDesktopsOrder)
{
    SaveLogFileDialog dialog;
    ASSERT_TRUE(dialog.Create(frame, 10411, wxS("Save Log File"), wxDefaultPosition,
                              wxSize(400, 300)));
    dialog.Show();
    ProcessEventsAndIdle();
    EXPECT_TRUE(sizing::StandLeftToRight(&dialog, {SaveLogFileDialog::kSaveToFileId,
                                                   SaveLogFileDialog::kCancelId,
                                                   SaveLogFileDialog::kSaveId}));
    EXPECT_TRUE(sizing::InButtonRowAtTheRight(&dialog, SaveLogFileDialog::kSaveId));
    dialog.Hide();
}

// A close whose save fails (here the autosave a No leaves to keep a new log, with no fleet
// database open) names the cause and offers to save elsewhere, keep the program open or discard:
// Keep Open is the default and Escape's answer and leaves the log; Save Elsewhere to a folder that
// cannot be written fails again with its cause and asks again; Save Elsewhere to a file keeps the
// log; only Discard drops it.
TEST_F(LogFileControllerTest, ACloseWhoseSaveFailsNamesTheCauseAndEndsOnlyWhenSavedOrDiscarded)
{
    Settings().SetAutoSaveNewLogFiles(true);
    RecordLog(6);
    ASSERT_TRUE(Controller().NeedsSaveAs());
    long style = 0;
    std::vector<std::string> texts;
    const auto box = [&](int answer) -> ScriptedDialogs::Answer {
        return [&, answer](wxDialog *dialog) {
            if (auto *message = dynamic_cast<wxMessageDialog *>(dialog)) {
                style = message->GetMessageDialogStyle();
                texts.push_back(message->GetMessage().utf8_string());
            }
            return answer;
        };
    };
    {
        ScriptedDialogs dialogs({box(wxID_CANCEL)});
        EXPECT_FALSE(Controller().CloseWithAnswer(wxNO, LogFileController::SaveTarget()));
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    ASSERT_EQ(texts.size(), 1u) << "one box: the save's own failure box is not shown as well";
    EXPECT_NE(texts[0].find("The log could not be saved."), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("No fleet database is open."), std::string::npos) << texts[0];
    EXPECT_TRUE(style & wxCANCEL_DEFAULT) << "Keep Program Open is the default";
    EXPECT_TRUE(Controller().IsModified());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 6u);

    // Elsewhere: a folder that is not there, then a real file.
    texts.clear();
    const std::string nowhere = Path("no-such-folder/run.lgf");
    const std::string run = Path("kept.lgf");
    {
        ScriptedDialogs dialogs({box(wxID_YES), SaveDialog(SaveLogFileDialog::kSaveToFileId),
                                 FileDialog(nowhere), box(wxID_YES),
                                 SaveDialog(SaveLogFileDialog::kSaveToFileId), FileDialog(run)});
        EXPECT_TRUE(Controller().CloseWithAnswer(wxNO, LogFileController::SaveTarget()));
        EXPECT_EQ(dialogs.Left(), 0u);
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find(nowhere), std::string::npos) << "the second failure's own cause: " << texts[1];
    EXPECT_NE(texts[1].find(std::strerror(ENOENT)), std::string::npos) << texts[1];
    EXPECT_TRUE(std::filesystem::exists(run));
    EXPECT_FALSE(Controller().IsModified());

    // Discard is the user's choice: then the log goes.
    ASSERT_TRUE(Controller().NewLogFile(false));
    RecordLog(4);
    {
        ScriptedDialogs dialogs({box(wxID_NO)});
        EXPECT_TRUE(Controller().CloseWithAnswer(wxNO, LogFileController::SaveTarget()));
        EXPECT_EQ(dialogs.Left(), 0u) << "asked before anything was dropped";
    }
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    Settings().SetAutoSaveNewLogFiles(false);
}
