// The aux inputs: the factory's rules, each kind's frame parser over the edge cases of its
// device, and each kind reading its simulated device on a pseudo-terminal (or the Proceiver's
// loopback UDP peer) at the device's own rate.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/ports/pdataport.h"
#include "fakeobdiiinterface.h"
#include "obdii/interfaces/obdiiauxinputaem.h"
#include "obdii/interfaces/obdiiauxinputfactory.h"
#include "obdii/interfaces/obdiiauxinputlm1.h"
#include "obdii/interfaces/obdiiauxinputplx.h"
#include "obdii/interfaces/obdiiauxinputproceiver.h"
#include "obdii/interfaces/obdiiauxinputtechedge.h"
#include "obdii/interfaces/obdiiauxinputzeitronix.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/auxdevices.h"

namespace {

using testsupport::Lm1Values;
using testsupport::PlxRecord;
using testsupport::StreamDevice;
using testsupport::ZeitronixValues;

// Widens each char on its own, which is right for ASCII only. That is enough for the device paths
// and the peer URL passed here; UTF-8 text outside ASCII would come out wrong.
PString Wide(const std::string &text)
{
    std::u16string wide(text.begin(), text.end());
    return PString(wide.c_str());
}

// Hands bytes straight to the parser, so the frame tests need no port and choose exactly where a
// read ends. It fits the kinds that collect bytes through AddBytes; TechEdge and AEM take theirs
// through ParseBytes and have the two helpers below.
template <typename Kind>
void Feed(Kind &input, const std::string &bytes)
{
    input.AddBytes(reinterpret_cast<const uint8_t *>(bytes.data()),
                   static_cast<uint32_t>(bytes.size()));
}

void FeedTechEdge(ObdiiAuxInputTechEdge &input, const std::string &bytes)
{
    input.ParseBytes(reinterpret_cast<const uint8_t *>(bytes.data()),
                     static_cast<uint32_t>(bytes.size()));
}

void FeedAem(ObdiiAuxInputAEM &input, const std::string &bytes)
{
    input.ParseBytes(reinterpret_cast<const uint8_t *>(bytes.data()),
                     static_cast<uint32_t>(bytes.size()));
}

// Steps the input until done() holds or a generous deadline passes.
bool ReadUntil(ObdiiAuxInput *input, const std::function<bool()> &done, int ms = 10000)
{
    // The steady clock keeps the deadline right if the system time is changed during the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        // A failed read is recorded but does not end the loop, so one bad status still fails the
        // test even if done() holds later.
        EXPECT_EQ(kStatusSuccess, input->ReadAndParse());
        // The condition is tested after a read, so at least one read takes place before true can
        // be returned, even when the condition already held on entry.
        if (done())
            return true;
        // Gives the device time to write between reads instead of spinning on the port.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Starts a device at its line rate with the line taking its time.
void StartDevice(StreamDevice &device, unsigned baud, std::vector<std::string> bursts,
                 unsigned gapMs)
{
    device.SetBaud(baud);
    device.SetLineTimeModel(true);
    // The flag repeats the bursts in a cycle, so a test can wait for a later frame without caring
    // which one the first read catches. The import test passes false, since a download is sent
    // once.
    device.SetBursts(bursts, true);
    device.SetGapMs(gapMs);
    ASSERT_TRUE(device.Start());
}

// An interface of a chosen type for the kinds that read through the vehicle interface.
class TypedInterface : public FakeObdiiInterface
{
public:
    explicit TypedInterface(uint32_t type) : m_type(type) {}
    uint32_t GetInterfaceType() override { return m_type; }

private:
    uint32_t m_type;
};

// ================================================================ factory

TEST(AuxInputFactory, TypeNamesAreCaseSensitiveAndUnknownOnesOpenNothing)
{
    ObdiiInstance instance;
    // The same name in capitals is a known type, so it is the case alone that makes this one
    // unknown.
    EXPECT_EQ(kStatusUnknownAuxInputType,
              NewObdiiAuxInputByTypeName(u"/dev/null", u"aem", &instance, false));
    EXPECT_EQ(kStatusUnknownAuxInputType,
              NewObdiiAuxInputByTypeName(u"/dev/null", u"Wideband", &instance, false));
    // 7 and 0 lie on either side of the type numbers used in these tests, 1 to 4. A number outside
    // the known ones must be turned down just as an unknown name is.
    EXPECT_EQ(kStatusUnknownAuxInputType, CreateObdiiAuxInput(u"/dev/null", 7, &instance, false));
    EXPECT_EQ(kStatusUnknownAuxInputType, CreateObdiiAuxInput(u"/dev/null", 0, &instance, false));
    // A refused call must leave nothing behind, in the live list or in the import slot.
    EXPECT_EQ(0u, instance.GetAuxInputCount());
    EXPECT_EQ(nullptr, instance.GetImportAuxInput());
}

TEST(AuxInputFactory, PortThatCannotOpenGives100)
{
    ObdiiInstance instance;
    // The type name is valid here, so the status can only come from the port. A caller can thus
    // tell a bad port from a bad type.
    EXPECT_EQ(kStatusDataPortOpenFailed,
              NewObdiiAuxInputByTypeName(u"/nonexistent/tty0", u"AEM", &instance, false));
    EXPECT_EQ(0u, instance.GetAuxInputCount());
}

TEST(AuxInputFactory, SpecialPortNamesMakePortlessInputs)
{
    ObdiiInstance instance;
    // The two port names are not paths but choose a way of reading. Their case does not matter:
    // "ObdII" is accepted here, and the Proceiver test passes "WIFI" where this line has "wifi".
    // Type names, by contrast, must match exactly.
    ASSERT_EQ(kStatusSuccess, NewObdiiAuxInputByTypeName(u"wifi", u"PLX", &instance, false));
    ASSERT_EQ(kStatusSuccess,
              NewObdiiAuxInputByTypeName(u"ObdII", u"Innovate MTS", &instance, false));
    ASSERT_EQ(2u, instance.GetAuxInputCount());
    // The lookup goes by type number, 4 for PLX and 1 for LM-1. The dynamic_cast also proves that
    // the factory built the matching class, as a wrong one gives null and stops the test at the
    // assert.
    auto *plx = dynamic_cast<ObdiiAuxInputPLX *>(instance.FindAuxInputByType(4));
    auto *lm1 = dynamic_cast<ObdiiAuxInputLM1 *>(instance.FindAuxInputByType(1));
    ASSERT_TRUE(plx && lm1);
    EXPECT_TRUE(plx->IsReadThroughInterface());
    EXPECT_TRUE(lm1->IsReadThroughObdiiDevice());
    // With no interface set, reading through the OBD-II device counts as success with nothing
    // read, while the PLX input reports that it is not initialized.
    EXPECT_EQ(kStatusSuccess, lm1->ReadAndParse());
    // No vehicle interface to read through.
    EXPECT_EQ(kStatusNotInitialized, plx->ReadAndParse());
    // RemoveAuxInput hands the input back to the caller, who must delete it. Taking index 0 until
    // the list is empty avoids skipping entries as the others move down.
    while (instance.GetAuxInputCount() > 0)
        delete instance.RemoveAuxInput(0);
}

TEST(AuxInputFactory, ImportInputIsReplacedAndLeavesTheLiveListAlone)
{
    StreamDevice a;
    StreamDevice b;
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ObdiiInstance instance;
    // The last argument sends the new input to the import slot instead of the live list.
    ASSERT_EQ(kStatusSuccess, CreateObdiiAuxInput(Wide(a.Path()), 2, &instance, true));
    ObdiiAuxInput *first = instance.GetImportAuxInput();
    ASSERT_NE(nullptr, first);
    // The base import operations: nothing to import, ends at once.
    EXPECT_EQ(kStatusNotImplemented, first->ImportOpen(nullptr));
    EXPECT_EQ(kStatusNotImplemented, first->ImportRead(nullptr));
    // An import loop runs until this is true, so a kind without import support must answer true at
    // once or the loop would not end.
    EXPECT_TRUE(first->ImportIsDone());
    EXPECT_EQ(kStatusNotImplemented, first->ImportClose());
    // The second input takes the place of the first, so the pointer in first must not be used from
    // here on.
    ASSERT_EQ(kStatusSuccess, CreateObdiiAuxInput(Wide(b.Path()), 3, &instance, true));
    ASSERT_NE(nullptr, instance.GetImportAuxInput());
    EXPECT_EQ(3u, instance.GetImportAuxInput()->GetAuxInputType());
    EXPECT_EQ(0u, instance.GetAuxInputCount());
    instance.SetImportAuxInput(nullptr);
}

// ================================================================ LM-1 / MTS

TEST(AuxInputLm1, ChainPacketDecodesEveryBlockWhereverItStarts)
{
    Lm1Values lm1;
    // With function 0, lambda is word / 1000 + 0.5, so 700 means 1.2 for the LM-1. The LC-1 block
    // below carries 500, which means 1.0, so the result shows which block was decoded last.
    lm1.function = 0;
    lm1.lambdaWord = 700;
    lm1.batteryDivider = 3;
    lm1.batteryWord = 900;
    // The array counts from 0 and GetAuxVoltage from 1, so aux[3] is read back as channel 4 and
    // aux[4] as channel 5.
    lm1.aux[3] = 512;
    lm1.aux[4] = 1023;
    struct Case {
        const char *what;
        std::vector<uint16_t> words;
    };
    std::vector<uint16_t> lc1First = testsupport::Lc1Block(0, 147, 500);
    std::vector<uint16_t> lm1Block = testsupport::Lm1Block(lm1);
    std::vector<uint16_t> lc1ThenLm1 = lc1First;
    lc1ThenLm1.insert(lc1ThenLm1.end(), lm1Block.begin(), lm1Block.end());
    std::vector<uint16_t> lm1ThenLc1 = lm1Block;
    lm1ThenLc1.insert(lm1ThenLc1.end(), lc1First.begin(), lc1First.end());
    // Both orders must give the same values, because a chain may put the LM-1 at either end. A
    // parser that assumed a fixed offset would pass one case and fail the other.
    for (const Case &c : {Case{"LC-1 then LM-1", lc1ThenLm1}, Case{"LM-1 then LC-1", lm1ThenLc1}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a new input, so no value can be left over from the other order.
        ObdiiAuxInputLM1 input(nullptr, nullptr);
        Feed(input, testsupport::MtsPacket(c.words));
        EXPECT_TRUE(input.IsSerialProtocol2());
        EXPECT_EQ(10u, input.GetLastPacket().size());
        // The LC-1 is decoded after the LM-1 and holds the lambda.
        EXPECT_NEAR(1.0, input.GetLambda(), 1e-9);
        // The AFR is lambda times the block's own multiplier: 147 stands for 14.7, and 1.0 * 14.7
        // = 14.7.
        EXPECT_NEAR(14.7, input.GetAfr(), 1e-9);
        // A full-scale word of 1023 is 5 V, and the divider scales the battery back up: 900 * 3 *
        // 5 / 1023 is about 13.2 V.
        EXPECT_NEAR(900 * 3 * 5.0 / 1023, input.GetBatteryVoltage(), 1e-9);
        EXPECT_NEAR(512 * 5.0 / 1023, input.GetAuxVoltage(4), 1e-9);
        // 1023 is full scale, so it must give exactly 5 V. A division by 1024 would fall short and
        // fail here.
        EXPECT_NEAR(5.0, input.GetAuxVoltage(5), 1e-9);
        EXPECT_EQ(0.0, input.GetAuxVoltage(6));
    }
}

TEST(AuxInputLm1, FunctionsGiveLambdaAndAfrByTheTable)
{
    struct Case {
        uint32_t function;
        double lambda;
        double afr;
    };
    // The lambda word is the same in each case and the function decides its meaning: 5 gives the
    // plain number 500, 1 and 7 give a tenth of it, 2 and 3 give 0, and 9 gives -1. In this table
    // an AFR comes with function 0 alone.
    for (const Case &c : {Case{0, 1.0, 14.7}, Case{1, 50.0, 0}, Case{2, 0, 0}, Case{3, 0, 0},
                          Case{5, 500, 0}, Case{7, 50.0, 0}, Case{9, -1, 0}}) {
        SCOPED_TRACE(c.function);
        Lm1Values v;
        v.function = c.function;
        ObdiiAuxInputLM1 input(nullptr, nullptr);
        Feed(input, testsupport::Lm1Packet(v));
        // A lone LM-1 packet uses the older framing, which the parser has to tell apart from the
        // chain packets of the test above.
        EXPECT_FALSE(input.IsSerialProtocol2());
        EXPECT_NEAR(c.lambda, input.GetLambda(), 1e-9);
        EXPECT_NEAR(c.afr, input.GetAfr(), 1e-9);
    }
}

TEST(AuxInputLm1, KeepsOnlyTheLastFullPacketAndWaitsForAnIncompleteOne)
{
    Lm1Values first;
    first.lambdaWord = 400;
    Lm1Values second;
    second.lambdaWord = 600;
    ObdiiAuxInputLM1 input(nullptr, nullptr);
    // Garbage words before the header, then two packets in one read.
    Feed(input, std::string("\x01\x02\x03\x04", 4) + testsupport::Lm1Packet(first) +
                    testsupport::Lm1Packet(second));
    // 600 / 1000 + 0.5 = 1.1 is the second packet; the first would have given 0.9. When several
    // packets arrive together the newest one counts.
    EXPECT_NEAR(1.1, input.GetLambda(), 1e-9);

    // A chain packet split across reads is decoded once it is whole.
    const std::string packet = testsupport::MtsPacket(testsupport::Lc1Block(0, 147, 300));
    // Three bytes end in the middle of a 16-bit word, so the parser has to keep an odd byte as
    // well as a whole word until the next read.
    Feed(input, packet.substr(0, 3));
    EXPECT_NEAR(1.1, input.GetLambda(), 1e-9);
    Feed(input, packet.substr(3));
    // 300 / 1000 + 0.5 = 0.8, which replaces the 1.1 only once the packet is whole.
    EXPECT_NEAR(0.8, input.GetLambda(), 1e-9);
    // The decoded packet must leave the buffer, or the next read would start with old bytes.
    EXPECT_EQ(0u, input.GetBufferedByteCount());
}

TEST(AuxInputLm1, BufferWithoutHeaderStaysBoundedAndRecovers)
{
    ObdiiAuxInputLM1 input(nullptr, nullptr);
    // No header can be found in these bytes, so without a limit the buffer would grow with each
    // read from a device that sends noise.
    Feed(input, std::string(20000, '\x01'));
    EXPECT_LE(input.GetBufferedByteCount(), ObdiiAuxInputLM1::kMaxBufferBytes);
    Lm1Values v;
    v.lambdaWord = 250;
    Feed(input, testsupport::Lm1Packet(v));
    // 250 / 1000 + 0.5 = 0.75. The parser must find a real header after the flood, whatever part
    // of the noise it kept.
    EXPECT_NEAR(0.75, input.GetLambda(), 1e-9);
}

// These three stand in for the state of the vehicle interface. They are global because the packet
// source is a plain function pointer and cannot carry data of its own; a test must set them before
// it polls.
std::vector<uint8_t> g_mtsPacket;
uint32_t g_mtsCounter = 0;
int g_mtsCalls = 0;

// Answers success whether or not the packet is new. The caller has to compare the counter, which
// is what the next test checks.
ObdiiStatus FakeMtsSource(ObdiiInterface *, uint32_t &counter, std::vector<uint8_t> &bytes,
                          uint32_t)
{
    ++g_mtsCalls;
    counter = g_mtsCounter;
    bytes = g_mtsPacket;
    return kStatusSuccess;
}

TEST(AuxInputLm1, ReadsThroughTheInnovateInterfaceOnlyANewPacketCounter)
{
    ObdiiInstance instance;
    TypedInterface innovate(kObdiiInterfaceTypeInnovate);
    instance.SetInterface(&innovate);
    // The source is set for the whole process, not for this instance, so it has to be taken away
    // again at the end of the test.
    SetObdiiMtsPacketSource(&FakeMtsSource);
    ObdiiAuxInputLM1 input(&instance, nullptr);
    input.SetReadThroughObdiiDevice(true);
    auto packet = [](uint32_t lambdaWord) {
        const std::string p = testsupport::MtsPacket(testsupport::Lc1Block(0, 147, lambdaWord));
        return std::vector<uint8_t>(p.begin(), p.end());
    };
    // A packet is already there, but a counter of 0 means that none has arrived. Parsing it anyway
    // would fill the last packet.
    g_mtsCounter = 0;
    g_mtsPacket = packet(500);
    input.PollObdiiDevice();
    EXPECT_TRUE(input.GetLastPacket().empty());  // counter 0: nothing yet
    g_mtsCounter = 5;
    input.PollObdiiDevice();
    EXPECT_NEAR(1.0, input.GetLambda(), 1e-9);
    // The bytes now mean 0.8 while the counter stays at 5, so a lambda of 1.0 shows that the
    // counter decides and not the content.
    g_mtsPacket = packet(300);  // same counter: not parsed again
    input.PollObdiiDevice();
    EXPECT_NEAR(1.0, input.GetLambda(), 1e-9);
    g_mtsCounter = 6;
    input.PollObdiiDevice();
    EXPECT_NEAR(0.8, input.GetLambda(), 1e-9);
    // Another interface type is never asked.
    TypedInterface elm(kObdiiInterfaceTypeElm32x);
    instance.SetInterface(&elm);
    // Comparing the number of calls proves that the source is not even asked. Checking lambda
    // would not, because an unchanged counter leaves lambda alone too.
    const int calls = g_mtsCalls;
    input.PollObdiiDevice();
    EXPECT_EQ(calls, g_mtsCalls);
    // The interfaces are locals that end before the instance does, so the instance must let go of
    // them first.
    instance.SetInterface(nullptr);
    SetObdiiMtsPacketSource(nullptr);
}

TEST(AuxInputLm1, ReadsAnLc1AndLm1ChainOnAPseudoTerminal)
{
    Lm1Values lm1;
    // The LM-1 says 1.02 and the LC-1 says 0.98. The expected 0.98 shows that the chain rule also
    // holds for packets from a real port.
    lm1.lambdaWord = 520;
    lm1.aux[0] = 300;
    std::vector<uint16_t> words = testsupport::Lc1Block(0, 147, 480);
    std::vector<uint16_t> block = testsupport::Lm1Block(lm1);
    words.insert(words.end(), block.begin(), block.end());
    StreamDevice device;
    // Packets about every 80 ms, with a stray byte now and then as on a real line.
    StartDevice(device, 19200,
                {testsupport::MtsPacket(words), std::string("\x11", 1) + testsupport::MtsPacket(words)},
                70);
    ObdiiInstance instance;
    ASSERT_EQ(kStatusSuccess, NewObdiiAuxInputByTypeName(Wide(device.Path()), u"Innovate MTS",
                                                         &instance, false));
    auto *input = static_cast<ObdiiAuxInputLM1 *>(instance.GetAuxInput(0));
    // A last packet of size 10 is the whole chain, as in the first LM-1 test, so the values below
    // are not read before it has been decoded.
    EXPECT_TRUE(ReadUntil(input, [&] { return input->GetLastPacket().size() == 10; }));
    EXPECT_NEAR(0.98, input->GetLambda(), 1e-9);
    EXPECT_NEAR(300 * 5.0 / 1023, input->GetAuxVoltage(1), 1e-9);
    delete instance.RemoveAuxInput(0);
}

// ================================================================ TechEdge

TEST(AuxInputTechEdge, FrameFormatsAndTheirValues)
{
    ObdiiAuxInputTechEdge input(nullptr, nullptr);
    // Before the first frame, lambda reads as 0, which stands for no value.
    EXPECT_EQ(0.0, input.GetLambda());
    struct Case {
        const char *what;
        std::string frame;
        uint32_t type;
        double lambda;
        double afr;
    };
    // In the 1.5 format 8192 is 5 V, so 4096 is 2.5 V, and 1639 and 5735 come close to 1.0 V and
    // 3.5 V. Its AFR has a rule of its own: 20.7 is not 1.40 * 14.7 = 20.58. In the 2.0 format the
    // AFR is lambda * 14.7, as in 1.5 * 14.7 = 22.05.
    const Case cases[] = {
        {"1.5 at 2.5 V", testsupport::TechEdgeFrame15(4096, 0, 0), 1, 1.00, 14.7},
        {"1.5 at 1.0 V", testsupport::TechEdgeFrame15(1639, 0, 0), 1, 0, 0},
        {"1.5 at 3.5 V", testsupport::TechEdgeFrame15(5735, 0, 0), 1, 1.40, 20.7},
        {"2.0 lambda 0x2000", testsupport::TechEdgeFrame20(0x2000, 0, 0, 0), 2, 1.5, 22.05},
        {"2.0 lambda 0x9080", testsupport::TechEdgeFrame20(0x9080, 0, 0, 0), 2, 6.0, 88.2},
    };
    // The cases share one input on purpose: each frame must fully replace the one before,
    // including the change from the 1.5 format to 2.0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FeedTechEdge(input, c.frame);
        EXPECT_EQ(c.type, input.GetFrameType());
        EXPECT_NEAR(c.lambda, input.GetLambda(), 1e-9);
        EXPECT_NEAR(c.afr, input.GetAfr(), 1e-9);
    }
    // A user word is a fraction of 65536 at 5 V: 0x4000 gives 1.25 V, 0x2000 gives 0.625 V and
    // 0x8000 gives 2.5 V.
    FeedTechEdge(input, testsupport::TechEdgeFrame20(0x2000, 0x4000, 0x2000, 0x8000));
    EXPECT_NEAR(1.25, input.GetUserVoltage(1), 1e-9);
    EXPECT_NEAR(0.625, input.GetUserVoltage(2), 1e-9);
    EXPECT_NEAR(2.5, input.GetUserVoltage(3), 1e-9);
    FeedTechEdge(input, testsupport::TechEdgeFrame15(4096, 0x4000, 0x2000));
    EXPECT_NEAR(1.25, input.GetUserVoltage(1), 1e-9);
    // The 1.5 frame builder takes two user words and the 2.0 builder three. The third voltage must
    // go back to 0 here, or the 2.5 V of the frame before would look current.
    EXPECT_EQ(0.0, input.GetUserVoltage(3));
}

TEST(AuxInputTechEdge, ShortValidPrefixWinsAndGarbageKeepsTheOldFrame)
{
    ObdiiAuxInputTechEdge input(nullptr, nullptr);
    // 28 bytes whose first 12 are a valid 1.5 frame and whose whole is a valid 2.0 frame.
    std::string frame = testsupport::TechEdgeFrame15(4096, 0, 0) + std::string(16, '\0');
    // These two bytes make the whole 28 bytes pass as a 2.0 frame and leave the first 12 as they
    // are. Both readings are then valid, and the result shows which is tried first.
    frame[12] = '\x10';
    frame[13] = '\xF0';
    FeedTechEdge(input, frame);
    EXPECT_EQ(1u, input.GetFrameType());

    // The length is given because the noise holds a zero byte, which would end a plain literal.
    // The frame carries a bad sum; had it been taken, the type would be 2 and lambda 1.5.
    FeedTechEdge(input, std::string("\x5A\x5A\x00\x13", 4) +
                            testsupport::TechEdgeFrame20(0x2000, 0, 0, 0, true) + "\x5A");
    EXPECT_EQ(1u, input.GetFrameType());
    EXPECT_NEAR(1.0, input.GetLambda(), 1e-9);
    // Noise, a bad sum, then a good frame: the good one is taken.
    FeedTechEdge(input, std::string("\x01\x5A\xA5", 3) +
                            testsupport::TechEdgeFrame20(0x1000, 0, 0, 0, true) +
                            testsupport::TechEdgeFrame20(0x2000, 0, 0, 0));
    EXPECT_EQ(2u, input.GetFrameType());
    // 1.5 belongs to 0x2000 in the good frame. The broken frame carries 0x1000, so accepting it,
    // or losing the good one behind it, would show here.
    EXPECT_NEAR(1.5, input.GetLambda(), 1e-9);
}

TEST(AuxInputTechEdge, ReadsAStreamWithoutPausesOnAPseudoTerminal)
{
    StreamDevice device;
    // 2.0 frames back to back at 19200 baud, bad sums and noise among them: the line is never
    // quiet for 10 ms, and each read still ends.
    StartDevice(device, 19200,
                {testsupport::TechEdgeFrame20(0x2000, 0, 0, 0),
                 testsupport::TechEdgeFrame20(0x1000, 0, 0, 0, true), std::string("\xFE\x5A", 2)},
                0);
    ObdiiInstance instance;
    ASSERT_EQ(kStatusSuccess,
              NewObdiiAuxInputByTypeName(Wide(device.Path()), u"TechEdge", &instance, false));
    auto *input = static_cast<ObdiiAuxInputTechEdge *>(instance.GetAuxInput(0));
    EXPECT_TRUE(ReadUntil(input, [&] { return input->GetFrameType() == 2; }));
    // Reading on after the first good frame lets the bad sums and the noise pass by. Lambda must
    // hold at 1.5 over these reads.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(kStatusSuccess, input->ReadAndParse());
        EXPECT_NEAR(1.5, input->GetLambda(), 1e-9);
    }
    delete instance.RemoveAuxInput(0);
}

// ================================================================ AEM

TEST(AuxInputAem, LinesSetAirFuelRatioOrLambda)
{
    ObdiiAuxInputAEM input(nullptr, nullptr);
    FeedAem(input, "14.7\r\n");
    // The size of the number decides its meaning: 14.7 is taken as an air/fuel ratio and 0.98 as
    // lambda. Each sets one value and leaves the other as it was.
    EXPECT_DOUBLE_EQ(14.7, input.GetAfr());
    EXPECT_EQ(0.0, input.GetLambda());
    FeedAem(input, "0.98\r\n");
    // A blank line sets lambda to 0, as shown below, so a carriage return and line feed must count
    // as one line end. Otherwise the 0.98 would be wiped out at once.
    EXPECT_DOUBLE_EQ(0.98, input.GetLambda());
    EXPECT_DOUBLE_EQ(14.7, input.GetAfr());
    // A negative number and a number with a letter behind it are both ignored. Reading 12a as 12
    // would have changed the AFR.
    FeedAem(input, "-1.0\r\n12a\r\n");
    EXPECT_DOUBLE_EQ(0.98, input.GetLambda());
    EXPECT_DOUBLE_EQ(14.7, input.GetAfr());
    FeedAem(input, "\n\n");
    EXPECT_EQ(0.0, input.GetLambda());
}

TEST(AuxInputAem, LineSplitAcrossReadsIsReadWhole)
{
    ObdiiAuxInputAEM input(nullptr, nullptr);
    // Without its line end, the 1 is not yet a value. Parsing by read instead of by line would
    // report it and then 4.7 as two false readings.
    FeedAem(input, "1");
    EXPECT_EQ(0.0, input.GetAfr());
    // One read ends the first line and begins the next, so the 15 must be kept without being
    // reported.
    FeedAem(input, "4.7\r\n15");
    EXPECT_DOUBLE_EQ(14.7, input.GetAfr());
    EXPECT_EQ(0.0, input.GetLambda());
    FeedAem(input, ".2\r\n");
    EXPECT_DOUBLE_EQ(15.2, input.GetAfr());
    // A line that never ends is dropped, not kept without bound.
    FeedAem(input, std::string(10000, '7'));
    EXPECT_LE(input.GetPendingLine().size(), ObdiiAuxInputAEM::kMaxLineBytes);
    // The line end closes what is left of the overlong line, and that rest must not become a
    // value: the AFR stays at 15.2. The next line is read as usual.
    FeedAem(input, "\r\n0.9\r\n");
    EXPECT_DOUBLE_EQ(15.2, input.GetAfr());
    EXPECT_DOUBLE_EQ(0.9, input.GetLambda());
}

TEST(AuxInputAem, ReadsLinesThatArriveInPiecesOnAPseudoTerminal)
{
    StreamDevice device;
    // In pieces of two bytes 14.7 arrives as "14", ".7" and the line end, so reads do end inside a
    // number.
    device.SetPieces(2, 15);  // pauses longer than a read's 10 ms of quiet
    StartDevice(device, 9600, {"14.7\r\n", "0.98\r\n"}, 20);
    ObdiiInstance instance;
    ASSERT_EQ(kStatusSuccess,
              NewObdiiAuxInputByTypeName(Wide(device.Path()), u"AEM", &instance, false));
    auto *input = static_cast<ObdiiAuxInputAEM *>(instance.GetAuxInput(0));
    // The two lines set different values, so waiting for both makes sure that each kind of line
    // has been read whole at least once.
    EXPECT_TRUE(ReadUntil(input, [&] { return input->GetAfr() != 0 && input->GetLambda() != 0; }));
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(kStatusSuccess, input->ReadAndParse());
        // A piece taken for a line would show here, for example as an AFR of 14 instead of 14.7.
        EXPECT_DOUBLE_EQ(14.7, input->GetAfr());
        EXPECT_DOUBLE_EQ(0.98, input->GetLambda());
    }
    delete instance.RemoveAuxInput(0);
}

// ================================================================ Zeitronix

TEST(AuxInputZeitronix, SyncRulesAndFrameLengths)
{
    ZeitronixValues a;
    a.rpm = 1111;
    ZeitronixValues b;
    b.rpm = 2222;
    b.egt = 0x0302;
    {
        // A second 0x00 costs the frame behind it (a mismatch at offset 1 drops two bytes).
        ObdiiAuxInputZeitronix input(nullptr, nullptr);
        // The bytes begin 00 00 01 02. The second 00 does not match the expected 01, so both zeros
        // go, and with them the first byte of frame a. What remains of a has no sync, and b with
        // 2222 is the first frame found.
        Feed(input, std::string(1, '\0') + testsupport::ZeitronixFrame(a) +
                        testsupport::ZeitronixFrame(b));
        EXPECT_EQ(1u, input.GetFrameCount());
        EXPECT_EQ(2222u, input.GetRpmWord());
        EXPECT_EQ(0x0302u, input.GetEgtWord());
    }
    {
        // A short frame followed by the next frame's sync, and 17 bytes ending 00 05 07, are short.
        ObdiiAuxInputZeitronix input(nullptr, nullptr);
        // The three bytes could be the end of a long frame or the start of the next one. As a sync
        // they must stay in the buffer for the frame to come.
        Feed(input, testsupport::ZeitronixFrame(a) + std::string("\x00\x01\x02", 3));
        EXPECT_EQ(1u, input.GetFrameCount());
        EXPECT_EQ(3u, input.GetBufferedByteCount());
        ObdiiAuxInputZeitronix other(nullptr, nullptr);
        Feed(other, testsupport::ZeitronixFrame(a) + std::string("\x00\x05\x07", 3));
        EXPECT_EQ(1u, other.GetFrameCount());
        // Three extra bytes are just what a long frame adds, but these must not be read as its
        // second user value, so that value stays 0.
        EXPECT_EQ(0u, other.GetUser2Word());
    }
    {
        ObdiiAuxInputZeitronix input(nullptr, nullptr);
        ZeitronixValues longFrame;
        longFrame.withUser2 = true;
        longFrame.user2 = 1234;
        longFrame.user2Format = 3;
        const std::string bytes = testsupport::ZeitronixFrame(longFrame);
        // Ten bytes are fewer than even a short frame needs, so the parser can only wait and keep
        // them.
        Feed(input, bytes.substr(0, 10));  // incomplete: waits
        EXPECT_EQ(0u, input.GetFrameCount());
        Feed(input, bytes.substr(10));
        EXPECT_EQ(1u, input.GetFrameCount());
        EXPECT_EQ(1234u, input.GetUser2Word());
        EXPECT_EQ(3u, input.GetUser2Format());
        EXPECT_EQ(147u, input.GetAfrByte());
    }
}

TEST(AuxInputZeitronix, ReadsFramesWithSyncSlipsOnAPseudoTerminal)
{
    ZeitronixValues v;
    v.rpm = 2000;
    v.map = 0x8064;
    StreamDevice device;
    // The stray bytes stand between the frames of the cycle, two zeros after one and a 07 after
    // the other. Any three frames in a row therefore span both kinds, which is why the test waits
    // for a count of 3.
    StartDevice(device, 9600,
                {testsupport::ZeitronixFrame(v), std::string("\x00\x00", 2),
                 testsupport::ZeitronixFrame(v), std::string("\x07", 1)},
                10);
    ObdiiInstance instance;
    ASSERT_EQ(kStatusSuccess,
              NewObdiiAuxInputByTypeName(Wide(device.Path()), u"Zeitronix", &instance, false));
    auto *input = static_cast<ObdiiAuxInputZeitronix *>(instance.GetAuxInput(0));
    EXPECT_TRUE(ReadUntil(input, [&] { return input->GetFrameCount() >= 3; }));
    EXPECT_EQ(2000u, input->GetRpmWord());
    // The word is returned as sent, with its top bit still set.
    EXPECT_EQ(0x8064u, input->GetMapWord());
    delete instance.RemoveAuxInput(0);
}

// ================================================================ PLX

TEST(AuxInputPlx, FrameLengthsAndRecords)
{
    ObdiiAuxInputPLX input(nullptr, nullptr);
    // Each record is an address, an instance and a raw value. The same address may occur with
    // several instances, so a sensor is found by both numbers.
    Feed(input, testsupport::PlxFrame({{0, 0, 1200}, {1, 2, 500}}));
    ASSERT_EQ(2u, input.GetSensorCount());
    EXPECT_EQ(1200u, input.GetSensorValue(0, 0));
    EXPECT_EQ(500u, input.GetSensorValue(1, 2));
    EXPECT_TRUE(input.HasSensor(1, 2));
    EXPECT_FALSE(input.HasSensor(1, 1));
    // A sensor that was not received reads as 0, the same as a real 0. HasSensor is what tells the
    // two apart.
    EXPECT_EQ(0u, input.GetSensorValue(7, 0));
    // The frames have a proper start and stop byte but a length that whole records cannot fill.
    // They must be refused as a whole and leave the two earlier sensors in place.
    for (size_t length : {6u, 9u, 11u}) {
        SCOPED_TRACE(length);
        std::string frame(length, '\x01');
        frame.front() = '\x80';
        frame.back() = '\x40';
        Feed(input, frame);
        EXPECT_EQ(2u, input.GetSensorCount());
        EXPECT_EQ(1200u, input.GetSensorValue(0, 0));
    }
    // A start byte inside an incomplete frame: the part is dropped, the new frame taken.
    const std::string whole = testsupport::PlxFrame({{6, 0, 100}});
    Feed(input, whole.substr(0, 4) + whole);
    // The count falls from 2 to 1 because a good frame replaces the whole set and does not add to
    // it.
    EXPECT_EQ(1u, input.GetSensorCount());
    EXPECT_EQ(100u, input.GetSensorValue(6, 0));
}

TEST(AuxInputPlx, StartByteWithoutStopStaysBounded)
{
    ObdiiAuxInputPLX input(nullptr, nullptr);
    // After a start byte the parser waits for a stop, so this is the case in which bytes would
    // pile up without end.
    Feed(input, std::string(1, '\x80') + std::string(5000, '\x01'));
    EXPECT_LE(input.GetBufferedByteCount(), ObdiiAuxInputPLX::kMaxBufferBytes);
    Feed(input, testsupport::PlxFrame({{8, 0, 42}}));
    EXPECT_EQ(42u, input.GetSensorValue(8, 0));
}

struct LoggedFrame {
    std::vector<ObdiiPidValue> values;
};
// Global because the logging callback receives no pointer to the test. The fixture clears it
// before each test.
std::vector<LoggedFrame> g_logged;
int g_progressAnswer = 1;

// A frame start opens a new entry and the values that follow go into it; a value before the first
// frame start is ignored. The data pointer is read as a value only for the value event, and it is
// copied so that it can be checked after the import.
void RecordLogging(uint32_t event, void *data)
{
    if (event == kObdiiLoggingFrameStart)
        g_logged.emplace_back();
    else if (event == kObdiiLoggingPidValue && !g_logged.empty())
        g_logged.back().values.push_back(*static_cast<ObdiiPidValue *>(data));
}

// The answer decides whether an import goes on: 1 lets it continue and 0 cancels it.
int AnswerProgress(double, void *)
{
    return g_progressAnswer;
}

class PlxImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_logged.clear();
        g_progressAnswer = 1;
        // The callback table holds one general pointer type, so the compiler no longer checks the
        // signature. RecordLogging and AnswerProgress must keep the parameters that belong to
        // their kind of callback.
        instance.GetCallbacks()->SetCallback(kObdiiCallbackLogging,
                                             reinterpret_cast<ObdiiCallbackFunction>(RecordLogging));
        instance.GetCallbacks()->SetCallback(
            kObdiiCallbackProgressValue, reinterpret_cast<ObdiiCallbackFunction>(AnswerProgress));
    }
    void TearDown() override { instance.SetImportAuxInput(nullptr); }

    ObdiiInstance instance;
};

TEST_F(PlxImportTest, FastDownloadLogsEachFrame100MsApart)
{
    auto owned = std::make_unique<ObdiiAuxInputPLX>(&instance, nullptr);
    // The instance becomes the owner on the next line. The plain pointer stays good for as long as
    // the input remains in the import slot.
    ObdiiAuxInputPLX *input = owned.get();
    instance.SetImportAuxInput(std::move(owned));
    ASSERT_EQ(kStatusSuccess, input->ImportOpen(nullptr));
    EXPECT_FALSE(input->ImportIsDone());
    // Junk before the preamble, the count byte (not data), three frames, the end.
    Feed(*input, std::string("\x12\xAA\x00", 3) + testsupport::PlxFastDownloadPreamble(0x83));
    // Neither the junk nor the count byte may pass for sensor data, even though 0x83 has its top
    // bit set like the start byte 0x80.
    EXPECT_EQ(0u, input->GetSensorCount());
    for (uint16_t i = 0; i < 3; ++i)
        Feed(*input, testsupport::PlxFrame({{0, 0, static_cast<uint16_t>(1200 + i)}, {1, 0, 500}}));
    EXPECT_FALSE(input->ImportIsDone());
    Feed(*input, "\xFF");
    EXPECT_TRUE(input->ImportIsDone());
    ASSERT_EQ(3u, g_logged.size());
    // Lambda 0, air/fuel 0 (same record) and EGT 0, in sensor-map order.
    ASSERT_EQ(3u, g_logged[2].values.size());
    EXPECT_EQ(PString(u"AUX.PLX.LAMBDA_0"), g_logged[2].values[0].m_uniqueId);
    EXPECT_EQ(PString(u"AUX.PLX.GAS_AFR_0"), g_logged[2].values[1].m_uniqueId);
    EXPECT_EQ(PString(u"AUX.PLX.EGT_0"), g_logged[2].values[2].m_uniqueId);
    for (uint32_t f = 0; f < 3; ++f)
        EXPECT_EQ(f * 100, g_logged[f].values[0].m_timestamp);
    // The last frame has the raw value 1202: 1202 * 0.26667 + 68 = 388.53, and a hundredth of that
    // is about 3.885.
    EXPECT_NEAR((1202 * 0.26666666666666666 + 68) * 0.01, g_logged[2].values[0].m_englishValue,
                1e-12);
    EXPECT_NEAR(932.9009009009008, g_logged[2].values[2].m_englishValue, 1e-9);
    EXPECT_EQ(kStatusSuccess, input->ImportClose());
    EXPECT_FALSE(input->IsImporting());
}

TEST_F(PlxImportTest, CancelledProgressEndsTheImport)
{
    auto owned = std::make_unique<ObdiiAuxInputPLX>(&instance, nullptr);
    ObdiiAuxInputPLX *input = owned.get();
    instance.SetImportAuxInput(std::move(owned));
    ASSERT_EQ(kStatusSuccess, input->ImportOpen(nullptr));
    // Changed only after a successful open, so the cancel is first seen by ImportRead.
    g_progressAnswer = 0;
    EXPECT_EQ(kStatusCancelled, input->ImportRead(nullptr));
    // A cancelled import must also count as done, or a loop that waits for the end would go on.
    EXPECT_TRUE(input->ImportIsDone());
    auto again = std::make_unique<ObdiiAuxInputPLX>(&instance, nullptr);
    // Here the answer is 0 from the start, so the open itself is cancelled. This input is not
    // given to the instance and is freed by its own pointer.
    EXPECT_EQ(kStatusCancelled, again->ImportOpen(nullptr));
    EXPECT_TRUE(again->ImportIsDone());
}

TEST_F(PlxImportTest, DownloadsFromALoggerAtTheFastRate)
{
    StreamDevice logger;
    logger.SetBaud(150000);
    logger.SetLineTimeModel(true);
    // The logger holds the data back until the host has set the fast rate, so nothing is sent
    // before ImportOpen has prepared the port.
    logger.SetWaitForHostRate(true);
    std::string download = std::string("\x33", 1) + testsupport::PlxFastDownloadPreamble(2);
    // 25 frames follow a preamble made with a count of 2, so that count must not be taken as the
    // number of frames. The 0xFF byte ends the download.
    for (uint16_t i = 0; i < 25; ++i)
        download += testsupport::PlxFrame({{6, 0, static_cast<uint16_t>(100 + i)}, {12, 0, 50}});
    download += "\xFF";
    logger.SetBursts({download}, false);
    logger.SetPieces(64, 1);
    ASSERT_TRUE(logger.Start());
    ASSERT_EQ(kStatusSuccess, NewObdiiAuxInputByTypeName(Wide(logger.Path()), u"PLX", &instance, true));
    ObdiiAuxInput *input = instance.GetImportAuxInput();
    ASSERT_EQ(kStatusSuccess, input->ImportOpen(nullptr));
    // The time limit keeps a lost end byte from hanging the test; the check after the loop then
    // reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!input->ImportIsDone() && std::chrono::steady_clock::now() < deadline) {
        input->ImportRead(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(input->ImportIsDone());
    ASSERT_EQ(25u, g_logged.size());
    ASSERT_EQ(2u, g_logged[24].values.size());
    EXPECT_EQ(PString(u"AUX.PLX.RPM"), g_logged[24].values[0].m_uniqueId);
    // The last raw value is 100 + 24 = 124, and 124 * 19.55 = 2424.2 rpm. Its time is 24 * 100 =
    // 2400 ms.
    EXPECT_NEAR(124 * 19.55, g_logged[24].values[0].m_englishValue, 1e-9);
    EXPECT_EQ(2400u, g_logged[24].values[0].m_timestamp);
    EXPECT_EQ(kStatusSuccess, input->ImportClose());
}

TEST(AuxInputPlx, ReadsAChainOnAPseudoTerminal)
{
    StreamDevice device;
    StartDevice(device, 19200,
                {testsupport::PlxFrame({{0, 0, 1200}, {1, 0, 500}, {4, 1, 300}}),
                 std::string("\x05\x06", 2)},
                20);
    ObdiiInstance instance;
    ASSERT_EQ(kStatusSuccess, NewObdiiAuxInputByTypeName(Wide(device.Path()), u"PLX", &instance, false));
    auto *input = static_cast<ObdiiAuxInputPLX *>(instance.GetAuxInput(0));
    EXPECT_TRUE(ReadUntil(input, [&] { return input->GetSensorCount() == 3; }));
    EXPECT_EQ(300u, input->GetSensorValue(4, 1));
    EXPECT_EQ(kStatusSuccess, input->LoggingStart());
    // Bytes have been read by now, so a total of 0 shows that LoggingStart sets the count back.
    EXPECT_EQ(0u, input->GetByteTotal());
    delete instance.RemoveAuxInput(0);
}

TEST(AuxInputPlx, OtherInterfaceTypesNeverSwitchModes)
{
    ObdiiInstance instance;
    TypedInterface demo(kObdiiInterfaceTypeDemonstration);
    instance.SetInterface(&demo);
    // Without a port argument the input reads through the vehicle interface, which is why the type
    // of that interface matters here.
    ObdiiAuxInputPLX input(&instance);
    input.SwitchToImfdMode();
    EXPECT_FALSE(input.IsInImfdMode());
    EXPECT_EQ(kStatusNotInitialized, input.ReadAndParse());  // the fake has no data port
    instance.SetInterface(nullptr);
}

// ================================================================ Proceiver

TEST(AuxInputProceiver, FramesStoreRecordsFromTheVersionItemOn)
{
    ObdiiAuxInputProceiver input(nullptr, nullptr);
    ObdiiProceiverRecord record;
    // Items are name*instance*value, separated by commas between $ and #. The version item is not
    // stored, so three items leave two records. The lookups use number codes: 1 is RPM and 2 is
    // SPD.
    Feed(input, "$VER*0*1,RPM*0*3500,SPD*0*61.5#");
    ASSERT_EQ(2u, input.GetRecords().size());
    ASSERT_TRUE(input.GetRecord(2, 0, record));
    EXPECT_DOUBLE_EQ(61.5, record.value);
    // Version 2 is not accepted, so the 1000 is ignored and the 3500 of the earlier frame remains.
    Feed(input, "$VER*0*2,RPM*0*1000#");
    ASSERT_TRUE(input.GetRecord(1, 0, record));
    EXPECT_DOUBLE_EQ(3500, record.value);
    // The unknown name ends the reading of the frame, so the valid IAT item behind it is not
    // stored either.
    Feed(input, "$VER*0*1,XYZ*0*1,IAT*0*90#");
    EXPECT_FALSE(input.GetRecord(12, 0, record));
    // A second RPM replaces the first and goes to the end.
    Feed(input, "junk$VER*0*1,rpm*0*4000#");
    ASSERT_EQ(2u, input.GetRecords().size());
    EXPECT_EQ(1u, input.GetRecords().back().sensorCode);
    EXPECT_DOUBLE_EQ(4000, input.GetRecords().back().value);
    // A frame split across reads, and a restart inside a frame.
    Feed(input, "$VER*0*1,MAP*0*");
    // The first # completes the MAP frame from the call before. The next frame is cut off by a new
    // $, so its 99 is dropped and 14.1 is the value stored.
    Feed(input, "12.5#$VER*0*1,AFR*0*99$VER*0*1,AFR*0*14.1#");
    ASSERT_TRUE(input.GetRecord(7, 0, record));
    EXPECT_DOUBLE_EQ(12.5, record.value);
    ASSERT_TRUE(input.GetRecord(11, 0, record));
    EXPECT_DOUBLE_EQ(14.1, record.value);
}

TEST(AuxInputProceiver, BufferWithoutAWholeFrameIsDroppedAt1000Bytes)
{
    ObdiiAuxInputProceiver input(nullptr, nullptr);
    // 999 bytes are still kept. The next one makes 1000, and the whole buffer is dropped,
    // including the $ it began with.
    Feed(input, "$" + std::string(998, 'A'));
    EXPECT_EQ(999u, input.GetBufferedByteCount());
    Feed(input, "A");
    EXPECT_EQ(0u, input.GetBufferedByteCount());
    // Many instances of one sensor: the list stays bounded.
    std::string frame = "$VER*0*1";
    // Each item needs an instance number of its own, because a repeated one would replace its
    // record and the list would not grow.
    for (int i = 0; i < 600; ++i)
        frame += ",RPM*" + std::to_string(i) + "*1";
    Feed(input, frame + "#");
    EXPECT_LE(input.GetRecords().size(), ObdiiAuxInputProceiver::kMaxRecords);
}

TEST(AuxInputProceiver, UdpPeerGetsHeartbeatsAndTheCloseMessage)
{
    testsupport::ProceiverUdpPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.SetFrames("$VER*0*1,RPM*0*2500,BST*0*7.5#");
    // The URL is a global setting and must point to the local peer before the input is made.
    SetObdiiProceiverWifiUrl(Wide(peer.Url()));
    ObdiiInstance instance;
    ASSERT_EQ(kStatusSuccess, NewObdiiAuxInputByTypeName(u"WIFI", u"Proceiver", &instance, false));
    auto *input = static_cast<ObdiiAuxInputProceiver *>(instance.GetAuxInput(0));
    ASSERT_EQ(kStatusSuccess, input->ReadAndParse());
    EXPECT_TRUE(peer.WaitForMessages("$HB#", 1, 5000));
    ObdiiProceiverRecord record;
    EXPECT_TRUE(ReadUntil(input, [&] { return input->GetRecord(5, 0, record); }));
    EXPECT_DOUBLE_EQ(7.5, record.value);
    // Deleting the input is what sends the close message, so the peer has to be alive at this
    // point.
    delete instance.RemoveAuxInput(0);
    EXPECT_TRUE(peer.WaitForMessages("$CL#", 1, 5000));
    SetObdiiProceiverWifiUrl(PString());
    EXPECT_EQ(0, GetObdiiProceiverWifiUrl().Find(u"udp://"));
}

TEST(AuxInputProceiver, ReadsFramesOnAPseudoTerminalWithoutHeartbeats)
{
    StreamDevice device;
    // The frame is cut between two bursts and the IAT item is in the second one. Finding code 12
    // therefore proves that the parts were joined across the gap.
    StartDevice(device, 57600, {"$VER*0*1,RPM*0*3000,", "IAT*0*86#\r\n"}, 10);
    ObdiiInstance instance;
    ASSERT_EQ(kStatusSuccess,
              NewObdiiAuxInputByTypeName(Wide(device.Path()), u"Proceiver", &instance, false));
    auto *input = static_cast<ObdiiAuxInputProceiver *>(instance.GetAuxInput(0));
    ObdiiProceiverRecord record;
    EXPECT_TRUE(ReadUntil(input, [&] { return input->GetRecord(12, 0, record); }));
    EXPECT_DOUBLE_EQ(86, record.value);
    delete instance.RemoveAuxInput(0);
}

} // namespace
