/*
 * Serves a graph's samples and block summaries from memory, going back to the current log only for
 * what is not held. Read finds the parameter's series, lets Extend grow its run of frames, copies
 * the held part and reads the rest from the log. Blocks and WideBlocks summarise the same frames
 * in two levels, the wide ones merged from the narrow ones. Both levels and the run stop short of
 * the frame count that CheckLog last stored, so CheckLog has to run before new frames can be kept.
 */
#include "brevik/dashboards/graphsamplecache.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "brevik/dashboards/dashboarditemtypes.h"
#include "brevik/documents/currentlogfile.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

} // namespace

void GraphSampleCache::Clear()
{
    m_series.clear();
    ++m_generation;
    m_frameCount = 0;
}

// A log that only grew keeps its series and merely raises the frame limit. A smaller count,
// another start time or another first frame drops them all and raises the generation.
void GraphSampleCache::CheckLog()
{
    const uint32_t frames = CurrentLogFile::GetFrameCount();
    const uint64_t start = CurrentLogFile::GetStartTime();
    const uint64_t first = CurrentLogFile::GetFrameTimestamp(0);
    if (frames < m_frameCount || start != m_startTime || first != m_firstFrameTime) {
        m_series.clear();
        ++m_generation;
    }
    m_frameCount = frames;
    m_startTime = start;
    m_firstFrameTime = first;
}

double GraphSampleCache::ReadFromLog(const DashboardParameter &parameter, uint32_t frame)
{
    return ReadFromLog(PString(parameter.uniqueId), parameter.unitSystem, frame);
}

double GraphSampleCache::ReadFromLog(const PString &uniqueId, int32_t unitSystem, uint32_t frame)
{
    ObdiiPidValue value;
    if (!CurrentLogFile::GetFramePidValue(frame, uniqueId, value))
        return kMissing;
    return SampleOf(value, unitSystem);
}

double GraphSampleCache::SampleOf(const ObdiiPidValue &value, int32_t unitSystem)
{
    if (!value.IsNumber())
        return kMissing;
    const double sample = unitSystem == 1 ? value.m_englishValue : value.m_metricValue;
    // Infinities become NaN too, so NaN is the one marker for "no number" that later code has to
    // test.
    return std::isfinite(sample) ? sample : kMissing;
}

// The same parameter in another unit system gets its own series. Adding one may move the others in
// memory, so a reference from here must not be used after a call that could add a series.
GraphSampleCache::Series &GraphSampleCache::SeriesFor(const DashboardParameter &parameter)
{
    for (Series &series : m_series) {
        if (series.unitSystem == parameter.unitSystem && series.uniqueId == parameter.uniqueId)
            return series;
    }
    m_series.push_back(Series{parameter.uniqueId, parameter.unitSystem, 0, {}, {}, {}});
    return m_series.back();
}

void GraphSampleCache::Extend(Series &series, const DashboardParameter &parameter, uint32_t start,
                              uint32_t end)
{
    // The newest frame may still change, and frames the log did not hold when it was last
    // checked are not known to belong to it.
    const uint32_t keptEnd = m_frameCount > 0 ? m_frameCount - 1 : 0;
    end = std::min(end, keptEnd);
    if (start >= end)
        return;
    // The run must stay without holes, so it is kept only if it overlaps or touches the window.
    // With frames 100 to 199 held, a window starting at 200 extends the run, while one starting at
    // 201 begins a new run.
    const uint64_t heldEnd = uint64_t(series.first) + series.values.size();
    if (series.values.empty() || start > heldEnd || end < series.first) {
        series.values.clear();
        series.first = start;
    }
    const PString id(parameter.uniqueId);
    while (series.first > start) {
        --series.first;
        series.values.push_front(ReadFromLog(id, parameter.unitSystem, series.first));
    }
    for (uint32_t frame = series.first + static_cast<uint32_t>(series.values.size()); frame < end;
         ++frame)
        series.values.push_back(ReadFromLog(id, parameter.unitSystem, frame));
    // The limit is at least the window's length, so trimming the front up to the window and then
    // the back never removes a frame of the window itself.
    const size_t keep = std::max<size_t>(kMaxValuesPerSeries, end - start);
    // Frames before the window go first, then those after it.
    while (series.values.size() > keep && series.first < start) {
        series.values.pop_front();
        ++series.first;
    }
    while (series.values.size() > keep)
        series.values.pop_back();
}

void GraphSampleCache::Read(const DashboardParameter &parameter, uint32_t start, uint32_t count,
                            std::vector<double> &values)
{
    values.resize(count);
    Read(parameter, start, count, values.data());
}

void GraphSampleCache::Read(const DashboardParameter &parameter, uint32_t start, uint32_t count,
                            double *values)
{
    if (count == 0)
        return;
    Series &series = SeriesFor(parameter);
    // Extend counts in 32 bits, so the end is capped here; positions past the last possible frame
    // number are filled with NaN below.
    const uint64_t end = std::min<uint64_t>(uint64_t(start) + count, UINT32_MAX);
    Extend(series, parameter, start, static_cast<uint32_t>(end));
    // The held frames in one copy, the others from the log.
    const uint64_t heldEnd = uint64_t(series.first) + series.values.size();
    // With 200 frames in the log and 150 to 199 asked for, the run ends before frame 199. Then 49
    // values are copied and the last one is read from the log.
    const uint64_t heldFrom = std::clamp<uint64_t>(series.first, start, uint64_t(start) + count);
    const uint64_t heldTo = std::clamp<uint64_t>(heldEnd, heldFrom, uint64_t(start) + count);
    if (heldFrom < heldTo) {
        const auto first = series.values.begin() + static_cast<ptrdiff_t>(heldFrom - series.first);
        std::copy(first, first + static_cast<ptrdiff_t>(heldTo - heldFrom),
                  values + (heldFrom - start));
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t frame = uint64_t(start) + i;
        if (frame >= heldFrom && frame < heldTo)
            continue;
        values[i] = frame <= UINT32_MAX ? ReadFromLog(parameter, static_cast<uint32_t>(frame))
                                        : kMissing;
    }
}

uint32_t GraphSampleCache::SummableEnd() const
{
    const uint32_t keptEnd = m_frameCount > 0 ? m_frameCount - 1 : 0;
    // Rounds down to whole blocks: 200 frames leave 199 that may be kept, which gives three blocks
    // and an end of 192.
    return keptEnd / kBlockFrames * kBlockFrames;
}

// Takes held frames from the run and the others straight from the log, without adding those to the
// run. The block must lie below SummableEnd, and series.blocks must already reach the index.
void GraphSampleCache::SumBlock(Series &series, const DashboardParameter &parameter,
                                uint32_t index)
{
    Block block;
    const PString id(parameter.uniqueId);
    const uint64_t begin = uint64_t(index) * kBlockFrames;
    const uint64_t heldEnd = uint64_t(series.first) + series.values.size();
    size_t lowAt = 0, highAt = 0;
    for (uint32_t k = 0; k < kBlockFrames; ++k) {
        const uint64_t frame = begin + k;
        const double v = frame >= series.first && frame < heldEnd
                             ? series.values[static_cast<size_t>(frame - series.first)]
                             : ReadFromLog(id, parameter.unitSystem, static_cast<uint32_t>(frame));
        if (std::isnan(v)) {
            block.flags |= (block.flags & Block::kAny) ? Block::kGapAfter : Block::kGapBefore;
            continue;
        }
        if (!(block.flags & Block::kAny)) {
            block.flags |= Block::kAny;
            block.first = block.low = block.high = v;
            lowAt = highAt = k;
        }
        // Strict comparisons keep the earliest position of equal extremes, so a block of one
        // constant value counts as lowest first.
        if (v < block.low) {
            block.low = v;
            lowAt = k;
        }
        if (v > block.high) {
            block.high = v;
            highAt = k;
        }
        block.last = v;
    }
    if (lowAt <= highAt)
        block.flags |= Block::kLowFirst;
    block.flags |= Block::kSummed;
    series.blocks[index] = block;
}

const std::vector<GraphSampleCache::Block> &
GraphSampleCache::Blocks(const DashboardParameter &parameter, uint32_t first, uint32_t end)
{
    Series &series = SeriesFor(parameter);
    end = std::min(end, SummableEnd() / kBlockFrames);
    if (series.blocks.size() < end)
        series.blocks.resize(end);
    // Each newly summed block costs 64 frames of the budget, even if its frames were held, so a
    // full budget pays for 4096 blocks. Blocks left over come back without kSummed, which the
    // caller has to check.
    for (uint32_t b = first; b < end && m_summaryBudget >= kBlockFrames; ++b) {
        if (series.blocks[b].flags & Block::kSummed)
            continue;
        SumBlock(series, parameter, b);
        m_summaryBudget -= kBlockFrames;
    }
    return series.blocks;
}

GraphSampleCache::Block GraphSampleCache::Merge(const Block *blocks, size_t count)
{
    Block merged;
    bool any = false, gapBefore = false, gapAfter = false;
    size_t lowAt = 0, highAt = 0;
    for (size_t i = 0; i < count; ++i) {
        const Block &b = blocks[i];
        if (!(b.flags & Block::kAny)) {
            (any ? gapAfter : gapBefore) = true;
            continue;
        }
        // Only the first block with numbers can have a gap before the merged first number; a gap
        // of either kind in a later block lies after it.
        const bool gaps = (b.flags & (Block::kGapBefore | Block::kGapAfter)) != 0;
        if (!any) {
            any = true;
            gapBefore = gapBefore || (b.flags & Block::kGapBefore);
            gapAfter = gapAfter || (b.flags & Block::kGapAfter);
            merged.first = b.first;
            merged.low = b.low;
            merged.high = b.high;
            lowAt = highAt = i;
        } else {
            gapAfter = gapAfter || gaps;
            if (b.low < merged.low) {
                merged.low = b.low;
                lowAt = i;
            }
            if (b.high > merged.high) {
                merged.high = b.high;
                highAt = i;
            }
        }
        merged.last = b.last;
    }
    merged.flags = Block::kSummed;
    // Without any number the result carries kSummed alone, with no gap flags.
    if (!any)
        return merged;
    // The order of the lowest and highest: by block, and inside one block by its own order.
    const bool lowFirst =
        lowAt != highAt ? lowAt < highAt : (blocks[lowAt].flags & Block::kLowFirst) != 0;
    merged.flags |= Block::kAny | (lowFirst ? Block::kLowFirst : 0) |
                    (gapBefore ? Block::kGapBefore : 0) | (gapAfter ? Block::kGapAfter : 0);
    return merged;
}

const std::vector<GraphSampleCache::Block> &
GraphSampleCache::WideBlocks(const DashboardParameter &parameter, uint32_t first, uint32_t end)
{
    end = std::min(end, SummableEnd() / kWideBlockFrames);
    if (first < end)
        Blocks(parameter, first * kWideBlocks, end * kWideBlocks);
    // Looked up only after Blocks has run, since that call may add the series or resize its
    // blocks.
    Series &series = SeriesFor(parameter);
    if (series.wide.size() < end)
        series.wide.resize(end);
    for (uint32_t w = first; w < end; ++w) {
        if (series.wide[w].flags & Block::kSummed)
            continue;
        const Block *blocks = series.blocks.data() + static_cast<size_t>(w) * kWideBlocks;
        // A wide block is merged only once all 64 of its blocks are summed. Merging earlier would
        // mark it as summed and fix an incomplete result for good.
        bool summed = true;
        for (uint32_t k = 0; k < kWideBlocks && summed; ++k)
            summed = (blocks[k].flags & Block::kSummed) != 0;
        if (summed)
            series.wide[w] = Merge(blocks, kWideBlocks);
    }
    return series.wide;
}
