#pragma once
// 20-byte SHA-1 digests: the standard one (FIPS 180-1) from libgcrypt, and the variant that reads
// every 32-bit message word least significant byte first (sha1le.h), on which data scrambled by
// the codec depends.
#include <cstddef>
#include <cstdint>

// Digest kinds of Sha1Digest.
enum : int {
    SHA1_KIND_LITTLE_ENDIAN_WORDS = 0,
    SHA1_KIND_STANDARD = 1,
};

// Results of Sha1Digest beside 0.
enum : int {
    SHA1_ERR_UNAVAILABLE = 1, // the digest library could not start
    SHA1_ERR_UNKNOWN_KIND = 12,
};

constexpr size_t SHA1_DIGEST_SIZE = 20;

// Gives the 20-byte digest of a buffer: kind 1 standard SHA-1, kind 0 the little-endian-word
// variant. Returns 0, 12 for any other kind, or 1 when the library could not start (nothing
// written on failure).
int Sha1Digest(const void *data, size_t length, uint8_t digest[SHA1_DIGEST_SIZE], int kind);

// One piece of a message whose standard SHA-1 is wanted without joining the pieces first.
struct Sha1Piece {
    const void *data;
    size_t length;
};

// The standard SHA-1 of the pieces one after the other; false when the library could not start.
bool Sha1DigestPieces(const Sha1Piece *pieces, size_t count, uint8_t digest[SHA1_DIGEST_SIZE]);
