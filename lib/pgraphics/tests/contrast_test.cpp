// The contrast ratio against known pairs, and the readable colour: unchanged when it already
// reaches the ratio, else the same hue darkened on light backgrounds and lightened on dark ones
// just enough to reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pgraphics/pgcontrast.h"

namespace {

// The hue in degrees (-1 for a grey).
double Hue(const wxColour &c)
{
    const double r = c.Red(), g = c.Green(), b = c.Blue();
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    if (high == low)
        return -1;
    double h = 0;
    if (high == r)
        h = std::fmod((g - b) / (high - low), 6.0);
    else if (high == g)
        h = (b - r) / (high - low) + 2;
    else
        h = (r - g) / (high - low) + 4;
    return std::fmod(h * 60 + 360, 360);
}

} // namespace

TEST(PGContrast, RatiosOfKnownPairs)
{
    EXPECT_NEAR(PGContrastRatio(wxColour(0, 0, 0), wxColour(255, 255, 255)), 21.0, 0.01);
    EXPECT_NEAR(PGContrastRatio(wxColour(255, 255, 255), wxColour(0, 0, 0)), 21.0, 0.01);
    EXPECT_NEAR(PGContrastRatio(wxColour(128, 128, 128), wxColour(128, 128, 128)), 1.0, 1e-9);
    EXPECT_NEAR(PGContrastRatio(wxColour(0, 0, 255), wxColour(128, 128, 128)), 2.2, 0.05);
    EXPECT_NEAR(PGContrastRatio(wxColour(64, 64, 255), wxColour(0, 0, 0)), 3.4, 0.1);
}

TEST(PGContrast, ReadableColoursKeepTheirHueAndReachTheRatioWithTheLeastChange)
{
    struct Case
    {
        wxColour text;
        wxColour background;
        double ratio;
    };
    const Case cases[] = {
        {wxColour(0, 0, 255), wxColour(128, 128, 128), kPGTextContrast},     // blue on grey: darker
        {wxColour(64, 64, 255), wxColour(0, 0, 0), kPGTextContrast},                  // blue on black: lighter
        {wxColour(200, 120, 0), wxColour(255, 255, 255), kPGTextContrast},                  // orange on white
        {wxColour(0, 160, 0), wxColour(255, 255, 0), kPGLargeTextContrast},  // green on yellow, large
        {wxColour(90, 90, 90), wxColour(100, 100, 100), kPGTextContrast},    // grey on grey
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.GetAsString(wxC2S_HTML_SYNTAX) + " on " + c.background.GetAsString(wxC2S_HTML_SYNTAX));
        const wxColour readable = PGReadableOn(c.text, c.background, c.ratio);
        EXPECT_GE(PGContrastRatio(readable, c.background), c.ratio);
        if (Hue(c.text) >= 0) {
            EXPECT_NEAR(Hue(readable), Hue(c.text), 4.0);
        }
        // Moved no further than needed: just over the ratio, not far past it.
        EXPECT_LT(PGContrastRatio(readable, c.background), c.ratio + 0.3);
    }
    // Already readable: unchanged.
    EXPECT_EQ(PGReadableOn(wxColour(0, 0, 0), wxColour(255, 255, 255)), wxColour(0, 0, 0));
    EXPECT_EQ(PGReadableOn(wxColour(255, 255, 0), wxColour(0, 0, 0)), wxColour(255, 255, 0));
}
