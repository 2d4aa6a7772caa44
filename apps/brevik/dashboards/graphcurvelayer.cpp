#include "brevik/dashboards/graphcurvelayer.h"

#include <algorithm>
#include <cstring>

#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

namespace {

// A side no plot on any screen or page reaches; larger pictures are drawn without a layer.
constexpr int kLargestSide = 16384;

} // namespace

GraphCurveLayer::~GraphCurveLayer()
{
    Reset();
}

void GraphCurveLayer::Reset()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_size = wxSize();
}

bool GraphCurveLayer::Create(const wxSize &size)
{
    if (m_surface && size == m_size) {
        ClearColumns(0, m_size.x);
        return true;
    }
    Reset();
    if (size.x <= 0 || size.y <= 0 || size.x > kLargestSide || size.y > kLargestSide)
        return false;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    m_surface = surface;
    m_size = size;
    return true;
}

void GraphCurveLayer::Shift(int dx)
{
    if (!m_surface || dx == 0)
        return;
    if (dx >= m_size.x || -dx >= m_size.x) {
        ClearColumns(0, m_size.x);
        return;
    }
    cairo_surface_flush(m_surface);
    unsigned char *data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const size_t moved = static_cast<size_t>(m_size.x - std::abs(dx)) * 4;
    for (int y = 0; y < m_size.y; ++y) {
        unsigned char *row = data + static_cast<ptrdiff_t>(y) * stride;
        if (dx > 0)
            std::memmove(row + static_cast<size_t>(dx) * 4, row, moved);
        else
            std::memmove(row, row + static_cast<size_t>(-dx) * 4, moved);
    }
    cairo_surface_mark_dirty(m_surface);
    if (dx > 0)
        ClearColumns(0, dx);
    else
        ClearColumns(m_size.x + dx, m_size.x);
}

void GraphCurveLayer::ClearColumns(int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, m_size.x);
    if (!m_surface || from >= to)
        return;
    cairo_surface_flush(m_surface);
    unsigned char *data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_size.y; ++y)
        std::memset(data + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(from) * 4, 0,
                    static_cast<size_t>(to - from) * 4);
    cairo_surface_mark_dirty(m_surface);
}

bool GraphCurveLayer::ComposeOnto(wxDC &dc, const wxPoint &at) const
{
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    auto *cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return false;
    if (!m_surface)
        return true;
    cairo_surface_flush(m_surface);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, m_surface, at.x, at.y);
    cairo_rectangle(cr, at.x, at.y, m_size.x, m_size.y);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

GraphCurveLayer::Painter::Painter(GraphCurveLayer &layer, wxDC &model, const wxPoint &origin)
    : m_layer(layer)
{
    cairo_t *cr = cairo_create(layer.m_surface);
    wxGraphicsContext *gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
    // The graphics context holds its own reference.
    cairo_destroy(cr);
    if (wxGraphicsContext *like = model.GetGraphicsContext()) {
        gc->EnableOffset(like->OffsetEnabled());
        gc->SetAntialiasMode(like->GetAntialiasMode());
    }
    m_dc = std::make_unique<wxGCDC>(gc);
    m_dc->SetDeviceOrigin(-origin.x, -origin.y);
}

GraphCurveLayer::Painter::~Painter()
{
    m_dc.reset();
    if (m_layer.m_surface)
        cairo_surface_flush(m_layer.m_surface);
}

wxDC &GraphCurveLayer::Painter::Dc()
{
    return *m_dc;
}
