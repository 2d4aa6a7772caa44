/*
 * Holds up to eight raw bytes and turns them into numbers on request. Set stores the bytes, bit
 * length and byte order, and the getters read them afresh in that order, so nothing decoded is
 * cached. The integer getters assemble by shifts, the unsigned floating-point one sums weighted
 * bytes, and the signed one extends the sign bit before converting.
 */
#include "obdii/pids/obdiirawvalue.h"

#include <cstring>

ObdiiRawValue::ObdiiRawValue()
    : m_byteCount(0), m_bytes{}, m_bitLength(0), m_timeOffset(0), m_byteOrder(0)
{
}

void ObdiiRawValue::Reset()
{
    m_byteCount = 0;
    std::memset(m_bytes, 0, sizeof(m_bytes));
    m_bitLength = 0;
    m_byteOrder = 0;
}

bool ObdiiRawValue::Set(uint8_t byteCount, const uint8_t *bytes, uint32_t bitLength,
                        uint32_t byteOrder)
{
    std::memset(m_bytes, 0, sizeof(m_bytes));
    // The bytes are already zeroed here, so a refused call drops the old value too; a null pointer
    // is accepted only with a count of 0.
    if (byteCount > kMaxBytes || (byteCount > 0 && !bytes)) {
        m_byteCount = 0;
        m_bitLength = 0;
        m_byteOrder = byteOrder;
        return false;
    }
    if (byteCount > 0)
        std::memcpy(m_bytes, bytes, byteCount);
    m_byteCount = byteCount;
    m_bitLength = bitLength;
    m_byteOrder = byteOrder;
    return true;
}

uint8_t ObdiiRawValue::GetByte(uint32_t index) const
{
    return index < m_byteCount ? m_bytes[index] : 0;
}

// Bytes 01 02 give 258 with the most significant first and 513 otherwise. Callers pass at most 8,
// as the shift must stay below 64.
uint64_t ObdiiRawValue::GetBytesAsUint64(uint32_t maxBytes) const
{
    const uint32_t count = m_byteCount < maxBytes ? m_byteCount : maxBytes;
    uint64_t value = 0;
    if (m_byteOrder == kByteOrderBigEndian) {
        for (uint32_t i = 0; i < count; ++i)
            value = (value << 8) | m_bytes[i];
    } else {
        for (uint32_t i = 0; i < count; ++i)
            value |= static_cast<uint64_t>(m_bytes[i]) << (8 * i);
    }
    return value;
}

uint32_t ObdiiRawValue::GetBytesAsUint32() const
{
    return static_cast<uint32_t>(GetBytesAsUint64(4));
}

double ObdiiRawValue::GetBytesAsFloat64() const
{
    // Summed in floating point so that all 8 bytes count, as the scaling formulas expect.
    const uint32_t count = m_byteCount < kMaxBytes ? m_byteCount : kMaxBytes;
    double value = 0.0;
    if (m_byteOrder == kByteOrderBigEndian) {
        for (uint32_t i = 0; i < count; ++i)
            value = value * 256.0 + m_bytes[i];
    } else {
        double weight = 1.0;
        for (uint32_t i = 0; i < count; ++i) {
            value += m_bytes[i] * weight;
            weight *= 256.0;
        }
    }
    return value;
}

double ObdiiRawValue::GetBytesAsFloat64Signed() const
{
    if (m_bitLength <= 32) {
        const uint32_t signBit = m_bitLength == 0 ? 31 : m_bitLength - 1;
        // With 12 bits, FFE has bit 11 set, so bits 11 to 31 are filled with ones and the result
        // is -2; 7FE stays 2046.
        uint32_t value = GetBytesAsUint32();
        if (signBit < 31 && (value & (1u << signBit)))
            value |= ~((1u << signBit) - 1);
        return static_cast<double>(static_cast<int32_t>(value));
    }
    // A field wider than 32 bits keeps its own sign bit instead of one taken modulo 32, which
    // would give a meaningless sign.
    const uint32_t signBit = m_bitLength > 64 ? 63 : m_bitLength - 1;
    uint64_t value = GetBytesAsUint64(kMaxBytes);
    if (signBit < 63 && (value & (uint64_t(1) << signBit)))
        value |= ~((uint64_t(1) << signBit) - 1);
    return static_cast<double>(static_cast<int64_t>(value));
}
