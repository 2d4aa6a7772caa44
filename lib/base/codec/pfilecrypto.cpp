/*
 * Decides between the enciphered and the plain form of a file when opening, and writes a memory
 * block in either form when saving. Opening tries the enciphered reader first and lets its result
 * code choose: success keeps it, an unknown format is final, and other failures lead to plain
 * reading. Saving stacks an optional enciphering layer on a stream to a temporary file, which
 * takes the target's place only at the final commit.
 */
#include "base/codec/pfilecrypto.h"

#include <cstdio>
#include <new>

#include "base/files/pfilestdio.h"
#include "base/files/safesave.h"
#include "base/text/pstring.h"

PFileCrypto::PFileCrypto() = default;

PFileCrypto::~PFileCrypto() = default;

namespace {

void SetResult(PFileResult *result, PFileResult value)
{
    if (result)
        *result = value;
}

constexpr uint32_t kSavePiece = 4096;

PFileResult WritePieces(PFile &file, const uint8_t *bytes, uint64_t length,
                        PFileSaveProgress progress, void *userData)
{
    uint64_t written = 0;
    while (written < length) {
        if (progress)
            progress(double(written) / double(length), userData);
        // A length of 10000 gives pieces of 4096, 4096 and 1808, with progress 0, 0.4096, 0.8192
        // and then 1. A length of 0 skips the loop, and with it the division, and reports only 1.
        uint32_t piece = length - written < kSavePiece ? uint32_t(length - written) : kSavePiece;
        uint32_t done = 0;
        if (file.Write(bytes + written, piece, done) != PFILE_SUCCESS || done != piece)
            return PFILE_ERR_OPEN;
        written += piece;
    }
    if (progress)
        progress(1.0, userData);
    return PFILE_SUCCESS;
}

} // namespace

std::unique_ptr<PFile> OpenFileAutoDetect(const PString &path, PFileResult *result)
{
    std::unique_ptr<PFileCrypto> crypto(new (std::nothrow) PFileCrypto);
    if (!crypto) {
        SetResult(result, PFILE_ERR_OUT_OF_MEMORY);
        return nullptr;
    }
    PFileResult rc = crypto->Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
    if (rc == PFILE_SUCCESS) {
        SetResult(result, rc);
        return crypto;
    }
    // Falling back to plain here would hand the caller enciphered bytes as if they were the
    // content.
    if (rc == PFILE_ERR_UNKNOWN_FORMAT) {
        SetResult(result, rc);
        return nullptr;
    }
    // Other failures, a missing file included, come here; the plain open then supplies the code
    // that the caller sees.
    crypto.reset();

    std::unique_ptr<PFileStdio> plain(new (std::nothrow) PFileStdio);
    if (!plain) {
        SetResult(result, PFILE_ERR_OUT_OF_MEMORY);
        return nullptr;
    }
    rc = plain->Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
    SetResult(result, rc);
    if (rc != PFILE_SUCCESS)
        return nullptr;
    return plain;
}

PFile *WrapFileIfEnciphered(PFile *file, bool deleteOn53, PFileResult *result)
{
    if (!file) {
        SetResult(result, PFILE_ERR_NULL_ARGUMENT);
        return nullptr;
    }
    std::unique_ptr<PFileCrypto> crypto(new (std::nothrow) PFileCrypto);
    if (!crypto) {
        SetResult(result, PFILE_ERR_OUT_OF_MEMORY);
        return nullptr;
    }
    // The second argument leaves file with the caller, so dropping the reader after a failure does
    // not delete it.
    PFileResult rc = crypto->Attach(file, false, true, PFILE_CRYPTO_DEFAULT_CODEC);
    if (rc == PFILE_SUCCESS) {
        SetResult(result, rc);
        return crypto.release();
    }
    crypto.reset();
    if (rc == PFILE_ERR_UNKNOWN_FORMAT) {
        SetResult(result, rc);
        if (deleteOn53)
            delete file;
        return nullptr;
    }
    // Not enciphered: the failed attach has rewound the file, to be read as plain.
    SetResult(result, PFILE_SUCCESS);
    return file;
}

PFileResult SaveBufferToPath(const PString &path, const void *bytes, uint64_t length,
                             int32_t codecType, PFileSaveProgress progress, void *userData)
{
    if (!bytes && length > 0)
        return PFILE_ERR_NULL_ARGUMENT;
    // Declared in this order so that the enciphered layer closes before the stream, and the
    // stream before an unfinished temporary file is removed.
    PSafeSave save;
    PFileStdio stdio;
    PFileCrypto crypto;
    FILE *stream = nullptr;
    if (save.Begin(path, PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS)
        return PFILE_ERR_OUT_OF_MEMORY;
    if (stdio.Attach(stream) != PFILE_SUCCESS) {
        // The failed attach has not taken the stream, so it is closed here.
        std::fclose(stream);
        return PFILE_ERR_OUT_OF_MEMORY;
    }
    PFile *target = &stdio;
    if (codecType != 0) {
        if (crypto.Attach(&stdio, false, false, codecType) != PFILE_SUCCESS)
            return PFILE_ERR_OUT_OF_MEMORY;
        target = &crypto;
    }
    PFileResult rc = WritePieces(*target, static_cast<const uint8_t *>(bytes), length, progress,
                                 userData);
    if (rc != PFILE_SUCCESS)
        return rc;
    // Closing the layer still writes to stdio, the buffered rest and the end record among it, so
    // it must come before the flush. The layer does not own stdio, which stays open for the steps
    // below.
    if (codecType != 0 && (rc = crypto.Close()) != PFILE_SUCCESS)
        return rc;
    // Each step runs only if the one before succeeded; an early return skips the commit and leaves
    // the target as it was.
    if ((rc = stdio.Flush()) != PFILE_SUCCESS || (rc = save.Sync()) != PFILE_SUCCESS ||
        (rc = stdio.Close()) != PFILE_SUCCESS)
        return rc;
    return save.Commit();
}
