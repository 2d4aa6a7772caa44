// Drag runs in the real program as a user starts them: the page's own timer and clock, the
// simulated car on the pull cycle in real time, Start Run pressed with the car at idle a few
// seconds before a pass and again with the car already moving, on adapters answering in 0, 2 and
// 40 ms. Each run must end with its slip, the window must go on answering throughout, and no call
// the window thread makes may take a lock the worker holds across its requests and scan steps.
#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "brevik/app/capturedframemailbox.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"
#include "obdii/obdiiinternalapi.h"
#include "programroadsupport.h"
#include "support/drivemodel.h"

namespace {

using testsupport::DriveCycle;
using testsupport::DriveModel;

// The drive's clock: held, or running in real time from a moment.
class RealTimeDriveClock
{
public:
    void Hold(double seconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_from = seconds;
        m_running = false;
    }
    void Run(double from)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_from = from;
        m_running = true;
        m_start = std::chrono::steady_clock::now();
    }
    double Now()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running)
            return m_from;
        return m_from + std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::mutex m_mutex;
    double m_from = 0;
    bool m_running = false;
    std::chrono::steady_clock::time_point m_start;
};

enum class StartKind { AtIdleBeforeAPass, DuringAPass };

struct LiveRun {
    StartKind start;
    unsigned latencyMs;
};

std::string Name(const testing::TestParamInfo<LiveRun> &info)
{
    return std::string(info.param.start == StartKind::AtIdleBeforeAPass ? "AtIdleBeforeAPass"
                                                                        : "DuringAPass") +
           "At" + std::to_string(info.param.latencyMs) + "ms";
}

class DragStripLiveRoadTest : public ProgramRoadTest, public testing::WithParamInterface<LiveRun>
{
protected:
    bool Finished() const
    {
        return std::any_of(dialogs.messages.begin(), dialogs.messages.end(), [](const std::string &m) {
            return m.rfind("Drag strip run finished!", 0) == 0;
        });
    }

    std::shared_ptr<const DriveModel> model = std::make_shared<const DriveModel>(DriveCycle::Pull);
    RealTimeDriveClock clock;
};

} // namespace

TEST_P(DragStripLiveRoadTest, TheRunEndsWithItsSlipAndTheWindowNeverWaitsOnTheWorker)
{
    // Pressed five seconds before the car leaves the line (the tree is green by then), or one
    // second after it has left.
    const bool atIdle = GetParam().start == StartKind::AtIdleBeforeAPass;
    const double pressedAt = model->LaunchSeconds() + (atIdle ? -5.0 : 1.0);
    clock.Hold(pressedAt);
    sim.SetDriveClock([this] { return clock.Now(); });
    sim.SetDrive(model);
    sim.SetEcuLatencyMs(GetParam().latencyMs);
    StartAndConnect();
    auto *page = FixedPage<DragStripFrame>(TorvaneFrame::kDragStripPage);
    ASSERT_NE(page, nullptr);
    frame->ShowPage(page);
    page->GetStagingTimeSpin()->SetValue(2);
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ProcessEventsAndIdle();
    ObdiiInternalAPI *core = GetObdiiInternalAPI();
    ASSERT_NE(core, nullptr);
    const uint64_t coreLocksBefore = core->GetForeignLockCount();
    const uint64_t workerLocksBefore = GetObdiiWorkerLockForeignCount();

    clock.Run(pressedAt);
    ASSERT_TRUE(page->FindWindow(DragStripFrame::kStartRunId)->IsEnabled());
    Click(page, DragStripFrame::kStartRunId);
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureDragStripRun; }));
    // The run is timed from every speed sample, also from frames the window had no time to show.
    EXPECT_TRUE(page->WantsEveryFrame());
    EXPECT_TRUE(GetCapturedFrameMailbox().KeepsReplaced());

    // The tree turns green on the page's own timer while the capture runs; the window answers
    // its own events all the while, and the run ends with its slip. The test's loop runs no
    // toolkit timers: the page's timer event comes at its period, as the toolkit sends it.
    bool sawGreen = false;
    int unanswered = 0;
    auto nextTick = std::chrono::steady_clock::now();
    const bool finished = WaitFor([&] {
        if (std::chrono::steady_clock::now() >= nextTick) {
            nextTick += std::chrono::milliseconds(DragStripFrame::kTimerPeriodMs);
            wxTimerEvent tick(page->GetTimer());
            page->GetEventHandler()->ProcessEvent(tick);
        }
        sawGreen = sawGreen || page->GetRenderPanel()->GetStage() == DragStripRenderPanel::kStageGreen;
        unanswered += Answers() ? 0 : 1;
        return Finished() || unanswered > 0;
    });
    ASSERT_EQ(unanswered, 0) << "the window stopped answering during the run";
    ASSERT_TRUE(finished) << "stage " << page->GetRenderPanel()->GetStage() << ", "
                          << page->GetDistanceTravelledInFeet() << " ft, started at "
                          << page->GetStartTime() << " ms, last sample "
                          << page->GetCurrentSample().m_englishValue << " mph at "
                          << page->GetCurrentSample().m_timestamp << " ms, capture mode "
                          << GetCaptureMode() << ", drive at " << clock.Now() << " s";
    EXPECT_TRUE(sawGreen);
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureIdle; }));
    EXPECT_TRUE(Answers());
    // Once the run's capture ended, nothing more is kept for the page.
    EXPECT_TRUE(WaitFor([&] { return !page->WantsEveryFrame(); }));
    EXPECT_FALSE(GetCapturedFrameMailbox().KeepsReplaced());

    const DragStripTimeSlip slip = page->GetTimeSlip();
    EXPECT_GT(slip.quarter_mile_time, 0.0);
    EXPECT_GT(slip.quarter_mile_speed, 0.0);
    EXPECT_GE(page->GetDistanceTravelledInFeet(), 1320.0);
    // Moving while the ambers were lit is an early start.
    EXPECT_EQ(page->GetRenderPanel()->GetRedLight(), !atIdle);
    if (atIdle) {
        EXPECT_GT(slip.reaction_time, 0.0);
    }
    // The status line shows the slip's own time at the end.
    EXPECT_EQ(page->GetTimeText()->GetLabel(), wxString::Format(_("%.3f sec"), slip.quarter_mile_time));

    EXPECT_EQ(core->GetForeignLockCount(), coreLocksBefore)
        << "the window thread took the core's lock";
    EXPECT_EQ(GetObdiiWorkerLockForeignCount(), workerLocksBefore)
        << "the window thread took the worker's lock";
}

INSTANTIATE_TEST_SUITE_P(PullCycle, DragStripLiveRoadTest,
                         testing::Values(LiveRun{StartKind::AtIdleBeforeAPass, 0},
                                         LiveRun{StartKind::AtIdleBeforeAPass, 2},
                                         LiveRun{StartKind::AtIdleBeforeAPass, 40},
                                         LiveRun{StartKind::DuringAPass, 0},
                                         LiveRun{StartKind::DuringAPass, 2},
                                         LiveRun{StartKind::DuringAPass, 40}),
                         Name);
