// The connection and capture commands of a real main window against the real worker thread on
// the simulated ELM adapter over a pseudo-terminal: connect, monitor, stop, disconnect, with the
// tools following the worker's state.
#include <chrono>
#include <thread>

#include "brevik/app/configurationdocument.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/vehicles/vehiclepidselection.h"
#include "commandstestsupport.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "support/elmsim.h"

namespace {

constexpr int kConnectId = 10022;
constexpr int kDisconnectId = 10023;
constexpr int kMonitorId = 10049;
constexpr int kRecordId = 10026;
constexpr int kPauseId = 10051;
constexpr int kStopId = 10025;

class CommandWorkerTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // The adapter search never leaves this machine.
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        ASSERT_TRUE(sim.Start());
        GlobalSettings &settings = Settings();
        settings.SetObdiiInterfaceType(u"ELM");
        settings.SetObdiiInterfacePort(PString(wxString::FromUTF8(sim.Path())).GetData());
        settings.SetAuxInput1Port(u"None");
        settings.SetAuxInput1Type(u"None");
        // The message after a connection is switched off, as a user who has seen it does.
        settings.SetShowConnectionMessageDialog(false);
        Obd2Thread::SetSettings(&settings);
        StartObdiiWorker();
        ASSERT_TRUE(IsObdiiWorkerRunning());
        // The placeholder vehicle's parameter set, whose system is the generic OBD-II one.
        PostObdiiWorkerRequest(ObdiiWorkerLoadPidSetEvent(u"NO_YEAR", u"NO_MAKE", u"NO_MODEL",
                                                          u"NO_TYPE", u"NO_OBDII_KEY", 1));
    }
    void TearDown() override
    {
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            WaitFor([] { return !IsObdiiWorkerRunning(); });
        }
        JoinObdiiWorker();
        Settings().SetShowConnectionMessageDialog(true);
        Obd2Thread::SetSettings(nullptr);
        CommandsTest::TearDown();
    }

    // Runs the window's events until the condition holds or a generous deadline passes
    // (liveness only).
    static bool WaitFor(const std::function<bool()> &done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ProcessEventsAndIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ProcessEventsAndIdle();
        return true;
    }

    testsupport::ElmSim sim;
};

} // namespace

TEST_F(CommandWorkerTest, ConnectMonitorStopDisconnect)
{
    {
        SequenceDialogHook hook({ConnectDialog::kConnectId});
        Command(kConnectId);
        ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
    }
    EXPECT_FALSE(Update(kConnectId).enabled);
    EXPECT_TRUE(Update(kDisconnectId).enabled);
    EXPECT_TRUE(Update(kMonitorId).enabled);
    EXPECT_TRUE(frame->CheckConnectionForOperation(false));

    // The capture scans the parameters the configuration selects that the vehicle supports (the
    // detection is one of the steps after a connection).
    PostObdiiWorkerRequest(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    Command(kMonitorId);
    EXPECT_TRUE(Noted("capture"));
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    EXPECT_TRUE(HasLine("OBD-II data monitoring started."));
    const UiState monitor = Update(kMonitorId);
    EXPECT_FALSE(monitor.setEnabled) << "left as it is while monitoring runs";
    EXPECT_TRUE(monitor.checked);
    EXPECT_FALSE(Update(kRecordId).enabled);
    EXPECT_TRUE(Update(kPauseId).enabled);
    const UiState stop = Update(kStopId);
    EXPECT_TRUE(stop.enabled);
    EXPECT_FALSE(stop.checked);

    Command(kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_TRUE(Update(kStopId).checked);

    Command(kDisconnectId);
    ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() == 0; }));
    EXPECT_TRUE(Update(kConnectId).enabled);
    EXPECT_FALSE(Update(kMonitorId).enabled);
}
