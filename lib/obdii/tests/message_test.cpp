/*
 * Checks the OBD-II message layer byte by byte, from a single message through raw values cut out
 * of its data to a list of messages. The cases run in memory without an interface: a test builds a
 * message, calls one operation and compares the resulting bytes, counts or status. Larger rule
 * sets are tables of rows walked by a loop, with SCOPED_TRACE naming the row that failed. Tests
 * that expect warnings use a fixture which routes the library's global trace output into one
 * shared vector. That vector has to be emptied before a step whose own trace lines, or lack of
 * them, are being judged.
 */
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiimessagefunctional.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiimessagej2190.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/messages/obdiimessagephysical.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiirawvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ObdiiProtocol;
using Bytes = std::vector<uint8_t>;

// The trace callback has no user pointer, so its lines must land in something reachable from a
// free function. The vector outlives each fixture object, which is why SetUp() empties it.
std::vector<std::u16string> g_lines;

// Copies the text into a string of its own, so the pointer need not stay valid after the call. The
// first argument is ignored, so lines of different levels are mixed in arrival order.
void CollectTrace(uint32_t, const char16_t *text)
{
    g_lines.emplace_back(text);
}

// Collects every trace line of the test at the highest level.
class TracedTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without this, a line left by an earlier test could satisfy Traced() in this one.
        g_lines.clear();
        SetObdiiTraceCallback(CollectTrace);
        SetObdiiTraceLevel(255);
    }
    void TearDown() override
    {
        // Callback and level are global rather than part of the fixture, so they are put back
        // here. Otherwise tests without the fixture would go on filling g_lines.
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
    }
    static bool Traced(const char16_t *start)
    {
        for (const std::u16string &line : g_lines) {
            // With position 0, rfind can match only at index 0, so this is a prefix test.
            // Traced(u"ALERT") therefore finds an alert of whatever wording, but not a line that
            // mentions ALERT further on.
            if (line.rfind(start, 0) == 0)
                return true;
        }
        return false;
    }
};

Bytes Header(const ObdiiMessage &m)
{
    // The range ends at the header's own count, so comparing the result checks length and content
    // together. Leftovers beyond the count have to be checked separately.
    return Bytes(m.GetHeaderBytes(), m.GetHeaderBytes() + m.GetHeaderByteCount());
}

Bytes Data(const ObdiiMessage &m)
{
    return Bytes(m.GetDataBytes(), m.GetDataBytes() + m.GetDataByteCount());
}

// Sets just type, address and data; protocol, header and time stamp keep their initial values, and
// tests that need them set them afterwards. The result of SetDataBytes() is dropped, so more than
// 256 bytes would be refused and leave the message empty. An empty vector passes a count of 0 with
// a pointer that may be null.
ObdiiMessage Make(int32_t type, uint32_t ecu, const Bytes &data)
{
    ObdiiMessage m;
    m.SetMessageType(type);
    m.SetEcuAddress(ecu);
    m.SetDataBytes(static_cast<uint32_t>(data.size()), data.data());
    return m;
}

// Returns the bytes in stored order and ignores the value's byte order, so a 16-bit field 0x1AF8
// held least significant first comes back as F8, 1A.
Bytes RawBytes(const ObdiiRawValue &raw)
{
    Bytes bytes;
    for (uint32_t i = 0; i < raw.GetByteCount(); ++i)
        bytes.push_back(raw.GetByte(i));
    return bytes;
}

// Short names keep the rows of the tables below on one line.
constexpr int32_t F = kObdiiMessageTypeFunctional;
constexpr int32_t P = kObdiiMessageTypePhysical;

} // namespace

TEST(ObdiiMessageTest, NewMessageIsEmptyAndKindsSetTheirType)
{
    ObdiiMessage m;
    EXPECT_EQ(kObdiiMessageTypeNone, m.GetMessageType());
    EXPECT_EQ(0u, m.GetEcuAddress());
    EXPECT_FALSE(m.HasExtendedAddress());
    EXPECT_EQ(0u, m.GetTimestamp());
    EXPECT_FALSE(m.IsMixedModeCan());
    EXPECT_EQ(0u, m.GetHeaderByteCount());
    EXPECT_EQ(0u, m.GetDataByteCount());
    // The count is already 0 here, so this looks past it at the whole buffer: unused bytes must be
    // zero too. ASSERT stops at the first bad byte instead of reporting up to 256 of them.
    for (uint32_t i = 0; i < ObdiiMessage::kMaxDataBytes; ++i)
        ASSERT_EQ(0, m.GetDataBytes()[i]);

    EXPECT_EQ(F, ObdiiMessageFunctional().GetMessageType());
    EXPECT_EQ(P, ObdiiMessagePhysical().GetMessageType());
    ObdiiMessagePhysical toEngine(0x7E0);
    EXPECT_EQ(P, toEngine.GetMessageType());
    EXPECT_EQ(0x7E0u, toEngine.GetEcuAddress());

    ObdiiMessageJ1979 speed(0x01, 0x0D);
    EXPECT_EQ(F, speed.GetMessageType());
    EXPECT_EQ((Bytes{0x01, 0x0D}), Data(speed));
    ObdiiMessageJ1979 built;
    // Setting the PID on an empty message writes byte 1 and so grows the count to 2, leaving a
    // zero in the mode's place. SetMode() then fills byte 0 without moving the PID, so the two
    // setters work in either order.
    built.SetPid(0x0C);
    EXPECT_EQ((Bytes{0x00, 0x0C}), Data(built));
    built.SetMode(0x02);
    EXPECT_EQ((Bytes{0x02, 0x0C}), Data(built));

    // This kind starts out physical, unlike the J1979 one, and setting its mode yields one byte,
    // with no room reserved for a PID.
    ObdiiMessageJ2190 enhanced;
    EXPECT_EQ(P, enhanced.GetMessageType());
    enhanced.SetMode(0x22);
    EXPECT_EQ((Bytes{0x22}), Data(enhanced));
}

TEST(ObdiiMessageTest, ResetClearsEveryField)
{
    // The fields are first given values other than their defaults, or the checks after Reset()
    // would pass even if it did nothing.
    ObdiiMessage m = Make(P, 0x7E8, {0x41, 0x0D, 0x20});
    m.SetExtendedAddress(0xF1);
    m.SetTimestamp(1234);
    m.SetMixedModeCan(true);
    m.SetProtocol(OBDII_ISO15765_11BIT_500);
    m.SetValidProtocols(ALL_OBDII);
    const uint8_t header[] = {0, 0, 7, 0xE8};
    m.SetHeaderBytes(4, header);
    m.Reset();
    EXPECT_EQ(kObdiiMessageTypeNone, m.GetMessageType());
    EXPECT_EQ(0u, m.GetEcuAddress());
    EXPECT_EQ(0, m.GetExtendedAddress());
    EXPECT_EQ(0u, m.GetTimestamp());
    EXPECT_FALSE(m.IsMixedModeCan());
    EXPECT_EQ(0u, m.GetValidProtocols().GetCount());
    EXPECT_EQ(0u, m.GetHeaderByteCount());
    EXPECT_EQ(0, m.GetHeaderByte(3));
    EXPECT_EQ(0u, m.GetDataByteCount());
    // Reads the buffer directly, past the count of 0. This byte held 0x20 before, so it shows that
    // Reset() wipes the storage and does not merely zero the count.
    EXPECT_EQ(0, m.GetDataBytes()[2]);
}

TEST(ObdiiMessageTest, CopyDuplicatesEveryFieldAndTheProtocolArray)
{
    ObdiiMessage original = Make(P, 0x10, {0x22, 0x11, 0x22});
    original.SetValidProtocols(ALL_OBDII);
    original.SetTimestamp(99);
    ObdiiMessage copy(original);
    // Changes the copy and then looks at the original. If both shared one protocol array, the
    // original would show 12 entries as well; it must stay at 11, with its first data byte still
    // 0x22.
    copy.AddValidProtocols(SUBARU_SSM);
    copy.SetDataByte(0, 0x23);
    EXPECT_EQ(11u, original.GetValidProtocols().GetCount());
    EXPECT_EQ(12u, copy.GetValidProtocols().GetCount());
    EXPECT_EQ(0x22, original.GetDataByte(0));
    EXPECT_EQ(99u, copy.GetTimestamp());
    EXPECT_EQ(0x10u, copy.GetEcuAddress());

    ObdiiMessage assigned;
    // Assignment is a separate path from copy construction and must carry over the data and the
    // protocol array as well.
    assigned = original;
    EXPECT_EQ(Data(original), Data(assigned));
    EXPECT_EQ(11u, assigned.GetValidProtocols().GetCount());
}

TEST(ObdiiMessageTest, DataBytesStayWithinTheModel)
{
    ObdiiMessage m;
    EXPECT_EQ(0, m.GetDataByte(0));
    // Writing at index 5 of an empty message extends it to 6 bytes. The later write at index 2
    // lies inside that length and must not shorten it.
    EXPECT_TRUE(m.SetDataByte(5, 0xAB));
    EXPECT_EQ(6u, m.GetDataByteCount());
    EXPECT_TRUE(m.SetDataByte(2, 0x01));
    EXPECT_EQ(6u, m.GetDataByteCount());
    // Index 6 is the first one past the count, and 100000 lies beyond the buffer itself. Both read
    // as 0, so callers may ask for a byte that a short reply does not have.
    EXPECT_EQ(0, m.GetDataByte(6));
    EXPECT_EQ(0, m.GetDataByte(100000));

    // Each byte holds its own index, so a shifted, lost or overwritten byte shows up in the
    // comparison. 256 is the full capacity, which makes the next AddDataByte() and a write at
    // index 256 fail without touching the contents.
    Bytes full(256);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(m.SetDataBytes(256, full.data()));
    EXPECT_FALSE(m.AddDataByte(0xEE));
    EXPECT_EQ(full, Data(m));
    EXPECT_FALSE(m.SetDataByte(256, 1));

    // A longer message is refused whole, never cut to its length modulo 256.
    Bytes longer(257, 0x55);
    EXPECT_FALSE(m.SetDataBytes(257, longer.data()));
    EXPECT_EQ(full, Data(m));

    // Shortening leaves the bytes beyond the new count zero.
    const uint8_t two[] = {0x41, 0x00};
    EXPECT_TRUE(m.SetDataBytes(2, two));
    EXPECT_EQ(0, m.GetDataBytes()[2]);
    EXPECT_EQ(0, m.GetDataBytes()[255]);
    m.ClearDataBytes();
    EXPECT_EQ(0u, m.GetDataByteCount());
    EXPECT_EQ(0, m.GetDataBytes()[0]);
}

TEST(ObdiiMessageTest, HeaderBytesStayWithinTheModel)
{
    ObdiiMessage m;
    const uint8_t five[] = {1, 2, 3, 4, 5};
    // A header holds at most four bytes. Five are refused whole, so the count stays 0 instead of
    // becoming 4.
    EXPECT_FALSE(m.SetHeaderBytes(5, five));
    EXPECT_EQ(0u, m.GetHeaderByteCount());
    EXPECT_TRUE(m.SetHeaderBytes(4, five));
    EXPECT_FALSE(m.AddHeaderByte(9));
    EXPECT_EQ((Bytes{1, 2, 3, 4}), Header(m));
    // Going from four bytes to two must clear the old 3 at index 2. The added 9 then goes directly
    // behind the new end, giving 1, 2, 9.
    EXPECT_TRUE(m.SetHeaderBytes(2, five));
    EXPECT_EQ(0, m.GetHeaderByte(2));
    EXPECT_TRUE(m.AddHeaderByte(9));
    EXPECT_EQ((Bytes{1, 2, 9}), Header(m));
    m.ClearHeaderBytes();
    EXPECT_EQ(0u, m.GetHeaderByteCount());
    EXPECT_EQ(0, m.GetHeaderByte(0));
}

TEST(ObdiiMessageTest, NegativeResponse)
{
    // Only the first data byte decides: a lone 0x7F counts as a negative response, while 0x7F in
    // second place does not.
    EXPECT_TRUE(Make(P, 0, {0x7F, 0x01, 0x12}).IsNegativeResponse());
    EXPECT_TRUE(Make(P, 0, {0x7F}).IsNegativeResponse());
    EXPECT_FALSE(Make(P, 0, {0x41, 0x7F}).IsNegativeResponse());
    ObdiiMessage cleared = Make(P, 0, {0x7F});
    // Emptying the message must also remove the old 0x7F. A check that looked at the first byte of
    // a stale buffer would still report a refusal here.
    cleared.SetDataBytes(0, nullptr);
    EXPECT_FALSE(cleared.IsNegativeResponse());
}

TEST_F(TracedTest, ForgottenProtocolsAreAlerted)
{
    ObdiiMessage m;
    // Reading a protocol setting that was never made returns an empty result and also leaves an
    // alert, so the omission shows up in the trace without stopping the caller.
    EXPECT_EQ(0u, m.GetValidProtocols().GetCount());
    EXPECT_TRUE(Traced(u"ALERT: Somebody forgot to call SetValidProtocols() for this message!"));
    EXPECT_EQ(0u, m.GetProtocol());
    EXPECT_TRUE(Traced(u"ALERT: Somebody forgot to call SetProtocol() for this message!"));

    // The two alerts above must go first, or the emptiness check below could not show that reading
    // properly set protocols is silent.
    g_lines.clear();
    m.SetProtocol(FORD_ISO9141);
    m.SetValidProtocols(FORD_ISO9141);
    EXPECT_EQ(FORD_ISO9141, m.GetProtocol());
    EXPECT_EQ(1u, m.GetValidProtocols().GetCount());
    EXPECT_TRUE(g_lines.empty());

    EXPECT_EQ(kStatusInvalidProtocol, m.SetValidProtocols(INVALID));
    EXPECT_EQ(kStatusSuccess, m.AddValidProtocols(ALL_OBDII));
    // The total afterwards is the same 11 that ALL_OBDII gives on its own, so a protocol that is
    // already listed is not entered a second time.
    EXPECT_EQ(kStatusSuccess, m.AddValidProtocols(OBDII_J1850VPW));
    EXPECT_EQ(11u, m.GetValidProtocols().GetCount());
    PArrayUint32 list;
    list.Add(GM_SWCAN);
    m.SetValidProtocolList(list);
    EXPECT_EQ(list, m.GetValidProtocols());
}

TEST(ObdiiMessageHeader, RequestHeadersPerProtocol)
{
    // One request per row: type, address and data length go in, and the expected header and
    // address come out. ecuAfter matters because a successful functional request writes the target
    // address back into the message, for example 0 becomes 0x33 or 0x7DF. In rows that fail, the
    // address stays as it was.
    struct Case {
        const char *what;
        int32_t type;
        uint32_t ecu;
        uint32_t dataCount;
        uint32_t protocol;
        bool ok;
        Bytes header;
        uint32_t ecuAfter;
    };
    // KWP packs the data length into the low six bits: 0x80 + 3 = 0x83 physical, 0xC0 + 2 = 0xC2
    // functional, so 63 fits and 64 fails. Ford ISO 9141 puts (length + 3) modulo 16 into the high
    // nibble above a 4: 2 bytes give 0x54, and 13 give 16, which wraps to 0x04. SSM has a whole
    // length byte, hence the limit of 255. CAN headers take four bytes, so the 11-bit identifier
    // 0x7E0 becomes 00 00 07 E0. An untyped message passes as physical on ISO 9141 but is refused
    // for Ford ISO 9141.
    const Case cases[] = {
        {"KWP functional", F, 0, 2, OBDII_ISO14230_FAST_INIT, true, {0xC2, 0x33, 0xF1}, 0x33},
        {"KWP physical", P, 0x10, 3, ISO14230_NO_INIT, true, {0x83, 0x10, 0xF1}, 0x10},
        {"KWP longest", P, 0x10, 63, ISO14230_NO_INIT, true, {0xBF, 0x10, 0xF1}, 0x10},
        {"KWP functional longest", F, 0, 63, ISO14230_NO_INIT, true, {0xFF, 0x33, 0xF1}, 0x33},
        {"KWP too long", P, 0x10, 64, ISO14230_NO_INIT, false, {}, 0x10},
        {"KWP functional too long", F, 0, 64, ISO14230_NO_INIT, false, {}, 0},
        {"VPW functional", F, 0, 2, OBDII_J1850VPW, true, {0x68, 0x6A, 0xF1}, 0x6A},
        {"VPW physical", P, 0x10, 2, J1850VPW, true, {0x6C, 0x10, 0xF1}, 0x10},
        {"ISO 9141 functional", F, 0, 2, OBDII_ISO9141_SLOW_INIT, true, {0x68, 0x6A, 0xF1}, 0x6A},
        {"ISO 9141 untyped", 0, 0x11, 2, ISO9141_NO_INIT, true, {0x6C, 0x11, 0xF1}, 0x11},
        {"PWM functional", F, 0, 2, OBDII_J1850PWM, true, {0x61, 0x6A, 0xF1}, 0x6A},
        {"PWM physical", P, 0x10, 2, J1850PWM, true, {0x64, 0x10, 0xF1}, 0x10},
        {"CAN 11 physical", P, 0x7E0, 2, OBDII_ISO15765_11BIT_500, true, {0, 0, 0x07, 0xE0}, 0x7E0},
        {"CAN 11 functional", F, 0, 2, OBDII_ISO15765_11BIT_500, true, {0, 0, 0x07, 0xDF}, 0x7DF},
        {"SW CAN physical", P, 0x241, 2, GM_SWCAN, true, {0, 0, 0x02, 0x41}, 0x241},
        {"SW CAN functional", F, 0, 2, GM_SWCAN, true, {0, 0, 0x07, 0xDF}, 0x7DF},
        {"CAN 29 functional", F, 0, 2, OBDII_ISO15765_29BIT_250, true, {0x18, 0xDB, 0x33, 0xF1},
         0x33},
        {"CAN 29 physical", P, 0x10, 2, ISO15765_29BIT_500, true, {0x18, 0xDA, 0x10, 0xF1}, 0x10},
        {"CAN 29 other physical", P, 0x2A, 2, 0x00000026, true, {0x18, 0xDA, 0x2A, 0xF1}, 0x2A},
        {"Ford ISO 9141 physical", P, 0x10, 2, FORD_ISO9141, true, {0x54, 0x10, 0xF1}, 0x10},
        {"Ford ISO 9141 wraps", P, 0x10, 13, FORD_ISO9141, true, {0x04, 0x10, 0xF1}, 0x10},
        {"Ford ISO 9141 functional", F, 0, 2, FORD_ISO9141, false, {}, 0},
        {"Ford ISO 9141 untyped", 0, 0x10, 2, FORD_ISO9141, false, {}, 0x10},
        {"SSM physical", P, 0x10, 3, SUBARU_SSM, true, {0x80, 0x10, 0xF0, 0x03}, 0x10},
        {"SSM longest", P, 0x10, 255, SUBARU_SSM, true, {0x80, 0x10, 0xF0, 0xFF}, 0x10},
        {"SSM too long", P, 0x10, 256, SUBARU_SSM, false, {}, 0x10},
        {"SSM functional", F, 0, 3, SUBARU_SSM, false, {}, 0},
        {"Ford UBP", P, 0x10, 2, FORD_UBP, false, {}, 0x10},
        {"ISO 9141 to $10", P, 0x10, 2, ISO9141_SLOW_INIT_10, false, {}, 0x10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ObdiiMessage m = Make(c.type, c.ecu, Bytes(c.dataCount, 0x01));
        // Starts from a full header of foreign bytes. A success must replace all four, even where
        // the new header has three, and a failure must leave the header empty rather than stale.
        const uint8_t stale[] = {0xAA, 0xBB, 0xCC, 0xDD};
        m.SetHeaderBytes(4, stale);
        EXPECT_EQ(c.ok, m.GenerateRequestMessageHeaderBytes(c.protocol));
        EXPECT_EQ(c.header, Header(m));
        EXPECT_EQ(c.ecuAfter, m.GetEcuAddress());
        // The length is encoded in some headers, but generating one must not change the data
        // itself.
        EXPECT_EQ(c.dataCount, m.GetDataByteCount());
    }
}

TEST_F(TracedTest, ChoosingTheProtocolForTheHeader)
{
    ObdiiMessageJ1979 request(0x01, 0x0C);
    // The protocol passed in is not used as a fallback: without valid protocols, generation fails
    // even though the active one is known.
    EXPECT_FALSE(request.GenerateHeaderBytes(OBDII_ISO15765_11BIT_500));
    EXPECT_TRUE(Traced(u"ERROR: Failed to generate OBD-II message header bytes (no valid "
                       u"protocols set)!"));

    // One valid protocol is used whatever the interface says is active.
    request.SetValidProtocols(OBDII_ISO14230_FAST_INIT);
    EXPECT_TRUE(request.GenerateHeaderBytes(OBDII_ISO15765_11BIT_500));
    EXPECT_EQ((Bytes{0xC2, 0x33, 0xF1}), Header(request));
    EXPECT_EQ(0x33u, request.GetEcuAddress());

    // Several: the active one, chosen by its message format.
    request.SetValidProtocols(ALL_OBDII);
    // The KWP call above left 0x33 as the address. The functional CAN header must still come out
    // as 0x7DF, so the target follows from the protocol and not from the address left by an
    // earlier call.
    EXPECT_TRUE(request.GenerateHeaderBytes(ISO15765_11BIT_250));
    EXPECT_EQ((Bytes{0, 0, 0x07, 0xDF}), Header(request));
    EXPECT_TRUE(request.GenerateHeaderBytes(ISO14230_NO_INIT));
    EXPECT_EQ((Bytes{0xC2, 0x33, 0xF1}), Header(request));

    g_lines.clear();
    EXPECT_FALSE(request.GenerateHeaderBytes(SUBARU_SSM));
    EXPECT_TRUE(Traced(u"ERROR: Failed to generate OBD-II message header bytes (active protocol "
                       u"not matched)!"));
    // A protocol that cannot be matched fails before the header is touched, so the KWP header of
    // the previous call survives. That differs from a failure inside
    // GenerateRequestMessageHeaderBytes(), which empties the header.
    EXPECT_EQ((Bytes{0xC2, 0x33, 0xF1}), Header(request));

    ObdiiMessagePhysical unknown(0x10);
    // As the single valid protocol, this one passes the selection step. The failure comes one step
    // later, where no header format exists for it, and so it has a trace line of its own.
    unknown.SetValidProtocols(FORD_UBP);
    EXPECT_FALSE(unknown.GenerateHeaderBytes(FORD_UBP));
    EXPECT_TRUE(Traced(u"Unsupported protocol type in GenerateRequestMessageHeaderBytes()\n"));
}

TEST_F(TracedTest, TypeAndEcuAddressFromTheHeader)
{
    // Here ecu is the sender read out of the header. It is the third byte for the three-byte
    // formats and for SSM, the last byte for 29-bit CAN and the whole identifier for 11-bit CAN:
    // 07 E8 gives 0x7E8.
    struct Case {
        uint32_t protocol;
        Bytes header;
        int32_t type;
        uint32_t ecu;
    };
    const Case cases[] = {
        {OBDII_J1850VPW, {0x48, 0x6B, 0x10}, P, 0x10},
        {OBDII_J1850VPW, {0x68, 0x6A, 0xF1}, F, 0xF1},
        {OBDII_J1850PWM, {0x41, 0x6B, 0x10}, P, 0x10},
        {OBDII_ISO9141_SLOW_INIT, {0x48, 0x6B, 0x11}, P, 0x11},
        {OBDII_ISO14230_FAST_INIT, {0x83, 0xF1, 0x10}, P, 0x10},
        {OBDII_ISO14230_FAST_INIT, {0xC2, 0x33, 0xF1}, F, 0xF1},
        {OBDII_ISO15765_11BIT_500, {0x00, 0x00, 0x07, 0xE8}, P, 0x7E8},
        {OBDII_ISO15765_11BIT_500, {0x00, 0x00, 0x07, 0xDF}, F, 0x7DF},
        {GM_SWCAN, {0x00, 0x00, 0x06, 0x41}, P, 0x641},
        {OBDII_ISO15765_29BIT_500, {0x18, 0xDA, 0xF1, 0x10}, P, 0x10},
        {OBDII_ISO15765_29BIT_500, {0x18, 0xDB, 0x33, 0xF1}, F, 0xF1},
        {0x00000026, {0x18, 0xDA, 0xF1, 0x18}, P, 0x18},
        {FORD_ISO9141, {0x54, 0xF1, 0x10}, P, 0x10},
        {SUBARU_SSM, {0x80, 0xF0, 0x10, 0x05}, P, 0x10},
    };
    for (const Case &c : cases) {
        // The cast is needed because a uint8_t would be streamed as a character instead of a
        // number.
        SCOPED_TRACE(testing::Message() << std::hex << c.protocol << " " << int(c.header[2]));
        ObdiiMessage m;
        m.SetHeaderBytes(static_cast<uint32_t>(c.header.size()), c.header.data());
        m.SetMessageTypeFromHeaderBytes(c.protocol);
        m.SetEcuAddressFromHeaderBytes(c.protocol);
        EXPECT_EQ(c.type, m.GetMessageType());
        EXPECT_EQ(c.ecu, m.GetEcuAddress());
    }
    // None of the rows may fall through to the "unimplemented" alerts tested next.
    EXPECT_TRUE(g_lines.empty());

    // Starts with a physical type and address 0x10, so the zeros expected below show that an
    // unsupported protocol resets both fields instead of leaving old values in place.
    ObdiiMessage m = Make(P, 0x10, {});
    m.SetMessageTypeFromHeaderBytes(FORD_UBP);
    m.SetEcuAddressFromHeaderBytes(FORD_UBP);
    EXPECT_EQ(kObdiiMessageTypeNone, m.GetMessageType());
    EXPECT_EQ(0u, m.GetEcuAddress());
    EXPECT_TRUE(Traced(u"ALERT: ObdiiMessage::SetMessageTypeFromHeaderBytes() unimplemented for "
                       u"protocol type 0x21000321!"));
    EXPECT_TRUE(Traced(u"ALERT: ObdiiMessage::SetEcuAddressFromHeaderBytes() unimplemented for "
                       u"protocol type 0x21000321!"));
}

TEST_F(TracedTest, ResponseMatching)
{
    // A reply matches when its first byte is the request's mode plus 0x40 and the further bytes
    // that this mode calls for agree. How many bytes are compared, and where they sit, depends on
    // the mode.
    struct Case {
        const char *what;
        Bytes response;
        Bytes request;
        bool matches;
    };
    // Mode 0x22 expects 0x62 and compares two identifier bytes, so 62 12 35 fails against 22 12
    // 34. For 0x2A, byte 1 of the reply is compared with byte 2 of the request. Mode 0xAA has no
    // reply mode: the first byte must be one of the request's bytes from index 2 on, so 05 and 06
    // match but the 04 at index 1 does not. The sum is not cut to 8 bits: 0xC0 + 0x40 is 0x100,
    // and a reply of 0x00 is no match. A missing byte reads as 0, so a bare 41 answers 01 00.
    const Case cases[] = {
        {"speed", {0x41, 0x0D, 0x20}, {0x01, 0x0D}, true},
        {"other PID", {0x41, 0x0D, 0x20}, {0x01, 0x0C}, false},
        {"negative to speed", {0x7F, 0x01, 0x12}, {0x01, 0x0D}, false},
        {"negative to rpm", {0x7F, 0x01, 0x12}, {0x01, 0x0C}, false},
        {"short reply reads zero", {0x41}, {0x01, 0x00}, true},
        {"short reply other PID", {0x41}, {0x01, 0x0D}, false},
        {"freeze frame", {0x42, 0x02, 0x00}, {0x02, 0x02, 0x00}, true},
        {"vehicle info", {0x49, 0x02, 0x01}, {0x09, 0x02}, true},
        {"vehicle info other", {0x49, 0x04}, {0x09, 0x02}, false},
        {"codes", {0x43, 0x01, 0x33}, {0x03}, true},
        {"clear", {0x44}, {0x04}, true},
        {"tester present", {0x7E}, {0x3E}, true},
        {"identifier", {0x62, 0x12, 0x34, 0x00}, {0x22, 0x12, 0x34}, true},
        {"identifier low byte", {0x62, 0x12, 0x35}, {0x22, 0x12, 0x34}, false},
        {"identifier high byte", {0x62, 0x13, 0x34}, {0x22, 0x12, 0x34}, false},
        {"O2 test", {0x45, 0x01, 0x11}, {0x05, 0x01, 0x11}, true},
        {"periodic definition", {0x6A, 0x05}, {0x2A, 0x01, 0x05}, true},
        {"periodic definition other", {0x6A, 0x01}, {0x2A, 0x01, 0x05}, false},
        {"packet", {0x06, 0x11, 0x22}, {0xAA, 0x04, 0x05, 0x06}, true},
        {"packet first", {0x05}, {0xAA, 0x04, 0x05, 0x06}, true},
        {"packet rate byte", {0x04}, {0xAA, 0x04, 0x05, 0x06}, false},
        {"packet unknown", {0x07}, {0xAA, 0x04, 0x05, 0x06}, false},
        {"no wrap past $FF", {0x00}, {0xC0}, false},
        {"no wrap past $FF 2", {0x3F}, {0xFF}, false},
        {"SSM", {0xE8, 0x00}, {0xA8, 0x00, 0x00, 0x10}, true},
        {"session", {0x50, 0x81}, {0x10, 0x81}, true},
        {"session other", {0x50, 0x85}, {0x10, 0x81}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ObdiiMessage request = Make(P, 0x10, c.request);
        request.SetProtocol(OBDII_ISO15765_11BIT_500);
        ObdiiMessage response = Make(P, 0x7E8, c.response);
        // Request and reply carry different 11-bit CAN protocols on purpose: the message format is
        // compared, not the exact protocol value.
        response.SetProtocol(ISO15765_11BIT_250);
        EXPECT_EQ(c.matches, response.IsResponseToRequest(request));
    }
    // The modes in the table must not end in the fallback that compares the mode byte alone, since
    // that one leaves an alert.
    EXPECT_FALSE(Traced(u"ALERT"));

    // A mode the table does not know is matched by the mode byte alone, with a warning.
    ObdiiMessage request = Make(P, 0x10, {0x21, 0x05});
    request.SetProtocol(OBDII_J1850VPW);
    // 0x61 is 0x21 + 0x40, so the mode fits while the second bytes, 05 and 09, differ. The match
    // is still accepted, and the two alerts are the sign that it is a weak one.
    ObdiiMessage response = Make(P, 0x10, {0x61, 0x09});
    response.SetProtocol(OBDII_J1850VPW);
    EXPECT_TRUE(response.IsResponseToRequest(request));
    EXPECT_TRUE(Traced(u"ALERT: ObdiiMessage::IsResponseToRequest() only validates the mode byte "
                       u"for Mode $21!"));
    EXPECT_TRUE(Traced(u"ALERT: You might want ObdiiMessage::IsResponseToRequest() to check the "
                       u"Pid byte or other bytes for this mode too!"));
}

TEST_F(TracedTest, ResponseMatchingChecksTheBusFirst)
{
    ObdiiMessage request = Make(P, 0x10, {0x01, 0x0D});
    request.SetProtocol(OBDII_ISO15765_11BIT_500);
    // The data would match, so the refusal can come only from the bus: 29-bit against 11-bit CAN.
    ObdiiMessage response = Make(P, 0x10, {0x41, 0x0D});
    response.SetProtocol(OBDII_ISO15765_29BIT_500);
    EXPECT_FALSE(response.IsResponseToRequest(request));
    EXPECT_TRUE(Traced(u"ObdiiMessage::IsResponseToRequest() Active protocols do not match!"));
    EXPECT_TRUE(Traced(u"Active Protocol = 0x41010015 Active Protocol (Request) = 0x41010014!"));

    // A Ford ISO 9141 request is answered on the plain ISO 9141 bus.
    ObdiiMessage ford = Make(P, 0x10, {0x22, 0x11, 0x22});
    // The exception hangs on this list of valid protocols. The active protocol may be either the
    // plain or the Ford one, as the two matches below show.
    ford.SetValidProtocols(FORD_ISO9141);
    ford.SetProtocol(ISO9141_NO_INIT);
    ObdiiMessage reply = Make(P, 0x10, {0x62, 0x11, 0x22});
    reply.SetProtocol(ISO9141_NO_INIT);
    EXPECT_TRUE(reply.IsResponseToRequest(ford));
    ford.SetProtocol(FORD_ISO9141);
    EXPECT_TRUE(reply.IsResponseToRequest(ford));
    // Only the plain ISO 9141 format gets the exception.
    reply.SetProtocol(ISO14230_NO_INIT);
    EXPECT_FALSE(reply.IsResponseToRequest(ford));
    // Takes Ford out of the valid list while the active protocol is still FORD_ISO9141. The
    // formats now differ without the exception applying, so a reply that was accepted above is
    // refused.
    ford.SetValidProtocols(ISO9141_NO_INIT);
    reply.SetProtocol(ISO9141_NO_INIT);
    EXPECT_FALSE(reply.IsResponseToRequest(ford));
}

TEST(ObdiiMessageRawValue, BitFieldExtraction)
{
    // A field begins at startBit of data byte byteIndex, where 7 is the most significant bit, and
    // runs towards bit 0 and on into the following bytes. A field that cannot be read gives no
    // bytes and a bit length of 0.
    struct Case {
        const char *what;
        Bytes data;
        uint32_t byteIndex, startBit, bitLength;
        Bytes bytes; // least significant first
        uint32_t bitsAfter;
    };
    // Worked example: 12 bits from bit 3 of AB CD EF take the low nibble B and then CD, which is
    // 0xBCD, stored as CD, 0B. A 16-bit field at byte 2 needs four data bytes; with three, nothing
    // is returned rather than half a value. 64 bits is the limit even when the field is spread
    // over nine bytes, and start bits above 7 are refused.
    const Case cases[] = {
        {"one byte", {0x41, 0x0D, 0x37}, 2, 7, 8, {0x37}, 8},
        {"rpm", {0x41, 0x0C, 0x1A, 0xF8}, 2, 7, 16, {0xF8, 0x1A}, 16},
        {"high nibble", {0x41, 0x01, 0x83}, 2, 7, 4, {0x08}, 4},
        {"one bit", {0x41, 0x01, 0x83}, 2, 7, 1, {0x01}, 1},
        {"low bit", {0x41, 0x01, 0x83}, 2, 0, 1, {0x01}, 1},
        {"across a byte", {0x41, 0x00, 0x03, 0xC0}, 2, 1, 4, {0x0F}, 4},
        {"12 bits mid byte", {0xAB, 0xCD, 0xEF}, 0, 3, 12, {0xCD, 0x0B}, 12},
        {"last byte exactly", {0x01, 0x02}, 1, 7, 8, {0x02}, 8},
        {"one byte too short", {0x41, 0x0C, 0x1A}, 2, 7, 16, {}, 0},
        {"index past the end", {0x41}, 5, 7, 8, {}, 0},
        {"64 bits", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, 0, 7, 64,
         {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}, 64},
        {"64 bits over 9 bytes", {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF1}, 0, 3, 64,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 64},
        {"65 bits refused", Bytes(12, 0xFF), 0, 7, 65, {}, 0},
        {"start bit 8 refused", Bytes(4, 0xFF), 0, 8, 8, {}, 0},
        {"no bits", {0x41}, 0, 7, 0, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ObdiiMessage m = Make(P, 0, c.data);
        const ObdiiRawValue raw = m.ExtractRawValue(c.byteIndex, c.startBit, c.bitLength, 0);
        EXPECT_EQ(c.bytes, RawBytes(raw));
        EXPECT_EQ(c.bitsAfter, raw.GetBitLength());
        // Holds for the refused rows too, so the byte order alone does not tell whether the
        // extraction worked; the bit length does.
        EXPECT_EQ(ObdiiRawValue::kByteOrderLittleEndian, raw.GetByteOrder());
    }
}

TEST(ObdiiMessageRawValue, TimeOffsetFromTheCaptureStart)
{
    ObdiiMessage m = Make(P, 0, {0x41, 0x0D, 0x37});
    m.SetTimestamp(1700000005000ull);
    // The offset is the message time minus the capture start: 1700000005000 - 1700000002000 =
    // 3000.
    EXPECT_EQ(3000u, m.ExtractRawValue(2, 7, 8, 1700000002000ull).GetTimeOffset());
    // This start lies 1000 after the message. The result is held at 0, where an unsigned
    // subtraction would wrap to a huge offset.
    EXPECT_EQ(0u, m.ExtractRawValue(2, 7, 8, 1700000006000ull).GetTimeOffset());
    // Also for a field that does not fit.
    EXPECT_EQ(3000u, m.ExtractRawValue(3, 7, 8, 1700000002000ull).GetTimeOffset());
    // No capture running: the whole time stamp, kept to 32 bits.
    EXPECT_EQ(static_cast<uint32_t>(1700000005000ull), m.ExtractRawValue(2, 7, 8, 0).GetTimeOffset());
}

TEST(ObdiiRawValueTest, NumbersInBothByteOrders)
{
    const uint8_t bytes[] = {0x12, 0x34};
    ObdiiRawValue raw;
    // The same two bytes give 0x1234 = 4660 read most significant first and 0x3412 = 13330 read
    // the other way round.
    raw.Set(2, bytes, 16, ObdiiRawValue::kByteOrderBigEndian);
    EXPECT_EQ(4660u, raw.GetBytesAsUint32());
    EXPECT_EQ(4660.0, raw.GetBytesAsFloat64());
    raw.Set(2, bytes, 16, ObdiiRawValue::kByteOrderLittleEndian);
    EXPECT_EQ(13330u, raw.GetBytesAsUint32());
    EXPECT_EQ(13330.0, raw.GetBytesAsFloat64());
    raw.Set(2, bytes, 16, 0); // any order but 2 reads least significant first
    EXPECT_EQ(13330u, raw.GetBytesAsUint32());

    const uint8_t six[] = {1, 2, 3, 4, 5, 6};
    raw.Set(6, six, 48, ObdiiRawValue::kByteOrderBigEndian);
    // The 32-bit getter uses the first four stored bytes in either order, so 05 and 06 are
    // ignored, while the floating-point getter takes all six. A 48-bit number fits a double
    // exactly, which is why plain equality can be used.
    EXPECT_EQ(0x01020304u, raw.GetBytesAsUint32());
    EXPECT_EQ(double(0x010203040506ull), raw.GetBytesAsFloat64());
    raw.Set(6, six, 48, ObdiiRawValue::kByteOrderLittleEndian);
    EXPECT_EQ(0x04030201u, raw.GetBytesAsUint32());
    EXPECT_EQ(double(0x060504030201ull), raw.GetBytesAsFloat64());
}

TEST(ObdiiRawValueTest, SignedValues)
{
    // The sign bit is the top bit of bitLength and not of the last stored byte. A bitLength of 0
    // means the full width of the stored bytes.
    struct Case {
        Bytes bytes; // least significant first
        uint32_t bitLength;
        double value;
    };
    // FF 0F is 0xFFF: at 12 bits the sign bit is set and 4095 - 4096 = -1, at 16 bits it is clear
    // and the value stays 4095. In the same way 0x800 at 12 bits is 2048 - 4096 = -2048.
    const Case cases[] = {
        {{0xFF, 0x0F}, 12, -1.0},
        {{0xFF, 0x0F}, 16, 4095.0},
        {{0x00, 0x08}, 12, -2048.0},
        {{0xFF, 0x07}, 12, 2047.0},
        {{0x80}, 8, -128.0},
        {{0x7F}, 8, 127.0},
        {{0x01}, 1, -1.0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 32, -1.0},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0, -1.0},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0, 2147483647.0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 40, -1.0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 40, 549755813887.0},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}, 64, -9223372036854775808.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitLength << " bits " << c.value);
        ObdiiRawValue raw;
        ASSERT_TRUE(raw.Set(static_cast<uint8_t>(c.bytes.size()), c.bytes.data(), c.bitLength,
                            ObdiiRawValue::kByteOrderLittleEndian));
        EXPECT_EQ(c.value, raw.GetBytesAsFloat64Signed());
    }
}

TEST(ObdiiRawValueTest, SetResetAndBounds)
{
    ObdiiRawValue raw;
    EXPECT_EQ(0, raw.GetByteCount());
    EXPECT_EQ(0u, raw.GetBitLength());
    EXPECT_EQ(0u, raw.GetByteOrder());
    EXPECT_EQ(0u, raw.GetTimeOffset());

    const uint8_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Set before the bytes on purpose: the offset has to survive both Set() and Reset(), as the
    // checks for 250 further down show.
    raw.SetTimeOffset(250);
    ASSERT_TRUE(raw.Set(8, eight, 64, ObdiiRawValue::kByteOrderBigEndian));
    EXPECT_EQ(8, raw.GetByte(7));
    EXPECT_EQ(0, raw.GetByte(8));
    EXPECT_EQ(250u, raw.GetTimeOffset());

    raw.Set(2, eight, 16, 1);
    // Byte 2 held 3 from the eight-byte value. After a shorter Set() it must read 0.
    EXPECT_EQ(0, raw.GetByte(2));
    const uint8_t nine[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    // A refused Set() empties the value, unlike ObdiiMessage::SetDataBytes(), which keeps the old
    // contents. Callers must not count on the former value after a failure.
    EXPECT_FALSE(raw.Set(9, nine, 72, 1));
    EXPECT_EQ(0, raw.GetByteCount());
    EXPECT_EQ(0, raw.GetByte(0));

    raw.Set(2, eight, 16, 2);
    raw.Reset();
    EXPECT_EQ(0, raw.GetByteCount());
    EXPECT_EQ(0u, raw.GetBitLength());
    EXPECT_EQ(0u, raw.GetByteOrder());
    EXPECT_EQ(0u, raw.GetBytesAsUint32());
    EXPECT_EQ(250u, raw.GetTimeOffset());
}

TEST(ObdiiMessageListTest, OwnsCopiesInOrder)
{
    ObdiiMessageList list;
    EXPECT_TRUE(list.IsEmpty());
    ObdiiMessage out;
    EXPECT_FALSE(list.FindByEcuAddress(0x7E8, out));

    // One message object is changed and added three times, giving 0x7E8 with 1, 0x7E9 with 9 and
    // 0x7E8 with 7. If the list kept references, the entries would all show the last state.
    ObdiiMessage m = Make(P, 0x7E8, {0x41, 0x00, 1, 2, 3, 4});
    m.SetValidProtocols(ALL_OBDII);
    list.Add(m);
    m.SetEcuAddress(0x7E9);
    m.SetDataByte(2, 9);
    list.Add(m);
    m.SetEcuAddress(0x7E8);
    m.SetDataByte(2, 7);
    list.Add(m);
    m.SetDataByte(2, 0x55); // the list holds copies
    ASSERT_EQ(3u, list.GetCount());
    EXPECT_EQ(1, list.GetAt(0).GetDataByte(2));
    EXPECT_EQ(9, list.GetAt(1).GetDataByte(2));
    EXPECT_EQ(11u, list.GetAt(1).GetValidProtocols().GetCount());

    // Two entries have this address; the earlier one, with 1, must be found.
    ASSERT_TRUE(list.FindByEcuAddress(0x7E8, out));
    EXPECT_EQ(1, out.GetDataByte(2));
    ASSERT_TRUE(list.FindByEcuAddress(0x7E9, out));
    EXPECT_EQ(9, out.GetDataByte(2));
    EXPECT_FALSE(list.FindByEcuAddress(0x7EA, out));

    list.RemoveAt(0);
    // Index 7 is out of range and is ignored, so just the first entry is gone and the count is 2.
    // The search for 0x7E8 then reaches the later entry with 7.
    list.RemoveAt(7);
    ASSERT_EQ(2u, list.GetCount());
    ASSERT_TRUE(list.FindByEcuAddress(0x7E8, out));
    EXPECT_EQ(7, out.GetDataByte(2));
    // Index 2 is now one past the end; GetAt() answers with an empty message.
    EXPECT_EQ(0u, list.GetAt(2).GetDataByteCount());

    list.Clear();
    EXPECT_EQ(0u, list.GetCount());
    list.Add(m); // freed by the destructor
}
