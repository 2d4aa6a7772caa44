/*
 * Steps through the points that the data source has computed and gives the chart engine speed as x
 * and power or torque as y. First finds the first point at or above the minimum, Next moves one
 * point on until the array ends or the maximum is passed, and GetValue answers for the point they
 * stopped at. They share m_index, so First has to come before the others.
 */
#include "brevik/tools/dynodatasourceiterator.h"

#include "brevik/tools/dynodatasource.h"
#include "pgraphics/chart/pchartdatapid.h"

DynoDataSourceIterator::DynoDataSourceIterator(const DynoDataSource &source, double minimumRpm,
                                               double maximumRpm, int parameter)
    : PChartDataSourceIterator(minimumRpm, maximumRpm, parameter), m_source(source)
{
}

bool DynoDataSourceIterator::First(double &x)
{
    const DynoDataPointArray &points = m_source.GetDataPoints();
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].EngineRPM >= GetMinimum()) {
            m_index = static_cast<int>(i);
            x = points[i].EngineRPM;
            return true;
        }
    }
    // With -1, a following Next or GetValue returns false, so an empty range yields nothing.
    m_index = -1;
    return false;
}

bool DynoDataSourceIterator::Next(double &x)
{
    if (m_index < 0)
        return false;
    const DynoDataPointArray &points = m_source.GetDataPoints();
    ++m_index;
    if (static_cast<size_t>(m_index) >= points.size())
        return false;
    const double rpm = points[static_cast<size_t>(m_index)].EngineRPM;
    if (rpm > GetMaximum())
        return false;
    x = rpm;
    return true;
}

bool DynoDataSourceIterator::GetValue(double &y, double, const PChartDataPid &item, int)
{
    const DynoDataPointArray &points = m_source.GetDataPoints();
    if (m_index < 0 || static_cast<size_t>(m_index) >= points.size())
        return false;
    if (item.GetUniqueId() == u"HP") {
        y = m_source.GetPower(points, m_index, true);
        return true;
    }
    if (item.GetUniqueId() == u"TQ") {
        y = m_source.GetTorque(points, m_index, true);
        return true;
    }
    return false;
}
