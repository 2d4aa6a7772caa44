/*
 * Shrinks a printed item so that its texts, which may stick out of its area, still fit the room.
 * The margin widens the text bounds, the union with the area gives the extent, and the fit scales
 * the area by what that extent needs.
 */
#include "brevik/dashboards/printfit.h"

#include <algorithm>
#include <cmath>

int PrintTextMargin(const wxSize &picture)
{
    constexpr int kPixelsPerMarginPixel = 100;
    constexpr int kLeastMargin = 2;
    // Integer division: 800 by 600 gives 6, while 150 by 900 gives 1 and is raised to 2.
    return std::max(kLeastMargin, std::min(picture.x, picture.y) / kPixelsPerMarginPixel);
}

wxRect PrintedItemExtent(const wxRect &area, const wxRect &textBounds, int margin)
{
    // Inflating an empty rectangle would give it a size and stretch the union towards it.
    if (textBounds.IsEmpty())
        return area;
    wxRect texts = textBounds;
    texts.Inflate(margin);
    return area.Union(texts);
}

wxRect FitPrintedItem(const wxRect &room, const wxRect &area, const wxRect &extent)
{
    if (room.Contains(extent) || extent.width <= 0 || extent.height <= 0 || room.IsEmpty())
        return area;
    // Capped at 1, so an extent that is small enough but misplaced is only moved.
    const double scale = std::min({1.0, static_cast<double>(room.width) / extent.width,
                                   static_cast<double>(room.height) / extent.height});
    // The extent scaled, centred in the room; the area keeps its place inside it.
    const double width = extent.width * scale;
    const double height = extent.height * scale;
    const double left = room.x + (room.width - width) / 2;
    const double top = room.y + (room.height - height) / 2;
    const int x = static_cast<int>(std::ceil(left + (area.x - extent.x) * scale));
    const int y = static_cast<int>(std::ceil(top + (area.y - extent.y) * scale));
    const int w = std::max(1, static_cast<int>(std::floor(area.width * scale)));
    const int h = std::max(1, static_cast<int>(std::floor(area.height * scale)));
    return wxRect(x, y, w, h);
}
