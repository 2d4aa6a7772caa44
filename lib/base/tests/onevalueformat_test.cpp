/*
 * Checks printf-style formats that are handled as data. A format is first classified by the single
 * conversion it contains, and a value is drawn only by the function of that same kind. On a
 * mismatch the function returns false and the format text itself becomes the output.
 */
#include "base/text/onevalueformat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const PString &s)
{
    return std::u16string(s.GetData(), static_cast<size_t>(s.GetLength()));
}

struct KindCase {
    const char16_t *format;
    OneValueKind kind;
};

TEST(OneValueFormatTest, AFormatPassesOnlyWithExactlyOneConversion)
{
    // A doubled percent sign is literal text and does not count as a conversion. A star is refused
    // because it would consume a second argument, and overlong widths or precisions are refused
    // too.
    const KindCase cases[] = {
        {u"%.1f", OneValueKind::Real},
        {u"RPM %-08.3lf %%", OneValueKind::Real},
        {u"%G", OneValueKind::Real},
        {u"x%d", OneValueKind::Integer},
        {u"%08llX", OneValueKind::Integer},
        {u"%hhu", OneValueKind::Integer},
        {u"%s", OneValueKind::Text},
        {u"[%-10.3ls]", OneValueKind::Text},
        {u"", OneValueKind::None},
        {u"no conversion %%", OneValueKind::None},
        {u"%d %d", OneValueKind::None},
        {u"%s%n%f", OneValueKind::None},
        {u"%n", OneValueKind::None},
        {u"%*d", OneValueKind::None},
        {u"%.*f", OneValueKind::None},
        {u"%99999f", OneValueKind::None},
        {u"%.1000f", OneValueKind::None},
        {u"%Lf", OneValueKind::None},
        {u"%hs", OneValueKind::None},
        {u"%p", OneValueKind::None},
        {u"%c", OneValueKind::None},
        {u"%", OneValueKind::None},
        {u"%5", OneValueKind::None},
        {u"%q", OneValueKind::None},
    };
    for (const KindCase &c : cases)
        EXPECT_EQ(GetOneValueFormatKind(c.format), c.kind) << std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format));
    EXPECT_EQ(GetOneValueFormatKind(nullptr), OneValueKind::None);
}

TEST(OneValueFormatTest, EachKindFormatsItsValueAndOnlyItsOwn)
{
    // Reused for all calls, so each one must replace the earlier text, also when it fails.
    PString out;
    EXPECT_TRUE(FormatOneReal(out, u"%.1f rpm %%", 812.25));
    // 812.25 is exact in binary and lies halfway between two results, so it rounds to the even
    // digit: 812.2.
    EXPECT_EQ(Text(out), u"812.2 rpm %");
    EXPECT_TRUE(FormatOneInteger(out, u"x%d", 10));
    EXPECT_EQ(Text(out), u"x10");
    EXPECT_TRUE(FormatOneInteger(out, u"%u", -1));
    // The plain conversion takes 32 bits, so -1 becomes 2^32 - 1, while the ll form below keeps 64
    // bits and prints sixteen digits.
    EXPECT_EQ(Text(out), u"4294967295");
    EXPECT_TRUE(FormatOneInteger(out, u"%llx", -1));
    EXPECT_EQ(Text(out), u"ffffffffffffffff");
    EXPECT_TRUE(FormatOneInteger(out, u"%hhu", 300));
    // The hh length keeps one byte: 300 - 256 = 44.
    EXPECT_EQ(Text(out), u"44");
    EXPECT_TRUE(FormatOneText(out, u"<%-5s>", u"ab"));
    EXPECT_EQ(Text(out), u"<ab   >");
    EXPECT_TRUE(FormatOneText(out, u"%.2s", u"abc"));
    EXPECT_EQ(Text(out), u"ab");

    // A format of another kind, or one that fails the check, draws literally.
    EXPECT_FALSE(FormatOneReal(out, u"%d", 1.5));
    EXPECT_EQ(Text(out), u"%d");
    EXPECT_FALSE(FormatOneText(out, u"%s%s%n", u"a"));
    EXPECT_EQ(Text(out), u"%s%s%n");
    EXPECT_FALSE(FormatOneInteger(out, u"%s", 3));
    EXPECT_EQ(Text(out), u"%s");
    // A null format has no text to show, so the output is empty.
    EXPECT_FALSE(FormatOneReal(out, nullptr, 1.0));
    EXPECT_EQ(Text(out), u"");
}

TEST(OneValueFormatTest, NonFiniteRealsFormatWithoutFault)
{
    PString out;
    EXPECT_TRUE(FormatOneReal(out, u"%.0f", 1e308));
    // 1e308 has 309 digits before the point, so this also shows that long output is not cut.
    EXPECT_EQ(out.GetLength(), 309);
    EXPECT_TRUE(FormatOneReal(out, u"%f", __builtin_nan("")));
    EXPECT_EQ(Text(out), u"nan");
}

} // namespace
