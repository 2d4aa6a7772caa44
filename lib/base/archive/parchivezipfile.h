#pragma once
// A file that writes one new entry of a zip archive: its bytes are collected in memory and added
// to the archive as the entry when the file is closed (or destroyed, or its archive closed).
#include "base/files/pfile.h"
#include "base/text/pstring.h"

#include <memory>

class PArchiveZip;
class PFileMemoryBuffer;

class PArchiveZipFile : public PFile {
public:
    static constexpr int kType = 5;

    PArchiveZipFile();
    ~PArchiveZipFile() override;

    int GetType() const override { return kType; }

    // Attaches the file to an archive open for writing, as the new entry name. 11 when already
    // attached; the memory buffer's or the archive's code otherwise.
    PFileResult OpenForWriting(PArchiveZip *archive, const PString &name);

    // Not supported (3): use OpenForWriting.
    PFileResult Open(const PString &path, uint32_t access, uint32_t mode) override;
    // Adds the collected bytes as the entry and detaches. 80 when the entry could not be added
    // (it is then missing from the archive); 0 when it was added or nothing was attached.
    PFileResult Close() override;
    // Writing only: 12 while attached.
    PFileResult Read(void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override;
    PFileResult Seek(int64_t offset, int origin) override;
    PFileResult Tell(int64_t &position) override;
    PFileResult GetSize(int64_t &size) override;
    PFileResult SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() const override;
    PFileResult Flush() override;

    const PString &GetEntryName() const { return m_name; }

private:
    friend class PArchiveZip;

    PArchiveZip *m_archive = nullptr; // not owned
    bool m_writing = false;
    std::unique_ptr<PFileMemoryBuffer> m_buffer;
    PString m_name;
};
