/*
 * Measures contrast from linearised sRGB channels and, when a text falls short, searches for the
 * smallest shift towards black or white that reaches the wanted ratio. Alpha plays no part in the
 * measurement.
 */
#include "pgraphics/pgcontrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(unsigned char value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned char Mix(unsigned char from, unsigned char to, double t)
{
    return static_cast<unsigned char>(std::lround(from + (to - from) * t));
}

wxColour Toward(const wxColour &colour, unsigned char end, double t)
{
    return wxColour(Mix(colour.Red(), end, t), Mix(colour.Green(), end, t), Mix(colour.Blue(), end, t),
                    colour.Alpha());
}

} // namespace

double PGRelativeLuminance(const wxColour &colour)
{
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

double PGContrastRatio(const wxColour &a, const wxColour &b)
{
    const double la = PGRelativeLuminance(a);
    const double lb = PGRelativeLuminance(b);
    // The added 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour PGReadableOn(const wxColour &text, const wxColour &background, double ratio)
{
    if (PGContrastRatio(text, background) >= ratio)
        return text;
    const bool darker = PGContrastRatio(wxColour(0, 0, 0), background) >= PGContrastRatio(wxColour(255, 255, 255), background);
    const unsigned char end = darker ? 0 : 255;
    if (PGContrastRatio(Toward(text, end, 1.0), background) < ratio)
        return Toward(text, end, 1.0);
    // The ratio grows with the mix: the least mix that reaches it, to a 256th.
    double low = 0.0;
    // From here high always reaches the ratio and low never does; eight halvings leave them 1/256
    // apart. A text lighter than its background may lose contrast first on its way to black, but
    // as it starts below the ratio there is still a single crossing to find.
    double high = 1.0;
    for (int step = 0; step < 8; ++step) {
        const double middle = (low + high) / 2;
        if (PGContrastRatio(Toward(text, end, middle), background) >= ratio)
            high = middle;
        else
            low = middle;
    }
    // Rounded channels can land a hair short: step on until the ratio holds.
    wxColour found = Toward(text, end, high);
    for (double t = high; PGContrastRatio(found, background) < ratio && t < 1.0;) {
        t = std::min(1.0, t + 1.0 / 256);
        found = Toward(text, end, t);
    }
    return found;
}
