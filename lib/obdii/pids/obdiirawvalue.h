#pragma once
// The undecoded value of a parameter: the bytes of the bit field cut out of a reply, how many bits
// are meaningful, the order the bytes lie in, and when the reply came relative to the capture
// start. A plain value type, copied by value.
#include <cstdint>

class ObdiiRawValue {
public:
    static constexpr uint8_t kMaxBytes = 8;
    // Byte orders: 2 puts the most significant byte first; any other value the least significant
    // first (values cut from replies use 1).
    static constexpr uint32_t kByteOrderLittleEndian = 1;
    static constexpr uint32_t kByteOrderBigEndian = 2;

    ObdiiRawValue();

    // Clears count, bytes, bit length and byte order; the time offset stays.
    void Reset();
    // Zeroes the bytes, then copies byteCount of them (at most 8; more are refused with false and
    // the value left empty). The time offset stays.
    bool Set(uint8_t byteCount, const uint8_t *bytes, uint32_t bitLength, uint32_t byteOrder);

    uint8_t GetByteCount() const { return m_byteCount; }
    uint32_t GetBitLength() const { return m_bitLength; }
    uint32_t GetByteOrder() const { return m_byteOrder; }
    uint32_t GetTimeOffset() const { return m_timeOffset; }
    void SetTimeOffset(uint32_t ms) { m_timeOffset = ms; }
    // The byte, or 0 when index is not below the count.
    uint8_t GetByte(uint32_t index) const;

    // The first min(count, 4) bytes as an unsigned number in the byte order.
    uint32_t GetBytesAsUint32() const;
    // The first min(count, 8) bytes as an unsigned number in the byte order.
    double GetBytesAsFloat64() const;
    // The value with bit (bit length - 1) as its sign bit, extended to the left (bit 31 for bit
    // length 0). Up to 32 bits the first 4 bytes are read; longer fields use all 8.
    double GetBytesAsFloat64Signed() const;

private:
    uint64_t GetBytesAsUint64(uint32_t maxBytes) const;

    uint8_t m_byteCount;
    uint8_t m_bytes[kMaxBytes];
    uint32_t m_bitLength;
    uint32_t m_timeOffset;
    uint32_t m_byteOrder;
};
