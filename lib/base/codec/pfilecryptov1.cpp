/*
 * Reads and writes a file made of a header record, separately encoded blocks that each follow a
 * record of their own, and an end record. Attaching checks or writes the header, Read and Write
 * move plain bytes through one block buffer, and Close stores the rest and the end record. A
 * reader decodes blocks in batches while a task fetches the next batch. That task uses the inner
 * file, m_innerPosition and m_next, so other code must wait for it before touching them. A writer
 * encodes whole blocks side by side but stores them in order.
 */
#include "base/codec/pfilecryptov1.h"

#include <cstring>
#include <functional>
#include <new>

#include "base/codec/codecblockworkers.h"
#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"
#include "base/codec/datacodec.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstring.h"

namespace {

const uint8_t kFileMagic[4] = {'L', 'Y', 'X', 'F'};
const uint8_t kBlockMagic[4] = {'L', 'Y', 'X', 'C'};
const uint8_t kEndMagic[4] = {'L', 'Y', 'X', 'Z'};

// Copies and text encodings cost less than starting a thread: their blocks are coded in turn.
bool WorthSpreading(int32_t codecType)
{
    switch (codecType) {
    case DATA_CODEC_COPY:
    case DATA_CODEC_COPY_ALT:
    case DATA_CODEC_HEX:
    case DATA_CODEC_BASE32:
    case DATA_CODEC_BASE64:
        return false;
    default:
        return true;
    }
}

// Runs work for every block, side by side when the blocks' coding is worth it.
void RunBlocks(uint32_t count, bool spread, const std::function<void(uint32_t)> &work)
{
    if (spread) {
        RunCodecBlocks(count, work);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        work(i);
}

} // namespace

PFileCryptoV1::PFileCryptoV1()
{
    std::memset(m_header, 0, sizeof(m_header));
    std::memset(m_end, 0, sizeof(m_end));
}

PFileCryptoV1::~PFileCryptoV1()
{
    // The result is lost here, so a caller who must know that the file was completed has to call
    // Close first.
    Close();
    // A close that failed leaves the file open; nothing can retry it now.
    if (IsOpen())
        LetGo();
}

// The byte order follows m_bigEndian and not the machine: 0x01020304 is stored as 01 02 03 04 when
// it is set and as 04 03 02 01 otherwise.
void PFileCryptoV1::PutU32(uint8_t *p, uint32_t value) const
{
    for (int i = 0; i < 4; ++i)
        p[m_bigEndian ? 3 - i : i] = uint8_t(value >> (8 * i));
}

void PFileCryptoV1::PutU64(uint8_t *p, uint64_t value) const
{
    for (int i = 0; i < 8; ++i)
        p[m_bigEndian ? 7 - i : i] = uint8_t(value >> (8 * i));
}

uint32_t PFileCryptoV1::GetU32(const uint8_t *p) const
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(p[m_bigEndian ? 3 - i : i]) << (8 * i);
    return value;
}

uint64_t PFileCryptoV1::GetU64(const uint8_t *p) const
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= uint64_t(p[m_bigEndian ? 7 - i : i]) << (8 * i);
    return value;
}

PFileResult PFileCryptoV1::ReadInner(void *buffer, uint32_t n)
{
    uint32_t done = 0;
    PFileResult rc = m_inner->Read(buffer, n, done);
    if (rc != PFILE_SUCCESS)
        return rc;
    // Counted even for a short read, so that the position stays in step with the inner file when
    // it is compared with m_dataEnd.
    m_innerPosition += done;
    return done == n ? PFILE_SUCCESS : PFILE_ERR_READ;
}

PFileResult PFileCryptoV1::WriteInner(const void *buffer, uint32_t n)
{
    uint32_t done = 0;
    PFileResult rc = m_inner->Write(buffer, n, done);
    if (rc != PFILE_SUCCESS)
        return rc;
    return done == n ? PFILE_SUCCESS : PFILE_ERR_WRITE;
}

PFileResult PFileCryptoV1::Open(const PString &path, uint32_t access, uint32_t mode)
{
    return Open(path, access, mode, PFILE_CRYPTO_DEFAULT_CODEC);
}

// Access and mode together pick the direction: reading takes only an existing file, writing only a
// mode that starts the file anew. The codec type matters for writing alone, since each stored
// block names its own.
PFileResult PFileCryptoV1::Open(const PString &path, uint32_t access, uint32_t mode, int32_t codecType)
{
    if (IsOpen())
        return PFILE_ERR_ALREADY_OPEN;
    bool reading;
    if (access == PFILE_ACCESS_READ) {
        if (mode != PFILE_MODE_OPEN_EXISTING)
            return PFILE_ERR_MODE;
        reading = true;
    } else if (access == PFILE_ACCESS_READWRITE) {
        if (mode != PFILE_MODE_CREATE_NEW && mode != PFILE_MODE_CREATE_ALWAYS &&
            mode != PFILE_MODE_TRUNCATE_EXISTING)
            return PFILE_ERR_MODE;
        reading = false;
    } else {
        return PFILE_ERR_ACCESS;
    }

    std::unique_ptr<PFileStdio> stdio(new (std::nothrow) PFileStdio);
    if (!stdio)
        return PFILE_ERR_OUT_OF_MEMORY;

    if (reading) {
        PFileResult rc = stdio->Open(path, access, mode);
        if (rc != PFILE_SUCCESS)
            return rc;
        // Attach owns the stream from here, even when it fails: AbortAttach ends in LetGo, which
        // deletes an owned inner file.
        return Attach(stdio.release(), true, true, codecType);
    }

    PSafeSave save;
    FILE *stream = nullptr;
    PFileResult rc = save.Begin(path, mode, stream);
    if (rc != PFILE_SUCCESS)
        return rc;
    rc = stdio->Attach(stream);
    if (rc != PFILE_SUCCESS) {
        std::fclose(stream);
        return rc; // the temporary file goes with save
    }
    rc = Attach(stdio.release(), true, false, codecType);
    // Handed over only on success. After a failure the stream is already deleted when the local
    // save goes out of scope and takes the temporary file with it.
    if (rc == PFILE_SUCCESS)
        m_save = std::move(save);
    return rc;
}

// Finishes with any earlier file before the members are pointed at the new one. If its Close fails
// and leaves it open, LetGo drops it, and that failure is not reported.
void PFileCryptoV1::TakeInner(PFile *inner, bool owned, bool reading, int32_t codecType)
{
    DropReadAhead();
    if (IsOpen())
        Close();
    if (IsOpen())
        LetGo();
    m_inner = inner;
    m_owned = owned;
    m_reading = reading;
    m_codecType = codecType;
    m_innerPosition = 0;
    // This value means that the end of the blocks is unknown; the checks against m_dataEnd are
    // then skipped.
    m_dataEnd = UINT64_MAX;
    m_readFailure = PFILE_SUCCESS;
    DropReadAhead();
}

PFileResult PFileCryptoV1::Attach(PFile *inner, bool owned, bool reading, int32_t codecType)
{
    if (!inner)
        return PFILE_ERR_NULL_ARGUMENT;
    TakeInner(inner, owned, reading, codecType);
    // Set after TakeInner, because closing an earlier writer there still stores numbers in that
    // writer's byte order.
    m_bigEndian = true;
    PFileResult rc = reading ? BeginReading() : BeginWriting();
    if (rc != PFILE_SUCCESS)
        AbortAttach();
    return rc;
}

PFileResult PFileCryptoV1::BeginReading()
{
    PFileResult rc = ReadInner(m_header, PFILE_CRYPTO_RECORD_SIZE);
    if (rc != PFILE_SUCCESS)
        return rc;
    // The mark is tested before the format, so that a plain file is told apart from an enciphered
    // one that cannot be read here.
    if (std::memcmp(m_header, kFileMagic, 4) != 0)
        return PFILE_ERR_NOT_ENCIPHERED;
    if (m_header[4] != 1 || m_header[5] != 0)
        return PFILE_ERR_UNKNOWN_FORMAT;
    // The end record is checked before any block is read: a file whose writing was never finished
    // is refused at once. Its position is also where the blocks must stop.
    rc = m_inner->Seek(-int64_t(PFILE_CRYPTO_RECORD_SIZE), PFILE_SEEK_END);
    if (rc != PFILE_SUCCESS)
        return rc;
    // A failing Tell is tolerated; only the bounds checks are lost.
    int64_t endPosition = -1;
    if (m_inner->Tell(endPosition) != PFILE_SUCCESS)
        endPosition = -1;
    rc = ReadInner(m_end, PFILE_CRYPTO_RECORD_SIZE);
    if (rc != PFILE_SUCCESS)
        return rc;
    if (std::memcmp(m_end + 60, kEndMagic, 4) != 0)
        return PFILE_ERR_NO_END_RECORD;
    rc = m_inner->Seek(PFILE_CRYPTO_RECORD_SIZE, PFILE_SEEK_BEGIN);
    if (rc != PFILE_SUCCESS)
        return rc;
    // Reading the end record has moved the count on, while the seek has put the file back just
    // behind the header.
    m_innerPosition = PFILE_CRYPTO_RECORD_SIZE;
    m_dataEnd = endPosition >= 0 ? uint64_t(endPosition) : UINT64_MAX;
    return PFILE_SUCCESS;
}

// Written twice for a new file: at the start, when the total is still 0, and again by WriteTrailer
// once the plain length is known.
PFileResult PFileCryptoV1::WriteFileHeader(uint8_t format)
{
    std::memset(m_header, 0, sizeof(m_header));
    std::memcpy(m_header, kFileMagic, 4);
    m_header[4] = format;
    if (format == 1)
        PutU64(m_header + 8, m_total);
    return WriteInner(m_header, PFILE_CRYPTO_RECORD_SIZE);
}

PFileResult PFileCryptoV1::BeginWriting()
{
    m_buffer.reset(static_cast<uint8_t *>(std::malloc(PFILE_CRYPTO_BLOCK_SIZE)));
    if (!m_buffer)
        return PFILE_ERR_OUT_OF_MEMORY;
    m_bufferLength = 0;
    return WriteFileHeader(m_bigEndian ? 1 : 2);
}

PFileResult PFileCryptoV1::ReadStoredBlock(ReadAheadBlock &block)
{
    uint8_t header[PFILE_CRYPTO_RECORD_SIZE];
    if (m_dataEnd != UINT64_MAX && m_innerPosition + PFILE_CRYPTO_RECORD_SIZE > m_dataEnd)
        return PFILE_ERR_BAD_BLOCK_HEADER; // the blocks are used up
    PFileResult rc = ReadInner(header, PFILE_CRYPTO_RECORD_SIZE);
    if (rc != PFILE_SUCCESS)
        return rc;
    if (std::memcmp(header, kBlockMagic, 4) != 0)
        return PFILE_ERR_BAD_BLOCK_HEADER;
    // Both lengths come from the file, so they are checked before they size an allocation or a
    // read. A block must hold some plain bytes, at most one block's worth, and its stored bytes
    // must end before the end record.
    const uint32_t plainLength = GetU32(header + 8);
    const uint32_t storedLength = GetU32(header + 12);
    if (plainLength == 0 || plainLength > PFILE_CRYPTO_BLOCK_SIZE ||
        storedLength > PFILE_CRYPTO_MAX_STORED ||
        (m_dataEnd != UINT64_MAX && m_innerPosition + storedLength > m_dataEnd))
        return PFILE_ERR_BLOCK_DECODE;
    // One byte is asked for when nothing is stored, since malloc(0) may return null and would look
    // like a lack of memory.
    block.bytes.reset(static_cast<uint8_t *>(std::malloc(storedLength ? storedLength : 1)));
    if (!block.bytes)
        return PFILE_ERR_OUT_OF_MEMORY;
    if (storedLength > 0) {
        rc = ReadInner(block.bytes.get(), storedLength);
        if (rc != PFILE_SUCCESS)
            return rc;
    }
    block.codecType = header[5];
    block.plainLength = plainLength;
    block.length = storedLength;
    return PFILE_SUCCESS;
}

// May run on several threads at once, each on its own block, and touches no member of the file.
// The decoded bytes replace the stored ones, and a decoded length other than the one in the
// block's record counts as a failure.
void PFileCryptoV1::DecodeBlock(ReadAheadBlock &block)
{
    uint8_t *decoded = nullptr;
    uint32_t decodedLength = 0;
    const int rc = DataCodecDecodeBounded(block.bytes.get(), block.length, &decoded,
                                          &decodedLength, block.codecType, block.plainLength);
    block.bytes.reset(decoded);
    block.length = decodedLength;
    if (rc != DATA_CODEC_OK || decodedLength != block.plainLength)
        block.result = PFILE_ERR_BLOCK_DECODE;
}

void PFileCryptoV1::ReadAhead(ReadAheadBlock *batch, uint32_t &count)
{
    // The stored blocks are read in turn up to the first that cannot be had, whose failure is
    // kept in its place; then the good ones are decoded side by side.
    count = 0;
    while (count < kReadAheadBlocks) {
        ReadAheadBlock &block = batch[count++];
        block = ReadAheadBlock();
        block.result = ReadStoredBlock(block);
        if (block.result != PFILE_SUCCESS)
            break;
        if (m_dataEnd != UINT64_MAX && m_innerPosition + PFILE_CRYPTO_RECORD_SIZE > m_dataEnd)
            break; // the last block: nothing more to read ahead
    }
    bool spread = false;
    // One block that is worth a thread is enough to spread the batch. A failed last block is
    // included in count but skipped by the work below.
    for (uint32_t i = 0; i < count; ++i) {
        if (batch[i].result == PFILE_SUCCESS && WorthSpreading(batch[i].codecType))
            spread = true;
    }
    RunBlocks(count, spread, [batch](uint32_t i) {
        if (batch[i].result == PFILE_SUCCESS)
            DecodeBlock(batch[i]);
    });
}

// Tells whether reading ahead would be pointless. It looks at m_innerPosition, so it may be called
// only while no task is running. A decoding failure in the middle of the batch does not count
// here; ReadNextBlock stops when it gets to that block.
bool PFileCryptoV1::EndsReading(const ReadAheadBlock *batch, uint32_t count) const
{
    if (count == 0 || batch[count - 1].result != PFILE_SUCCESS)
        return true;
    return m_dataEnd != UINT64_MAX && m_innerPosition + PFILE_CRYPTO_RECORD_SIZE > m_dataEnd;
}

void PFileCryptoV1::StartNextBatch()
{
    // The task codes with this thread's keys, as the block helpers do.
    CodecKeys keys = GetCodecKeys();
    try {
        // The async policy forces a real thread; a deferred task would do its reading only inside
        // get. The task works on m_next, so blocks already in m_ahead can be served meanwhile.
        m_nextTask = std::async(std::launch::async, [this, keys]() mutable {
            {
                CodecKeysScope scope(keys);
                ReadAhead(m_next, m_nextCount);
            }
            WipeCodecKeys(keys);
        });
    } catch (const std::exception &) {
        // No thread to be had: the next batch is read when it is needed.
        WipeCodecKeys(keys);
    }
}

void PFileCryptoV1::WaitNextBatch()
{
    if (m_nextTask.valid())
        m_nextTask.wait();
}

// Makes the next decoded block the current buffer. When m_ahead is used up, it is refilled from
// the finished task or, if none was started, read on the spot.
PFileResult PFileCryptoV1::ReadNextBlock()
{
    if (m_readFailure != PFILE_SUCCESS)
        return m_readFailure;
    if (m_aheadNext >= m_aheadCount) {
        if (m_nextTask.valid()) {
            // Waits for the task and leaves the future invalid. Moving the blocks to m_ahead then
            // frees m_next for the following task, which must not start earlier.
            m_nextTask.get();
            for (uint32_t i = 0; i < m_nextCount; ++i)
                m_ahead[i] = std::move(m_next[i]);
            m_aheadCount = m_nextCount;
            m_nextCount = 0;
        } else {
            ReadAhead(m_ahead, m_aheadCount);
        }
        m_aheadNext = 0;
        if (!EndsReading(m_ahead, m_aheadCount))
            StartNextBatch();
    }
    // ReadAhead yields at least one block, if only a failed one, so the index is in range.
    ReadAheadBlock &block = m_ahead[m_aheadNext++];
    if (block.result != PFILE_SUCCESS) {
        // Past a failure the stream cannot be trusted to line up with a block again.
        m_readFailure = block.result;
        block = ReadAheadBlock();
        return m_readFailure;
    }
    m_buffer = std::move(block.bytes);
    m_bufferLength = block.length;
    m_bufferPosition = 0;
    return PFILE_SUCCESS;
}

PFileResult PFileCryptoV1::WriteEncodedBlock(uint32_t plainLength, const uint8_t *encoded,
                                             uint32_t encodedLength)
{
    uint8_t header[PFILE_CRYPTO_RECORD_SIZE] = {};
    std::memcpy(header, kBlockMagic, 4);
    // ReadStoredBlock takes the codec type from this byte, which lets every block be decoded
    // without knowing how the file was opened.
    header[5] = uint8_t(m_codecType);
    PutU32(header + 8, plainLength);
    PutU32(header + 12, encodedLength);
    // Blocks are numbered from 0; the final count goes into the end record.
    PutU32(header + 16, m_blocks);
    ++m_blocks;

    PFileResult rc = WriteInner(header, sizeof(header));
    if (rc == PFILE_SUCCESS && encodedLength > 0)
        rc = WriteInner(encoded, encodedLength);
    return rc;
}

// Changes no member, so WriteWholeBlocks can call it from several threads. The block's record
// names the same codec type with either encoder.
int PFileCryptoV1::Encode(const uint8_t *in, uint32_t length, uint8_t **out,
                          uint32_t *outLength) const
{
    return m_fastCompression ? DataCodecEncodeFast(in, length, out, outLength, m_codecType)
                             : DataCodecEncode(in, length, out, outLength, m_codecType);
}

PFileResult PFileCryptoV1::WriteBlock()
{
    // An empty block is refused because ReadStoredBlock rejects a plain length of 0.
    if (m_bufferLength == 0)
        return PFILE_ERR_NOT_SUPPORTED;
    uint8_t *encoded = nullptr;
    uint32_t encodedLength = 0;
    if (Encode(m_buffer.get(), m_bufferLength, &encoded, &encodedLength) != DATA_CODEC_OK)
        return PFILE_ERR_BLOCK_ENCODE;
    CBytes owner(encoded);
    PFileResult rc = WriteEncodedBlock(m_bufferLength, encoded, encodedLength);
    if (rc != PFILE_SUCCESS)
        return rc;
    // Cleared only once the block is out; after a failure its bytes are still in the buffer.
    m_bufferLength = 0;
    return PFILE_SUCCESS;
}

PFileResult PFileCryptoV1::WriteWholeBlocks(const uint8_t *first, const uint8_t *in,
                                            uint32_t blocks, uint32_t &written)
{
    written = 0;
    struct Encoded {
        CBytes bytes;
        uint32_t length = 0;
        bool ok = false;
    };
    Encoded encoded[kWriteBatchBlocks];
    // A larger request is cut to one batch; written tells the caller how far it got, and Write
    // comes back for the rest.
    if (blocks > kWriteBatchBlocks)
        blocks = kWriteBatchBlocks;
    // The first block is either the full buffer or the caller's first whole block.
    auto block = [&](uint32_t i) {
        // With first set, block 0 is the buffer, block 1 starts at in and block 2 one block
        // further on.
        if (first)
            return i == 0 ? first : in + size_t(i - 1) * PFILE_CRYPTO_BLOCK_SIZE;
        return in + size_t(i) * PFILE_CRYPTO_BLOCK_SIZE;
    };
    RunBlocks(blocks, WorthSpreading(m_codecType), [&](uint32_t i) {
        uint8_t *out = nullptr;
        encoded[i].ok = Encode(block(i), PFILE_CRYPTO_BLOCK_SIZE, &out, &encoded[i].length) ==
                        DATA_CODEC_OK;
        encoded[i].bytes.reset(out);
    });
    // Blocks are stored in order and the loop stops at the first failure, so written always counts
    // an unbroken run from the front.
    for (uint32_t i = 0; i < blocks; ++i) {
        if (!encoded[i].ok)
            return PFILE_ERR_BLOCK_ENCODE;
        PFileResult rc = WriteEncodedBlock(PFILE_CRYPTO_BLOCK_SIZE, encoded[i].bytes.get(),
                                           encoded[i].length);
        if (rc != PFILE_SUCCESS)
            return rc;
        ++written;
    }
    return PFILE_SUCCESS;
}

PFileResult PFileCryptoV1::WriteTrailer()
{
    std::memset(m_end, 0, sizeof(m_end));
    PutU32(m_end + 56, m_blocks);
    std::memcpy(m_end + 60, kEndMagic, 4);
    PFileResult rc = WriteInner(m_end, sizeof(m_end));
    if (rc != PFILE_SUCCESS)
        return rc;
    // The header at the start still holds a total of 0, so the inner file must be able to seek
    // back for it to be rewritten.
    rc = m_inner->Seek(0, PFILE_SEEK_BEGIN);
    if (rc != PFILE_SUCCESS)
        return rc;
    return WriteFileHeader(1);
}

PFileResult PFileCryptoV1::FinishWriting()
{
    // No save is active when the inner file was attached by a caller, who then flushes and closes
    // it.
    if (!m_save.IsActive())
        return PFILE_SUCCESS;
    PFileResult rc = m_inner->Flush();
    if (rc == PFILE_SUCCESS)
        rc = m_save.Sync();
    if (rc != PFILE_SUCCESS)
        return rc; // still open: a later Close tries again
    rc = m_inner->Close();
    if (rc != PFILE_SUCCESS) {
        // The bytes may not all have reached the file, so the temporary one is given up and the
        // target is not replaced.
        m_save.Abandon();
        return rc;
    }
    return m_save.Commit();
}

PFileResult PFileCryptoV1::Close()
{
    if (!IsOpen())
        return PFILE_ERR_NOT_OPEN;
    PFileResult rc = PFILE_SUCCESS;
    if (!m_reading) {
        // Only here does the last, usually partial, block go out; the end record must follow it
        // because it holds the block count.
        if (m_bufferLength > 0)
            rc = WriteBlock();
        if (rc == PFILE_SUCCESS)
            rc = WriteTrailer();
        if (rc != PFILE_SUCCESS)
            return rc;
        rc = FinishWriting();
        if (rc == PFILE_ERR_FLUSH)
            return rc;
    }
    LetGo();
    return rc;
}

// Rewinds before letting go, so that a caller who keeps the inner file, as WrapFileIfEnciphered
// does, can read it as plain from its first byte.
void PFileCryptoV1::AbortAttach()
{
    if (m_inner)
        m_inner->Seek(0, PFILE_SEEK_BEGIN);
    LetGo();
}

void PFileCryptoV1::DropReadAhead()
{
    // The wait comes first because the task may still be filling m_next. Replacing the future then
    // discards its result.
    WaitNextBatch();
    m_nextTask = std::future<void>();
    for (ReadAheadBlock &block : m_ahead)
        block = ReadAheadBlock();
    for (ReadAheadBlock &block : m_next)
        block = ReadAheadBlock();
    m_aheadCount = 0;
    m_aheadNext = 0;
    m_nextCount = 0;
}

void PFileCryptoV1::LetGo()
{
    // A batch still being read uses the inner file.
    DropReadAhead();
    // An inner file that is not owned is merely forgotten and stays open for its owner.
    if (m_owned)
        delete m_inner;
    m_inner = nullptr;
    m_owned = false;
    // Follows the deletion of the stream, so an unfinished temporary file is dropped only when
    // nothing writes to it any more.
    m_save.Abandon();
    m_buffer.reset();
    m_bufferLength = 0;
    m_bufferPosition = 0;
    m_total = 0;
    m_blocks = 0;
    m_codecType = PFILE_CRYPTO_DEFAULT_CODEC;
    m_fastCompression = false;
    m_innerPosition = 0;
    m_dataEnd = UINT64_MAX;
    m_readFailure = PFILE_SUCCESS;
    DropReadAhead();
}

PFileResult PFileCryptoV1::Read(void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!IsOpen())
        return PFILE_ERR_NOT_OPEN;
    if (!m_reading)
        return PFILE_ERR_ACCESS;
    uint8_t *out = static_cast<uint8_t *>(buffer);
    while (done < bytes) {
        if (m_bufferPosition >= m_bufferLength) {
            PFileResult rc = ReadNextBlock();
            // Bytes already delivered are reported as a success with a short count: with 60 bytes
            // left, a request for 100 gives 60. The next call then returns the failure, which
            // m_readFailure keeps. Running out of blocks is such a failure too, so callers use the
            // count or IsEof to find the end.
            if (rc != PFILE_SUCCESS)
                return done > 0 ? PFILE_SUCCESS : rc;
        }
        uint32_t take = m_bufferLength - m_bufferPosition;
        if (take > bytes - done)
            take = bytes - done;
        std::memcpy(out + done, m_buffer.get() + m_bufferPosition, take);
        m_bufferPosition += take;
        done += take;
        m_total += take;
    }
    return PFILE_SUCCESS;
}

PFileResult PFileCryptoV1::Write(const void *buffer, uint32_t bytes, uint32_t &done)
{
    done = 0;
    if (!IsOpen())
        return PFILE_ERR_NOT_OPEN;
    if (m_reading)
        return PFILE_ERR_ACCESS;
    const uint8_t *in = static_cast<const uint8_t *>(buffer);
    while (done < bytes) {
        // A full buffer goes out first; below this point a topUp of 0 can therefore only mean that
        // the buffer is empty.
        if (m_bufferLength == PFILE_CRYPTO_BLOCK_SIZE) {
            PFileResult rc = WriteBlock();
            if (rc != PFILE_SUCCESS)
                return rc;
        }
        // Whole blocks are encoded straight from the caller's bytes, several at once; a partly
        // filled buffer is topped up and goes first in the same batch. The rest goes to the
        // buffer, so the blocks are cut where one byte at a time would cut them.
        const uint32_t topUp = m_bufferLength > 0 ? PFILE_CRYPTO_BLOCK_SIZE - m_bufferLength : 0;
        const uint32_t left = bytes - done;
        // Take a block size of B, B - 10 bytes buffered and 2B + 30 arriving: topUp is 10 and
        // whole is 2, so three blocks are ready and 20 bytes are left for the buffer.
        const uint32_t whole = left >= topUp ? (left - topUp) / PFILE_CRYPTO_BLOCK_SIZE : 0;
        if (whole > 0) {
            const uint8_t *first = nullptr;
            if (topUp > 0) {
                // m_bufferLength stays as it was until the block is out, so after a failure the
                // top-up bytes do not count as taken.
                std::memcpy(m_buffer.get() + m_bufferLength, in + done, topUp);
                first = m_buffer.get();
            }
            uint32_t written = 0;
            PFileResult rc = WriteWholeBlocks(first, in + done + topUp,
                                              whole + (first ? 1 : 0), written);
            if (first && written > 0) {
                // The buffer's block is out: its top-up counts as written.
                m_bufferLength = 0;
                done += topUp;
                m_total += topUp;
                --written;
            }
            // Blocks that got out are counted before the result is looked at, so done is right
            // even when a later block of the batch failed.
            done += written * PFILE_CRYPTO_BLOCK_SIZE;
            m_total += uint64_t(written) * PFILE_CRYPTO_BLOCK_SIZE;
            if (rc != PFILE_SUCCESS)
                return rc;
            continue;
        }
        uint32_t take = PFILE_CRYPTO_BLOCK_SIZE - m_bufferLength;
        if (take > bytes - done)
            take = bytes - done;
        std::memcpy(m_buffer.get() + m_bufferLength, in + done, take);
        m_bufferLength += take;
        done += take;
        m_total += take;
    }
    return PFILE_SUCCESS;
}

// Neither direction keeps a movable position. Like Tell and SetSize, this only tells an open file,
// which cannot do it, from one that is not open.
PFileResult PFileCryptoV1::Seek(int64_t, int)
{
    return IsOpen() ? PFILE_ERR_NOT_SUPPORTED : PFILE_ERR_NOT_OPEN;
}

PFileResult PFileCryptoV1::Tell(int64_t &position)
{
    position = 0;
    return IsOpen() ? PFILE_ERR_NOT_SUPPORTED : PFILE_ERR_NOT_OPEN;
}

PFileResult PFileCryptoV1::SetSize(int64_t)
{
    return IsOpen() ? PFILE_ERR_NOT_SUPPORTED : PFILE_ERR_NOT_OPEN;
}

PFileResult PFileCryptoV1::GetSize(int64_t &size)
{
    size = 0;
    if (!IsOpen())
        return PFILE_ERR_NOT_OPEN;
    // A reader reports the plain length from the header, a writer the bytes accepted so far,
    // including those still in the buffer.
    size = int64_t(m_reading ? GetU64(m_header + 8) : m_total);
    return PFILE_SUCCESS;
}

bool PFileCryptoV1::IsEof()
{
    if (!IsOpen() || !m_reading)
        return true;
    // m_total counts the bytes handed out, so a file with a stored total of 0 is at its end before
    // the first Read.
    return m_total >= GetU64(m_header + 8);
}

bool PFileCryptoV1::IsOpen() const
{
    return m_inner != nullptr;
}

PFileResult PFileCryptoV1::Flush()
{
    if (!IsOpen())
        return PFILE_ERR_NOT_OPEN;
    if (m_reading || m_bufferLength == 0)
        return PFILE_SUCCESS;
    // Sends a partly filled buffer out as a short block, so flushing often makes more and smaller
    // blocks. Readers cope because each record holds its own plain length, but the file can be
    // opened only after Close has added the end record.
    PFileResult rc = WriteBlock();
    if (rc != PFILE_SUCCESS)
        return rc;
    return m_inner->Flush();
}
