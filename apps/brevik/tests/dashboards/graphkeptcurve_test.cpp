// The curve a graph keeps of what it is handed while monitoring: one sample per frame and
// parameter, never more than the span asked for (the oldest go first), the last value held
// through frames that do not bring one; and the graph drawing it while monitoring and after, until
// the log shows something else.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <wx/image.h>

#include "brevik/app/obd2thread.h"
#include "brevik/dashboards/graph.h"
#include "brevik/dashboards/graphkeptcurve.h"
#include "brevik/documents/currentlogfile.h"
#include "dashboardtestsupport.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

ObdiiPidValue Value(const char16_t *id, double metric, double english = NAN)
{
    ObdiiPidValue value;
    value.m_uniqueId = PString(id);
    value.m_type = kObdiiPidValueNumber;
    value.m_metricValue = metric;
    value.m_englishValue = std::isnan(english) ? metric : english;
    return value;
}

DashboardParameter Parameter(const wxString &id, int32_t unitSystem = 0)
{
    DashboardParameter parameter;
    parameter.uniqueId = id;
    parameter.unitSystem = unitSystem;
    return parameter;
}

// Frames 0 .. count - 1 of the engine speed, each frame's value its own index.
void FeedFrames(GraphKeptCurve &curve, uint32_t from, uint32_t count, size_t span)
{
    for (uint32_t frame = from; frame < from + count; ++frame) {
        curve.Note(Value(u"SAE.RPM", frame));
        curve.EndFrame(span);
    }
}

} // namespace

// Whatever the span, the curve keeps that many samples per parameter and no more, the newest
// ones; a span of 0 keeps the newest sample and one past the bound keeps the bound.
TEST(GraphKeptCurveTest, KeepsTheSpansNewestSamplesAndNoMore)
{
    const struct {
        size_t span;
        uint32_t frames;
        size_t kept;
    } cases[] = {
        {101, 1000, 101},
        {101, 40, 40},
        {1, 10, 1},
        {0, 10, 1},
        {GraphKeptCurve::kMaxSpan + 50, GraphKeptCurve::kMaxSpan + 20, GraphKeptCurve::kMaxSpan},
    };
    const DashboardParameter rpm = Parameter(wxS("SAE.RPM"));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "span " << c.span << ", " << c.frames << " frames");
        GraphKeptCurve curve;
        curve.Trace({rpm});
        FeedFrames(curve, 0, c.frames, c.span);
        const std::vector<double> samples = curve.Samples(rpm);
        ASSERT_EQ(samples.size(), c.kept);
        EXPECT_EQ(curve.GetFrameCount(), c.frames);
        // The newest frames, oldest first.
        EXPECT_EQ(samples.front(), double(c.frames - c.kept));
        EXPECT_EQ(samples.back(), double(c.frames - 1));
        EXPECT_EQ(curve.Sample(rpm, c.frames - 1), double(c.frames - 1));
        EXPECT_TRUE(std::isnan(curve.Sample(rpm, c.frames)));
        if (c.frames > c.kept) {
            EXPECT_TRUE(std::isnan(curve.Sample(rpm, uint32_t(c.frames - c.kept - 1))));
        }
    }
}

// A narrower span (zooming in) drops the oldest at the next frame; a wider one keeps what is
// there and fills up from new frames only.
TEST(GraphKeptCurveTest, AChangedSpanDropsTheOldestOrWaitsForNewFrames)
{
    const DashboardParameter rpm = Parameter(wxS("SAE.RPM"));
    GraphKeptCurve curve;
    curve.Trace({rpm});
    FeedFrames(curve, 0, 200, 101);
    FeedFrames(curve, 200, 1, 11);
    std::vector<double> samples = curve.Samples(rpm);
    ASSERT_EQ(samples.size(), 11u);
    EXPECT_EQ(samples.front(), 190.0);
    FeedFrames(curve, 201, 5, 51);
    samples = curve.Samples(rpm);
    ASSERT_EQ(samples.size(), 16u);
    EXPECT_EQ(samples.front(), 190.0);
    EXPECT_EQ(samples.back(), 205.0);
}

// A frame that does not bring the parameter holds its last value, as a stored frame does; before
// any value (or after one that is no number) the frame is a gap. Ids compare ignoring case, and
// each parameter takes its own unit system's value.
TEST(GraphKeptCurveTest, AFrameWithoutTheValueHoldsTheLastAndUnitsFollowTheParameter)
{
    const DashboardParameter rpm = Parameter(wxS("SAE.RPM"));
    const DashboardParameter mph = Parameter(wxS("SAE.VSS"), 1);
    GraphKeptCurve curve;
    curve.Trace({rpm, mph});
    curve.Note(Value(u"sae.rpm", 800));
    curve.EndFrame(10);
    curve.Note(Value(u"SAE.VSS", 100, 62.1));
    curve.EndFrame(10);
    ObdiiPidValue text = Value(u"SAE.RPM", 0);
    text.m_type = kObdiiPidValueNumber + 1;
    curve.Note(text);
    curve.EndFrame(10);
    const std::vector<double> speeds = curve.Samples(mph);
    ASSERT_EQ(speeds.size(), 3u);
    EXPECT_TRUE(std::isnan(speeds[0]));
    EXPECT_DOUBLE_EQ(speeds[1], 62.1);
    EXPECT_DOUBLE_EQ(speeds[2], 62.1);
    const std::vector<double> rpms = curve.Samples(rpm);
    ASSERT_EQ(rpms.size(), 3u);
    EXPECT_EQ(rpms[0], 800.0);
    EXPECT_EQ(rpms[1], 800.0);
    EXPECT_TRUE(std::isnan(rpms[2]));
}

// A parameter no longer traced gives up its samples; a newly traced one starts empty at the
// newest frame, its first sample aligned with the others'.
TEST(GraphKeptCurveTest, TracingAnotherParameterFreesTheOldOnesSamples)
{
    const DashboardParameter rpm = Parameter(wxS("SAE.RPM"));
    const DashboardParameter load = Parameter(wxS("SAE.LOAD_PCT"));
    GraphKeptCurve curve;
    curve.Trace({rpm, rpm});
    FeedFrames(curve, 0, 20, 101);
    curve.Trace({load});
    EXPECT_TRUE(curve.Samples(rpm).empty());
    curve.Note(Value(u"SAE.LOAD_PCT", 42));
    curve.EndFrame(101);
    EXPECT_EQ(curve.Samples(load), std::vector<double>{42.0});
    EXPECT_EQ(curve.Sample(load, 20), 42.0);
    EXPECT_TRUE(std::isnan(curve.Sample(load, 19)));
}

// A settings dialog's working copy starts with what was seen; its settings assigned back keep
// what the page's graph gathered meanwhile.
TEST(GraphKeptCurveTest, ACopyShowsWhatWasSeenAndAssigningKeepsTheTargetsOwn)
{
    const DashboardParameter rpm = Parameter(wxS("SAE.RPM"));
    GraphKeptCurve page;
    page.Trace({rpm});
    FeedFrames(page, 0, 5, 101);
    GraphKeptCurve copy(page);
    EXPECT_EQ(copy.Samples(rpm).size(), 5u);
    FeedFrames(page, 5, 5, 101);
    page = copy;
    EXPECT_EQ(page.Samples(rpm).size(), 10u);
    EXPECT_EQ(page.GetFrameCount(), 10u);
}

// ---------------------------------------------------------------- the graph

namespace {

class MonitoredGraphTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CurrentLogFile::Clear();
        GraphInfo &info = graph.GetInfo();
        for (DashboardTextArea &area : info.text_areas)
            area.active = false;
        info.show_highlighter = false;
        info.parameter_info[0].uniqueId = wxS("SAE.RPM");
        info.line2d_parameter_info[0].active = true;
        info.line2d_parameter_info[0].line_color = wxColour(255, 0, 0);
        info.line2d_parameter_info[0].y_axis_info.range_maximum = 8000;
        info.line2d_parameter_info[0].y_axis_info.auto_adjust_range = false;
        SetCaptureMode(kObdiiCaptureMonitoring);
    }
    void TearDown() override
    {
        SetCaptureMode(kObdiiCaptureIdle);
        CurrentLogFile::Clear();
    }

    // One monitored frame as the page hands it on: its values, then its end.
    void Frame(double rpm)
    {
        graph.OnCapturedValue(Value(u"SAE.RPM", rpm));
        graph.OnCapturedValue(Value(u"SAE.VSS", 50));
        graph.OnCapturedFrame();
    }

    static wxImage Draw(Graph &graph) { return DrawItemPicture(graph); }

    // The rows of the plot's column where the line's red stands.
    static std::vector<int> RedRows(const wxImage &image, int x, const wxRect &plot)
    {
        std::vector<int> rows;
        for (int y = plot.y; y < plot.GetBottom(); ++y) {
            if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80)
                rows.push_back(y);
        }
        return rows;
    }

    Graph graph;
};

} // namespace

// With nothing stored in the log the graph's window is the kept curve: its span of the newest
// samples, the newest at the right edge, the line drawn through them where the log has no frame.
TEST_F(MonitoredGraphTest, TheWindowIsTheKeptCurvesSpanAndTheLineIsDrawnThroughIt)
{
    for (int frame = 0; frame < 300; ++frame)
        Frame(1000 + 10 * frame);
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    ASSERT_TRUE(graph.DrawsKeptCurve());
    const DashboardParameter &rpm = graph.GetInfo().parameter_info[0];
    EXPECT_EQ(graph.GetKeptCurve().Samples(rpm).size(), graph.KeptSpan());
    EXPECT_EQ(graph.KeptSpan(), 101u);
    const unsigned n = graph.GetSampleCount();
    ASSERT_EQ(n, 101u);
    EXPECT_EQ(graph.GetSampleValue(0, n, rpm), 1000 + 10 * 199);
    EXPECT_EQ(graph.GetSampleValue(n - 1, n, rpm), 1000 + 10 * 299);
    EXPECT_EQ(graph.GetCursorIndex(n), int32_t(n - 1));

    const wxImage picture = Draw(graph);
    const wxRect plot = graph.GetPlotRect();
    // Sample i of the window at column trunc(i / 100 * width), its value on the axis 0 to 8000.
    int found = 0;
    for (unsigned i = 0; i + 1 < n; i += 10) {
        const int x = plot.x + int(i / 100.0 * plot.width);
        const double v = graph.GetSampleValue(i, n, rpm);
        const int y = plot.y + plot.height - int(v / 8000 * plot.height) - 1;
        const std::vector<int> rows = RedRows(picture, x, plot);
        found += std::any_of(rows.begin(), rows.end(), [y](int r) { return std::abs(r - y) <= 2; });
    }
    EXPECT_EQ(found, 10);

    // Zooming out widens the span the next frames keep.
    graph.ZoomOut();
    for (int frame = 0; frame < 300; ++frame)
        Frame(2000);
    EXPECT_EQ(graph.GetKeptCurve().Samples(rpm).size(), 111u);
}

// Each frame drawn by its changed columns over the moved picture gives the picture of the same
// window drawn whole.
TEST_F(MonitoredGraphTest, AKeptCurveDrawnFrameByFrameEqualsItDrawnWhole)
{
    for (int frame = 0; frame < 150; ++frame)
        Frame(4000 + 3000 * std::sin(frame / 7.0));
    Draw(graph);
    const unsigned whole = graph.GetWholeCurveDraws();
    for (int frame = 150; frame < 170; ++frame) {
        Frame(4000 + 3000 * std::sin(frame / 7.0));
        const wxImage stepped = Draw(graph);
        Graph whole = graph;
        whole.ForgetCurves();
        const wxImage redrawn = Draw(whole);
        size_t differing = 0;
        for (size_t k = 0; k < size_t(500 * 500 * 3); ++k)
            differing += std::abs(int(stepped.GetData()[k]) - int(redrawn.GetData()[k])) > 16;
        ASSERT_LT(differing, 500u) << "frame " << frame;
    }
    EXPECT_EQ(graph.GetWholeCurveDraws(), whole) << "each frame drew its changed columns";
}

// Stopped, the curve stays until the log shows something else: a capture or playback starting
// (or another log), or the log's current frame moving. Recording draws the log.
TEST_F(MonitoredGraphTest, AStoppedCurveStaysUntilTheLogShowsSomethingElse)
{
    for (int frame = 0; frame < 20; ++frame)
        Frame(1500);
    SetCaptureMode(kObdiiCaptureIdle);
    EXPECT_TRUE(graph.DrawsKeptCurve());
    EXPECT_EQ(graph.GetSampleCount(), 20u);
    SetCaptureMode(kObdiiCaptureRecording);
    EXPECT_FALSE(graph.DrawsKeptCurve());
    // While recording nothing is kept: the log holds the frames.
    graph.OnCapturedFrame();
    EXPECT_EQ(graph.GetKeptCurve().GetFrameCount(), 20u);
    SetCaptureMode(kObdiiCaptureIdle);
    graph.OnLogCaptureStarting();
    EXPECT_FALSE(graph.DrawsKeptCurve());
    EXPECT_EQ(graph.GetSampleCount(), 0u);
}

// Over a log that holds frames, monitoring shows what is seen, not the stored frames; once
// stopped the curve goes as soon as the user moves through the log.
TEST_F(MonitoredGraphTest, MonitoringOverAStoredLogShowsWhatIsSeenUntilTheUserMovesInTheLog)
{
    SetCaptureMode(kObdiiCaptureIdle);
    RecordFrames(u"SAE.RPM", {700, 700, 700}, 2);
    const DashboardParameter &rpm = graph.GetInfo().parameter_info[0];
    SetCaptureMode(kObdiiCaptureMonitoring);
    for (int frame = 0; frame < 10; ++frame)
        Frame(3000);
    unsigned n = graph.GetSampleCount();
    ASSERT_EQ(n, 10u);
    EXPECT_EQ(graph.GetSampleValue(9, n, rpm), 3000);
    SetCaptureMode(kObdiiCaptureIdle);
    EXPECT_TRUE(graph.DrawsKeptCurve());
    CurrentLogFile::SetCurrentFrame(0);
    EXPECT_FALSE(graph.DrawsKeptCurve());
    n = graph.GetSampleCount();
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(graph.GetSampleValue(0, n, rpm), 700);
}

// Stopped, the value beside the kept curve is the curve's newest sample, where its cursor
// stands: the same text a stored frame of that value shows, not the empty log's "--".
TEST_F(MonitoredGraphTest, AStoppedCurvesValueIsItsNewestSample)
{
    GraphInfo &info = graph.GetInfo();
    DashboardTextArea &valueArea = info.text_areas[GraphInfo::kValueArea];
    valueArea.active = true;
    for (int frame = 0; frame < 20; ++frame)
        Frame(frame < 19 ? 900 : 1500);
    SetCaptureMode(kObdiiCaptureIdle);
    ASSERT_TRUE(graph.DrawsKeptCurve());
    const wxImage stopped = Draw(graph);
    const wxRect area = DashboardItem::ScaleRect(graph.GetInfo().area, valueArea.area);

    // The same graph over a stored frame of each value.
    const auto overStoredFrame = [&](double rpm) {
        RecordFrames(u"SAE.RPM", {rpm}, 0);
        Graph stored;
        stored.GetInfo() = graph.GetInfo();
        return Draw(stored);
    };
    const auto sameText = [&](const wxImage &other) {
        for (int y = area.y; y < area.GetBottom(); ++y) {
            for (int x = area.x; x < area.GetRight(); ++x) {
                if (stopped.GetRed(x, y) != other.GetRed(x, y) ||
                    stopped.GetGreen(x, y) != other.GetGreen(x, y))
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(sameText(overStoredFrame(1500)));
    EXPECT_FALSE(sameText(overStoredFrame(900)));
}
