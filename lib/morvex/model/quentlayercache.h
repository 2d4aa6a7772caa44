#pragma once
// The pre-rendered image of one layer, holding everything beneath it, so that a frame redraws
// only the layers that changed. Stale when the layer is invalid, when there is no image, or when
// the image's size differs from the render target's.
#include <cairo.h>

class QuentLayer;
class QuentRenderInfo;
class Quentboard;

class QuentLayerCache {
public:
    QuentLayerCache() = default;
    QuentLayerCache(const QuentLayerCache &) = delete;
    QuentLayerCache &operator=(const QuentLayerCache &) = delete;
    ~QuentLayerCache();

    bool IsStale(const QuentLayer &layer, const QuentRenderInfo &info) const;
    bool HasImage() const { return m_surface != nullptr; }
    // Redraws the layer's image over the image of the nearest visible layer below (or the
    // dashboard's background), in the dashboard's view.
    void Update(QuentLayer &layer, Quentboard &dashboard, const QuentRenderInfo &info);
    // Paints the image at (0, 0); nothing without one.
    void Draw(cairo_t *cr) const;
    // Times the image was redrawn (for tests and the editor's statistics).
    unsigned GetUpdateCount() const { return m_updates; }

private:
    void Free();

    cairo_surface_t *m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_alpha = false;
    unsigned m_updates = 0;
};
