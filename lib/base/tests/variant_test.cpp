/*
 * Pins the binary form of PVariant and PVariantList, and the rules for turning integers into text
 * and back. A record is a kind byte, a four-byte big-endian payload length and the payload; a list
 * puts a four-byte big-endian count before its records. EncodingCases feeds both the single-value
 * round trip and the list truncation test, and ExpectSameValue compares the results field by
 * field. The number tests run tables of inputs through the formatters and readers.
 */
#include "base/text/pnumbertext.h"
#include "base/core/pvariant.h"
#include "base/core/pvariantlist.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Serialize receives no buffer length, so GetSerializedSize must be exact before the call; the
// returned count is checked against it.
Bytes Serialize(const PVariant &v)
{
    Bytes out(static_cast<size_t>(v.GetSerializedSize()));
    EXPECT_EQ(v.Serialize(out.data()), out.size());
    return out;
}

Bytes Serialize(const PVariantList &list)
{
    PMemoryBuffer buffer;
    EXPECT_TRUE(PVariantList::Serialize(list, buffer));
    EXPECT_EQ(buffer.GetSize(), PVariantList::GetSerializedSize(list));
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// Going through the setter fixes the kind, whichever constructor overload an integer argument
// would pick.
PVariant Int64(int64_t v)
{
    PVariant out;
    out.SetInt64(v);
    return out;
}

PVariant Bool(bool v)
{
    PVariant out;
    out.SetBool(v);
    return out;
}

PVariant Blob(const Bytes &bytes)
{
    PVariant out;
    out.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return out;
}

Bytes BlobBytes(const PVariant &v)
{
    const PMemoryBuffer &blob = v.GetBlob();
    return Bytes(blob.GetData(), blob.GetData() + blob.GetSize());
}

// Every field, so a value that leaks into another kind's field is caught too.
void ExpectSameValue(const PVariant &a, const PVariant &b)
{
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_TRUE(a.GetString() == b.GetString().GetData());
    EXPECT_EQ(a.GetBool(), b.GetBool());
    double da = a.GetDouble(), db = b.GetDouble();
    // Comparing bits rather than values tells 0.0 from -0.0 and lets a NaN match itself.
    EXPECT_EQ(std::memcmp(&da, &db, sizeof da), 0);
    EXPECT_EQ(a.GetInt64(), b.GetInt64());
    EXPECT_EQ(a.GetUInt64(), b.GetUInt64());
    EXPECT_EQ(BlobBytes(a), BlobBytes(b));
}

struct EncodingCase
{
    const char *name;
    PVariant value;
    Bytes bytes;
};

std::vector<EncodingCase> EncodingCases()
{
    // A text length counts the final zero: "abc" takes 4 bytes, and U+00E9 takes 3, being two
    // UTF-8 bytes and the zero. Numbers are stored with the high byte first, so the double 1.0,
    // whose bits are 0x3FF0000000000000, starts with 3F F0. A 32-bit unsigned value is stored as
    // the 64-bit kind.
    return {
        {"empty", PVariant(), {0, 0, 0, 0, 0}},
        {"text", PVariant(u"abc"), {1, 0, 0, 0, 4, 0x61, 0x62, 0x63, 0}},
        {"empty text", PVariant(u""), {1, 0, 0, 0, 1, 0}},
        {"accented text", PVariant(PString(u"\u00e9")), {1, 0, 0, 0, 3, 0xC3, 0xA9, 0}},
        {"true", Bool(true), {2, 0, 0, 0, 1, 1}},
        {"false", Bool(false), {2, 0, 0, 0, 1, 0}},
        {"double", PVariant(1.0), {3, 0, 0, 0, 8, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"negative double", PVariant(-2.5), {3, 0, 0, 0, 8, 0xC0, 0x04, 0, 0, 0, 0, 0, 0}},
        {"int64 1", Int64(1), {4, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"int64 -2", Int64(-2), {4, 0, 0, 0, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"uint64", PVariant(uint64_t(0x0102030405060708ULL)), {5, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"uint32 widened", PVariant(uint32_t(0xFFFFFFFFu)),
         {5, 0, 0, 0, 8, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"blob", Blob({9, 0, 7}), {6, 0, 0, 0, 3, 9, 0, 7}},
        {"empty blob", Blob({}), {6, 0, 0, 0, 0}},
    };
}

} // namespace

TEST(Variant, BinaryFormOfEveryKindAndItsRoundTrip)
{
    for (const EncodingCase &c : EncodingCases()) {
        SCOPED_TRACE(c.name);
        // The 5 is the record header: one kind byte and four length bytes.
        EXPECT_EQ(c.value.GetPayloadSize() + 5, c.bytes.size());
        EXPECT_EQ(Serialize(c.value), c.bytes);

        // The target starts with a text, so a reader that fails to clear old fields is caught by
        // the comparison.
        PVariant back(u"stale");
        size_t consumed = 0;
        ASSERT_TRUE(PVariant::Deserialize(c.bytes.data(), c.bytes.size(), back, &consumed));
        EXPECT_EQ(consumed, c.bytes.size());
        ExpectSameValue(back, c.value);
    }
}

TEST(Variant, SettersClearTheOtherFieldsAndGettersNeverConvert)
{
    PVariant v(u"12.5");
    EXPECT_EQ(v.GetKind(), PVariant::kText);
    // The text "12.5" is not parsed: a getter for another kind returns that field's cleared value.
    EXPECT_EQ(v.GetDouble(), 0.0);
    v.SetBlob("xyz", 3);
    EXPECT_TRUE(v.GetString().IsEmpty());
    EXPECT_EQ(v.GetBlob().GetSize(), 3u);
    v.SetUInt64(UINT64_MAX);
    EXPECT_EQ(v.GetBlob().GetSize(), 0u);
    // UINT64_MAX must not show up here as -1, since the signed and unsigned values are separate
    // fields.
    EXPECT_EQ(v.GetInt64(), 0);
    v.SetUInt32(7);
    EXPECT_EQ(v.GetKind(), PVariant::kUInt64);
    EXPECT_EQ(v.GetUInt64(), 7u);
    v.Clear();
    ExpectSameValue(v, PVariant());
}

TEST(Variant, CopiesAreDeep)
{
    PVariant original = Blob({1, 2, 3});
    PVariant copy(original);
    PVariant assigned;
    assigned = original;
    // Different data pointers prove separate storage, and changing the original afterwards proves
    // that the copies don't follow it.
    ASSERT_NE(copy.GetBlob().GetData(), original.GetBlob().GetData());
    ASSERT_NE(assigned.GetBlob().GetData(), original.GetBlob().GetData());
    original.SetBlob("\x05", 1);
    EXPECT_EQ(BlobBytes(copy), (Bytes{1, 2, 3}));
    EXPECT_EQ(BlobBytes(assigned), (Bytes{1, 2, 3}));
    // Self-assignment must not release the blob before copying from it.
    assigned = assigned;
    EXPECT_EQ(BlobBytes(assigned), (Bytes{1, 2, 3}));
}

TEST(Variant, MalformedRecordsAreRejected)
{
    struct Case
    {
        const char *name;
        Bytes bytes;
    };
    // Text needs at least its final zero, a boolean one byte, and the numeric kinds eight. The
    // last case guards the length check against overflow: 5 + 0xFFFFFFFF wraps to 4 in 32 bits,
    // which would seem to fit in the 6 bytes given.
    const Case cases[] = {
        {"shorter than a header", {1, 0, 0, 0}},
        {"unknown kind", {7, 0, 0, 0, 0}},
        {"text without final zero", {1, 0, 0, 0, 2, 0x61, 0x62}},
        {"text of length 0", {1, 0, 0, 0, 0}},
        {"bool of length 0", {2, 0, 0, 0, 0}},
        {"double of length 7", {3, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}},
        {"int64 of length 0", {4, 0, 0, 0, 0}},
        {"uint64 of length 7", {5, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}},
        {"payload beyond the data", {6, 0, 0, 0, 4, 1, 2, 3}},
        {"payload length near 2^32", {6, 0xFF, 0xFF, 0xFF, 0xFF, 1}},
    };
    for (const Case &c : cases) {
        PVariant v;
        EXPECT_FALSE(PVariant::Deserialize(c.bytes.data(), c.bytes.size(), v)) << c.name;
        EXPECT_EQ(v.GetKind(), PVariant::kEmpty) << c.name;
    }
    PVariant v;
    // The size of 5 would be enough for a header, so the null pointer itself has to be the reason
    // for refusal.
    EXPECT_FALSE(PVariant::Deserialize(nullptr, 5, v));
}

TEST(Variant, LongerPayloadsAreReadByTheirFront)
{
    // A 12-byte double payload: its first 8 bytes are the value.
    Bytes d = {3, 0, 0, 0, 12, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD};
    PVariant v;
    size_t consumed = 0;
    ASSERT_TRUE(PVariant::Deserialize(d.data(), d.size(), v, &consumed));
    EXPECT_EQ(v.GetDouble(), 1.0);
    // The count covers the header and the full payload, 5 + 12, not just the 8 bytes used; the
    // next record is found from it.
    EXPECT_EQ(consumed, 17u);

    // The text ends at its first zero byte.
    Bytes t = {1, 0, 0, 0, 4, 0x61, 0, 0x62, 0};
    ASSERT_TRUE(PVariant::Deserialize(t.data(), t.size(), v));
    EXPECT_TRUE(v.GetString() == u"a");

    // Any non-zero first byte reads as true, here 5, and the second payload byte is ignored.
    Bytes b = {2, 0, 0, 0, 2, 5, 0};
    ASSERT_TRUE(PVariant::Deserialize(b.data(), b.size(), v));
    EXPECT_TRUE(v.GetBool());
}

// ---------------------------------------------------------------------------------------------

TEST(VariantList, BinaryFormAndRoundTrip)
{
    PVariantList empty;
    EXPECT_EQ(Serialize(empty), (Bytes{0, 0, 0, 0}));

    PVariantList list;
    list.Add(PVariant(u"abc"));
    list.Add(Int64(1));
    // This overload takes a pointer that the test never deletes: the list becomes its owner.
    list.Add(new PVariant(Bool(true)));
    // The count 3 is followed by records of 9, 13 and 6 bytes, 32 bytes in all.
    const Bytes expected = {0, 0, 0, 3, 1, 0, 0, 0, 4, 0x61, 0x62, 0x63, 0, 4, 0, 0, 0, 8,
                            0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 1};
    EXPECT_EQ(Serialize(list), expected);

    PVariantList back;
    // A successful read replaces the old contents rather than appending to them, so the count
    // below is 3 and not 4.
    back.Add(PVariant(u"stale"));
    ASSERT_TRUE(PVariantList::Deserialize(expected.data(), expected.size(), back));
    ASSERT_EQ(back.GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        ExpectSameValue(*back.GetAt(i), *list.GetAt(i));
    EXPECT_EQ(back.GetAt(3), nullptr);

    // Emptying the source afterwards shows that the copy holds its own values.
    PVariantList copy(list);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(Serialize(copy), expected);
}

TEST(VariantList, ReaderStepsOverWholeRecordsAndIgnoresTrailingBytes)
{
    // An empty value with a 3-byte payload, a 12-byte double, then a boolean, then junk.
    const Bytes bytes = {0, 0, 0, 3, 0, 0, 0, 0, 3, 0xEE, 0xEE, 0xEE, 3, 0, 0, 0, 12,
                         0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 2, 0, 0, 0, 1, 1, 0x99};
    // The records start at offsets 4, 12 and 29, each found by adding 5 and the stated length to
    // the one before. The third ends at 35, where the junk byte is left unread.
    PVariantList list;
    ASSERT_TRUE(PVariantList::Deserialize(bytes.data(), bytes.size(), list));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetAt(0)->GetKind(), PVariant::kEmpty);
    EXPECT_EQ(list.GetAt(1)->GetDouble(), 1.0);
    EXPECT_TRUE(list.GetAt(2)->GetBool());
}

TEST(VariantList, FailedReadKeepsTheValuesBeforeTheBadOne)
{
    // The second record has the unknown kind 9. The third is well formed but is never reached,
    // because reading stops at the first bad record.
    const Bytes bytes = {0, 0, 0, 3, 2, 0, 0, 0, 1, 1, 9, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0};
    PVariantList list;
    EXPECT_FALSE(PVariantList::Deserialize(bytes.data(), bytes.size(), list));
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(list.GetAt(0)->GetBool());

    // Three bytes can't hold the count, yet the list is still emptied, so the value from the
    // earlier read is gone.
    EXPECT_FALSE(PVariantList::Deserialize(bytes.data(), 3, list));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(VariantList, CountsAndLengthsBeyondTheDataFailWithoutSizingAnything)
{
    // A count of 4 billion with no values behind it, and a value claiming 4 GiB.
    const Bytes hugeCount = {0xFF, 0xFF, 0xFF, 0xFF};
    // Adding the 4 count bytes and the 5 header bytes to 0xFFFFFFFA gives 2^32 + 3, which wraps to
    // 3 in 32 bits and would look smaller than the 11 bytes present. The length has to be judged
    // against the bytes that remain.
    const Bytes hugeLength = {0, 0, 0, 1, 6, 0xFF, 0xFF, 0xFF, 0xFA, 1, 2};
    PVariantList list;
    EXPECT_FALSE(PVariantList::Deserialize(hugeCount.data(), hugeCount.size(), list));
    EXPECT_FALSE(PVariantList::Deserialize(hugeLength.data(), hugeLength.size(), list));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(VariantList, EveryTruncationOfAValidListFails)
{
    PVariantList list;
    for (EncodingCase &c : EncodingCases())
        list.Add(c.value);
    const Bytes bytes = Serialize(list);
    // Cuts of 0 to 3 bytes break the count itself. A cut exactly between two records must fail as
    // well, because the count still promises 14 values.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // A copy of exactly n bytes, so a read past the end is caught by the sanitizer.
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        PVariantList back;
        EXPECT_FALSE(PVariantList::Deserialize(cut.data(), cut.size(), back)) << n;
    }
    PVariantList back;
    EXPECT_TRUE(PVariantList::Deserialize(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.GetCount(), list.GetCount());
}

// ---------------------------------------------------------------------------------------------

namespace
{

// Copying into a string makes the assertions compare characters instead of pointers.
std::u16string Text(const char16_t *p)
{
    return std::u16string(p);
}

// Keeps only the low byte of each unit, so it suits the ASCII test texts and nothing wider.
std::string Narrow(const std::u16string &s)
{
    return std::string(s.begin(), s.end());
}

} // namespace

TEST(NumberText, Formatting)
{
    struct Case
    {
        int64_t value;
        int radix;
        const char16_t *expected;
    };
    // Only radix 10 gives a negative number a minus sign; other radixes write its 64-bit pattern,
    // so -1 in radix 16 is sixteen f digits. A radix outside 2 to 36 yields an empty text.
    const Case signedCases[] = {
        {-1, 16, u"ffffffffffffffff"},
        {-1, 10, u"-1"},
        {INT64_MIN, 10, u"-9223372036854775808"},
        {INT64_MIN, 2, u"1000000000000000000000000000000000000000000000000000000000000000"},
        {INT64_MAX, 36, u"1y2p0ij32e8e7"},
        {0, 10, u"0"},
        {255, 2, u"11111111"},
        {35, 36, u"z"},
        {12, 1, u""},
        {12, 37, u""},
    };
    // The longest result is 64 binary digits, a possible sign and the final zero, 66 units in all.
    char16_t buffer[80];
    for (const Case &c : signedCases)
        EXPECT_EQ(Text(Int64ToWideText(c.value, buffer, c.radix)), c.expected) << c.value;

    EXPECT_EQ(Text(UInt64ToWideText(UINT64_MAX, buffer, 10)), u"18446744073709551615");
    EXPECT_EQ(Text(UIntToWideText(0xFFFFFFFFu, buffer, 16)), u"ffffffff");
    // The flag takes the bit pattern of a negative number and writes its magnitude.
    EXPECT_EQ(Text(UInt64ToWideTextCore(0 - uint64_t(5), buffer, 10, true)), u"-5");
    // 2^63 is its own negation in 64 bits, so the magnitude is unchanged. The flag adds the sign
    // in radix 16 too, unlike Int64ToWideText.
    EXPECT_EQ(Text(UInt64ToWideTextCore(uint64_t(1) << 63, buffer, 16, true)),
              u"-8000000000000000");
}

TEST(NumberText, LenientDecimalReaderWraps)
{
    struct Case
    {
        const char16_t *text;
        int64_t expected;
    };
    // Leading white space and one sign are accepted, but a digit must follow the sign at once, so
    // "- 5" gives 0. Reading stops at the first non-digit, hence 0 for "0x10". Overflow wraps
    // modulo 2^64: 18446744073709551617 is 2^64 + 1 and gives 1.
    const Case cases[] = {
        {u"  -42abc", -42},
        {u"\t\n\v\f\r+7", 7},
        {u"abc", 0},
        {u"", 0},
        {u"- 5", 0},
        {u"0x10", 0},
        {u"9223372036854775807", INT64_MAX},
        {u"9223372036854775808", INT64_MIN},
        {u"18446744073709551617", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideTextToInt64(c.text), c.expected) << Narrow(c.text);
    EXPECT_EQ(WideTextToInt64(nullptr), 0);
}

TEST(NumberText, RadixReaderFollowsTheCLibraryRules)
{
    struct Case
    {
        const char16_t *text;
        int radix;
        int64_t expected;
        size_t endOffset;
        int error; // 0: errno untouched
    };
    // Radix 0 chooses by prefix: 0x means 16, a leading 0 means 8, anything else 10. So "08" reads
    // the 0 and stops at the 8, with end offset 1. In radix 36, "zZ" is 35 * 36 + 35 = 1295. When
    // no number is found, including after a bare "0x", the end stays at the start and errno is
    // EINVAL. Out-of-range input is clamped with ERANGE, but its remaining digits are still
    // consumed.
    const Case cases[] = {
        {u"0x1F", 0, 31, 4, 0},
        {u"017", 0, 15, 3, 0},
        {u"17", 0, 17, 2, 0},
        {u"08", 0, 0, 1, 0},
        {u"0", 0, 0, 1, 0},
        {u" -0X1f;", 16, -31, 6, 0},
        {u"1f", 16, 31, 2, 0},
        {u"zZ", 36, 1295, 2, 0},
        {u"  -101", 2, -5, 6, 0},
        {u"12abc", 10, 12, 2, 0},
        {u"12", 1, 0, 0, EINVAL},
        {u"12", 37, 0, 0, EINVAL},
        {u"12", -3, 0, 0, EINVAL},
        {u"0x", 0, 0, 0, EINVAL},
        {u" 0xg", 16, 0, 0, EINVAL},
        {u"abc", 10, 0, 0, EINVAL},
        {u"", 10, 0, 0, EINVAL},
        {u"9223372036854775807", 10, INT64_MAX, 19, 0},
        {u"-9223372036854775808", 10, INT64_MIN, 20, 0},
        {u"9223372036854775808", 10, INT64_MAX, 19, ERANGE},
        {u"-9223372036854775809", 10, INT64_MIN, 20, ERANGE},
        {u"99999999999999999999x", 10, INT64_MAX, 20, ERANGE},
        {u"ffffffffffffffff", 16, INT64_MAX, 16, ERANGE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Narrow(c.text) + " radix " + std::to_string(c.radix));
        // Success leaves errno untouched, so it must be zeroed first or an earlier error would be
        // mistaken for this call's.
        errno = 0;
        const char16_t *end = nullptr;
        EXPECT_EQ(WideTextToInt64Ex(c.text, &end, c.radix), c.expected);
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.endOffset);
        EXPECT_EQ(errno, c.error);
        errno = 0;
        EXPECT_EQ(WideTextToInt64Radix(c.text, c.radix), c.expected);
    }
}

TEST(NumberText, EveryRadixRoundTrips)
{
    const int64_t values[] = {0, 1, -1, 35, 36, 1234567890123LL, INT64_MAX, INT64_MIN};
    char16_t buffer[80];
    for (int radix = 2; radix <= 36; ++radix) {
        for (int64_t value : values) {
            Int64ToWideText(value, buffer, radix);
            errno = 0;
            int64_t back = WideTextToInt64Radix(buffer, radix);
            // In radix 16, -1 is written as ffffffffffffffff and read back as 2^64 - 1, above
            // INT64_MAX. Every negative value has its top bit set, so each one overflows the
            // reader this way.
            if (radix == 10 || value >= 0)
                EXPECT_EQ(back, value) << Narrow(buffer) << " radix " << radix;
            else
                EXPECT_EQ(errno, ERANGE) << "negative values travel as 64 unsigned bits";
        }
    }
}

TEST(NumberText, CharToString)
{
    PString s = CharToString(u'x');
    // The length excludes the terminating zero.
    EXPECT_EQ(s.GetLength(), 1);
    EXPECT_TRUE(s == u"x");
}
