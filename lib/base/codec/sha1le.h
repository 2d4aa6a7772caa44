#pragma once
// The SHA-1 variant that reads each 32-bit message word (the padding and the bit count
// included) least significant byte first; everything else is SHA-1 as published. It is no
// standard digest, so no library has it: data scrambled with codec type 2 depends on it, and a
// standard SHA-1 must never be put in its place.
#include <cstddef>
#include <cstdint>

constexpr size_t SHA1LE_DIGEST_SIZE = 20;

// Incremental state of the variant.
struct Sha1LeState {
    uint32_t m_h[5];
    uint64_t m_totalBytes;
    uint8_t m_block[64];
    size_t m_blockUsed;
};

void Sha1LeInit(Sha1LeState &state);
void Sha1LeUpdate(Sha1LeState &state, const void *data, size_t length);
void Sha1LeFinal(Sha1LeState &state, uint8_t digest[SHA1LE_DIGEST_SIZE]);

// The variant's digest of one buffer.
void Sha1LeDigest(const void *data, size_t length, uint8_t digest[SHA1LE_DIGEST_SIZE]);
