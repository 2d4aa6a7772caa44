#pragma once
// Helpers shared by the log-file tests: values, a byte-by-byte builder of binary log streams and
// file round trips.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/text/pstring.h"
#include "obdii/pids/obdiipidvalue.h"

namespace logtest {

inline std::u16string Str(const PString &text)
{
    return std::u16string(text.GetData());
}

inline ObdiiPidValue Number(const char16_t *uid, double english, double metric, uint32_t stamp = 0)
{
    ObdiiPidValue v;
    v.m_uniqueId = uid;
    v.m_dataId = PString(uid) + u".D";
    v.m_type = kObdiiPidValueNumber;
    v.m_englishValue = english;
    v.m_metricValue = metric;
    v.m_timestamp = stamp;
    return v;
}

inline ObdiiPidValue Text(const char16_t *uid, const char16_t *english, const char16_t *metric)
{
    ObdiiPidValue v;
    v.m_uniqueId = uid;
    v.m_type = 2;
    v.m_englishText = english;
    v.m_metricText = metric;
    return v;
}

// A binary log stream laid out field by field; every byte is added to the byte sum.
class StreamBuilder {
public:
    StreamBuilder &Raw(const void *p, size_t n)
    {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        for (size_t i = 0; i < n; ++i)
            m_sum += b[i];
        m_bytes.append(static_cast<const char *>(p), n);
        return *this;
    }
    StreamBuilder &U16(uint16_t v) { return Le(v, 2); }
    StreamBuilder &U32(uint32_t v) { return Le(v, 4); }
    StreamBuilder &U64(uint64_t v) { return Le(v, 8); }
    StreamBuilder &F64(double d)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return Le(bits, 8);
    }
    StreamBuilder &Tag(const char *tag) { return Raw(tag, 4); }
    StreamBuilder &Zeros(size_t n) { return Raw(std::string(n, '\0').data(), n); }
    StreamBuilder &Header(uint16_t major, uint16_t minor, uint64_t start)
    {
        return Tag("LYXL").U16(major).U16(minor).U64(start).Zeros(48);
    }
    // A text chunk of UTF-8 bytes with its terminating zero.
    StreamBuilder &Text(const std::string &utf8)
    {
        Tag("UTF8").U32(uint32_t(utf8.size() + 1));
        Raw(utf8.data(), utf8.size());
        return Zeros(1);
    }
    StreamBuilder &Frames(uint32_t count) { return Tag("FRMA").U32(count).Zeros(24); }
    StreamBuilder &Frame(uint32_t flags, uint64_t time, uint32_t values)
    {
        return Tag("FRMH").U32(flags).U64(time).U32(values).Zeros(12);
    }
    StreamBuilder &Pairs(uint32_t count) { return Tag("NVSH").U32(count).Zeros(8); }
    StreamBuilder &Pair(const std::string &name, const std::string &value)
    {
        Tag("UNVH").U32(uint32_t(name.size() + 1)).U32(uint32_t(value.size() + 1)).Zeros(4);
        Raw(name.data(), name.size()).Zeros(1);
        return Raw(value.data(), value.size()).Zeros(1);
    }
    // The closing chunk with the sum of everything before it.
    std::string Close() const
    {
        StreamBuilder tail;
        tail.Tag("LOGF").U32(m_sum).Zeros(24);
        return m_bytes + tail.m_bytes;
    }
    const std::string &Bytes() const { return m_bytes; }

private:
    StreamBuilder &Le(uint64_t v, int n)
    {
        uint8_t b[8];
        for (int i = 0; i < n; ++i)
            b[i] = uint8_t(v >> (8 * i));
        return Raw(b, size_t(n));
    }

    std::string m_bytes;
    uint32_t m_sum = 0;
};

} // namespace logtest
