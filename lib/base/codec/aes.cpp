#include "base/codec/aes.h"

#include <array>

namespace {

constexpr uint8_t Rotl8(uint8_t x, int shift)
{
    return static_cast<uint8_t>((x << shift) | (x >> (8 - shift)));
}

constexpr uint8_t Times2(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

struct AesTables {
    std::array<uint8_t, 256> sbox{};
    // te[k][x]: the S-box value of x multiplied into one column of MixColumns, rotated by k bytes.
    std::array<std::array<uint32_t, 256>, 4> te{};
};

// Builds the S-box from the multiplicative inverse in GF(2^8) and the affine map, walking the
// field with the generator 3 so that no inverse has to be searched for.
constexpr AesTables MakeTables()
{
    AesTables t;
    uint8_t p = 1;
    uint8_t q = 1;
    do {
        p = static_cast<uint8_t>(p ^ Times2(p)); // p * 3
        q = static_cast<uint8_t>(q ^ (q << 1));  // q / 3
        q = static_cast<uint8_t>(q ^ (q << 2));
        q = static_cast<uint8_t>(q ^ (q << 4));
        if (q & 0x80)
            q ^= 0x09;
        uint8_t x = static_cast<uint8_t>(q ^ Rotl8(q, 1) ^ Rotl8(q, 2) ^ Rotl8(q, 3) ^ Rotl8(q, 4));
        t.sbox[p] = static_cast<uint8_t>(x ^ 0x63);
    } while (p != 1);
    t.sbox[0] = 0x63;

    for (int i = 0; i < 256; ++i) {
        uint8_t s = t.sbox[i];
        uint8_t s2 = Times2(s);
        uint8_t s3 = static_cast<uint8_t>(s2 ^ s);
        uint32_t word = (uint32_t(s2) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | s3;
        for (int k = 0; k < 4; ++k) {
            t.te[k][i] = word;
            word = (word >> 8) | (word << 24);
        }
    }
    return t;
}

constexpr AesTables kTables = MakeTables();

uint32_t LoadBigEndian(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void StoreBigEndian(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t SubWord(uint32_t w)
{
    const auto &s = kTables.sbox;
    return (uint32_t(s[w >> 24]) << 24) | (uint32_t(s[(w >> 16) & 0xFF]) << 16) |
           (uint32_t(s[(w >> 8) & 0xFF]) << 8) | s[w & 0xFF];
}

} // namespace

bool Aes::SetKey(const uint8_t *key, size_t keyLength)
{
    if (!key || (keyLength != 16 && keyLength != 32))
        return false;
    const int nk = static_cast<int>(keyLength / 4);
    m_rounds = nk + 6;
    const int total = 4 * (m_rounds + 1);
    for (int i = 0; i < nk; ++i)
        m_roundKeys[i] = LoadBigEndian(key + 4 * i);
    uint8_t rcon = 1;
    for (int i = nk; i < total; ++i) {
        uint32_t temp = m_roundKeys[i - 1];
        if (i % nk == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
            rcon = Times2(rcon);
        } else if (nk > 6 && i % nk == 4) {
            temp = SubWord(temp);
        }
        m_roundKeys[i] = m_roundKeys[i - nk] ^ temp;
    }
    return true;
}

void Aes::EncryptBlock(const uint8_t in[AES_BLOCK_SIZE], uint8_t out[AES_BLOCK_SIZE]) const
{
    const auto &te = kTables.te;
    const auto &sb = kTables.sbox;
    const uint32_t *rk = m_roundKeys;
    uint32_t s0 = LoadBigEndian(in) ^ rk[0];
    uint32_t s1 = LoadBigEndian(in + 4) ^ rk[1];
    uint32_t s2 = LoadBigEndian(in + 8) ^ rk[2];
    uint32_t s3 = LoadBigEndian(in + 12) ^ rk[3];
    for (int round = 1; round < m_rounds; ++round) {
        rk += 4;
        uint32_t t0 = te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 0xFF] ^ te[2][(s2 >> 8) & 0xFF] ^ te[3][s3 & 0xFF] ^ rk[0];
        uint32_t t1 = te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 0xFF] ^ te[2][(s3 >> 8) & 0xFF] ^ te[3][s0 & 0xFF] ^ rk[1];
        uint32_t t2 = te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 0xFF] ^ te[2][(s0 >> 8) & 0xFF] ^ te[3][s1 & 0xFF] ^ rk[2];
        uint32_t t3 = te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 0xFF] ^ te[2][(s1 >> 8) & 0xFF] ^ te[3][s2 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return ((uint32_t(sb[a >> 24]) << 24) | (uint32_t(sb[(b >> 16) & 0xFF]) << 16) |
                (uint32_t(sb[(c >> 8) & 0xFF]) << 8) | sb[d & 0xFF]) ^ k;
    };
    StoreBigEndian(out, last(s0, s1, s2, s3, rk[0]));
    StoreBigEndian(out + 4, last(s1, s2, s3, s0, rk[1]));
    StoreBigEndian(out + 8, last(s2, s3, s0, s1, rk[2]));
    StoreBigEndian(out + 12, last(s3, s0, s1, s2, rk[3]));
}
