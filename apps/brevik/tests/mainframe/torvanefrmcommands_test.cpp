// The connection, capture and log-file commands of a real main window: what each posts to the
// worker in each state, the resume lines, the save question before a recording, the connection
// check of the pages, the connect dialog's answers and the enable rules of the tools.
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <fstream>

#include "brevik/diagnostics/connectdialog.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/logs/savelogfiledialog.h"
#include "commandstestsupport.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/logs/logfilecontrolpanel.h"

namespace {

// The Data Control Panel's frame slider, which the main window handles.
constexpr int kSliderId = LogFileControlPanel::kFrameSliderId;

// Matches by class, not by event type, and yields null when the event is of another class, so the
// tests compare the result with null. The pointer is borrowed from the unique_ptr: the vector that
// TakeRequests returned has to stay in a named local for as long as the result is read.
template <typename Event>
const Event *As(const std::unique_ptr<wxEvent> &event)
{
    return dynamic_cast<const Event *>(event.get());
}

// Here the tests play the worker's part. They set the connection and capture flags themselves,
// send a menu command to the window and then look at what it posted, so a request by itself
// changes no flag until the test does so.
class CommandTest : public CommandsTest
{
protected:
    // Sets the flags a finished connection would leave, without going through the Connect command,
    // so no dialog appears. The defaults give a connected adapter with no capture. Called again
    // inside a loop, it also undoes the state that the previous case left.
    void Connect(ObdiiCaptureMode mode = kObdiiCaptureIdle, bool paused = false)
    {
        SetObdiiConnected(1);
        SetCaptureMode(mode);
        SetCapturePaused(paused ? 1 : 0);
        // The result is dropped on purpose: whatever was posted so far leaves the queue, so the
        // counts a test checks next belong to its own commands.
        TakeRequests();
    }
};

} // namespace

// Goes through the ways out of the connect dialog. Each block has its own hook, whose answers and
// recorded titles end with the block, and takes the requests itself, so a leftover from one answer
// cannot count for the next.
TEST_F(CommandTest, ConnectDialogAnswers)
{
    // The page has to be registered before the commands run, because Adjust Settings is checked by
    // this page becoming the active one. The frame is its parent, so the test does not delete it.
    auto *settingsPage =
        new RecordingPage(frame, wxS("OBD-II Settings"), &journal, wxDEFAULT_FRAME_STYLE);
    frame->SetFixedPage(TorvaneFrame::kConnectionInfoPage, settingsPage);
    int vehicleManagerRuns = 0;
    // wx searches handlers added with Bind before the static event table, and this one does not
    // call Skip. The command therefore ends here and is counted, and no vehicle manager dialog
    // gets in between the two connect dialogs of the last block.
    frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent &) { ++vehicleManagerRuns; },
        MainCommand::kVehicleManagerId);
    ProcessEventsAndIdle();

    {
        SCOPED_TRACE("Connect with the aux inputs only");
        SequenceDialogHook hook({ConnectDialog::kConnectId});
        hook.onDialog = [](wxDialog *dialog) {
            auto *connect = dynamic_cast<ConnectDialog *>(dialog);
            if (!connect)
                return;
            // The user ticks the box and presses Connect, which alone keeps the choice.
            connect->GetAuxInputsOnlyBox()->SetValue(true);
            wxCommandEvent click(wxEVT_BUTTON, ConnectDialog::kConnectId);
            click.SetEventObject(connect);
            connect->GetEventHandler()->ProcessEvent(click);
        };
        Command(MainCommand::kConnectId);
        // Comparing the whole list also proves that no second dialog followed the first.
        EXPECT_EQ(hook.titles, std::vector<std::string>{"Connect..."});
        const auto requests = TakeRequests();
        ASSERT_EQ(requests.size(), 1u);
        const auto *open = As<ObdiiWorkerOpenConnectionEvent>(requests[0]);
        ASSERT_NE(open, nullptr);
        // The tick made in the dialog arrives in the request as its dummy connection flag. This is
        // what shows that the choice travelled from the check box through the button handler to
        // the worker.
        EXPECT_TRUE(open->GetDummyConnection());
        // No vehicle on file: the worker decides what an empty system name means.
        EXPECT_TRUE(open->GetDiagnosticSystem().IsEmpty());
    }
    {
        SCOPED_TRACE("Adjust Settings");
        SequenceDialogHook hook({ConnectDialog::kAdjustSettingsId});
        Command(MainCommand::kConnectId);
        // This answer leads to the settings page instead of a connection, so the page is in front
        // and the queue stays empty.
        EXPECT_EQ(frame->GetActivePage(), settingsPage);
        EXPECT_TRUE(TakeRequests().empty());
    }
    {
        SCOPED_TRACE("Change Vehicle, then Cancel");
        // Two answers are needed because the connect dialog comes back after the vehicle manager
        // has run. Cancel for the second showing ends the command; the two equal titles below
        // prove the return.
        SequenceDialogHook hook({ConnectDialog::kChangeVehicleId, ConnectDialog::kCancelId});
        Command(MainCommand::kConnectId);
        EXPECT_EQ(vehicleManagerRuns, 1);
        EXPECT_EQ(hook.titles, (std::vector<std::string>{"Connect...", "Connect..."}));
        EXPECT_TRUE(TakeRequests().empty());
    }
}

// Covers both sides of the condition: without a connection the command posts nothing, and with one
// it posts a single close request even though a recording is running.
TEST_F(CommandTest, DisconnectPostsOnlyWhileConnected)
{
    Command(MainCommand::kDisconnectId);
    EXPECT_TRUE(TakeRequests().empty());
    // A running capture does not hold it back: the worker ends the capture first.
    Connect(kObdiiCaptureRecording);
    Command(MainCommand::kDisconnectId);
    const auto requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(As<ObdiiWorkerCloseConnectionEvent>(requests[0]), nullptr);
}

// Between the posted start request and the worker's report the capture flags still say idle. The
// window must remember by itself that a start is pending, or a second click in that gap would post
// a second start.
TEST_F(CommandTest, MonitorStartsOnceUntilTheWorkerAnswers)
{
    Command(MainCommand::kMonitorId);
    EXPECT_TRUE(TakeRequests().empty()) << "not connected";

    Connect();
    Command(MainCommand::kMonitorId);
    auto requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    const auto *start = As<ObdiiWorkerStartLogCaptureEvent>(requests[0]);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetCaptureMode(), kObdiiCaptureMonitoring);
    EXPECT_EQ(start->GetScanModeKind(), 1);
    EXPECT_TRUE(Noted("capture"));

    // The worker has not reported the capture yet: a second Monitor or a Record starts nothing
    // and asks nothing.
    CurrentLogFile::SetModified(true);
    // The log was just marked as modified so that a Record that got through would have a reason to
    // ask about saving. The hook has no answers to give, and its empty title list shows that the
    // pending start is checked before that question.
    SequenceDialogHook hook({});
    Command(MainCommand::kMonitorId);
    Command(MainCommand::kRecordId);
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_TRUE(hook.titles.empty());
}

// With a paused capture, Monitor and Record both mean resume, whichever kind of capture it is. The
// table mixes them on purpose: Monitor resumes a paused recording and Record a paused monitoring,
// and the console line names the running capture, not the command.
TEST_F(CommandTest, CaptureCommandsResumeThePausedCapture)
{
    struct Case {
        ObdiiCaptureMode running;
        int command;
        const char *line;
    };
    const Case cases[] = {
        {kObdiiCaptureRecording, MainCommand::kMonitorId, "Resuming OBD-II recording."},
        {kObdiiCaptureMonitoring, MainCommand::kRecordId, "Resuming OBD-II monitoring."},
        {kObdiiCaptureTerminal, MainCommand::kMonitorId, "Resuming OBD-II terminal."},
        {kObdiiCaptureDynoPull, MainCommand::kRecordId, "Resuming dyno pull."},
        {kObdiiCaptureDragStripRun, MainCommand::kMonitorId, "Resuming drag strip run."},
        {kObdiiCaptureDataImport, MainCommand::kMonitorId, "Resuming data import."},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.line);
        Connect(item.running, true);
        // Without this a line from an earlier step could satisfy the check for the current case.
        console.lines.clear();
        Command(item.command);
        EXPECT_TRUE(HasLine(item.line));
        // The pause flag is cleared by the command itself. No worker has answered at this point,
        // so the tools can show the resumed state at once.
        EXPECT_FALSE(IsCapturePaused());
        const auto requests = TakeRequests();
        ASSERT_EQ(requests.size(), 1u) << "only the resume, no second capture";
        const auto *resume = As<ObdiiWorkerPauseResumeLogCaptureEvent>(requests[0]);
        ASSERT_NE(resume, nullptr);
        // The same event class serves both directions: 0 asks the worker to resume and 1 to pause.
        EXPECT_EQ(resume->GetPause(), 0);
    }
    // A running capture that is not paused: nothing at all.
    Connect(kObdiiCaptureRecording);
    // The resume lines of the table are still in the console, and the search for "Resuming" below
    // would find one of them if they stayed.
    console.lines.clear();
    Command(MainCommand::kMonitorId);
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_FALSE(HasLine("Resuming"));
}

// Checks that the save question comes before anything is changed. Cancel, and Yes followed by a
// cancelled Save As, must leave the three frames and the modified mark alone and post nothing; No
// gives up the old log and starts the recording.
TEST_F(CommandTest, RecordAsksToSaveAModifiedLogFirst)
{
    struct Case {
        int answer;
        bool starts;
    };
    // Yes goes to Save As, whose file dialog is cancelled here: the log stays as it was.
    for (const Case &item : {Case{wxID_CANCEL, false}, Case{wxID_YES, false}, Case{wxID_NO, true}}) {
        SCOPED_TRACE(item.answer);
        // The journal collects over the whole test, so a "capture" note from another case has to
        // go before its absence can be checked.
        journal.clear();
        Connect();
        // Builds three frames spaced 100 apart, at 0, 100 and 200. The count of 3 is what shows
        // later whether the old log survived. The modified mark is set after the build, so it
        // holds whatever the build leaves behind.
        BuildEvenLog(3, 100);
        CurrentLogFile::SetModified(true);
        // The first answer goes to the save question. The second is used by the Yes case alone,
        // for the Save As dialog that follows it.
        SequenceDialogHook hook({item.answer, wxID_CANCEL});
        Command(MainCommand::kRecordId);
        // The list stays at one entry even in the Yes case, since Save As is not a message box and
        // adds no message.
        ASSERT_EQ(hook.messages, std::vector<std::string>{"Do you want to save the current log file?"});
        const auto requests = TakeRequests();
        // A refused start ends the pass here: the log is still the old one, still modified, and
        // the page for the capture was not brought up.
        if (!item.starts) {
            EXPECT_TRUE(requests.empty());
            EXPECT_FALSE(Noted("capture"));
            EXPECT_EQ(CurrentLogFile::GetFrameCount(), 3u);
            EXPECT_TRUE(CurrentLogFile::IsModified());
            continue;
        }
        // The recording goes into a new, empty log, whose header the vehicle fills (a change).
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
        EXPECT_TRUE(CurrentLogFile::IsModified());
        EXPECT_TRUE(HasLine("Creating New Log File..."));
        EXPECT_TRUE(Noted("capture"));
        ASSERT_EQ(requests.size(), 1u);
        const auto *start = As<ObdiiWorkerStartLogCaptureEvent>(requests[0]);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->GetCaptureMode(), kObdiiCaptureRecording);
    }
}

// Pause is a toggle whose direction comes from the current pause flag. The first command finds a
// running capture and posts 1, the second finds it paused and posts 0.
TEST_F(CommandTest, PauseAndStopDuringACapture)
{
    Connect(kObdiiCaptureRecording);
    Command(MainCommand::kPauseId);
    EXPECT_TRUE(HasLine("Pausing OBD-II logging."));
    EXPECT_TRUE(IsCapturePaused());
    Command(MainCommand::kPauseId);
    EXPECT_TRUE(HasLine("Resuming OBD-II logging."));
    EXPECT_FALSE(IsCapturePaused());
    auto requests = TakeRequests();
    // Both requests are collected after the two commands, so this also fixes their order: pause
    // first, then resume.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(As<ObdiiWorkerPauseResumeLogCaptureEvent>(requests[0])->GetPause(), 1);
    EXPECT_EQ(As<ObdiiWorkerPauseResumeLogCaptureEvent>(requests[1])->GetPause(), 0);

    Command(MainCommand::kStopId);
    requests = TakeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(As<ObdiiWorkerStopLogCaptureEvent>(requests[0]), nullptr);
    // Stop does more than post its request: the journal also receives a "refresh0" note.
    EXPECT_TRUE(Noted("refresh0"));
}

// Each row sets a connection and capture state, answers the dialogs that follow and compares the
// result, the titles and the request. With the same accepted connection, the argument decides the
// result: true lets the caller go on before the worker has connected, false makes it wait.
TEST_F(CommandTest, CheckConnectionForOperation)
{
    struct Case {
        const char *name;
        bool connected;
        ObdiiCaptureMode mode;
        // Goes to the first dialog, whichever that is; in the capture row it answers the box about
        // active logging. The first row shows no dialog, so its 0 is unused.
        int answer; // of the connection-required dialog
        bool proceed;
        bool expected;
        // Compared as a whole and in order, so an extra dialog fails the case just as a missing
        // one does.
        std::vector<std::string> titles;
        bool connectRequested;
    };
    const Case cases[] = {
        {"connected and idle", true, kObdiiCaptureIdle, 0, false, true, {}, false},
        // The box offers to stop the capture; any answer but its Stop button keeps it running.
        {"capture running", true, kObdiiCaptureMonitoring, wxID_OK, true, false,
         {"Data Logging Active"}, false},
        {"not connected, declined", false, kObdiiCaptureIdle, 5101, true, false,
         {"Connection Required"}, false},
        {"not connected, connect, proceed", false, kObdiiCaptureIdle, 5100, true, true,
         {"Connection Required", "Connect..."}, true},
        {"not connected, connect, wait", false, kObdiiCaptureIdle, 5100, false, false,
         {"Connection Required", "Connect..."}, true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        SetObdiiConnected(item.connected ? 1 : 0);
        SetCaptureMode(item.mode);
        ProcessEventsAndIdle();
        // The connection dialog is answered with the case's answer, the connect dialog that
        // may follow with Connect.
        SequenceDialogHook hook({item.answer, ConnectDialog::kConnectId});
        // The pages reach the check through their services.
        EXPECT_EQ(::CheckConnectionForOperation(item.proceed), item.expected);
        EXPECT_EQ(hook.titles, item.titles);
        // Only the row with a running capture gets as far as this message box, so its text is
        // checked there alone.
        if (item.mode != kObdiiCaptureIdle) {
            EXPECT_EQ(hook.messages, std::vector<std::string>{
                                         "You cannot perform this operation while data logging "
                                         "is active!"});
        }
        const auto requests = TakeRequests();
        EXPECT_EQ(requests.size(), item.connectRequested ? 1u : 0u);
        // The count above is a non-fatal check, so the test goes on after a mismatch. Looking for
        // an element first keeps requests[0] from reading past an empty list.
        if (item.connectRequested && !requests.empty()) {
            EXPECT_NE(As<ObdiiWorkerOpenConnectionEvent>(requests[0]), nullptr);
        }
    }
}

// Three barriers stand before the import wizard or behind it: a running capture, the save question
// for a modified log, and the wizard's own Cancel. After each of the last two, the two frames of
// the log must still be there.
TEST_F(CommandTest, ImportIsRefusedDuringACaptureAndAsksToSaveFirst)
{
    Connect(kObdiiCaptureRecording);
    {
        // Reached although disabled, the command offers to stop; Cancel there imports nothing.
        SequenceDialogHook hook({wxID_NO});
        Command(MainCommand::kImportId);
        EXPECT_EQ(hook.titles, std::vector<std::string>{"Data Logging Active"});
        EXPECT_EQ(hook.messages, std::vector<std::string>{
                                     "You cannot perform this operation while data logging is "
                                     "active!"});
    }
    // Lifts the first barrier, so the next Import command gets as far as the save question.
    SetCaptureMode(kObdiiCaptureIdle);
    BuildEvenLog(2, 100);
    CurrentLogFile::SetModified(true);
    {
        SequenceDialogHook hook({wxID_CANCEL});
        Command(MainCommand::kImportId);
        EXPECT_EQ(hook.titles, std::vector<std::string>{"Confirm"}) << "no wizard after Cancel";
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), 2u);
    }
    {
        // No to the save question leads on to the wizard, which the second answer cancels. The log
        // may be replaced when an import succeeds, not when the question is answered, so its frame
        // count stays at 2.
        SequenceDialogHook hook({wxID_NO, wxID_CANCEL});
        Command(MainCommand::kImportId);
        EXPECT_EQ(hook.titles, (std::vector<std::string>{"Confirm", "Data Import"}));
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), 2u) << "the wizard's Cancel keeps the log";
    }
}

// The rows run in sequence on one window. The last repeats the idle state after two captures,
// which proves that both the enabled state and the ordinary help text come back.
TEST_F(CommandTest, ImportIsDisabledWhileDataLoggingRunsAndItsHelpSaysWhy)
{
    wxMenuBar *menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    const wxString help = wxS("Imports logged data from an external source");
    const struct {
        const char *name;
        bool connected;
        ObdiiCaptureMode mode;
        bool enabled;
    } rows[] = {
        {"offline", false, kObdiiCaptureIdle, true},
        {"connected, idle", true, kObdiiCaptureIdle, true},
        {"recording", true, kObdiiCaptureRecording, false},
        {"monitoring", true, kObdiiCaptureMonitoring, false},
        {"stopped again", true, kObdiiCaptureIdle, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetObdiiConnected(row.connected ? 1 : 0);
        SetCaptureMode(row.mode);
        // Runs the command's update rule and reports what it set. The help text is read after this
        // call, so a text that the rule exchanges together with the state is the one compared.
        const UiState state = Update(MainCommand::kImportId);
        EXPECT_TRUE(state.setEnabled);
        EXPECT_EQ(state.enabled, row.enabled);
        const wxString shown = menus->GetHelpString(MainCommand::kImportId);
        if (row.enabled)
            EXPECT_EQ(shown, help);
        else
            EXPECT_TRUE(shown.Contains(wxS("data logging is active"))) << shown;
    }
    // Leaves no capture and no connection behind when the test ends.
    SetCaptureMode(kObdiiCaptureIdle);
    SetObdiiConnected(0);
}

// Each row builds one state of connection, capture and log, then asks the update rules of the
// listed commands what they set. Commands missing from a row are simply not checked there.
TEST_F(CommandTest, EnableRules)
{
    // -1: the rule leaves the state as it is.
    struct Expect {
        // Example: {kRecordId, -1, 1} in the recording row means that the rule must not touch the
        // enabled state but must set the check mark. So setEnabled has to be false, setChecked
        // true and checked true.
        int id;
        int enabled;
        int checked;
    };
    struct Row {
        const char *name;
        bool connected;
        ObdiiCaptureMode mode;
        bool paused;
        // Play depends on this count: with 0 frames it is disabled, with 3 frames and no capture
        // it is enabled.
        uint32_t frames;
        bool playing;
        std::vector<Expect> expects;
    };
    // Some rules worth knowing before a change: Stop is checked when nothing runs but a log or a
    // connection exists, and Pause serves playback as well as captures. The frame slider and Move
    // To Start are off both while recording and while playing.
    const Row rows[] = {
        {"offline, empty log",
         false,
         kObdiiCaptureIdle,
         false,
         0,
         false,
         {{MainCommand::kConnectId, 1, -1},
          {MainCommand::kDisconnectId, 0, -1},
          {MainCommand::kMonitorId, 0, 0},
          {MainCommand::kRecordId, 0, 0},
          {MainCommand::kPauseId, 0, 0},
          {MainCommand::kPlayId, 0, 0},
          {MainCommand::kStopId, 0, 0},
          {kSliderId, 1, -1}}},
        {"connected, idle, a log",
         true,
         kObdiiCaptureIdle,
         false,
         3,
         false,
         {{MainCommand::kConnectId, 0, -1},
          {MainCommand::kDisconnectId, 1, -1},
          {MainCommand::kMonitorId, 1, 0},
          {MainCommand::kRecordId, 1, 0},
          {MainCommand::kPauseId, 0, 0},
          {MainCommand::kPlayId, 1, 0},
          {MainCommand::kStopId, 1, 1},
          {MainCommand::kMoveToEndId, 1, -1}}},
        {"recording",
         true,
         kObdiiCaptureRecording,
         false,
         3,
         false,
         {{MainCommand::kMonitorId, 0, 0},
          {MainCommand::kRecordId, -1, 1},
          {MainCommand::kPauseId, 1, 0},
          {MainCommand::kPlayId, 0, 0},
          {MainCommand::kStopId, 1, 0},
          {MainCommand::kMoveToStartId, 0, -1},
          {kSliderId, 0, -1}}},
        {"monitoring paused",
         true,
         kObdiiCaptureMonitoring,
         true,
         0,
         false,
         {{MainCommand::kMonitorId, -1, 1},
          {MainCommand::kRecordId, 0, 0},
          {MainCommand::kPauseId, 1, 1},
          {MainCommand::kStopId, 1, 0}}},
        {"terminal",
         true,
         kObdiiCaptureTerminal,
         false,
         0,
         false,
         {{MainCommand::kMonitorId, 0, 0},
          {MainCommand::kRecordId, 0, 0},
          {MainCommand::kPauseId, 0, 0}}},
        {"offline, playing",
         false,
         kObdiiCaptureIdle,
         false,
         3,
         true,
         {{MainCommand::kMonitorId, 0, 0},
          {MainCommand::kPlayId, 1, 1},
          {MainCommand::kPauseId, 1, 0},
          {MainCommand::kStopId, 1, 0},
          {MainCommand::kMoveToStartId, 0, -1},
          {kSliderId, 0, -1}}},
        {"offline, stopped with a log",
         false,
         kObdiiCaptureIdle,
         false,
         3,
         false,
         {{MainCommand::kPlayId, 1, 0},
          {MainCommand::kStopId, 1, 1},
          {MainCommand::kPauseId, 0, 0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Ends a playback that an earlier row started, before its log is replaced below. The flags
        // then return to offline and idle, so each row begins from the same point.
        Command(MainCommand::kStopId);
        SetObdiiConnected(0);
        SetCaptureMode(kObdiiCaptureIdle);
        BuildEvenLog(row.frames, 100);
        // Play is sent while the flags still say offline and idle, after the frames exist. Its own
        // rule disables it for an empty log and during a recording, so the row's flags are applied
        // afterwards.
        if (row.playing)
            Command(MainCommand::kPlayId);
        SetObdiiConnected(row.connected ? 1 : 0);
        SetCaptureMode(row.mode);
        SetCapturePaused(row.paused ? 1 : 0);
        TakeRequests();
        for (const Expect &expect : row.expects) {
            SCOPED_TRACE(expect.id);
            const UiState state = Update(expect.id);
            // A rule that does not set a value is told apart from one that sets false. The value
            // itself is compared only if the rule is expected to set it.
            EXPECT_EQ(state.setEnabled, expect.enabled >= 0);
            if (expect.enabled >= 0) {
                EXPECT_EQ(state.enabled, expect.enabled == 1);
            }
            EXPECT_EQ(state.setChecked, expect.checked >= 0);
            if (expect.checked >= 0) {
                EXPECT_EQ(state.checked, expect.checked == 1);
            }
        }
    }
}

// A fresh log counts as unmodified, so Save begins disabled and follows the mark alone; the log
// needs no frames for it.
TEST_F(CommandTest, SaveIsEnabledExactlyWhileTheLogIsModified)
{
    EXPECT_FALSE(Update(MainCommand::kSaveLogFileId).enabled);
    CurrentLogFile::SetModified(true);
    EXPECT_TRUE(Update(MainCommand::kSaveLogFileId).enabled);
}

// The good file is written by the controller itself, so the test depends on no stored sample.
// Against it stand a file with foreign content and a path without a file, which must give
// different messages and causes.
TEST_F(CommandTest, OpenLogFileReportsWhatWentWrong)
{
    testsupport::TempDir folder;
    const std::string good = folder.File("drive.lgf");
    BuildEvenLog(4, 100);
    LogFileController &controller = frame->GetLogFileController();
    ASSERT_TRUE(controller.SaveLogFile(PString(wxString::FromUTF8(good))));
    EXPECT_FALSE(controller.NeedsSaveAs());
    const std::string garbage = folder.File("garbage.lgf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before the controller reads the file.
    std::ofstream(garbage) << "not a log file at all";

    struct Case {
        std::string path;
        bool opens;
        // The beginning of the message, while the cause may stand anywhere in it. Both are null
        // for the good file, whose branch does not read them.
        const char *box;
        const char *cause;
    };
    const Case cases[] = {
        {good, true, nullptr, nullptr},
        {garbage, false, "Invalid log file!", "It is not a log file."},
        {folder.File("missing.lgf"), false, "Error opening log file!", "The file does not exist."},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.path);
        // Empties the log first, so the 4 frames checked below must come from the file and not
        // from the log built at the start.
        LogFileClear();
        SequenceDialogHook hook({wxID_OK});
        const PString path(wxString::FromUTF8(item.path));
        EXPECT_EQ(controller.OpenLogFile(path), item.opens);
        if (item.opens) {
            EXPECT_TRUE(hook.messages.empty());
            EXPECT_EQ(CurrentLogFile::GetFrameCount(), 4u);
            EXPECT_EQ(controller.GetFileName(), path);
            EXPECT_FALSE(controller.NeedsSaveAs());
            EXPECT_TRUE(HasLine("Log file opened."));
        } else {
            // What failed, the file and the cause.
            ASSERT_EQ(hook.messages.size(), 1u);
            // A search with rfind from position 0 can match at the very start alone, so this
            // checks a prefix.
            EXPECT_EQ(hook.messages[0].rfind(item.box, 0), 0u) << hook.messages[0];
            EXPECT_NE(hook.messages[0].find(item.path), std::string::npos) << hook.messages[0];
            EXPECT_NE(hook.messages[0].find(item.cause), std::string::npos) << hook.messages[0];
            EXPECT_EQ(hook.titles, std::vector<std::string>{item.path});
        }
    }
}

// Follows a recording through the whole autosave: New stores it in the database without asking,
// the number moves on, and the stored key loads the same frames back. The end checks the other
// setting, where New asks instead.
TEST_F(CommandTest, NewLogFileAutosavesAnUnsavedRecordingIntoTheFleetDatabase)
{
    testsupport::TempDir folder;
    VehicleManager &manager = frame->GetVehicleManager();
    // Autosaving needs an open database to write to, so a failure here stops the test.
    ASSERT_EQ(manager.OpenDatabase(PString(wxString::FromUTF8(folder.File("fleet.vdb")))),
              kFleetDbSuccess);
    Settings().SetAutoSaveNewLogFiles(true);
    // One autosave uses up one number: from 7 the setting must stand at 8 afterwards.
    Settings().SetNextAutoSaveLogFileNumber(7);
    BuildEvenLog(5, 100);
    CurrentLogFile::SetModified(true);

    // Saved without a question, then the new log is empty.
    {
        SequenceDialogHook hook({});
        Command(MainCommand::kNewLogFileId);
        EXPECT_TRUE(hook.titles.empty());
    }
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    EXPECT_TRUE(Noted("capture"));
    EXPECT_EQ(Settings().GetNextAutoSaveLogFileNumber(), 8u);
    PArrayUint32 keys;
    ASSERT_EQ(manager.GetFleetDatabase().GetLogFileKeys(keys), kFleetDbSuccess);
    ASSERT_EQ(keys.GetCount(), 1u);

    // The stored log loads back through the window.
    journal.clear();
    ASSERT_TRUE(frame->OpenLogFile(static_cast<int32_t>(keys[0])));
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 5u);
    // Five frames spaced 100 apart put the last, index 4, at 4 * 100 = 400. This proves that the
    // times were stored as well as the count.
    EXPECT_EQ(CurrentLogFile::GetFrameTime(4), 400u);
    // The fixed part of the name is 20 characters long; what follows the number sign is left
    // unchecked.
    EXPECT_EQ(frame->GetLogFileController().GetFileName().ToWxString().Left(20),
              wxS("Autosaved log file #"));
    EXPECT_TRUE(Noted("capture"));

    // A key without a row: reported, nothing loaded.
    {
        SequenceDialogHook hook({wxID_OK});
        // The database holds a single row, so a key 100 higher cannot belong to one.
        EXPECT_FALSE(frame->OpenLogFile(static_cast<int32_t>(keys[0] + 100)));
        EXPECT_EQ(hook.messages, std::vector<std::string>{"Error getting log file information!"});
    }
    // With autosave off a modified log is offered for saving instead.
    Settings().SetAutoSaveNewLogFiles(false);
    BuildEvenLog(2, 100);
    CurrentLogFile::SetModified(true);
    {
        SequenceDialogHook hook({wxID_CANCEL});
        Command(MainCommand::kNewLogFileId);
        EXPECT_EQ(hook.titles, std::vector<std::string>{"Confirm"});
        EXPECT_EQ(CurrentLogFile::GetFrameCount(), 2u);
    }
    // The database file lies in the temporary folder, a local of this test, while the manager
    // belongs to the window. Closing here releases the file before the folder goes.
    manager.GetFleetDatabase().Close();
}

// Save As, Save To File with a name typed in the dialog: the chooser proposes that name, a name
// typed without an extension is saved as a log file, and the window and the next Save As show
// the name, not the file's path.
TEST_F(CommandTest, SaveToFileKeepsTheTypedNameAndAddsTheExtension)
{
    testsupport::TempDir folder;
    BuildEvenLog(3, 100);
    CurrentLogFile::SetModified(true);
    // A full path without an extension, so the ".lgf" found later can come from the program alone.
    const std::string typed = folder.File("trial1");
    std::string proposed;
    int chooser = 0;
    {
        // The third answer is a spare for a question about replacing a file. No such file exists
        // yet, so the title count of 2 below proves that it was not asked.
        SequenceDialogHook hook({SaveLogFileDialog::kSaveToFileId, wxID_OK, wxID_NO});
        hook.onDialog = [&](wxDialog *dialog) {
            // The hook calls this for each dialog in turn, and the cast tells which one is
            // showing.
            if (auto *save = dynamic_cast<SaveLogFileDialog *>(dialog)) {
                // The user types the name and clicks Save To File.
                save->GetNameControl()->SetValue(wxS("trial1"));
                wxCommandEvent click(wxEVT_BUTTON, SaveLogFileDialog::kSaveToFileId);
                click.SetEventObject(save);
                save->GetEventHandler()->ProcessEvent(click);
            } else if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
                ++chooser;
                // The qualified call goes past the platform's override and reads the name stored
                // in the base class, which is the one the program proposed.
                proposed = files->wxFileDialogBase::GetFilename().utf8_string();
                files->SetPath(wxString::FromUTF8(typed));
            }
        };
        Command(MainCommand::kSaveLogFileAsId);
        ASSERT_EQ(hook.titles.size(), 2u) << "the dialog, then the file chooser";
        EXPECT_EQ(hook.titles[0], "Save Log File");
    }
    EXPECT_EQ(chooser, 1);
    EXPECT_EQ(proposed, "trial1");
    // The name as typed must not be left on disk beside the file with the extension.
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(typed)));
    ASSERT_TRUE(wxFileName::FileExists(wxString::FromUTF8(typed + ".lgf")));
    LogFileController &controller = frame->GetLogFileController();
    EXPECT_FALSE(controller.IsModified());
    EXPECT_EQ(controller.GetFileName(), PString(wxString::FromUTF8(typed + ".lgf")));
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxS(" - [trial1]"))) << frame->GetTitle();

    // The next Save As proposes the same name; a second save under it asks before replacing the
    // file, and No keeps it.
    {
        std::string shownName;
        // The same three answers as before, but now the file exists, so No is used up by the
        // question about replacing it. That box is the third title, under the caption "Save Log
        // File".
        SequenceDialogHook hook({SaveLogFileDialog::kSaveToFileId, wxID_OK, wxID_NO});
        hook.onDialog = [&](wxDialog *dialog) {
            if (auto *save = dynamic_cast<SaveLogFileDialog *>(dialog)) {
                shownName = save->GetNameControl()->GetValue().utf8_string();
                wxCommandEvent click(wxEVT_BUTTON, SaveLogFileDialog::kSaveToFileId);
                click.SetEventObject(save);
                save->GetEventHandler()->ProcessEvent(click);
            } else if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
                proposed = files->wxFileDialogBase::GetFilename().utf8_string();
                files->SetPath(wxString::FromUTF8(typed));
            }
        };
        Command(MainCommand::kSaveLogFileAsId);
        EXPECT_EQ(shownName, "trial1");
        EXPECT_EQ(proposed, "trial1");
        ASSERT_EQ(hook.titles.size(), 3u);
        EXPECT_EQ(hook.titles[2], "Save Log File");
        ASSERT_EQ(hook.messages.size(), 1u);
        EXPECT_NE(hook.messages[0].find("already exists"), std::string::npos) << hook.messages[0];
    }
    EXPECT_EQ(controller.GetFileName(), PString(wxString::FromUTF8(typed + ".lgf")));
}
