#pragma once
// The 24-bit cairo image surface a device context draws onto, found where the context's units
// are the surface's pixels moved by whole pixels and its clip is one rectangle of whole pixels:
// the pixels a drawing gives can then be worked on, or laid on, directly, the same as the
// toolkit's drawing would give them.
#include <wx/gdicmn.h>

class wxDC;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class DcPixelSurface
{
public:
    // False (and nothing found) for a context drawing in any other way.
    bool Find(wxDC &dc);

    cairo_t *Context() const { return m_context; }
    cairo_surface_t *Surface() const { return m_surface; }
    // The surface's pixels of a rectangle in the context's units, inside the surface and the
    // clip (empty when none is).
    wxRect Pixels(const wxRect &rect) const;

private:
    cairo_t *m_context = nullptr;
    cairo_surface_t *m_surface = nullptr;
    // Where the context's point (0, 0) lies on the surface.
    wxPoint m_offset;
    // The clip in the context's units.
    wxRect m_clip;
};
