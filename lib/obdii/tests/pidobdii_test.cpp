/*
 * Exercises ObdiiPidObdii without a car: the request bytes it builds, the replies it accepts and
 * decodes, and how it finds the ECUs that support a parameter. The fixture ties one ObdiiInstance
 * to one fake interface. A typical test makes a parameter with MakePid, gives the fake a responder
 * lambda, calls the parameter and then checks the status, the stored value and the messages kept
 * in vehicle.sent. Support bitmaps and ECU-init replies are cached on the instance, so parameters
 * made one after another in a test share them, and the number of sent messages shows whether the
 * cache was used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/xml/pxmltinyxml.h"
#include "fakeobdiiinterface.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "obdii/pids/obdiipidobdii.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An instance with a fake CAN interface and a short response time-out.
class PidObdiiTest : public ::testing::Test
{
protected:
    // Instance and interface must know each other before a test body runs: requests leave through
    // the instance's interface, and replies come back to the instance through the fake. The low
    // time-out matters because several tests wait for replies that never come.
    void SetUp() override
    {
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 20);
        instance.SetInterface(&vehicle);
        vehicle.SetInstance(&instance);
    }
    // The vehicle member is destroyed before the instance, as members go in reverse order of
    // declaration, so the pointer is taken back here while both still exist.
    void TearDown() override { instance.SetInterface(nullptr); }

    // Makes a parameter that is complete enough to send. The start byte, start bit and bit length
    // select the whole first value byte, so a test changes only the fields it is about. Mode $01
    // goes to the functional address 0x7DF, where several ECUs may answer; every other kind goes
    // to the single ECU at 0x7E0.
    std::unique_ptr<ObdiiPidObdii> MakePid(uint32_t kind, uint32_t id)
    {
        auto pid = std::make_unique<ObdiiPidObdii>(&instance);
        pid->SetUniqueId(u"TEST.PID");
        pid->SetPidType(100);
        pid->SetRequestKind(kind);
        pid->SetParameterId(id);
        pid->SetDataType(kObdiiDataTypeUnm);
        pid->SetStartByte(0);
        pid->SetStartBit(7);
        pid->SetBitLength(8);
        // With the whole protocol group valid, the protocol active on the interface is accepted.
        // Tests about protocol choice replace this list.
        PArrayUint32 protocols;
        GetProtocolGroupList(ObdiiProtocol::ALL_OBDII, protocols);
        pid->SetValidProtocols(protocols);
        if (kind == kObdiiRequestMode01) {
            pid->SetFunctionalTarget(true);
            pid->SetTargetAddress(0x7DF);
        } else {
            pid->SetTargetAddress(0x7E0);
        }
        return pid;
    }

    // A vehicle whose ECUs answer Mode $01 bitmap requests from the given tables.
    void AnswerBitmaps(std::vector<std::pair<uint32_t, std::vector<Bytes>>> ecus)
    {
        // The table is captured by value, since the responder is called long after this function
        // has returned and its parameter is gone.
        vehicle.responder = [this, ecus](const ObdiiMessage &request) {
            std::vector<ObdiiMessage> replies;
            if (request.GetDataByte(0) != 0x01)
                return replies;
            // Each matching row gives its own reply, so one request can bring answers from several
            // ECUs, or the same answer twice from one. The row {0x00, 0xBE, 0x1F, 0xA8, 0x13}
            // answers the request 01 00 with 41 00 BE 1F A8 13.
            for (const auto &ecu : ecus) {
                for (const Bytes &bitmap : ecu.second) {
                    if (bitmap[0] == request.GetDataByte(1)) {
                        Bytes data{0x41};
                        data.insert(data.end(), bitmap.begin(), bitmap.end());
                        replies.push_back(vehicle.Reply(ecu.first, data));
                    }
                }
            }
            return replies;
        };
    }

    // Takes byte 1 of each sent message, in sending order. The result is a list of bitmap PIDs
    // only if the test has sent nothing but bitmap requests.
    std::vector<uint32_t> SentBitmapPids() const
    {
        std::vector<uint32_t> pids;
        for (const ObdiiMessage &message : vehicle.sent)
            pids.push_back(message.GetDataByte(1));
        return pids;
    }

    // Declared before the vehicle so that it outlives it; TearDown relies on both being alive.
    ObdiiInstance instance;
    FakeObdiiInterface vehicle;
};

// A leading $ means hexadecimal and plain digits are decimal, so "$22" and "34" give the same
// number. The longer names are packed with the mode in the top byte: $22_xx_01 becomes 0x22000001,
// where the xx place stays zero.
TEST(PidObdiiRequestKinds, TextsOfTheDatabaseColumn)
{
    const struct
    {
        const char16_t *text;
        uint32_t kind;
    } cases[] = {{u"$22_xx_01", 0x22000001},        {u"$2A_01_xx_pad_ff", 0x2A0100FF},
                 {u"$A8_SSM", 0xA8000001},          {u"$AA_GMLAN", 0xAA000001},
                 {u"1", 1},                         {u"$22", 0x22},
                 {u"$2A", 0x2A},                    {u"34", 34}};
    for (const auto &c : cases)
        EXPECT_EQ(c.kind, ObdiiRequestKindFromText(c.text));
}

// Data bytes are counted from the start of the reply, where 0 is the mode echo and 1 the bitmap
// PID, so the bitmap itself fills bytes 2 to 5. PID $0C is the twelfth of its bitmap: offset 11 is
// byte 1, bit 3 from the top, hence data byte 3 and mask 0x80 >> 3 = 0x10. A multiple of 0x20 is
// the last bit of the bitmap before it: $20 belongs to bitmap $00, not to $20.
TEST(PidObdiiSupportBitmaps, PositionOfAPidInTheBitmaps)
{
    const struct
    {
        uint32_t pid;
        uint32_t bitmap;
        uint32_t dataByte;
        uint8_t mask;
    } cases[] = {
        {0x01, 0x00, 2, 0x80}, {0x08, 0x00, 2, 0x01}, {0x0C, 0x00, 3, 0x10},
        {0x20, 0x00, 5, 0x01}, {0x21, 0x20, 2, 0x80}, {0x40, 0x20, 5, 0x01},
        {0x41, 0x40, 2, 0x80}, {0xE1, 0xE0, 2, 0x80}, {0xFF, 0xE0, 5, 0x02},
    };
    for (const auto &c : cases) {
        uint32_t bitmap = 0, dataByte = 0;
        uint8_t mask = 0;
        ASSERT_TRUE(GetMode01SupportPosition(c.pid, bitmap, dataByte, mask)) << c.pid;
        EXPECT_EQ(c.bitmap, bitmap) << c.pid;
        EXPECT_EQ(c.dataByte, dataByte) << c.pid;
        EXPECT_EQ(c.mask, mask) << c.pid;
    }
    uint32_t bitmap = 0, dataByte = 0;
    uint8_t mask = 0;
    // PIDs end at 0xFF, the last one that bitmap $E0 covers, so 0x100 has no position.
    EXPECT_FALSE(GetMode01SupportPosition(0x100, bitmap, dataByte, mask));
}

// Compares the built bytes for each request kind. The SSM case packs three fields into its
// identifier 0x0731FFFF: byte number 07, bit number 3 and the 20-bit address 0x1FFFF. Only the
// address is sent, and a length of 2 asks for 0x01FFFF and the one after it, 0x020000, so the case
// also proves that the increment carries into the top address byte. The padded $2A kind is filled
// with FF up to eight bytes.
TEST_F(PidObdiiTest, RequestBytesOfEveryKind)
{
    const struct
    {
        const char *label;
        uint32_t kind;
        uint32_t id;
        uint32_t pidLength;
        bool freezeFrame;
        Bytes data;
        int32_t type;
    } cases[] = {
        {"Mode $01", kObdiiRequestMode01, 0x0C, 2, false, {0x01, 0x0C}, 1},
        {"Mode $01 freeze frame 3", kObdiiRequestMode01, 0x0C, 2, true, {0x02, 0x0C, 0x03}, 1},
        {"Mode $22", kObdiiRequestMode22, 0x1234, 1, false, {0x22, 0x12, 0x34}, 2},
        {"$22_xx_01", kObdiiRequestMode22Sub01, 0xF190, 1, false, {0x22, 0xF1, 0x90, 0x01}, 2},
        {"Mode $2A", kObdiiRequestMode2A, 0x10, 1, false, {0x2A, 0x01, 0x10}, 2},
        {"$2A_01_xx_pad_ff",
         kObdiiRequestMode2APadded,
         0x10,
         1,
         false,
         {0x2A, 0x01, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         2},
        {"SSM two addresses, bit and byte fields dropped",
         kObdiiRequestSsmRead,
         0x0731FFFF,
         2,
         false,
         {0xA8, 0x00, 0x01, 0xFF, 0xFF, 0x02, 0x00, 0x00},
         2},
        {"GMLAN packet", kObdiiRequestGmlanPacket, 0xFE, 1, false, {0xAA, 0x01, 0xFE}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto pid = MakePid(c.kind, c.id);
        pid->SetPidLength(c.pidLength);
        pid->SetFreezeFrameRequest(c.freezeFrame);
        // The frame number is set in every case, yet it may show up only where the freeze frame
        // flag is on: there the mode byte turns from 01 to 02 and the number 03 follows the PID.
        pid->SetFreezeFrameNumber(3);
        ObdiiMessage message;
        ASSERT_EQ(0u, pid->BuildRequest(message));
        EXPECT_EQ(c.data, DataOf(message));
        EXPECT_EQ(c.type, message.GetMessageType());
        EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, message.GetProtocol());
        // Type 2 is the physically addressed request, whose header carries the ECU address 0x7E0
        // split into 07 and E0. Type 1 is the functional one.
        if (c.type == 2) {
            EXPECT_EQ(0x7E0u, message.GetEcuAddress());
            EXPECT_EQ(0x07, message.GetHeaderByte(2));
            EXPECT_EQ(0xE0, message.GetHeaderByte(3));
        } else {
            EXPECT_EQ(0x7DFu, message.GetEcuAddress()) << "functional header generated";
        }
    }
    // A request kind that is not known must give an error, not a guessed message.
    auto unknown = MakePid(0x55, 1);
    ObdiiMessage message;
    EXPECT_EQ(kStatusNotImplemented, unknown->BuildRequest(message));
}

// The active protocol is used if the parameter lists it, otherwise the first listed one. J1850 VPW
// stands first in the list on purpose: picking the active CAN protocol can then not be confused
// with picking the first entry.
TEST_F(PidObdiiTest, RequestProtocolAndAddressing)
{
    auto pid = MakePid(kObdiiRequestMode22, 0x1234);
    pid->SetExtendedAddress(0x1F0);
    PArrayUint32 protocols;
    protocols.Add(ObdiiProtocol::OBDII_J1850VPW);
    protocols.Add(ObdiiProtocol::OBDII_ISO15765_11BIT_500);
    pid->SetValidProtocols(protocols);

    ObdiiMessage message;
    ASSERT_EQ(0u, pid->BuildRequest(message));
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, message.GetProtocol()) << "active one";
    EXPECT_EQ(0xF0, message.GetExtendedAddress()) << "the low 8 bits";
    EXPECT_EQ(2u, message.GetValidProtocols().GetCount());

    vehicle.SetActiveProtocol(ObdiiProtocol::ISO9141_NO_INIT);
    ASSERT_EQ(0u, pid->BuildRequest(message));
    EXPECT_EQ(ObdiiProtocol::OBDII_J1850VPW, message.GetProtocol()) << "not valid: the first";

    // An SSM read too long for one message is refused instead of cut.
    auto ssm = MakePid(kObdiiRequestSsmRead, 0x100);
    // Every address takes three bytes after two leading ones. 84 addresses make 2 + 84 * 3 = 254
    // bytes and fit; 85 would make 257.
    ssm->SetPidLength(85);
    EXPECT_EQ(kStatusError, ssm->BuildRequest(message));
    ssm->SetPidLength(84);
    EXPECT_EQ(0u, ssm->BuildRequest(message));
    EXPECT_EQ(254u, message.GetDataByteCount());
}

// Start byte 0 is the first byte after the echoed header, and the length of that header depends on
// the kind: two bytes for Mode $01 and $2A, three for a freeze frame and for Mode $22, one for SSM
// and GMLAN packets. For $22_xx_01 the echoed 01 counts as value byte 0, which is why that case
// starts at byte 1. The start bit is the highest bit of the field: from bit 5, three bits of
// 00101000 are 101.
TEST_F(PidObdiiTest, ReplyDecodingByKind)
{
    const struct
    {
        const char *label;
        uint32_t kind;
        uint32_t id;
        bool freezeFrame;
        uint32_t startByte;
        uint32_t startBit;
        uint32_t bitLength;
        Bytes reply;
        uint32_t value;
        uint32_t bits;
    } cases[] = {
        {"Mode $01 engine speed", kObdiiRequestMode01, 0x0C, false, 0, 7, 16,
         {0x41, 0x0C, 0x1A, 0xF8}, 0x1AF8, 16},
        {"freeze frame reads one byte later", kObdiiRequestMode01, 0x0C, true, 0, 7, 16,
         {0x42, 0x0C, 0x00, 0x1A, 0xF8}, 0x1AF8, 16},
        {"Mode $01 bit field", kObdiiRequestMode01, 0x03, false, 1, 5, 3,
         {0x41, 0x03, 0x00, 0b00101000}, 0b101, 3},
        {"Mode $22", kObdiiRequestMode22, 0x1122, false, 0, 7, 8, {0x62, 0x11, 0x22, 0xAB},
         0xAB, 8},
        {"$22_xx_01", kObdiiRequestMode22Sub01, 0x1122, false, 1, 7, 8,
         {0x62, 0x11, 0x22, 0x01, 0xCD}, 0xCD, 8},
        {"Mode $2A", kObdiiRequestMode2A, 0x10, false, 0, 7, 8, {0x6A, 0x10, 0x55}, 0x55, 8},
        {"SSM", kObdiiRequestSsmRead, 0x1000, false, 0, 7, 8, {0xE8, 0x12, 0x34}, 0x12, 8},
        {"GMLAN packet", kObdiiRequestGmlanPacket, 0x10, false, 0, 7, 16, {0x10, 0xAA, 0xBB},
         0xAABB, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        auto pid = MakePid(c.kind, c.id);
        pid->SetFreezeFrameRequest(c.freezeFrame);
        pid->SetStartByte(c.startByte);
        pid->SetStartBit(c.startBit);
        pid->SetBitLength(c.bitLength);
        ASSERT_EQ(kStatusSuccess, pid->DecodeResponse(vehicle.Reply(0x7E8, c.reply)));
        // The value and its bit length are checked separately, because a wrong length can still
        // give the right number when the upper bits are zero.
        EXPECT_EQ(c.value, pid->GetRawValue().GetBytesAsUint32());
        EXPECT_EQ(c.bits, pid->GetRawValue().GetBitLength());
    }
    // A reply that ends before the value is no value: never one with zeros for the missing bytes.
    for (const Bytes &reply : {Bytes{0x41, 0x0C, 0x1A}, Bytes{0x42, 0x0C, 0x00, 0x1A}}) {
        auto pid = MakePid(kObdiiRequestMode01, 0x0C);
        // The flag has to match the mode echo of the reply, 42 or 41. Both replies then hold just
        // one of the two bytes that a 16-bit value needs.
        pid->SetFreezeFrameRequest(reply[0] == 0x42);
        pid->SetBitLength(16);
        EXPECT_EQ(kStatusMessageTooShort, pid->DecodeResponse(vehicle.Reply(0x7E8, reply)));
    }
    auto tooLong = MakePid(kObdiiRequestMode22, 1);
    // The 20 reply bytes would hold 65 bits, so it is the field length that is refused here and
    // not a short reply.
    tooLong->SetBitLength(65);
    EXPECT_EQ(kStatusError, tooLong->DecodeResponse(vehicle.Reply(0x7E8, Bytes(20, 0))));
    auto unknown = MakePid(0x55, 1);
    EXPECT_EQ(kStatusNotImplemented, unknown->DecodeResponse(vehicle.Reply(0x7E8, {0x41, 0x00})));
}

// Scan sends the request, waits for the matching reply and stores the value. The first reply
// carries PID $0C while $0D was asked, so it must be passed over without ending the wait. No
// scaling is set, which is why the English value equals the raw byte 0x37.
TEST_F(PidObdiiTest, SingleReadOutsideACapture)
{
    auto pid = MakePid(kObdiiRequestMode01, 0x0D);
    vehicle.responder = [this](const ObdiiMessage &request) {
        return std::vector<ObdiiMessage>{
            vehicle.Reply(0x7E8, {0x41, 0x0C, 0x99}), // answers another request
            vehicle.Reply(0x7E8, {0x41, request.GetDataByte(1), 0x37}),
        };
    };
    ASSERT_EQ(0u, pid->Scan(false, 0));
    ASSERT_EQ(1u, vehicle.sent.size());
    EXPECT_EQ((Bytes{0x01, 0x0D}), DataOf(vehicle.sent[0]));
    EXPECT_EQ(1u, pid->GetValue().m_type);
    EXPECT_EQ(0x37, pid->GetValue().m_englishValue);

    // These cases reuse the parameter that has just been read, so each failure can also be checked
    // for leaving the earlier 0x37 in place.
    const struct
    {
        const char *label;
        std::vector<Bytes> replies;
        bool sendOk;
        ObdiiStatus status;
    } failures[] = {
        {"no reply keeps asking until the time-out", {}, true, kStatusNoResponse},
        {"negative reply", {{0x7F, 0x01, 0x12}}, true, 203},
        {"send failure", {}, false, 200},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.label);
        vehicle.SetSendOk(c.sendOk);
        // The case is copied into the lambda: the responder stays on the fake after this pass of
        // the loop, when a reference would no longer be valid.
        vehicle.responder = [this, c](const ObdiiMessage &) {
            std::vector<ObdiiMessage> replies;
            for (const Bytes &data : c.replies)
                replies.push_back(vehicle.Reply(0x7E8, data));
            return replies;
        };
        EXPECT_EQ(c.status, pid->Scan(false, 0));
        EXPECT_EQ(0x37, pid->GetValue().m_englishValue) << "the previous value stays";
    }
}

// The expected count tells the interface how many replies to wait for, and -1 means that the
// number is unknown. It is taken from the number of valid ECUs, so two added ECUs give 2. The
// responder reads it because it runs during the send, when the hint has to be in place already.
TEST_F(PidObdiiTest, SendGivesTheExpectedCountHintUnlessAskedNot)
{
    auto pid = MakePid(kObdiiRequestMode01, 0x0D);
    int32_t hint = 0;
    vehicle.responder = [this, &hint](const ObdiiMessage &) {
        hint = vehicle.GetExpectedResponseCount();
        return std::vector<ObdiiMessage>{};
    };
    ASSERT_EQ(kStatusSuccess, pid->SendRequest());
    EXPECT_EQ(-1, hint) << "no valid ECU yet";
    pid->AddValidEcu(0x7E8);
    pid->AddValidEcu(0x7E9);
    ASSERT_EQ(kStatusSuccess, pid->SendRequest());
    EXPECT_EQ(2, hint);
    ObdiiMessage request;
    ASSERT_EQ(0u, pid->BuildRequest(request));
    // The second argument true holds the hint back, although two ECUs are known by now.
    ASSERT_EQ(kStatusSuccess, pid->SendRequestMessage(request, true));
    EXPECT_EQ(-1, hint);
}

// A GMLAN packet has no mode echo: its first byte is the packet identifier. The identifier alone
// is therefore not enough, and the frame must also be marked as mixed mode. A negative response to
// $AA is the exception, as it arrives as an ordinary frame and still has to be recognised.
TEST_F(PidObdiiTest, GmlanPacketAcceptsOnlyItsOwnMixedModeFrame)
{
    auto pid = MakePid(kObdiiRequestGmlanPacket, 0x10);
    ObdiiMessage request;
    ASSERT_EQ(0u, pid->BuildRequest(request));
    const struct
    {
        const char *label;
        Bytes data;
        bool mixedMode;
        ObdiiStatus status;
    } cases[] = {
        {"its packet", {0x10, 0x01}, true, 0},
        {"another packet", {0x11, 0x01}, true, 201},
        {"its identifier, but ISO 15765 framed", {0x10, 0x01}, false, 201},
        {"negative response", {0x7F, 0xAA, 0x31}, false, 203},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ObdiiMessage frame = vehicle.Reply(0x5E8, c.data);
        frame.SetMixedModeCan(c.mixedMode);
        // The frame is handed over before the receive call, so a time-out of 0 is enough to find
        // it.
        vehicle.OnObdiiMessageReceived(frame);
        ObdiiMessage response;
        EXPECT_EQ(c.status, pid->ReceiveResponseMessage(request, response, 0, false));
    }
    // No frame from the cases above may be left over, not even a refused one, or this receive
    // would find it.
    ObdiiMessage response;
    EXPECT_EQ(kStatusNoResponse, pid->ReceiveResponseMessage(request, response, 0, false))
        << "nothing came";
}

// With a scan mode set on the instance, PreScan and PostScan pass the work to it and return its
// status unchanged. PostScan gives back a status that PreScan does not, so a mix-up would show,
// and an empty sent list proves that the parameter did no sending of its own.
TEST_F(PidObdiiTest, ACaptureTakesOverSendingAndReceiving)
{
    class CountingScanMode : public ObdiiScanMode
    {
    public:
        using ObdiiScanMode::ObdiiScanMode;
        ObdiiStatus DefaultObdiiPidPreScan(ObdiiPidObdii *, uint32_t timeoutMs) override
        {
            preTimeout = timeoutMs;
            return kStatusSuccess;
        }
        ObdiiStatus DefaultObdiiPidPostScan(ObdiiPidObdii *, uint32_t) override
        {
            return kStatusMoreProcessingRequired;
        }
        uint32_t preTimeout = 0;
    };
    auto scanMode = std::make_unique<CountingScanMode>(&instance);
    // Ownership moves to the instance in the next line, so a plain pointer is kept for reading the
    // recorded time-out.
    CountingScanMode *mode = scanMode.get();
    instance.SetScanMode(std::move(scanMode));
    auto pid = MakePid(kObdiiRequestMode01, 0x0D);
    EXPECT_EQ(kStatusSuccess, pid->PreScan(123));
    EXPECT_EQ(123u, mode->preTimeout);
    EXPECT_EQ(kStatusMoreProcessingRequired, pid->PostScan(50));
    EXPECT_TRUE(vehicle.sent.empty());
}

// The last bit of a bitmap stands for the PID of the next bitmap. Here 0x13, 0x01 and 0x01 have it
// set and lead on to $20, $40 and $60, where the final 0x00 ends the chain.
TEST_F(PidObdiiTest, BitmapsAreFollowedWhileByteDBitZeroIsSet)
{
    AnswerBitmaps({{0x7E8,
                    {{0x00, 0xBE, 0x1F, 0xA8, 0x13},
                     {0x20, 0x80, 0x00, 0x00, 0x01},
                     {0x40, 0x00, 0x00, 0x00, 0x01},
                     {0x60, 0x00, 0x00, 0x00, 0x00}}}});
    auto pid = MakePid(kObdiiRequestMode01, 0x0C);
    ASSERT_EQ(kStatusSuccess, pid->RequestSupportedPids());
    EXPECT_EQ((std::vector<uint32_t>{0x00, 0x20, 0x40, 0x60}), SentBitmapPids());
    EXPECT_EQ(4u, instance.GetSupportResponseList()->GetCount());
}

// Even bitmap $E0 has its last bit set here. Following it would lead to 0x100, which does not fit
// in the PID byte, so the chain has to end by itself after eight requests.
TEST_F(PidObdiiTest, BitmapRequestsStopAfterE0)
{
    std::vector<Bytes> all;
    for (uint32_t b = 0; b <= 0xE0; b += 0x20)
        all.push_back({static_cast<uint8_t>(b), 0xFF, 0xFF, 0xFF, 0xFF});
    AnswerBitmaps({{0x7E8, all}});
    auto pid = MakePid(kObdiiRequestMode01, 0x0C);
    ASSERT_EQ(kStatusSuccess, pid->RequestSupportedPids());
    EXPECT_EQ((std::vector<uint32_t>{0x00, 0x20, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0}),
              SentBitmapPids());
}

// Silence and a failing send are both tried three times, but they end in different statuses. The
// fake records a message even if its sending fails, so the same count can be checked both times.
TEST_F(PidObdiiTest, BitmapRequestGivesUpAfterThreeAttempts)
{
    auto pid = MakePid(kObdiiRequestMode01, 0x0C);
    EXPECT_EQ(kStatusNoResponse, pid->RequestSupportedPids());
    EXPECT_EQ(3u, vehicle.sent.size());
    vehicle.sent.clear();
    vehicle.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, pid->RequestSupportedPids());
    EXPECT_EQ(3u, vehicle.sent.size());
}

TEST_F(PidObdiiTest, SupportTestLooksUpTheRightBit)
{
    // $00: PIDs $01, $0C and $20 set; $20: PID $21 set.
    AnswerBitmaps({{0x7E8, {{0x00, 0x80, 0x10, 0x00, 0x01}, {0x20, 0x80, 0x00, 0x00, 0x00}}}});
    const struct
    {
        uint32_t pid;
        ObdiiStatus status;
    } cases[] = {{0x00, 0}, {0x01, 0}, {0x02, 402}, {0x0C, 0}, {0x0D, 402}, {0x20, 0},
                 {0x21, 0}, {0x22, 402}, {0x41, 402}, {0x1FF, 402}};
    // PID $00 has no bit of its own and counts as supported. $41 is refused because bitmap $20
    // ends with a clear last bit, so $40 is not asked for, and 0x1FF lies outside the bitmaps
    // altogether. Every pass makes a new parameter, which is why only a cache on the instance can
    // keep the requests down to two.
    for (const auto &c : cases) {
        auto pid = MakePid(kObdiiRequestMode01, c.pid);
        EXPECT_EQ(c.status, pid->IsPidSupportedThroughMode01Pid00()) << c.pid;
    }
    EXPECT_EQ(2u, vehicle.sent.size()) << "the bitmaps are asked once and then shared";
}

// PID $04 is mask 0x10 in the first bitmap byte. ECU 0x7E8 answers twice and 0x7EA has the bit
// clear: all four replies are stored, but only 0x7E8 and 0x7E9 are listed, in order of arrival.
TEST_F(PidObdiiTest, EcusFromTheBitmapsAreListedOnce)
{
    AnswerBitmaps({{0x7E8, {{0x00, 0x10, 0x00, 0x00, 0x00}, {0x00, 0x10, 0x00, 0x00, 0x00}}},
                   {0x7E9, {{0x00, 0x10, 0x00, 0x00, 0x00}}},
                   {0x7EA, {{0x00, 0x00, 0x00, 0x00, 0x00}}}});
    auto pid = MakePid(kObdiiRequestMode01, 0x04);
    PArrayUint32 ecus = pid->GetEcusSupportingThisPidThroughMode01Pid00();
    EXPECT_EQ(4u, instance.GetSupportResponseList()->GetCount());
    ASSERT_EQ(2u, ecus.GetCount());
    EXPECT_EQ(0x7E8u, ecus[0]);
    EXPECT_EQ(0x7E9u, ecus[1]);
}

// Normal validation starts from the bitmaps, aggressive validation from the parameter's own
// request. PID $0D tells them apart: normal mode succeeds with no ECU, as a clear bit is a valid
// answer, while aggressive mode reports that nothing replied.
TEST_F(PidObdiiTest, ValidationModes)
{
    // Bitmaps say $0C is supported by two ECUs and $0D by none.
    AnswerBitmaps({{0x7E8, {{0x00, 0x00, 0x10, 0x00, 0x00}}},
                   {0x7E9, {{0x00, 0x00, 0x10, 0x00, 0x00}}}});
    // A copy of the bitmap responder is taken first, because the new one falls back on it. Calling
    // vehicle.responder from inside would make the lambda call itself.
    auto responder = vehicle.responder;
    vehicle.responder = [this, responder](const ObdiiMessage &request) {
        if (request.GetDataByte(1) != 0x0C)
            return responder(request);
        return std::vector<ObdiiMessage>{vehicle.Reply(0x7E8, {0x41, 0x0C, 0x11}),
                                         vehicle.Reply(0x7E9, {0x41, 0x0C, 0x22})};
    };

    auto clear = MakePid(kObdiiRequestMode01, 0x0D);
    // An ECU from an earlier validation must not survive a clear bit, so one is put in beforehand.
    clear->AddValidEcu(0x7E8);
    clear->SetValidationMode(kObdiiValidationNormal);
    EXPECT_EQ(kStatusSuccess, clear->PrimaryValidate()) << "a clear bit is no error";
    EXPECT_FALSE(clear->IsSupported());

    for (uint32_t mode : {kObdiiValidationNormal, kObdiiValidationAggressive}) {
        SCOPED_TRACE(mode);
        auto pid = MakePid(kObdiiRequestMode01, 0x0C);
        pid->SetValidationMode(mode);
        EXPECT_EQ(kStatusSuccess, pid->PrimaryValidate());
        ASSERT_EQ(2u, pid->GetValidEcuCount());
        EXPECT_TRUE(pid->IsSupported());
        EXPECT_TRUE(pid->IsSupportedByEcus());
        ObdiiRawValue raw;
        // The value 0x22 occurs only in the reply of 0x7E9 to the $0C request, so validation has
        // to keep the raw value of each ECU, in normal mode as well.
        ASSERT_TRUE(pid->GetValidEcuRawValue(0x7E9, raw));
        EXPECT_EQ(0x22, raw.GetByte(0));
    }

    auto aggressiveClear = MakePid(kObdiiRequestMode01, 0x0D);
    aggressiveClear->SetValidationMode(kObdiiValidationAggressive);
    EXPECT_EQ(kStatusNoResponse, aggressiveClear->PrimaryValidate()) << "no reply, no ECU";

    for (uint32_t mode : {0u, 3u}) {
        auto pid = MakePid(kObdiiRequestMode01, 0x0C);
        pid->SetValidationMode(mode);
        EXPECT_EQ(kStatusUnsupportedValidationMode, pid->PrimaryValidate());
    }
}

// Mode $22 has no support bitmap, so even normal validation sends the request itself. A physical
// target gets a single receive, and the negative reply comes first and uses it up. A functional
// target reads on and reaches the positive reply behind it.
TEST_F(PidObdiiTest, AggressiveValidationOfAPhysicalTargetAsksOnce)
{
    int asked = 0;
    vehicle.responder = [this, &asked](const ObdiiMessage &request) {
        ++asked;
        return std::vector<ObdiiMessage>{
            vehicle.Reply(0x7E8, {0x7F, 0x22, 0x78}),
            vehicle.Reply(0x7E8, {0x62, request.GetDataByte(1), request.GetDataByte(2), 0x42})};
    };
    auto pid = MakePid(kObdiiRequestMode22, 0x1234);
    pid->SetValidationMode(kObdiiValidationNormal);
    EXPECT_EQ(kStatusNoResponse, pid->PrimaryValidate())
        << "one receive only, and it was the negative reply";
    EXPECT_EQ(1, asked);

    pid->SetFunctionalTarget(true);
    EXPECT_EQ(kStatusSuccess, pid->PrimaryValidate()) << "a functional target waits on past the negative";
    ASSERT_EQ(1u, pid->GetValidEcuCount());
    EXPECT_EQ(0x7E8u, pid->GetValidEcu(0));
}

// An interface without standard messaging fetches the bitmaps by its own RequestSupportedPids and
// adds them to the instance's list. The parameter then reads its ECUs from that list as usual:
// mask 0x10 is PID $04 from ECU 0x10, and no message goes out.
TEST_F(PidObdiiTest, DeviceInterfacesGiveTheBitmapEcus)
{
    class DeviceInterface : public FakeObdiiInterface
    {
    public:
        ObdiiStatus RequestSupportedPids() override
        {
            ObdiiMessage reply = Reply(0x10, {0x41, 0x00, 0x10, 0x00, 0x00, 0x00});
            reply.SetEcuAddress(0x10);
            GetInstance()->GetSupportResponseList()->Add(reply);
            return kStatusSuccess;
        }
    };
    DeviceInterface device;
    device.SetStandardMessaging(false);
    device.SetInstance(&instance);
    instance.SetInterface(&device);
    auto pid = MakePid(kObdiiRequestMode01, 0x04);
    pid->SetValidationMode(kObdiiValidationNormal);
    EXPECT_EQ(kStatusSuccess, pid->PrimaryValidate());
    ASSERT_EQ(1u, pid->GetValidEcuCount());
    EXPECT_EQ(0x10u, pid->GetValidEcu(0));
    EXPECT_TRUE(device.sent.empty());
    // The device is a local object and is gone before TearDown runs, so the instance must go back
    // to the fixture's interface first.
    instance.SetInterface(&vehicle);
}

// Support for an SSM parameter is one bit in the reply to the ECU-init request BF. The identifier
// names it: 0x03200010 means byte 3, bit 2, address 0x00010. Reply bytes count from 0 with the
// leading FF included, so byte 3 is 00000100 and bit 2 is set. A byte past the end or a bit number
// above 7, such as the A in 0x03A00010, counts as unsupported and is no failure.
TEST_F(PidObdiiTest, SubaruSsmSupportFromTheEcuInitReply)
{
    vehicle.SetActiveProtocol(ObdiiProtocol::SUBARU_SSM);
    PArrayUint32 ssm;
    ssm.Add(ObdiiProtocol::SUBARU_SSM);
    vehicle.responder = [this](const ObdiiMessage &request) {
        std::vector<ObdiiMessage> replies;
        if (request.GetDataByte(0) == 0xBF)
            replies.push_back(vehicle.Reply(0x10, {0xFF, 0x00, 0x00, 0b00000100, 0x80}));
        return replies;
    };
    const struct
    {
        uint32_t id;
        ObdiiStatus status;
    } cases[] = {
        {0x03200010, 0},   // byte 3 bit 2
        {0x03100010, 402}, // byte 3 bit 1
        {0x04700010, 0},   // byte 4 bit 7
        {0x09000010, 402}, // beyond the reply
        {0x03A00010, 402}, // bit number beyond a byte
    };
    for (const auto &c : cases) {
        auto pid = MakePid(kObdiiRequestSsmRead, c.id);
        pid->SetValidProtocols(ssm);
        pid->SetTargetAddress(0x10);
        pid->SetValidationMode(kObdiiValidationNormal);
        EXPECT_EQ(c.status, pid->PrimaryValidate()) << std::hex << c.id;
        EXPECT_EQ(c.status == kStatusSuccess ? 1u : 0u, pid->GetValidEcuCount());
    }
    EXPECT_EQ(1u, vehicle.sent.size()) << "the ECU-init reply is cached";
    EXPECT_EQ((Bytes{0xBF}), DataOf(vehicle.sent[0]));

    // The cached reply has to go first, otherwise it would answer for the silent ECU.
    instance.GetEcuInitResponseList()->Clear();
    vehicle.responder = nullptr;
    auto silent = MakePid(kObdiiRequestSsmRead, 0x03200010);
    silent->SetValidProtocols(ssm);
    silent->SetTargetAddress(0x10);
    EXPECT_EQ(kStatusNoResponse, silent->ValidateSsm());
}

TEST_F(PidObdiiTest, ValidEcusInSettingsXml)
{
    PXmlTinyXml xml(PXml::TextModeUtf8);
    ASSERT_TRUE(xml.NewDocument());
    PXmlElement node = xml.CreateRootElement(u"pid");
    // Writing must replace what the node held before: if this child survived, it would appear in
    // the loop below.
    xml.AppendChildElement(node, u"stale");

    auto pid = MakePid(kObdiiRequestMode01, 0x0C);
    pid->AddValidEcu(0x7E8);
    pid->AddValidEcu(0x18DAF110);
    pid->WriteSettingsXml(xml, node);
    std::vector<std::string> addresses;
    for (PXmlElement child = xml.FirstChildElement(node); child;
         child = xml.NextSiblingElement(node, child)) {
        EXPECT_EQ(PString(u"ecu"), PString(xml.GetNodeName(child)));
        PString addr(xml.GetAttributeTextOrEmpty(child, u"addr"));
        addresses.push_back(std::string(addr.GetLength(), ' '));
        // The addresses are plain hexadecimal digits, so cutting each character down to char loses
        // nothing.
        for (int32_t i = 0; i < addr.GetLength(); ++i)
            addresses.back()[i] = static_cast<char>(*addr[i]);
    }
    EXPECT_EQ((std::vector<std::string>{"7e8", "18daf110"}), addresses);

    // Reading is more lenient than writing: upper case is accepted in the element name and in the
    // digits. An address of 0 and elements with another name are skipped.
    PXmlElement upper = xml.AppendChildElement(node, u"ECU");
    xml.SetAttributeText(upper, u"addr", u"7E9");
    PXmlElement zero = xml.AppendChildElement(node, u"ecu");
    xml.SetAttributeText(zero, u"addr", u"0");
    PXmlElement other = xml.AppendChildElement(node, u"module");
    xml.SetAttributeText(other, u"addr", u"7EA");

    auto reread = MakePid(kObdiiRequestMode01, 0x0C);
    // This ECU is not in the XML and must vanish, since reading replaces the list. The three left
    // are the two written addresses and 0x7E9.
    reread->AddValidEcu(0x123);
    reread->ReadSettingsXml(xml, node);
    ASSERT_EQ(3u, reread->GetValidEcuCount());
    EXPECT_EQ(0x7E8u, reread->GetValidEcu(0));
    EXPECT_EQ(0x18DAF110u, reread->GetValidEcu(1));
    EXPECT_EQ(0x7E9u, reread->GetValidEcu(2));
}

} // namespace
