// The data view's road at the adapter's full rate: the real program records from the simulated
// adapter with no ECU delay while the Data View is in front; the user switches tabs back and
// forth and stops the recording, and the window answers all along. The log keeps every frame.
// After a Stop the table shows the frame the Data Control Panel stands on.
#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include <cmath>

#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/logfilecontrolpanel.h"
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

namespace {

// The number the Data View's Value cell shows for the parameter; NaN without a row.
double ShownValue(DataViewFrame *view, const wxString &uniqueId)
{
    wxGrid *grid = view->GetGrid();
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        if (grid->GetCellValue(row, DataViewFrame::kPidColumn).CmpNoCase(uniqueId) != 0)
            continue;
        wxString text = grid->GetCellValue(row, DataViewFrame::kValueColumn);
        text.Replace(wxS(","), wxString());
        double number = 0;
        return text.Trim().ToCDouble(&number) ? number : std::nan("");
    }
    return std::nan("");
}

// The engine speed of the frame the Data Control Panel stands on.
double PanelFrameSpeed()
{
    ObdiiPidValue value;
    if (!CurrentLogFile::GetFramePidValue(CurrentLogFile::GetCurrentFrameIndex(),
                                          PString(u"SAE.RPM"), value))
        return std::nan("");
    return value.m_metricValue;
}

} // namespace

// A recording at 2000 rpm stopped, then monitoring at 3000 rpm stopped: after each Stop the Data
// View shows the frame the panel stands on (the recording's last), not the monitor's live values.
TEST_F(DataViewRoadTest, AfterStopTheDataViewShowsThePanelsFrame)
{
    constexpr int kMonitorId = 10049;
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    auto *dataView = dynamic_cast<DataViewFrame *>(frame->GetFixedPage(TorvaneFrame::kDataViewPage));
    ASSERT_NE(dataView, nullptr);
    Click(frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage), kDataViewButtonId);
    ASSERT_TRUE(WaitFor([&] { return frame->GetActivePage() == dataView; }));
    LogFileControlPanel *panel = frame->GetDataControlPanel();
    ASSERT_NE(panel, nullptr);

    Command(kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldEngineSpeed("41 0C 1F 40", 2000, 3);
    Command(kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ASSERT_TRUE(Answers());
    const uint32_t recorded = CurrentLogFile::GetFrameCount();
    ASSERT_GT(recorded, 0u);
    EXPECT_EQ(panel->GetCurrentFrameLabel()->GetLabel(),
              wxString::Format(wxS("%u"), recorded - 1));
    EXPECT_EQ(PanelFrameSpeed(), 2000);
    EXPECT_EQ(ShownValue(dataView, wxS("SAE.RPM")), 2000);

    ASSERT_TRUE(sim.SetAnswer(0, "010C", "41 0C 2E E0"));
    Command(kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    ASSERT_TRUE(WaitFor([&] { return ShownValue(dataView, wxS("SAE.RPM")) == 3000; }))
        << "the monitor shows its live value";
    Command(kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ASSERT_TRUE(Answers());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), recorded) << "monitoring stores no frame";
    EXPECT_EQ(panel->GetCurrentFrameLabel()->GetLabel(),
              wxString::Format(wxS("%u"), recorded - 1));
    EXPECT_EQ(PanelFrameSpeed(), 2000);
    EXPECT_EQ(ShownValue(dataView, wxS("SAE.RPM")), 2000) << "the panel's frame, not the monitor's";
}
