// The four gauge renderers drawing into real memory bitmaps of the toolkit: pixels where the
// face, bands, needles, fill and ticks must be, the texts handed to the text areas, and the
// faults a stored record can cause (no ticks, a range without width, a multiplier 0, formats that
// are no formats).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/pen.h>

#include "brevik/gauges/gaugelayers.h"
#include "brevik/gauges/gaugemeterrenderer.h"
#include "gaugetestsupport.h"
#include "brevik/gauges/gaugedrawing.h"
#include "pgraphics/pgcontrast.h"

using gaugetest::DrawGauge;
using gaugetest::GaugeOfType;
using gaugetest::RecordingHost;
using gaugetest::Rgb;

namespace {

const wxSize kSize(300, 225);
const std::string kBlack = "0,0,0";
const std::string kFace = "64,64,64";
const std::string kNeedle = "128,128,0";
const std::string kWhite = "255,255,255";
const std::string kMagentaText = "255,0,255";

std::vector<std::string> Texts(const std::vector<gaugetest::DrawnText> &drawn)
{
    std::vector<std::string> out;
    for (const auto &d : drawn)
        out.push_back(d.text);
    return out;
}

bool AllMagenta(const wxImage &image, const wxRect &part)
{
    for (int y = part.y; y < part.GetBottom() + 1; ++y) {
        for (int x = part.x; x < part.GetRight() + 1; ++x) {
            if (Rgb(image, x, y) != kMagentaText) {
                ADD_FAILURE() << "first other pixel (" << x << ", " << y << "): " << Rgb(image, x, y);
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(GaugeDial, DefaultsDrawFaceBandsScaleAndTexts)
{
    GaugeInfo info = GaugeOfType(GaugeTypeDial);
    RecordingHost host;
    const wxImage image = DrawGauge(info, host, kSize);
    EXPECT_EQ(Rgb(image, 2, 2), kBlack);         // background
    EXPECT_EQ(Rgb(image, 150, 200), kBlack);     // the open wedge below the centre
    EXPECT_EQ(Rgb(image, 150, 40), kFace);       // face at the top
    EXPECT_EQ(Rgb(image, 8, 107), "0,192,0");    // green band at 15, 95 % of the radius
    EXPECT_EQ(Rgb(image, 292, 107), "255,160,0"); // orange band at 85
    EXPECT_EQ(Rgb(image, 285, 144), "255,0,0");   // red band at 93
    EXPECT_EQ(Rgb(image, 150, 8), kWhite);        // the large tick at the top
    EXPECT_EQ(Rgb(image, 150, 112), kNeedle);     // pivot

    const std::vector<gaugetest::DrawnText> labels = host.In(info, GaugeTextTickLabels);
    // The scale's own numbers, with no multiplier beside them.
    EXPECT_EQ(Texts(labels), (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70",
                                                       "80", "90", "100"}));
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_TRUE(labels[0].allowAutoSize);
    EXPECT_FALSE(labels[1].allowAutoSize);
    // The first label sits at the lower left, the middle one at the top centre.
    EXPECT_LT(labels[0].x, 30.0);
    EXPECT_GT(labels[0].y, 50.0);
    const DashboardRectDouble &label = info.textAreas[GaugeTextTickLabels].area;
    EXPECT_NEAR(labels[5].x, 50.0 - label.width * 0.5, 0.01);
    EXPECT_NEAR(labels[5].y, 50.0 - 37.5 - label.height * 0.5, 0.01);
    EXPECT_TRUE(host.In(info, GaugeTextMultiplier).empty());
    EXPECT_EQ(Texts(host.In(info, GaugeTextTitle)), std::vector<std::string>{"\"TITLE\""});
    EXPECT_EQ(Texts(host.In(info, GaugeTextUnits)), std::vector<std::string>{"\"UNITS\""});
    EXPECT_EQ(Texts(host.In(info, GaugeTextValue)), std::vector<std::string>{"0"});
    EXPECT_EQ(Texts(host.In(info, GaugeTextValueMax)), std::vector<std::string>{"Max: 0"});
    EXPECT_TRUE(host.In(info, GaugeTextValueMin).empty()); // inactive by default
}

TEST(GaugeDial, NeedleFollowsTheValueClampedToTheRange)
{
    // The pixel half-way along the needle's direction at the start (145 screen degrees), the
    // middle (270) and the end (35) of the scale.
    const struct
    {
        double value;
        wxPoint needlePixel;
    } cases[] = {
        {0.0, {100, 137}},
        {-50.0, {100, 137}},
        {std::numeric_limits<double>::quiet_NaN(), {100, 137}},
        {50.0, {150, 70}},
        {100.0, {199, 137}},
        {1e308, {199, 137}},
    };
    const wxPoint all[] = {{100, 137}, {150, 70}, {199, 137}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        GaugeInfo info = GaugeOfType(GaugeTypeDial);
        RecordingHost host;
        host.value = c.value;
        const wxImage image = DrawGauge(info, host, kSize);
        for (const wxPoint &p : all)
            EXPECT_EQ(Rgb(image, p.x, p.y), p == c.needlePixel ? kNeedle : kFace) << p.x << "," << p.y;
    }
}

TEST(GaugeDial, PivotFollowsTheCurrentNeedleEvenWhenItIsHidden)
{
    GaugeInfo info = GaugeOfType(GaugeTypeDial);
    info.needles[GaugeNeedleCurrent].active = false;
    info.needles[GaugeNeedleCurrent].color = wxColour(0, 0, 200);
    RecordingHost host;
    host.value = 50.0;
    wxImage image = DrawGauge(info, host, kSize);
    EXPECT_EQ(Rgb(image, 150, 105), "0,0,200");
    EXPECT_EQ(Rgb(image, 150, 70), kFace);
    info.showPivot = false;
    image = DrawGauge(info, host, kSize);
    EXPECT_EQ(Rgb(image, 150, 105), kFace);
}

TEST(GaugeDial, BandsOutsideTheRangeAreNotDrawn)
{
    GaugeInfo info = GaugeOfType(GaugeTypeDial);
    info.colorBands[0].rangeMinimum = -10.0; // reaches below the range
    info.colorBands[2].rangeMaximum = 90.0;  // maximum not above its minimum
    RecordingHost host;
    const wxImage image = DrawGauge(info, host, kSize);
    EXPECT_EQ(Rgb(image, 8, 107), kFace);
    EXPECT_EQ(Rgb(image, 285, 144), kFace);
    EXPECT_EQ(Rgb(image, 292, 107), "255,160,0");
}

TEST(GaugeDial, PrintColoursReplaceBackgroundFaceOutlineAndTicks)
{
    GaugeInfo info = GaugeOfType(GaugeTypeDial);
    RecordingHost host;
    host.printWhite = true;
    host.printBlack = true;
    const wxImage image = DrawGauge(info, host, kSize);
    EXPECT_EQ(Rgb(image, 2, 2), kWhite);
    EXPECT_EQ(Rgb(image, 150, 40), kWhite);
    EXPECT_EQ(Rgb(image, 150, 8), kBlack);
    EXPECT_EQ(Rgb(image, 8, 107), "0,192,0"); // bands keep their colours
}

// On white paper without black text every kind's outline and ticks still show (3:1 on white),
// their hue kept; the stored colours stay.
TEST(GaugeKinds, OutlinesAndTicksPrintedOnWhiteStayVisible)
{
    for (int32_t type : {GaugeTypeDial, GaugeTypeBar, GaugeTypeAnalogMeter}) {
        SCOPED_TRACE(type);
        GaugeInfo info = GaugeOfType(type);
        info.gaugeOutlineColor = wxColour(230, 230, 230);
        info.largeTicks.tickColor = *wxWHITE;
        info.mediumTicks.tickColor = wxColour(255, 255, 200);
        RecordingHost host;
        host.printWhite = true;
        EXPECT_GE(PGContrastRatio(GaugeOutlineColour(info, host), *wxWHITE), 3.0);
        for (const GaugeTickInfo *ticks : {&info.largeTicks, &info.mediumTicks})
            EXPECT_GE(PGContrastRatio(GaugeTickColour(*ticks, host), *wxWHITE), 3.0);
        EXPECT_EQ(info.largeTicks.tickColor, *wxWHITE) << "the stored colour stays";
        host.printWhite = false;
        EXPECT_EQ(GaugeTickColour(info.largeTicks, host), *wxWHITE) << "on screen as stored";
    }
}

TEST(GaugeScale, StoredRecordsThatBreakTheArithmeticStillDraw)
{
    // Each case changes a default dial (and bar and meter, which share the scale rules) and names
    // the tick labels that must be drawn.
    const struct
    {
        const char *what;
        std::function<void(GaugeInfo &)> change;
        std::vector<std::string> labels;
    } cases[] = {
        {"no large-tick intervals: the first tick only", [](GaugeInfo &g) { g.largeTicks.tickCount = 0; },
         {"0"}},
        {"no large ticks at all", [](GaugeInfo &g) { g.largeTicks.tickCount = -1; }, {}},
        {"multiplier 0 divides by 1", [](GaugeInfo &g) { g.gaugeMultiplier = 0; },
         {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {"a range without width",
         [](GaugeInfo &g) {
             g.rangeMinimum = 50.0;
             g.rangeMaximum = 50.0;
             g.largeTicks.tickCount = 2;
         },
         {"50", "50", "50"}},
        {"a range that is no number",
         [](GaugeInfo &g) {
             g.rangeMaximum = std::numeric_limits<double>::quiet_NaN();
             g.largeTicks.tickCount = 1;
         },
         {"nan", "nan"}},
        {"a label format with two conversions is drawn literally",
         [](GaugeInfo &g) {
             g.textAreas[GaugeTextTickLabels].format = "%s%s%n";
             g.largeTicks.tickCount = 1;
         },
         {"%s%s%n", "%s%s%n"}},
        {"a width beyond three digits is drawn literally",
         [](GaugeInfo &g) {
             g.textAreas[GaugeTextTickLabels].format = "%99999f";
             g.largeTicks.tickCount = 1;
         },
         {"%99999f", "%99999f"}},
    };
    for (int32_t type : {GaugeTypeDial, GaugeTypeBar, GaugeTypeAnalogMeter}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type));
            GaugeInfo info = GaugeOfType(type);
            c.change(info);
            RecordingHost host;
            host.value = 42.0;
            DrawGauge(info, host, kSize);
            EXPECT_EQ(Texts(host.In(info, GaugeTextTickLabels)), c.labels);
        }
    }
}

TEST(GaugeScale, HugeStoredTickCountsAreKeptToTheDialogsLargest)
{
    GaugeInfo info = GaugeOfType(GaugeTypeDial);
    info.largeTicks.tickCount = 2000000000;
    info.mediumTicks.tickCount = 2000000000;
    info.smallTicks.tickCount = 2000000000;
    info.textAreas[GaugeTextTickLabels].active = true;
    RecordingHost host;
    DrawGauge(info, host, wxSize(60, 45));
    EXPECT_EQ(host.In(info, GaugeTextTickLabels).size(), 101u);
}

TEST(GaugeScale, MediumCountZeroDrawsNoSmallTicks)
{
    // Small ticks in a colour of their own, long enough to cross the face near the top.
    GaugeInfo info = GaugeOfType(GaugeTypeDial);
    info.smallTicks.tickCount = 9;
    info.smallTicks.tickLength = 15;
    info.smallTicks.tickWidth = 3;
    info.smallTicks.tickColor = wxColour(0, 0, 255);
    RecordingHost host;
    auto bluePixels = [&](const GaugeInfo &g) {
        GaugeInfo copy = g;
        const wxImage image = DrawGauge(copy, host, kSize);
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x)
                count += Rgb(image, x, y) == "0,0,255";
        return count;
    };
    EXPECT_GT(bluePixels(info), 50);
    info.mediumTicks.tickCount = 0;
    EXPECT_EQ(bluePixels(info), 0);
}

TEST(GaugeKinds, TypesOutsideTheFourDrawNothing)
{
    for (int32_t type : {4, -1, 1000}) {
        GaugeInfo info = GaugeOfType(type);
        RecordingHost host;
        const wxImage image = DrawGauge(info, host, kSize);
        EXPECT_TRUE(AllMagenta(image, wxRect(0, 0, 300, 225))) << type;
        EXPECT_TRUE(host.drawn.empty()) << type;
    }
}

TEST(GaugeDigital, ValueAreaTakesTheTextOrTheNumberItsFormatAsksFor)
{
    const struct
    {
        const char *format;
        const char *expected;
    } cases[] = {
        {"%s", "1234.5"},
        {"[%8s]", "[  1234.5]"},
        {"%.0f", "8"},
        {"%.2f rpm", "7.60 rpm"},
        {"%d", "7"},
        {"%s%s", "%s%s"},
        {"%n", "%n"},
    };
    for (const auto &c : cases) {
        GaugeInfo info = GaugeOfType(GaugeTypeDigital);
        info.textAreas[GaugeTextValue].format = c.format;
        RecordingHost host;
        host.value = 7.6;
        host.maximum = 99.4;
        const wxImage image = DrawGauge(info, host, kSize);
        EXPECT_EQ(Texts(host.In(info, GaugeTextValue)), std::vector<std::string>{c.expected})
            << c.expected;
        EXPECT_EQ(Texts(host.In(info, GaugeTextValueMax)), std::vector<std::string>{"Max: 99"});
        EXPECT_TRUE(host.In(info, GaugeTextTickLabels).empty());
        // No face, ticks or needles: the background alone.
        EXPECT_EQ(Rgb(image, 150, 112), kBlack);
        EXPECT_EQ(Rgb(image, 150, 8), kBlack);
    }
}

TEST(GaugeBar, FillRunsFromTheStartValueToTheClampedValue)
{
    // Default vertical bar: body x 105..194, y 11..212; scale 192 (minimum) up to 31.
    const struct
    {
        const char *what;
        std::function<void(GaugeInfo &)> change;
        double value;
        std::vector<wxPoint> filled;
        std::vector<wxPoint> face;
    } cases[] = {
        {"half way", [](GaugeInfo &) {}, 50.0, {{120, 150}, {120, 190}}, {{120, 80}, {120, 40}}},
        {"above the range", [](GaugeInfo &) {}, 500.0, {{120, 40}, {120, 190}}, {{120, 25}}},
        {"backward puts the minimum at the top", [](GaugeInfo &g) { g.direction = 1; }, 50.0,
         {{120, 40}, {120, 100}}, {{120, 130}, {120, 190}}},
        {"start inside the range fills toward a lower value",
         [](GaugeInfo &g) { g.barStartPosition = 50.0; }, 20.0, {{120, 120}, {120, 150}},
         {{120, 100}, {120, 175}}},
        {"start outside the range is not clamped", [](GaugeInfo &g) { g.barStartPosition = -50.0; },
         0.0, {{120, 205}, {120, 220}}, {{120, 150}}},
        {"hidden current needle hides the fill",
         [](GaugeInfo &g) { g.needles[GaugeNeedleCurrent].active = false; }, 50.0, {},
         {{120, 150}, {150, 112}}},
        {"horizontal", [](GaugeInfo &g) {
             g.barOrientation = 0;
             g.barArea = {5, 35, 90, 30};
         },
         50.0, {{80, 100}, {45, 100}}, {{220, 100}, {250, 100}}},
        {"horizontal backward", [](GaugeInfo &g) {
             g.barOrientation = 0;
             g.direction = 1;
             g.barArea = {5, 35, 90, 30};
         },
         50.0, {{220, 100}, {250, 100}}, {{80, 100}, {45, 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GaugeInfo info = GaugeOfType(GaugeTypeBar);
        c.change(info);
        RecordingHost host;
        host.value = c.value;
        const wxImage image = DrawGauge(info, host, kSize);
        for (const wxPoint &p : c.filled)
            EXPECT_EQ(Rgb(image, p.x, p.y), kNeedle) << p.x << "," << p.y;
        for (const wxPoint &p : c.face)
            EXPECT_EQ(Rgb(image, p.x, p.y), kFace) << p.x << "," << p.y;
    }
}

TEST(GaugeBar, LabelSidesFollowTheLabelPosition)
{
    // 'L' a label left of the vertical bar (first side), 'R' right of it, in drawing order.
    const struct
    {
        int32_t position;
        std::string sides;
    } cases[] = {
        {0, "LLLLLLLLLLL"},
        {1, "RRRRRRRRRRR"},
        {2, "LRLRLRLRLRLRLRLRLRLRLR"},
        {3, "LRLRLRLRLRL"},
        {4, "RLRLRLRLRLR"},
    };
    for (const auto &c : cases) {
        GaugeInfo info = GaugeOfType(GaugeTypeBar);
        info.barLabelPosition = c.position;
        RecordingHost host;
        DrawGauge(info, host, kSize);
        std::string sides;
        for (const auto &d : host.In(info, GaugeTextTickLabels))
            sides += d.x < 50.0 ? 'L' : 'R';
        EXPECT_EQ(sides, c.sides) << c.position;
    }
    // The first side's labels sit three quarters of the way from the bar to the area's edge.
    GaugeInfo info = GaugeOfType(GaugeTypeBar);
    RecordingHost host;
    DrawGauge(info, host, kSize);
    const auto labels = host.In(info, GaugeTextTickLabels);
    ASSERT_EQ(labels.size(), 11u);
    const double halfWidth = info.textAreas[GaugeTextTickLabels].area.width * 0.5;
    const double halfHeight = info.textAreas[GaugeTextTickLabels].area.height * 0.5;
    EXPECT_NEAR(labels[0].x, 27.0 * 100.0 / 300.0 - halfWidth, 1e-9);
    EXPECT_NEAR(labels[0].y, 192.0 * 100.0 / 225.0 - halfHeight, 1e-9);
    EXPECT_EQ(labels[10].text, "100");
    EXPECT_NEAR(labels[10].y, 31.0 * 100.0 / 225.0 - halfHeight, 1e-9);
}

TEST(GaugeMeter, CentreFollowsAngleAndOffsets)
{
    const struct
    {
        const char *what;
        std::function<void(GaugeInfo &)> change;
        wxPoint centre;
    } cases[] = {
        {"defaults: middle of the bottom edge", [](GaugeInfo &) {}, {150, 224}},
        {"offset 50 moves it half the width right", [](GaugeInfo &g) { g.analogMeterOffsetX = 50; },
         {300, 224}},
        {"offset -10 up", [](GaugeInfo &g) { g.analogMeterOffsetY = -10; }, {150, 202}},
        {"angle 270: the top edge", [](GaugeInfo &g) { g.centerPointAngle = 270.0; }, {150, 0}},
        {"a moved area", [](GaugeInfo &g) { g.area = wxRect(40, 30, 300, 225); }, {190, 254}},
    };
    for (const auto &c : cases) {
        GaugeInfo info = GaugeOfType(GaugeTypeAnalogMeter);
        c.change(info);
        EXPECT_EQ(GaugeMeterRenderer::GetMeterCenter(info), c.centre) << c.what;
    }
}

TEST(GaugeMeter, DrawsInsideItsAreaAndLeavesTheContextUnclipped)
{
    // The area in the middle of a larger picture, the pivot moved to its right edge so that
    // bands, arc and labels reach beyond it.
    GaugeInfo info = GaugeOfType(GaugeTypeAnalogMeter);
    info.area = wxRect(50, 50, 300, 225);
    info.analogMeterOffsetX = 50;
    RecordingHost host;
    host.value = 50.0;
    wxBitmap bitmap(400, 325, 24);
    wxImage image;
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(gaugetest::kMagenta));
        dc.Clear();
        DrawGaugeStaticLayer(dc, info, host);
        DrawGaugeLiveLayer(dc, info, host);
        // Whatever the box draws after the layers lands where it draws.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
        dc.DrawRectangle(0, 0, 20, 20);
    }
    image = bitmap.ConvertToImage();
    EXPECT_TRUE(AllMagenta(image, wxRect(351, 0, 49, 325)));
    EXPECT_TRUE(AllMagenta(image, wxRect(20, 276, 380, 49)));
    EXPECT_EQ(Rgb(image, 10, 10), "0,0,255");
    // The arc's top lies half the area's height above the pivot (350, 274).
    EXPECT_EQ(Rgb(image, 60, 60), kBlack);
}

TEST(GaugeMeter, NeedleAndOuterBorderDefaults)
{
    GaugeInfo info = GaugeOfType(GaugeTypeAnalogMeter);
    RecordingHost host;
    host.value = 50.0;
    wxImage image = DrawGauge(info, host, kSize);
    // Pivot (150, 224); the needle points straight up, 80 % of the 112.5-pixel radius.
    EXPECT_EQ(Rgb(image, 150, 180), kNeedle);
    EXPECT_EQ(Rgb(image, 150, 130), kBlack);
    // The arc passes (150, 112); the outer border, off by default, runs at 115 % of the radius,
    // above it, where otherwise only the white ticks are.
    auto outlineAbove = [](const wxImage &picture) {
        int count = 0;
        for (int y = 80; y < 105; ++y)
            for (int x = 100; x < 200; ++x)
                count += Rgb(picture, x, y) == "224,224,224";
        return count;
    };
    EXPECT_EQ(Rgb(image, 150, 112), "224,224,224");
    EXPECT_EQ(outlineAbove(image), 0);
    info.drawOuterBorder = true;
    image = DrawGauge(info, host, kSize);
    EXPECT_GT(outlineAbove(image), 100);
    // Labels at 125 % of the radius: the middle one above the pivot.
    const auto labels = host.In(info, GaugeTextTickLabels);
    ASSERT_EQ(labels.size(), 22u); // two paints
    EXPECT_NEAR(labels[5].x, 50.0 - info.textAreas[GaugeTextTickLabels].area.width * 0.5, 0.01);
}

// The labels show the scale's own numbers: a count whose step is no round number is drawn in
// the most round steps that divide the range (10 to 16 V in tens of 0.6 reads 10, 11, ... 16);
// the decimals are those the step needs; a multiplier comes only where a label would need more
// than four characters, and the labels times it give the scale's values.
TEST(GaugeScale, TickLabelsShowTheScalesOwnNumbers)
{
    const struct
    {
        const char *what;
        int32_t type;
        double minimum, maximum;
        int32_t count;
        const char *format;
        std::vector<std::string> labels;
        const char *multiplier;  // empty: none drawn
    } cases[] = {
        {"meter 10-16 V in 6", GaugeTypeAnalogMeter, 10, 16, 6, "%.0f", {"10", "11", "12", "13", "14", "15", "16"}, ""},
        {"meter 10-16 V in 10", GaugeTypeAnalogMeter, 10, 16, 10, "%.0f",
         {"10", "11", "12", "13", "14", "15", "16"}, ""},
        {"bar 0-120", GaugeTypeBar, 0, 120, 10, "%.0f", {"0", "20", "40", "60", "80", "100", "120"}, ""},
        {"dial 0-100", GaugeTypeDial, 0, 100, 10, "%.0f", {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}, ""},
        {"dial 0-8000", GaugeTypeDial, 0, 8000, 8, "%.0f",
         {"0", "1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000"}, ""},
        {"dial 0-1", GaugeTypeDial, 0, 1, 4, "%.0f", {"0.00", "0.25", "0.50", "0.75", "1.00"}, ""},
        {"dial 0-10000", GaugeTypeDial, 0, 10000, 10, "%.0f",
         {"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}, "x10"},
        {"dial -20000-20000", GaugeTypeDial, -20000, 20000, 4, "%.0f", {"-200", "-100", "0", "100", "200"}, "x100"},
        {"dial with own format", GaugeTypeDial, 10, 16, 2, "%.0f V", {"10 V", "13 V", "16 V"}, ""},
        {"dial with more decimals", GaugeTypeDial, 0, 100, 2, "%.2f", {"0.00", "50.00", "100.00"}, ""},
    };
    for (const auto &c : cases) {
        GaugeInfo info = GaugeOfType(c.type);
        info.rangeMinimum = c.minimum;
        info.rangeMaximum = c.maximum;
        info.largeTicks.tickCount = c.count;
        info.textAreas[GaugeTextTickLabels].format = c.format;
        RecordingHost host;
        DrawGauge(info, host, kSize);
        std::vector<std::string> labels = Texts(host.In(info, GaugeTextTickLabels));
        // The bar may label both sides; the first side is the list.
        labels.resize(std::min(labels.size(), c.labels.size()));
        EXPECT_EQ(labels, c.labels) << c.what;
        const std::vector<std::string> multiplier = Texts(host.In(info, GaugeTextMultiplier));
        EXPECT_EQ(multiplier, *c.multiplier ? std::vector<std::string>{c.multiplier} : std::vector<std::string>{})
            << c.what;
    }
}

// No value in the frame reads "--" on every kind; a parameter that is not being scanned says so
// where its maximum would read 0.
TEST(GaugeKinds, AMissingValueReadsDashesAndAParameterNotScannedSaysSo)
{
    for (int32_t type : {GaugeTypeDial, GaugeTypeDigital, GaugeTypeBar, GaugeTypeAnalogMeter}) {
        GaugeInfo info = GaugeOfType(type);
        if (type == GaugeTypeDigital)
            info.textAreas[GaugeTextValue].format = "%s";
        info.textAreas[GaugeTextValueMin].active = true;
        RecordingHost host;
        host.hasValue = false;
        host.valueText.clear();
        host.maximum = 80.0;
        DrawGauge(info, host, kSize);
        EXPECT_EQ(Texts(host.In(info, GaugeTextValue)), std::vector<std::string>{"--"}) << type;
        EXPECT_EQ(Texts(host.In(info, GaugeTextValueMax)), std::vector<std::string>{"Max: 80"}) << type;

        RecordingHost idle;
        idle.hasValue = false;
        idle.scanned = false;
        idle.valueText.clear();
        DrawGauge(info, idle, kSize);
        EXPECT_EQ(Texts(idle.In(info, GaugeTextValue)), std::vector<std::string>{"--"}) << type;
        EXPECT_EQ(Texts(idle.In(info, GaugeTextValueMax)), std::vector<std::string>{"Not scanned"}) << type;
        EXPECT_EQ(Texts(idle.In(info, GaugeTextValueMin)), std::vector<std::string>{"--"}) << type;
    }
}

namespace {

double Luminance(const wxColour &colour)
{
    const auto channel = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) + 0.0722 * channel(colour.Blue());
}

double Contrast(const wxColour &a, const wxColour &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Overlap(const DashboardRectDouble &a, const DashboardRectDouble &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

// A stale value is dimmed toward what it stands on (a dial's face, the others' background) on every kind, still readable on it, while the other
// texts keep their colours; the area's own colour is back once it is drawn.
TEST(GaugeKinds, AStaleValueIsDimmedAndStaysReadable)
{
    for (int32_t type : {GaugeTypeDial, GaugeTypeDigital, GaugeTypeBar, GaugeTypeAnalogMeter}) {
        GaugeInfo info = GaugeOfType(type);
        info.ApplyKindDefaults();
        info.textAreas[GaugeTextValueMax].active = true;
        const DashboardTextArea &value = info.textAreas[GaugeTextValue];
        const wxColour own = value.font.fontColor;
        const wxColour behind = !value.transparentBackground ? value.backgroundColor
                                : type == GaugeTypeDial      ? info.gaugeFaceColor
                                                             : info.gaugeBackgroundColor;
        for (bool stale : {false, true}) {
            RecordingHost host;
            host.value = 42.0;
            host.stale = stale;
            DrawGauge(info, host, kSize);
            const std::vector<gaugetest::DrawnText> values = host.In(info, GaugeTextValue);
            ASSERT_EQ(values.size(), 1u) << type;
            const wxColour drawn = values[0].colour;
            if (!stale) {
                EXPECT_EQ(drawn, own) << type;
                continue;
            }
            EXPECT_NE(drawn, own) << type;
            EXPECT_LT(std::abs(Luminance(drawn) - Luminance(behind)), std::abs(Luminance(own) - Luminance(behind)))
                << type;
            EXPECT_GE(Contrast(drawn, behind), 4.5) << type;
            for (const gaugetest::DrawnText &max : host.In(info, GaugeTextValueMax))
                EXPECT_EQ(max.colour, info.textAreas[GaugeTextValueMax].font.fontColor) << type;
            EXPECT_EQ(value.font.fontColor, own) << type;
        }
    }
}

// Each kind places its texts where they do not cover each other or the kind's own drawing; the
// texts on a fill of their own stay readable.
TEST(GaugeKinds, EachKindsDefaultsGiveItsTextsRoomOfTheirOwn)
{
    const GaugeTextAreaIndex texts[] = {GaugeTextTitle, GaugeTextMultiplier, GaugeTextUnits, GaugeTextValue,
                                        GaugeTextValueMax};
    for (int32_t type : {GaugeTypeDial, GaugeTypeDigital, GaugeTypeBar, GaugeTypeAnalogMeter}) {
        GaugeInfo info = GaugeOfType(type);
        info.ApplyKindDefaults();
        for (GaugeTextAreaIndex a : texts) {
            for (GaugeTextAreaIndex b : texts) {
                if (a < b && info.textAreas[a].active && info.textAreas[b].active) {
                    EXPECT_FALSE(Overlap(info.textAreas[a].area, info.textAreas[b].area))
                        << "kind " << type << ": areas " << a << " and " << b;
                }
            }
        }
        if (type == GaugeTypeBar) {
            for (GaugeTextAreaIndex a : texts)
                EXPECT_FALSE(Overlap(info.textAreas[a].area, info.barArea)) << "bar covers area " << a;
        }
        // A digital reading carries no multiplier: "x10" over "63" reads as 630.
        EXPECT_EQ(info.textAreas[GaugeTextMultiplier].active, type != GaugeTypeDigital) << type;
        for (const DashboardTextArea &area : info.textAreas) {
            if (!area.transparentBackground) {
                EXPECT_GE(Contrast(area.font.fontColor, area.backgroundColor), 3.0) << area.format;
            }
        }
    }
    // A new gauge keeps the dial's places, which stored gauges without text areas read as before.
    GaugeInfo fresh;
    GaugeInfo dial = fresh;
    dial.ApplyKindDefaults();
    for (int i = 0; i < GaugeTextAreaCount; ++i) {
        EXPECT_EQ(dial.textAreas[i].area.x, fresh.textAreas[i].area.x) << i;
        EXPECT_EQ(dial.textAreas[i].area.y, fresh.textAreas[i].area.y) << i;
        EXPECT_EQ(dial.textAreas[i].active, fresh.textAreas[i].active) << i;
    }
}

namespace {

// Whether any point of the box (hundredths of the area) lies on the band's ring. In hundredths
// the dial's face is a circle of radius 50 about (50, 50) whatever the area's aspect; angles run
// clockwise on screen from the right, as the renderer turns them.
bool BoxTouchesBand(const DashboardRectDouble &box, const GaugeInfo &info, const GaugeColorBand &band)
{
    const double span = info.arcSweep - 2.0 * info.margin;
    const double d = info.rangeMaximum - info.rangeMinimum;
    const double from = info.arcStart + info.margin + 90.0 + (band.rangeMinimum - info.rangeMinimum) / d * span;
    const double sweep = (band.rangeMaximum - band.rangeMinimum) / d * span;
    constexpr int kSteps = 40;
    for (int i = 0; i <= kSteps; ++i) {
        for (int j = 0; j <= kSteps; ++j) {
            const double dx = box.x + box.width * i / kSteps - 50.0;
            const double dy = box.y + box.height * j / kSteps - 50.0;
            const double radius = std::hypot(dx, dy) * 2.0;
            const double angle = std::atan2(dy, dx) * 180.0 / M_PI;
            const double along = std::fmod(angle - from + 720.0, 360.0);
            if (radius >= band.innerWidth && radius <= band.outerWidth && along <= sweep)
                return true;
        }
    }
    return false;
}

} // namespace

// A new dial as it is added: every tick label and the title, multiplier and readings are laid out
// where none covers another and no label or text reaches onto a colour band, on a square dial
// and on wide and tall ones. The boxes are the text areas the texts are fitted into.
TEST(GaugeDial, DefaultLabelsStandClearOfTheBandsAndTheTitleClearOfTheLabels)
{
    const GaugeTextAreaIndex others[] = {GaugeTextTitle, GaugeTextMultiplier, GaugeTextUnits,
                                         GaugeTextValue, GaugeTextValueMax};
    for (const wxSize &size : {wxSize(300, 300), wxSize(300, 225), wxSize(220, 300)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        GaugeInfo info;
        info.area = wxRect(wxPoint(0, 0), size);
        RecordingHost host;
        DrawGauge(info, host, size);
        std::vector<DashboardRectDouble> labels;
        for (const gaugetest::DrawnText &d : host.In(info, GaugeTextTickLabels))
            labels.push_back({d.x, d.y, d.area->area.width, d.area->area.height});
        ASSERT_EQ(labels.size(), 11u);
        std::vector<std::pair<std::string, DashboardRectDouble>> boxes;
        for (size_t i = 0; i < labels.size(); ++i)
            boxes.push_back({"label " + std::to_string(i), labels[i]});
        for (GaugeTextAreaIndex a : others) {
            if (info.textAreas[a].active)
                boxes.push_back({"text " + std::to_string(a), info.textAreas[a].area});
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(Overlap(boxes[i].second, boxes[j].second))
                    << boxes[i].first << " and " << boxes[j].first;
            }
            for (const GaugeColorBand &band : info.colorBands) {
                if (band.active) {
                    EXPECT_FALSE(BoxTouchesBand(boxes[i].second, info, band))
                        << boxes[i].first << " on the band " << band.rangeMinimum << "-" << band.rangeMaximum;
                }
            }
        }
    }
}

TEST(GaugeMeter, WithItsKindsDefaultsTheNeedleReachesTheArc)
{
    GaugeInfo info = GaugeOfType(GaugeTypeAnalogMeter);
    info.ApplyKindDefaults();
    RecordingHost host;
    host.value = 50.0;
    const wxImage image = DrawGauge(info, host, kSize);
    // Pivot (150, 224), arc at (150, 112): the needle (its fill or, at the narrow tip, its
    // outline) ends at the arc.
    EXPECT_TRUE(Rgb(image, 150, 118) == kNeedle || Rgb(image, 150, 118) == "255,255,0") << Rgb(image, 150, 118);
    EXPECT_EQ(Rgb(image, 150, 180), kNeedle);
}

// Below the minimum the needle rests on the scale's start, not beyond it.
TEST(GaugeMeter, ANeedleBelowTheMinimumRestsOnTheScalesStart)
{
    GaugeInfo info = GaugeOfType(GaugeTypeAnalogMeter);
    info.rangeMinimum = 10.0;
    info.rangeMaximum = 16.0;
    RecordingHost low;
    low.value = 0.0;
    RecordingHost start;
    start.value = 10.0;
    const wxImage below = DrawGauge(info, low, kSize);
    const wxImage atStart = DrawGauge(info, start, kSize);
    for (int y = 0; y < kSize.y; ++y)
        for (int x = 0; x < kSize.x; ++x)
            ASSERT_EQ(Rgb(below, x, y) == kNeedle, Rgb(atStart, x, y) == kNeedle) << x << "," << y;
}
