// Starting and stopping the real worker thread: the state a start resets and keeps, a second
// start while one runs, and the core facade's lifetime.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <thread>

#include <wx/event.h>

#include "base/core/parraystring.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"

namespace
{

bool WaitFor(const std::function<bool()> &done)
{
    // Liveness only: a generous deadline, never a timing assertion.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Stands in for the main window: keeps what is queued on it, under its own lock, so the test
// never has to ask the toolkit to process an empty queue.
class ResultSink : public wxEvtHandler
{
public:
    void QueueEvent(wxEvent *event) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.emplace_back(event);
    }
    size_t Count(wxEventType type)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t count = 0;
        for (const auto &event : m_events)
            count += event->GetEventType() == type;
        return count;
    }

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<wxEvent>> m_events;
};

class WorkerStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        while (PopObdiiWorkerRequest()) {
        }
        Obd2Thread::SetDatabaseFolder(PString(wxString::FromUTF8(BREVIK_SHARE_DIR)));
    }
    void TearDown() override
    {
        if (IsObdiiWorkerRunning()) {
            PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
            EXPECT_TRUE(WaitFor([] { return IsObdiiWorkerRunning() == 0; }));
        }
        while (PopObdiiWorkerRequest()) {
        }
        SetMainFrame(nullptr);
        Obd2Thread::SetDatabaseFolder(PString());
    }

    ResultSink m_frame;
};

TEST_F(WorkerStartTest, StartResetsTheConnectionWordsAndKeepsTheSwitches)
{
    SetKeepAliveInterval(4000);
    SetObdiiResponseTimeout(800);
    SetPrimaryEcuAddress(0x7E8);
    SetDisableMode09Support(true);
    SetMinimumBusIdleTime(25);
    SetNoCalcPidsSwitch(true);
    SetEnable7ExPidsSwitch(true);
    SetNewLogFramePending(0);
    AddStreamingClient();
    SetConnectedPortName(u"COM9");
    SetScanModeKind(2);
    PArrayString ids;
    ids.Add(u"OBDII_GENERIC");
    SetDiagnosticSystemLists(ids, ids);

    // Held across the start: the new thread cannot take a request while the lock is ours, and
    // the state is already reset when the start returns.
    StartObdiiWorker();
    ASSERT_EQ(IsObdiiWorkerRunning(), 1);
    EXPECT_NE(GetObdiiInternalAPI(), nullptr);
    EXPECT_EQ(GetKeepAliveInterval(), 3000u);
    EXPECT_EQ(GetObdiiResponseTimeout(), 200u);
    EXPECT_EQ(GetPrimaryEcuAddress(), 0u);
    EXPECT_FALSE(GetDisableMode09Support());
    EXPECT_EQ(IsNewLogFramePending(), 1);
    EXPECT_EQ(GetStreamingClientCount(), 0);
    EXPECT_TRUE(GetConnectedPortName() == u"N/A");
    EXPECT_TRUE(GetConnectedAuxInputPort() == u"N/A");
    EXPECT_EQ(GetScanModeKind(), 0);
    EXPECT_EQ(GetCaptureMode(), kObdiiCaptureIdle);
    EXPECT_EQ(IsObdiiConnected(), 0);
    EXPECT_TRUE(GetDiagnosticSystemList().IsEmpty());
    EXPECT_TRUE(GetConnectedDiagnosticSystem().IsEmpty());
    // Not reset by a start.
    EXPECT_EQ(GetMinimumBusIdleTime(), 25u);
    EXPECT_TRUE(GetNoCalcPidsSwitch());
    EXPECT_TRUE(GetEnable7ExPidsSwitch());
    EXPECT_EQ(GetCaptureStartTime(), 0) << "no capture runs";

    SetMinimumBusIdleTime(0);
    SetNoCalcPidsSwitch(false);
    SetEnable7ExPidsSwitch(false);
}

TEST_F(WorkerStartTest, ASecondStartWhileOneRunsChangesNothing)
{
    StartObdiiWorker();
    ASSERT_EQ(IsObdiiWorkerRunning(), 1);
    ObdiiInternalAPI *const api = GetObdiiInternalAPI();
    SetKeepAliveInterval(4500);
    AddStreamingClient();

    StartObdiiWorker();
    EXPECT_EQ(GetObdiiInternalAPI(), api);
    EXPECT_EQ(GetKeepAliveInterval(), 4500u);
    EXPECT_EQ(GetStreamingClientCount(), 1);
    RemoveStreamingClient();
}

TEST_F(WorkerStartTest, StopClearsTheFacadeAndALaterStartServesWhatWasLeftQueued)
{
    SetMainFrame(&m_frame);

    StartObdiiWorker();
    ASSERT_EQ(IsObdiiWorkerRunning(), 1);
    PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
    PostObdiiWorkerRequest(ObdiiWorkerReadVinEvent());
    ASSERT_TRUE(WaitFor([] { return IsObdiiWorkerRunning() == 0; }));
    EXPECT_EQ(GetObdiiInternalAPI(), nullptr);
    EXPECT_EQ(GetCaptureStartTime(), 0);
    EXPECT_EQ(GetObdiiWorkerRequestCount(), 1u);

    StartObdiiWorker();
    ASSERT_EQ(IsObdiiWorkerRunning(), 1);
    ASSERT_TRUE(WaitFor([&] { return m_frame.Count(ObdiiVinEventType) == 1; }));
    EXPECT_EQ(GetObdiiWorkerRequestCount(), 0u);
}

} // namespace
