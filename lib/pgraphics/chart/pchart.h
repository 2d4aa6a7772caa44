#pragma once
// The root of a chart: plot areas, legends, pictures and free texts in chart units (0 to 100
// across and down the window, the two scales independent), rendered whole at every repaint
// through an off-screen surface that lives while the window keeps its size.
#include <cairo.h>
#include <cstdint>

#include "base/text/pstring.h"
#include "pgraphics/chart/pchartarea.h"
#include "pgraphics/chart/pchartcache.h"
#include "pgraphics/chart/pchartlegend.h"
#include "pgraphics/chart/pchartowninglist.h"
#include "pgraphics/pgcolor.h"
#include "pgraphics/pgpicture.h"
#include "pgraphics/pgtext.h"

class wxDC;

class PChart {
public:
    PChart() = default;
    virtual ~PChart();
    PChart(const PChart &) = delete;
    PChart &operator=(const PChart &) = delete;

    // Each list owns what is added to it.
    uint32_t GetAreaCount() const { return m_areas.GetCount(); }
    PChartArea *GetArea(uint32_t index) const { return m_areas.Get(index); }
    void AddArea(PChartArea *area) { m_areas.Add(area); }
    void RemoveArea(uint32_t index) { m_areas.Remove(index); }
    void RemoveAllAreas() { m_areas.RemoveAll(); }

    uint32_t GetLegendCount() const { return m_legends.GetCount(); }
    PChartLegend *GetLegend(uint32_t index) const { return m_legends.Get(index); }
    void AddLegend(PChartLegend *legend) { m_legends.Add(legend); }
    void RemoveLegend(uint32_t index) { m_legends.Remove(index); }
    void RemoveAllLegends() { m_legends.RemoveAll(); }
    // The first legend whose id matches ignoring case; null when none.
    PChartLegend *FindLegend(const PString &id) const;

    uint32_t GetPictureCount() const { return m_pictures.GetCount(); }
    PGPicture *GetPicture(uint32_t index) const { return m_pictures.Get(index); }
    void AddPicture(PGPicture *picture) { m_pictures.Add(picture); }
    void RemovePicture(uint32_t index) { m_pictures.Remove(index); }
    void RemoveAllPictures() { m_pictures.RemoveAll(); }

    uint32_t GetTextCount() const { return m_texts.GetCount(); }
    PGText *GetText(uint32_t index) const { return m_texts.Get(index); }
    void AddText(PGText *text) { m_texts.Add(text); }
    void RemoveText(uint32_t index) { m_texts.Remove(index); }
    void RemoveAllTexts() { m_texts.RemoveAll(); }

    void SetBackgroundColor(PGColor color) { m_background = color; }
    PGColor GetBackgroundColor() const { return m_background; }
    const PChartCache &GetCache() const { return m_cache; }

    // Renders the whole chart onto the window context at its top-left device pixel; width and
    // height are the window's size in pixels. A size that is not above 0, or an off-screen
    // surface that cannot be made, draws nothing.
    void Draw(cairo_t *windowContext, int width, int height);
    // The same onto a toolkit device context: through its own cairo context where it has one,
    // else through an image blitted onto it.
    void Draw(wxDC &dc, int width, int height);
    // Rebuilds the automatic legends' entries from the series.
    void Update();

private:
    void DrawModel(cairo_t *cr, int width, int height);

    PChartOwningList<PChartArea> m_areas;
    PChartOwningList<PChartLegend> m_legends;
    PChartOwningList<PGPicture> m_pictures;
    PChartOwningList<PGText> m_texts;
    PChartCache m_cache;
    PGColor m_background = PGColor(226, 230, 238, 255);
};
