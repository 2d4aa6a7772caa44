/*
 * Serves a stored blob as a read-only file out of a memory buffer that a helper thread fills from
 * front to back. Start allocates the buffer and launches Fetch, which raises m_fetched after each
 * piece; Read blocks in WaitFor until that count covers the bytes it wants, then copies them. The
 * database's lock covers the blob and its closing, m_lock covers the progress fields, and Fetch
 * never holds both at once. The read position is under neither lock, so calls on the file must not
 * overlap.
 */
#include "fleetdb/fleetdblogdatareader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "base/core/plock.h"
#include "base/core/pscopedlock.h"
#include "base/sql/psqlblob.h"

FleetDbLogDataReader::FleetDbLogDataReader(PLock &lock, std::unique_ptr<PSqlBlob> blob,
                                           std::function<void()> closed)
    : m_databaseLock(lock), m_blob(std::move(blob)), m_closed(std::move(closed)),
      m_size(m_blob ? m_blob->GetSize() : 0)
{
}

FleetDbLogDataReader::~FleetDbLogDataReader()
{
    // Fetch looks at the flag between pieces, so the join waits for one piece at most. The
    // database's lock is taken only after the join, because Fetch needs it to finish.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    PScopedLock hold(m_databaseLock);
    CloseBlob();
}

bool FleetDbLogDataReader::Start()
{
    m_bytes.reset(new (std::nothrow) uint8_t[m_size == 0 ? 1 : m_size]);
    if (m_bytes) {
        try {
            m_thread = std::thread([this] { Fetch(); });
            return true;
        } catch (const std::system_error &) {
        }
    }
    PScopedLock hold(m_databaseLock);
    CloseBlob();
    std::lock_guard<std::mutex> ended(m_lock);
    m_ended = m_failed = true;
    return false;
}

void FleetDbLogDataReader::CloseBlob()
{
    // Detach, the end of Fetch and the destructor may each come here; this test keeps m_closed
    // from being called twice.
    if (!m_blob)
        return;
    m_blob.reset();
    if (m_closed)
        m_closed();
}

void FleetDbLogDataReader::Detach()
{
    CloseBlob();
}

void FleetDbLogDataReader::Fetch()
{
    bool failed = false;
    for (uint64_t offset = 0; offset < m_size && !m_stop; offset += kPieceBytes) {
        // A blob of 2,500,000 bytes comes as two pieces of 1,048,576 and a last one of 402,848.
        const auto length = static_cast<uint32_t>(std::min<uint64_t>(kPieceBytes, m_size - offset));
        {
            // The database's other users take their turn between pieces.
            PScopedLock hold(m_databaseLock);
            // After Detach the blob is null, which ends the fetch as a failure at the next piece.
            failed = !m_blob || !m_blob->Read(m_bytes.get() + offset, length,
                                              static_cast<uint32_t>(offset));
            if (failed)
                break;
        }
        std::lock_guard<std::mutex> arrived(m_lock);
        m_fetched = offset + length;
        m_arrived.notify_all();
    }
    {
        PScopedLock hold(m_databaseLock);
        CloseBlob();
    }
    std::lock_guard<std::mutex> ended(m_lock);
    m_ended = true;
    // A stop between pieces leaves failed false, so the byte count decides as well.
    m_failed = failed || m_fetched < m_size;
    m_arrived.notify_all();
}

bool FleetDbLogDataReader::WaitFor(uint64_t end)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // Testing m_ended frees a reader when the fetch stops short; the count is then tested again,
    // so bytes that came before a failure are still served.
    m_arrived.wait(hold, [&] { return m_fetched >= end || m_ended; });
    return m_fetched >= end;
}

PFileResult FleetDbLogDataReader::Open(const PString &, uint32_t, uint32_t)
{
    return PFILE_ERR_NOT_SUPPORTED;
}

PFileResult FleetDbLogDataReader::Close()
{
    m_open = false;
    return PFILE_SUCCESS;
}

PFileResult FleetDbLogDataReader::Read(void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!m_open)
        return PFILE_ERR_NOT_OPEN;
    if (!buffer && bytes != 0)
        return PFILE_ERR_NULL_BUFFER;
    // With 1000 bytes in all, a read of 200 at 900 ends at 1000 and reports 100 done; at 1000 it
    // succeeds with none.
    const uint64_t end = std::min<uint64_t>(m_position + bytes, m_size);
    if (end <= m_position)
        return PFILE_SUCCESS;
    if (!WaitFor(end))
        return PFILE_ERR_READ;
    const auto length = static_cast<uint32_t>(end - m_position);
    // No lock is needed here: Fetch does not write again below m_fetched.
    std::memcpy(buffer, m_bytes.get() + m_position, length);
    m_position = end;
    done = length;
    return PFILE_SUCCESS;
}

PFileResult FleetDbLogDataReader::Write(const void *, uint32_t, uint32_t &done)
{
    done = 0;
    return PFILE_ERR_ACCESS;
}

PFileResult FleetDbLogDataReader::Seek(int64_t offset, int origin)
{
    if (!m_open)
        return PFILE_ERR_NOT_OPEN;
    int64_t base = 0;
    if (origin == PFILE_SEEK_CURRENT)
        base = static_cast<int64_t>(m_position);
    else if (origin == PFILE_SEEK_END)
        base = m_size;
    else if (origin != PFILE_SEEK_BEGIN)
        return PFILE_ERR_SEEK;
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(m_size))
        return PFILE_ERR_SEEK;
    m_position = static_cast<uint64_t>(target);
    return PFILE_SUCCESS;
}

PFileResult FleetDbLogDataReader::Tell(int64_t &position)
{
    position = static_cast<int64_t>(m_position);
    return m_open ? PFILE_SUCCESS : PFILE_ERR_NOT_OPEN;
}

PFileResult FleetDbLogDataReader::GetSize(int64_t &size)
{
    size = m_size;
    return m_open ? PFILE_SUCCESS : PFILE_ERR_NOT_OPEN;
}

PFileResult FleetDbLogDataReader::SetSize(int64_t)
{
    return PFILE_ERR_ACCESS;
}

bool FleetDbLogDataReader::IsEof()
{
    return m_position >= m_size;
}

bool FleetDbLogDataReader::IsOpen() const
{
    return m_open;
}

PFileResult FleetDbLogDataReader::Flush()
{
    return PFILE_SUCCESS;
}
