#include "brevik/dashboards/linestamp.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "brevik/dashboards/dcpixelsurface.h"

namespace {

// A strip longer than this is not made; such a line is drawn by itself.
constexpr int kLongestStrip = 16384;

// A stroke of the pen keeps its pixels when moved: solid or dashed (a dash pattern starts
// with its line), not hatched (hatches lie fixed on the page) and opaque.
bool Movable(const wxPen &pen)
{
    if (!pen.IsOk() || pen.GetColour().Alpha() != wxALPHA_OPAQUE)
        return false;
    switch (pen.GetStyle()) {
    case wxPENSTYLE_SOLID:
    case wxPENSTYLE_DOT:
    case wxPENSTYLE_LONG_DASH:
    case wxPENSTYLE_SHORT_DASH:
    case wxPENSTYLE_DOT_DASH:
        return true;
    default:
        return false;
    }
}

} // namespace

LineStamp::LineStamp(const wxPen &pen) : m_pen(pen) {}

LineStamp::~LineStamp()
{
    if (m_strip)
        cairo_surface_destroy(m_strip);
}

bool LineStamp::PrepareStrip(wxDC &dc, const wxSize &extent)
{
    wxGraphicsContext *model = dc.GetGraphicsContext();
    const bool offset = model->OffsetEnabled();
    const int antialias = model->GetAntialiasMode();
    if (m_strip && extent == m_extent && offset == m_offset && antialias == m_antialias)
        return true;
    if (m_strip)
        cairo_surface_destroy(m_strip);
    m_strip = nullptr;
    // Room round the line for its caps and its anti-aliased edge.
    const int pad = std::max(1, m_pen.GetWidth()) + 3;
    const int width = std::abs(extent.x) + 2 * pad + 1;
    const int height = std::abs(extent.y) + 2 * pad + 1;
    if (width > kLongestStrip || height > kLongestStrip)
        return false;
    cairo_surface_t *strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(strip) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(strip);
        return false;
    }
    m_start = wxPoint(pad + std::max(0, -extent.x), pad + std::max(0, -extent.y));
    {
        cairo_t *cr = cairo_create(strip);
        wxGraphicsContext *gc =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        // The graphics context holds its own reference.
        cairo_destroy(cr);
        gc->EnableOffset(offset);
        gc->SetAntialiasMode(static_cast<wxAntialiasMode>(antialias));
        wxGCDC painter(gc);
        painter.SetPen(m_pen);
        painter.DrawLine(m_start.x, m_start.y, m_start.x + extent.x, m_start.y + extent.y);
    }
    cairo_surface_flush(strip);
    ++m_strokes;
    m_strip = strip;
    m_extent = extent;
    m_offset = offset;
    m_antialias = antialias;
    return true;
}

void LineStamp::DrawLine(wxDC &dc, int x0, int y0, int x1, int y1)
{
    dc.SetPen(m_pen);
    const wxSize extent(x1 - x0, y1 - y0);
    DcPixelSurface surface;
    const bool straight = extent.x == 0 || extent.y == 0;
    if (!straight || !Movable(m_pen) || !surface.Find(dc) || !PrepareStrip(dc, extent)) {
        ++m_strokes;
        dc.DrawLine(x0, y0, x1, y1);
        return;
    }
    cairo_t *cr = surface.Context();
    const double left = double(x0) - m_start.x;
    const double top = double(y0) - m_start.y;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, m_strip, left, top);
    cairo_rectangle(cr, left, top, cairo_image_surface_get_width(m_strip),
                    cairo_image_surface_get_height(m_strip));
    cairo_fill(cr);
    cairo_restore(cr);
}
