// The drag-strip run timing on a real page: Start Run's request, the tree stepped by the timer
// with the test's clock, samples taken or ignored, early starts, the start following samples at
// rest, the distance, the seventeen marks in table order, the end at the quarter mile with its
// "Done" box, and the debug line of each interval.
#include <wx/html/htmlwin.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>

#include <cmath>

#include "pgraphics/pgcontrast.h"
#include "brevik/app/obdiirequestevents.h"
#include "dragstrippagetestsupport.h"

using dragstriptest::DebugLines;
using dragstriptest::DragStripPageTest;
using dragstriptest::Speed;

namespace {

// 90 mph is 132 ft/s: after the rest at 3000 the first 100 ms add 6.6 ft, each further 100 ms
// 13.2 ft, so the k-th sample after 3100 stands at 6.6 + 13.2 k ft.
constexpr uint32_t kRestStamp = 3000;
constexpr uint32_t kLaunchStamp = 3100;
constexpr double kCruiseMph = 90.0;

class TimingTest : public DragStripPageTest
{
protected:
    // Rest samples after green, then 90 mph every 100 ms until the page asks to stop (or limit).
    // Gives the number of samples at speed.
    int Launch(int limit = 200)
    {
        Feed(Speed(2600, 0));
        Feed(Speed(2800, 0));
        Feed(Speed(kRestStamp, 0));
        int k = 0;
        for (; k <= limit; ++k) {
            Feed(Speed(kLaunchStamp + 100 * k, kCruiseMph));
            if (StopPosted())
                return k;
        }
        return k;
    }
    bool StopPosted()
    {
        bool stop = false;
        while (std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest())
            stop = stop || request->GetEventType() == ObdiiWorkerStopLogCaptureEventType;
        return stop;
    }
};

} // namespace

TEST_F(TimingTest, StartRunPostsTheDragStripCaptureAndArmsTheTree)
{
    SupportSpeed();
    page->GetRenderPanel()->SetRedLight(true);
    page->GetStagingTimeSpin()->SetValue(3);
    Click(DragStripFrame::kStartRunId);
    std::unique_ptr<wxEvent> request = PopObdiiWorkerRequest();
    ASSERT_TRUE(request);
    auto *start = dynamic_cast<ObdiiWorkerStartLogCaptureEvent *>(request.get());
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(start->GetCaptureMode(), 5);
    EXPECT_EQ(start->GetScanModeKind(), 1);
    ASSERT_EQ(start->GetPids().GetCount(), 1u);
    EXPECT_EQ(*start->GetPids().GetAt(0), PString(u"SAE.VSS"));
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -3);
    EXPECT_FALSE(page->GetRenderPanel()->GetRedLight());
    EXPECT_EQ(page->GetStagingTimeSpin()->GetMin(), 0);
    EXPECT_EQ(page->GetStagingTimeSpin()->GetMax(), 60);
}

TEST_F(TimingTest, WithoutTheSpeedParameterStartRunOnlyReports)
{
    AnsweringDialogHook boxes(wxID_OK);
    page->GetRenderPanel()->SetStage(4);
    Click(DragStripFrame::kStartRunId);
    EXPECT_FALSE(PopObdiiWorkerRequest());
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), 4);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(boxes.shown[0].message,
              "The vehicle speed parameter is not supported!\nPlease validate the parameters.");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_ERROR);
}

TEST_F(TimingTest, TheTimerStepsTheTreeOnlyInTheDragStripCaptureAndStampsEachStage)
{
    Arm(2);
    SetCaptureMode(kObdiiCaptureMonitoring);
    Tick(100);
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -2);
    SetCaptureMode(kObdiiCaptureDragStripRun);
    const int expected[] = {-1, 0, 1, 2, 3, 4, 4};
    uint32_t at = 0;
    for (int stage : expected) {
        at += 500;
        Tick(at);
        EXPECT_EQ(page->GetRenderPanel()->GetStage(), stage) << at;
    }
    EXPECT_EQ(page->GetFirstAmberTime(), 1500u);
    EXPECT_EQ(page->GetSecondAmberTime(), 2000u);
    EXPECT_EQ(page->GetThirdAmberTime(), 2500u);
    EXPECT_EQ(page->GetStartTime(), 3000u);
    // The status counts from the green light.
    Tick(3750);
    EXPECT_EQ(Text(page->GetTimeText()), "0.750 sec");
}

TEST_F(TimingTest, AStagingCountOfZeroLightsTheFirstAmberAtTheFirstTick)
{
    Arm(0);
    Tick(1000);
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), 1);
    EXPECT_EQ(page->GetFirstAmberTime(), 1000u);
}

TEST_F(TimingTest, SamplesOfOtherIdsWithoutStampOrOutsideTheCaptureAreIgnored)
{
    Arm(0);
    TickToGreen();
    struct Case
    {
        const char *why;
        ObdiiPidValue value;
        ObdiiCaptureMode mode;
    };
    const Case cases[] = {
        {"other id", Speed(2600, 0, u"SAE.RPM"), kObdiiCaptureDragStripRun},
        {"no stamp", Speed(0, 0), kObdiiCaptureDragStripRun},
        {"monitoring", Speed(2600, 0), kObdiiCaptureMonitoring},
        {"dyno", Speed(2600, 0), kObdiiCaptureDynoPull},
    };
    for (const Case &c : cases) {
        SetCaptureMode(c.mode);
        Feed(c.value);
        EXPECT_EQ(page->GetCurrentSample().m_timestamp, 0u) << c.why;
        EXPECT_EQ(page->GetStartTime(), 2500u) << c.why;
    }
    SetCaptureMode(kObdiiCaptureDragStripRun);
    Feed(Speed(2600, 0, u"sae.vss"));
    EXPECT_EQ(page->GetCurrentSample().m_timestamp, 2600u);
    EXPECT_EQ(page->GetStartTime(), 2600u);
}

TEST_F(TimingTest, AMovingCarDuringAnAmberIsAnEarlyStartWithTheRedLight)
{
    struct Case
    {
        int ticks;  // ambers lit before the car moves
        uint32_t second, third;
        double reaction;
    };
    // Ambers at 1000, 1500, 2000; the car moves 200 ms after the last amber lit: at the first or
    // second the later stages take its stamp, at the third only the start does.
    const Case cases[] = {
        {1, 1200, 1200, 0.0},
        {2, 1500, 1700, 0.0},
        {3, 1500, 2000, 0.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticks);
        Arm(0);
        for (int i = 0; i < c.ticks; ++i)
            Tick(1000 + 500 * i);
        const uint32_t moved = 700 + 500 * c.ticks;
        Feed(Speed(moved, 5));
        EXPECT_EQ(page->GetRenderPanel()->GetStage(), 4);
        EXPECT_TRUE(page->GetRenderPanel()->GetRedLight());
        EXPECT_EQ(page->GetSecondAmberTime(), c.second);
        EXPECT_EQ(page->GetThirdAmberTime(), c.third);
        EXPECT_EQ(page->GetStartTime(), moved);
        EXPECT_NEAR(page->GetTimeSlip().reaction_time, c.reaction, 1e-9);
        EXPECT_TRUE(page->GetMarkReached()[0]);
        // The next tick keeps the green light and the early start's times.
        Tick(5000);
        EXPECT_EQ(page->GetRenderPanel()->GetStage(), 4);
        EXPECT_EQ(page->GetStartTime(), moved);
    }
}

TEST_F(TimingTest, AMovingCarDuringTheCountdownChangesNothingUntilAnAmberLights)
{
    Arm(2);
    Feed(Speed(300, 10));
    Tick(500);
    Feed(Speed(600, 10));
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -1);
    EXPECT_FALSE(page->GetRenderPanel()->GetRedLight());
    EXPECT_EQ(page->GetStartTime(), 0u);
    Tick(1000);
    Tick(1500);  // first amber
    Feed(Speed(1600, 10));
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), 4);
    EXPECT_TRUE(page->GetRenderPanel()->GetRedLight());
    EXPECT_EQ(page->GetStartTime(), 1600u);
}

TEST_F(TimingTest, TheRunTakesEachMarkAtTheFirstSampleAtOrPastItAndEndsAtTheQuarterMile)
{
    AnsweringDialogHook boxes(wxID_OK);
    Arm(0);
    TickToGreen();
    const int k = Launch();
    // The quarter mile: 6.6 + 13.2 k >= 1320 first at k = 100.
    ASSERT_EQ(k, 100);
    EXPECT_EQ(page->GetStartTime(), kRestStamp);
    const DragStripTimeSlip &slip = page->GetTimeSlip();
    // Elapsed time of the k-th sample at speed.
    auto at = [](int k) { return (kLaunchStamp + 100 * k - kRestStamp) * 0.001; };
    struct Mark
    {
        const char *name;
        double value;
        double expected;
    };
    const double kmh = kCruiseMph * dragstriptest::kKmhPerMph;
    const Mark marks[] = {
        {"reaction", slip.reaction_time, (kLaunchStamp - 2000) * 0.001},
        {"60 ft", slip.sixty_foot_time, at(5)},
        {"0-60", slip.zero_to_sixty_time, at(0)},
        {"330 ft", slip.three_thirty_foot_time, at(25)},
        {"1/8 time", slip.eighth_mile_time, at(50)},
        {"1/8 speed", slip.eighth_mile_speed, kCruiseMph},
        {"1000 ft", slip.thousand_foot_time, at(76)},
        {"1/4 time", slip.quarter_mile_time, at(100)},
        {"1/4 speed", slip.quarter_mile_speed, kCruiseMph},
        {"20 m", slip.twenty_meter_time, at(5)},
        {"0-100", slip.zero_to_one_hundred_time, at(0)},
        {"100 m", slip.one_hundred_meter_time, at(25)},
        {"200 m time", slip.two_hundred_meter_time, at(50)},
        {"200 m speed", slip.two_hundred_meter_speed, kmh},
        {"300 m", slip.three_hundred_meter_time, at(75)},
        {"400 m time", slip.four_hundred_meter_time, at(99)},
        {"400 m speed", slip.four_hundred_meter_speed, kmh},
    };
    for (const Mark &mark : marks)
        EXPECT_NEAR(mark.value, mark.expected, 1e-9) << mark.name;
    for (bool reached : page->GetMarkReached())
        EXPECT_TRUE(reached);
    EXPECT_NEAR(page->GetDistanceTravelledInFeet(), 6.6 + 13.2 * 100, 1e-6);

    // The box comes after the sample's handling, not inside it.
    EXPECT_TRUE(boxes.shown.empty());
    ProcessEventsAndIdle();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Done");
    EXPECT_EQ(boxes.shown[0].message,
              "Drag strip run finished!\n\nYour time was 10.100 sec @ 90.000 mph!");
    EXPECT_TRUE(boxes.shown[0].style & wxICON_INFORMATION);

    // Samples until the worker leaves the capture only add distance; no second stop or box.
    Feed(Speed(kLaunchStamp + 100 * 101, kCruiseMph));
    EXPECT_FALSE(StopPosted());
    ProcessEventsAndIdle();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_NEAR(slip.quarter_mile_time, at(100), 1e-9);

    // The status line ends on the slip's figures, whatever the clock of the capture reads once
    // it has stopped.
    SetCaptureMode(kObdiiCaptureIdle);
    now = 2268109035u;
    page->UpdateStatus();
    EXPECT_EQ(Text(page->GetTimeText()), "10.100 sec");
    EXPECT_EQ(Text(page->GetSpeedText()), "90.000 mph");
    EXPECT_EQ(Text(page->GetDistanceText()), "0.250 miles");
}

TEST_F(TimingTest, MarksAreTakenWithoutInterpolationAndSixtyMphExactlyCounts)
{
    Arm(0);
    TickToGreen();
    Feed(Speed(kRestStamp, 0));
    // One long interval passes 60 ft and 330 ft at once; 59.99 mph is not 60.
    Feed(Speed(kRestStamp + 10000, 59.99));  // 440 ft
    const DragStripTimeSlip &slip = page->GetTimeSlip();
    EXPECT_DOUBLE_EQ(slip.sixty_foot_time, 10.0);
    EXPECT_DOUBLE_EQ(slip.three_thirty_foot_time, 10.0);
    EXPECT_EQ(slip.eighth_mile_time, 0.0);
    EXPECT_EQ(slip.zero_to_sixty_time, 0.0);
    EXPECT_FALSE(page->GetMarkReached()[2]);
    Feed(Speed(kRestStamp + 10100, 60.0));
    EXPECT_DOUBLE_EQ(slip.zero_to_sixty_time, 10.1);
    // A second sample with the same stamp adds no distance.
    const double feet = page->GetDistanceTravelledInFeet();
    Feed(Speed(kRestStamp + 10100, 60.0));
    EXPECT_EQ(page->GetDistanceTravelledInFeet(), feet);
}

TEST_F(TimingTest, ASampleStampedBeforeTheThirdAmberGivesASmallNegativeReaction)
{
    Arm(0);
    TickToGreen();  // third amber read at 2000, green at 2500
    // The sample was taken before the tick that read the third amber's time and arrived late.
    Feed(Speed(1990, 3));
    EXPECT_NEAR(page->GetTimeSlip().reaction_time, -0.010, 1e-9);
}

TEST_F(TimingTest, EachIntervalWritesItsDebugLine)
{
    DebugLines lines;
    Arm(0);
    TickToGreen();
    Feed(Speed(kRestStamp, 0));
    Feed(Speed(kLaunchStamp, kCruiseMph));
    const std::vector<std::string> found = lines.Matching("CalcFeetTravelledBetweenDataPoints()");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[1].find(
                  "\tDEBUG: CalcFeetTravelledBetweenDataPoints() m_DistanceTravelledInFeet = 0 "
                  "SpeedOneMph: 0 SpeedTwoMph: 90 SpeedOneFeetPerSecond: 0 SpeedTwoFeetPerSecond: 132 "
                  "AverageSpeedFeetPerSecond: 66 TimeOneInSeconds: 3 TimeTwoInSeconds: 3.1 "
                  "ElapsedTime: 0.1 AccelerationMphPerSecond: 900 "
                  "AccelerationFeetPerSecPerSec: 1320 FeetTravelled: 6.6"),
              std::string::npos)
        << found[1];
}

TEST_F(TimingTest, TheStatusReadsInEitherUnitSystemAndKeepsTheRunsFiguresAfterIt)
{
    EXPECT_EQ(Text(page->GetTimeText()), "0.000 sec");
    EXPECT_EQ(Text(page->GetSpeedText()), "0.000 mph");
    EXPECT_EQ(Text(page->GetDistanceText()), "0.000 miles");
    // Readable on the panel's own background; red is for the red light alone.
    for (wxStaticText *text : {page->GetTimeText(), page->GetSpeedText(), page->GetDistanceText()}) {
        EXPECT_GE(PGContrastRatio(text->GetForegroundColour(), text->GetParent()->GetBackgroundColour()), 4.5);
        EXPECT_NE(text->GetForegroundColour(), wxColour(255, 0, 0));
    }
    Arm(0);
    TickToGreen();
    Launch(9);  // 6.6 + 13.2 * 9 = 125.4 ft at 3100 + 900
    now = 4000;
    page->UpdateStatus();
    EXPECT_EQ(Text(page->GetTimeText()), "1.000 sec");
    EXPECT_EQ(Text(page->GetSpeedText()), "90.000 mph");
    EXPECT_EQ(Text(page->GetDistanceText()), "0.024 miles");

    // During the run the switch keeps the run and redraws in the other units.
    page->GetUnitSystemRadio()->SetSelection(1);
    wxCommandEvent change(wxEVT_RADIOBOX, DragStripFrame::kUnitSystemId);
    page->GetEventHandler()->ProcessEvent(change);
    EXPECT_EQ(Text(page->GetTimeText()), "1.000 sec");
    EXPECT_EQ(Text(page->GetSpeedText()), "144.8 km/h");
    EXPECT_EQ(Text(page->GetDistanceText()), "38.2 meters");
    EXPECT_EQ(page->GetStartTime(), kRestStamp);

    // After a run that stopped short, the status keeps the last sample's figures in either unit,
    // not the clock of a capture that has ended.
    SetCaptureMode(kObdiiCaptureIdle);
    now = 2268109035u;
    page->GetUnitSystemRadio()->SetSelection(0);
    page->GetEventHandler()->ProcessEvent(change);
    EXPECT_EQ(Text(page->GetTimeText()), "1.000 sec");
    EXPECT_EQ(Text(page->GetSpeedText()), "90.000 mph");
    EXPECT_EQ(Text(page->GetDistanceText()), "0.024 miles");
    EXPECT_GT(page->GetTimeSlip().sixty_foot_time, 0.0);
}

TEST_F(TimingTest, StartIsEnabledWhenConnectedAndIdleStopOnlyInTheDragStripCapture)
{
    struct Case
    {
        int connected;
        ObdiiCaptureMode mode;
        bool start, stop;
    };
    const Case cases[] = {
        {0, kObdiiCaptureIdle, false, false},
        {1, kObdiiCaptureIdle, true, false},
        {1, kObdiiCaptureDragStripRun, false, true},
        {0, kObdiiCaptureDragStripRun, false, true},
        {1, kObdiiCaptureMonitoring, false, false},
        {1, kObdiiCaptureDynoPull, false, false},
    };
    for (const Case &c : cases) {
        SetObdiiConnected(c.connected);
        SetCaptureMode(c.mode);
        page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(page->FindWindow(DragStripFrame::kStartRunId)->IsEnabled(), c.start)
            << c.connected << " " << c.mode;
        EXPECT_EQ(page->FindWindow(DragStripFrame::kStopRunId)->IsEnabled(), c.stop)
            << c.connected << " " << c.mode;
        for (wxWindowID always : {DragStripFrame::kLoadRunId, DragStripFrame::kSaveRunId,
                                  DragStripFrame::kPrintTimeSlipId, DragStripFrame::kExportId})
            EXPECT_TRUE(page->FindWindow(always)->IsEnabled());
    }
}

TEST_F(TimingTest, AStopDuringTheRunKeepsTheUnreachedMarksAtZeroAndANewStartClearsTheSlip)
{
    Arm(0);
    TickToGreen();
    Launch(30);
    Click(DragStripFrame::kStopRunId);
    EXPECT_TRUE(StopPosted());
    SetCaptureMode(kObdiiCaptureIdle);
    EXPECT_GT(page->GetTimeSlip().three_thirty_foot_time, 0.0);
    EXPECT_EQ(page->GetTimeSlip().quarter_mile_time, 0.0);
    page->GetRenderPanel()->SetRedLight(true);
    Arm(5);
    const DragStripTimeSlip &slip = page->GetTimeSlip();
    EXPECT_EQ(slip.three_thirty_foot_time, 0.0);
    EXPECT_EQ(slip.reaction_time, 0.0);
    EXPECT_NEAR(slip.time_slip_time, std::time(nullptr), 5);
    EXPECT_EQ(page->GetDistanceTravelledInFeet(), 0.0);
    EXPECT_FALSE(page->GetRenderPanel()->GetRedLight());
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -5);
}
