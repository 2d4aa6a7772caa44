#pragma once
// SHA-1 (FIPS 180-1) and the variant that reads every 32-bit message word least significant byte
// first. Data scrambled by the codec depends on the variant, so both must stay exactly as they are.
#include <cstddef>
#include <cstdint>

// Digest kinds of Sha1Digest.
enum : int {
    SHA1_KIND_LITTLE_ENDIAN_WORDS = 0,
    SHA1_KIND_STANDARD = 1,
};

constexpr size_t SHA1_DIGEST_SIZE = 20;

// Incremental digest state; m_littleEndianWords selects the variant.
struct Sha1State {
    uint32_t m_h[5];
    uint64_t m_totalBytes;
    uint8_t m_block[64];
    size_t m_blockUsed;
    bool m_littleEndianWords;
};

void Sha1Init(Sha1State &state, bool littleEndianWords);
void Sha1Update(Sha1State &state, const void *data, size_t length);
void Sha1Final(Sha1State &state, uint8_t digest[SHA1_DIGEST_SIZE]);

// Gives the 20-byte digest of a buffer: kind 1 standard SHA-1, kind 0 the little-endian-word
// variant. Returns 0, or 12 for any other kind (nothing written).
int Sha1Digest(const void *data, size_t length, uint8_t digest[SHA1_DIGEST_SIZE], int kind);
