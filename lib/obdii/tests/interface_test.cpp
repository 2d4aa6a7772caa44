// The vehicle interface base driven through a scripted driver on a fake clock: the send path,
// response matching and its time-outs, the ISO/KWP keep-alive, the bus-idle wait, the vehicle
// ping, the base filters, the driver factory and the demonstration interface.
#include <gtest/gtest.h>

#include "base/ports/pdataport.h"
#include "interfacebench.h"
#include "obdii/interfaces/obdiiinterfacedummy.h"
#include "obdii/interfaces/obdiiinterfacefactory.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiimessagephysical.h"

namespace {

using namespace ObdiiProtocol;

// Builds a request that may go out on the protocols in the mask. The default lets a test send it
// on whichever OBDII link the bench has active.
ObdiiMessageJ1979 Request(uint8_t mode, uint8_t pid, uint32_t protocols = ALL_OBDII)
{
    ObdiiMessageJ1979 request(mode, pid);
    request.SetValidProtocols(protocols);
    return request;
}

// Uses the bench with its default link, an 11-bit 500 kbit/s CAN connection, as the protocol
// stamped in the first test shows.
class InterfaceTest : public InterfaceBench
{
};

TEST_F(InterfaceTest, SendDropsAnswersToEarlierRequestsAndStampsTheProtocol)
{
    // Queues an answer to PID 0C before PID 0D is asked for. If sending did not drop it, the old
    // reply would still be waiting when the new one is read.
    link.Deliver({0x7E8, {0x41, 0x0C, 0x1A, 0xF8}});
    ASSERT_TRUE(link.RealReceivePendingObdiiMessages(0));
    ASSERT_EQ(1u, link.GetReceivedMessages().GetCount());

    // Scripts the driver: when these request bytes are sent, the listed replies become available
    // to the receive calls.
    link.OnRequest({0x01, 0x0D}, {{0x7E8, {0x41, 0x0D, 0x32}}});
    ObdiiMessageJ1979 request = Request(0x01, 0x0D);
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    EXPECT_EQ(OBDII_ISO15765_11BIT_500, request.GetProtocol());
    ObdiiMessage reply;
    // A time-out of -1 selects the configured response time-out, 100 ms on this bench, instead of
    // a wait given by the caller.
    ASSERT_TRUE(link.ReceiveResponseToRequest(request, reply, -1));
    EXPECT_EQ((Bytes{0x41, 0x0D, 0x32}), BytesOf(reply));
    EXPECT_EQ(0x7E8u, reply.GetEcuAddress());
}

TEST_F(InterfaceTest, SendGoesOutOnlyWhenAValidProtocolHasTheLinksFormat)
{
    struct Case
    {
        uint32_t active;
        uint32_t valid;
        bool sent;
    };
    // The format has to match, not the exact protocol: a KWP link opened without init still
    // carries a fast-init KWP request, but a CAN link refuses a VPW one.
    const Case cases[] = {
        {ISO14230_NO_INIT, OBDII_ISO14230_FAST_INIT, true},
        {ISO9141_NO_INIT, FORD_ISO9141, true},
        {OBDII_ISO15765_11BIT_500, OBDII_J1850VPW, false},
        {OBDII_J1850PWM, OBDII_ISO15765_29BIT_500, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.valid);
        link.SetActiveProtocol(c.active);
        link.sent.clear();
        ObdiiMessagePhysical request(0x10);
        request.SetDataByte(0, 0x22);
        request.SetValidProtocols(c.valid);
        // A leftover count from an earlier request. It must be back at -1 after the call, whether
        // the request was sent or refused.
        link.SetExpectedResponseCount(3);
        EXPECT_EQ(c.sent, link.SendObdiiMessage(request, false));
        // On the K-line a keep-alive may go ahead of the request.
        size_t requests = 0;
        // Counts just the frames equal to the request, so that a keep-alive in the sent list does
        // not upset the expected one or zero.
        for (size_t i = 0; i < link.sent.size(); ++i)
            requests += link.SentData(i) == Bytes{0x22};
        EXPECT_EQ(c.sent ? 1u : 0u, requests);
        EXPECT_EQ(-1, link.GetExpectedResponseCount());
    }
}

TEST_F(InterfaceTest, ReceiveTakesTheQueueBeforeAskingTheDriver)
{
    link.Deliver({0x7E8, {0x41, 0x00}});
    link.Deliver({0x7E9, {0x41, 0x00}});
    // One message is taken from the driver per call, hence two calls to queue both replies.
    ASSERT_TRUE(link.RealReceivePendingObdiiMessages(0));
    ASSERT_TRUE(link.RealReceivePendingObdiiMessages(0));
    // An unchanged call count proves that the message came from the queue and that the driver was
    // not asked again.
    int calls = link.receiveCalls;
    ObdiiMessage message;
    ASSERT_TRUE(link.ReceiveObdiiMessage(message, 0));
    EXPECT_EQ(0x7E8u, message.GetEcuAddress());
    EXPECT_EQ(calls, link.receiveCalls);
}

TEST_F(InterfaceTest, NegativeResponseCountsOnlyForTheRequestedService)
{
    ObdiiMessageJ1979 request = Request(0x01, 0x0C);
    // In a negative response the second byte names the refused service. The first reply refuses
    // service 22 and must be skipped; the second refuses service 01, which was requested, and is
    // accepted.
    link.OnRequest({0x01, 0x0C},
                   {{0x7E8, {0x7F, 0x22, 0x31}}, {0x7E9, {0x7F, 0x01, 0x12}}});
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    ObdiiMessage reply;
    ASSERT_TRUE(link.ReceiveResponseToRequest(request, reply, -1));
    EXPECT_EQ((Bytes{0x7F, 0x01, 0x12}), BytesOf(reply));
    EXPECT_EQ(0x7E9u, reply.GetEcuAddress());
}

TEST_F(InterfaceTest, OtherTrafficCannotHoldAReceivePastItsTimeOut)
{
    // Keeps unrelated replies coming: they answer PID 05 while the request asks for PID 0C, so
    // none of them may satisfy the wait or restart it.
    link.SetNoise({0x7EA, {0x41, 0x05, 0x50}}, 10);
    ObdiiMessageJ1979 request = Request(0x01, 0x0C);
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    int64_t start = link.clock.now;
    ObdiiMessage reply;
    EXPECT_FALSE(link.ReceiveResponseToRequest(request, reply, 100));
    // The lower bound shows that the wait was not cut short, the upper one that it overran 100 ms
    // by less than 20 ms despite the traffic.
    EXPECT_GE(link.clock.now - start, 100);
    EXPECT_LT(link.clock.now - start, 120);

    // With a primary ECU set, the receive goes through its own waiting loop, which must keep to
    // the same limit.
    instance.GetEnvironment()->SetNumber(kObdiiEnvPrimaryEcuAddress, 0x7E8);
    start = link.clock.now;
    EXPECT_FALSE(link.ReceivePrimaryEcuResponse(request, reply, 100));
    EXPECT_LT(link.clock.now - start, 120);
}

TEST_F(InterfaceTest, PrimaryEcuAnswerWinsAndOthersStandInAfterTheTimeOut)
{
    ObdiiMessageJ1979 request = Request(0x01, 0x0C);
    ObdiiMessage reply;

    // No primary ECU configured: the first reply.
    link.OnRequest({0x01, 0x0C}, {{0x7E9, {0x41, 0x0C, 0x01, 0x02}}, {0x7E8, {0x41, 0x0C, 0x03, 0x04}}});
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    ASSERT_TRUE(link.ReceivePrimaryEcuResponse(request, reply, -1));
    EXPECT_EQ(0x7E9u, reply.GetEcuAddress());

    // The script is unchanged, so the reply from 7E9 still comes first. It is now passed over in
    // favour of the one from 7E8.
    instance.GetEnvironment()->SetNumber(kObdiiEnvPrimaryEcuAddress, 0x7E8);
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    ASSERT_TRUE(link.ReceivePrimaryEcuResponse(request, reply, -1));
    EXPECT_EQ(0x7E8u, reply.GetEcuAddress());
    EXPECT_EQ((Bytes{0x41, 0x0C, 0x03, 0x04}), BytesOf(reply));

    // Only another ECU answers: its reply, once the time-out has passed.
    link.OnRequest({0x01, 0x0C}, {{0x7E9, {0x41, 0x0C, 0x05, 0x06}}});
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    // Taken after the send, so the measured span covers the wait for the primary ECU alone.
    int64_t start = link.clock.now;
    ASSERT_TRUE(link.ReceivePrimaryEcuResponse(request, reply, -1));
    EXPECT_EQ(0x7E9u, reply.GetEcuAddress());
    EXPECT_GE(link.clock.now - start, 100);
    EXPECT_TRUE(Traced(u"Returning the first message we did receive"));
}

TEST_F(InterfaceTest, CollectMovesEveryReplyIntoTheBufferedList)
{
    link.OnRequest({0x01, 0x00}, {{0x7E8, {0x41, 0x00, 1, 2, 3, 4}}, {0x7E9, {0x41, 0x00, 5, 6, 7, 8}}});
    ObdiiMessageJ1979 request = Request(0x01, 0x00);
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    // Gathers replies until the time-out and reports whether any came. Two arrive here; the second
    // call finds none and returns false, leaving the buffered two alone.
    EXPECT_TRUE(link.CollectReceivedMessages(-1));
    EXPECT_EQ(2u, link.GetBufferedMessages().GetCount());
    EXPECT_FALSE(link.CollectReceivedMessages(-1));
    link.ClearBufferedMessages();
    EXPECT_TRUE(link.GetBufferedMessages().IsEmpty());
}

// Runs the bench on a KWP link with a 3000 ms keep-alive interval. Setup completes one exchange,
// so each test starts at a known moment of last traffic.
class KeepAliveTest : public InterfaceBench
{
protected:
    KeepAliveTest() : InterfaceBench(OBDII_ISO14230_FAST_INIT) {}

    void SetUp() override
    {
        InterfaceBench::SetUp();
        instance.GetEnvironment()->SetNumber(kObdiiEnvIsoKwpKeepAliveInterval, 3000);
        // The keep-alive is this same 01 00 request, so the script also answers the keep-alives
        // sent later, unless a test replaces it.
        link.OnRequest({0x01, 0x00}, {{0x10, {0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13}}});
        // One exchange so the link is not quiet to begin with.
        ObdiiMessageJ1979 request = Request(0x01, 0x00);
        ASSERT_TRUE(link.SendObdiiMessage(request, true));
        ObdiiMessage reply;
        ASSERT_TRUE(link.ReceiveResponseToRequest(request, reply, -1));
        // Forgets the setup request, which has the same bytes as a keep-alive and would otherwise
        // be counted as one.
        link.sent.clear();
    }

    // Recognises keep-alives by their data bytes alone, so a test that sends its own 01 00 request
    // cannot use this count.
    size_t KeepAlivesSent() const
    {
        size_t count = 0;
        for (size_t i = 0; i < link.sent.size(); ++i)
            count += link.SentData(i) == Bytes{0x01, 0x00};
        return count;
    }
};

TEST_F(KeepAliveTest, QuietLinkGetsOneKeepAliveAfterTheInterval)
{
    // 2000 ms of quiet is below the 3000 ms interval, so nothing goes out. The further 1500 ms
    // makes 3500 and one keep-alive falls due.
    link.clock.Advance(2000);
    EXPECT_EQ(kStatusSuccess, link.IsoKwpKeepAlive());
    EXPECT_EQ(0u, KeepAlivesSent());

    link.clock.Advance(1500);
    EXPECT_EQ(kStatusSuccess, link.IsoKwpKeepAlive());
    EXPECT_EQ(1u, KeepAlivesSent());
    EXPECT_EQ(link.clock.now, link.GetLastKeepAliveTime());

    // Right after it nothing is due again.
    EXPECT_EQ(kStatusSuccess, link.IsoKwpKeepAlive());
    EXPECT_EQ(1u, KeepAlivesSent());
}

TEST_F(KeepAliveTest, KeepAliveGoesAheadOfARequestOnAQuietLink)
{
    link.clock.Advance(3500);
    // Scripts no reply to the request: the test looks just at the order of what was sent.
    link.OnRequest({0x09, 0x02}, {});
    ObdiiMessageJ1979 request = Request(0x09, 0x02);
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    // The 3500 ms of quiet exceed the interval, so the send path first puts out the keep-alive and
    // then the request itself.
    ASSERT_EQ(2u, link.sent.size());
    EXPECT_EQ((Bytes{0x01, 0x00}), link.SentData(0));
    EXPECT_EQ((Bytes{0x09, 0x02}), link.SentData(1));
}

TEST_F(KeepAliveTest, ForcedPeriodOfZeroSendsOneKeepAlivePerCheck)
{
    // The vehicle variable overrides the interval from the environment. With a period of 0 a
    // keep-alive is due at each check, even though the clock has not moved.
    instance.GetVehicleSelection()->AddVehicleVariable(u"FORCE_KEEPALIVE", u"0");
    EXPECT_EQ(kStatusSuccess, link.IsoKwpKeepAlive());
    EXPECT_EQ(1u, KeepAlivesSent());
    EXPECT_EQ(kStatusSuccess, link.IsoKwpKeepAlive());
    EXPECT_EQ(2u, KeepAlivesSent());
    EXPECT_TRUE(Traced(u"Forcing ISO/KWP keep alive message!"));
}

TEST_F(KeepAliveTest, FailuresAreCountedUntilTheNextReceivedMessage)
{
    // Replaces the script with an empty one, so the keep-alive goes out but stays unanswered and
    // counts as the first failure.
    link.OnRequest({0x01, 0x00}, {});
    link.clock.Advance(3500);
    EXPECT_EQ(kStatusNoResponse, link.IsoKwpKeepAlive());
    EXPECT_EQ(1u, link.GetKeepAliveFailCount());
    link.clock.Advance(3500);
    // Now the send itself is refused. The status differs from that of a missing answer, yet both
    // kinds add to the same count.
    link.SetSendOk(false);
    EXPECT_EQ(kStatusInterfaceCommFailure, link.IsoKwpKeepAlive());
    EXPECT_EQ(2u, link.GetKeepAliveFailCount());

    // Any received message resets the count; this one answers a different PID than the keep-alive
    // asks for.
    link.Deliver({0x10, {0x41, 0x0D, 0x00}});
    link.RealReceivePendingObdiiMessages(0);
    EXPECT_EQ(0u, link.GetKeepAliveFailCount());
}

TEST_F(InterfaceTest, KeepAliveOnlyOnIsoAndKwpLinks)
{
    // Far beyond the keep-alive interval, yet the CAN link reports success without sending, since
    // nothing needs to be kept alive there.
    link.clock.Advance(60000);
    EXPECT_EQ(kStatusSuccess, link.IsoKwpKeepAlive());
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(InterfaceTest, SendWaitsOutTheMinimumBusIdleTime)
{
    instance.GetEnvironment()->SetNumber(kObdiiEnvMinimumBusIdleTime, 50);
    // The received message marks the last bus activity, from which the idle time is measured.
    link.Deliver({0x7E8, {0x41, 0x00}});
    link.RealReceivePendingObdiiMessages(0);
    link.clock.Advance(20);
    int64_t slept = link.clock.slept;
    ObdiiMessageJ1979 request = Request(0x01, 0x00);
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    // 20 of the required 50 ms have already passed, so the send sleeps for the remaining 30 and
    // not for the full time.
    EXPECT_EQ(30, link.clock.slept - slept);

    // 100 ms of quiet already exceed the 50 required, so the second send must not sleep at all.
    link.clock.Advance(100);
    slept = link.clock.slept;
    ASSERT_TRUE(link.SendObdiiMessage(request, true));
    EXPECT_EQ(0, link.clock.slept - slept);
}

TEST_F(InterfaceTest, PingFailsWhileTheEcuIsSilentAndRecoversWhenItAnswers)
{
    // The ping is addressed to the primary diagnostic system, here the ECU at 7E0, and is skipped
    // when there is none.
    ObdiiDiagnosticSystem *system = AddSystem(u"ENGINE", u"$7E0");
    instance.SetPrimaryDiagnosticSystem(system);

    // Recent traffic: no ping.
    link.Deliver({0x7E8, {0x41, 0x00}});
    link.RealReceivePendingObdiiMessages(0);
    EXPECT_EQ(kStatusSuccess, link.PingVehicle());
    EXPECT_TRUE(link.sent.empty());

    // Long enough without traffic for a ping to be due. No reply is scripted yet, so it is sent
    // and then times out.
    link.clock.Advance(5000);
    EXPECT_EQ(kStatusNoResponse, link.PingVehicle());
    ASSERT_EQ(1u, link.sent.size());
    EXPECT_EQ((Bytes{0x01, 0x00}), link.SentData(0));
    EXPECT_EQ(0x7E0u, link.sent[0].GetEcuAddress());
    EXPECT_TRUE(Traced(u"Vehicle ping failed!"));

    link.OnRequest({0x01, 0x00}, {{0x7E8, {0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13}}});
    link.clock.Advance(5000);
    EXPECT_EQ(kStatusSuccess, link.PingVehicle());
    EXPECT_TRUE(Traced(u"Vehicle ping successful!"));
    // The answer counts as traffic: the next pass does not ping.
    size_t sent = link.sent.size();
    EXPECT_EQ(kStatusSuccess, link.PingVehicle());
    EXPECT_EQ(sent, link.sent.size());
}

TEST_F(InterfaceTest, PingWhoseSendFailsDoesNotPingAgainFromTheSendPath)
{
    instance.SetPrimaryDiagnosticSystem(AddSystem(u"ENGINE", u"$7E0"));
    // The fake driver records a request before refusing it, so the sent list counts attempts, not
    // successes.
    link.SetSendOk(false);
    link.clock.Advance(10000);
    EXPECT_EQ(kStatusCommunicationError, link.PingVehicle());
    // A refused send leads to a ping, and a ping is itself a send. A single attempt proves that a
    // ping whose send fails does not start another one.
    EXPECT_EQ(1u, link.sent.size());
}

TEST_F(InterfaceTest, ADeviceThatRefusesRequestsIsPingedWithoutWaitingForTheIdleTime)
{
    instance.SetPrimaryDiagnosticSystem(AddSystem(u"ENGINE", u"$7E0"));
    // Fresh traffic would normally hold the ping back, which makes the ping after the refused
    // request the effect of the refusal alone.
    link.Deliver({0x7E8, {0x41, 0x00}});
    link.RealReceivePendingObdiiMessages(0);

    // Recent traffic, then the adapter goes away: the refused request is followed by a ping at
    // once, and so is every pass of the link watch until the device takes requests again.
    link.SetSendOk(false);
    ObdiiMessageJ1979 request = Request(0x01, 0x0D);
    EXPECT_FALSE(link.SendObdiiMessage(request, true));
    EXPECT_EQ(2u, link.sent.size()) << "the request and its ping";
    EXPECT_EQ(kStatusCommunicationError, link.PingVehicle());
    EXPECT_EQ(kStatusCommunicationError, link.PingVehicle());

    // Back and answering: the next ping finds the vehicle, and after it the idle time holds.
    link.SetSendOk(true);
    link.OnRequest({0x01, 0x00}, {{0x7E8, {0x41, 0x00, 0xBE, 0x1F, 0xA8, 0x13}}});
    EXPECT_EQ(kStatusSuccess, link.PingVehicle());
    // The answered ping has cleared the refusal and counts as traffic, so the next call succeeds
    // without adding to the sent list.
    const size_t sent = link.sent.size();
    EXPECT_EQ(kStatusSuccess, link.PingVehicle());
    EXPECT_EQ(sent, link.sent.size());
}

TEST_F(InterfaceTest, SleepsEndOnceTheUserHasGivenUp)
{
    // Without a cancel check the chosen clock sees each sleep whole, and gives the time.
    link.GetClock()->SleepMs(5000);
    EXPECT_EQ(5000, link.clock.slept);
    EXPECT_EQ(link.clock.NowMs(), link.GetClock()->NowMs());

    bool givenUp = false;
    // With a check installed the sleep is cut into slices, but while it answers false the slices
    // still have to add up to the full 5000 ms.
    instance.SetCancelCheck([&givenUp] { return givenUp; });
    link.clock.slept = 0;
    link.GetClock()->SleepMs(5000);
    EXPECT_EQ(5000, link.clock.slept) << "the whole sleep, in slices";

    // The check is asked between slices: once it answers true the sleep ends.
    int asked = 0;
    // Answers false three times and true from the fourth call on, so the sleep must have begun but
    // end long before 5000 ms.
    instance.SetCancelCheck([&asked] { return ++asked > 3; });
    link.clock.slept = 0;
    link.GetClock()->SleepMs(5000);
    EXPECT_GT(link.clock.slept, 0);
    EXPECT_LT(link.clock.slept, 200);
    // The check refers to a local of this test, while the instance belongs to the fixture and
    // lives longer, so it is removed here.
    instance.SetCancelCheck(nullptr);
}

TEST_F(InterfaceTest, PingWithoutPrimarySystemOrOnTheDemonstrationInterfaceSendsNothing)
{
    // Enough quiet for a ping to be due, so the empty sent list is explained by the missing system
    // and later by the interface type, not by recent traffic.
    link.clock.Advance(10000);
    EXPECT_EQ(kStatusSuccess, link.PingVehicle());
    EXPECT_TRUE(Traced(u"No active diagnostic system!"));
    instance.SetPrimaryDiagnosticSystem(AddSystem(u"ENGINE", u"$7E0"));
    link.SetInterfaceType(kObdiiInterfaceTypeDemonstration);
    EXPECT_EQ(kStatusSuccess, link.PingVehicle());
    EXPECT_TRUE(link.sent.empty());
}

// The base filters of a driver that has nothing better.
class BaseFilterInterface : public ObdiiInterface
{
public:
    BaseFilterInterface() : ObdiiInterface(u"Base") {}
    uint32_t GetActiveProtocol() override { return protocol; }
    // Public so that one object can be moved from one link format to the next between cases.
    uint32_t protocol = 0;
};

TEST(InterfaceBaseTest, BaseFiltersFollowTheLinksFormat)
{
    struct Case
    {
        uint32_t protocol;
        uint32_t first;
        uint32_t second;
        ObdiiStatus pass;
        ObdiiStatus flow;
    };
    // On 11-bit CAN the pair must belong together: 7E8 goes with 7E0, eight below it, and 7E9 does
    // not. On 29-bit CAN the second value must be F1, as found in 18DAF110; 10 is refused. Pass
    // filters are for the non-CAN links, where F1 is accepted and 33 is not.
    const Case cases[] = {
        {OBDII_ISO15765_11BIT_500, 0x7E8, 0x7E0, kStatusInvalidProtocol, kStatusSuccess},
        {OBDII_ISO15765_11BIT_500, 0x7E9, 0x7E0, kStatusInvalidProtocol,
         kStatusInvalidMessageFilter},
        {OBDII_ISO15765_29BIT_500, 0x18DAF110, 0xF1, kStatusInvalidProtocol, kStatusSuccess},
        {OBDII_ISO15765_29BIT_500, 0x18DAF110, 0x10, kStatusInvalidProtocol,
         kStatusInvalidMessageFilter},
        {OBDII_J1850VPW, 0x10, 0xF1, kStatusSuccess, kStatusInvalidProtocol},
        {OBDII_ISO9141_SLOW_INIT, 0x10, 0x33, kStatusInvalidMessageFilter, kStatusInvalidProtocol},
    };
    BaseFilterInterface link;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.protocol);
        link.protocol = c.protocol;
        EXPECT_EQ(c.pass, link.AddPassFilter(c.first, c.second));
        EXPECT_EQ(c.flow, link.AddFlowControlFilter(c.first, c.second));
    }
    EXPECT_EQ(kStatusInvalidMessageFilter, link.AddPassMixedModeFilter(0x7E8, 0x7E0));
    EXPECT_EQ(kStatusInvalidMessageFilter, link.AddFlowControlExtendedAddressFilter(0x7E8, 0x7E0));
    // Starts at a non-zero value to show that the base writes 0 even though it reports the reading
    // as not implemented.
    double volts = 1.0;
    EXPECT_EQ(kStatusNotImplemented, link.ReadBatteryVoltage(volts));
    EXPECT_EQ(0.0, volts);
}

TEST(InterfaceBaseTest, SetDataPortDeletesThePortHeldBefore)
{
    BaseFilterInterface link;
    EXPECT_EQ(nullptr, link.GetDataPort());
    // A UDP port needs no peer to open; the interface owns and deletes each one.
    PDataPort *first = PDataPort::Create(u"udp://127.0.0.1:9", 0);
    ASSERT_NE(nullptr, first);
    link.SetDataPort(first);
    EXPECT_EQ(first, link.GetDataPort());
    PDataPort *second = PDataPort::Create(u"udp://127.0.0.1:9", 0);
    ASSERT_NE(nullptr, second);
    // Replacing the port deletes the first one, so that pointer must not be used from here on. The
    // second is deleted with the interface.
    link.SetDataPort(second);
    EXPECT_EQ(second, link.GetDataPort());
}

TEST(InterfaceFactoryTest, TypesWithoutABuiltDriverAreRefusedLikeUnknownOnes)
{
    const char16_t *types[] = {u"NoSuchDevice", u"DUMMY"};
    ObdiiInstance instance;
    for (size_t i = 0; i < sizeof(types) / sizeof(types[0]); ++i) {
        SCOPED_TRACE(i);
        const char16_t *type = types[i];
        // A non-null marker that is never dereferenced. It shows that a failed call sets the
        // output to null instead of leaving it untouched.
        ObdiiInterface *out = reinterpret_cast<ObdiiInterface *>(1);
        EXPECT_EQ(kStatusInvalidInterfaceType,
                  CreateObdiiInterface(type, u"Adapter", u"USB", &instance, out));
        EXPECT_EQ(nullptr, out);
        EXPECT_EQ(nullptr, NewObdiiInterfaceByTypeName(type, u"Adapter", &instance));
    }
}

TEST(InterfaceFactoryTest, ElmDriverIsMadeByItsTypeNameInAnyCase)
{
    ObdiiInstance instance;
    ObdiiInterface *out = reinterpret_cast<ObdiiInterface *>(1);
    // "USB" names no port the ELM driver can open.
    EXPECT_EQ(kStatusDataPortOpenFailed,
              CreateObdiiInterface(u"elm", u"Adapter", u"USB", &instance, out));
    EXPECT_EQ(nullptr, out);
    // The same type name in capitals now succeeds, because this address gives the driver a port it
    // can open.
    ASSERT_EQ(kStatusSuccess, CreateObdiiInterface(u"ELM", u"Adapter", u"udp://127.0.0.1:9", &instance, out));
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(1u, out->GetInterfaceType());
    EXPECT_EQ(&instance, out->GetInstance());
    EXPECT_NE(nullptr, out->GetDataPort());
    // The factory hands ownership to the caller, and deleting the interface takes its port along.
    delete out;
    // Making a driver by its type name alone opens no port, so this succeeds without an address
    // and the data port stays null.
    std::unique_ptr<ObdiiInterface> byName(NewObdiiInterfaceByTypeName(u"Elm", u"Adapter", &instance));
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(1u, byName->GetInterfaceType());
    EXPECT_EQ(nullptr, byName->GetDataPort());
}

TEST(DemonstrationInterfaceTest, StandsInWithoutAnyTraffic)
{
    ObdiiInstance instance;
    ObdiiInterfaceDummy dummy;
    FakeClock clock;
    dummy.SetClock(&clock);
    dummy.SetInstance(&instance);
    // The interface and the instance refer to each other, so both directions have to be set.
    instance.SetInterface(&dummy);

    EXPECT_EQ(kObdiiInterfaceTypeDemonstration, dummy.GetInterfaceType());
    EXPECT_TRUE(dummy.GetInterfaceName() == u"DUMMY");
    EXPECT_TRUE(dummy.GetInterfaceDescription() == u"DUMMY");
    EXPECT_TRUE(dummy.GetName().IsEmpty());
    EXPECT_EQ(nullptr, dummy.GetDataPort());
    EXPECT_EQ(0u, dummy.GetActiveProtocol());
    EXPECT_EQ(kStatusSuccess, dummy.OpenConnection(OBDII_ISO15765_11BIT_500));
    EXPECT_EQ(kStatusSuccess, dummy.PingInterface());
    EXPECT_EQ(kStatusSuccess, dummy.ReEstablishVehicleCommunications());
    EXPECT_TRUE(dummy.SupportsStandardObdiiMessaging());
    // The reading is reset to 0 although the call reports that it is not implemented.
    double volts = 5.0;
    EXPECT_EQ(kStatusNotImplemented, dummy.ReadBatteryVoltage(volts));
    EXPECT_EQ(0.0, volts);

    ObdiiMessage request;
    request.SetDataByte(0, 0x01);
    EXPECT_FALSE(dummy.RealSendObdiiMessage(request));
    // The receive is given 1000 ms but must return at once: an unchanged fake clock proves that it
    // did not wait.
    int64_t before = clock.now;
    ObdiiMessage reply;
    EXPECT_FALSE(dummy.ReceiveObdiiMessage(reply, 1000));
    EXPECT_EQ(before, clock.now);

    // A minute of quiet would make a ping or keep-alive due on a real link; here both report
    // success although sending is impossible.
    clock.Advance(60000);
    EXPECT_EQ(kStatusSuccess, dummy.PingVehicle());
    EXPECT_EQ(kStatusSuccess, dummy.IsoKwpKeepAlive());
    EXPECT_EQ(0u, dummy.CloseConnection());
    // Detaches the interface, which is destroyed before the instance that points to it.
    instance.SetInterface(nullptr);
}

} // namespace

namespace {

// The response time-out of the bench (100 ms) and the silence allowed beyond it.
constexpr int64_t kSilentAfterMs = 100 + kObdiiAdapterSilenceMs;

// Checks when an adapter counts as silent: once a request has waited for the response time-out
// plus the allowed silence. The limit is tested to the millisecond on the fake clock.
class AdapterSilenceTest : public InterfaceBench
{
protected:
    // A failed assertion in here ends just this helper; the calling test is marked as failed but
    // runs on.
    void Send()
    {
        ObdiiMessageJ1979 request = Request(0x01, 0x0C);
        ASSERT_TRUE(link.SendObdiiMessage(request, true));
    }
};

TEST_F(AdapterSilenceTest, SilentOnceTheOldestUnansweredRequestIsOverdue)
{
    // A driver that never reports its adapter's answers is never taken for a silent one.
    Send();
    link.clock.Advance(60000);
    EXPECT_FALSE(link.IsAdapterSilent());

    // The first reported answer shows that this driver does report them, and from then on
    // unanswered requests are timed.
    link.OnAdapterAnswered();
    EXPECT_FALSE(link.IsAdapterSilent());
    Send();
    // One millisecond short of the limit, so that the single millisecond added below is what tips
    // the result.
    link.clock.Advance(kSilentAfterMs - 1);
    EXPECT_FALSE(link.IsAdapterSilent());
    // More requests to a silent adapter do not move the time its answer was due.
    Send();
    // The limit runs from the older request. Had the second one restarted it, the adapter would
    // not count as silent for nearly the whole period again.
    link.clock.Advance(1);
    EXPECT_TRUE(link.IsAdapterSilent());

    // Any answer ends the silence, and the next request's time starts anew.
    link.OnAdapterAnswered();
    EXPECT_FALSE(link.IsAdapterSilent());
    // Timed from this send, not from the overdue ones before it, so one millisecond short of the
    // limit is again not silent.
    Send();
    link.clock.Advance(kSilentAfterMs - 1);
    EXPECT_FALSE(link.IsAdapterSilent());
    // A received message is an answer too.
    link.Deliver({0x7E8, {0x41, 0x0C, 0x1A, 0xF8}});
    ObdiiMessage reply;
    // Receiving the message settles the outstanding request. With nothing left unanswered, even a
    // minute of quiet does not count as silence.
    ASSERT_TRUE(link.ReceiveObdiiMessage(reply, 0));
    link.clock.Advance(60000);
    EXPECT_FALSE(link.IsAdapterSilent());
}

} // namespace
