#pragma once
// Contrast of text against what is behind it, as the relative luminance of sRGB colours defines
// it (1:1 to 21:1), and the colour a text takes when its own falls short of a ratio: the same hue,
// darkened or lightened just enough.
#include <wx/colour.h>

// Text under 18 px needs this much against its background; text from 18 px and graph lines the
// large ratio.
constexpr double kPGTextContrast = 4.5;
constexpr double kPGLargeTextContrast = 3.0;

double PGRelativeLuminance(const wxColour &colour);
double PGContrastRatio(const wxColour &a, const wxColour &b);
// The text colour itself when it reaches the ratio on the background; else the text colour mixed
// with black or white (whichever can reach further) by the least amount that reaches it, or as
// far as it goes. The alpha stays the text's.
wxColour PGReadableOn(const wxColour &text, const wxColour &background, double ratio = kPGTextContrast);
