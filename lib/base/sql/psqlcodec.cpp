#include "base/sql/psqlcodec.h"

#include "base/sql/psqlvfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gcrypt.h>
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

// Keystream bytes gathered first-in-lowest, laid out in memory order.
inline uint64_t HostOrderKeystream(uint64_t key)
{
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(key);
#else
    return key;
#endif
}

// The page form of RC4: the schedule is the key material XORed with the IV repeated, key
// scheduling runs 512 steps instead of 256, and the generator goes on from the final i and j of
// the scheduling. No cipher library has that form, and stored pages depend on it, so it is ours;
// out = in XOR keystream (in and out may be the same buffer).
//
// Both loops read the entry at i + 1 before they store the swap, and take the swapped value
// when j hit it: a read behind two stores whose place is not yet known would otherwise wait
// for them on every step. The next j is reckoned from both candidates and one is picked, so
// the pick does not lengthen the chain from one j to the next.
void Rc4PageXor(const PSqlCodecKeyState &state, const uint8_t *iv, int reserved, const uint8_t *in,
                uint8_t *out, int count)
{
    const uint8_t *material = state.m_key + state.m_prefixLength;
    const int ivLength = 4 + reserved;
    // The state in whole words: byte-sized entries cost the generator a partial-register merge
    // on every step, and every page runs it over its whole usable size.
    uint32_t s[256];
    uint8_t schedule[256];
    for (int k = 0, m = 0; k < 256; ++k) {
        s[k] = static_cast<uint32_t>(k);
        schedule[k] = iv[m] ^ material[k];
        if (++m == ivLength)
            m = 0;
    }
    // Scheduling: at the top of each step x is s[i] and j already includes it.
    uint32_t i = 0;
    uint32_t x = s[0];
    uint32_t j = (x + schedule[0]) & 255;
    for (int step = 0; step < 511; ++step) {
        const uint32_t i1 = (i + 1) & 255;
        const uint32_t x1 = s[i1];
        const uint32_t t1 = schedule[i1];
        s[i] = s[j];
        s[j] = x;
        const bool hit = j == i1;
        const uint32_t jHit = (j + x + t1) & 255;
        const uint32_t jMiss = (j + x1 + t1) & 255;
        x = hit ? x : x1;
        j = hit ? jHit : jMiss;
        i = i1;
    }
    s[i] = s[j];
    s[j] = x;
    // 512 steps leave i at 0: the generator's first step is at 1.
    i = 1;
    x = s[1];
    j = (j + x) & 255;
    auto next = [&s, &i, &j, &x]() -> uint64_t {
        const uint32_t i1 = (i + 1) & 255;
        const uint32_t x1 = s[i1];
        const uint32_t y = s[j];
        s[i] = y;
        s[j] = x;
        const uint64_t key = s[(x + y) & 255];
        const bool hit = j == i1;
        const uint32_t jHit = (j + x) & 255;
        const uint32_t jMiss = (j + x1) & 255;
        x = hit ? x : x1;
        j = hit ? jHit : jMiss;
        i = i1;
        return key;
    };
    // Eight keystream bytes go out in one word: a page is a run of whole words but for its tail.
    int n = 0;
    for (; n + 8 <= count; n += 8) {
        uint64_t key = next();
        key |= next() << 8;
        key |= next() << 16;
        key |= next() << 24;
        key |= next() << 32;
        key |= next() << 40;
        key |= next() << 48;
        key |= next() << 56;
        uint64_t word;
        std::memcpy(&word, in + n, sizeof(word));
        word ^= HostOrderKeystream(key);
        std::memcpy(out + n, &word, sizeof(word));
    }
    for (; n < count; ++n)
        out[n] = static_cast<uint8_t>(in[n] ^ next());
    explicit_bzero(s, sizeof(s));
    explicit_bzero(schedule, sizeof(schedule));
}

// AES in output-feedback mode over the 16-byte block (IV, zero padding). The feedback stream is
// the IV enciphered again and again, which is what chained-block encipherment of zero bytes gives:
// the library runs that chain with the key held in registers, where its feedback mode takes a
// call per block. The handle was keyed at parse time; the keystream goes into the work area,
// which is zero again when the page is done.
bool AesPageXor(PSqlCodecKeyState &state, uint8_t *keystream, const uint8_t *iv, int reserved,
                const uint8_t *in, uint8_t *out, int count)
{
    uint8_t block[16] = {};
    std::memcpy(block, iv, std::min(4 + reserved, int(sizeof(block))));
    const size_t blocks = (static_cast<size_t>(count) + 15) / 16 * 16;
    std::memset(keystream, 0, blocks);
    if (!state.m_aes.SetIv(block, sizeof(block)) || !state.m_aes.Encrypt(keystream, keystream, blocks)) {
        explicit_bzero(keystream, blocks);
        return false;
    }
    int n = 0;
    for (; n + 8 <= count; n += 8) {
        uint64_t word, key;
        std::memcpy(&word, in + n, sizeof(word));
        std::memcpy(&key, keystream + n, sizeof(key));
        word ^= key;
        std::memcpy(out + n, &word, sizeof(word));
    }
    for (; n < count; ++n)
        out[n] = static_cast<uint8_t>(in[n] ^ keystream[n]);
    explicit_bzero(keystream, blocks);
    return true;
}

// Enciphers (fresh nonce into out's reserved bytes) or deciphers (nonce from in) one page;
// in and out may be the same buffer. False when the cipher fails, so that no page goes out
// in the clear.
bool CodePage(PSqlCodec *codec, PSqlCodecKeyState &state, const uint8_t *in, uint8_t *out,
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
    bool ok = true;
    if (state.m_algorithm == PSQL_CODEC_RC4)
        Rc4PageXor(state, iv, reserved, in, out, usable);
    else
        ok = AesPageXor(state, codec->m_work.get(), iv, reserved, in, out, usable);
    if (pageNumber == 1)
        std::memcpy(out + 16, clearHeader, sizeof(clearHeader));
    return ok;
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

PSqlCodecKeyState::~PSqlCodecKeyState()
{
    explicit_bzero(m_key, sizeof(m_key));
}

int PSqlCodecReservedBytes(int algorithm)
{
    return algorithm == PSQL_CODEC_RC4 ? 4 : 12;
}

void PSqlCodecParseKey(PSqlCodecKeyState &state, const void *key, int length)
{
    explicit_bzero(state.m_key, sizeof(state.m_key));
    state.m_aes.Close();
    state.m_noKey = true;
    state.m_algorithm = PSQL_CODEC_AES128;
    state.m_prefixLength = 0;
    state.m_storedKeyLength = 0;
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
    // A handle that cannot be had leaves the state keyed but unable to code a page, so its
    // pages fail rather than pass in the clear.
    if (state.m_algorithm != PSQL_CODEC_RC4 &&
        state.m_aes.Open(state.m_algorithm == PSQL_CODEC_AES256 ? GCRY_CIPHER_AES256 : GCRY_CIPHER_AES128,
                         GCRY_CIPHER_MODE_CBC))
        state.m_aes.SetKey(material, static_cast<size_t>(full));
    state.m_noKey = false;
}

PSqlCodec *PSqlCodecCreate(const void *key, int length)
{
    auto *codec = new (std::nothrow) PSqlCodec();
    if (!codec)
        return nullptr;
    PSqlCodecParseKey(codec->m_keys[0], key, length);
    PSqlCodecParseKey(codec->m_keys[1], key, length);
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
    PSqlCodecKeyState &state = codec->m_keys[operation & 1];
    codec->m_passThrough = state.m_noKey;
    if (state.m_noKey)
        return page;
    auto *bytes = static_cast<uint8_t *>(page);
    if (operation & 4) {
        uint8_t *out = OutputBuffer(codec);
        if (!CodePage(codec, state, bytes, out, pageNumber, true))
            return nullptr;
        std::memcpy(bytes + codec->m_usableSize, out + codec->m_usableSize, codec->m_reservedBytes);
        return out;
    }
    return CodePage(codec, state, bytes, bytes, pageNumber, false) ? page : nullptr;
}

const void *PSqlCodecEncodePage(PSqlCodec *codec, const void *page, uint32_t pageNumber,
                                int operation)
{
    if (!codec->m_work)
        return nullptr;
    PSqlCodecKeyState &state = codec->m_keys[operation & 1];
    codec->m_passThrough = state.m_noKey;
    if (state.m_noKey)
        return page;
    uint8_t *out = OutputBuffer(codec);
    return CodePage(codec, state, static_cast<const uint8_t *>(page), out, pageNumber, true) ? out
                                                                                            : nullptr;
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
