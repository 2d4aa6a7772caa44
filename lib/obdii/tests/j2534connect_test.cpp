// The J2534 driver's connection and link set-up against the fake library, in both binary
// interfaces and in the 02.02 form: protocol mapping, the protocol search, the CAN responder
// table, bus initialisations, failures of every call, a wrong "Abi", battery voltage and the
// vendor readings.
#include <gtest/gtest.h>

#include "j2534support.h"
#include "obdii/messages/obdiiprotocol.h"

using namespace j2534test;

namespace {

struct Variant {
    const char *name;
    const char *path;
    const char *abi;
};

void PrintTo(const Variant &variant, std::ostream *os)
{
    *os << variant.name;
}

const Variant kAbis[] = {
    {"Uint32", FAKEJ2534_PATH, "uint32"},
    {"Ulong", FAKEJ2534_ULONG_PATH, "ulong"},
};

class J2534ConnectTest : public J2534Fixture, public ::testing::WithParamInterface<Variant>
{
protected:
    void SetUp() override
    {
        J2534Fixture::SetUp();
        fake = std::make_unique<FakeJ2534>(GetParam().path);
        ASSERT_TRUE(fake->IsLoaded());
        WriteUserList(Device0404("Fake", "FakeLink", "Fake Co", GetParam().path, GetParam().abi));
    }
    void TearDown() override
    {
        J2534Fixture::TearDown();
        fake.reset();
    }
    std::unique_ptr<FakeJ2534> fake;
};

TEST_P(J2534ConnectTest, AllObdiiOnAn11BitVehicleFindsItsEcusAndProvesTheLink)
{
    fake->AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
    fake->AddEcu(kFakeJ2534BusCan11, 0x7E9, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, driver->GetActiveProtocol());
    EXPECT_EQ(6u, driver->GetConnectedJ2534Protocol());
    ASSERT_EQ(2u, driver->GetCanEcuTable().GetCount());
    EXPECT_EQ(0x7E8u, driver->GetCanEcuTable()[0]);
    EXPECT_EQ(0x7E9u, driver->GetCanEcuTable()[1]);
    // The responder search on a raw channel, then the ISO 15765 channel with one flow-control
    // filter per responder, proven with 00 00 07 DF 01 00.
    EXPECT_TRUE(fake->JournalHas("PassThruConnect 42 5 0 500000"));
    EXPECT_TRUE(fake->JournalHas("PassThruStartMsgFilter 257 1 5 0 mask=FFFFFFF0 pattern=000007E0 flow=-"));
    EXPECT_TRUE(fake->JournalHas("PassThruConnect 42 6 0 500000"));
    EXPECT_TRUE(fake->JournalHas(
        "PassThruStartMsgFilter 258 3 6 64 mask=FFFFFFFF pattern=000007E8 flow=000007E0"));
    EXPECT_TRUE(fake->JournalHas(
        "PassThruStartMsgFilter 258 3 6 64 mask=FFFFFFFF pattern=000007E9 flow=000007E1"));
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 258 1 500 6 64 000007DF0100"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 65536=20"));
    EXPECT_EQ(2u, driver->GetFlowControlIds().GetCount());
    EXPECT_EQ(1u, fake->GetOpenChannelCount());
    EXPECT_TRUE(Traced("Found CAN OBD-II ECU address: 0x7e8"));
    EXPECT_TRUE(Traced("ISO15765 connection successful!"));

    EXPECT_EQ(kStatusSuccess, driver->PingInterface());
    EXPECT_EQ(kStatusSuccess, driver->CloseConnection());
    EXPECT_EQ(0u, fake->GetOpenChannelCount());
    EXPECT_TRUE(fake->JournalHas("PassThruClose 42"));
    EXPECT_EQ(0u, driver->GetActiveProtocol());
    EXPECT_FALSE(driver->IsJ2534LibraryLoaded());
}

TEST_P(J2534ConnectTest, A29BitVehicleGetsItsAddressedFilters)
{
    fake->AddEcu(kFakeJ2534BusCan29, 0x10, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_29BIT_500));
    ASSERT_EQ(1u, driver->GetCanEcuTable().GetCount());
    EXPECT_EQ(0x10u, driver->GetCanEcuTable()[0]);
    EXPECT_TRUE(fake->JournalHas("PassThruConnect 42 6 256 500000"));
    EXPECT_TRUE(fake->JournalHas(
        "PassThruStartMsgFilter 258 3 6 320 mask=FFFFFFFF pattern=18DAF110 flow=18DA10F1"));
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 258 1 500 6 320 18DB33F10100"));
    EXPECT_EQ(0x10u, driver->GetFlowControlPatterns()[0]);
    EXPECT_EQ(0xF1u, driver->GetFlowControlIds()[0]);
}

TEST_P(J2534ConnectTest, ProtocolMappingEdgeCases)
{
    // FORD_MSCAN: pin-switched ISO 15765 at 125 kbit/s on pins 3 and 11, no responder table and
    // no pre-defined filter.
    EXPECT_EQ(0x8005u, ObdiiInterfaceJ2534::GetJ2534ProtocolId(ObdiiProtocol::FORD_MSCAN));
    EXPECT_EQ(125000u, ObdiiInterfaceJ2534::GetJ2534BaudRate(ObdiiProtocol::FORD_MSCAN));
    EXPECT_EQ(0x030Bu, ObdiiInterfaceJ2534::GetJ2534ProtocolPins(ObdiiProtocol::FORD_MSCAN));
    EXPECT_EQ(0x0100u, ObdiiInterfaceJ2534::GetJ2534ProtocolPins(ObdiiProtocol::GM_SWCAN));
    EXPECT_EQ(0x8007u, ObdiiInterfaceJ2534::GetJ2534ProtocolId(ObdiiProtocol::GM_SWCAN));
    EXPECT_EQ(0u, ObdiiInterfaceJ2534::GetJ2534ProtocolId(ObdiiProtocol::FORD_UBP));
    EXPECT_EQ(0x100u, ObdiiInterfaceJ2534::GetJ2534ConnectFlags(ObdiiProtocol::ISO15765_29BIT_250));
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::FORD_MSCAN));
    EXPECT_TRUE(fake->JournalHas("PassThruConnect 42 32773 0 125000"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 32769=779"));
    EXPECT_FALSE(fake->JournalContains("PassThruStartMsgFilter"));
    EXPECT_FALSE(fake->JournalContains(" 5 0 125000"));
    EXPECT_TRUE(Traced("doesn't have any pre-defined filters for pin-switched protocols"));
    driver->CloseConnection();

    // FORD_UBP cannot be served at all.
    EXPECT_EQ(kStatusDiagnosticProtocolNotSupported, driver->OpenConnection(ObdiiProtocol::FORD_UBP));
    EXPECT_TRUE(Traced("Error: this protocol is not (currently) supported by J2534 interfaces."));
    EXPECT_EQ(0u, fake->GetOpenChannelCount());
}

TEST_P(J2534ConnectTest, SubaruSsmSetsItsTimingAndFilterAndSendsNoMode01)
{
    fake->AddEcu(kFakeJ2534BusKLine, 0x10, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::SUBARU_SSM));
    EXPECT_TRUE(fake->JournalHas("PassThruConnect 42 4 0 4800"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 7=2"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 10=0"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 12=0"));
    EXPECT_TRUE(fake->JournalHas("PassThruStartMsgFilter 257 1 4 0 mask=00FF00 pattern=00F000 flow=-"));
    EXPECT_FALSE(fake->JournalContains("PassThruWriteMsgs"));
}

TEST_P(J2534ConnectTest, FiveBaudInitialisationAndItsRecoveryWait)
{
    fake->AddEcu(kFakeJ2534BusKLine, 0x28, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::ISO9141_SLOW_INIT_28));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 33=0"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl FIVE_BAUD_INIT 28"));
    EXPECT_EQ(0, clock.skipped);
    driver->CloseConnection();

    // No ECU answers: the five-baud initialisation fails and the driver waits out 5000 ms on the
    // interface clock before it gives up.
    fake->Reset();
    EXPECT_EQ(kStatusProtocolDetectFailed, driver->OpenConnection(ObdiiProtocol::ISO9141_SLOW_INIT));
    EXPECT_EQ(5000, clock.skipped);
    EXPECT_TRUE(Traced("sleeping for 5 sec."));
    EXPECT_TRUE(Traced("Description: no ECU answered the 5-baud address"));
    EXPECT_EQ(0u, fake->GetOpenChannelCount());
}

TEST_P(J2534ConnectTest, FastInitAndJ1850PwmSetUp)
{
    fake->AddEcu(kFakeJ2534BusKLine, 0x10, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO14230_FAST_INIT));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl FAST_INIT C133F181"));
    EXPECT_TRUE(fake->JournalHas("PassThruStartMsgFilter 257 1 4 0 mask=80 pattern=80 flow=-"));
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 257 1 500 4 0 C233F10100"));
    driver->CloseConnection();

    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_J1850PWM));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 4=241"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl ADD_TO_FUNCT_MSG_LOOKUP_TABLE 6B"));
    EXPECT_TRUE(fake->JournalHas("PassThruStartMsgFilter 258 1 2 0 mask=00FE00 pattern=006A00 flow=-"));
}

TEST_P(J2534ConnectTest, ANonObdiiCanProtocolConnectsWithoutResponders)
{
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::ISO15765_11BIT_500));
    EXPECT_EQ(0u, driver->GetCanEcuTable().GetCount());
    EXPECT_FALSE(fake->JournalContains("PassThruWriteMsgs 258"));
    EXPECT_TRUE(Traced("requires no Mode $01 Pid $00 support"));
    driver->CloseConnection();

    // With the OBD-II bit the empty table ends the attempt.
    EXPECT_EQ(kStatusProtocolDetectFailed,
              driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    EXPECT_TRUE(Traced("Failed to build CAN OBD-II ECU table for OBD-II protocol!"));
}

// Every call the open makes, failing in turn: the open gives 101 or 104 and leaves no channel
// open; only code 7 asks the library for its text.
TEST_P(J2534ConnectTest, AFailingCallLeavesNoChannelOpen)
{
    const char *const keys[] = {"PassThruOpen",          "PassThruReadVersion",
                                "PassThruConnect",       "PassThruConnect:6",
                                "PassThruStartMsgFilter", "PassThruStartMsgFilter:3",
                                "PassThruWriteMsgs",      "PassThruReadMsgs",
                                "PassThruIoctl:7",        "PassThruIoctl:8",
                                "PassThruStopMsgFilter"};
    std::vector<std::pair<std::string, uint32_t>> cases;
    for (const char *key : keys)
        cases.emplace_back(key, 7u);
    cases.emplace_back("PassThruOpen", 8u);
    cases.emplace_back("PassThruConnect", 8u);
    for (const auto &c : cases) {
        {
            const char *key = c.first.c_str();
            const uint32_t code = c.second;
            SCOPED_TRACE(std::string(key) + " " + std::to_string(code));
            fake->Reset();
            fake->AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
            fake->SetFailure(key, code);
            TraceLines().clear();
            ObdiiStatus status = driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500);
            if (std::string(key) == "PassThruStopMsgFilter") {
                EXPECT_EQ(kStatusSuccess, status); // a filter that will not stop costs nothing
                driver->CloseConnection();
            } else {
                EXPECT_TRUE(status == kStatusInterfaceCommFailure ||
                            status == kStatusProtocolDetectFailed)
                    << status;
            }
            EXPECT_EQ(0u, fake->GetOpenChannelCount());
            if (code == 7 && std::string(key) != "PassThruStopMsgFilter") {
                EXPECT_TRUE(Traced(std::string("Description: fake failure of ") + key));
            }
            if (code == 8) {
                EXPECT_FALSE(fake->JournalContains("PassThruGetLastError"));
                EXPECT_TRUE(Traced("Description: Unable to communicate with the device."));
            }
        }
    }
}

TEST_P(J2534ConnectTest, BatteryVoltageAndVendorReadings)
{
    fake->AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
    fake->SetBatteryMillivolts(13870);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    double volts = 0.0;
    EXPECT_EQ(kStatusSuccess, driver->ReadBatteryVoltage(volts));
    EXPECT_DOUBLE_EQ(13.87, volts);
    EXPECT_TRUE(Traced("Battery voltage is: 13.9"));

    // The TempDAQ block: 35 words, word 0 = 32 in, the readings from word 3 on and their count in
    // word 0 out.
    const uint32_t readings[] = {6100, 6125, 6200};
    fake->SetTempDaqReadings(2, readings, 3);
    uint32_t block[35] = {32};
    ASSERT_TRUE(driver->IoctlJ2534WordBlock(driver->GetJ2534DeviceId(), 0x1000F + 2, block, 35, 3));
    EXPECT_EQ(3u, block[0]);
    EXPECT_EQ(6200u, block[block[0] + 2]);
    fake->SetEePodReading(4, 4321);
    uint32_t reading = 0;
    ASSERT_TRUE(driver->IoctlJ2534ReadWord(0, 0xFFFF + 4, reading));
    EXPECT_EQ(4321u, reading);

    fake->SetFailure("PassThruIoctl:3", 8);
    volts = 5.0;
    EXPECT_EQ(kStatusInterfaceCommFailure, driver->ReadBatteryVoltage(volts));
    EXPECT_EQ(0.0, volts);
    EXPECT_TRUE(Traced("Failed to read battery voltage!"));
}

TEST_P(J2534ConnectTest, ReEstablishReconnectsOnTheActiveProtocol)
{
    fake->AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(kStatusSuccess, driver->ReEstablishVehicleCommunications());
    EXPECT_EQ(1u, fake->GetOpenChannelCount());
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, driver->GetActiveProtocol());

    // The interface stops answering: the device is opened again; then no vehicle answers.
    fake->SetFailure("PassThruReadVersion", 8);
    fake->SetFailure("PassThruConnect:5", 8);
    EXPECT_EQ(kStatusProtocolDetectFailed, driver->ReEstablishVehicleCommunications());
    EXPECT_TRUE(fake->JournalHas("PassThruClose 42"));
    EXPECT_TRUE(Traced("Interface ping failed!"));
}

TEST_P(J2534ConnectTest, FullVersionTextsAreCutAtTheirLastByte)
{
    fake->SetFullTexts(1);
    fake->SetFailure("PassThruConnect", 7);
    EXPECT_EQ(kStatusProtocolDetectFailed,
              driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    EXPECT_TRUE(Traced("SAE-J2534 Device Firmare Version: " + std::string(79, 'X') + "\n"));
    EXPECT_TRUE(Traced("Description: " + std::string(80, 'E') + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Abi, J2534ConnectTest, ::testing::ValuesIn(kAbis),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                             return std::string(info.param.name);
                         });

// A library described with the other binary interface fails cleanly: errors, no overwrite, no
// channel left open.
TEST_F(J2534Fixture, AWrongAbiFailsCleanly)
{
    const Variant wrong[] = {{"UlongAsUint32", FAKEJ2534_ULONG_PATH, "uint32"},
                             {"Uint32AsUlong", FAKEJ2534_PATH, "ulong"}};
    for (const Variant &v : wrong) {
        SCOPED_TRACE(v.name);
        FakeJ2534 fake(v.path);
        fake.AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
        fake.AddEcu(kFakeJ2534BusKLine, 0x10, 0);
        WriteUserList(Device0404("Fake", "FakeLink", "Fake Co", v.path, v.abi));
        EXPECT_NE(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
        EXPECT_NE(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO14230_FAST_INIT));
        driver->CloseConnection();
        EXPECT_EQ(0u, fake.GetOpenChannelCount());
    }
}

TEST_F(J2534Fixture, RecordSizesOfTheTwoInterfaces)
{
    FakeJ2534 narrow(FAKEJ2534_PATH), wide(FAKEJ2534_ULONG_PATH);
    EXPECT_EQ(4152u, narrow.GetRecordSize());
    EXPECT_EQ(4176u, wide.GetRecordSize());
    EXPECT_EQ(4152u, sizeof(ObdiiPassThruMsg));
}

class J2534Version0202Test : public J2534Fixture
{
protected:
    void SetUp() override
    {
        J2534Fixture::SetUp();
        WriteUserList(Device0202("Old", "Old Co", "Box", "OldBox", FAKEJ2534_V0202_PATH));
    }
    FakeJ2534 fake{FAKEJ2534_V0202_PATH};
};

TEST_F(J2534Version0202Test, Iso15765UsesTheShortFormsAndAPassFilter)
{
    fake.AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    EXPECT_EQ(PString(u"OldBox (v02.02)"), driver->GetInterfaceDescription());
    EXPECT_FALSE(fake.JournalContains("PassThruOpen"));
    EXPECT_TRUE(fake.JournalHas("PassThruConnect 6 0"));
    EXPECT_TRUE(fake.JournalHas("PassThruStartMsgFilter 258 1 6 0 mask=000007C0 pattern=000007C0 flow=-"));
    EXPECT_TRUE(fake.JournalHas(
        "PassThruStartMsgFilter 258 3 6 64 mask=FFFFFFFF pattern=000007E8 flow=000007E0"));
    EXPECT_TRUE(fake.JournalHas("PassThruIoctl SET_CONFIG 65536=20"));
    EXPECT_FALSE(fake.JournalContains("SET_CONFIG 33="));
    double volts = 0.0;
    EXPECT_EQ(kStatusSuccess, driver->ReadBatteryVoltage(volts));
    driver->CloseConnection();
    EXPECT_EQ(0u, fake.GetOpenChannelCount());
    EXPECT_FALSE(fake.JournalContains("PassThruClose"));
}

TEST_F(J2534Version0202Test, FordMsCanNeedsPinSwitchingThatTheOldFormLacks)
{
    EXPECT_EQ(kStatusProtocolDetectFailed, driver->OpenConnection(ObdiiProtocol::FORD_MSCAN));
    EXPECT_TRUE(fake.JournalHas("PassThruConnect 32773 0"));
    EXPECT_TRUE(fake.JournalContains("PassThruDisconnect"));
    EXPECT_TRUE(Traced("This J2534 interface (v02.02) doesn't support J1962 pin-switching!"));
    EXPECT_EQ(0u, fake.GetOpenChannelCount());
}

} // namespace
