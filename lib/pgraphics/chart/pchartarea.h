#pragma once
// A plot area of a chart: it owns the axes and the series drawn in it. The kinds of area place and
// draw it; the 2-D area is the only one.
#include <cairo.h>
#include <cstdint>

#include "base/text/pstring.h"
#include "pgraphics/chart/pchartaxis.h"
#include "pgraphics/chart/pchartowninglist.h"
#include "pgraphics/chart/pchartseries.h"

class PChart;

class PChartArea {
public:
    explicit PChartArea(PChart *chart);
    virtual ~PChartArea();
    PChartArea(const PChartArea &) = delete;
    PChartArea &operator=(const PChartArea &) = delete;

    // Confines what follows to the plot rectangle.
    virtual void Clip(cairo_t *cr) = 0;
    virtual void Draw(cairo_t *cr, int width, int height) = 0;
    // A further pass after every area has drawn.
    virtual void DrawOverlay(cairo_t *cr, int width, int height) = 0;
    virtual void DrawAxes(cairo_t *cr, int width, int height);
    virtual void DrawAxesPass2(cairo_t *cr, int width, int height);
    virtual void DrawSeries(cairo_t *cr, int width, int height);

    PChart *GetChart() const { return m_chart; }

    uint32_t GetAxisCount() const { return m_axes.GetCount(); }
    PChartAxis *GetAxis(uint32_t index) const { return m_axes.Get(index); }
    // Takes ownership.
    void AddAxis(PChartAxis *axis) { m_axes.Add(axis); }
    void RemoveAxis(uint32_t index) { m_axes.Remove(index); }
    void RemoveAllAxes() { m_axes.RemoveAll(); }
    // The first axis whose id matches ignoring case; null when none.
    PChartAxis *FindAxis(const PString &id) const;

    uint32_t GetSeriesCount() const { return m_series.GetCount(); }
    PChartSeries *GetSeries(uint32_t index) const { return m_series.Get(index); }
    // Takes ownership.
    void AddSeries(PChartSeries *series) { m_series.Add(series); }
    void RemoveSeries(uint32_t index) { m_series.Remove(index); }
    void RemoveAllSeries() { m_series.RemoveAll(); }
    // Lets every series add its legend entries.
    void PrepareSeries();

private:
    PChart *m_chart;
    PChartOwningList<PChartAxis> m_axes;
    PChartOwningList<PChartSeries> m_series;
};
