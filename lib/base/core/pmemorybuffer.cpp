#include "base/core/pmemorybuffer.h"

#include <cstdlib>
#include <cstring>

PMemoryBuffer::PMemoryBuffer(const PMemoryBuffer &other)
{
    CopyFrom(other);
}

PMemoryBuffer &PMemoryBuffer::operator=(const PMemoryBuffer &other)
{
    if (this == &other)
        return *this;
    Free();
    CopyFrom(other);
    return *this;
}

PMemoryBuffer::~PMemoryBuffer()
{
    Free();
}

void PMemoryBuffer::CopyFrom(const PMemoryBuffer &other)
{
    if (other.m_attached) {
        m_attached = true;
        m_data = other.m_data;
        m_size = other.m_size;
        return;
    }
    if (!other.m_data)
        return;
    if (Allocate(other.m_size) && other.m_size > 0)
        std::memcpy(m_data, other.m_data, other.m_size);
}

uint8_t *PMemoryBuffer::Allocate(uint32_t n)
{
    Free();
    // malloc(0) may give null; one spare byte keeps "no memory" distinct from "empty block".
    auto *block = static_cast<uint8_t *>(std::malloc(n > 0 ? n : 1));
    if (!block)
        return nullptr;
    m_data = block;
    m_size = n;
    return m_data;
}

void PMemoryBuffer::Attach(void *p, uint32_t n)
{
    Free();
    m_attached = true;
    m_data = static_cast<uint8_t *>(p);
    m_size = n;
}

void PMemoryBuffer::Free()
{
    if (!m_attached)
        std::free(m_data);
    m_attached = false;
    m_data = nullptr;
    m_size = 0;
}
