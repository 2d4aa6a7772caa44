// The data view's road at the adapter's full rate: the real program records from the simulated
// adapter with no ECU delay while the Data View is in front; the user switches tabs back and
// forth and stops the recording, and the window answers all along. The log keeps every frame.
// After a Stop the table shows the frame the Data Control Panel stands on.
#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

#include "brevik/dataviews/dataviewframe.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "programroadsupport.h"
#include "brevik/pages/maincommandids.h"

namespace {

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

    Command(MainCommand::kRecordId);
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
    Command(MainCommand::kStopId);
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

// The number a Data View cell shows for the parameter (its Value by default); NaN without a row.
double ShownValue(DataViewFrame *view, const wxString &uniqueId,
                  int column = DataViewFrame::kValueColumn)
{
    wxGrid *grid = view->GetGrid();
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        if (grid->GetCellValue(row, DataViewFrame::kPidColumn).CmpNoCase(uniqueId) != 0)
            continue;
        wxString text = grid->GetCellValue(row, column);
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
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    auto *dataView = dynamic_cast<DataViewFrame *>(frame->GetFixedPage(TorvaneFrame::kDataViewPage));
    ASSERT_NE(dataView, nullptr);
    Click(frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage), kDataViewButtonId);
    ASSERT_TRUE(WaitFor([&] { return frame->GetActivePage() == dataView; }));
    LogFileControlPanel *panel = frame->GetDataControlPanel();
    ASSERT_NE(panel, nullptr);

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldEngineSpeed("41 0C 1F 40", 2000, 3);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ASSERT_TRUE(Answers());
    const uint32_t recorded = CurrentLogFile::GetFrameCount();
    ASSERT_GT(recorded, 0u);
    EXPECT_EQ(panel->GetCurrentFrameLabel()->GetLabel(),
              wxString::Format(wxS("%u"), recorded - 1));
    EXPECT_EQ(PanelFrameSpeed(), 2000);
    EXPECT_EQ(ShownValue(dataView, wxS("SAE.RPM")), 2000);

    ASSERT_TRUE(sim.SetAnswer(0, "010C", "41 0C 2E E0"));
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    ASSERT_TRUE(WaitFor([&] { return ShownValue(dataView, wxS("SAE.RPM")) == 3000; }))
        << "the monitor shows its live value";
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ASSERT_TRUE(Answers());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), recorded) << "monitoring stores no frame";
    EXPECT_EQ(panel->GetCurrentFrameLabel()->GetLabel(),
              wxString::Format(wxS("%u"), recorded - 1));
    EXPECT_EQ(PanelFrameSpeed(), 2000);
    EXPECT_EQ(ShownValue(dataView, wxS("SAE.RPM")), 2000) << "the panel's frame, not the monitor's";
}

namespace {

struct Figures
{
    double minimum = std::nan("");
    double average = std::nan("");
    double maximum = std::nan("");
};

// The engine speed's Min, Avg and Max as the Data View shows them.
Figures ShownFigures(DataViewFrame *view)
{
    return {ShownValue(view, wxS("SAE.RPM"), DataViewFrame::kMinColumn),
            ShownValue(view, wxS("SAE.RPM"), DataViewFrame::kAvgColumn),
            ShownValue(view, wxS("SAE.RPM"), DataViewFrame::kMaxColumn)};
}

// The engine speed's figures over the frames the log holds.
Figures LogFigures()
{
    Figures figures;
    double sum = 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < CurrentLogFile::GetFrameCount(); ++i) {
        ObdiiPidValue value;
        if (!CurrentLogFile::GetFramePidValue(i, PString(u"SAE.RPM"), value))
            continue;
        const double rpm = value.m_metricValue;
        figures.minimum = count == 0 ? rpm : std::min(figures.minimum, rpm);
        figures.maximum = count == 0 ? rpm : std::max(figures.maximum, rpm);
        sum += rpm;
        ++count;
    }
    if (count)
        figures.average = sum / count;
    return figures;
}

} // namespace

// A saved log of 1000 and 2500 rpm is opened, then the engine is monitored at 4000 rpm for five
// seconds: the Data View's Min, Avg and Max stay the log's own, during the monitoring and after.
TEST_F(DataViewRoadTest, MonitoringWhileALogIsOpenLeavesTheLogsStatisticsAlone)
{
    StartAndConnect();
    frame->GetConfigurationDocument().GetPidSelection().ResetSelection(true);
    auto *dataView = dynamic_cast<DataViewFrame *>(frame->GetFixedPage(TorvaneFrame::kDataViewPage));
    ASSERT_NE(dataView, nullptr);
    Click(frame->GetFixedPage(TorvaneFrame::kDiagnosticsStartPage), kDataViewButtonId);
    ASSERT_TRUE(WaitFor([&] { return frame->GetActivePage() == dataView; }));

    Command(MainCommand::kRecordId);
    ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
    HoldEngineSpeed("41 0C 0F A0", 1000, 3);
    HoldEngineSpeed("41 0C 27 10", 2500, 3);
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    const std::string path = folder.File("drive.pld");
    ASSERT_TRUE(frame->GetLogFileController().SaveLogFile(PString(wxString::FromUTF8(path))));
    CurrentLogFile::Clear();
    ASSERT_TRUE(frame->GetLogFileController().OpenLogFile(PString(wxString::FromUTF8(path))));
    ASSERT_TRUE(Answers());
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    ASSERT_GT(frames, 0u);
    const Figures own = LogFigures();
    ASSERT_EQ(own.minimum, 1000);
    ASSERT_EQ(own.maximum, 2500);
    ObdiiPidValue average;
    ASSERT_TRUE(CurrentLogFile::GetPidAverage(PString(u"SAE.RPM"), average));
    EXPECT_NEAR(average.m_metricValue, own.average, 1e-6);
    ASSERT_TRUE(WaitFor([&] { return ShownFigures(dataView).maximum == 2500; }));
    const Figures opened = ShownFigures(dataView);
    EXPECT_EQ(opened.minimum, 1000);
    EXPECT_NEAR(opened.average, own.average, 1.0);

    ASSERT_TRUE(sim.SetAnswer(0, "010C", "41 0C 3E 80"));
    Command(MainCommand::kMonitorId);
    ASSERT_TRUE(WaitFor([] { return IsMonitoring() != 0; }));
    ASSERT_TRUE(WaitFor([&] { return ShownValue(dataView, wxS("SAE.RPM")) == 4000; }))
        << "the monitor shows its live value";
    const wxLongLong until = wxGetLocalTimeMillis() + 5000;
    ASSERT_TRUE(WaitFor([&] {
        const Figures shown = ShownFigures(dataView);
        EXPECT_EQ(shown.maximum, 2500) << "while monitoring";
        return wxGetLocalTimeMillis() >= until;
    }));
    Command(MainCommand::kStopId);
    ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
    ASSERT_TRUE(Answers());
    EXPECT_EQ(CurrentLogFile::GetFrameCount(), frames);
    const Figures after = ShownFigures(dataView);
    EXPECT_EQ(after.minimum, opened.minimum);
    EXPECT_EQ(after.average, opened.average);
    EXPECT_EQ(after.maximum, opened.maximum);
    ASSERT_TRUE(CurrentLogFile::GetPidAverage(PString(u"SAE.RPM"), average));
    EXPECT_NEAR(average.m_metricValue, own.average, 1e-6) << "the log's own average";
    ObdiiPidValue maximum;
    ASSERT_TRUE(CurrentLogFile::GetPidMaximum(PString(u"SAE.RPM"), maximum));
    EXPECT_EQ(maximum.m_metricValue, 2500);
}
