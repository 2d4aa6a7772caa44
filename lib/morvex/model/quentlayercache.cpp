/*
 * Keeps a layer's picture in an image surface of the target's size and builds it cumulatively: the
 * image of the nearest visible layer below, or the background, goes in first and the layer's own
 * objects over it. Since each image is copied from the one beneath, layers have to be updated from
 * the bottom up.
 */
#include "morvex/model/quentlayercache.h"

#include "morvex/model/quentboard.h"
#include "morvex/model/quentlayer.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"

namespace {

// The nearest visible layer below, whose image this one is drawn over.
const QuentLayer *VisibleLayerBelow(const QuentLayer &layer)
{
    for (QuentObject *object = layer.GetPreviousSibling(); object; object = object->GetPreviousSibling())
        if (object->GetTypeCode() == kQuentTypeLayer && object->IsVisible(false))
            return static_cast<const QuentLayer *>(object);
    return nullptr;
}

} // namespace

QuentLayerCache::~QuentLayerCache()
{
    Free();
}

void QuentLayerCache::Free()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    m_width = m_height = 0;
}

bool QuentLayerCache::IsStale(const QuentLayer &layer, const QuentRenderInfo &info) const
{
    return layer.IsInvalid() || !m_surface || m_width != info.GetWidth() || m_height != info.GetHeight();
}

void QuentLayerCache::Update(QuentLayer &layer, Quentboard &dashboard, const QuentRenderInfo &info)
{
    const int width = info.GetWidth();
    const int height = info.GetHeight();
    const bool alpha = (dashboard.GetRenderFlags() & kQuentRenderTransparent) != 0;
    // A target without area leaves the layer marked valid but without an image, so IsStale still
    // answers true on the next frame.
    if (width <= 0 || height <= 0) {
        Free();
        layer.Invalidate(false);
        return;
    }
    if (!m_surface || m_width != width || m_height != height || m_alpha != alpha) {
        Free();
        m_surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
        // Cairo reports a failed creation through the surface's status and not by a null pointer;
        // Free drops the error surface too, so HasImage answers false afterwards.
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            Free();
            layer.Invalidate(false);
            return;
        }
        m_width = width;
        m_height = height;
        m_alpha = alpha;
    }
    cairo_t *cr = cairo_create(m_surface);
    if (const QuentLayer *below = VisibleLayerBelow(layer); below && below->GetCache().HasImage()) {
        // SOURCE replaces the pixels, alpha included; with OVER, the old content of a reused
        // surface would show through transparent parts.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        below->GetCache().Draw(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (alpha) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        // Full alpha makes the paint cover whatever a reused surface still holds.
        PGColor opaque = dashboard.GetBackgroundColor();
        opaque.m_alpha = 255;
        opaque.SetSource(cr);
        cairo_paint(cr);
    }
    // Objects are drawn in units of 0 to 100: by this scale alone, (50, 50) on a 400 by 200 target
    // lands on pixel (200, 100).
    cairo_scale(cr, width / 100.0, height / 100.0);
    dashboard.ApplyAspectRatio(cr, width, height);
    dashboard.ApplyViewTransform(cr);
    QuentRenderInfo layerInfo(cr, width, height);
    layer.Render(layerInfo);
    cairo_destroy(cr);
    cairo_surface_flush(m_surface);
    ++m_updates;
}

void QuentLayerCache::Draw(cairo_t *cr) const
{
    if (!m_surface)
        return;
    cairo_set_source_surface(cr, m_surface, 0.0, 0.0);
    cairo_paint(cr);
}
