// The loop watchdog of the window tests (tests/support/loopwatchdog): a window thread held for
// over its limit while a window is up is reported once, naming the test, with the held thread's
// stack; long work that runs the loop's events is not, nor a test without windows; a scoped pause
// lets a test hold the thread on purpose.
#include "support/loopwatchdog.h"

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "wxtestapp.h"

// Holds the window thread without running its loop, as a stuck handler does. Of external
// linkage, so that its name is in the program's exported symbols the stack is read with.
void HoldTheWindowThreadFor(int ms);
void __attribute__((noinline)) HoldTheWindowThreadFor(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace
{

class LoopWatchdogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!IsGuiAvailable())
            GTEST_SKIP() << "no display";
        // This test's stalls are on purpose: counted, not failures.
        testsupport::SetLoopWatchdogFailsTests(false);
    }
    void TearDown() override
    {
        testsupport::SetLoopWatchdogFailsTests(true);
        if (m_frame)
            m_frame->Destroy();
        DispatchPendingGuiEvents();
    }

    // A window on the screen, seen by the watchdog's beat.
    void ShowWindow()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Watched");
        m_frame->Show();
        wxStopWatch watch;
        while (watch.Time() < 300) {
            DispatchPendingGuiEvents();
            wxMilliSleep(5);
        }
    }

    wxFrame *m_frame = nullptr;

    static int Limit() { return testsupport::LoopWatchdogStallMs(); }
};

TEST_F(LoopWatchdogTest, AHeldWindowThreadIsReportedOnceWithTheTestsNameAndItsStack)
{
    ShowWindow();
    const size_t before = testsupport::LoopWatchdogStallCount();
    HoldTheWindowThreadFor(Limit() + 900);
    EXPECT_EQ(testsupport::LoopWatchdogStallCount(), before + 1) << "one report per stall";
    const std::string report = testsupport::LastLoopWatchdogReport();
    EXPECT_NE(report.find("LoopWatchdogTest.AHeldWindowThreadIsReportedOnceWithTheTestsNameAndItsStack"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("HoldTheWindowThreadFor"), std::string::npos) << report;
    DispatchPendingGuiEvents();
}

TEST_F(LoopWatchdogTest, LongWorkThatRunsTheLoopAPausedHoldAndATestWithoutWindowsAreNotReported)
{
    // No window yet: work that holds the thread holds no window.
    const size_t before = testsupport::LoopWatchdogStallCount();
    HoldTheWindowThreadFor(Limit() + 500);
    EXPECT_EQ(testsupport::LoopWatchdogStallCount(), before) << "a test without windows";
    ShowWindow();
    // Twice the limit of work, with the loop's events run every 20 ms.
    wxStopWatch watch;
    while (watch.Time() < 2 * Limit()) {
        HoldTheWindowThreadFor(20);
        DispatchPendingGuiEvents();
    }
    {
        testsupport::LoopWatchdogPause pause("held on purpose by this test");
        HoldTheWindowThreadFor(Limit() + 500);
    }
    // The paused time does not count against what follows the pause.
    HoldTheWindowThreadFor(Limit() / 2);
    DispatchPendingGuiEvents();
    EXPECT_EQ(testsupport::LoopWatchdogStallCount(), before);
}

} // namespace
