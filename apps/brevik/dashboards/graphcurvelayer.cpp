/*
 * Keeps a picture in a cairo surface up to twice its width, so that scrolling mostly moves an
 * offset instead of pixels. Create prepares the surface, Shift scrolls it, a Painter draws into it
 * and ComposeOnto lays it over a device context. They share m_origin, the surface column at which
 * the picture's column 0 stands. Surface columns outside the picture may hold old pixels, so Shift
 * clears those it uncovers.
 */
#include "brevik/dashboards/graphcurvelayer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

namespace {

// A side no plot on any screen or page reaches; larger pictures are drawn without a layer.
constexpr int kLargestSide = 16384;
// The widest surface cairo makes.
constexpr int kWidestSurface = 32767;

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
    m_origin = 0;
    m_surfaceWidth = 0;
}

bool GraphCurveLayer::Create(const wxSize &size)
{
    if (m_surface && size == m_size) {
        // The surface is reused with its origin where it is; just the picture's own columns need
        // clearing.
        ClearColumns(0, m_size.x);
        return true;
    }
    Reset();
    if (size.x <= 0 || size.y <= 0 || size.x > kLargestSide || size.y > kLargestSide)
        return false;
    // Room for the picture to move by half its width each way before its pixels are copied.
    const int width = std::min(2 * size.x, kWidestSurface);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, size.y);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface rather than null, and it is released like any
        // other.
        cairo_surface_destroy(surface);
        return false;
    }
    m_surface = surface;
    m_size = size;
    m_surfaceWidth = width;
    m_origin = (width - size.x) / 2;
    return true;
}

// Needs dx smaller than the picture's width either way, which Shift has checked. For width 600,
// origin 590 and dx = -20, the 580 columns from surface column 610 go to 300. Source and target
// can overlap, hence memmove. Clearing the uncovered columns is left to Shift.
void GraphCurveLayer::MoveToCentre(int dx)
{
    const int centre = (m_surfaceWidth - m_size.x) / 2;
    // The picture's columns that stay, from first to first + kept - 1, go dx columns on.
    const int first = std::max(0, -dx);
    const int kept = m_size.x - std::abs(dx);
    cairo_surface_flush(m_surface);
    unsigned char *data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const ptrdiff_t from = (static_cast<ptrdiff_t>(m_origin) + first) * 4;
    const ptrdiff_t to = (static_cast<ptrdiff_t>(centre) + first + dx) * 4;
    for (int y = 0; y < m_size.y; ++y) {
        unsigned char *row = data + static_cast<ptrdiff_t>(y) * stride;
        std::memmove(row + to, row + from, static_cast<size_t>(kept) * 4);
    }
    cairo_surface_mark_dirty(m_surface);
    m_origin = centre;
}

// Ranges are half-open and counted in the picture's columns after the move.
void GraphCurveLayer::Shift(int dx, const std::vector<std::pair<int, int>> &clear)
{
    if (!m_surface)
        return;
    std::vector<std::pair<int, int>> ranges = clear;
    if (dx >= m_size.x || -dx >= m_size.x) {
        // Nothing of the old picture stays, so the whole of it is cleared and the origin need not
        // move.
        ranges.assign(1, {0, m_size.x});
    } else if (dx != 0) {
        // The picture's column c shows what its column c - dx showed: the window moves, or
        // where it would leave the surface the pixels move to its middle.
        const int64_t origin = int64_t(m_origin) - dx;
        if (origin >= 0 && origin + m_size.x <= m_surfaceWidth)
            m_origin = static_cast<int>(origin);
        else
            MoveToCentre(dx);
        // For width 600 and dx = -20 this clears columns 580 to 599.
        ranges.push_back(dx > 0 ? std::make_pair(0, dx) : std::make_pair(m_size.x + dx, m_size.x));
    }
    ClearRanges(ranges);
}

void GraphCurveLayer::ClearColumns(int from, int to)
{
    ClearRanges({{from, to}});
}

void GraphCurveLayer::ClearRanges(const std::vector<std::pair<int, int>> &ranges)
{
    std::vector<std::pair<int, int>> inside;
    for (const auto &[from, to] : ranges) {
        const int first = std::max(from, 0);
        const int last = std::min(to, m_size.x);
        if (first < last)
            inside.emplace_back(first, last);
    }
    if (!m_surface || inside.empty())
        return;
    cairo_surface_flush(m_surface);
    unsigned char *data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_size.y; ++y) {
        // The stride counts bytes and m_origin pixels, so the origin is added after the cast.
        auto *row = reinterpret_cast<uint32_t *>(data + static_cast<ptrdiff_t>(y) * stride) + m_origin;
        for (const auto &[first, last] : inside)
            std::fill(row + first, row + last, 0u);
    }
    cairo_surface_mark_dirty(m_surface);
}

bool GraphCurveLayer::ComposeOnto(wxDC &dc, const wxPoint &at) const
{
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    auto *cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
    if (!cr)
        return false;
    // An empty layer has nothing to draw and counts as success; false means there is no native
    // context to draw on.
    if (!m_surface)
        return true;
    cairo_surface_flush(m_surface);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Puts surface column m_origin at at.x; the rectangle below keeps the spare columns out.
    cairo_set_source_surface(cr, m_surface, double(at.x) - m_origin, at.y);
    cairo_rectangle(cr, at.x, at.y, m_size.x, m_size.y);
    cairo_fill(cr);
    cairo_restore(cr);
    return true;
}

// The layer must have a surface, and must not be shifted while the painter lives, since the origin
// is taken once here. The model's offset and antialiasing are copied so that lines look as if
// drawn directly on it.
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
    // With origin.x = 50 and m_origin = 300 the offset is 250, so x = 50 lands on surface column
    // 300.
    m_dc->SetDeviceOrigin(layer.m_origin - origin.x, -origin.y);
}

GraphCurveLayer::Painter::~Painter()
{
    // The device context goes first, so its drawing is finished before the surface is flushed.
    m_dc.reset();
    if (m_layer.m_surface)
        cairo_surface_flush(m_layer.m_surface);
}

wxDC &GraphCurveLayer::Painter::Dc()
{
    return *m_dc;
}
