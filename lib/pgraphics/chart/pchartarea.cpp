/*
 * Holds the axes and series of a plot area and runs through them in the order they were added.
 * Derived areas decide when each pass runs, while PrepareSeries is driven by the chart's Update
 * once the automatic legends are empty.
 */
#include "pgraphics/chart/pchartarea.h"

PChartArea::PChartArea(PChart *chart) : m_chart(chart) {}

PChartArea::~PChartArea()
{
    RemoveAllAxes();
    RemoveAllSeries();
}

PChartAxis *PChartArea::FindAxis(const PString &id) const
{
    for (uint32_t i = 0; i < m_axes.GetCount(); ++i) {
        PChartAxis *axis = m_axes.Get(i);
        // Ids that differ only in case count as equal, so the axis added first hides later ones.
        if (axis && axis->GetId().CompareNoCase(id.c_str()) == 0)
            return axis;
    }
    return nullptr;
}

void PChartArea::PrepareSeries()
{
    for (uint32_t i = 0; i < m_series.GetCount(); ++i) {
        if (PChartSeries *series = m_series.Get(i))
            series->Prepare();
    }
}

void PChartArea::DrawAxes(cairo_t *cr, int width, int height)
{
    for (uint32_t i = 0; i < m_axes.GetCount(); ++i) {
        // Drops any path left by earlier drawing, which the next stroke or fill would otherwise
        // include.
        cairo_new_path(cr);
        if (PChartAxis *axis = m_axes.Get(i))
            axis->Draw(cr, width, height);
    }
}

void PChartArea::DrawAxesPass2(cairo_t *cr, int width, int height)
{
    for (uint32_t i = 0; i < m_axes.GetCount(); ++i) {
        cairo_new_path(cr);
        if (PChartAxis *axis = m_axes.Get(i))
            axis->DrawPass2(cr, width, height);
    }
}

void PChartArea::DrawSeries(cairo_t *cr, int width, int height)
{
    for (uint32_t i = 0; i < m_series.GetCount(); ++i) {
        cairo_new_path(cr);
        if (PChartSeries *series = m_series.Get(i))
            series->Draw(cr, width, height);
    }
}
