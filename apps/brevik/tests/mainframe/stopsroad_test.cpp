// Ten Stops in the real program on the simulated car's loop drive, monitoring and recording in
// turn, on an adapter whose engine answers in 40 ms so that a request is nearly always under way
// when Stop is pressed. The answer nobody waits for any more must never be taken for a lost
// adapter: no reconnection is reported after any Stop, and the connection stays up throughout;
// nothing the window thread calls meanwhile takes a lock the worker holds.
#include <memory>

#include "obdii/logfile/logfile.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinternalapi.h"
#include "programroadsupport.h"
#include "support/drivemodel.h"
#include "brevik/pages/maincommandids.h"

namespace {

// Longer than the response time-out and the adapter silence together, after which an unanswered
// request counts as a lost adapter.
constexpr auto kWatchAfterStop = std::chrono::milliseconds(2500);

class StopsRoadTest : public ProgramRoadTest
{
protected:
    // A member, not a local: the window's handler still runs while the test's end closes it.
    int reconnecting = 0;
};

TEST_F(StopsRoadTest, TenStopsOnTheLoopDriveNeverLookLikeALostAdapter)
{
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
    sim.SetEcuLatencyMs(40);
    StartAndConnect();
    frame->Bind(ObdiiConnectionStatusEventType, [this](ObdiiConnectionStatusEvent &event) {
        if ((event.GetChanged() & kObdiiConnectionReconnecting) &&
            (event.GetStates() & kObdiiConnectionReconnecting))
            ++reconnecting;
        event.Skip();
    });

    ObdiiInternalAPI *core = GetObdiiInternalAPI();
    ASSERT_NE(core, nullptr);
    const uint64_t coreLocksBefore = core->GetForeignLockCount();
    const uint64_t workerLocksBefore = GetObdiiWorkerLockForeignCount();

    for (int stop = 0; stop < 10; ++stop) {
        SCOPED_TRACE(stop);
        const bool recording = stop % 2 == 1;
        Command(recording ? MainCommand::kRecordId : MainCommand::kMonitorId);
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() != 0; }));
        // Stopped at a different point of the frame each time.
        const auto stopAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(900 + 170 * stop);
        WaitFor([stopAt] { return std::chrono::steady_clock::now() >= stopAt; });
        Command(MainCommand::kStopId);
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
        const auto until = std::chrono::steady_clock::now() + kWatchAfterStop;
        WaitFor([&] { return std::chrono::steady_clock::now() >= until || reconnecting > 0; });
        ASSERT_EQ(reconnecting, 0) << "a Stop was taken for a lost adapter";
        ASSERT_NE(IsObdiiConnected(), 0);
    }
    // Nothing the window did over the captures and their stops took a lock the worker holds.
    EXPECT_EQ(core->GetForeignLockCount(), coreLocksBefore);
    EXPECT_EQ(GetObdiiWorkerLockForeignCount(), workerLocksBefore);
    // The log is not this test's to save.
    LogFileClear();
}

} // namespace
