/*
 * Finds the cairo image surface behind a device context and turns rectangles in the context's
 * units into surface pixels. Find must succeed before Pixels gives anything but an empty
 * rectangle. The context and surface are borrowed, so they serve only while the device context's
 * own graphics context lives.
 */
#include "brevik/dashboards/dcpixelsurface.h"

#include <cmath>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>

namespace {

// Coordinates beyond this are left to the toolkit.
constexpr double kFar = 1e9;

// Below the limit a value fits an int, so the casts made after this check cannot overflow; NaN
// fails the first comparison.
bool Whole(double value)
{
    return std::fabs(value) < kFar && value == std::trunc(value);
}

// The clip (the surface when unclipped) as one rectangle of whole pixels in the context's
// units; false when it is none such.
bool PixelClip(cairo_t *cr, wxRect &clip)
{
    cairo_rectangle_list_t *list = cairo_copy_clip_rectangle_list(cr);
    bool whole = list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles <= 1;
    clip = wxRect();
    if (whole && list->num_rectangles == 1) {
        const cairo_rectangle_t &c = list->rectangles[0];
        whole = Whole(c.x) && Whole(c.y) && Whole(c.width) && Whole(c.height);
        if (whole)
            clip = wxRect(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.width),
                          static_cast<int>(c.height));
    }
    cairo_rectangle_list_destroy(list);
    return whole;
}

} // namespace

bool DcPixelSurface::Find(wxDC &dc)
{
    // Cleared first, so that a failed search leaves no surface from an earlier one.
    m_context = nullptr;
    m_surface = nullptr;
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    auto *cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_surface_t *target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || !Whole(m.x0) || !Whole(m.y0))
        return false;
    // A clip that shuts out everything has no rectangles and still passes, with an empty m_clip.
    if (!PixelClip(cr, m_clip))
        return false;
    m_context = cr;
    m_surface = target;
    m_offset = wxPoint(static_cast<int>(m.x0), static_cast<int>(m.y0));
    return true;
}

wxRect DcPixelSurface::Pixels(const wxRect &rect) const
{
    if (!m_surface)
        return wxRect();
    // The clip is in the context's units, so it is applied before the shift. With offset (10, 20),
    // a clip of 30 by 30 at (0, 0) and a surface 35 wide and 100 high, a 50 by 50 rectangle at (0,
    // 0) becomes 25 by 30 at (10, 20).
    wxRect pixels = rect.Intersect(m_clip);
    if (pixels.IsEmpty())
        return wxRect();
    pixels.Offset(m_offset);
    pixels.Intersect(wxRect(0, 0, cairo_image_surface_get_width(m_surface),
                            cairo_image_surface_get_height(m_surface)));
    return pixels.IsEmpty() ? wxRect() : pixels;
}
