#pragma once
// Zip archives over any PFile (a disk file, a memory buffer, a path). Reading extracts an entry
// whole into a memory or temporary file; writing collects an entry's bytes in a PArchiveZipFile
// and adds them when that file is closed; a new archive is written out when the archive closes.
// Entries are deflated; deflate, bzip2 and stored entries are read, and with a password set,
// AES-encrypted (and traditionally encrypted) ones.
#include "base/archive/parchive.h"
#include "base/text/pstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PArchiveZipFile;
class CZipPFileWrapper;
struct zip;

// Extraction storage values.
enum : int {
    PARCHIVEZIP_EXTRACT_MEMORY = 3,
    PARCHIVEZIP_EXTRACT_TEMPORARY = 4,
};

class PArchiveZip : public PArchive {
public:
    PArchiveZip();
    ~PArchiveZip() override;

    int GetType() const override { return PARCHIVE_TYPE_ZIP; }

    PFileResult Open(PFile *file, uint32_t flags, bool owned) override;
    // The same with the archive owning the file.
    PFileResult Open(std::unique_ptr<PFile> file, uint32_t flags);
    PFileResult OpenPath(const PString &path, uint32_t access, uint32_t mode) override;
    // Entry files still being written are closed (and their entries added) first. A new archive
    // is written out here; a failure to write it gives 80.
    PFileResult Close() override;
    PFileResult OpenEntry(const PString &name, uint32_t flags, uint32_t mode,
                          std::unique_ptr<PFile> &file) override;
    bool FindFirst(PString &name, const PString &pattern) override;
    bool FindNext(PString &name) override;

    // 3 extracts entries into memory files, any other value into temporary files (the default).
    void SetExtractStorage(int storage) { m_extractStorage = storage; }
    int GetExtractStorage() const { return m_extractStorage; }
    // The most bytes an extracted entry may hold: an entry that claims or gives more fails with
    // PFILE_ERR_SIZE_TOO_LARGE. Memory extraction never takes more than 2 GiB - 1 bytes.
    void SetExtractLimit(uint64_t bytes) { m_extractLimit = bytes; }

    // The password for encrypted entries: read entries are decrypted with it, and entries added
    // while it is set are encrypted with AES-256. An empty password turns encryption off.
    void SetPassword(const PString &password);
    // Entries added from now on are stored uncompressed (for an archive that is compressed as a
    // whole afterwards: compressing twice costs time and saves nothing).
    void SetStoreUncompressed(bool store) { m_storeUncompressed = store; }

    bool IsOpen() const { return m_zip != nullptr; }
    uint32_t GetOpenFlags() const { return m_flags; }

private:
    friend class PArchiveZipFile;

    // Entry files that write into this archive register while they are open.
    PFileResult AttachWriter(PArchiveZipFile *writer);
    void DetachWriter(PArchiveZipFile *writer);
    // Adds a new entry with a copy of the bytes; 80 when the zip library refuses it.
    PFileResult AddEntry(const PString &name, const void *data, uint64_t bytes);
    bool HasPendingWriter(const PString &name) const;
    bool TakeNextFound(PString &name);
    PFileResult ExtractEntry(uint64_t index, std::unique_ptr<PFile> &file);
    void ApplyPassword();
    void ForgetPassword();

    std::unique_ptr<CZipPFileWrapper> m_adapter;
    zip *m_zip = nullptr;
    // Matches of the last FindFirst still to be given, taken from m_foundNext on.
    std::vector<uint64_t> m_found;
    size_t m_foundNext = 0;
    uint32_t m_flags = 0;
    int m_extractStorage = PARCHIVEZIP_EXTRACT_TEMPORARY;
    uint64_t m_extractLimit = UINT64_MAX;
    std::string m_password; // UTF-8
    bool m_storeUncompressed = false;
    std::vector<PArchiveZipFile *> m_writers;
};
