#include "base/codec/sha1le.h"

#include <cstring>

namespace {

uint32_t Rotl(uint32_t value, unsigned bits)
{
    return (value << bits) | (value >> (32 - bits));
}

uint32_t LoadLittleEndian(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void ProcessBlock(Sha1LeState &state, const uint8_t *block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = LoadLittleEndian(block + 4 * i);
    for (int i = 16; i < 80; ++i)
        w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = state.m_h[0], b = state.m_h[1], c = state.m_h[2], d = state.m_h[3], e = state.m_h[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t t = Rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = t;
    }
    state.m_h[0] += a;
    state.m_h[1] += b;
    state.m_h[2] += c;
    state.m_h[3] += d;
    state.m_h[4] += e;
}

} // namespace

void Sha1LeInit(Sha1LeState &state)
{
    state.m_h[0] = 0x67452301;
    state.m_h[1] = 0xEFCDAB89;
    state.m_h[2] = 0x98BADCFE;
    state.m_h[3] = 0x10325476;
    state.m_h[4] = 0xC3D2E1F0;
    state.m_totalBytes = 0;
    state.m_blockUsed = 0;
}

void Sha1LeUpdate(Sha1LeState &state, const void *data, size_t length)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    state.m_totalBytes += length;
    if (state.m_blockUsed > 0) {
        size_t take = sizeof(state.m_block) - state.m_blockUsed;
        if (take > length)
            take = length;
        std::memcpy(state.m_block + state.m_blockUsed, p, take);
        state.m_blockUsed += take;
        p += take;
        length -= take;
        if (state.m_blockUsed < sizeof(state.m_block))
            return;
        ProcessBlock(state, state.m_block);
        state.m_blockUsed = 0;
    }
    while (length >= 64) {
        ProcessBlock(state, p);
        p += 64;
        length -= 64;
    }
    if (length > 0) {
        std::memcpy(state.m_block, p, length);
        state.m_blockUsed = length;
    }
}

void Sha1LeFinal(Sha1LeState &state, uint8_t digest[SHA1LE_DIGEST_SIZE])
{
    // The padding and the big-endian bit count go through the same word reader as the data, so
    // they are read least significant byte first too.
    uint64_t bits = state.m_totalBytes * 8;
    uint8_t pad[72] = {0x80};
    size_t padLength = (state.m_blockUsed < 56) ? 56 - state.m_blockUsed : 120 - state.m_blockUsed;
    for (int i = 0; i < 8; ++i)
        pad[padLength + i] = uint8_t(bits >> (56 - 8 * i));
    uint64_t total = state.m_totalBytes;
    Sha1LeUpdate(state, pad, padLength + 8);
    state.m_totalBytes = total;
    for (int i = 0; i < 5; ++i) {
        digest[4 * i] = uint8_t(state.m_h[i] >> 24);
        digest[4 * i + 1] = uint8_t(state.m_h[i] >> 16);
        digest[4 * i + 2] = uint8_t(state.m_h[i] >> 8);
        digest[4 * i + 3] = uint8_t(state.m_h[i]);
    }
}

void Sha1LeDigest(const void *data, size_t length, uint8_t digest[SHA1LE_DIGEST_SIZE])
{
    Sha1LeState state;
    Sha1LeInit(state);
    Sha1LeUpdate(state, data, length);
    Sha1LeFinal(state, digest);
}
