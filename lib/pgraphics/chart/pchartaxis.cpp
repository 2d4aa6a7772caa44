/*
 * Sets an axis's default look and maps data values linearly to chart coordinates.
 */
#include "pgraphics/chart/pchartaxis.h"

#include <cmath>

PChartAxis::PChartAxis(PChartArea *area) : m_area(area)
{
    m_linePen.SetWidth(0.1);
    m_linePen.SetColor(PGColor(0, 0, 0, 255));
    m_title.SetText(u"X-Axis");
    m_majorTickPen.SetWidth(0.1);
    m_minorTickPen.SetWidth(0.1);
    // Minor ticks and minor grid lines stay hidden until their pens get another style.
    m_minorTickPen.SetStyle(PGPen::kStyleNone);
    m_majorGridPen.SetWidth(0.1);
    m_majorGridPen.SetColor(PGColor(185, 185, 185, 255));
    m_minorGridPen.SetWidth(0.1);
    PArrayFloat64 dashes;
    PArrayFloat64 gaps;
    dashes.Add(0.5);
    gaps.Add(0.5);
    m_minorGridPen.SetDashAndGapSizes(dashes, gaps);
    m_minorGridPen.SetStyle(PGPen::kStyleNone);
}

bool PChartAxis::HasRange() const
{
    // A maximum below the minimum is accepted and gives a reversed axis.
    return std::isfinite(m_minimum) && std::isfinite(m_maximum) && m_maximum != m_minimum &&
           std::isfinite(m_start) && std::isfinite(m_end) && std::isfinite(m_position);
}

double PChartAxis::ValueToChart(double value) const
{
    if (!HasRange())
        return m_start;
    // With the defaults, 25 lands at 10 + 0.25 * 80 = 30. Values outside the range aren't clamped:
    // 110 gives 98.
    return m_start + (value - m_minimum) / (m_maximum - m_minimum) * (m_end - m_start);
}
