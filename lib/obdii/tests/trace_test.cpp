/*
 * Hooks the two output callbacks of the trace layer and compares the text that arrives through
 * them. The fixture empties the global line stores and installs the collectors before each test,
 * then removes them and resets level and switch, because these settings are global and would leak
 * into the next test. A test that prints sets its own level first, then looks at what was
 * collected.
 */
#include "obdii/obdiitrace.h"

#include "base/ports/pdataport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// These are globals because the callbacks are plain function pointers without a context argument
// that could lead back to the fixture.
std::vector<std::pair<uint32_t, std::u16string>> g_lines;
std::vector<std::u16string> g_verbose;

void CollectTrace(uint32_t level, const char16_t *text)
{
    g_lines.emplace_back(level, text);
}

void CollectVerbose(const char16_t *text)
{
    g_verbose.emplace_back(text);
}

class TraceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_lines.clear();
        g_verbose.clear();
        SetObdiiTraceCallback(CollectTrace);
        SetObdiiVerbosePrintCallback(CollectVerbose);
    }
    void TearDown() override
    {
        SetObdiiTraceCallback(nullptr);
        SetObdiiVerbosePrintCallback(nullptr);
        SetObdiiVerbosePrintEnabled(false);
        SetObdiiTraceLevel(0);
    }
};

PArrayUint8 Bytes(std::initializer_list<uint8_t> values)
{
    PArrayUint8 bytes;
    for (uint8_t v : values)
        bytes.Add(v);
    return bytes;
}

} // namespace

TEST_F(TraceTest, LevelFiltersBeforeFormatting)
{
    // A line passes when its level is not above the set one: 0 passes at 0 but 1 does not, 5
    // passes at 5 but 7 does not. Of the six prints, two arrive.
    SetObdiiTraceLevel(0);
    ObdiiTracePrint(0, u"ALERT: %s %d\n", u"misuse", 7);
    ObdiiTracePrint(1, u"dropped\n");
    SetObdiiTraceLevel(5);
    ObdiiTracePrint(5, u"ObdiiX::Y(): wait %u ms\n", 20u);
    ObdiiTracePrint(7, u"dropped\n");
    ObdiiTracePrint(240, u"dropped at every offered level\n");
    SetObdiiTraceLevel(9);
    ObdiiTracePrint(240, u"still dropped\n");

    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], std::make_pair(0u, std::u16string(u"ALERT: misuse 7\n")));
    EXPECT_EQ(g_lines[1], std::make_pair(5u, std::u16string(u"ObdiiX::Y(): wait 20 ms\n")));
}

TEST_F(TraceTest, LevelKeepsLowEightBits)
{
    // 0x103 is cut to 3. The level of a printed line is cut too: 0x203 would be far above 3 if it
    // were compared whole.
    SetObdiiTraceLevel(0x103);
    EXPECT_EQ(GetObdiiTraceLevel(), 3u);
    ObdiiTracePrint(0x203, u"x");
    EXPECT_EQ(g_lines.size(), 1u);
}

TEST_F(TraceTest, VerboseChannelIsSwitchedAsAWhole)
{
    SetObdiiTraceLevel(9);
    // The highest level used here does not open the verbose channel; its own switch does.
    ObdiiVerbosePrint(u"off %d", 1);
    EXPECT_FALSE(IsObdiiVerbosePrintEnabled());
    SetObdiiVerbosePrintEnabled(true);
    ObdiiVerbosePrint(u"on %d", 2);
    ASSERT_EQ(g_verbose.size(), 1u);
    EXPECT_EQ(g_verbose[0], u"on 2");
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(TraceTest, HexDumpLinesOfSixteen)
{
    SetObdiiTraceLevel(7);
    ObdiiTraceHexDump(7, Bytes({}));
    EXPECT_TRUE(g_lines.empty());

    ObdiiTraceHexDump(7, Bytes({0x41, 0x00, 0x7F}));
    ASSERT_EQ(g_lines.size(), 1u);
    // A line has fixed columns: 6 for the offset, 16 cells of 3 for the bytes, 16 for the text and
    // the line end. Three bytes use 9 of the 48 cell columns, so 39 blanks follow, and 3 of the 16
    // text columns, so 13 follow. Zero is shown as a dot, while 0x7F goes through as it is.
    const std::u16string expected = std::u16string(u"0000: 41 00 7F ") + std::u16string(39, u' ') +
                                    u"A.\x7F" + std::u16string(13, u' ') + u"\n";
    EXPECT_EQ(g_lines[0].second, expected);
    EXPECT_EQ(g_lines[0].second.size(), 6u + 48u + 16u + 1u);

    g_lines.clear();
    PArrayUint8 seventeen;
    for (uint8_t i = 0; i < 17; ++i)
        seventeen.Add(static_cast<uint8_t>(0x30 + i));
    ObdiiTraceHexDump(7, seventeen);
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[1].second.substr(0, 9), u"0010: 40 ");
    // The text column starts at 6 + 48 = 54; the seventeenth byte, 0x40, is the at sign.
    EXPECT_EQ(g_lines[1].second.substr(54, 2), u"@ ");

    g_lines.clear();
    ObdiiTraceHexDump(9, seventeen);
    EXPECT_TRUE(g_lines.empty());
}

// Below the data-port level the ports do not even build their byte lines (one for every byte
// they move): the layer is told that nobody wants them.
TEST_F(TraceTest, DataPortLinesPassOnlyAtTheDataPortLevel)
{
    SetObdiiTraceLevel(7);
    EXPECT_FALSE(IsDataPortTraceEnabled());
    DataPortTrace(u"TX: %02X\n", 0x41);
    EXPECT_TRUE(g_lines.empty());
    SetObdiiTraceLevel(9);
    ASSERT_TRUE(IsDataPortTraceEnabled());
    // The call takes no level; its lines arrive marked as level 9.
    DataPortTrace(u"RX: %02X\n", 0x3E);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], std::make_pair(9u, std::u16string(u"RX: 3E\n")));
}

TEST_F(TraceTest, TranslationGivesTheTextUnchanged)
{
    const char16_t *text = u"Cancelled.";
    EXPECT_EQ(ObdiiTranslateString(text), text);
}
