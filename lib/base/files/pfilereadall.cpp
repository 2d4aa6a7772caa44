#include "base/files/pfilereadall.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint32_t kPiece = 64 * 1024;

PFileResult Fail(std::string &out, PFileResult rc)
{
    std::string().swap(out);
    return rc;
}

} // namespace

PFileResult PFileReadAll(PFile &file, std::string &out, uint64_t limit)
{
    std::string().swap(out);
    int64_t claimed = 0;
    PFileResult rc = file.GetSize(claimed);
    if (rc != PFILE_SUCCESS)
        return rc;
    if (claimed < 0)
        return PFILE_ERR_NEGATIVE_SIZE;
    const uint64_t want = uint64_t(claimed);
    if (want > limit)
        return PFILE_ERR_SIZE_TOO_LARGE;
    try {
        while (out.size() < want) {
            const uint32_t piece = uint32_t(std::min<uint64_t>(kPiece, want - out.size()));
            const size_t at = out.size();
            // The string doubles its capacity as it grows, so the memory held stays within
            // twice the bytes that have really arrived.
            out.resize(at + piece);
            uint32_t done = 0;
            rc = file.Read(&out[at], piece, done);
            if (done > piece)
                return Fail(out, PFILE_ERR_READ);
            out.resize(at + done);
            if (rc != PFILE_SUCCESS)
                return Fail(out, rc);
            if (done == 0)
                return Fail(out, PFILE_ERR_READ);
        }
    } catch (const std::bad_alloc &) {
        return Fail(out, PFILE_ERR_OUT_OF_MEMORY);
    }
    return PFILE_SUCCESS;
}
