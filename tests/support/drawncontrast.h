#pragma once
// The contrast a drawn text shows against what is behind it, read from the pixels: the tests of
// legibility measure what was drawn, not the colours a window was told to use.
#include <wx/image.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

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

// What a text's core shows: of the contrasts its ink pixels show (each against what is behind
// it), the least one of the strongest tenth. A text is judged by the middle of its strokes, not
// by the best single pixel: one dark pixel of a busy background, or one crossing of two strokes,
// does not make a text of washed-out edges legible, and anti-aliased edges (which lie between ink
// and background) are left out. 1 when there is no ink.
inline double CoreContrast(std::vector<double> contrasts)
{
    if (contrasts.empty())
        return 1.0;
    const size_t core = std::max<size_t>(1, contrasts.size() / 10);
    std::nth_element(contrasts.begin(), contrasts.begin() + (core - 1), contrasts.end(),
                     std::greater<double>());
    return contrasts[core - 1];
}

// A text's ink against the background of its area (its most common colour): the core contrast of
// the pixels that differ from it. 1 for an empty area.
inline double DrawnTextContrast(const wxImage &image, const wxRect &area)
{
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    const wxColour background = MostCommonColour(image, inside);
    std::vector<double> ink;
    for (int y = inside.y; y <= inside.GetBottom(); ++y)
        for (int x = inside.x; x <= inside.GetRight(); ++x) {
            const wxColour pixel = PixelAt(image, x, y);
            if (pixel != background)
                ink.push_back(PGContrastRatio(pixel, background));
        }
    return CoreContrast(std::move(ink));
}

// A text drawn into one picture and left out of another of the same scene: the core contrast of
// its ink against what the other picture shows at the same place. 0 when the pictures do not
// differ.
inline double AddedTextContrast(const wxImage &with, const wxImage &without)
{
    if (with.GetSize() != without.GetSize())
        return 0.0;
    std::vector<double> ink;
    for (int y = 0; y < with.GetHeight(); ++y)
        for (int x = 0; x < with.GetWidth(); ++x) {
            const wxColour pixel = PixelAt(with, x, y);
            const wxColour behind = PixelAt(without, x, y);
            if (pixel != behind)
                ink.push_back(PGContrastRatio(pixel, behind));
        }
    return ink.empty() ? 0.0 : CoreContrast(std::move(ink));
}

} // namespace testsupport
