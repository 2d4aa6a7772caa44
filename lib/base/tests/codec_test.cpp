/*
 * Checks the digests, the IDEA cipher, the byte codec and the password fields against fixed
 * vectors, against results recomputed step by step, and against each other. Most codec cases go
 * through Encode or Decode into Code, which calls the library, checks its output arguments, copies
 * the result and frees the library's buffer. Pattern supplies repeatable input, so comparisons
 * between two encodings are exact. The codec keys are state shared between calls: the tests that
 * replace them with SetCodecKeys put the defaults back with ResetCodecKeys, because later
 * encodings depend on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/codec/codeckeys.h"
#include "base/codec/codeckeysscope.h"
#include "base/codec/datacodec.h"
#include "base/codec/gcryptcipher.h"
#include "base/codec/ideacfb.h"
#include "base/codec/passworddigest.h"
#include "base/codec/sha1.h"
#include "base/codec/sha1le.h"

#include <gcrypt.h>
#include <zlib.h>

#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

std::string ToText(const Bytes &b)
{
    return std::string(b.begin(), b.end());
}

// Reads two digits per byte, so "00ab" gives 0x00, 0xAB. An odd digit at the end is dropped, and
// writing the bound as i + 1 < size keeps an empty string from wrapping below zero.
Bytes FromHex(const std::string &hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes the high half of the byte first and in lower case (0xAB gives "ab"), so expected strings
// compared with it must be lower case too.
std::string ToHex(const uint8_t *p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Outcome of one codec call, held in memory of its own so that it outlives the library's buffer.
// On failure data stays empty and only rc has meaning.
struct CodecResult {
    int rc;
    Bytes data;
    bool zeroTerminated; // text encoders: at least one zero byte behind the returned length
};

// Runs one call in either direction and checks the output contract along the way: a failure must
// leave a null pointer and length 0, a success must give a non-null pointer even when the result
// is empty.
CodecResult Code(bool encode, const Bytes &in, int32_t type)
{
    // Both outputs start with values that no failed call may leave behind. Starting from null and
    // 0 would hide a codec that returns an error without clearing them.
    uint8_t *out = reinterpret_cast<uint8_t *>(1);
    uint32_t outLength = 12345;
    int rc = encode ? DataCodecEncode(in.data(), uint32_t(in.size()), &out, &outLength, type)
                    : DataCodecDecode(in.data(), uint32_t(in.size()), &out, &outLength, type);
    CodecResult r{rc, {}, false};
    if (rc != 0) {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(outLength, 0u);
        return r;
    }
    EXPECT_NE(out, nullptr);
    r.data.assign(out, out + outLength);
    // Only the text encoders promise bytes behind the result.
    bool text = encode && (type == 8 || type == 9 || type == 10 || type == 104);
    // The order of the condition matters: out[outLength] lies one past the result and is read only
    // for the text encoders, where that byte must exist. For the other types the read could leave
    // the buffer.
    r.zeroTerminated = text && out[outLength] == 0;
    DataCodecFree(out);
    return r;
}

CodecResult Encode(const Bytes &in, int32_t type) { return Code(true, in, type); }
CodecResult Decode(const Bytes &in, int32_t type) { return Code(false, in, type); }

// A linear congruential generator, so the same seed gives the same bytes on every run, and a
// shorter pattern is a prefix of a longer one. Seed 1 steps to 0x41C67EA6 and yields 0xC6 first.
// Bits 16 to 23 are used because the low bits of such a generator repeat after short periods. The
// unsigned product wraps by definition.
Bytes Pattern(size_t n, uint32_t seed = 1)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

// Keeps key material out of failure messages: compare, never print.
bool SameBytes(const uint8_t *a, const uint8_t *b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// The accepted type numbers: 0 and 1 copy, 2 and 7 scramble, 3 and 6 compress, 5 is IDEA, 8 to 10
// are hex, base32 and base64 text, and 100 to 104 are chains of those. The gap at 4 is deliberate
// here, since 4 must be rejected as unknown.
const int32_t kAllTypes[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 100, 101, 102, 103, 104};

// Kind 1 is standard SHA-1. The lengths reach different padding cases: 56 bytes plus the marker
// and the 8-byte length make 65, which spills into a second block, while 1000000 bytes are exactly
// 15625 blocks and need a whole block of padding.
TEST(Sha1, StandardVectors)
{
    struct Case {
        std::string input;
        const char *digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto &c : cases) {
        uint8_t digest[20];
        ASSERT_EQ(Sha1Digest(c.input.data(), c.input.size(), digest, 1), 0);
        EXPECT_EQ(ToHex(digest, 20), c.digest) << "input length " << c.input.size();
    }
}

// Kind 0 gives another digest for the same input. It is not the standard digest with its words
// swapped (a9993e36 would become 363e99a9, not 14c20690), so one can't be derived from the other.
TEST(Sha1, LittleEndianWordVariant)
{
    uint8_t digest[20];
    ASSERT_EQ(Sha1Digest("abc", 3, digest, 0), 0);
    EXPECT_EQ(ToHex(digest, 20), "14c20690f653fb16396e4f804c9dafb46e513d4f");
}

TEST(Sha1, UnknownKindWritesNothing)
{
    uint8_t digest[20];
    // The fill value makes a stray write visible, even a write of zeros. Kinds on both sides of
    // the valid 0 and 1 must return 12 and leave the buffer alone.
    std::memset(digest, 0xEE, sizeof(digest));
    EXPECT_EQ(Sha1Digest("abc", 3, digest, 2), 12);
    EXPECT_EQ(Sha1Digest("abc", 3, digest, -1), 12);
    for (uint8_t b : digest)
        EXPECT_EQ(b, 0xEE);
}

TEST(Sha1, IncrementalFeedingMatchesOneShot)
{
    Bytes data = Pattern(1000);
    for (bool le : {false, true}) {
        uint8_t whole[20];
        Sha1Digest(data.data(), data.size(), whole, le ? 0 : 1);
        // Piece sizes that straddle the 64-byte block and the 56-byte padding boundary.
        for (size_t piece : {1u, 7u, 55u, 56u, 63u, 64u, 65u, 200u}) {
            uint8_t parts[20];
            if (le) {
                Sha1LeState state;
                Sha1LeInit(state);
                // The last piece is cut to what is left: with pieces of 7, 142 of them cover 994
                // bytes and the final one holds 6.
                for (size_t off = 0; off < data.size(); off += piece)
                    Sha1LeUpdate(state, data.data() + off, std::min(piece, data.size() - off));
                Sha1LeFinal(state, parts);
            } else {
                // The pieces only point into data, so data must stay alive and unchanged until the
                // digest is done.
                std::vector<Sha1Piece> pieces;
                for (size_t off = 0; off < data.size(); off += piece)
                    pieces.push_back({data.data() + off, std::min(piece, data.size() - off)});
                ASSERT_TRUE(Sha1DigestPieces(pieces.data(), pieces.size(), parts));
            }
            EXPECT_EQ(ToHex(parts, 20), ToHex(whole, 20)) << "piece " << piece << " le " << le;
        }
    }
}

TEST(Sha1, FirstUseFromManyThreadsAtOnce)
{
    // Each test runs in a process of its own, so these threads race to start the library.
    const std::string expected = "a9993e364706816aba3e25717850c26c9cd0d89d";
    // Sized before the threads start, so each thread writes its own element without a lock and
    // nothing is reallocated under it. A failed digest leaves its string empty, which the
    // comparison after the joins reports.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&results, t] {
            uint8_t digest[20];
            if (Sha1Digest("abc", 3, digest, 1) == 0)
                results[t] = ToHex(digest, 20);
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const std::string &result : results)
        EXPECT_EQ(result, expected);
}

// One IDEA block, through the library's electronic-codebook mode.
Bytes IdeaBlock(const Bytes &key, const uint8_t *plain)
{
    // Codebook mode has no chaining, so this returns the bare block transformation. The cipher is
    // opened first, then keyed, then used.
    GcryptCipher cipher;
    Bytes out(8);
    EXPECT_TRUE(cipher.Open(GCRY_CIPHER_IDEA, GCRY_CIPHER_MODE_ECB));
    EXPECT_TRUE(cipher.SetKey(key.data(), key.size()));
    EXPECT_TRUE(cipher.Encrypt(out.data(), plain, 8));
    return out;
}

// Besides checking the library, this establishes that IdeaBlock is correct, which the cipher
// feedback test relies on to build its expected key stream.
TEST(Idea, PublishedBlockVectors)
{
    struct Case {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"00010002000300040005000600070008", "0000000100020003", "11fbed2b01986de5"},
        {"000102030405060708090a0b0c0d0e0f", "db2d4a92aa68273f", "0011223344556677"},
        {"2bd6459f82c5b300952c49104881ff48", "f129a6601ef62a47", "ea024714ad5c4d84"},
        {"00112233445566778899aabbccddeeff", "0001020304050607", "ed732271a7b39f47"},
        {"00112233445566778899aabbccddeeff", "08090a0b0c0d0e0f", "5b4b2b6719f194bf"},
    };
    for (const auto &c : cases) {
        Bytes key = FromHex(c.key), plain = FromHex(c.plain);
        Bytes out = IdeaBlock(key, plain.data());
        EXPECT_EQ(ToHex(out.data(), 8), c.cipher) << c.key;
    }
}

// Rebuilds the mode by hand: encrypt the register, XOR the result with the plain bytes, then load
// the ciphertext just produced into the register. The 21 bytes split into 8, 8 and 5, so a short
// last block is covered as well.
TEST(Idea, CipherFeedbackChainsOnCiphertextFromZeroRegister)
{
    Bytes key = FromHex("000102030405060708090a0b0c0d0e0f");
    Bytes plain = Pattern(21);
    Bytes out(plain.size());
    ASSERT_TRUE(IdeaCfbEncrypt(key.data(), plain.data(), out.data(), plain.size()));

    // The zero register is the starting value of the chain. Since it is fixed, the same key and
    // plain text give the same ciphertext on every call.
    uint8_t reg[8] = {};
    for (size_t off = 0; off < plain.size(); off += 8) {
        Bytes stream = IdeaBlock(key, reg);
        size_t n = std::min<size_t>(8, plain.size() - off);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(out[off + i], plain[off + i] ^ stream[i]) << "byte " << off + i;
        // Copies only n bytes. For the final 5-byte block the rest of the register keeps older
        // bytes, which does no harm because the loop ends there.
        std::memcpy(reg, out.data() + off, n);
    }
    Bytes back(out.size());
    ASSERT_TRUE(IdeaCfbDecrypt(key.data(), out.data(), back.data(), out.size()));
    EXPECT_EQ(back, plain);
    // In place, both ways.
    Bytes inPlace = plain;
    ASSERT_TRUE(IdeaCfbEncrypt(key.data(), inPlace.data(), inPlace.data(), inPlace.size()));
    EXPECT_EQ(inPlace, out);
    ASSERT_TRUE(IdeaCfbDecrypt(key.data(), inPlace.data(), inPlace.data(), inPlace.size()));
    EXPECT_EQ(inPlace, plain);
}

TEST(DataCodec, EveryTypeRoundTripsAtBlockEdges)
{
    for (int32_t type : kAllTypes) {
        // The lengths lie around the 8-byte IDEA block and the 20-byte scramble block, with larger
        // ones that make the buffers grow. Length 0 may pass a null data pointer, which is
        // accepted as long as the length is 0 too.
        for (size_t n : {0u, 1u, 7u, 8u, 9u, 19u, 20u, 21u, 40u, 41u, 4096u, 32768u, 100000u}) {
            Bytes plain = Pattern(n, uint32_t(n + type));
            CodecResult enc = Encode(plain, type);
            ASSERT_EQ(enc.rc, 0) << "type " << type << " length " << n;
            CodecResult dec = Decode(enc.data, type);
            ASSERT_EQ(dec.rc, 0) << "type " << type << " length " << n;
            EXPECT_EQ(dec.data, plain) << "type " << type << " length " << n;
        }
    }
}

TEST(DataCodec, KeyedTypesKeepTheirStoredBytes)
{
    // Images written by earlier builds: stored files and blobs hold exactly these bytes, so
    // they must decode to the input and the input must encode to them. The chains' images also
    // hold the compression libraries' output; a new version of those could change only that.
    std::string text;
    // Whole lines are added until at least 300 characters are reached: 18 lines give 308, and the
    // resize cuts the last one short. The chain images depend on this exact text, so a change here
    // invalidates them.
    for (int k = 0; text.size() < 300; ++k)
        text += "frame " + std::to_string(k) + " rpm " + std::to_string(800 + 37 * k) + "\n";
    text.resize(300);
    struct Case {
        int32_t type;
        const char *image;
    } cases[] = {
        {2,
         "c6a2c60ccee82d645dc60a64e3d9d1e51f7e81daecd3211fff30f6c1266de29630a9abd105305036615de4fe"
         "385c8a14be1aaa7d97557601c54eb50e9339c396d5ed6b37f1ee"},
        {5,
         "8889b1b010c4c1fbc07fce5ae23448485e8323bc98efd581f233fbfd70234a3ee325d5ef069cd70df034e736"
         "d2e4a9d877166b3952c103d24f1afef8ecac571bdcf11020817c"},
        {7,
         "c6a2c60ccee82d645dc60a64e3d9d1e51f7e81da09ea9fb75b0db287366443d5032e6565d0716c8828349b49"
         "67133f9549f5404732f1e4e2a0281cc7d58db0417ba98c712426"},
        {100,
         "0c711f8def6db5b9412c8bf6ddfa7eea600ee05fb19d816343c62e0f71de2bc35ed81ff4fbd69da8a8b42820"
         "52846aa9e3c3bfb4eb35f0a54dd2a3818f69641102c86b47302a43e686bfb469c96995aac7e969ed5c0a5480"
         "1451f20dcfcdb1df5849c5573fe5d352902173554156a3897d74ebf10f1030ece194e2c28a70d2921fd6c4f7"},
        {101,
         "36b74a726f212fafe9f07934f5ec934615f5fe6c8dba5e47775bad633316c197f15ee0ff7367cd8e6fdcc281"
         "5ba82d19ad877a0ccac489c03aacecffd001eaeda37b6f1570860c14325b32ad08e06d4cc619917cc275ddb2"
         "84f6098736c70a11f4e67d195a8387e8622cd21c5de6f0c505a21c61"},
        {102,
         "0c711f8def6db5b9412c8bf6ddfa7eea600ee05f40ac63ddfdfda534093cee8f48915bf25ca0c3255c9b8bbe"
         "4fb3a333f907639707d3ee0a0dc2be3e788dacb78e23d241cc59f68608d9399f92bdac14117c08d34abe690f"
         "56d516b9b45b9ebcd39ac0f1186008294535f73ff70b034e5f81dbe8517fb92022a3b584955247d2dc5ee211"},
        {103,
         "36b74a726f212fafe9f07934f5ec934615f5fe6c283932cd1444b0b0de079cf828e899e96e692ead69ecee86"
         "6035dfa3185ee4f50ddc14f03faf15685b645225c1aac3c52a2170064c965e2acb6570b4ebc2513c3714b026"
         "9783ce4b069af06c41e9bd126c132500bf7cf877870a8538da107547"},
    };
    for (const Case &c : cases) {
        // The plain types use 70 bytes, which is three scramble blocks plus 10 and eight IDEA
        // blocks plus 6, so partial blocks are included. The chains get text because they begin
        // with compression.
        const Bytes plain = c.type < 100 ? Pattern(70, 5) : ToBytes(text);
        CodecResult dec = Decode(FromHex(c.image), c.type);
        ASSERT_EQ(dec.rc, 0) << "type " << c.type;
        EXPECT_EQ(dec.data, plain) << "type " << c.type;
        CodecResult enc = Encode(plain, c.type);
        ASSERT_EQ(enc.rc, 0) << "type " << c.type;
        EXPECT_EQ(ToHex(enc.data.data(), enc.data.size()), c.image) << "type " << c.type;
    }
}

// The copying, scrambling and IDEA types keep the length, with no header or padding, even for 41
// bytes that fill no whole number of blocks. Text grows by groups: 41 / 5 rounds up to 9 groups of
// 8 characters, and 41 / 3 to 14 groups of 4.
TEST(DataCodec, OutputLengths)
{
    Bytes plain = Pattern(41);
    for (int32_t type : {0, 1, 2, 5, 7})
        EXPECT_EQ(Encode(plain, type).data.size(), 41u) << type;
    EXPECT_EQ(Encode(plain, 8).data.size(), 82u);
    EXPECT_EQ(Encode(plain, 9).data.size(), 72u);  // 9 groups of 5
    EXPECT_EQ(Encode(plain, 10).data.size(), 56u); // 14 groups of 3
}

TEST(DataCodec, CopyTypesAreIdentity)
{
    Bytes plain = Pattern(33);
    for (int32_t type : {0, 1}) {
        EXPECT_EQ(Encode(plain, type).data, plain);
        EXPECT_EQ(Decode(plain, type).data, plain);
    }
}

TEST(DataCodec, UnknownTypesFailBothWaysWithoutOutput)
{
    Bytes plain = Pattern(10);
    // 256 and 359 equal 0 and 103 once cut to 8 bits, so a type number narrowed to a byte would be
    // taken for a known one. The code 13 keeps an unknown type apart from bad data, which gives 1.
    for (int32_t type : {-1, 4, 11, 50, 99, 105, 256, 359}) {
        EXPECT_EQ(Encode(plain, type).rc, 13) << type;
        EXPECT_EQ(Decode(plain, type).rc, 13) << type;
        EXPECT_FALSE(DataCodecIsKnownType(type));
    }
}

TEST(DataCodec, NullOutputArgumentsFail)
{
    uint8_t *out = nullptr;
    uint32_t length = 0;
    EXPECT_EQ(DataCodecEncode("ab", 2, nullptr, &length, 0), 1);
    EXPECT_EQ(DataCodecEncode("ab", 2, &out, nullptr, 0), 1);
    EXPECT_EQ(DataCodecEncode(nullptr, 2, &out, &length, 0), 1);
    // A null input is an error only together with a nonzero length. With length 0 the call
    // succeeds, and its output still has to be freed.
    EXPECT_EQ(DataCodecEncode(nullptr, 0, &out, &length, 0), 0);
    DataCodecFree(out);
    DataCodecFree(nullptr);
}

// 19 bytes is one short of a scramble block, so the digest step has no influence yet and both
// types reduce to an XOR with the start of the seed.
TEST(DataCodec, ShortScrambleIsSeedXor)
{
    CodecKeys keys = GetDefaultCodecKeys();
    Bytes plain = Pattern(19);
    for (int32_t type : {2, 7}) {
        CodecResult enc = Encode(plain, type);
        ASSERT_EQ(enc.rc, 0);
        Bytes expected(19);
        for (size_t i = 0; i < 19; ++i)
            expected[i] = plain[i] ^ keys.m_scrambleSeed[i];
        EXPECT_TRUE(SameBytes(enc.data.data(), expected.data(), 19)) << "type " << type;
    }
    WipeCodecKeys(keys);
}

TEST(DataCodec, ScrambleKeysEachBlockWithDigestOfPreviousPlainBlock)
{
    CodecKeys keys = GetDefaultCodecKeys();
    Bytes plain = Pattern(45);
    // Pairs the codec type with the digest kind it chains on: type 2 uses kind 0 and type 7 uses
    // kind 1. Swapping them would make stored data unreadable.
    for (auto [type, kind] : {std::pair{2, 0}, std::pair{7, 1}}) {
        Bytes expected(plain.size());
        uint8_t key[20];
        std::memcpy(key, keys.m_scrambleSeed, 20);
        for (size_t off = 0; off < 40; off += 20) {
            uint8_t digest[20];
            Sha1Digest(plain.data() + off, 20, digest, kind);
            for (size_t i = 0; i < 20; ++i)
                expected[off + i] = plain[off + i] ^ key[i];
            // The next block's key is the digest of this block's plain bytes, not of its
            // ciphertext. A decoder therefore has to recover a block before it can handle the
            // following one.
            std::memcpy(key, digest, 20);
        }
        // The 5 bytes left over use the first 5 bytes of the key made from plain bytes 20 to 39.
        // Nothing is padded.
        for (size_t i = 40; i < 45; ++i)
            expected[i] = plain[i] ^ key[i - 40];
        CodecResult enc = Encode(plain, type);
        ASSERT_EQ(enc.rc, 0);
        EXPECT_TRUE(SameBytes(enc.data.data(), expected.data(), expected.size())) << "type " << type;
    }
    WipeCodecKeys(keys);
}

TEST(DataCodec, ScrambleChangeOfFirstByteReachesOnlyFirstByteAndNextBlock)
{
    Bytes a = Pattern(40), b = a;
    b[0] ^= 1;
    for (int32_t type : {2, 7}) {
        Bytes ea = Encode(a, type).data, eb = Encode(b, type).data;
        ASSERT_EQ(ea.size(), 40u);
        EXPECT_NE(ea[0], eb[0]);
        for (size_t i = 1; i < 20; ++i)
            EXPECT_EQ(ea[i], eb[i]) << i;
        size_t changed = 0;
        for (size_t i = 20; i < 40; ++i)
            changed += ea[i] != eb[i];
        // The second block's key is a digest of the altered first block, so nearly all 20 bytes
        // should differ. More than 10 is demanded because single bytes may agree by chance.
        EXPECT_GT(changed, 10u) << "type " << type;
    }
}

// The digest first takes effect at byte 20, so the two types give equal output for up to 20 bytes.
// At 21 bytes the difference rests on a single byte, where two digests could agree by chance. It
// holds for this fixed pattern, but a change to Pattern could upset it.
TEST(DataCodec, TwoScramblesAgreeUpToOneBlockAndDifferBeyond)
{
    for (size_t n : {5u, 20u}) {
        Bytes p = Pattern(n);
        EXPECT_EQ(Encode(p, 2).data, Encode(p, 7).data) << n;
    }
    Bytes p = Pattern(21);
    EXPECT_NE(Encode(p, 2).data, Encode(p, 7).data);
}

TEST(DataCodec, IdeaIsDeterministicAndBlockwiseCausal)
{
    Bytes a = Pattern(24), b = a;
    // Byte 10 lies in the second 8-byte block. The first block's ciphertext stays the same, byte
    // 10 itself changes, and the third block changes because its key stream is made from the
    // second block's ciphertext.
    b[10] ^= 0x80;
    Bytes ea = Encode(a, 5).data;
    EXPECT_EQ(ea, Encode(a, 5).data);
    Bytes eb = Encode(b, 5).data;
    EXPECT_TRUE(std::equal(ea.begin(), ea.begin() + 8, eb.begin()));
    EXPECT_NE(ea[10], eb[10]);
    EXPECT_FALSE(std::equal(ea.begin() + 16, ea.end(), eb.begin() + 16));
}

TEST(DataCodec, KeysFromSettingsReplaceTheDefaults)
{
    Bytes plain = Pattern(64);
    Bytes withDefaults = Encode(plain, 103).data;
    CodecKeys other = GetDefaultCodecKeys();
    other.m_ideaKey[0] ^= 1;
    other.m_scrambleSeed[0] ^= 1;
    SetCodecKeys(other);
    WipeCodecKeys(other);
    CodecResult changed = Encode(plain, 103);
    CodecResult misread = Decode(withDefaults, 103);
    // Both results are taken before this and compared after it, so the default keys are back in
    // place before the checks run. The last check decodes with them again.
    ResetCodecKeys();
    EXPECT_NE(changed.data, withDefaults);
    // With wrong keys the decoder may either report an error or return other bytes. Both count as
    // misread, and an error is compared as empty data.
    EXPECT_NE(misread.rc == 0 ? misread.data : Bytes(), plain);
    EXPECT_EQ(Decode(withDefaults, 103).data, plain);
}

TEST(DataCodec, AKeysScopeHoldsForItsOwnThreadOnly)
{
    Bytes plain = Pattern(64);
    Bytes withDefaults = Encode(plain, 103).data;
    CodecKeys other = GetDefaultCodecKeys();
    other.m_ideaKey[3] ^= 0x40;
    SetCodecKeys(other);
    Bytes withOther = Encode(plain, 103).data;
    ASSERT_NE(withOther, withDefaults);
    {
        // While this scope lives, this thread works with the default keys although other keys are
        // set for the process. A thread started inside it does not inherit the scope and encodes
        // with the process's keys.
        CodecKeysScope builtIn(GetDefaultCodecKeys());
        EXPECT_EQ(Encode(plain, 103).data, withDefaults);
        Bytes elsewhere;
        // Joined within the same statement, so elsewhere is completely written before it is read.
        std::thread([&] { elsewhere = Encode(plain, 103).data; }).join();
        EXPECT_EQ(elsewhere, withOther);
        {
            CodecKeysScope inner(other);
            EXPECT_EQ(Encode(plain, 103).data, withOther);
        }
        // Leaving the inner scope brings back the outer scope's keys, not the process's keys, so
        // scopes nest like a stack.
        EXPECT_EQ(Decode(withDefaults, 103).data, plain);
    }
    EXPECT_EQ(Encode(plain, 103).data, withOther);
    ResetCodecKeys();
    WipeCodecKeys(other);
}

TEST(DataCodec, CompressionOfEmptyInputIsAValidStream)
{
    for (int32_t type : {3, 6}) {
        CodecResult enc = Encode({}, type);
        ASSERT_EQ(enc.rc, 0);
        EXPECT_FALSE(enc.data.empty());
        CodecResult dec = Decode(enc.data, type);
        EXPECT_EQ(dec.rc, 0);
        EXPECT_TRUE(dec.data.empty());
    }
    Bytes z = Encode({}, 6).data;
    ASSERT_GE(z.size(), 2u);
    EXPECT_EQ(z[0], 0x78); // RFC 1950 header, deflate with a 32 KiB window
    Bytes bz = Encode({}, 3).data;
    // The bzip2 signature followed by its block size digit; 1 means blocks of 100 kB. Another
    // level would change the stored bytes.
    EXPECT_EQ(ToText(Bytes(bz.begin(), bz.begin() + 4)), "BZh1");
}

TEST(DataCodec, CompressionCompressesAndGrowsOnDecode)
{
    // Highly compressible input needs several growth steps past six times the stream.
    Bytes plain(3000000, 'x');
    for (int32_t type : {3, 6}) {
        CodecResult enc = Encode(plain, type);
        ASSERT_EQ(enc.rc, 0);
        EXPECT_LT(enc.data.size() * 100, plain.size());
        CodecResult dec = Decode(enc.data, type);
        ASSERT_EQ(dec.rc, 0);
        EXPECT_EQ(dec.data, plain);
    }
}

TEST(DataCodec, ZlibBytesAreThoseOfAOneShotCompressionOnEveryCall)
{
    // Stored files hold these bytes: reusing the compressor between calls must not change them.
    for (size_t n : {size_t(0), size_t(1), size_t(1000), size_t(32768), size_t(100000)}) {
        Bytes in = Pattern(n, uint32_t(n + 3));
        for (size_t i = 0; i < n; i += 3)
            in[i] = 'a'; // something to compress
        Bytes expected(compressBound(uLong(n)));
        // Goes in as the room available and comes back as the bytes written, so expected has to be
        // shrunk to it before the comparison.
        uLongf produced = uLongf(expected.size());
        ASSERT_EQ(compress2(expected.data(), &produced, in.data(), uLong(n), Z_DEFAULT_COMPRESSION), Z_OK);
        expected.resize(produced);
        for (int call = 0; call < 3; ++call) {
            CodecResult r = Encode(in, 6);
            ASSERT_EQ(r.rc, 0);
            EXPECT_TRUE(r.data == expected) << n << " bytes, call " << call;
        }
    }
}

TEST(DataCodec, CorruptOrTruncatedStreamsFail)
{
    Bytes plain = Pattern(5000);
    // Lists only types that contain a compression stage, since that stage is what notices the
    // missing end. Scrambling and IDEA carry no check of their own and would turn a shortened
    // input into a shortened result.
    for (int32_t type : {3, 6, 100, 101, 102, 103, 104}) {
        Bytes enc = Encode(plain, type).data;
        Bytes truncated(enc.begin(), enc.begin() + enc.size() / 2);
        // Keeps the base64 text at whole groups of 4 characters, so that it passes the length
        // check and the failure comes from the zlib stage behind it.
        if (type == 104)
            truncated.resize(truncated.size() / 4 * 4);
        EXPECT_EQ(Decode(truncated, type).rc, 1) << "truncated type " << type;
    }
    for (int32_t type : {3, 6})
        EXPECT_EQ(Decode(ToBytes("this is not a compressed stream"), type).rc, 1) << type;
    EXPECT_EQ(Decode({}, 6).rc, 1);
    EXPECT_EQ(Decode({}, 3).rc, 1);
}

TEST(DataCodec, ZlibStreamNeedingDictionaryFails)
{
    // Header 0x78 0xBB announces a preset dictionary (FDICT) with a valid check value.
    Bytes needsDictionary = {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00};
    // Zlib answers such a stream by asking for the dictionary, which is neither an end nor a lack
    // of output space. The decoder has to treat that as a failure, not as a reason to try again
    // with a larger buffer.
    EXPECT_EQ(Decode(needsDictionary, 6).rc, 1);
}

TEST(DataCodec, DecompressionIsBounded)
{
    // The limit is inclusive: 1048576 bytes fail with a limit of 1048575 and pass with exactly
    // 1048576. Type 103 shows that the limit also reaches decompression inside a chain.
    Bytes plain(1 << 20, 0);
    for (int32_t type : {3, 6, 103}) {
        Bytes enc = Encode(plain, type).data;
        uint8_t *out = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(DataCodecDecodeBounded(enc.data(), uint32_t(enc.size()), &out, &length, type,
                                         (1 << 20) - 1), 1) << type;
        EXPECT_EQ(out, nullptr);
        ASSERT_EQ(DataCodecDecodeBounded(enc.data(), uint32_t(enc.size()), &out, &length, type,
                                         1 << 20), 0) << type;
        EXPECT_EQ(length, 1u << 20);
        DataCodecFree(out);
    }
}

TEST(DataCodec, TextEncodersAreZeroTerminated)
{
    for (int32_t type : {8, 9, 10, 104}) {
        // Length 0 matters most here: the text is empty, yet the buffer must still hold the zero
        // byte. The returned length does not count that byte.
        for (size_t n : {0u, 1u, 5u, 17u}) {
            CodecResult enc = Encode(Pattern(n), type);
            ASSERT_EQ(enc.rc, 0);
            EXPECT_TRUE(enc.zeroTerminated) << "type " << type << " length " << n;
        }
    }
}

// Encoding writes upper case, while decoding takes both cases. An empty text is a valid encoding
// of no bytes, unlike an empty compressed stream.
TEST(DataCodec, HexText)
{
    EXPECT_EQ(ToText(Encode({0x00, 0xAB, 0xFF}, 8).data), "00ABFF");
    EXPECT_EQ(Decode(ToBytes("00abff"), 8).data, (Bytes{0x00, 0xAB, 0xFF}));
    EXPECT_EQ(Decode(ToBytes("00ABFF"), 8).data, (Bytes{0x00, 0xAB, 0xFF}));
    CodecResult empty = Decode({}, 8);
    EXPECT_EQ(empty.rc, 0);
    EXPECT_TRUE(empty.data.empty());
}

TEST(DataCodec, Rfc4648Vectors)
{
    struct Case {
        const char *plain, *base32, *base64;
    } cases[] = {
        {"", "", ""},
        {"f", "MY======", "Zg=="},
        {"fo", "MZXQ====", "Zm8="},
        {"foo", "MZXW6===", "Zm9v"},
        {"foob", "MZXW6YQ=", "Zm9vYg=="},
        {"fooba", "MZXW6YTB", "Zm9vYmE="},
        {"foobar", "MZXW6YTBOI======", "Zm9vYmFy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToText(Encode(ToBytes(c.plain), 9).data), c.base32);
        EXPECT_EQ(ToText(Encode(ToBytes(c.plain), 10).data), c.base64);
        EXPECT_EQ(ToText(Decode(ToBytes(c.base32), 9).data), c.plain);
        EXPECT_EQ(ToText(Decode(ToBytes(c.base64), 10).data), c.plain);
    }
    EXPECT_EQ(ToText(Decode(ToBytes("mzxw6ytboi======"), 9).data), "foobar");
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i);
    std::string b64 = ToText(Encode(all, 10).data);
    // The last 8 characters cover bytes 252 to 255: 85 full groups of 3 hold bytes 0 to 254, and
    // 255 is left alone in a group with two "=". They include "+" and "/", which fixes the
    // standard alphabet rather than the URL one.
    EXPECT_EQ(b64.substr(b64.size() - 8), "/P3+/w==");
}

// Every entry must return 1 and not succeed with an empty result. Some have a correct length on
// purpose, such as "Zm 9", so that the character check has to catch them.
TEST(DataCodec, MalformedTextFailsInsteadOfDecodingToNothing)
{
    struct Case {
        int32_t type;
        const char *text;
    } cases[] = {
        {8, "0AB"},              // odd length
        {8, "0G"},               // not a hex digit
        {9, "MZXW6YT"},          // not a multiple of 8
        {9, "MZXW6YT1"},         // outside the alphabet
        {9, "MZ======MZXW6YTB"}, // padding before the last group
        {9, "MZXW6Y=="},         // two "=" is no valid group
        {10, "Zm9"},             // not a multiple of 4
        {10, "Zm9*"},            // outside the alphabet
        {10, "Z==="},            // three "="
        {10, "Zg==Zm9v"},        // padding inside
        {10, "Zm 9"},            // no separators
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decode(ToBytes(c.text), c.type).rc, 1) << c.type << " " << c.text;
}

// A chain's output must equal that of its stages run one by one. Compression comes first because
// scrambled or encrypted bytes hardly compress. For 103 the order is 6, 7, 5 when encoding and 5,
// 7, 6 when decoding.
TEST(DataCodec, ChainsAreTheirStagesInOrder)
{
    Bytes plain = Pattern(3000);
    struct Case {
        int32_t chain;
        std::vector<int32_t> stages;
    } cases[] = {
        {100, {3, 2, 5}}, {101, {6, 2, 5}}, {102, {3, 7, 5}}, {103, {6, 7, 5}}, {104, {6, 10}},
    };
    for (const auto &c : cases) {
        Bytes staged = plain;
        for (int32_t stage : c.stages)
            staged = Encode(staged, stage).data;
        EXPECT_EQ(Encode(plain, c.chain).data, staged) << "chain " << c.chain;
        Bytes back = staged;
        for (auto it = c.stages.rbegin(); it != c.stages.rend(); ++it)
            back = Decode(back, *it).data;
        EXPECT_EQ(back, plain);
    }
}

} // namespace

TEST(PasswordDigest, SaltedFieldsMatchOnlyTheirPassword)
{
    const PString field = MakePasswordDigestField(u"Gr\u00fcn 7");
    ASSERT_TRUE(IsPasswordDigestField(field.GetData()));
    // Searches for a part of the password, so the field must not contain even a piece of the clear
    // text.
    EXPECT_EQ(field.Find(u"Gr\u00fcn"), -1);
    EXPECT_FALSE(MakePasswordDigestField(u"Gr\u00fcn 7") == field); // a new salt each time
    EXPECT_TRUE(CheckPasswordDigestField(field.GetData(), u"Gr\u00fcn 7"));
    EXPECT_FALSE(CheckPasswordDigestField(field.GetData(), u"gr\u00fcn 7"));
    EXPECT_FALSE(CheckPasswordDigestField(field.GetData(), u""));
    // An empty password gives an empty field, not a salted digest of nothing.
    EXPECT_TRUE(MakePasswordDigestField(u"").IsEmpty());

    // A field with a damaged salt or length never matches.
    PString badSalt = field;
    *badSalt[5] = u'z';
    // One character of the salt is replaced with one that is no hex digit. The change is made on a
    // copy because the intact field is needed again for the shortened one below.
    EXPECT_FALSE(CheckPasswordDigestField(badSalt.GetData(), u"Gr\u00fcn 7"));
    EXPECT_FALSE(CheckPasswordDigestField(field.Left(12).GetData(), u"Gr\u00fcn 7"));
    // A stored clear text is itself the password.
    EXPECT_TRUE(CheckPasswordDigestField(u"open", u"open"));
    EXPECT_FALSE(CheckPasswordDigestField(u"open", u"OPEN"));
    // Null for both arguments counts as a match: no stored password and none entered.
    EXPECT_TRUE(CheckPasswordDigestField(nullptr, nullptr));
}
