#include "base/core/parray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void OutOfMemory()
{
    std::fputs("PArray: out of memory\n", stderr);
    std::abort();
}

// Running out of memory is fatal for the whole program; the containers never report it.
void *AllocateElements(uint32_t count, size_t elementSize)
{
    if (count == 0)
        return nullptr;
    void *block = std::malloc(static_cast<size_t>(count) * elementSize);
    if (!block)
        OutOfMemory();
    return block;
}

// memcpy and memmove must not see a null pointer, even for zero bytes.
void CopyBytes(void *to, const void *from, size_t bytes)
{
    if (bytes)
        std::memcpy(to, from, bytes);
}

void MoveBytes(void *to, const void *from, size_t bytes)
{
    if (bytes)
        std::memmove(to, from, bytes);
}

uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    uint64_t sum = static_cast<uint64_t>(a) + b;
    return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

uint32_t CountPlusOne(uint32_t count)
{
    if (count == UINT32_MAX) {
        std::fputs("PArray: element count overflow\n", stderr);
        std::abort();
    }
    return count + 1;
}

} // namespace

PArrayBase::~PArrayBase()
{
    FreeBlock();
}

void PArrayBase::FreeBlock()
{
    std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_count = 0;
}

// Growth and shrinking keep the elements in front; realloc lets the allocator extend or trim the
// block in place, which matters because the fixed growth step makes a long run of Add calls
// resize the block again and again.
void PArrayBase::ResizeBlock(uint32_t capacity, size_t elementSize)
{
    if (capacity == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    void *block = std::realloc(m_data, static_cast<size_t>(capacity) * elementSize);
    if (!block)
        OutOfMemory();
    m_data = block;
    m_capacity = capacity;
}

void PArrayBase::CopyFrom(const PArrayBase &other, size_t elementSize)
{
    FreeBlock();
    m_data = AllocateElements(other.m_count, elementSize);
    CopyBytes(m_data, other.m_data, other.m_count * elementSize);
    m_capacity = other.m_count;
    m_count = other.m_count;
    m_growBy = other.m_growBy;
}

void PArrayBase::AppendFrom(const PArrayBase &other, size_t elementSize)
{
    if (&other == this || other.m_count == 0)
        return;
    uint64_t needed = static_cast<uint64_t>(m_count) + other.m_count;
    if (needed > UINT32_MAX) {
        std::fputs("PArray: element count overflow\n", stderr);
        std::abort();
    }
    if (m_capacity < needed)
        ResizeBlock(SaturatingAdd(static_cast<uint32_t>(needed), m_growBy), elementSize);
    CopyBytes(static_cast<char *>(m_data) + m_count * elementSize, other.m_data,
              other.m_count * elementSize);
    m_count = static_cast<uint32_t>(needed);
}

void PArrayBase::InsertBytes(const void *value, uint32_t index, size_t elementSize)
{
    if (index > m_count)
        index = m_count;
    uint32_t needed = CountPlusOne(m_count);
    if (m_capacity < needed)
        ResizeBlock(SaturatingAdd(needed, m_growBy), elementSize);
    char *data = static_cast<char *>(m_data);
    size_t head = index * elementSize;
    MoveBytes(data + head + elementSize, data + head, (m_count - index) * elementSize);
    std::memcpy(data + head, value, elementSize);
    m_count = needed;
}

// The block shrinks only once 2 * growBy slots would stand empty, so alternating adds and
// removals at the boundary do not reallocate every time.
void PArrayBase::RemoveBytes(uint32_t index, size_t elementSize)
{
    if (index >= m_count)
        return;
    uint32_t remaining = m_count - 1;
    char *data = static_cast<char *>(m_data);
    size_t head = index * elementSize;
    MoveBytes(data + head, data + head + elementSize, (remaining - index) * elementSize);
    m_count = remaining;

    if (static_cast<uint64_t>(m_capacity) - remaining < 2 * static_cast<uint64_t>(m_growBy))
        std::memset(data + remaining * elementSize, 0, elementSize);
    else
        ResizeBlock(remaining + m_growBy, elementSize); // below the old capacity: no overflow
}

bool PArrayBase::FindBytes(const void *value, uint32_t *index, size_t elementSize) const
{
    const char *data = static_cast<const char *>(m_data);
    for (uint32_t i = 0; i < m_count; ++i) {
        if (std::memcmp(data + i * elementSize, value, elementSize) == 0) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}

bool PArrayBase::EqualBytes(const PArrayBase &other, size_t elementSize) const
{
    if (m_count != other.m_count)
        return false;
    return m_count == 0 || std::memcmp(m_data, other.m_data, m_count * elementSize) == 0;
}

void PArrayBase::SortBytes(PArrayCompareFunc compare, size_t elementSize)
{
    if (m_count > 1)
        std::qsort(m_data, m_count, elementSize, compare);
}

void PArrayBase::RemoveDuplicateBytes(size_t elementSize)
{
    for (uint32_t i = 0; i < m_count; ++i) {
        uint32_t j = i + 1;
        while (j < m_count) {
            const char *data = static_cast<const char *>(m_data);
            if (std::memcmp(data + i * elementSize, data + j * elementSize, elementSize) == 0)
                RemoveBytes(j, elementSize);
            else
                ++j;
        }
    }
}

template class PArray<void *>;
template class PArray<bool>;
template class PArray<double>;
template class PArray<uint8_t>;
template class PArray<uint16_t>;
template class PArray<uint32_t>;
template class PArray<int64_t>;
