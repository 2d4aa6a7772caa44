/*
 * Pins down the observable rules of the wide string PString, the byte string PStringA, the text
 * conversions between encodings, and the conversion of numbers to and from wide text. Most tests
 * build a table of inputs and expected results, then loop over it and report the index or the
 * input of a failing row. Results go through two small helpers that copy them into standard
 * strings, so length and content are compared together. The storage tests go further and fix
 * buffer addresses and exact capacities, so a change in the growth policy shows up here even when
 * the text stays right. One test switches the process-wide character locale through a scoped
 * object, which puts the earlier setting back on exit.
 */
#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Copies by the stored length and not up to the terminator, so an embedded 0 character or a wrong
// length makes a comparison fail.
std::u16string Text(const PString &s)
{
    return std::u16string(s.GetData(), static_cast<size_t>(s.GetLength()));
}

// The byte counterpart of Text(), with the same reliance on the stored length.
std::string Bytes(const PStringA &s)
{
    return std::string(s.GetData(), static_cast<size_t>(s.GetLength()));
}

// The capacity the copy rule gives a non-empty result: length, terminator and spare room.
int32_t CopyCapacity(int32_t length)
{
    // For "abcdef" this is 6 + 1 + 16 = 23. An empty result is outside the rule: it has capacity 0
    // and shares the empty text.
    return length + 1 + PString::kSpareRoom;
}

// Switches LC_CTYPE for one test and puts the previous setting back.
class CtypeLocale
{
public:
    explicit CtypeLocale(const char *name)
    {
        // A null name only queries the setting. The returned text may be overwritten by the next
        // setlocale call, so it is copied into m_previous before the switch.
        const char *current = std::setlocale(LC_CTYPE, nullptr);
        m_previous = current != nullptr ? current : "C";
        // setlocale returns null and leaves the locale as it was when the name is not installed.
        // The constructor cannot report that, so a test has to check IsOk() before relying on the
        // switch.
        m_ok = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    // Two objects in one scope unwind in reverse order, so the outer one restores last and the
    // setting from before the test returns.
    ~CtypeLocale() { std::setlocale(LC_CTYPE, m_previous.c_str()); }
    bool IsOk() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

} // namespace

// ---- storage rules ----

TEST(PStringStorage, EmptyStringsShareTheReadOnlyEmptyTextUntilSomethingIsAppended)
{
    PString a;
    PString b(u"");
    // The integer constructor takes a size and not a character. A size of 0 asks for no buffer, so
    // the string stays on the shared text.
    PString c(0);
    PString d(u"x");
    d = u"";  // a string that owns a buffer keeps it
    PString e;
    e = u"";
    e = PString();
    // d is left out because it got a buffer from u"x" and keeps it after being assigned an empty
    // text. It is empty without being shared, as the checks below the loop show.
    for (const PString *s : {&a, &b, &c, &e}) {
        EXPECT_TRUE(s->HasSharedEmpty());
        EXPECT_EQ(s->GetCapacity(), 0);
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->GetData()[0], u'\0');
    }
    // Equal addresses, not just equal texts: both strings point at the one shared terminator.
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_FALSE(d.HasSharedEmpty());
    EXPECT_TRUE(d.IsEmpty());

    // None of these may write to the shared text (it lives in read-only memory).
    a.Empty().MakeUpper().MakeLower().Trim().Trim(u"x").RemoveRight(3).Remove(0, 2);
    a.Replace(u"a", u"b").Append(u"").Prepend(u"").Insert(0, u"");
    // A length of 0 must not make the string allocate, and neither must the assignment of an empty
    // Format result below.
    a.SetChars(u"", 0);
    a = PString::Format(u"%s", u"");
    EXPECT_TRUE(a.HasSharedEmpty());
    PStringA n;
    n.Empty().MakeUpper().Remove(0, 1).Replace("a", "b").Append("");
    n = PStringA::Format("%s", "");
    EXPECT_TRUE(n.HasSharedEmpty());

    // The first real character forces a buffer of its own. That b still reads as empty shows the
    // character did not land in the text both strings shared.
    a.Append(u'q');
    EXPECT_FALSE(a.HasSharedEmpty());
    EXPECT_EQ(Text(a), u"q");
    EXPECT_EQ(Text(b), u"");
}

TEST(PStringStorage, GrowthAsksForTheNeededCharactersPlusExtraPlusSpareRoom)
{
    // Appending one character at a time makes every reallocation visible, and the loop records a
    // capacity just when it differs from the last one.
    PString s;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 60; ++i) {
        s.Append(u'a');
        if (capacities.empty() || capacities.back() != s.GetCapacity())
            capacities.push_back(s.GetCapacity());
    }
    // Each growth asks for the new length, a terminator and 16 spare units. The first character
    // gives 1 + 1 + 16 = 18, which holds 17 characters; the 18th gives 18 + 1 + 16 = 35, then 52,
    // then 69, which is enough for all 60.
    EXPECT_EQ(capacities, (std::vector<int32_t>{18, 35, 52, 69}));
    EXPECT_EQ(Text(s), std::u16string(60, u'a'));

    PString withExtra;
    // The extra amount is a setting of the string that is added at each growth. Here "ab" needs 3
    // units with its terminator, and 100 extra plus 16 spare make 119.
    withExtra.SetExtra(100);
    withExtra.Append(u"ab");
    EXPECT_EQ(withExtra.GetCapacity(), 3 + 100 + 16);
    EXPECT_EQ(withExtra.GetExtra(), 100);

    PStringA bytes;
    bytes.Append('a');
    EXPECT_EQ(bytes.GetCapacity(), 18);

    PString sized(10);
    // The requested size gets the spare room but no separate place for a terminator: 10 + 16 = 26.
    EXPECT_EQ(sized.GetCapacity(), 26);
    EXPECT_TRUE(sized.IsEmpty());

    // Reserve keeps the contents of an own buffer.
    PString kept(u"hello");
    kept.Reserve(1000);
    EXPECT_EQ(kept.GetCapacity(), 1016);
    EXPECT_EQ(Text(kept), u"hello");
    // A smaller request than the present capacity is ignored, so Reserve never shrinks the buffer
    // here.
    kept.Reserve(10);
    EXPECT_EQ(kept.GetCapacity(), 1016);

    // Unlike Reserve, ResetBuffer drops the text and allocates exactly the size given, with no
    // spare room. It can therefore make a buffer smaller, here from 1016 to 7.
    kept.ResetBuffer(7);
    EXPECT_EQ(kept.GetCapacity(), 7);
    EXPECT_TRUE(kept.IsEmpty());

    // "abc" takes 4 of the 7 units, so the append does not grow. Empty() then writes a terminator
    // at the front and keeps the buffer.
    kept.Append(u"abc").Empty();
    EXPECT_EQ(kept.GetCapacity(), 7);
    EXPECT_EQ(kept.GetData()[0], u'\0');
}

TEST(PStringStorage, CopiesOwnTheirBuffersAndResultsCarryTheCopyCapacity)
{
    PString source(u"abcdef");
    EXPECT_EQ(source.GetCapacity(), CopyCapacity(6));
    PString copy(source);
    // Copies do not share a buffer, so the write through copy in the next step must leave source
    // alone.
    EXPECT_NE(copy.GetData(), source.GetData());
    *copy[0] = u'X';
    EXPECT_EQ(Text(source), u"abcdef");
    EXPECT_EQ(Text(copy), u"Xbcdef");

    PString assigned;
    assigned = source;
    EXPECT_NE(assigned.GetData(), source.GetData());
    EXPECT_EQ(assigned.GetCapacity(), CopyCapacity(6));

    // The capacity follows the length of the result and not that of the source: three characters
    // cut from six give 3 + 1 + 16 = 20.
    EXPECT_EQ(source.Mid(1, 3).GetCapacity(), CopyCapacity(3));
    EXPECT_EQ((source + u"gh").GetCapacity(), CopyCapacity(8));
    EXPECT_EQ(PString::Format(u"%d", 12345).GetCapacity(), CopyCapacity(5));
    // A start beyond the end is not an error. It yields an empty result, which shares the empty
    // text like any other.
    EXPECT_TRUE(source.Mid(10, 2).HasSharedEmpty());
    EXPECT_TRUE((PString() + u"").HasSharedEmpty());
    EXPECT_TRUE(PString::Format(u"").HasSharedEmpty());

    // Self-assignment, also through the text pointer, changes nothing.
    const char16_t *before = source.GetData();
    // The second assignment passes a plain pointer, so it cannot be recognised by comparing
    // objects. Freeing or clearing the buffer before reading the argument would lose the text.
    source = source;
    source = source.GetData();
    EXPECT_EQ(source.GetData(), before);
    EXPECT_EQ(Text(source), u"abcdef");
    // A tail of its own text is taken safely.
    source = source.GetData() + 2;
    EXPECT_EQ(Text(source), u"cdef");
}

TEST(PStringStorage, MovedFromStringsAreEmptyAndUsable)
{
    PString a(u"some text");
    const char16_t *buffer = a.GetData();
    PString b(std::move(a));
    // The same address proves that the buffer was handed over and not copied.
    EXPECT_EQ(b.GetData(), buffer);
    EXPECT_TRUE(a.HasSharedEmpty());
    EXPECT_EQ(a.GetLength(), 0);
    // A moved-from string falls back to the shared empty text, so it can be used again without
    // being reset first.
    a.Append(u"again");
    EXPECT_EQ(Text(a), u"again");

    PString c(u"old");
    c.SetExtra(5);
    c = std::move(b);
    EXPECT_EQ(Text(c), u"some text");
    // Move assignment takes over the text but leaves the target's own extra setting in place.
    EXPECT_EQ(c.GetExtra(), 5);
    EXPECT_TRUE(b.HasSharedEmpty());

    PStringA x("bytes");
    PStringA y(std::move(x));
    EXPECT_TRUE(x.HasSharedEmpty());
    // Assigning into x, which was itself moved from, must work as for any empty string.
    x = std::move(y);
    EXPECT_EQ(Bytes(x), "bytes");
    EXPECT_TRUE(y.HasSharedEmpty());
}

TEST(PStringStorage, ArgumentsTakenFromTheStringItselfSurviveGrowth)
{
    PString s(u"abcdefghijklmnop");  // capacity 33: the next appends must grow
    s.Append(s);
    EXPECT_EQ(Text(s), u"abcdefghijklmnopabcdefghijklmnop");
    // The tail from offset 16 is 16 characters long, taking the length from 32 to 48. That needs
    // 49 units where 33 exist, so the buffer is replaced while the argument still points into the
    // old one.
    s.Append(s.GetData() + 16);
    EXPECT_EQ(s.GetLength(), 48);
    // The whole text goes into itself after "abc", so 48 doubles to 96 and the first six
    // characters read "abc" twice. The shift of the tail must not disturb the characters still to
    // be copied.
    s.Insert(3, s.GetData());
    EXPECT_EQ(s.GetLength(), 96);
    EXPECT_EQ(Text(s.Left(6)), u"abcabc");

    PString r(u"xax");
    // Both arguments point into the text being rewritten: "ax" is replaced by "xax", which after
    // the leading "x" gives "xxax". Reading either argument after the edit has begun would give
    // something else.
    r.Replace(r.GetData() + 1, r.GetData());
    EXPECT_EQ(Text(r), u"xxax");

    PString p(u"loop");
    // Ten copies of four characters and nine dashes make 49 characters, more than the buffer made
    // for "loop" holds. The old text has to stay readable until the last argument is formatted.
    p.Printf(u"%s-%s-%s-%s-%s-%s-%s-%s-%s-%s", p.GetData(), p.GetData(), p.GetData(), p.GetData(), p.GetData(),
             p.GetData(), p.GetData(), p.GetData(), p.GetData(), p.GetData());
    EXPECT_EQ(Text(p), u"loop-loop-loop-loop-loop-loop-loop-loop-loop-loop");

    PStringA a("0123456789abcdef");
    // The second argument needs the first append to have run, since offset 30 exists only in the
    // doubled text of 32 characters. C++17 evaluates the object expression before the arguments of
    // the call.
    a.Append(a).Append(a.GetData() + 30);
    EXPECT_EQ(Bytes(a), "0123456789abcdef0123456789abcdefef");
    // The text is now 34 bytes long, so offset 32 is the final "ef", which moves in front of
    // "0123".
    a.Prepend(a.GetData() + 32);
    EXPECT_EQ(Bytes(a).substr(0, 4), "ef01");
}

// ---- comparison ----

TEST(PStringCompare, OrderingFollowsUnsignedUnits)
{
    struct Case { const char16_t *a; const char16_t *b; int sign; };
    const Case cases[] = {
        {u"abc", u"abc", 0}, {u"abc", u"abd", -1}, {u"abd", u"abc", 1}, {u"ab", u"abc", -1},
        {u"", u"", 0},       {u"", u"a", -1},      {u"\xFFFF", u"a", 1}, {u"\xE9", u"z", 1},
    };
    for (const Case &c : cases) {
        const int r = PString(c.a).Compare(c.b);
        // Reduces the result to its sign, because PString::Compare may return any positive or
        // negative value.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << "case " << (&c - cases);
        // The operators have their own route to the answer, so each row also checks that they
        // agree with Compare.
        EXPECT_EQ(PString(c.a) == c.b, c.sign == 0);
        EXPECT_EQ(PString(c.a) != c.b, c.sign != 0);
    }
    // A null argument compares like an empty text. The result is the value of the first differing
    // unit, 'a' - 0 = 97, and not merely 1.
    EXPECT_EQ(PString(u"abc").Compare(nullptr), 'a');
    // Equality compares texts in both orders, never pointers.
    const std::u16string other(u"abc");
    // other holds the same text at a different address, so a comparison of pointers would fail
    // here. With the plain pointer on the left, the operator must also be found in that order.
    EXPECT_TRUE(other.c_str() == PString(u"abc"));
    EXPECT_FALSE(u"abd" == PString(u"abc"));
    EXPECT_TRUE(u"abd" != PString(u"abc"));
    EXPECT_TRUE(PString(u"abc") == PString(other.c_str()));
    EXPECT_TRUE(PString(u"abc") != PString(u"ab"));
    EXPECT_EQ(PString(u"HeLLo").CompareNoCase(u"hello"), 0);
    EXPECT_LT(PString(u"Apple").CompareNoCase(u"banana"), 0);
    EXPECT_LT(PString(u"APPLE").CompareNoCase(u"banana"), 0);
}

TEST(PStringACompare, GivesExactlyMinusOneZeroOrOneOnUnsignedBytes)
{
    struct Case { const char *a; const char *b; int result; };
    // The exact values matter, unlike in the wide class: "abc" against "abz" must give -1 and not
    // the difference of the letters. The rows with bytes from 0x80 up would change sign if plain
    // char were compared as signed.
    const Case cases[] = {
        {"abc", "abc", 0}, {"abc", "abz", -1}, {"abz", "abc", 1}, {"a", "ab", -1},
        {"ab", "a", 1},    {"\xE9", "z", 1},   {"", "", 0},        {"z", "\x80", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PStringA(c.a).Compare(c.b), c.result) << c.a << " vs " << c.b;
    EXPECT_EQ(PStringA("MiXeD").CompareNoCase("mixed"), 0);
    EXPECT_LT(PStringA("abc").CompareNoCase("ABD"), 0);
}

// ---- extraction and search ----

TEST(PStringExtract, TableOfCases)
{
    // The sources are const, and path is compared again after the loop, because extraction returns
    // new strings and must not touch the original.
    const PString abc(u"abc");
    const PString path(u"/usr/lib/file.txt");
    struct Case { PString got; const char16_t *want; };
    // The four splitting methods differ when the separator is missing: BeforeFirst and AfterLast
    // return the whole text, AfterFirst and BeforeLast an empty one. Mid clips a count that runs
    // past the end, so Mid(3, 100) of "abcde" is "de", and a start equal to the length gives an
    // empty text.
    const Case cases[] = {
        {abc.Left(10), u"abc"},
        {abc.Left(2), u"ab"},
        {abc.Left(0), u""},
        {PString(u"abcde").Mid(5, 3), u""},
        {PString(u"abcde").Mid(3, 100), u"de"},
        {PString(u"abcde").Mid(1, 2), u"bc"},
        {abc.BeforeFirst(u':'), u"abc"},
        {abc.AfterFirst(u':'), u""},
        {PString(u"k:v:w").BeforeFirst(u':'), u"k"},
        {PString(u"k:v:w").AfterFirst(u':'), u"v:w"},
        {PString(u"k::v::w").BeforeFirst(u"::"), u"k"},
        {PString(u"k::v::w").AfterFirst(u"::"), u"v::w"},
        {abc.AfterFirst(u"::"), u""},
        {PString(u"/abc").BeforeLast(u'/'), u""},
        {abc.BeforeLast(u'/'), u""},
        {path.BeforeLast(u'/'), u"/usr/lib"},
        {path.BeforeLast(u"/l"), u"/usr"},
        {abc.AfterLast(u'/'), u"abc"},
        {path.AfterLast(u'/'), u"file.txt"},
        {PString(u"abc/").AfterLast(u'/'), u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.got), std::u16string(c.want)) << "case " << (&c - cases);
    EXPECT_EQ(Text(path), u"/usr/lib/file.txt");

    // Byte strings follow the same rules for a missing separator: BeforeFirst('#') and
    // AfterLast("#") give the whole text, AfterFirst('#') an empty one.
    const PStringA a("k=v=w");
    EXPECT_EQ(Bytes(a.Mid(2, 10)), "v=w");
    EXPECT_EQ(Bytes(a.Mid(5, 1)), "");
    EXPECT_EQ(Bytes(a.BeforeFirst('=')), "k");
    EXPECT_EQ(Bytes(a.BeforeFirst("v=")), "k=");
    EXPECT_EQ(Bytes(a.BeforeFirst('#')), "k=v=w");
    EXPECT_EQ(Bytes(a.AfterFirst('=')), "v=w");
    EXPECT_EQ(Bytes(a.AfterFirst('#')), "");
    EXPECT_EQ(Bytes(a.AfterLast("=")), "w");
    EXPECT_EQ(Bytes(a.AfterLast("#")), "k=v=w");
}

TEST(PStringSearch, TableOfCases)
{
    struct Case { int32_t got; int32_t want; };
    const PString aaa(u"aaa");
    const PString text(u"one two one");
    // Matches are taken from left to right without overlap, also by FindLast. In "aaa" the pair at
    // 0 uses up the first two characters, so the last match is 0 and not 1. FindOneOf returns the
    // earliest position of any listed character: with "wt" the 't' at 4 comes before the 'w' at 5.
    // An empty search text is never found and counts as 0 matches.
    const Case cases[] = {
        {text.Find(u"one"), 0},
        {text.Find(u"two"), 4},
        {text.Find(u"six"), -1},
        {text.Find(u'w'), 5},
        {text.Find(u'z'), -1},
        {text.FindOneOf(u"wt"), 4},
        {text.FindOneOf(u"xyz"), -1},
        {text.FindLast(u"one"), 8},
        {aaa.FindLast(u"aa"), 0},
        {text.FindLast(u'o'), 8},
        {text.FindLast(u"six"), -1},
        {text.FindLast(u""), -1},
        {PString(u"aaaa").Count(0, u"aa"), 2},
        {PString(u"aaaaa").Count(1, u"aa"), 2},
        {text.Count(1, u"one"), 1},
        {text.Count(0, u""), 0},
        {text.Count(text.GetLength(), u"one"), 0},
        {PString().Find(u'a'), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << "case " << (&c - cases);

    EXPECT_TRUE(aaa.EndsWith(u"aa"));
    EXPECT_TRUE(text.StartsWith(u"one "));
    // An empty prefix or suffix does not match, unlike in the standard library, so callers cannot
    // use it as a neutral value.
    EXPECT_FALSE(text.StartsWith(u""));
    EXPECT_FALSE(text.EndsWith(u""));
    // An argument longer than the text must be turned down before the end positions are compared,
    // or the comparison would start in front of the buffer.
    EXPECT_FALSE(PString(u"ab").EndsWith(u"xab"));
    EXPECT_TRUE(text.StartsWith(u'o'));
    EXPECT_FALSE(text.StartsWith(u'n'));
    EXPECT_TRUE(text.EndsWith(u'e'));
    // The terminator is not part of the text, so an empty string neither starts nor ends with a 0
    // character.
    EXPECT_FALSE(PString().EndsWith(u'\0'));
    EXPECT_FALSE(PString().StartsWith(u'\0'));

    const PStringA a("aaa-aaa");
    EXPECT_EQ(a.Find("-"), 3);
    EXPECT_EQ(a.Find('x'), -1);
    // The same scan without overlap: the match at 4 uses up positions 4 and 5, so 5 is not
    // reported.
    EXPECT_EQ(a.FindLast("aa"), 4);
    EXPECT_EQ(a.Count(0, "aa"), 2);
}

// ---- editing ----

TEST(PStringEdit, TableOfCases)
{
    // The editing methods change their object and return it. Each row edits a temporary and stores
    // the outcome, so rows cannot influence each other.
    struct Case { PString got; const char16_t *want; };
    // Out-of-range positions leave the text alone: Remove(7, 1) on six characters and Insert(4) on
    // three do nothing, while Insert(3) appends. Counts past the end are clipped. An empty search
    // text replaces nothing, where a simple loop would never advance. The argument of Trim is a
    // set of characters, so "xy" also strips "yx" from the right end.
    const Case cases[] = {
        {PString(u"aXa").Replace(u"a", u"bb"), u"bbXbb"},
        {PString(u"aaa").Replace(3, u"a", u"b"), u"aaa"},
        {PString(u"aaa").Replace(1, u"a", u"b"), u"abb"},
        {PString(u"aaaa").Replace(u"aa", u"a"), u"aa"},
        {PString(u"abcabc").Replace(u"abc", u""), u""},
        {PString(u"abc").Replace(u"", u"x"), u"abc"},
        {PString(u"abc").Replace(u"zz", u"x"), u"abc"},
        {PString(u"abcdef").Remove(2, 100), u"ab"},
        {PString(u"abcdef").Remove(1, 2), u"adef"},
        {PString(u"abcdef").Remove(7, 1), u"abcdef"},
        {PString(u"abcdef").Remove(6, 1), u"abcdef"},
        {PString(u"abcdef").Remove(2, 0), u"abcdef"},
        {PString(u"abcdef").RemoveLeft(2), u"cdef"},
        {PString(u"abc").RemoveRight(10), u""},
        {PString(u"abc").RemoveRight(1), u"ab"},
        {PString(u"abc").Insert(1, u"XY"), u"aXYbc"},
        {PString(u"abc").Insert(3, u"!"), u"abc!"},
        {PString(u"abc").Insert(4, u"!"), u"abc"},
        {PString(u"abc").Prepend(u"<<"), u"<<abc"},
        {PString(u"abc").Prepend(u'>'), u">abc"},
        {PString(u" \t ab c\r\n").Trim(), u"ab c"},
        {PString(u"  ab  ").TrimLeft(), u"ab  "},
        {PString(u"  ab  ").TrimRight(), u"  ab"},
        {PString(u"   ").Trim(), u""},
        {PString(u"xyabyx").Trim(u"xy"), u"ab"},
        {PString(u"xyabyx").TrimLeft(u"x"), u"yabyx"},
        {PString(u"xyabyx").TrimRight(u"xy"), u"xyab"},
        {PString(u"MiXed \xC9").MakeLower(), u"mixed \xC9"},
        {PString(u"MiXed").MakeUpper(), u"MIXED"},
        {PString(u"ab") << u"cd" << PString(u"ef") << u'g', u"abcdefg"},
        {PString(u"ab") + PString(u"cd"), u"abcd"},
        {PString(u"ab") + u"cd", u"abcd"},
        {u"ab" + PString(u"cd"), u"abcd"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.got), std::u16string(c.want)) << "case " << (&c - cases);

    PString s(u"ab");
    s += u"c";
    s += u'd';
    s += PString(u"e");
    // A single 0 character does count when it is appended as a character, so the length becomes 6
    // although the visible text has 5.
    s.Append(u'\0');
    EXPECT_EQ(s.GetLength(), 6);
    // A string argument is appended up to its first 0 character.
    PString t(u"x");
    t.Append(s);
    EXPECT_EQ(Text(t), u"xabcde");

    PStringA a("aXa");
    EXPECT_EQ(Bytes(a.Replace("a", "bb")), "bbXbb");
    EXPECT_EQ(Bytes(PStringA("aaa").Replace(3, "a", "b")), "aaa");
    EXPECT_EQ(Bytes(PStringA("abcdef").Remove(2, 100)), "ab");
    EXPECT_EQ(Bytes(PStringA("abcdef").RemoveLeft(4)), "ef");
    // Each Prepend goes in front of the previous one, so '_' added last comes first.
    EXPECT_EQ(Bytes(PStringA("bc").Prepend("a").Prepend('_')), "_abc");
    EXPECT_EQ(Bytes(PStringA("abc").MakeUpper()), "ABC");
    PStringA b("x");
    b += "y";
    b += 'z';
    b += PStringA("!");
    EXPECT_EQ(Bytes(b), "xyz!");
}

// Left-to-right, non-overlapping replacement from start, the plain way.
std::u16string ReferenceReplace(std::u16string text, size_t start, const std::u16string &from,
                                const std::u16string &to)
{
    // The search resumes after the inserted text, so replacing "a" by "aaaa" does not match its
    // own output. from must not be empty, or the loop would match for ever.
    for (size_t at = text.find(from, start); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(PStringEdit, ReplaceAgreesWithAPlainModelOnLongText)
{
    std::u16string model;
    // The 700 pieces give 234 * 3 + 466 * 4 = 2566 characters with matches at uneven distances,
    // enough to force growth and long moves.
    for (int i = 0; i < 700; ++i)
        model += (i % 3 == 0) ? u"ab," : u"aab;";
    struct Case { size_t start; const char16_t *from; const char16_t *to; };
    const Case cases[] = {
        {0, u",", u";;;ab"}, {5, u"ab", u""}, {0, u"aa", u"a"}, {1, u"a", u"aaaa"},
        {0, u";a", u"x"},    {100, u"b", u"bb"}, {0, u"zz", u"y"},
    };
    for (const Case &c : cases) {
        PString s(model.c_str());
        s.Replace(static_cast<int32_t>(c.start), c.from, c.to);
        // The model carries over from row to row, so each case works on the result of the ones
        // before it, and reordering the table changes what is tested.
        model = ReferenceReplace(model, c.start, c.from, c.to);
        // A fatal check, because the following rows build on this text.
        ASSERT_EQ(Text(s), model) << "case " << (&c - cases);
        // All characters in the model and the table are ASCII, so narrowing each unit to a char
        // loses nothing.
        std::string narrowModel(model.begin(), model.end());
        PStringA a(narrowModel.c_str());
        const std::string from(c.from, c.from + std::char_traits<char16_t>::length(c.from));
        const std::string to(c.to, c.to + std::char_traits<char16_t>::length(c.to));
        a.Replace(static_cast<int32_t>(c.start), from.c_str(), to.c_str());
        // The byte string started from text that already had this replacement, so its reference is
        // the replacement applied a second time. The result is not stored back into model.
        const std::u16string again = ReferenceReplace(model, c.start, c.from, c.to);
        EXPECT_EQ(Bytes(a), std::string(again.begin(), again.end())) << "case " << (&c - cases);
    }
}

// ---- formatting ----

TEST(PStringFormat, Conversions)
{
    const char16_t *name = u"caf\xE9";
    int dummy = 0;
    struct Case { PString got; std::u16string want; };
    // "%s" takes wide text here, while "%hs" and "%S" take bytes, which are decoded as UTF-8.
    // "%hd" and "%hhd" reduce their argument first: 70000 - 65536 = 4464 and 300 - 256 = 44. "%n"
    // uses up its argument but writes nothing, so the following "%d" still prints 3. An unknown
    // conversion such as "%y" is copied through and uses up no argument, and an unfinished one at
    // the end is copied as well. "%c" with 0x1F600 produces two surrogate units.
    const Case cases[] = {
        {PString::Format(u"%s", u"wide"), u"wide"},
        {PString::Format(u"[%6s][%-6s][%.2s][%ls]", name, name, name, name), u"[  caf\xE9][caf\xE9  ][ca][caf\xE9]"},
        {PString::Format(u"%hs|%S", "caf\xC3\xA9", "x"), u"caf\xE9|x"},
        {PString::Format(u"%s", static_cast<const char16_t *>(nullptr)), u"(null)"},
        {PString::Format(u"%d %i %d", 42, -7, INT32_MIN), u"42 -7 -2147483648"},
        {PString::Format(u"%u %u", 0u, 4294967295u), u"0 4294967295"},
        {PString::Format(u"%x %X %#x %o %#o", 255u, 255u, 255u, 8u, 8u), u"ff FF 0xff 10 010"},
        {PString::Format(u"%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42), u"   42|42   |00042|+42| 42"},
        {PString::Format(u"%.3d|%*d|%-*d|%.*f", 7, 4, 1, 4, 2, 2, 3.14159), u"007|   1|2   |3.14"},
        {PString::Format(u"%ld %lld %lu", -5L, -9000000000LL, 9000000000UL), u"-5 -9000000000 9000000000"},
        {PString::Format(u"%hd %hu %hhd %hhu", 70000, 70000u, 300, 300u), u"4464 4464 44 44"},
        {PString::Format(u"%zu %zd %jd %td", size_t(12), ptrdiff_t(-3), intmax_t(5), ptrdiff_t(6)), u"12 -3 5 6"},
        {PString::Format(u"%llx %llX", 0xDEADBEEFCAFEULL, 0xABCULL), u"deadbeefcafe ABC"},
        {PString::Format(u"%f %.2f %8.3f %-8.1f|", 1.5, 2.345, -3.14159, 2.0), u"1.500000 2.35   -3.142 2.0     |"},
        {PString::Format(u"%e %.2E %g %G %g", 12345.678, 0.000123, 0.0001, 1e20, 100.0), u"1.234568e+04 1.23E-04 0.0001 1E+20 100"},
        {PString::Format(u"%Lf", 2.5L), u"2.500000"},
        {PString::Format(u"%c%c%c|%3c|%-3c|", u'a', 0xE9, 0x1F600, u'z', u'y'), u"a\xE9\U0001F600|  z|y  |"},
        {PString::Format(u"%hc%C", 'q', 'r'), u"qr"},
        {PString::Format(u"100%% %d%%", 5), u"100% 5%"},
        {PString::Format(u"%p", static_cast<void *>(nullptr)) == PString::Format(u"%p", static_cast<void *>(nullptr))
             ? PString(u"ok") : PString(u"unstable"), u"ok"},
        {PString::Format(u"%n|%d", &dummy, 3), u"|3"},
        {PString::Format(u"%y %d", 1), u"%y 1"},
        {PString::Format(u"tail %"), u"tail %"},
        {PString::Format(u"tail %-5"), u"tail %-5"},
        {PString::Format(u"%s and %s", u"\xD83D\xDE00", u""), u"\xD83D\xDE00 and "},
        {PString::Format(u"no conversions"), u"no conversions"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.got), c.want) << "case " << (&c - cases);
    // Shows that "%n" did not store a count through the pointer.
    EXPECT_EQ(dummy, 0);

    char expectedPointer[64];
    int dummy2 = 0;
    // The look of a pointer differs between platforms, so the expected text comes from the C
    // library and not from a literal.
    std::snprintf(expectedPointer, sizeof expectedPointer, "%p", static_cast<void *>(&dummy2));
    PStringA gotPointer;
    WideToUtf8(PString::Format(u"%p", static_cast<void *>(&dummy2)), gotPointer);
    EXPECT_EQ(Bytes(gotPointer), expectedPointer);
}

TEST(PStringFormat, LongResultsGrowTheBufferAndPrintfReplacesTheText)
{
    const std::u16string big(5000, u'w');
    PString s(u"previous text");
    s.Printf(u"<%s>", big.c_str());
    EXPECT_EQ(Text(s), u"<" + big + u">");
    // The width pads with 1999 blanks, so the digit sits at index 1999.
    s.Printf(u"%2000d", 1);
    EXPECT_EQ(s.GetLength(), 2000);
    EXPECT_EQ(*s[1999], u'1');
    s.Printf(u"%s", u"short");
    EXPECT_EQ(Text(s), u"short");
    EXPECT_GT(s.GetCapacity(), 2000);  // the buffer is kept, not shrunk

    PStringA a("prefix");
    const std::string bigA(3000, 'n');
    a.Printf("%s=%d", bigA.c_str(), 12);
    EXPECT_EQ(Bytes(a), bigA + "=12");
    // 2.25 is exact in binary, so one decimal is a tie that goes to the even digit, 2.2. It is
    // then padded with zeros to five characters.
    EXPECT_EQ(Bytes(PStringA::Format("%05.1f|%s", 2.25, "x")), "002.2|x");
    EXPECT_TRUE(PStringA::Format("%s", "").HasSharedEmpty());
}

// ---- numbers of the string classes ----

TEST(PStringNumbers, CLibraryConversions)
{
    EXPECT_EQ(Text(PString(u"junk").SetUInt(0)), u"0");
    EXPECT_EQ(Text(PString().SetUInt(4294967295u)), u"4294967295");
    // Leading blanks are skipped and parsing stops at the first character that does not fit. With
    // no digits at all the result is 0, as for "x12" below.
    EXPECT_EQ(PString(u"  -42abc").ToInt(), -42);
    EXPECT_EQ(PString(u"x12").ToInt(), 0);
    // Values out of range stop at the nearest limit and do not wrap.
    EXPECT_EQ(PString(u"99999999999").ToInt(), INT32_MAX);
    EXPECT_EQ(PString(u"ff").ToLong(16), 255);
    EXPECT_EQ(PString(u"-0x10").ToLong(16), -16);
    EXPECT_EQ(PString(u"-99999999999").ToLong(10), INT32_MIN);
    EXPECT_EQ(PString(u"7E8").ToULong(16), 0x7E8u);
    // A minus sign is accepted for unsigned results and negates modulo 2^32, so -1 becomes
    // 0xFFFFFFFF. The next case reaches the same value by a different route: 2^32 is too large and
    // stops at the maximum.
    EXPECT_EQ(PString(u"-1").ToULong(10), 0xFFFFFFFFu);
    EXPECT_EQ(PString(u"4294967296").ToULong(10), 0xFFFFFFFFu);
    // The literal is split because a hex escape would otherwise swallow the digit 3. The unit
    // above 0x7F ends the number, leaving 12.
    EXPECT_EQ(PString(u"12\xE9" u"3").ToULong(10), 12u);
    EXPECT_DOUBLE_EQ(PString(u"2.5e3").ToDouble(), 2500.0);
    EXPECT_EQ(PStringA("0x1F").ToULong(16), 31u);
    EXPECT_EQ(PStringA("-2").ToULong(10), 0xFFFFFFFEu);
    EXPECT_DOUBLE_EQ(PStringA("-0.25").ToDouble(), -0.25);
}

// ---- conversions ----

TEST(TextConversion, WideToUtf8EncodesEachUnitOnItsOwn)
{
    struct Case { std::u16string in; std::string out; };
    // The rows sit on the borders between lengths: 0x7F takes one byte, 0x80 and 0x7FF two, 0x800
    // and 0xFFFF three. Surrogates are not joined, so a pair becomes two groups of three bytes
    // where standard UTF-8 has four.
    const Case cases[] = {
        {u"A\x7F", "A\x7F"},
        {u"\x80", "\xC2\x80"},
        {u"\x7FF", "\xDF\xBF"},
        {u"\x800", "\xE0\xA0\x80"},
        {u"\xE9", "\xC3\xA9"},
        {u"\xFFFF", "\xEF\xBF\xBF"},
        {u"\xD83D\xDE00", "\xED\xA0\xBD\xED\xB8\x80"},
        {u"", ""},
    };
    for (const Case &c : cases) {
        // The old content shows that the output is replaced and not appended to, also when the
        // input is empty.
        PStringA out("stale");
        WideToUtf8(c.in.c_str(), out);
        EXPECT_EQ(Bytes(out), c.out);
        EXPECT_EQ(Bytes(WideToUtf8String(c.in.c_str())), c.out);
    }
    PStringA out("stale");
    WideToUtf8(nullptr, out);
    EXPECT_TRUE(out.IsEmpty());
    // The count is in 16-bit units of input and not in bytes of output: two units give three bytes
    // here. A count beyond the terminator, such as 99 below, stops at the terminator.
    WideToUtf8N(u"\xE9" u"abc", out, 2);
    EXPECT_EQ(Bytes(out), "\xC3\xA9" "a");
    WideToUtf8N(u"abc", out, 0);
    EXPECT_TRUE(out.IsEmpty());
    WideToUtf8N(u"abc", out, 99);
    EXPECT_EQ(Bytes(out), "abc");
}

TEST(TextConversion, Utf8ToWideDecodesWithoutValidation)
{
    struct Case { std::string in; std::u16string out; };
    // Bits are assembled without checks. C1 BF gives (1 << 6) | 0x3F = 0x7F. F0 9F 98 is read with
    // a lead value of 0, so the result is (0x1F << 6) | 0x18 = 0x7D8.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9", u"\xE9"},
        {"\xC1\xBF", u"\x7F"},              // overlong, accepted
        {"\xF0\x9F\x98", u"\x7D8"},         // F0 read as a three-byte lead
        {"\xF0\x9F\x98\x80!", u"\x7D8!"},   // the fourth byte of a four-byte sequence is passed over
        {"\xE2\x82\xAC", u"\x20AC"},
        {"\xED\xA0\xBD\xED\xB8\x80", u"\xD83D\xDE00"},
        {"ab\xC3", u"ab"},                  // cut short by the terminator
        {"ab\xE2\x82", u"ab"},
        {"", u""},
    };
    for (const Case &c : cases) {
        PString out(u"stale");
        Utf8ToWide(c.in.c_str(), out);
        EXPECT_EQ(Text(out), c.out) << c.in;
        EXPECT_EQ(Text(Utf8ToWideString(c.in.c_str())), c.out);
    }
    // The budget counts bytes; a sequence it cuts off ends the text, and nothing past the
    // budget is read (the buffers below have no terminator).
    PString out;
    // The budget of 3 covers 'a' and both bytes of the accented letter, and leaves out 'z'.
    Utf8ToWideN("a\xC3\xA9z", out, 3);
    EXPECT_EQ(Text(out), u"a\xE9");
    const char twoByte[] = {'a', '\xC3'};
    Utf8ToWideN(twoByte, out, sizeof twoByte);
    EXPECT_EQ(Text(out), u"a");
    const char threeByte[] = {'a', '\xE2', '\x82'};
    Utf8ToWideN(threeByte, out, sizeof threeByte);
    EXPECT_EQ(Text(out), u"a");
    Utf8ToWideN("abc", out, 1);
    EXPECT_EQ(Text(out), u"a");
    Utf8ToWide(nullptr, out);
    EXPECT_TRUE(out.IsEmpty());

    // Round trip of every 16-bit unit except 0.
    std::u16string all;
    // Starts at 1 because 0 would end the text. The range includes the surrogates, which survive
    // because each unit is encoded and decoded alone.
    for (uint32_t c = 1; c <= 0xFFFF; ++c)
        all.push_back(static_cast<char16_t>(c));
    PStringA utf8;
    WideToUtf8(all.c_str(), utf8);
    Utf8ToWide(utf8, out);
    EXPECT_EQ(Text(out), all);
}

TEST(TextConversion, Latin1Forms)
{
    PStringA utf8;
    // A count of -1 means up to the terminator. Bytes from 0x80 up take two bytes in UTF-8: 0xFF
    // becomes C3 BF.
    Latin1ToUtf8N("\x7F", utf8, -1);
    EXPECT_EQ(Bytes(utf8), "\x7F");
    Latin1ToUtf8N("\xFF", utf8, -1);
    EXPECT_EQ(Bytes(utf8), "\xC3\xBF");
    Latin1ToUtf8N("a\x80\xBF\xC0", utf8, -1);
    EXPECT_EQ(Bytes(utf8), "a\xC2\x80\xC2\xBF\xC3\x80");
    // The count limits the input bytes that are read.
    Latin1ToUtf8N("abc", utf8, 2);
    EXPECT_EQ(Bytes(utf8), "ab");

    PStringA latin1;
    Utf8ToLatin1N("caf\xC3\xA9 \xE2\x82\xAC", latin1, -1);
    EXPECT_EQ(Bytes(latin1), "caf\xE9 \xAC");  // the low 8 bits of U+20AC

    PString wide;
    Latin1ToWide("\xE9t\xE9", wide);
    EXPECT_EQ(Text(wide), u"\xE9t\xE9");
    EXPECT_EQ(Text(Latin1ToWideString("\xFF")), u"\xFF");
    Latin1ToWideN("abcdef", wide, 3);
    EXPECT_EQ(Text(wide), u"abc");
    EXPECT_GE(wide.GetCapacity(), 6);

    WideToPString(u"copy", wide);
    EXPECT_EQ(Text(wide), u"copy");
    // A null source clears the target, so the earlier "copy" must not remain.
    WideToPString(nullptr, wide);
    EXPECT_TRUE(wide.IsEmpty());
    EXPECT_EQ(Text(WideToPStringValue(u"v")), u"v");
}

TEST(TextConversion, SystemCodePageFollowsTheCtypeLocale)
{
    CtypeLocale utf8("C.UTF-8");
    // Without this locale the system conversion would run under other rules, and the expected
    // bytes below would not hold.
    ASSERT_TRUE(utf8.IsOk());
    PStringA out;
    AnsiToUtf8N("caf\xC3\xA9 \xF0\x9F\x98\x80", out, -1);
    // A character beyond 16 bits travels as two surrogate units, as the wide form would.
    EXPECT_EQ(Bytes(out), "caf\xC3\xA9 \xED\xA0\xBD\xED\xB8\x80");
    AnsiToUtf8N("a\xFF" "b", out, -1);  // a byte that does not convert is skipped
    EXPECT_EQ(Bytes(out), "ab");
    // The way back joins the two surrogate groups into one character, which the code page writes
    // as four bytes.
    Utf8ToAnsiN("\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80", out, -1);
    EXPECT_EQ(Bytes(out), "\xE2\x82\xAC\xF0\x9F\x98\x80");
    Utf8ToAnsiN("x\xED\xA0\xBDy", out, -1);  // a lone surrogate has no code-page form
    EXPECT_EQ(Bytes(out), "xy");

    // Created while the first object is still alive, so it remembers "C.UTF-8" and restores that
    // before the first one restores the setting from before the test.
    CtypeLocale plain("C");
    ASSERT_TRUE(plain.IsOk());
    AnsiToUtf8N("plain ascii", out, 5);
    EXPECT_EQ(Bytes(out), "plain");
    Utf8ToAnsiN("abc", out, -1);
    EXPECT_EQ(Bytes(out), "abc");
}

TEST(TextConversion, ToolkitStringsBothWays)
{
    const wxString smiley(L"a\U0001F600\u00E9");
    PString fromWx(smiley);
    EXPECT_EQ(Text(fromWx), u"a\xD83D\xDE00\xE9");
    // Four units and not three characters: the smiley takes two, so the capacity is 4 + 1 + 16 =
    // 21.
    EXPECT_EQ(fromWx.GetCapacity(), CopyCapacity(4));
    EXPECT_TRUE(fromWx.ToWxString() == smiley);
    EXPECT_TRUE(WideToWxString(u"a\xD83D\xDE00\xE9") == smiley);

    // A lone surrogate comes back unchanged.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};
    // Goes to the toolkit string and back, so neither direction may drop or replace half a pair.
    EXPECT_EQ(Text(PString(PString(lone).ToWxString())), std::u16string(lone));

    // The toolkit text is taken up to its first 0 character.
    const wxString withNul(L"ab\0cd", 5);
    EXPECT_EQ(Text(PString(withNul)), u"ab");

    // The character-data proxy starts at its offset.
    const wxString word(L"offset");
    // Adding to the proxy moves its offset, so a conversion that took the whole underlying string
    // would give "offset".
    EXPECT_EQ(Text(PString(word.c_str() + 3)), u"set");
    PString assigned;
    assigned = word.c_str();
    EXPECT_EQ(Text(assigned), u"offset");
    assigned = wxString(L"again");
    EXPECT_EQ(Text(assigned), u"again");
    assigned.Append(wxString(L"\u00FC"));
    EXPECT_EQ(Text(assigned), u"again\xFC");
    EXPECT_TRUE(PString(wxString()).HasSharedEmpty());
    PString stillShared;
    stillShared = wxString();
    EXPECT_TRUE(stillShared.HasSharedEmpty());
}

// ---- number text ----

TEST(NumberText, WideTextToDouble)
{
    struct Case { const char16_t *text; double value; int endOffset; };
    // endOffset is the number of units used, leading blanks included: two blanks and "-12.50e1"
    // make 10. An exponent without digits is not part of the number, so "1e+" ends at 1. Without
    // any digit the end goes back to the very start, so "  ." gives 0 and not 2. Huge exponents
    // run to infinity or 0, yet all their digits are used up.
    const Case cases[] = {
        {u"  -12.50e1x", -125.0, 10},
        {u"1e", 1.0, 1},
        {u"1e+", 1.0, 1},
        {u"abc", 0.0, 0},
        {u"  .", 0.0, 0},
        {u"-", 0.0, 0},
        {u"0.000123", 1.23e-4, 8},
        {u"42", 42.0, 2},
        {u"+7.", 7.0, 3},
        {u".5", 0.5, 2},
        {u"1.2.3", 1.2, 3},
        {u"\t\n\v\f\r 3", 3.0, 7},
        {u"2E-3", 0.002, 4},
        {u"5e400", INFINITY, 5},
        {u"5e-400", 0.0, 6},
        {u"1e99999999999", INFINITY, 13},
        {u"00000000000000000000000000001", 1.0, 29},
        {u"0.1000000000000000000000009", 0.1, 27},
    };
    for (const Case &c : cases) {
        const char16_t *end = nullptr;
        const double v = WideTextToDoubleEx(c.text, &end);
        // Zero and infinity need an exact check: a relative tolerance is 0 for the one and useless
        // for the other.
        if (std::isinf(c.value) || c.value == 0.0)
            EXPECT_EQ(v, c.value) << "case " << (&c - cases);
        else
            EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-15) << "case " << (&c - cases);
        EXPECT_EQ(end - c.text, c.endOffset) << "case " << (&c - cases);
        EXPECT_EQ(WideTextToDouble(c.text), v);
    }
    // Twenty significant digits are kept; the rest scale by ten before the point.
    const double big = WideTextToDouble(u"1234567890123456789012345");
    EXPECT_DOUBLE_EQ(big, 1.2345678901234567890e24);
    EXPECT_DOUBLE_EQ(WideTextToDouble(u"123456789012345678901.5"), 1.2345678901234567890e20);
    // The 21st digit scales the value without adding to it, and by then the decimals have no
    // effect at all.
    EXPECT_EQ(WideTextToDouble(u"123456789012345678901.5"), WideTextToDouble(u"123456789012345678901"));
    EXPECT_EQ(WideTextToDouble(u"1234567890123456789099"), WideTextToDouble(u"12345678901234567890") * 100);
    EXPECT_EQ(WideTextToDoubleEx(u"1", nullptr), 1.0);
    // -0.0 compares equal to 0.0, so the sign has to be tested directly.
    EXPECT_TRUE(std::signbit(WideTextToDouble(u"-0")));
}

TEST(NumberText, DoubleToWideText)
{
    struct Case { double value; int32_t size; int result; const char16_t *text; };
    // size counts characters without the terminator: 3.25 with size 4 gives four characters.
    // Decimals that do not fit are cut off, so -3.25 becomes "-3.2", but an integer part that does
    // not fit gives result 0 and an empty text. Infinity and NaN also return 0, yet their names
    // are written. Rounding can carry into the integer part, as 9.9999999 shows, negative zero
    // loses its sign, and 1e20 gets no decimals.
    const Case cases[] = {
        {3.25, 200, 1, u"3.250000"},
        {-2.0, 200, 1, u"-2.000000"},
        {0.0000004, 200, 1, u"0.000000"},
        {0.0000006, 200, 1, u"0.000001"},
        {1.0, 200, 1, u"1.000000"},
        {0.0, 200, 1, u"0.000000"},
        {-0.0, 200, 1, u"0.000000"},
        {0.5, 200, 1, u"0.500000"},
        {123456.789, 200, 1, u"123456.789000"},
        {1e20, 200, 1, u"100000000000000000000"},
        {9.9999999, 200, 1, u"10.000000"},
        {3.25, 4, 1, u"3.25"},
        {3.25, 5, 1, u"3.250"},
        {-3.25, 4, 1, u"-3.2"},
        {12345.0, 4, 0, u""},
        {INFINITY, 200, 0, u"Inf"},
        {-INFINITY, 200, 0, u"-Inf"},
        {-INFINITY, 4, 0, u"-Inf"},
        {NAN, 200, 0, u"NaN"},
    };
    for (const Case &c : cases) {
        char16_t buffer[260];
        // The filler makes a missing terminator visible, since the comparison would run on into
        // the '#' characters.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(DoubleToWideText(buffer, c.size, c.value), c.result) << "case " << (&c - cases);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.text)) << "case " << (&c - cases);
    }
    char16_t small[8] = {u'#', 0};
    EXPECT_EQ(DoubleToWideText(small, 3, 1.0), 0);
    // A size of 3 is refused before anything is written. This differs from the row with 12345,
    // where the buffer does receive an empty text.
    EXPECT_EQ(small[0], u'#');
    EXPECT_EQ(DoubleToWideText(nullptr, 200, 1.0), 0);

    // Integer parts of any size have the digits of "%.0f", on both sides of 1e18.
    for (double whole : {9.0, 10.0, 4294967296.0, 999999999999999872.0, 1e18, 1e18 + 256.0,
                         18446744073709551616.0, 1.2345678901234567e25, 1e300}) {
        // 1e300 has 301 digits, so this and the buffer below hold the longest value with room to
        // spare.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.0f", whole);
        char16_t buffer[410];
        ASSERT_EQ(DoubleToWideText(buffer, 400, whole), 1) << expected;
        const std::u16string text(buffer);
        // The largest values are written without a point. find then returns npos, and substr takes
        // the whole text.
        EXPECT_EQ(text.substr(0, text.find(u'.')), Utf8ToWideString(expected).GetData())
            << expected;
    }

    // What one writes the other reads back to within the six decimals.
    for (double v : {0.1, -1234.5678, 98765.4321, 1e-7, 42.0}) {
        char16_t buffer[260];
        ASSERT_EQ(DoubleToWideText(buffer, 200, v), 1);
        // The absolute tolerance suits six decimals: 1e-7 is written as 0.000000 and reads back as
        // 0, which is off by less than 1e-6.
        EXPECT_NEAR(WideTextToDouble(buffer), v, 1e-6);
    }
}
