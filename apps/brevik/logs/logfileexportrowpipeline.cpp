/*
 * Hands out frame rows in order from a ring of slots, in which block b uses slot b modulo the
 * ring's size. A reading thread fills a slot with cells, a formatting thread turns them into text,
 * and AppendFrame copies out one row's piece. Each handover is a change of the slot's state under
 * m_lock, followed by a notify on m_changed. AppendFrame is for a single calling thread, as it
 * uses m_running, m_nextFrame and m_origin without the lock. Where threads or a block fail,
 * m_serial writes the row.
 */
#include "brevik/logs/logfileexportrowpipeline.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "brevik/logs/logfileexportrowwriter.h"

namespace {

constexpr unsigned kMostThreads = 8;
// Blocks in formatting or waiting per helper: enough that a helper rarely waits for the writer.
constexpr size_t kSlotsPerThread = 3;

} // namespace

// m_serial is built from m_columns, so m_columns has to stay declared before it.
LogFileExportRowPipeline::LogFileExportRowPipeline(std::vector<const LogFileExportColumn *> columns,
                                                   uint32_t frameCount, unsigned threads)
    : m_columns(std::move(columns)), m_frameCount(frameCount),
      m_threadCount(std::min(threads, kMostThreads)),
      m_serial(std::make_unique<LogFileExportRowWriter>(m_columns))
{
}

LogFileExportRowPipeline::~LogFileExportRowPipeline()
{
    Stop();
}

unsigned LogFileExportRowPipeline::DefaultThreads()
{
    // May be 0 when the number is unknown, which gives one helper, as a single core does; 4 cores
    // give 3 and 16 give 8.
    const unsigned cores = std::thread::hardware_concurrency();
    return std::min(kMostThreads, cores > 1 ? cores - 1 : 1u);
}

uint32_t LogFileExportRowPipeline::BlockFirst(uint64_t block) const
{
    return static_cast<uint32_t>(m_origin + block * kBlockFrames);
}

uint32_t LogFileExportRowPipeline::BlockEnd(uint64_t block) const
{
    // Computed in 64 bits so the sum cannot wrap before the cut. With origin 100 and 700 frames,
    // block 1 runs from 612 to 700, not to 1124.
    return static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t(m_origin) + (block + 1) * kBlockFrames, m_frameCount));
}

uint64_t LogFileExportRowPipeline::BlockOf(uint32_t frame) const
{
    // Needs frame >= m_origin, or the unsigned difference wraps; AppendFrame restarts the blocks
    // at a frame that is out of order.
    return (frame - m_origin) / kBlockFrames;
}

void LogFileExportRowPipeline::Stop()
{
    {
        // Set under the lock so that a helper about to sleep cannot miss it. The joins come after
        // the lock is released, since the helpers need it to leave their waits.
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    m_slots.clear();
    m_running = false;
    m_stopping = false;
}

void LogFileExportRowPipeline::Start(uint32_t frame)
{
    Stop();
    m_origin = frame;
    // Rounded up: 1300 frames from origin 0 make 3 blocks, the last one short.
    m_blockCount = (uint64_t(m_frameCount) - m_origin + kBlockFrames - 1) / kBlockFrames;
    m_nextBlock = 0;
    m_readBlock = 0;
    m_allRead = false;
    // The ring's size limits the memory used and how far ahead the reader gets. Helpers hold
    // references into m_slots, so it must not be resized while they run.
    m_slots.assign(m_threadCount * kSlotsPerThread, Slot());
    try {
        m_threads.emplace_back([this] { ReadBlocks(); });
        for (unsigned index = 0; index < m_threadCount; ++index)
            m_threads.emplace_back([this] { FormatBlocks(); });
    } catch (const std::system_error &) {
        // Without threads of its own the export still writes, row by row on the caller's.
        Stop();
        return;
    }
    m_running = true;
}

void LogFileExportRowPipeline::ReadBlocks()
{
    // A writer of its own, because a writer keeps the values it reads in members and m_serial is
    // the caller's.
    LogFileExportRowWriter writer(m_columns);
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_changed.wait(hold, [&] {
            // Keeps the reader off slots still in use: with 9 slots and the caller in block 4,
            // block 12 may be read, but block 13 would land in the caller's slot.
            return m_stopping || m_nextBlock >= m_blockCount ||
                   m_nextBlock < m_readBlock + m_slots.size();
        });
        if (m_stopping || m_nextBlock >= m_blockCount)
            break;
        const uint64_t block = m_nextBlock++;
        Slot &slot = m_slots[block % m_slots.size()];
        slot.state = SlotState::kReading;
        slot.block = block;
        hold.unlock();
        // The slot is this helper's alone until its state changes again.
        Read(writer, block, slot);
        hold.lock();
        slot.state = SlotState::kRead;
        m_changed.notify_all();
    }
    // Lets the formatters leave once no read block is left, instead of waiting for more.
    m_allRead = true;
    m_changed.notify_all();
}

LogFileExportRowPipeline::Slot *LogFileExportRowPipeline::FindRead()
{
    // Called with m_lock held. The lowest block goes first because the caller needs it soonest.
    Slot *first = nullptr;
    for (Slot &slot : m_slots) {
        if (slot.state == SlotState::kRead && (!first || slot.block < first->block))
            first = &slot;
    }
    return first;
}

void LogFileExportRowPipeline::FormatBlocks()
{
    const size_t columns = m_serial->GetColumnCount();
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        Slot *slot = nullptr;
        m_changed.wait(hold, [&] {
            slot = FindRead();
            return m_stopping || slot || m_allRead;
        });
        if (m_stopping || !slot)
            return;
        slot->state = SlotState::kFormatting;
        hold.unlock();
        Format(*slot, columns);
        hold.lock();
        slot->state = SlotState::kReady;
        m_changed.notify_all();
    }
}

void LogFileExportRowPipeline::Read(LogFileExportRowWriter &writer, uint64_t block,
                                    Slot &slot) const
{
    slot.failed = false;
    const size_t columns = writer.GetColumnCount();
    const uint32_t first = BlockFirst(block);
    const uint32_t end = BlockEnd(block);
    try {
        slot.cells.resize(size_t(end - first) * columns);
        slot.texts.clear();
        for (uint32_t frame = first; frame < end; ++frame)
            writer.ReadFrame(frame, slot.cells.data() + size_t(frame - first) * columns,
                             slot.texts);
    } catch (const std::exception &) {
        // An exception leaving a thread would end the program. The block still moves on to kReady,
        // so the caller does not wait forever, sees the flag and writes the rows itself.
        slot.failed = true;
    }
}

void LogFileExportRowPipeline::Format(Slot &slot, size_t columns)
{
    if (slot.failed)
        return;
    slot.text.clear();
    slot.ends.clear();
    try {
        const size_t rows = columns == 0 ? 0 : slot.cells.size() / columns;
        for (size_t row = 0; row < rows; ++row) {
            LogFileExportRowWriter::AppendCells(slot.cells.data() + row * columns, columns,
                                                slot.texts, slot.text);
            slot.ends.push_back(slot.text.size());
        }
    } catch (const std::exception &) {
        slot.failed = true;
    }
}

void LogFileExportRowPipeline::AppendFrame(uint32_t frame, std::string &out)
{
    if (m_threadCount == 0 || frame >= m_frameCount) {
        m_serial->AppendFrame(frame, out);
        return;
    }
    // Asking for the same frame twice restarts too, as only the frame after the last one counts as
    // in order.
    if (!m_running || frame != m_nextFrame)
        Start(frame);
    m_nextFrame = frame + 1;
    if (!m_running) {
        m_serial->AppendFrame(frame, out);
        return;
    }
    const uint64_t block = BlockOf(frame);
    std::unique_lock<std::mutex> hold(m_lock);
    if (block != m_readBlock) {
        // The caller has moved on to the next block: the one before is free for a helper.
        m_slots[m_readBlock % m_slots.size()].state = SlotState::kFree;
        m_readBlock = block;
        m_changed.notify_all();
    }
    Slot &slot = m_slots[block % m_slots.size()];
    m_changed.wait(hold, [&] { return slot.state == SlotState::kReady && slot.block == block; });
    // The text can be copied without the lock: the slot is not reused until the caller moves
    // m_readBlock on.
    hold.unlock();
    if (slot.failed) {
        m_serial->AppendFrame(frame, out);
        return;
    }
    const size_t row = frame - BlockFirst(block);
    // With rows ending at 20 and 45, row 1 is the 25 characters from 20.
    const size_t begin = row == 0 ? 0 : slot.ends[row - 1];
    out.append(slot.text, begin, slot.ends[row] - begin);
}
