/*
 * Checks PHashTable, a table from UTF-16 keys to void pointers, along with its hash function and
 * the prime steps for its size. The tests store small numbers cast to pointers and compare three
 * views of the table: look-up by key, the key list in insertion order, and the walk bucket by
 * bucket. KeyList and Walk copy the last two into vectors, so one comparison covers content and
 * order. Several expected bucket counts follow from the growth steps pinned down in
 * GrowsAtEightyFivePercentLoad, so a change to the load limit or the sizes shifts numbers in other
 * tests too.
 */
#include "base/core/phashtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Takes the length from the string instead of looking for a terminator, so a wrong length shows up
// in a comparison.
std::u16string Text(const PString &s)
{
    return std::u16string(s.GetData(), s.GetLength());
}

std::u16string KeyName(int i)
{
    std::string narrow = "key" + std::to_string(i);
    return std::u16string(narrow.begin(), narrow.end());
}

// Indexing up to GetCount works because the key list holds one entry per stored pair, duplicates
// included.
std::vector<std::u16string> KeyList(const PHashTable &table)
{
    std::vector<std::u16string> out;
    for (uint32_t i = 0; i < table.GetCount(); ++i)
        out.push_back(Text(table.GetKeyAt(i)));
    return out;
}

// Every entry of a walk, as (key, value).
std::vector<std::pair<std::u16string, void *>> Walk(const PHashTable &table)
{
    std::vector<std::pair<std::u16string, void *>> out;
    // GetFirst has to set both positions itself; a walk starting from the incoming 99 would miss
    // entries.
    uint32_t bucket = 99, item = 99;
    void *value = nullptr;
    PString key;
    for (bool more = table.GetFirst(bucket, item, &value, &key); more;
         more = table.GetNext(bucket, item, &value, &key))
        out.emplace_back(Text(key), value);
    return out;
}

// The pointers are only compared, not followed. Tests number their entries from 1, because Tag(0)
// would equal the null that Lookup gives for a missing key.
void *Tag(uintptr_t n)
{
    return reinterpret_cast<void *>(n);
}

TEST(HashOneAtATime, MatchesPublishedValues)
{
    const char *fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(HashOneAtATime("", 0), 0u);
    EXPECT_EQ(HashOneAtATime("a", 1), 0xca2e9442u);
    EXPECT_EQ(HashOneAtATime(fox, std::strlen(fox)), 0x519e91f5u);
}

TEST(PHashTable, HashKeyUsesLittleEndianUnitsWithoutTerminator)
{
    // Each 16-bit unit goes in low byte first, so U+20AC gives ac 20. A character above U+FFFF is
    // hashed as its two surrogates: U+1F600 is d83d de00 and gives 3d d8 00 de.
    struct Case {
        const char16_t *key;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {u"", {}},
        {u"a", {0x61, 0x00}},
        {u"Ab", {0x41, 0x00, 0x62, 0x00}},
        {u"\u20ac\u00e9", {0xac, 0x20, 0xe9, 0x00}},
        {u"\U0001F600", {0x3d, 0xd8, 0x00, 0xde}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PHashTable::HashKey(c.key), HashOneAtATime(c.bytes.data(), c.bytes.size()));
    EXPECT_NE(PHashTable::HashKey(u"ab"), PHashTable::HashKey(u"ba"));
}

TEST(PHashTable, NextHashTableSizeStepsThroughPrimes)
{
    // The result is strictly larger than the argument: 6 gives 7, but 7 gives 13. 4294967291 is
    // the largest prime that fits 32 bits, so from there on 0 says that there is no larger size.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 7},           {6, 7},
        {7, 13},          {12, 13},
        {13, 29},         {97, 193},
        {3221225472u, 3221225473u}, {3221225473u, 4294967291u},
        {4294967290u, 4294967291u}, {4294967291u, 0},
        {UINT32_MAX, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextHashTableSize(c.first), c.second) << c.first;
}

TEST(PHashTable, GrowsAtEightyFivePercentLoad)
{
    PHashTable table;
    EXPECT_EQ(table.GetBucketCount(), 7u);
    // Insertion number (1-based) at which each growth happens, and the size it grows to.
    std::vector<std::pair<int, uint32_t>> growths;
    uint32_t buckets = table.GetBucketCount();
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(table.Insert(KeyName(i).c_str(), Tag(i)), static_cast<uint32_t>(i));
        // The numbers fit a check made before the new entry is added: with 7 buckets, 5 entries
        // are 71 percent and the sixth goes in, while 6 are 86 percent and the seventh insertion
        // grows the table to 13.
        if (table.GetBucketCount() != buckets) {
            buckets = table.GetBucketCount();
            growths.emplace_back(i, buckets);
        }
    }
    EXPECT_EQ(growths, (std::vector<std::pair<int, uint32_t>>{
                           {7, 13}, {13, 29}, {26, 53}, {47, 97}, {84, 193}}));
    EXPECT_EQ(table.GetCount(), 100u);
    // The bucket is the hash modulo the bucket count, so growth moves entries; finding all 100
    // shows that none got lost in five growths.
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(table.Lookup(KeyName(i).c_str()), Tag(i)) << i;
    std::vector<std::u16string> expected;
    for (int i = 1; i <= 100; ++i)
        expected.push_back(KeyName(i));
    EXPECT_EQ(KeyList(table), expected) << "key list keeps insertion order through rehashes";
}

TEST(PHashTable, DuplicateKeysFormAMultiMap)
{
    PHashTable table;
    table.Insert(u"rpm", Tag(1));
    table.Insert(u"speed", Tag(2));
    table.Insert(u"rpm", Tag(3));
    EXPECT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.Lookup(u"rpm"), Tag(1));

    PArrayPointer values;
    values.Add(Tag(77)); // replaced, not appended to
    EXPECT_TRUE(table.LookupAll(u"rpm", values));
    ASSERT_EQ(values.GetCount(), 2u);
    EXPECT_EQ(values[0], Tag(1));
    EXPECT_EQ(values[1], Tag(3));

    // Remove takes out a single entry, the oldest of the equal ones, and the key list drops the
    // matching occurrence: rpm, speed, rpm becomes speed, rpm.
    table.Remove(u"rpm");
    EXPECT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.Lookup(u"rpm"), Tag(3));
    EXPECT_EQ(KeyList(table), (std::vector<std::u16string>{u"speed", u"rpm"}));
    table.Remove(u"rpm");
    EXPECT_EQ(table.Lookup(u"rpm"), nullptr);
    // A failed LookupAll empties the array instead of leaving the two earlier values in it.
    EXPECT_FALSE(table.LookupAll(u"rpm", values));
    EXPECT_TRUE(values.IsEmpty());
    EXPECT_EQ(KeyList(table), (std::vector<std::u16string>{u"speed"}));
}

TEST(PHashTable, KeysAreCaseSensitive)
{
    PHashTable table;
    table.Insert(u"Speed", Tag(1));
    table.Insert(u"speed", Tag(2));
    EXPECT_EQ(table.Lookup(u"Speed"), Tag(1));
    EXPECT_EQ(table.Lookup(u"speed"), Tag(2));
    EXPECT_EQ(table.Lookup(u"SPEED"), nullptr);
    table.Remove(u"SPEED");
    EXPECT_EQ(table.GetCount(), 2u);
    table.Remove(u"speed");
    EXPECT_EQ(table.Lookup(u"Speed"), Tag(1));
    EXPECT_EQ(KeyList(table), (std::vector<std::u16string>{u"Speed"}));
}

TEST(PHashTable, NullValueIsStoredAndLookup2TellsItApart)
{
    PHashTable table;
    table.Insert(u"empty", nullptr);
    EXPECT_EQ(table.Lookup(u"empty"), nullptr);
    // Preset to a non-null tag so that a null written by Lookup2 can be told from an untouched
    // variable.
    void *value = Tag(5);
    EXPECT_TRUE(table.Lookup2(u"empty", &value));
    EXPECT_EQ(value, nullptr);
    value = Tag(5);
    EXPECT_FALSE(table.Lookup2(u"missing", &value));
    EXPECT_EQ(value, Tag(5)) << "left alone when not found";
    // The output pointer is optional; the result alone tells whether the key exists.
    EXPECT_TRUE(table.Lookup2(u"empty", nullptr));
}

TEST(PHashTable, RemoveAllKeepsBucketCount)
{
    PHashTable table;
    // The seventh insertion is the one that takes the table from 7 to 13 buckets.
    for (int i = 0; i < 7; ++i)
        table.Insert(KeyName(i).c_str(), Tag(i + 1));
    ASSERT_EQ(table.GetBucketCount(), 13u);
    table.RemoveAll();
    EXPECT_EQ(table.GetBucketCount(), 13u);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_TRUE(KeyList(table).empty());
    EXPECT_EQ(table.Lookup(KeyName(3).c_str()), nullptr);
    EXPECT_TRUE(Walk(table).empty());
    table.Insert(u"again", Tag(9));
    EXPECT_EQ(table.Lookup(u"again"), Tag(9));
    EXPECT_EQ(table.GetCount(), 1u);
}

TEST(PHashTable, KeyListFollowsRemovalsAndRehash)
{
    PHashTable table;
    table.Insert(u"a", Tag(1));
    table.Insert(u"b", Tag(2));
    table.Insert(u"c", Tag(3));
    table.Remove(u"b");
    table.Remove(u"absent");
    EXPECT_EQ(KeyList(table), (std::vector<std::u16string>{u"a", u"c"}));
    // Two entries are left at this point, so these eight bring the count to ten, more than 7
    // buckets take without growing.
    for (char16_t k = u'd'; k <= u'k'; ++k) {
        char16_t key[2] = {k, 0};
        table.Insert(key, Tag(k));
    }
    ASSERT_GT(table.GetBucketCount(), 7u);
    EXPECT_EQ(KeyList(table), (std::vector<std::u16string>{u"a", u"c", u"d", u"e", u"f", u"g",
                                                           u"h", u"i", u"j", u"k"}));
    EXPECT_EQ(table.Lookup(u"c"), Tag(3));
}

TEST(PHashTable, WalkGoesBucketByBucketInElementOrder)
{
    // Six entries fit the first seven buckets, so every bucket still holds insertion order.
    PHashTable table;
    // The two rpm entries, tags 1 and 4, have the same hash and so share a bucket, where tag 1 has
    // to come first.
    const char16_t *keys[] = {u"rpm", u"speed", u"load", u"rpm", u"maf", u"iat"};
    for (uintptr_t i = 0; i < 6; ++i)
        table.Insert(keys[i], Tag(i + 1));
    ASSERT_EQ(table.GetBucketCount(), 7u);
    std::vector<std::pair<std::u16string, void *>> expected;
    for (uint32_t b = 0; b < 7; ++b) {
        for (uintptr_t i = 0; i < 6; ++i) {
            if (PHashTable::HashKey(keys[i]) % 7 == b)
                expected.emplace_back(keys[i], Tag(i + 1));
        }
    }
    EXPECT_EQ(Walk(table), expected);
    // GetAt counts along the same order as the walk, and index 6, one past the last entry, gives
    // null.
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(table.GetAt(i), expected[i].second) << i;
    EXPECT_EQ(table.GetAt(6), nullptr);
}

TEST(PHashTable, WalkAfterRehashCoversEveryEntryOnce)
{
    PHashTable table;
    // Indexes 30 to 39 reuse key0 to key9, so key0 holds tags 1 and 31.
    for (int i = 0; i < 40; ++i)
        table.Insert(KeyName(i % 30).c_str(), Tag(i + 1)); // ten keys twice
    const uint32_t buckets = table.GetBucketCount();
    // Insertion 26 grows the table to 53 buckets and the next growth would come at insertion 47,
    // so 40 entries stay at 53.
    ASSERT_EQ(buckets, 53u);

    std::vector<std::pair<std::u16string, void *>> walk = Walk(table);
    ASSERT_EQ(walk.size(), 40u);
    std::vector<bool> seen(41, false);
    uint32_t lastBucket = 0;
    for (const auto &entry : walk) {
        uintptr_t value = reinterpret_cast<uintptr_t>(entry.second);
        // Has to stop the test on failure, since the value is used as an index into seen.
        ASSERT_TRUE(value >= 1 && value <= 40);
        EXPECT_FALSE(seen[value]) << "visited twice: " << value;
        seen[value] = true;
        EXPECT_EQ(entry.first, KeyName(static_cast<int>(value - 1) % 30));
        uint32_t bucket = PHashTable::HashKey(entry.first.c_str()) % buckets;
        EXPECT_GE(bucket, lastBucket) << "buckets are walked upwards";
        lastBucket = bucket;
    }
    // Equal keys share every bucket they move through, so they stay in insertion order.
    for (int k = 0; k < 10; ++k) {
        PArrayPointer values;
        ASSERT_TRUE(table.LookupAll(KeyName(k).c_str(), values));
        ASSERT_EQ(values.GetCount(), 2u);
        EXPECT_EQ(values[0], Tag(k + 1));
        EXPECT_EQ(values[1], Tag(k + 31));
    }

    uint32_t bucket = 0, item = 0;
    size_t i = 0;
    // These calls signal the end by a null value, so this loop suits only tables without stored
    // nulls.
    for (void *v = table.GetFirstValue(bucket, item); v; v = table.GetNextValue(bucket, item), ++i) {
        ASSERT_LT(i, walk.size());
        EXPECT_EQ(v, walk[i].second);
        EXPECT_EQ(table.GetAt(static_cast<uint32_t>(i)), v);
    }
    EXPECT_EQ(i, walk.size());
}

TEST(PHashTable, WalkEndsCleanly)
{
    PHashTable table;
    uint32_t bucket = 5, item = 5;
    void *value = Tag(1);
    PString key(u"stale");
    EXPECT_FALSE(table.GetFirst(bucket, item, &value, &key));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_EQ(table.GetFirstValue(bucket, item), nullptr);

    table.Insert(u"only", Tag(4));
    ASSERT_TRUE(table.GetFirst(bucket, item, nullptr, nullptr));
    // Refilled with old text so that the clearing done by GetNext at the end can be seen.
    key = u"stale";
    EXPECT_FALSE(table.GetNext(bucket, item, &value, &key));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_FALSE(table.GetNext(bucket, item, &value, &key)) << "stays at the end";
    EXPECT_EQ(table.GetNextValue(bucket, item), nullptr);
}

TEST(PHashTable, EmptyKeyLandsInBucketZero)
{
    // A hash of 0 gives bucket 0 whatever the bucket count is.
    EXPECT_EQ(PHashTable::HashKey(u""), 0u);
    PHashTable table;
    table.Insert(u"", Tag(8));
    uint32_t bucket = 9, item = 9;
    void *value = nullptr;
    PString key(u"x");
    ASSERT_TRUE(table.GetFirst(bucket, item, &value, &key));
    EXPECT_EQ(bucket, 0u);
    EXPECT_EQ(item, 0u);
    EXPECT_EQ(value, Tag(8));
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_EQ(table.Lookup(u""), Tag(8));
    EXPECT_EQ(table.Lookup(nullptr), Tag(8)) << "a null key reads as the empty key";
}

TEST(PHashTable, ManyEntriesSurviveGrowthAndRemoval)
{
    PHashTable table;
    const int n = 5000;
    for (int i = 0; i < n; ++i)
        table.Insert(KeyName(i).c_str(), Tag(i + 1));
    // 85 percent of 6151 is about 5228, so 5000 entries do not push the table past this size.
    EXPECT_EQ(table.GetBucketCount(), 6151u);
    for (int i = 0; i < n; i += 2)
        table.Remove(KeyName(i).c_str());
    EXPECT_EQ(table.GetCount(), static_cast<uint32_t>(n / 2));
    EXPECT_EQ(Walk(table).size(), static_cast<size_t>(n / 2));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(table.Lookup(KeyName(i).c_str()), i % 2 ? Tag(i + 1) : nullptr) << i;
    // With the even keys gone, the list starts at key1 and its 2500th and last entry is key4999.
    EXPECT_EQ(Text(table.GetKeyAt(0)), KeyName(1));
    EXPECT_EQ(Text(table.GetKeyAt(n / 2 - 1)), KeyName(n - 1));
}

} // namespace
