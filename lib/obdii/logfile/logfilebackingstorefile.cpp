/*
 * Codes frames into byte records, appends them to a temporary file and decodes them again on
 * request. AddFrame codes into a scratch buffer and hands it to AddRecord, which gathers bytes in
 * memory and lets FlushPending write them out in pieces. Reading goes the other way: RecordBytes
 * finds the bytes in the gathered part, in the read window or in the file, and ReadFrameRecord
 * turns them into a frame. A record's offset counts through the file and on into the gathered
 * bytes, so a flush changes no index entry. Clear resets file, index, keys and caches together,
 * since each refers to the others.
 */
#include "obdii/logfile/logfilebackingstorefile.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "obdii/logfile/logdataframe.h"
#include "obdii/logfile/logfilestorerecord.h"

namespace {

// Four bytes of length, then two bytes a unit: a text of 4 units takes 12 bytes. CodeFrameRecord
// sizes its buffer with this, so it must agree with PutText.
uint64_t TextBytes(const PString &text)
{
    return 4 + uint64_t(text.GetLength()) * 2;
}

// A number whose two texts are empty is stored without them, which is the common short form. Any
// other value type writes both texts, even when they are empty.
bool HasTexts(const ObdiiPidValue &value)
{
    return !value.IsNumber() || !value.m_englishText.IsEmpty() || !value.m_metricText.IsEmpty();
}

// Must take the same decision as CodeFrameRecord does through HasTexts, because the coder writes
// without checking bounds.
uint64_t ValueRecordBytes(const ObdiiPidValue &value)
{
    if (!HasTexts(value))
        return kStoreValueHead;
    return kStoreValueHead + TextBytes(value.m_metricText) + TextBytes(value.m_englishText);
}

// Writes the low byte first on any host: the unit 0x20AC becomes AC 20. Returns the place for
// whatever follows.
uint8_t *PutText(uint8_t *p, const PString &text)
{
    const uint32_t count = uint32_t(text.GetLength());
    StorePutU32(p, count);
    p += 4;
    const char16_t *data = text.GetData();
    for (uint32_t i = 0; i < count; ++i, p += 2) {
        p[0] = uint8_t(data[i]);
        p[1] = uint8_t(data[i] >> 8);
    }
    return p;
}

// Decodes a text of a record at p, which has end - p bytes; the byte after it, or null.
const uint8_t *GetText(const uint8_t *p, const uint8_t *end, PString &text)
{
    if (end - p < 4)
        return nullptr;
    const uint32_t count = StoreGetU32(p);
    p += 4;
    // The remaining bytes are halved rather than the count doubled, so a huge count cannot wrap.
    // With 5 bytes left and a count of 3, 5 / 2 = 2 is less than 3 and the text is refused.
    if (uint64_t(end - p) / 2 < count)
        return nullptr;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The record holds little-endian units: on this host they copy as they are.
    text.SetChars(reinterpret_cast<const char16_t *>(p), int32_t(count));
#else
    text.Empty();
    for (uint32_t i = 0; i < count; ++i)
        text.Append(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
#endif
    return p + size_t(count) * 2;
}

// Exact comparison of the units; the lengths are compared first, so memcmp stays within both
// texts.
bool SameText(const PString &a, const PString &b)
{
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetLength()) * sizeof(char16_t)) == 0;
}

// The zero unit between the ids keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise
// give the same text.
std::u16string KeyText(const PString &uniqueId, const PString &dataId)
{
    std::u16string text(uniqueId.GetData(), size_t(uniqueId.GetLength()));
    text.push_back(u'\0');
    text.append(dataId.GetData(), size_t(dataId.GetLength()));
    return text;
}

} // namespace

// When the file cannot be opened the store stays empty: AddRecord then refuses every frame.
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
    // Offsets start again at 0 after this, so the old file content has to go as well.
    if (m_fileOpen) {
        m_file.Seek(0, PFILE_SEEK_BEGIN);
        m_file.SetSize(0);
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<IndexEntry>().swap(m_index);
    m_texts.clear();
    m_keys.clear();
    m_keyIndex.clear();
    // The slots hold indexes into m_keys and would point at wrong or absent pairs if they outlived
    // it.
    m_slotKeys.clear();
    std::vector<uint8_t>().swap(m_pending);
    m_fileEnd = 0;
    m_cached.reset();
    m_cachedIndex = -1;
    // The window's buffer is kept for reuse, but none of it counts as valid. Otherwise its old
    // bytes would be served for new records at the same offsets.
    m_windowLength = 0;
}

// The pointer holds until the index grows or is cleared.
const LogFileBackingStoreFile::IndexEntry *LogFileBackingStoreFile::EntryAt(uint32_t index) const
{
    if (index >= m_index.size())
        return nullptr;
    return &m_index[index];
}

int32_t LogFileBackingStoreFile::FindKey(const PString &uniqueId, const PString &dataId)
{
    std::u16string text = KeyText(uniqueId, dataId);
    auto found = m_keyIndex.find(text);
    if (found != m_keyIndex.end())
        return int32_t(found->second);
    // The key shares its 32 bits with the flag for texts, so it must stay below the mask. Pairs
    // already known are still found when the table is full.
    if (m_keys.size() >= kStoreKeyMask)
        return -1;
    const uint32_t key = uint32_t(m_keys.size());
    m_keys.push_back(Key{uniqueId, dataId});
    m_keyIndex.emplace(std::move(text), key);
    return int32_t(key);
}

// The reference points into the key table and holds only until a new pair is added or the store is
// cleared.
const PString &LogFileBackingStoreFile::GetKeyUniqueId(uint32_t key) const
{
    return key < m_keys.size() ? m_keys[key].m_uniqueId : m_empty;
}

const PString &LogFileBackingStoreFile::GetKeyDataId(uint32_t key) const
{
    return key < m_keys.size() ? m_keys[key].m_dataId : m_empty;
}

// If slot 3 held the same pair in the frame before, two text comparisons give its key and no
// joined text is built or hashed. A failed lookup leaves -1 in the slot, so the next frame tries
// again.
int32_t LogFileBackingStoreFile::SlotKey(uint32_t slot, const PString &uniqueId,
                                         const PString &dataId)
{
    if (slot >= m_slotKeys.size())
        m_slotKeys.resize(size_t(slot) + 1, -1);
    const int32_t known = m_slotKeys[slot];
    if (known >= 0 && SameText(m_keys[size_t(known)].m_uniqueId, uniqueId) &&
        SameText(m_keys[size_t(known)].m_dataId, dataId))
        return known;
    m_slotKeys[slot] = FindKey(uniqueId, dataId);
    return m_slotKeys[slot];
}

// Works in two passes: the first adds up the size in 64 bits, the second writes into a buffer of
// exactly that size. The buffer is a member, so its memory serves the next frame too.
bool LogFileBackingStoreFile::CodeFrameRecord(const LogDataFrame &frame)
{
    uint64_t length = 0;
    for (uint32_t i = 0; i < frame.GetValueCount(); ++i)
        length += ValueRecordBytes(*frame.GetValueAt(i));
    if (length > UINT32_MAX)
        return false;
    m_record.resize(size_t(length));
    uint8_t *p = m_record.data();
    for (uint32_t i = 0; i < frame.GetValueCount(); ++i) {
        const ObdiiPidValue &value = *frame.GetValueAt(i);
        const int32_t key = SlotKey(i, value.m_uniqueId, value.m_dataId);
        if (key < 0)
            return false;
        const bool texts = HasTexts(value);
        StorePutU32(p, uint32_t(key) | (texts ? kStoreTextsFollow : 0));
        StorePutU32(p + 4, value.m_type);
        StorePutU32(p + 8, value.m_timestamp);
        StorePutF64(p + 12, value.m_metricValue);
        StorePutF64(p + 20, value.m_englishValue);
        p += kStoreValueHead;
        if (texts)
            p = PutText(PutText(p, value.m_metricText), value.m_englishText);
    }
    return true;
}

// Seeks to the end of the written bytes first, because reads move the file position. The end
// advances only after a complete write; after a failure the next attempt writes the same bytes at
// the same place.
bool LogFileBackingStoreFile::FlushPending()
{
    if (m_pending.empty())
        return true;
    uint32_t done = 0;
    if (m_file.Seek(int64_t(m_fileEnd), PFILE_SEEK_BEGIN) != PFILE_SUCCESS ||
        m_pending.size() > UINT32_MAX ||
        m_file.Write(m_pending.data(), uint32_t(m_pending.size()), done) != PFILE_SUCCESS ||
        done != m_pending.size())
        return false;
    m_fileEnd += m_pending.size();
    m_pending.clear();
    return true;
}

// Accepts an empty record, as a frame without values gives one. The record must already use this
// store's keys.
bool LogFileBackingStoreFile::AddRecord(const uint8_t *record, uint32_t length,
                                        uint32_t valueCount, uint64_t time, uint32_t flags,
                                        const PString &text)
{
    if (!m_fileOpen || (length > 0 && !record))
        return false;
    // Flushing comes before the new record is added, so records reach the file whole. With
    // 1,048,000 bytes gathered, a record of 600 would pass the 1,048,576 of a piece, so the
    // gathered bytes are written first.
    if (m_pending.size() + length > kWritePiece && !FlushPending() && !m_pending.empty())
        return false;
    const uint64_t offset = m_fileEnd + m_pending.size();
    try {
        m_pending.insert(m_pending.end(), record, record + length);
        m_index.push_back(IndexEntry{offset, time, length, valueCount, flags, 0});
    } catch (const std::bad_alloc &) {
        // Takes back the bytes of a record that got no index entry, so the gathered bytes end with
        // the last indexed record again.
        m_pending.resize(size_t(offset - m_fileEnd));
        return false;
    }
    if (!text.IsEmpty())
        m_texts[uint32_t(m_index.size() - 1)] = text;
    return true;
}

bool LogFileBackingStoreFile::AddFrame(LogDataFrame *frame, bool take)
{
    if (!frame)
        return false;
    bool stored = CodeFrameRecord(*frame) &&
                  AddRecord(m_record.data(), uint32_t(m_record.size()), frame->GetValueCount(),
                            frame->GetTime(), frame->GetFlags(), frame->GetText());
    // The frame is deleted whether or not it was stored, so a caller that passes take must not
    // touch it afterwards.
    if (take)
        delete frame;
    return stored;
}

const uint8_t *LogFileBackingStoreFile::RecordBytes(const IndexEntry &entry)
{
    static const uint8_t kNothing = 0;
    // An empty record gets a real address, because null means that the bytes could not be had.
    if (entry.m_length == 0)
        return &kNothing;
    const uint64_t end = entry.m_offset + entry.m_length;
    if (entry.m_offset >= m_fileEnd)
        return end - m_fileEnd <= m_pending.size() ? m_pending.data() + (entry.m_offset - m_fileEnd)
                                                   : nullptr;
    // Written bytes stay unchanged until Clear, so the window remains valid while records are
    // appended.
    if (entry.m_offset >= m_windowStart && end - m_windowStart <= m_windowLength)
        return m_window.data() + (entry.m_offset - m_windowStart);
    // A record right behind or right before the window is a step through the frames: the
    // window moves on by a whole window in that direction. Any other record is a jump, read alone.
    const bool forwards = m_windowLength > 0 && entry.m_offset == m_windowStart + m_windowLength;
    // Example: frame 0 is read alone as bytes 0 to 1000. Frame 1 starts at 1000, where the window
    // ends, so 512 KiB are read from there. Going back, a record ending at 600,000 starts the
    // window at 600,000 - 524,288 = 75,712.
    const bool backwards = m_windowLength > 0 && end == m_windowStart;
    uint64_t start = entry.m_offset;
    uint32_t length = entry.m_length;
    if (entry.m_length <= kReadWindow && (forwards || backwards)) {
        length = kReadWindow;
        if (backwards)
            start = end > kReadWindow ? end - kReadWindow : 0;
    }
    // Only written bytes are read: a record still gathered in memory is served from there.
    if (end > m_fileEnd)
        return nullptr;
    if (start + length > m_fileEnd)
        length = uint32_t(m_fileEnd - start);
    // The buffer is about to be overwritten, so a failed read must leave no window that claims to
    // be valid.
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

// The length is set before the bytes are fetched, so only the pointer tells whether the record was
// read.
const uint8_t *LogFileBackingStoreFile::GetRecord(uint32_t index, uint32_t &length)
{
    length = 0;
    const IndexEntry *entry = EntryAt(index);
    if (!entry || !m_fileOpen)
        return nullptr;
    length = entry->m_length;
    return RecordBytes(*entry);
}

// The values come from the record, while time, flags and text come from memory and so include
// later changes. A failure can leave the frame half filled; both callers then discard it.
bool LogFileBackingStoreFile::ReadFrameRecord(uint32_t index, LogDataFrame &frame)
{
    const IndexEntry *entry = EntryAt(index);
    if (!entry || !m_fileOpen)
        return false;
    const uint8_t *bytes = RecordBytes(*entry);
    if (!bytes || !frame.ResizeValues(entry->m_valueCount))
        return false;
    const uint8_t *end = bytes + entry->m_length;
    for (uint32_t i = 0; i < entry->m_valueCount; ++i) {
        if (end - bytes < kStoreValueHead)
            return false;
        ObdiiPidValue &value = *frame.GetValueAt(i);
        const uint32_t key = StoreGetU32(bytes) & kStoreKeyMask;
        // Checked before use, since records given to AddRecord are stored without a look at their
        // keys.
        if (key >= m_keys.size())
            return false;
        const bool texts = (StoreGetU32(bytes) & kStoreTextsFollow) != 0;
        value.m_uniqueId = m_keys[key].m_uniqueId;
        value.m_dataId = m_keys[key].m_dataId;
        value.m_type = StoreGetU32(bytes + 4);
        value.m_timestamp = StoreGetU32(bytes + 8);
        value.m_metricValue = StoreGetF64(bytes + 12);
        value.m_englishValue = StoreGetF64(bytes + 20);
        bytes += kStoreValueHead;
        if (!texts) {
            value.m_metricText.Empty();
            value.m_englishText.Empty();
            continue;
        }
        if (!(bytes = GetText(bytes, end, value.m_metricText)) ||
            !(bytes = GetText(bytes, end, value.m_englishText)))
            return false;
    }
    frame.SetTime(entry->m_time);
    frame.SetFlags(entry->m_flags);
    frame.SetText(GetFrameText(index));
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
    // Set only after a complete refill, so a failed one is not taken for this frame later.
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
    if (index < m_index.size()) {
        m_index[index].m_flags = flags;
        // The cached frame holds its own copy of the flags, so it is changed along with the index
        // entry.
        if (m_cached && m_cachedIndex == int64_t(index))
            m_cached->SetFlags(flags);
    }
}

// An index out of range reads as 0 flags here, and SetFrameFlags then ignores the write.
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
    // An empty text removes the entry, so the map holds only frames that have a bookmark text.
    if (index < m_index.size()) {
        if (text.IsEmpty())
            m_texts.erase(index);
        else
            m_texts[index] = text;
        if (m_cached && m_cachedIndex == int64_t(index))
            m_cached->SetText(text);
    }
}

const PString &LogFileBackingStoreFile::GetFrameText(uint32_t index) const
{
    auto found = m_texts.find(index);
    return found != m_texts.end() ? found->second : m_empty;
}
