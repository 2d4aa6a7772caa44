#include "base/archive/pimagearchive.h"

#include "base/archive/parchivezip.h"
#include "base/core/pmemorybuffer.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstring.h"

#include <limits>

// Written at build time by tools/imagegen.
extern const unsigned char g_builtinImageArchive[];
extern const uint64_t g_builtinImageArchiveSize;

const unsigned char *GetImageArchiveData(uint64_t &bytes)
{
    bytes = g_builtinImageArchiveSize;
    return g_builtinImageArchive;
}

PFileResult OpenImageArchive(PArchiveZip &archive)
{
    auto block = std::make_unique<PFileMemoryBuffer>();
    PFileResult result = block->AttachReadOnly(g_builtinImageArchive, g_builtinImageArchiveSize);
    if (result != PFILE_SUCCESS)
        return result;
    archive.SetExtractStorage(PARCHIVEZIP_EXTRACT_MEMORY);
    return archive.Open(std::move(block), PARCHIVE_OPEN_READ);
}

bool FindImageArchiveEntry(const PString &name, PArchiveZip &archive, std::unique_ptr<PFile> &entry)
{
    entry.reset();
    if (name.IsEmpty())
        return false;
    // The archive's internal form uses '/', which is this system's native separator already.
    return archive.OpenEntry(name, PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, entry) == PFILE_SUCCESS
        && entry != nullptr;
}

bool ReadImageArchiveEntry(const PString &name, PMemoryBuffer &bytes)
{
    bytes.Free();
    PArchiveZip archive;
    if (OpenImageArchive(archive) != PFILE_SUCCESS)
        return false;
    std::unique_ptr<PFile> entry;
    if (!FindImageArchiveEntry(name, archive, entry))
        return false;
    int64_t size = 0;
    if (entry->GetSize(size) != PFILE_SUCCESS || size <= 0
        || static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max())
        return false;
    uint8_t *data = bytes.Allocate(static_cast<uint32_t>(size));
    if (data == nullptr)
        return false;
    uint32_t done = 0;
    if (entry->Read(data, static_cast<uint32_t>(size), done) != PFILE_SUCCESS
        || done != static_cast<uint32_t>(size)) {
        bytes.Free();
        return false;
    }
    return true;
}
