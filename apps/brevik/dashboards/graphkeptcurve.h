#pragma once
// What a graph saw while monitoring, when the log stores no frames: for each traced parameter one
// sample per frame the page was handed (a parameter the frame did not bring keeps its last value,
// as a stored frame does), at most the graph's span of them, the oldest dropped. Frames are
// counted from the first one kept since the last Clear, so that a window over them moves on by one
// frame per frame as it does over a recording.
//
// A copy (a settings dialog's working copy) starts with what was seen; assigning one keeps the
// target's own samples, since the graph on the page went on gathering while the copy was edited.
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include <wx/string.h>

#include "base/text/pstring.h"

struct DashboardParameter;
struct ObdiiPidValue;

class GraphKeptCurve
{
public:
    // No span keeps more samples per parameter than this, whatever the zoom.
    static constexpr size_t kMaxSpan = 1u << 17;

    GraphKeptCurve() = default;
    GraphKeptCurve(const GraphKeptCurve &) = default;
    GraphKeptCurve &operator=(const GraphKeptCurve &) { return *this; }

    void Clear();
    bool IsEmpty() const { return m_frames == 0; }
    // The parameters traced from now on (duplicates count once): the samples of those already
    // traced stay, those of the others go, a new one starts without samples.
    void Trace(const std::vector<DashboardParameter> &traced);
    // Whether Trace was called since the last Clear.
    bool IsTracing() const { return m_tracing; }
    // A value of the frame under way: each traced parameter of its id takes it as its newest.
    void Note(const ObdiiPidValue &value);
    // The frame ended: each traced parameter keeps its newest value as the frame's sample, and
    // the oldest go beyond `span` samples (at least 1, at most kMaxSpan).
    void EndFrame(size_t span);
    // Frames ended since the last Clear.
    uint32_t GetFrameCount() const { return m_frames; }
    // Counts every Clear, so that pictures drawn from the samples can tell.
    uint64_t GetGeneration() const { return m_generation; }
    // The parameter's sample of the frame; NaN where none is kept (or it was no number).
    double Sample(const DashboardParameter &parameter, uint32_t frame) const;
    void Read(const DashboardParameter &parameter, uint32_t start, uint32_t count,
              double *values) const;
    // The kept samples of the parameter, oldest first; none for a parameter not traced.
    std::vector<double> Samples(const DashboardParameter &parameter) const;

    // Where the log stood at the last frame kept (its frame count and current frame), so that a
    // stopped curve is shown only until the log shows something else.
    void MarkLog(uint32_t frames, uint32_t current)
    {
        m_logFrames = frames;
        m_logCurrent = current;
    }
    bool IsLogAtMark(uint32_t frames, uint32_t current) const
    {
        return frames == m_logFrames && current == m_logCurrent;
    }

private:
    struct Series
    {
        wxString uniqueId;
        // The same id, as values carry it.
        PString valueId;
        int32_t unitSystem = 0;
        // No value yet: a gap.
        double newest = std::numeric_limits<double>::quiet_NaN();
        // The samples of frames m_frames - values.size() .. m_frames - 1.
        std::deque<double> values;
    };
    const Series *Find(const DashboardParameter &parameter) const;
    bool Traces(const std::vector<DashboardParameter> &traced) const;

    std::vector<Series> m_series;
    uint32_t m_frames = 0;
    uint64_t m_generation = 0;
    bool m_tracing = false;
    uint32_t m_logFrames = 0;
    uint32_t m_logCurrent = 0;
};
