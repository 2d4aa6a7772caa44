#pragma once
// The values a graph has already read from the current log, by parameter, as one run of
// consecutive frames per parameter, so that a window of samples moving by one frame reads only
// the new frame from the log's backing file and a pass over the window reads a plain array. A
// missing or non-numeric value is held as NaN. A copy starts empty. The values are forgotten when
// the graph's zoom changes, when a capture or playback starts, and when the log is no longer the
// one they came from (its start time or first frame changed, or it holds fewer frames); the
// newest frame is never kept, since a monitoring capture still changes it.
//
// For windows wider than a plot can show sample by sample, it also keeps per parameter the first,
// lowest, highest and last value of every block of kBlockFrames frames, each block summed once
// from the frames when first asked for, so that a moving window or a growing log sums only the
// blocks that are new.
#include <cstdint>
#include <deque>
#include <vector>

#include <wx/string.h>

struct DashboardParameter;
class PString;
struct ObdiiPidValue;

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

    // Frames per block of a parameter's summary; blocks start at whole multiples from frame 0.
    static constexpr uint32_t kBlockFrames = 64;
    // Blocks per wide block, the summary of windows that put thousands of frames in a column.
    static constexpr uint32_t kWideBlocks = 64;
    static constexpr uint32_t kWideBlockFrames = kBlockFrames * kWideBlocks;
    // The most frames one drawing pass reads from the log to sum blocks; blocks past it stay
    // unsummed until a later pass, so that a first look over a very long log stays bounded.
    static constexpr uint32_t kMaxSummedFramesPerPass = 1u << 18;

    struct Block
    {
        enum Flags : uint8_t
        {
            kSummed = 1,
            // The block holds at least one number.
            kAny = 2,
            // Its lowest value comes before its highest.
            kLowFirst = 4,
            // A frame without a number comes before its first number.
            kGapBefore = 8,
            // A frame without a number comes after its first number.
            kGapAfter = 16,
        };
        double first = 0;
        double low = 0;
        double high = 0;
        double last = 0;
        uint8_t flags = 0;
    };

    void Clear();
    // A drawing pass begins: blocks may be summed again up to the bound.
    void StartPass() { m_summaryBudget = kMaxSummedFramesPerPass; }
    // Counts every time the kept values are forgotten, so that pictures made from them can tell.
    uint64_t GetGeneration() const { return m_generation; }
    // The blocks first .. end - 1 of the parameter, summed where not yet (up to the pass's
    // bound); only blocks that lie wholly before the log's newest frame can be asked for.
    // The reference stays valid until the next call.
    const std::vector<Block> &Blocks(const DashboardParameter &parameter, uint32_t first,
                                     uint32_t end);
    // The wide blocks first .. end - 1 the same way, each from its blocks.
    const std::vector<Block> &WideBlocks(const DashboardParameter &parameter, uint32_t first,
                                         uint32_t end);
    // The first frame after the last block that may be summed (the newest frame may change).
    uint32_t SummableEnd() const;
    // One summary of consecutive blocks.
    static Block Merge(const Block *blocks, size_t count);
    // Forgets every value when the current log is not the one they were read from.
    void CheckLog();
    // The values of frames start .. start + count - 1 of the parameter (NaN where the frame holds
    // no number), read from the log only where not held.
    void Read(const DashboardParameter &parameter, uint32_t start, uint32_t count,
              std::vector<double> &values);
    // The same into values .. values + count - 1.
    void Read(const DashboardParameter &parameter, uint32_t start, uint32_t count,
              double *values);

    // The value of one frame as the log holds it (NaN when it holds no number).
    static double ReadFromLog(const DashboardParameter &parameter, uint32_t frame);
    static double ReadFromLog(const PString &uniqueId, int32_t unitSystem, uint32_t frame);
    // A value as a graph plots it in the unit system (NaN when it is no number).
    static double SampleOf(const ObdiiPidValue &value, int32_t unitSystem);

private:
    struct Series
    {
        wxString uniqueId;
        int32_t unitSystem = 0;
        // Frames first .. first + values.size() - 1.
        uint32_t first = 0;
        std::deque<double> values;
        std::vector<Block> blocks;
        std::vector<Block> wide;
    };
    void SumBlock(Series &series, const DashboardParameter &parameter, uint32_t index);
    Series &SeriesFor(const DashboardParameter &parameter);
    // Makes the run cover as much of start .. end - 1 as may be kept.
    void Extend(Series &series, const DashboardParameter &parameter, uint32_t start, uint32_t end);

    std::vector<Series> m_series;
    uint64_t m_startTime = 0;
    uint64_t m_firstFrameTime = 0;
    uint32_t m_frameCount = 0;
    uint64_t m_generation = 0;
    uint64_t m_summaryBudget = kMaxSummedFramesPerPass;
};
