// The main window against bad input, with real parts: the worker thread on the simulated ELM
// adapter over a pseudo-terminal losing its link in the middle of a capture, a worker held in a
// blocking prompt when the program closes, unreadable default configurations and module
// documents with nothing in them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <wx/button.h>
#include <wx/eventfilter.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/statusdialog/statusdialog.h"
#include "commandworkertestsupport.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/interfaces/obdiij2534registry.h"
#include "obdii/messages/obdiiprotocol.h"
#include "support/elmsim.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"

namespace {

bool WaitFor(const std::function<bool()> &done) { return WaitForWindowEvents(done); }

size_t OpenDescriptors()
{
    size_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        static_cast<void>(entry);
        ++count;
    }
    return count;
}

// A page that also notes the connection's end.
class ConnectionPage : public RecordingPage
{
public:
    using RecordingPage::RecordingPage;
    void OnObdiiDisconnected() override { disconnected = true; }
    bool disconnected = false;
};

// --- The adapter goes away during a capture ---

using LinkLossTest = CommandWorkerTest;

TEST_F(LinkLossTest, ADroppedLinkMidCaptureEndsConnectionAndCaptureAndTellsEveryPage)
{
    // Start-up makes the status dialog, which shows the reconnection.
    frame->CreateStatusDialog();
    auto *watcher = new ConnectionPage(frame, wxS("Watcher"), &journal);
    frame->AddPage(watcher);
    TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
    ASSERT_NE(bar, nullptr);
    {
        SequenceDialogHook hook({ConnectDialog::kConnectId});
        Command(MainCommand::kConnectId);
        ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
    }
    ASSERT_TRUE(WaitFor([bar] { return bar->IsViruRaraConnected() && bar->IsVehicleConnected(); }));
    PostObdiiWorkerRequest(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));

    // Whatever the program tells the user about the lost adapter is answered; it must not hang.
    SequenceDialogHook answers({});
    testsupport::ElmFault drop;
    drop.kind = testsupport::ElmFault::Kind::DropLink;
    sim.AddFault(drop);
    ASSERT_TRUE(WaitFor([this] { return sim.LinkDropped(); }));
    ASSERT_TRUE(WaitFor([bar] { return !bar->IsViruRaraConnected() && !bar->IsVehicleConnected(); }));

    // The core tries to reconnect and says so in the status dialog, until the user gives up.
    StatusDialog *status = frame->GetStatusDialog();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(WaitFor([status] {
        return status->GetStatusText()->GetLabel().StartsWith(
                   wxS("Vehicle connection has been lost. Reconnecting...")) &&
               status->GetCancelButton()->IsShown();
    })) << status->GetStatusText()->GetLabel();
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(status->GetCancelButton());
    status->GetCancelButton()->ProcessWindowEvent(cancel);

    ASSERT_TRUE(WaitFor([watcher] { return IsObdiiConnected() == 0 && watcher->disconnected; }));
    EXPECT_FALSE(bar->IsViruRaraConnected());
    EXPECT_FALSE(bar->IsVehicleConnected());
    EXPECT_EQ(IsCaptureActive(), 0);
    EXPECT_EQ(IsMonitoring(), 0);
    EXPECT_TRUE(Update(MainCommand::kConnectId).enabled);
    EXPECT_FALSE(Update(MainCommand::kMonitorId).enabled);
    // The worker is still there for the next connection.
    EXPECT_TRUE(IsObdiiWorkerRunning());
}

// --- A worker waiting in a blocking prompt when the window closes ---

// Takes the first prompt event out of the window's way, so that the worker stays blocked in it
// until the test decides what happens to the event.
class PromptCatcher : public wxEventFilter
{
public:
    PromptCatcher() { wxEvtHandler::AddFilter(this); }
    ~PromptCatcher() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent &event) override
    {
        if (caught || event.GetEventType() != ObdiiCallbackGetStringSelectionEventType)
            return Event_Skip;
        caught = true;
        held.reset(event.Clone());
        return Event_Ignore;
    }
    bool caught = false;
    std::unique_ptr<wxEvent> held;
};

class BlockedPromptCloseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        m_systemList = ObdiiJ2534Registry::GetSystemFilePath();
        // Two pass-through devices: opening the connection asks the user which one to use.
        const std::string list = folder.File("passthru.xml");
        std::ofstream(list) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<passthru>\n"
                            << Device("A", "First Link", "Acme") << Device("B", "Second Link", "Bolt")
                            << "</passthru>\n";
        ObdiiJ2534Registry::SetSystemFilePath(PString(wxString::FromUTF8(list)));
        Settings().SetObdiiInterfaceType(u"J2534");
        Settings().SetShowConnectionMessageDialog(false);
    }
    void TearDown() override
    {
        if (IsObdiiWorkerRunning()) {
            SetBlockingPromptsReleased(true);
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            WaitFor([] { return !IsObdiiWorkerRunning(); });
        }
        JoinObdiiWorker();
        SetBlockingPromptsReleased(false);
        ObdiiJ2534Registry::SetSystemFilePath(m_systemList);
        Settings().SetObdiiInterfaceType(u"ELM");
        Settings().SetShowConnectionMessageDialog(true);
        Obd2Thread::SetSettings(nullptr);
    }

    static GlobalSettings &Settings() { return *GetGlobalSettings(); }

    std::string Device(const std::string &key, const std::string &name, const std::string &vendor)
    {
        return "  <key path=\"Software\\PassThruSupport.04.04\\" + key +
               "\">\n    <value name=\"FunctionLibrary\">" + folder.File(key + ".so") +
               "</value>\n    <value name=\"Name\">" + name + "</value>\n    <value name=\"Vendor\">" +
               vendor + "</value>\n  </key>\n";
    }

    static TorvaneFrame *OpenWithWorker()
    {
        auto *frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                       wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
        Obd2Thread::SetSettings(&Settings());
        StartObdiiWorker();
        // The placeholder vehicle's parameter set, whose system is the generic OBD-II one.
        PostObdiiWorkerRequest(ObdiiWorkerLoadPidSetEvent(u"NO_YEAR", u"NO_MAKE", u"NO_MODEL",
                                                          u"NO_TYPE", u"NO_OBDII_KEY", 1));
        return frame;
    }

    testsupport::TempDir folder;

private:
    PString m_systemList;
};

TEST_F(BlockedPromptCloseTest, CloseReleasesThePromptJoinsTheWorkerAndLeavesNothingBehind)
{
    // A first window opens what the toolkit opens once per process.
    {
        TorvaneFrame *warmUp = OpenWithWorker();
        warmUp->Close(true);
        ASSERT_TRUE(WaitFor([] { return wxTopLevelWindows.IsEmpty(); }));
        // A closed main window leaves the prompts released for the rest of the process.
        SetBlockingPromptsReleased(false);
    }
    const size_t descriptors = OpenDescriptors();

    TorvaneFrame *frame = OpenWithWorker();
    ASSERT_TRUE(IsObdiiWorkerRunning());
    // Anything but the prompt (a failed connection's checklist) is noted and answered.
    AnsweringDialogHook hook(wxID_CANCEL);
    PromptCatcher catcher;
    PostObdiiWorkerRequest(ObdiiWorkerOpenConnectionEvent(u"OBDII_GENERIC", false));
    ASSERT_TRUE(WaitFor([&catcher] { return catcher.held != nullptr; }));
    // The prompt waits, unanswered, in the window's queue when the close comes.
    static_cast<wxEvtHandler *>(frame)->QueueEvent(catcher.held.release());
    EXPECT_TRUE(IsObdiiWorkerRunning());
    ASSERT_TRUE(hook.shown.empty());

    frame->Close(true);
    ASSERT_TRUE(WaitFor([] { return wxTopLevelWindows.IsEmpty(); }));
    EXPECT_FALSE(IsObdiiWorkerRunning());
    EXPECT_FALSE(IsObdiiConnected());
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_FALSE(wxIsBusy());
    std::vector<std::string> shown;
    for (const auto &box : hook.shown)
        shown.push_back(box.caption + ": " + box.message);
    EXPECT_TRUE(shown.empty()) << "a closing window asks nothing: " << testing::PrintToString(shown);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// --- Start-up with a default configuration that cannot be read; empty module documents ---

class BadStartUpInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
        Settings().SetShowConnectPromptDialog(false);
        Settings().SetDefaultConfigFile(u"");
        const std::string path = folder.File("fleet.db");
        {
            FleetDatabase fleet;
            ASSERT_EQ(fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                      kFleetDbSuccess);
            ASSERT_EQ(fleet.AddVehicle(vehicle, PString(u"OBDII_GENERIC"), 0, PString(u"2004"),
                                       PString(u"Ford"), PString(u"Focus"), PString(u"Car")),
                      kFleetDbSuccess);
        }
        Settings().SetDatabasePath(PString(wxString::FromUTF8(path)).c_str());
        Settings().SetLastSelectedVehicleKey(static_cast<int32_t>(vehicle));
    }
    void TearDown() override
    {
        CloseFrame();
        Settings().SetDefaultConfigFile(u"");
        Settings().SetDatabasePath(u"");
        Settings().SetLastSelectedVehicleKey(-1);
        Settings().SetShowConnectPromptDialog(true);
    }

    GlobalSettings &Settings() { return GetApp()->GetSettings(); }

    void StartUp(AnsweringDialogHook &hook)
    {
        static_cast<void>(hook);
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
        frame->StartUp();
        ProcessEventsAndIdle();
    }
    void CloseFrame()
    {
        if (!frame)
            return;
        frame->Close(true);
        ProcessEventsAndIdle();
        frame = nullptr;
    }

    testsupport::TempDir folder;
    TorvaneFrame *frame = nullptr;
    uint32_t vehicle = kNoVehicleKey;
};

TEST_F(BadStartUpInputTest, AnUnreadableDefaultConfigurationIsToldAndANewOneFollows)
{
    struct Case {
        const char *name;
        const char *content;  // null: no file at all
        const char *message;
    };
    const Case cases[] = {
        {"garbage.cfg", "\x01\x02 this is no configuration \xff\xfe", "Failed to open configuration file!"},
        {"missing.cfg", nullptr, "Failed to open configuration file!"},
        {"empty.cfg", "", "Failed to open configuration file!"},
        {"otherroot.cfg", "<?xml version=\"1.0\"?><some_other_file/>", "Invalid configuration file!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        if (c.content)
            std::ofstream(path, std::ios::binary) << c.content;
        Settings().SetDefaultConfigFile(PString(wxString::FromUTF8(path)).c_str());
        AnsweringDialogHook hook(wxID_OK);
        StartUp(hook);
        ASSERT_EQ(hook.shown.size(), 1u);
        // The box opens with what failed; a refused file's cause follows.
        EXPECT_EQ(hook.shown[0].message.rfind(c.message, 0), 0u) << hook.shown[0].message;
        EXPECT_EQ(hook.shown[0].caption, path);
        EXPECT_EQ(frame->GetTitle(),
                  GetApplicationTitle() + wxS(" - New Configuration - [New Log File]"));
        EXPECT_TRUE(frame->GetConfigurationDocument().IsUntitled());
        EXPECT_TRUE(IsObdiiWorkerRunning());
        CloseFrame();
        EXPECT_FALSE(IsObdiiWorkerRunning());
    }
}

TEST_F(BadStartUpInputTest, AModuleDocumentWithNothingInItKeepsTheStoredOneAndChoosesNoEcu)
{
    AnsweringDialogHook hook(wxID_OK);
    StartUp(hook);
    FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
    ASSERT_EQ(frame->GetVehicleManager().GetSelectedVehicleKey(), vehicle);
    VehicleModuleInfo known;
    known.AddEcu(0x7E8, u"ECU", ObdiiProtocol::OBDII_ISO15765_11BIT_500);
    known.AddDetectedSystem(u"OBDII_GENERIC");
    const PString knownText = known.SaveToText();
    ASSERT_EQ(fleet.SetModuleInfo(vehicle, knownText), kFleetDbSuccess);

    const struct {
        const char *name;
        PString document;
    } cases[] = {{"empty", PString()}, {"blank", PString(u"   \n")}, {"not XML", PString(u"<<garbage")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frame->GetConfigurationDocument().GetConnectionSettings().SetPrimaryEcu(0);
        ASSERT_EQ(fleet.SetPrimaryEcuAddress(vehicle, 0), kFleetDbSuccess);
        ObdiiVehicleInfoDetectedEvent event(c.document);
        frame->ProcessWindowEvent(event);

        PString stored;
        ASSERT_EQ(fleet.GetModuleInfo(vehicle, stored), kFleetDbSuccess);
        EXPECT_EQ(stored.ToWxString().utf8_string(), knownText.ToWxString().utf8_string());
        uint32_t primary = 0xFFFF;
        ASSERT_EQ(fleet.GetPrimaryEcuAddress(vehicle, primary), kFleetDbSuccess);
        EXPECT_EQ(primary, 0u);
        ASSERT_NE(GetVehicleModuleInfo(), nullptr);
        EXPECT_EQ(GetVehicleModuleInfo()->GetEcuCount(), 0u);
    }
}

} // namespace
