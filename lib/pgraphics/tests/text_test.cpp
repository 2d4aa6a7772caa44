// Fonts and texts: measuring, layout, justification, the cached scaled font, and drawing.
#include "pgraphics/pgfont.h"
#include "pgraphics/pgtext.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "drawing.h"
#include "support/tempdir.h"

namespace {

using pgtest::Canvas;

const cairo_matrix_t kIdentity = {1, 0, 0, 1, 0, 0};

struct Box {
    double x0, y0, x1, y1;
};

// Measures the whole current path in user space, so it describes a single text only if the path
// holds nothing else. The tests call it straight after AppendTextPath, which has to replace the
// earlier path rather than extend it.
Box PathBox(cairo_t *cr)
{
    Box b{};
    cairo_path_extents(cr, &b.x0, &b.y0, &b.x1, &b.y1);
    return b;
}

// Moves a double by a number of representable steps, downwards if steps is negative. Adding to the
// bit pattern does this for positive finite values, which is what the tests pass in; memcpy reads
// the bits without breaking the aliasing rules.
double NextUp(double v, int steps)
{
    int64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits += steps;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

class PGTextTest : public testing::Test {
protected:
    // Runs before each test, so the font configuration is in place before a font is first looked
    // up, with its cache in a directory belonging to that test.
    void SetUp() override { pgtest::UseFontConfig(m_dir.File("cache")); }

    PGFont Font(const char16_t *face, double height, double width)
    {
        PGFont font;
        font.SetFaceName(face);
        font.SetHeightAndWidth(height, width);
        return font;
    }

    testsupport::TempDir m_dir;
    Canvas m_canvas{200, 100};
};

TEST_F(PGTextTest, LinesAreSplitAtLineFeeds)
{
    PGFont font = Font(u"Default Internal", 20, 18);
    cairo_t *cr = m_canvas.cr();
    const PGSize empty = font.GetTextExtents(cr, 200, 100, kIdentity, u"");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    cairo_font_extents_t fe;
    // The font was never prepared explicitly: the measuring call above made the scaled font, even
    // though its text was empty.
    cairo_scaled_font_extents(font.GetScaledFont(), &fe);
    const PGSize a = font.GetTextExtents(cr, 200, 100, kIdentity, u"A");
    const PGSize aFeed = font.GetTextExtents(cr, 200, 100, kIdentity, u"A\n");
    const PGSize feedA = font.GetTextExtents(cr, 200, 100, kIdentity, u"\nA");
    EXPECT_GT(a.width, 5);
    EXPECT_DOUBLE_EQ(a.height, fe.height);
    // A feed at the end opens no further line, so "A\n" is as high as "A". A feed at the start
    // does count, which makes "\nA" two lines high.
    EXPECT_EQ(aFeed.width, a.width);
    EXPECT_EQ(aFeed.height, a.height);
    EXPECT_EQ(feedA.width, a.width);
    EXPECT_DOUBLE_EQ(feedA.height, 2 * fe.height);

    font.AppendTextPath(cr, 200, 100, kIdentity, u"", 1, 3);
    EXPECT_FALSE(cairo_has_current_point(cr));
}

TEST_F(PGTextTest, EffectiveSizesOfAnEmptyFont)
{
    PGFont font = Font(u"Default Internal", 0, 0);
    font.GetTextExtents(m_canvas.cr(), 200, 100, kIdentity, u"A");
    ASSERT_NE(font.GetScaledFont(), nullptr);
    cairo_matrix_t m;
    cairo_scaled_font_get_font_matrix(font.GetScaledFont(), &m);
    // Height 0 is replaced by 0.5, and width 0 by 0.9 of that height, 0.45. A zero in the font
    // matrix would make it singular.
    EXPECT_DOUBLE_EQ(m.yy, 0.5);
    EXPECT_DOUBLE_EQ(m.xx, 0.45);
}

TEST_F(PGTextTest, SynthesisedStylesScaleAndSlantTheGlyphs)
{
    // xx is the glyph width, yy the height and xy the slant. Bold LCD is made by enlarging the
    // glyphs by 1.2, so 10 becomes 12, while the other two faces keep their size in bold. Italic
    // slants by 0.266666 of the width, also when combined with bold.
    struct Case {
        const char16_t *face;
        bool bold, italic;
        double xx, xy;
    } cases[] = {{u"LCD", true, false, 12, 0},
                 {u"LCD", false, true, 10, -0.266666 * 10},
                 {u"Bitstream Vera Sans", true, false, 10, 0},
                 {u"Default Internal", true, true, 10, -0.266666 * 10}};
    for (const Case &c : cases) {
        PGFont font = Font(c.face, 20, 10);
        font.SetBold(c.bold);
        font.SetItalic(c.italic);
        font.Prepare(m_canvas.cr(), 200, 100, kIdentity);
        ASSERT_NE(font.GetScaledFont(), nullptr);
        cairo_matrix_t m;
        cairo_scaled_font_get_font_matrix(font.GetScaledFont(), &m);
        EXPECT_NEAR(m.xx, c.xx, 1e-9);
        EXPECT_NEAR(m.xy, c.xy, 1e-9);
        // The enlargement applies to both axes, so the case that expects 12 across expects 20 *
        // 1.2 = 24 down.
        EXPECT_NEAR(m.yy, c.bold && c.xx == 12 ? 24 : 20, 1e-9);
    }
}

TEST_F(PGTextTest, ScaledFontIsRebuiltOnlyWhenSomethingChanges)
{
    PGFont font = Font(u"Default Internal", 20, 18);
    font.Prepare(m_canvas.cr(), 200, 100, kIdentity);
    ASSERT_FALSE(font.IsDirty());
    font.SetFaceName(u"Default Internal");
    // Sizes up to two representable steps away count as equal; the three steps further down do
    // not. This keeps rounding noise from rebuilding the font.
    font.SetHeightAndWidth(NextUp(20, 2), NextUp(18, -2));
    font.SetBold(false);
    EXPECT_FALSE(font.IsDirty());
    cairo_matrix_t moved = kIdentity;
    // A translation does not affect glyph shapes, and one step in xx is within the tolerance, so
    // the same scaled font object must come back.
    moved.x0 = 50;
    moved.xx = NextUp(1, 1);
    cairo_scaled_font_t *before = font.GetScaledFont();
    font.Prepare(m_canvas.cr(), 200, 100, moved);
    EXPECT_EQ(font.GetScaledFont(), before);

    font.SetHeightAndWidth(NextUp(20, 3), 18);
    EXPECT_TRUE(font.IsDirty());
    font.Prepare(m_canvas.cr(), 200, 100, kIdentity);
    EXPECT_FALSE(font.IsDirty());
    cairo_matrix_t zoomed = kIdentity;
    // The description is unchanged here, so the rebuild has to come from Prepare comparing the
    // matrix with the one the cached font was made for.
    zoomed.yy = 2;
    font.Prepare(m_canvas.cr(), 200, 100, zoomed);
    cairo_matrix_t ctm;
    cairo_scaled_font_get_ctm(font.GetScaledFont(), &ctm);
    EXPECT_EQ(ctm.yy, 2);

    // Assignment copies the description and drops the cache.
    PGFont copy;
    // The copy has to build its own scaled font at its next use, while the face and the height
    // carry over.
    copy = font;
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.GetScaledFont(), nullptr);
    EXPECT_EQ(copy.GetFaceName(), u"Default Internal");
    EXPECT_EQ(copy.GetHeight(), font.GetHeight());
}

TEST_F(PGTextTest, LayoutMethodOneFitsTheBlockIntoTheBox)
{
    cairo_t *cr = m_canvas.cr();
    // The block is measured with the font made at height 40 and width 0.9 x 40.
    PGFont plain = Font(u"Default Internal", 40, 36);
    const PGSize block = plain.GetTextExtents(cr, 200, 100, kIdentity, u"Wide text");
    plain.AppendTextPath(cr, 200, 100, kIdentity, u"Wide text", 1, 3);
    const Box unscaled = PathBox(cr);

    PGFont fitted = Font(u"Default Internal", 40, 100);
    fitted.SetLayoutMethod(1);
    fitted.AppendTextPath(cr, 200, 100, kIdentity, u"Wide text", 1, 3);
    const Box box = PathBox(cr);
    // A single factor for both axes, the smaller of the two ratios, keeps the proportions and fits
    // the block in both directions. The check below makes sure that this text really needs
    // shrinking.
    const double s = std::min(100 / block.width, 40 / block.height);
    EXPECT_LT(s, 1);
    // The factor comes from the measured block, but it is the ink of the outlines that is
    // compared, scaled and unscaled.
    EXPECT_NEAR(box.x1 - box.x0, (unscaled.x1 - unscaled.x0) * s, 0.05);
    EXPECT_NEAR(box.y1 - box.y0, (unscaled.y1 - unscaled.y0) * s, 0.05);
    EXPECT_LE(box.x1, 100.01);
}

TEST_F(PGTextTest, LayoutMethodOneWithNothingToFitDrawsNothing)
{
    cairo_t *cr = m_canvas.cr();
    // Each case leaves the block or the box without a width or a height, so the fit factor would
    // be zero or a division by zero. The text has to stop before passing such a scale to cairo.
    struct Case {
        const char16_t *text;
        double height, width;
    } cases[] = {{u"", 40, 100}, {u"\n", 40, 100}, {u"Text", 0, 100}, {u"Text", 40, 0}};
    for (const Case &c : cases) {
        PGText text;
        text.SetText(c.text);
        text.GetFont().SetFaceName(u"Default Internal");
        text.GetFont().SetLayoutMethod(1);
        text.GetFont().SetHeightAndWidth(c.height, c.width);
        cairo_rectangle(cr, 0, 0, 200, 100); // a stale path must not be filled either
        text.Draw(cr, 200, 100);
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
        EXPECT_FALSE(cairo_has_current_point(cr));
    }
    EXPECT_EQ(m_canvas.CountInked(), 0);
}

TEST_F(PGTextTest, JustificationShiftsEachLineByItsOwnInkWidth)
{
    cairo_t *cr = m_canvas.cr();
    PGFont font = Font(u"Default Internal", 20, 18);
    cairo_text_extents_t ink;
    font.Prepare(cr, 200, 100, kIdentity);
    // The shift uses the ink width of the line, not its advance, so the expected values are taken
    // from the same scaled font.
    cairo_scaled_font_text_extents(font.GetScaledFont(), "Hello", &ink);
    // The last two arguments are the codes: 1 left, 2 right and 5 centre across; 3 top, 4 bottom
    // and 5 centre down.
    font.AppendTextPath(cr, 200, 100, kIdentity, u"Hello", 1, 3);
    const Box left = PathBox(cr);
    font.AppendTextPath(cr, 200, 100, kIdentity, u"Hello", 2, 3);
    const Box right = PathBox(cr);
    font.AppendTextPath(cr, 200, 100, kIdentity, u"Hello", 5, 3);
    const Box centre = PathBox(cr);
    font.AppendTextPath(cr, 200, 100, kIdentity, u"Hello", 7, 42); // unknown codes: left, top
    const Box other = PathBox(cr);
    // Paths are kept in 24.8 fixed point.
    EXPECT_NEAR(right.x0, left.x0 - ink.width, 0.01);
    EXPECT_NEAR(centre.x0, left.x0 - ink.width / 2, 0.01);
    EXPECT_NEAR(other.x0, left.x0, 1e-9);
    EXPECT_NEAR(other.y0, left.y0, 1e-9);

    // Bottom puts the bottom of the last line's box at the origin; centre halves that.
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(font.GetScaledFont(), &fe);
    // Two lines form a block of 2 * fe.height. Bottom therefore lies that far above top, and
    // centre half as far.
    font.AppendTextPath(cr, 200, 100, kIdentity, u"Hello\nWorld", 1, 4);
    const Box bottom = PathBox(cr);
    font.AppendTextPath(cr, 200, 100, kIdentity, u"Hello\nWorld", 1, 3);
    const Box top = PathBox(cr);
    font.AppendTextPath(cr, 200, 100, kIdentity, u"Hello\nWorld", 1, 5);
    const Box middle = PathBox(cr);
    EXPECT_NEAR(top.y0 - bottom.y0, 2 * fe.height, 0.01);
    EXPECT_NEAR(top.y0 - middle.y0, fe.height, 0.01);
}

TEST_F(PGTextTest, SingularMatrixAndBadTextLeaveNoError)
{
    cairo_t *cr = m_canvas.cr();
    PGFont font = Font(u"Default Internal", 20, 18);
    // With zero scales the matrix cannot be inverted, and a scaled font made with it would be in
    // error. Measuring gives 0 and appending adds nothing instead.
    const cairo_matrix_t singular = {0, 0, 0, 0, 10, 10};
    const PGSize size = font.GetTextExtents(cr, 200, 100, singular, u"A");
    EXPECT_EQ(size.width, 0);
    font.AppendTextPath(cr, 200, 100, singular, u"A", 1, 3);
    EXPECT_FALSE(cairo_has_current_point(cr));
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);

    // Lone surrogates and a pair: the text still measures and draws.
    const char16_t bad[] = {u'A', 0xD800, u'B', 0xDC00, 0xD83D, 0xDE00, u'C', 0};
    EXPECT_GT(font.GetTextExtents(cr, 200, 100, kIdentity, bad).width, 10);
    font.AppendTextPath(cr, 200, 100, kIdentity, bad, 1, 3);
    EXPECT_TRUE(cairo_has_current_point(cr));
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_scaled_font_status(font.GetScaledFont()), CAIRO_STATUS_SUCCESS);
    // Each lone surrogate becomes U+FFFD, the bytes EF BF BD, and the pair becomes one four-byte
    // character. The literal is split because B and C are hex digits and would otherwise be read
    // as part of the escape before them.
    EXPECT_EQ(PGTextToUtf8(bad), "A\xEF\xBF\xBD" "B\xEF\xBF\xBD\xF0\x9F\x98\x80" "C");
}

TEST_F(PGTextTest, TextDefaultsAndExtents)
{
    PGText text;
    EXPECT_EQ(text.GetText(), u"Text String");
    EXPECT_EQ(text.GetPosition().x, 30);
    EXPECT_TRUE(text.GetPen().IsStyleNone());
    EXPECT_EQ(text.GetPen().GetWidth(), 0.1);
    EXPECT_EQ(text.GetBrush().m_color.m_alpha, 255);
    EXPECT_EQ(text.GetBrush().m_color.m_red, 0);
    text.GetFont().SetHeightAndWidth(10, 9);
    text.SetRotationAngle(90);
    // GetExtents ignores the rotation, so the width still exceeds the height at 90 degrees.
    // AppendPath applies it, which swaps the two.
    const PGSize size = text.GetExtents(m_canvas.cr(), 200, 100);
    EXPECT_GT(size.width, size.height); // unrotated
    // Rotated by 90 degrees about its centre the outline stands upright.
    text.AppendPath(m_canvas.cr(), 200, 100);
    const Box b = PathBox(m_canvas.cr());
    EXPECT_GT(b.y1 - b.y0, b.x1 - b.x0);
    EXPECT_NEAR((b.y0 + b.y1) / 2, 30, 3);
}

// The four built-in fonts regular, bold and italic, justified and rotated texts, a fitted text
// and an outlined one.
void DrawTextSheet(Canvas &canvas)
{
    // An opaque white ground gives text edges something to blend with, so the pixels compared
    // later are fully defined.
    canvas.Fill(1, 1, 1);
    cairo_t *cr = canvas.cr();
    const char16_t *faces[] = {u"LCD", u"LCD (Alternate)", u"Bitstream Vera Sans", u"Default Internal"};
    for (int f = 0; f < 4; ++f) {
        for (int style = 0; style < 3; ++style) {
            PGText text;
            // The first two faces are the LCD ones and get digits and signs; the others get
            // letters too.
            text.SetText(f < 2 ? u"12:34.5" : u"Gauge 88 mph");
            text.GetFont().SetFaceName(faces[f]);
            text.GetFont().SetBold(style == 1);
            text.GetFont().SetItalic(style == 2);
            text.GetFont().SetHeightAndWidth(14, 0);
            text.SetHorzJustification(1);
            text.SetVertJustification(3);
            text.SetPosition({6.0 + style * 130, 6.0 + f * 22});
            text.Draw(cr, canvas.width(), canvas.height());
        }
    }
    PGText anchored;
    anchored.GetFont().SetFaceName(u"Default Internal");
    anchored.GetFont().SetHeightAndWidth(12, 0);
    anchored.SetText(u"right\nbottom");
    anchored.SetHorzJustification(2);
    anchored.SetVertJustification(4);
    anchored.SetPosition({120, 150});
    anchored.Draw(cr, canvas.width(), canvas.height());
    // The copy takes over the face and the size; whatever has to differ is set again below.
    PGText rotated(anchored);
    rotated.SetText(u"rotated 30");
    rotated.SetHorzJustification(5);
    rotated.SetVertJustification(5);
    rotated.SetRotationAngle(-30);
    rotated.SetPosition({200, 130});
    rotated.GetBrush().SetColor(PGColor(0, 90, 200, 255));
    rotated.Draw(cr, canvas.width(), canvas.height());
    PGText fitted;
    fitted.GetFont().SetFaceName(u"LCD");
    fitted.GetFont().SetLayoutMethod(1);
    fitted.GetFont().SetHeightAndWidth(30, 120);
    fitted.SetText(u"188.8");
    fitted.SetHorzJustification(5);
    fitted.SetVertJustification(4);
    fitted.SetPosition({320, 170});
    fitted.GetBrush().SetColor(PGColor(200, 20, 20, 255));
    fitted.Draw(cr, canvas.width(), canvas.height());
    PGText outlined(fitted);
    outlined.SetText(u"Outline");
    outlined.GetFont().SetFaceName(u"Bitstream Vera Sans");
    // Copied from the fitted text, this one would still use layout method 1, so the method is set
    // back to 0 for the font size to apply directly. The centre and bottom justification are kept.
    outlined.GetFont().SetLayoutMethod(0);
    outlined.GetFont().SetBold(true);
    outlined.GetFont().SetHeightAndWidth(26, 0);
    outlined.SetPosition({90, 190});
    outlined.GetBrush().SetColor(PGColor(255, 220, 0, 255));
    // A text's pen starts in the style that draws nothing, so the outline needs a drawing style as
    // well as a width.
    outlined.GetPen().SetStyle(1);
    outlined.GetPen().SetWidth(1);
    outlined.Draw(cr, canvas.width(), canvas.height());
}

TEST_F(PGTextTest, TextMatchesTheReference)
{
    Canvas canvas(400, 200);
    DrawTextSheet(canvas);
    EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "text"));
}

TEST_F(PGTextTest, TwoThreadsDrawTextAtOnce)
{
    Canvas expected(400, 200);
    // The expected picture is finished before the threads start and is just read afterwards, so it
    // needs no lock.
    DrawTextSheet(expected);
    cairo_surface_flush(expected.surface());
    std::atomic<int> mismatches{0};
    auto worker = [&] {
        for (int round = 0; round < 20; ++round) {
            // Canvas and texts belong to one round of one thread, so the threads can meet only in
            // state shared below them, such as font caches.
            Canvas canvas(400, 200);
            DrawTextSheet(canvas);
            // Cairo requires a flush before the pixels are read directly, or pending drawing might
            // be missing from the comparison.
            cairo_surface_flush(canvas.surface());
            if (std::memcmp(cairo_image_surface_get_data(canvas.surface()),
                            cairo_image_surface_get_data(expected.surface()),
                            size_t(cairo_image_surface_get_stride(expected.surface())) * 200) != 0)
                ++mismatches;
        }
    };
    std::thread a(worker);
    std::thread b(worker);
    a.join();
    b.join();
    // The workers only count, and the result is judged here after both joins, so a failure is
    // reported once from the test's own thread.
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
