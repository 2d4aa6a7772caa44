/*
 * Keeps one off-screen surface between repaints and replaces it when the requested size changes.
 * BeginDraw readies the surface and hands out a context on it; once that drawing is done, PaintTo
 * copies the pixels to the target. The surface pointer and both sizes change together, so a null
 * surface goes with a size of 0 by 0.
 */
#include "pgraphics/chart/pchartcache.h"

PChartCache::~PChartCache() { Free(); }

void PChartCache::Free()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_width = 0;
    m_height = 0;
}

bool PChartCache::EnsureSurface(cairo_t *cr, uint32_t width, uint32_t height)
{
    if (m_surface && m_width == width && m_height == height)
        return true;
    // Freed before the checks, so a refused size or a failed creation leaves no stale image for
    // PaintTo to show.
    Free();
    // cairo's largest surface side; asking a window system for more fails late or not at all.
    constexpr uint32_t kMaxSide = 32767;
    if (!cr || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return false;
    cairo_surface_t *surface = cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR,
                                                            static_cast<int>(width), static_cast<int>(height));
    // A failed creation hands back an error surface, which would swallow every later drawing.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    m_surface = surface;
    m_width = width;
    m_height = height;
    return true;
}

cairo_t *PChartCache::BeginDraw(cairo_t *cr, uint32_t width, uint32_t height)
{
    if (!EnsureSurface(cr, width, height))
        return nullptr;
    cairo_t *drawing = cairo_create(m_surface);
    if (cairo_status(drawing) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(drawing);
        return nullptr;
    }
    // A surface 500 pixels wide gives a scale of 5, so x = 100 lands on its right edge.
    cairo_scale(drawing, width * 0.01, height * 0.01);
    return drawing;
}

void PChartCache::PaintTo(cairo_t *cr) const
{
    if (!m_surface || !cr)
        return;
    cairo_save(cr);
    // Without this the caller's own scale would stretch the finished image.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, m_surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}
