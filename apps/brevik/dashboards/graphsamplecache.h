#pragma once
// The values a graph has already read from the current log, by parameter and frame index, so
// that a window of samples moving by one frame reads only the new frame from the log's backing
// file. A copy starts empty. The values are forgotten when the graph's zoom changes, when a
// capture or playback starts, and when the log is no longer the one they came from (its start
// time or first frame changed, or it holds fewer frames); the newest frame is never kept, since
// a monitoring capture still changes it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

struct DashboardParameter;

class GraphSampleCache
{
public:
    // A series holding more values than this starts again, so a wide window cannot grow it
    // without bound.
    static constexpr size_t kMaxValuesPerSeries = 1u << 17;

    GraphSampleCache() = default;
    GraphSampleCache(const GraphSampleCache &) {}
    GraphSampleCache &operator=(const GraphSampleCache &)
    {
        Clear();
        return *this;
    }

    void Clear();
    // Forgets every value when the current log is not the one they were read from.
    void CheckLog();
    // True with the value when the frame's value of the parameter is held.
    bool Find(const DashboardParameter &parameter, uint32_t frame, double &value) const;
    // Keeps the value unless the frame is the log's newest.
    void Store(const DashboardParameter &parameter, uint32_t frame, double value);

private:
    struct Series
    {
        wxString uniqueId;
        int32_t unitSystem = 0;
        std::unordered_map<uint32_t, double> values;
    };
    const Series *FindSeries(const DashboardParameter &parameter) const;

    std::vector<Series> m_series;
    uint64_t m_startTime = 0;
    uint64_t m_firstFrameTime = 0;
    uint32_t m_frameCount = 0;
};
