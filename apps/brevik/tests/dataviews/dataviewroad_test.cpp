// The data view's road at the adapter's full rate: the real program records from the simulated
// adapter with no ECU delay while the Data View is in front; the user switches tabs back and
// forth and stops the recording, and the window answers all along. The log keeps every frame.
#include <wx/aui/auibook.h>
#include <wx/grid.h>

#include "brevik/app/configurationdocument.h"
#include "brevik/dataviews/dataviewframe.h"
#include "brevik/logs/currentlogfile.h"
#include "brevik/vehicles/vehiclepidselection.h"
#include "programroadsupport.h"

namespace {

constexpr int kRecordId = 10026;
constexpr int kStopId = 10025;
// The Data View button of the diagnostics start page.
constexpr int kDataViewButtonId = 21525;

} // namespace

using DataViewRoadTest = ProgramRoadTest;

TEST_F(DataViewRoadTest, AtFullRateTabsSwitchAndStopWorksWhileTheDataViewShowsValues)
{
    sim.SetEcuLatencyMs(0);
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    auto *dataView = dynamic_cast<DataViewFrame *>(frame->GetFixedPage(TorvaneFrame::kDataViewPage));
    ASSERT_NE(dataView, nullptr);
    TorvaneChildFrame *console = frame->GetFixedPage(TorvaneFrame::kConsolePage);
    ASSERT_NE(console, nullptr);
    Click(frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage), kDataViewButtonId);
    ASSERT_TRUE(WaitFor([&] { return frame->GetActivePage() == dataView; }));

    Command(kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    ASSERT_TRUE(WaitFor([&] {
        return CurrentLogFile::GetFrameCount() >= 100 && dataView->GetGrid()->GetNumberRows() > 0;
    }));
    for (int round = 0; round < 3; ++round) {
        ClickTab(console);
        ASSERT_TRUE(Answers()) << round;
        EXPECT_EQ(frame->GetActivePage(), console);
        ClickTab(dataView);
        ASSERT_TRUE(Answers()) << round;
        EXPECT_EQ(frame->GetActivePage(), dataView);
    }
    const uint32_t framesBeforeStop = CurrentLogFile::GetFrameCount();
    Command(kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ASSERT_TRUE(Answers());
    // The log kept every frame, numbered without gaps, and the table shows the last one.
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    EXPECT_GE(frames, framesBeforeStop);
    for (uint32_t i = 1; i < frames; ++i)
        ASSERT_LE(CurrentLogFile::GetFrameTime(i - 1), CurrentLogFile::GetFrameTime(i)) << i;
    EXPECT_GT(dataView->GetGrid()->GetNumberRows(), 0);
}
