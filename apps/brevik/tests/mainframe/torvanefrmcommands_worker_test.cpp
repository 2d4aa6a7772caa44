// The connection and capture commands of a real main window against the real worker thread on
// the simulated ELM adapter over a pseudo-terminal: connect, monitor, stop, disconnect, with the
// tools following the worker's state.
#include <chrono>
#include <thread>

#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "commandworkertestsupport.h"

namespace {

constexpr int kConnectId = 10022;
constexpr int kDisconnectId = 10023;
constexpr int kMonitorId = 10049;
constexpr int kRecordId = 10026;
constexpr int kPauseId = 10051;
constexpr int kStopId = 10025;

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
