// The Ozen driver: command replies that must echo their command, the records of a generic-request
// response on the serial buses and on CAN, and the whole driver against the simulated chip on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driversupport.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/interfaces/obdiiinterfaceozen.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "support/bytebufferport.h"
#include "support/ozensim.h"

using driversupport::SkipSleepClock;
using driversupport::TraceCapture;
using testsupport::ByteBufferPort;
using testsupport::ElmBytes;
using testsupport::ElmProtocol;
using testsupport::OzenSim;
using testsupport::SimFault;

namespace {

using TestOzen = driversupport::ListedPorts<ObdiiInterfaceOzen>;

// A driver on the in-memory port, connected on the given protocol through command $05.
struct BufferOzen {
    // The hook answers the constructor's own query with $05 and the code, high byte first: 128
    // arrives as 05 00 80. The driver thus holds an active protocol before a test starts. The hook
    // is removed afterwards so that each test decides what the port replies.
    explicit BufferOzen(uint16_t code) : ozen(u"Ozen", new ByteBufferPort())
    {
        ozen.SetClock(&clock);
        port = static_cast<ByteBufferPort *>(ozen.GetDataPort());
        driversupport::PassTimeOnEmptyReads(*port, clock);
        port->SetWriteHook([code](ByteBufferPort &p, const uint8_t *, uint32_t) {
            p.Feed(ElmBytes{0x05, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)});
        });
        ozen.OzenReadFoundProtocol();
        port->SetWriteHook(nullptr);
    }
    // Declared before the driver and therefore destroyed after it, because the driver was given a
    // pointer to this clock.
    SkipSleepClock clock;
    ObdiiInterfaceOzen ozen;
    ByteBufferPort *port;
};

ElmBytes SerialRecord(uint8_t ecu, ElmBytes data)
{
    ElmBytes record = {0x48, 0x6B, ecu};
    record.insert(record.end(), data.begin(), data.end());
    // A serial record is brought to ten bytes, three of header and seven after them. Data 41 00 BE
    // from ECU $10 becomes 48 6B 10 41 00 BE 00 00 00 00.
    record.resize(10, 0x00);
    return record;
}

} // namespace

TEST(OzenReplies, AShortReplyThatEchoesTheCommandPassesWithItsMissingBytesZero)
{
    BufferOzen b(128);
    ASSERT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, b.ozen.GetActiveProtocol());
    // Two of three bytes arrive: the echo $05 and a high byte of 0. The missing low byte counts as
    // 0, so the code becomes 0, and since 0 names no protocol the active one stays.
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) { p.Feed(ElmBytes{0x05, 0x00}); });
    ASSERT_TRUE(b.ozen.OzenReadFoundProtocol());
    EXPECT_EQ(0u, b.ozen.GetProtocolCode());
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, b.ozen.GetActiveProtocol());
    // Three bytes that do not echo the command are no reply.
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) { p.Feed(ElmBytes{0x41, 0x00, 0x80}); });
    // The last two bytes would spell code 128, so only the check of the first byte can reject the
    // reply.
    EXPECT_FALSE(b.ozen.OzenReadFoundProtocol());
    EXPECT_FALSE(b.ozen.OzenReadChipIdent());
}

// The listed codes are single bits. 1024, 2048 and 4096 give 0, while a value that is no listed
// code, such as 0 or the two bits of 3, gives back the second argument.
TEST(OzenReplies, ProtocolCodesMapToTheirIdsAndUnknownCodesLeaveTheProtocol)
{
    struct Case {
        uint16_t code;
        uint32_t want;
    } cases[] = {
        {1, ObdiiProtocol::OBDII_ISO9141_SLOW_INIT},   {2, ObdiiProtocol::OBDII_ISO9141_SLOW_INIT},
        {4, ObdiiProtocol::OBDII_ISO14230_SLOW_INIT},  {8, ObdiiProtocol::OBDII_ISO14230_FAST_INIT},
        {16, ObdiiProtocol::OBDII_J1850PWM},           {32, ObdiiProtocol::OBDII_J1850VPW},
        {64, ObdiiProtocol::OBDII_ISO15765_11BIT_250}, {128, ObdiiProtocol::OBDII_ISO15765_11BIT_500},
        {256, ObdiiProtocol::OBDII_ISO15765_29BIT_250}, {512, ObdiiProtocol::OBDII_ISO15765_29BIT_500},
        {1024, 0}, {2048, 0}, {4096, 0}, {3, 0x1234}, {0, 0x1234},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.want, ObdiiInterfaceOzen::MapProtocolCode(c.code, 0x1234)) << c.code;
}

// The count is in bytes and a record begun counts as whole: 5 delivers one record, and 25 would
// reach into a third but only two arrived. A record that did not arrive in full is dropped, so a
// length of eleven, two bytes of prefix and nine of record, delivers none.
TEST(OzenRecords, SerialRecordsFollowTheCountByteButOnlyAsFarAsBytesArrived)
{
    BufferOzen b(32);
    ElmBytes response = {0x02, 25};
    for (ElmBytes record : {SerialRecord(0x10, {0x41, 0x00, 0xBE}), SerialRecord(0x18, {0x41, 0x00, 0x80})})
        response.insert(response.end(), record.begin(), record.end());
    EXPECT_EQ(2u, b.ozen.ProcessGenericResponse(response.data(), static_cast<uint32_t>(response.size())));
    ObdiiMessage first = b.ozen.GetReceivedMessages().GetAt(0);
    EXPECT_EQ((std::vector<uint8_t>{0x48, 0x6B, 0x10}), driversupport::MessageBytes(first, true));
    // Of the seven bytes after the header six are delivered as data; the tenth byte of the record
    // is left out.
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x00, 0xBE, 0x00, 0x00, 0x00}), driversupport::MessageBytes(first, false));
    b.ozen.ClearReceivedMessages();

    response[1] = 5;
    EXPECT_EQ(1u, b.ozen.ProcessGenericResponse(response.data(), static_cast<uint32_t>(response.size())));
    // A count byte announcing more records than arrived delivers the ones that did.
    response[1] = 250;
    EXPECT_EQ(2u, b.ozen.ProcessGenericResponse(response.data(), static_cast<uint32_t>(response.size())));
    EXPECT_EQ(0u, b.ozen.ProcessGenericResponse(response.data(), 11));
    TraceCapture trace;
    const uint8_t none[] = {0x02, 0x00};
    EXPECT_EQ(0u, b.ozen.ProcessGenericResponse(none, 2));
    EXPECT_TRUE(trace.Contains("no response from the vehicle"));
    const uint8_t wrong[] = {0x03, 0x0A};
    EXPECT_EQ(0u, b.ozen.ProcessGenericResponse(wrong, 2));
    EXPECT_TRUE(trace.Contains("wrong response command"));
}

TEST(OzenRecords, EachCanRecordIsAFrameWithItsOwnIdentifier)
{
    BufferOzen b(128);
    // On CAN the ten bytes of a record are a two-byte identifier and eight frame bytes. The
    // identifier 07 E8 is widened to the four header bytes 00 00 07 E8. The protocol set through
    // code 128 is what makes the driver read records this way.
    const ElmBytes response = {0x02, 20,
                               0x07, 0xE8, 0x06, 0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13, 0x00,
                               0x07, 0xE9, 0x06, 0x41, 0x00, 0x80, 0x08, 0x00, 0x00, 0x00};
    EXPECT_EQ(2u, b.ozen.ProcessGenericResponse(response.data(), static_cast<uint32_t>(response.size())));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x07, 0xE8}), driversupport::MessageBytes(b.ozen.GetReceivedMessages().GetAt(0), true));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x07, 0xE9}), driversupport::MessageBytes(b.ozen.GetReceivedMessages().GetAt(1), true));
}

TEST(OzenMessages, PhysicalRequestsAreRefused)
{
    BufferOzen b(128);
    ObdiiMessage physical;
    physical.SetMessageType(kObdiiMessageTypePhysical);
    const uint8_t data[] = {0x01, 0x00};
    physical.SetDataBytes(2, data);
    // The constructor already caused a protocol query to be written; without this the check for an
    // empty port would see those bytes.
    b.port->ClearWritten();
    TraceCapture trace;
    EXPECT_FALSE(b.ozen.RealSendObdiiMessage(physical));
    EXPECT_TRUE(trace.Contains("Failed to send non-functional message!"));
    EXPECT_TRUE(b.port->Written().empty());
}

class OzenTest : public ::testing::Test
{
protected:
    // The simulator has to run before its path is used to open the driver's port. A chip started
    // as connected already has its protocol; otherwise the driver has to send the connect command.
    void Start(ElmProtocol protocol, bool connected = false)
    {
        sim.SetVehicle(protocol);
        sim.SetConnected(connected);
        ASSERT_TRUE(sim.Start());
        ozen = std::make_unique<TestOzen>(u"Ozen", driversupport::OpenPty(sim.Path()));
        ozen->SetInstance(&instance);
        ozen->SetClock(&clock);
    }

    // The answers to one request, waiting for `expected` of them.
    std::vector<ObdiiMessage> Ask(std::vector<uint8_t> data, uint32_t waitMs = 400,
                                  uint32_t expected = 1)
    {
        ObdiiMessage request;
        request.SetMessageType(kObdiiMessageTypeFunctional);
        request.SetDataBytes(static_cast<uint32_t>(data.size()), data.data());
        EXPECT_TRUE(ozen->RealSendObdiiMessage(request));
        return driversupport::TakeAnswers(*ozen, expected, waitMs);
    }

    // The driver is declared last and destroyed first, while the instance, clock and simulator it
    // uses still exist.
    ObdiiInstance instance;
    SkipSleepClock clock;
    OzenSim sim;
    std::unique_ptr<TestOzen> ozen;
};

// The VIN answer is 20 bytes, more than one classic CAN frame holds: 49 02 01 and then 17
// characters, which is why the comparison starts at offset 3.
TEST_F(OzenTest, AChipAlreadyOnCanConnectsWithoutTheConnectCommandAndReadsMultiFrameAnswers)
{
    Start(ElmProtocol::Can11Bit500, true);
    ASSERT_EQ(kStatusSuccess, ozen->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, ozen->GetActiveProtocol());
    EXPECT_EQ(0u, sim.ConnectRequests());
    EXPECT_EQ(u"3073", std::u16string(ozen->GetInterfaceDescription().c_str()));

    std::vector<ObdiiMessage> rpm = Ask({0x01, 0x0C});
    ASSERT_EQ(1u, rpm.size());
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x0C, 0x1A, 0xF8}), driversupport::MessageBytes(rpm[0], false));
    std::vector<ObdiiMessage> vin = Ask({0x09, 0x02});
    ASSERT_EQ(1u, vin.size());
    std::vector<uint8_t> data = driversupport::MessageBytes(vin[0], false);
    ASSERT_EQ(20u, data.size());
    EXPECT_EQ(std::string(testsupport::kDefaultVin), std::string(data.begin() + 3, data.end()));
}

TEST_F(OzenTest, AChipWithoutAConnectionConnectsFirstAndAnswersInRecordsOnJ1850)
{
    Start(ElmProtocol::J1850Vpw);
    ASSERT_EQ(kStatusSuccess, ozen->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_J1850VPW, ozen->GetActiveProtocol());
    EXPECT_EQ(1u, sim.ConnectRequests());
    // Two ECUs, $10 and $18, answer the one functional request, so the call waits for two
    // messages.
    std::vector<ObdiiMessage> speed = Ask({0x01, 0x0D}, 400, 2);
    ASSERT_EQ(2u, speed.size());
    EXPECT_EQ((std::vector<uint8_t>{0x48, 0x6B, 0x10}), driversupport::MessageBytes(speed[0], true));
    EXPECT_EQ((std::vector<uint8_t>{0x48, 0x6B, 0x18}), driversupport::MessageBytes(speed[1], true));
    EXPECT_EQ(kStatusSuccess, ozen->PingInterface());
}

TEST_F(OzenTest, NoEcuIsNoProtocolAndSilenceFromTheVehicleIsNoResponse)
{
    Start(ElmProtocol::None);
    EXPECT_EQ(kStatusProtocolDetectFailed, ozen->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(2u, sim.ConnectRequests()); // again after the disconnect
    EXPECT_EQ(1u, sim.Disconnects());

    // Now the bus is there but no ECU answers. The old connection is closed so that opening starts
    // over, and the result is a missing response instead of a failed protocol detection.
    sim.SetVehicle(ElmProtocol::Can11Bit500);
    sim.SetEcus({});
    ozen->CloseConnection();
    EXPECT_EQ(kStatusNoResponse, ozen->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

// Start is not used, since it would hand the driver an open port. This driver gets only a list of
// paths and must go on after the first, which does not exist.
TEST_F(OzenTest, SearchFindsTheChipOnTheListedPort)
{
    sim.SetConnected(true);
    ASSERT_TRUE(sim.Start());
    TestOzen searching(u"Ozen");
    searching.SetClock(&clock);
    searching.ports = {"/dev/no-such-ozen", sim.Path()};
    TraceCapture trace(1);
    ASSERT_EQ(kStatusSuccess, searching.OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_TRUE(trace.Contains(("Found Ozen interface on " + sim.Path() + "!").c_str()));
}

class OzenFaultTest : public OzenTest, public ::testing::WithParamInterface<SimFault>
{
};

// The simulated chip is connected and on a known protocol, so the injected fault alone makes
// opening fail. Silence, a wrong echo and noise all end in the same status.
TEST_P(OzenFaultTest, AChipThatDoesNotEchoIsNotFound)
{
    Start(ElmProtocol::Can11Bit500, true);
    sim.SetFault(GetParam());
    EXPECT_EQ(kStatusInterfaceCommFailure, ozen->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

INSTANTIATE_TEST_SUITE_P(Faults, OzenFaultTest,
                         ::testing::Values(SimFault::Silence, SimFault::WrongEcho, SimFault::Noise));

// The instance is declared first so that it outlives the driver made for it.
TEST(OzenFactory, TheTypeNameMakesTheDriver)
{
    ObdiiInstance instance;
    std::unique_ptr<ObdiiInterface> made(NewObdiiInterfaceByTypeName(u"Ozen", u"Ozen", &instance));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(5u, made->GetInterfaceType());
}
