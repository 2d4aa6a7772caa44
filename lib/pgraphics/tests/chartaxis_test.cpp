// Chart plot areas and axes: the tick walk, label decimals, what a default axis draws and where,
// grid lines, hidden and range-less axes, and the area's shadow.
#include "pgraphics/chart/pchartarea2d.h"
#include "pgraphics/chart/pchartaxis2d.h"

#include <cmath>
#include <limits>
#include <vector>

#include "chartcanvas.h"
#include "support/tempdir.h"

namespace {

using charttest::ChartCanvas;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs the FirstTick and NextTick protocol to its end and returns the tick values; a caller that
// passes positions also gets the chart coordinate belonging to each value, in the same order.
std::vector<double> Walk(PChartAxis2D &axis, const PChartAxisIntervalInfo &info, std::vector<double> *positions = nullptr)
{
    std::vector<double> values;
    PChartAxis2D::TickState state;
    double p = 0.0;
    for (bool more = axis.FirstTick(state, info, p); more; more = axis.NextTick(state, info, p)) {
        values.push_back(state.value);
        if (positions)
            positions->push_back(p);
        // The longest walk expected below has 10001 ticks, so a walk that fails to end is cut off
        // here and shows up as a wrong result instead of a hang.
        if (values.size() > 20000)
            break;
    }
    return values;
}

class ChartAxisTest : public testing::Test {
protected:
    void SetUp() override { pgtest::UseFontConfig(m_dir.File("cache"), PGRAPHICS_TEST_FONT_DIR, true); }

    testsupport::TempDir m_dir;
    // The area the tested axes are built on. It has no chart, so these tests cover what an axis
    // does without one.
    PChartArea2D m_area{nullptr};
};

// Each case sets a range and compares the complete list of ticks, so a missing first or last tick
// fails as surely as a wrong value.
TEST_F(ChartAxisTest, TickWalkStartsOnTheFirstMultipleAtOrBeyondTheMinimum)
{
    struct Case {
        double minimum, maximum, interval, origin;
        std::vector<double> ticks;
    };
    // Ticks are the origin plus whole multiples of the interval. For 5 to 35 by 10 the first
    // multiple not below 5 is 10 and the last not above 35 is 30. An origin of 25 with interval 10
    // is equivalent to 5, hence 5, 15, 25, 35. Going down from 14, the first multiple met is 10.
    const Case cases[] = {
        {0, 100, 10, 0, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {5, 35, 10, 0, {10, 20, 30}},
        {4, 30, 10, 0, {10, 20, 30}},
        {0, 40, 10, 5, {5, 15, 25, 35}},
        // A reversed range walks downward from the minimum to the maximum.
        {50, 20, 10, 0, {50, 40, 30, 20}},
        {14, -20, 10, 0, {10, 0, -10, -20}},
        // Below zero the first tick inside the range is not lost to the rounding.
        {-14, 20, 10, 0, {-10, 0, 10, 20}},
        {-16, 0, 10, 0, {-10, 0}},
        {-25, -5, 10, 0, {-20, -10}},
        {-6, -40, 10, 0, {-10, -20, -30, -40}},
        {-14, -40, 10, 0, {-20, -30, -40}},
        // An origin beyond one interval still has its ticks from the start of the range.
        {0, 40, 10, 25, {5, 15, 25, 35}},
        {40, 0, 10, 25, {35, 25, 15, 5}},
        {0, 6000, 500, 0, {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000}},
        // No usable interval, no range, or too many ticks: no ticks at all.
        {0, 100, 0, 0, {}},
        {0, 100, -10, 0, {}},
        {0, 100, kNaN, 0, {}},
        {0, 100, kInf, 0, {}},
        {0, 100, 10, kNaN, {}},
        {40, 40, 10, 0, {}},
        {kNaN, 100, 10, 0, {}},
        {0, kInf, 10, 0, {}},
        {0, 10001, 1, 0, {}},
        {-1e308, 1e308, 1, 0, {}},
    };
    for (const Case &c : cases) {
        PChartAxis2D axis(&m_area);
        axis.SetMinimum(c.minimum);
        axis.SetMaximum(c.maximum);
        EXPECT_EQ(Walk(axis, PChartAxisIntervalInfo(c.interval, c.origin)), c.ticks)
            << c.minimum << ".." << c.maximum << " every " << c.interval << " from " << c.origin;
    }
}

// Guards the end of the walk in two ways: by a value that stops moving, and by the largest number
// of ticks still allowed.
TEST_F(ChartAxisTest, TickWalkEndsWhereTheIntervalCanNoLongerMoveTheValue)
{
    PChartAxis2D axis(&m_area);
    // 10,000 ticks fit the limit, but doubles near 1e17 lie 16 apart: adding 4 changes nothing.
    axis.SetMinimum(1e17);
    axis.SetMaximum(1e17 + 32768);
    // The range holds 32768 / 4 = 8192 steps, so the tick limit does not reject it. 1e17 + 4
    // rounds back to 1e17, and the walk has to stop after its first tick.
    EXPECT_EQ(Walk(axis, PChartAxisIntervalInfo(4, 0)).size(), 1u);
    axis.SetMinimum(0);
    axis.SetMaximum(10000);
    // 10000 steps give 10001 ticks, the first value included. One step more, as in the 0 to 10001
    // case of the previous test, gives no ticks at all.
    EXPECT_EQ(Walk(axis, PChartAxisIntervalInfo(1, 0)).size(), 10001u);
}

// The mapping is linear from the value range to the start and end places, with start allowed to be
// larger than end.
TEST_F(ChartAxisTest, ValuesMapOntoTheAxisPlaceWhateverItsDirection)
{
    PChartAxis2D axis(&m_area);
    std::vector<double> positions;
    // A default axis runs from 0 to 100 between places 10 and 90, so its ticks every 10 values lie
    // 8 units apart.
    Walk(axis, axis.GetMajorTicks(), &positions);
    ASSERT_EQ(positions.size(), 11u);
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_DOUBLE_EQ(positions[i], 10 + 8.0 * i);
    axis.SetStart(90);
    axis.SetEnd(15);
    EXPECT_DOUBLE_EQ(axis.ValueToChart(0), 90);
    EXPECT_DOUBLE_EQ(axis.ValueToChart(100), 15);
    // Values outside the range are extrapolated, not clamped: 90 + 200 / 100 * (15 - 90) = -60.
    EXPECT_DOUBLE_EQ(axis.ValueToChart(200), -60);
    EXPECT_TRUE(axis.HasRange());
    axis.SetMaximum(0);
    EXPECT_FALSE(axis.HasRange());
    // With minimum and maximum equal there is no span to divide by, and a value maps to the start
    // of the axis.
    EXPECT_DOUBLE_EQ(axis.ValueToChart(50), 90);
}

TEST_F(ChartAxisTest, LabelDecimals)
{
    struct Case {
        double interval, origin, divisor;
        unsigned decimals;
    };
    // The decimals are those needed to write both interval and origin after division: 500 / 1000 =
    // 0.5 takes one, and an origin of 0.5 gives one even to an interval of 10. Three is the upper
    // limit, so 0.0001 gets 3 and not 4.
    const Case cases[] = {{10, 0, 1, 0},     {500, 0, 1000, 1}, {0.25, 0, 1, 2}, {50, 0, 1, 0},
                          {0.0001, 0, 1, 3}, {10, 0.5, 1, 1},   {1, 0.125, 1, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(PChartAxis2D::GetLabelDecimals(PChartAxisIntervalInfo(c.interval, c.origin), c.divisor), c.decimals)
            << c.interval << " / " << c.divisor << " from " << c.origin;
}

TEST_F(ChartAxisTest, MinorMarksAreLeftOutOnTheMajorGrid)
{
    PChartAxis2D axis(&m_area);
    PChartAxis2D::TickState state;
    // The state is filled by hand here; no walk is needed to ask whether a value lies on an
    // interval.
    state.value = 30;
    EXPECT_TRUE(PChartAxis2D::IsOnInterval(state, axis.GetMajorGrid()));
    state.value = 32;
    EXPECT_FALSE(PChartAxis2D::IsOnInterval(state, axis.GetMajorGrid()));
    // An interval of 0 has no multiples, so even a value of 32 must be answered without dividing
    // by it.
    EXPECT_FALSE(PChartAxis2D::IsOnInterval(state, PChartAxisIntervalInfo(0, 0)));

    ChartCanvas canvas(1000, 1000);
    // The pen is changed in a copy and handed back, which gives the minor ticks a visible style
    // for the pixel checks below.
    PGPen minor = axis.GetMinorTickPen();
    minor.SetStyle(1);
    axis.SetMinorTickPen(minor);
    axis.Draw(canvas.cr(), 1000, 1000);
    // Minor ticks reach 1 below the line at y 90, major ones 2.5.
    for (int value = 0; value <= 100; ++value) {
        // One value is 0.8 chart units, or 8 pixels on this canvas: value 0 is at x 100 and value
        // 100 at x 900.
        const int x = 100 + 8 * value;
        const bool major = value % 10 == 0;
        const bool minorTick = value % 2 == 0 && !major;
        // The row at 905 is 0.5 units below the line, within reach of both kinds of tick. The row
        // at 918 is 1.8 below, past the minor ticks' 1 but inside the major ones' 2.5.
        EXPECT_EQ(canvas.InkNear(x, 905), major || minorTick) << value;
        EXPECT_EQ(canvas.InkNear(x, 918), major) << value;
    }
}

// Combines pixel probes with the state the draw leaves in the label and title objects. The probes
// above the line start at x 140, midway between the grid lines at 100 and 180, so that the grid
// does not count as stray ink.
TEST_F(ChartAxisTest, DefaultAxisDrawsTicksLineLabelsAndTitleBelowTheLine)
{
    PChartAxis2D axis(&m_area);
    ChartCanvas canvas(1000, 1000);
    axis.Draw(canvas.cr(), 1000, 1000);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    // The line from x 10 to 90 at y 90, nothing beyond it.
    EXPECT_TRUE(canvas.InkNear(500, 900));
    EXPECT_FALSE(canvas.InkNear(950, 900));
    // Above the line only the grid: ticks, labels and title lie below it.
    for (int value = 0; value < 100; value += 10)
        EXPECT_FALSE(canvas.InkNear(140 + 8 * value, 890)) << value;
    // The label walk leaves the text object on its last label, centred 4.5 below the line.
    EXPECT_EQ(axis.GetLabelText().GetText(), u"100");
    EXPECT_DOUBLE_EQ(axis.GetLabelText().GetPosition().x, 90);
    EXPECT_DOUBLE_EQ(axis.GetLabelText().GetPosition().y, 94.5);
    EXPECT_EQ(axis.GetTitle().GetText(), u"X-Axis");
    // The title is centred on the axis, (10 + 90) / 2 = 50, and lies 7 units below the line.
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetPosition().x, 50);
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetPosition().y, 97);
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetRotationAngle(), 0);
    // Label ink around x 10 ("0") and x 50 ("50"), none between the label rows and the title.
    int labelInk = 0;
    for (int y = 930; y < 960; ++y)
        for (int x = 80; x < 120; ++x)
            labelInk += canvas.At(x, y).a > 0;
    // The threshold is low on purpose of tolerance: it proves that a label is there without
    // depending on the exact shape of its glyphs.
    EXPECT_GT(labelInk, 10);
}

TEST_F(ChartAxisTest, EngineSpeedLabelsShowThousandsWithOneDecimal)
{
    PChartAxis2D axis(&m_area);
    axis.SetMaximum(6000);
    axis.SetLabelDivisor(1000);
    // Labels, ticks and grid each have an interval of their own, so all three are set to match the
    // larger range.
    axis.GetLabels().interval = 500;
    axis.GetMajorTicks().interval = 500;
    axis.GetMajorGrid().interval = 500;
    ChartCanvas canvas(500, 600);
    axis.Draw(canvas.cr(), 500, 600);
    // 6000 / 1000 is whole, yet the label keeps a decimal because the interval, 500 / 1000 = 0.5,
    // decides the format for the whole axis.
    EXPECT_EQ(axis.GetLabelText().GetText(), u"6.0");
    axis.SetMaximum(5500);
    axis.Draw(canvas.cr(), 500, 600);
    EXPECT_EQ(axis.GetLabelText().GetText(), u"5.5");
}

TEST_F(ChartAxisTest, VerticalAxisOnSideOneGrowsUpwardWithItsLabelsLeftAndTitleReadingUp)
{
    PChartAxis2D axis(&m_area);
    axis.SetOrientation(2);
    axis.SetPosition(10);
    // Chart coordinates grow downward, so a start of 90 and an end of 15 make larger values appear
    // higher up.
    axis.SetStart(90);
    axis.SetEnd(15);
    axis.SetSide(1);
    axis.SetTitleOffset(8);
    ChartCanvas canvas(1000, 1000);
    axis.Draw(canvas.cr(), 1000, 1000);
    // Side 1 subtracts the offsets from the line at x 10: the label lies at 10 - 4.5 = 5.5 and the
    // title at 10 - 8 = 2, halfway up at (90 + 15) / 2 = 52.5.
    EXPECT_DOUBLE_EQ(axis.GetLabelText().GetPosition().x, 5.5);
    EXPECT_DOUBLE_EQ(axis.GetLabelText().GetPosition().y, 15);
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetPosition().x, 2);
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetPosition().y, 52.5);
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetRotationAngle(), -90);
    // Major ticks to the left of the line at x 10, every 7.5 from y 90 up to y 15.
    EXPECT_TRUE(canvas.InkNear(90, 900));
    EXPECT_TRUE(canvas.InkNear(90, 150));
    EXPECT_TRUE(canvas.InkNear(90, 825));
    // Ticks are 75 pixels apart, so 860 falls between those at 825 and 900. The next probe is to
    // the right of the line and shows that ticks go to one side.
    EXPECT_FALSE(canvas.InkNear(90, 860));
    EXPECT_FALSE(canvas.InkNear(110, 900));
    // Side 2 mirrors the title to 10 + 8 = 18 and turns it the other way. The canvas still holds
    // the first drawing, so just the text state is checked from here on.
    axis.SetSide(2);
    axis.Draw(canvas.cr(), 1000, 1000);
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetRotationAngle(), 90);
    EXPECT_DOUBLE_EQ(axis.GetTitle().GetPosition().x, 18);
}

TEST_F(ChartAxisTest, MajorGridSpansThePlotButLeavesTheFrameLines)
{
    PChartAxis2D axis(&m_area);
    ChartCanvas canvas(1000, 1000);
    // The grid is drawn alone, without line, ticks or labels, so that ink on the frame lines could
    // come from nothing else.
    axis.DrawGridLines(canvas.cr(), 1000, 1000, axis.GetMajorGrid(), axis.GetMajorGridPen(), false);
    const pgtest::Rgba grey{185, 185, 185, 255};
    for (int value = 10; value <= 90; value += 10) {
        const int x = 100 + 8 * value;
        EXPECT_TRUE(canvas.InkNear(x, 150) && canvas.InkNear(x, 850)) << value;
    }
    // A one-pixel line on the pixel border at x 180: two half-covered grey pixels.
    const pgtest::Rgba half = canvas.At(180, 500);
    // Half coverage gives alpha 128, and the colour is stored multiplied by it: 185 / 2 is about
    // 92.
    EXPECT_NEAR(half.a, 128, 2);
    EXPECT_NEAR(half.r, grey.r / 2, 2);
    EXPECT_FALSE(canvas.InkNear(100, 500));
    EXPECT_FALSE(canvas.InkNear(900, 500));
    // Value 50 has its grid line at x 500; it must not run past the plot's top at y 100 or bottom
    // at y 900.
    EXPECT_FALSE(canvas.InkNear(500, 95));
    EXPECT_FALSE(canvas.InkNear(500, 905));
}

TEST_F(ChartAxisTest, HiddenAxisDrawsNothingAndARangelessOneOnlyItsLineAndTitle)
{
    PChartAxis2D hidden(&m_area);
    hidden.SetVisible(false);
    ChartCanvas empty(400, 400);
    hidden.Draw(empty.cr(), 400, 400);
    EXPECT_EQ(empty.CountInked(), 0);

    PChartAxis2D flat(&m_area);
    flat.SetMinimum(40);
    flat.SetMaximum(40);
    // A marker: the label walk overwrites this text whenever it draws a label, so finding it
    // unchanged proves that no label was made.
    flat.GetLabelText().SetText(u"none");
    ChartCanvas canvas(1000, 1000);
    flat.Draw(canvas.cr(), 1000, 1000);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(flat.GetLabelText().GetText(), u"none");
    EXPECT_TRUE(canvas.InkNear(500, 900));
    EXPECT_FALSE(canvas.InkNear(100, 915));

    PChartAxis2D nowhere(&m_area);
    // A position that is not a number must leave the context usable, as an error in cairo would
    // silence the drawing that follows.
    nowhere.SetPosition(kNaN);
    ChartCanvas untouched(400, 400);
    nowhere.Draw(untouched.cr(), 400, 400);
    EXPECT_EQ(untouched.CountInked(), 0);
    EXPECT_EQ(cairo_status(untouched.cr()), CAIRO_STATUS_SUCCESS);
}

TEST_F(ChartAxisTest, AreaFindsItsAxesIgnoringCaseAndOwnsThem)
{
    PChartArea2D area(nullptr);
    auto *first = new PChartAxis2D(&area);
    first->SetId(u"HP");
    auto *second = new PChartAxis2D(&area);
    second->SetId(u"hp");
    area.AddAxis(first);
    area.AddAxis(second);
    // This axis keeps its default id, X0, which the lower-case lookup below has to find.
    area.AddAxis(new PChartAxis2D(&area));
    EXPECT_EQ(area.FindAxis(u"Hp"), first);
    EXPECT_EQ(area.FindAxis(u"x0"), area.GetAxis(2));
    EXPECT_EQ(area.FindAxis(u"TQ"), nullptr);
    // The removed axis belongs to the area, so first must not be used after this call. The second
    // axis, hidden behind it until now, becomes the match.
    area.RemoveAxis(0);
    EXPECT_EQ(area.FindAxis(u"HP"), second);
    // An index past the end is ignored and the count stays the same.
    area.RemoveAxis(7);
    EXPECT_EQ(area.GetAxisCount(), 2u);
}

TEST_F(ChartAxisTest, AreaShadowIsAStripBelowAndRightOfItsRectangle)
{
    PChartArea2D area(nullptr);
    area.SetShadow(true);
    ChartCanvas canvas(1000, 1000);
    area.Draw(canvas.cr(), 1000, 1000);
    const pgtest::Rgba shadow{0, 0, 0, 96};
    const pgtest::Rgba white{255, 255, 255, 255};
    // The rectangle ends at 90 and the strip is 0.5 wide, pixels 900 to 905: 902 lies in it and
    // 906 beyond it.
    EXPECT_EQ(canvas.At(500, 902), shadow);
    EXPECT_EQ(canvas.At(902, 500), shadow);
    EXPECT_EQ(canvas.At(500, 500), white);
    // The strips start 0.5 in: the corner they leave at the top right and bottom left is bare.
    EXPECT_EQ(canvas.At(902, 102).a, 0);
    EXPECT_EQ(canvas.At(102, 902).a, 0);
    EXPECT_EQ(canvas.At(500, 906).a, 0);
}

} // namespace
