/*
 * Pins down the observable behaviour of PArray and PArrayString: when they grow and shrink, how
 * they treat bad indexes, and how they copy, compare, search, sort and drop duplicates. Tests fill
 * an array, act on it, then turn it into a std::vector with Contents or Strings so that order and
 * count are compared in one step. Capacities and block pointers are checked separately, because
 * equal contents do not show whether memory was kept, reallocated or freed. Expected capacities
 * follow from the grow-by step, which is 4 unless a test sets it, so a new default would shift
 * many numbers here.
 */
#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Reads by index up to GetCount, so spare capacity never enters a comparison. The result is a copy
// and stays valid when the array reallocates.
template <typename T>
std::vector<T> Contents(const PArray<T> &array)
{
    std::vector<T> out;
    for (uint32_t i = 0; i < array.GetCount(); ++i)
        out.push_back(*array.ElementAt(i));
    return out;
}

// Adds the values one at a time, so the normal growth rule applies: three values end with capacity
// 5, not 3. IntegerEqualityIgnoresCapacity relies on that spare room.
PArrayUint32 MakeUint32(std::initializer_list<uint32_t> values)
{
    PArrayUint32 array;
    for (uint32_t v : values)
        array.Add(v);
    return array;
}

TEST(PArray, EmptyArrayHasNoBlock)
{
    PArrayUint32 array;
    // Construction allocates nothing, so the block is null until something is added, although the
    // grow-by step is already set.
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetGrowBy(), 4u);
    EXPECT_TRUE(array.IsEmpty());
}

TEST(PArray, AddGrowsByNeededPlusGrowBy)
{
    // Reallocation happens at counts 1, 6, 11, 16 with capacities 5, 10, 15, 20.
    PArrayUint32 array;
    std::vector<uint32_t> capacities;
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 16; ++i) {
        // Add returns the new count, not the index of the new element. When the block is full, the
        // new capacity is the needed count plus the step: the sixth Add needs 6 and gets 6 + 4 =
        // 10.
        EXPECT_EQ(array.Add(i * 7), i + 1);
        capacities.push_back(array.GetCapacity());
        expected.push_back(i * 7);
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15, 15, 15, 15,
                                                 15, 20}));
    EXPECT_EQ(Contents(array), expected);
}

TEST(PArray, InsertAtClampsAndShifts)
{
    struct Case {
        uint32_t index;
        std::vector<uint32_t> expected;
    };
    // An index beyond the count is clamped to the end, so 3, 100 and UINT32_MAX all append.
    // UINT32_MAX also catches index arithmetic that wraps, such as index + 1 becoming 0.
    const Case cases[] = {
        {0, {9, 1, 2, 3}},
        {1, {1, 9, 2, 3}},
        {2, {1, 2, 9, 3}},
        {3, {1, 2, 3, 9}},
        {100, {1, 2, 3, 9}},
        {UINT32_MAX, {1, 2, 3, 9}},
    };
    for (const Case &c : cases) {
        // Both the in-place path (spare room) and the reallocating path must give the same order.
        for (bool full : {false, true}) {
            PArrayUint32 array;
            // With step 0 three Adds leave capacity 3, so the insert has to reallocate. With the
            // default step the capacity is 5 and the insert shifts elements within the block.
            if (full)
                array.SetGrowBy(0);
            array.Add(1);
            array.Add(2);
            array.Add(3);
            // Stops the test if the setup no longer leads to the intended path; otherwise both
            // passes could exercise the same one unnoticed.
            ASSERT_EQ(array.GetCapacity() == array.GetCount(), full);
            EXPECT_EQ(array.InsertAt(9, c.index), 4u);
            EXPECT_EQ(Contents(array), c.expected) << "index " << c.index << " full " << full;
        }
    }
}

TEST(PArray, RemoveAtShrinksOnlyWhenTwiceGrowBySpare)
{
    PArrayUint32 array;
    for (uint32_t i = 0; i < 16; ++i)
        array.Add(i);
    ASSERT_EQ(array.GetCapacity(), 20u);

    // From capacity 20 the block stays while more than 12 elements remain.
    const uint32_t *block = array.GetData();
    // Each pass removes the head, the rest move down one, and the slot at index remaining falls
    // free. Spare room goes through 5, 6 and 7, still below twice the step (8), so the block must
    // stay where it is.
    for (uint32_t remaining = 15; remaining > 12; --remaining) {
        array.RemoveAt(0);
        EXPECT_EQ(array.GetCount(), remaining);
        EXPECT_EQ(array.GetCapacity(), 20u);
        EXPECT_EQ(array.GetData(), block);
        EXPECT_EQ(array.GetData()[remaining], 0u) << "vacated slot is cleared";
    }
    // The count drops to 12 and the spare room reaches 20 - 12 = 8, twice the step, so the block
    // shrinks to 12 + 4 = 16. The values 0, 1 and 2 are already gone, so index 5 holds the value
    // 8.
    array.RemoveAt(5);
    EXPECT_EQ(array.GetCount(), 12u);
    EXPECT_EQ(array.GetCapacity(), 16u);
    EXPECT_EQ(Contents(array), (std::vector<uint32_t>{3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(PArray, RemoveOutOfRangeAndHead)
{
    PArrayUint8 array;
    array.RemoveHead(); // empty: nothing happens
    EXPECT_EQ(array.GetData(), nullptr);
    for (uint8_t v : {10, 20, 30})
        array.Add(v);
    // With three elements, 3 is the first invalid index. RemoveAt ignores it, whereas InsertAt
    // clamps; clamping here would delete the last element.
    array.RemoveAt(3);
    array.RemoveAt(UINT32_MAX);
    EXPECT_EQ(Contents(array), (std::vector<uint8_t>{10, 20, 30}));
    array.RemoveHead();
    EXPECT_EQ(Contents(array), (std::vector<uint8_t>{20, 30}));
}

TEST(PArray, ZeroGrowByKeepsExactSize)
{
    PArrayInt64 array;
    array.SetGrowBy(0);
    for (int64_t v = 0; v < 3; ++v)
        array.Add(v);
    EXPECT_EQ(array.GetCapacity(), 3u);
    // With step 0 the shrink threshold is 0 too, so each removal trims the block to the count.
    // Removing the last element frees the block, and the Add further down shows that the array can
    // start again from null.
    array.RemoveAt(1);
    EXPECT_EQ(array.GetCapacity(), 2u);
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{0, 2}));
    array.RemoveAt(0);
    array.RemoveAt(0);
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetData(), nullptr);
    array.Add(5);
    EXPECT_EQ(Contents(array), (std::vector<int64_t>{5}));
}

TEST(PArray, RemoveAllFreesBlockAndKeepsGrowBy)
{
    PArrayPointer array;
    array.SetGrowBy(9);
    int a = 0, b = 0;
    // The entries are addresses of local variables, so RemoveAll may free the array's own block
    // but must not touch what the entries point to.
    array.Add(&a);
    array.Add(&b);
    array.RemoveAll();
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCapacity(), 0u);
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetGrowBy(), 9u);
}

TEST(PArray, CopyAndAssignTakeExactSizeAndGrowBy)
{
    PArrayFloat64 source;
    // The first Add gives the source capacity 1 + 7 = 8. A copy with capacity 3 but step 7
    // therefore shows that the block is sized by count while the step is carried over.
    source.SetGrowBy(7);
    for (double v : {1.5, -2.25, 1e300})
        source.Add(v);

    PArrayFloat64 copy(source);
    EXPECT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(copy.GetCapacity(), 3u);
    EXPECT_EQ(copy.GetGrowBy(), 7u);
    EXPECT_NE(copy.GetData(), source.GetData());
    EXPECT_EQ(Contents(copy), Contents(source));

    PArrayFloat64 assigned;
    // Ten elements give the target a larger block than it needs, so the assignment has to replace
    // it: capacity goes from 10 to 3.
    for (int i = 0; i < 10; ++i)
        assigned.Add(i);
    assigned = source;
    EXPECT_EQ(assigned.GetCapacity(), 3u);
    EXPECT_EQ(Contents(assigned), Contents(source));

    copy.Add(4.0);
    *copy.ElementAt(0) = 99.0;
    EXPECT_EQ(Contents(source), (std::vector<double>{1.5, -2.25, 1e300})) << "copies are independent";

    PArrayFloat64 &self = assigned;
    const double *block = assigned.GetData();
    // Self-assignment must keep the same block. Freeing the old block before copying would destroy
    // the source as well.
    assigned = self;
    EXPECT_EQ(assigned.GetData(), block);
    EXPECT_EQ(Contents(assigned), Contents(source));

    PArrayFloat64 empty;
    empty.SetGrowBy(2);
    // Assigning an empty array frees the target's block and still takes over the step, here 2.
    assigned = empty;
    EXPECT_EQ(assigned.GetData(), nullptr);
    EXPECT_EQ(assigned.GetCount(), 0u);
    EXPECT_EQ(assigned.GetGrowBy(), 2u);
}

TEST(PArray, Float64EqualityTreatsNaNAsEqual)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> a, b;
        bool equal;
    };
    // Neither a byte comparison nor plain == would pass: 0.0 and -0.0 differ in their bits but
    // count as equal, and NaN is unequal to itself under == but must match here. The {1, 2} case
    // fails on count although its elements agree.
    const Case cases[] = {
        {{}, {}, true},
        {{1, nan, 3}, {1, nan, 3}, true},
        {{0.0}, {-0.0}, true},
        {{1, 2}, {1, 2, 3}, false},
        {{1, 2, 3}, {1, 2, 4}, false},
    };
    for (const Case &c : cases) {
        PArrayFloat64 a, b;
        for (double v : c.a)
            a.Add(v);
        for (double v : c.b)
            b.Add(v);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(b == a, c.equal);
        EXPECT_EQ(a != b, !c.equal);
    }
}

TEST(PArray, IntegerEqualityIgnoresCapacity)
{
    PArrayUint32 a = MakeUint32({1, 2, 3});
    PArrayUint32 b(a); // exact size, unlike a
    ASSERT_NE(a.GetCapacity(), b.GetCapacity());
    EXPECT_TRUE(a == b);
    b.Add(4);
    EXPECT_FALSE(a == b);
    // Brings the count back to three, so the next comparison has to fail on the last value, 3
    // against 5, and not on the count.
    b.RemoveAt(3);
    *b.ElementAt(2) = 5;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(PArrayUint32() == PArrayUint32());
}

TEST(PArray, AppendAddsAtEndAndIgnoresItself)
{
    PArrayUint8 a, b;
    for (uint8_t v : {1, 2})
        a.Add(v);
    for (uint8_t v : {3, 4, 5, 6, 7})
        b.Add(v);
    a.Append(b);
    EXPECT_EQ(Contents(a), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    // Appending an array to itself does nothing; it does not double the contents to 14 elements.
    a.Append(a);
    EXPECT_EQ(a.GetCount(), 7u);
    a.Append(PArrayUint8());
    EXPECT_EQ(a.GetCount(), 7u);
    PArrayUint8 empty;
    empty.Append(b);
    EXPECT_EQ(Contents(empty), Contents(b));
}

TEST(PArray, FindComparesWholeElements)
{
    // Values that agree in their low 32 bits must not match each other.
    PArrayInt64 wide;
    wide.Add(0x100000001LL);
    wide.Add(0x200000001LL);
    wide.Add(-1);
    uint32_t index = 77;
    EXPECT_TRUE(wide.Find(0x200000001LL, &index));
    EXPECT_EQ(index, 1u);
    // The low half of two stored values is 1, and 0xFFFFFFFF is the low half of -1, so a 32-bit
    // comparison would wrongly find both.
    EXPECT_FALSE(wide.Find(1, &index));
    EXPECT_FALSE(wide.Find(0xFFFFFFFFLL));
    EXPECT_TRUE(wide.Find(-1, &index));
    EXPECT_EQ(index, 2u);

    int objects[3];
    PArrayPointer pointers;
    for (int &o : objects)
        pointers.Add(&o);
    pointers.Add(&objects[1]);
    EXPECT_TRUE(pointers.Find(&objects[1], &index));
    EXPECT_EQ(index, 1u) << "first match wins";
    EXPECT_FALSE(pointers.Find(nullptr));
    EXPECT_TRUE(pointers.Find(&objects[2])) << "index out is optional";

    PArrayBool flags;
    flags.Add(false);
    EXPECT_FALSE(flags.Find(true));
    flags.Add(true);
    EXPECT_TRUE(flags.Find(true, &index));
    EXPECT_EQ(index, 1u);
}

// Sort must hand qsort the real element size: a fixed width would scramble anything that is not
// 4 bytes wide, pointers on this platform included.
template <typename T>
int CompareValues(const void *a, const void *b)
{
    // qsort passes pointers to the elements, so for T = void * each argument points to a stored
    // pointer. Comparing with < instead of subtracting avoids overflow for inputs such as
    // INT64_MIN and INT64_MAX.
    const T &x = *static_cast<const T *>(a);
    const T &y = *static_cast<const T *>(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

template <typename T>
class PArraySort : public ::testing::Test {};

// Declared without a general definition, so a type added to SortTypes also needs its own
// specialization, or the tests will not link.
template <typename T>
std::vector<T> SortInput();
template <>
std::vector<int64_t> SortInput<int64_t>()
{
    // 0x100000007 and 0x100000003 share their upper half, while 0x300000000 has a zero lower half,
    // so neither half alone gives the right order.
    return {0x300000000LL, -5, 0x100000007LL, 42, INT64_MIN, 0x100000003LL, INT64_MAX};
}
template <>
std::vector<double> SortInput<double>()
{
    return {3.5, -1e10, 2.0, 0.125, 1e-300, -7.0};
}
template <>
std::vector<uint32_t> SortInput<uint32_t>()
{
    return {9, 0xFFFFFFFF, 3, 0, 7, 3};
}
template <>
std::vector<uint16_t> SortInput<uint16_t>()
{
    return {500, 2, 65535, 7, 0, 300, 2};
}
template <>
std::vector<uint8_t> SortInput<uint8_t>()
{
    return {200, 1, 255, 0, 17, 3};
}
template <>
std::vector<void *> SortInput<void *>()
{
    // Addresses above 4 GiB differ only in their upper half here.
    std::vector<void *> out;
    // These addresses are made up. They may be compared but never dereferenced.
    for (uint64_t v : {0x7f0000000010ULL, 0x100000010ULL, 0x7e0000000010ULL, 0x10ULL,
                       0x200000010ULL})
        out.push_back(reinterpret_cast<void *>(v));
    return out;
}

using SortTypes = ::testing::Types<int64_t, double, uint32_t, uint16_t, uint8_t, void *>;
TYPED_TEST_SUITE(PArraySort, SortTypes);

TYPED_TEST(PArraySort, SortsWithRealElementSize)
{
    using T = TypeParam;
    std::vector<T> input = SortInput<T>();
    PArray<T> array;
    for (T v : input)
        array.Add(v);
    array.Sort(&CompareValues<T>);
    // std::sort with the same comparison serves as the reference. Equal inputs such as the two 3s
    // are indistinguishable, so it does not matter that neither sort is stable.
    std::vector<T> expected = input;
    std::sort(expected.begin(), expected.end(),
              [](T a, T b) { return CompareValues<T>(&a, &b) < 0; });
    EXPECT_EQ(Contents(array), expected);
}

TEST(PArray, SortHandlesEmptyAndSingle)
{
    PArrayUint32 empty;
    empty.Sort(&CompareValues<uint32_t>);
    EXPECT_EQ(empty.GetData(), nullptr);
    PArrayUint32 one = MakeUint32({4});
    one.Sort(&CompareValues<uint32_t>);
    EXPECT_EQ(Contents(one), (std::vector<uint32_t>{4}));
}

TEST(PArray, RemoveDuplicatesKeepsFirstInOrder)
{
    struct Case {
        std::vector<uint32_t> input, expected;
    };
    // The later copies go and the survivors keep their order: 3, 1, 3, 2, 1, 3 becomes 3, 1, 2.
    // The long run of 7s catches a scan that steps past the element shifted into a removed slot.
    const Case cases[] = {
        {{}, {}},
        {{5}, {5}},
        {{3, 1, 3, 2, 1, 3}, {3, 1, 2}},
        {{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {7}},
        {{1, 2, 3}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        PArrayUint32 array;
        for (uint32_t v : c.input)
            array.Add(v);
        array.RemoveDuplicates();
        EXPECT_EQ(Contents(array), c.expected);
    }

    PArrayInt64 wide;
    wide.Add(0x100000001LL);
    wide.Add(1);
    wide.Add(0x100000001LL);
    wide.RemoveDuplicates();
    EXPECT_EQ(Contents(wide), (std::vector<int64_t>{0x100000001LL, 1}));
}

TEST(PArray, IndexOperatorWritesThrough)
{
    PArrayBool flags;
    for (int i = 0; i < 4; ++i)
        flags.Add(false);
    // The operator yields a reference to the slot, so the write must be visible through ElementAt
    // and leave the neighbours false.
    flags[2] = true;
    EXPECT_TRUE(*flags.ElementAt(2));
    EXPECT_EQ(Contents(flags), (std::vector<bool>{false, false, true, false}));

    PArrayUint16 words;
    words.Add(0xBEEF);
    // The value comes first and the index second. Both are integers, so swapped arguments would
    // still compile, and the clamped index would append a 0.
    words.InsertAt(0x1234, 0);
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(words[1], 0xBEEF);
}

// Passes the stored length along with the data, so the comparison does not depend on a terminator.
std::vector<std::u16string> Strings(const PArrayString &array)
{
    std::vector<std::u16string> out;
    for (uint32_t i = 0; i < array.GetCount(); ++i)
        out.emplace_back(array.GetAt(i)->GetData(), array.GetAt(i)->GetLength());
    return out;
}

PArrayString MakeStrings(std::initializer_list<const char16_t *> texts)
{
    PArrayString array;
    for (const char16_t *t : texts)
        array.Add(t);
    return array;
}

TEST(PArrayString, AddInsertAndRemoveOwnCopies)
{
    PArrayString array;
    EXPECT_TRUE(array.IsEmpty());
    char16_t buffer[] = u"beta";
    EXPECT_EQ(array.Add(buffer), 1u);
    buffer[0] = u'X'; // the list holds its own copy
    EXPECT_EQ(array.Add(PString(u"delta")), 2u);
    // The list runs beta, delta; then alpha goes in front, gamma at index 2 between beta and
    // delta, and omega's index 100 is clamped to the end. The null text added afterwards becomes
    // an empty string that counts as an entry.
    EXPECT_EQ(array.InsertAt(u"alpha", 0), 3u);
    EXPECT_EQ(array.InsertAt(PString(u"gamma"), 2), 4u);
    EXPECT_EQ(array.InsertAt(u"omega", 100), 5u);
    array.Add(nullptr);
    EXPECT_EQ(Strings(array), (std::vector<std::u16string>{u"alpha", u"beta", u"gamma", u"delta",
                                                           u"omega", u""}));

    // The list's slots refer to separately held strings, so growing it or removing a neighbour
    // moves the slot but not the string. After beta is removed, the same pointer is found at index
    // 1.
    PString *gamma = array.GetAt(2);
    for (int i = 0; i < 50; ++i)
        array.Add(u"filler");
    EXPECT_EQ(array.GetAt(2), gamma) << "strings do not move when the list grows";

    array.RemoveAt(array.GetCount());
    EXPECT_EQ(array.GetCount(), 56u);
    array.RemoveAt(1);
    EXPECT_EQ(array.GetAt(1), gamma);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
    array.Add(u"again");
    EXPECT_EQ(Strings(array), (std::vector<std::u16string>{u"again"}));
}

TEST(PArrayString, CopyAssignAndAppendAreDeep)
{
    PArrayString source = MakeStrings({u"one", u"two"});
    PArrayString copy(source);
    PArrayString assigned = MakeStrings({u"old", u"older", u"oldest"});
    assigned = source;
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));
    EXPECT_NE(assigned.GetAt(1), source.GetAt(1));
    // Changes the copy in place. The source and the assigned list must still read "one", which
    // they would not if the strings were shared.
    copy.GetAt(0)->Append(u"!");
    EXPECT_EQ(Strings(source), (std::vector<std::u16string>{u"one", u"two"}));
    EXPECT_EQ(Strings(assigned), (std::vector<std::u16string>{u"one", u"two"}));

    PArrayString &self = assigned;
    PString *first = assigned.GetAt(0);
    assigned = self;
    EXPECT_EQ(assigned.GetAt(0), first);
    EXPECT_EQ(assigned.GetCount(), 2u);

    assigned.Append(copy);
    EXPECT_EQ(Strings(assigned), (std::vector<std::u16string>{u"one", u"two", u"one!", u"two"}));
    assigned.Append(assigned);
    EXPECT_EQ(assigned.GetCount(), 4u);
}

TEST(PArrayString, FindAndFindLast)
{
    PArrayString array = MakeStrings({u"abc", u"ABC", u"x", u"abc", u"Abc"});
    struct Case {
        const char16_t *text;
        bool caseSensitive;
        bool found;
        uint32_t first, last;
    };
    // A match needs the whole text, so "ab" and "" are not found. Ignoring case, "aBc" matches
    // indexes 0, 1, 3 and 4, so the first is 0 and the last 4.
    const Case cases[] = {
        {u"abc", true, true, 0, 3},
        {u"ABC", true, true, 1, 1},
        {u"aBc", true, false, 0, 0},
        {u"aBc", false, true, 0, 4},
        {u"x", false, true, 2, 2},
        {u"ab", false, false, 0, 0},
        {u"", false, false, 0, 0},
    };
    for (const Case &c : cases) {
        uint32_t first = 99, last = 99;
        // Adding 0 promotes the char16_t to int, so the failure message shows a number.
        EXPECT_EQ(array.Find(c.text, &first, c.caseSensitive), c.found) << (c.text[0] + 0);
        EXPECT_EQ(array.FindLast(PString(c.text), &last, c.caseSensitive), c.found);
        if (c.found) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        } else {
            EXPECT_EQ(first, 99u) << "index untouched when not found";
            EXPECT_EQ(last, 99u);
        }
    }
    EXPECT_TRUE(array.Find(u"ABC"));
    EXPECT_FALSE(PArrayString().FindLast(u"abc"));
}

TEST(PArrayString, SortInFourOrders)
{
    struct Case {
        bool ascending, caseSensitive;
        std::vector<std::u16string> expected;
    };
    // Case-sensitive order follows the character codes, which puts "C" (0x43) before "a" (0x61).
    // Ignoring case, "C" sorts after "b".
    const Case cases[] = {
        {true, true, {u"C", u"a", u"b"}},
        {true, false, {u"a", u"b", u"C"}},
        {false, true, {u"b", u"a", u"C"}},
        {false, false, {u"C", u"b", u"a"}},
    };
    for (const Case &c : cases) {
        PArrayString array = MakeStrings({u"b", u"a", u"C"});
        array.Sort(c.ascending, c.caseSensitive);
        EXPECT_EQ(Strings(array), c.expected) << c.ascending << c.caseSensitive;
    }
}

int CompareByLength(const void *a, const void *b)
{
    // The list sorts an array of PString pointers, so each argument is the address of a pointer
    // and needs one more dereference than the string itself.
    const PString *x = *static_cast<PString *const *>(a);
    const PString *y = *static_cast<PString *const *>(b);
    return x->GetLength() - y->GetLength();
}

TEST(PArrayString, SortWithCallerComparisonSeesStringPointers)
{
    // Enough strings that a wrong element width would scramble the pointers.
    PArrayString array;
    std::vector<std::u16string> expected;
    // Starts with the longest string, so the sort has to reverse the whole list. Every length from
    // 1 to 40 occurs once, which leaves no ties whose order qsort could choose freely.
    for (int len = 40; len > 0; --len)
        array.Add(std::u16string(len, static_cast<char16_t>(u'a' + len % 26)).c_str());
    for (int len = 1; len <= 40; ++len)
        expected.push_back(std::u16string(len, static_cast<char16_t>(u'a' + len % 26)));
    array.Sort(CompareByLength);
    EXPECT_EQ(Strings(array), expected);
}

TEST(PArrayString, RemoveDuplicatesKeepsFirstOccurrence)
{
    struct Case {
        bool caseSensitive;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {false, {u"a", u"b"}},
        {true, {u"a", u"A", u"b"}},
    };
    for (const Case &c : cases) {
        PArrayString array = MakeStrings({u"a", u"A", u"b", u"a"});
        array.RemoveDuplicates(c.caseSensitive);
        EXPECT_EQ(Strings(array), c.expected);
    }
    PArrayString many;
    // Gives y, x, x repeated ten times. Index 0 is "y", so "y" must come first in the result.
    for (int i = 0; i < 30; ++i)
        many.Add(i % 3 ? u"x" : u"y");
    many.RemoveDuplicates(true);
    EXPECT_EQ(Strings(many), (std::vector<std::u16string>{u"y", u"x"}));
}

} // namespace
