// The graph item: defaults, the window of samples, zooming, the description, its settings
// element written and read back, and its pictures drawn into bitmaps and checked at their pixels.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "brevik/app/pidfreshness.h"
#include "brevik/app/stalevaluestyle.h"
#include "brevik/dashboards/dashboardxml.h"
#include "brevik/dashboards/graph.h"
#include "dashboardtestsupport.h"
#include "pgraphics/pgcontrast.h"
#include "support/drawncontrast.h"

namespace {

struct NodeDeleter {
    void operator()(TiXmlElement *e) const { XmlDeleteNode(e); }
};
using ElementPtr = std::unique_ptr<TiXmlElement, NodeDeleter>;

const wxColour kRed(255, 0, 0);
const wxColour kNavy(0, 0, 128);

wxColour Pixel(const wxImage &image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A default graph at (50, 50, 400, 400) without text, grid lines solid so every pixel shows.
Graph PlainGraph()
{
    Graph graph;
    GraphInfo &info = graph.GetInfo();
    for (DashboardTextArea &area : info.text_areas)
        area.active = false;
    info.horizontal_grid_lines.style = 100;
    info.vertical_grid_lines.style = 100;
    return graph;
}

// The plain graph plotting the engine speed on a grey plot area.
Graph GreyRpmGraph()
{
    Graph graph = PlainGraph();
    GraphInfo &info = graph.GetInfo();
    info.graph_area_color = wxColour(100, 100, 100);
    info.parameter_info[0].uniqueId = wxS("SAE.RPM");
    info.line2d_parameter_info[0].active = true;
    return graph;
}

// The graph filling a square picture of the given side.
wxImage DrawSquare(Graph &graph, int side, bool printing = false, bool white = false)
{
    wxBitmap bitmap(side, side);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        graph.SetArea(wxRect(0, 0, side, side));
        graph.Draw(dc, printing, white, false);
    }
    return bitmap.ConvertToImage();
}

wxImage Draw(Graph &graph, bool printing = false, bool white = false)
{
    return DrawItemPicture(graph, printing, white);
}

std::vector<double> Constant(size_t count, double value)
{
    return std::vector<double>(count, value);
}

class GraphTest : public testing::Test
{
protected:
    void TearDown() override { CurrentLogFile::Clear(); }
};

} // namespace

TEST_F(GraphTest, DefaultsAndDescription)
{
    Graph graph;
    const GraphInfo &info = graph.GetInfo();
    EXPECT_EQ(graph.GetKind(), DashboardItem::kGraph);
    EXPECT_EQ(info.area, wxRect(50, 50, 400, 400));
    EXPECT_EQ(graph.GetPlotRect(), wxRect(130, 50, 240, 400));
    EXPECT_TRUE(info.line2d_parameter_info[3].y_axis_info.active);
    EXPECT_FALSE(info.line2d_parameter_info[4].y_axis_info.active);
    EXPECT_EQ(info.text_areas[25].format, wxS("%.0f"));
    EXPECT_EQ(graph.GetDescription(), wxS("100% (none)"));
    EXPECT_TRUE(graph.GetRequiredPids().IsEmpty());

    GraphInfo &edit = graph.GetInfo();
    edit.parameter_info[1].uniqueId = wxS("SAE.RPM");
    edit.line2d_parameter_info[0].active = true;
    edit.line2d_parameter_info[0].parameter_index = 1;
    edit.line2d_parameter_info[2].active = true;
    edit.line2d_parameter_info[2].parameter_index = 1;
    // A slot outside the eight plots and names nothing.
    edit.line2d_parameter_info[5].active = true;
    edit.line2d_parameter_info[5].parameter_index = 99;
    EXPECT_EQ(graph.GetDescription(), wxS("100% SAE.RPM, SAE.RPM"));
    EXPECT_EQ(graph.GetRequiredPids().GetCount(), 2u);
}

TEST_F(GraphTest, ZoomingClampsInwardOnlyAndNeedsALayout)
{
    Graph graph;
    for (int i = 0; i < 10; ++i)
        graph.ZoomIn();
    EXPECT_DOUBLE_EQ(graph.GetInfo().zoom_factor, 0.05);
    EXPECT_TRUE(graph.GetDescription().StartsWith(wxS("5% ")));
    for (int i = 0; i < 100; ++i)
        graph.ZoomOut();
    EXPECT_GT(graph.GetInfo().zoom_factor, 10.0);
    EXPECT_TRUE(graph.NeedsLayout());
}

TEST_F(GraphTest, WindowOfSamplesCentresTheCurrentFrame)
{
    const struct {
        size_t frames;
        uint32_t current;
        unsigned count;
        unsigned start;
        int cursor;
    } cases[] = {
        {1000, 500, 101, 450, 50},
        {1000, 10, 101, 0, 10},
        {1000, 995, 101, 899, 96},
        {60, 30, 60, 0, 30},
        {0, 0, 0, 0, -1},
    };
    for (const auto &c : cases) {
        RecordFrames(u"SAE.RPM", Constant(c.frames, 1), c.current);
        Graph graph;
        const unsigned n = graph.GetSampleCount();
        EXPECT_EQ(n, c.count) << c.frames << " " << c.current;
        EXPECT_EQ(Graph::GetWindowStart(n), c.start) << c.frames << " " << c.current;
        EXPECT_EQ(graph.GetCursorIndex(n), c.cursor) << c.frames << " " << c.current;
    }
    // A zoom of zero or less still shows the current frame, at 0 %.
    RecordFrames(u"SAE.RPM", Constant(50, 1), 20);
    Graph zero;
    zero.GetInfo().zoom_factor = 0;
    EXPECT_EQ(zero.GetSampleCount(), 1u);
    EXPECT_DOUBLE_EQ(zero.GetSampleXPercent(0, 1), 0.0);
    zero.GetInfo().zoom_factor = -1;
    EXPECT_EQ(zero.GetSampleCount(), 1u);
}

TEST_F(GraphTest, SettingsElementRoundTripsWithItsReadingRules)
{
    Graph graph;
    GraphInfo &info = graph.GetInfo();
    info.parameter_info[2] = DashboardParameter{wxS("SAE.VSS"), 1};
    info.graph_area_percent_rect = wxRect(10, 5, 80, 90);
    info.graph_area_outline_width = -1;
    info.zoom_factor = 0.7;
    info.text_areas[9].area = DashboardRectDouble{12.5, 0, 10, 25};
    info.text_areas[9].rotationAngle = 90;
    info.text_areas[9].highlight = true;
    info.line2d_parameter_info[6].active = true;
    info.line2d_parameter_info[6].y_axis_info.range_maximum = 250.5;
    info.line2d_parameter_info[6].y_axis_info.auto_adjust_increment = -3;
    info.line2d_parameter_info[7].y_axis_info.auto_adjust_increment = 0;
    info.vertical_grid_lines.count = 12;

    ElementPtr box(XmlNewElement(u"graph"));
    graph.WriteXml(box.get());
    Graph back;
    back.ReadXml(box.get());
    const GraphInfo &read = back.GetInfo();
    EXPECT_EQ(read.parameter_info[2], (DashboardParameter{wxS("SAE.VSS"), 1}));
    EXPECT_EQ(read.graph_area_outline_width, -1);
    EXPECT_DOUBLE_EQ(read.zoom_factor, 0.7);
    // Decimal text-area rectangles come back whole; highlights are never stored.
    EXPECT_DOUBLE_EQ(read.text_areas[9].area.x, 12);
    EXPECT_DOUBLE_EQ(read.text_areas[9].rotationAngle, 90);
    EXPECT_FALSE(read.text_areas[9].highlight);
    EXPECT_DOUBLE_EQ(read.line2d_parameter_info[6].y_axis_info.auto_adjust_increment, -3);
    // An increment of 0 reads as 10.
    EXPECT_DOUBLE_EQ(read.line2d_parameter_info[7].y_axis_info.auto_adjust_increment, 10);
    info.text_areas[9].area.x = 12;
    info.line2d_parameter_info[7].y_axis_info.auto_adjust_increment = 10;
    EXPECT_TRUE(read.SameSettings(info));

    // A graph_info without a zoom reads a factor of 0.
    TiXmlElement *g = XmlFindChildElement(box.get(), u"graph_info");
    XmlRemoveChildElement(g, u"zoom_factor");
    Graph noZoom;
    noZoom.ReadXml(box.get());
    EXPECT_DOUBLE_EQ(noZoom.GetInfo().zoom_factor, 0.0);
}

TEST_F(GraphTest, BackgroundLayerAtItsPixels)
{
    Graph graph = PlainGraph();
    graph.GetInfo().graph_area_color = wxColour(100, 100, 100);
    const wxImage image = Draw(graph);
    // Plot area (130, 50, 240, 400) in its colour, the rest of the item black.
    EXPECT_EQ(Pixel(image, 200, 100), wxColour(100, 100, 100));
    EXPECT_EQ(Pixel(image, 120, 100).Red(), 0);
    EXPECT_EQ(Pixel(image, 20, 20), *wxWHITE) << "outside the item";
    // Horizontal grid lines at 150, 250 and 350, vertical ones from 154 every 24.
    for (int y : {150, 250, 350}) {
        EXPECT_EQ(Pixel(image, 200, y), kNavy) << y;
        EXPECT_NE(Pixel(image, 200, y + 1), kNavy) << y;
    }
    for (int x : {154, 178, 346})
        EXPECT_EQ(Pixel(image, x, 120), kNavy) << x;
    // Line 0's axis: base line at x 109, ticks 4 pixels long to the left at y 150.
    EXPECT_EQ(Pixel(image, 109, 300), kRed);
    EXPECT_EQ(Pixel(image, 106, 150), kRed);
    EXPECT_NE(Pixel(image, 100, 150), kRed);
    EXPECT_NE(Pixel(image, 106, 200), kRed);
}

TEST_F(GraphTest, PlottedLineAndHighlighterFollowTheLog)
{
    RecordFrames(u"SAE.RPM", Constant(1000, 50), 500);
    Graph graph = GreyRpmGraph();
    const wxImage image = Draw(graph);
    // 50 on 0..100 stands in the middle: y = 50 + 400 - 200 - 1.
    EXPECT_EQ(Pixel(image, 200, 249), kRed);
    EXPECT_EQ(Pixel(image, 200, 200), wxColour(100, 100, 100));
    // The cursor (sample 50 of 101) at x = 130 + 120, two pixels wide; exclusive-or with 224
    // turns 100 into 132 and the grid line's navy there into (224, 224, 96).
    EXPECT_EQ(Pixel(image, 249, 100), wxColour(132, 132, 132));
    EXPECT_EQ(Pixel(image, 250, 100), wxColour(224, 224, 96));
    EXPECT_EQ(Pixel(image, 251, 100), wxColour(100, 100, 100));

    // No frames: no line, no highlighter.
    CurrentLogFile::Clear();
    const wxImage empty = Draw(graph);
    EXPECT_EQ(Pixel(empty, 249, 100), wxColour(100, 100, 100));
    EXPECT_EQ(Pixel(empty, 200, 249), wxColour(100, 100, 100));
}

// In a device context whose origin is moved and whose drawing is clipped, the highlighter's
// exclusive-or lands where the rest of the picture does, and only inside the clip.
TEST_F(GraphTest, HighlighterFollowsTheContextsOriginAndClip)
{
    RecordFrames(u"SAE.RPM", Constant(1000, 50), 500);
    Graph graph = GreyRpmGraph();
    const wxImage plain = Draw(graph);
    // The clip's left edge runs between the highlighter's two columns (249 and 250).
    const wxPoint origin(-30, -20);
    const wxRect clip(250, 60, 100, 300);
    wxBitmap bitmap(500, 500);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(origin.x, origin.y);
        dc.SetClippingRegion(clip);
        graph.SetArea(wxRect(50, 50, 400, 400));
        graph.Draw(dc, false, false, false);
        dc.SelectObject(wxNullBitmap);
    }
    const wxImage moved = bitmap.ConvertToImage();
    EXPECT_EQ(Pixel(moved, 249 + origin.x, 100 + origin.y), *wxWHITE);
    EXPECT_EQ(Pixel(moved, 250 + origin.x, 100 + origin.y), wxColour(224, 224, 96));
    size_t off = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            const wxPoint at(x - origin.x, y - origin.y);
            const bool inside = clip.Contains(at);
            const wxColour expected = inside ? Pixel(plain, at.x, at.y) : *wxWHITE;
            off += Pixel(moved, x, y) != expected;
        }
    }
    EXPECT_EQ(off, 0u);
}

TEST_F(GraphTest, AutoRangeWidensInOneStepAndNeverHangs)
{
    const struct {
        double sample;
        double increment;
        double maximum;
    } cases[] = {
        {123, 10, 130},
        {123, 0.5, 123},
        {123, 0, 123},
        {1e300, 10, 1e300},
        {50, 10, 100},
    };
    for (const auto &c : cases) {
        RecordFrames(u"SAE.RPM", Constant(20, c.sample), 10);
        Graph graph = PlainGraph();
        GraphInfo &info = graph.GetInfo();
        info.parameter_info[0].uniqueId = wxS("SAE.RPM");
        info.line2d_parameter_info[0].active = true;
        info.line2d_parameter_info[0].y_axis_info.auto_adjust_increment = c.increment;
        Draw(graph);
        const GraphAxis &axis = info.line2d_parameter_info[0].y_axis_info;
        EXPECT_GE(axis.current_maximum, c.maximum) << c.sample;
        EXPECT_LE(axis.current_maximum, c.maximum * (1 + 1e-12)) << c.sample;
        graph.OnLogCaptureStarting();
        EXPECT_FALSE(axis.current_range_valid);
    }
}

TEST_F(GraphTest, CountsAndIndexesFromFilesStayBounded)
{
    RecordFrames(u"SAE.RPM", Constant(200, 1e300), 100);
    Graph graph;
    GraphInfo &info = graph.GetInfo();
    info.parameter_info[0].uniqueId = wxS("SAE.RPM");
    info.line2d_parameter_info[0].active = true;
    info.line2d_parameter_info[0].y_axis_info.large_tick_count = 0x7fffffff;
    info.line2d_parameter_info[0].y_axis_info.text_area_index = 99;
    info.line2d_parameter_info[1].active = true;
    info.line2d_parameter_info[1].parameter_index = -4;
    info.line2d_parameter_info[1].y_axis_info.range_minimum = 5;
    info.line2d_parameter_info[1].y_axis_info.range_maximum = 5;
    info.horizontal_grid_lines.count = 0x7fffffff;
    info.horizontal_grid_lines.style = 100;
    info.text_areas[25].minDigits = 0x7fffffff;
    info.text_areas[25].font.fontSize = 0x7fffffff;
    info.text_areas[9].area = DashboardRectDouble{1e300, -1e300, 1e300, 1e300};
    const wxImage image = Draw(graph);
    EXPECT_TRUE(image.IsOk());
    // At most 100 grid lines are drawn, each one pixel high.
    int navy = 0;
    for (int y = 50; y < 450; ++y)
        navy += Pixel(image, 200, y) == kNavy;
    EXPECT_GE(navy, 90);
    EXPECT_LE(navy, 100);
}

TEST_F(GraphTest, GraphTypeOtherThanZeroDrawsNothingAndPrintTurnsItWhite)
{
    Graph other = PlainGraph();
    other.GetInfo().graph_type = 1;
    other.GetInfo().graph_area_color = wxColour(100, 100, 100);
    const wxImage nothing = Draw(other);
    EXPECT_NE(Pixel(nothing, 200, 100), wxColour(100, 100, 100));
    EXPECT_NE(Pixel(nothing, 200, 150), kNavy);
    EXPECT_NE(Pixel(nothing, 109, 300), kRed);

    Graph printed = PlainGraph();
    const wxImage white = Draw(printed, true, true);
    EXPECT_EQ(Pixel(white, 200, 100), *wxWHITE);
    EXPECT_EQ(Pixel(white, 200, 150), kNavy) << "grid lines keep their colours";
    EXPECT_EQ(Pixel(white, 109, 300), kRed) << "axes keep theirs";
}

// A printout drawn at the size the graph has on screen leaves the screen's picture as it was:
// the next frame on screen has the screen's colours, not the printout's white.
TEST_F(GraphTest, PrintingAtTheScreensSizeLeavesTheScreensPicture)
{
    RecordFrames(u"SAE.RPM", Constant(1000, 50), 500);
    Graph graph = PlainGraph();
    graph.GetInfo().parameter_info[0].uniqueId = wxS("SAE.RPM");
    graph.GetInfo().line2d_parameter_info[0].active = true;
    Graph fresh = graph;
    const wxImage screen = Draw(graph);
    const wxImage printed = Draw(graph, true, true);
    EXPECT_EQ(Pixel(printed, 200, 100), *wxWHITE);
    const wxImage after = Draw(graph);
    const wxImage expected = Draw(fresh);
    EXPECT_EQ(Pixel(after, 200, 100), Pixel(screen, 200, 100));
    EXPECT_TRUE(after.IsOk() && expected.IsOk() &&
                std::equal(after.GetData(), after.GetData() + 500 * 500 * 3, expected.GetData()));
}

// The whole picture against its reference (text areas off, so no font enters it): four lines,
// one with markers, dotted grid lines, the highlighter. BREVIK_REGENERATE_REFERENCES=1 writes
// the reference instead.
TEST_F(GraphTest, PictureMatchesItsReference)
{
    wxInitAllImageHandlers();
    CurrentLogFile::Clear();
    uint64_t time = 1000000;
    for (int frame = 0; frame < 300; ++frame) {
        CurrentLogFile::BeginFrame(time += 100);
        const double values[] = {50 + 40 * std::sin(frame / 15.0), double(frame % 100),
                                 30 + 0.2 * frame, 90 - 0.25 * frame};
        for (int p = 0; p < 4; ++p) {
            ObdiiPidValue value;
            value.m_uniqueId = PString(wxString::Format(wxS("SAE.P%d"), p));
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = values[p];
            value.m_englishValue = values[p];
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
    CurrentLogFile::SetCurrentFrame(150);
    Graph graph;
    GraphInfo &info = graph.GetInfo();
    for (DashboardTextArea &area : info.text_areas)
        area.active = false;
    for (int p = 0; p < 4; ++p) {
        info.parameter_info[p].uniqueId = wxString::Format(wxS("SAE.P%d"), p);
        info.line2d_parameter_info[p].active = true;
    }
    info.line2d_parameter_info[1].show_marker = true;
    info.line2d_parameter_info[1].marker_type = 1;
    info.line2d_parameter_info[1].draw_lines_between_points = false;
    info.x_axis_info.active = true;
    const wxImage image = Draw(graph);
    const wxString reference = wxString::FromUTF8(BREVIK_DASHBOARD_TEST_DATA) + wxS("/graph_lines.png");
    if (wxGetEnv(wxS("BREVIK_REGENERATE_REFERENCES"), nullptr)) {
        ASSERT_TRUE(image.SaveFile(reference, wxBITMAP_TYPE_PNG));
        return;
    }
    wxImage expected;
    ASSERT_TRUE(expected.LoadFile(reference, wxBITMAP_TYPE_PNG)) << reference.utf8_string();
    ASSERT_EQ(expected.GetSize(), image.GetSize());
    // Anti-aliasing may differ by a few levels between cairo builds.
    size_t off = 0;
    const unsigned char *a = image.GetData();
    const unsigned char *b = expected.GetData();
    const size_t bytes = static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3;
    for (size_t i = 0; i < bytes; ++i)
        off += std::abs(a[i] - b[i]) > 24 ? 1 : 0;
    EXPECT_LT(off, bytes / 200) << "bytes that differ from the reference";
}

namespace {

// The box of the black and grey pixels inside the part of the picture (a coloured pixel is
// none); empty when there are none.
wxRect InkIn(const wxImage &image, const wxRect &part)
{
    wxRect ink;
    for (int y = part.y; y <= part.GetBottom(); ++y) {
        for (int x = part.x; x <= part.GetRight(); ++x) {
            if (std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 128)
                ink = ink.IsEmpty() ? wxRect(x, y, 1, 1) : ink.Union(wxRect(x, y, 1, 1));
        }
    }
    return ink;
}

int RedPixelsIn(const wxImage &image, const wxRect &part)
{
    int count = 0;
    for (int y = part.y; y <= part.GetBottom(); ++y) {
        for (int x = part.x; x <= part.GetRight(); ++x)
            count += image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
    }
    return count;
}

} // namespace

// A line whose parameter is not scanned says "Not scanned" across its reading's row (the value
// and the units beside it) at about its title's size, not squeezed into the reading's narrow
// area, and covers the units: printed in colour on white at a screen's and at a printer's
// scale, the title and value in black, the units in red.
TEST_F(GraphTest, NotScannedReadsAcrossTheValuesRowAtAboutTheTitlesSize)
{
    RecordFrames(u"SAE.RPM", Constant(100, 50), 50);
    Graph graph;
    GraphInfo &info = graph.GetInfo();
    for (DashboardTextArea &area : info.text_areas)
        area.active = false;
    for (int index : {GraphInfo::kTitleArea, GraphInfo::kUnitsArea, GraphInfo::kValueArea}) {
        info.text_areas[index].active = true;
        info.text_areas[index].font.fontColor = *wxBLACK;
    }
    info.text_areas[GraphInfo::kUnitsArea].font.fontColor = kRed;
    info.parameter_info[0].uniqueId = wxS("SAE.LOAD_PCT");
    info.line2d_parameter_info[0].active = true;
    // No axes beside the row: only texts are drawn left of the plot.
    for (GraphLine &line : info.line2d_parameter_info)
        line.y_axis_info.active = false;
    for (int side : {400, 1600}) {
        SCOPED_TRACE(testing::Message() << side << " px");
        const wxImage image = DrawSquare(graph, side, true, true);
        // The title stands in the top quarter of the left tenth, the row below it; the plot's
        // edge starts at a fifth.
        const wxRect rowPart(0, side / 4, side / 5, side / 4);
        const wxRect title = InkIn(image, wxRect(0, 0, side / 10, side / 4));
        const wxRect row = InkIn(image, rowPart);
        ASSERT_FALSE(title.IsEmpty());
        ASSERT_FALSE(row.IsEmpty());
        EXPECT_GE(row.height * 10, title.height * 6) << "title " << title.height << " px high, row "
                                                      << row.height;
        EXPECT_GE(row.width * 10, side / 10 * 6) << "row " << row.width << " of " << side / 10 << " px";
        EXPECT_LE(row.GetRight(), side / 10) << "inside the row";
        EXPECT_EQ(RedPixelsIn(image, rowPart), 0) << "the units show through";
    }
}

namespace {

// A log of one parameter whose frames start at the given time; frame i holds first + i.
void RecordRamp(uint64_t start, size_t frames, double first)
{
    CurrentLogFile::Clear();
    for (size_t i = 0; i < frames; ++i) {
        CurrentLogFile::BeginFrame(start + 100 * i);
        ObdiiPidValue value;
        value.m_uniqueId = u"SAE.RPM";
        value.m_type = kObdiiPidValueNumber;
        value.m_metricValue = first + static_cast<double>(i);
        value.m_englishValue = 2 * value.m_metricValue;
        CurrentLogFile::AddFramePidValue(value);
        CurrentLogFile::EndFrame();
    }
    CurrentLogFile::SetCurrentFrame(static_cast<uint32_t>(frames / 2));
}

// Every sample of the window as the graph reads it, against what the log holds.
void ExpectWindowReadsTheLog(Graph &graph, const DashboardParameter &parameter, const char *when)
{
    const unsigned n = graph.GetSampleCount();
    ASSERT_GT(n, 0u) << when;
    const uint32_t start = Graph::GetWindowStart(n);
    for (unsigned i = 0; i < n; ++i) {
        ObdiiPidValue value;
        ASSERT_TRUE(CurrentLogFile::GetFramePidValue(start + i, PString(u"SAE.RPM"), value));
        const double expected =
            parameter.unitSystem == 1 ? value.m_englishValue : value.m_metricValue;
        ASSERT_DOUBLE_EQ(graph.GetSampleValue(i, n, parameter), expected) << when << " " << i;
    }
}

} // namespace

TEST_F(GraphTest, KeptSamplesFollowTheLogTheyCameFrom)
{
    Graph graph;
    DashboardParameter metric;
    metric.uniqueId = wxS("SAE.RPM");
    DashboardParameter english = metric;
    english.unitSystem = 1;
    RecordRamp(1000000, 400, 0);
    // Read twice: the second pass comes from what the first kept.
    ExpectWindowReadsTheLog(graph, metric, "first read");
    ExpectWindowReadsTheLog(graph, metric, "kept");
    ExpectWindowReadsTheLog(graph, english, "the other unit system");
    CurrentLogFile::SetCurrentFrame(300);
    ExpectWindowReadsTheLog(graph, metric, "window moved");

    struct Change
    {
        const char *name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"another start time", [] { RecordRamp(5000000, 400, 1000); }},
        {"fewer frames", [] { RecordRamp(5000000, 300, 2000); }},
        {"a capture starting", [&] {
             RecordRamp(5000000, 300, 3000);
             graph.OnLogCaptureStarting();
         }},
        {"a zoom", [&] {
             RecordRamp(5000000, 300, 4000);
             graph.ZoomOut();
         }},
    };
    for (const Change &change : changes) {
        ExpectWindowReadsTheLog(graph, metric, change.name);
        change.apply();
        ExpectWindowReadsTheLog(graph, metric, change.name);
    }
    // A copy reads for itself.
    Graph copy = graph;
    ExpectWindowReadsTheLog(copy, english, "copy");
    CurrentLogFile::Clear();
}

namespace {

// The rows of a column where the picture holds the colour.
bool ColumnHas(const wxImage &image, int x, int top, int bottom, const wxColour &colour)
{
    for (int y = std::max(0, top); y <= bottom && y < image.GetHeight(); ++y) {
        if (Pixel(image, x, y) == colour)
            return true;
    }
    return false;
}

// A graph of one red line of SAE.RPM on 0..100 with nothing else drawn in its plot.
Graph SpikeGraph(double zoom)
{
    Graph graph = PlainGraph();
    GraphInfo &info = graph.GetInfo();
    info.graph_area_color = wxColour(100, 100, 100);
    info.horizontal_grid_lines.count = 0;
    info.vertical_grid_lines.count = 0;
    info.show_highlighter = false;
    info.zoom_factor = zoom;
    info.parameter_info[0].uniqueId = wxS("SAE.RPM");
    info.line2d_parameter_info[0].active = true;
    info.line2d_parameter_info[0].y_axis_info.auto_adjust_range = false;
    return graph;
}

// The row a value stands at in a plot (the graph's own arithmetic, bottom up).
int RowOf(const wxRect &plot, double value)
{
    const int dy = static_cast<int>(value / 100 * plot.height);
    return plot.y + plot.height - dy - 1;
}

} // namespace

// Zoomed out over a long log, many samples share a pixel column: each column still shows its
// highest sample, so no one-frame spike is lost.
TEST_F(GraphTest, EverySpikeOfALongLogStaysVisibleZoomedOut)
{
    constexpr size_t kFrames = 100000;
    constexpr uint32_t kCurrent = kFrames / 2;
    std::vector<double> values(kFrames, 10);
    for (size_t frame = 7; frame < kFrames; frame += 53)
        values[frame] = 90;
    RecordFrames(u"SAE.RPM", values, kCurrent);
    Graph graph = SpikeGraph(10);
    const wxImage image = Draw(graph);
    const wxRect plot = graph.GetPlotRect();
    const unsigned n = graph.GetSampleCount();
    ASSERT_GT(n, static_cast<unsigned>(plot.width));
    const uint32_t start = Graph::GetWindowStart(n);
    const int spikeRow = RowOf(plot, 90);
    int spikes = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (values[start + i] != 90)
            continue;
        ++spikes;
        const int x = plot.x + static_cast<int>(i / graph.GetVisibleSampleCount() * plot.width);
        ASSERT_TRUE(ColumnHas(image, x, spikeRow - 1, spikeRow + 1, kRed)) << "frame " << start + i;
    }
    EXPECT_GT(spikes, 10);
    // Between the spikes the line stands at its base value.
    EXPECT_TRUE(ColumnHas(image, plot.x + plot.width / 2, RowOf(plot, 10) - 1, RowOf(plot, 10) + 1,
                          kRed));
}

// A sample that is not a number or infinite leaves a gap; the values around it are drawn and
// the running range does not move for it.
TEST_F(GraphTest, MissingAndNonFiniteSamplesLeaveGaps)
{
    const struct {
        const char *name;
        double value;
    } cases[] = {
        {"NaN", std::nan("")},
        {"+inf", HUGE_VAL},
        {"-inf", -HUGE_VAL},
    };
    for (const auto &c : cases) {
        CurrentLogFile::Clear();
        uint64_t time = 1000000;
        for (int frame = 0; frame < 101; ++frame) {
            CurrentLogFile::BeginFrame(time += 100);
            const bool inGap = frame >= 40 && frame < 60;
            ObdiiPidValue value;
            value.m_uniqueId = u"SAE.RPM";
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = value.m_englishValue = inGap ? c.value : 50;
            CurrentLogFile::AddFramePidValue(value);
            CurrentLogFile::EndFrame();
        }
        CurrentLogFile::SetCurrentFrame(50);
        Graph graph = SpikeGraph(1);
        graph.GetInfo().line2d_parameter_info[0].y_axis_info.auto_adjust_range = true;
        const wxImage image = Draw(graph);
        const wxRect plot = graph.GetPlotRect();
        auto column = [&](int sample) { return plot.x + sample * plot.width / 100; };
        const int row = RowOf(plot, 50);
        EXPECT_TRUE(ColumnHas(image, column(20), row - 1, row + 1, kRed)) << c.name;
        EXPECT_TRUE(ColumnHas(image, column(80), row - 1, row + 1, kRed)) << c.name;
        EXPECT_FALSE(ColumnHas(image, column(50), plot.y, plot.y + plot.height - 1, kRed)) << c.name;
        const GraphAxis &axis = graph.GetInfo().line2d_parameter_info[0].y_axis_info;
        EXPECT_EQ(axis.current_minimum, 0) << c.name;
        EXPECT_EQ(axis.current_maximum, 100) << c.name;
    }
}

// Zooms and ranges no dialog offers are drawn in bounded time: a zoom of 1e9 over a long log
// reads a bounded share of it, a zoom of 0 shows one sample, and a range of no height plots at
// its start.
TEST_F(GraphTest, ExtremeZoomsAndAFlatRangeStillDraw)
{
    RecordFrames(u"SAE.RPM", Constant(300000, 50), 150000);
    for (double zoom : {1e9, 0.0, -5.0, std::nan("")}) {
        Graph graph = SpikeGraph(zoom);
        const wxImage image = Draw(graph);
        EXPECT_EQ(image.GetWidth(), 500) << zoom;
    }
    Graph flat = SpikeGraph(1);
    GraphAxis &axis = flat.GetInfo().line2d_parameter_info[0].y_axis_info;
    axis.range_minimum = axis.range_maximum = 50;
    const wxImage image = Draw(flat);
    const wxRect plot = flat.GetPlotRect();
    EXPECT_TRUE(ColumnHas(image, plot.x + plot.width / 4, plot.y + plot.height - 2,
                          plot.y + plot.height - 1, kRed));
}

namespace {

// Frame i of three parameters: a wave with one-frame spikes, a saw with gaps, a slow ramp.
void AppendMixedFrames(uint32_t from, uint32_t to)
{
    for (uint32_t frame = from; frame < to; ++frame) {
        CurrentLogFile::BeginFrame(1000000 + 100ull * frame);
        const double values[] = {
            frame % 97 == 5 ? 95 : 50 + 30 * std::sin(frame / 7.0),
            frame % 151 < 9 ? std::nan("") : double(frame % 40) + 30,
            20 + (frame % 5000) * 0.01,
        };
        for (int p = 0; p < 3; ++p) {
            ObdiiPidValue value;
            value.m_uniqueId = PString(wxString::Format(wxS("SAE.P%d"), p));
            value.m_type = kObdiiPidValueNumber;
            value.m_metricValue = value.m_englishValue = values[p];
            CurrentLogFile::AddFramePidValue(value);
        }
        CurrentLogFile::EndFrame();
    }
}

// Three lines of different widths, one with markers, one as dots, over a plot with grid lines.
Graph MixedGraph(double zoom, int32_t xDirection)
{
    Graph graph = PlainGraph();
    GraphInfo &info = graph.GetInfo();
    info.zoom_factor = zoom;
    info.x_axis_info.direction = xDirection;
    // The highlighter's exclusive-or would turn a level of anti-aliasing into a large step.
    info.show_highlighter = false;
    const wxColour colours[] = {wxColour(255, 0, 0), wxColour(0, 160, 0), wxColour(40, 40, 255)};
    const int32_t widths[] = {1, 3, 2};
    for (int p = 0; p < 3; ++p) {
        info.parameter_info[p].uniqueId = wxString::Format(wxS("SAE.P%d"), p);
        GraphLine &line = info.line2d_parameter_info[p];
        line.active = true;
        line.parameter_index = p;
        line.line_color = colours[p];
        line.line_width = widths[p];
    }
    info.line2d_parameter_info[1].show_marker = true;
    info.line2d_parameter_info[1].marker_type = 1;
    info.line2d_parameter_info[1].marker_size = 6;
    info.line2d_parameter_info[1].marker_color = wxColour(200, 0, 200);
    info.line2d_parameter_info[2].draw_lines_between_points = false;
    info.line2d_parameter_info[0].y_axis_info.auto_adjust_range = true;
    return graph;
}

// How two pictures of the same size differ: the bytes that differ, the largest difference of
// one byte and where it is.
struct Difference
{
    size_t bytes = 0;
    int largest = 0;
    int x = -1;
    int y = -1;
};

Difference Compare(const wxImage &a, const wxImage &b)
{
    Difference d;
    if (a.GetSize() != b.GetSize()) {
        d.largest = 256;
        return d;
    }
    const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
    for (size_t i = 0; i < bytes; ++i) {
        const int off = std::abs(a.GetData()[i] - b.GetData()[i]);
        if (off == 0)
            continue;
        ++d.bytes;
        if (off > d.largest) {
            d.largest = off;
            d.x = static_cast<int>(i / 3 % a.GetWidth());
            d.y = static_cast<int>(i / 3 / a.GetWidth());
        }
    }
    return d;
}

// cairo's scan converter works out the coverage of a pixel row either exactly or from sub-rows,
// choosing by every edge that crosses the row, so the same stroke drawn as part of another path
// may differ by a few levels of anti-aliasing: a pixel that is missing or wrongly placed differs
// by far more.
constexpr int kAntialiasLevels = 16;
constexpr size_t kAntialiasBytes = 500 * 500 * 3 / 500;

} // namespace

// A frame after the first draws only the columns it changed over the moved picture of the
// lines: the picture is the same, pixel for pixel, as the lines drawn whole for the same window,
// whether the window steps on or back in playback or follows a recording, sample by sample,
// many samples to a column or from block summaries, left to right or reversed.
struct CurveStepCase {
    const char *name;
    double zoom;
    int32_t direction;
    bool recording;
    uint32_t frames = 60000;
};

// Each case on its own: the long logs' cases take a while under the sanitizers.
class GraphCurveStepTest : public GraphTest, public testing::WithParamInterface<CurveStepCase>
{
};

TEST_P(GraphCurveStepTest, LinesDrawnByTheirChangedColumnsEqualTheLinesDrawnWhole)
{
    const int steps[] = {1, 1, 3, 1, 17, -2, 1, 64, 1, -40, 130, 1};
    {
        const CurveStepCase &c = GetParam();
        CurrentLogFile::Clear();
        uint32_t frames = c.recording ? c.frames / 2 : c.frames;
        AppendMixedFrames(0, frames);
        uint32_t current = c.recording ? frames - 1 : c.frames / 3;
        CurrentLogFile::SetCurrentFrame(current);
        Graph graph = MixedGraph(c.zoom, c.direction);
        // A first look sums a bounded number of frames per pass: a few passes sum the window.
        const int passes = 1 + 3 * c.frames / GraphSampleCache::kMaxSummedFramesPerPass;
        for (int pass = 0; pass < passes; ++pass)
            Draw(graph);
        const unsigned whole = graph.GetWholeCurveDraws();
        for (int step : steps) {
            if (c.recording) {
                const uint32_t added = static_cast<uint32_t>(std::abs(step));
                AppendMixedFrames(frames, frames + added);
                frames += added;
                current = frames - 1;
            } else {
                current = static_cast<uint32_t>(static_cast<int64_t>(current) + step);
            }
            CurrentLogFile::SetCurrentFrame(current);
            const wxImage stepped = Draw(graph);
            // A copy starts with nothing kept: once it has summed the window, its lines are
            // drawn whole.
            Graph fresh = graph;
            for (int pass = 1; pass < passes; ++pass)
                Draw(fresh);
            fresh.ForgetCurves();
            const wxImage redrawn = Draw(fresh);
            const Difference d = Compare(stepped, redrawn);
            ASSERT_LE(d.largest, kAntialiasLevels)
                << c.name << ", step " << step << " to frame " << current << " at " << d.x << ","
                << d.y << ": " << Pixel(stepped, d.x, d.y).GetAsString().utf8_string() << " against "
                << Pixel(redrawn, d.x, d.y).GetAsString().utf8_string();
            ASSERT_LT(d.bytes, kAntialiasBytes) << c.name << ", step " << step;
        }
        // The steps were drawn by their changed columns (a widened range may redraw a few whole).
        EXPECT_LT(graph.GetWholeCurveDraws() - whole, 4u) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphCurveStepTest,
    testing::Values(CurveStepCase{"zoom 1", 1, 0, false}, CurveStepCase{"zoom 1 reversed", 1, 1, false},
                    CurveStepCase{"zoom 0.3", 0.3, 0, false}, CurveStepCase{"zoom 10", 10, 0, false},
                    CurveStepCase{"zoom 10 reversed", 10, 1, false},
                    CurveStepCase{"zoom 250 from blocks", 250, 0, false},
                    CurveStepCase{"zoom 1 recording", 1, 0, true},
                    CurveStepCase{"zoom 10 recording", 10, 0, true},
                    CurveStepCase{"zoom 250 recording", 250, 0, true},
                    // A log long enough for the window to span many columns.
                    CurveStepCase{"zoom 20000 from wide blocks", 20000, 0, false, 400000},
                    CurveStepCase{"zoom 20000 recording", 20000, 0, true, 400000}),
    [](const testing::TestParamInfo<CurveStepCase> &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// A window far wider than the plot's samples reads the block summaries: over a log of a million
// frames every one-frame spike still shows in its column, and the running range takes in a
// spike the old even stride would have stepped over.
TEST_F(GraphTest, BlockSummariesKeepEverySpikeOfAMillionFrames)
{
    constexpr size_t kFrames = 1000000;
    constexpr uint32_t kCurrent = 600000;
    std::vector<double> values(kFrames, 10);
    for (size_t frame = 11; frame < kFrames; frame += 997)
        values[frame] = 90;
    // One frame far above the range, between any two samples of an even stride.
    constexpr size_t kHigh = 600003;
    values[kHigh] = 1000;
    RecordFrames(u"SAE.RPM", values, kCurrent);

    // Blocks of frames, and wide blocks where a column holds thousands of frames.
    // A first look sums a bounded number of frames per pass: a few passes sum the whole log.
    const int passes = 1 + kFrames / GraphSampleCache::kMaxSummedFramesPerPass;
    for (double zoom : {1000.0, 20000.0}) {
        Graph graph = SpikeGraph(zoom);
        for (int pass = 0; pass < passes; ++pass)
            Draw(graph);
        const wxRect plot = graph.GetPlotRect();
        const unsigned n = graph.GetSampleCount();
        ASSERT_GT(n, Graph::kMaxReadSamples);
        ASSERT_TRUE(graph.DrawsFromBlocks(n));
        EXPECT_EQ(graph.DrawsFromWideBlocks(n), zoom > 1000);
        // The fixed range 0..100: the tall spike runs off the top, the others stand at 90.
        const wxImage image = Draw(graph);
        const uint32_t start = Graph::GetWindowStart(n);
        const int spikeRow = RowOf(plot, 90);
        int spikes = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (values[start + i] != 90)
                continue;
            ++spikes;
            const int64_t dx = graph.FrameColumn(start + i) - graph.FrameColumn(start);
            const int x = plot.x + static_cast<int>(dx);
            const bool shown = ColumnHas(image, x, spikeRow - 1, spikeRow + 1, kRed) ||
                               ColumnHas(image, x - 1, spikeRow - 1, spikeRow + 1, kRed);
            ASSERT_TRUE(shown) << "zoom " << zoom << ", frame " << start + i;
        }
        EXPECT_GT(spikes, 50);

        Graph ranged = SpikeGraph(zoom);
        GraphAxis &axis = ranged.GetInfo().line2d_parameter_info[0].y_axis_info;
        axis.auto_adjust_range = true;
        for (int pass = 0; pass < passes; ++pass)
            Draw(ranged);
        EXPECT_GE(axis.current_maximum, 1000) << zoom;
        EXPECT_EQ(axis.current_minimum, 0) << zoom;
    }
}

namespace {

int64_t g_freshnessNowMs = 0;
int64_t FreshnessNow() { return g_freshnessNowMs; }

// How many pixels of the rectangle have exactly the colour.
int CountColour(const wxImage &image, const wxRect &rect, const wxColour &colour)
{
    int count = 0;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x)
            count += Pixel(image, x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

// The value text of a line whose parameter stopped getting values while the others go on is drawn
// dimmed toward the graph's background; the rest of the picture stays, and its next value draws
// it as before. The freshness record runs on a clock of the test's own.
TEST_F(GraphTest, AStaleValueIsDimmedAndTheRestOfThePictureStays)
{
    RecordFrames(u"SAE.RPM", Constant(100, 4321), 50);
    Graph graph = GreyRpmGraph();
    DashboardTextArea &area = graph.GetInfo().text_areas[GraphInfo::kValueArea];
    area.active = true;
    area.area = {5, 2, 40, 10};
    area.format = wxS("%.0f");
    area.font.fontColor = *wxBLACK;
    area.transparentBackground = true;
    graph.GetInfo().graph_background_color = *wxWHITE;
    const wxRect value(50 + 20, 50 + 8, 160, 40);
    PidFreshness &freshness = CapturePidFreshness();
    freshness.Reset();
    freshness.SetClock(&FreshnessNow);
    for (int64_t t = 100; t <= 20000; t += 100) {
        freshness.OnValue(u"SAE.VSS", t);
        if (t <= 4000)
            freshness.OnValue(u"SAE.RPM", t);
    }
    g_freshnessNowMs = 4000;
    const wxImage fresh = Draw(graph);
    ASSERT_GT(CountColour(fresh, value, *wxBLACK), 0);

    g_freshnessNowMs = 20000;
    const wxImage stale = Draw(graph);
    const wxColour dimmed = StaleTextColour(*wxBLACK, *wxWHITE);
    EXPECT_EQ(CountColour(stale, value, *wxBLACK), 0);
    EXPECT_GT(CountColour(stale, value, dimmed), 0);
    // Outside the value's area nothing changed.
    int changed = 0;
    for (int y = 0; y < fresh.GetHeight(); ++y)
        for (int x = 0; x < fresh.GetWidth(); ++x)
            changed += !value.Contains(x, y) && Pixel(fresh, x, y) != Pixel(stale, x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(area.font.fontColor, *wxBLACK);

    freshness.OnValue(u"SAE.RPM", 20000);
    const wxImage again = Draw(graph);
    EXPECT_EQ(CountColour(again, value, dimmed), 0);
    EXPECT_EQ(CountColour(again, value, *wxBLACK), CountColour(fresh, value, *wxBLACK));
    freshness.SetClock(nullptr);
    freshness.Reset();
}

// A layout's dark text colours on a black graph (a line's title in its dark red, as a user or an
// older layout may have them) are drawn lightened until they read: every title, units, value and
// the frame axis's title, measured at the drawn pixels. The stored colours stay.
TEST_F(GraphTest, DarkTextsReadOnABlackGraph)
{
    // Large enough that the small areas' texts have strokes of full ink.
    constexpr int kSide = 1600;
    const auto draw = [](Graph &graph) { return DrawSquare(graph, kSide); };
    RecordFrames(u"SAE.RPM", Constant(100, 4321), 50);
    const wxColour darkRed(139, 0, 0);
    const wxColour darkBlue(0, 0, 139);
    const struct {
        const char *name;
        int area;
        wxColour colour;
        bool filled;
    } cases[] = {
        {"title", GraphInfo::kTitleArea, darkRed, false},
        {"units", GraphInfo::kUnitsArea, darkBlue, false},
        {"value", GraphInfo::kValueArea, darkRed, false},
        {"value on its own dark fill", GraphInfo::kValueArea, darkBlue, true},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        Graph graph = PlainGraph();
        GraphInfo &info = graph.GetInfo();
        info.graph_background_color = *wxBLACK;
        info.parameter_info[0].uniqueId = wxS("SAE.RPM");
        info.line2d_parameter_info[0].active = true;
        for (GraphLine &line : info.line2d_parameter_info)
            line.y_axis_info.active = false;
        DashboardTextArea &area = info.text_areas[static_cast<size_t>(entry.area)];
        area.font.fontColor = entry.colour;
        area.transparentBackground = !entry.filled;
        area.backgroundColor = wxColour(20, 20, 40);
        const wxImage without = draw(graph);
        area.active = true;
        graph.SetNeedsLayout(true);
        const wxImage with = draw(graph);
        // On its own fill the text is judged against the fill, which the area's box shows.
        const double scale = kSide / 100.0;
        const wxRect box(static_cast<int>(area.area.x * scale), static_cast<int>(area.area.y * scale),
                         static_cast<int>(area.area.width * scale), static_cast<int>(area.area.height * scale));
        EXPECT_GE(entry.filled ? testsupport::DrawnTextContrast(with, box)
                               : testsupport::AddedTextContrast(with, without),
                  kPGTextContrast);
        EXPECT_EQ(area.font.fontColor, entry.colour);
    }

    Graph graph = PlainGraph();
    GraphInfo &info = graph.GetInfo();
    info.graph_background_color = *wxBLACK;
    info.x_axis_info.active = true;
    // The axis's strip below the plot, where its title has room.
    info.graph_area_percent_rect = wxRect(20, 0, 60, 85);
    DashboardTextArea &labels = info.text_areas[static_cast<size_t>(info.x_axis_info.text_area_index)];
    labels.active = true;
    labels.font.fontColor = darkRed;
    const wxImage image = draw(graph);
    const wxRect title = graph.GetXAxisTitleRect();
    ASSERT_FALSE(title.IsEmpty());
    EXPECT_GE(testsupport::DrawnTextContrast(image, title), kPGTextContrast) << "the frame axis's title";
    EXPECT_EQ(labels.font.fontColor, darkRed);
}

namespace {

wxColour ColourOf(const TiXmlElement *holder)
{
    const TiXmlElement *rgb = holder ? holder->FirstChildElement("color_rgb") : nullptr;
    const auto channel = [rgb](const char *name) {
        const TiXmlElement *e = rgb ? rgb->FirstChildElement(name) : nullptr;
        return e && e->GetText() ? std::atoi(e->GetText()) : 0;
    };
    return wxColour(channel("red"), channel("green"), channel("blue"));
}

} // namespace

// Every text of the shipped graph layouts (tick labels, values, titles) reads on what it is drawn
// on: its own fill, or the graph's background where it has none.
TEST(ShippedGraphTexts, EveryTextReadsOnItsBackground)
{
    int checked = 0;
    for (const char *name : {"vdash/metric_graphs.vdl", "vdash/dashboard_c.vdl"}) {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str())) << name;
        const TiXmlElement *layout = document.RootElement()->FirstChildElement("virtual_dashboard_layout");
        ASSERT_NE(layout, nullptr);
        for (const TiXmlElement *graph = layout->FirstChildElement("graph"); graph;
             graph = graph->NextSiblingElement("graph")) {
            const TiXmlElement *info = graph->FirstChildElement("graph_info");
            ASSERT_NE(info, nullptr);
            const wxColour backdrop = ColourOf(info->FirstChildElement("graph_background_color"));
            for (const TiXmlElement *slot = info->FirstChildElement(); slot; slot = slot->NextSiblingElement()) {
                const TiXmlElement *area = slot->FirstChildElement("dashboard_text_area");
                if (!area)
                    continue;
                const TiXmlElement *transparent = area->FirstChildElement("transparent_background");
                const bool own = !(transparent && transparent->GetText() && std::string(transparent->GetText()) == "yes");
                const wxColour behind = own ? ColourOf(area->FirstChildElement("background_color")) : backdrop;
                const TiXmlElement *font = area->FirstChildElement("font_info");
                const TiXmlElement *dashboardFont = font ? font->FirstChildElement("dashboard_font") : nullptr;
                ASSERT_NE(dashboardFont, nullptr) << name << " " << slot->Value();
                const wxColour ink = ColourOf(dashboardFont->FirstChildElement("font_color"));
                EXPECT_GE(PGContrastRatio(ink, behind), 4.5)
                    << name << " " << slot->Value() << " " << ink.GetAsString(wxC2S_CSS_SYNTAX).utf8_string()
                    << " on " << behind.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 5);
}
