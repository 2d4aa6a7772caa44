/*
 * Checks how Guid values print, with and without braces, and that three ways of generating them
 * yield distinct, correctly laid out version 4 identifiers, all judged through the printed text.
 */
#include "base/core/guid.h"
#include "base/text/pstringconv.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Text(const Guid &guid, bool braces)
{
    return WideToUtf8String(guid.ToString(braces).c_str()).c_str();
}

bool IsLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// 8-4-4-4-12 lower-case digits, version digit 4, variant digit 8, 9, a or b.
void ExpectVersion4(const std::string &text)
{
    // ASSERT leaves only this helper on a wrong length, which keeps the fixed indexes below in
    // range; the calling test carries on.
    ASSERT_EQ(text.size(), 36u) << text;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(text[i], '-') << text;
        else
            EXPECT_TRUE(IsLowerHex(text[i])) << text;
    }
    // Hyphens at 8 and 13 come before index 14, so 14 - 2 = 12 digits precede it.
    EXPECT_EQ(text[14], '4') << text; // 13th hexadecimal digit
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text; // 17th digit
}

} // namespace

TEST(Guid, TextForms)
{
    Guid zero;
    EXPECT_EQ(Text(zero, false), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(Text(zero, true), "{00000000-0000-0000-0000-000000000000}");

    // The first two bytes print as the fourth group, 0abc, and the other six as the last; leading
    // zeros show that padding is kept.
    const uint8_t tail[8] = {0x0A, 0xBC, 0x01, 0x23, 0x45, 0x67, 0x89, 0xEF};
    Guid g;
    EXPECT_TRUE(g.Set(0x0012ABCDu, 0x00FEu, 0xA001u, tail));
    EXPECT_EQ(Text(g, false), "0012abcd-00fe-a001-0abc-0123456789ef");
    EXPECT_EQ(Text(g, true), "{0012abcd-00fe-a001-0abc-0123456789ef}");

    const uint8_t ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    g.Set(0xFFFFFFFFu, 0xFFFFu, 0xFFFFu, ones);
    EXPECT_EQ(Text(g, false), "ffffffff-ffff-ffff-ffff-ffffffffffff");
}

TEST(Guid, GeneratedValuesAreVersion4AndDistinct)
{
    struct Source {
        const char *name;
        bool (Guid::*make)();
    } sources[] = {
        {"Generate", &Guid::Generate},
        {"GenerateSystem", &Guid::GenerateSystem},
        {"GenerateRandom", &Guid::GenerateRandom},
    };
    for (const Source &source : sources) {
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            Guid g;
            // A failure here ends the whole test, so later sources are not tried.
            ASSERT_TRUE((g.*source.make)()) << source.name;
            const std::string text = Text(g, false);
            ExpectVersion4(text);
            seen.insert(text);
        }
        // The set drops repeats, so one duplicate would leave 199.
        EXPECT_EQ(seen.size(), 200u) << source.name;
    }
}
