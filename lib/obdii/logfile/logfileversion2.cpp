/*
 * Codes logs as a stream of little-endian chunks: a header, texts, frames with their values, name
 * and value pairs, and a closing chunk with a byte sum. Versions 2, 3 and 4 share the code, and
 * the version argument picks the layout. Reading runs from ReadChunkStream, which opens the file
 * and checks the header, to ReadBody, with bytes drawn through one buffer and checked against what
 * remains. Writing runs from WriteChunkStream to WriteBody and gathers chunks while a task hands
 * the previous piece to the file. LogChunkStream carries the sum, buffers and caches between the
 * helpers, so calls must follow the stream order.
 */
#include "obdii/logfile/logfileversion2.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <new>

#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"
#include "base/codec/pfilecrypto.h"
#include "base/core/pscopedlock.h"
#include "base/files/pfile.h"
#include "base/text/pstringconv.h"
#include "obdii/logfile/logfilestorerecord.h"

namespace {

// Smallest stored size of each repeated element, to bound counts by the bytes that remain.
constexpr uint64_t kFrameHeadSize = 32;
// A 16-byte head and two texts that have at least their terminating zero, 18 bytes together.
constexpr uint64_t kPairMinSize = 16 + 1 + 1;
// Tag, length and the terminating zero of an empty text.
constexpr uint64_t kTextMinSize = 8 + 1;
// Texts larger than this are read in pieces, so that memory grows only with the bytes that really
// arrive, whatever length a damaged file claims.
constexpr uint32_t kTextPiece = 1u << 20;
// The value array of a frame grows in steps of at most this many entries.
constexpr uint32_t kMaxValueGrowBy = 1024;

// The bound for a count must not exceed any real value. Two bare texts take 18 bytes against 16
// for two numbers, so the number form is the smaller one: 12 + 9 + 16 = 37 for version 3 and 28
// for version 4. Version 2 has three texts with every value, which gives 55.
uint64_t MinValueSize(uint16_t version)
{
    switch (version) {
    case 2:
        return 28 + 3 * kTextMinSize;
    case 3:
        return 12 + kTextMinSize + 16;
    default:
        return 12 + 16;
    }
}

// Put together byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t GetU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t GetU64(const uint8_t *p)
{
    return uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32;
}

double GetF64(const uint8_t *p)
{
    uint64_t bits = GetU64(p);
    double d;
    std::memcpy(&d, &bits, sizeof(d));
    return d;
}

void PutU32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void PutU64(uint8_t *p, uint64_t v)
{
    PutU32(p, uint32_t(v));
    PutU32(p + 4, uint32_t(v >> 32));
}

void PutF64(uint8_t *p, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    PutU64(p, bits);
}

// A plain sum of bytes modulo 2^32. It does not depend on how the data is cut into calls, so
// reader and writer may use different piece sizes and still agree.
void AddToSum(LogChunkStream &s, const uint8_t *p, size_t n)
{
    uint32_t sum = s.m_sum;
    // Eight bytes at a time: pairs of bytes added into four 16-bit lanes, the lanes folded by
    // one multiplication.
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    // The multiplication adds all four lanes into the top 16 bits. A lane is at most 510 and the
    // total at most 2040, so nothing carries between lanes. Bytes 1 to 8 give lanes 3, 7, 11 and
    // 15, and the shift leaves 36.
    constexpr uint64_t kLaneSum = 0x0001000100010001ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof(word));
        const uint64_t lanes = (word & kLowBytes) + ((word >> 8) & kLowBytes);
        sum += uint32_t((lanes * kLaneSum) >> 48);
    }
    // The up to seven bytes left over are added singly.
    for (; i < n; ++i)
        sum += p[i];
    s.m_sum = sum;
}

// Bytes taken from the file at once while reading, and gathered before a write while writing: 64
// codec blocks, the most the enciphered layer codes side by side in one write.
constexpr size_t kReadPiece = 256u << 10;
constexpr size_t kWritePiece = 64u * 32768u;

// At least n unread bytes in the read buffer (n at most kReadPiece); false when the file ends
// or fails first.
bool Fill(LogChunkStream &s, size_t n)
{
    if (s.m_inLength - s.m_inPosition >= n)
        return true;
    if (s.m_in.size() < kReadPiece)
        s.m_in.resize(kReadPiece);
    // Unread bytes move to the front to make room behind them, with memmove because the ranges may
    // overlap. This invalidates any pointer that an earlier Take returned.
    const size_t kept = s.m_inLength - s.m_inPosition;
    if (kept > 0 && s.m_inPosition > 0)
        std::memmove(s.m_in.data(), s.m_in.data() + s.m_inPosition, kept);
    s.m_inPosition = 0;
    s.m_inLength = kept;
    while (s.m_inLength < n) {
        uint32_t done = 0;
        // Asks for all the free room, not just the missing bytes, so that many small chunks share
        // one file read. Short reads are accepted until n bytes are there.
        if (s.m_file->Read(s.m_in.data() + s.m_inLength, uint32_t(s.m_in.size() - s.m_inLength),
                           done) != PFILE_SUCCESS ||
            done == 0)
            return false;
        s.m_inLength += done;
    }
    return true;
}

// The next n bytes in the read buffer (n at most kReadPiece), consumed and added to the sum;
// null when they are not there. n is first checked against what remains.
const uint8_t *Take(LogChunkStream &s, uint32_t n, bool sum = true)
{
    if (s.m_sizeKnown && n > s.m_remaining)
        return nullptr;
    if (!Fill(s, n))
        return nullptr;
    const uint8_t *p = s.m_in.data() + s.m_inPosition;
    // The returned pointer lies inside the read buffer and holds only until the next Take or Fill.
    // Callers copy out what they need before reading on.
    s.m_inPosition += n;
    if (s.m_sizeKnown)
        s.m_remaining -= n;
    if (sum)
        AddToSum(s, p, n);
    return p;
}

// Exactly n bytes or 6; n is first checked against what remains.
int32_t ReadBytes(LogChunkStream &s, uint8_t *p, uint32_t n, bool sum = true)
{
    // The whole length is checked before the first piece, so a claim beyond the end consumes
    // nothing. The loop is needed because Take serves at most 256 KiB: 600 KiB arrive as 256, 256
    // and 88.
    if (s.m_sizeKnown && n > s.m_remaining)
        return kLogFileReadFailed;
    while (n > 0) {
        const uint32_t piece = uint32_t(std::min<size_t>(n, kReadPiece));
        const uint8_t *in = Take(s, piece, sum);
        if (!in)
            return kLogFileReadFailed;
        std::memcpy(p, in, piece);
        p += piece;
        n -= piece;
    }
    return kLogFileOk;
}

bool Fits(const LogChunkStream &s, uint64_t count, uint64_t each)
{
    // Divides rather than multiplies, so a huge count cannot overflow: with 100 bytes left and 28
    // each, 3 fit and 4 do not. When the size is unknown every count passes, and the reads
    // themselves find the end.
    return !s.m_sizeKnown || count <= s.m_remaining / each;
}

// A fixed-size chunk with its tag checked.
int32_t ReadChunk(LogChunkStream &s, uint8_t *p, uint32_t size, uint32_t tag, bool sum = true)
{
    int32_t rc = ReadBytes(s, p, size, sum);
    if (rc != kLogFileOk)
        return rc;
    return GetU32(p) == tag ? kLogFileOk : kLogFileBadTag;
}

// The n bytes of a text (its zero included) into the scratch buffer, then converted.
int32_t ReadTextBody(LogChunkStream &s, uint32_t n, PString &out)
{
    // The length includes the terminating zero, so an empty text has length 1 and 0 is malformed.
    if (n == 0)
        return kLogFileEmptyText;
    if (uint64_t(n) + 16 > UINT32_MAX || (s.m_sizeKnown && n > s.m_remaining))
        return kLogFileReadFailed;
    uint32_t got = 0;
    while (got < n) {
        uint32_t piece = std::min(n - got, kTextPiece);
        // The buffer at least doubles but is capped at n + 16. From empty, a text of 3 MiB makes
        // it 1 MiB, 2 MiB and then 3 MiB + 16 bytes, each step following bytes that have arrived.
        // It is kept for later texts.
        if (s.m_scratch.size() < size_t(got) + piece) {
            size_t want = std::min<size_t>(size_t(n) + 16,
                                           std::max<size_t>(s.m_scratch.size() * 2, size_t(got) + piece));
            s.m_scratch.resize(want);
        }
        int32_t rc = ReadBytes(s, s.m_scratch.data() + got, piece);
        if (rc != kLogFileOk)
            return rc;
        got += piece;
    }
    if (s.m_scratch[n - 1] != 0)
        return kLogFileUnterminated;
    Utf8ToWideN(reinterpret_cast<const char *>(s.m_scratch.data()), out, int32_t(n - 1));
    return kLogFileOk;
}

int32_t ReadText(LogChunkStream &s, PString &out)
{
    uint8_t head[8];
    int32_t rc = ReadChunk(s, head, sizeof(head), LogFileVersion2::kTagText);
    if (rc != kLogFileOk)
        return rc;
    return ReadTextBody(s, GetU32(head + 4), out);
}

// Waits for the piece being handed to the file; its result.
int32_t FinishHandOver(LogChunkStream &s)
{
    // An invalid future means nothing is under way. get() makes the future invalid again, so a
    // failure is reported by one call only and its result must not be dropped.
    if (!s.m_handOver.valid())
        return kLogFileOk;
    // Keeps the callback running every 20 ms with the last percentage while the file is busy. A
    // stop is acted on at the IsProgressStop calls, not here. Without a callback, get() below
    // simply blocks.
    while (s.m_progress &&
           s.m_handOver.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        s.m_progress(s.m_percent, s.m_userData);
    return s.m_handOver.get();
}

// Hands the gathered chunks to the file on a task of their own (the piece before is waited for
// first), so that the next frames are coded while the enciphered layer compresses these. The
// task codes with this thread's keys.
int32_t FlushGathered(LogChunkStream &s)
{
    // Waiting first keeps one piece at most under way. That preserves the order of bytes in the
    // file and frees m_handing for the swap below.
    int32_t rc = FinishHandOver(s);
    if (rc != kLogFileOk || s.m_gathered.empty())
        return rc;
    // From here until FinishHandOver returns, m_handing belongs to the task and must not be
    // changed. The swap gives the gatherer the older buffer, whose capacity is reused after
    // clear().
    std::swap(s.m_gathered, s.m_handing);
    s.m_gathered.clear();
    PFile *file = s.m_file;
    const std::vector<uint8_t> *piece = &s.m_handing;
    // The capture is evaluated here, on the calling thread, so the task gets the keys in force for
    // this write. The file and the piece are captured as pointers and must outlive the task, which
    // is why WriteChunkStream waits before it closes.
    auto write = [file, piece, keys = GetCodecKeys()]() mutable {
        int32_t result = kLogFileWriteFailed;
        {
            // The inner block ends the scope before the keys it was given are wiped.
            CodecKeysScope scope(keys);
            uint32_t done = 0;
            if (file->Write(piece->data(), uint32_t(piece->size()), done) == PFILE_SUCCESS &&
                done == piece->size())
                result = kLogFileOk;
        }
        WipeCodecKeys(keys);
        return result;
    };
    try {
        s.m_handOver = std::async(std::launch::async, write);
    } catch (const std::exception &) {
        return write(); // no thread to be had: written here
    }
    return kLogFileOk;
}

// One chunk gathered for the file, added to the sum unless told otherwise.
int32_t WriteBytes(LogChunkStream &s, const uint8_t *p, size_t n, bool sum = true)
{
    if (n > UINT32_MAX)
        return kLogFileWriteFailed;
    // Summed when gathered, on the calling thread, so m_sum is right at any moment whatever the
    // task has written so far.
    if (sum)
        AddToSum(s, p, n);
    if (s.m_gathered.capacity() < kWritePiece)
        s.m_gathered.reserve(kWritePiece);
    // A chunk is not split between pieces. With 2,000,000 bytes gathered, a chunk of 200,000 would
    // pass the limit of 2,097,152, so the gathered bytes go out and the chunk starts the next
    // piece.
    if (s.m_gathered.size() + n > kWritePiece) {
        int32_t rc = FlushGathered(s);
        if (rc != kLogFileOk)
            return rc;
    }
    // A chunk this large skips the gathering buffer, which the flush above has left empty if it
    // held anything. The piece under way must finish first, or the two writes could change places.
    if (n >= kWritePiece) {
        int32_t rc = FinishHandOver(s);
        if (rc != kLogFileOk)
            return rc;
        uint32_t done = 0;
        if (s.m_file->Write(p, uint32_t(n), done) != PFILE_SUCCESS || done != n)
            return kLogFileWriteFailed;
        return kLogFileOk;
    }
    s.m_gathered.insert(s.m_gathered.end(), p, p + n);
    return kLogFileOk;
}

// Room for n more bytes at the end of the outgoing chunk.
uint8_t *Grow(LogChunkStream &s, size_t n)
{
    // The buffer may move when it grows, so a pointer from an earlier Grow is no longer good after
    // this call. New room can hold bytes of an older chunk, and callers must fill or clear all n
    // bytes.
    const size_t at = s.m_outLength;
    if (s.m_out.size() < at + n)
        s.m_out.resize(std::max(at + n, s.m_out.size() * 2));
    s.m_outLength = at + n;
    return s.m_out.data() + at;
}

// The outgoing chunk in one write, emptied afterwards.
int32_t WriteChunk(LogChunkStream &s)
{
    const size_t length = s.m_outLength;
    // Only the length is reset; the bytes stay in m_out for the write below.
    s.m_outLength = 0;
    return WriteBytes(s, s.m_out.data(), length);
}

// A text chunk added to the outgoing chunk.
void AppendText(LogChunkStream &s, const PString &text)
{
    // The length counts UTF-8 bytes plus the zero: "AB" stores 3 and takes 8 + 3 = 11 bytes. The
    // conversion buffer is shared, so its content lasts until the next text.
    WideToUtf8(text.GetData(), s.m_utf8);
    uint32_t n = uint32_t(s.m_utf8.GetLength()) + 1;
    uint8_t *p = Grow(s, 8 + size_t(n));
    PutU32(p, LogFileVersion2::kTagText);
    PutU32(p + 4, n);
    std::memcpy(p + 8, s.m_utf8.GetData(), n); // the zero comes along
}

int32_t WriteText(LogChunkStream &s, const PString &text)
{
    // Drops whatever the outgoing chunk held, so this must not be called while a frame is being
    // put together.
    s.m_outLength = 0;
    AppendText(s, text);
    return WriteChunk(s);
}

// A value added to the outgoing chunk; position is its description's place (version 4).
void AppendValue(uint16_t version, LogChunkStream &s, const ObdiiPidValue &value, uint32_t position)
{
    // Version 2 stores the numbers and all three texts with every value but neither kind nor time
    // stamp. The cleared bytes 4 to 11 of the head stay zero.
    if (version == 2) {
        uint8_t *head = Grow(s, 28);
        std::memset(head, 0, 28);
        PutU32(head, LogFileVersion2::kTagValue);
        PutF64(head + 12, value.m_metricValue);
        PutF64(head + 20, value.m_englishValue);
        AppendText(s, value.m_uniqueId);
        AppendText(s, value.m_metricText);
        AppendText(s, value.m_englishText);
        return;
    }
    uint8_t *head = Grow(s, 12);
    // Version 4 puts the description's position where version 3 has its tag, and leaves out the id
    // text. A number thus takes 12 + 16 = 28 bytes; in version 3, with the id "ABC", it takes 12 +
    // 12 + 16 = 40.
    PutU32(head, version == 3 ? LogFileVersion2::kTagValue : position);
    PutU32(head + 4, value.m_type);
    PutU32(head + 8, value.m_timestamp);
    if (version == 3)
        AppendText(s, value.m_uniqueId);
    if (value.IsNumber()) {
        uint8_t *body = Grow(s, 16);
        PutF64(body, value.m_metricValue);
        PutF64(body + 8, value.m_englishValue);
        return;
    }
    AppendText(s, value.m_metricText);
    AppendText(s, value.m_englishText);
}

// A text of a store record: its unit count and its UTF-16 units (logfilestorerecord.h).
void AppendStoreText(std::vector<uint8_t> &record, const PString &text)
{
    // The count is in UTF-16 units, not bytes: "AB" adds 4 + 2 * 2 = 8 bytes. The offset is taken
    // before the resize, which may move the record.
    const uint32_t count = uint32_t(text.GetLength());
    const size_t at = record.size();
    record.resize(at + 4 + size_t(count) * 2);
    uint8_t *p = record.data() + at;
    StorePutU32(p, count);
    const char16_t *data = text.GetData();
    for (uint32_t i = 0; i < count; ++i) {
        p[4 + 2 * i] = uint8_t(data[i]);
        p[5 + 2 * i] = uint8_t(data[i] >> 8);
    }
}

const uint8_t *GetStoreText(const uint8_t *p, const uint8_t *end, PString &text)
{
    if (end - p < 4)
        return nullptr;
    const uint32_t count = StoreGetU32(p);
    p += 4;
    // Halving the bytes left, instead of doubling the count, avoids overflow. On success the
    // result points just past the text, so calls can be chained; null means the record is too
    // short.
    if (uint64_t(end - p) / 2 < count)
        return nullptr;
    text.Empty();
    text.Reserve(int32_t(count));
    for (uint32_t i = 0; i < count; ++i)
        text.Append(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return p + size_t(count) * 2;
}

// Compares exact units, in step with the case-sensitive index that the remembered places stand in
// for.
bool SameUnits(const PString &a, const PString &b)
{
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetLength()) * sizeof(char16_t)) == 0;
}

// The description places of a write, remembered per value slot: frames mostly hold the same
// parameters in the same order, so most values need no lookup.
class DescriptionPlaces {
public:
    // Remembered places hold as long as the list keeps its order, so create this only when the
    // descriptions are complete, and use one for a single write.
    explicit DescriptionPlaces(LogFilePidInfo &list) : m_list(list) {}
    int32_t Find(uint32_t slot, const PString &uniqueId)
    {
        if (slot >= m_slots.size())
            m_slots.resize(size_t(slot) + 1);
        Slot &known = m_slots[slot];
        // If slot 0 held "A" at place 5, the next frame's "A" in slot 0 gives 5 without a search,
        // while "B" is searched and replaces it. A failed search leaves -1, which is not trusted
        // the next time.
        if (known.m_position >= 0 && SameUnits(known.m_uniqueId, uniqueId))
            return known.m_position;
        known.m_position = m_list.FindIndex(uniqueId.GetData());
        known.m_uniqueId = uniqueId;
        return known.m_position;
    }

private:
    struct Slot {
        PString m_uniqueId;
        int32_t m_position = -1;
    };
    LogFilePidInfo &m_list;
    std::vector<Slot> m_slots;
};

int32_t WritePair(LogChunkStream &s, const PString &name, const PString &value)
{
    // The name gets a string of its own because m_utf8 is taken by the value. The texts follow the
    // head without tags: "a" and "bc" store lengths 2 and 3 and make a chunk of 21 bytes.
    PStringA utf8Name = WideToUtf8String(name.GetData());
    WideToUtf8(value.GetData(), s.m_utf8);
    uint32_t a = uint32_t(utf8Name.GetLength()) + 1;
    uint32_t b = uint32_t(s.m_utf8.GetLength()) + 1;
    s.m_outLength = 0;
    uint8_t *p = Grow(s, 16 + size_t(a) + b);
    PutU32(p, LogFileVersion2::kTagPair);
    PutU32(p + 4, a);
    PutU32(p + 8, b);
    PutU32(p + 12, 0);
    std::memcpy(p + 16, utf8Name.GetData(), a);
    std::memcpy(p + 16 + a, s.m_utf8.GetData(), b);
    return WriteChunk(s);
}

// The size is 16 or 32 here and must not exceed the 32-byte buffer; bytes after the count are
// zero.
int32_t WriteCountChunk(LogChunkStream &s, uint32_t tag, uint32_t count, size_t size)
{
    uint8_t chunk[32] = {};
    PutU32(chunk, tag);
    PutU32(chunk + 4, count);
    return WriteBytes(s, chunk, size);
}

// Which frames report progress: version 4 every tenth, the older ones every frame.
bool ReportsProgress(uint16_t version, uint32_t i)
{
    return version < 4 || i % 10 == 0;
}

} // namespace

int32_t LogFileVersion2::Read(PFile *file, const char16_t *password,
                              LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    int32_t rc = ReadChunkStream(2, m_stream2, file, password, progress, userData);
    if (rc != kHandDown)
        return rc;
    // Reading the header has moved the file position, so the XML reader needs a fresh start.
    // kHandDown comes only after the null check on the file. The call below takes the lock a
    // second time, which needs a re-entrant lock.
    file->Seek(0, PFILE_SEEK_BEGIN);
    return LogFileVersion1::Read(file, password, progress, userData);
}

int32_t LogFileVersion2::Write(PFile *file, const char16_t *password,
                               LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    return WriteChunkStream(2, m_stream2, file, password, progress, userData);
}

int32_t LogFileVersion2::ReadChunkStream(uint16_t version, LogChunkStream &s, PFile *file,
                                         const char16_t *password,
                                         LogFileProgressCallback progress, void *userData)
{
    Clear();
    if (IsProgressStop(progress, userData, 0.0))
        return kLogFileStopped;
    if (!file)
        return kLogFileCannotOpen;
    // The stream object is reused between runs. An old sum would spoil the final check, and old
    // place keys would refer to another file's descriptions.
    s.m_sum = 0;
    s.m_inPosition = 0;
    s.m_inLength = 0;
    s.m_placeKeys.clear();
    PFileResult wrapResult = PFILE_SUCCESS;
    PFile *inUse = WrapFileIfEnciphered(file, false, &wrapResult);
    if (!inUse)
        return kLogFileCannotOpen;
    // Only a layer made here is owned; when the file is plain, inUse is the caller's own file and
    // must not be deleted.
    std::unique_ptr<PFile> layer(inUse != file ? inUse : nullptr);
    s.m_file = inUse;
    int64_t size = 0;
    s.m_sizeKnown = inUse->GetSize(size) == PFILE_SUCCESS && size >= 0;
    s.m_remaining = s.m_sizeKnown ? uint64_t(size) : 0;
    // A plain file may be handed over partly read, so the limit is what lies ahead: size 1000 at
    // position 200 leaves 800.
    if (inUse == file && s.m_sizeKnown) {
        int64_t position = 0;
        if (file->Tell(position) == PFILE_SUCCESS && position >= 0 && position <= size)
            s.m_remaining = uint64_t(size - position);
    }

    int32_t rc = kLogFileOk;
    uint8_t header[kHeaderSize];
    // A file too short for the header, or one with another magic, is no error yet; it may be in a
    // format that an older reader knows.
    if (ReadBytes(s, header, kHeaderSize) != kLogFileOk || GetU32(header) != kMagic) {
        rc = kHandDown;
    } else {
        SetStartTime(GetU64(header + 8));
        uint16_t major = uint16_t(header[4] | header[5] << 8);
        // Reading as version 4, a stored 3 is handed down and a stored 5 is refused. Version 2 is
        // the oldest chunk version handled, so any other number is refused there rather than
        // passed to the XML reader.
        if (major != version)
            rc = (major > version || version == 2) ? kLogFileBadVersion : kHandDown;
        else
            rc = ReadBody(version, s, password, progress, userData);
    }
    // Cleared before the layer goes, so that the stream keeps no pointer to a deleted object. The
    // layer must be gone before the caller rewinds the file beneath it.
    s.m_file = nullptr;
    s.m_inPosition = s.m_inLength = 0;
    layer.reset();
    if (rc == kHandDown)
        return rc;
    if (rc != kLogFileOk)
        return rc;
    SetCurrentFrameIndex(0);
    if (IsProgressStop(progress, userData, 100.0))
        return kLogFileStopped;
    return kLogFileOk;
}

int32_t LogFileVersion2::ReadBody(uint16_t version, LogChunkStream &s, const char16_t *password,
                                  LogFileProgressCallback progress, void *userData)
{
    PString text;
    int32_t rc = ReadText(s, text);
    if (rc != kLogFileOk)
        return rc;
    // The password comes first in the stream, so a wrong one ends the read before VIN, comment or
    // frames are set.
    if (!CheckLogFilePasswordField(text, password))
        return kLogFileBadPassword;
    if ((rc = ReadText(s, text)) != kLogFileOk)
        return rc;
    SetVin(text);
    if ((rc = ReadText(s, text)) != kLogFileOk)
        return rc;
    SetComment(text);
    if (version >= 4) {
        if ((rc = ReadText(s, text)) != kLogFileOk)
            return rc;
        // Must come before the frames: version 4 values name their description by position in this
        // list.
        GetPidInfoList().FromXmlText(text);
    }

    uint8_t chunk[32];
    if ((rc = ReadChunk(s, chunk, 32, kTagFrames)) != kLogFileOk)
        return rc;
    uint32_t frameCount = GetU32(chunk + 4);
    // The claimed count is tested against the bytes left before the loop starts: 320 bytes have
    // room for at most 10 frame heads.
    if (!Fits(s, frameCount, kFrameHeadSize))
        return kLogFileReadFailed;
    const PString noText;
    for (uint32_t i = 0; i < frameCount; ++i) {
        if ((rc = ReadChunk(s, chunk, 32, kTagFrame)) != kLogFileOk)
            return rc;
        const uint32_t flags = GetU32(chunk + 4);
        const uint64_t time = GetU64(chunk + 8);
        uint32_t valueCount = GetU32(chunk + 16);
        // Version 2 stores the flags but no bookmark text, so reading one there would take the
        // first value for a text.
        const bool bookmark = version >= 3 && (flags & kLogFrameFlagBookmark);
        if (bookmark && (rc = ReadText(s, text)) != kLogFileOk)
            return rc;
        if (!Fits(s, valueCount, MinValueSize(version)))
            return kLogFileReadFailed;
        if (version >= 4 && m_directCoding) {
            // The values go straight into the store's record: no frame or value objects.
            if ((rc = ReadValuesToRecord(s, valueCount)) != kLogFileOk)
                return rc;
            if (!StoreReadRecord(s.m_record.data(), uint32_t(s.m_record.size()), valueCount, time,
                                 flags, bookmark ? text : noText))
                return kLogFileReadFailed;
        } else {
            std::unique_ptr<LogDataFrame> frame(new LogDataFrame);
            frame->SetFlags(flags);
            frame->SetTime(time);
            if (bookmark)
                frame->SetText(text);
            // The count comes from the file and is unchecked when the size is unknown, so growth
            // is limited to 1024 entries a step.
            frame->SetGrowBy(std::min(valueCount, kMaxValueGrowBy));
            for (uint32_t v = 0; v < valueCount; ++v) {
                std::unique_ptr<ObdiiPidValue> value(new ObdiiPidValue);
                if ((rc = ReadValue(version, s, *value)) != kLogFileOk)
                    return rc;
                frame->AddValue(value.release(), true);
            }
            if (!StoreReadFrame(frame.release()))
                return kLogFileReadFailed;
        }
        // Frames cover 1 to 99 percent: frame 50 of 100 reports 50. frameCount is at least 1
        // inside the loop.
        if (ReportsProgress(version, i) &&
            IsProgressStop(progress, userData, double(i) / double(frameCount) * 98.0 + 1.0))
            return kLogFileStopped;
    }

    if ((rc = ReadChunk(s, chunk, 16, kTagPairs)) != kLogFileOk)
        return rc;
    uint32_t pairCount = GetU32(chunk + 4);
    if (!Fits(s, pairCount, kPairMinSize))
        return kLogFileReadFailed;
    PString name;
    for (uint32_t i = 0; i < pairCount; ++i) {
        if ((rc = ReadChunk(s, chunk, 16, kTagPair)) != kLogFileOk)
            return rc;
        uint32_t a = GetU32(chunk + 4);
        uint32_t b = GetU32(chunk + 8);
        // Both lengths are tested before either text is read. The two texts have no heads of their
        // own, so ReadTextBody is called directly.
        if (a == 0 || b == 0)
            return kLogFileEmptyText;
        if ((rc = ReadTextBody(s, a, name)) != kLogFileOk ||
            (rc = ReadTextBody(s, b, text)) != kLogFileOk)
            return rc;
        AddExtraInfo(name, text);
    }

    // Taken before the closing chunk is read, and that chunk is read without summing, since it
    // carries the sum and cannot be part of it.
    uint32_t computed = s.m_sum;
    if ((rc = ReadChunk(s, chunk, 32, kTagClose, false)) != kLogFileOk)
        return rc;
    return GetU32(chunk + 4) == computed ? kLogFileOk : kLogFileBadSum;
}

int32_t LogFileVersion2::ReadValue(uint16_t version, LogChunkStream &s, ObdiiPidValue &value)
{
    uint8_t head[28];
    int32_t rc;
    if (version == 2) {
        if ((rc = ReadChunk(s, head, 28, kTagValue)) != kLogFileOk)
            return rc;
        // Kind and time stamp are not in this version's layout, so they are set to fixed values.
        value.m_type = kObdiiPidValueNumber;
        value.m_timestamp = 0;
        value.m_metricValue = GetF64(head + 12);
        value.m_englishValue = GetF64(head + 20);
        if ((rc = ReadText(s, value.m_uniqueId)) != kLogFileOk ||
            (rc = ReadText(s, value.m_metricText)) != kLogFileOk)
            return rc;
        return ReadText(s, value.m_englishText);
    }
    if (version == 3) {
        if ((rc = ReadChunk(s, head, 12, kTagValue)) != kLogFileOk ||
            (rc = ReadText(s, value.m_uniqueId)) != kLogFileOk)
            return rc;
    } else {
        if ((rc = ReadBytes(s, head, 12)) != kLogFileOk)
            return rc;
        // The first field is a place, not a tag, so a damaged value shows up here only as a place
        // beyond the list.
        const PidInfoRecord *info = GetPidInfoList().GetPidInfoPtrAt(GetU32(head));
        if (!info)
            return kLogFileNoDescription;
        value.m_uniqueId = info->m_uniqueId;
        value.m_dataId = info->m_dataId;
    }
    // From here versions 3 and 4 have the same layout: kind, time stamp, then two numbers or two
    // texts.
    value.m_type = GetU32(head + 4);
    value.m_timestamp = GetU32(head + 8);
    if (value.IsNumber()) {
        uint8_t body[16];
        if ((rc = ReadBytes(s, body, 16)) != kLogFileOk)
            return rc;
        value.m_metricValue = GetF64(body);
        value.m_englishValue = GetF64(body + 8);
        return kLogFileOk;
    }
    if ((rc = ReadText(s, value.m_metricText)) != kLogFileOk)
        return rc;
    return ReadText(s, value.m_englishText);
}

int32_t LogFileVersion2::PlaceKey(LogChunkStream &s, uint32_t place)
{
    // An entry of -1 stands for a place not yet resolved, so a key is looked up once for each
    // place and failures are tried again. ReadChunkStream empties the cache for each file.
    if (place < s.m_placeKeys.size() && s.m_placeKeys[place] >= 0)
        return s.m_placeKeys[place];
    const PidInfoRecord *info = GetPidInfoList().GetPidInfoPtrAt(place);
    if (!info)
        return -1;
    if (place >= s.m_placeKeys.size())
        s.m_placeKeys.resize(size_t(place) + 1, -1);
    s.m_placeKeys[place] = m_store->FindKey(info->m_uniqueId, info->m_dataId);
    return s.m_placeKeys[place];
}

int32_t LogFileVersion2::ReadValuesToRecord(LogChunkStream &s, uint32_t valueCount)
{
    s.m_record.clear();
    for (uint32_t v = 0; v < valueCount; ++v) {
        // Points into the read buffer, so the three fields are copied out before the next Take can
        // move it.
        const uint8_t *head = Take(s, 12);
        if (!head)
            return kLogFileReadFailed;
        const uint32_t place = GetU32(head);
        const uint32_t type = GetU32(head + 4);
        const uint32_t timestamp = GetU32(head + 8);
        const int32_t key = PlaceKey(s, place);
        // PlaceKey gives -1 for two reasons; asking for the description again tells a missing one
        // from a key that could not be had.
        if (key < 0)
            return GetPidInfoList().GetPidInfoPtrAt(place) ? kLogFileReadFailed
                                                           : kLogFileNoDescription;
        const size_t at = s.m_record.size();
        s.m_record.resize(at + kStoreValueHead);
        // Good until the record grows again, so the head is filled completely before the texts are
        // appended.
        uint8_t *out = s.m_record.data() + at;
        StorePutU32(out + 4, type);
        StorePutU32(out + 8, timestamp);
        if (type == kObdiiPidValueNumber) {
            const uint8_t *body = Take(s, 16);
            if (!body)
                return kLogFileReadFailed;
            StorePutU32(out, uint32_t(key));
            std::memcpy(out + 12, body, 16); // metric, then English, as the store keeps them
            continue;
        }
        // The top bit marks that texts follow: key 5 is stored as 0x80000005. The number fields
        // are present even so, because a record head has a fixed 28 bytes, and are set to zero.
        StorePutU32(out, uint32_t(key) | kStoreTextsFollow);
        StorePutF64(out + 12, 0.0);
        StorePutF64(out + 20, 0.0);
        int32_t rc;
        if ((rc = ReadText(s, s.m_metricText)) != kLogFileOk ||
            (rc = ReadText(s, s.m_englishText)) != kLogFileOk)
            return rc;
        AppendStoreText(s.m_record, s.m_metricText);
        AppendStoreText(s.m_record, s.m_englishText);
    }
    return kLogFileOk;
}

int32_t LogFileVersion2::AppendStoredValues(LogChunkStream &s, uint32_t index)
{
    uint32_t length = 0;
    const uint8_t *p = m_store->GetRecord(index, length);
    if (!p)
        return kLogFileReadFailed; // a log missing a frame is no copy of the log
    const uint8_t *end = p + length;
    const uint32_t valueCount = m_store->GetFrameValueCount(index);
    for (uint32_t v = 0; v < valueCount; ++v) {
        if (end - p < kStoreValueHead)
            return kLogFileReadFailed;
        const uint32_t field = StoreGetU32(p);
        const uint32_t key = field & kStoreKeyMask;
        // -2 means not looked up yet, and -1 means looked up and without a description. Keeping
        // them apart saves a second search.
        if (key >= s.m_keyPlaces.size())
            s.m_keyPlaces.resize(size_t(key) + 1, -2);
        if (s.m_keyPlaces[key] == -2)
            s.m_keyPlaces[key] = GetPidInfoList().FindIndex(m_store->GetKeyUniqueId(key).GetData());
        const int32_t place = s.m_keyPlaces[key];
        if (place < 0)
            return kLogFileNoDescription;
        const bool number = StoreGetU32(p + 4) == kObdiiPidValueNumber;
        // The head's fields lie in the same order in the record and the file, so a number is
        // copied as 28 bytes and a text value as 12. The place then overwrites the key and its
        // flag. The record is stepped by 28 in both cases.
        uint8_t *out = Grow(s, number ? kStoreValueHead : 12);
        std::memcpy(out, p, number ? kStoreValueHead : 12);
        PutU32(out, uint32_t(place));
        p += kStoreValueHead;
        if (!(field & kStoreTextsFollow))
            continue;
        if (!(p = GetStoreText(p, end, s.m_metricText)) ||
            !(p = GetStoreText(p, end, s.m_englishText)))
            return kLogFileReadFailed;
        // The texts of a number had to be read to find the next value, but the file's form of a
        // number has no room for them.
        if (number)
            continue;
        AppendText(s, s.m_metricText);
        AppendText(s, s.m_englishText);
    }
    return kLogFileOk;
}

int32_t LogFileVersion2::WriteChunkStream(uint16_t version, LogChunkStream &s, PFile *file,
                                          const char16_t *password,
                                          LogFileProgressCallback progress, void *userData)
{
    if (IsProgressStop(progress, userData, 0.0))
        return kLogFileStopped;
    if (!file)
        return kLogFileCannotOpen;
    s.m_sum = 0;
    s.m_gathered.clear();
    // Places found in an earlier write may no longer match the descriptions, so the cache starts
    // empty.
    s.m_keyPlaces.clear();
    PFileCrypto crypto;
    if (crypto.Attach(file, false, false, kCodecType) != PFILE_SUCCESS)
        return kLogFileCannotOpen;
    crypto.SetFastCompression(m_directCoding);
    // The stream now points to a local object; the task that writes through it must have ended
    // before this function returns.
    s.m_file = &crypto;
    s.m_progress = progress;
    s.m_userData = userData;
    s.m_percent = 0.0;
    int32_t rc = WriteBody(version, s, password, progress, userData);
    // A piece still being handed over is waited for before the layer closes, whatever happened.
    const int32_t handed = FinishHandOver(s);
    // The first failure wins: a stop or a failed frame is not replaced by the result of the last
    // piece.
    if (rc == kLogFileOk)
        rc = handed;
    s.m_file = nullptr;
    s.m_progress = nullptr;
    s.m_userData = nullptr;
    // Swapping with an empty vector gives the memory back, where clear() would keep up to 2 MiB or
    // more in each buffer.
    std::vector<uint8_t>().swap(s.m_gathered);
    std::vector<uint8_t>().swap(s.m_handing);
    // Closing writes the last block and the end record; a failure there is a failed write.
    PFileResult closed = crypto.Close();
    if (rc != kLogFileOk)
        return rc;
    if (closed != PFILE_SUCCESS)
        return kLogFileWriteFailed;
    if (IsProgressStop(progress, userData, 100.0))
        return kLogFileStopped;
    return kLogFileOk;
}

int32_t LogFileVersion2::WriteBody(uint16_t version, LogChunkStream &s, const char16_t *password,
                                   LogFileProgressCallback progress, void *userData)
{
    uint8_t header[kHeaderSize] = {};
    PutU32(header, kMagic);
    // The version is a 16-bit field in bytes 4 and 5, and the second stays zero. Byte 6 is a
    // separate field that ReadChunkStream does not test.
    header[4] = uint8_t(version);
    header[6] = version == 3 ? 1 : 0;
    PutU64(header + 8, GetStartTime());
    int32_t rc = WriteBytes(s, header, sizeof(header));
    if (rc != kLogFileOk || (rc = WriteText(s, PasswordField(password))) != kLogFileOk ||
        (rc = WriteText(s, GetVin())) != kLogFileOk ||
        (rc = WriteText(s, GetComment())) != kLogFileOk)
        return rc;
    uint32_t frameCount = GetWriteFrameCount();
    if (version >= 4) {
        // Every parameter of every frame needs a description, not only those of the last frame:
        // frames read from older files or imported need not carry every earlier value.
        AddMissingPidInfoFromFrames();
        if (frameCount > 0) {
            if (const LogDataFrame *last = GetWriteFrame(frameCount - 1))
                GetPidInfoList().AddMissingFromFrame(*last);
        }
        // The list must be complete by now: its order in this text fixes the positions that the
        // values below store.
        if ((rc = WriteText(s, GetPidInfoList().ToXmlText())) != kLogFileOk)
            return rc;
    }
    if ((rc = WriteCountChunk(s, kTagFrames, frameCount, 32)) != kLogFileOk)
        return rc;
    DescriptionPlaces places(GetPidInfoList());
    // Frames at or past this count have no store record and are taken from GetWriteFrame.
    const uint32_t stored = m_store->GetFrameCount();
    for (uint32_t i = 0; i < frameCount; ++i) {
        // The frame's head, bookmark and values go out as one chunk.
        s.m_outLength = 0;
        // All fields of the head are set before any text or value is appended, since growing the
        // chunk can leave this pointer stale.
        uint8_t *head = Grow(s, 32);
        std::memset(head, 0, 32);
        PutU32(head, kTagFrame);
        if (version >= 4 && m_directCoding && i < stored) {
            // A stored frame is coded straight from its store record.
            const uint32_t flags = m_store->GetFrameFlags(i);
            PutU32(head + 4, flags);
            PutU64(head + 8, m_store->GetFrameTimestamp(i));
            PutU32(head + 16, m_store->GetFrameValueCount(i));
            if (flags & kLogFrameFlagBookmark)
                AppendText(s, m_store->GetFrameText(i));
            if ((rc = AppendStoredValues(s, i)) != kLogFileOk)
                return rc;
        } else {
            const LogDataFrame *frame = GetWriteFrame(i);
            if (!frame)
                return kLogFileReadFailed; // a log missing a frame is no copy of the log
            PutU32(head + 4, frame->GetFlags());
            PutU64(head + 8, frame->GetTime());
            PutU32(head + 16, frame->GetValueCount());
            if (version >= 3 && (frame->GetFlags() & kLogFrameFlagBookmark))
                AppendText(s, frame->GetText());
            for (uint32_t v = 0; v < frame->GetValueCount(); ++v) {
                const ObdiiPidValue &value = *frame->GetValueAt(v);
                int32_t position = 0;
                // Versions 2 and 3 write the id itself, so they skip the search and position stays
                // 0.
                if (version >= 4 && (position = places.Find(v, value.m_uniqueId)) < 0)
                    return kLogFileNoDescription;
                AppendValue(version, s, value, uint32_t(position));
            }
        }
        if ((rc = WriteChunk(s)) != kLogFileOk)
            return rc;
        if (ReportsProgress(version, i)) {
            // Kept in the stream so that FinishHandOver can repeat it while it waits.
            s.m_percent = double(i) / double(frameCount) * 98.0 + 1.0;
            if (IsProgressStop(progress, userData, s.m_percent))
                return kLogFileStopped;
        }
    }
    uint32_t pairCount = GetExtraInfoCount();
    if ((rc = WriteCountChunk(s, kTagPairs, pairCount, 16)) != kLogFileOk)
        return rc;
    for (uint32_t i = 0; i < pairCount; ++i) {
        PString name;
        PString value;
        GetExtraInfoAt(i, name, value);
        if ((rc = WritePair(s, name, value)) != kLogFileOk)
            return rc;
    }
    uint8_t close[32] = {};
    PutU32(close, kTagClose);
    // By now the sum covers everything from the header to the last pair, the same span the reader
    // has summed when it compares.
    PutU32(close + 4, s.m_sum);
    if ((rc = WriteBytes(s, close, sizeof(close), false)) != kLogFileOk ||
        (rc = FlushGathered(s)) != kLogFileOk)
        return rc;
    // The flush only starts the last piece; its result is known once the wait is over.
    return FinishHandOver(s);
}
