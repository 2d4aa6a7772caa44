#pragma once
// The contrast a drawn text shows against what is behind it, read from the pixels: the tests of
// legibility measure what was drawn, not the colours a window was told to use.
#include <wx/image.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "pgraphics/pgcontrast.h"

namespace testsupport {

inline wxColour PixelAt(const wxImage &image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The area's most common colour: the background of a text drawn on one fill.
inline wxColour MostCommonColour(const wxImage &image, const wxRect &area)
{
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = inside.y; y <= inside.GetBottom(); ++y)
        for (int x = inside.x; x <= inside.GetRight(); ++x)
            ++counts[{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}];
    if (counts.empty())
        return wxColour();
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    return wxColour(std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first));
}

// A text's ink against the background of its area: the pixel that stands out most from the
// area's most common colour (the anti-aliased edges lie between the two). 1 for an empty area.
inline double DrawnTextContrast(const wxImage &image, const wxRect &area)
{
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    const wxColour background = MostCommonColour(image, inside);
    double best = 1.0;
    for (int y = inside.y; y <= inside.GetBottom(); ++y)
        for (int x = inside.x; x <= inside.GetRight(); ++x)
            best = std::max(best, PGContrastRatio(PixelAt(image, x, y), background));
    return best;
}

// A text drawn into one picture and left out of another of the same scene: its ink against what
// the other picture shows at the same place. 0 when the pictures do not differ.
inline double AddedTextContrast(const wxImage &with, const wxImage &without)
{
    if (with.GetSize() != without.GetSize())
        return 0.0;
    double best = 0.0;
    for (int y = 0; y < with.GetHeight(); ++y)
        for (int x = 0; x < with.GetWidth(); ++x) {
            const wxColour ink = PixelAt(with, x, y);
            const wxColour behind = PixelAt(without, x, y);
            if (ink != behind)
                best = std::max(best, PGContrastRatio(ink, behind));
        }
    return best;
}

} // namespace testsupport
