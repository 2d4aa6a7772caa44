/*
 * Checks FormatCNumber, which writes one double through a printf-like format, and
 * CNumberTextToDouble, which reads a number from the start of a text. Two case tables hold the
 * expectations, and the same check functions run them under the current locale and again under a
 * German one. Both runs expect a decimal point, so the results must not depend on the process
 * locale.
 */
#include "base/text/cformnumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::u16string Text(const PString &s)
{
    return std::u16string(s.GetData(), static_cast<size_t>(s.GetLength()));
}

// Switches the process to a language with a decimal comma for one test and back after it.
class CommaLocale {
public:
    CommaLocale()
    {
        // A null locale name queries without changing anything. The result is copied into a string
        // because a later setlocale call may overwrite the buffer it points to.
        const char *now = std::setlocale(LC_ALL, nullptr);
        m_previous = now != nullptr ? now : "C";
        // Tries two spellings of the same locale name, as systems differ. If both fail, the locale
        // stays unchanged and IsActive reports false.
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

struct FormatCase {
    const char16_t *format;
    double value;
    bool ok;
    const char16_t *text;
};

// 2.5 and 1.25 are exact ties in binary and round to the even digit, giving 2 and 1.2. In
// "%+08.2f" the sign counts towards the width of 8, so three zeros are filled in.
const FormatCase kFormatCases[] = {
    {u"%.2f", 3.14159, true, u"3.14"},
    {u"%.0f", 2.5, true, u"2"},
    {u"%8.3f", -1.5, true, u"  -1.500"},
    {u"%-8.1f|", 1.25, true, u"1.2     |"},
    {u"%+08.2f", 1.0, true, u"+0001.00"},
    {u"%e", 12345.678, true, u"1.234568e+04"},
    {u"%G", 0.00001, true, u"1E-05"},
    {u"%#.0f", 3.0, true, u"3."},
    {u"%a", 1.0, true, u"0x1p+0"},
    {u"%lf", 0.5, true, u"0.500000"},
    {u"RPM \u00FC %.1f %%", 900.0, true, u"RPM \u00FC 900.0 %"},
    {u"%.9f", 1.0 / 3.0, true, u"0.333333333"},
    {u"%.3f", NAN, true, u"nan"},
    {u"%.1f", -INFINITY, true, u"-inf"},
    // Refused: no conversion, two, another kind, a star, "%n", four digits, a cut conversion.
    {u"plain", 1.0, false, u""},
    {u"%%", 1.0, false, u""},
    {u"%f %f", 1.0, false, u""},
    {u"%d", 1.0, false, u""},
    {u"%s", 1.0, false, u""},
    {u"%*f", 1.0, false, u""},
    {u"%.*f", 1.0, false, u""},
    {u"%n", 1.0, false, u""},
    {u"%1000f", 1.0, false, u""},
    {u"%.1000f", 1.0, false, u""},
    {u"%Lf", 1.0, false, u""},
    {u"%.", 1.0, false, u""},
    {u"%", 1.0, false, u""},
    {u"", 1.0, false, u""},
};

void CheckFormatCases()
{
    for (const FormatCase &c : kFormatCases) {
        // Starts with text in place, so a refused format must clear the output, not just leave it
        // alone.
        PString out(u"stale");
        EXPECT_EQ(FormatCNumber(out, c.format, c.value), c.ok) << "case " << (&c - kFormatCases);
        EXPECT_EQ(Text(out), c.text) << "case " << (&c - kFormatCases);
    }
}

struct ReadCase {
    const char16_t *text;
    bool ok;
    double value;
    int endOffset;
};

// endOffset counts from the start of the text, skipped blanks included: two blanks plus "-12.5"
// give 7. Unlike strtod, the reader rejects "inf" and "nan" and stops "0x1A" after the 0.
// Underflow succeeds with 0, but overflow fails.
const ReadCase kReadCases[] = {
    {u"  -12.5 rpm", true, -12.5, 7},
    {u"3.25", true, 3.25, 4},
    {u".5", true, 0.5, 2},
    {u"7.", true, 7.0, 2},
    {u"2e3x", true, 2000.0, 3},
    {u"1e", true, 1.0, 1},
    {u"1,5", true, 1.0, 1},
    {u"0x1A", true, 0.0, 1},
    {u"1e-400", true, 0.0, 6},
    {u"inf", false, 0.0, 0},
    {u"-infinity", false, 0.0, 0},
    {u"nan", false, 0.0, 0},
    {u"1e400", false, 0.0, 0},
    {u"-1e999999999", false, 0.0, 0},
    {u"", false, 0.0, 0},
    {u" . ", false, 0.0, 0},
    {u"+", false, 0.0, 0},
    {u"abc", false, 0.0, 0},
};

void CheckReadCases()
{
    for (const ReadCase &c : kReadCases) {
        // A start value that no case expects shows that a failed read sets the value to 0 and the
        // end to the start of the text.
        double value = -99.0;
        const char16_t *end = nullptr;
        EXPECT_EQ(CNumberTextToDouble(c.text, value, &end), c.ok) << "case " << (&c - kReadCases);
        EXPECT_DOUBLE_EQ(value, c.value) << "case " << (&c - kReadCases);
        EXPECT_EQ(end - c.text, c.endOffset) << "case " << (&c - kReadCases);
    }
}

} // namespace

TEST(CFormNumber, FormatsOneRealConversion)
{
    CheckFormatCases();
    PString wide;
    ASSERT_TRUE(FormatCNumber(wide, u"%.100f", 1.0));
    EXPECT_EQ(Text(wide), u"1." + std::u16string(100, u'0'));
    PString out(u"stale");
    EXPECT_FALSE(FormatCNumber(out, nullptr, 1.0));
    EXPECT_TRUE(Text(out).empty());
}

TEST(CFormNumber, ReadsLeadingDecimalNumber)
{
    CheckReadCases();
    double value = -1.0;
    EXPECT_TRUE(CNumberTextToDouble(u"4", value, nullptr));
    EXPECT_EQ(value, 4.0);
    // A non-null marker that is never dereferenced; it proves that null input really resets the
    // end pointer.
    const char16_t *end = reinterpret_cast<const char16_t *>(1);
    EXPECT_FALSE(CNumberTextToDouble(nullptr, value, &end));
    EXPECT_EQ(end, nullptr);
    EXPECT_EQ(value, 0.0);
}

TEST(CFormNumber, PointInALanguageWithDecimalComma)
{
    CommaLocale comma;
    if (!comma.IsActive())
        GTEST_SKIP() << "de_DE locale not installed";
    char plain[32];
    std::snprintf(plain, sizeof plain, "%.1f", 1.5);
    // Confirms that printf now writes a comma; without this, the table runs below could pass
    // without testing anything new.
    ASSERT_STREQ(plain, "1,5") << "the language should write a decimal comma";
    CheckFormatCases();
    CheckReadCases();
    // What the writer gives, the reader takes back whole.
    PString out;
    // -2.0625 is exact in binary and in four decimals, so the value read back can be compared
    // without tolerance.
    ASSERT_TRUE(FormatCNumber(out, u"%.4f", -2.0625));
    double value = 0.0;
    const char16_t *end = nullptr;
    EXPECT_TRUE(CNumberTextToDouble(out.GetData(), value, &end));
    EXPECT_EQ(value, -2.0625);
    EXPECT_EQ(*end, 0);
}
