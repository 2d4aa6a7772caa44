#pragma once
// The database page codec: every page of an enciphered database is stored as its first
// (page size - reserved) bytes XORed with a keystream and its last reserved bytes holding the
// fresh random nonce that keyed that keystream. Bytes 16 to 23 of page 1 stay in the clear so
// the page size and reserved-byte count can be read before anything is deciphered.
//
// The keystream is AES-128 or AES-256 in output-feedback mode over the block
// (page number little-endian, nonce, zero padding), or an RC4 stream scheduled over
// 512 steps from the key material XORed with (page number, nonce) repeated.
//
// The codec is kept by the "PSql_VFS" file layer beside each database file it serves and sees
// every page on its way to and from that file and its rollback journal.
#include "base/codec/gcryptcipher.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct sqlite3;

// Algorithms of a key state.
enum : int {
    PSQL_CODEC_RC4 = 0,
    PSQL_CODEC_AES128 = 1,
    PSQL_CODEC_AES256 = 2,
};

// Page operations as the pager names them: 3 after reading a page, 6 before writing one to the
// database file, 7 before writing one to a journal. Bit 4 means "encipher"; bit 1 picks the
// key state.
enum : int {
    PSQL_CODEC_OP_READ = 3,
    PSQL_CODEC_OP_WRITE_DATABASE = 6,
    PSQL_CODEC_OP_WRITE_JOURNAL = 7,
};

constexpr int PSQL_CODEC_MAX_KEY = 7 + 256;

struct PSqlCodecKeyState {
    PSqlCodecKeyState() = default;
    // Wipes the key text.
    ~PSqlCodecKeyState();
    PSqlCodecKeyState(const PSqlCodecKeyState &) = delete;
    PSqlCodecKeyState &operator=(const PSqlCodecKeyState &) = delete;

    bool m_noKey = true;
    int m_algorithm = PSQL_CODEC_AES128;
    int m_prefixLength = 0;
    int m_storedKeyLength = 0;
    // The key text's prefix followed by the key material repeated to its full length.
    uint8_t m_key[PSQL_CODEC_MAX_KEY] = {};
    // AES: one handle keyed with the material at parse time, given each page's IV in turn; it
    // chains blocks, which over zero bytes gives the feedback stream.
    GcryptCipher m_aes;
};

struct PSqlCodec {
    PSqlCodecKeyState m_keys[2];
    int m_pageSize = 0;
    int m_reservedBytes = -1; // not known until a page has passed
    int m_usableSize = 0;
    // Twice the page size plus 8: the AES keystream (zero between pages), then from 4 bytes past
    // the middle the enciphered output page.
    std::unique_ptr<uint8_t[]> m_work;
    int m_workPageSize = 0;
    bool m_passThrough = false;
    uint8_t m_random[256] = {};
    size_t m_randomUsed = sizeof(m_random);
};

// Parses a key text into a key state: "rc4:", "aes128:" or "aes256:" followed by key material,
// or material alone (AES-128). An empty text gives a state without key. What the state held
// before is wiped.
void PSqlCodecParseKey(PSqlCodecKeyState &state, const void *key, int length);
// Reserved bytes per page that an algorithm needs for its nonce: 4 for RC4, 12 for AES.
int PSqlCodecReservedBytes(int algorithm);
// A new context keyed with the key text (both key states alike); null when out of memory.
PSqlCodec *PSqlCodecCreate(const void *key, int length);
// Releases the work area and the context; null is ignored.
void PSqlCodecFree(PSqlCodec *codec);
// True when the context enciphers (its state 0 holds a key).
bool PSqlCodecHasKey(const PSqlCodec *codec);

// Sets the geometry of the pages that pass next, growing the work area when needed; false when
// it cannot be allocated or the geometry is impossible.
bool PSqlCodecSetPageLayout(PSqlCodec *codec, int pageSize, int reservedBytes);
// The page transform. Reading deciphers in place and gives the page; writing puts a fresh nonce
// into the page's reserved bytes and gives the enciphered copy in the context's output buffer.
// Null when no work area could be allocated.
void *PSqlCodecPage(PSqlCodec *codec, void *page, uint32_t pageNumber, int operation);
// Writing without touching the caller's page: gives the enciphered copy (nonce included) in
// the context's output buffer, or the page itself when the chosen state has no key.
const void *PSqlCodecEncodePage(PSqlCodec *codec, const void *page, uint32_t pageNumber,
                                int operation);

// Sets the key of the main database of a connection: 5 inside a transaction, 0 without change
// when a codec is already attached, else attaches one (7 when out of memory).
int PSqlCodecSetKey(sqlite3 *db, const void *key, int length);
// Attaches a codec keyed with the key text to database index databaseIndex of the connection,
// releasing a previous one, and asks for the algorithm's reserved bytes per page. A database
// without a file answers 0 and gets no codec; a non-empty key for a database that the file
// layer does not serve answers 1, as its pages could not be enciphered.
int PSqlCodecAttach(sqlite3 *db, int databaseIndex, const void *key, int length);
// The stored key text of a database and its length; null and 0 without codec.
void PSqlCodecGetKey(sqlite3 *db, int databaseIndex, const void **key, int *length);
