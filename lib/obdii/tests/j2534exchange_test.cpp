// The J2534 driver's message filters and message exchange against the fake library: requests and
// answers through the interface base, segmentation, indications, batches, counts and sizes a
// library gets wrong, the three filter requests of the core, mixed-mode CAN and extended
// addressing.
#include <gtest/gtest.h>

#include "j2534support.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"

using namespace j2534test;

namespace {

// One build of the fake library together with the Abi value that the device list must declare for
// it. Path and abi have to match, since they decide the record layout that driver and library
// share.
struct Variant {
    const char *name;
    const char *path;
    const char *abi;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages;
// without it the parameter would appear as raw bytes.
void PrintTo(const Variant &variant, std::ostream *os)
{
    *os << variant.name;
}

// Each J2534ExchangeTest case runs once for every row, so a new layout needs only a new row.
const Variant kAbis[] = {
    {"Uint32", FAKEJ2534_PATH, "uint32"},
    {"Ulong", FAKEJ2534_ULONG_PATH, "ulong"},
};

// Copies the payload without header bytes, so that it can be compared with a byte list in one
// step.
std::vector<uint8_t> DataOf(const ObdiiMessage &m)
{
    return std::vector<uint8_t>(m.GetDataBytes(), m.GetDataBytes() + m.GetDataByteCount());
}

// Builds a request to all ECUs. It is marked valid for all OBD-II protocols, so the same helper
// serves the CAN and the J1850 connections.
ObdiiMessageJ1979 Functional(uint8_t mode, uint8_t pid)
{
    ObdiiMessageJ1979 request(mode, pid);
    request.SetMessageType(kObdiiMessageTypeFunctional);
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    return request;
}

class J2534ExchangeTest : public J2534Fixture, public ::testing::WithParamInterface<Variant>
{
protected:
    void SetUp() override
    {
        J2534Fixture::SetUp();
        fake = std::make_unique<FakeJ2534>(GetParam().path);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // fake without checking it.
        ASSERT_TRUE(fake->IsLoaded());
        // The list holds one device only, so the driver takes it without a prompt; this fixture
        // registers no selection callback.
        WriteUserList(Device0404("Fake", "FakeLink", "Fake Co", GetParam().path, GetParam().abi));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base is torn down while the fake still exists, and only then
        // is the fake released.
        J2534Fixture::TearDown();
        fake.reset();
    }
    // Scripts one ECU's reply. The address is the identifier the ECU answers with, such as 0x7E8,
    // not the one it is asked on.
    void Answer(uint32_t bus, uint32_t address, std::vector<uint8_t> request,
                std::vector<uint8_t> answer)
    {
        fake->SetAnswer(bus, address, request.data(), static_cast<uint32_t>(request.size()),
                        answer.data(), static_cast<uint32_t>(answer.size()));
    }
    void Connect11()
    {
        // The ECU must be on the bus before the open, because opening is what finds the responders
        // and starts the filter for 0x7E8 and 0x7E0 that later tests build on.
        fake->AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
        ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    }
    std::unique_ptr<FakeJ2534> fake;
};

TEST_P(J2534ExchangeTest, Mode01RoundTripThroughTheInterfaceBase)
{
    Connect11();
    Answer(kFakeJ2534BusCan11, 0x7E8, {0x01, 0x0C}, {0x41, 0x0C, 0x1A, 0xF8});
    ObdiiMessageJ1979 request = Functional(0x01, 0x0C);
    ASSERT_TRUE(driver->SendObdiiMessage(request, true));
    // Journal fields are channel 258, one message, timeout 0, protocol 6, flags 64 and the bytes.
    // The first four bytes are the identifier 0x7DF of a functional request, followed by mode 01
    // and PID 0C.
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 258 1 0 6 64 000007DF010C"));
    ObdiiMessage reply;
    ASSERT_TRUE(driver->ReceiveResponseToRequest(request, reply, 300));
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x0C, 0x1A, 0xF8}), DataOf(reply));
    // On CAN the header is the identifier as four bytes, most significant first: 0x7E8 arrives as
    // 00 00 07 E8, which makes byte 3 E8.
    ASSERT_EQ(4u, reply.GetHeaderByteCount());
    EXPECT_EQ(0xE8, reply.GetHeaderByte(3));
    EXPECT_EQ(0x7E8u, reply.GetEcuAddress());
    EXPECT_EQ(ObdiiProtocol::OBDII_ISO15765_11BIT_500, reply.GetProtocol());
}

TEST_P(J2534ExchangeTest, SegmentedAnswersArriveWholeAndIndicationsAreSkipped)
{
    Connect11();
    // Three leading bytes and 17 characters make 20 data bytes, too many for a single CAN frame.
    // The library joins the segments, and the driver must deliver one message.
    std::vector<uint8_t> vin = {0x49, 0x02, 0x01};
    for (char c : std::string("1FAKEVIN000000001"))
        vin.push_back(static_cast<uint8_t>(c));
    Answer(kFakeJ2534BusCan11, 0x7E8, {0x09, 0x02}, vin);
    // The indication record has to be passed over without ending the wait, or the real answer
    // behind it would be lost.
    fake->SetIndications(1);
    ObdiiMessageJ1979 request = Functional(0x09, 0x02);
    ASSERT_TRUE(driver->SendObdiiMessage(request, true));
    ObdiiMessage reply;
    ASSERT_TRUE(driver->ReceiveResponseToRequest(request, reply, 300));
    EXPECT_EQ(vin, DataOf(reply));
    EXPECT_TRUE(Traced("we're not returning indications"));
}

TEST_P(J2534ExchangeTest, BatchesOfTenAreFollowedByAnotherAtOnce)
{
    // 0x10 up to but not including 0x1C gives 12 ECUs, two more than one batch read can return.
    for (uint32_t ecu = 0x10; ecu < 0x1C; ++ecu)
        fake->AddEcu(kFakeJ2534BusCan29, ecu, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_29BIT_500));
    ASSERT_EQ(12u, driver->GetCanEcuTable().GetCount());
    ObdiiMessageJ1979 request = Functional(0x01, 0x00);
    ASSERT_TRUE(driver->SendObdiiMessage(request, true));
    ASSERT_TRUE(driver->CollectReceivedMessages(100));
    EXPECT_EQ(12u, driver->GetBufferedMessages().GetCount());
    // A full batch of 10 hints at more, so a second read with timeout 0 must follow to fetch the
    // other 2. The closing newline keeps the pattern from matching a longer timeout such as 05.
    EXPECT_GE(fake->JournalCount("PassThruReadMsgs 258 10 0\n"), 2u);
}

TEST_P(J2534ExchangeTest, CountsAndSizesTheLibraryGetsWrongAreNotTrusted)
{
    Connect11();
    Answer(kFakeJ2534BusCan11, 0x7E8, {0x01, 0x0D}, {0x41, 0x0D, 0x37});
    // The 300 data bytes are more than an ObdiiMessage accepts, which the last part of this test
    // needs.
    Answer(kFakeJ2534BusCan11, 0x7E8, {0x01, 0x0E}, std::vector<uint8_t>(300, 0x41));
    ObdiiMessage reply;

    // More messages reported than asked for.
    fake->SetReadCountExcess(5);
    ObdiiMessageJ1979 speed = Functional(0x01, 0x0D);
    ASSERT_TRUE(driver->SendObdiiMessage(speed, true));
    ASSERT_TRUE(driver->ReceiveResponseToRequest(speed, reply, 300));
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x0D, 0x37}), DataOf(reply));
    // One message was asked for and 1 + 5 = 6 are reported. The driver has to go by its own
    // request size, since reading six records would run past its buffer.
    EXPECT_TRUE(Traced("PassThruReadMsgs() reported 6 messages where 1 "));
    fake->SetReadCountExcess(0);

    // A DataSize beyond the record.
    fake->SetOversizeNext(5000);
    // The same request succeeded above, so the failure that follows comes from the wrong DataSize
    // alone.
    ASSERT_TRUE(driver->SendObdiiMessage(speed, true));
    EXPECT_FALSE(driver->ReceiveResponseToRequest(speed, reply, 100));
    EXPECT_TRUE(Traced("Dropping a received record with DataSize 5000"));

    // More data than a message holds: dropped, not cut.
    ObdiiMessageJ1979 big = Functional(0x01, 0x0E);
    ASSERT_TRUE(driver->SendObdiiMessage(big, true));
    EXPECT_FALSE(driver->ReceiveResponseToRequest(big, reply, 100));
    EXPECT_TRUE(Traced("Dropping a received message of 300 data bytes"));
}

TEST_P(J2534ExchangeTest, NothingPendingIsOneWaitingReadNotASpin)
{
    Connect11();
    ObdiiMessage reply;
    EXPECT_FALSE(driver->ReceiveObdiiMessage(reply, 50));
    // The whole timeout is spent inside one library call of 50 ms. Polling with short reads would
    // raise this count, and a batch read makes sense only after something has arrived.
    EXPECT_EQ(1u, fake->JournalCount("PassThruReadMsgs 258 1 50\n"));
    EXPECT_EQ(0u, fake->JournalCount("PassThruReadMsgs 258 10 0\n"));
}

TEST_P(J2534ExchangeTest, FlowControlFilterRequests)
{
    Connect11();
    // Opening the connection already starts filters, so later checks compare with this count and
    // not with zero.
    const size_t before = fake->JournalCount("PassThruStartMsgFilter");
    // The responder's filter is recorded: the same pair costs no call, another second value is
    // refused without one.
    EXPECT_EQ(kStatusSuccess, driver->AddFlowControlFilter(0x7E8, 0x7E0));
    // A responder can have only one flow-control identifier: 0x7E8 is tied to 0x7E0, so 0x7E1 is
    // turned down.
    EXPECT_EQ(kStatusInvalidMessageFilter, driver->AddFlowControlFilter(0x7E8, 0x7E1));
    EXPECT_EQ(before, fake->JournalCount("PassThruStartMsgFilter"));
    // A new pair does reach the library, with filter type 3 and a mask of all ones that compares
    // the full identifier.
    EXPECT_EQ(kStatusSuccess, driver->AddFlowControlFilter(0x7EA, 0x7E2));
    EXPECT_TRUE(fake->JournalHas(
        "PassThruStartMsgFilter 258 3 6 64 mask=FFFFFFFF pattern=000007EA flow=000007E2"));
    // The device refuses a flow-control identifier that is taken.
    EXPECT_EQ(kStatusInvalidMessageFilter, driver->AddFlowControlFilter(0x7EB, 0x7E2));

    // A physical request needs a filter for its target; a functional one does not.
    ObdiiMessageJ1979 physical(0x01, 0x00);
    physical.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    physical.SetMessageType(kObdiiMessageTypePhysical);
    physical.SetEcuAddress(0x7E3);
    // No filter was started with 0x7E3 as its flow value. Without one the library could not handle
    // flow control for the reply, so the driver refuses to send.
    EXPECT_FALSE(driver->SendObdiiMessage(physical, true));
    EXPECT_TRUE(Traced("We don't have any filters set up to talk to the target ECU in this message!"));
    // 0x7E0 passes because the open started its filter; the request then carries this identifier
    // in place of 0x7DF.
    physical.SetEcuAddress(0x7E0);
    EXPECT_TRUE(driver->SendObdiiMessage(physical, true));
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 258 1 0 6 64 000007E00100"));
    driver->CloseConnection();

    // Not an ISO 15765 channel.
    fake->AddEcu(kFakeJ2534BusKLine, 0x10, 0);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_J1850VPW));
    // All three filter requests are specific to ISO 15765 and are refused on the channel type,
    // even for the pair that was accepted earlier.
    EXPECT_EQ(kStatusInvalidProtocol, driver->AddFlowControlFilter(0x7E8, 0x7E0));
    EXPECT_EQ(kStatusInvalidProtocol, driver->AddPassMixedModeFilter(0x123, 0x7FF));
    EXPECT_EQ(kStatusInvalidProtocol, driver->AddFlowControlExtendedAddressFilter(1, 2));
    ObdiiMessageJ1979 request = Functional(0x01, 0x00);
    ASSERT_TRUE(driver->SendObdiiMessage(request, true));
    // The new channel is 259 with protocol 1 and flags 0. The header is now the three bytes 68 6A
    // F1, followed by the data 01 00.
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 259 1 0 1 0 686AF10100"));
    ObdiiMessage reply;
    ASSERT_TRUE(driver->ReceiveResponseToRequest(request, reply, 300));
    EXPECT_EQ(3u, reply.GetHeaderByteCount());
    EXPECT_EQ(0x10u, reply.GetEcuAddress());
}

TEST_P(J2534ExchangeTest, TheFirstMixedModeFilterSwitchesMixedModeOnAndRestartsTheFilters)
{
    Connect11();
    ObdiiMessage raw;
    raw.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    raw.SetMixedModeCan(true);
    // A mixed-mode message takes its identifier, here 0x123, from the header bytes.
    const uint8_t header[] = {0x00, 0x00, 0x01, 0x23};
    raw.SetHeaderBytes(4, header);
    raw.AddDataByte(0x55);
    EXPECT_FALSE(driver->SendObdiiMessage(raw, false));
    EXPECT_TRUE(Traced("This message requires mixed-mode CAN, but we don't have it enabled!"));

    // This one call has a fixed order: switch mixed mode on, clear the filters, start the earlier
    // ones again, then add the new pass filter. Without the restart the clearing would cost the
    // connection its flow-control filters.
    ASSERT_EQ(kStatusSuccess, driver->AddPassMixedModeFilter(0x123, 0x7FF));
    EXPECT_EQ(1u, driver->GetCanMixedFormat());
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl SET_CONFIG 32768=1"));
    EXPECT_TRUE(fake->JournalHas("PassThruIoctl 258 10"));
    // The pair 0x7E8 and 0x7E0 appears twice, once from the open and once from the restart.
    EXPECT_EQ(2u, fake->JournalCount("pattern=000007E8 flow=000007E0"));
    // A pass filter has type 1, protocol 5 for plain CAN and no flow part; mask 7FF compares all
    // 11 identifier bits.
    EXPECT_TRUE(fake->JournalHas("PassThruStartMsgFilter 258 1 5 64 mask=000007FF pattern=00000123 flow=-"));
    EXPECT_TRUE(Traced("MIXED-MODE CAN FILTER BUG WORKAROUND APPLIED SUCCESSFULLY!"));

    const size_t filters = fake->JournalCount("PassThruStartMsgFilter");
    EXPECT_EQ(kStatusSuccess, driver->AddPassMixedModeFilter(0x124, 0x7FF));
    // With mixed mode on, another filter costs exactly one library call, and the switch and
    // restart are not repeated.
    EXPECT_EQ(filters + 1, fake->JournalCount("PassThruStartMsgFilter"));
    EXPECT_EQ(kStatusSuccess, driver->AddPassMixedModeFilter(0x123, 0x7FF));
    // A recorded identifier with another mask is refused, while the same identifier and mask
    // succeed without a call.
    EXPECT_EQ(kStatusInvalidMessageFilter, driver->AddPassMixedModeFilter(0x123, 0x700));
    EXPECT_EQ(filters + 1, fake->JournalCount("PassThruStartMsgFilter"));
    EXPECT_EQ(1u, fake->JournalCount("SET_CONFIG 32768=1"));

    // Raw frames go out as CAN and come back flagged.
    EXPECT_TRUE(driver->SendObdiiMessage(raw, false));
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 258 1 0 5 64 0000012355"));
    // In ISO 15765 the leading 03 would be a length byte. A raw frame must keep it, so all four
    // bytes are expected back as data.
    const uint8_t frame[] = {0x03, 0x7F, 0x22, 0x11};
    fake->InjectRawFrame(0x123, frame, sizeof(frame));
    ObdiiMessage received;
    ASSERT_TRUE(driver->ReceiveObdiiMessage(received, 100));
    EXPECT_TRUE(received.IsMixedModeCan());
    EXPECT_EQ(0x23, received.GetHeaderByte(3));
    EXPECT_EQ((std::vector<uint8_t>{0x03, 0x7F, 0x22, 0x11}), DataOf(received));
}

TEST_P(J2534ExchangeTest, MixedModeThatCannotBeSwitchedOnGives113)
{
    Connect11();
    // The key names the function, the ioctl number 2 and the parameter 32768, so only the attempt
    // to set the mixed-mode parameter fails, with error 8.
    fake->SetFailure("PassThruIoctl:2:32768", 8);
    EXPECT_EQ(kStatusDiagnosticProtocolNotSupported, driver->AddPassMixedModeFilter(0x123, 0x7FF));
    // The recorded mode must stay off after the failure, or later raw messages would be sent on a
    // channel that cannot carry them.
    EXPECT_EQ(0u, driver->GetCanMixedFormat());
}

TEST_P(J2534ExchangeTest, ExtendedAddressingOnBothSides)
{
    fake->AddEcu(kFakeJ2534BusCan11, 0x7E8, 0);
    fake->AddEcu(kFakeJ2534BusCan11, 0x7E9, 0x05);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_11BIT_500));
    // Each value is the identifier shifted left by 8 bits plus the address byte: 0x7E9 and 0x05
    // give 0x7E905.
    EXPECT_EQ(kStatusSuccess,
              driver->AddFlowControlExtendedAddressFilter(0x000007E905ull, 0x000007E105ull));
    // Mask, pattern and flow are five bytes long, as the address byte is compared as well. The
    // flags are 192, which is the usual 64 plus 128 for the extended address.
    EXPECT_TRUE(fake->JournalHas(
        "PassThruStartMsgFilter 258 3 6 192 mask=FFFFFFFFFF pattern=000007E905 flow=000007E105"));
    const size_t filters = fake->JournalCount("PassThruStartMsgFilter");
    EXPECT_EQ(kStatusSuccess,
              driver->AddFlowControlExtendedAddressFilter(0x000007E905ull, 0x000007E105ull));
    // Same receiving value but flow address 06 in place of 05: refused from the record, without a
    // library call.
    EXPECT_EQ(kStatusInvalidMessageFilter,
              driver->AddFlowControlExtendedAddressFilter(0x000007E905ull, 0x000007E106ull));
    EXPECT_EQ(filters, fake->JournalCount("PassThruStartMsgFilter"));

    ObdiiMessage request;
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    request.SetMessageType(kObdiiMessageTypePhysical);
    const uint8_t header[] = {0x00, 0x00, 0x07, 0xE1};
    request.SetHeaderBytes(4, header);
    request.SetEcuAddress(0x7E1);
    request.SetExtendedAddress(0x05);
    request.AddDataByte(0x01);
    request.AddDataByte(0x00);
    ASSERT_TRUE(driver->SendObdiiMessage(request, false));
    // The address byte 05 goes between the identifier and the data, so the driver has to insert it
    // when it builds the record.
    EXPECT_TRUE(fake->JournalHas("PassThruWriteMsgs 258 1 0 6 192 000007E1050100"));
    ObdiiMessage reply;
    ASSERT_TRUE(driver->ReceiveObdiiMessage(reply, 300));
    // On reception the address byte is taken out again; the data starts with 41 and not with 05.
    EXPECT_EQ(0x05, reply.GetExtendedAddress());
    EXPECT_EQ(0xE9, reply.GetHeaderByte(3));
    EXPECT_EQ((std::vector<uint8_t>{0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13}), DataOf(reply));

    // Another extended address has no filter.
    request.SetExtendedAddress(0x06);
    // The value to look up is now 0x7E106, which no filter has, although the identifier itself is
    // known.
    EXPECT_FALSE(driver->SendObdiiMessage(request, false));
}

// On 29-bit channels too, a message with an extended address must match a recorded
// extended-address flow-control value (the identifier it is sent with and its address byte).
TEST_P(J2534ExchangeTest, ExtendedAddressingOn29BitChecksTheFlowControlValues)
{
    fake->AddEcu(kFakeJ2534BusCan29, 0x10, 0x05);
    ASSERT_EQ(kStatusSuccess, driver->OpenConnection(ObdiiProtocol::OBDII_ISO15765_29BIT_500));
    // A 29-bit identifier with its address byte needs more than 32 bits, hence the 64-bit
    // literals.
    ASSERT_EQ(kStatusSuccess,
              driver->AddFlowControlExtendedAddressFilter(0x18DAF11005ull, 0x18DA10F105ull));
    // The flags are 448: the 192 of the 11-bit case plus 256 for the 29-bit identifier.
    EXPECT_TRUE(fake->JournalHas(
        "PassThruStartMsgFilter 258 3 6 448 mask=FFFFFFFFFF pattern=18DAF11005 flow=18DA10F105"));
    ObdiiMessage request;
    request.SetValidProtocols(ObdiiProtocol::ALL_OBDII);
    request.SetMessageType(kObdiiMessageTypePhysical);
    // The identifier carries the target 10 before the source F1. The reply comes from 18DAF110
    // with the two swapped, which is why its ECU address is 0x10.
    const uint8_t header[] = {0x18, 0xDA, 0x10, 0xF1};
    request.SetHeaderBytes(4, header);
    request.SetEcuAddress(0x10);
    request.SetExtendedAddress(0x05);
    request.AddDataByte(0x01);
    request.AddDataByte(0x00);
    ASSERT_TRUE(driver->SendObdiiMessage(request, false));
    ObdiiMessage reply;
    ASSERT_TRUE(driver->ReceiveObdiiMessage(reply, 300));
    EXPECT_EQ(0x05, reply.GetExtendedAddress());
    EXPECT_EQ(0x10u, reply.GetEcuAddress());
    request.SetExtendedAddress(0x06);
    EXPECT_FALSE(driver->SendObdiiMessage(request, false));
}

INSTANTIATE_TEST_SUITE_P(Abi, J2534ExchangeTest, ::testing::ValuesIn(kAbis),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                             // Becomes part of the test name, so every variant needs a unique name
                             // made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(J2534IndicationTest, WhatCountsAsAnIndication)
{
    ObdiiPassThruMsg m{};
    // A zeroed record has no status bit set, so the missing data alone makes it an indication.
    EXPECT_TRUE(ObdiiInterfaceJ2534::IsJ2534Indication(m)); // no data
    // Four bytes are enough to count as a message while no status bit is set.
    m.DataSize = 4;
    EXPECT_FALSE(ObdiiInterfaceJ2534::IsJ2534Indication(m));
    // Each of the four low bits is tried alone, since any one of them is sufficient even when the
    // record has data.
    for (uint32_t bit : {0x01u, 0x02u, 0x04u, 0x08u}) {
        m.RxStatus = bit;
        EXPECT_TRUE(ObdiiInterfaceJ2534::IsJ2534Indication(m)) << bit;
    }
    // 0x80 marks an extended address in a received message. Taking it for an indication would drop
    // every answer that uses extended addressing.
    m.RxStatus = 0x80;
    EXPECT_FALSE(ObdiiInterfaceJ2534::IsJ2534Indication(m));
}

} // namespace
