#include "base/core/pvariant.h"

#include "base/text/pstringconv.h"

#include <cstring>

namespace
{

void PutU32(uint8_t *p, uint32_t v)
{
    for (int i = 3; i >= 0; --i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

void PutU64(uint8_t *p, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

uint32_t GetU32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint64_t GetU64(const uint8_t *p)
{
    return (uint64_t(GetU32(p)) << 32) | GetU32(p + 4);
}

uint64_t DoubleBits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double DoubleFromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

PVariant::PVariant() = default;

PVariant::PVariant(const PString &text)
{
    SetString(text);
}

PVariant::PVariant(const char16_t *text)
{
    SetText(text);
}

PVariant::PVariant(double value)
{
    SetDouble(value);
}

PVariant::PVariant(uint64_t value)
{
    SetUInt64(value);
}

PVariant::PVariant(uint32_t value)
{
    SetUInt32(value);
}

PVariant::PVariant(const PVariant &other)
{
    CopyFrom(other);
}

PVariant &PVariant::operator=(const PVariant &other)
{
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

PVariant::~PVariant()
{
    Clear();
}

void PVariant::CopyFrom(const PVariant &other)
{
    m_kind = other.m_kind;
    m_text = other.m_text;
    m_bool = other.m_bool;
    m_double = other.m_double;
    m_int64 = other.m_int64;
    m_uint64 = other.m_uint64;
    // Always a deep copy, whatever the source buffer is.
    uint32_t size = other.m_blob.GetSize();
    if (size && m_blob.Allocate(size))
        std::memcpy(m_blob.GetData(), other.m_blob.GetData(), size);
}

void PVariant::Clear()
{
    m_kind = kEmpty;
    m_text.Empty();
    m_bool = 0;
    m_double = 0;
    m_int64 = 0;
    m_uint64 = 0;
    m_blob.Free();
}

void PVariant::SetString(const PString &text)
{
    Clear();
    m_kind = kText;
    m_text = text;
}

void PVariant::SetText(const char16_t *text)
{
    Clear();
    m_kind = kText;
    if (text)
        m_text = text;
}

void PVariant::SetBool(bool value)
{
    Clear();
    m_kind = kBool;
    m_bool = value ? 1 : 0;
}

void PVariant::SetDouble(double value)
{
    Clear();
    m_kind = kDouble;
    m_double = value;
}

void PVariant::SetInt64(int64_t value)
{
    Clear();
    m_kind = kInt64;
    m_int64 = value;
}

void PVariant::SetUInt64(uint64_t value)
{
    Clear();
    m_kind = kUInt64;
    m_uint64 = value;
}

void PVariant::SetUInt32(uint32_t value)
{
    SetUInt64(value);
}

void PVariant::SetBlob(const void *bytes, uint32_t size)
{
    Clear();
    m_kind = kBlob;
    if (size && bytes && m_blob.Allocate(size))
        std::memcpy(m_blob.GetData(), bytes, size);
}

uint32_t PVariant::GetPayloadSize() const
{
    switch (m_kind) {
    case kText:
        return static_cast<uint32_t>(WideToUtf8String(m_text.GetData()).GetLength()) + 1;
    case kBool:
        return 1;
    case kDouble:
    case kInt64:
    case kUInt64:
        return 8;
    case kBlob:
        return m_blob.GetSize();
    default:
        return 0;
    }
}

uint64_t PVariant::GetSerializedSize() const
{
    return uint64_t(kHeaderSize) + GetPayloadSize();
}

uint64_t PVariant::Serialize(uint8_t *buffer) const
{
    buffer[0] = static_cast<uint8_t>(m_kind);
    uint8_t *payload = buffer + kHeaderSize;
    uint32_t length = 0;
    switch (m_kind) {
    case kText: {
        PStringA utf8 = WideToUtf8String(m_text.GetData());
        length = static_cast<uint32_t>(utf8.GetLength()) + 1;
        std::memcpy(payload, utf8.GetData(), length - 1);
        payload[length - 1] = 0;
        break;
    }
    case kBool:
        length = 1;
        payload[0] = m_bool;
        break;
    case kDouble:
        length = 8;
        PutU64(payload, DoubleBits(m_double));
        break;
    case kInt64:
        length = 8;
        PutU64(payload, static_cast<uint64_t>(m_int64));
        break;
    case kUInt64:
        length = 8;
        PutU64(payload, m_uint64);
        break;
    case kBlob:
        length = m_blob.GetSize();
        if (length)
            std::memcpy(payload, m_blob.GetData(), length);
        break;
    default:
        break;
    }
    PutU32(buffer + 1, length);
    return uint64_t(kHeaderSize) + length;
}

bool PVariant::Deserialize(const uint8_t *bytes, size_t length, PVariant &variant,
                           size_t *consumed)
{
    variant.Clear();
    if (!bytes || length < kHeaderSize)
        return false;
    uint32_t payloadLength = GetU32(bytes + 1);
    if (payloadLength > length - kHeaderSize)
        return false;
    const uint8_t *payload = bytes + kHeaderSize;
    switch (bytes[0]) {
    case kEmpty:
        break;
    case kText: {
        if (payloadLength < 1 || payload[payloadLength - 1] != 0)
            return false;
        // The payload ends in a 0 byte, so the decoder stops inside it.
        variant.SetString(Utf8ToWideString(reinterpret_cast<const char *>(payload)));
        break;
    }
    case kBool:
        if (payloadLength < 1)
            return false;
        variant.SetBool(payload[0] != 0);
        break;
    case kDouble:
        if (payloadLength < 8)
            return false;
        variant.SetDouble(DoubleFromBits(GetU64(payload)));
        break;
    case kInt64:
        if (payloadLength < 8)
            return false;
        variant.SetInt64(static_cast<int64_t>(GetU64(payload)));
        break;
    case kUInt64:
        if (payloadLength < 8)
            return false;
        variant.SetUInt64(GetU64(payload));
        break;
    case kBlob:
        variant.SetBlob(payload, payloadLength);
        if (variant.m_blob.GetSize() != payloadLength)
            return false; // out of memory
        break;
    default:
        return false;
    }
    if (consumed)
        *consumed = kHeaderSize + size_t(payloadLength);
    return true;
}
