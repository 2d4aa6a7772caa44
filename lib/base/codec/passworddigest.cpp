/*
 * Builds a password field from a prefix, a salt in hex, a colon and a digest in hex, and checks a
 * typed password against a stored field. Making a field draws a new salt; checking takes the salt
 * back out of the stored text and derives the whole field again. Both end in DigestText, so its
 * output format and its rounds decide whether stored fields still match.
 */
#include "base/codec/passworddigest.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/codec/sha1.h"
#include "base/core/guid.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

namespace {

// A noncharacter first: no typed password or stored clear text begins with it.
constexpr char16_t kDigestPrefix[] = u"\xFDD0S1:";
// Counts the noncharacter, S, 1 and the colon; the length check and the salt's offset depend on
// it.
constexpr int32_t kDigestPrefixLength = 4;
constexpr size_t kSaltBytes = 16;
// Neither this count nor the salt size is stored in a field, so changing one makes existing digest
// fields stop matching.
constexpr int kDigestRounds = 4096;

void FillRandom(uint8_t *bytes, size_t count)
{
    size_t got = 0;
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        while (got < count) {
            ssize_t n = ::read(fd, bytes + got, count - got);
            // An error or end of file leaves the remaining bytes to the GUID digests below; a
            // short read just goes round again.
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ::close(fd);
    }
    while (got < count) {
        Guid guid;
        guid.GenerateRandom();
        PStringA text = WideToUtf8String(guid.ToString(false));
        uint8_t digest[SHA1_DIGEST_SIZE];
        Sha1Digest(text.GetData(), size_t(text.GetLength()), digest, SHA1_KIND_STANDARD);
        for (size_t i = 0; i < SHA1_DIGEST_SIZE && got < count; ++i)
            bytes[got++] = digest[i];
    }
}

PString Hex(const uint8_t *bytes, size_t count)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    PString text;
    for (size_t i = 0; i < count; ++i) {
        text.Append(digits[bytes[i] >> 4]);
        text.Append(digits[bytes[i] & 15]);
    }
    return text;
}

// Takes upper-case digits only, as Hex writes them. The caller must have made sure that 2 * count
// characters are there.
bool Unhex(const char16_t *text, uint8_t *bytes, size_t count)
{
    auto nibble = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < count; ++i) {
        int high = nibble(text[2 * i]);
        int low = high < 0 ? -1 : nibble(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = uint8_t(high << 4 | low);
    }
    return true;
}

PString DigestText(const uint8_t salt[kSaltBytes], const char16_t *password)
{
    PStringA utf8 = WideToUtf8String(password ? password : u"");
    const Sha1Piece password8 = {utf8.GetData(), size_t(utf8.GetLength())};
    uint8_t digest[SHA1_DIGEST_SIZE];
    const Sha1Piece first[] = {{salt, kSaltBytes}, password8};
    Sha1DigestPieces(first, 2, digest);
    // Starts at 1 because the salted digest above is the first of the 4096.
    for (int round = 1; round < kDigestRounds; ++round) {
        const Sha1Piece next[] = {{digest, sizeof(digest)}, password8};
        uint8_t chained[SHA1_DIGEST_SIZE];
        Sha1DigestPieces(next, 2, chained);
        std::memcpy(digest, chained, sizeof(digest));
    }
    PString text(kDigestPrefix);
    text.Append(Hex(salt, kSaltBytes));
    text.Append(u':');
    text.Append(Hex(digest, sizeof(digest)));
    return text;
}

} // namespace

PString MakePasswordDigestField(const char16_t *password)
{
    if (!password || !*password)
        return PString();
    uint8_t salt[kSaltBytes];
    FillRandom(salt, sizeof(salt));
    return DigestText(salt, password);
}

bool IsPasswordDigestField(const char16_t *field)
{
    return field && PString(field).StartsWith(kDigestPrefix);
}

bool CheckPasswordDigestField(const char16_t *field, const char16_t *password)
{
    if (!field || !*field)
        return true;
    if (!password || !*password)
        return false;
    if (!IsPasswordDigestField(field))
        return PString(field) == password;
    PString stored(field);
    constexpr int32_t saltChars = int32_t(kSaltBytes * 2);
    // 4 + 32 + 1 + 40 = 77 characters; this also keeps Unhex within the text.
    if (stored.GetLength() != kDigestPrefixLength + saltChars + 1 + int32_t(SHA1_DIGEST_SIZE * 2))
        return false;
    uint8_t salt[kSaltBytes];
    if (!Unhex(stored.GetData() + kDigestPrefixLength, salt, kSaltBytes))
        return false;
    // Comparing whole fields also covers the colon and the digest's digits, which nothing above
    // has looked at.
    return DigestText(salt, password) == stored;
}

