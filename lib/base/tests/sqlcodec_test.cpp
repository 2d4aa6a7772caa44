// The ciphers and the page transform that every enciphered database on disk depends on.
#include "base/codec/gcryptcipher.h"
#include "base/codec/sha1.h"
#include "base/sql/psqlcodec.h"

#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> FromHex(const std::string &hex)
{
    std::vector<uint8_t> out;
    for (size_t k = 0; k + 1 < hex.size(); k += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(k, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const uint8_t *data, size_t length)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t k = 0; k < length; ++k) {
        out += kHex[data[k] >> 4];
        out += kHex[data[k] & 15];
    }
    return out;
}

struct CodecDeleter {
    void operator()(PSqlCodec *codec) const { PSqlCodecFree(codec); }
};
using CodecPtr = std::unique_ptr<PSqlCodec, CodecDeleter>;

CodecPtr MakeCodec(const std::string &key, int pageSize, int reserved)
{
    CodecPtr codec(PSqlCodecCreate(key.data(), static_cast<int>(key.size())));
    EXPECT_TRUE(codec);
    EXPECT_TRUE(PSqlCodecSetPageLayout(codec.get(), pageSize, reserved));
    return codec;
}

const std::string kHex40 = "A9993E364706816ABA3E25717850C26C9CD0D89D";

// A library cipher handle for AES with a key of 16 or 32 bytes in the given mode.
GcryptCipher AesCipher(const std::vector<uint8_t> &key, int mode)
{
    GcryptCipher cipher;
    EXPECT_TRUE(cipher.Open(key.size() == 32 ? GCRY_CIPHER_AES256 : GCRY_CIPHER_AES128, mode));
    EXPECT_TRUE(cipher.SetKey(key.data(), key.size()));
    return cipher;
}

} // namespace

TEST(AesTest, EncryptsTheFips197Vectors)
{
    struct Case {
        const char *key, *plain, *cipher;
    } cases[] = {
        // Appendix B, Appendix C.1 (AES-128) and C.3 (AES-256).
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<uint8_t> key = FromHex(c.key), plain = FromHex(c.plain);
        GcryptCipher aes = AesCipher(key, GCRY_CIPHER_MODE_ECB);
        uint8_t out[16];
        ASSERT_TRUE(aes.Encrypt(out, plain.data(), 16));
        EXPECT_EQ(ToHex(out, 16), c.cipher);
        ASSERT_TRUE(aes.Encrypt(plain.data(), plain.data(), 16)); // in place
        EXPECT_EQ(ToHex(plain.data(), 16), c.cipher);
    }
    GcryptCipher aes;
    ASSERT_TRUE(aes.Open(GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_OFB));
    uint8_t key24[24] = {};
    EXPECT_FALSE(aes.SetKey(key24, sizeof(key24)));
}

TEST(AesTest, ChainsInOutputFeedbackModeAsPublished)
{
    // NIST SP 800-38A, F.4.1: the OFB output blocks are repeated encryptions of the IV, which
    // is what enciphering zero bytes gives.
    std::vector<uint8_t> key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    std::vector<uint8_t> iv = FromHex("000102030405060708090a0b0c0d0e0f");
    GcryptCipher aes = AesCipher(key, GCRY_CIPHER_MODE_OFB);
    ASSERT_TRUE(aes.SetIv(iv.data(), iv.size()));
    uint8_t stream[32] = {};
    ASSERT_TRUE(aes.Encrypt(stream, stream, sizeof(stream)));
    EXPECT_EQ(ToHex(stream, 16), "50fe67cc996d32b6da0937e99bafec60");
    EXPECT_EQ(ToHex(stream + 16, 16), "d9a4dada0892239f6b8b3d7680e15674");
    // A new IV starts the stream again, as every page does.
    ASSERT_TRUE(aes.SetIv(iv.data(), iv.size()));
    uint8_t again[16] = {};
    ASSERT_TRUE(aes.Encrypt(again, again, sizeof(again)));
    EXPECT_EQ(ToHex(again, 16), "50fe67cc996d32b6da0937e99bafec60");
}

TEST(Rc4Test, ClassicKeySetUpMatchesKnownStreams)
{
    // The library's ARCFOUR is classic RC4 (256 scheduling steps, then i = j = 0); the page
    // stream's 512-step schedule cannot be had from it, which is why the page codec keeps its own.
    // The library refuses keys shorter than 40 bits.
    struct Case {
        std::string key, plain, cipher; // cipher empty: the key is refused
    } cases[] = {
        {"Key", "Plaintext", ""},
        {"Wiki", "pedia", ""},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
        {"\x01\x02\x03\x04\x05", std::string(16, '\0'), "b2396305f03dc027ccc3524a0a1118a8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(ToHex(reinterpret_cast<const uint8_t *>(c.key.data()), c.key.size()));
        GcryptCipher rc4;
        ASSERT_TRUE(rc4.Open(GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM));
        if (c.cipher.empty()) {
            EXPECT_FALSE(rc4.SetKey(c.key.data(), c.key.size()));
            continue;
        }
        ASSERT_TRUE(rc4.SetKey(c.key.data(), c.key.size()));
        std::vector<uint8_t> stream(c.plain.begin(), c.plain.end());
        ASSERT_TRUE(rc4.Encrypt(stream.data(), stream.data(), stream.size()));
        EXPECT_EQ(ToHex(stream.data(), stream.size()), c.cipher);
    }
}

TEST(SqlCodecKeyTest, ParsesPrefixAndRepeatsKeyMaterial)
{
    auto repeat = [](const std::string &material, size_t length) {
        std::string out;
        while (out.size() < length)
            out += material;
        return out.substr(0, length);
    };
    struct Case {
        std::string text;
        int algorithm, prefixLength, storedLength;
        std::string material;
    } cases[] = {
        {"aes128:" + kHex40, PSQL_CODEC_AES128, 7, 23, kHex40.substr(0, 16)},
        {"aes256:" + kHex40, PSQL_CODEC_AES256, 7, 39, kHex40.substr(0, 32)},
        {"rc4:" + kHex40, PSQL_CODEC_RC4, 4, 44, repeat(kHex40, 256)},
        {kHex40, PSQL_CODEC_AES128, 0, 16, kHex40.substr(0, 16)},
        {"rc4:", PSQL_CODEC_AES128, 0, 4, "rc4:rc4:rc4:rc4:"},
        {"aes256:", PSQL_CODEC_AES128, 0, 7, repeat("aes256:", 16)},
        {"RC4:abcd", PSQL_CODEC_AES128, 0, 8, "RC4:abcdRC4:abcd"},
        {"abcde", PSQL_CODEC_AES128, 0, 5, "abcdeabcdeabcdea"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        PSqlCodecKeyState state;
        PSqlCodecParseKey(state, c.text.data(), static_cast<int>(c.text.size()));
        ASSERT_FALSE(state.m_noKey);
        EXPECT_EQ(state.m_algorithm, c.algorithm);
        EXPECT_EQ(state.m_prefixLength, c.prefixLength);
        EXPECT_EQ(state.m_storedKeyLength, c.storedLength);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(state.m_key), c.prefixLength),
                  c.text.substr(0, c.prefixLength));
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(state.m_key) + c.prefixLength,
                              c.material.size()),
                  c.material);
    }
    PSqlCodecKeyState empty;
    PSqlCodecParseKey(empty, "", 0);
    EXPECT_TRUE(empty.m_noKey);
    EXPECT_EQ(PSqlCodecReservedBytes(PSQL_CODEC_RC4), 4);
    EXPECT_EQ(PSqlCodecReservedBytes(PSQL_CODEC_AES256), 12);
}

TEST(SqlCodecPageTest, KeystreamFollowsTheStoredLayout)
{
    // A zero page enciphers to the bare keystream, which is rebuilt here from the ciphers
    // themselves: IV = page number little-endian, then the nonce from the page's tail.
    const uint32_t pageNumber = 0x01020304;
    struct Case {
        std::string key;
        int reserved;
        int pageSize;
    } cases[] = {{"aes128:" + kHex40, 12, 1024}, {"aes256:" + kHex40, 12, 1024},
                 {"aes128:" + kHex40, 4, 1024},  {"rc4:" + kHex40, 4, 1024},
                 {"rc4:" + kHex40, 12, 1024},
                 // Usable sizes that are no whole number of blocks or words, and large pages.
                 {"aes256:" + kHex40, 12, 4096}, {"aes128:" + kHex40, 255, 512},
                 {"aes128:" + kHex40, 0, 65536}, {"rc4:" + kHex40, 4, 4096},
                 {"rc4:" + kHex40, 255, 512},    {"rc4:" + kHex40, 0, 65536}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key + " reserved " + std::to_string(c.reserved) + " page " +
                     std::to_string(c.pageSize));
        const int pageSize = c.pageSize;
        CodecPtr codec = MakeCodec(c.key, pageSize, c.reserved);
        std::vector<uint8_t> page(pageSize, 0);
        const auto *out = static_cast<const uint8_t *>(
            PSqlCodecEncodePage(codec.get(), page.data(), pageNumber, PSQL_CODEC_OP_WRITE_DATABASE));
        ASSERT_TRUE(out);
        const int usable = pageSize - c.reserved;
        std::vector<uint8_t> iv = {4, 3, 2, 1};
        iv.insert(iv.end(), out + usable, out + pageSize);

        std::vector<uint8_t> expected(usable);
        const PSqlCodecKeyState &state = codec->m_keys[0];
        const uint8_t *material = state.m_key + state.m_prefixLength;
        if (state.m_algorithm == PSQL_CODEC_RC4) {
            uint8_t s[256], t[256];
            for (int k = 0; k < 256; ++k) {
                s[k] = static_cast<uint8_t>(k);
                t[k] = iv[k % iv.size()] ^ material[k];
            }
            int i = 0, j = 0;
            for (int step = 0; step < 512; ++step) {
                j = (j + s[i] + t[i]) & 255;
                std::swap(s[i], s[j]);
                i = (i + 1) & 255;
            }
            for (int k = 0; k < usable; ++k) {
                i = (i + 1) & 255;
                j = (j + s[i]) & 255;
                std::swap(s[i], s[j]);
                expected[k] = s[(s[i] + s[j]) & 255];
            }
        } else {
            // Block by block in the library's codebook mode, not through its feedback mode.
            const size_t keyLength = state.m_algorithm == PSQL_CODEC_AES256 ? 32 : 16;
            GcryptCipher aes =
                AesCipher(std::vector<uint8_t>(material, material + keyLength), GCRY_CIPHER_MODE_ECB);
            uint8_t block[16] = {};
            std::memcpy(block, iv.data(), std::min<size_t>(iv.size(), 16));
            for (int k = 0; k < usable; k += 16) {
                ASSERT_TRUE(aes.Encrypt(block, block, sizeof(block)));
                std::memcpy(expected.data() + k, block, std::min(16, usable - k));
            }
        }
        EXPECT_EQ(ToHex(out, usable), ToHex(expected.data(), usable));
    }
}

TEST(SqlCodecPageTest, Rc4PagesKeepTheirStoredBytes)
{
    // Digests of RC4 pages as stored databases hold them, taken from the page transform before
    // its generator was rewritten: any change to the stream, to the IV the schedule is run over
    // or to the clear header of page 1 shows here. Each page is a fixed pattern with its nonce in
    // the reserved bytes, deciphered in place (the same XOR as enciphering with that nonce).
    std::string allBytes = "rc4:";
    for (int k = 0; k < 256; ++k)
        allBytes += static_cast<char>(255 - k);
    struct Case {
        std::string key;
        int pageSize, reserved;
        uint32_t pageNumber;
        const char *digest; // SHA-1 of the whole page after the transform
    } cases[] = {
        // Page 1 (header in the clear), usable size 4 past a whole word.
        {"rc4:" + kHex40, 4096, 4, 1, "ddd6c417d6e6d392261448db1bd116e0d8ab5814"},
        {"rc4:" + kHex40, 1024, 4, 2, "3a0df17fa26867dca86463dd49757a3eef6ebd8d"},
        // An IV longer than the schedule; 257 usable bytes.
        {"rc4:" + kHex40, 512, 255, 0x01020304, "8cbddab27683cd0854433e21b9a13e844c9548f4"},
        // No nonce: the IV is the page number alone; a usable size of whole words.
        {"rc4:" + kHex40, 65536, 0, 0xFFFFFFFF, "df8b4f71f1180d755fbcd3ff625057058a01f3c2"},
        // Short key material, repeated; tails of 4, 7 and 1 bytes; every byte value as material.
        {"rc4:abc", 4096, 12, 7, "5c3773cf6a3e2ed5e3352bbb6612d3fc30794b0d"},
        {allBytes, 2048, 1, 1000, "1fda3a984bfda8e94bfae65f4cd361c55f577234"},
        {allBytes, 8192, 7, 0x80000001, "7829ceddcd268aa1090d30564ff8e3d3711c4775"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("page size " + std::to_string(c.pageSize) + " reserved " +
                     std::to_string(c.reserved) + " page " + std::to_string(c.pageNumber));
        CodecPtr codec = MakeCodec(c.key, c.pageSize, c.reserved);
        std::vector<uint8_t> page(c.pageSize);
        for (int k = 0; k < c.pageSize; ++k)
            page[k] = static_cast<uint8_t>(k * 131 + (k >> 8) * 7 + c.pageNumber);
        ASSERT_EQ(PSqlCodecPage(codec.get(), page.data(), c.pageNumber, PSQL_CODEC_OP_READ),
                  page.data());
        uint8_t digest[SHA1_DIGEST_SIZE];
        ASSERT_EQ(Sha1Digest(page.data(), page.size(), digest, SHA1_KIND_STANDARD), 0);
        EXPECT_EQ(ToHex(digest, sizeof(digest)), c.digest);
    }
}

TEST(SqlCodecPageTest, FreshNonceEachWriteAndPageOneHeaderInClear)
{
    for (const std::string &key : {"aes256:" + kHex40, "rc4:" + kHex40}) {
        SCOPED_TRACE(key);
        const int reserved = key[0] == 'r' ? 4 : 12;
        const int pageSize = 4096, usable = pageSize - reserved;
        CodecPtr codec = MakeCodec(key, pageSize, reserved);
        std::vector<uint8_t> plain(pageSize);
        for (int k = 0; k < pageSize; ++k)
            plain[k] = static_cast<uint8_t>(k * 7 + 1);

        std::vector<uint8_t> page = plain;
        auto *first = static_cast<uint8_t *>(
            PSqlCodecPage(codec.get(), page.data(), 1, PSQL_CODEC_OP_WRITE_DATABASE));
        ASSERT_TRUE(first);
        std::vector<uint8_t> once(first, first + pageSize);
        // The page in memory keeps its content and takes the nonce.
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + usable, page.begin()));
        EXPECT_TRUE(std::equal(once.begin() + usable, once.end(), page.begin() + usable));
        EXPECT_TRUE(std::equal(plain.begin() + 16, plain.begin() + 24, once.begin() + 16));
        EXPECT_FALSE(std::equal(plain.begin(), plain.begin() + 16, once.begin()));

        const auto *second = static_cast<const uint8_t *>(
            PSqlCodecEncodePage(codec.get(), plain.data(), 1, PSQL_CODEC_OP_WRITE_JOURNAL));
        std::vector<uint8_t> twice(second, second + pageSize);
        EXPECT_NE(once, twice);

        for (std::vector<uint8_t> stored : {once, twice}) {
            ASSERT_EQ(PSqlCodecPage(codec.get(), stored.data(), 1, PSQL_CODEC_OP_READ), stored.data());
            EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + usable, stored.begin()));
        }
        // Another page number gives another keystream for the same nonce.
        std::vector<uint8_t> moved = once;
        PSqlCodecPage(codec.get(), moved.data(), 2, PSQL_CODEC_OP_READ);
        EXPECT_FALSE(std::equal(plain.begin() + 24, plain.begin() + usable, moved.begin() + 24));
    }
}

TEST(SqlCodecPageTest, EmptyKeyPassesPagesUnchanged)
{
    CodecPtr codec = MakeCodec("", 512, 0);
    EXPECT_FALSE(PSqlCodecHasKey(codec.get()));
    std::vector<uint8_t> page(512, 0x5A);
    EXPECT_EQ(PSqlCodecPage(codec.get(), page.data(), 1, PSQL_CODEC_OP_WRITE_DATABASE), page.data());
    EXPECT_EQ(page, std::vector<uint8_t>(512, 0x5A));
    EXPECT_TRUE(codec->m_passThrough);
}
