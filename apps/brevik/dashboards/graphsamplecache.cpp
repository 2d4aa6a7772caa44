#include "brevik/dashboards/graphsamplecache.h"

#include "brevik/dashboards/dashboarditemtypes.h"
#include "brevik/logs/currentlogfile.h"

void GraphSampleCache::Clear()
{
    m_series.clear();
    m_frameCount = 0;
}

void GraphSampleCache::CheckLog()
{
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    const uint64_t start = CurrentLogFile::GetStartTime();
    const uint64_t first = CurrentLogFile::GetFrameTimestamp(0);
    if (frames < m_frameCount || start != m_startTime || first != m_firstFrameTime)
        m_series.clear();
    m_frameCount = frames;
    m_startTime = start;
    m_firstFrameTime = first;
}

const GraphSampleCache::Series *GraphSampleCache::FindSeries(
    const DashboardParameter &parameter) const
{
    for (const Series &series : m_series) {
        if (series.unitSystem == parameter.unitSystem && series.uniqueId == parameter.uniqueId)
            return &series;
    }
    return nullptr;
}

bool GraphSampleCache::Find(const DashboardParameter &parameter, uint32_t frame,
                            double &value) const
{
    const Series *series = FindSeries(parameter);
    if (!series)
        return false;
    const auto found = series->values.find(frame);
    if (found == series->values.end())
        return false;
    value = found->second;
    return true;
}

void GraphSampleCache::Store(const DashboardParameter &parameter, uint32_t frame, double value)
{
    // The newest frame may still change, and frames the log did not hold when it was last
    // checked are not known to belong to it.
    if (frame + 1 >= m_frameCount)
        return;
    auto *series = const_cast<Series *>(FindSeries(parameter));
    if (!series) {
        m_series.push_back(Series{parameter.uniqueId, parameter.unitSystem, {}});
        series = &m_series.back();
    }
    if (series->values.size() >= kMaxValuesPerSeries)
        series->values.clear();
    series->values.emplace(frame, value);
}
