// The connection and capture commands of a real main window against the real worker thread on
// the simulated ELM adapter over a pseudo-terminal: connect, monitor, stop, disconnect, with the
// tools following the worker's state.
#include <chrono>
#include <thread>

#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclepidselection.h"
#include "commandworkertestsupport.h"
#include "brevik/pages/maincommandids.h"

TEST_F(CommandWorkerTest, ConnectMonitorStopDisconnect)
{
    {
        SequenceDialogHook hook({ConnectDialog::kConnectId});
        Command(MainCommand::kConnectId);
        ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() != 0; }));
    }
    EXPECT_FALSE(Update(MainCommand::kConnectId).enabled);
    EXPECT_TRUE(Update(MainCommand::kDisconnectId).enabled);
    EXPECT_TRUE(Update(MainCommand::kMonitorId).enabled);
    EXPECT_TRUE(frame->CheckConnectionForOperation(false));

    // The capture scans the parameters the configuration selects that the vehicle supports (the
    // detection is one of the steps after a connection).
    PostObdiiWorkerRequest(ObdiiWorkerDetectSupportedPidsEvent(1, PString()));
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    Command(MainCommand::kMonitorId);
    EXPECT_TRUE(Noted("capture"));
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    EXPECT_TRUE(HasLine("OBD-II data monitoring started."));
    const UiState monitor = Update(MainCommand::kMonitorId);
    EXPECT_FALSE(monitor.setEnabled) << "left as it is while monitoring runs";
    EXPECT_TRUE(monitor.checked);
    EXPECT_FALSE(Update(MainCommand::kRecordId).enabled);
    EXPECT_TRUE(Update(MainCommand::kPauseId).enabled);
    const UiState stop = Update(MainCommand::kStopId);
    EXPECT_TRUE(stop.enabled);
    EXPECT_FALSE(stop.checked);

    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    EXPECT_TRUE(Update(MainCommand::kStopId).checked);

    Command(MainCommand::kDisconnectId);
    ASSERT_TRUE(WaitFor([] { return IsObdiiConnected() == 0; }));
    EXPECT_TRUE(Update(MainCommand::kConnectId).enabled);
    EXPECT_FALSE(Update(MainCommand::kMonitorId).enabled);
}
