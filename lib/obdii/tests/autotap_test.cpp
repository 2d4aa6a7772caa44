// The AutoTap driver: LDV messages with their sum, replies picked out of other traffic, and the
// whole driver against the simulated device on a pseudo-terminal, following its bit-rate
// switches, reboot and bus search.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <memory>
#include <string>
#include <vector>

#include "driversupport.h"
#include "obdii/interfaces/obdiiinterfaceautotap.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "support/autotapsim.h"
#include "support/bytebufferport.h"

using driversupport::SkipSleepClock;
using driversupport::TraceCapture;
using testsupport::AutotapSim;
using testsupport::ByteBufferPort;
using testsupport::ElmBytes;
using testsupport::ElmProtocol;
using testsupport::SimFault;

namespace {

using TestAutotap = driversupport::ListedPorts<ObdiiInterfaceAutotap>;

// Runs the driver on an in-memory port, so a test sees the exact bytes written and scripts the
// replies. The clock is declared before the driver that is given its address, so it is built first
// and destroyed last.
struct BufferAutotap {
    BufferAutotap() : autotap(u"Autotap", new ByteBufferPort())
    {
        autotap.SetClock(&clock);
        // The driver was handed the port; this pointer only borrows it back for feeding and
        // inspection.
        port = static_cast<ByteBufferPort *>(autotap.GetDataPort());
        driversupport::PassTimeOnEmptyReads(*port, clock);
    }
    SkipSleepClock clock;
    ObdiiInterfaceAutotap autotap;
    ByteBufferPort *port;
};

} // namespace

TEST(AutotapMessages, TheFirmwareRequestIsFiveBytesAndRepliesArePickedOutOfOtherTraffic)
{
    BufferAutotap b;
    // No write hook is set yet, so nothing answers and the request fails, but its bytes stay in
    // the port. The last one, 0x02, is the sum of the four before it.
    EXPECT_FALSE(b.autotap.RequestFirmwareVersion());
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x01, 0x00, 0x00, 0x02}), b.port->Written());

    // The device answers once the whole five-byte request is in (drivers write byte by byte).
    TraceCapture trace;
    // The hook waits for exactly five written bytes. Without this, the first request's five would
    // remain, the count would run from 6 to 10, and no reply would be fed.
    b.port->ClearWritten();
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) {
        if (p.Written().size() != 5)
            return;
        // Each item must be rejected for its own reason: two bytes that start no frame, an intact
        // message that is no reply to this request, and the right reply with a spoiled sum.
        p.Feed(ElmBytes{0x55, 0xAA});
        p.Feed(AutotapSim::Message({0x81, 1, 2, 3}, {}));
        p.Feed(AutotapSim::Message({0x83, 0x06}, {}, true));
    });
    EXPECT_FALSE(b.autotap.RequestCurrentProtocol());
    EXPECT_EQ(2u, trace.Count("Throwing out invalid Start-Of-Frame byte"));
    EXPECT_TRUE(trace.Contains("Throwing out non-response message!"));
    EXPECT_TRUE(trace.Contains("AutotapIsValidChecksum(): invalid checksum"));

    b.port->ClearWritten();
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) {
        if (p.Written().size() != 5)
            return;
        // The unrelated message still comes first; the driver has to pass over it and take the
        // intact 0x83 reply behind it.
        p.Feed(AutotapSim::Message({0x81, 1, 2, 3}, {}));
        p.Feed(AutotapSim::Message({0x83, 0x06}, {}));
    });
    ASSERT_TRUE(b.autotap.RequestCurrentProtocol());
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, b.autotap.GetCurrentProtocol());
}

TEST(AutotapMessages, TheSerialNumberIsCopiedOnlyAsFarAsTheReplyGoes)
{
    BufferAutotap b;
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *, uint32_t) {
        if (p.Written().size() != 5)
            return;
        // Only three characters follow the 0x84 code, so the serial number must be exactly "SN1",
        // with nothing appended from beyond the reply.
        p.Feed(AutotapSim::Message({0x84, 'S', 'N', '1'}, {}));
    });
    ASSERT_TRUE(b.autotap.RequestVIASerialNumber());
    EXPECT_EQ(u"SN1", std::u16string(b.autotap.GetSerialNumber().c_str()));
}

// The second argument is a marker: getting 7 back shows that it was passed through, as for code
// 15. Codes 4 and 14 give 0 instead of the marker.
TEST(AutotapMessages, ProtocolCodesMapToTheirIds)
{
    EXPECT_EQ(ObdiiProtocol::OBDII_J1850VPW, ObdiiInterfaceAutotap::MapProtocolCode(1, 7));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_29BIT_250, ObdiiInterfaceAutotap::MapProtocolCode(9, 7));
    EXPECT_EQ(0u, ObdiiInterfaceAutotap::MapProtocolCode(4, 7));
    EXPECT_EQ(0u, ObdiiInterfaceAutotap::MapProtocolCode(14, 7));
    EXPECT_EQ(7u, ObdiiInterfaceAutotap::MapProtocolCode(15, 7));
}

// Connects the driver to a simulated device over a pseudo-terminal. Members are destroyed in
// reverse order, so the driver goes first, while the device, clock and instance it was given still
// exist.
class AutotapTest : public ::testing::Test
{
protected:
    // The device has to be running before its path can be opened. The function returns void
    // because ASSERT_TRUE requires it.
    void Start(uint8_t major, ElmProtocol protocol, unsigned baud = 19200)
    {
        sim = std::make_unique<AutotapSim>(major, baud);
        sim->SetVehicle(protocol);
        ASSERT_TRUE(sim->Start());
        autotap = std::make_unique<TestAutotap>(u"Autotap", driversupport::OpenPty(sim->Path()));
        autotap->SetInstance(&instance);
        autotap->SetClock(&clock);
    }

    // Compares whole requests, not prefixes: a sent {0x22, 0x03} does not satisfy Sent({0x22}),
    // which the firmware 2 test relies on.
    bool Sent(std::vector<uint8_t> command) const
    {
        for (const ElmBytes &request : sim->Requests()) {
            if (request == command)
                return true;
        }
        return false;
    }

    // The device answers a divisor command before it changes its own line, so its state follows
    // the driver's by a moment.
    bool LineSettles(uint16_t divisor, unsigned baud)
    {
        // Uses real time instead of the fixture's clock, because the device changes its line on
        // its own. Divisor and bit rate must both match; ten seconds is only the limit for a
        // failing run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sim->LastDivisor() != divisor || sim->Baud() != baud) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The answers to one request, waiting for `expected` of them.
    std::vector<ObdiiMessage> Ask(std::vector<uint8_t> header, std::vector<uint8_t> data,
                                  uint32_t expected = 1)
    {
        ObdiiMessage request;
        request.SetMessageType(kObdiiMessageTypeFunctional);
        request.SetHeaderBytes(static_cast<uint32_t>(header.size()), header.data());
        request.SetDataBytes(static_cast<uint32_t>(data.size()), data.data());
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. Fewer answers than expected may come back, so callers check the size before
        // indexing.
        EXPECT_TRUE(autotap->RealSendObdiiMessage(request));
        return driversupport::TakeAnswers(*autotap, expected, 500);
    }

    ObdiiInstance instance;
    SkipSleepClock clock;
    std::unique_ptr<AutotapSim> sim;
    std::unique_ptr<TestAutotap> autotap;
};

TEST_F(AutotapTest, Firmware3RebootsExtendedKeepsPciBytesAndRunsAt115200OnCan)
{
    Start(3, ElmProtocol::Can11Bit500);
    ASSERT_EQ(kStatusSuccess, autotap->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, autotap->GetActiveProtocol());
    EXPECT_TRUE(Sent({0x22, 0x03}));
    EXPECT_TRUE(Sent({0x35, 0x01}));
    // Divisor and bit rate multiply to the same 230400 on both lines: 2 times 115200 here, 12
    // times 19200 after the close.
    EXPECT_TRUE(LineSettles(2, 115200));
    EXPECT_EQ(u"AT-1000", std::u16string(autotap->GetInterfaceDescription().c_str()));
    EXPECT_EQ(u"SN01234567", std::u16string(autotap->GetSerialNumber().c_str()));
    EXPECT_GE(clock.Slept(), 1500); // one second per autodetect test and the settling pause

    // The header is the functional CAN id 0x7DF in four bytes, and 0x7E8 is the answering engine
    // controller. The data 0x1AF8 is 6904 quarter turns, or 1726 rpm.
    std::vector<ObdiiMessage> rpm = Ask({0x00, 0x00, 0x07, 0xDF}, {0x01, 0x0C});
    ASSERT_EQ(1u, rpm.size());
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x0C, 0x1A, 0xF8}), driversupport::MessageBytes(rpm[0], false));
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x07, 0xE8}), driversupport::MessageBytes(rpm[0], true));
    std::vector<ObdiiMessage> vin = Ask({0x00, 0x00, 0x07, 0xDF}, {0x09, 0x02});
    ASSERT_EQ(1u, vin.size());
    // Three bytes (0x49, 0x02 and the item count) and the 17 characters of the VIN. That exceeds
    // one CAN frame, so the driver must deliver the joined frames as a single message.
    EXPECT_EQ(20u, vin[0].GetDataByteCount());

    // Close sends the device back to 19200 bit/s; the next open finds it there.
    ASSERT_EQ(kStatusSuccess, autotap->CloseConnection());
    EXPECT_TRUE(LineSettles(12, 19200));
    ASSERT_EQ(kStatusSuccess, autotap->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

TEST_F(AutotapTest, Firmware2RebootsPlainAndGetsNoPciCommandOnJ1850)
{
    // The device starts at 38400 bit/s instead of the fixture's default, so the driver has to find
    // it at another rate.
    Start(2, ElmProtocol::J1850Pwm, 38400);
    ASSERT_EQ(kStatusSuccess, autotap->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_J1850PWM, autotap->GetActiveProtocol());
    EXPECT_TRUE(Sent({0x22}));
    EXPECT_FALSE(Sent({0x22, 0x03}));
    // Looks at the first byte alone, so a 0x35 command fails the test whatever its argument.
    for (const ElmBytes &request : sim->Requests())
        EXPECT_NE(0x35, request[0]);
    // Two controllers answer this functional request, hence two messages; the last header byte of
    // the first, 0x10, is the sender's address.
    std::vector<ObdiiMessage> speed = Ask({0x61, 0x6A, 0xF1}, {0x01, 0x0D}, 2);
    ASSERT_EQ(2u, speed.size());
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x6B, 0x10}), driversupport::MessageBytes(speed[0], true));
}

// The device itself answers here, so the status differs from the communication failure that
// AutotapFaultTest expects.
TEST_F(AutotapTest, ADeviceThatFindsNoBusIsNoProtocol)
{
    Start(3, ElmProtocol::None);
    EXPECT_EQ(kStatusProtocolDetectFailed, autotap->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

TEST_F(AutotapTest, SearchFindsTheDeviceOnTheListedPort)
{
    // Start is not used because it would hand the driver an open port; here the driver gets only a
    // list of paths and must open the device itself.
    sim = std::make_unique<AutotapSim>(3, 19200);
    ASSERT_TRUE(sim->Start());
    TestAutotap searching(u"Autotap");
    searching.SetClock(&clock);
    searching.ports = {sim->Path()};
    TraceCapture trace(1);
    ASSERT_EQ(kStatusSuccess, searching.OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_TRUE(trace.Contains(("Found Autotap interface on " + sim->Path() + "!").c_str()));
}

class AutotapFaultTest : public AutotapTest, public ::testing::WithParamInterface<SimFault>
{
};

TEST_P(AutotapFaultTest, AFaultyDeviceIsNotFoundButNoiseIsSkipped)
{
    Start(3, ElmProtocol::Can11Bit500);
    // Set before the connection is opened, so the fault is already in force for the driver's first
    // exchange.
    sim->SetFault(GetParam());
    // Noise is the one fault the driver must get past; with silence, a bad check or a wrong echo
    // no device counts as found.
    ObdiiStatus want = GetParam() == SimFault::Noise ? kStatusSuccess : kStatusInterfaceCommFailure;
    EXPECT_EQ(want, autotap->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

INSTANTIATE_TEST_SUITE_P(Faults, AutotapFaultTest,
                         ::testing::Values(SimFault::Silence, SimFault::BadCheck,
                                           SimFault::WrongEcho, SimFault::Noise));

TEST(AutotapConnection, OnlySerialPortsAreServed)
{
    BufferAutotap b;
    // The in-memory port is refused for its type, before any question of whether a device answers.
    EXPECT_EQ(kStatusInvalidDataPortType, b.autotap.OpenConnection(ObdiiProtocol::ALL_OBDII));
    ObdiiInstance instance;
    // The caller owns the interface the factory returns. The instance is declared first so that it
    // outlives it.
    std::unique_ptr<ObdiiInterface> made(NewObdiiInterfaceByTypeName(u"Autotap", u"Autotap", &instance));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(3u, made->GetInterfaceType());
}
