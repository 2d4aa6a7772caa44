#include "base/sql/psqlcodec.h"

#include "base/codec/rc4.h"
#include "base/sql/psqlvfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sqlite3.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr int kMaterialLength[] = {256, 16, 32}; // by algorithm

bool StartsWith(const uint8_t *text, int length, const char *prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return length >= n && std::memcmp(text, prefix, n) == 0;
}

bool ReadUrandom(uint8_t *out, size_t count)
{
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < count) {
        ssize_t got = read(fd, out + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    return done == count;
}

// Fills the context's pool of random bytes from the kernel.
void RefillRandom(PSqlCodec *codec)
{
    size_t done = 0;
    while (done < sizeof(codec->m_random)) {
        ssize_t got = getrandom(codec->m_random + done, sizeof(codec->m_random) - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (done < sizeof(codec->m_random) && !ReadUrandom(codec->m_random, sizeof(codec->m_random)))
        sqlite3_randomness(static_cast<int>(sizeof(codec->m_random)), codec->m_random);
    codec->m_randomUsed = 0;
}

void FillNonce(PSqlCodec *codec, uint8_t *out, int count)
{
    while (count > 0) {
        if (codec->m_randomUsed >= sizeof(codec->m_random))
            RefillRandom(codec);
        size_t take = std::min(sizeof(codec->m_random) - codec->m_randomUsed, size_t(count));
        std::memcpy(out, codec->m_random + codec->m_randomUsed, take);
        codec->m_randomUsed += take;
        out += take;
        count -= static_cast<int>(take);
    }
}

void MakeKeystream(const PSqlCodecKeyState &state, const uint8_t *iv, int reserved, uint8_t *out,
                   int count)
{
    if (state.m_algorithm == PSQL_CODEC_RC4) {
        const uint8_t *material = state.m_key + state.m_prefixLength;
        const int ivLength = 4 + reserved;
        uint8_t schedule[256];
        for (int k = 0; k < 256; ++k)
            schedule[k] = iv[k % ivLength] ^ material[k];
        Rc4 rc4;
        rc4.SetPageSchedule(schedule);
        rc4.Generate(out, static_cast<size_t>(count));
        return;
    }
    uint8_t block[AES_BLOCK_SIZE] = {};
    std::memcpy(block, iv, std::min(4 + reserved, int(AES_BLOCK_SIZE)));
    for (int done = 0; done < count; done += AES_BLOCK_SIZE) {
        state.m_aes.EncryptBlock(block, block);
        std::memcpy(out + done, block, std::min(int(AES_BLOCK_SIZE), count - done));
    }
}

// Enciphers (fresh nonce into out's reserved bytes) or deciphers (nonce from in) one page;
// in and out may be the same buffer.
void CodePage(PSqlCodec *codec, const PSqlCodecKeyState &state, const uint8_t *in, uint8_t *out,
              uint32_t pageNumber, bool encipher)
{
    const int reserved = codec->m_reservedBytes;
    const int usable = codec->m_usableSize;
    uint8_t iv[4 + 255];
    iv[0] = uint8_t(pageNumber);
    iv[1] = uint8_t(pageNumber >> 8);
    iv[2] = uint8_t(pageNumber >> 16);
    iv[3] = uint8_t(pageNumber >> 24);
    if (encipher)
        FillNonce(codec, out + usable, reserved);
    else if (in != out)
        std::memcpy(out + usable, in + usable, reserved);
    std::memcpy(iv + 4, (encipher ? out : in) + usable, reserved);

    uint8_t clearHeader[8];
    if (pageNumber == 1)
        std::memcpy(clearHeader, in + 16, sizeof(clearHeader));
    uint8_t *keystream = codec->m_work.get();
    MakeKeystream(state, iv, reserved, keystream, usable);
    for (int k = 0; k < usable; ++k)
        out[k] = in[k] ^ keystream[k];
    if (pageNumber == 1)
        std::memcpy(out + 16, clearHeader, sizeof(clearHeader));
}

uint8_t *OutputBuffer(PSqlCodec *codec)
{
    return codec->m_work.get() + codec->m_pageSize + 4;
}

sqlite3_file *DatabaseFile(sqlite3 *db, const char *name)
{
    sqlite3_file *file = nullptr;
    if (!name || sqlite3_file_control(db, name, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return nullptr;
    if (!file || !file->pMethods)
        return nullptr;
    return file;
}

} // namespace

int PSqlCodecReservedBytes(int algorithm)
{
    return algorithm == PSQL_CODEC_RC4 ? 4 : 12;
}

void PSqlCodecParseKey(PSqlCodecKeyState &state, const void *key, int length)
{
    state = PSqlCodecKeyState();
    if (!key || length <= 0)
        return;
    const auto *text = static_cast<const uint8_t *>(key);
    if (length >= 5 && StartsWith(text, length, "rc4:")) {
        state.m_algorithm = PSQL_CODEC_RC4;
        state.m_prefixLength = 4;
    } else if (length >= 8 && StartsWith(text, length, "aes128:")) {
        state.m_algorithm = PSQL_CODEC_AES128;
        state.m_prefixLength = 7;
    } else if (length >= 8 && StartsWith(text, length, "aes256:")) {
        state.m_algorithm = PSQL_CODEC_AES256;
        state.m_prefixLength = 7;
    } else {
        state.m_algorithm = PSQL_CODEC_AES128;
        state.m_prefixLength = 0;
    }
    const int full = kMaterialLength[state.m_algorithm];
    const int given = std::min(length - state.m_prefixLength, full);
    std::memcpy(state.m_key, text, state.m_prefixLength);
    uint8_t *material = state.m_key + state.m_prefixLength;
    for (int k = 0; k < full; ++k)
        material[k] = text[state.m_prefixLength + k % given];
    state.m_storedKeyLength = state.m_prefixLength + given;
    if (state.m_algorithm != PSQL_CODEC_RC4)
        state.m_aes.SetKey(material, static_cast<size_t>(full));
    state.m_noKey = false;
}

PSqlCodec *PSqlCodecCreate(const void *key, int length)
{
    auto *codec = new (std::nothrow) PSqlCodec();
    if (!codec)
        return nullptr;
    PSqlCodecParseKey(codec->m_keys[0], key, length);
    codec->m_keys[1] = codec->m_keys[0];
    codec->m_passThrough = codec->m_keys[0].m_noKey;
    return codec;
}

void PSqlCodecFree(PSqlCodec *codec)
{
    delete codec;
}

bool PSqlCodecHasKey(const PSqlCodec *codec)
{
    return codec && !codec->m_keys[0].m_noKey;
}

bool PSqlCodecSetPageLayout(PSqlCodec *codec, int pageSize, int reservedBytes)
{
    if (pageSize <= 0 || reservedBytes < 0 || reservedBytes > 255 || reservedBytes + 24 > pageSize)
        return false;
    if (!codec->m_work || codec->m_workPageSize < pageSize) {
        std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[2 * size_t(pageSize) + 8]);
        if (!work)
            return false;
        codec->m_work = std::move(work);
        codec->m_workPageSize = pageSize;
    }
    codec->m_pageSize = pageSize;
    codec->m_reservedBytes = reservedBytes;
    codec->m_usableSize = pageSize - reservedBytes;
    return true;
}

void *PSqlCodecPage(PSqlCodec *codec, void *page, uint32_t pageNumber, int operation)
{
    if (!codec->m_work)
        return nullptr;
    const PSqlCodecKeyState &state = codec->m_keys[operation & 1];
    codec->m_passThrough = state.m_noKey;
    if (state.m_noKey)
        return page;
    auto *bytes = static_cast<uint8_t *>(page);
    if (operation & 4) {
        uint8_t *out = OutputBuffer(codec);
        CodePage(codec, state, bytes, out, pageNumber, true);
        std::memcpy(bytes + codec->m_usableSize, out + codec->m_usableSize, codec->m_reservedBytes);
        return out;
    }
    CodePage(codec, state, bytes, bytes, pageNumber, false);
    return page;
}

const void *PSqlCodecEncodePage(PSqlCodec *codec, const void *page, uint32_t pageNumber,
                                int operation)
{
    if (!codec->m_work)
        return nullptr;
    const PSqlCodecKeyState &state = codec->m_keys[operation & 1];
    codec->m_passThrough = state.m_noKey;
    if (state.m_noKey)
        return page;
    uint8_t *out = OutputBuffer(codec);
    CodePage(codec, state, static_cast<const uint8_t *>(page), out, pageNumber, true);
    return out;
}

int PSqlCodecAttach(sqlite3 *db, int databaseIndex, const void *key, int length)
{
    if (!db)
        return SQLITE_MISUSE;
    const char *name = sqlite3_db_name(db, databaseIndex);
    sqlite3_file *file = DatabaseFile(db, name);
    if (!file)
        return SQLITE_OK;
    if (!PSqlVfsServes(file))
        return (key && length > 0) ? SQLITE_ERROR : SQLITE_OK;
    PSqlCodec *codec = PSqlCodecCreate(key, length);
    if (!codec)
        return SQLITE_NOMEM;
    PSqlVfsSetCodec(file, codec);
    if (PSqlCodecHasKey(codec)) {
        int reserved = PSqlCodecReservedBytes(codec->m_keys[0].m_algorithm);
        sqlite3_file_control(db, name, SQLITE_FCNTL_RESERVE_BYTES, &reserved);
    }
    return SQLITE_OK;
}

int PSqlCodecSetKey(sqlite3 *db, const void *key, int length)
{
    if (!db)
        return SQLITE_MISUSE;
    if (sqlite3_txn_state(db, "main") != SQLITE_TXN_NONE)
        return SQLITE_BUSY;
    sqlite3_file *file = DatabaseFile(db, "main");
    if (file && PSqlVfsServes(file) && PSqlVfsGetCodec(file))
        return SQLITE_OK;
    return PSqlCodecAttach(db, 0, key, length);
}

void PSqlCodecGetKey(sqlite3 *db, int databaseIndex, const void **key, int *length)
{
    if (key)
        *key = nullptr;
    if (length)
        *length = 0;
    if (!db)
        return;
    sqlite3_file *file = DatabaseFile(db, sqlite3_db_name(db, databaseIndex));
    PSqlCodec *codec = (file && PSqlVfsServes(file)) ? PSqlVfsGetCodec(file) : nullptr;
    if (!PSqlCodecHasKey(codec))
        return;
    if (key)
        *key = codec->m_keys[0].m_key;
    if (length)
        *length = codec->m_keys[0].m_storedKeyLength;
}
