#pragma once
// The chart's off-screen surface: made like the window's own (colour only, no alpha), kept while
// the window keeps its size, so a repaint allocates nothing and reaches the window as one
// finished image.
#include <cairo.h>
#include <cstdint>

class PChartCache {
public:
    PChartCache() = default;
    virtual ~PChartCache();
    PChartCache(const PChartCache &) = delete;
    PChartCache &operator=(const PChartCache &) = delete;

    void Free();
    // Keeps a surface of exactly this size, otherwise makes a new one similar to the context's
    // target. False when no usable surface could be made (it is then freed).
    bool EnsureSurface(cairo_t *cr, uint32_t width, uint32_t height);
    // A new context on the surface, scaled so that it draws in chart units (0 to 100 both ways);
    // the caller destroys it. Null when there is no usable surface.
    cairo_t *BeginDraw(cairo_t *cr, uint32_t width, uint32_t height);
    // Copies the surface onto the context at its top-left device pixel.
    void PaintTo(cairo_t *cr) const;

    cairo_surface_t *GetSurface() const { return m_surface; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }

private:
    cairo_surface_t *m_surface = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};
