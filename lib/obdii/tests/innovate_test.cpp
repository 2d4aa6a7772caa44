// The Innovate driver and its MTS command set against the simulated device, on a loopback TCP
// port (as the OT-2 on Wi-Fi) and behind the fake USB transport of the LM-2 port: packets and
// replies, detection, bus set-up for every bus, the message exchange, filters, reconnection, the
// device search and the MTS sensor packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "base/text/pstringconv.h"
#include "obdii/interfaces/obdiiauxinputfactory.h"
#include "obdii/interfaces/obdiiauxinputlm1.h"
#include "obdii/interfaces/obdiidataportinnovateusb.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/interfaces/obdiiinterfaceinnovate.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipidlist.h"
#include "support/auxdevices.h"
#include "support/innovatesim.h"

using namespace ObdiiProtocol;
using testsupport::InnovateBytes;
using testsupport::InnovateSim;

namespace {

// Real time, except that long waits are skipped and recorded: short ones (a device's settling
// time) really pass so that the device's late bytes arrive before the flush that follows.
class SkippingClock : public ObdiiClock {
public:
    // Both the driver's deadlines and its sleeps run on this one timeline: a skipped 6000 ms wait
    // moves the reported time forward by 6000 ms at once, so a deadline set before the wait is
    // seen as passed after it.
    int64_t NowMs() override { return GetMonotonicTimeMs() + skipped; }
    void SleepMs(uint32_t ms) override
    {
        // Recorded before the branch, so a test can count a wait whether it really passed or was
        // skipped.
        sleeps.push_back(ms);
        // The limit is inclusive: 250 ms really sleeps, 251 ms is only added to the skipped time.
        if (ms <= 250)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        else
            skipped += ms;
    }
    int64_t skipped = 0;
    std::vector<uint32_t> sleeps;
};

// Searches stay on this machine: the OT-2 address points at a closed loopback port and the USB
// port reaches no device unless a test says so.
std::unique_ptr<InnovateUsbTransport> NoUsbDevice()
{
    return nullptr;
}

// GoogleTest runs this once before the first test. The settings are static and outlive each test,
// so a test that changes the OT-2 port or the USB factory has to put these values back when it is
// done.
class LoopbackOt2Environment : public testing::Environment {
public:
    void SetUp() override
    {
        ObdiiInterfaceInnovate::SetOt2Address(u"127.0.0.1");
        ObdiiInterfaceInnovate::SetOt2Port(1);
        SetInnovateUsbTransportFactory(NoUsbDevice);
    }
};

// The variable exists so that the registration runs during static initialisation, before main
// starts the tests. GoogleTest takes ownership of the environment and deletes it, so nothing here
// may.
const testing::Environment *const g_loopbackOt2 =
    testing::AddGlobalTestEnvironment(new LoopbackOt2Environment);

// Not owned. It points at a simulator on a test's stack, so the test sets it back to null before
// that simulator goes out of scope.
InnovateSim *g_usbSim = nullptr;

// Asks for a new transport on each call, so repeated searches do not share one. Without a
// simulator it gives null, the same answer as NoUsbDevice.
std::unique_ptr<InnovateUsbTransport> SimUsbDevice()
{
    return g_usbSim ? g_usbSim->NewUsbTransport() : nullptr;
}

// The URL is built from the simulator's current port number, which is why Start() calls this only
// after the simulator is running.
PDataPort *TcpPortTo(const InnovateSim &sim)
{
    std::string url = "tcp://127.0.0.1:" + std::to_string(sim.Port());
    return PDataPort::Create(Utf8ToWideString(url.c_str()).c_str(), 0);
}

// Each byte becomes two upper-case digits and a space, and the last space is dropped: {0x4F, 0x64}
// gives "4F 64". Byte n therefore starts at character 3n, which the tests that compare prefixes or
// cut the text with substr rely on.
std::string Hex(const InnovateBytes &bytes)
{
    std::string out;
    // Two digits, a space and the terminating zero fill the four characters exactly.
    char text[4];
    for (uint8_t b : bytes) {
        snprintf(text, sizeof text, "%02X ", b);
        out += text;
    }
    // No bytes give an empty string, and pop_back on an empty string is undefined.
    if (!out.empty())
        out.pop_back();
    return out;
}

class InnovateTest : public ::testing::Test {
protected:
    // Builds a simulator with the ECU 0x10 and a driver on the chosen link. Calling it again
    // replaces both, which the line-bus test uses to begin each case with a fresh device and
    // driver.
    void Start(InnovateSim::Link link = InnovateSim::Link::Tcp)
    {
        sim = std::make_unique<InnovateSim>(link);
        sim->AddEcu(0x10);
        ASSERT_TRUE(sim->Start());
        PDataPort *port = nullptr;
        if (link == InnovateSim::Link::Tcp) {
            port = TcpPortTo(*sim);
        } else {
            // The USB port is opened here, before the driver gets it. If Open fails the port stays
            // null and the check below reports it, while the unique_ptr frees the unopened object.
            auto usb = std::make_unique<ObdiiDataPortInnovateUsb>(0, sim->NewUsbTransport());
            if (usb->Open())
                port = usb.release();
        }
        ASSERT_NE(nullptr, port);
        innovate = std::make_unique<ObdiiInterfaceInnovate>(u"Innovate", port);
        // The driver is given plain addresses of fixture members, so both must outlive it.
        innovate->SetInstance(&instance);
        innovate->SetClock(&clock);
    }

    // Detected and in the expert mode of the bus, without a vehicle protocol.
    void EnterExpert(uint32_t mode)
    {
        ASSERT_EQ(kStatusSuccess, innovate->DetectInterface());
        ASSERT_TRUE(innovate->Innovate_EnterMode(mode, 1000));
        // Drops the commands of detection and mode entry, so that WaitForCommands(1) and
        // Commands().back() refer to the test's own first command.
        sim->ClearCommands();
    }

    // Gives a snapshot as text in the order the device logged the commands; a command still on its
    // way is not in it.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> out;
        for (const InnovateBytes &command : sim->Commands())
            out.push_back(Hex(command));
        return out;
    }

    // The device logs a command once it has read it whole; writes arrive a little later.
    bool WaitForCommands(size_t count) const
    {
        // The limit is ten seconds of real time, not of the fixture's clock, since the simulator
        // works in real time. The count is a minimum and starts from the last ClearCommands().
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sim->Commands().size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    size_t CountCommandsStartingWith(const std::string &prefix) const
    {
        size_t count = 0;
        // A command shorter than the prefix does not match, because compare then works on the
        // shorter text and reports a difference. The comparison is a bool, so each match adds 1.
        for (const std::string &c : Commands())
            count += c.compare(0, prefix.size(), prefix) == 0;
        return count;
    }

    // Members are destroyed in reverse order: the driver goes first, then the simulator, then the
    // clock and the instance the driver points to. Keep the driver last.
    ObdiiInstance instance;
    SkippingClock clock;
    std::unique_ptr<InnovateSim> sim;
    std::unique_ptr<ObdiiInterfaceInnovate> innovate;
};

} // namespace

// ---------------------------------------------------------------- command set

TEST_F(InnovateTest, DetectionReadsTheHeaderAndNeedsFirmware1020)
{
    // 0x101F lies one below the limit and 0x1020 is the limit itself. The order matters too:
    // 0x1234 comes last because the checks after the loop read the state that the last detection
    // leaves behind.
    struct Case {
        uint16_t version;
        ObdiiStatus status;
    } cases[] = {{0x101F, kStatusInterfaceCommFailure}, {0x1020, kStatusSuccess}, {0x1234, kStatusSuccess}};
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // The link stays the same and only the reported version changes, so a driver that kept the
        // header of an earlier detection would fail the next case.
        sim->SetFirmwareVersion(c.version);
        EXPECT_EQ(c.status, innovate->DetectInterface());
    }
    EXPECT_EQ(0x1234u, innovate->GetFirmwareVersion());
    EXPECT_STREQ("LM-2", innovate->GetIdentifier());
    // A successful detection leaves the device in setup mode, from which EnterExpert goes on to a
    // bus mode.
    EXPECT_EQ(kMtsModeSetup, innovate->GetMtsMode());
    EXPECT_TRUE(innovate->GetInterfaceDescription() == PString(u"LM-2 (Version 0x1234)"));
    EXPECT_EQ(7u, innovate->GetInterfaceType());
    EXPECT_TRUE(innovate->GetInterfaceName() == PString(u"Innovate"));
}

TEST_F(InnovateTest, ConnectionStatusValuesGiveTheBusOrFail)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->DetectInterface());
    // Values 1 to 5 stand for a bus and give true. 0, 6 and 255 are real answers of the device
    // too, but name no bus and give false.
    const std::pair<uint8_t, bool> cases[] = {{0, false}, {1, true}, {2, true}, {3, true},
                                              {4, true},  {5, true}, {6, false}, {255, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        sim->SetConnectionStatus(c.first);
        // 0xAA is none of the values in the table, so the comparison below proves that the status
        // is written even when the call returns false.
        uint8_t status = 0xAA;
        EXPECT_EQ(c.second, innovate->SetupMode_GetObdiiConnectionStatus(status, 500));
        EXPECT_EQ(c.first, status);
    }
}

// The packet is the command byte 4F, the timeout byte 64, the count 01, a zero, four id bytes
// (0x7DF as DF 07 00 00), the length 08 and eight data bytes. Three data bytes are given, so five
// zeros fill the rest: 4 + 4 + 1 + 8 = 17.
TEST_F(InnovateTest, TheCanOutputPacketIsSeventeenBytesWithTheIdLowByteFirst)
{
    Start();
    EnterExpert(kMtsModeCanExpert);
    // Half of 200 is 100, which is the 0x64 in the second byte of the expected packet.
    instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 200);
    innovate->SetExpectedResponseCount(1);
    const uint8_t data[3] = {0xD0, 0xD1, 0xD2};
    ASSERT_TRUE(innovate->ExpertModeCAN_OutputData(OBDII_ISO15765_11BIT_500, 0x7DF, data, 3, 500));
    // Sending a request is what switches the driver to receive mode; the response reads depend on
    // it.
    EXPECT_TRUE(innovate->IsInReceiveMode());
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_EQ("4F 64 01 00 DF 07 00 00 08 D0 D1 D2 00 00 00 00 00", Commands().back());

    // More than one frame holds is refused, not cut.
    const uint8_t nine[9] = {};
    // One byte above the eight that a frame holds.
    EXPECT_FALSE(innovate->ExpertModeCAN_OutputData(OBDII_ISO15765_11BIT_500, 0x7DF, nine, 9, 500));
}

TEST_F(InnovateTest, TheTimeoutByteIsHalfTheResponseTimeoutAtMost255)
{
    Start();
    // 200 / 2 = 100 = 0x64 and 300 / 2 = 150 = 0x96. 1000 / 2 = 500 does not fit in a byte and
    // becomes 255, while 0 stays 0.
    const std::pair<double, uint8_t> cases[] = {{200, 0x64}, {300, 0x96}, {1000, 0xFF}, {0, 0x00}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, c.first);
        EXPECT_EQ(c.second, innovate->GetOutputDataTimeoutByte());
    }
    // With false, 1 to 16 pass unchanged, and a count outside that range, here -1 and 17, becomes
    // 0xFF.
    const std::pair<int32_t, uint8_t> counts[] = {{-1, 0xFF}, {1, 1}, {16, 16}, {17, 0xFF}};
    for (const auto &c : counts) {
        innovate->SetExpectedResponseCount(c.first);
        EXPECT_EQ(c.second, innovate->GetOutputDataCountByte(false)) << c.first;
    }
    // With true the limit of 16 does not apply, so the same 17 goes out as it is.
    innovate->SetExpectedResponseCount(17);
    EXPECT_EQ(17, innovate->GetOutputDataCountByte(true));
}

TEST_F(InnovateTest, ALongJ1850MessageGoesOutAsItsFirst30Bytes)
{
    Start();
    EnterExpert(kMtsModeJ1850Expert);
    std::vector<uint8_t> message(35);
    // Each byte holds its own index, so the last byte sent shows where the message was cut.
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<uint8_t>(i);
    // Unlike a CAN frame that is too long, this message is accepted and shortened, and the call
    // still returns true.
    ASSERT_TRUE(innovate->ExpertModeJ1850_OutputData(OBDII_J1850VPW, message.data(), 35, 500));
    ASSERT_TRUE(WaitForCommands(1));
    InnovateBytes sent = sim->Commands().back();
    // Four leading bytes and 30 message bytes make 34. The fourth byte holds the length with the
    // top bit set: 30 is 0x1E, and 0x80 + 0x1E = 0x9E. The last byte is 29, the index of the
    // thirtieth.
    ASSERT_EQ(34u, sent.size());
    EXPECT_EQ(0x9E, sent[3]);
    EXPECT_EQ(29, sent.back());
}

TEST_F(InnovateTest, ARateCommandFailsWhenTheDeviceEchoesAnotherCode)
{
    Start();
    EnterExpert(kMtsModeCanExpert);
    EXPECT_TRUE(innovate->ExpertModeCAN_SetProtocolRate(500000, 500));
    // The rate command for 500000 carries code 2, as the CAN connection test shows with "52 02".
    // An echo of 1 is then a well-formed reply with the wrong code, and the command must fail.
    sim->SetRateReply(1);
    EXPECT_FALSE(innovate->ExpertModeCAN_SetProtocolRate(500000, 500));
    // 125000 is refused before anything is written, which the unchanged command count shows.
    size_t before = sim->Commands().size();
    EXPECT_FALSE(innovate->ExpertModeCAN_SetProtocolRate(125000, 500));
    EXPECT_EQ(before, sim->Commands().size());
}

TEST_F(InnovateTest, AnUnknownFrameKindEndsTheStreamAndLaterReadsDoNotTouchThePort)
{
    Start(InnovateSim::Link::Usb);
    EnterExpert(kMtsModeCanExpert);
    const uint8_t data[3] = {0x02, 0x01, 0x00};
    // No vehicle answers on this bus: only what the test sends comes back.
    sim->SetConnectionStatus(InnovateSim::kStatusNotConnected);
    ASSERT_TRUE(innovate->ExpertModeCAN_OutputData(OBDII_ISO15765_11BIT_500, 0x7DF, data, 3, 500));
    ASSERT_TRUE(WaitForCommands(1));
    uint8_t end = 0;
    // This byte has to be taken off first. Left in place, the driver's read would meet it before
    // the 0x02 that the test is about.
    ASSERT_TRUE(innovate->GetDataPort()->ReadByte(end, 2000));  // the device's own end byte
    EXPECT_EQ(0xFF, end);
    // The ordinary frames in these tests begin with 0x00. 0x02 is a kind the driver does not know,
    // so it cannot tell how many bytes belong to it and gives up the stream.
    sim->SendRaw({0x02, 0x11, 0x22});
    uint8_t frame[100];
    EXPECT_EQ(0u, innovate->ExpertModeCAN_ReadOutputDataResponse(frame, sizeof frame, 2000));
    EXPECT_FALSE(innovate->IsInReceiveMode());
    // Receive mode is off now, so this read returns 0 without taking 0x11 from the port.
    EXPECT_EQ(0u, innovate->ExpertModeCAN_ReadOutputDataResponse(frame, sizeof frame, 2000));
    uint8_t left = 0;
    // 0x11 still comes first, so the two driver reads together took just the 0x02.
    ASSERT_TRUE(innovate->GetDataPort()->ReadByte(left, 2000));
    EXPECT_EQ(0x11, left);
}

TEST_F(InnovateTest, AFrameLongerThanTheBufferIsReadOffAndDropped)
{
    Start(InnovateSim::Link::Usb);
    EnterExpert(kMtsModeCanExpert);
    sim->SetConnectionStatus(InnovateSim::kStatusNotConnected);
    const uint8_t data[3] = {0x02, 0x01, 0x00};
    ASSERT_TRUE(innovate->ExpertModeCAN_OutputData(OBDII_ISO15765_11BIT_500, 0x7DF, data, 3, 500));
    uint8_t end = 0;
    ASSERT_TRUE(innovate->GetDataPort()->ReadByte(end, 2000));
    // A frame announcing 255 data bytes, then an ordinary one.
    InnovateBytes raw{0x00, 0xE8, 0x07, 0x00, 0x00, 0xFF};
    // Six leading bytes and 255 data bytes make 261, far more than the 100 the caller offers. With
    // the nine bytes of the next frame it is 270, which still fits the USB port's 512-byte buffer,
    // so the port loses none of them.
    raw.resize(raw.size() + 255, 0xEE);
    InnovateBytes next{0x00, 0xE8, 0x07, 0x00, 0x00, 0x03, 0x02, 0x41, 0x00};
    raw.insert(raw.end(), next.begin(), next.end());
    sim->SendRaw(raw);
    // The driver is told of 100 bytes; the 16 behind them keep the value 0x5A unless something
    // writes past the end.
    std::vector<uint8_t> guarded(100 + 16, 0x5A);
    EXPECT_EQ(0u, innovate->ExpertModeCAN_ReadOutputDataResponse(guarded.data(), 100, 5000));
    for (size_t i = 100; i < guarded.size(); ++i)
        ASSERT_EQ(0x5A, guarded[i]) << i;
    // The announced length let the driver skip the whole frame and stay in step, so unlike an
    // unknown frame kind this does not end receive mode.
    EXPECT_TRUE(innovate->IsInReceiveMode());
    // The next frame arrives whole: six leading bytes and three data bytes. Index 7 is its second
    // data byte, 0x41.
    EXPECT_EQ(9u, innovate->ExpertModeCAN_ReadOutputDataResponse(guarded.data(), 100, 5000));
    EXPECT_EQ(0x41, guarded[7]);
}

TEST_F(InnovateTest, ADeviceThatStopsMidReplyOrSendsNoiseFailsTheCommand)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->DetectInterface());
    // The setup header is 15 bytes long, so stopping after seven leaves the driver waiting until
    // its 300 ms are over.
    sim->StopNextReplyAfter(7);
    EXPECT_FALSE(innovate->SetupMode_GetSetupModeHeader(300));
    // The reply itself is complete, but the extra byte in front means the driver does not read
    // what it expects.
    sim->SetNoiseBeforeNextReply({0x33});
    EXPECT_FALSE(innovate->SetupMode_ClearMyTempDeviceConfiguration(300));
    // An unknown command byte gets no answer at all.
    EXPECT_EQ(0u, innovate->ReadBytesWithTimeout(nullptr, 1, 10));
    // The same command works again once the reply is clean: neither failure leaves the link out of
    // step.
    EXPECT_TRUE(innovate->SetupMode_ClearMyTempDeviceConfiguration(300));
}

// ---------------------------------------------------------------- MTS sensor packet

TEST_F(InnovateTest, TheMtsPacketGivesItsCounterAndBytesOnlyInExpertModes)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->DetectInterface());
    uint32_t counter = 99;
    PArrayUint8 bytes;
    // Detection leaves setup mode active, and the sensor packet is refused there before an expert
    // mode is entered.
    EXPECT_EQ(kStatusInvalidProtocol, innovate->GetLastMTSDataPacket(counter, bytes, 500));
    ASSERT_TRUE(innovate->Innovate_EnterMode(kMtsModeCanExpert, 1000));
    sim->SetMtsPacket({0xB2, 0x82, 0x43, 0x13});
    // Two packets are set before one read, and the read gives the second, with 0x14 at its end.
    // The counter is 2 because it counts the packets set, not the reads.
    sim->SetMtsPacket({0xB2, 0x82, 0x43, 0x14});
    ASSERT_EQ(kStatusSuccess, innovate->GetLastMTSDataPacket(counter, bytes, 500));
    EXPECT_EQ(2u, counter);
    ASSERT_EQ(4u, bytes.GetCount());
    EXPECT_EQ(0x14, bytes[3]);

    // A reply that announces zero bytes counts as a communication failure, not as an empty packet.
    sim->SetMtsLengthZero(true);
    EXPECT_EQ(kStatusInterfaceCommFailure, innovate->GetLastMTSDataPacket(counter, bytes, 300));
    sim->SetMtsLengthZero(false);
    sim->StopNextReplyAfter(3);
    EXPECT_EQ(kStatusInterfaceCommFailure, innovate->GetLastMTSDataPacket(counter, bytes, 300));
    // Neither the zero length nor the reply cut after three bytes spoils the next read.
    EXPECT_EQ(kStatusSuccess, innovate->GetLastMTSDataPacket(counter, bytes, 500));
}

// The lambda read back is (word + 500) / 1000: 500 gives 1.0, 300 gives 0.8 and 100 gives 0.6. The
// 147 is the air-fuel ratio times ten at lambda 1, so the word 500 reads as 14.7.
InnovateBytes Lc1Packet(uint32_t lambdaWord)
{
    const std::string packet = testsupport::MtsPacket(testsupport::Lc1Block(0, 147, lambdaWord));
    return InnovateBytes(packet.begin(), packet.end());
}

TEST_F(InnovateTest, TheMtsAuxInputOnPortObdiiScansTheNewestFullPacket)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    // The auxiliary input is created on the instance, so the connected driver has to be set there
    // first; the PID list in turn needs the input to exist.
    instance.SetInterface(innovate.get());
    ASSERT_EQ(kStatusSuccess,
              CreateObdiiAuxInput(u"OBDII", kObdiiAuxInputTypeInnovateMts, &instance, false));
    ObdiiPidList list;
    ASSERT_TRUE(list.AddAuxInputPids(&instance, u"Innovate MTS"));
    ObdiiPid *lambda = list.FindPidByUniqueId(u"AUX.MTS.LAMBDA");
    ObdiiPid *afr = list.FindPidByUniqueId(u"AUX.MTS.AFR");
    ASSERT_NE(nullptr, lambda);
    ASSERT_NE(nullptr, afr);
    ASSERT_TRUE(lambda->IsSupported());

    sim->SetMtsPacket(Lc1Packet(500));
    ASSERT_EQ(kStatusSuccess, lambda->ScanOnce(false, 0));
    EXPECT_NEAR(1.0, lambda->GetValue().m_metricValue, 1e-9);
    // The scan of the PID went through the driver, which kept the packet together with the
    // device's counter for it.
    EXPECT_EQ(sim->MtsCounter(), innovate->GetNewestMtsCounter());
    EXPECT_EQ(Lc1Packet(500), innovate->GetNewestMtsPacket());
    ASSERT_EQ(kStatusSuccess, afr->ScanOnce(false, 0));
    EXPECT_NEAR(14.7, afr->GetValue().m_metricValue, 1e-9);

    sim->SetMtsPacket(Lc1Packet(300));
    ASSERT_EQ(kStatusSuccess, lambda->ScanOnce(false, 0));
    EXPECT_NEAR(0.8, lambda->GetValue().m_metricValue, 1e-9);
    // Kept to show below that a failed read changes neither the counter nor the packet.
    const uint32_t kept = innovate->GetNewestMtsCounter();

    // A reply cut short is no packet: the driver keeps the newest full one and the value stays.
    sim->SetMtsPacket(Lc1Packet(100));
    sim->StopNextReplyAfter(5);
    lambda->ScanOnce(false, 0);
    EXPECT_NEAR(0.8, lambda->GetValue().m_metricValue, 1e-9);
    EXPECT_EQ(kept, innovate->GetNewestMtsCounter());
    EXPECT_EQ(Lc1Packet(300), innovate->GetNewestMtsPacket());
    // The cut affected one reply only. The same packet is now read whole, and its word 100 gives
    // 0.6.
    ASSERT_EQ(kStatusSuccess, lambda->ScanOnce(false, 0));
    EXPECT_NEAR(0.6, lambda->GetValue().m_metricValue, 1e-9);
    // The vehicle link is still in order after the sensor reads.
    EXPECT_EQ(kStatusSuccess, innovate->PingInterface());

    // RemoveAuxInput hands the object back and the test deletes it. The interface is then cleared
    // because the fixture owns the driver and destroys it before the instance.
    delete instance.RemoveAuxInput(0);
    instance.SetInterface(nullptr);
}

TEST(InnovateMtsSource, RefusesAnInterfaceThatIsNotTheInnovateDriver)
{
    ObdiiInterfaceInnovate unconnected(u"Innovate");
    // Counter and bytes start non-empty, so the checks show that a refusal resets both and leaves
    // no old packet for the caller to take as new.
    uint32_t counter = 7;
    std::vector<uint8_t> bytes = {1, 2};
    EXPECT_EQ(kStatusInterfaceNotSupported,
              ObdiiInterfaceInnovate::MtsPacketSource(nullptr, counter, bytes, 10));
    EXPECT_EQ(0u, counter);
    EXPECT_TRUE(bytes.empty());
    // The driver outside an expert mode hands out nothing.
    EXPECT_NE(kStatusSuccess, ObdiiInterfaceInnovate::MtsPacketSource(&unconnected, counter, bytes, 10));
    EXPECT_EQ(0u, counter);
}

// ---------------------------------------------------------------- connection

TEST_F(InnovateTest, Can11BitConnectionProgramsTheEightHandshakePairs)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    EXPECT_EQ(OBDII_ISO15765_11BIT_500, innovate->GetActiveProtocol());
    EXPECT_EQ(kMtsModeCanExpert, innovate->GetMtsMode());
    // The pairs run from 0x7E8 with 0x7E0 to 0x7EF with 0x7E7, response id first. Ids go out low
    // byte first, so 0x7E8 is E8 07 00 00. The first and the last pair are checked in full.
    EXPECT_EQ(8u, CountCommandsStartingWith("45 "));
    EXPECT_EQ(1u, CountCommandsStartingWith("45 E8 07 00 00 E0 07 00 00"));
    EXPECT_EQ(1u, CountCommandsStartingWith("45 EF 07 00 00 E7 07 00 00"));
    EXPECT_EQ(1u, CountCommandsStartingWith("52 02"));

    ASSERT_EQ(kStatusSuccess, innovate->CloseConnection());
    EXPECT_EQ(0u, innovate->GetActiveProtocol());
    // Closing resets the mode to none, not to setup, so the next connection has to detect the
    // device again.
    EXPECT_EQ(kMtsModeNone, innovate->GetMtsMode());
}

TEST_F(InnovateTest, Can29BitConnectionProgramsTheEcusThatAnswered)
{
    Start();
    sim->SetCan29Bit(true);
    // Start() already added 0x10, so two ECUs answer and the table holds two entries, not the
    // fixed eight pairs of the 11-bit bus.
    sim->AddEcu(0x18);
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    EXPECT_EQ(OBDII_ISO15765_29BIT_500, innovate->GetActiveProtocol());
    ASSERT_EQ(2u, innovate->GetCanEcuTable().GetCount());
    EXPECT_EQ(0x10u, innovate->GetCanEcuTable()[0]);
    EXPECT_EQ(0x18u, innovate->GetCanEcuTable()[1]);
    // For the ECU 0x10 the response id is 0x18DAF110 and the request id 0x18DA10F1. Low byte first
    // they become 10 F1 DA 18 and F1 10 DA 18.
    EXPECT_EQ(1u, CountCommandsStartingWith("45 10 F1 DA 18 F1 10 DA 18"));
    EXPECT_EQ(1u, CountCommandsStartingWith("45 18 F1 DA 18 F1 18 DA 18"));
}

TEST_F(InnovateTest, EveryLineBusConnectsOnTheStatusTheDeviceReports)
{
    // The rate codes repeat: "52 01" is expected on both VPW and ISO, "52 02" on both PWM and KWP.
    // Only the active protocol tells the cases apart.
    struct Case {
        uint8_t status;
        uint32_t protocol;
        const char *rate;
    } cases[] = {
        {InnovateSim::kStatusJ1850Vpw, OBDII_J1850VPW, "52 01"},
        {InnovateSim::kStatusJ1850Pwm, OBDII_J1850PWM, "52 02"},
        {InnovateSim::kStatusIso, OBDII_ISO9141_SLOW_INIT, "52 01"},
        {InnovateSim::kStatusKwp, OBDII_ISO14230_FAST_INIT, "52 02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        Start();
        sim->SetConnectionStatus(c.status);
        ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
        EXPECT_EQ(c.protocol, innovate->GetActiveProtocol());
        EXPECT_EQ(1u, CountCommandsStartingWith(c.rate));
        ObdiiMessage request;
        // In the KWP header the low bits of 0xC2 give the length, 2, which matches the two data
        // bytes added below. The temporary vector lives until the call ends, so its data pointer
        // is valid for that long.
        request.SetHeaderBytes(3, (c.status == InnovateSim::kStatusKwp
                                       ? std::vector<uint8_t>{0xC2, 0x33, 0xF1}
                                       : std::vector<uint8_t>{0x68, 0x6A, 0xF1}).data());
        request.AddDataByte(0x01);
        request.AddDataByte(0x00);
        // Connecting exchanges messages too. Without this, message 0 could be one of those and not
        // the reply to this request.
        innovate->ClearReceivedMessages();
        ASSERT_TRUE(innovate->RealSendObdiiMessage(request));
        ASSERT_TRUE(innovate->RealReceivePendingObdiiMessages(2000));
        ObdiiMessage reply = innovate->GetReceivedMessages().GetAt(0);
        EXPECT_EQ(3u, reply.GetHeaderByteCount());
        // A positive reply repeats the service with 0x40 added: 0x01 becomes 0x41.
        EXPECT_EQ(0x41, reply.GetDataByte(0));
        EXPECT_EQ(c.protocol, reply.GetProtocol());
    }
}

TEST_F(InnovateTest, KwpTriesFastThenSlowInitEachAfterTheSixSecondWait)
{
    Start();
    sim->SetConnectionStatus(InnovateSim::kStatusKwp);
    sim->SetAnswer(0, {0x01, 0x00}, {});  // the ECU stays silent: both attempts fail
    EXPECT_EQ(kStatusProtocolDetectFailed, innovate->OpenConnection(ALL_OBDII));
    EXPECT_EQ(0u, innovate->GetActiveProtocol());
    std::vector<std::string> commands = Commands();
    size_t fast = 0, slow = 0;
    // Positions are stored plus one, so 0 means not found, and the tests on zero keep the first
    // occurrence of each command.
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] == "71" && !fast)
            fast = i + 1;
        if (commands[i] == "35" && !slow)
            slow = i + 1;
    }
    ASSERT_NE(0u, fast);
    ASSERT_NE(0u, slow);
    EXPECT_LT(fast, slow);
    // One wait for each init attempt. The clock records them but skips them, so the test does not
    // last twelve seconds.
    EXPECT_EQ(2, std::count(clock.sleeps.begin(), clock.sleeps.end(), 6000u));
}

TEST_F(InnovateTest, PinSwitchedProtocolsAreRefusedAndTheAbsentDeviceIsReported)
{
    Start();
    EXPECT_EQ(kStatusDiagnosticProtocolNotSupported, innovate->OpenConnection(FORD_UBP));
    EXPECT_EQ(kStatusInvalidProtocol, innovate->TryToConnectWithObdiiProtocol(0));
    innovate->CloseConnection();
    // The refusals above happen with the device present. With it stopped, the ordinary request for
    // any protocol reports a communication failure.
    sim->Stop();
    EXPECT_EQ(kStatusInterfaceCommFailure, innovate->OpenConnection(ALL_OBDII));
}

TEST_F(InnovateTest, CanRequestsCarryThePciByteAndALongOneIsRefused)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    sim->ClearCommands();
    ObdiiMessage request;
    // Message headers hold the id high byte first, while the command carries it low byte first, so
    // 00 00 07 E0 appears below as E0 07 00 00.
    const uint8_t header[4] = {0x00, 0x00, 0x07, 0xE0};
    request.SetHeaderBytes(4, header);
    for (uint8_t b : {0x22, 0xF1, 0x90, 0x01, 0x02})
        request.AddDataByte(b);
    ASSERT_TRUE(innovate->RealSendObdiiMessage(request));
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_EQ("4F", Commands().back().substr(0, 2));
    // Twelve characters are the first four bytes, so timeout and count are left out of the
    // comparison. After the id and the length 08 comes the PCI byte 05 for five data bytes, then
    // those bytes and two zeros: 1 + 5 + 2 = 8.
    EXPECT_EQ("E0 07 00 00 08 05 22 F1 90 01 02 00 00", Commands().back().substr(12));

    // Five and three make eight data bytes, and with the PCI byte nine, one more than a frame
    // holds. The request is refused before a command goes out.
    for (uint8_t b : {0x03, 0x04, 0x05})
        request.AddDataByte(b);
    size_t before = sim->Commands().size();
    EXPECT_FALSE(innovate->RealSendObdiiMessage(request));
    EXPECT_EQ(before, sim->Commands().size());
}

TEST_F(InnovateTest, AMultiFrameAnswerIsReassembled)
{
    Start();
    InnovateBytes vin{0x49, 0x02, 0x01};
    for (char c : std::string("1HGCM82633A004352"))
        vin.push_back(static_cast<uint8_t>(c));
    // Three leading bytes and 17 characters make 20, too long for one frame: the first frame
    // carries six and two consecutive frames carry seven each.
    sim->SetAnswer(0, {0x09, 0x02}, vin);
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    ObdiiMessage request;
    const uint8_t header[4] = {0x00, 0x00, 0x07, 0xDF};
    request.SetHeaderBytes(4, header);
    request.AddDataByte(0x09);
    request.AddDataByte(0x02);
    innovate->ClearReceivedMessages();
    ASSERT_TRUE(innovate->RealSendObdiiMessage(request));
    ASSERT_TRUE(innovate->RealReceivePendingObdiiMessages(3000));
    ObdiiMessage reply = innovate->GetReceivedMessages().GetAt(0);
    ASSERT_EQ(20u, reply.GetDataByteCount());
    EXPECT_EQ(0x49, reply.GetDataByte(0));
    // Index 19 is the last character of the text, so the tail of the last consecutive frame
    // arrived and no padding was counted.
    EXPECT_EQ('2', reply.GetDataByte(19));
}

TEST_F(InnovateTest, FirstFrameLengthsAndMixedModeFramesAreParsed)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    innovate->ClearReceivedMessages();
    // A first frame is kept until its consecutive frames come; nothing is delivered yet.
    const uint8_t first[] = {0x00, 0xE8, 0x07, 0x00, 0x00, 0x08, 0x10, 0x14, 1, 2, 3, 4, 5, 6};
    // 0x10 0x14 is a first frame: the high nibble 1 gives the kind, and the other twelve bits the
    // length, 0x014 = 20.
    EXPECT_EQ(0u, innovate->ProcessReceivedDataBytesIso15765(first, sizeof first));
    const uint8_t big[] = {0x00, 0xE9, 0x07, 0x00, 0x00, 0x08, 0x11, 0x02, 1, 2, 3, 4, 5, 6};
    // 0x11 0x02 uses the upper length bits too: 0x102 = 258. It comes from 0x7E9, another sender
    // than the frame before.
    EXPECT_EQ(0u, innovate->ProcessReceivedDataBytesIso15765(big, sizeof big));
    const uint8_t tooShort[] = {0x00, 0xE8, 0x07, 0x00, 0x00};
    // Five bytes end before the length byte, so there is nothing to parse and the count is 0.
    EXPECT_EQ(0u, innovate->ProcessReceivedDataBytesIso15765(tooShort, sizeof tooShort));

    // Adding the same filter twice succeeds, but a different one is refused while this one is set.
    // 0x705 passes it because 0x705 & 0x7F0 = 0x700.
    ASSERT_EQ(kStatusSuccess, innovate->AddPassMixedModeFilter(0x700, 0x7F0));
    EXPECT_EQ(kStatusSuccess, innovate->AddPassMixedModeFilter(0x700, 0x7F0));
    EXPECT_EQ(kStatusInvalidMessageFilter, innovate->AddPassMixedModeFilter(0x700, 0x7FF));
    const uint8_t mixed[] = {0x00, 0x05, 0x07, 0x00, 0x00, 0x03, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(1u, innovate->ProcessReceivedDataBytesIso15765(mixed, sizeof mixed));
    ObdiiMessage message = innovate->GetReceivedMessages().GetAt(0);
    EXPECT_TRUE(message.IsMixedModeCan());
    EXPECT_EQ(4u, message.GetHeaderByteCount());
    // The header is turned back to high byte first, so the low byte of 0x705 is at index 3.
    EXPECT_EQ(0x05, message.GetHeaderByte(3));
    EXPECT_EQ(3u, message.GetDataByteCount());
}

TEST_F(InnovateTest, FiltersAnswerByBusAndTheConnectionsOwnPairsNeedNoCommand)
{
    Start();
    EXPECT_EQ(kStatusInvalidProtocol, innovate->AddPassMixedModeFilter(0x700, 0x7F0));
    EXPECT_EQ(kStatusInvalidProtocol, innovate->AddFlowControlFilter(0x7E8, 0x7E0));
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    // This kind of filter belongs to the line buses; the same call succeeds on J1850 at the end of
    // the test.
    EXPECT_EQ(kStatusInvalidProtocol, innovate->AddPassFilter(0, 0xF1));
    sim->ClearCommands();
    EXPECT_EQ(kStatusSuccess, innovate->AddFlowControlFilter(0x7E8, 0x7E0));
    EXPECT_TRUE(sim->Commands().empty());
    // The connection paired 0x7E9 with 0x7E1, so this pairing is new and the device has to be
    // told.
    EXPECT_EQ(kStatusSuccess, innovate->AddFlowControlFilter(0x7E9, 0x7E0));
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_EQ("45 E9 07 00 00 E0 07 00 00", Commands().back());

    innovate->CloseConnection();
    // The bus status is read while connecting, so it is changed between the two connections.
    sim->SetConnectionStatus(InnovateSim::kStatusJ1850Vpw);
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    EXPECT_EQ(kStatusSuccess, innovate->AddPassFilter(0, 0xF1));
    EXPECT_EQ(kStatusInvalidMessageFilter, innovate->AddPassFilter(0, 0xF2));
}

TEST_F(InnovateTest, AfterFourFailedReconnectsTheFifthDropsThePortAndSearchesAgain)
{
    Start();
    ASSERT_EQ(kStatusSuccess, innovate->OpenConnection(ALL_OBDII));
    EXPECT_EQ(kStatusSuccess, innovate->PingInterface());
    sim->Stop();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kStatusInterfaceCommFailure, innovate->ReEstablishVehicleCommunications());
    EXPECT_EQ(4, innovate->GetReconnectFailures());
    EXPECT_NE(nullptr, innovate->GetDataPort());
    // The fifth failure drops the port and resets the count. The search that follows finds
    // nothing, since no USB device is offered and the OT-2 port is closed, so the status changes
    // from a communication failure to not found.
    EXPECT_EQ(kStatusInterfaceNotFound, innovate->ReEstablishVehicleCommunications());
    EXPECT_EQ(nullptr, innovate->GetDataPort());
    EXPECT_EQ(0, innovate->GetReconnectFailures());
    EXPECT_EQ(kStatusInterfaceCommFailure, innovate->PingInterface());
}

// ---------------------------------------------------------------- search

TEST(InnovateSearchTest, FindsTheLm2OnUsbThenTheOt2OnWifiElseNothing)
{
    ObdiiInstance instance;
    SkippingClock clock;
    {
        InnovateSim usb(InnovateSim::Link::Usb);
        usb.AddEcu(0x10);
        ASSERT_TRUE(usb.Start());
        g_usbSim = &usb;
        SetInnovateUsbTransportFactory(SimUsbDevice);
        // Declared after the simulator, so the driver and its port are destroyed while the
        // simulator still exists.
        ObdiiInterfaceInnovate innovate(u"Innovate");
        innovate.SetInstance(&instance);
        innovate.SetClock(&clock);
        EXPECT_EQ(kStatusSuccess, innovate.OpenConnection(ALL_OBDII));
        ASSERT_NE(nullptr, innovate.GetDataPort());
        EXPECT_EQ(200, innovate.GetDataPort()->GetType());
        // Put back inside the block, so that the next search meets no USB device and has to go on
        // to the Wi-Fi address.
        SetInnovateUsbTransportFactory(NoUsbDevice);
        g_usbSim = nullptr;
    }
    {
        InnovateSim wifi(InnovateSim::Link::Tcp);
        wifi.AddEcu(0x10);
        ASSERT_TRUE(wifi.Start());
        ObdiiInterfaceInnovate::SetOt2Port(wifi.Port());
        ObdiiInterfaceInnovate innovate(u"Innovate");
        innovate.SetInstance(&instance);
        innovate.SetClock(&clock);
        EXPECT_EQ(kStatusSuccess, innovate.OpenConnection(ALL_OBDII));
        ASSERT_NE(nullptr, innovate.GetDataPort());
        EXPECT_EQ(PDataPort::TypeTcp, innovate.GetDataPort()->GetType());
        // The port is static; back at 1, it leaves the last search with neither device.
        ObdiiInterfaceInnovate::SetOt2Port(1);
    }
    ObdiiInterfaceInnovate innovate(u"Innovate");
    innovate.SetClock(&clock);
    EXPECT_EQ(kStatusInterfaceNotFound, innovate.OpenConnection(ALL_OBDII));
    EXPECT_EQ(nullptr, innovate.GetDataPort());
}

TEST(InnovateFactoryTest, TheLm2PortIsMadeForInnovateUsbInAnyCase)
{
    ObdiiInstance instance;
    InnovateSim usb(InnovateSim::Link::Usb);
    ASSERT_TRUE(usb.Start());
    g_usbSim = &usb;
    SetInnovateUsbTransportFactory(SimUsbDevice);
    for (const char16_t *name : {u"INNOVATE-USB", u"innovate-usb"}) {
        ObdiiInterface *out = nullptr;
        ASSERT_EQ(kStatusSuccess, CreateObdiiInterface(u"innovate", u"Innovate", name, &instance, out));
        // Takes ownership at once, so the interface and its USB port are gone before the next pass
        // opens the same device, which admits one port at a time.
        std::unique_ptr<ObdiiInterface> owner(out);
        EXPECT_EQ(7u, out->GetInterfaceType());
        ASSERT_NE(nullptr, out->GetDataPort());
        EXPECT_EQ(200, out->GetDataPort()->GetType());
    }
    SetInnovateUsbTransportFactory(NoUsbDevice);
    g_usbSim = nullptr;
    // A non-null value that is never dereferenced: the check below can then tell that a failed
    // creation writes null to the output.
    ObdiiInterface *out = reinterpret_cast<ObdiiInterface *>(1);
    EXPECT_EQ(kStatusDataPortOpenFailed,
              CreateObdiiInterface(u"Innovate", u"Innovate", u"INNOVATE-USB", &instance, out));
    EXPECT_EQ(nullptr, out);
    // Made by type name alone, the driver starts without a port, as in the search test, where
    // opening a connection looks for one.
    std::unique_ptr<ObdiiInterface> byName(NewObdiiInterfaceByTypeName(u"Innovate", u"Innovate", &instance));
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(nullptr, byName->GetDataPort());
}
