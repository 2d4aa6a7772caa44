#include "brevik/documents/journalrecord.h"

#include <cmath>
#include <cstring>

#include <zlib.h>

namespace {

constexpr char kMagic[8] = {'B', 'R', 'V', 'K', 'J', 'R', 'N', 'L'};
// The bytes every version-2 record starts with.
constexpr uint8_t kSync[4] = {0x7E, 0xCB, 0x52, 0x4A};
// Marker, type, the shortest length and the checksum.
constexpr size_t kMinRecordSize = 4 + 1 + 1 + 4;
// Version 1's framing around each payload: length, type and checksum.
constexpr size_t kOldRecordOverhead = 12;
// No text of a log comes near this many UTF-16 units; a larger count is damage.
constexpr uint32_t kMaxTextUnits = 4u * 1024u * 1024u;
// Version 1's smallest value, checked against the payload's size before anything is reserved.
constexpr size_t kOldMinValueBytes = 4 + 4 + 8 + 8 + 4 + 4 + 4;
// Version 2's smallest value: its kind byte and its timestamp.
constexpr size_t kMinValueBytes = 2;

// A value's kind byte in version 2.
constexpr uint8_t kTypeMask = 0x03;    // 0 none, 1 number, 2 text, 3 another (a varint follows)
constexpr uint8_t kWithPid = 0x04;     // the parameter's number follows
constexpr uint8_t kWithCoding = 0x08;  // the numbers' coding byte and the numbers follow
constexpr uint8_t kWithTexts = 0x10;   // the two texts follow
constexpr uint8_t kAsBefore = 0x40;    // numbers and texts are the position's last ones

// Small signed numbers as small unsigned ones; the shift is done unsigned, since shifting a
// negative number left is undefined.
uint64_t ZigZag(int64_t number)
{
    return (uint64_t(number) << 1) ^ uint64_t(number >> 63);
}
// The coding byte: two bits for the metric number, two for the English one.
constexpr uint8_t kNumberZero = 0;     // 0.0
constexpr uint8_t kNumberInteger = 1;  // a whole number: a zigzag varint
constexpr uint8_t kNumberFloat = 2;    // exact as a 32-bit float: its 4 bytes
constexpr uint8_t kNumberDouble = 3;   // the 8 bytes
constexpr uint8_t kEnglishSame = 0;    // (English bits) the metric number again
// Whole numbers up to this size go as varints.
constexpr double kMaxVarintNumber = 9007199254740992.0; // 2^53
// A frame's kind byte.
constexpr uint8_t kKeyFrame = 0x01;
constexpr uint8_t kWithFlags = 0x02;
constexpr uint8_t kWithText = 0x04;

uint32_t ReadU32At(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads a payload front to back; any read past its end makes the whole payload bad.
class PayloadReader
{
public:
    PayloadReader(const uint8_t *data, size_t size, bool compact)
        : m_data(data), m_size(size), m_compact(compact)
    {
    }

    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_offset == m_size; }
    size_t Left() const { return m_size - m_offset; }

    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return m_data[m_offset++];
    }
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
    uint64_t Var()
    {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = U8();
            if (!m_ok)
                return 0;
            value |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        m_ok = false;
        return 0;
    }
    uint32_t Var32()
    {
        const uint64_t value = Var();
        if (value > 0xFFFFFFFFull)
            m_ok = false;
        return uint32_t(value);
    }
    // A count: a varint in version 2, a u32 in version 1.
    uint32_t Count() { return m_compact ? Var32() : U32(); }
    double F64()
    {
        const uint64_t bits = U64();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    PString Text()
    {
        const uint32_t count = Count();
        if (!m_ok || count > kMaxTextUnits || !Need(size_t(count) * 2))
            return Fail();
        PString text;
        if (count == 0)
            return text;
        std::u16string units(count, u'\0');
        for (uint32_t i = 0; i < count; ++i)
            units[i] = char16_t(m_data[m_offset + 2 * i] | m_data[m_offset + 2 * i + 1] << 8);
        m_offset += size_t(count) * 2;
        text.SetChars(units.c_str(), int32_t(count));
        return text;
    }
    PString Fail()
    {
        m_ok = false;
        return PString();
    }

private:
    bool Need(size_t bytes)
    {
        if (m_ok && Left() >= bytes)
            return true;
        m_ok = false;
        return false;
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_offset = 0;
    bool m_compact;
    bool m_ok = true;
};

void ReadOldValue(PayloadReader &in, JournalValue &out, uint32_t position)
{
    out.position = position;
    out.pidNumber = in.U32();
    out.value.m_type = in.U32();
    out.value.m_englishValue = in.F64();
    out.value.m_metricValue = in.F64();
    out.value.m_englishText = in.Text();
    out.value.m_metricText = in.Text();
    out.value.m_timestamp = in.U32();
}

double ReadNumber(PayloadReader &in, uint8_t coding)
{
    switch (coding) {
    case kNumberZero:
        return 0.0;
    case kNumberInteger: {
        const uint64_t zigzag = in.Var();
        const int64_t whole = int64_t(zigzag >> 1) ^ -int64_t(zigzag & 1);
        return double(whole);
    }
    case kNumberFloat: {
        const uint32_t bits = in.U32();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    }
    default:
        return in.F64();
    }
}

// previousTime: the timestamp of the change before in the same frame (0 for the first).
void ReadValue(PayloadReader &in, JournalValue &out, bool key, uint32_t &previousTime)
{
    const uint8_t what = in.U8();
    if ((key && !(what & kWithPid)) || (what & 0x80) || (key && (what & kAsBefore))) {
        in.Fail();
        return;
    }
    out.pidNumber = (what & kWithPid) ? in.Var32() : kJournalSamePid;
    const uint8_t type = what & kTypeMask;
    out.value.m_type = type == 3 ? in.Var32() : type;
    const uint64_t zigzag = in.Var();
    out.value.m_timestamp = uint32_t(int64_t(previousTime) + (int64_t(zigzag >> 1) ^ -int64_t(zigzag & 1)));
    previousTime = out.value.m_timestamp;
    out.asBefore = (what & kAsBefore) != 0;
    out.value.m_metricValue = 0.0;
    out.value.m_englishValue = 0.0;
    if (what & kWithCoding) {
        const uint8_t coding = in.U8();
        if (coding & 0xF0) {
            in.Fail();
            return;
        }
        out.value.m_metricValue = ReadNumber(in, coding & 3);
        const uint8_t english = (coding >> 2) & 3;
        out.value.m_englishValue =
            english == kEnglishSame ? out.value.m_metricValue : ReadNumber(in, english);
    }
    out.value.m_metricText.Empty();
    out.value.m_englishText.Empty();
    if (what & kWithTexts) {
        out.value.m_metricText = in.Text();
        out.value.m_englishText = in.Text();
    }
}

bool DecodeOldFrame(PayloadReader &in, JournalFrame &frame)
{
    frame.index = in.U32();
    frame.time = in.U64();
    frame.flags = in.U32();
    frame.text = in.Text();
    frame.key = true;
    const uint32_t count = in.U32();
    if (!in.Ok() || count > in.Left() / kOldMinValueBytes)
        return false;
    frame.valueCount = count;
    frame.values.assign(count, JournalValue());
    for (uint32_t i = 0; i < count && in.Ok(); ++i)
        ReadOldValue(in, frame.values[i], i);
    return true;
}

bool DecodeFrame(PayloadReader &in, JournalFrame &frame)
{
    frame.index = in.Var32();
    frame.time = in.Var();
    const uint8_t kind = in.U8();
    frame.key = (kind & kKeyFrame) != 0;
    frame.flags = (kind & kWithFlags) ? in.Var32() : 0;
    frame.text = (kind & kWithText) ? in.Text() : PString();
    frame.valueCount = in.Var32();
    const uint32_t changes = in.Var32();
    if (!in.Ok() || changes > in.Left() / kMinValueBytes || changes > frame.valueCount ||
        (frame.key && changes != frame.valueCount))
        return false;
    frame.values.resize(changes);
    uint32_t next = 0;
    uint32_t previousTime = 0;
    for (uint32_t i = 0; i < changes && in.Ok(); ++i) {
        JournalValue &value = frame.values[i];
        value.position = frame.key ? i : in.Var32();
        // Positions rise within a frame and stay inside it.
        if (value.position < next || value.position >= frame.valueCount)
            return false;
        next = value.position + 1;
        ReadValue(in, value, frame.key, previousTime);
    }
    return true;
}

bool DecodePayload(JournalRecordType type, PayloadReader &in, bool compact, JournalRecord &out)
{
    out.type = type;
    switch (type) {
    case kJournalRecordLogInfo: {
        JournalLogInfo &info = out.logInfo;
        info = JournalLogInfo();
        info.startTime = in.U64();
        info.vin = in.Text();
        info.comment = in.Text();
        const uint32_t count = in.Count();
        if (!in.Ok() || count > in.Left() / 2)
            return false;
        for (uint32_t i = 0; i < count && in.Ok(); ++i) {
            PString name = in.Text();
            PString value = in.Text();
            info.header.emplace_back(name, value);
        }
        break;
    }
    case kJournalRecordPidName:
        out.pidName.number = in.Count();
        out.pidName.uniqueId = in.Text();
        out.pidName.dataId = in.Text();
        break;
    case kJournalRecordFrame:
        if (!(compact ? DecodeFrame(in, out.frame) : DecodeOldFrame(in, out.frame)))
            return false;
        break;
    case kJournalRecordFrameMark:
        out.frameMark.index = in.Count();
        out.frameMark.flags = in.Count();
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
    m_out.insert(m_out.end(), kSync, kSync + sizeof kSync);
    m_recordStart = m_out.size();
    U8(uint8_t(type));
}

void JournalRecordWriter::End()
{
    // The payload went out first; its length goes in before it, once known.
    const size_t payloadStart = m_recordStart + 1;
    const size_t payload = m_out.size() - payloadStart;
    uint8_t length[10];
    size_t used = 0;
    for (uint64_t rest = payload;; rest >>= 7) {
        const uint8_t low = uint8_t(rest & 0x7F);
        if (rest < 0x80) {
            length[used++] = low;
            break;
        }
        length[used++] = low | 0x80;
    }
    m_out.insert(m_out.begin() + long(payloadStart), length, length + used);
    // The checksum covers the type, the length and the payload.
    U32(JournalChecksum(m_out.data() + m_recordStart, m_out.size() - m_recordStart));
}

void JournalRecordWriter::U32(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    m_out.insert(m_out.end(), bytes, bytes + 4);
}

void JournalRecordWriter::Var(uint64_t value)
{
    uint8_t bytes[10];
    size_t used = 0;
    while (value >= 0x80) {
        bytes[used++] = uint8_t(value | 0x80);
        value >>= 7;
    }
    bytes[used++] = uint8_t(value);
    m_out.insert(m_out.end(), bytes, bytes + used);
}

void JournalRecordWriter::F64(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const size_t at = m_out.size();
    m_out.resize(at + 8);
    for (int i = 0; i < 8; ++i)
        m_out[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

void JournalRecordWriter::Text(const PString &text)
{
    const int32_t length = text.GetLength() > 0 ? text.GetLength() : 0;
    Var(uint32_t(length));
    const char16_t *units = text.GetData();
    const size_t at = m_out.size();
    m_out.resize(at + size_t(length) * 2);
    for (int32_t i = 0; i < length; ++i) {
        m_out[at + 2 * size_t(i)] = uint8_t(units[i]);
        m_out[at + 2 * size_t(i) + 1] = uint8_t(units[i] >> 8);
    }
}

void JournalRecordWriter::LogInfo(const JournalLogInfo &info)
{
    Begin(kJournalRecordLogInfo);
    U32(uint32_t(info.startTime));
    U32(uint32_t(info.startTime >> 32));
    Text(info.vin);
    Text(info.comment);
    Var(info.header.size());
    for (const auto &field : info.header) {
        Text(field.first);
        Text(field.second);
    }
    End();
}

void JournalRecordWriter::PidName(const JournalPidName &name)
{
    Begin(kJournalRecordPidName);
    Var(name.number);
    Text(name.uniqueId);
    Text(name.dataId);
    End();
}

// The coding of a number, the smallest that gives it back bit for bit.
uint8_t NumberCoding(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == 0)
        return kNumberZero;
    if (std::fabs(value) <= kMaxVarintNumber && double(int64_t(value)) == value && value != 0.0)
        return kNumberInteger;
    const float narrow = float(value);
    if (double(narrow) == value)
        return kNumberFloat;
    return kNumberDouble;
}

namespace {

// A value's bytes gathered on the stack and appended at once; its fixed part is at most
// kind (1) + pid (5) + type (5) + timestamp step (10) + coding (1) + two numbers (16).
class ValueBytes
{
public:
    void U8(uint8_t value) { m_data[m_size++] = value; }
    void Var(uint64_t value)
    {
        while (value >= 0x80) {
            m_data[m_size++] = uint8_t(value | 0x80);
            value >>= 7;
        }
        m_data[m_size++] = uint8_t(value);
    }
    void Bits(uint64_t bits, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_data[m_size++] = uint8_t(bits >> (8 * i));
    }
    void Number(double value, uint8_t coding)
    {
        switch (coding) {
        case kNumberZero:
            return;
        case kNumberInteger: {
            const int64_t whole = int64_t(value);
            Var(ZigZag(whole));
            return;
        }
        case kNumberFloat: {
            const float narrow = float(value);
            uint32_t bits = 0;
            std::memcpy(&bits, &narrow, sizeof bits);
            Bits(bits, 4);
            return;
        }
        default: {
            uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            Bits(bits, 8);
        }
        }
    }
    void AppendTo(std::vector<uint8_t> &out) const { out.insert(out.end(), m_data, m_data + m_size); }

private:
    uint8_t m_data[48];
    size_t m_size = 0;
};

} // namespace

void JournalRecordWriter::Value(const JournalValue &item, bool withPid, uint32_t &previousTime)
{
    const ObdiiPidValue &value = item.value;
    const bool texts = !item.asBefore && (value.m_type != kObdiiPidValueNumber ||
                                          value.m_metricText.GetLength() > 0 ||
                                          value.m_englishText.GetLength() > 0);
    const uint8_t metric = NumberCoding(value.m_metricValue);
    const bool sameEnglish = std::memcmp(&value.m_metricValue, &value.m_englishValue,
                                         sizeof value.m_metricValue) == 0;
    const uint8_t english = sameEnglish ? kEnglishSame : NumberCoding(value.m_englishValue);
    // The English bits' 0 says "the metric number": an English 0.0 beside another metric number
    // goes as the whole number 0.
    const uint8_t englishBits = english == kNumberZero && !sameEnglish ? kNumberInteger : english;
    const bool numbers = !item.asBefore && (metric != kNumberZero || !sameEnglish);
    uint8_t what = value.m_type <= kObdiiPidValueText ? uint8_t(value.m_type) : 3;
    if (withPid)
        what |= kWithPid;
    if (numbers)
        what |= kWithCoding;
    if (texts)
        what |= kWithTexts;
    if (item.asBefore)
        what |= kAsBefore;
    ValueBytes bytes;
    bytes.U8(what);
    if (withPid)
        bytes.Var(item.pidNumber);
    if ((what & kTypeMask) == 3)
        bytes.Var(value.m_type);
    const int64_t step = int64_t(value.m_timestamp) - int64_t(previousTime);
    bytes.Var(ZigZag(step));
    previousTime = value.m_timestamp;
    if (numbers) {
        bytes.U8(uint8_t(metric | englishBits << 2));
        bytes.Number(value.m_metricValue, metric);
        if (!sameEnglish)
            bytes.Number(value.m_englishValue, englishBits);
    }
    bytes.AppendTo(m_out);
    if (texts) {
        Text(value.m_metricText);
        Text(value.m_englishText);
    }
}

void JournalRecordWriter::Frame(const JournalFrame &frame)
{
    Begin(kJournalRecordFrame);
    Var(frame.index);
    Var(frame.time);
    uint8_t kind = frame.key ? kKeyFrame : 0;
    if (frame.flags)
        kind |= kWithFlags;
    if (frame.text.GetLength() > 0)
        kind |= kWithText;
    U8(kind);
    if (frame.flags)
        Var(frame.flags);
    if (kind & kWithText)
        Text(frame.text);
    Var(frame.key ? frame.values.size() : frame.valueCount);
    Var(frame.values.size());
    uint32_t previousTime = 0;
    for (const JournalValue &value : frame.values) {
        if (!frame.key)
            Var(value.position);
        Value(value, frame.key || value.pidNumber != kJournalSamePid, previousTime);
    }
    End();
}

void JournalRecordWriter::FrameMark(const JournalFrameMark &mark)
{
    Begin(kJournalRecordFrameMark);
    Var(mark.index);
    Var(mark.flags);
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
    m_version = 0;
    m_damagedBytes = 0;
    if (m_size < kJournalFileHeaderSize || std::memcmp(m_data, kMagic, sizeof kMagic) != 0)
        return kJournalReadNotAJournal;
    const uint32_t version = ReadU32At(m_data + sizeof kMagic);
    if (version != kJournalVersion && version != kJournalOldVersion)
        return kJournalReadNotAJournal;
    m_version = version;
    m_offset = kJournalFileHeaderSize;
    return m_offset == m_size ? kJournalReadEnd : kJournalReadMore;
}

size_t JournalRecordReader::WholeRecordAt(size_t offset, JournalRecord *out) const
{
    const size_t left = m_size - offset;
    if (left < kMinRecordSize || std::memcmp(m_data + offset, kSync, sizeof kSync) != 0)
        return 0;
    const uint8_t *record = m_data + offset + sizeof kSync;
    const size_t available = left - sizeof kSync;
    // The type, then the length's varint: at most five bytes for a length we accept.
    uint64_t length = 0;
    size_t used = 1;
    for (int shift = 0;; shift += 7) {
        if (used >= available || shift > 28)
            return 0;
        const uint8_t byte = record[used++];
        length |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    if (length > kJournalMaxPayload || used + length + 4 > available)
        return 0;
    const size_t covered = used + size_t(length);
    if (JournalChecksum(record, covered) != ReadU32At(record + covered))
        return 0;
    if (out) {
        PayloadReader payload(record + used, size_t(length), true);
        if (!DecodePayload(JournalRecordType(record[0]), payload, true, *out))
            return 0;
    }
    return sizeof kSync + covered + 4;
}

size_t JournalRecordReader::WholeOldRecordAt(size_t offset, JournalRecord *out,
                                             bool &damaged) const
{
    damaged = false;
    const size_t left = m_size - offset;
    // A write cut short leaves a prefix of a whole record: too short for its framing, or
    // shorter than its own length says.
    if (left < 8)
        return 0;
    const uint8_t *record = m_data + offset;
    const uint32_t length = ReadU32At(record);
    const size_t whole = kOldRecordOverhead + size_t(length);
    if (length > kJournalMaxPayload || whole > left) {
        // A length past the end is the tail of the last write only when that is all there is;
        // these records carry no marker to find what follows by.
        damaged = length > kJournalMaxPayload;
        return 0;
    }
    const bool last = whole == left;
    if (JournalChecksum(record + 4, size_t(length) + 4) != ReadU32At(record + 8 + length)) {
        damaged = !last;
        return 0;
    }
    PayloadReader payload(record + 8, length, false);
    if (!DecodePayload(JournalRecordType(ReadU32At(record + 4)), payload, false, *out)) {
        damaged = true;
        return 0;
    }
    return whole;
}

JournalReadStatus JournalRecordReader::Next(JournalRecord &out)
{
    if (m_offset < kJournalFileHeaderSize || m_version == 0)
        return kJournalReadNotAJournal;
    if (m_offset >= m_size)
        return kJournalReadEnd;
    if (m_version == kJournalOldVersion) {
        bool damaged = false;
        const size_t whole = WholeOldRecordAt(m_offset, &out, damaged);
        if (whole == 0) {
            // Nothing after the first damage can be found again: the reading ends there.
            if (damaged)
                m_damagedBytes += m_size - m_offset;
            m_offset = m_size;
            return damaged ? kJournalReadDamaged : kJournalReadTorn;
        }
        m_offset += whole;
        return kJournalReadMore;
    }
    const size_t whole = WholeRecordAt(m_offset, &out);
    if (whole > 0) {
        m_offset += whole;
        return kJournalReadMore;
    }
    // Not a whole record: damage when a whole one follows somewhere, else the torn tail.
    for (size_t at = m_offset + 1; at + kMinRecordSize <= m_size; ++at) {
        if (m_data[at] != kSync[0] || std::memcmp(m_data + at, kSync, sizeof kSync) != 0)
            continue;
        if (WholeRecordAt(at, nullptr) == 0)
            continue;
        m_damagedBytes += at - m_offset;
        m_offset = at;
        return kJournalReadDamaged;
    }
    m_offset = m_size;
    return kJournalReadTorn;
}
