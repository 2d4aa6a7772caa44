/*
 * Keeps two byte queues under one mutex: input that Feed adds and reads consume, and a record of
 * what was written. The single-byte calls go through the block versions, so hooks and failure
 * handling live in one place.
 */
#include "support/bytebufferport.h"

namespace testsupport {

ByteBufferPort::ByteBufferPort(int type) : PDataPort(0), m_type(type) {}

PString ByteBufferPort::GetUrl() const
{
    return PString(u"bytebuffer");
}

void ByteBufferPort::Idle(uint32_t timeoutMs)
{
    if (m_idleHook)
        m_idleHook(timeoutMs);
}

bool ByteBufferPort::ReadByteImpl(uint8_t &out, uint32_t timeoutMs)
{
    uint32_t count = 0;
    return ReadBytesImpl(&out, 1, count, timeoutMs);
}

bool ByteBufferPort::ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                                   uint32_t timeoutMs)
{
    count = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (count < maxCount && !m_input.empty()) {
            buffer[count++] = m_input.front();
            m_input.pop_front();
        }
    }
    // The lock is released by now, so the idle hook may call Feed. Those bytes serve the next
    // read; this one still fails. A read for zero bytes does not count as idle.
    if (count == 0 && maxCount > 0)
        Idle(timeoutMs);
    return count > 0;
}

bool ByteBufferPort::WriteByteImpl(uint8_t byte)
{
    return WriteBytesImpl(&byte, 1);
}

bool ByteBufferPort::WriteBytesImpl(const uint8_t *buffer, uint32_t count)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A failed write records nothing and does not reach the hook.
        if (m_writeFails)
            return false;
        m_written.insert(m_written.end(), buffer, buffer + count);
    }
    // Called after unlocking because a hook that answers through Feed takes the same non-recursive
    // mutex. The bytes are already in Written() by then.
    if (m_writeHook)
        m_writeHook(*this, buffer, count);
    return true;
}

void ByteBufferPort::FlushImpl()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_flushCount;
    m_input.clear();
}

void ByteBufferPort::Feed(const uint8_t *bytes, size_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_input.insert(m_input.end(), bytes, bytes + count);
}

void ByteBufferPort::Feed(const std::string &bytes)
{
    Feed(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

size_t ByteBufferPort::Pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_input.size();
}

std::vector<uint8_t> ByteBufferPort::Written() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

std::string ByteBufferPort::WrittenText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::string(m_written.begin(), m_written.end());
}

void ByteBufferPort::ClearWritten()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_written.clear();
}

void ByteBufferPort::SetWriteFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeFails = fails;
}

uint32_t ByteBufferPort::GetFlushCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flushCount;
}

} // namespace testsupport
