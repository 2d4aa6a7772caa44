/*
 * Checks the protocol table and the functions that work on protocol ids, comparing them with
 * expected values written out here by hand. The table test walks the rows by index and sends each
 * name and id back through the lookups, so a row that is moved, renamed or renumbered shows up.
 * The group tests pass lists through GetProtocolGroupList and ParseProtocolList and compare order
 * as well as content. The last tests cover the two parts of an id used without a table lookup: the
 * low byte for matching and the top byte for the bit rate.
 */
#include "obdii/messages/obdiiprotocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ObdiiProtocol;

// Copies the list into a vector so that EXPECT_EQ can compare size, order and values at once. An
// empty list gives an empty vector.
std::vector<uint32_t> Ids(const PArrayUint32 &list)
{
    return std::vector<uint32_t>(list.GetData(), list.GetData() + list.GetCount());
}

struct Row {
    const char16_t *name;
    uint32_t id;
    uint8_t group, pin1, pin2;
};

// Order matters: row i here is compared with table entry i, so a new protocol must be inserted at
// the same position in both.
const Row kExpectedRows[] = {
    {u"ALL_OBDII", 0x00000001, 1, 0, 0},
    {u"OBDII_J1850VPW", 0x10010010, 0, 0, 0},
    {u"OBDII_J1850PWM", 0x11010011, 0, 0, 0},
    {u"OBDII_ISO9141_SLOW_INIT", 0x22030012, 0, 0, 0},
    {u"OBDII_ISO14230_SLOW_INIT", 0x22030013, 0, 0, 0},
    {u"OBDII_ISO14230_FAST_INIT", 0x22050013, 0, 0, 0},
    {u"OBDII_ISO15765_11BIT_500", 0x41010014, 0, 0, 0},
    {u"OBDII_ISO15765_29BIT_500", 0x41010015, 0, 0, 0},
    {u"OBDII_ISO15765_11BIT_250", 0x42010014, 0, 0, 0},
    {u"OBDII_ISO15765_29BIT_250", 0x42010015, 0, 0, 0},
    {u"OBDII_ISO15765_11BIT_125", 0x43010014, 0, 0, 0},
    {u"OBDII_ISO15765_29BIT_125", 0x43010015, 0, 0, 0},
    {u"J1850VPW", 0x10000010, 0, 0, 0},
    {u"J1850PWM", 0x11000011, 0, 0, 0},
    {u"ISO9141_SLOW_INIT", 0x22020012, 0, 0, 0},
    {u"ISO14230_SLOW_INIT", 0x22020013, 0, 0, 0},
    {u"ISO14230_FAST_INIT", 0x22040013, 0, 0, 0},
    {u"ISO9141_NO_INIT", 0x22000012, 0, 0, 0},
    {u"ISO14230_NO_INIT", 0x22000013, 0, 0, 0},
    {u"ISO15765_11BIT_500", 0x41000014, 0, 0, 0},
    {u"ISO15765_29BIT_500", 0x41000015, 0, 0, 0},
    {u"ISO15765_11BIT_250", 0x42000014, 0, 0, 0},
    {u"ISO15765_29BIT_250", 0x42000015, 0, 0, 0},
    {u"ISO15765_11BIT_125", 0x43000014, 0, 0, 0},
    {u"ISO15765_29BIT_125", 0x43000015, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_10", 0x22020050, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_18", 0x22020051, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_28", 0x22020052, 0, 0, 0},
    {u"ISO9141_SLOW_INIT_58", 0x22020053, 0, 0, 0},
    {u"FORD_ISO9141", 0x22000020, 0, 0, 0},
    {u"FORD_UBP", 0x21000321, 0, 3, 0},
    {u"FORD_MSCAN", 0x43003B14, 0, 3, 11},
    {u"GM_SWCAN", 0x30000123, 0, 1, 0},
    {u"SUBARU_SSM", 0x20000024, 0, 0, 0},
};

// This is the order of expansion, not table order: 0x22050013 comes before 0x22030013 here but
// after it in the table. The group's own id, 0x00000001, is not part of its expansion.
const std::vector<uint32_t> kAllObdii = {
    0x41010014, 0x41010015, 0x10010010, 0x11010011, 0x22030012, 0x22050013,
    0x22030013, 0x42010014, 0x42010015, 0x43010014, 0x43010015,
};

} // namespace

TEST(ProtocolTable, RowsNamesIdsAndPinsInOrder)
{
    const uint32_t rows = sizeof(kExpectedRows) / sizeof(kExpectedRows[0]);
    // Must be an ASSERT, since the loop below indexes both tables with the same count.
    ASSERT_EQ(rows, GetProtocolTableCount());
    // The first index past the end gives null rather than a row.
    EXPECT_EQ(nullptr, GetProtocolTableEntry(rows));
    for (uint32_t i = 0; i < rows; ++i) {
        const Row &want = kExpectedRows[i];
        SCOPED_TRACE(i);
        const ObdiiProtocolTableEntry *row = GetProtocolTableEntry(i);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(std::u16string(want.name), row->name);
        EXPECT_EQ(want.id, row->protocolId);
        EXPECT_EQ(want.group, row->isGroup);

        uint32_t id = 0;
        EXPECT_EQ(kStatusSuccess, GetProtocolIdFromName(want.name, id));
        EXPECT_EQ(want.id, id);
        // Looking up by id finds the same row again only while no two rows share an id.
        EXPECT_EQ(std::u16string(want.name), GetProtocolName(want.id));
        EXPECT_EQ(want.pin1, GetProtocolPin1(want.id));
        EXPECT_EQ(want.pin2, GetProtocolPin2(want.id));
    }
}

TEST(ProtocolTable, NamedConstantsAgreeWithTheTable)
{
    EXPECT_EQ(std::u16string(u"OBDII_ISO9141_SLOW_INIT"), GetProtocolName(OBDII_ISO9141_SLOW_INIT));
    EXPECT_EQ(std::u16string(u"FORD_MSCAN"), GetProtocolName(FORD_MSCAN));
    EXPECT_EQ(std::u16string(u"SUBARU_SSM"), GetProtocolName(SUBARU_SSM));
    EXPECT_EQ(std::u16string(u"ALL_OBDII"), GetProtocolName(ALL_OBDII));
}

TEST(ProtocolTable, UnknownNamesAndIds)
{
    // Starts at a value no lookup returns, so the check below proves that a failed lookup
    // overwrites the output with 0xFFFFFFFF.
    uint32_t id = 7;
    EXPECT_EQ(kStatusInvalidProtocol, GetProtocolIdFromName(u"NO_SUCH_BUS", id));
    EXPECT_EQ(0xFFFFFFFFu, id);
    id = 7;
    // Differs from the FORD_UBP row only in case, so names are matched case-sensitively.
    EXPECT_EQ(kStatusInvalidProtocol, GetProtocolIdFromName(u"ford_ubp", id));
    EXPECT_EQ(0xFFFFFFFFu, id);
    EXPECT_EQ(kStatusInvalidProtocol, GetProtocolIdFromName(nullptr, id));

    // The same id with another message format stands in no row.
    EXPECT_EQ(std::u16string(u"UNKNOWN PROTOCOL"), GetProtocolName(0x22030014));
    EXPECT_EQ(std::u16string(u"UNKNOWN PROTOCOL"), GetProtocolName(0));
    // One off from FORD_MSCAN, 0x43003B14, whose pins are 3 and 11. Pins are found by the whole
    // id, and an id without a row gives 0.
    EXPECT_EQ(0, GetProtocolPin1(0x43003B15));
    EXPECT_EQ(0, GetProtocolPin2(0x43003B15));
}

TEST(ProtocolGroups, AllObdiiExpandsInSearchOrder)
{
    PArrayUint32 list;
    EXPECT_EQ(kStatusSuccess, GetProtocolGroupList(ALL_OBDII, list));
    EXPECT_EQ(kAllObdii, Ids(list));
    EXPECT_EQ(0x41010014u, list[0]);
    EXPECT_EQ(0x43010015u, list[10]);
}

TEST(ProtocolGroups, ExpansionKeepsTheFirstOfEachDuplicate)
{
    PArrayUint32 list;
    list.Add(0x22000020);
    list.Add(0x10010010);
    EXPECT_EQ(kStatusSuccess, GetProtocolGroupList(ALL_OBDII, list));
    // 0x10010010 keeps its early place at index 1 instead of moving to its place in the expansion,
    // so the result has 2 + 11 - 1 = 12 ids.
    std::vector<uint32_t> want = {0x22000020, 0x10010010};
    for (uint32_t id : kAllObdii) {
        if (id != 0x10010010)
            want.push_back(id);
    }
    EXPECT_EQ(want, Ids(list));

    // Duplicates already in the list go too, and a plain id is added once.
    PArrayUint32 plain;
    plain.Add(5);
    plain.Add(5);
    EXPECT_EQ(kStatusSuccess, GetProtocolGroupList(0x20000024, plain));
    EXPECT_EQ(kStatusSuccess, GetProtocolGroupList(0x20000024, plain));
    EXPECT_EQ((std::vector<uint32_t>{5, 0x20000024}), Ids(plain));
}

TEST(ProtocolGroups, ZeroIsRefusedWithTheListUnchanged)
{
    PArrayUint32 list;
    // The repeated 3 shows that refusal comes before any removal of duplicates; otherwise the list
    // would shrink to one entry.
    list.Add(3);
    list.Add(3);
    EXPECT_EQ(kStatusInvalidProtocol, GetProtocolGroupList(INVALID, list));
    EXPECT_EQ((std::vector<uint32_t>{3, 3}), Ids(list));
}

TEST(ProtocolGroups, ParseProtocolList)
{
    struct Case {
        const char16_t *name;
        ObdiiStatus status;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        {u"ALL_OBDII", kStatusSuccess, kAllObdii},
        {u"all_obdii", kStatusInvalidProtocol, {}},
        {u"FORD_UBP", kStatusSuccess, {0x21000321}},
        {u"", kStatusInvalidProtocol, {}},
        {u"OBDII_J1850VPW ", kStatusInvalidProtocol, {}},
    };
    for (const Case &c : cases) {
        // The trace needs narrow text, so each char16_t is converted singly, which suits these
        // ASCII names.
        SCOPED_TRACE(std::string(c.name, c.name + std::u16string(c.name).size()));
        // A fresh list for each case, so a refused name must leave it empty.
        PArrayUint32 list;
        EXPECT_EQ(c.status, ParseProtocolList(c.name, list));
        EXPECT_EQ(c.ids, Ids(list));
    }

    // A plain row is appended without removing duplicates; a group row removes them.
    PArrayUint32 list;
    EXPECT_EQ(kStatusSuccess, ParseProtocolList(u"OBDII_J1850VPW", list));
    EXPECT_EQ(kStatusSuccess, ParseProtocolList(u"OBDII_J1850VPW", list));
    EXPECT_EQ(2u, list.GetCount());
    EXPECT_EQ(kStatusSuccess, ParseProtocolList(u"ALL_OBDII", list));
    // Two copies plus the eleven expanded ids make 13 entries, and removing duplicates leaves 11,
    // with the id added first still at the front.
    EXPECT_EQ(11u, list.GetCount());
    EXPECT_EQ(0x10010010u, list[0]);
}

TEST(ProtocolMatching, ByMessageFormatOnly)
{
    // Only the low byte counts: both ids end in 0x14, though their upper bytes differ.
    EXPECT_TRUE(ProtocolsMatch(0x41010014, 0x42000014));
    EXPECT_TRUE(ProtocolsMatch(0x43003B14, 0x41010014));
    EXPECT_FALSE(ProtocolsMatch(0x41010014, 0x41010015));
    // The same top byte, 0x22, is not enough, because 0x12 and 0x20 differ.
    EXPECT_FALSE(ProtocolsMatch(0x22000012, 0x22000020));

    PArrayUint32 list;
    EXPECT_FALSE(IsProtocolInList(list, 0x41010014));
    list.Add(0x22030013);
    list.Add(0x41010015);
    EXPECT_TRUE(IsProtocolInList(list, ISO14230_NO_INIT));
    // The id need not be in the table: 0x15 matches the low byte of 0x41010015.
    EXPECT_TRUE(IsProtocolInList(list, 0x00000015));
    EXPECT_FALSE(IsProtocolInList(list, OBDII_ISO15765_11BIT_500));
}

TEST(ProtocolBitRate, ByClass)
{
    struct Case {
        uint32_t id;
        uint32_t bitsPerSecond;
    };
    // The top byte alone picks the rate, so 0x12000000 has one without being a table row. Values
    // just past each run, such as 0x13, 0x24 and 0x44, give 0, as does the group id.
    const Case cases[] = {
        {0x10010010, 10416},  {0x11010011, 41666}, {0x12000000, 83333},  {0x20000024, 4800},
        {0x21000321, 9600},   {0x22000020, 10400}, {0x23000000, 19200},  {0x30000123, 33333},
        {0x40000000, 1000000}, {0x41010014, 500000}, {0x42000015, 250000}, {0x43003B14, 125000},
        {0x00000001, 0},      {0x0F000000, 0},     {0x13000000, 0},      {0x24000000, 0},
        {0x44000000, 0},      {0xFF000000, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.bitsPerSecond, GetProtocolBitRate(c.id)) << std::hex << c.id;
}
