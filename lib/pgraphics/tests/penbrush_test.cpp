// Strokes and fills through pens and brushes on real surfaces.
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgpen.h"

#include <cmath>

#include "drawing.h"

namespace {

using pgtest::Canvas;
using pgtest::Rgba;

PArrayFloat64 Sizes(std::initializer_list<double> values)
{
    PArrayFloat64 a;
    for (double v : values)
        a.Add(v);
    return a;
}

// The summed alpha of one column or row, in pixels of full coverage.
double Coverage(Canvas &canvas, bool column, int index, int from, int to)
{
    double sum = 0;
    // An antialiased line of width 1.25 adds up to 1.25 however it straddles the pixels, so the
    // sum measures the stroke width to a fraction of a pixel. The range has to cross one line
    // only.
    for (int i = from; i < to; ++i)
        sum += (column ? canvas.At(index, i) : canvas.At(i, index)).a / 255.0;
    return sum;
}

TEST(PGPenTest, DefaultsAndCopies)
{
    PGPen pen;
    EXPECT_EQ(pen.GetWidth(), 0.25);
    EXPECT_TRUE(pen.IsUniformWidth());
    EXPECT_EQ(pen.GetDashSizes().GetCount(), 1u);
    EXPECT_EQ(pen.GetLineCap(), 0);
    EXPECT_FALSE(pen.IsStyleNone());
    pen.SetDashAndGapSizes(Sizes({3, 0, 2}), Sizes({1}));
    PGPen copy(pen);
    // Emptying the original after the copy was made shows that the copy keeps arrays of its own.
    pen.SetDashAndGapSizes(Sizes({}), Sizes({}));
    ASSERT_EQ(copy.GetDashSizes().GetCount(), 3u);
    EXPECT_EQ(*copy.GetDashSizes().ElementAt(2), 2);
}

TEST(PGPenTest, StyleNoneDrawsNothingAndKeepsThePathOnlyWhenAsked)
{
    Canvas canvas(10, 10);
    PGPen pen;
    pen.SetStyle(2);
    EXPECT_TRUE(pen.IsStyleNone());
    cairo_rectangle(canvas.cr(), 1, 1, 8, 8);
    // The second argument asks to keep the path. The keeping call has to come first, since the
    // other one leaves no path to check.
    pen.Stroke(canvas.cr(), true);
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    pen.Stroke(canvas.cr(), false);
    EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
    EXPECT_EQ(canvas.CountInked(), 0);
}

TEST(PGPenTest, DashPairsWithAZeroMemberAreLeftOut)
{
    // {3, 0, 2} with {1}: (3, 1) is kept, (0, 0) and (2, 0) are left out.
    Canvas canvas(40, 4);
    PGPen pen;
    // Width 2 about y 2 covers rows 1 and 2 completely, so the sampled alpha is exactly 0 or 255
    // with no blended values.
    pen.SetWidth(2);
    pen.SetColor(PGColor(0, 0, 0, 255));
    pen.SetDashAndGapSizes(Sizes({3, 0, 2}), Sizes({1}));
    cairo_move_to(canvas.cr(), 0, 2);
    cairo_line_to(canvas.cr(), 40, 2);
    pen.Stroke(canvas.cr(), false);
    // The one remaining pair repeats every 4 pixels: columns 0 to 2 are inked and column 3 is
    // clear, over four periods.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(canvas.At(x, 2).a, x % 4 == 3 ? 0 : 255) << x;
    // The dash is cleared afterwards.
    EXPECT_EQ(cairo_get_dash_count(canvas.cr()), 0);

    // Negative and non-finite lengths are left out too; they would put cairo in error for good.
    Canvas bad(40, 4);
    // The pairs are (-3, 1), (NAN, 1) and (3, INFINITY). Each has one unusable member, so no dash
    // remains and the line is solid, even at x 3, which was a gap before.
    pen.SetDashAndGapSizes(Sizes({-3, NAN, 3}), Sizes({1, 1, INFINITY}));
    cairo_move_to(bad.cr(), 0, 2);
    cairo_line_to(bad.cr(), 40, 2);
    pen.Stroke(bad.cr(), false);
    EXPECT_EQ(cairo_status(bad.cr()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(bad.At(3, 2).a, 255); // solid
}

TEST(PGPenTest, UniformWidthIsTheMeanAxisScaleInEveryDirection)
{
    for (bool uniform : {true, false}) {
        Canvas canvas(80, 40);
        cairo_scale(canvas.cr(), 4, 1);
        PGPen pen;
        // With uniform width both lines are 0.5 * (4 + 1) / 2 = 1.25 thick. Without it the
        // horizontal line takes the y scale, 0.5 * 1 = 0.5, and the vertical one the x scale, 0.5
        // * 4 = 2.
        pen.SetWidth(0.5);
        pen.SetUniformWidth(uniform);
        cairo_move_to(canvas.cr(), 2, 10);  // horizontal line at y 10
        cairo_line_to(canvas.cr(), 18, 10);
        cairo_move_to(canvas.cr(), 10, 15); // vertical line at device x 40
        cairo_line_to(canvas.cr(), 10, 38);
        pen.Stroke(canvas.cr(), false);
        // Column 20 above y 14 meets just the horizontal line, and row 30 between x 30 and 50 just
        // the vertical one.
        EXPECT_NEAR(Coverage(canvas, true, 20, 0, 14), uniform ? 1.25 : 0.5, 0.02);
        EXPECT_NEAR(Coverage(canvas, false, 30, 30, 50), uniform ? 1.25 : 2.0, 0.02);
        // The context's own matrix is back.
        cairo_matrix_t m;
        cairo_get_matrix(canvas.cr(), &m);
        EXPECT_EQ(m.xx, 4);
    }
}

TEST(PGBrushTest, StylesChooseHowToFill)
{
    // Styles 0, 2 and 7 all fill solid, while style 1 leaves the pixels untouched but still treats
    // the path as the flag asks.
    struct Case {
        int style;
        bool inked;
    } cases[] = {{0, true}, {2, true}, {7, true}, {1, false}};
    for (const Case &c : cases) {
        Canvas canvas(10, 10);
        PGBrush brush;
        brush.m_style = c.style;
        brush.SetColor(PGColor(0, 128, 0, 255));
        cairo_rectangle(canvas.cr(), 0, 0, 10, 10);
        brush.Fill(canvas.cr(), true);
        EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
        EXPECT_EQ(canvas.At(5, 5), c.inked ? (Rgba{0, 128, 0, 255}) : Rgba{}) << c.style;
        brush.Fill(canvas.cr(), false);
        EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
    }
}

// Red lines on a blue ground: because the brush colour is blue, a solid fallback can be told from
// a hatch by the pixel at (0, 0).
PGBrush Hatch(int style, double scale)
{
    PGBrush brush;
    brush.m_style = PGBrush::kStyleHatch;
    brush.m_hatchStyle = style;
    brush.m_hatchScale = scale;
    brush.m_hatchColor = PGColor(255, 0, 0, 255);
    brush.SetColor(PGColor(0, 0, 255, 255));
    return brush;
}

TEST(PGBrushTest, HatchIsLaidInDeviceSpaceAtTheMeanScale)
{
    // Scales 3 and 1 have a mean of 2, so the squares stay 2 by 2 instead of stretching to 3 by 1.
    // A negative scale counts by its size, and a rotation does not change the block.
    struct Case {
        double sx, sy, rotation;
        int block; // side of one checker square in device pixels
    } cases[] = {{1, 1, 0, 1}, {2, 2, 0, 2}, {3, 1, 0, 2}, {-2, -2, 0, 2}, {2, 2, M_PI, 2}, {1, 1, M_PI / 2, 1}};
    for (const Case &c : cases) {
        Canvas canvas(16, 16);
        cairo_translate(canvas.cr(), 8, 8);
        cairo_rotate(canvas.cr(), c.rotation);
        cairo_scale(canvas.cr(), c.sx, c.sy);
        // Large enough to cover the 16 by 16 canvas under each of these matrices.
        cairo_rectangle(canvas.cr(), -100, -100, 200, 200);
        // Hatch scale 5 makes a cell scale of 1 per device unit per user unit.
        Hatch(12, 5).Fill(canvas.cr(), false);
        EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
        EXPECT_EQ(canvas.At(0, 0), (Rgba{255, 0, 0, 255})) << c.sx << " " << c.rotation;
        EXPECT_EQ(canvas.At(c.block, 0), (Rgba{0, 0, 255, 255})) << c.sx << " " << c.rotation;
        EXPECT_EQ(canvas.At(c.block, c.block), (Rgba{255, 0, 0, 255})) << c.sx << " " << c.rotation;
    }
}

TEST(PGBrushTest, HatchThatCannotBeMadeFillsSolidInTheBrushColour)
{
    // Styles 61 and -1 lie just outside the valid range 0 to 60; the other brushes have a valid
    // style with a zero, negative, NaN or enormous scale.
    for (PGBrush brush : {Hatch(61, 5), Hatch(-1, 5), Hatch(12, 0), Hatch(12, -3), Hatch(12, NAN), Hatch(54, 1e6)}) {
        Canvas canvas(8, 8);
        cairo_rectangle(canvas.cr(), 0, 0, 8, 8);
        brush.Fill(canvas.cr(), true);
        EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
        EXPECT_EQ(canvas.At(0, 0), (Rgba{0, 0, 255, 255})) << brush.m_hatchStyle << " " << brush.m_hatchScale;
        // A second, neighbouring pixel is needed, since a single blue one could also be the ground
        // of a hatch.
        EXPECT_EQ(canvas.At(1, 0), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    }
}

} // namespace
