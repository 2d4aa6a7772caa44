#include "base/files/pfilememorybuffer.h"

#include "base/text/pstring.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint64_t kGrowStep = 65536;
constexpr int64_t kMaxSetSize = int64_t(1) << 31;

} // namespace

PFileMemoryBuffer::~PFileMemoryBuffer()
{
    PFileMemoryBuffer::Close();
}

PFileResult PFileMemoryBuffer::Open(const PString &, uint32_t access, uint32_t mode)
{
    if (m_state)
        return PFILE_ERR_ALREADY_OPEN;
    const uint32_t needed = PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE;
    if ((access & needed) != needed || (access & PFILE_ACCESS_TEXT))
        return PFILE_ERR_ACCESS;
    if (mode == 0 || mode == PFILE_MODE_OPEN_EXISTING)
        return PFILE_ERR_MODE;
    m_state = new (std::nothrow) State;
    if (!m_state)
        return PFILE_ERR_OUT_OF_MEMORY;
    m_readOnly = false;
    m_fifo = false;
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::AttachReadOnly(const void *data, uint64_t bytes)
{
    if (m_state)
        return PFILE_ERR_ALREADY_OPEN;
    if (!data || bytes == 0)
        return PFILE_ERR_NULL_BUFFER;
    m_state = new (std::nothrow) State;
    if (!m_state)
        return PFILE_ERR_OUT_OF_MEMORY;
    // Never written through: every writing path checks the read-only flag first.
    m_state->data = static_cast<unsigned char *>(const_cast<void *>(data));
    m_state->capacity = bytes;
    m_state->dataSize = bytes;
    m_readOnly = true;
    m_fifo = false;
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::OpenFifo()
{
    PFileResult rc = Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_NEW);
    if (rc == PFILE_SUCCESS)
        m_fifo = true;
    return rc;
}

PFileResult PFileMemoryBuffer::Close()
{
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    if (!m_readOnly)
        std::free(m_state->data);
    delete m_state;
    m_state = nullptr;
    m_readOnly = false;
    m_fifo = false;
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::Read(void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    State &s = *m_state;
    if (m_fifo)
        s.position = 0;
    // A position beyond the data (after SetSize shrank it) reads as the end.
    if (s.position >= s.dataSize)
        return PFILE_ERR_EOF;
    uint64_t n = bytes;
    if (s.position + n > s.dataSize)
        n = s.dataSize - s.position;
    if (n > 0)
        std::memcpy(buffer, s.data + s.position, n);
    s.position += n;
    if (m_fifo) {
        const uint64_t rest = s.dataSize - n;
        if (rest > 0)
            std::memmove(s.data, s.data + n, rest);
        s.position = 0;
        s.dataSize = rest;
    }
    done = static_cast<uint32_t>(n);
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::Write(const void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    if (m_readOnly)
        return PFILE_ERR_ACCESS;
    State &s = *m_state;
    if (m_fifo)
        s.position = s.dataSize;
    const uint64_t end = s.position + bytes;
    const uint64_t newSize = end > s.dataSize ? end : s.dataSize;
    PFileResult rc = GrowForWrite(newSize);
    if (rc != PFILE_SUCCESS)
        return rc;
    // A gap between the data and the position (left by SetSize shrinking) reads as zeros.
    if (s.position > s.dataSize)
        std::memset(s.data + s.dataSize, 0, s.position - s.dataSize);
    if (bytes > 0)
        std::memcpy(s.data + s.position, buffer, bytes);
    s.dataSize = newSize;
    s.position = end;
    done = bytes;
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::Seek(int64_t offset, int origin)
{
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    if (m_fifo)
        return PFILE_ERR_NOT_SUPPORTED;
    State &s = *m_state;
    int64_t base = 0;
    switch (origin) {
    case PFILE_SEEK_BEGIN:
        base = 0;
        break;
    case PFILE_SEEK_CURRENT:
        base = static_cast<int64_t>(s.position);
        break;
    case PFILE_SEEK_END:
        base = static_cast<int64_t>(s.dataSize);
        break;
    default:
        return PFILE_ERR_SEEK;
    }
    const int64_t size = static_cast<int64_t>(s.dataSize);
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? -1 : size + 1;
    if (target < 0) {
        s.position = 0;
        return PFILE_ERR_SEEK;
    }
    if (target > size) {
        s.position = s.dataSize;
        return PFILE_ERR_SEEK;
    }
    s.position = static_cast<uint64_t>(target);
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::Tell(int64_t &position)
{
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    if (m_fifo)
        return PFILE_ERR_NOT_SUPPORTED;
    position = static_cast<int64_t>(m_state->position);
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::GetSize(int64_t &size)
{
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    size = static_cast<int64_t>(m_state->dataSize);
    return PFILE_SUCCESS;
}

PFileResult PFileMemoryBuffer::GetDataSize(int64_t &size)
{
    return PFileMemoryBuffer::GetSize(size);
}

PFileResult PFileMemoryBuffer::SetSize(int64_t size)
{
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    if (m_fifo)
        return PFILE_ERR_NOT_SUPPORTED;
    if (size >= kMaxSetSize)
        return PFILE_ERR_SIZE_TOO_LARGE;
    if (size < 0)
        return PFILE_ERR_NEGATIVE_SIZE;
    State &s = *m_state;
    const uint64_t newSize = static_cast<uint64_t>(size);
    if (newSize > s.dataSize) {
        if (m_readOnly)
            return PFILE_ERR_ACCESS;
        PFileResult rc = EnsureCapacity(newSize);
        if (rc != PFILE_SUCCESS)
            return rc;
        std::memset(s.data + s.dataSize, 0, newSize - s.dataSize);
    }
    s.dataSize = newSize;
    return PFILE_SUCCESS;
}

bool PFileMemoryBuffer::IsEof()
{
    if (!m_state)
        return true;
    if (m_fifo)
        return m_state->dataSize == 0;
    return m_state->position >= m_state->dataSize;
}

bool PFileMemoryBuffer::IsOpen() const
{
    return m_state != nullptr;
}

PFileResult PFileMemoryBuffer::Flush()
{
    return m_state ? PFILE_SUCCESS : PFILE_ERR_NOT_OPEN;
}

unsigned char *PFileMemoryBuffer::GetBuffer()
{
    return m_state ? m_state->data : nullptr;
}

const unsigned char *PFileMemoryBuffer::GetData() const
{
    return m_state ? m_state->data : nullptr;
}

uint64_t PFileMemoryBuffer::GetCapacity() const
{
    return m_state ? m_state->capacity : 0;
}

void PFileMemoryBuffer::Reset()
{
    if (!m_state)
        return;
    m_state->dataSize = 0;
    m_state->position = 0;
}

PFileResult PFileMemoryBuffer::GrowForWrite(uint64_t bytes)
{
    if (!m_state || m_state->capacity >= bytes)
        return EnsureCapacity(bytes);
    // Sequential writes (a whole log saved into memory) would copy everything written so far at
    // every 64 KiB step; growing by at least the block's own size keeps the copies linear.
    const uint64_t doubled = m_state->capacity <= UINT64_MAX / 2 ? m_state->capacity * 2 : bytes;
    if (doubled > bytes && EnsureCapacity(doubled) == PFILE_SUCCESS)
        return PFILE_SUCCESS;
    return EnsureCapacity(bytes);
}

PFileResult PFileMemoryBuffer::EnsureCapacity(uint64_t bytes)
{
    if (!m_state)
        return PFILE_ERR_NOT_OPEN;
    State &s = *m_state;
    if (s.capacity >= bytes)
        return PFILE_SUCCESS;
    if (m_readOnly)
        return PFILE_ERR_ACCESS;
    if (bytes > UINT64_MAX - (kGrowStep - 1))
        return PFILE_ERR_OUT_OF_MEMORY;
    const uint64_t capacity = (bytes + kGrowStep - 1) / kGrowStep * kGrowStep;
    if (capacity > SIZE_MAX)
        return PFILE_ERR_OUT_OF_MEMORY;
    // A large block grows in place or is remapped by the allocator: no copy of what it holds,
    // no second fault of every page (a long log saved into memory stays answerable).
    auto *block =
        static_cast<unsigned char *>(std::realloc(s.data, static_cast<size_t>(capacity)));
    if (!block)
        return PFILE_ERR_OUT_OF_MEMORY;
    s.data = block;
    s.capacity = capacity;
    return PFILE_SUCCESS;
}
