#pragma once
// A file in memory: an owned growable block, a read-only view of outside memory, or a
// first-in-first-out byte queue (written at its end, read from its front).
#include "base/files/pfile.h"

class PFileMemoryBuffer : public PFile {
public:
    PFileMemoryBuffer() = default;
    ~PFileMemoryBuffer() override;

    int GetType() const override { return PFILE_TYPE_MEMORY; }

    // Opens an empty, owned, writable buffer; the path is ignored. Access must be read and
    // read-write without text; mode 0 and open-existing are refused.
    PFileResult Open(const PString &path, uint32_t access, uint32_t mode) override;
    // Opens a read-only view of bytes that stay owned by the caller and must outlive the file.
    PFileResult AttachReadOnly(const void *data, uint64_t bytes);
    // Opens an owned buffer in queue mode: writes append, reads take from the front.
    PFileResult OpenFifo();

    PFileResult Close() override;
    PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override;
    // Positions outside 0..data size are clamped and give 8.
    PFileResult Seek(int64_t offset, int origin) override;
    PFileResult Tell(int64_t &position) override;
    PFileResult GetSize(int64_t &size) override;
    // Bytes added by growing are zero.
    PFileResult SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() const override;
    PFileResult Flush() override;

    virtual PFileResult GetDataSize(int64_t &size);

    // The block (null when closed or before the first write).
    unsigned char *GetBuffer();
    const unsigned char *GetData() const;
    // Empties the buffer, keeping the block.
    void Reset();
    // Grows the block to hold at least bytes, in steps of 64 KiB, keeping the data.
    PFileResult EnsureCapacity(uint64_t bytes);

    uint64_t GetCapacity() const;
    bool IsReadOnly() const { return m_readOnly; }
    bool IsFifo() const { return m_fifo; }

private:
    // As EnsureCapacity, but a block that must grow at least doubles (the size asked for when
    // that much memory is not to be had).
    PFileResult GrowForWrite(uint64_t bytes);

    struct State {
        unsigned char *data = nullptr;
        uint64_t capacity = 0;
        uint64_t position = 0;
        uint64_t dataSize = 0;
    };

    State *m_state = nullptr;
    bool m_readOnly = false;
    bool m_fifo = false;
};
