// The AVT driver: its packet reader (short, $11 and $12 forms, headers without a body, packets
// too long for the receive area), the command replies, and the whole driver against the
// simulated AVT-838 and AVT-841 on a pseudo-terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driversupport.h"
#include "obdii/interfaces/obdiiinterfaceavt.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "support/avtsim.h"
#include "support/bytebufferport.h"

using driversupport::SkipSleepClock;
using driversupport::TraceCapture;
using testsupport::AvtSim;
using testsupport::ByteBufferPort;
using testsupport::ElmBytes;
using testsupport::SimFault;

namespace {

using TestAvt = driversupport::ListedPorts<ObdiiInterfaceAVT>;

// The driver on an in-memory port, for feeding it exact bytes. The driver takes over the new port,
// and `port` is a borrowed pointer to it. The clock is declared before the driver and so outlives
// it. Empty reads move that clock on, which lets a time-out expire without real waiting.
struct BufferAvt {
    BufferAvt() : avt(u"AVT", new ByteBufferPort(), 838)
    {
        avt.SetClock(&clock);
        port = static_cast<ByteBufferPort *>(avt.GetDataPort());
        driversupport::PassTimeOnEmptyReads(*port, clock);
    }
    SkipSleepClock clock;
    ObdiiInterfaceAVT avt;
    ByteBufferPort *port;
};

} // namespace

TEST(AvtPackets, LengthFormsAreReadWholeAndOverlongPacketsAreDroppedNotStored)
{
    BufferAvt b;
    uint8_t buffer[ObdiiInterfaceAVT::kPacketAreaSize];
    uint32_t count = 0;

    // The form $11 has its length in the second byte: 20 body bytes plus the two header bytes make
    // 22. The count includes the header.
    ElmBytes extended = {0x11, 20};
    extended.resize(22, 0x55);
    b.port->Feed(extended);
    ASSERT_TRUE(b.avt.ReceiveAVTPacket(count, buffer, 100));
    EXPECT_EQ(22u, count);

    // A header that announces no body is passed over; reading goes on to the next packet.
    b.port->Feed(ElmBytes{0x00, 0x11, 0x00, 0x91, 0x07});
    // Both $00 and $11 $00 announce zero bytes. The packet returned is $91 $07, where the low
    // digit of $91 announces one byte.
    ASSERT_TRUE(b.avt.ReceiveAVTPacket(count, buffer, 100));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(0x91, buffer[0]);

    // $12 announcing 300 bytes: read off the line and dropped; the packet after it is intact.
    ElmBytes huge = {0x12, 0x01, 0x2C};
    huge.resize(3 + 300, 0xAA);
    b.port->Feed(huge);
    b.port->Feed(ElmBytes{0x02, 0x91, 0x07});
    TraceCapture trace;
    EXPECT_FALSE(b.avt.ReceiveAVTPacket(count, buffer, 100));
    EXPECT_TRUE(trace.Contains("too long"));
    ASSERT_TRUE(b.avt.ReceiveAVTPacket(count, buffer, 100));
    EXPECT_EQ(3u, count);
    // Nothing is left over, so the reader and the line are still in step.
    EXPECT_EQ(0u, b.port->Pending());

    // A body cut short is a time-out.
    b.port->Feed(ElmBytes{0x05, 0x00, 0x48});
    EXPECT_FALSE(b.avt.ReceiveAVTPacket(count, buffer, 50));
    EXPECT_TRUE(trace.Contains("ReceiveAVTPacket(): timeout"));
}

TEST(AvtPackets, VehicleMessagesNeedAGoodStatusAndRepliesTheirOwnHeader)
{
    BufferAvt b;
    uint8_t buffer[256];
    TraceCapture trace;
    // Of the six announced bytes the first is the status and five are the message. Status $01
    // discards it; with $00 below, the five bytes are delivered without header and status, so
    // buffer[1] is $6B.
    b.port->Feed(ElmBytes{0x06, 0x01, 0x48, 0x6B, 0x10, 0x41, 0x00});
    EXPECT_EQ(0u, b.avt.ReceiveVehicleMessage(sizeof(buffer), buffer, 50));
    EXPECT_TRUE(trace.Contains("Bad Status!"));
    b.port->Feed(ElmBytes{0x06, 0x00, 0x48, 0x6B, 0x10, 0x41, 0x00});
    ASSERT_EQ(5u, b.avt.ReceiveVehicleMessage(sizeof(buffer), buffer, 50));
    EXPECT_EQ(0x6B, buffer[1]);

    // A two-byte vehicle message is no operating-mode reply; nor is a restart answered by any
    // two packets of the right lengths.
    uint8_t mode = 0;
    // The hook answers at the moment the driver writes, so the reply follows its command as it
    // would on a real line.
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) { p.Feed(ElmBytes{0x01, 0x00}); });
    EXPECT_FALSE(b.avt.RequestOperatingMode(mode));
    EXPECT_TRUE(trace.Contains("RequestOperatingMode() - Bad Response!"));
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) {
        p.Feed(ElmBytes{0x91, 0x41, 0x02, 0x00, 0x04});
    });
    EXPECT_FALSE(b.avt.RestartInterface());
    // Same lengths as the refused attempt, two bytes and then three, but the second packet now
    // starts with $92 in place of $02. The header decides, not the length.
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) {
        p.Feed(ElmBytes{0x91, 0x41, 0x92, 0x41, 0x04});
    });
    EXPECT_TRUE(b.avt.RestartInterface());
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) {
        p.Feed(ElmBytes{0x02, 0x40, 0x00});
    });
    EXPECT_FALSE(b.avt.EnableTransmitAcknowledgements(false));
    // The hook must go before the last check, and the record of earlier commands is cleared there,
    // so that an empty Written() really speaks for the refused message.
    b.port->SetWriteHook(nullptr);

    // Sixteen message bytes are refused before anything is written.
    b.port->ClearWritten();
    uint8_t big[16] = {};
    EXPECT_EQ(0u, b.avt.SendVehicleMessage(16, big));
    EXPECT_TRUE(trace.Contains("SendVehicleMessage() - Too Big!"));
    EXPECT_TRUE(b.port->Written().empty());
}

TEST(AvtConnection, OnlySerialPortsAreServed)
{
    BufferAvt b;
    TraceCapture trace;
    EXPECT_EQ(kStatusInvalidDataPortType, b.avt.OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_TRUE(trace.Contains("The AVT interface only works with RS-232 data ports!"));
    EXPECT_TRUE(b.port->Written().empty());
}

// Runs the driver against a simulator on a pseudo-terminal. The driver is declared last, so it is
// destroyed before the simulator, the clock and the instance it uses.
class AvtTest : public ::testing::Test
{
protected:
    void Start(int model)
    {
        // The simulator has to be running first, as its path is what the driver's port opens.
        sim = std::make_unique<AvtSim>(model);
        ASSERT_TRUE(sim->Start());
        avt = std::make_unique<TestAvt>(u"AVT", driversupport::OpenPty(sim->Path()), model);
        avt->SetInstance(&instance);
        avt->SetClock(&clock);
    }

    // The answers to one request, waiting for `expected` of them.
    std::vector<ObdiiMessage> Ask(std::vector<uint8_t> data, uint32_t expected = 1)
    {
        ObdiiMessage request;
        request.SetMessageType(kObdiiMessageTypeFunctional);
        const uint8_t header[] = {0x68, 0x6A, 0xF1};
        request.SetHeaderBytes(3, header);
        request.SetDataBytes(static_cast<uint32_t>(data.size()), data.data());
        EXPECT_TRUE(avt->RealSendObdiiMessage(request));
        // A slow second ECU's answer to an earlier request can still arrive now, as on a real
        // bus: only the answers to this request count.
        std::vector<ObdiiMessage> answers;
        for (int round = 0; round < 5 && answers.size() < expected; ++round) {
            for (const ObdiiMessage &answer : driversupport::TakeAnswers(*avt, expected, 1000)) {
                const std::vector<uint8_t> bytes = driversupport::MessageBytes(answer, false);
                const bool matches = !bytes.empty() && bytes[0] == uint8_t(data[0] + 0x40) &&
                                     (data.size() < 2 || (bytes.size() >= 2 && bytes[1] == data[1]));
                if (matches)
                    answers.push_back(answer);
            }
        }
        return answers;
    }

    ObdiiInstance instance;
    SkipSleepClock clock;
    std::unique_ptr<AvtSim> sim;
    std::unique_ptr<TestAvt> avt;
};

TEST_F(AvtTest, An838OpensWithoutRestartOrModeSwitchAndReadsMode01)
{
    Start(838);
    // The requested protocol is a CAN one, yet the active protocol afterwards is J1850 VPW.
    ASSERT_EQ(kStatusSuccess, avt->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    EXPECT_EQ(ObdiiProtocol::OBDII_J1850VPW, avt->GetActiveProtocol());
    EXPECT_EQ(0u, sim->Restarts());
    EXPECT_EQ(0x00, sim->Mode());
    EXPECT_FALSE(sim->AcknowledgementsOn());
    EXPECT_EQ(u"AVT-838", std::u16string(avt->GetInterfaceDescription().c_str()));

    std::vector<ObdiiMessage> rpm = Ask({0x01, 0x0C});
    ASSERT_EQ(1u, rpm.size());
    EXPECT_EQ((std::vector<uint8_t>{0x48, 0x6B, 0x10}), driversupport::MessageBytes(rpm[0], true));
    // $1AF8 is 6904, in quarter revolutions: 1726 rpm.
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x0C, 0x1A, 0xF8}), driversupport::MessageBytes(rpm[0], false));
    EXPECT_EQ(kStatusSuccess, avt->PingInterface());
}

TEST_F(AvtTest, An841IsRestartedAndSwitchedToTheVehicleModeFirst)
{
    Start(841);
    ASSERT_EQ(kStatusSuccess, avt->OpenConnection(ObdiiProtocol::ALL_OBDII));
    // In contrast to the 838, opening restarts this model once and puts it into mode $07 before
    // vehicle traffic starts.
    EXPECT_EQ(1u, sim->Restarts());
    EXPECT_EQ(0x07, sim->Mode());
    EXPECT_EQ(u"AVT-841", std::u16string(avt->GetInterfaceDescription().c_str()));
    std::vector<ObdiiMessage> speed = Ask({0x01, 0x0D}, 2);
    ASSERT_EQ(2u, speed.size()); // engine and transmission
    // The third header byte is the sender, which tells the two controllers apart.
    EXPECT_EQ(0x10, speed[0].GetHeaderByte(2));
    EXPECT_EQ(0x18, speed[1].GetHeaderByte(2));
}

TEST_F(AvtTest, SearchFindsTheDeviceAtItsRateOnTheListedPort)
{
    sim = std::make_unique<AvtSim>(838, 38400);
    ASSERT_TRUE(sim->Start());
    // No port is given here, so the driver has to search the listed ones and try baud rates until
    // the simulator answers at 38400.
    TestAvt searching(u"AVT", 838);
    searching.SetClock(&clock);
    searching.ports = {sim->Path()};
    TraceCapture trace;
    ASSERT_EQ(kStatusSuccess, searching.OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_TRUE(trace.Contains("Trying 38400 baud..."));
    EXPECT_TRUE(trace.Contains(("Found AVT interface on " + sim->Path() + "!").c_str()));
}

TEST_F(AvtTest, BadStatusFromTheVehicleIsNoProtocol)
{
    Start(838);
    sim->SetFault(SimFault::BadCheck);
    // The device itself answers properly, so the failure is one of protocol detection and not of
    // communication, and no protocol may stay active.
    EXPECT_EQ(kStatusProtocolDetectFailed, avt->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(0u, avt->GetActiveProtocol());
}

class AvtFaultTest : public AvtTest, public ::testing::WithParamInterface<SimFault>
{
};

TEST_P(AvtFaultTest, ADeviceThatDoesNotAnswerInKindIsNotFound)
{
    // The 841 is used because its opening has a restart and a mode switch that need proper
    // replies.
    Start(841);
    sim->SetFault(GetParam());
    // Noise is the one fault the driver has to get over; silence and wrong echoes mean that no
    // device was found.
    ObdiiStatus want = GetParam() == SimFault::Noise ? kStatusSuccess : kStatusInterfaceCommFailure;
    EXPECT_EQ(want, avt->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

INSTANTIATE_TEST_SUITE_P(Faults, AvtFaultTest,
                         ::testing::Values(SimFault::Silence, SimFault::WrongEcho, SimFault::Noise));

TEST(AvtFactory, TheTwoModelsAreMadeByTheirTypeNames)
{
    ObdiiInstance instance;
    // The factory returns a new object that the caller owns, hence the unique_ptr. The type name
    // selects the model, which shows in the description.
    std::unique_ptr<ObdiiInterface> a838(NewObdiiInterfaceByTypeName(u"AVT838", u"AVT", &instance));
    std::unique_ptr<ObdiiInterface> a841(NewObdiiInterfaceByTypeName(u"AVT841", u"AVT", &instance));
    ASSERT_NE(nullptr, a838);
    ASSERT_NE(nullptr, a841);
    EXPECT_EQ(6u, a838->GetInterfaceType());
    EXPECT_EQ(u"AVT-838", std::u16string(a838->GetInterfaceDescription().c_str()));
    EXPECT_EQ(u"AVT-841", std::u16string(a841->GetInterfaceDescription().c_str()));
}
