#pragma once
// Enciphered files: a PFile whose plain bytes are cut into blocks of at most 32768 bytes, each
// encoded on its own with a data-codec type and stored behind a 64-byte block header, between a
// 64-byte file header and a 64-byte end record. This class reads (and can write) the first
// on-disk format, whose integers are big-endian and whose file header carries the total plain
// length; PFileCryptoV2 builds the second format on it.
//
// Every length read from a file is checked against what remains of the file and against the
// format's limits before it sizes a buffer, so a damaged file gives a failure code, never a huge
// allocation.
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>

#include "base/files/pfile.h"
#include "base/files/safesave.h"

// Result codes of enciphered files, beyond those of PFileResult.
enum : PFileResult {
    PFILE_ERR_NOT_ENCIPHERED = 50,   // the file header's magic is wrong
    PFILE_ERR_NO_END_RECORD = 51,    // the end record's magic is wrong: the size is unknown
    PFILE_ERR_BAD_BLOCK_HEADER = 52, // no block header here (also after the last block)
    PFILE_ERR_UNKNOWN_FORMAT = 53,   // an enciphered file of a format this class does not read
    PFILE_ERR_BLOCK_DECODE = 54,     // a block could not be decoded
    PFILE_ERR_BLOCK_ENCODE = 55,     // a block could not be encoded
};

enum : int { PFILE_TYPE_CRYPTO = 2 };

// Plain bytes of one block at most.
constexpr uint32_t PFILE_CRYPTO_BLOCK_SIZE = 32768;
// Stored bytes of one block at most: the longest encoding of a full block (hex) with room.
constexpr uint32_t PFILE_CRYPTO_MAX_STORED = 2 * PFILE_CRYPTO_BLOCK_SIZE + 4096;
// Size of the file header, of a block header and of the end record.
constexpr uint32_t PFILE_CRYPTO_RECORD_SIZE = 64;
// Codec type of written blocks unless the opener names another: zlib, scramble, cipher.
constexpr int32_t PFILE_CRYPTO_DEFAULT_CODEC = 103;

class PFileCryptoV1 : public PFile {
public:
    PFileCryptoV1();
    ~PFileCryptoV1() override;

    int GetType() const override { return PFILE_TYPE_CRYPTO; }
    // Open with the default codec type.
    PFileResult Open(const PString &path, uint32_t access, uint32_t mode) override;
    PFileResult Close() override;
    PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override;
    // Enciphered files are streams: Seek, Tell and SetSize give 3.
    PFileResult Seek(int64_t offset, int origin) override;
    PFileResult Tell(int64_t &position) override;
    PFileResult GetSize(int64_t &size) override;
    PFileResult SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() const override;
    PFileResult Flush() override;

    // Access 1 with mode 4 opens for reading; access 2 with mode 1, 2 or 16 for writing, through
    // a temporary file beside the path that replaces it when Close succeeds.
    virtual PFileResult Open(const PString &path, uint32_t access, uint32_t mode, int32_t codecType);
    // Layers the file over inner, which holds the stored bytes: reading reads its header and end
    // record, writing writes its header. An owned inner file is deleted when the object lets go
    // of it; a borrowed one comes back to the caller (rewound to its start after a failure).
    virtual PFileResult Attach(PFile *inner, bool owned, bool reading, int32_t codecType);
    // Writing: compression stages at their fastest level from the next block on (a few percent
    // more bytes that read back the same); until the file is closed.
    void SetFastCompression(bool fast) { m_fastCompression = fast; }

protected:
    struct FreeDeleter {
        void operator()(uint8_t *p) const { std::free(p); }
    };
    using CBytes = std::unique_ptr<uint8_t, FreeDeleter>;

    // Integer order of the format in use.
    void PutU32(uint8_t *p, uint32_t value) const;
    void PutU64(uint8_t *p, uint64_t value) const;
    uint32_t GetU32(const uint8_t *p) const;
    uint64_t GetU64(const uint8_t *p) const;

    // Reads or writes exactly n bytes of the inner file: its code on failure, else 6 or 7 when
    // short.
    PFileResult ReadInner(void *buffer, uint32_t n);
    PFileResult WriteInner(const void *buffer, uint32_t n);

    // Setting up after the inner file is taken: the first format's header and end record, or its
    // header for writing with the block buffer.
    PFileResult BeginReading();
    PFileResult BeginWriting();
    PFileResult WriteFileHeader(uint8_t format);
    // Makes the next block the read buffer, reading and decoding blocks ahead when none is left.
    PFileResult ReadNextBlock();
    // One block through the codec, at the level chosen.
    int Encode(const uint8_t *in, uint32_t length, uint8_t **out, uint32_t *outLength) const;
    // Encodes the buffered bytes and writes them as one block; 3 for an empty buffer.
    PFileResult WriteBlock();
    // Encodes whole blocks side by side (at most kWriteBatchBlocks) and writes them in order:
    // first (when given) and then the caller's blocks from in; written counts the blocks written.
    PFileResult WriteWholeBlocks(const uint8_t *first, const uint8_t *in, uint32_t blocks,
                                 uint32_t &written);
    // Writes one block's header and its encoded bytes.
    PFileResult WriteEncodedBlock(uint32_t plainLength, const uint8_t *encoded,
                                  uint32_t encodedLength);
    // Writes the end record (and, in the first format, rewrites the header with the total).
    virtual PFileResult WriteTrailer();
    // After the trailer: brings a file opened by path safely to disk and renames it over the
    // target; lets go of the inner file in every case but a failed flush.
    PFileResult FinishWriting();
    // Puts the inner file back to its start and lets go of it.
    void AbortAttach();
    // Forgets the blocks read ahead.
    void DropReadAhead();
    // Lets go of the inner file (deleting it when owned) and resets the state to closed.
    void LetGo();
    // Takes the inner file for a new attach, closing whatever was open.
    void TakeInner(PFile *inner, bool owned, bool reading, int32_t codecType);

    PFile *m_inner = nullptr;
    bool m_owned = false;
    bool m_reading = false;
    bool m_bigEndian = true;
    uint8_t m_header[PFILE_CRYPTO_RECORD_SIZE];
    uint8_t m_end[PFILE_CRYPTO_RECORD_SIZE];
    // Writing: the block being filled. Reading: the current decoded block.
    CBytes m_buffer;
    uint32_t m_bufferLength = 0;
    uint32_t m_bufferPosition = 0;
    uint64_t m_total = 0;  // plain bytes through Read or Write
    uint32_t m_blocks = 0; // blocks written
    int32_t m_codecType = PFILE_CRYPTO_DEFAULT_CODEC;
    bool m_fastCompression = false;
    // Reading: position in the inner file, where the blocks end (all ones when unknown), and the
    // failure that stopped reading, given again by every later Read.
    uint64_t m_innerPosition = 0;
    uint64_t m_dataEnd = UINT64_MAX;
    PFileResult m_readFailure = PFILE_SUCCESS;
    // Reading: blocks read and decoded ahead of the read buffer, taken in order. An entry may
    // hold the failure that ends reading, given when reading reaches it.
    static constexpr uint32_t kReadAheadBlocks = 16;
    static constexpr uint32_t kWriteBatchBlocks = 64;
    struct ReadAheadBlock {
        CBytes bytes; // stored bytes, then the decoded ones
        uint32_t length = 0;
        uint32_t plainLength = 0;
        int32_t codecType = 0;
        PFileResult result = PFILE_SUCCESS;
    };
    // Reads the next stored block, checking its header against the file, into block.
    PFileResult ReadStoredBlock(ReadAheadBlock &block);
    // Decodes a stored block in place; a failure goes into its result.
    static void DecodeBlock(ReadAheadBlock &block);
    // Reads the next blocks into batch up to the first failure and decodes them side by side.
    void ReadAhead(ReadAheadBlock *batch, uint32_t &count);
    // Whether the batch holds the last block there is, or the failure that ends reading.
    bool EndsReading(const ReadAheadBlock *batch, uint32_t count) const;
    // The next batch is read and decoded by a task of its own while the reader takes the current
    // one; waiting for it hands it over.
    void StartNextBatch();
    void WaitNextBatch();
    ReadAheadBlock m_ahead[kReadAheadBlocks];
    uint32_t m_aheadCount = 0;
    uint32_t m_aheadNext = 0;
    ReadAheadBlock m_next[kReadAheadBlocks];
    uint32_t m_nextCount = 0;
    std::future<void> m_nextTask; // the only user of the inner file while it runs
    // Writing by path: the temporary file that replaces the target at Close.
    PSafeSave m_save;
};
