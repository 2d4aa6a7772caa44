/*
 * Checks how a trouble code converts between its 16-bit value and its text, and how a list stores
 * such codes. The top two bits pick the letter and the low 14 bits give the digits, so 0xC123
 * reads U0123. Parsed text becomes a value first and the text is rebuilt from it, which is why odd
 * input can come back changed. The list tests then check which entries are kept and in what order.
 */
#include "obdii/diagnostics/obdiidtc.h"
#include "obdii/diagnostics/obdiidtclist.h"

#include <gtest/gtest.h>

TEST(ObdiiDtc, FormatsLetterAndLow14Bits)
{
    const struct {
        uint16_t value;
        const char16_t *text;
    } cases[] = {
        {0x0000, u"P0000"}, {0x0123, u"P0123"}, {0x4123, u"C0123"},
        {0x8123, u"B0123"}, {0xC123, u"U0123"}, {0x3FFF, u"P3FFF"},
    };
    for (const auto &c : cases) {
        ObdiiDtc code;
        code.SetValue(c.value);
        EXPECT_EQ(PString(c.text), code.GetText()) << c.value;
        EXPECT_EQ(c.value, code.GetValue());
    }
    ObdiiDtc fresh;
    EXPECT_EQ(PString(u"P0000"), fresh.GetText());
}

TEST(ObdiiDtc, ParsesTextByOringTheLetterBits)
{
    // For B4123 the letter gives 0x8000 and the number 0x4123; ORed they make 0xC123, whose top
    // bits now read as U.
    const struct {
        const char16_t *text;
        uint16_t value;
        const char16_t *rebuilt;
    } cases[] = {
        {u"P0420", 0x0420, u"P0420"}, {u"U0100", 0xC100, u"U0100"},
        {u"u0100", 0x0100, u"P0100"}, // lower case adds no bits
        {u"B1234", 0x9234, u"B1234"}, {u"C0035", 0x4035, u"C0035"},
        {u"P4123", 0x4123, u"C0123"}, // the number's own bits stay
        {u"B4123", 0xC123, u"U0123"}, {u"X0042", 0x0042, u"P0042"},
        {u"P", 0, u"P0000"},          {u"", 0, u"P0000"},
        {u"Pzz", 0, u"P0000"},
    };
    for (const auto &c : cases) {
        ObdiiDtc code(c.text, 0x7E8, 3);
        EXPECT_EQ(c.value, code.GetValue()) << static_cast<int>(c.value);
        EXPECT_EQ(PString(c.rebuilt), code.GetText());
        EXPECT_EQ(0x7E8u, code.GetEcuAddress());
        EXPECT_EQ(3u, code.GetStatus());
    }
}

TEST(ObdiiDtc, CopyAndAssignmentRebuildTheText)
{
    ObdiiDtc a(u"U0100", 0x10, 1);
    ObdiiDtc b(a);
    EXPECT_EQ(PString(u"U0100"), b.GetText());
    ObdiiDtc c;
    c = a;
    // Self-assignment must leave value, address and text intact.
    c = c;
    EXPECT_EQ(0xC100, c.GetValue());
    EXPECT_EQ(0x10u, c.GetEcuAddress());
    EXPECT_EQ(PString(u"U0100"), c.GetText());
}

TEST(ObdiiDtcList, KeepsOneEntryPerValueAndEcuInFirstReadOrder)
{
    ObdiiDtcList list;
    list.Add(ObdiiDtc(u"P0420", 0x7E8, 1));
    list.Add(ObdiiDtc(u"P0300", 0x7E8, 1));
    list.Add(ObdiiDtc(u"P0420", 0x7E9, 2)); // another ECU: kept
    list.Add(ObdiiDtc(u"P0420", 0x7E8, 9)); // same ECU again: ignored
    ASSERT_EQ(3u, list.GetCount());

    ObdiiDtc out;
    list.GetAt(0, out);
    EXPECT_EQ(PString(u"P0420"), out.GetText());
    EXPECT_EQ(1u, out.GetStatus()); // the first report's status
    list.GetAt(1, out);
    EXPECT_EQ(PString(u"P0300"), out.GetText());
    list.GetAt(2, out);
    EXPECT_EQ(0x7E9u, out.GetEcuAddress());

    // Index 3 is past the end. The read must reset out to an empty code, not leave the 0x7E9 entry
    // from the read before.
    list.GetAt(3, out);
    EXPECT_EQ(PString(u"P0000"), out.GetText());
    EXPECT_EQ(0u, out.GetEcuAddress());
    EXPECT_EQ(0u, out.GetStatus());

    EXPECT_TRUE(list.Contains(0x0420));
    EXPECT_FALSE(list.Contains(0x0421));
    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
    EXPECT_FALSE(list.Contains(0x0420));
}
