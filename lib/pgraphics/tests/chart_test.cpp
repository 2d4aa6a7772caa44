// The chart as a whole: its drawing passes through the off-screen surface, the surface's life,
// sizes and targets it refuses, and the dyno graph against its reference image.
#include "pgraphics/chart/pchart.h"
#include "pgraphics/chart/pchartarea2d.h"
#include "pgraphics/chart/pchartaxis2d.h"
#include "pgraphics/chart/pchartseries2dline.h"

#include <limits>

#include "chartcanvas.h"
#include "support/dynochart.h"
#include "support/tempdir.h"

namespace {

using charttest::ChartCanvas;

const pgtest::Rgba kBackground{226, 230, 238, 255};

class ChartTest : public testing::Test {
protected:
    void SetUp() override { pgtest::UseFontConfig(m_dir.File("cache"), PGRAPHICS_TEST_FONT_DIR, true); }

    testsupport::TempDir m_dir;
};

TEST_F(ChartTest, AnEmptyChartPaintsOnlyItsBackgroundOpaque)
{
    PChart chart;
    pgtest::Canvas canvas(120, 80);
    chart.Draw(canvas.cr(), 120, 80);
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 120; x += 7)
            ASSERT_EQ(canvas.At(x, y), kBackground) << x << ", " << y;
    // The alpha of the colour is not used.
    chart.SetBackgroundColor(PGColor(10, 20, 30, 0));
    chart.Draw(canvas.cr(), 120, 80);
    EXPECT_EQ(canvas.At(60, 40), (pgtest::Rgba{10, 20, 30, 255}));
}

TEST_F(ChartTest, TheSurfaceIsKeptAtTheSameSizeAndRenewedForANewOne)
{
    PChart chart;
    pgtest::Canvas canvas(300, 200);
    EXPECT_EQ(chart.GetCache().GetSurface(), nullptr);
    chart.Draw(canvas.cr(), 300, 200);
    cairo_surface_t *first = chart.GetCache().GetSurface();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cairo_surface_get_content(first), CAIRO_CONTENT_COLOR);
    // Held here, the old surface cannot share its address with a new one.
    cairo_surface_reference(first);
    chart.Draw(canvas.cr(), 300, 200);
    EXPECT_EQ(chart.GetCache().GetSurface(), first);
    chart.Draw(canvas.cr(), 300, 150);
    EXPECT_NE(chart.GetCache().GetSurface(), first);
    EXPECT_EQ(cairo_surface_get_reference_count(first), 1u);
    EXPECT_EQ(chart.GetCache().GetWidth(), 300u);
    EXPECT_EQ(chart.GetCache().GetHeight(), 150u);
    cairo_surface_destroy(first);
}

TEST_F(ChartTest, SizesWithoutPixelsAndSurfacesThatCannotBeMadeDrawNothing)
{
    PChart chart;
    chart.AddArea(new PChartArea2D(&chart));
    struct Case {
        int width, height;
    };
    for (const Case &c : {Case{0, 100}, Case{100, 0}, Case{-5, 100}, Case{100, -1}, Case{40000, 10}}) {
        pgtest::Canvas canvas(50, 50);
        chart.Draw(canvas.cr(), c.width, c.height);
        EXPECT_EQ(canvas.CountInked(), 0) << c.width << " x " << c.height;
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    }
    // A context already in error has no target to make the surface like.
    cairo_surface_t *broken = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 50, 50);
    cairo_t *cr = cairo_create(broken);
    cairo_scale(cr, 0, 0);
    ASSERT_NE(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    chart.Draw(cr, 50, 50);
    cairo_destroy(cr);
    cairo_surface_finish(broken);
    cr = cairo_create(broken);
    chart.Draw(cr, 50, 50);
    cairo_destroy(cr);
    cairo_surface_destroy(broken);
    chart.Draw(static_cast<cairo_t *>(nullptr), 50, 50);
    // After all of these a good target is drawn as ever.
    pgtest::Canvas canvas(50, 50);
    chart.Draw(canvas.cr(), 50, 50);
    EXPECT_EQ(canvas.At(2, 2), kBackground);
}

TEST_F(ChartTest, TheChartOwnsWhatIsAddedAndRemovesItByIndex)
{
    PChart chart;
    for (int i = 0; i < 3; ++i) {
        chart.AddText(new PGText);
        chart.AddPicture(new PGPicture);
        chart.AddLegend(new PChartLegend);
        chart.AddArea(new PChartArea2D(&chart));
    }
    PGText *last = chart.GetText(2);
    chart.RemoveText(0);
    chart.RemoveText(9);
    EXPECT_EQ(chart.GetTextCount(), 2u);
    EXPECT_EQ(chart.GetText(1), last);
    chart.RemovePicture(1);
    chart.RemoveLegend(2);
    chart.RemoveArea(0);
    EXPECT_EQ(chart.GetPictureCount(), 2u);
    EXPECT_EQ(chart.GetLegendCount(), 2u);
    EXPECT_EQ(chart.GetAreaCount(), 2u);
    chart.RemoveAllTexts();
    EXPECT_EQ(chart.GetTextCount(), 0u);
}

// The dyno graph of a 60-sample pull at 500 x 600, as the performance tools draw it.
void DrawDyno(pgtest::Canvas &canvas, chartfixture::DynoSource &source)
{
    PChart chart;
    chartfixture::BuildDynoChart(chart, &source, true);
    chart.Draw(canvas.cr(), canvas.width(), canvas.height());
}

TEST_F(ChartTest, DynoGraphMatchesTheReference)
{
    chartfixture::DynoSource source(chartfixture::MakePull(60));
    pgtest::Canvas canvas(500, 600);
    DrawDyno(canvas, source);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "chart_dyno"));
}

TEST_F(ChartTest, DynoGraphKeysItsCurvesAndKeepsTheMaximaLines)
{
    chartfixture::DynoSource source(chartfixture::MakePull(60));
    PChart chart;
    chartfixture::BuildDynoChart(chart, &source, true);
    pgtest::Canvas canvas(500, 600);
    for (int draw = 0; draw < 2; ++draw) {
        chart.Draw(canvas.cr(), 500, 600);
        PChartLegend *key = chart.FindLegend(u"L1");
        ASSERT_EQ(key->GetEntryCount(), 2u);
        EXPECT_EQ(key->GetEntry(0)->text, u"Power (HP)");
        EXPECT_EQ(key->GetEntry(1)->text, u"Torque (Ft/lbs)");
        PChartLegend *maxima = chart.FindLegend(u"l2");
        ASSERT_EQ(maxima->GetEntryCount(), 2u);
        EXPECT_EQ(maxima->GetEntry(1)->text, u"Max Torque: 396.78 @ 4230 RPM");
    }
    // Legend "L1" at (12, 84): its first cell's sample line is red, the second's blue.
    // Cell (12.8, 84.8, 15.9, 1.9): sample 2.66 wide, shrunk from x 13.33 to 14.92 at y 85.75.
    const pgtest::Rgba red = canvas.At(int(14.1 * 5), int(85.75 * 6));
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 120);
    const pgtest::Rgba blue = canvas.At(int(31.6 * 5), int(85.75 * 6));
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 120);
}

TEST_F(ChartTest, BadSamplesAndRangesDrawWithoutErrorOrHang)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        double rpmMin, rpmMax, powerMax;
        bool poison;
    };
    const Case cases[] = {
        {"NaN, infinite and huge samples", 0, 6000, 500, true},
        {"reversed engine-speed range", 6000, 0, 500, false},
        {"empty engine-speed range", 3000, 3000, 500, false},
        {"empty power range", 0, 6000, 0, false},
        {"NaN power top", 0, 6000, nan, false},
        {"infinite engine-speed top", 0, inf, 500, false},
        {"a billion ticks", 0, 5e11, 500, false},
    };
    for (const Case &c : cases) {
        std::vector<chartfixture::DynoSample> samples = chartfixture::MakePull(40);
        if (c.poison) {
            samples[5].power = nan;
            samples[6].torque = inf;
            samples[7].rpm = nan;
            samples[20].power = -inf;
            samples[30].torque = 1e300;
            samples[31].power = -1e300;
        }
        chartfixture::DynoSource source(samples);
        PChart chart;
        chartfixture::BuildDynoChart(chart, &source, true);
        auto *rpm = static_cast<PChartAxis2D *>(chart.GetArea(0)->FindAxis(u"X0"));
        rpm->SetMinimum(c.rpmMin);
        rpm->SetMaximum(c.rpmMax);
        chart.GetArea(0)->FindAxis(u"HP")->SetMaximum(c.powerMax);
        pgtest::Canvas canvas(500, 600);
        chart.Draw(canvas.cr(), 500, 600);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS) << c.what;
        // Whatever the data, the frame, legends and logo are there: the legend box is white.
        EXPECT_EQ(canvas.At(int(20 * 5), int(85.7 * 6)).a, 255) << c.what;
        // The drawing context survived the bad values: the logo drawn after the legends is there.
        EXPECT_GT(canvas.At(int(30 * 5), int(7.5 * 6)).r, 200) << c.what;
    }
}

} // namespace
