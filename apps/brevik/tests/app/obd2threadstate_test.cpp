// The worker's request queue and state words, driven without a running worker.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "base/core/parraystring.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"

namespace
{

// The tests call the worker's queue and state functions straight from the test thread, posting a
// request and then popping it again to look at what was stored. The queue and the state words are
// shared by the whole process, so the fixture empties the queue before and after each of its tests
// and puts the commonly changed words back. Tests that change other words restore those
// themselves. The two tests without the fixture read the state at process start and count the
// rests between capture steps, and so have to deal with leftover state on their own.
void DrainQueue()
{
    // A pop hands over ownership and gives null on an empty queue, which ends the loop; each
    // popped request is destroyed before the next pop.
    while (PopObdiiWorkerRequest()) {
    }
}

class WorkerStateTest : public ::testing::Test
{
protected:
    void SetUp() override { DrainQueue(); }
    void TearDown() override
    {
        DrainQueue();
        SetCaptureMode(kObdiiCaptureIdle);
        // SetCapturePaused would put a new request into the queue that was drained just above.
        StoreCapturePaused(0);
        SetKeepAliveInterval(kDefaultKeepAliveIntervalMs);
        SetObdiiResponseTimeout(kDefaultObdiiResponseTimeoutMs);
        // The count is lowered client by client until it reads zero, however many a failed test
        // left behind.
        while (GetStreamingClientCount() > 0)
            RemoveStreamingClient();
    }
};

TEST_F(WorkerStateTest, KeepAliveOutsideItsRangeBecomesTheDefaultAndLeavesTheTimeoutAlone)
{
    // 450 is in range and differs from the default of 200, so a keep-alive call that reset the
    // timeout would show in the last check.
    SetObdiiResponseTimeout(450);
    const struct {
        uint32_t given;
        // Both limits belong to the range. A value outside is replaced by the default and not
        // clamped: 5001 gives 3000, not 5000.
        uint32_t stored;
    } cases[] = {{999, 3000}, {1000, 1000}, {2500, 2500}, {5000, 5000}, {5001, 3000}, {0, 3000}};
    for (const auto &c : cases) {
        SetKeepAliveInterval(c.given);
        EXPECT_EQ(GetKeepAliveInterval(), c.stored) << c.given;
    }
    EXPECT_EQ(GetObdiiResponseTimeout(), 450u);
}

TEST_F(WorkerStateTest, ResponseTimeoutOutsideItsRangeBecomesTheDefault)
{
    // The limits 5 and 1000 are themselves accepted. The largest uint32_t stands for a -1
    // converted to unsigned, and it too ends as 200.
    const struct {
        uint32_t given;
        uint32_t stored;
    } cases[] = {{4, 200}, {5, 5}, {300, 300}, {1000, 1000}, {1001, 200}, {0xFFFFFFFFu, 200}};
    for (const auto &c : cases) {
        SetObdiiResponseTimeout(c.given);
        EXPECT_EQ(GetObdiiResponseTimeout(), c.stored) << c.given;
    }
}

TEST_F(WorkerStateTest, StreamingClientCountNeverGoesBelowZero)
{
    EXPECT_EQ(GetStreamingClientCount(), 0);
    // A count that slipped to -1 here would end at 0 after the two adds and one removal below,
    // instead of 1.
    RemoveStreamingClient();
    EXPECT_EQ(GetStreamingClientCount(), 0);
    AddStreamingClient();
    AddStreamingClient();
    RemoveStreamingClient();
    EXPECT_EQ(GetStreamingClientCount(), 1);
}

TEST_F(WorkerStateTest, CaptureModePredicates)
{
    const struct {
        ObdiiCaptureMode mode;
        // Every mode except idle counts as active. The other three flags each belong to one mode,
        // so a dyno pull or a data import is active with none of them set.
        int active, recording, monitoring, terminal;
    } cases[] = {
        {kObdiiCaptureIdle, 0, 0, 0, 0},       {kObdiiCaptureRecording, 1, 1, 0, 0},
        {kObdiiCaptureMonitoring, 1, 0, 1, 0}, {kObdiiCaptureTerminal, 1, 0, 0, 1},
        {kObdiiCaptureDynoPull, 1, 0, 0, 0},   {kObdiiCaptureDataImport, 1, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SetCaptureMode(c.mode);
        EXPECT_EQ(GetCaptureMode(), c.mode);
        EXPECT_EQ(IsCaptureActive(), c.active) << c.mode;
        EXPECT_EQ(IsRecording(), c.recording) << c.mode;
        EXPECT_EQ(IsMonitoring(), c.monitoring) << c.mode;
        EXPECT_EQ(IsTerminalActive(), c.terminal) << c.mode;
    }
}

TEST_F(WorkerStateTest, SetCapturePausedQueuesThePauseRequestAndStoresTheFlag)
{
    // The flag reads back at once, although no worker has taken the request yet.
    SetCapturePaused(1);
    EXPECT_EQ(IsCapturePaused(), 1);
    SetCapturePaused(0);
    EXPECT_EQ(IsCapturePaused(), 0);

    // Two calls leave two requests, pause before resume; they are not merged, and the third pop
    // finds nothing.
    std::unique_ptr<wxEvent> first = PopObdiiWorkerRequest();
    std::unique_ptr<wxEvent> second = PopObdiiWorkerRequest();
    ASSERT_TRUE(first && second);
    // The static_cast below checks nothing itself, so a wrong type has to end the test here.
    ASSERT_EQ(first->GetEventType(), ObdiiWorkerPauseResumeLogCaptureEventType);
    EXPECT_EQ(static_cast<ObdiiWorkerPauseResumeLogCaptureEvent &>(*first).GetPause(), 1);
    EXPECT_EQ(static_cast<ObdiiWorkerPauseResumeLogCaptureEvent &>(*second).GetPause(), 0);
    EXPECT_EQ(PopObdiiWorkerRequest(), nullptr);
}

TEST_F(WorkerStateTest, SelectDefaultVehicleQueuesThePlaceholderVehicle)
{
    SelectDefaultVehicle();
    std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->GetEventType(), ObdiiWorkerLoadPidSetEventType);
    auto &load = static_cast<ObdiiWorkerLoadPidSetEvent &>(*request);
    EXPECT_TRUE(load.GetYear() == u"NO_YEAR");
    EXPECT_TRUE(load.GetMake() == u"NO_MAKE");
    EXPECT_TRUE(load.GetModel() == u"NO_MODEL");
    EXPECT_TRUE(load.GetType() == u"NO_TYPE");
    EXPECT_TRUE(load.GetObdiiKey() == u"NO_OBDII_KEY");
    EXPECT_EQ(load.GetDiagnosticType(), 1u);
}

TEST_F(WorkerStateTest, PostKeepsACopyAndTheCallerKeepsItsObject)
{
    {
        // The inner block destroys both the array and the request before the queue is read, so the
        // queued event must own its pid list.
        PArrayString pids;
        pids.Add(u"SAE.RPM");
        ObdiiWorkerStartLogCaptureEvent request(1, 1, pids);
        PostObdiiWorkerRequest(request);
        // Still one pid after posting: the list was not moved out of the caller's request.
        EXPECT_EQ(request.GetPids().GetCount(), 1u);
    }
    EXPECT_EQ(GetObdiiWorkerRequestCount(), 1u);
    std::unique_ptr<wxEvent> queued = PopObdiiWorkerRequest();
    ASSERT_TRUE(queued);
    auto &start = static_cast<ObdiiWorkerStartLogCaptureEvent &>(*queued);
    EXPECT_TRUE(*start.GetPids().GetAt(0) == u"SAE.RPM");
}

// Two posting threads: each thread's requests come out in its own order, and every request
// comes out exactly once.
TEST_F(WorkerStateTest, RequestsFromTwoThreadsKeepEachThreadsOrder)
{
    // Has to stay below 100000, because a level carries the thread number and the index together:
    // thread 2 with index 37 posts 200037, which splits back into 2 and 37.
    constexpr int kPerThread = 500;
    auto post = [](int thread) {
        for (int i = 0; i < kPerThread; ++i)
            PostObdiiWorkerRequest(ObdiiWorkerClearPidPrivateDataEvent(thread * 100000 + i));
    };
    std::thread a(post, 1);
    std::thread b(post, 2);
    // Both threads must be done before the drain, or an empty queue could just mean that the next
    // request is not posted yet.
    a.join();
    b.join();

    // Indexed by thread number, 1 or 2; slot 0 stays unused.
    int next[3] = {0, 0, 0};
    int total = 0;
    while (std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest()) {
        const int level = static_cast<ObdiiWorkerClearPidPrivateDataEvent &>(*request).GetLevel();
        const int thread = level / 100000;
        // Guards the index into next.
        ASSERT_TRUE(thread == 1 || thread == 2);
        EXPECT_EQ(level % 100000, next[thread]);
        // Set from the level that came, not counted up, so one gap gives one failure: if 5 comes
        // where 4 was expected, the next expected index is 6.
        next[thread] = level % 100000 + 1;
        ++total;
    }
    // Catches requests lost at the end of a thread's run, which no later index would reveal.
    EXPECT_EQ(total, 2 * kPerThread);
}

TEST_F(WorkerStateTest, HandlerWordsReadBackAndListsAreCopies)
{
    PArrayString ids;
    ids.Add(u"OBDII_GENERIC");
    PArrayString names;
    names.Add(u"Generic OBD-II");
    SetDiagnosticSystemLists(ids, names);
    // Emptying the caller's array must not touch the stored list.
    ids.RemoveAll();
    PArrayString read = GetDiagnosticSystemList();
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_TRUE(*read.GetAt(0) == u"OBDII_GENERIC");
    EXPECT_TRUE(*GetDiagnosticSystemNameList().GetAt(0) == u"Generic OBD-II");

    SetConnectedDiagnosticSystem(u"OBDII_GENERIC", u"Generic OBD-II");
    EXPECT_TRUE(GetConnectedDiagnosticSystem() == u"OBDII_GENERIC");
    EXPECT_TRUE(GetConnectedDiagnosticSystemName() == u"Generic OBD-II");

    // The name follows from the code alone; no separate name is set.
    SetConnectedProtocolCode(0x01000014);
    EXPECT_TRUE(GetConnectedProtocolName() == u"CAN (11-bit)");
    SetConnectedProtocolCode(0);
    EXPECT_TRUE(GetConnectedProtocolName() == u"N/A");

    SetPidStateData(u"<pid_state_data/>");
    EXPECT_TRUE(GetPidStateData() == u"<pid_state_data/>");
    // TearDown does not reset these words, so the test does it.
    SetPidStateData(u"");
    SetDiagnosticSystemLists(PArrayString(), PArrayString());
    SetConnectedDiagnosticSystem(u"", u"");
}

TEST(WorkerStateAtStart, PortTextsReadNotAvailableBeforeAnyConnection)
{
    // A running worker has its facade set, which would fail the null check below. GTEST_SKIP
    // leaves the test at this point.
    if (IsObdiiWorkerRunning())
        GTEST_SKIP() << "a worker of another test in this process still runs";
    EXPECT_TRUE(GetConnectedPortName() == u"N/A");
    EXPECT_TRUE(GetConnectedAuxInputPort() == u"N/A");
    EXPECT_EQ(GetObdiiInternalAPI(), nullptr);
}

} // namespace

// Between two steps of a running capture: a step that moved the capture on, or waited on the
// port, is followed at once; so is a single empty step among them (the core's own turn), while a
// second empty step in a row rests, and so does every one after it until the capture moves again.
// Counted in rests, never timed.
TEST(WorkerStepWait, OnlyTheSecondEmptyStepInARowRests)
{
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    // No fixture here, so the test sets the mode, the pause flag and the queue itself and returns
    // to idle at the end.
    SetCaptureMode(kObdiiCaptureMonitoring);
    StoreCapturePaused(0);
    DrainQueue();
    // Takes the difference of a running counter, so rests counted earlier in the process do not
    // matter.
    const auto restsAfter = [](std::chrono::steady_clock::duration step, bool advanced) {
        const uint64_t before = GetObdiiWorkerCaptureRestCount();
        Obd2Thread::WaitAfterStep(step, advanced);
        return GetObdiiWorkerCaptureRestCount() - before;
    };
    // The rows form one sequence, since each call depends on the steps before it. Row 1 is a first
    // empty step, row 2 advances and ends that run, row 3 is a first empty step again, and rows 4
    // and 5 rest. The 3 ms step in row 6 counts as a wait on the port, so row 7 is again a first
    // empty step and row 8 rests.
    const struct {
        std::chrono::steady_clock::duration step;
        bool advanced;
        uint64_t rests;
    } steps[] = {
        {microseconds(50), true, 0},  {microseconds(50), false, 0}, {microseconds(50), true, 0},
        {microseconds(50), false, 0}, {microseconds(50), false, 1}, {microseconds(50), false, 1},
        {milliseconds(3), false, 0},  {microseconds(50), false, 0}, {microseconds(50), false, 1},
    };
    int index = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(restsAfter(step.step, step.advanced), step.rests);
    }
    SetCaptureMode(kObdiiCaptureIdle);
}
