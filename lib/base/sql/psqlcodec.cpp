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

// The page form of RC4 runs mostly in x86-64 assembly where it can (see below).
#if defined(__x86_64__) && defined(__GNUC__)
#define PSQL_RC4_ASM 1
#include <emmintrin.h>
#endif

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
// the scheduling. No cipher library has that form, and stored pages depend on it, so it is ours.
//
// A step is a few loads and stores into the state and little else. On the processors this runs
// on, those and the instructions around them set the pace, not the chain from one j to the
// next, so the loops do a step's work and nothing more: the state is in whole words (byte-sized
// entries measured slower), i runs over constant offsets from an aligned block, and a j that
// lands on the entry the next step reads is left to the processor's ordering of loads behind
// stores (reading that entry early and choosing between two next j's cost more than it saved).
//
// On x86-64 the bulk of both loops is assembly: the compiler keeps j and x + y as words and
// zero-extends them on every step to index the state, where a byte addition (addb) into a
// register whose upper bits stay zero does both; the generator also gathers its keystream into
// an SSE register 16 bytes at a time (SSE2 only) instead of shifting each byte into place.
// That measured about a quarter off a 4 KiB page against the same loops in C++, which remain
// for the page's first and last few bytes and for other processors. Entries are below 256, so
// a 32-bit load leaves a register's upper bits zero; j must stay below 256.
constexpr int kRc4StateSize = 256;

#ifdef PSQL_RC4_ASM

// Scheduling step K of a block at i: x = s[i + K]; j = (j + x + t[i + K]) mod 256; swap.
// x + t is formed beside j, so j's own chain is one addition a step.
#define PSQL_RC4_SCHEDULE_STEP(K)                                                                  \
    "movl (" #K ")*4(%[si]), %k[x]\n\t"                                                            \
    "movzbl (" #K ")(%[ti]), %k[y]\n\t"                                                            \
    "addb %b[x], %b[y]\n\t"                                                                        \
    "addb %b[y], %b[j]\n\t"                                                                        \
    "movl (%[s],%[j],4), %k[y]\n\t"                                                                \
    "movl %k[y], (" #K ")*4(%[si])\n\t"                                                            \
    "movl %k[x], (%[s],%[j],4)\n\t"

// Sixteen scheduling steps from i, a multiple of 16, with the schedule bytes from t + i.
inline void Rc4Schedule16(uint32_t *s, int i, const uint8_t *t, uint64_t &j)
{
    uint64_t x, y;
    asm(PSQL_RC4_SCHEDULE_STEP(0) PSQL_RC4_SCHEDULE_STEP(1) PSQL_RC4_SCHEDULE_STEP(2)
        PSQL_RC4_SCHEDULE_STEP(3) PSQL_RC4_SCHEDULE_STEP(4) PSQL_RC4_SCHEDULE_STEP(5)
        PSQL_RC4_SCHEDULE_STEP(6) PSQL_RC4_SCHEDULE_STEP(7) PSQL_RC4_SCHEDULE_STEP(8)
        PSQL_RC4_SCHEDULE_STEP(9) PSQL_RC4_SCHEDULE_STEP(10) PSQL_RC4_SCHEDULE_STEP(11)
        PSQL_RC4_SCHEDULE_STEP(12) PSQL_RC4_SCHEDULE_STEP(13) PSQL_RC4_SCHEDULE_STEP(14)
        PSQL_RC4_SCHEDULE_STEP(15)
        : [j] "+r"(j), [x] "=&r"(x), [y] "=&r"(y)
        : [s] "r"(s), [si] "r"(s + i), [ti] "r"(t + i)
        : "memory", "cc");
}

// Generator step K of a block at i: x = s[i + K]; j = (j + x) mod 256; swap; then the keystream
// byte s[(x + y) mod 256] goes into 16-bit lane LANE of the register for even or odd steps (an
// entry's second byte is zero, so a 16-bit insert brings the byte and a zero).
#define PSQL_RC4_STEP(K, LANE, KEYS)                                                               \
    "movl (" #K ")*4(%[si]), %k[x]\n\t"                                                            \
    "addb %b[x], %b[j]\n\t"                                                                        \
    "movl (%[s],%[j],4), %k[y]\n\t"                                                                \
    "movl %k[y], (" #K ")*4(%[si])\n\t"                                                            \
    "movl %k[x], (%[s],%[j],4)\n\t"                                                                \
    "addb %b[y], %b[x]\n\t"                                                                        \
    "pinsrw $" #LANE ", (%[s],%[x],4), %[" KEYS "]\n\t"
#define PSQL_RC4_STEP_PAIR(K, LANE) PSQL_RC4_STEP(K, LANE, "even") PSQL_RC4_STEP(K + 1, LANE, "odd")
// Sixteen steps from i + K, then the odd steps' bytes shifted into place and the 16 keystream
// bytes XORed over 16 bytes of input.
#define PSQL_RC4_STEPS16(K)                                                                        \
    PSQL_RC4_STEP_PAIR(K, 0) PSQL_RC4_STEP_PAIR(K + 2, 1) PSQL_RC4_STEP_PAIR(K + 4, 2)             \
    PSQL_RC4_STEP_PAIR(K + 6, 3) PSQL_RC4_STEP_PAIR(K + 8, 4) PSQL_RC4_STEP_PAIR(K + 10, 5)        \
    PSQL_RC4_STEP_PAIR(K + 12, 6) PSQL_RC4_STEP_PAIR(K + 14, 7)                                    \
    "psllw $8, %[odd]\n\t"                                                                         \
    "por %[odd], %[even]\n\t"                                                                      \
    "movdqu " #K "(%[in]), %[odd]\n\t"                                                             \
    "pxor %[odd], %[even]\n\t"                                                                     \
    "movdqu %[even], " #K "(%[out])\n\t"

// blocks (at least one) of 32 generator steps from i, a multiple of 32, with i + 32 * blocks at
// most 256, each XORed into the next 32 bytes from in to out.
inline void Rc4Xor32(uint32_t *s, uint32_t i, uint64_t &j, const uint8_t *in, uint8_t *out,
                     int blocks)
{
    uint64_t x, y;
    uint32_t *si = s + i;
    __m128i even, odd;
    asm("1:\n\t" PSQL_RC4_STEPS16(0) PSQL_RC4_STEPS16(16)
        "addq $128, %[si]\n\t"
        "addq $32, %[in]\n\t"
        "addq $32, %[out]\n\t"
        "subl $1, %[blocks]\n\t"
        "jnz 1b\n\t"
        : [j] "+r"(j), [x] "=&r"(x), [y] "=&r"(y), [even] "=&x"(even), [odd] "=&x"(odd),
          [si] "+r"(si), [in] "+r"(in), [out] "+r"(out), [blocks] "+r"(blocks)
        : [s] "r"(s)
        : "memory", "cc");
}
#endif

// Sets up the state and runs the 512 scheduling steps over the key material and the IV (ivLength
// bytes, repeated); answers j. The schedule bytes are wiped before it returns.
uint64_t Rc4Schedule(uint32_t *__restrict s, const uint8_t *__restrict material,
                     const uint8_t *__restrict iv, int ivLength)
{
    uint8_t schedule[kRc4StateSize];
    // The IV repeated over the schedule is copies of copies; then the key material over it.
    int filled = std::min(ivLength, kRc4StateSize);
    std::memcpy(schedule, iv, filled);
    while (filled < kRc4StateSize) {
        const int take = std::min(filled, kRc4StateSize - filled);
        std::memcpy(schedule + filled, schedule, take);
        filled += take;
    }
    for (int k = 0; k < kRc4StateSize; ++k)
        schedule[k] ^= material[k];
    for (int k = 0; k < kRc4StateSize; ++k)
        s[k] = static_cast<uint32_t>(k);
    uint64_t j = 0;
    for (int pass = 0; pass < 2; ++pass) {
#ifdef PSQL_RC4_ASM
        for (int block = 0; block < kRc4StateSize; block += 16)
            Rc4Schedule16(s, block, schedule, j);
#else
        for (int block = 0; block < kRc4StateSize; block += 8) {
            uint32_t *const si = s + block;
            const uint8_t *const ti = schedule + block;
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k) {
                const uint32_t x = si[k];
                j = (j + x + ti[k]) & 255;
                si[k] = s[j];
                s[j] = x;
            }
        }
#endif
    }
    explicit_bzero(schedule, sizeof(schedule));
    return j;
}

// One generator step at i: the keystream byte.
inline uint8_t Rc4Next(uint32_t *s, uint32_t i, uint64_t &j)
{
    const uint32_t x = s[i];
    j = (j + x) & 255;
    const uint32_t y = s[j];
    s[i] = y;
    s[j] = x;
    return static_cast<uint8_t>(s[(x + y) & 255]);
}

// Eight generator steps from i, a multiple of 8 (so i + 7 does not wrap), XORed into 8 bytes.
inline void Rc4Xor8(uint32_t *s, uint32_t i, uint64_t &j, const uint8_t *in, uint8_t *out)
{
    uint32_t *const si = s + i;
    uint64_t key = 0;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const uint32_t x = si[k];
        j = (j + x) & 255;
        const uint32_t y = s[j];
        si[k] = y;
        s[j] = x;
        key |= uint64_t(s[(x + y) & 255]) << (8 * k);
    }
    uint64_t word;
    std::memcpy(&word, in, sizeof(word));
    word ^= HostOrderKeystream(key);
    std::memcpy(out, &word, sizeof(word));
}

// out = in XOR the page's keystream (in and out may be the same buffer).
void Rc4PageXor(const PSqlCodecKeyState &state, const uint8_t *iv, int reserved, const uint8_t *in,
                uint8_t *out, int count)
{
    uint32_t s[kRc4StateSize];
    uint64_t j = Rc4Schedule(s, state.m_key + state.m_prefixLength, iv, 4 + reserved);
    // 512 steps leave i at 0: the generator's first step is at 1, so byte n is made at
    // i = n + 1. Single steps up to the first i that is a multiple of 8, then blocks of 8, and
    // runs of 32 from each i that is a multiple of 32 up to the end of the state.
    int n = 0;
    for (; n < count && ((n + 1) & 7) != 0; ++n)
        out[n] = static_cast<uint8_t>(in[n] ^ Rc4Next(s, static_cast<uint32_t>(n + 1), j));
    while (n + 8 <= count) {
        const uint32_t i = static_cast<uint32_t>(n + 1) & 255;
#ifdef PSQL_RC4_ASM
        if ((i & 31) == 0 && n + 32 <= count) {
            const int blocks = std::min(static_cast<int>(kRc4StateSize - i) / 32, (count - n) / 32);
            Rc4Xor32(s, i, j, in + n, out + n, blocks);
            n += 32 * blocks;
            continue;
        }
#endif
        Rc4Xor8(s, i, j, in + n, out + n);
        n += 8;
    }
    for (; n < count; ++n)
        out[n] = static_cast<uint8_t>(in[n] ^ Rc4Next(s, static_cast<uint32_t>(n + 1) & 255, j));
    explicit_bzero(s, sizeof(s));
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
