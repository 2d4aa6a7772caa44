// Line series and data items: straight, step and smooth runs, gaps, fills down to the X axis,
// shadows, clipping to the plot, the data-source calling order, and the twelve marker shapes.
#include "pgraphics/chart/pchart.h"
#include "pgraphics/chart/pchartarea2d.h"
#include "pgraphics/chart/pchartaxis2d.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartseries2dline.h"

#include "chartcanvas.h"

namespace {

using charttest::ChartCanvas;
using charttest::kNoValue;
using charttest::TableSource;

const pgtest::Rgba kMagenta{255, 0, 255, 255};
const pgtest::Rgba kGreen{0, 160, 0, 255};

// A plot area over the whole canvas whose axes map values 0 to 100 straight onto chart units,
// with the X axis line at baseY.
class Plot {
public:
    // Both axes run from 0 to 100, so on a 1000-pixel canvas one unit is 10 pixels and larger Y
    // values lie lower: value 5 is drawn at pixel 50, value 7 at 70. baseY moves the X axis line
    // alone, the level that fills go down to.
    explicit Plot(double baseY = 100)
    {
        area.SetX(0);
        area.SetY(0);
        area.SetWidth(100);
        area.SetHeight(100);
        auto *x = new PChartAxis2D(&area);
        x->SetStart(0);
        x->SetEnd(100);
        x->SetPosition(baseY);
        auto *y = new PChartAxis2D(&area);
        y->SetId(u"Y0");
        y->SetOrientation(2);
        y->SetStart(0);
        y->SetEnd(100);
        area.AddAxis(x);
        area.AddAxis(y);
    }
    // The series gets the address of source and reads it while drawing, so source must outlive the
    // last DrawSeries. The item added here is index 0, which tests reach through GetItem(0) to
    // adjust it before drawing.
    PChartSeries2DLine *Series(TableSource &source, int style = 0, bool shadow = false)
    {
        auto *series = new PChartSeries2DLine(&area, &source);
        series->SetLineStyle(style);
        auto *item = new PChartSeriesDataPid;
        item->SetShadow(shadow);
        series->AddItem(item);
        area.AddSeries(series);
        return series;
    }

    PChartArea2D area{nullptr};
};

// The samples land at pixels (10, 50), (20, 70) and (30, 60). A straight segment passes the
// midpoint (15, 60), while a step keeps the old height up to the next X and so passes (15, 50),
// then (20, 60) on the riser. Each of these two styles has the other's points as bare, so mixing
// them up fails both ways. The smooth case checks that the curve meets the samples and ends at the
// last one.
TEST(ChartSeriesTest, StraightStepAndSmoothStylesJoinTheSamples)
{
    struct Case {
        int style;
        std::vector<std::pair<int, int>> inked, bare;
    };
    // Samples (1, 5), (2, 7), (3, 6); 10 pixels per chart unit.
    const Case cases[] = {
        {0, {{15, 60}, {25, 65}}, {{15, 50}, {20, 60}}},
        // Steps: (1, 5) -> (2, 5) -> (2, 7) -> (3, 7) -> (3, 6).
        {1, {{15, 50}, {20, 60}, {25, 70}, {30, 65}}, {{15, 60}, {25, 65}}},
        {2, {{10, 50}, {20, 70}, {30, 60}}, {{15, 50}, {40, 60}}},
        // Unknown styles draw straight segments.
        {7, {{15, 60}, {25, 65}}, {{15, 50}, {20, 60}}},
    };
    for (const Case &c : cases) {
        Plot plot;
        TableSource source({{1, 5}, {2, 7}, {3, 6}});
        plot.Series(source, c.style);
        ChartCanvas canvas(1000, 1000);
        plot.area.DrawSeries(canvas.cr(), 1000, 1000);
        for (auto [x, y] : c.inked)
            EXPECT_TRUE(canvas.InkNear(x, y)) << "style " << c.style << " at " << x << ", " << y;
        for (auto [x, y] : c.bare)
            EXPECT_FALSE(canvas.InkNear(x, y)) << "style " << c.style << " at " << x << ", " << y;
    }
}

TEST(ChartSeriesTest, SmoothCurveOfTwoSamplesRunsBetweenThem)
{
    Plot plot;
    TableSource source({{1, 5}, {9, 5}});
    plot.Series(source, PChartSeries2DLine::kStyleSmooth);
    ChartCanvas canvas(1000, 1000);
    plot.area.DrawSeries(canvas.cr(), 1000, 1000);
    EXPECT_TRUE(canvas.InkNear(50, 50));
    EXPECT_FALSE(canvas.InkNear(95, 50));
}

// With baseY 10 the X axis line is at pixel 100 and the curve at 50, so the fill lies between
// those rows. The runs cover columns 10 to 40 and 60 to 90. Row 75 is read inside each, then in
// the gap at 50, where a fill that bridged the runs would show, and at 5, left of the first
// sample.
TEST(ChartSeriesTest, AGapSplitsTheCurveAndEachRunIsFilledDownToTheXAxisLine)
{
    // The gap is a sample without value, or one whose value is not a number.
    for (bool gapsAsFalse : {true, false}) {
        for (int style : {0, 2}) {
            Plot plot(10);
            TableSource source({{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, kNoValue}, {6, 5}, {7, 5}, {8, 5}, {9, 5}},
                               gapsAsFalse);
            PChartSeries2DLine *series = plot.Series(source, style, true);
            series->SetFill(true);
            series->GetItem(0)->GetFillBrush().SetColor(PGColor(0, 160, 0, 255));
            ChartCanvas canvas(1000, 1000);
            plot.area.DrawSeries(canvas.cr(), 1000, 1000);
            // A cairo error sticks to its context and turns later calls into no-ops, so one check
            // after drawing covers the whole series.
            EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
            EXPECT_EQ(canvas.At(25, 75), kGreen) << gapsAsFalse << style;
            EXPECT_EQ(canvas.At(75, 75), kGreen) << gapsAsFalse << style;
            EXPECT_EQ(canvas.At(50, 75).a, 0) << gapsAsFalse << style;
            EXPECT_EQ(canvas.At(5, 75).a, 0) << gapsAsFalse << style;
            // No shadow with fill on: nothing below the X axis line.
            EXPECT_EQ(canvas.At(25, 103).a, 0) << gapsAsFalse << style;
        }
    }
}

TEST(ChartSeriesTest, WithoutFillTheShadowIsTheCurveMovedByTheOffset)
{
    Plot plot;
    TableSource source({{1, 5}, {9, 5}});
    plot.Series(source, 0, true);
    ChartCanvas canvas(1000, 1000);
    plot.area.DrawSeries(canvas.cr(), 1000, 1000);
    // Line pen 0.25 around y 50 (48.75 to 51.25), its shadow 2.5 lower.
    EXPECT_EQ(canvas.At(50, 50), (pgtest::Rgba{255, 0, 0, 255}));
    // The rows are chosen clear of soft edges: row 50 lies wholly in the line, row 52 wholly in
    // the shadow (51.25 to 53.75) and row 55 past both. Rows 51 and 53 are only partly covered and
    // would give blended values.
    EXPECT_EQ(canvas.At(50, 52), (pgtest::Rgba{0, 0, 0, 128}));
    EXPECT_EQ(canvas.At(50, 55).a, 0);
}

// The gap at 3 leaves sample 2 as a run of one, with no second point to draw a line to. Markers go
// by sample and not by run, so (20, 50) is still filled, while the sample without value leaves
// (30, 50) empty.
TEST(ChartSeriesTest, ALoneSampleDrawsNoLineButItsMarker)
{
    Plot plot;
    TableSource source({{2, 5}, {3, kNoValue}, {6, 5}, {7, 5}});
    PChartSeries2DLine *series = plot.Series(source);
    series->GetItem(0)->SetMarkerStyle(1);
    series->GetItem(0)->SetMarkerSize(1);
    ChartCanvas canvas(1000, 1000);
    plot.area.DrawSeries(canvas.cr(), 1000, 1000);
    EXPECT_EQ(canvas.At(20, 50), kMagenta);
    EXPECT_FALSE(canvas.InkNear(30, 50));
    EXPECT_TRUE(canvas.InkNear(65, 50));
    // Markers lie above the line.
    EXPECT_EQ(canvas.At(60, 50), kMagenta);
}

TEST(ChartSeriesTest, WhatLiesBeyondThePlotRectangleIsCutOff)
{
    Plot plot;
    // The plot now covers pixels 200 to 800 across, while the samples lie at both ends of the 0 to
    // 100 range. Columns 150 and 850 are each 50 pixels outside it.
    plot.area.SetX(20);
    plot.area.SetWidth(60);
    TableSource source({{0, 50}, {100, 50}});
    plot.Series(source);
    ChartCanvas canvas(1000, 1000);
    plot.area.DrawSeries(canvas.cr(), 1000, 1000);
    EXPECT_FALSE(canvas.InkNear(150, 500));
    EXPECT_TRUE(canvas.InkNear(500, 500));
    EXPECT_FALSE(canvas.InkNear(850, 500));
    // The clip goes with the series: a later drawing reaches the whole canvas.
    cairo_rectangle(canvas.cr(), 0, 0, 10, 10);
    cairo_fill(canvas.cr());
    EXPECT_TRUE(canvas.InkNear(50, 50));
}

// asksSource records how far a draw gets: a missing axis or an unusable range stops it before an
// iterator is requested, whereas an empty table is noticed only after asking for one.
TEST(ChartSeriesTest, NothingIsDrawnWithoutSamplesAxesOrRange)
{
    struct Case {
        const char *what;
        std::vector<TableSource::Sample> samples;
        const char16_t *yAxis;
        double yMaximum;
        bool asksSource;
    };
    const Case cases[] = {
        {"no samples", {}, u"Y0", 100, true},
        {"no such Y axis", {{1, 5}, {2, 5}}, u"TQ", 100, false},
        {"Y axis without range", {{1, 5}, {2, 5}}, u"Y0", 0, false},
        {"Y axis with a NaN bound", {{1, 5}, {2, 5}}, u"y0", kNoValue, false},
    };
    for (const Case &c : cases) {
        Plot plot;
        plot.area.FindAxis(u"Y0")->SetMaximum(c.yMaximum);
        TableSource source(c.samples);
        PChartSeries2DLine *series = plot.Series(source);
        series->SetYAxisId(c.yAxis);
        // With a marker set, the zero ink count covers the marker pass as well as the line.
        series->GetItem(0)->SetMarkerStyle(2);
        ChartCanvas canvas(200, 200);
        plot.area.DrawSeries(canvas.cr(), 200, 200);
        EXPECT_EQ(canvas.CountInked(), 0) << c.what;
        EXPECT_EQ(source.iterators, c.asksSource ? 1 : 0) << c.what;
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS) << c.what;
    }
}

TEST(ChartSeriesTest, OneIteratorWalksEveryItemForItsLineThenForItsMarkers)
{
    Plot plot;
    TableSource source({{1, 1}, {2, 2}});
    PChartSeries2DLine *series = plot.Series(source);
    auto *second = new PChartSeriesDataPid;
    second->SetMarkerStyle(3);
    series->AddItem(second);
    ChartCanvas canvas(100, 100);
    plot.area.DrawSeries(canvas.cr(), 100, 100);
    EXPECT_EQ(source.iterators, 1);
    // Lines of both items, then the markers of the second (the first has none).
    EXPECT_EQ(source.log, "FGNGN" "FGNGN" "FGNGN");
}

TEST(ChartSeriesTest, ItemsFindTheirLegendsAndOnesWithoutALegendStillDraw)
{
    PChart chart;
    auto *area = new PChartArea2D(&chart);
    chart.AddArea(area);
    auto *axis = new PChartAxis2D(area);
    auto *yAxis = new PChartAxis2D(area);
    yAxis->SetId(u"Y0");
    yAxis->SetOrientation(2);
    area->AddAxis(axis);
    area->AddAxis(yAxis);
    TableSource source({{10, 10}, {90, 90}});
    auto *series = new PChartSeries2DLine(area, &source);
    auto *item = new PChartSeriesDataPid;
    item->SetLegendId(u"missing");
    // At 5 pixels per unit this gives a 5-pixel line that covers pixel (250, 250) completely. The
    // default 0.25 would be 1.25 pixels wide and leave a blended colour there.
    item->GetLinePen().SetWidth(1);
    series->AddItem(item);
    area->AddSeries(series);
    auto *legend = new PChartLegend;
    chart.AddLegend(legend);
    ChartCanvas canvas(500, 500);
    chart.Draw(canvas.cr(), 500, 500);
    EXPECT_EQ(legend->GetEntryCount(), 0u);
    // The curve from (10, 90) up to (90, 10) crosses the plot's middle.
    EXPECT_EQ(canvas.At(250, 250), (pgtest::Rgba{255, 0, 0, 255}));
}

TEST(ChartMarkerTest, EveryStyleDrawsItsShapeCentredOnThePointAndOthersNothing)
{
    // Runs past both ends of the valid range, so -1, 0, 13 and 14 must leave the canvas empty.
    for (int style = -1; style <= 14; ++style) {
        PChartSeriesDataPid item;
        item.SetShadow(false);
        item.SetMarkerStyle(style);
        ChartCanvas canvas(1000, 1000);
        // Size 6: 60 pixels across, centred on (500, 500).
        item.DrawMarker(canvas.cr(), 1000, 1000, 50, 50, 6);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        const bool shape = style >= 1 && style <= 12;
        if (!shape) {
            EXPECT_EQ(canvas.CountInked(), 0) << style;
            continue;
        }
        EXPECT_EQ(canvas.At(500, 500), kMagenta) << style;
        // The shape reaches 30 pixels from its centre, and 36 leaves room for the outline and soft
        // edges. Looking at every second pixel in both directions takes a quarter of the reads.
        int outside = 0;
        for (int y = 0; y < 1000; y += 2)
            for (int x = 0; x < 1000; x += 2)
                outside += canvas.At(x, y).a > 0 && (std::abs(x - 500) > 36 || std::abs(y - 500) > 36);
        EXPECT_EQ(outside, 0) << style;
        EXPECT_GT(canvas.CountInked(), 300) << style;
    }
}

TEST(ChartMarkerTest, ShapesHaveTheirOwnOutlines)
{
    struct Case {
        int style;
        std::pair<int, int> inked, bare;
    };
    // Size 6 at (500, 500): h = 30 pixels.
    const Case cases[] = {
        {1, {527, 527}, {540, 500}},
        {2, {527, 500}, {524, 524}},
        {3, {500, 527}, {520, 520}},
        {4, {525, 527}, {520, 480}},
        {5, {518, 518}, {500, 525}},
        {6, {500, 527}, {520, 520}},
        {7, {527, 500}, {500, 515}},
        {8, {500, 527}, {515, 500}},
        {9, {527, 500}, {512, 512}},
        {10, {500, 473}, {500, 527}},
        {11, {500, 473}, {527, 500}},
        {12, {500, 473}, {508, 476}},
    };
    // Each bare point but the first lies inside the 60-pixel box, so a plain square in place of
    // the shape fails. The circle, style 2, has radius 30: (527, 500) is 27 from the centre, while
    // (524, 524) is about 34 away and stays clear.
    for (const Case &c : cases) {
        PChartSeriesDataPid item;
        item.SetShadow(false);
        item.SetMarkerStyle(c.style);
        ChartCanvas canvas(1000, 1000);
        item.DrawMarker(canvas.cr(), 1000, 1000, 50, 50, 6);
        EXPECT_GT(canvas.At(c.inked.first, c.inked.second).a, 0) << c.style;
        EXPECT_EQ(canvas.At(c.bare.first, c.bare.second).a, 0) << c.style;
    }
}

TEST(ChartMarkerTest, SquareOfSizePointSixWithItsShadowFilledFirst)
{
    PChartSeriesDataPid item;
    item.SetMarkerStyle(1);
    ChartCanvas canvas(1000, 1000);
    item.DrawMarker(canvas.cr(), 1000, 1000, 50, 50, 0.6);
    // The square spans 497 to 503 with a one-pixel black outline; the shadow is moved by 2.5.
    EXPECT_EQ(canvas.At(500, 500), kMagenta);
    // The outline is centred on the edge and reaches 503.5, and the shadow spans 499.5 to 505.5,
    // so pixel 504 shows shadow alone and 506 nothing. The shadow also lies under the centre,
    // which stays magenta only if the shadow is painted first. On the left the outline starts at
    // 496.5 and half covers pixel 496, hence the check for some alpha with no red.
    EXPECT_EQ(canvas.At(504, 504), (pgtest::Rgba{0, 0, 0, 128}));
    EXPECT_EQ(canvas.At(495, 500).a, 0);
    EXPECT_EQ(canvas.At(500, 506).a, 0);
    EXPECT_GT(canvas.At(496, 500).a, 0);
    EXPECT_EQ(canvas.At(496, 500).r, 0);
}

TEST(ChartMarkerTest, CircleIsAnEllipseOnAWindowThatIsNotSquare)
{
    PChartSeriesDataPid item;
    item.SetShadow(false);
    item.SetMarkerStyle(2);
    // One unit is 10 pixels across but 5 down, so the centre is pixel (500, 250). Column 526 and
    // row 262 lie inside the half-axes of 30 and 15, column 533 and row 268 beyond them and their
    // outline.
    ChartCanvas canvas(1000, 500);
    item.DrawMarker(canvas.cr(), 1000, 500, 50, 50, 6);
    // Radius 3 chart units: 30 pixels across, 15 down.
    EXPECT_EQ(canvas.At(526, 250), kMagenta);
    EXPECT_EQ(canvas.At(533, 250).a, 0);
    EXPECT_EQ(canvas.At(500, 262), kMagenta);
    EXPECT_EQ(canvas.At(500, 268).a, 0);
}

} // namespace
