#pragma once
// A block of bytes that the buffer either owns or merely refers to (attached outside memory).
#include <cstdint>

class PMemoryBuffer {
public:
    PMemoryBuffer() = default;
    // Same rule as assignment: an attached source is shared, an owned one copied.
    PMemoryBuffer(const PMemoryBuffer &other);
    PMemoryBuffer &operator=(const PMemoryBuffer &other);
    virtual ~PMemoryBuffer();

    // Frees what the buffer holds, then allocates n bytes (contents undefined). Gives the block,
    // or null with size 0 when the allocation fails. A request of 0 bytes gives a valid block of
    // size 0, so callers can tell it from a failure.
    uint8_t *Allocate(uint32_t n);
    // Frees what the buffer holds, then refers to n bytes at p without owning them.
    void Attach(void *p, uint32_t n);
    // Frees an owned block; afterwards not attached, no data, size 0.
    void Free();

    uint8_t *GetData() { return m_data; }
    const uint8_t *GetData() const { return m_data; }
    uint32_t GetSize() const { return m_size; }

private:
    void CopyFrom(const PMemoryBuffer &other);

    bool m_attached = false;
    uint8_t *m_data = nullptr;
    uint32_t m_size = 0;
};
