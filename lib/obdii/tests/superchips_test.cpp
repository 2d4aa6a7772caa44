// The Superchips driver: the Linq wire format and its check, acknowledgements, errors and prompts,
// the device functions against the simulated device on a pseudo-terminal and on loopback TCP, the
// XML transfer and the data-acquisition stream.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driversupport.h"
#include "base/xml/pxmlpugixml.h"
#include "obdii/diagnostics/obdiidtclist.h"
#include "obdii/diagnostics/obdiivehicleinfomanager.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/interfaces/linqmessage.h"
#include "obdii/interfaces/linqmessageenum.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/interfaces/obdiiinterfacesuperchips.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidobdii.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/bytebufferport.h"
#include "support/superchipssim.h"

using driversupport::SkipSleepClock;
using driversupport::TraceCapture;
using testsupport::ByteBufferPort;
using testsupport::ElmBytes;
using testsupport::LinqSimMessage;
using testsupport::SimFault;
using testsupport::SuperchipsSim;

namespace {

using TestSuperchips = driversupport::ListedPorts<ObdiiInterfaceSuperchips>;

// Builds a complete frame with the simulated device's encoder, so the tests can feed the driver
// bytes that the driver did not encode itself.
ElmBytes Wire(uint16_t index, uint8_t type, uint16_t v1, uint16_t v2, ElmBytes payload = {})
{
    return SuperchipsSim::Encode(index, LinqSimMessage{type, v1, v2, payload});
}

// The messages the driver wrote, decoded (type, value 1, value 2).
std::vector<LinqSimMessage> Sent(const std::vector<uint8_t> &bytes)
{
    // Index, payload and closing bytes are skipped, so a test that cares about them has to look at
    // the raw bytes.
    std::vector<LinqSimMessage> out;
    size_t at = 0;
    // A frame has twelve fixed bytes besides its payload. A shorter tail ends the walk, which also
    // keeps the reads up to offset 9 inside the buffer.
    while (at + 12 <= bytes.size()) {
        // The length is big-endian, like the two values: bytes 0x01, 0x02 give 258.
        size_t length = static_cast<size_t>(bytes[at + 8] << 8 | bytes[at + 9]);
        LinqSimMessage m;
        m.type = bytes[at + 3];
        m.value1 = static_cast<uint16_t>(bytes[at + 4] << 8 | bytes[at + 5]);
        m.value2 = static_cast<uint16_t>(bytes[at + 6] << 8 | bytes[at + 7]);
        out.push_back(m);
        // A message without payload moves the walk on by 12 bytes, one with 23 payload bytes by
        // 35.
        at += 12 + length;
    }
    return out;
}

// Records what the driver shows the user, as "caption|message" strings. The callbacks are plain
// function pointers without an object, so the lists are static and shared by the tests in the
// process.
struct Prompts {
    static std::vector<std::string> &Asked()
    {
        static std::vector<std::string> asked;
        return asked;
    }
    static std::vector<std::string> &Alerts()
    {
        static std::vector<std::string> alerts;
        return alerts;
    }
    // This is the position of the button, not the value sent to the device: the prompt test below
    // picks position 0 of a Yes/No prompt and the device receives 1.
    static int Choice() { return 0; }
    static int Ask(const PString &caption, const PString &message, const PArrayString &)
    {
        // The converted strings are temporaries that live until the end of this statement, and by
        // then the result holds its own copy of their characters.
        Asked().push_back(std::string(WideToUtf8String(caption.c_str()).c_str()) + "|" +
                          WideToUtf8String(message.c_str()).c_str());
        return Choice();
    }
    static void Alert(const PString &caption, const PString &message)
    {
        Alerts().push_back(std::string(WideToUtf8String(caption.c_str()).c_str()) + "|" +
                           WideToUtf8String(message.c_str()).c_str());
    }
    static void Install(ObdiiInstance &instance)
    {
        // Entries left by an earlier test would break the size checks, so installing the callbacks
        // also empties both lists.
        Asked().clear();
        Alerts().clear();
        // The cast hides the real signature from the compiler. Ask and Alert must keep the
        // parameters and return type the driver calls them with, since a mismatch would still
        // build and then misbehave at run time.
        instance.GetCallbacks()->SetCallback(kObdiiCallbackAskUserForChoice,
                                             reinterpret_cast<ObdiiCallbackFunction>(&Prompts::Ask));
        instance.GetCallbacks()->SetCallback(kObdiiCallbackUserAlert,
                                             reinterpret_cast<ObdiiCallbackFunction>(&Prompts::Alert));
    }
};

// Runs the driver on an in-memory port: a test feeds the device's bytes, calls the driver and
// inspects what it wrote. The instance and clock are declared before the device, which receives
// their addresses, so they are built first and destroyed last.
struct BufferSuperchips {
    BufferSuperchips() : device(u"Superchips", new ByteBufferPort())
    {
        device.SetClock(&clock);
        device.SetInstance(&instance);
        // A typed view of the port passed to the constructor, needed for Feed() and Written().
        // This struct does not delete it.
        port = static_cast<ByteBufferPort *>(device.GetDataPort());
        // Ties empty reads to the clock the driver was given, so that a read that finds nothing
        // can reach its timeout.
        driversupport::PassTimeOnEmptyReads(*port, clock);
    }
    ObdiiInstance instance;
    SkipSleepClock clock;
    ObdiiInterfaceSuperchips device;
    ByteBufferPort *port;
};

} // namespace

TEST(LinqWire, TheCheckAndTheMessageLayoutAreTheDevices)
{
    const uint8_t abc[] = {0x61, 0x62, 0x63};
    EXPECT_EQ(0x1F, LinqChecksum(abc, 3));
    BufferSuperchips b;
    ASSERT_TRUE(b.device.SendLinqMessage('F', 1, 0, nullptr, 0, true));
    // In order: start byte 0xB5, index 1, type 0x46 ('F'), value 1 = 1, value 2 = 0, payload
    // length 0, then the two closing bytes. The two-byte fields go out high byte first.
    EXPECT_EQ((std::vector<uint8_t>{0xB5, 0x00, 0x01, 0x46, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xBE, 0x0E}),
              b.port->Written());
    // The first message carries index 1, and sending it moves the counter on to 2.
    EXPECT_EQ(2u, b.device.GetMessageIndex());
    // The simulated device's own encoder agrees.
    EXPECT_EQ(b.port->Written(), Wire(1, 'F', 1, 0));
}

TEST(LinqWire, TheEnumerationHoldsItsValuesAndTheQuotedTexts)
{
    uint32_t count = 0;
    const LinqMessageEnumEntry *entries = GetLinqMessageEnumTable(count);
    // Values run from 1 to 548 but 353 has no entry, which leaves 547. A value past the gap is
    // therefore not its position plus one: 548 sits at index 546.
    ASSERT_EQ(547u, count);
    EXPECT_EQ(1u, entries[0].value);
    EXPECT_EQ(548u, entries[count - 1].value);
    EXPECT_EQ(nullptr, FindLinqMessageEnumText(353));
    EXPECT_EQ(std::u16string(u"ACCEPT"), FindLinqMessageEnumText(1));
    EXPECT_EQ(std::u16string(u"BACK"), FindLinqMessageEnumText(5));
    EXPECT_EQ(std::u16string(u"The vehicle must NOT be moving or running to use this feature"),
              FindLinqMessageEnumText(529));
    EXPECT_EQ(std::u16string(u"Please Wait for the Vehicle to Power Down..."), FindLinqMessageEnumText(548));
    PArrayUint8 hi;
    hi.Add('H');
    hi.Add('i');
    // With number 0 the text comes from the payload bytes. A number without an entry and without
    // payload gives the fixed fallback text instead.
    EXPECT_EQ(u"Hi", std::u16string(ObdiiInterfaceSuperchips::LookupMessageEnum(0, hi, false).c_str()));
    EXPECT_EQ(u"UNKNOWN MESSAGE DESCRIPTION",
              std::u16string(ObdiiInterfaceSuperchips::LookupMessageEnum(353, PArrayUint8(), false).c_str()));
}

TEST(LinqWire, EveryMessageIsDescribedByItsFunctionStatusOrText)
{
    struct Case {
        uint8_t type;
        uint16_t value1;
        uint16_t value2;
        const char16_t *description;
    };
    // For 'F' the acknowledgement value 0x55AA is recognised before the function is looked up, so
    // even function 99 reads as "Acknowledge". After that, an unknown function (2) and an unknown
    // sub-function of a known one (12 with 6) give different texts. For 'P' and 'E', value 1 is
    // the kind of prompt and value 2 the number of the text.
    const Case cases[] = {
        {'F', 1, 0, u"Return to Main Loop"},
        {'F', 1, 0x5A5A, u"Idle in Main Loop"},
        {'F', 5, 1, u"DAQ Start"},
        {'F', 5, 2, u"DAQ Stop"},
        {'F', 5, 6, u"DAQ Request Available PIDS"},
        {'F', 5, 10, u"DAQ Configure"},
        {'F', 10, 0, u"Read Vehicle Information"},
        {'F', 11, 1, u"Read Dongle Status / Vehicle Status"},
        {'F', 11, 2, u"Read Dongle Info / Version"},
        {'F', 11, 3, u"Read Dongle Last Function / Result"},
        {'F', 11, 4, u"Put Dongle into Sleep Mode"},
        {'F', 11, 5, u"Reboot Dongle"},
        {'F', 12, 5, u"Clear Vehicle DTC's"},
        {'F', 12, 7, u"Read Vehicle DTC's"},
        {'F', 12, 0x55AA, u"Acknowledge"},
        {'F', 99, 0x55AA, u"Acknowledge"},
        {'F', 10, 1, u"UNKNOWN SUB-FUNCTION MESSAGE"},
        {'F', 12, 6, u"UNKNOWN SUB-FUNCTION MESSAGE"},
        {'F', 2, 0, u"UNKNOWN FUNCTION MESSAGE"},
        // Status: the error-idle range first, then the named values, the percentages, the
        // acquisition and XML values.
        {'S', 11, 0x0E00, u"Error Status Idle"},
        {'S', 11, 0x0EFF, u"Error Status Idle"},
        {'S', 11, 0x55AA, u"Acknowledge"},
        {'S', 1, 0x5A5A, u"Idle"},
        {'S', 11, 0x55DE, u"Function Complete"},
        {'S', 12, 0x5A50, u"Waiting for GUI Prompt Response"},
        {'S', 3, 0x55FF, u"Invalid Function"},
        {'S', 10, 0, u"Percent Complete with last digit in tenths [0.0 %]"},
        {'S', 10, 257, u"Percent Complete with last digit in tenths [25.7 %]"},
        {'S', 10, 1000, u"Percent Complete with last digit in tenths [100.0 %]"},
        {'S', 10, 1001, u"UNKNOWN STATUS MESSAGE"},
        {'S', 5, 0x4443, u"DAQ PIDs Supported"},
        {'S', 10, 0x7000, u"XML File Setup Message"},
        {'S', 10, 0x7001, u"XML File Pages Message (Page Number 1)"},
        {'S', 10, 0x70FF, u"XML File Pages Message (Page Number 255)"},
        {'S', 10, 0x7100, u"UNKNOWN STATUS MESSAGE"},
        {'M', 1, 0, u"Message: ACCEPT"},
        {'P', 4, 529, u"Prompt - GUI Prompt Yes(1) or No(0): The vehicle must NOT be moving or running to use this feature"},
        {'E', 0, 5, u"Error - GUI Prompt None: BACK"},
        {'P', 6, 5, u"UNKNOWN PROMPT MESSAGE"},
        {'E', 6, 5, u"UNKNOWN ERROR MESSAGE"},
        {'X', 1, 0, u"UNKNOWN MESSAGE"},
    };
    BufferSuperchips b;
    // Two status ranges are checked at their edges. Progress counts tenths of a percent, so 257
    // reads 25.7 %, 1000 is the last valid value and 1001 is unknown. XML pages take their number
    // from the low byte: 0x7001 is page 1, 0x70FF page 255, and 0x7100 is no page at all.
    for (const Case &c : cases) {
        // The type prints as its letter, because a uint8_t streams as a character.
        SCOPED_TRACE(testing::Message() << c.type << " " << c.value1 << " " << c.value2);
        LinqMessage message;
        message.messageType = c.type;
        message.messageValue1 = c.value1;
        message.messageValue2 = c.value2;
        EXPECT_EQ(std::u16string(c.description), std::u16string(b.device.DescribeLinqMessage(message).c_str()));
    }
}

TEST(LinqRead, TheTraceNamesEachMessageRead)
{
    BufferSuperchips b;
    // The capture has to exist before the reads, as the descriptions are traced while a message is
    // being read.
    TraceCapture trace;
    b.port->Feed(Wire(7, 'S', 11, 0x55DE));
    b.port->Feed(Wire(8, 'F', 11, 0x55AA));
    b.port->Feed(Wire(9, 'S', 10, 0x7003, {0x3C}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(b.device.ReadLinqMessageWithTimeout(false, 100)) << i;
    EXPECT_TRUE(trace.Contains("LinqMessage Description = Function Complete"));
    EXPECT_TRUE(trace.Contains("LinqMessage Description = Acknowledge"));
    EXPECT_TRUE(trace.Contains("LinqMessage Description = XML File Pages Message (Page Number 3)"));
    // Guards against a message that is traced correctly once and also as unknown.
    EXPECT_EQ(0u, trace.Count("LinqMessage Description = UNKNOWN"));
}

TEST(LinqRead, EveryMessageButAcknowledgementsAndIdleIsAcknowledged)
{
    BufferSuperchips b;
    // The first two messages are an acknowledgement (0x55AA) and an idle report (0x5A5A).
    // Answering an acknowledgement could set off an endless exchange between the two sides.
    b.port->Feed(Wire(7, 'S', 5, 0x55AA));
    b.port->Feed(Wire(8, 'F', 1, 0x5A5A));
    b.port->Feed(Wire(9, 'S', 11, 0x55DE));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(b.device.ReadLinqMessageWithTimeout(false, 100)) << i;
    std::vector<LinqSimMessage> sent = Sent(b.port->Written());
    ASSERT_EQ(1u, sent.size());
    // The reply repeats the type and value 1 of the message it confirms and puts 0x55AA in value
    // 2, so S/11/0x55DE is answered by S/11/0x55AA.
    EXPECT_EQ('S', sent[0].type);
    EXPECT_EQ(11, sent[0].value1);
    EXPECT_EQ(0x55AA, sent[0].value2);

    // A broken check or end byte ends the read; noise before a start byte is skipped.
    TraceCapture trace;
    ElmBytes bad = Wire(10, 'S', 1, 2);
    // Flipping one bit makes the last byte differ from the right one whatever its value was.
    bad.back() ^= 0x40;
    b.port->Feed(bad);
    EXPECT_FALSE(b.device.ReadLinqMessageWithTimeout(false, 100));
    EXPECT_TRUE(trace.Contains("invalid message checksum"));
    // 0x13 also opens the data-acquisition frame fed to DAQWorker below, but an ordinary message
    // read treats it as noise and goes on to the frame behind it.
    b.port->Feed(ElmBytes{0x00, 0x13});
    b.port->Feed(Wire(11, 'S', 1, 0x55AA));
    EXPECT_TRUE(b.device.ReadLinqMessageWithTimeout(false, 100));
    EXPECT_TRUE(trace.Contains("skipping unknown start of message byte (0x13)"));
}

TEST(LinqRead, Error529AsksForARebootAndMapsToVehicleMustBeStopped)
{
    BufferSuperchips b;
    // Kind 0 is an error without a prompt, so no answer to a question is due. The second message
    // sent is therefore the reboot request, function 11 with sub-function 5.
    b.port->Feed(Wire(3, 'E', 0, 529));
    ASSERT_TRUE(b.device.ReadLinqMessageWithTimeout(false, 100));
    std::vector<LinqSimMessage> sent = Sent(b.port->Written());
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(0x55AA, sent[0].value2); // the acknowledgement
    EXPECT_EQ('F', sent[1].type);
    EXPECT_EQ(11, sent[1].value1);
    EXPECT_EQ(5, sent[1].value2);
    EXPECT_EQ(kStatusVehicleMustBeStopped, b.device.MapLastErrorMessageEnumToStatusCode());

    // Sent() decodes all that was written since the last clear, so the two messages of the first
    // error must go before counting again.
    b.port->ClearWritten();
    // An error of kind 2 with another number is acknowledged and then answered with its own kind
    // and value 0. No reboot follows, and the status is the general communication error.
    b.port->Feed(Wire(4, 'E', 2, 17));
    ASSERT_TRUE(b.device.ReadLinqMessageWithTimeout(false, 100));
    sent = Sent(b.port->Written());
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ('E', sent[1].type);
    EXPECT_EQ(2, sent[1].value1);
    EXPECT_EQ(0, sent[1].value2);
    EXPECT_EQ(kStatusCommunicationError, b.device.MapLastErrorMessageEnumToStatusCode());
}

TEST(LinqRead, TextMessagesAreShownToTheUser)
{
    BufferSuperchips b;
    Prompts::Install(b.instance);
    // Number 0 means that the text is in the payload, here the two characters "Hi".
    b.port->Feed(Wire(3, 'M', 0, 0, {0x48, 0x69}));
    // Handled automatically: the read goes on waiting and finds nothing more.
    EXPECT_FALSE(b.device.ReadLinqMessageWithTimeout(true, 100));
    ASSERT_EQ(1u, Prompts::Alerts().size());
    EXPECT_EQ("Superchips Message|Hi", Prompts::Alerts()[0]);
}

TEST(LinqXml, AZeroPageSetUpIsInvalidAndAnOverlongAnnouncementIsCapped)
{
    BufferSuperchips b;
    TraceCapture trace;
    PXmlPugiXml document;
    // The set-up payload is four bytes of document length, two of page count and two of page size:
    // 40 bytes in 0 pages of 16. Without pages the length can never be reached, so the set-up is
    // rejected.
    b.port->Feed(Wire(1, 'S', 10, 0x7000, {0, 0, 0, 40, 0, 0, 0, 16}));
    EXPECT_FALSE(b.device.ReadXmlFile(document, 10, 500));
    EXPECT_TRUE(trace.Contains("invalid XML file setup data!"));

    // 65535 pages of 65535 bytes announced, a document of 23 bytes announced in the length: the
    // bytes past it are never kept, so the document still parses.
    const std::string xml = "<Root><Vehicle/></Root>";
    // Length 23, 2 pages, 65535 bytes a page. The length sets how much is kept, not the product of
    // pages and page size, which would be 131070.
    b.port->Feed(Wire(2, 'S', 10, 0x7000, {0, 0, 0, static_cast<uint8_t>(xml.size()), 0, 2, 0xFF, 0xFF}));
    b.port->Feed(Wire(3, 'S', 10, 0x7001, ElmBytes(xml.begin(), xml.end())));
    // Page 1 has already delivered the 23 announced bytes, so none of these 4000 belongs to the
    // document.
    b.port->Feed(Wire(4, 'S', 10, 0x7002, ElmBytes(4000, 'x')));
    EXPECT_TRUE(b.device.ReadXmlFile(document, 10, 500));
}

TEST(LinqDaq, FramesBecomeModeOneRepliesForEveryMappedParameter)
{
    BufferSuperchips b;
    // The parameter goes into the instance's list below and is not deleted here.
    auto *rpm = new ObdiiPidObdii(&b.instance);
    rpm->SetUniqueId(u"SAE.RPM");
    rpm->SetPidType(100);
    rpm->SetRequestKind(1);
    rpm->SetParameterId(0x0C);
    rpm->SetPidLength(2);
    // Starting at bit 7 of byte 0 and running for 16 bits, the value takes in both reply bytes.
    rpm->SetStartByte(0);
    rpm->SetStartBit(7);
    rpm->SetBitLength(16);
    rpm->SetDataType(kObdiiDataTypeUnm);
    b.instance.GetPidList()->Add(rpm);
    // The device acknowledges each of stop, configure and start.
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *bytes, uint32_t count) {
        // Looks at the offsets used in Sent(): type at 3, value 1 at 4 and 5, value 2 at 6 and 7.
        // Skipping 0x55AA keeps the hook from answering the driver's own acknowledgements. It
        // relies on the driver writing the head of a message in one call. A stop, F/5/2, is thus
        // answered by F/5/0x55AA.
        if (count >= 8 && bytes[3] == 'F' && !(bytes[6] == 0x55 && bytes[7] == 0xAA))
            p.Feed(Wire(1, 'F', static_cast<uint16_t>(bytes[4] << 8 | bytes[5]), 0x55AA));
    });
    PArrayString ids;
    ids.Add(u"SAE.RPM");
    ASSERT_EQ(kStatusSuccess, b.device.StartDeviceLogging(ids));
    EXPECT_TRUE(b.device.IsDataAcquisitionRunning());
    ASSERT_EQ(1u, b.device.GetConfiguredNumbers().GetCount());
    EXPECT_EQ(100, b.device.GetConfiguredRates()[0]);

    // Static, because a lambda with captures could not become the plain function pointer the
    // callback needs. Values from an earlier run in the same process are cleared first.
    static std::vector<double> values;
    values.clear();
    b.instance.GetCallbacks()->SetCallback(
        kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(+[](uint32_t flag, void *data) {
            if (flag == kObdiiLoggingPidValue)
                values.push_back(static_cast<ObdiiPidValue *>(data)->m_metricValue);
        }));
    // 0x0C is the parameter id set above, and 0x1A, 0xF8 behind it are its two value bytes, 0x1AF8
    // or 6904 before any scaling.
    const uint8_t frame[] = {0x13, 0x44, 0x41, 0x00, 0x00, 0x00, 0x10, 0x01, 0x01,
                             0x00, 0x00, 0x00, 0x0C, 0x1A, 0xF8, 0x00, 0x00};
    b.port->Feed(frame, sizeof(frame));
    EXPECT_TRUE(b.device.DAQWorker(false, 50));
    ASSERT_EQ(1u, values.size());
    // Checks that the bytes reached the parameter, but does not pin its scaling.
    EXPECT_NE(0.0, values[0]);
}

TEST(LinqDaq, SharedParameterIdsTakeTheFasterRate)
{
    BufferSuperchips b;
    // Both parameters ask for id 0x0D and differ in name and priority, so the device needs just
    // one entry for the two.
    for (uint32_t priority : {1u, 3u}) {
        auto *pid = new ObdiiPidObdii(&b.instance);
        pid->SetUniqueId(priority == 1 ? u"A" : u"B");
        pid->SetPidType(100);
        pid->SetRequestKind(1);
        pid->SetParameterId(0x0D);
        pid->SetPidLength(1);
        pid->SetPriority(priority);
        b.instance.GetPidList()->Add(pid);
    }
    b.port->SetWriteHook([](ByteBufferPort &p, const uint8_t *bytes, uint32_t count) {
        if (count >= 8 && bytes[3] == 'F' && !(bytes[6] == 0x55 && bytes[7] == 0xAA))
            p.Feed(Wire(1, 'F', static_cast<uint16_t>(bytes[4] << 8 | bytes[5]), 0x55AA));
    });
    PArrayString ids;
    // B, with priority 3, is listed before A with priority 1, so the expected rate must not depend
    // on which one comes first.
    ids.Add(u"B");
    ids.Add(u"A");
    b.device.StartDeviceLogging(ids);
    ASSERT_EQ(1u, b.device.GetConfiguredRates().GetCount());
    EXPECT_EQ(100, b.device.GetConfiguredRates()[0]);
}

// Runs the driver against the simulated device. The driver is declared last and so destroyed
// first, while the simulator, clock and instance it works with still exist.
class SuperchipsTest : public ::testing::Test
{
protected:
    void Start(SuperchipsSim::Link link = SuperchipsSim::Link::Pty)
    {
        sim = std::make_unique<SuperchipsSim>(link);
        ASSERT_TRUE(sim->Start());
        // On the pseudo-terminal the driver receives an open port. On TCP it receives none, so
        // OpenConnection() has to search for the device.
        if (link == SuperchipsSim::Link::Pty)
            device = std::make_unique<TestSuperchips>(u"Superchips", driversupport::OpenPty(sim->Path()));
        else
            device = std::make_unique<TestSuperchips>(u"Superchips");
        device->SetInstance(&instance);
        device->SetClock(&clock);
        Prompts::Install(instance);
    }
    // The port number is static and would leak into later tests. TearDown() also runs after a
    // failed assertion, so the reset cannot be skipped.
    void TearDown() override { ObdiiInterfaceSuperchips::SetLocalLinqPort(0); }

    ObdiiInstance instance;
    SkipSleepClock clock;
    std::unique_ptr<SuperchipsSim> sim;
    std::unique_ptr<TestSuperchips> device;
};

TEST_F(SuperchipsTest, OpensReadsTheVinAndTheCodesAndAcknowledgesEverything)
{
    Start();
    // An unsupported protocol must be refused before anything goes out, which the empty list of
    // received messages confirms.
    EXPECT_EQ(kStatusDiagnosticProtocolNotSupported, device->OpenConnection(ObdiiProtocol::OBDII_J1850VPW));
    EXPECT_TRUE(sim->Received().empty());
    ASSERT_EQ(kStatusSuccess, device->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, device->GetActiveProtocol());
    EXPECT_FALSE(device->SupportsStandardObdiiMessaging());

    VehicleModuleInfo info;
    ASSERT_EQ(kStatusSuccess, device->ReadVehicleInformation(&info));
    uint32_t type = 0;
    PString name, value;
    ASSERT_TRUE(info.GetEcuData(0, 0, type, name, value));
    EXPECT_EQ(std::string(SuperchipsSim::kVin), WideToUtf8String(value.c_str()).c_str());

    ObdiiDtcList codes;
    ASSERT_EQ(kStatusSuccess, device->ReadVehicleDtcs(&codes));
    ASSERT_EQ(2u, codes.GetCount());
}

TEST_F(SuperchipsTest, AMovingVehicleFailsThreeReadsEachAfterARebootAndMapsTo72)
{
    Start();
    ASSERT_EQ(kStatusSuccess, device->OpenConnection(ObdiiProtocol::ALL_OBDII));
    // Set after connecting, so that the failure belongs to the vehicle read and not to the
    // opening.
    sim->SetVehicleMoving(true);
    VehicleModuleInfo info;
    EXPECT_EQ(kStatusVehicleMustBeStopped, device->ReadVehicleInformation(&info));
    // Each failed read ends in error 529, whose handling sends a reboot request, so three attempts
    // cause at least three reboots.
    EXPECT_GE(sim->Reboots(), 3u);
}

TEST_F(SuperchipsTest, APromptIsAnsweredWithTheChosenButtonsValueAndAskedOnce)
{
    Start();
    ASSERT_EQ(kStatusSuccess, device->OpenConnection(ObdiiProtocol::ALL_OBDII));
    sim->SetPrompt(4, 1, 2); // Yes/No, "ACCEPT", twice
    ASSERT_TRUE(device->SendLinqMessage('F', 1, 0, nullptr, 0, true));
    EXPECT_TRUE(device->WaitForSpecificMessage(true, 'S', 1, 0x55DE, true, 3000));
    // The device prompts twice, but the user is asked once and the second prompt gets the
    // remembered answer. Both answers are 1, the value of the Yes button, although the callback
    // returned position 0.
    ASSERT_EQ(1u, Prompts::Asked().size());
    EXPECT_EQ("Superchips Prompt|ACCEPT", Prompts::Asked()[0]);
    EXPECT_EQ((std::vector<uint16_t>{1, 1}), sim->PromptAnswers());
}

TEST_F(SuperchipsTest, TheSearchFindsTheDeviceOnLoopbackTcp)
{
    Start(SuperchipsSim::Link::Tcp);
    // Must come before OpenConnection(), which starts the search.
    ObdiiInterfaceSuperchips::SetLocalLinqPort(sim->Port());
    TraceCapture trace(1);
    ASSERT_EQ(kStatusSuccess, device->OpenConnection(ObdiiProtocol::ALL_OBDII));
    EXPECT_TRUE(trace.Contains("Found Superchips interface on WiFi/WLAN!"));
    PArrayUint32 masks;
    ASSERT_TRUE(device->DAQRequestAvailablePids(&masks, 2000));
    ASSERT_EQ(3u, masks.GetCount());
    // A mask covers 32 ids, the highest bit standing for the lowest id. In 0x88180001 the set bits
    // are 31, 27, 20, 19 and 0, which name ids 0x01, 0x05, 0x0C, 0x0D and 0x20.
    EXPECT_EQ(0x88180001u, masks[0]);
}

TEST_F(SuperchipsTest, ValidationMarksTheParametersTheMasksName)
{
    Start();
    ASSERT_EQ(kStatusSuccess, device->OpenConnection(ObdiiProtocol::ALL_OBDII));
    std::vector<ObdiiPidObdii *> pids;
    // Chosen at the mask borders: the mask is (id - 1) / 32. 0x0C and 0x20 fall in mask 0, with
    // 0x20 as its last bit, 0x21 is the first bit of mask 1, and 0x41 the first bit of mask 2.
    for (uint32_t number : {0x0Cu, 0x20u, 0x21u, 0x41u}) {
        auto *pid = new ObdiiPidObdii(&instance);
        pid->SetUniqueId(PString::Format(u"SAE.%02X", number).c_str());
        pid->SetPidType(100);
        pid->SetRequestKind(1);
        pid->SetParameterId(number);
        instance.GetPidList()->Add(pid);
        pids.push_back(pid);
    }
    ASSERT_EQ(kStatusSuccess, device->ValidatePids());
    EXPECT_TRUE(pids[0]->IsSupportedByEcus());
    EXPECT_TRUE(pids[1]->IsSupportedByEcus());
    EXPECT_TRUE(pids[2]->IsSupportedByEcus());
    EXPECT_FALSE(pids[3]->IsSupportedByEcus());
    ASSERT_EQ(kStatusSuccess, device->RequestSupportedPids());
    EXPECT_EQ(3u, instance.GetSupportResponseList()->GetCount());
}

class SuperchipsFaultTest : public SuperchipsTest, public ::testing::WithParamInterface<SimFault>
{
};

TEST_P(SuperchipsFaultTest, AFaultyDeviceIsNotConnected)
{
    Start();
    // The fault is in place before opening, so the very first exchange meets it. As a port was
    // given, the result is a communication failure and not "interface not found".
    sim->SetFault(GetParam());
    EXPECT_EQ(kStatusInterfaceCommFailure, device->OpenConnection(ObdiiProtocol::ALL_OBDII));
}

INSTANTIATE_TEST_SUITE_P(Faults, SuperchipsFaultTest,
                         ::testing::Values(SimFault::Silence, SimFault::BadCheck, SimFault::WrongEcho));

TEST(SuperchipsFactory, TheTypeNameMakesTheDriver)
{
    ObdiiInstance instance;
    // The factory returns a raw pointer that the caller must delete. The instance is declared
    // first, so it outlives the driver.
    std::unique_ptr<ObdiiInterface> made(NewObdiiInterfaceByTypeName(u"Superchips", u"Superchips", &instance));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(9u, made->GetInterfaceType());
    EXPECT_EQ(u"Vivid Linq", std::u16string(made->GetInterfaceDescription().c_str()));
}
