// Vehicle identification through a scripted driver: VINs from several ECUs and from multi-message
// replies, the GM and Ford methods, calibration ids, CVNs, compliance, ECU detection, and the
// module information record they fill.
#include <gtest/gtest.h>

#include "interfacebench.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"

namespace {

using namespace ObdiiProtocol;

// Seventeen characters, a full VIN. The scripts below cut it into pieces to suit each method, and
// the stored value must come out whole again.
const char kVin[] = "1G1YY22G965104378";

// Builds a positive mode 09 answer in one piece: 0x49 is the request's 0x09 plus 0x40, then come
// the info type, the item count and the text. Zero bytes inside the text are kept, because the
// string's length and not a terminator ends the loop.
Bytes Mode09Reply(uint8_t infoType, uint8_t count, const std::string &text)
{
    Bytes data{0x49, infoType, count};
    for (char c : text)
        data.push_back(static_cast<uint8_t>(c));
    return data;
}

// Gives the value at an index within one ECU's data, in the order it was stored. A missing entry
// gives a marker text that matches no expected value, so the comparison fails plainly; the
// caller's type is then left as it was.
PString DataValue(VehicleModuleInfo &store, uint32_t ecu, uint32_t index, uint32_t *type = nullptr)
{
    uint32_t t = 0;
    PString name, value;
    if (!store.GetEcuData(ecu, index, t, name, value))
        return PString(u"<none>");
    if (type)
        *type = t;
    return value;
}

// Each test scripts replies on the link, calls a method of the manager and reads the result from
// the store. The protocol is fixed at construction, so a test for another bus needs a derived
// fixture.
class VehicleInfoTest : public InterfaceBench
{
protected:
    explicit VehicleInfoTest(uint32_t protocol = OBDII_ISO15765_11BIT_500)
        : InterfaceBench(protocol)
    {
    }

    void SetUp() override
    {
        InterfaceBench::SetUp();
        system = AddSystem(u"OBDII_GENERIC", u"FUNC", u"OBDII");
    }

    // The store of the instance, which the manager fills when a test hands it no other.
    VehicleModuleInfo &Store() { return *instance.GetModuleInfoStore(); }

    ObdiiDiagnosticSystem *system = nullptr;
    ObdiiVehicleInfoManager manager;
};

TEST_F(VehicleInfoTest, EachEcuOnCanStoresItsOwnVin)
{
    // Both ECUs answer the same request, so one call must keep the replies apart by their source
    // address.
    link.OnRequest({0x09, 0x02}, {{0x7E8, Mode09Reply(0x02, 1, kVin)},
                                  {0x7E9, Mode09Reply(0x02, 1, "WVWZZZ1KZAW000001")}});
    EXPECT_EQ(kStatusSuccess, manager.ReadVinSaeMode09(system));
    ASSERT_EQ(2u, Store().GetEcuCount());
    EXPECT_EQ(0x7E8u, Store().GetEcuAddress(0));
    EXPECT_EQ(0x7E9u, Store().GetEcuAddress(1));
    uint32_t type = 0;
    EXPECT_TRUE(DataValue(Store(), 0x7E8, 0, &type) == u"1G1YY22G965104378");
    EXPECT_EQ(kObdiiModuleDataVin, type);
    EXPECT_TRUE(DataValue(Store(), 0x7E9, 0) == u"WVWZZZ1KZAW000001");
    PString name;
    Store().GetEcuName(name, 0);
    // Reading a VIN gives no module name, so the new entry carries the default one.
    EXPECT_TRUE(name == u"Unknown Module");
}

TEST_F(VehicleInfoTest, ReadVinIntoAGivenStoreLeavesTheInstancesAlone)
{
    link.OnRequest({0x09, 0x02}, {{0x7E8, Mode09Reply(0x02, 1, kVin)}});
    VehicleModuleInfo temporary;
    EXPECT_EQ(0u, manager.ReadVin(system, &temporary));
    EXPECT_EQ(1u, temporary.GetEcuCount());
    EXPECT_EQ(0u, Store().GetEcuCount());
    // The other methods need other buses and stop at once.
    EXPECT_EQ(kStatusWrongProtocolType, manager.ReadVinGmMethod1(system));
    EXPECT_EQ(kStatusWrongProtocolType, manager.ReadVinFordVidBlock(system, true));
}

TEST_F(VehicleInfoTest, CalibrationIdsCvnsAndNames)
{
    // 32 text bytes give two calibration ids; a CVN is shown as hexadecimal digits.
    Bytes calids = Mode09Reply(0x04, 2, "CALIBRATION00001CALIBRATION00002");
    link.OnRequest({0x09, 0x04}, {{0x7E8, calids}});
    link.OnRequest({0x09, 0x06}, {{0x7E8, {0x49, 0x06, 0x01, 0x12, 0x34, 0x56, 0x78}}});
    // The length of 20 must be given: without it the string would end at the first zero and hold
    // just the first three letters. The zeros count as padding, both in the middle and at the end,
    // and are missing from the stored name.
    link.OnRequest({0x09, 0x0A}, {{0x7E8, Mode09Reply(0x0A, 1, std::string("ECM\0-EngineControl\0\0", 20))}});

    EXPECT_EQ(kStatusSuccess, manager.ReadCalibrationIds(system));
    EXPECT_EQ(kStatusSuccess, manager.ReadCvns(system));
    EXPECT_EQ(kStatusSuccess, manager.ReadEcuName(system));
    // The indexes follow the order of the three reads: calibration ids at 0 and 1, the CVN at 2,
    // the name at 3. Changing the order of the calls changes the indexes below.
    ASSERT_EQ(4u, Store().GetEcuDataCount(0x7E8));
    EXPECT_TRUE(DataValue(Store(), 0x7E8, 0) == u"CALIBRATION00001");
    EXPECT_TRUE(DataValue(Store(), 0x7E8, 1) == u"CALIBRATION00002");
    EXPECT_TRUE(DataValue(Store(), 0x7E8, 2) == u"12345678");
    EXPECT_TRUE(DataValue(Store(), 0x7E8, 3) == u"ECM-EngineControl");
}

TEST_F(VehicleInfoTest, Mode09DisabledSendsNothing)
{
    instance.GetVehicleSelection()->AddVehicleVariable(u"NO_OBDII_MODE_09", u"1");
    EXPECT_EQ(kStatusInvalidMessageType, manager.ReadVinSaeMode09(system));
    // The status alone would not show whether a request had gone out first; the empty send list
    // does.
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(kStatusInvalidMessageType, manager.ReadCvns(system));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(VehicleInfoTest, ComplianceOfEveryAnsweringEcu)
{
    // The second code is written in decimal: 22 is hexadecimal 16, which is how the text for an
    // unnamed code shows it.
    link.OnRequest({0x01, 0x1C}, {{0x7E8, {0x41, 0x1C, 0x06}}, {0x7E9, {0x41, 0x1C, 22}}});
    EXPECT_EQ(kStatusSuccess, manager.ReadObdCompliance(system));
    uint32_t type = 0;
    EXPECT_TRUE(DataValue(Store(), 0x7E8, 0, &type) == u"EOBD");
    EXPECT_EQ(kObdiiModuleDataObdCompliance, type);
    EXPECT_TRUE(DataValue(Store(), 0x7E9, 0) == u"Unknown ($16)");

    struct Case
    {
        uint32_t code;
        const char16_t *text;
    };
    // The codes cover both ends and a gap: 0 and 34 have no name, nor has 27, although it lies
    // between the named 21 and 29. Unnamed codes appear as two hexadecimal digits, so 27 becomes
    // 1B.
    const Case names[] = {{0, u"Unknown ($00)"}, {1, u"OBD-II"},  {9, u"EOBD, OBD and OBD-II"},
                          {21, u"WWH OBD"},       {27, u"Unknown ($1B)"}, {29, u"OBDBr-2"},
                          {30, u"KOBD"},          {34, u"Unknown ($22)"}};
    for (const Case &c : names)
        EXPECT_TRUE(ObdiiVehicleInfoManager::GetObdComplianceName(c.code) == c.text) << c.code;
}

TEST_F(VehicleInfoTest, EcuDetectionByMode01AndByPing)
{
    link.OnRequest({0x01, 0x00}, {{0x7E8, {0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13}},
                                  {0x7EA, {0x41, 0x00, 0x80, 0x00, 0x00, 0x01}}});
    EXPECT_EQ(kStatusSuccess, manager.DetectEcusByMode01Pid00(system));
    EXPECT_EQ(2u, Store().GetEcuCount());

    // The functional ping names no ECU: address 0 is recorded.
    Store().Clear();
    EXPECT_EQ(kStatusSuccess, manager.DetectEcuByPing(system));
    ASSERT_EQ(1u, Store().GetEcuCount());
    EXPECT_EQ(0u, Store().GetEcuAddress(0));

    Store().Clear();
    // A later script for the same request takes the place of the earlier one, and an empty reply
    // list means silence. Without this the two ECUs above would answer again.
    link.OnRequest({0x01, 0x00}, {});
    EXPECT_EQ(kStatusNoResponse, manager.DetectEcusByMode01Pid00(system));
}

TEST_F(VehicleInfoTest, DetectionRunsEveryStepWhateverEachGives)
{
    PArrayString modes;
    modes.Add(u"OBDII");
    system->SetEcuInfoModes(modes);
    // Nothing answers but the calibration id: detection goes on past every failure.
    link.OnRequest({0x09, 0x04}, {{0x7E8, Mode09Reply(0x04, 1, "CALIBRATION00001")}});
    EXPECT_EQ(kStatusSuccess, system->DetectEcuInformation());
    EXPECT_TRUE(DataValue(Store(), 0x7E8, 0) == u"CALIBRATION00001");
    std::vector<Bytes> requests;
    for (size_t i = 0; i < link.sent.size(); ++i)
        requests.push_back(link.SentData(i));
    // The whole list is compared, so the order counts and so does the absence of repeats: ECU
    // detection, VIN, calibration ids, CVNs, compliance, then ECU name. A step added to detection
    // or moved within it must be changed here too.
    std::vector<Bytes> want{{0x01, 0x00}, {0x09, 0x02}, {0x09, 0x04},
                            {0x09, 0x06}, {0x01, 0x1C}, {0x09, 0x0A}};
    EXPECT_EQ(want, requests);
}

// The same bench on a bus where a VIN does not fit in one message and has to be put together from
// several.
class J1850VpwInfoTest : public VehicleInfoTest
{
protected:
    J1850VpwInfoTest() : VehicleInfoTest(OBDII_J1850VPW) {}
};

TEST_F(J1850VpwInfoTest, VinFromFiveShortRepliesDropsTheFillBytes)
{
    std::vector<ScriptedReply> replies;
    // Five replies of four bytes hold 20, three more than a VIN needs, so three zeros lead. The
    // first reply carries them and the first character; the last carries the final four
    // characters.
    const Bytes raw{0, 0, 0, '1', 'G', '1', 'Y', 'Y', '2', '2', 'G', '9',
                    '6', '5', '1', '0', '4', '3', '7', '8'};
    for (uint8_t n = 0; n < 5; ++n) {
        // The third byte is the number of the message, from 1 to 5, and not an item count as in
        // the CAN replies.
        Bytes data{0x49, 0x02, static_cast<uint8_t>(n + 1)};
        data.insert(data.end(), raw.begin() + n * 4, raw.begin() + n * 4 + 4);
        replies.push_back({0x10, data});
    }
    link.OnRequest({0x09, 0x02}, replies);
    EXPECT_EQ(kStatusSuccess, manager.ReadVinSaeMode09(system));
    EXPECT_TRUE(DataValue(Store(), 0x10, 0) == u"1G1YY22G965104378");
}

TEST_F(J1850VpwInfoTest, GmMethod2NeedsTheEchoedPacketId)
{
    // A positive answer is 0x6A, which is 0x2A plus 0x40, then the packet id asked for, then the
    // text. The three packets give 6 + 6 + 5 = 17 characters.
    link.OnRequest({0x2A, 0x01, 0x42}, {{0x10, {0x6A, 0x42, '1', 'G', '1', 'Y', 'Y', '2'}}});
    link.OnRequest({0x2A, 0x01, 0x43}, {{0x10, {0x6A, 0x43, '2', 'G', '9', '6', '5', '1'}}});
    link.OnRequest({0x2A, 0x01, 0x44}, {{0x10, {0x6A, 0x44, '0', '4', '3', '7', '8'}}});
    EXPECT_EQ(kStatusSuccess, manager.ReadVinGmMethod2(system));
    EXPECT_TRUE(DataValue(Store(), 0x10, 0) == u"1G1YY22G965104378");

    // A packet of no data, or one for another packet id, ends the method with nothing recorded.
    Store().Clear();
    // Just the middle packet is scripted anew; the other two still answer as above. A zero as the
    // first data byte marks the packet as empty, even though characters follow it.
    link.OnRequest({0x2A, 0x01, 0x43}, {{0x10, {0x6A, 0x43, 0x00, 'G', '9', '6', '5', '1'}}});
    EXPECT_EQ(kStatusUnrecognizedResponse, manager.ReadVinGmMethod2(system));
    link.OnRequest({0x2A, 0x01, 0x43}, {{0x10, {0x6A, 0x45, '2', 'G', '9', '6', '5', '1'}}});
    // Packet 0x43 was asked for and 0x45 came back. The exact status is left open here; what
    // matters is that the method does not succeed.
    EXPECT_NE(kStatusSuccess, manager.ReadVinGmMethod2(system));
    // The first packet was good in both runs, so a VIN must not be stored before its last part has
    // arrived.
    EXPECT_EQ(0u, Store().GetEcuCount());
}

TEST_F(J1850VpwInfoTest, GmMethod1ReadsThreeDataBlocks)
{
    // The first block has a filler byte before its five characters; with six in each of the other
    // two that makes 17. The filler must not end up in the VIN.
    link.OnRequest({0x3C, 0x01}, {{0x10, {0x7C, 0x01, 0x00, '1', 'G', '1', 'Y', 'Y'}}});
    link.OnRequest({0x3C, 0x02}, {{0x10, {0x7C, 0x02, '2', '2', 'G', '9', '6', '5'}}});
    link.OnRequest({0x3C, 0x03}, {{0x10, {0x7C, 0x03, '1', '0', '4', '3', '7', '8'}}});
    EXPECT_EQ(kStatusSuccess, manager.ReadVinGmMethod1(system));
    EXPECT_TRUE(DataValue(Store(), 0x10, 0) == u"1G1YY22G965104378");

    Store().Clear();
    // Two characters where six are due: a short block fails the read, and the good first block
    // leaves no partial VIN behind.
    link.OnRequest({0x3C, 0x02}, {{0x10, {0x7C, 0x02, '2', '2'}}});
    EXPECT_EQ(kStatusUnrecognizedResponse, manager.ReadVinGmMethod1(system));
    EXPECT_EQ(0u, Store().GetEcuCount());
}

class J1850PwmInfoTest : public VehicleInfoTest
{
protected:
    J1850PwmInfoTest() : VehicleInfoTest(OBDII_J1850PWM) {}

    // The VID block lies at $012340; its bytes $80 on hold the VIN.
    void ScriptVidBlock(const char *vin, bool addressInHighBytes)
    {
        // The four data bytes hold a three-byte address, either in the first three with a zero
        // after it or in the last three with a zero before it. The reader is told which layout
        // applies, so the flag given to it must match the one used here.
        Bytes locate = addressInHighBytes ? Bytes{0x62, 0x11, 0x00, 0x01, 0x23, 0x40, 0x00}
                                          : Bytes{0x62, 0x11, 0x00, 0x00, 0x01, 0x23, 0x40};
        link.OnRequest({0x22, 0x11, 0x00}, {{0x10, locate}});
        for (uint32_t i = 0; i < 5; ++i) {
            // The VIN is fetched in five reads of four bytes, at $0123C0, $0123C4 and so on up to
            // $0123D0. A read at another address or in another step size would find no scripted
            // reply.
            uint32_t address = 0x012340 + 0x80 + i * 4;
            Bytes reply{0x63, 0x00, 0x00};
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t at = i * 4 + k;
                // Five reads cover 20 bytes, so the last three are zeros. The limit also keeps the
                // index inside the text, which must have at least 17 characters.
                reply.push_back(at < 17 ? static_cast<uint8_t>(vin[at]) : 0);
            }
            link.OnRequest({0x23, static_cast<uint8_t>(address >> 16),
                            static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)},
                           {{0x10, reply}});
        }
    }
};

TEST_F(J1850PwmInfoTest, FordVidBlockVinWithEitherAddressLayout)
{
    SetObdiiTraceLevel(3); // no block dump
    for (bool high : {true, false}) {
        SCOPED_TRACE(high);
        // The second round must start empty, or the VIN stored by the first would satisfy the
        // check.
        Store().Clear();
        ScriptVidBlock(kVin, high);
        EXPECT_EQ(kStatusSuccess, manager.ReadVinFordVidBlock(system, high));
        EXPECT_TRUE(DataValue(Store(), 0x10, 0) == u"1G1YY22G965104378");
    }
}

TEST_F(J1850PwmInfoTest, FordVidBlockVinWithAForeignByteIsNotRecorded)
{
    SetObdiiTraceLevel(3);
    ScriptVidBlock("1G1YY22G96510437-", true);
    // Success means that the block was read, not that a VIN was stored. The last of the 17
    // characters is a hyphen, which a VIN cannot contain, so a caller has to look in the store to
    // know.
    EXPECT_EQ(kStatusSuccess, manager.ReadVinFordVidBlock(system, true));
    EXPECT_EQ(0u, Store().GetEcuCount());
}

TEST_F(J1850PwmInfoTest, FordVidBlockRefusesShortAndNegativeAnswers)
{
    std::vector<uint8_t> bytes;
    // No read of the block itself is scripted: each case must end at the request that locates it.
    // Here one address byte arrives instead of four.
    link.OnRequest({0x22, 0x11, 0x00}, {{0x10, {0x62, 0x11, 0x00, 0x01}}});
    EXPECT_EQ(kStatusMessageTooShort,
              manager.ReadFordVidBlockBytes(system, bytes, 0x80, 17, true, false));
    // 0x7F marks a negative answer, and it has its own status, apart from a short answer and from
    // silence.
    link.OnRequest({0x22, 0x11, 0x00}, {{0x10, {0x7F, 0x22, 0x11}}});
    EXPECT_EQ(kStatusGeneralResponse,
              manager.ReadFordVidBlockBytes(system, bytes, 0x80, 17, true, false));
    link.OnRequest({0x22, 0x11, 0x00}, {});
    EXPECT_EQ(kStatusNoResponse, manager.ReadFordVidBlockBytes(system, bytes, 0x80, 17, true, false));
}

TEST(VehicleModuleInfoTest, RecordShapeAddressesAndValues)
{
    VehicleModuleInfo info;
    EXPECT_EQ(0u, info.GetEcuCount());
    // An index past the end gives address 0, which the ping also records as a real entry. The
    // count or HasEcu tells the two apart.
    EXPECT_EQ(0u, info.GetEcuAddress(0));
    EXPECT_FALSE(info.HasEcu(0));

    info.AddEcu(0x7E8, u"Engine", OBDII_ISO15765_11BIT_500);
    // Adding a known address again replaces the name and makes no second entry, so the count below
    // is 2 after three calls.
    info.AddEcu(0x7E8, u"Engine Control Module", OBDII_J1850VPW);
    info.AddEcu(0x10, u"PCM", OBDII_J1850VPW);
    ASSERT_EQ(2u, info.GetEcuCount());
    EXPECT_EQ(0x7E8u, info.GetEcuAddress(0));
    PString name;
    info.GetEcuName(name, 0);
    EXPECT_TRUE(name == u"Engine Control Module");
    // The name still holds the text from the call above; a bad index must empty it and not leave
    // the old one standing.
    info.GetEcuName(name, 5);
    EXPECT_TRUE(name.IsEmpty());

    info.AddEcuData(0x7E8, 1, u"VIN", u"1G1YY22G965104378");
    // An entry with the same type, name and value is kept once, so the four calls leave two
    // entries for this ECU. The value is compared with its case, as the lookup of the lower-case
    // text shows.
    info.AddEcuData(0x7E8, 1, u"VIN", u"1G1YY22G965104378");
    info.AddEcuData(0x7E8, 2, u"CALID", u"CAL1");
    info.AddEcuData(0x7E9, 2, u"CALID", u"CAL1"); // no such ECU: nothing
    EXPECT_EQ(2u, info.GetEcuDataCount(0x7E8));
    EXPECT_EQ(0u, info.GetEcuDataCount(0x7E9));
    EXPECT_TRUE(info.HasEcuData(0x7E8, 2, u"CALID", u"CAL1"));
    EXPECT_FALSE(info.HasEcuData(0x7E8, 2, u"CALID", u"cal1"));
    uint32_t type = 0;
    PString value;
    // With two entries the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE(info.GetEcuData(0x7E8, 2, type, name, value));

    std::string text = WideToUtf8String(info.SaveToText().GetData()).GetData();
    size_t at = 0;
    for (const char *part : {"<root_element>", "<vehicle_module_info_v1>", "<ecu_list>",
                             "<ecu module_address=\"7e8\" module_name=\"Engine Control Module\" "
                             "protocol=\"41010014\">",
                             "<ecu_data_info data_name=\"VIN\" data_type=\"1\" "
                             "data_value=\"1G1YY22G965104378\"",
                             "<ecu module_address=\"10\""}) {
        // Each search starts at the previous hit, so the parts must also appear in this order.
        // Addresses are written as lower-case hexadecimal without a prefix.
        at = text.find(part, at);
        ASSERT_NE(std::string::npos, at) << part << "\n" << text;
    }

    info.Clear();
    EXPECT_EQ(0u, info.GetEcuCount());
}

} // namespace
