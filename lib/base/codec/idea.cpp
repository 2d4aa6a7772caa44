/*
 * Expands the key into 52 subkeys once, in the constructor, and runs the forward block
 * transformation over them. Both feedback directions call that same transformation on an
 * eight-byte register and put ciphertext back into it, which is the output when enciphering and
 * the input when deciphering. The register is local to a call, so no feedback carries over from
 * one call to the next.
 */
#include "base/codec/idea.h"

#include <cstring>

namespace {

// Multiplication modulo 2^16 + 1, in which the word 0 stands for 2^16.
uint16_t Mul(uint16_t a, uint16_t b)
{
    // 2^16 is -1 modulo 2^16 + 1, so the product is -b; with b also 0 the cast leaves 1, which is
    // (-1) * (-1).
    if (a == 0)
        return uint16_t(0x10001 - b);
    if (b == 0)
        return uint16_t(0x10001 - a);
    // For the same reason hi * 2^16 + lo reduces to lo - hi, plus 1 when that borrows. With a = 2
    // and b = 0x8000, hi is 1 and lo is 0, giving 0 - 1 + 1 = 0, the word for 2^16.
    uint32_t p = uint32_t(a) * b;
    uint32_t lo = p & 0xFFFF;
    uint32_t hi = p >> 16;
    return uint16_t(lo - hi + (lo < hi ? 1 : 0));
}

} // namespace

IdeaCipher::IdeaCipher(const uint8_t key[IDEA_KEY_SIZE])
{
    // The 52 subkeys are successive 16-bit words of the key, which is rotated left by 25 bits
    // after every eight words.
    uint64_t hi = 0, lo = 0;
    for (int i = 0; i < 8; ++i) {
        hi = (hi << 8) | key[i];
        lo = (lo << 8) | key[8 + i];
    }
    int n = 0;
    while (n < 52) {
        for (int i = 0; i < 8 && n < 52; ++i) {
            uint64_t word = (i < 4) ? (hi >> (48 - 16 * i)) : (lo >> (48 - 16 * (i - 4)));
            m_subkeys[n++] = uint16_t(word);
        }
        // Both halves are computed from the old pair before either is replaced.
        uint64_t newHi = (hi << 25) | (lo >> 39);
        uint64_t newLo = (lo << 25) | (hi >> 39);
        hi = newHi;
        lo = newLo;
    }
}

IdeaCipher::~IdeaCipher()
{
    // The subkeys are keying material; do not leave them behind on the stack or heap.
    volatile uint16_t *p = m_subkeys;
    // The volatile pointer keeps the compiler from dropping these stores to a dying object.
    for (size_t i = 0; i < 52; ++i)
        p[i] = 0;
}

void IdeaCipher::EncryptBlock(const uint8_t in[IDEA_BLOCK_SIZE], uint8_t out[IDEA_BLOCK_SIZE]) const
{
    uint16_t x1 = uint16_t((in[0] << 8) | in[1]);
    uint16_t x2 = uint16_t((in[2] << 8) | in[3]);
    uint16_t x3 = uint16_t((in[4] << 8) | in[5]);
    uint16_t x4 = uint16_t((in[6] << 8) | in[7]);
    const uint16_t *z = m_subkeys;
    for (int round = 0; round < 8; ++round, z += 6) {
        x1 = Mul(x1, z[0]);
        x2 = uint16_t(x2 + z[1]);
        x3 = uint16_t(x3 + z[2]);
        x4 = Mul(x4, z[3]);
        uint16_t t0 = Mul(uint16_t(x1 ^ x3), z[4]);
        uint16_t t1 = Mul(uint16_t((x2 ^ x4) + t0), z[5]);
        t0 = uint16_t(t0 + t1);
        x1 ^= t1;
        x4 ^= t0;
        uint16_t swapped = uint16_t(x2 ^ t0);
        x2 = uint16_t(x3 ^ t1);
        x3 = swapped;
    }
    // The output transformation undoes the last round's swap of the middle words.
    uint16_t y1 = Mul(x1, z[0]);
    uint16_t y2 = uint16_t(x3 + z[1]);
    uint16_t y3 = uint16_t(x2 + z[2]);
    uint16_t y4 = Mul(x4, z[3]);
    out[0] = uint8_t(y1 >> 8);
    out[1] = uint8_t(y1);
    out[2] = uint8_t(y2 >> 8);
    out[3] = uint8_t(y2);
    out[4] = uint8_t(y3 >> 8);
    out[5] = uint8_t(y3);
    out[6] = uint8_t(y4 >> 8);
    out[7] = uint8_t(y4);
}

void IdeaCipher::CfbEncrypt(const uint8_t *in, uint8_t *out, size_t length) const
{
    uint8_t reg[IDEA_BLOCK_SIZE] = {};
    size_t used = IDEA_BLOCK_SIZE;
    for (size_t i = 0; i < length; ++i) {
        if (used == IDEA_BLOCK_SIZE) {
            EncryptBlock(reg, reg);
            used = 0;
        }
        uint8_t c = uint8_t(in[i] ^ reg[used]);
        reg[used++] = c;
        out[i] = c;
    }
}

void IdeaCipher::CfbDecrypt(const uint8_t *in, uint8_t *out, size_t length) const
{
    uint8_t reg[IDEA_BLOCK_SIZE] = {};
    size_t used = IDEA_BLOCK_SIZE;
    for (size_t i = 0; i < length; ++i) {
        if (used == IDEA_BLOCK_SIZE) {
            EncryptBlock(reg, reg);
            used = 0;
        }
        // The ciphertext byte is saved first because out may be in.
        uint8_t c = in[i];
        out[i] = uint8_t(c ^ reg[used]);
        reg[used++] = c;
    }
}
