#pragma once
// What every drawing and hit-path operation of a dashboard receives: the cairo context to draw on
// (not owned; its matrix maps the 0-100 dashboard space to the target) and the target's pixel
// size. Made on the stack for one pass and dropped after it.
#include <cairo.h>
#include <cstdint>

class QuentRenderInfo {
public:
    QuentRenderInfo(cairo_t *cr, int32_t width, int32_t height)
        : m_cr(cr), m_width(width), m_height(height)
    {
    }
    virtual ~QuentRenderInfo() = default;

    cairo_t *GetContext() const { return m_cr; }
    bool GetIsolateChildren() const { return m_isolateChildren; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    cairo_t *m_cr;
    bool m_isolateChildren = true;
    int32_t m_width;
    int32_t m_height;
};
