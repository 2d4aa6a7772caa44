#pragma once
// The values a graph has already read from the current log, by parameter, as one run of
// consecutive frames per parameter, so that a window of samples moving by one frame reads only
// the new frame from the log's backing file and a pass over the window reads a plain array. A
// missing or non-numeric value is held as NaN. A copy starts empty. The values are forgotten when
// the graph's zoom changes, when a capture or playback starts, and when the log is no longer the
// one they came from (its start time or first frame changed, or it holds fewer frames); the
// newest frame is never kept, since a monitoring capture still changes it.
#include <cstdint>
#include <deque>
#include <vector>

#include <wx/string.h>

struct DashboardParameter;

class GraphSampleCache
{
public:
    // A run longer than this (and than the window asked for) loses its frames farthest from the
    // window, so that moving through a long log cannot grow it without bound.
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
    // The values of frames start .. start + count - 1 of the parameter (NaN where the frame holds
    // no number), read from the log only where not held.
    void Read(const DashboardParameter &parameter, uint32_t start, uint32_t count,
              std::vector<double> &values);

    // The value of one frame as the log holds it (NaN when it holds no number).
    static double ReadFromLog(const DashboardParameter &parameter, uint32_t frame);

private:
    struct Series
    {
        wxString uniqueId;
        int32_t unitSystem = 0;
        // Frames first .. first + values.size() - 1.
        uint32_t first = 0;
        std::deque<double> values;
    };
    Series &SeriesFor(const DashboardParameter &parameter);
    // Makes the run cover as much of start .. end - 1 as may be kept.
    void Extend(Series &series, const DashboardParameter &parameter, uint32_t start, uint32_t end);

    std::vector<Series> m_series;
    uint64_t m_startTime = 0;
    uint64_t m_firstFrameTime = 0;
    uint32_t m_frameCount = 0;
};
