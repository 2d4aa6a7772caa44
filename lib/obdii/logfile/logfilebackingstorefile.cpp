#include "obdii/logfile/logfilebackingstorefile.h"

#include <cstring>
#include <new>

#include "obdii/logfile/logdataframe.h"

namespace {

// Fixed bytes of a value record: kind, two doubles, time stamp and four text terminators.
constexpr uint64_t kValueFixedBytes = 4 + 8 + 8 + 4 + 4 * 2;

uint64_t TextBytes(const PString &text)
{
    return uint64_t(text.GetLength()) * 2;
}

uint64_t ValueRecordBytes(const ObdiiPidValue &value)
{
    return TextBytes(value.m_uniqueId) + TextBytes(value.m_dataId) + TextBytes(value.m_englishText) +
           TextBytes(value.m_metricText) + kValueFixedBytes;
}

class RecordWriter {
public:
    explicit RecordWriter(uint8_t *p) : m_p(p) {}
    void Text(const PString &text)
    {
        const char16_t *data = text.GetData();
        for (int32_t i = 0; i < text.GetLength(); ++i)
            U16(data[i]);
        U16(0);
    }
    void U16(uint16_t v)
    {
        m_p[0] = uint8_t(v);
        m_p[1] = uint8_t(v >> 8);
        m_p += 2;
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            *m_p++ = uint8_t(v >> (8 * i));
    }
    void F64(double d)
    {
        uint64_t v;
        std::memcpy(&v, &d, sizeof(v));
        for (int i = 0; i < 8; ++i)
            *m_p++ = uint8_t(v >> (8 * i));
    }

private:
    uint8_t *m_p;
};

// Decodes a record; every step checks that the bytes it needs are there.
class RecordReader {
public:
    RecordReader(const uint8_t *p, uint32_t length) : m_p(p), m_end(p + length) {}
    bool Text(PString &text)
    {
        const uint8_t *start = m_p;
        for (;;) {
            if (m_end - m_p < 2)
                return false;
            uint16_t unit = uint16_t(m_p[0] | (m_p[1] << 8));
            m_p += 2;
            if (unit == 0)
                break;
        }
        int32_t count = int32_t((m_p - start) / 2 - 1);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // The record holds little-endian units: on this host they copy as they are.
        text.SetChars(reinterpret_cast<const char16_t *>(start), count);
#else
        text.Empty();
        for (int32_t i = 0; i < count; ++i)
            text.Append(char16_t(start[2 * i] | (start[2 * i + 1] << 8)));
#endif
        return true;
    }
    bool U32(uint32_t &v)
    {
        if (m_end - m_p < 4)
            return false;
        v = uint32_t(m_p[0]) | uint32_t(m_p[1]) << 8 | uint32_t(m_p[2]) << 16 |
            uint32_t(m_p[3]) << 24;
        m_p += 4;
        return true;
    }
    bool F64(double &d)
    {
        if (m_end - m_p < 8)
            return false;
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | m_p[i];
        m_p += 8;
        std::memcpy(&d, &v, sizeof(d));
        return true;
    }

private:
    const uint8_t *m_p;
    const uint8_t *m_end;
};

} // namespace

LogFileBackingStoreFile::LogFileBackingStoreFile()
{
    m_fileOpen = m_file.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_READWRITE,
                             PFILE_MODE_CREATE_ALWAYS) == PFILE_SUCCESS;
    Clear();
}

LogFileBackingStoreFile::~LogFileBackingStoreFile()
{
    Clear();
    m_file.Close();
}

void LogFileBackingStoreFile::Clear()
{
    if (m_fileOpen) {
        m_file.Seek(0, PFILE_SEEK_BEGIN);
        m_file.SetSize(0);
    }
    for (uint32_t i = 0; i < m_index.GetCount(); ++i)
        delete static_cast<IndexEntry *>(m_index[i]);
    m_index.RemoveAll();
    m_index.SetGrowBy(kIndexGrowBy);
    m_cached.reset();
    m_cachedIndex = -1;
    m_windowLength = 0;
}

LogFileBackingStoreFile::IndexEntry *LogFileBackingStoreFile::EntryAt(uint32_t index) const
{
    if (index >= m_index.GetCount())
        return nullptr;
    return static_cast<IndexEntry *>(m_index[index]);
}

bool LogFileBackingStoreFile::GrowScratch(uint64_t length)
{
    if (length > UINT32_MAX)
        return false;
    if (m_scratch.GetSize() >= length && m_scratch.GetData())
        return true;
    return m_scratch.Allocate(uint32_t(length)) != nullptr;
}

bool LogFileBackingStoreFile::WriteFrameRecord(const LogDataFrame &frame)
{
    m_windowLength = 0; // the window never holds bytes that a write may change
    if (!m_fileOpen || m_file.Seek(0, PFILE_SEEK_END) != PFILE_SUCCESS)
        return false;
    int64_t position = 0;
    if (m_file.Tell(position) != PFILE_SUCCESS || position < 0)
        return false;
    uint64_t length = 0;
    for (uint32_t i = 0; i < frame.GetValueCount(); ++i)
        length += ValueRecordBytes(*frame.GetValueAt(i));
    if (!GrowScratch(length))
        return false;
    RecordWriter writer(m_scratch.GetData());
    for (uint32_t i = 0; i < frame.GetValueCount(); ++i) {
        const ObdiiPidValue &value = *frame.GetValueAt(i);
        writer.Text(value.m_uniqueId);
        writer.Text(value.m_dataId);
        writer.U32(value.m_type);
        writer.F64(value.m_englishValue);
        writer.F64(value.m_metricValue);
        writer.Text(value.m_englishText);
        writer.Text(value.m_metricText);
        writer.U32(value.m_timestamp);
    }
    if (length > 0) {
        uint32_t done = 0;
        if (m_file.Write(m_scratch.GetData(), uint32_t(length), done) != PFILE_SUCCESS ||
            done != length)
            return false;
    }
    IndexEntry *entry = new (std::nothrow)
        IndexEntry{uint64_t(position), uint32_t(length), frame.GetTime(), frame.GetValueCount(),
                   frame.GetFlags(), frame.GetText()};
    if (!entry)
        return false;
    m_index.Add(entry);
    return true;
}

bool LogFileBackingStoreFile::AddFrame(LogDataFrame *frame, bool take)
{
    if (!frame)
        return false;
    bool stored = WriteFrameRecord(*frame);
    if (take)
        delete frame;
    return stored;
}

const uint8_t *LogFileBackingStoreFile::RecordBytes(const IndexEntry &entry)
{
    static const uint8_t kNothing = 0;
    if (entry.m_length == 0)
        return &kNothing;
    const uint64_t end = entry.m_offset + entry.m_length;
    if (entry.m_offset >= m_windowStart && end - m_windowStart <= m_windowLength)
        return m_window.data() + (entry.m_offset - m_windowStart);
    // A record right behind or right before the window is a step through the frames: the
    // window moves on by a whole window in that direction. Any other record is a jump, read alone.
    const bool forwards = m_windowLength > 0 && entry.m_offset == m_windowStart + m_windowLength;
    const bool backwards = m_windowLength > 0 && end == m_windowStart;
    uint64_t start = entry.m_offset;
    uint32_t length = entry.m_length;
    if (entry.m_length <= kReadWindow && (forwards || backwards)) {
        length = kReadWindow;
        if (backwards)
            start = end > kReadWindow ? end - kReadWindow : 0;
    }
    m_windowLength = 0;
    if (m_window.size() < length)
        m_window.resize(length);
    uint32_t done = 0;
    if (m_file.Seek(int64_t(start), PFILE_SEEK_BEGIN) != PFILE_SUCCESS ||
        m_file.Read(m_window.data(), length, done) != PFILE_SUCCESS || start + done < end)
        return nullptr;
    m_windowStart = start;
    m_windowLength = done;
    return m_window.data() + (entry.m_offset - start);
}

bool LogFileBackingStoreFile::ReadFrameRecord(uint32_t index, LogDataFrame &frame)
{
    const IndexEntry *entry = EntryAt(index);
    if (!entry || !m_fileOpen)
        return false;
    const uint8_t *bytes = RecordBytes(*entry);
    if (!bytes || !frame.ResizeValues(entry->m_valueCount))
        return false;
    RecordReader reader(bytes, entry->m_length);
    for (uint32_t i = 0; i < entry->m_valueCount; ++i) {
        ObdiiPidValue &value = *frame.GetValueAt(i);
        if (!reader.Text(value.m_uniqueId) || !reader.Text(value.m_dataId) ||
            !reader.U32(value.m_type) || !reader.F64(value.m_englishValue) ||
            !reader.F64(value.m_metricValue) || !reader.Text(value.m_englishText) ||
            !reader.Text(value.m_metricText) || !reader.U32(value.m_timestamp))
            return false;
    }
    frame.SetTime(entry->m_time);
    frame.SetFlags(entry->m_flags);
    frame.SetText(entry->m_text);
    return true;
}

LogDataFrame *LogFileBackingStoreFile::GetFrame(uint32_t index)
{
    if (!EntryAt(index))
        return nullptr;
    std::unique_ptr<LogDataFrame> frame(new (std::nothrow) LogDataFrame);
    if (!frame || !ReadFrameRecord(index, *frame))
        return nullptr;
    return frame.release();
}

const LogDataFrame *LogFileBackingStoreFile::GetFrameCached(uint32_t index)
{
    if (m_cached && m_cachedIndex == int64_t(index))
        return m_cached.get();
    // Stepping through the frames refills one frame instead of building a new one each time.
    m_cachedIndex = -1;
    if (!EntryAt(index)) {
        m_cached.reset();
        return nullptr;
    }
    if (!m_cached)
        m_cached.reset(new (std::nothrow) LogDataFrame);
    if (!m_cached || !ReadFrameRecord(index, *m_cached)) {
        m_cached.reset();
        return nullptr;
    }
    m_cachedIndex = int64_t(index);
    return m_cached.get();
}

uint64_t LogFileBackingStoreFile::GetFrameTimestamp(uint32_t index) const
{
    const IndexEntry *entry = EntryAt(index);
    return entry ? entry->m_time : 0;
}

uint32_t LogFileBackingStoreFile::GetFrameValueCount(uint32_t index) const
{
    const IndexEntry *entry = EntryAt(index);
    return entry ? entry->m_valueCount : 0;
}

void LogFileBackingStoreFile::SetFrameFlags(uint32_t index, uint32_t flags)
{
    if (IndexEntry *entry = EntryAt(index)) {
        entry->m_flags = flags;
        if (m_cached && m_cachedIndex == int64_t(index))
            m_cached->SetFlags(flags);
    }
}

void LogFileBackingStoreFile::SetFrameFlagBits(uint32_t index, uint32_t bits)
{
    SetFrameFlags(index, GetFrameFlags(index) | bits);
}

void LogFileBackingStoreFile::ClearFrameFlagBits(uint32_t index, uint32_t bits)
{
    SetFrameFlags(index, GetFrameFlags(index) & ~bits);
}

uint32_t LogFileBackingStoreFile::GetFrameFlags(uint32_t index) const
{
    const IndexEntry *entry = EntryAt(index);
    return entry ? entry->m_flags : 0;
}

void LogFileBackingStoreFile::SetFrameText(uint32_t index, const PString &text)
{
    if (IndexEntry *entry = EntryAt(index)) {
        entry->m_text = text;
        if (m_cached && m_cachedIndex == int64_t(index))
            m_cached->SetText(text);
    }
}

const PString &LogFileBackingStoreFile::GetFrameText(uint32_t index) const
{
    const IndexEntry *entry = EntryAt(index);
    return entry ? entry->m_text : m_empty;
}
