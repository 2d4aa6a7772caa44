#pragma once
// The CSV export's frame rows made ahead on helper threads. Rows asked one after the other (as
// the export writes them) are made in blocks of frames, a few blocks ahead of the row being
// asked: one helper reads the blocks' cells from the log in frame order (the log's frame store
// reads best front to back, and its lock is taken by one reader only), the others turn each
// block's cells into text, and the caller takes each row's text in order, so the file holds the
// same bytes a single row writer gives. A row asked out of that order (the first, or after a
// jump) starts the blocks again from it. With no helper threads every row is written on the
// caller's thread.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "brevik/logs/logfileexportcolumn.h"
#include "brevik/logs/logfileexportrowwriter.h"

class LogFileExportRowPipeline
{
public:
    // Frames in one block of work.
    static constexpr uint32_t kBlockFrames = 512;

    // The columns must outlive the pipeline; frames at and past frameCount are written on the
    // caller's thread. threads helpers format ahead beside the one that reads (0: none at all).
    LogFileExportRowPipeline(std::vector<const LogFileExportColumn *> columns, uint32_t frameCount,
                             unsigned threads);
    // Stops the helpers and waits for them.
    ~LogFileExportRowPipeline();
    LogFileExportRowPipeline(const LogFileExportRowPipeline &) = delete;
    LogFileExportRowPipeline &operator=(const LogFileExportRowPipeline &) = delete;

    // The formatting helpers a pipeline gets by default: the cores but one, at most eight (the
    // reading helper comes on top).
    static unsigned DefaultThreads();

    // Appends the frame's fields as LogFileExportRowWriter::AppendFrame does.
    void AppendFrame(uint32_t frame, std::string &out);

private:
    enum class SlotState { kFree, kReading, kRead, kFormatting, kReady };
    struct Slot {
        SlotState state = SlotState::kFree;
        uint64_t block = 0;
        // The block's cells, row after row.
        std::vector<LogFileExportCell> cells;
        // The texts of the cells' text values.
        std::string texts;
        std::string text;
        // Where each row's text ends in text.
        std::vector<size_t> ends;
        // Formatting ran out of memory: the caller writes the block's rows itself.
        bool failed = false;
    };

    void Start(uint32_t frame);
    void Stop();
    // The helpers' loops: the one reader, and the formatters.
    void ReadBlocks();
    void FormatBlocks();
    void Read(LogFileExportRowWriter &writer, uint64_t block, Slot &slot) const;
    static void Format(Slot &slot, size_t columns);
    Slot *FindRead();
    uint32_t BlockFirst(uint64_t block) const;
    uint32_t BlockEnd(uint64_t block) const;
    uint64_t BlockOf(uint32_t frame) const;

    std::vector<const LogFileExportColumn *> m_columns;
    uint32_t m_frameCount;
    unsigned m_threadCount;
    // The caller's own writer: rows outside the blocks.
    std::unique_ptr<LogFileExportRowWriter> m_serial;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
    std::vector<Slot> m_slots;
    bool m_running = false;
    bool m_stopping = false;
    // The frame blocks start from, the next block a helper takes, the block the caller reads.
    uint32_t m_origin = 0;
    uint64_t m_blockCount = 0;
    uint64_t m_nextBlock = 0;
    uint64_t m_readBlock = 0;
    // The reader has read its last block.
    bool m_allRead = false;
    // The frame the caller is expected to ask next.
    uint32_t m_nextFrame = 0;
};
