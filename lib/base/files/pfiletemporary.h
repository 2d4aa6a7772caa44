#pragma once
// An anonymous disk file that no other process can open and that disappears when it is closed
// (or when the process ends). It has no name in the file system at any time it holds data.
#include "base/files/pfilestdio.h"

class PFileTemporary : public PFileStdio {
public:
    PFileTemporary() = default;
    ~PFileTemporary() override;

    int GetType() const override { return PFILE_TYPE_TEMPORARY; }

    // The path is ignored. Access needs the read or read-write bit and no text; modes create-new,
    // create-always and open-always create the file, every other mode gives 13.
    PFileResult Open(const PString &path, uint32_t access, uint32_t mode) override;
    // Creates the file in the system's temporary folder (TMPDIR, else /tmp).
    PFileResult CreateTempFile();

    PFileResult Close() override;
    PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Seek(int64_t offset, int origin) override;
    PFileResult Tell(int64_t &position) override;
    PFileResult GetSize(int64_t &size) override;
    // No upper limit below the system's; the position is kept, clamped to the new size.
    PFileResult SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() const override;
    PFileResult Flush() override;

private:
    int m_fd = -1;
};
