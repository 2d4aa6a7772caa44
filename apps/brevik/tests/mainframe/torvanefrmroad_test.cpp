// The road a user takes with the real program: a catalogue vehicle on file, the simulated ELM
// adapter on a pseudo-terminal as the vehicle interface, Connect, Monitor, values
// and frames on a page, Stop, Disconnect and close, after which nothing of the run is left: no
// thread, no window, no busy cursor, no descriptor.
#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/menu.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/pages/torvanestatusbar.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/pids/obdiipidvalue.h"
#include "recordingpage.h"
#include "simulatedadapter.h"
#include "support/elmsim.h"
#include "support/tempdir.h"
#include "brevik/pages/maincommandids.h"

namespace {

// A page that counts what the main window hands it.
class CountingPage : public TorvaneChildFrame
{
public:
    // The member initialisers run before this body, so the counters already stand at zero when
    // Create makes the window. As a child of the main window the page belongs to it, and the test
    // never deletes it.
    explicit CountingPage(TorvaneFrame *parent)
    {
        Create(parent, wxID_ANY, wxS("Counting"), wxDefaultPosition, wxSize(400, 300),
               wxDEFAULT_FRAME_STYLE);
    }
    void OnObdiiConnected() override { ++connected; }
    void OnObdiiDisconnected() override { ++disconnected; }
    void OnLogCaptureStarting() override { ++captureStarting; }
    // Statuses are kept in the order they arrive, because the test checks both ends of a run: 1
    // must be the first entry and 2 the last once Stop has gone through.
    void OnLoggingStatus(int status) override { statuses.push_back(status); }
    void OnLogFramePidCaptured(const ObdiiPidValue &value) override
    {
        ++values;
        lastValueId = value.m_uniqueId.ToWxString().utf8_string();
    }
    void OnLogFrameCaptured(uint32_t) override { ++frames; }

    int connected = 0;
    int disconnected = 0;
    int captureStarting = 0;
    std::vector<int> statuses;
    int values = 0;
    int frames = 0;
    std::string lastValueId;
};

// Walking /proc/self/fd holds a descriptor on that folder open, so the count includes the walk's
// own. That happens in both calls of the test and cancels out when they are compared.
size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

bool WaitFor(const std::function<bool()> &done) { return WaitForWindowEvents(done); }

// The connect dialog is answered Connect; anything else that asks is acknowledged.
class RoadDialogs : public wxModalDialogHook
{
public:
    // The hook answers dialogs for as long as this object lives, so it has to exist before the
    // first command that may ask something. A modal dialog with nobody to answer it would block
    // the test.
    RoadDialogs() { Register(); }
    ~RoadDialogs() override { Unregister(); }
    std::vector<wxString> shown;

protected:
    // Any result but wxID_NONE makes ShowModal return it at once without showing the dialog. The
    // title is stored first, so answered dialogs stay on record.
    int Enter(wxDialog *dialog) override
    {
        shown.push_back(dialog->GetTitle());
        if (dynamic_cast<ConnectDialog *>(dialog))
            return ConnectDialog::kConnectId;
        return wxID_OK;
    }
    void Exit(wxDialog *) override {}
};

class MainFrameRoadTest : public testing::Test
{
protected:
    // The order matters: the simulator must run before the settings are pointed at it, and the
    // settings are loaded before they are changed, or the load could put stored values over the
    // test's. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        KeepAdapterSearchLocal();
        ASSERT_TRUE(sim.Start());
        GlobalSettings &settings = Settings();
        ASSERT_TRUE(settings.Load(kGlobalSettingsRootName));
        UseSimulatedAdapter(settings, sim);
        settings.SetShowConnectPromptDialog(false);
        settings.SetShowConnectionMessageDialog(false);
        settings.SetDefaultConfigFile(u"");
        // The network data server runs too, on a port of its own choosing.
        settings.SetEnableServer(true);
        settings.SetServerPort(0);
        const std::string fleetPath = folder.File("fleet.db");
        settings.SetDatabasePath(PString(wxString::FromUTF8(fleetPath)).c_str());
        // The vehicle is written and its database closed before the main window exists, so the
        // window finds the file complete and this key in it.
        settings.SetLastSelectedVehicleKey(static_cast<int32_t>(AddCatalogueVehicle(fleetPath)));
    }
    // The settings belong to the application and outlive the fixture. Without this reset a later
    // test would inherit the server switch and a database path into a temporary folder that goes
    // away with this test.
    void TearDown() override
    {
        GlobalSettings &settings = Settings();
        settings.SetEnableServer(false);
        settings.SetDatabasePath(u"");
        settings.SetShowConnectPromptDialog(true);
        settings.SetShowConnectionMessageDialog(true);
        settings.SetLastSelectedVehicleKey(-1);
    }

    static GlobalSettings &Settings() { return GetApp()->GetSettings(); }

    static uint32_t AddCatalogueVehicle(const std::string &path)
    {
        // A connection of its own, closed before returning. The checks are EXPECT and not ASSERT
        // because ASSERT needs a function that returns void, and this one returns the key.
        FleetDatabase fleet;
        EXPECT_EQ(fleet.Open(PString(wxString::FromUTF8(path)), kFleetDbOpenCreate | kFleetDbOpenUpgrade),
                  kFleetDbSuccess);
        uint32_t key = kNoVehicleKey;
        EXPECT_EQ(fleet.AddVehicle(key, PString(u"VEH_2018_ALFA_ROMEO_STELVIO_GASOLINE"), 1,
                                   PString(u"2018"), PString(u"Alfa Romeo"), PString(u"Stelvio"),
                                   PString(u"Gasoline")),
                  kFleetDbSuccess);
        fleet.Close();
        return key;
    }

    // The command as the menu gives it, once the window's update pass has enabled it.
    void Command(int id)
    {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        ProcessEventsAndIdle();
        // A failed ASSERT leaves this helper and not the test that called it. The test goes on to
        // its next wait, which then fails because the state it waits for does not come.
        ASSERT_TRUE(frame->ProcessCommand(id)) << id;
    }

    bool HasLine(const std::string &text)
    {
        OutputLogStringInfo line;
        while (PopLogLine(line))
            lines.push_back(line.text.utf8_string());
        for (const std::string &seen : lines) {
            if (seen.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the folder outlives the simulator declared after
    // it.
    testsupport::TempDir folder;
    testsupport::ElmSim sim;
    TorvaneFrame *frame = nullptr;
    std::vector<std::string> lines;
};

TEST_F(MainFrameRoadTest, ConnectMonitorStopDisconnectAndCloseLeaveNothingBehind)
{
    RoadDialogs dialogs;
    // Taken after SetUp has started the simulator, so whatever the simulator holds open is part of
    // this number.
    const size_t descriptorsBefore = OpenDescriptors();
    frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition, wxSize(800, 600),
                             wxDEFAULT_FRAME_STYLE);
    frame->Show();
    ProcessEventsAndIdle();
    frame->StartUp();
    EXPECT_TRUE(IsObdiiWorkerRunning());
    EXPECT_TRUE(IsTelvarServerRunning());
    ASSERT_TRUE(frame->GetVehicleManager().SelectedVehicleExists());
    auto *page = new CountingPage(frame);
    frame->AddPage(page);
    TorvaneStatusBar *lamps = frame->GetTorvaneStatusBar();
    ASSERT_NE(lamps, nullptr);
    EXPECT_FALSE(lamps->IsVehicleConnected());

    Command(MainCommand::kConnectId);
    // The connection state and the status bar's lamp are two separate things, and the test goes on
    // only when both have changed.
    ASSERT_TRUE(WaitFor([&] { return IsObdiiConnected() && lamps->IsVehicleConnected(); }));
    EXPECT_TRUE(lamps->IsViruRaraConnected());
    EXPECT_EQ(page->connected, 1);
    // The steps after the connection store the vehicle's VIN, which it had none of, for it.
    VehicleManager &manager = frame->GetVehicleManager();
    // A failed read and an empty VIN both mean "not stored yet" and keep the wait going. The check
    // is an EXPECT because the steps after it do not need the VIN.
    EXPECT_TRUE(WaitFor([&] {
        PString vin;
        return manager.GetFleetDatabase().GetVin(manager.GetSelectedVehicleKey(), vin) ==
                   kFleetDbSuccess &&
               !vin.IsEmpty();
    }));

    // Monitor from the OBD-II menu, whose item carries its key.
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    wxMenuItem *monitor = frame->GetMenuBar()->FindItem(MainCommand::kMonitorId);
    ASSERT_NE(monitor, nullptr);
    // GetItemLabel keeps the accelerator behind the tab character, which GetItemLabelText would
    // strip.
    EXPECT_TRUE(monitor->GetItemLabel().EndsWith(wxS("\tF2")));
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    // Lower bounds only: monitoring goes on while the test waits, so the counts may already be
    // past three when they are looked at.
    ASSERT_TRUE(WaitFor([&] { return page->frames >= 3 && page->values >= 3; }));
    EXPECT_EQ(page->captureStarting, 1);
    ASSERT_FALSE(page->statuses.empty());
    EXPECT_EQ(page->statuses.front(), 1);
    EXPECT_FALSE(page->lastValueId.empty());

    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    // The end of the capture and the page's notice of it are waited for separately. Calling back()
    // is valid because the list was asserted to be non-empty above.
    ASSERT_TRUE(WaitFor([&] { return page->statuses.back() == 2; }));

    Command(MainCommand::kDisconnectId);
    ASSERT_TRUE(WaitFor([&] { return !IsObdiiConnected() && !lamps->IsVehicleConnected(); }));
    EXPECT_EQ(page->disconnected, 1);

    // Close only schedules the window's destruction, so events and idle work have to run before
    // anything is checked. The pointer dangles from then on and is cleared.
    frame->Close(true);
    ProcessEventsAndIdle();
    frame = nullptr;
    EXPECT_FALSE(IsObdiiWorkerRunning());
    EXPECT_FALSE(IsTelvarServerRunning());
    EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(GetMainFrame(), nullptr);
    sim.Stop();
    // At most, not equal: the first count was taken with the simulator running, and it has been
    // stopped by now, so the number may have dropped.
    EXPECT_LE(OpenDescriptors(), descriptorsBefore);
}

} // namespace
