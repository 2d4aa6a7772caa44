// Reads arbitrary bytes as a zip archive held in a memory file: lists every entry and extracts
// each one (into memory, with a password set so that encrypted entries are tried as well).
#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// A few kilobytes of deflate or bzip2 data can honestly claim gigabytes; extracting those is
// correct but tells the fuzzer nothing, so entries claiming more than this are only listed.
constexpr zip_uint64_t kMaxExtract = 4u << 20;

// The size the archive claims for an entry, as the zip library reads it on its own.
bool ClaimedSizeFits(zip_t *za, const char *name)
{
    zip_stat_t st;
    if (za == nullptr || zip_stat(za, name, 0, &st) != 0) {
        return false;
    }
    return (st.valid & ZIP_STAT_SIZE) != 0 && st.size <= kMaxExtract;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data, size, 0, &error);
    zip_t *check = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (check == nullptr && source != nullptr) {
        zip_source_free(source);
    }
    zip_error_fini(&error);

    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(data, size) == PFILE_SUCCESS) {
        PArchiveZip archive;
        archive.SetExtractStorage(PARCHIVEZIP_EXTRACT_MEMORY);
        archive.SetPassword(u"fuzz");
        if (archive.Open(&memory, PARCHIVE_OPEN_READ, false) == PFILE_SUCCESS) {
            PString name;
            int entries = 0;
            for (bool more = archive.FindFirst(name, u"*"); more && entries < 64; more = archive.FindNext(name)) {
                ++entries;
                if (!ClaimedSizeFits(check, WideToUtf8String(name.GetData()).GetData())) {
                    continue;
                }
                std::unique_ptr<PFile> file;
                if (archive.OpenEntry(name, PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, file) == PFILE_SUCCESS) {
                    char piece[512];
                    uint32_t done = 0;
                    while (file->Read(piece, sizeof(piece), done) == PFILE_SUCCESS && done > 0) {
                    }
                }
            }
            PArchive::IsSafeEntryName(name.GetData());
            archive.Close();
        }
    }
    if (check != nullptr) {
        zip_discard(check);
    }
    return 0;
}
