// The colour value: blending and how it becomes a cairo source.
#include "pgraphics/pgcolor.h"

#include "drawing.h"

namespace {

using pgtest::Canvas;
using pgtest::Rgba;

TEST(PGColorTest, DefaultIsOpaqueBlack)
{
    const PGColor c;
    EXPECT_EQ(c.m_red, 0);
    EXPECT_EQ(c.m_green, 0);
    EXPECT_EQ(c.m_blue, 0);
    EXPECT_EQ(c.m_alpha, 255);
}

TEST(PGColorTest, BlendTruncatesEveryChannelAlphaIncluded)
{
    struct Case {
        double factor;
        PGColor first, second;
        Rgba expected;
    } cases[] = {
        {0.5, {255, 0, 0, 255}, {0, 0, 255, 0}, {127, 0, 127, 127}},
        {0.0, {10, 20, 30, 40}, {200, 210, 220, 230}, {10, 20, 30, 40}},
        {1.0, {10, 20, 30, 40}, {200, 210, 220, 230}, {200, 210, 220, 230}},
        // Factors outside 0..1 extrapolate and are clamped.
        {2.0, {0, 100, 255, 255}, {200, 200, 200, 0}, {255, 255, 145, 0}},
        {-1.0, {100, 0, 0, 0}, {200, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // Each channel is first + factor * (second - first), clamped to 0..255 and cut to an integer.
    // Halfway between 255 and 0 is 127.5, stored as 127. Factor 2 takes blue from 255 past 200 to
    // 145, and alpha from 255 to -255, which is clamped to 0.
    for (const Case &c : cases) {
        const PGColor r = PGColor::Blend(c.factor, c.first, c.second);
        EXPECT_EQ((Rgba{r.m_red, r.m_green, r.m_blue, r.m_alpha}), c.expected) << c.factor;
    }
}

TEST(PGColorTest, OpaqueColourUsesTheRgbSourceAndOthersTheRgbaSource)
{
    Canvas canvas(1, 1);
    PGColor(255, 128, 0, 255).SetSource(canvas.cr());
    double r, g, b, a;
    ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(canvas.cr()), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
    EXPECT_DOUBLE_EQ(g, 128 * 0.00392156862745098);
    // Compared exactly, as an RGB source in cairo has alpha 1 by definition, with no scaling from
    // 255.
    EXPECT_EQ(a, 1.0);

    PGColor(255, 128, 0, 254).SetSource(canvas.cr());
    // SetSource replaced the context's pattern, so it has to be fetched again. 254 is the value
    // nearest to opaque that must still carry its own alpha.
    cairo_pattern_get_rgba(cairo_get_source(canvas.cr()), &r, &g, &b, &a);
    EXPECT_DOUBLE_EQ(a, 254 * 0.00392156862745098);

    // Painted over transparent, half alpha gives premultiplied channels.
    PGColor(255, 0, 0, 128).SetSource(canvas.cr());
    cairo_paint(canvas.cr());
    EXPECT_EQ(canvas.At(0, 0), (Rgba{128, 0, 0, 128}));
}

} // namespace
