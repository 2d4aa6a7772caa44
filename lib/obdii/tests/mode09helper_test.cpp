// The building blocks of vehicle identification: Mode $09 InfoType values cut out of the replies
// of every ECU, Mode $3C data blocks and module names by address range.
#include <gtest/gtest.h>

#include <string>

#include "interfacebench.h"
#include "obdii/diagnostics/obdiimode09helper.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/messages/obdiidatablock.h"
#include "obdii/messages/obdiimessagelist.h"
#include "refdb_support.h"

namespace {

using namespace ObdiiProtocol;

// Indexing a PString yields a pointer to the character, hence the dereference. Each character is
// cut down to a char, which is correct for the ASCII texts compared here but would garble others.
std::string Narrow(const PString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(*text[i]));
    return out;
}

// Every value of every ECU in the instance's store as "ECU:value".
std::vector<std::string> StoredValues(VehicleModuleInfo &store)
{
    std::vector<std::string> out;
    for (uint32_t e = 0; e < store.GetEcuCount(); ++e) {
        uint32_t ecu = store.GetEcuAddress(e);
        // ECUs are listed by index, but their values are looked up by address, so the address has
        // to be fetched first.
        for (uint32_t i = 0; i < store.GetEcuDataCount(ecu); ++i) {
            uint32_t type = 0;
            PString name, value;
            store.GetEcuData(ecu, i, type, name, value);
            // Eight hexadecimal digits, the colon and the terminator need 10 characters, so 16
            // hold any 32-bit address.
            char prefix[16];
            snprintf(prefix, sizeof prefix, "%X:", ecu);
            out.push_back(prefix + Narrow(value));
        }
    }
    return out;
}

using Strings = std::vector<std::string>;

class Mode09Test : public InterfaceBench
{
protected:
    // The protocol is a parameter so that a derived fixture can run the same helper on another
    // bus.
    explicit Mode09Test(uint32_t protocol = OBDII_ISO15765_11BIT_500) : InterfaceBench(protocol) {}

    void SetUp() override
    {
        InterfaceBench::SetUp();
        system = AddSystem(u"OBDII_GENERIC", u"FUNC", u"OBDII");
    }

    // Returns just the status; the values themselves go to the instance's module store, where
    // StoredValues() picks them up.
    ObdiiStatus Read(uint8_t infoType, uint32_t length, bool asText)
    {
        return helper.ReadInfoType(&manager, system, 9, infoType, length, asText, u"Value");
    }

    // Set by SetUp() and handed to each Read(); the fixture does not delete it.
    ObdiiDiagnosticSystem *system = nullptr;
    ObdiiMode09Helper helper;
    ObdiiVehicleInfoManager manager;
};

TEST_F(Mode09Test, ValuesOfEveryEcuInArrivalOrder)
{
    // The length is that of one value, not of a reply. After the three leading bytes, eight more
    // at length 4 make two values, while AB and CD from 0x7E8 are joined to ABCD even though 0x7E9
    // answers in between. Unprintable bytes use up length but are dropped from the text: E, 0, C,
    // M is complete and is stored as ECM.
    const struct
    {
        const char *label;
        std::vector<ScriptedReply> replies;
        uint32_t length;
        bool asText;
        ObdiiStatus status;
        Strings values;
    } cases[] = {
        {"a CVN as hexadecimal digits", {{0x7E8, {0x49, 0x06, 0x01, 0x12, 0x34, 0x56, 0x78}}}, 4,
         false, 0, {"7E8:12345678"}},
        {"two CVNs in one reply, a third from another ECU",
         {{0x7E8, {0x49, 0x06, 0x02, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}},
          {0x7E9, {0x49, 0x06, 0x01, 0x00, 0x00, 0x00, 0x01}}},
         4, false, 0, {"7E8:12345678", "7E8:9ABCDEF0", "7E9:00000001"}},
        {"a value split over the replies of interleaved ECUs",
         {{0x7E8, {0x49, 0x04, 0x01, 'A', 'B'}},
          {0x7E9, {0x49, 0x04, 0x01, 'X', 'Y', 'Z', 'W'}},
          {0x7E8, {0x49, 0x04, 0x02, 'C', 'D'}}},
         4, true, 0, {"7E8:ABCD", "7E9:XYZW"}},
        {"unprintable bytes count but are left out", {{0x7E8, {0x49, 0x0A, 0x01, 'E', 0, 'C', 'M'}}},
         4, true, 0, {"7E8:ECM"}},
        {"a value of unprintable bytes only is not stored",
         {{0x7E8, {0x49, 0x0A, 0x01, 0, 0, 0, 0}}}, 4, true, 901, {}},
        {"an unfinished value is not stored", {{0x7E8, {0x49, 0x04, 0x01, 'A', 'B', 'C'}}}, 4,
         true, 901, {}},
        {"refusals and short replies carry nothing",
         {{0x7E8, {0x7F, 0x09, 0x12}}, {0x7E9, {0x49, 0x04, 0x01}}}, 4, true, 901, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The InfoType to ask for is taken from byte 1 of the first reply. In a refusal, 7F 09 12,
        // that byte is the mode, so 0x04 is used instead.
        Bytes request{0x09, c.replies[0].data[0] == 0x7F ? uint8_t(0x04) : c.replies[0].data[1]};
        link.OnRequest(request, c.replies, true);
        // The rows share one instance, so values of the previous row would otherwise appear in
        // this one's list.
        instance.GetModuleInfoStore()->Clear();
        EXPECT_EQ(c.status, Read(request[1], c.length, c.asText));
        EXPECT_EQ(c.values, StoredValues(*instance.GetModuleInfoStore()));
    }
}

class Mode09J1850Test : public Mode09Test
{
protected:
    // Differs from the base fixture just in the bus.
    Mode09J1850Test() : Mode09Test(OBDII_J1850PWM) {}
};

TEST_F(Mode09J1850Test, RepliesOfTheOlderBusesCarryFourValueBytesAtMost)
{
    // A ninth byte (a checksum left in by an adapter, say) is not part of the value.
    link.OnRequest({0x09, 0x06}, {{0x10, {0x49, 0x06, 0x01, 0x12, 0x34, 0x56, 0x78, 0x99}},
                                  {0x10, {0x49, 0x06, 0x02, 0xAB, 0xCD, 0xEF, 0x01, 0x99}}});
    // Each reply has 3 leading bytes, 4 value bytes and one extra 0x99. If the extra byte were
    // counted, the second value would start with 99 and both would no longer line up.
    EXPECT_EQ(0u, Read(0x06, 4, false));
    EXPECT_EQ((Strings{"10:12345678", "10:ABCDEF01"}), StoredValues(*instance.GetModuleInfoStore()));
}

TEST_F(Mode09Test, CollectionFailures)
{
    ObdiiMessageList messages;
    // No reply has been scripted for this request, so sending works but nothing comes back. That
    // is a different status from the failed send below.
    EXPECT_EQ(kStatusNoResponse, helper.CollectMessages(&instance, 0x02, messages));
    EXPECT_EQ(kStatusNoResponse, Read(0x02, 17, true));

    link.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, helper.CollectMessages(&instance, 0x02, messages));
    link.SetSendOk(true);

    // Remembers how many requests have gone out. With the mode disabled, both calls must fail
    // before sending, so the number may not change.
    size_t sent = link.sent.size();
    instance.GetEnvironment()->SetNumber(kObdiiEnvDisableMode09, 1);
    EXPECT_EQ(kStatusInvalidMessageType, helper.CollectMessages(&instance, 0x02, messages));
    EXPECT_EQ(kStatusInvalidMessageType, Read(0x02, 17, true));
    EXPECT_EQ(sent, link.sent.size());
    EXPECT_TRUE(Traced(u"Mode $09 has been disabled for this vehicle!"));
}

TEST_F(Mode09Test, AModuleThatKeepsAnsweringCannotGrowTheListWithoutEnd)
{
    // 400 replies are waiting, but collection stops at 256 and still reports success. The rest
    // stays pending in the link, which shows that the limit ended the loop and not a lack of
    // replies.
    std::vector<ScriptedReply> flood(400, ScriptedReply{0x7E8, {0x49, 0x06, 0x01, 1, 2, 3, 4}});
    link.OnRequest({0x09, 0x06}, flood);
    ObdiiMessageList messages;
    EXPECT_EQ(kStatusSuccess, helper.CollectMessages(&instance, 0x06, messages));
    EXPECT_EQ(256u, messages.GetCount());
    EXPECT_GT(link.PendingCount(), 0u);
}

TEST(Mode09Messages, EcusInOrderOfFirstReplyAndTheirNthMessage)
{
    ObdiiMessageList messages;
    const uint32_t ecus[] = {0x7E9, 0x7E8, 0x7E9, 0x7EA, 0x7E8};
    for (uint8_t i = 0; i < 5; ++i) {
        ObdiiMessage m;
        m.SetEcuAddress(ecus[i]);
        // Byte 0 records the arrival position, so a message found later can be recognised by it.
        m.SetDataByte(0, i);
        messages.Add(m);
    }
    // Each address appears once, at the place of its first reply: 7E9, 7E8, 7EA.
    PArrayUint32 order = ObdiiMode09Helper::GetEcuAddresses(messages);
    ASSERT_EQ(3u, order.GetCount());
    EXPECT_EQ(0x7E9u, order[0]);
    EXPECT_EQ(0x7E8u, order[1]);
    EXPECT_EQ(0x7EAu, order[2]);

    ObdiiMessage out;
    // The message number counts from 0 within one ECU. 0x7E8 sent the messages at positions 1 and
    // 4, so number 1 is the one carrying 4; 0x7EA sent a single message, so its number 1 does not
    // exist.
    ASSERT_TRUE(ObdiiMode09Helper::GetEcuMessage(messages, 0x7E8, 1, out));
    EXPECT_EQ(4, out.GetDataByte(0));
    ASSERT_TRUE(ObdiiMode09Helper::GetEcuMessage(messages, 0x7E9, 0, out));
    EXPECT_EQ(0, out.GetDataByte(0));
    EXPECT_FALSE(ObdiiMode09Helper::GetEcuMessage(messages, 0x7EA, 1, out));
    EXPECT_FALSE(ObdiiMode09Helper::GetEcuMessage(messages, 0x7EB, 0, out));

    // The printable range is 32 to 126, with both ends tested from inside and outside.
    EXPECT_FALSE(ObdiiMode09Helper::IsPrintable(31));
    EXPECT_TRUE(ObdiiMode09Helper::IsPrintable(' '));
    EXPECT_TRUE(ObdiiMode09Helper::IsPrintable('~'));
    EXPECT_FALSE(ObdiiMode09Helper::IsPrintable(127));
}

class DataBlockTest : public InterfaceBench
{
protected:
    DataBlockTest() : InterfaceBench(OBDII_J1850VPW) {}
};

TEST_F(DataBlockTest, BlockReadsAndTheirAnswers)
{
    // A good answer begins with 0x7C, which is 0x3C + 0x40, and the block number. What follows is
    // the data, which may be empty.
    const struct
    {
        const char *label;
        std::vector<ScriptedReply> replies;
        ObdiiStatus status;
        Bytes data;
    } cases[] = {
        {"the bytes behind the echo", {{0x10, {0x7C, 0x01, 0xAA, 0xBB, 0xCC}}}, 0,
         {0xAA, 0xBB, 0xCC}},
        {"an empty block", {{0x10, {0x7C, 0x01}}}, 0, {}},
        // Replies are matched by their echo: another block's is no answer at all.
        {"another block's answer", {{0x10, {0x7C, 0x02, 0xAA}}}, 201, {}},
        {"refused", {{0x10, {0x7F, 0x3C, 0x12}}}, 203, {}},
        {"silence", {}, 201, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        link.OnRequest({0x3C, 0x01}, c.replies, true);
        // Drops the requests of earlier rows so that index 0 below is the one this row sent.
        link.sent.clear();
        ObdiiDataBlock block;
        block.SetBlockNumber(1);
        const uint8_t old[] = {9, 9};
        // Gives the block old contents first. A successful read must replace them even when the
        // new block is empty, in which case the data pointer becomes null.
        block.SetData(2, old);
        EXPECT_EQ(c.status, block.ReadBlock(&instance));
        ASSERT_EQ(1u, link.sent.size());
        EXPECT_EQ((Bytes{0x3C, 0x01}), link.SentData(0));
        EXPECT_EQ(kObdiiMessageTypePhysical, link.sent[0].GetMessageType());
        EXPECT_EQ(0x10u, link.sent[0].GetEcuAddress());
        if (c.status == kStatusSuccess) {
            EXPECT_EQ(c.data, Bytes(block.GetData(), block.GetData() + block.GetDataLength()));
            EXPECT_EQ(c.data.empty(), block.GetData() == nullptr);
        }
    }
    // The send itself fails here, which must be told apart from the silent module in the table.
    link.SetSendOk(false);
    ObdiiDataBlock block;
    EXPECT_EQ(kStatusCommunicationError, block.ReadBlock(&instance));
}

TEST(DataBlockRecord, DefaultsAndOwnedCopies)
{
    ObdiiDataBlock block;
    EXPECT_EQ(0x10u, block.GetEcuAddress());
    EXPECT_EQ(0u, block.GetBlockNumber());
    EXPECT_EQ(nullptr, block.GetData());
    uint8_t bytes[] = {1, 2, 3};
    block.SetData(3, bytes);
    // Changing the caller's array after SetData() must not show in the block, which holds its own
    // copy.
    bytes[0] = 7;
    EXPECT_EQ(1, block.GetData()[0]);
    block.SetData(0, nullptr);
    EXPECT_EQ(0u, block.GetDataLength());
    EXPECT_EQ(nullptr, block.GetData());
}

TEST(ModuleNameTables, FirstMatchingRangeOfTheFirstTableThatKnowsTheAddress)
{
    testsupport::TempDir dir;
    const std::string path = dir.File("pobdii.002");
    // The ranges overlap on purpose: 7E0 lies in both rows of MODS_A and in MODS_B. The bounds are
    // stored as hexadecimal text without a prefix.
    refdbtest::BuildDatabase(
        path, {"CREATE TABLE MODS_A (RANGE_START TEXT, RANGE_END TEXT, NAME TEXT, NAME_de TEXT)",
               "INSERT INTO MODS_A VALUES ('7E0', '7E7', 'Powertrain', 'Antrieb')",
               "INSERT INTO MODS_A VALUES ('7E0', '7E0', 'Engine', 'Motor')",
               "CREATE TABLE MODS_B (RANGE_START TEXT, RANGE_END TEXT, NAME TEXT)",
               "INSERT INTO MODS_B VALUES ('10', '1F', 'Engine group')",
               "INSERT INTO MODS_B VALUES ('7E0', '7EF', 'Never reached')"});
    ObdiiInstance instance;
    ObdiiDatabase database(&instance);
    ASSERT_TRUE(database.Open(refdbtest::Wide(path), ObdiiGetReferenceDatabasePassPhrase()));

    PArrayString tables;
    // A table that does not exist comes first in the list, so the search must pass over it instead
    // of giving up.
    tables.Add(u"MISSING");
    tables.Add(u"MODS_A");
    tables.Add(u"MODS_B");
    // 7E0 gives Powertrain, the earlier row, although the Engine row is narrower. 7E8 is just past
    // the end of that range, so the search moves on to MODS_B. 1F and 7E7 show that the upper
    // bound is included, and 20 falls outside every range.
    const struct
    {
        uint32_t address;
        bool found;
        const char *name;
    } cases[] = {
        {0x7E0, true, "Powertrain"}, {0x7E7, true, "Powertrain"}, {0x7E8, true, "Never reached"},
        {0x1F, true, "Engine group"}, {0x20, false, ""},
    };
    for (const auto &c : cases) {
        PString name;
        EXPECT_EQ(c.found, database.SearchModuleNameTables(c.address, tables, name)) << c.address;
        if (c.found) {
            EXPECT_EQ(c.name, Narrow(name)) << c.address;
        }
    }
    // With the language set to de, the name comes from the NAME_de column, so 7E3 reads Antrieb
    // instead of Powertrain.
    instance.SetLanguage(u"de");
    PString name;
    ASSERT_TRUE(database.SearchModuleNameTable(u"MODS_A", 0x7E3, name));
    EXPECT_EQ("Antrieb", Narrow(name));
    EXPECT_FALSE(database.SearchModuleNameTable(u"MISSING", 0x7E3, name));
}

} // namespace
