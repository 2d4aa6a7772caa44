#include "obdii/messages/obdiicanframehelper.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiitrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class FakeInterface : public ObdiiInterface {
public:
    FakeInterface() : ObdiiInterface(u"Fake") {}
    uint32_t GetActiveProtocol() override { return ObdiiProtocol::OBDII_ISO15765_11BIT_500; }
};

OBDII_CAN_FRAME Frame(uint32_t id, uint8_t pci, uint16_t length, const Bytes &data)
{
    OBDII_CAN_FRAME frame;
    frame.headerBytes.Add(static_cast<uint8_t>(id >> 24));
    frame.headerBytes.Add(static_cast<uint8_t>(id >> 16));
    frame.headerBytes.Add(static_cast<uint8_t>(id >> 8));
    frame.headerBytes.Add(static_cast<uint8_t>(id));
    frame.pciByte = pci;
    frame.length = length;
    for (uint8_t b : data)
        frame.dataBytes.Add(b);
    return frame;
}

// count bytes counting up from first.
Bytes Counting(uint8_t first, size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

Bytes Data(const ObdiiMessage &m)
{
    return Bytes(m.GetDataBytes(), m.GetDataBytes() + m.GetDataByteCount());
}

// A first frame carries 6 data bytes, a consecutive frame 7.
OBDII_CAN_FRAME First(uint32_t id, uint16_t total, uint8_t from)
{
    return Frame(id, 0x10, total, Counting(from, 6));
}

OBDII_CAN_FRAME Next(uint32_t id, uint8_t pci, uint8_t from)
{
    return Frame(id, pci, 0, Counting(from, 7));
}

struct Delivered {
    uint32_t id;
    Bytes data;
};

std::vector<Delivered> Drain(FakeInterface &obdii)
{
    std::vector<Delivered> out;
    ObdiiMessageList &queue = obdii.GetReceivedMessages();
    while (!queue.IsEmpty()) {
        ObdiiMessage m = queue.GetAt(0);
        queue.RemoveAt(0);
        m.SetEcuAddressFromHeaderBytes(m.GetProtocol());
        out.push_back({m.GetEcuAddress(), Data(m)});
    }
    return out;
}

} // namespace

TEST(CanFrameHelper, SingleFrameTakesItsLengthAndLeavesTheStore)
{
    FakeInterface obdii;
    ObdiiCanFrameHelper helper;
    EXPECT_EQ(0u, helper.ProcessCanFrame(First(0x7E8, 20, 0), &obdii));
    EXPECT_EQ(1u, helper.ProcessCanFrame(Frame(0x7E8, 0x00, 3, {0x41, 0x0D, 0x37, 0, 0, 0, 0}),
                                         &obdii));
    EXPECT_EQ(1u, helper.GetStoredFrameCount());

    ASSERT_EQ(1u, obdii.GetReceivedMessages().GetCount());
    const ObdiiMessage m = obdii.GetReceivedMessages().GetAt(0);
    EXPECT_EQ((Bytes{0x41, 0x0D, 0x37}), Data(m));
    EXPECT_EQ(4u, m.GetHeaderByteCount());
    EXPECT_EQ(0xE8, m.GetHeaderByte(3));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, m.GetProtocol());
    EXPECT_NE(0u, m.GetTimestamp());
    EXPECT_NE(0, obdii.GetLastReceiveTime());

    // A frame carrying fewer bytes than its length gives what it carries.
    EXPECT_EQ(1u, helper.ProcessCanFrame(Frame(0x7E8, 0x00, 7, {0x41, 0x00}), &obdii));
    EXPECT_EQ((Bytes{0x41, 0x00}), Data(obdii.GetReceivedMessages().GetAt(1)));
}

TEST(CanFrameHelper, Reassembly)
{
    const Bytes twenty = [] {
        Bytes b = Counting(0x00, 6);
        Bytes c = Counting(0x10, 7), d = Counting(0x20, 7);
        b.insert(b.end(), c.begin(), c.end());
        b.insert(b.end(), d.begin(), d.begin() + 7);
        return b;
    }();
    struct Case {
        const char *what;
        std::vector<OBDII_CAN_FRAME> frames;
        std::vector<uint32_t> deliveredPerFrame;
        std::vector<Delivered> messages;
        uint32_t storedAfter;
    };
    const Case cases[] = {
        {"first frame and two consecutive frames",
         {First(0x7E8, 20, 0x00), Next(0x7E8, 0x21, 0x10), Next(0x7E8, 0x22, 0x20),
          Next(0x7E8, 0x23, 0x30)},
         {0, 0, 1, 0},
         {{0x7E8, twenty}},
         1},
        {"consecutive frames before their first frame are dropped",
         {Next(0x7E8, 0x21, 0x10), Next(0x7E8, 0x22, 0x20), First(0x7E8, 20, 0x00),
          Next(0x7E8, 0x21, 0x10), Next(0x7E8, 0x22, 0x20)},
         {0, 0, 0, 0, 1},
         {{0x7E8, twenty}},
         0},
        {"a missing frame holds the message until it comes in order",
         {First(0x7E8, 20, 0x00), Next(0x7E8, 0x22, 0x20), Next(0x7E8, 0x21, 0x10),
          Next(0x7E8, 0x22, 0x20)},
         {0, 0, 0, 1},
         {{0x7E8, twenty}},
         0},
        {"other sequence numbers in between are passed over",
         {First(0x7E8, 20, 0x00), Next(0x7E8, 0x21, 0x10), Next(0x7E8, 0x25, 0x90),
          Next(0x7E8, 0x21, 0x90), Next(0x7E8, 0x22, 0x20)},
         {0, 0, 0, 0, 1},
         {{0x7E8, twenty}},
         0},
        {"two ECUs interleaved stay apart",
         {First(0x7E8, 20, 0x00), First(0x7E9, 13, 0x80), Next(0x7E8, 0x21, 0x10),
          Next(0x7E9, 0x21, 0x90), Next(0x7E8, 0x22, 0x20)},
         {0, 0, 0, 1, 1},
         {{0x7E9, [] {
               Bytes b = Counting(0x80, 6), c = Counting(0x90, 7);
               b.insert(b.end(), c.begin(), c.end());
               return b;
           }()},
          {0x7E8, twenty}},
         0},
        {"a second first frame restarts the message",
         {First(0x7E8, 20, 0x00), Next(0x7E8, 0x21, 0x10), First(0x7E8, 8, 0x40),
          Next(0x7E8, 0x21, 0x50)},
         {0, 0, 0, 1},
         {{0x7E8, {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x50, 0x51}}},
         0},
        {"a first frame that holds the whole message",
         {First(0x7E8, 3, 0x00)},
         {1},
         {{0x7E8, {0x00, 0x01, 0x02}}},
         0},
        {"an empty first frame",
         {Frame(0x7E8, 0x10, 0, {})},
         {1},
         {{0x7E8, {}}},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeInterface obdii;
        ObdiiCanFrameHelper helper;
        std::vector<uint32_t> delivered;
        for (const OBDII_CAN_FRAME &frame : c.frames)
            delivered.push_back(helper.ProcessCanFrame(frame, &obdii));
        EXPECT_EQ(c.deliveredPerFrame, delivered);
        const std::vector<Delivered> got = Drain(obdii);
        ASSERT_EQ(c.messages.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.messages[i].id, got[i].id);
            EXPECT_EQ(c.messages[i].data, got[i].data);
        }
        EXPECT_EQ(c.storedAfter, helper.GetStoredFrameCount());
    }
}

TEST(CanFrameHelper, SequenceWrapsAfter2F)
{
    FakeInterface obdii;
    ObdiiCanFrameHelper helper;
    const uint16_t total = 6 + 18 * 7;
    Bytes want = Counting(0, 6);
    EXPECT_EQ(0u, helper.ProcessCanFrame(Frame(0x18DAF110, 0x10, total, want), &obdii));
    uint8_t pci = 0x21;
    for (int i = 0; i < 18; ++i) {
        const Bytes bytes = Counting(static_cast<uint8_t>(0x10 * i), 7);
        want.insert(want.end(), bytes.begin(), bytes.end());
        const uint32_t delivered = helper.ProcessCanFrame(Frame(0x18DAF110, pci, 0, bytes), &obdii);
        EXPECT_EQ(i == 17 ? 1u : 0u, delivered) << i;
        pci = pci == 0x2F ? 0x20 : pci + 1;
    }
    ASSERT_EQ(1u, obdii.GetReceivedMessages().GetCount());
    EXPECT_EQ(want, Data(obdii.GetReceivedMessages().GetAt(0)));
}

TEST(CanFrameHelper, MessagesLongerThanTheModelAreRefusedWhole)
{
    FakeInterface obdii;
    ObdiiCanFrameHelper helper;

    // 256 bytes is the longest message: 6 + 36 × 7 = 258 bytes of frames, the last 2 ignored.
    Bytes want = Counting(0, 6);
    helper.ProcessCanFrame(Frame(0x7E8, 0x11, 256, want), &obdii);
    uint8_t pci = 0x21;
    uint32_t delivered = 0;
    for (int i = 0; i < 36; ++i) {
        const Bytes bytes = Counting(static_cast<uint8_t>(6 + 7 * i), 7);
        want.insert(want.end(), bytes.begin(), bytes.end());
        delivered += helper.ProcessCanFrame(Frame(0x7E8, pci, 0, bytes), &obdii);
        pci = pci == 0x2F ? 0x20 : pci + 1;
    }
    EXPECT_EQ(1u, delivered);
    want.resize(256);
    ASSERT_EQ(1u, obdii.GetReceivedMessages().GetCount());
    EXPECT_EQ(want, Data(obdii.GetReceivedMessages().GetAt(0)));
    obdii.ClearReceivedMessages();

    // One byte more, or a 12-bit length, never delivers a cut message; the refused first frame
    // still restarts its sender.
    for (uint16_t total : {uint16_t(257), uint16_t(0x0FFF)}) {
        SCOPED_TRACE(total);
        helper.ProcessCanFrame(Next(0x7E8, 0x21, 0), &obdii);
        EXPECT_EQ(0u, helper.ProcessCanFrame(Frame(0x7E8, 0x11, total, Counting(0, 6)), &obdii));
        EXPECT_EQ(0u, helper.GetStoredFrameCount());
        pci = 0x21;
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(0u, helper.ProcessCanFrame(Next(0x7E8, pci, 0), &obdii));
            pci = pci == 0x2F ? 0x20 : pci + 1;
        }
        helper.Clear();
    }
    EXPECT_EQ(0u, obdii.GetReceivedMessages().GetCount());

    // A single frame that claims and carries more than a message holds, and an identifier of more
    // than 4 bytes, are dropped.
    EXPECT_EQ(0u, helper.ProcessCanFrame(Frame(0x7E8, 0x00, 300, Bytes(300, 0x41)), &obdii));
    OBDII_CAN_FRAME wide = Frame(0x7E8, 0x00, 2, {0x41, 0x00});
    wide.headerBytes.Add(0x00);
    EXPECT_EQ(0u, helper.ProcessCanFrame(wide, &obdii));
    EXPECT_EQ(0u, obdii.GetReceivedMessages().GetCount());
}

TEST(CanFrameHelper, UnrelatedFramesDoNotGrowTheStoreWithoutEnd)
{
    FakeInterface obdii;
    ObdiiCanFrameHelper helper;

    // Another sender's message in progress survives a flood from one sender.
    helper.ProcessCanFrame(First(0x7E9, 20, 0x00), &obdii);
    for (int i = 0; i < 5000; ++i)
        helper.ProcessCanFrame(Next(0x7E8, static_cast<uint8_t>(0x20 + i % 16), 0), &obdii);
    EXPECT_LE(helper.GetStoredFrameCount(), ObdiiCanFrameHelper::kMaxStoredFramesPerSender + 1);
    helper.ProcessCanFrame(Next(0x7E9, 0x21, 0x10), &obdii);
    EXPECT_EQ(1u, helper.ProcessCanFrame(Next(0x7E9, 0x22, 0x20), &obdii));

    // Frames from ever new identifiers are bounded as a whole.
    for (uint32_t id = 0; id < 20000; ++id) {
        helper.ProcessCanFrame(Next(0x18DA0000 + id, 0x21, 0), &obdii);
        helper.ProcessCanFrame(First(0x18DB0000 + id, 100, 0), &obdii);
    }
    EXPECT_LE(helper.GetStoredFrameCount(), ObdiiCanFrameHelper::kMaxStoredFrames);
    EXPECT_GT(helper.GetStoredFrameCount(), 0u);

    // The newest messages still assemble.
    helper.ProcessCanFrame(First(0x7E8, 13, 0x00), &obdii);
    EXPECT_EQ(1u, helper.ProcessCanFrame(Next(0x7E8, 0x21, 0x10), &obdii));

    helper.Clear();
    EXPECT_EQ(0u, helper.GetStoredFrameCount());
    helper.ProcessCanFrame(First(0x7E8, 13, 0x00), &obdii); // freed by the destructor
}

namespace {

std::vector<std::u16string> g_lines;

void CollectTrace(uint32_t, const char16_t *text)
{
    g_lines.emplace_back(text);
}

} // namespace

TEST(CanFrameHelper, FramesAreDumpedAtDriverTraceLevel)
{
    g_lines.clear();
    SetObdiiTraceCallback(CollectTrace);
    SetObdiiTraceLevel(7);
    FakeInterface obdii;
    ObdiiCanFrameHelper helper;
    helper.ProcessCanFrame(Frame(0x7E8, 0x10, 0x14, {0x49, 0x02}), &obdii);
    SetObdiiTraceLevel(6);
    helper.ProcessCanFrame(Frame(0x7E8, 0x00, 2, {0x41, 0x00}), &obdii);
    SetObdiiTraceCallback(nullptr);
    SetObdiiTraceLevel(0);

    const std::vector<std::u16string> want = {
        u"ObdiiCanFrameHelper::ProcessCanFrame()\n",
        u"\tDumping OBDII_CAN_FRAME:\n",
        u"\t\tHeader Bytes: $00 $00 $07 $E8 \n",
        u"\t\tPCI Byte: $10\n",
        u"\t\tLength Byte: $14\n",
        u"\t\tData Bytes: $49 $02 \n",
        u"Received OBD-II message: $00 $00 $07 $E8 $41 $00\n",
    };
    EXPECT_EQ(want, g_lines);
}

TEST(CanFrameHelper, NoInterfaceDeliversNothing)
{
    ObdiiCanFrameHelper helper;
    EXPECT_EQ(0u, helper.ProcessCanFrame(Frame(0x7E8, 0x00, 2, {0x41, 0x00}), nullptr));
    EXPECT_EQ(0u, helper.ProcessCanFrame(First(0x7E8, 3, 0), nullptr));
    EXPECT_EQ(0u, helper.GetStoredFrameCount());
}
