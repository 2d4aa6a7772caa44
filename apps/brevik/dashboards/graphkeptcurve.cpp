/*
 * Gathers one sample per frame for each traced parameter and hands them back by frame number.
 * Trace sets up the series, Note replaces a series' newest value during a frame, and EndFrame
 * appends it and counts the frame. Since every series grows at each EndFrame, its last sample
 * belongs to frame m_frames - 1 however short it is, and Read relies on that.
 */
#include "brevik/dashboards/graphkeptcurve.h"

#include <algorithm>

#include "brevik/dashboards/dashboarditemtypes.h"
#include "brevik/dashboards/graphsamplecache.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

} // namespace

void GraphKeptCurve::Clear()
{
    m_series.clear();
    m_frames = 0;
    m_tracing = false;
    // Frame numbers start again at 0, so without a new generation an old picture could pass for
    // the new samples.
    ++m_generation;
}

bool GraphKeptCurve::Traces(const std::vector<DashboardParameter> &traced) const
{
    // The same parameters in the same order, each once: nothing to change (every frame asks).
    if (traced.size() != m_series.size())
        return false;
    for (size_t i = 0; i < traced.size(); ++i) {
        if (traced[i].unitSystem != m_series[i].unitSystem ||
            traced[i].uniqueId != m_series[i].uniqueId)
            return false;
    }
    return true;
}

void GraphKeptCurve::Trace(const std::vector<DashboardParameter> &traced)
{
    m_tracing = true;
    // A list with a duplicate never matches, as m_series holds each parameter once; it takes the
    // path below, which carries the samples over.
    if (Traces(traced))
        return;
    std::vector<Series> kept;
    kept.reserve(traced.size());
    for (const DashboardParameter &parameter : traced) {
        const bool twice = std::any_of(kept.begin(), kept.end(), [&](const Series &s) {
            return s.unitSystem == parameter.unitSystem && s.uniqueId == parameter.uniqueId;
        });
        // Checked before the search, since the first occurrence may already have moved the samples
        // out of m_series.
        if (twice)
            continue;
        const auto held = std::find_if(m_series.begin(), m_series.end(), [&](const Series &s) {
            return s.unitSystem == parameter.unitSystem && s.uniqueId == parameter.uniqueId;
        });
        if (held != m_series.end()) {
            kept.push_back(std::move(*held));
            continue;
        }
        Series series;
        series.uniqueId = parameter.uniqueId;
        series.valueId = PString(parameter.uniqueId);
        series.unitSystem = parameter.unitSystem;
        kept.push_back(std::move(series));
    }
    m_series = std::move(kept);
}

void GraphKeptCurve::Note(const ObdiiPidValue &value)
{
    // Goes through all series, because one id may be traced in several unit systems.
    for (Series &series : m_series) {
        // Unique ids compare ignoring case, as the log compares them.
        if (value.m_uniqueId.CompareNoCase(series.valueId.c_str()) == 0)
            series.newest = GraphSampleCache::SampleOf(value, series.unitSystem);
    }
}

void GraphKeptCurve::EndFrame(size_t span)
{
    span = std::clamp<size_t>(span, 1, kMaxSpan);
    for (Series &series : m_series) {
        series.values.push_back(series.newest);
        // A loop, as a smaller span than last time drops several samples at once.
        while (series.values.size() > span)
            series.values.pop_front();
    }
    // Stops at the largest count; wrapping to 0 would make IsEmpty true and break the subtraction
    // in Read.
    if (m_frames < UINT32_MAX)
        ++m_frames;
}

// Matches the unit system exactly, so callers resolve it first. The pointer holds only until Trace
// or Clear changes m_series.
const GraphKeptCurve::Series *GraphKeptCurve::Find(const DashboardParameter &parameter) const
{
    for (const Series &series : m_series) {
        if (series.unitSystem == parameter.unitSystem && series.uniqueId == parameter.uniqueId)
            return &series;
    }
    return nullptr;
}

double GraphKeptCurve::Sample(const DashboardParameter &parameter, uint32_t frame) const
{
    double value = kMissing;
    Read(parameter, frame, 1, &value);
    return value;
}

void GraphKeptCurve::Read(const DashboardParameter &parameter, uint32_t start, uint32_t count,
                          double *values) const
{
    std::fill(values, values + count, kMissing);
    const Series *series = Find(parameter);
    if (!series)
        return;
    // The kept frames first .. m_frames - 1 that the run asks for, in one copy.
    const uint64_t first = uint64_t(m_frames) - series->values.size();
    // With 100 frames and 30 samples, first is 70; a run of 20 from 60 copies frames 70 to 79 to
    // values + 10 and leaves ten gaps before them.
    const uint64_t from = std::max<uint64_t>(first, start);
    const uint64_t to = std::min<uint64_t>(m_frames, uint64_t(start) + count);
    if (from >= to)
        return;
    const auto begin = series->values.begin() + static_cast<ptrdiff_t>(from - first);
    std::copy(begin, begin + static_cast<ptrdiff_t>(to - from), values + (from - start));
}

std::vector<double> GraphKeptCurve::Samples(const DashboardParameter &parameter) const
{
    const Series *series = Find(parameter);
    if (!series)
        return {};
    return std::vector<double>(series->values.begin(), series->values.end());
}
