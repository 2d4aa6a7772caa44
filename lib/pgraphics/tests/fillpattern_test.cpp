// The hatch fill patterns: cells, sizes, colours and the refusals.
#include "pgraphics/pgfillpattern.h"

#include <cmath>
#include <set>
#include <string>

#include "drawing.h"

namespace {

using pgtest::Canvas;
using pgtest::Rgba;

const PGColor kFg(255, 0, 0, 255);
const PGColor kBg(0, 0, 255, 255);

// Takes over the caller's one reference to the pattern and drops it at the end of the scope.
// cairo_pattern_destroy accepts null, so a refused pattern can be held too. Do not copy a Pattern:
// both copies would drop the same reference.
struct Pattern {
    cairo_pattern_t *p;
    explicit Pattern(cairo_pattern_t *pattern) : p(pattern) {}
    ~Pattern() { cairo_pattern_destroy(p); }
    // The surface is borrowed from the pattern and lives no longer than it. Null comes back for a
    // missing pattern or one that is not made from a surface; Width, Height and At do not check
    // for that, so a test asserts p first.
    cairo_surface_t *Surface() const
    {
        cairo_surface_t *s = nullptr;
        return p && cairo_pattern_get_surface(p, &s) == CAIRO_STATUS_SUCCESS ? s : nullptr;
    }
    int Width() const { return cairo_image_surface_get_width(Surface()); }
    int Height() const { return cairo_image_surface_get_height(Surface()); }
    // Reads a pixel as one native-endian 32-bit word with alpha in the top byte, so the result
    // does not depend on the machine's byte order. The colour is returned as stored, without
    // undoing any premultiplication.
    Rgba At(int x, int y) const
    {
        cairo_surface_t *s = Surface();
        // cairo may hold back drawing; without the flush the bytes read next could be out of date.
        cairo_surface_flush(s);
        const uint32_t v = *reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s) +
                                                               y * cairo_image_surface_get_stride(s) + x * 4);
        return Rgba{int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), int(v >> 24)};
    }
    // Counts exact matches only. A pixel blended from two colours counts for neither, which the
    // percent test relies on.
    int Count(Rgba colour) const
    {
        int n = 0;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                n += At(x, y) == colour;
        return n;
    }
};

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

TEST(PGFillPatternTest, FiftyPercentIsATwoPixelChecker)
{
    Canvas canvas(8, 8);
    Pattern pattern(CreateFillPattern(canvas.cr(), 12, kFg, kBg, 1));
    ASSERT_NE(pattern.p, nullptr);
    ASSERT_EQ(pattern.Width(), 2);
    ASSERT_EQ(pattern.Height(), 2);
    EXPECT_EQ(pattern.At(0, 0), kRed);
    EXPECT_EQ(pattern.At(1, 1), kRed);
    EXPECT_EQ(pattern.At(1, 0), kBlue);
    EXPECT_EQ(pattern.At(0, 1), kBlue);

    // Repeated over a fill it alternates pixel by pixel.
    cairo_set_source(canvas.cr(), pattern.p);
    cairo_paint(canvas.cr());
    // The cell is 2 pixels wide, so x = 6 falls on its column 0 and x = 7 on column 1, both in row
    // 0.
    EXPECT_EQ(canvas.At(6, 4), kRed);
    EXPECT_EQ(canvas.At(7, 4), kBlue);
}

TEST(PGFillPatternTest, CellSidesAreTruncatedAfterScaling)
{
    // The pairs of scales pin down the fraction that is cut off. Style 24 gives 4 at scale 1 and 9
    // at scale 2, so its side lies between 4.5 and 5; rounding the side before scaling would give
    // 8 or 10 instead.
    struct Case {
        int style;
        double scale;
        int width, height;
    } cases[] = {{24, 1, 4, 4}, {24, 2, 9, 9}, {37, 1, 9, 4}, {37, 3, 27, 13}, {59, 1, 6, 6},
                 {48, 2.5, 13, 13}, {0, 0.5, 7, 7} /* painted at scale 1 */};
    for (const Case &c : cases) {
        Canvas canvas(4, 4);
        Pattern pattern(CreateFillPattern(canvas.cr(), c.style, kFg, kBg, c.scale));
        ASSERT_NE(pattern.p, nullptr) << c.style;
        EXPECT_EQ(pattern.Width(), c.width) << c.style << " at " << c.scale;
        EXPECT_EQ(pattern.Height(), c.height) << c.style << " at " << c.scale;
    }
}

TEST(PGFillPatternTest, ScalesBelowOneShrinkThePaintedCell)
{
    Canvas canvas(4, 4);
    Pattern pattern(CreateFillPattern(canvas.cr(), 12, kFg, kBg, 0.5));
    cairo_matrix_t m;
    cairo_pattern_get_matrix(pattern.p, &m);
    // A pattern matrix maps user space to pattern space, so it holds the inverse of the scale: 1 /
    // 0.5 = 2 cell pixels for each user pixel.
    EXPECT_DOUBLE_EQ(m.xx, 2);
    EXPECT_DOUBLE_EQ(m.yy, 2);
    cairo_set_source(canvas.cr(), pattern.p);
    cairo_set_antialias(canvas.cr(), CAIRO_ANTIALIAS_NONE);
    // The context refers to this same pattern object, so the filter still takes effect after
    // cairo_set_source.
    cairo_pattern_set_filter(pattern.p, CAIRO_FILTER_NEAREST);
    cairo_paint(canvas.cr());
    // Each 2 x 2 cell now covers one device pixel: the checker's squares are half a pixel.
    EXPECT_EQ(canvas.At(0, 0).a, 255);
}

TEST(PGFillPatternTest, RefusesStylesScalesAndCellsItCannotMake)
{
    Canvas canvas(4, 4);
    // Valid styles run from 0 to 60, so 61 is the first one past the end.
    for (int style : {61, -1, 1000})
        EXPECT_EQ(CreateFillPattern(canvas.cr(), style, kFg, kBg, 1), nullptr) << style;
    // NaN compares false with every number, so a plain test for scale <= 0 would let it through.
    for (double scale : {0.0, -1.0, std::nan(""), HUGE_VAL, 300.0 /* 15 x 300 > 4096 */})
        EXPECT_EQ(CreateFillPattern(canvas.cr(), 54, kFg, kBg, scale), nullptr) << scale;
    EXPECT_EQ(CreateFillPattern(nullptr, 1, kFg, kBg, 1), nullptr);
    // An error status on a cairo context is permanent and stops later drawing, so a refusal must
    // not leave one behind.
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
}

TEST(PGFillPatternTest, PercentStylesDrawDotsOfOneColourOnTheOther)
{
    Canvas canvas(4, 4);
    for (int style = 6; style <= 17; ++style) {
        // The middle styles are left out because an even mix has no minority colour: style 12 has
        // two pixels of each, and neither strict comparison below could hold.
        if (style >= 10 && style <= 13)
            continue;
        Pattern pattern(CreateFillPattern(canvas.cr(), style, kFg, kBg, 1));
        ASSERT_NE(pattern.p, nullptr);
        const int fg = pattern.Count(kRed);
        const int bg = pattern.Count(kBlue);
        // Holds only if every pixel is purely one colour or the other, so antialiased dots would
        // fail here.
        EXPECT_EQ(fg + bg, pattern.Width() * pattern.Height()) << style;
        if (style <= 9)
            EXPECT_LT(fg, bg) << style << ": foreground dots on background";
        else
            EXPECT_GT(fg, bg) << style << ": background dots on foreground";
    }
}

TEST(PGFillPatternTest, MeshRoundIsForegroundWithRoundHoles)
{
    Canvas canvas(4, 4);
    // Scale 3 turns the 15 x 8 cell into 45 x 24 pixels, large enough for single pixels to lie
    // well inside a hole or the mesh.
    Pattern pattern(CreateFillPattern(canvas.cr(), 54, kFg, kBg, 3));
    ASSERT_EQ(pattern.Width(), 45);
    ASSERT_EQ(pattern.Height(), 24);
    EXPECT_EQ(pattern.At(22, 12), kBlue); // the centre hole
    EXPECT_EQ(pattern.At(1, 1), kBlue);   // a corner hole
    EXPECT_EQ(pattern.At(22, 1), kRed);   // the mesh between them
    EXPECT_EQ(pattern.At(1, 12), kRed);
}

TEST(PGFillPatternTest, SixtyOneNamedStyles)
{
    // A set drops duplicates, so a size of 61 proves that no two styles share a name.
    std::set<std::u16string> names;
    for (int style = 0; style < kPGHatchStyleCount; ++style) {
        // Must come before the insert, since a string cannot be built from a null pointer.
        ASSERT_NE(PGHatchStyleName(style), nullptr);
        names.insert(PGHatchStyleName(style));
    }
    EXPECT_EQ(names.size(), 61u);
    EXPECT_EQ(std::u16string(PGHatchStyleName(0)), u"Horizontal");
    EXPECT_EQ(std::u16string(PGHatchStyleName(49)), u"Small CheckerBoard");
    EXPECT_EQ(std::u16string(PGHatchStyleName(60)), u"Carbon Fiber 6");
    EXPECT_EQ(PGHatchStyleName(61), nullptr);
    EXPECT_EQ(PGHatchStyleName(-1), nullptr);
}

// Every style as a 30 x 30 swatch, 11 to a row.
void DrawSwatches(Canvas &canvas, double scale)
{
    canvas.Fill(1, 1, 1);
    for (int style = 0; style < kPGHatchStyleCount; ++style) {
        Pattern pattern(CreateFillPattern(canvas.cr(), style, PGColor(20, 20, 120, 255),
                                          PGColor(240, 230, 200, 255), scale));
        // An ASSERT in a helper returns from the helper only; the calling test carries on to its
        // own checks.
        ASSERT_NE(pattern.p, nullptr) << style << " at " << scale;
        cairo_set_source(canvas.cr(), pattern.p);
        // The step of 32 leaves a 2 pixel gap between swatches. Style 13 is column 2, row 1, so it
        // starts at x = 2 + 64 = 66, y = 2 + 32 = 34.
        cairo_rectangle(canvas.cr(), 2 + (style % 11) * 32, 2 + (style / 11) * 32, 30, 30);
        cairo_fill(canvas.cr());
    }
}

TEST(PGFillPatternTest, EveryStyleMatchesTheReferenceAtThreeScales)
{
    for (double scale : {0.5, 1.0, 3.0}) {
        // 61 styles at 11 to a row need 6 rows, the last one partly filled.
        Canvas canvas(2 + 11 * 32, 2 + 6 * 32);
        DrawSwatches(canvas, scale);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        // The scale times ten keeps the names free of a decimal point: hatches_5, hatches_10 and
        // hatches_30.
        EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "hatches_" + std::to_string(int(scale * 10))));
    }
}

} // namespace
