#include "brevik/documents/journalrecord.h"

#include <cstring>

#include <zlib.h>

namespace {

constexpr char kMagic[8] = {'B', 'R', 'V', 'K', 'J', 'R', 'N', 'L'};
// No text of a log comes near this many UTF-16 units; a larger count is damage.
constexpr uint32_t kMaxTextUnits = 4u * 1024u * 1024u;
// Values per frame, checked against the payload's size before anything is reserved.
constexpr size_t kMinValueBytes = 4 + 4 + 8 + 8 + 4 + 4 + 4;

uint32_t ReadU32At(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads a payload front to back; any read past its end makes the whole payload bad.
class PayloadReader
{
public:
    PayloadReader(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_offset == m_size; }
    size_t Left() const { return m_size - m_offset; }

    uint32_t U32()
    {
        if (!Need(4))
            return 0;
        const uint32_t value = ReadU32At(m_data + m_offset);
        m_offset += 4;
        return value;
    }
    uint64_t U64()
    {
        const uint64_t low = U32();
        const uint64_t high = U32();
        return low | high << 32;
    }
    double F64()
    {
        const uint64_t bits = U64();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    PString Text()
    {
        const uint32_t count = U32();
        if (!m_ok || count > kMaxTextUnits || !Need(size_t(count) * 2))
            return fail();
        std::u16string units(count, u'\0');
        for (uint32_t i = 0; i < count; ++i)
            units[i] = char16_t(m_data[m_offset + 2 * i] | m_data[m_offset + 2 * i + 1] << 8);
        m_offset += size_t(count) * 2;
        PString text;
        text.SetChars(units.c_str(), int32_t(count));
        return text;
    }

private:
    bool Need(size_t bytes)
    {
        if (m_ok && Left() >= bytes)
            return true;
        m_ok = false;
        return false;
    }
    PString fail()
    {
        m_ok = false;
        return PString();
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_ok = true;
};

void ReadValue(PayloadReader &in, JournalValue &out)
{
    out.pidNumber = in.U32();
    out.value.m_type = in.U32();
    out.value.m_englishValue = in.F64();
    out.value.m_metricValue = in.F64();
    out.value.m_englishText = in.Text();
    out.value.m_metricText = in.Text();
    out.value.m_timestamp = in.U32();
}

bool DecodePayload(JournalRecordType type, PayloadReader &in, JournalRecord &out)
{
    out.type = type;
    switch (type) {
    case kJournalRecordLogInfo: {
        JournalLogInfo &info = out.logInfo;
        info = JournalLogInfo();
        info.startTime = in.U64();
        info.vin = in.Text();
        info.comment = in.Text();
        const uint32_t count = in.U32();
        if (!in.Ok() || count > in.Left() / 8)
            return false;
        for (uint32_t i = 0; i < count && in.Ok(); ++i) {
            PString name = in.Text();
            PString value = in.Text();
            info.header.emplace_back(name, value);
        }
        break;
    }
    case kJournalRecordPidName:
        out.pidName.number = in.U32();
        out.pidName.uniqueId = in.Text();
        out.pidName.dataId = in.Text();
        break;
    case kJournalRecordFrame: {
        JournalFrame &frame = out.frame;
        frame.index = in.U32();
        frame.time = in.U64();
        frame.flags = in.U32();
        frame.text = in.Text();
        const uint32_t count = in.U32();
        if (!in.Ok() || count > in.Left() / kMinValueBytes)
            return false;
        frame.values.assign(count, JournalValue());
        for (uint32_t i = 0; i < count && in.Ok(); ++i)
            ReadValue(in, frame.values[i]);
        break;
    }
    case kJournalRecordFrameMark:
        out.frameMark.index = in.U32();
        out.frameMark.flags = in.U32();
        out.frameMark.text = in.Text();
        break;
    case kJournalRecordPidInfo: {
        PidInfoRecord &record = out.pidInfo;
        record.m_uniqueId = in.Text();
        record.m_dataId = in.Text();
        record.m_name = in.Text();
        record.m_englishUnits = in.Text();
        record.m_metricUnits = in.Text();
        record.m_englishPrecision = int32_t(in.U32());
        record.m_metricPrecision = int32_t(in.U32());
        break;
    }
    default:
        return false;
    }
    // A payload longer than its fields is as wrong as a shorter one.
    return in.Ok() && in.AtEnd();
}

} // namespace

uint32_t JournalChecksum(const uint8_t *data, size_t size)
{
    uLong sum = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at once; a record is far smaller, but a caller may not be.
    while (size > 0) {
        const uInt chunk = size > 0x40000000u ? 0x40000000u : uInt(size);
        sum = crc32(sum, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return uint32_t(sum);
}

// --- Writer ---

void JournalRecordWriter::FileHeader()
{
    m_out.insert(m_out.end(), kMagic, kMagic + sizeof kMagic);
    U32(kJournalVersion);
}

void JournalRecordWriter::Begin(JournalRecordType type)
{
    m_recordStart = m_out.size();
    U32(0); // the length, filled in by End
    U32(type);
}

void JournalRecordWriter::End()
{
    const size_t payload = m_out.size() - m_recordStart - 8;
    const uint32_t length = uint32_t(payload);
    for (int i = 0; i < 4; ++i)
        m_out[m_recordStart + i] = uint8_t(length >> (8 * i));
    // The checksum covers the type and the payload.
    U32(JournalChecksum(m_out.data() + m_recordStart + 4, payload + 4));
}

void JournalRecordWriter::U32(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    m_out.insert(m_out.end(), bytes, bytes + 4);
}

void JournalRecordWriter::U64(uint64_t value)
{
    U32(uint32_t(value));
    U32(uint32_t(value >> 32));
}

void JournalRecordWriter::F64(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U64(bits);
}

void JournalRecordWriter::Text(const PString &text)
{
    const int32_t length = text.GetLength() > 0 ? text.GetLength() : 0;
    U32(uint32_t(length));
    const char16_t *units = text.GetData();
    for (int32_t i = 0; i < length; ++i) {
        m_out.push_back(uint8_t(units[i]));
        m_out.push_back(uint8_t(units[i] >> 8));
    }
}

void JournalRecordWriter::LogInfo(const JournalLogInfo &info)
{
    Begin(kJournalRecordLogInfo);
    U64(info.startTime);
    Text(info.vin);
    Text(info.comment);
    U32(uint32_t(info.header.size()));
    for (const auto &field : info.header) {
        Text(field.first);
        Text(field.second);
    }
    End();
}

void JournalRecordWriter::PidName(const JournalPidName &name)
{
    Begin(kJournalRecordPidName);
    U32(name.number);
    Text(name.uniqueId);
    Text(name.dataId);
    End();
}

void JournalRecordWriter::Frame(const JournalFrame &frame)
{
    Begin(kJournalRecordFrame);
    U32(frame.index);
    U64(frame.time);
    U32(frame.flags);
    Text(frame.text);
    U32(uint32_t(frame.values.size()));
    for (const JournalValue &value : frame.values) {
        U32(value.pidNumber);
        U32(value.value.m_type);
        F64(value.value.m_englishValue);
        F64(value.value.m_metricValue);
        Text(value.value.m_englishText);
        Text(value.value.m_metricText);
        U32(value.value.m_timestamp);
    }
    End();
}

void JournalRecordWriter::FrameMark(const JournalFrameMark &mark)
{
    Begin(kJournalRecordFrameMark);
    U32(mark.index);
    U32(mark.flags);
    Text(mark.text);
    End();
}

void JournalRecordWriter::PidInfo(const PidInfoRecord &record)
{
    Begin(kJournalRecordPidInfo);
    Text(record.m_uniqueId);
    Text(record.m_dataId);
    Text(record.m_name);
    Text(record.m_englishUnits);
    Text(record.m_metricUnits);
    U32(uint32_t(record.m_englishPrecision));
    U32(uint32_t(record.m_metricPrecision));
    End();
}

// --- Reader ---

JournalReadStatus JournalRecordReader::ReadFileHeader()
{
    m_offset = 0;
    if (m_size < kJournalFileHeaderSize || std::memcmp(m_data, kMagic, sizeof kMagic) != 0)
        return kJournalReadNotAJournal;
    if (ReadU32At(m_data + sizeof kMagic) != kJournalVersion)
        return kJournalReadNotAJournal;
    m_offset = kJournalFileHeaderSize;
    return m_offset == m_size ? kJournalReadEnd : kJournalReadMore;
}

JournalReadStatus JournalRecordReader::Next(JournalRecord &out)
{
    if (m_offset < kJournalFileHeaderSize)
        return kJournalReadNotAJournal;
    const size_t left = m_size - m_offset;
    if (left == 0)
        return kJournalReadEnd;
    // A write cut short leaves a prefix of a whole record: too short for its framing, or
    // shorter than its own length says.
    if (left < 8)
        return kJournalReadTorn;
    const uint8_t *record = m_data + m_offset;
    const uint32_t length = ReadU32At(record);
    if (length > kJournalMaxPayload)
        return kJournalReadDamaged;
    const size_t whole = kJournalRecordOverhead + size_t(length);
    if (whole > left)
        return kJournalReadTorn;
    const bool last = whole == left;
    const uint32_t stored = ReadU32At(record + 8 + length);
    if (JournalChecksum(record + 4, size_t(length) + 4) != stored)
        return last ? kJournalReadTorn : kJournalReadDamaged;
    PayloadReader payload(record + 8, length);
    if (!DecodePayload(JournalRecordType(ReadU32At(record + 4)), payload, out))
        return kJournalReadDamaged;
    m_offset += whole;
    return kJournalReadMore;
}
