// The T16/T21 driver against the simulated T16 on a pseudo-terminal (answering only at its own
// line rate) and behind the fake HID transport of the T21 port: frames and sums, the battery
// reading, rate detection, bus initialisation, the message exchange, error frames and resends,
// the search, the detection the core runs, the T21 port itself and the real hidapi transport's
// path when no device is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "obdii/interfaces/obdiidataportt21usbhid.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/interfaces/obdiiinterfacet16.h"
#include "obdii/interfaces/t21hidapitransport.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "driversupport.h"
#include "support/t16sim.h"

using namespace ObdiiProtocol;
using testsupport::T16Bytes;
using testsupport::T16Sim;

namespace {

// The transport factory is a plain function without state, so it finds its simulator through this
// global. A test that sets it must clear it before the simulator goes out of scope.
T16Sim *g_hidSim = nullptr;

std::unique_ptr<T21HidTransport> SimHidDevice()
{
    return g_hidSim ? g_hidSim->NewHidTransport() : nullptr;
}

std::unique_ptr<T21HidTransport> NoHidDevice()
{
    return nullptr;
}

// No test reaches a real HID device; the search sees only the ports a test gives it.
class NoHidEnvironment : public testing::Environment {
public:
    void SetUp() override { SetT21HidTransportFactory(NoHidDevice); }
};

// Initialising this constant registers the environment before main() starts the tests. Google Test
// takes ownership of the object, so it must not be deleted here.
const testing::Environment *const g_noHid = testing::AddGlobalTestEnvironment(new NoHidEnvironment);

// Replaces the machine's list of serial ports with the one a test fills in. The list starts out
// empty, so by default the search has no serial port to try.
class TestT16 : public ObdiiInterfaceT16 {
public:
    using ObdiiInterfaceT16::ObdiiInterfaceT16;
    std::vector<PString> ports;

protected:
    void EnumerateSerialPorts(PArrayString &names) override
    {
        for (const PString &p : ports)
            names.Add(p);
    }
};

// Both ends are included and the sum wraps at 256, so callers can state exactly which bytes of a
// frame count.
uint8_t Sum(const T16Bytes &frame, size_t first, size_t last)
{
    uint8_t sum = 0;
    for (size_t i = first; i <= last; ++i)
        sum = static_cast<uint8_t>(sum + frame[i]);
    return sum;
}

ObdiiMessage Request(std::vector<uint8_t> header, std::vector<uint8_t> data)
{
    ObdiiMessage message;
    message.SetHeaderBytes(static_cast<uint32_t>(header.size()), header.data());
    for (uint8_t b : data)
        message.AddDataByte(b);
    return message;
}

// The driver is declared last and so destroyed first, while the simulator behind its port and the
// instance are still there.
class T16Test : public ::testing::Test {
protected:
    void Start(unsigned baud = 19200)
    {
        // The rate is set before the simulator starts and a port to it is opened. The ECU address
        // 0x10 later shows up in the headers of the replies.
        sim.SetBaud(baud);
        sim.AddEcu(0x10);
        ASSERT_TRUE(sim.Start());
        PDataPort *port = driversupport::OpenPty(sim.Path());
        ASSERT_NE(nullptr, port);
        t16 = std::make_unique<TestT16>(u"T16", port);
        t16->SetInstance(&instance);
    }

    void StartHid()
    {
        sim.AddEcu(0x10);
        auto port = std::make_unique<ObdiiDataPortT21UsbHid>(0, sim.NewHidTransport());
        ASSERT_TRUE(port->Open());
        // release() hands the opened port over to the driver, so the fixture must not delete it as
        // well.
        t16 = std::make_unique<TestT16>(u"T16", port.release());
        t16->SetInstance(&instance);
    }

    std::vector<uint8_t> RequestCommands() const
    {
        std::vector<uint8_t> out;
        // Byte 0 is the destination address and byte 1 the command.
        for (const T16Bytes &r : sim.Requests())
            out.push_back(r[1]);
        return out;
    }

    ObdiiInstance instance;
    T16Sim sim;
    std::unique_ptr<TestT16> t16;
};

} // namespace

TEST_F(T16Test, RequestSumsLeaveOutTheDestinationAndTheBatteryReads13_8Volts)
{
    Start();
    double volts = 0;
    ASSERT_EQ(kStatusSuccess, t16->ReadBatteryVoltage(volts));
    EXPECT_NEAR(13.8, volts, 1e-9);
    ASSERT_EQ(1u, sim.Requests().size());
    T16Bytes frame = sim.Requests()[0];
    // A serial request is 15 bytes: destination, command, data count, eleven data bytes and the
    // sum.
    ASSERT_EQ(15u, frame.size());
    EXPECT_EQ(34, frame[0]);
    EXPECT_EQ(0x83, frame[1]);
    EXPECT_EQ(Sum(frame, 1, 13), frame[14]);

    // The driver takes the address from the environment, and the simulator must listen at the same
    // one or the request stays unanswered.
    instance.GetEnvironment()->SetNumber(kObdiiEnvT16DestinationAddress, 0x30);
    sim.SetDestination(0x30);
    sim.ClearRequests();
    const uint8_t data[] = {0x68, 0x6A, 0xF1, 0x01, 0x00};
    ASSERT_TRUE(t16->T16SendRequestMessage(0x49, 5, data, true));
    uint8_t command = 0;
    uint8_t out[14];
    ASSERT_TRUE(t16->T16ReceiveResponseMessage(command, out, 1000));
    frame = sim.Requests()[0];
    EXPECT_EQ(0x30, frame[0]);
    EXPECT_EQ(5, frame[2]);
    EXPECT_EQ(0x68, frame[3]);
    // 0x49 + 5 + 0x68 + 0x6A + 0xF1 + 0x01 is 530, which leaves 0x12 in one byte. The destination
    // 0x30 is not part of it.
    EXPECT_EQ(static_cast<uint8_t>(0x49 + 5 + 0x68 + 0x6A + 0xF1 + 0x01), frame[14]);
    EXPECT_EQ(0x82, command);
    EXPECT_EQ(0x48, out[0]);
    // Three header bytes come first, so the vehicle's data starts at index 3. 0x41 is the
    // requested service 0x01 plus 0x40, the mark of a positive OBD-II reply.
    EXPECT_EQ(0x41, out[3]);
    EXPECT_EQ(0, out[11]);
}

TEST_F(T16Test, ResponseSumsCoverBytesOneToTwelve)
{
    T16Bytes frame(14, 0);
    frame[0] = 0x99;  // not counted
    frame[1] = 0x83;
    frame[2] = 0x3C;
    // 0x83 + 0x3C is 0xBF. Had byte 0 been counted, this sum would not match.
    frame[13] = 0x83 + 0x3C;
    EXPECT_TRUE(ObdiiInterfaceT16::T16IsValidSumCheckResponse(frame.data(), 14));
    // Raises the true sum to 0xC0 while the stored one stays 0xBF, which shows that byte 12 is
    // covered.
    frame[12] = 1;
    EXPECT_FALSE(ObdiiInterfaceT16::T16IsValidSumCheckResponse(frame.data(), 14));
    EXPECT_FALSE(ObdiiInterfaceT16::T16IsValidSumCheckResponse(frame.data(), 13));
}

TEST_F(T16Test, ADeviceAt9600IsFoundAfter19200Fails)
{
    Start(9600);
    EXPECT_TRUE(t16->T16DetectBaudRate());
    // Detection leaves the port at the rate that worked, and the probes below depend on that.
    EXPECT_EQ(9600u, sim.HostRate());
    EXPECT_EQ(kStatusSuccess, t16->DetectT16(34));
    // Nothing answers at address 35, so the probe runs out and reports a communication failure.
    EXPECT_EQ(kStatusInterfaceCommFailure, t16->DetectT16(35));
    // The probe puts the destination address back.
    double address = 0;
    // The probe for 35 must not leave its address behind, or later requests would go to a device
    // that is not there.
    instance.GetEnvironment()->GetDouble(kObdiiEnvT16DestinationAddress, address, true);
    EXPECT_EQ(34.0, address);
}

TEST_F(T16Test, ConnectingOnEveryBusAndTheSearchOrderWithoutAVehicle)
{
    struct Case {
        T16Sim::Bus bus;
        uint32_t protocol;
    } cases[] = {{T16Sim::Bus::Vpw, OBDII_J1850VPW},
                 {T16Sim::Bus::Pwm, OBDII_J1850PWM},
                 {T16Sim::Bus::Iso, OBDII_ISO9141_SLOW_INIT},
                 {T16Sim::Bus::Kwp, OBDII_ISO14230_SLOW_INIT}};
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.protocol);
        sim.SetBus(c.bus);
        // With ALL_OBDII the driver has to find the protocol itself. The same driver object runs
        // through all four buses, so closing must also reset what the previous one left behind.
        ASSERT_EQ(kStatusSuccess, t16->OpenConnection(ALL_OBDII));
        EXPECT_EQ(c.protocol, t16->GetActiveProtocol());
        ASSERT_EQ(kStatusSuccess, t16->CloseConnection());
        EXPECT_EQ(0u, t16->GetActiveProtocol());
    }
    sim.SetBus(T16Sim::Bus::None);
    sim.ClearRequests();
    EXPECT_EQ(kStatusProtocolDetectFailed, t16->OpenConnection(ALL_OBDII));
    std::vector<uint8_t> commands = RequestCommands();
    std::vector<uint8_t> inits;
    // 0x83 is the command of the battery reading and initialises no bus, so it is dropped to leave
    // the five initialisation attempts in their order.
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(inits),
                 [](uint8_t c) { return c != 0x83; });
    EXPECT_EQ((std::vector<uint8_t>{0x80, 0x49, 0x01, 0x85, 0x87}), inits);

    sim.SetBus(T16Sim::Bus::Kwp);
    // The search above settles on the slow initialisation for this bus, so the fast one is reached
    // here by asking for it by name.
    ASSERT_EQ(kStatusSuccess, t16->OpenConnection(OBDII_ISO14230_FAST_INIT));
    EXPECT_EQ(OBDII_ISO14230_FAST_INIT, t16->GetActiveProtocol());
}

TEST_F(T16Test, MessagesGoOutByProtocolAndAnswersAreQueued)
{
    Start();
    ASSERT_EQ(kStatusSuccess, t16->OpenConnection(OBDII_J1850VPW));
    // Added after connecting, so that the request below draws two answers.
    sim.AddEcu(0x18);
    sim.ClearRequests();
    ObdiiMessage request = Request({0x68, 0x6A, 0xF1}, {0x01, 0x00});
    ASSERT_TRUE(t16->RealSendObdiiMessage(request));
    EXPECT_TRUE(t16->RealReceivePendingObdiiMessages(1000));
    EXPECT_EQ(0x49, sim.Requests().back()[1]);
    ASSERT_EQ(2u, t16->GetReceivedMessages().GetCount());
    // Index 1 is the answer of the second ECU. The third header byte holds the sender's address,
    // 0x18, and the other eight of the eleven bytes are data.
    ObdiiMessage reply = t16->GetReceivedMessages().GetAt(1);
    EXPECT_EQ(3u, reply.GetHeaderByteCount());
    EXPECT_EQ(0x18, reply.GetHeaderByte(2));
    EXPECT_EQ(8u, reply.GetDataByteCount());
    EXPECT_EQ(0x41, reply.GetDataByte(0));

    // One expected answer: the "first response only" command.
    t16->SetExpectedResponseCount(1);
    ASSERT_TRUE(t16->RealSendObdiiMessage(request));
    // Removes the two answers of the first exchange, which would otherwise be counted below.
    t16->ClearReceivedMessages();
    EXPECT_TRUE(t16->RealReceivePendingObdiiMessages(1000));
    EXPECT_EQ(0x82, sim.Requests().back()[1]);
    EXPECT_EQ(1u, t16->GetReceivedMessages().GetCount());

    // A request the frame cannot hold is refused, not cut.
    size_t before = sim.Requests().size();
    // Three header and nine data bytes make 12, one more than the eleven a frame can carry.
    EXPECT_FALSE(t16->RealSendObdiiMessage(Request({0x68, 0x6A, 0xF1}, {1, 2, 3, 4, 5, 6, 7, 8, 9})));
    // The unchanged count proves that no shortened frame went out either.
    EXPECT_EQ(before, sim.Requests().size());
}

TEST_F(T16Test, KwpSingleAnswersUse0x81AndNoResponseErrorsEndTheReceive)
{
    Start();
    sim.SetBus(T16Sim::Bus::Kwp);
    ASSERT_EQ(kStatusSuccess, t16->OpenConnection(OBDII_ISO14230_SLOW_INIT));
    t16->SetExpectedResponseCount(1);
    ASSERT_TRUE(t16->RealSendObdiiMessage(Request({0xC2, 0x33, 0xF1}, {0x01, 0x00})));
    EXPECT_TRUE(t16->RealReceivePendingObdiiMessages(1000));
    // The command for a single answer depends on the bus: 0x81 here, 0x82 on VPW.
    EXPECT_EQ(0x81, sim.Requests().back()[1]);
    // Lifts the limit of one answer, so that the cases below send the ordinary request.
    t16->SetExpectedResponseCount(-1);

    struct Case {
        T16Sim::Bus bus;
        uint32_t protocol;
        uint8_t code;
    } cases[] = {{T16Sim::Bus::Vpw, OBDII_J1850VPW, 7}, {T16Sim::Bus::Iso, OBDII_ISO9141_SLOW_INIT, 5},
                 {T16Sim::Bus::Kwp, OBDII_ISO14230_SLOW_INIT, 12}};
    // The code for "no response" differs by bus: 7 on VPW, 5 on ISO 9141 and 12 on KWP. All three
    // must end the receive with the same trace text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        sim.SetBus(c.bus);
        ASSERT_EQ(kStatusSuccess, t16->OpenConnection(c.protocol));
        // Command 0 matches whichever request comes next, and the error is given once. It is set
        // after connecting, so that the initialisation does not use it up.
        sim.SetErrorOnCommand(0, c.code, 1);
        ASSERT_TRUE(t16->RealSendObdiiMessage(Request({0x68, 0x6A, 0xF1}, {0x01, 0x00})));
        driversupport::TraceCapture trace;
        EXPECT_FALSE(t16->RealReceivePendingObdiiMessages(5000));
        EXPECT_TRUE(trace.Contains("T16 says there was no response from the vehicle."));
        EXPECT_EQ(c.code, t16->GetLastErrorCode());
        EXPECT_EQ(0x21, t16->GetInterfaceVersion());
    }
}

TEST_F(T16Test, SumCheckErrorFramesAreResentAtMostThreeTimes)
{
    Start();
    // Error code 2 is reported twice: the first request and the first resend fail, the second
    // resend succeeds, which makes three requests.
    sim.SetErrorOnCommand(0x83, 2, 2);
    double volts = 0;
    EXPECT_EQ(kStatusSuccess, t16->ReadBatteryVoltage(volts));
    EXPECT_EQ(3u, sim.Requests().size());
    sim.ClearRequests();
    // With more errors than attempts, the driver stops after the first request and three resends,
    // four in all.
    sim.SetErrorOnCommand(0x83, 2, 100);
    EXPECT_EQ(kStatusInterfaceCommFailure, t16->ReadBatteryVoltage(volts));
    EXPECT_EQ(4u, sim.Requests().size());
    // The variable still held the voltage of the successful read, so a failed read must set it to
    // zero.
    EXPECT_EQ(0.0, volts);
}

TEST_F(T16Test, BadSumsPartialFramesAndSilenceFailTheRead)
{
    Start();
    double volts = 0;
    // Here the reply itself is damaged. Unlike an error frame that reports a bad sum, this fails
    // the read.
    sim.SetBadSumOnNextResponse();
    EXPECT_EQ(kStatusInterfaceCommFailure, t16->ReadBatteryVoltage(volts));
    // Six of the fourteen reply bytes arrive, which the trace must tell apart from complete
    // silence.
    sim.StopNextResponseAfter(6);
    {
        driversupport::TraceCapture trace;
        EXPECT_EQ(kStatusInterfaceCommFailure, t16->ReadBatteryVoltage(volts));
        EXPECT_TRUE(trace.Contains("timeout (partial response)"));
    }
    // Drops what may remain of the cut-off reply, so that it is not taken for the start of the
    // next one.
    t16->GetDataPort()->Flush();
    // The simulator now listens at 0x55 while the driver still sends to 34, so the ping gets no
    // answer. Moving the simulator back shows that the driver recovers by itself.
    sim.SetDestination(0x55);
    EXPECT_EQ(kStatusInterfaceCommFailure, t16->PingInterface());
    sim.SetDestination(34);
    EXPECT_EQ(kStatusSuccess, t16->PingInterface());
}

TEST_F(T16Test, TheT21CarriesSixteenByteFramesInReports)
{
    StartHid();
    double volts = 0;
    ASSERT_EQ(kStatusSuccess, t16->ReadBatteryVoltage(volts));
    EXPECT_NEAR(13.8, volts, 1e-9);
    ASSERT_EQ(1u, sim.Requests().size());
    // The USB frame is the 15-byte serial frame with one zero byte behind the sum.
    EXPECT_EQ(16u, sim.Requests()[0].size());
    EXPECT_EQ(0, sim.Requests()[0][15]);
    // A USB port has no line rate to find, yet detection must report success so that callers can
    // treat both kinds of port alike.
    EXPECT_TRUE(t16->T16DetectBaudRate());
    EXPECT_EQ(kStatusSuccess, t16->DetectT16(34));
    ASSERT_EQ(kStatusSuccess, t16->OpenConnection(ALL_OBDII));
    EXPECT_EQ(OBDII_J1850VPW, t16->GetActiveProtocol());
}

TEST_F(T16Test, PortsThatAreNeitherSerialNorT21AreRefused)
{
    // Nobody needs to listen at this address, because the refusal depends on the kind of port.
    PDataPort *udp = PDataPort::Create(u"udp://127.0.0.1:9", 0);
    ASSERT_NE(nullptr, udp);
    TestT16 t16(u"T16", udp);
    EXPECT_EQ(kStatusInvalidDataPortType, t16.OpenConnection(ALL_OBDII));
    EXPECT_EQ(kStatusInvalidDataPortType, t16.DetectT16(34));
}

TEST(T16SearchTest, TheSearchTriesTheT21FirstThenTheSerialPorts)
{
    ObdiiInstance instance;
    T16Sim hid;
    hid.AddEcu(0x10);
    g_hidSim = &hid;
    SetT21HidTransportFactory(SimHidDevice);
    {
        // The inner scope destroys this driver, and with it the port that uses the simulator,
        // before the factory is switched back.
        TestT16 t16(u"T16");
        t16.SetInstance(&instance);
        driversupport::TraceCapture trace(1);
        EXPECT_EQ(kStatusSuccess, t16.OpenConnection(ALL_OBDII));
        EXPECT_TRUE(trace.Contains("Found T16 interface on USB!"));
        ASSERT_NE(nullptr, t16.GetDataPort());
        // 150 is the type number of the T21 port, so the driver connected through USB and not
        // through a serial port.
        EXPECT_EQ(150, t16.GetDataPort()->GetType());
    }
    // From here on USB offers no device, which forces the second search on to the serial ports.
    SetT21HidTransportFactory(NoHidDevice);
    g_hidSim = nullptr;

    T16Sim serial;
    serial.AddEcu(0x10);
    ASSERT_TRUE(serial.Start());
    TestT16 t16(u"T16");
    t16.SetInstance(&instance);
    // The first name cannot be opened, so the search has to go on to the next port instead of
    // giving up.
    t16.ports = {PString(u"/dev/null-no-such-port"), Utf8ToWideString(serial.Path().c_str())};
    driversupport::TraceCapture trace(1);
    EXPECT_EQ(kStatusSuccess, t16.OpenConnection(ALL_OBDII));
    EXPECT_TRUE(trace.Contains("T16 interface not found on USB!"));
    EXPECT_TRUE(trace.Contains("T16 interface not found on /dev/null-no-such-port!"));
    // With no USB device and an empty port list, there is nothing left to try.
    TestT16 nothing(u"T16");
    EXPECT_EQ(kStatusInterfaceNotFound, nothing.OpenConnection(ALL_OBDII));
}

TEST(T16FactoryTest, TheT21PortIsMadeForUsbAndT21UsbHidInAnyCase)
{
    ObdiiInstance instance;
    T16Sim hid;
    g_hidSim = &hid;
    SetT21HidTransportFactory(SimHidDevice);
    for (const char16_t *name : {u"USB", u"usb", u"T21-USB-HID", u"t21-usb-hid"}) {
        ObdiiInterface *out = nullptr;
        ASSERT_EQ(kStatusSuccess, CreateObdiiInterface(u"t16", u"T16", name, &instance, out));
        // Takes ownership before the checks, so that a failed assertion does not leak the driver.
        std::unique_ptr<ObdiiInterface> owner(out);
        EXPECT_EQ(2u, out->GetInterfaceType());
        ASSERT_NE(nullptr, out->GetDataPort());
        EXPECT_EQ(150, out->GetDataPort()->GetType());
    }
    hid.SetHidPresent(false);
    // Starts as a non-null dummy, so the null check below proves that a failed creation clears the
    // output. The dummy is never dereferenced.
    ObdiiInterface *out = reinterpret_cast<ObdiiInterface *>(1);
    EXPECT_EQ(kStatusDataPortOpenFailed, CreateObdiiInterface(u"T16", u"T16", u"USB", &instance, out));
    EXPECT_EQ(nullptr, out);
    SetT21HidTransportFactory(NoHidDevice);
    g_hidSim = nullptr;
    std::unique_ptr<ObdiiInterface> byName(NewObdiiInterfaceByTypeName(u"T16", u"T16", &instance));
    ASSERT_NE(nullptr, byName);
    EXPECT_TRUE(byName->GetInterfaceName() == PString(u"T16"));
}

TEST(T16DetectionTest, TheCoreRunsTheDetectionOnTheNamedPort)
{
    // No ECU is added, because detection talks to the interface and not to a vehicle.
    T16Sim sim;
    ASSERT_TRUE(sim.Start());
    ObdiiInternalAPI api;
    PString path = Utf8ToWideString(sim.Path().c_str());
    EXPECT_EQ(kStatusSuccess, api.DetectT16Interface(path, 34));
    EXPECT_EQ(kStatusInterfaceCommFailure, api.DetectT16Interface(path, 40));
    // The test environment's factory supplies no transport, so the USB port cannot be opened and
    // no probe takes place.
    EXPECT_EQ(kStatusDataPortOpenFailed, api.DetectT16Interface(u"USB", 34));
}

// ---------------------------------------------------------------- the T21 port

TEST(T21PortTest, OneReportPerTransferAndNoSingleBytes)
{
    T16Sim sim;
    ObdiiDataPortT21UsbHid port(0, sim.NewHidTransport());
    EXPECT_EQ(150, port.GetType());
    EXPECT_TRUE(PString(port.GetName()) == PString(u"USB"));
    EXPECT_TRUE(port.GetUrl() == PString(u"T21-USB-HID"));
    uint8_t frame[16] = {};
    // Starts at 9 to show that a failed read sets the count to zero.
    uint32_t count = 9;
    EXPECT_FALSE(port.WriteBytes(frame, 16));  // closed
    EXPECT_FALSE(port.ReadBytes(frame, 16, count, 0));
    EXPECT_EQ(0u, count);
    ASSERT_TRUE(port.Open());
    uint8_t byte = 0;
    // A transfer is a whole report, so single-byte access is refused even while the port is open.
    EXPECT_FALSE(port.ReadByte(byte, 10));
    EXPECT_FALSE(port.WriteByte(0x22));
    // A battery request: one output report in, one input report with the 16-byte frame out.
    uint8_t request[16] = {34, 0x83};
    // Bytes 2 to 13 are zero, so the sum over bytes 1 to 13 is just the command 0x83. Byte 15
    // stays zero.
    request[14] = 0x83;
    ASSERT_TRUE(port.WriteBytes(request, 16));
    ASSERT_TRUE(port.ReadBytes(frame, 16, count, 100));
    EXPECT_EQ(16u, count);
    EXPECT_EQ(0x83, frame[1]);
    EXPECT_EQ(0x3C, frame[2]);
    // One request brought one report, and the read above took all of it.
    EXPECT_FALSE(port.ReadBytes(frame, 16, count, 0));
    uint8_t tooLong[17] = {};
    // The frame holds 16 bytes, so 17 must be refused as a whole and not split over two reports.
    EXPECT_FALSE(port.WriteBytes(tooLong, 17));
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

TEST(T21PortTest, AWriteThatDoesNotGoOutInTimeIsTracedAndFails)
{
    T16Sim sim;
    ObdiiDataPortT21UsbHid port(0, sim.NewHidTransport());
    ASSERT_TRUE(port.Open());
    driversupport::TraceCapture trace(kObdiiTraceDataPort);
    uint8_t request[16] = {34, 0x83};
    request[14] = 0x83;
    // Makes a single write time out, so the retry below meets a working device.
    sim.SetHidWriteTimeouts(1);
    EXPECT_FALSE(port.WriteBytes(request, 16));
    EXPECT_EQ(1u, trace.Count("T21USBHID: WaitForSingleObject() failed. BytesWritten = 0"));
    // The length of 17 is the 16-byte frame plus the byte for the report number.
    EXPECT_EQ(1u, trace.Count("T21USBHID: Check failed: !Success || BytesWritten != "
                              "pCapabilities->InputReportByteLength; BytesWritten = 0 "
                              "pCapabilities->InputReportByteLength = 17"));
    EXPECT_TRUE(sim.Requests().empty());
    // The port is not left broken: the next request goes out and is answered.
    ASSERT_TRUE(port.WriteBytes(request, 16));
    uint8_t frame[16] = {};
    uint32_t count = 0;
    ASSERT_TRUE(port.ReadBytes(frame, 16, count, 100));
    EXPECT_EQ(0x83, frame[1]);
    // Still one: the successful write has added no failure trace.
    EXPECT_EQ(1u, trace.Count("WaitForSingleObject() failed"));
}

TEST(T21PortTest, ReportLengthsComeFromTheReportDescriptor)
{
    // Vendor page, 16-byte input and output reports, unnumbered.
    const uint8_t plain[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26,
                             0xFF, 0x00, 0x75, 0x08, 0x95, 0x10, 0x09, 0x01, 0x81, 0x02,
                             0x95, 0x10, 0x09, 0x01, 0x91, 0x02, 0xC0};
    HidReportLengths lengths = ParseHidReportDescriptor(plain, sizeof plain);
    // 16 fields of 8 bits are 16 bytes, plus one for the report number, which is counted although
    // this descriptor does not number its reports.
    EXPECT_EQ(17u, lengths.input);
    EXPECT_EQ(17u, lengths.output);
    EXPECT_FALSE(lengths.numbered);
    // Numbered: report 1 has 8 input bytes, report 2 has 20; outputs 4 bits round up to a byte.
    const uint8_t numbered[] = {0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0x85, 0x02,
                                0x95, 0x14, 0x81, 0x02, 0x75, 0x04, 0x95, 0x01, 0x91, 0x02};
    lengths = ParseHidReportDescriptor(numbered, sizeof numbered);
    // The longest report decides: 20 bytes plus the report number is 21, against 9 for report 1.
    // The output has one 4-bit field, rounded up to a byte, plus the number, which gives 2.
    EXPECT_EQ(21u, lengths.input);
    EXPECT_EQ(2u, lengths.output);
    EXPECT_TRUE(lengths.numbered);
    // Cut-off items and long items end the reading without going past the end.
    const uint8_t cut[] = {0x75, 0x08, 0x95, 0x10, 0x81, 0x02, 0xFE, 0x40, 0x00, 0x27, 0xFF};
    lengths = ParseHidReportDescriptor(cut, sizeof cut);
    // The 16-byte input comes before the long item, whose stated size of 0x40 runs past the end.
    // What was read until then still counts.
    EXPECT_EQ(17u, lengths.input);
    // A null pointer must give zero lengths even though the size claims ten bytes.
    lengths = ParseHidReportDescriptor(nullptr, 10);
    EXPECT_EQ(0u, lengths.input);
}

TEST(T21HidapiTest, WithoutADeviceOpenFindsNothingAndTransfersFail)
{
    // In hidapi's enumeration a zero id matches any device, yet with 0, 0 the open must still find
    // nothing. The second pair stands for an id without a device.
    const uint16_t ids[][2] = {{0, 0}, {0xFFFF, 0xFFFE}};
    for (const auto &pair : ids) {
        SCOPED_TRACE(pair[0]);
        T21HidapiTransport::SetDeviceIds(pair[0], pair[1]);
        ObdiiDataPortT21UsbHid port(0, std::make_unique<T21HidapiTransport>());
        EXPECT_FALSE(port.Open());
        EXPECT_FALSE(port.IsOpen());
    }
    T21HidapiTransport transport;
    uint8_t report[17] = {};
    EXPECT_EQ(0u, transport.GetInputReportLength());
    // Without an open device, transfers must report failure with -1, so that this is not mistaken
    // for an empty read of 0 bytes.
    EXPECT_EQ(-1, transport.ReadReport(report, sizeof report, 0));
    EXPECT_EQ(-1, transport.WriteReport(report, sizeof report, 0));
    transport.DiscardInput();
    // The ids are static, so they are reset for the tests that follow.
    T21HidapiTransport::SetDeviceIds(0, 0);
    // When no device can be opened, the caller gets null and not a closed port.
    EXPECT_EQ(nullptr, ObdiiDataPortT21UsbHid::Create(0));
}
