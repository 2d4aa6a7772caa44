#pragma once
// A disk file through the C library's stream functions, with 64-bit positions.
#include "base/files/pfile.h"

#include <cstdio>

class PFileStdio : public PFile {
public:
    PFileStdio() = default;
    ~PFileStdio() override;

    int GetType() const override { return PFILE_TYPE_STDIO; }

    // Adopts an open stream; Close closes it.
    PFileResult Attach(FILE *stream);

    PFileResult Open(const PString &path, uint32_t access, uint32_t mode) override;
    PFileResult Close() override;
    PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Seek(int64_t offset, int origin) override;
    PFileResult Tell(int64_t &position) override;
    PFileResult SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() const override;
    PFileResult Flush() override;

    // Has the system start writing the written bytes to the disk each time `bytes` more have
    // been written (0, the default: never), without waiting for it: a sync at the end then
    // waits only for the last of them, not for the whole file.
    void SetWriteBehind(uint64_t bytes) { m_writeBehind = bytes; }

    // The stream mode text for the access flags ("a+", "r+" or "r", then "t" or "b"); 12 when the
    // access has no read, read-write or append bit. mode must hold at least 4 characters.
    static PFileResult GetModeString(uint32_t access, char *mode);

private:
    enum class LastOp { None, Read, Write };
    // C streams need a seek or flush between a read and a write on the same stream.
    void SwitchTo(LastOp op);

    // Starts the disk writing what is written so far, once m_writeBehind more bytes came.
    void WriteBehind(size_t put);

    FILE *m_stream = nullptr;
    LastOp m_lastOp = LastOp::None;
    uint64_t m_writeBehind = 0;
    uint64_t m_unstarted = 0; // bytes written since the disk was last set going
};
