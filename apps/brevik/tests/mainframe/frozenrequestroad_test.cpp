// The real program recording on the simulated adapter when the adapter stops answering in the
// middle of a request: while the worker waits on the port inside its scan step (holding the core's
// lock), everything the window thread reads of the engine returns at once, with the state the
// worker published last, and the vehicle's parameter state is queued for the fleet file as it
// was published. The worker's loop has not moved on meanwhile, and the window took no lock of the
// worker's.
#include <string>

#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiiinternalapi.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

// Enough turns for one to find the worker still inside the unanswered request.
constexpr int kAttempts = 5;

class FrozenRequestRoadTest : public ProgramRoadTest
{
};

// Everything the window thread asks of the engine while a capture runs, once. False when the
// worker's loop turned meanwhile (the request ended during the reads: the turn proves nothing).
bool ReadEngineAsTheWindowDoes(TorvaneFrame &frame, PString &pidState)
{
    const uint64_t turns = GetObdiiWorkerLoopTurnCount();
    frame.GetVehicleManager().SavePidStateData();
    pidState = GetPidStateData();
    PString setting;
    GetVehicleSettingValueByName(u"Curb weight", setting);
    static_cast<void>(IsObdiiConnected() + IsCaptureActive() + IsRecording() + IsCapturePaused() +
                      GetScanModeKind() + IsAuxInputConnected() + GetStreamingClientCount());
    static_cast<void>(GetCaptureStartTime());
    static_cast<void>(GetConnectedPortName());
    static_cast<void>(GetConnectedProtocolName());
    static_cast<void>(GetConnectedDiagnosticSystem());
    static_cast<void>(GetConnectedDiagnosticSystemName());
    static_cast<void>(GetDiagnosticSystemList().GetCount() + GetObdiiWorkerRequestCount());
    return GetObdiiWorkerLoopTurnCount() == turns;
}

TEST_F(FrozenRequestRoadTest, WindowReadsReturnAtOnceWhileTheWorkerWaitsForAnAnswer)
{
    StartAndConnect();
    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetFrameCount() >= 3; }));
    ObdiiInternalAPI *core = GetObdiiInternalAPI();
    ASSERT_NE(core, nullptr);
    const uint64_t coreLocksBefore = core->GetForeignLockCount();
    const uint64_t workerLocksBefore = GetObdiiWorkerLockForeignCount();
    const PString published = GetPidStateData();

    testsupport::ElmFault silent;
    silent.kind = testsupport::ElmFault::Kind::Silent;
    silent.times = 0;  // every command from now on
    bool frozenReads = false;
    PString pidState;
    for (int attempt = 0; attempt < kAttempts && !frozenReads; ++attempt) {
        sim.ClearFaults();
        sim.AddFault(silent);
        sim.ClearCommands();
        // The worker has sent a command that will get no answer: it waits on the port for it.
        ASSERT_TRUE(WaitFor([this] { return !sim.Commands().empty(); }));
        frozenReads = ReadEngineAsTheWindowDoes(*frame, pidState);
        sim.ClearFaults();
        WaitFor([] { return true; });
    }
    EXPECT_TRUE(frozenReads) << "the window's reads waited for the worker's request to end";
    EXPECT_EQ(core->GetForeignLockCount(), coreLocksBefore);
    EXPECT_EQ(GetObdiiWorkerLockForeignCount(), workerLocksBefore);
    // The values are the last the worker published.
    EXPECT_EQ(pidState, published);
    FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
    ASSERT_EQ(fleet.WaitForQueuedWrites(), kFleetDbSuccess);
    PString stored;
    ASSERT_EQ(fleet.GetPidStateData(frame->GetVehicleManager().GetSelectedVehicleKey(), stored),
              kFleetDbSuccess);
    EXPECT_EQ(stored, published);
    // The log is not this test's to save.
    LogFileClear();
}

} // namespace
