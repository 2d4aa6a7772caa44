#include "base/codec/sha1.h"

#include "base/codec/gcryptinit.h"
#include "base/codec/sha1le.h"

#include <gcrypt.h>

#include <vector>

int Sha1Digest(const void *data, size_t length, uint8_t digest[SHA1_DIGEST_SIZE], int kind)
{
    if (kind == SHA1_KIND_LITTLE_ENDIAN_WORDS) {
        Sha1LeDigest(data, length, digest);
        return 0;
    }
    if (kind != SHA1_KIND_STANDARD)
        return SHA1_ERR_UNKNOWN_KIND;
    if (!GcryptInit())
        return SHA1_ERR_UNAVAILABLE;
    gcry_md_hash_buffer(GCRY_MD_SHA1, digest, data, length);
    return 0;
}

bool Sha1DigestPieces(const Sha1Piece *pieces, size_t count, uint8_t digest[SHA1_DIGEST_SIZE])
{
    if (!GcryptInit())
        return false;
    std::vector<gcry_buffer_t> buffers(count);
    for (size_t k = 0; k < count; ++k) {
        buffers[k] = gcry_buffer_t();
        buffers[k].size = pieces[k].length;
        buffers[k].len = pieces[k].length;
        buffers[k].data = const_cast<void *>(pieces[k].data);
    }
    return gcry_md_hash_buffers(GCRY_MD_SHA1, 0, digest, buffers.data(), int(count)) == 0;
}
