/*
 * Draws a chart back to front into a cached off-screen surface and then paints that surface onto
 * the window. The toolkit overload of Draw only finds or makes a cairo context and hands it to the
 * cairo overload, which runs DrawModel. Within DrawModel the automatic legends are refilled after
 * the areas have drawn and before the legends do, so each repaint shows entries taken from the
 * current series.
 */
#include "pgraphics/chart/pchart.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "pgraphics/pgwximage.h"


PChart::~PChart()
{
    // Areas go first, while the legends and the chart they point back to still exist.
    RemoveAllAreas();
    RemoveAllLegends();
    RemoveAllPictures();
    RemoveAllTexts();
}

PChartLegend *PChart::FindLegend(const PString &id) const
{
    for (uint32_t i = 0; i < m_legends.GetCount(); ++i) {
        PChartLegend *legend = m_legends.Get(i);
        if (legend && legend->GetId().CompareNoCase(id.c_str()) == 0)
            return legend;
    }
    return nullptr;
}

void PChart::Update()
{
    // Every automatic legend is emptied before any series adds to it. Without this, entries would
    // pile up at each repaint, and clearing inside the second loop could wipe what an earlier area
    // had added. Legends of other kinds keep their entries.
    for (uint32_t i = 0; i < m_legends.GetCount(); ++i) {
        PChartLegend *legend = m_legends.Get(i);
        if (legend && legend->GetKind() == PChartLegend::kKindAutomatic)
            legend->RemoveAllEntries();
    }
    for (uint32_t i = 0; i < m_areas.GetCount(); ++i) {
        if (PChartArea *area = m_areas.Get(i))
            area->PrepareSeries();
    }
}

void PChart::DrawModel(cairo_t *cr, int width, int height)
{
    // The background's alpha isn't used: the colour is painted opaque, which also covers the
    // previous frame in the cached surface.
    cairo_set_source_rgb(cr, m_background.m_red * kPGChannelScale, m_background.m_green * kPGChannelScale,
                         m_background.m_blue * kPGChannelScale);
    cairo_paint(cr);
    for (uint32_t i = 0; i < m_areas.GetCount(); ++i) {
        if (PChartArea *area = m_areas.Get(i))
            area->Draw(cr, width, height);
    }
    // A separate loop, so that an overlay lies above every area and not just above its own.
    for (uint32_t i = 0; i < m_areas.GetCount(); ++i) {
        if (PChartArea *area = m_areas.Get(i))
            area->DrawOverlay(cr, width, height);
    }
    Update();
    for (uint32_t i = 0; i < m_legends.GetCount(); ++i) {
        if (PChartLegend *legend = m_legends.Get(i))
            legend->Draw(cr, width, height);
    }
    for (uint32_t i = 0; i < m_pictures.GetCount(); ++i) {
        if (PGPicture *picture = m_pictures.Get(i))
            picture->Draw(cr, width, height);
    }
    for (uint32_t i = 0; i < m_texts.GetCount(); ++i) {
        if (PGText *text = m_texts.Get(i))
            text->Draw(cr, width, height);
    }
}

void PChart::Draw(cairo_t *windowContext, int width, int height)
{
    // The check must come before the casts below, where a width of -1 would turn into 4294967295.
    if (!windowContext || width <= 0 || height <= 0)
        return;
    cairo_t *drawing = m_cache.BeginDraw(windowContext, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (!drawing)
        return;
    DrawModel(drawing, width, height);
    cairo_destroy(drawing);
    // Completes pending drawing on the surface before it serves as the source for the window.
    cairo_surface_flush(m_cache.GetSurface());
    m_cache.PaintTo(windowContext);
}

namespace {

// The DC's own cairo context when its drawing is in plain device pixels; a scaled or shifted DC
// (a printout, a preview) is served by an image that the DC places and scales itself.
cairo_t *PlainNativeContext(wxDC &dc)
{
    double scaleX = 1.0, scaleY = 1.0, logicalX = 1.0, logicalY = 1.0;
    dc.GetUserScale(&scaleX, &scaleY);
    dc.GetLogicalScale(&logicalX, &logicalY);
    const wxPoint logicalOrigin = dc.GetLogicalOrigin();
    const wxPoint deviceOrigin = dc.GetDeviceOrigin();
    // One difference is enough to refuse the direct route: a user scale of 2 or a device origin of
    // (0, 20) returns null.
    if (scaleX != 1.0 || scaleY != 1.0 || logicalX != 1.0 || logicalY != 1.0 || logicalOrigin != wxPoint(0, 0) ||
        deviceOrigin != wxPoint(0, 0))
        return nullptr;
    wxGraphicsContext *gc = dc.GetGraphicsContext();
    return gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
}

} // namespace

void PChart::Draw(wxDC &dc, int width, int height)
{
    if (width <= 0 || height <= 0 || !dc.IsOk())
        return;
    // The context still belongs to the DC, so it isn't destroyed here.
    if (cairo_t *native = PlainNativeContext(dc)) {
        Draw(native, width, height);
        return;
    }
    cairo_surface_t *target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo returns an error surface, not null, so the status is tested, and that
    // surface is released too.
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return;
    }
    cairo_t *cr = cairo_create(target);
    Draw(cr, width, height);
    cairo_destroy(cr);
    // The pixels are turned into an image while the surface still exists, after its context has
    // been released.
    const wxImage image = PGImageFromSurface(target, width, height);
    cairo_surface_destroy(target);
    // The DC applies its own scale and origin here: at a user scale of 2, an image 300 pixels wide
    // covers 600.
    dc.DrawBitmap(wxBitmap(image), 0, 0);
}
