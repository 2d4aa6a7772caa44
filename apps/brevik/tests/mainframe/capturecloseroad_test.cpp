// The roads of the real program on the simulated adapter where nothing may be lost and nothing
// may stick: File > Exit and SIGTERM while a capture runs, Record after Monitor, a monitoring that
// changes no log, and a vehicle change with no connection that the OBD-II Settings page follows.
#include <csignal>
#include <dlfcn.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>

#include "testchild.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/stopsignal.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/vehicles/vehiclemanagerdialog.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/pages/startupnotice.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/logfile/logfile.h"
#include "recordingpage.h"
#include "simulatedadapter.h"
#include "support/elmsim.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"

namespace {

constexpr const char *kSignalChildVariable = "BREVIK_CAPTURE_SIGNAL_CHILD";

// A page that counts the frames it is handed and, once armed, chooses File > Exit from inside
// the capture handler's refresh, as a click does that arrives while the handler runs.
class ExitingPage : public TorvaneChildFrame
{
public:
    explicit ExitingPage(TorvaneFrame *parent) : m_frame(parent)
    {
        Create(parent, wxID_ANY, wxS("Exiting"), wxDefaultPosition, wxSize(300, 200),
               wxDEFAULT_FRAME_STYLE);
    }
    void OnLogFrameCaptured(uint32_t) override { ++frames; }
    void RefreshDisplay(int) override
    {
        if (!armed || IsCaptureActive() == 0)
            return;
        armed = false;
        m_frame->GetEventHandler()->QueueEvent(
            new wxCommandEvent(wxEVT_MENU, MainCommand::kExitId));
    }

    int frames = 0;
    bool armed = false;

private:
    TorvaneFrame *m_frame;
};

// Connect is answered Connect; every box is answered with the fixture's answer and kept.
class RoadAnswers : public wxModalDialogHook
{
public:
    RoadAnswers() { Register(); }
    ~RoadAnswers() override { Unregister(); }
    std::vector<std::string> boxes;
    int boxAnswer = wxID_NO;
    // Answers for boxes of a given text, over boxAnswer.
    std::map<std::string, int> answerFor;
    std::function<int(wxDialog *)> other;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (dynamic_cast<ConnectDialog *>(dialog))
            return ConnectDialog::kConnectId;
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            boxes.push_back(box->GetMessage().utf8_string());
            auto found = answerFor.find(boxes.back());
            return found != answerFor.end() ? found->second : boxAnswer;
        }
        if (auto *notice = dynamic_cast<StartUpNotice *>(dialog)) {
            boxes.push_back(notice->GetMessage().utf8_string());
            return wxID_OK;
        }
        return other ? other(dialog) : wxID_OK;
    }
    void Exit(wxDialog *) override {}
};

bool WaitFor(const std::function<bool()> &done) { return WaitForWindowEvents(done); }

class CaptureRoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        KeepAdapterSearchLocal();
        ASSERT_TRUE(sim.Start());
        GlobalSettings &settings = Settings();
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        // Whatever ran before in this process: no autosaved log waits to be told at the start.
        settings.SetUnannouncedAutosavedLog(u"");
        UseSimulatedAdapter(settings, sim);
        settings.SetShowConnectPromptDialog(false);
        settings.SetShowConnectionMessageDialog(false);
        settings.SetDefaultConfigFile(u"");
        settings.SetEnableServer(false);
        fleetPath = folder.File("fleet.db");
        settings.SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
        vehicle = AddVehicle(u"VEH_2018_ALFA_ROMEO_STELVIO_GASOLINE", 111, 222);
        other = AddVehicle(u"NO_OBDII_KEY", 333, 444);
        settings.SetLastSelectedVehicleKey(static_cast<int32_t>(vehicle));
    }
    void TearDown() override
    {
        if (frame) {
            // As the program closes: the worker ends and is joined.
            frame->Close(true);
            WaitFor([] { return GetMainFrame() == nullptr; });
            frame = nullptr;
        }
        GlobalSettings &settings = Settings();
        settings.SetDatabasePath(u"");
        settings.SetShowConnectPromptDialog(true);
        settings.SetShowConnectionMessageDialog(true);
        settings.SetLastSelectedVehicleKey(-1);
        settings.SetAutoSaveNewLogFiles(false);
        // A close that kept the recording as an autosaved log saved its name with the settings;
        // the file loses it too, or the next test's start tells of this test's log.
        settings.SetUnannouncedAutosavedLog(u"");
        settings.Save();
    }

    static GlobalSettings &Settings() { return GetApp()->GetSettings(); }

    uint32_t AddVehicle(const char16_t *obdiiKey, uint32_t keepAlive, uint32_t timeout)
    {
        FleetDatabase fleet;
        EXPECT_EQ(fleet.Open(PString(wxString::FromUTF8(fleetPath)),
                             kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
        uint32_t key = kNoVehicleKey;
        EXPECT_EQ(fleet.AddVehicle(key, PString(obdiiKey), 1, PString(u"2018"), PString(u"Make"),
                                   PString(u"Model"), PString(u"Gasoline")),
                  kFleetDbSuccess);
        fleet.SetIsoKwpKeepAliveInterval(key, keepAlive);
        fleet.SetObdiiResponseTimeout(key, timeout);
        fleet.Close();
        return key;
    }

    // The real program as main() starts it, with a page of the test's own among its pages.
    void StartProgram()
    {
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(800, 600), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
        frame->StartUp();
        ASSERT_TRUE(IsObdiiWorkerRunning());
        page = new ExitingPage(frame);
        frame->AddPage(page);
        // The page is the test's, not the user's: the configuration has nothing to save.
        frame->GetConfigurationDocument().SetModified(false);
        ProcessEventsAndIdle();
    }

    // The command as the menu gives it, once the window's update pass has enabled it.
    void Command(int id)
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        ProcessEventsAndIdle();
        ASSERT_TRUE(frame->ProcessCommand(id)) << id;
    }

    // Connects and waits for the detection of supported parameters that follows a connection.
    void Connect()
    {
        frame->Bind(ObdiiPidValidationCompletedEventType, [this](wxEvent &event) {
            ++validations;
            event.Skip();
        });
        Command(MainCommand::kConnectId);
        ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
        ASSERT_TRUE(WaitFor([this] { return validations > 0; }));
        frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
        frame->GetConfigurationDocument().SetModified(false);
    }

    void Capture(int id, int frames)
    {
        const int before = page->frames;
        Command(id);
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
        ASSERT_TRUE(WaitFor([&] { return page->frames >= before + frames; }));
    }

    wxMenuItem *MenuItem(int id) { return frame->GetMenuBar()->FindItem(id); }

    // File > Exit chosen while the capture handler runs: the capture ends, the log question (a
    // recording only) is asked once, and the program closes.
    void ExitDuringCapture(int captureId, const std::vector<std::string> &expectedBoxes)
    {
        RoadAnswers answers;
        StartProgram();
        Connect();
        Capture(captureId, 3);
        page->armed = true;
        // The window goes away by itself; nothing the test does closes it.
        ASSERT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
        frame = nullptr;
        EXPECT_FALSE(IsObdiiWorkerRunning());
        EXPECT_EQ(IsCaptureActive(), 0);
        EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
        EXPECT_EQ(answers.boxes, expectedBoxes);
    }

    testsupport::TempDir folder;
    testsupport::ElmSim sim;
    std::string fleetPath;
    uint32_t vehicle = kNoVehicleKey;
    uint32_t other = kNoVehicleKey;
    TorvaneFrame *frame = nullptr;
    ExitingPage *page = nullptr;
    int validations = 0;
};

TEST_F(CaptureRoadTest, ExitWhileMonitoringEndsTheMonitoringAndCloses)
{
    ExitDuringCapture(MainCommand::kMonitorId, {});
}

TEST_F(CaptureRoadTest, ExitWhileRecordingEndsTheRecordingAsksToSaveAndCloses)
{
    ExitDuringCapture(MainCommand::kRecordId, {"Do you want to save the current log file?"});
}

constexpr const char *kSaveLogQuestion = "Do you want to save the current log file?";
constexpr const char *kSaveConfigurationQuestion = "Do you want to save the current configuration file?";

// Cancel at either question of File > Exit, or in the Save As dialogs that a Yes opens, leaves
// the program as it was: the recording goes on into the same log, and the configuration keeps
// its changes.
TEST_F(CaptureRoadTest, CancelAtAnyExitQuestionKeepsRecordingLogAndConfiguration)
{
    constexpr const char *kSaveLogTitle = "Save Log File";
    struct Case {
        const char *name;
        bool configurationModified;
        std::map<std::string, int> answers;
        std::vector<std::string> expectedBoxes;
        // The answers of the other dialogs in turn, and the titles they are expected to show.
        std::vector<int> dialogAnswers;
        std::vector<std::string> expectedDialogs;
    } cases[] = {
        {"cancel at the log", false, {{kSaveLogQuestion, wxID_CANCEL}}, {kSaveLogQuestion}, {}, {}},
        {"cancel at the configuration",
         true,
         {{kSaveLogQuestion, wxID_NO}, {kSaveConfigurationQuestion, wxID_CANCEL}},
         {kSaveLogQuestion, kSaveConfigurationQuestion},
         {},
         {}},
        {"yes at the log, cancel in its save dialog",
         false,
         {{kSaveLogQuestion, wxID_YES}},
         {kSaveLogQuestion},
         {kDialogResultCancel},
         {kSaveLogTitle}},
        {"yes at the log, save to a file, cancel in the file chooser",
         false,
         {{kSaveLogQuestion, wxID_YES}},
         {kSaveLogQuestion},
         {kDialogResultSaveToFile, wxID_CANCEL},
         {kSaveLogTitle, kSaveLogTitle}},
        {"yes at the configuration, cancel in its file chooser",
         true,
         {{kSaveLogQuestion, wxID_NO}, {kSaveConfigurationQuestion, wxID_YES}},
         {kSaveLogQuestion, kSaveConfigurationQuestion},
         {wxID_CANCEL},
         {"Save Configuration"}},
    };
    RoadAnswers answers;
    std::vector<int> dialogAnswers;
    std::vector<std::string> dialogs;
    answers.other = [&](wxDialog *dialog) {
        // A file chooser keeps its title as its message until it is shown.
        auto *chooser = dynamic_cast<wxFileDialog *>(dialog);
        dialogs.push_back((chooser ? chooser->GetMessage() : dialog->GetTitle()).utf8_string());
        if (dialogAnswers.empty())
            return static_cast<int>(wxID_CANCEL);
        const int answer = dialogAnswers.front();
        dialogAnswers.erase(dialogAnswers.begin());
        return answer;
    };
    StartProgram();
    Connect();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Capture(MainCommand::kRecordId, 3);
        frame->GetConfigurationDocument().SetModified(test.configurationModified);
        frame->GetConfigurationDocument().SetUntitled(true);
        answers.boxes.clear();
        answers.answerFor = test.answers;
        dialogs.clear();
        dialogAnswers = test.dialogAnswers;
        const uint32_t framesBefore = CurrentLogFile::GetFrameCount();
        Command(MainCommand::kExitId);
        ProcessEventsAndIdle();
        EXPECT_EQ(answers.boxes, test.expectedBoxes);
        EXPECT_EQ(dialogs, test.expectedDialogs);
        ASSERT_EQ(GetMainFrame(), frame);
        EXPECT_TRUE(IsRecording()) << "Cancel stopped the recording";
        EXPECT_TRUE(MenuItem(MainCommand::kRecordId)->IsChecked());
        // Frames keep landing in the same log.
        EXPECT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= framesBefore + 3; }));
        EXPECT_TRUE(frame->GetLogFileController().IsModified());
        EXPECT_FALSE(frame->GetTitle().EndsWith(wxS("[New Log File]"))) << frame->GetTitle();
        EXPECT_EQ(frame->GetConfigurationDocument().IsModified(), test.configurationModified);
        // The next case starts its own recording on a log it may drop.
        answers.answerFor = {{kSaveLogQuestion, wxID_NO}};
        Command(MainCommand::kStopId);
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
        frame->GetConfigurationDocument().SetModified(false);
    }
}

// Yes at File > Exit's log question: the recording goes on while the user chooses where the log
// goes, and the file holds every frame up to the stop that comes once every question is answered.
TEST_F(CaptureRoadTest, YesAtExitKeepsRecordingThroughTheSaveDialogsAndSavesEveryFrame)
{
    const std::string file = folder.File("exit.lgf");
    RoadAnswers answers;
    answers.answerFor = {{kSaveLogQuestion, wxID_YES}};
    uint32_t framesAtChooser = 0;
    answers.other = [&](wxDialog *dialog) {
        auto *chooser = dynamic_cast<wxFileDialog *>(dialog);
        if (!chooser)
            return static_cast<int>(kDialogResultSaveToFile);
        // The user takes a while to choose; frames keep coming meanwhile.
        framesAtChooser = CurrentLogFile::GetFrameCount();
        EXPECT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= framesAtChooser + 3; }))
            << "the recording stopped before the file was chosen";
        chooser->SetPath(wxString::FromUTF8(file));
        return static_cast<int>(wxID_OK);
    };
    StartProgram();
    Connect();
    Capture(MainCommand::kRecordId, 3);
    Command(MainCommand::kExitId);
    ASSERT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
    frame = nullptr;
    EXPECT_EQ(answers.boxes, std::vector<std::string>{kSaveLogQuestion});
    ASSERT_GT(framesAtChooser, 0u) << "no file chooser";
    ASSERT_EQ(LogFileLoadFromFile(PString(wxString::FromUTF8(file)).GetData(), nullptr, nullptr,
                                  nullptr),
              kLogFileOk);
    EXPECT_GE(LogFileGetFrameCount(), framesAtChooser + 3);
    LogFileClear();
}

// The child half of the signal test: runs only when its parent starts it.
TEST_F(CaptureRoadTest, SignalChildRecordsUntilTerminated)
{
    const char *marker = std::getenv(kSignalChildVariable);
    if (!marker)
        GTEST_SKIP() << "runs as the signal test's child process";
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    InstallStopSignalHandlers();
    RoadAnswers answers;
    // The fleet database the parent reads afterwards.
    fleetPath = std::string(marker) + ".fleet.db";
    vehicle = AddVehicle(u"VEH_2018_ALFA_ROMEO_STELVIO_GASOLINE", 111, 222);
    Settings().SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
    Settings().SetLastSelectedVehicleKey(static_cast<int32_t>(vehicle));
    StartProgram();
    Connect();
    Capture(MainCommand::kRecordId, 3);
    std::ofstream(std::string(marker) + ".ready") << "recording";
    // SIGTERM arrives now, while frames keep coming; the program closes itself at a tick of its
    // timer, which runs through the active event loop as in the program.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const bool closed = WaitFor([] { return GetMainFrame() == nullptr; });
    frame = nullptr;
    if (closed)
        std::ofstream(std::string(marker) + ".closed") << answers.boxes.size();
}

TEST_F(CaptureRoadTest, SigtermMidRecordingEndsTheProgramAndKeepsTheRecording)
{
    if (std::getenv(kSignalChildVariable))
        GTEST_SKIP() << "the parent's half";
    const std::string marker = folder.File("child");
    const pid_t child =
        StartTestChild(kSignalChildVariable, marker, "CaptureRoadTest.SignalChildRecordsUntilTerminated");
    ASSERT_NE(child, 0);
    // A whole second program starts, connects and records: on a loaded machine that takes a
    // while (the deadlines are liveness bounds, not measures).
    int status = 0;
    bool exited = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(80);
    while (!std::ifstream(marker + ".ready").good() && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (exited || !std::ifstream(marker + ".ready").good()) {
        if (!exited) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        FAIL() << "the child did not reach its recording";
    }
    ASSERT_EQ(kill(child, SIGTERM), 0);
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!exited && std::chrono::steady_clock::now() < deadline) {
        exited = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(exited) << "SIGTERM did not end the program";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal, not by its own close";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream closed(marker + ".closed");
    ASSERT_TRUE(closed.good()) << "the main window never closed";
    size_t boxes = 99;
    closed >> boxes;
    EXPECT_EQ(boxes, 0u) << "a close that cannot be refused asks nothing";
    // The recording was kept in the fleet database as an autosaved log.
    FleetDatabase fleet;
    ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(marker + ".fleet.db")), 0), kFleetDbSuccess);
    PArrayUint32 keys;
    ASSERT_EQ(fleet.GetLogFileKeys(keys), kFleetDbSuccess);
    EXPECT_EQ(keys.GetCount(), 1u);
    fleet.Close();
}

// A close that cannot ask (as SIGTERM's) keeps the recording as an autosaved log; the next start
// says so once, with where to find it, and the start after that says nothing.
TEST_F(CaptureRoadTest, TheNextStartTellsOnceWhereAnUnaskedCloseKeptTheRecording)
{
    RoadAnswers answers;
    StartProgram();
    Connect();
    Capture(MainCommand::kRecordId, 3);
    frame->Close(true);
    ASSERT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
    frame = nullptr;
    EXPECT_TRUE(answers.boxes.empty());

    StartProgram();
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].find("Autosaved log file #"), std::string::npos) << answers.boxes[0];
    EXPECT_NE(answers.boxes[0].find("Log File Manager"), std::string::npos) << answers.boxes[0];
    frame->Close(true);
    ASSERT_TRUE(WaitFor([] { return GetMainFrame() == nullptr; }));
    frame = nullptr;

    StartProgram();
    EXPECT_EQ(answers.boxes.size(), 1u) << answers.boxes.back();
}

// A key chooses its menu item as the toolkit's accelerator does: the item's check mark toggles
// and the command runs when the item is enabled, with no menu opened (and so no menu update)
// before.
void PressKeyOf(TorvaneFrame *frame, int id)
{
    ProcessEventsAndIdle();
    frame->ProcessCommand(id);
    ProcessEventsAndIdle();
}

// F2, then F3 while monitoring: Record is refused without a tick; after F4 (Stop) the next F3
// records at once.
TEST_F(CaptureRoadTest, RecordByKeyNeitherTicksWhileMonitoringNorSticksAfterStop)
{
    RoadAnswers answers;
    StartProgram();
    Connect();
    PressKeyOf(frame, MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    PressKeyOf(frame, MainCommand::kRecordId);
    EXPECT_EQ(IsMonitoring(), 1);
    EXPECT_FALSE(MenuItem(MainCommand::kRecordId)->IsChecked())
        << "Record ticked while only monitoring";
    EXPECT_TRUE(MenuItem(MainCommand::kMonitorId)->IsChecked());

    PressKeyOf(frame, MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_FALSE(MenuItem(MainCommand::kRecordId)->IsChecked());
    EXPECT_FALSE(MenuItem(MainCommand::kMonitorId)->IsChecked());
    PressKeyOf(frame, MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    EXPECT_TRUE(MenuItem(MainCommand::kRecordId)->IsChecked());
    PressKeyOf(frame, MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_FALSE(MenuItem(MainCommand::kRecordId)->IsChecked());
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
}

// A key as the toolkit delivers it: the accelerator activates the menu item's own widget, which
// toggles its check mark, and the toolkit sends the command only when the mark changed.
void PressAcceleratorOf(TorvaneFrame *frame, int id)
{
    ProcessEventsAndIdle();
    wxMenuItem *item = frame->GetMenuBar()->FindItem(id);
    ASSERT_NE(item, nullptr);
    // The toolkit is loaded with the program; its calls are looked up in it. The accelerator
    // asks the widget whether it may fire ("can-activate-accel"), then emits its "activate".
    using TypeCall = unsigned long (*)();
    using LookupCall = unsigned (*)(const char *, unsigned long);
    using CanActivateCall = int (*)(void *, unsigned);
    using ActivateCall = int (*)(void *);
    static auto menuItemType = reinterpret_cast<TypeCall>(dlsym(RTLD_DEFAULT, "gtk_menu_item_get_type"));
    static auto lookup = reinterpret_cast<LookupCall>(dlsym(RTLD_DEFAULT, "g_signal_lookup"));
    static auto canActivate =
        reinterpret_cast<CanActivateCall>(dlsym(RTLD_DEFAULT, "gtk_widget_can_activate_accel"));
    static auto activate = reinterpret_cast<ActivateCall>(dlsym(RTLD_DEFAULT, "gtk_widget_activate"));
    ASSERT_TRUE(menuItemType && lookup && canActivate && activate);
    void *widget = item->GetMenuItem();
    if (canActivate(widget, lookup("activate", menuItemType())))
        activate(widget);
    ProcessEventsAndIdle();
}

// F2, F3, F4, then F3 through the toolkit's own accelerator path: the last F3 records at once.
TEST_F(CaptureRoadTest, RecordKeyAfterMonitorRecordStopRecordsOnTheFirstPress)
{
    RoadAnswers answers;
    StartProgram();
    Connect();
    PressAcceleratorOf(frame, MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    PressAcceleratorOf(frame, MainCommand::kRecordId);
    EXPECT_EQ(IsMonitoring(), 1);
    EXPECT_FALSE(MenuItem(MainCommand::kRecordId)->IsChecked());
    PressAcceleratorOf(frame, MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_FALSE(MenuItem(MainCommand::kRecordId)->IsChecked());
    PressAcceleratorOf(frame, MainCommand::kRecordId);
    EXPECT_TRUE(WaitFor([] { return IsRecording() != 0; })) << "the first F3 did not record";
    EXPECT_TRUE(MenuItem(MainCommand::kRecordId)->IsChecked());
    PressAcceleratorOf(frame, MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}

// Monitoring keeps a frame for the pages but changes no log: nothing is offered for saving.
TEST_F(CaptureRoadTest, MonitoringAloneLeavesTheNewLogUnchanged)
{
    RoadAnswers answers;
    StartProgram();
    Connect();
    Capture(MainCommand::kMonitorId, 3);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();
    EXPECT_FALSE(frame->GetLogFileController().IsModified());
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxS("[New Log File]"))) << frame->GetTitle();
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    // Record starts without a question about the empty log.
    Capture(MainCommand::kRecordId, 1);
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
    EXPECT_TRUE(frame->GetLogFileController().IsModified());
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}

// The hours of an elapsed time "H:MM:SS.mmm"; -1 when the text is not one.
long ElapsedHours(const wxString &text)
{
    long hours = -1;
    const wxString head = text.BeforeFirst(':');
    if (head.empty() || head == text || !head.ToLong(&hours))
        return -1;
    return hours;
}

// Monitoring after a recording: the Data Control Panel's time stays a time of the recording, the
// tool row does not move, and the recording's start time is kept.
TEST_F(CaptureRoadTest, MonitoringAfterARecordingKeepsTheControlPanelTimeAndToolRow)
{
    RoadAnswers answers;
    StartProgram();
    Connect();
    LogFileControlPanel *panel = frame->GetDataControlPanel();
    ASSERT_NE(panel, nullptr);
    Capture(MainCommand::kRecordId, 3);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ProcessEventsAndIdle();
    const uint64_t recordedStart = CurrentLogFile::GetStartTime();
    const int toolRowX = panel->GetToolBar()->GetPosition().x;
    Capture(MainCommand::kMonitorId, 3);
    ProcessEventsAndIdle();
    const wxString time = panel->GetTimeLabel()->GetLabel();
    const long hours = ElapsedHours(time);
    EXPECT_GE(hours, 0) << time;
    EXPECT_LT(hours, 1) << time;
    EXPECT_EQ(panel->GetToolBar()->GetPosition().x, toolRowX);
    EXPECT_EQ(CurrentLogFile::GetStartTime(), recordedStart);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}

// Monitoring right after the first start, before anything was recorded: what dashboards read is
// the live value.
TEST_F(CaptureRoadTest, MonitoringBeforeAnyRecordingGivesDashboardsLiveValues)
{
    RoadAnswers answers;
    StartProgram();
    Connect();
    Capture(MainCommand::kMonitorId, 3);
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    DashboardParameter rpm;
    rpm.uniqueId = wxS("SAE.RPM");
    EXPECT_FALSE(GetDashboardParameterValueText(rpm).empty());
    EXPECT_GT(GetDashboardParameterValue(rpm), 0.0);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
}

// With no connection, the vehicle picked in the vehicle manager reaches the OBD-II Settings page:
// it shows that vehicle's values, and its next edit writes only into that vehicle.
TEST_F(CaptureRoadTest, TheSettingsPageFollowsTheVehicleManagersPick)
{
    RoadAnswers answers;
    answers.other = [this](wxDialog *dialog) {
        if (auto *manager = dynamic_cast<VehicleManagerDialog *>(dialog))
            manager->SetSelectedVehicleKey(other);
        return wxID_OK;
    };
    StartProgram();
    auto *settingsPage =
        dynamic_cast<ConnectionInfoFrame *>(frame->GetFixedPage(TorvaneFrame::kConnectionInfoPage));
    ASSERT_NE(settingsPage, nullptr);
    wxPropertyGrid *grid = settingsPage->GetSettingsGrid();
    auto row = [grid](const char *name) {
        return grid->GetPropertyValue(wxString::FromUTF8(name)).GetLong();
    };
    EXPECT_EQ(row("IsoKwpKeepAliveInterval"), 111);
    EXPECT_EQ(row("ObdiiResponseTimeout"), 222);

    Command(MainCommand::kVehicleManagerId);
    VehicleManager &manager = frame->GetVehicleManager();
    ASSERT_EQ(manager.GetSelectedVehicleKey(), other);
    EXPECT_EQ(row("IsoKwpKeepAliveInterval"), 333);
    EXPECT_EQ(row("ObdiiResponseTimeout"), 444);

    grid->ChangePropertyValue(wxS("ObdiiResponseTimeout"), wxVariant(555L));
    FleetDatabase &fleet = manager.GetFleetDatabase();
    uint32_t keepAlive = 0;
    uint32_t timeout = 0;
    ASSERT_EQ(fleet.GetIsoKwpKeepAliveInterval(other, keepAlive), kFleetDbSuccess);
    ASSERT_EQ(fleet.GetObdiiResponseTimeout(other, timeout), kFleetDbSuccess);
    EXPECT_EQ(keepAlive, 333u) << "the old vehicle's value was written into the new one";
    EXPECT_EQ(timeout, 555u);
    ASSERT_EQ(fleet.GetIsoKwpKeepAliveInterval(vehicle, keepAlive), kFleetDbSuccess);
    EXPECT_EQ(keepAlive, 111u);
    EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front();
}

} // namespace
