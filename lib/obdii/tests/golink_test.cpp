// The goLINK driver: its packet format with the escapes and the sum, and the whole driver against
// the simulated adapter on a pseudo-terminal, on CAN and on the serial buses, with the adapter's
// faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driversupport.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/interfaces/obdiiinterfacegolink.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "support/bytebufferport.h"
#include "support/golinksim.h"

using driversupport::SkipSleepClock;
using driversupport::TraceCapture;
using testsupport::ByteBufferPort;
using testsupport::ElmBytes;
using testsupport::ElmProtocol;
using testsupport::GolinkSim;
using testsupport::SimFault;

namespace {

using TestGolink = driversupport::ListedPorts<ObdiiInterfaceGolink>;

// Builds a request from its data bytes alone, with no header set. The functional type matters: the
// driver refuses a physical request, as RequestsAreFunctionalAndAtMostEightDataBytes checks.
ObdiiMessage Request(std::vector<uint8_t> data)
{
    ObdiiMessage message;
    message.SetMessageType(kObdiiMessageTypeFunctional);
    message.SetDataBytes(static_cast<uint32_t>(data.size()), data.data());
    return message;
}

// Copies the payload into a vector so that one EXPECT_EQ compares both length and content.
std::vector<uint8_t> DataOf(const ObdiiMessage &message)
{
    return std::vector<uint8_t>(message.GetDataBytes(),
                                message.GetDataBytes() + message.GetDataByteCount());
}

std::vector<uint8_t> HeaderOf(const ObdiiMessage &message)
{
    return std::vector<uint8_t>(message.GetHeaderBytes(),
                                message.GetHeaderBytes() + message.GetHeaderByteCount());
}

// Fixture that joins the driver to a simulated adapter through a pseudo-terminal. golink stays
// null until Start has run, so each test calls Start first and only then opens a connection or
// uses Ask.
class GolinkTest : public ::testing::Test
{
protected:
    void Start(ElmProtocol protocol, bool withPort = true)
    {
        sim.SetVehicle(protocol);
        ASSERT_TRUE(sim.Start());
        // With withPort false the driver gets no port, and OpenConnection has to find the adapter
        // among the listed ports instead.
        golink = withPort ? std::make_unique<TestGolink>(u"goLINK", driversupport::OpenPty(sim.Path()))
                          : std::make_unique<TestGolink>(u"goLINK");
        golink->SetInstance(&instance);
        golink->SetClock(&clock);
    }

    // The answers to one request (late answers to the link proof left aside).
    std::vector<ObdiiMessage> Ask(std::vector<uint8_t> data)
    {
        // A failed send is reported with EXPECT, since gtest's ASSERT macros need a function that
        // returns void. The function then carries on and returns whatever arrived, possibly
        // nothing, so callers check the size before they index the result.
        ObdiiMessage request = Request(data);
        EXPECT_TRUE(golink->RealSendObdiiMessage(request));
        std::vector<ObdiiMessage> answers;
        golink->RealReceivePendingObdiiMessages(1500);
        ObdiiMessageList &queue = golink->GetReceivedMessages();
        for (uint32_t i = 0; i < queue.GetCount(); ++i) {
            ObdiiMessage answer = queue.GetAt(i);
            // A positive answer repeats the service plus 0x40 and then the PID: a request 01 0C
            // accepts 41 0C and drops a late 41 00. The count is tested first so that both bytes
            // exist, and the request itself must hold at least two bytes.
            if (answer.GetDataByteCount() >= 2 && answer.GetDataByte(0) == data[0] + 0x40 &&
                answer.GetDataByte(1) == data[1])
                answers.push_back(answer);
        }
        // Empties the queue so that the next Ask does not see these answers again.
        golink->ClearReceivedMessages();
        return answers;
    }

    // Members are destroyed in reverse order, so golink goes first, while the instance, clock and
    // simulator it was set up with still exist. Keep it declared last.
    ObdiiInstance instance;
    SkipSleepClock clock;
    GolinkSim sim;
    std::unique_ptr<TestGolink> golink;
};

} // namespace

TEST(GolinkPacket, EscapesDelimiterAndEscapeBytesEverywhereAndChecksTheSum)
{
    // The payload holds both special bytes. On the wire 7F becomes 7D 5F and 7D becomes 7D 5D,
    // while the length byte stays 4 because it counts the bytes before escaping. The sum is
    // likewise taken over the unescaped bytes.
    const uint8_t payload[] = {0x07, 0x7F, 0x7D, 0x01};
    uint8_t packet[32];
    uint32_t count = ObdiiInterfaceGolink::EncodePacket(payload, 4, packet, sizeof(packet));
    // check: 4 + 07 + 7F + 7D + 01 = 0x108 -> 0x08
    const std::vector<uint8_t> want = {0x7F, 0x04, 0x07, 0x7D, 0x5F, 0x7D, 0x5D, 0x01, 0x08, 0x7F};
    EXPECT_EQ(want, std::vector<uint8_t>(packet, packet + count));

    uint8_t decoded[256];
    ASSERT_EQ(4u, ObdiiInterfaceGolink::DecodePacket(packet, count, decoded));
    EXPECT_EQ(std::vector<uint8_t>(payload, payload + 4), std::vector<uint8_t>(decoded, decoded + 4));

    // Each packet breaks one rule, and the trace text proves that the intended check refused it.
    // In the second, 02 + 41 + 43 gives 86, not 46. In the third, the closing 7F stands where the
    // sum should be. In the fifth, 7D 11 is not a valid escape. In the sixth, the sum 42 is right,
    // but a 00 comes before the closing delimiter.
    struct Case {
        std::vector<uint8_t> packet;
        const char *trace;
    } cases[] = {
        {{0x7F, 0x01, 0x7F}, "invalid size!"},
        {{0x7F, 0x02, 0x41, 0x43, 0x46, 0x7F}, "packet checksum failed!"},
        {{0x7F, 0x02, 0x41, 0x44, 0x7F}, "failed to get packet checksum!"},
        {{0x7F, 0x05, 0x41, 0x46, 0x7F}, "failed to get packet data byte!"},
        {{0x7F, 0x01, 0x7D, 0x11, 0x41, 0x7F}, "failed to get packet data byte!"},
        {{0x7F, 0x01, 0x41, 0x42, 0x00, 0x7F}, "invalid ending packet delimiter!"},
        {{0x7D, 0x5D, 0x01, 0x41, 0x42, 0x7F}, "invalid starting packet delimiter!"},
    };
    for (const Case &c : cases) {
        TraceCapture trace;
        EXPECT_EQ(0u, ObdiiInterfaceGolink::DecodePacket(c.packet.data(),
                                                         static_cast<uint32_t>(c.packet.size()), decoded))
            << c.trace;
        EXPECT_TRUE(trace.Contains(c.trace)) << c.trace;
    }
}

TEST(GolinkPacket, ReaderSkipsNoiseBeforeThePacketAndCountsACorruptOneAsNoAnswer)
{
    SkipSleepClock clock;
    ObdiiInterfaceGolink golink(u"goLINK", new ByteBufferPort());
    golink.SetClock(&clock);
    auto *port = static_cast<ByteBufferPort *>(golink.GetDataPort());
    driversupport::PassTimeOnEmptyReads(*port, clock);
    // The payload ends in 7F, which travels escaped. Reading it back as buffer[4] shows that the
    // reader neither stops at it nor leaves the escape in.
    ElmBytes good = GolinkSim::Packet({0x00, 0x10, 0x02, 0x41, 0x7F});
    port->Feed(ElmBytes{0x13, 0x00, 0xFE});
    port->Feed(good);
    uint8_t buffer[200];
    TraceCapture trace;
    ASSERT_EQ(5u, golink.ReadGolinkFrameWithTimeout(buffer, sizeof(buffer), 100));
    EXPECT_EQ(0x7F, buffer[4]);
    // One trace for each of the three noise bytes fed ahead of the packet.
    EXPECT_EQ(3u, trace.Count("skipping invalid packet delimiter byte!"));

    port->Feed(GolinkSim::Packet({0x00, 0x10, 0x02, 0x41, 0x00}, true));
    EXPECT_EQ(0u, golink.ReadGolinkFrameWithTimeout(buffer, sizeof(buffer), 100));
    EXPECT_TRUE(trace.Contains("packet checksum failed!"));
    // A packet longer than the buffer is refused, not overrun.
    port->Feed(GolinkSim::Packet(ElmBytes(60, 0x41)));
    // The reader is told the buffer holds 50 bytes, fewer than the 60 in the payload.
    EXPECT_EQ(0u, golink.ReadGolinkFrameWithTimeout(buffer, 50, 100));
    EXPECT_TRUE(trace.Contains("buffer full!"));
}

TEST(GolinkMessages, HeadersAreMadeFromTheResponderByteAndLengthsStayInsideThePacket)
{
    ObdiiInterfaceGolink golink(u"goLINK", new ByteBufferPort());
    // In each payload the second byte is the responder, the third the data length, and the data
    // follows. The expected header is built from these: responder 10 on ISO 9141 gives 48 6B 10.
    // On ISO 14230 the length is part of the first header byte, so four data bytes give C4 F1 10.
    struct Case {
        uint32_t protocol;
        std::vector<uint8_t> payload;
        std::vector<uint8_t> header;
        std::vector<uint8_t> data;
    } cases[] = {
        {ObdiiProtocol::OBDII_ISO9141_SLOW_INIT, {0x00, 0x10, 0x02, 0x41, 0x00}, {0x48, 0x6B, 0x10}, {0x41, 0x00}},
        {ObdiiProtocol::OBDII_J1850PWM, {0x00, 0x18, 0x01, 0x41}, {0x41, 0x6B, 0x18}, {0x41}},
        {ObdiiProtocol::OBDII_ISO14230_FAST_INIT, {0x00, 0x10, 0x04, 0x41, 0x0C, 0x1A, 0xF8}, {0xC4, 0xF1, 0x10}, {0x41, 0x0C, 0x1A, 0xF8}},
    };
    for (const Case &c : cases) {
        golink.ClearReceivedMessages();
        golink.CloseConnection();
        SkipSleepClock clock;
        golink.SetClock(&clock);
        auto *port = static_cast<ByteBufferPort *>(golink.GetDataPort());
        driversupport::PassTimeOnEmptyReads(*port, clock);
    driversupport::PassTimeOnEmptyReads(*port, clock);
        // The link proof makes the protocol active.
        port->SetWriteHook([&](ByteBufferPort &p, const uint8_t *, uint32_t) {
            p.Feed(GolinkSim::Packet({0x00, 0x10, 0x02, 0x41, 0x00}));
        });
        ASSERT_TRUE(golink.TryMode01Pid00(c.protocol)) << std::hex << c.protocol;
        port->SetWriteHook(nullptr);
        // Drops the answer to the link proof; otherwise it would still be in the queue and
        // GetAt(0) would return it instead of the message under test.
        golink.ClearReceivedMessages();
        ASSERT_EQ(1u, golink.ProcessReceivedDataBytes(c.payload.data(),
                                                      static_cast<uint32_t>(c.payload.size())));
        ObdiiMessage got = golink.GetReceivedMessages().GetAt(0);
        EXPECT_EQ(c.header, HeaderOf(got));
        EXPECT_EQ(c.data, DataOf(got));
    }
    // Adapter frames and packets too short for their own fields deliver nothing.
    const uint8_t adapter[] = {0x07, 0x08, 0x02, 0x01, 0x00};
    EXPECT_EQ(0u, golink.ProcessReceivedDataBytes(adapter, 5));
    // Here 08 is followed by nothing, and in the next packet by a single byte, so neither holds
    // what it announces.
    const uint8_t shortRaw[] = {0x07, 0xE8, 0x08};
    EXPECT_EQ(0u, golink.ProcessReceivedDataBytesIso15765(shortRaw, 3));
    const uint8_t shortFirst[] = {0x07, 0xE8, 0x08, 0x11};
    EXPECT_EQ(0u, golink.ProcessReceivedDataBytesIso15765(shortFirst, 4));
}

TEST(GolinkMessages, RequestsAreFunctionalAndAtMostEightDataBytes)
{
    SkipSleepClock clock;
    ObdiiInterfaceGolink golink(u"goLINK", new ByteBufferPort());
    golink.SetClock(&clock);
    auto *port = static_cast<ByteBufferPort *>(golink.GetDataPort());
    driversupport::PassTimeOnEmptyReads(*port, clock);
    port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) {
        p.Feed(GolinkSim::Packet({0x07, 0xE8, 0x06, 0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13}));
    });
    ASSERT_TRUE(golink.TryMode01Pid00(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    // Without this the hook would go on answering later writes. Clearing the written bytes then
    // removes the link proof's own request, so Written() shows only what the sends below produce.
    port->SetWriteHook(nullptr);
    port->ClearWritten();
    TraceCapture trace;
    EXPECT_FALSE(golink.RealSendObdiiMessage(Request({1, 2, 3, 4, 5, 6, 7, 8, 9})));
    EXPECT_TRUE(trace.Contains("Message length too long!"));
    ObdiiMessage physical = Request({0x01, 0x0C});
    physical.SetMessageType(kObdiiMessageTypePhysical);
    EXPECT_FALSE(golink.RealSendObdiiMessage(physical));
    EXPECT_TRUE(trace.Contains("Unsupported message type!"));
    // Both refusals happen before anything reaches the port.
    EXPECT_TRUE(port->Written().empty());
    ASSERT_TRUE(golink.RealSendObdiiMessage(Request({0x01, 0x0C})));
    // The functional CAN id 7DF comes first, then the data length 02, then the request bytes.
    EXPECT_EQ(GolinkSim::Packet({0x07, 0xDF, 0x02, 0x01, 0x0C}), port->Written());
}

TEST_F(GolinkTest, ConnectsOnCanAndReadsSingleAndMultiFrameAnswers)
{
    Start(ElmProtocol::Can11Bit500);
    ASSERT_EQ(kStatusSuccess, golink->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, golink->GetActiveProtocol());
    EXPECT_EQ(u"GoPoint 12", std::u16string(golink->GetInterfaceDescription().c_str()));

    std::vector<ObdiiMessage> rpm = Ask({0x01, 0x0C});
    ASSERT_EQ(1u, rpm.size());
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x0C, 0x1A, 0xF8}), DataOf(rpm[0]));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x07, 0xE8}), HeaderOf(rpm[0]));

    std::vector<ObdiiMessage> vin = Ask({0x09, 0x02});
    ASSERT_EQ(1u, vin.size());
    std::vector<uint8_t> data = DataOf(vin[0]);
    // The multi-frame answer arrives joined into one message: 49 02, one more byte, and the 17
    // characters of the VIN, which is why the comparison starts at offset 3.
    ASSERT_EQ(20u, data.size());
    EXPECT_EQ(std::string(testsupport::kDefaultVin), std::string(data.begin() + 3, data.end()));
}

TEST_F(GolinkTest, ConnectsOnAnIso9141VehicleAfterTheOtherBusesFail)
{
    Start(ElmProtocol::Iso9141);
    ASSERT_EQ(kStatusSuccess, golink->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO9141_SLOW_INIT, golink->GetActiveProtocol());
    std::vector<ObdiiMessage> rpm = Ask({0x01, 0x0C});
    ASSERT_EQ(1u, rpm.size());
    // The same header form that HeadersAreMadeFromTheResponderByteAndLengthsStayInsideThePacket
    // expects for this protocol, here from a full connection.
    EXPECT_EQ((std::vector<uint8_t>{0x48, 0x6B, 0x10}), HeaderOf(rpm[0]));
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x0C, 0x1A, 0xF8}), DataOf(rpm[0]));
}

TEST_F(GolinkTest, SearchFindsTheAdapterOnTheListedPort)
{
    Start(ElmProtocol::Can29Bit500, false);
    // The first path cannot be opened, so the search has to report it and move on to the
    // simulator's path.
    golink->ports = {"/dev/no-such-golink", sim.Path()};
    TraceCapture trace(1);
    ASSERT_EQ(kStatusSuccess, golink->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_29BIT_500, golink->GetActiveProtocol());
    EXPECT_TRUE(trace.Contains("Searching for GoPoint interface..."));
    EXPECT_TRUE(trace.Contains("GoPoint interface not found on /dev/no-such-golink!"));
    EXPECT_TRUE(trace.Contains(("Found GoPoint interface on " + sim.Path() + "!").c_str()));
    std::vector<ObdiiMessage> rpm = Ask({0x01, 0x0C});
    ASSERT_EQ(1u, rpm.size());
    EXPECT_EQ((std::vector<uint8_t>{0x18, 0xDA, 0xF1, 0x10}), HeaderOf(rpm[0]));

    golink->ports.clear();
    // With neither a port of its own nor any listed, the driver reports that no interface was
    // found, rather than a communication failure.
    TestGolink alone(u"goLINK");
    alone.SetClock(&clock);
    EXPECT_EQ(kStatusInterfaceNotFound, alone.OpenConnection(ObdiiProtocol::ALL_OBDII));
}

class GolinkFaultTest : public GolinkTest, public ::testing::WithParamInterface<SimFault>
{
};

// Each fault on its own: a silent adapter waits out the presence time-out.
TEST_P(GolinkFaultTest, AFaultyAdapterIsNotAnAnswerButNoiseIsSkipped)
{
    Start(ElmProtocol::Can11Bit500);
    // Set before OpenConnection, so the driver meets the fault from its first exchange. Only noise
    // can be skipped; the other faults end as a communication failure, a different status from the
    // one for a vehicle that does not answer.
    sim.SetFault(GetParam());
    ObdiiStatus want = GetParam() == SimFault::Noise ? kStatusSuccess : kStatusInterfaceCommFailure;
    EXPECT_EQ(want, golink->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

INSTANTIATE_TEST_SUITE_P(Faults, GolinkFaultTest,
                         ::testing::Values(SimFault::Silence, SimFault::BadCheck,
                                           SimFault::WrongEcho, SimFault::Noise));

TEST_F(GolinkTest, WithoutAVehicleAnswerNoProtocolConnects)
{
    Start(ElmProtocol::J1850Vpw);
    // With no ECUs the adapter still answers but the vehicle does not, so the result is a failed
    // protocol detection and the active protocol stays 0.
    sim.SetEcus({});
    EXPECT_EQ(kStatusProtocolDetectFailed, golink->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(0u, golink->GetActiveProtocol());
    // Ids with a pin selector are not served at all.
    EXPECT_EQ(kStatusDiagnosticProtocolNotSupported,
              golink->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500 | 0x0100));
}

TEST(GolinkFactory, BothTypeNamesMakeTheDriver)
{
    ObdiiInstance instance;
    for (const char16_t *type : {u"GoPoint", u"goLINK"}) {
        // The factory returns a raw pointer that the caller owns. Before any connection the
        // description is plain "GoPoint"; the CAN test sees "GoPoint 12" once connected.
        std::unique_ptr<ObdiiInterface> made(NewObdiiInterfaceByTypeName(type, u"Adapter", &instance));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(8u, made->GetInterfaceType());
        EXPECT_EQ(u"GoPoint", std::u16string(made->GetInterfaceDescription().c_str()));
    }
}
