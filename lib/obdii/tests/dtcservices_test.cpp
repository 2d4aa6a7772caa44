// The trouble-code services against byte-exact scripted replies: emissions reads on CAN and the
// older buses, the Ford, Chrysler, GMLAN, GM and ISO 14229 routines, the clears, their failures,
// and the diagnostic system running its mode lists.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "interfacebench.h"
#include "obdii/diagnostics/obdiidtc.h"
#include "obdii/diagnostics/obdiidtclist.h"
#include "obdii/diagnostics/obdiidtcservices.h"

namespace {

using namespace ObdiiProtocol;

// Every code of the list as "P0133@7E8/1" (text, ECU address, status), in list order.
std::vector<std::string> Codes(const ObdiiDtcList &list)
{
    // Turns the list into plain strings so that one comparison covers codes, ECU, status and
    // order, and a failure prints readably.
    std::vector<std::string> out;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        ObdiiDtc code;
        list.GetAt(i, code);
        std::string text;
        // The text is a letter and hex digits, so narrowing its characters to char loses nothing.
        for (int32_t c = 0; c < code.GetText().GetLength(); ++c)
            text.push_back(static_cast<char>(*code.GetText()[c]));
        // Both numbers are written in upper-case hex without padding, so status 0xA0 ends in
        // "/A0". The longest tail, two eight-digit numbers, takes 19 bytes with the terminator and
        // fits.
        char tail[32];
        snprintf(tail, sizeof tail, "@%X/%X", code.GetEcuAddress(), code.GetStatus());
        out.push_back(text + tail);
    }
    return out;
}

using Strings = std::vector<std::string>;

// A scripted link whose frames from some ECUs arrive as mixed-mode CAN frames, as GMLAN's
// unsegmented answers do.
class MixedModeLink : public ScriptedInterface
{
public:
    // Lets the base class receive, then marks the newest message if its ECU is listed in
    // mixedEcus. Just the last message is examined, so the marking relies on the base queueing at
    // most one message per call.
    bool RealReceivePendingObdiiMessages(uint32_t timeoutMs) override
    {
        ObdiiMessageList &queue = GetReceivedMessages();
        uint32_t before = queue.GetCount();
        bool received = ScriptedInterface::RealReceivePendingObdiiMessages(timeoutMs);
        if (queue.GetCount() > before) {
            ObdiiMessage message = queue.GetAt(queue.GetCount() - 1);
            // The sender is worked out from the header bytes under the active protocol, and must
            // be set on this copy before the lookup below can use it.
            message.SetEcuAddressFromHeaderBytes(GetActiveProtocol());
            if (mixedEcus.count(message.GetEcuAddress())) {
                // The marked copy replaces the original at the end of the queue, so the order of
                // arrival is unchanged.
                queue.RemoveAt(queue.GetCount() - 1);
                message.SetMixedModeCan(true);
                queue.Add(message);
            }
        }
        return received;
    }

    // While this is empty, frames pass through unmarked; GmlanTest fills it.
    std::set<uint32_t> mixedEcus;
};

// Wires an instance, a scripted link and one diagnostic system together. Instance is declared
// before database, which takes its address on construction, and before link, so it is destroyed
// after both.
class DtcServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Trace lines are shared between tests, so they are emptied before the callback starts to
        // collect; Traced() then sees this test's lines alone.
        TraceLines().clear();
        SetObdiiTraceCallback(CollectTraceLine);
        SetObdiiTraceLevel(9);
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 100);
        // Link and instance point at each other, and both ends have to be set before a service can
        // send.
        link.SetInstance(&instance);
        instance.SetInterface(&link);
        // The fixture hands the system to the vehicle selection below, keeps a plain pointer for
        // the tests and never deletes it.
        system = new ObdiiDiagnosticSystem(&database);
        system->SetSystemId(u"ENGINE");
        system->SetSystemName(u"ENGINE");
        // Requests sent for this system are expected at 0x7E0, while the scripted answers mostly
        // come from 0x7E8.
        system->SetTargetAddressText(u"$7E0");
        system->SetResponseAddressText(u"$7E8");
        system->SetProtocolText(u"ALL_OBDII");
        instance.GetVehicleSelection()->SetVehicle(u"2010", u"Make", u"Model", u"Type", u"KEY",
                                                   0);
        instance.GetVehicleSelection()->AddDiagnosticSystem(system);
    }

    void TearDown() override
    {
        // The instance outlives the link, so it must let go of the pointer before the link is
        // destroyed.
        instance.SetInterface(nullptr);
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
    }

    ObdiiInstance instance;
    ObdiiDatabase database{&instance};
    MixedModeLink link;
    ObdiiDiagnosticSystem *system = nullptr;
    ObdiiDtcServices services;
    ObdiiDtcList list;
};

enum class Emissions { Stored, Pending, Permanent };

// Lets a table row name the scan it wants. The enumerators all return from inside the switch, so
// the final return is reached just by a value outside the enum.
ObdiiStatus ReadEmissions(ObdiiDtcServices &services, Emissions kind, ObdiiInstance *instance,
                          ObdiiDtcList *list)
{
    switch (kind) {
    case Emissions::Stored:
        return services.ScanCurrentEmissionsDtcs(instance, list);
    case Emissions::Pending:
        return services.ScanPendingEmissionsDtcs(instance, list);
    case Emissions::Permanent:
        return services.ScanPermanentEmissionsDtcs(instance, list);
    }
    return kStatusSuccess;
}

// On CAN the byte after the service byte is a count and the pairs follow it; on the older buses
// the pairs start at once. So 43 02 01 33 C0 73 on CAN gives 0x0133 and 0xC073, or P0133 and
// U0073. The J1850 reply 43 01 33 41 gives P0133 and drops the lone 0x41. The status in the list
// shows which scan found the code: 1 stored, 2 pending, 4 permanent.
TEST_F(DtcServicesTest, EmissionsCodesOnEveryBusLayout)
{
    const struct
    {
        const char *label;
        uint32_t protocol;
        Emissions kind;
        Bytes request;
        std::vector<ScriptedReply> replies;
        Strings codes;
    } cases[] = {
        {"CAN count and pairs", OBDII_ISO15765_11BIT_500, Emissions::Stored, {0x03},
         {{0x7E8, {0x43, 0x02, 0x01, 0x33, 0xC0, 0x73}}},
         {"P0133@7E8/1", "U0073@7E8/1"}},
        {"the same codes from another ECU are separate entries", OBDII_ISO15765_11BIT_500,
         Emissions::Stored, {0x03},
         {{0x7E8, {0x43, 0x02, 0x01, 0x33, 0xC0, 0x73}},
          {0x7E9, {0x43, 0x02, 0x01, 0x33, 0xC0, 0x73}}},
         {"P0133@7E8/1", "U0073@7E8/1", "P0133@7E9/1", "U0073@7E9/1"}},
        {"a count beyond the reply adds only the pairs there", OBDII_ISO15765_11BIT_500,
         Emissions::Stored, {0x03},
         {{0x7E8, {0x43, 0x05, 0x41, 0x00, 0x9A, 0x30}}},
         {"C0100@7E8/1", "B1A30@7E8/1"}},
        {"a count claiming a code whose second byte is missing gets no made-up code",
         OBDII_ISO15765_11BIT_500, Emissions::Stored, {0x03},
         {{0x7E8, {0x43, 0x03, 0x01, 0x04, 0x80, 0x03, 0x41}}},
         {"P0104@7E8/1", "B0003@7E8/1"}},
        {"a count with no pair at all", OBDII_ISO15765_11BIT_500, Emissions::Pending, {0x07},
         {{0x7E8, {0x47, 0x02}}},
         {}},
        {"a short reply on J1850 ending inside a code", OBDII_J1850VPW, Emissions::Stored, {0x03},
         {{0x10, {0x43, 0x01, 0x33, 0x41}}},
         {"P0133@10/1"}},
        {"a repeated code of one ECU is kept once", OBDII_ISO15765_11BIT_500, Emissions::Stored,
         {0x03},
         {{0x7E8, {0x43, 0x01, 0x01, 0x33}}, {0x7E8, {0x43, 0x01, 0x01, 0x33}}},
         {"P0133@7E8/1"}},
        {"negative replies and zero codes add nothing", OBDII_ISO15765_11BIT_500,
         Emissions::Stored, {0x03},
         {{0x7E9, {0x7F, 0x03, 0x11}}, {0x7E8, {0x43, 0x02, 0x00, 0x00, 0x03, 0x00}}},
         {"P0300@7E8/1"}},
        {"three pairs a reply elsewhere, zero pairs are filler", OBDII_J1850VPW,
         Emissions::Stored, {0x03},
         {{0x10, {0x43, 0x01, 0x33, 0x00, 0x00, 0x00, 0x00}}},
         {"P0133@10/1"}},
        {"every pair of a full reply on ISO 9141", OBDII_ISO9141_SLOW_INIT, Emissions::Stored,
         {0x03},
         {{0x10, {0x43, 0x01, 0x33, 0x41, 0x00, 0x9A, 0x30}},
          {0x10, {0x43, 0xC0, 0x73, 0x00, 0x00, 0x00, 0x00}}},
         {"P0133@10/1", "C0100@10/1", "B1A30@10/1", "U0073@10/1"}},
        {"pending codes", OBDII_ISO15765_11BIT_500, Emissions::Pending, {0x07},
         {{0x7E8, {0x47, 0x01, 0x03, 0x00}}},
         {"P0300@7E8/2"}},
        {"pending codes on J1850", OBDII_J1850PWM, Emissions::Pending, {0x07},
         {{0x10, {0x47, 0x04, 0x20, 0x00, 0x00, 0x00, 0x00}}},
         {"P0420@10/2"}},
        {"permanent codes on 29-bit CAN", OBDII_ISO15765_29BIT_500, Emissions::Permanent, {0x0A},
         {{0x10, {0x4A, 0x01, 0xC0, 0x73}}},
         {"U0073@10/4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Has to be set before the scan, since the protocol decides whether the first byte is read
        // as a count or as half of a code.
        link.SetActiveProtocol(c.protocol);
        link.OnRequest(c.request, c.replies, true);
        // Link and list live through the whole loop; without clearing, SentData(0) and the codes
        // would still be those of an earlier row.
        link.sent.clear();
        list.Clear();
        EXPECT_EQ(kStatusSuccess, ReadEmissions(services, c.kind, &instance, &list));
        EXPECT_EQ(c.codes, Codes(list));
        // One functional request serves all ECUs, so a row with answers from two of them still
        // sends a single message.
        ASSERT_EQ(1u, link.sent.size());
        EXPECT_EQ(c.request, link.SentData(0));
        EXPECT_EQ(kObdiiMessageTypeFunctional, link.sent[0].GetMessageType());
    }
}

// After the count of 3 come five bytes, 01 04 80 03 41, which make two whole pairs and one byte
// over. The scan still succeeds, and the shortfall shows up in the trace alone.
TEST_F(DtcServicesTest, ACountClaimingMoreCodesThanTheReplyHoldsIsTraced)
{
    link.SetActiveProtocol(OBDII_ISO15765_11BIT_500);
    link.OnRequest({0x03}, {{0x7E8, {0x43, 0x03, 0x01, 0x04, 0x80, 0x03, 0x41}}}, true);
    EXPECT_EQ(kStatusSuccess, services.ScanCurrentEmissionsDtcs(&instance, &list));
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ((Strings{"P0104@7E8/1", "B0003@7E8/1"}), Codes(list));
    EXPECT_TRUE(Traced(u"The reply of ECU $7E8 claims 3 trouble codes but holds only 2 whole"));
}

// The protocol is checked before anything is sent, so the link stays silent. GM_SWCAN is refused
// along with the older buses.
TEST_F(DtcServicesTest, PermanentCodesExistOnlyOnCan)
{
    for (uint32_t protocol : {OBDII_ISO9141_SLOW_INIT, OBDII_J1850VPW, GM_SWCAN}) {
        link.SetActiveProtocol(protocol);
        EXPECT_EQ(kStatusWrongProtocolType, services.ScanPermanentEmissionsDtcs(&instance, &list))
            << protocol;
    }
    EXPECT_TRUE(link.sent.empty());
}

// The Ford read first asks services 0x03 and 0x07 and then 0x13. It drops a code that is pending
// but not stored, and keeps one that neither emissions service mentions.
TEST_F(DtcServicesTest, FordMode13DropsCodesTheEmissionsServicesCallPendingOnly)
{
    const struct
    {
        const char *label;
        uint32_t protocol;
        uint32_t ecu;
        Bytes mode13Reply;
    } cases[] = {
        {"CAN", OBDII_ISO15765_11BIT_500, 0x7E8,
         {0x53, 0x04, 0x01, 0x33, 0x03, 0x00, 0x04, 0x20, 0x00, 0x00}},
        {"J1850", OBDII_J1850PWM, 0x10, {0x53, 0x01, 0x33, 0x03, 0x00, 0x04, 0x20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        link.SetActiveProtocol(c.protocol);
        // Picks the reply layout: with a count byte on CAN, or three pairs padded with zeros on
        // J1850.
        bool can = c.protocol == OBDII_ISO15765_11BIT_500;
        // P0133 is stored and pending, P0300 pending only (on another ECU), P0420 in neither.
        link.OnRequest({0x03}, {{c.ecu, can ? Bytes{0x43, 0x01, 0x01, 0x33}
                                            : Bytes{0x43, 0x01, 0x33, 0, 0, 0, 0}}});
        link.OnRequest({0x07}, {{c.ecu, can ? Bytes{0x47, 0x01, 0x01, 0x33}
                                            : Bytes{0x47, 0x01, 0x33, 0, 0, 0, 0}},
                                {c.ecu + 1, can ? Bytes{0x47, 0x01, 0x03, 0x00}
                                                : Bytes{0x47, 0x03, 0x00, 0, 0, 0, 0}}});
        // P0300 must be dropped here although its pending report came from another ECU, so the
        // filter goes by code value and not by value and ECU. The zero pair in the CAN reply is
        // dropped as filler.
        link.OnRequest({0x13}, {{c.ecu, c.mode13Reply}});
        link.sent.clear();
        list.Clear();
        EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesMode13Ford(system, &list));
        char ecu[8];
        // The ECU is written in the same hex form that Codes() produces, giving "P0133@7E8/1" on
        // CAN and "P0133@10/1" on J1850.
        snprintf(ecu, sizeof ecu, "%X", c.ecu);
        EXPECT_EQ((Strings{std::string("P0133@") + ecu + "/1", std::string("P0420@") + ecu + "/1"}),
                  Codes(list));
        // The third message is the Ford request itself. It goes physically to the system's own
        // target, which stays 0x7E0 on J1850 too, as the address comes from the system and not
        // from the replies.
        ASSERT_EQ(3u, link.sent.size());
        EXPECT_EQ(Bytes{0x13}, link.SentData(2));
        EXPECT_EQ(kObdiiMessageTypePhysical, link.sent[2].GetMessageType());
        EXPECT_EQ(0x7E0u, link.sent[2].GetEcuAddress());
    }
}

// Records here have three bytes, two for the code and one for the status. 03 00 20 is P0300 and is
// filtered out as pending only, C1 00 24 is U0100 and stays, and the zero record is skipped. The
// list gets status 1, not the reply's 0x24.
TEST_F(DtcServicesTest, FordMode18RecordsAndTheSameFilter)
{
    link.OnRequest({0x03}, {{0x7E8, {0x43, 0x00}}});
    link.OnRequest({0x07}, {{0x7E8, {0x47, 0x01, 0x03, 0x00}}});
    link.OnRequest({0x18, 0x00, 0xFF, 0x00},
                   {{0x7E8, {0x58, 0x03, 0x03, 0x00, 0x20, 0xC1, 0x00, 0x24, 0x00, 0x00, 0x00}},
                    {0x7E8, {0x58, 0x00}}});
    EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesMode18Ford(system, &list));
    EXPECT_EQ((Strings{"U0100@7E8/1"}), Codes(list));
    EXPECT_EQ((Bytes{0x18, 0x00, 0xFF, 0x00}), link.SentData(2));

    // On this bus the read is refused before even the two emissions requests go out.
    link.SetActiveProtocol(OBDII_J1850PWM);
    link.sent.clear();
    EXPECT_EQ(kStatusInvalidProtocol, services.ReadTroubleCodesMode18Ford(system, &list));
    EXPECT_TRUE(link.sent.empty());
}

// A record is taken when its status byte shares a bit with the mask. With 0x80, A0 and C0 match
// and 40 does not; with 0x40, 40 and C0 match and A0 does not. Unlike the Ford read, this one
// stores the raw status byte and keeps the zero code as P0000.
TEST_F(DtcServicesTest, ChryslerMode18TakesTheRecordsTheMaskSelectsWithTheirStatusByte)
{
    const Bytes reply{0x58, 0x03, 0x01, 0x23, 0xA0, 0x04, 0x56, 0x40, 0x00, 0x00, 0xC0};
    const struct
    {
        uint8_t mask;
        Strings codes;
    } cases[] = {
        {0x80, {"P0123@7E8/A0", "P0000@7E8/C0"}},
        {0x40, {"P0456@7E8/40", "P0000@7E8/C0"}},
    };
    for (const auto &c : cases) {
        link.OnRequest({0x18, 0x00, 0xFF, 0x00}, {{0x7E8, reply}}, true);
        list.Clear();
        EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesMode18Chrysler(system, &list, c.mask));
        // The cast makes a failure print the mask as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(c.codes, Codes(list)) << int(c.mask);
    }
    link.SetActiveProtocol(OBDII_ISO9141_SLOW_INIT);
    EXPECT_EQ(kStatusInvalidProtocol, services.ReadTroubleCodesMode18Chrysler(system, &list, 0x80));
}

class GmlanTest : public DtcServicesTest
{
protected:
    void SetUp() override
    {
        // The base setup must run first, since it creates the system that receives the filter.
        DtcServicesTest::SetUp();
        PArrayString filters;
        filters.Add(u"PASS_MIXEDMODE($5E8,$FFF)");
        system->SetFilters(filters);
        ASSERT_EQ(kStatusSuccess, system->ApplyMessageFilters());
        // Both ECUs send mixed-mode frames but the filter names just $5E8, so $5E9 can show that
        // the filter matters and not merely the frame type.
        link.mixedEcus = {0x5E8, 0x5E9};
    }

    // The first byte counts the three that follow, and the last byte is the mask, which equals the
    // 0x12 passed to the read.
    const Bytes kRequest{0x03, 0xA9, 0x81, 0x12};
};

// A frame holds 0x81, two code bytes, a failure type and a status. Status bits 0x10 and 0x02
// together give 1, as with 0x12 and 0x52, while either one alone gives 2. A zero code ends the
// read when its status is 0xFF; with 0x52 it is listed as P0000. The codes are filed under $7E8
// although the frames come from $5E8.
TEST_F(GmlanTest, CodesUntilTheEndMarkerWithStatusFromBothBits)
{
    link.OnRequest(kRequest, {{0x5E8, {0x81, 0x01, 0x23, 0x45, 0x12}},
                              {0x5E8, {0x81, 0x04, 0x20, 0x00, 0x10}},
                              {0x5E8, {0x81, 0x03, 0x00, 0x00, 0x02}},
                              {0x5E8, {0x81, 0x00, 0x00, 0x00, 0x52}},
                              {0x5E8, {0x81, 0x00, 0x00, 0x00, 0xFF}},
                              {0x5E8, {0x81, 0x01, 0x71, 0x00, 0x12}}});
    EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesGMLAN(system, &list, 0x12));
    // Zero codes count; the code after the end marker is never read.
    EXPECT_EQ((Strings{"P0123@7E8/1", "P0420@7E8/2", "P0300@7E8/2", "P0000@7E8/1"}),
              Codes(list));
    // The sixth frame is still waiting, which shows that the read stopped at the marker and did
    // not run until the link was empty.
    EXPECT_EQ(1u, link.PendingCount());
    EXPECT_TRUE(Traced(u"ECU $5E8 is done reporting DTCs!"));
    EXPECT_TRUE(Traced(u"FailureType = 0x45"));
    ASSERT_EQ(1u, link.sent.size());
    EXPECT_EQ(kRequest, link.SentData(0));
    EXPECT_TRUE(link.sent[0].IsMixedModeCan());
}

// The first frame is not mixed-mode, the second comes from an ECU outside the filter and the third
// starts with 0x82. Just the fourth passes. No end marker follows, so the read has to end by its
// window.
TEST_F(GmlanTest, OnlyMixedModeFramesOfFilteredEcusStartingWith81Count)
{
    link.OnRequest(kRequest, {{0x7E8, {0x81, 0x01, 0x23, 0x00, 0x12}},
                              {0x5E9, {0x81, 0x01, 0x24, 0x00, 0x12}},
                              {0x5E8, {0x82, 0x01, 0x25, 0x00, 0x12}},
                              {0x5E8, {0x81, 0x01, 0x26, 0x00, 0x12}}});
    EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesGMLAN(system, &list, 0x12));
    EXPECT_EQ((Strings{"P0126@7E8/1"}), Codes(list));
    EXPECT_TRUE(Traced(u"Ignoring OBD-II message from ECU $7E8!"));
    EXPECT_TRUE(Traced(u"Ignoring OBD-II message from ECU $5E9!"));
}

TEST_F(GmlanTest, ReadWindowIsShortUntilAnEcuReportsAndLongAfterwards)
{
    // Nothing accepted within the first window: the read ends empty and successfully.
    link.OnRequest(kRequest, {{0x5E8, {0x81, 0x01, 0x23, 0x00, 0x12}, 600}}, true);
    // The answer is held back for 600, longer than the first window. Success therefore says that
    // the request went out, not that an ECU reported.
    EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesGMLAN(system, &list, 0x12));
    EXPECT_TRUE(Codes(list).empty());

    // Once one code came, the others may take seconds.
    link.OnRequest(kRequest, {{0x5E8, {0x81, 0x01, 0x23, 0x00, 0x12}, 50},
                              {0x5E8, {0x81, 0x01, 0x24, 0x00, 0x12}, 3000}},
                   true);
    // The first code arrives after 50, inside the short window, and accepting it lengthens the
    // wait enough for the one at 3000.
    EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesGMLAN(system, &list, 0x12));
    EXPECT_EQ((Strings{"P0123@7E8/1", "P0124@7E8/1"}), Codes(list));
}

// The value 0x40 plays two parts here. As the last request byte it is the mask passed to the read,
// and as the second number of EXTENDED it is the address under which the code is filed, giving
// "@40".
TEST_F(GmlanTest, PendingMaskAndTheExtendedAddressAsTheCodesEcu)
{
    system->SetTargetAddressText(u"EXTENDED($7E0,$40)");
    link.OnRequest({0x03, 0xA9, 0x81, 0x40}, {{0x5E8, {0x81, 0xC1, 0x00, 0x00, 0x52}},
                                              {0x5E8, {0x81, 0x00, 0x00, 0x00, 0xFF}}});
    EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesGMLAN(system, &list, 0x40));
    EXPECT_EQ((Strings{"U0100@40/1"}), Codes(list));
    EXPECT_EQ(0x40, link.sent[0].GetExtendedAddress());
}

// The code follows directly after 0x59, so 59 01 23 00 is P0123. The list status comes from the
// pending flag, 1 or 2, and not from the reply, whose last byte is 0 in both cases. The zero code
// and the negative reply add nothing, and the read still succeeds.
TEST_F(DtcServicesTest, Mode19ReadsOneCodePerReply)
{
    const struct
    {
        bool pending;
        Bytes request;
        Strings codes;
    } cases[] = {
        {false, {0x19, 0x92, 0xFF, 0x00}, {"P0123@7E8/1"}},
        {true, {0x19, 0x40, 0xFF, 0x00}, {"P0123@7E8/2"}},
    };
    for (const auto &c : cases) {
        link.OnRequest(c.request, {{0x7E8, {0x59, 0x01, 0x23, 0x00}},
                                   {0x7E8, {0x59, 0x00, 0x00, 0x00}},
                                   {0x7E8, {0x7F, 0x19, 0x31}}});
        list.Clear();
        EXPECT_EQ(kStatusSuccess, services.ReadTroubleCodesMode19GM(system, &list, c.pending));
        EXPECT_EQ(c.codes, Codes(list));
        // The sent messages are not cleared between rows, so the latest one is checked.
        EXPECT_EQ(c.request, link.SentData(link.sent.size() - 1));
    }
}

// Three header bytes come first, then records of four bytes. In 01 23 45 08 the code is 0x0123,
// the failure type 0x45 and the status 0x08. Three bytes after the header make no record, and the
// trailing 12 34 of the pending row is ignored. Zero codes are kept here as P0000.
TEST_F(DtcServicesTest, Iso14229RecordsOfThreeCodeBytesAndAStatus)
{
    const struct
    {
        const char *label;
        bool pending;
        Bytes request;
        Bytes reply;
        Strings codes;
        ObdiiStatus status;
    } cases[] = {
        {"one record", false, {0x19, 0x02, 0x88}, {0x59, 0x02, 0xFF, 0x01, 0x23, 0x45, 0x08},
         {"P0123@7E8/1"}, kStatusSuccess},
        {"a reply too short for a record", false, {0x19, 0x02, 0x88},
         {0x59, 0x02, 0xFF, 0x01, 0x23, 0x45}, {}, kStatusSuccess},
        {"pending, two records and a partial one", true, {0x19, 0x02, 0x04},
         {0x59, 0x02, 0xFF, 0xC1, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x12, 0x34},
         {"U0100@7E8/2", "P0000@7E8/2"}, kStatusSuccess},
        // Refused is no empty success.
        {"a negative reply", false, {0x19, 0x02, 0x88}, {0x7F, 0x19, 0x12}, {},
         kStatusGeneralResponse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        link.OnRequest(c.request, {{0x7E8, c.reply}}, true);
        list.Clear();
        EXPECT_EQ(c.status, services.ReadTroubleCodesMode19ISO14229(system, &list, c.pending));
        EXPECT_EQ(c.codes, Codes(list));
        EXPECT_EQ(c.request, link.SentData(link.sent.size() - 1));
    }
    // Trace lines pile up over the rows, so the line from the first row can be checked after the
    // loop.
    EXPECT_TRUE(Traced(u"Found DTC: P0123    DtcValue = 0x0123 FailureType = 0x45"));
}

// A single refusal outweighs the confirmations: 0x44 from one ECU and 7F 04 22 from another give
// 202. Silence has its own status, 201, so callers can tell the two apart.
TEST_F(DtcServicesTest, EmissionsClearNeedsAPositiveAnswerFromEveryEcu)
{
    const struct
    {
        const char *label;
        std::vector<ScriptedReply> replies;
        ObdiiStatus status;
    } cases[] = {
        {"confirmed", {{0x7E8, {0x44}}, {0x7E9, {0x44}}}, 0},
        {"one ECU refuses", {{0x7E8, {0x44}}, {0x7E9, {0x7F, 0x04, 0x22}}}, 202},
        {"refused", {{0x7E8, {0x7F, 0x04, 0x22}}}, 202},
        {"nobody answers", {}, 201},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        link.OnRequest({0x04}, c.replies, true);
        EXPECT_EQ(c.status, services.ClearEmissionsDtcs(&instance));
        EXPECT_EQ(Bytes{0x04}, link.SentData(link.sent.size() - 1));
    }
}

TEST_F(DtcServicesTest, SystemClearsSendTheirBytesAndNeedAnAnswer)
{
    using Clear = ObdiiStatus (*)(ObdiiDtcServices &, ObdiiDiagnosticSystem *);
    // The lambdas capture nothing and so convert to plain function pointers, which lets clears
    // with different arguments share one table. Group numbers are sent with the high byte first:
    // 0x123456 becomes 12 34 56.
    const struct
    {
        const char *label;
        Clear clear;
        Bytes request;
    } routines[] = {
        {"Mode $04", [](ObdiiDtcServices &s, ObdiiDiagnosticSystem *d) {
             return s.ClearTroubleCodesMode04(d);
         }, {0x04}},
        {"Mode $14", [](ObdiiDtcServices &s, ObdiiDiagnosticSystem *d) {
             return s.ClearTroubleCodesMode14(d);
         }, {0x14}},
        {"two-byte group", [](ObdiiDtcServices &s, ObdiiDiagnosticSystem *d) {
             return s.ClearTroubleCodesByGroupMode14_2ByteGroup(d, 0xFF00);
         }, {0x14, 0xFF, 0x00}},
        {"three-byte group", [](ObdiiDtcServices &s, ObdiiDiagnosticSystem *d) {
             return s.ClearTroubleCodesByGroupMode14_3ByteGroup(d, 0x123456);
         }, {0x14, 0x12, 0x34, 0x56}},
    };
    for (const auto &r : routines) {
        SCOPED_TRACE(r.label);
        // A positive answer repeats the service byte plus 0x40, so 0x14 is confirmed by 0x54. The
        // sum is an int, and the cast allows it inside the braced byte lists below.
        const uint8_t positive = static_cast<uint8_t>(r.request[0] + 0x40);
        // Built inside the outer loop because the replies depend on the routine's service byte. A
        // refusal gives 203 here, unlike the 202 of the emissions clear.
        const struct
        {
            std::vector<ScriptedReply> replies;
            ObdiiStatus status;
        } answers[] = {
            {{{0x7E8, {positive}}}, 0},
            {{{0x7E8, {0x7F, r.request[0], 0x22}}}, 203},
            {{}, 201},
        };
        for (const auto &a : answers) {
            link.OnRequest(r.request, a.replies, true);
            link.sent.clear();
            EXPECT_EQ(a.status, r.clear(services, system));
            // Unlike the emissions clear, these address one system, so exactly one physical
            // message must go to its target, whatever the answer.
            ASSERT_EQ(1u, link.sent.size());
            EXPECT_EQ(r.request, link.SentData(0));
            EXPECT_EQ(kObdiiMessageTypePhysical, link.sent[0].GetMessageType());
            EXPECT_EQ(0x7E0u, link.sent[0].GetEcuAddress());
        }
    }
}

TEST_F(DtcServicesTest, EveryRoutineAnswers200WhenItsRequestCannotBeSent)
{
    // The link now reports that sending fails. The routines must pass this on and not return
    // success with an empty list, which would look like a car without codes.
    link.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, services.ScanCurrentEmissionsDtcs(&instance, &list));
    EXPECT_EQ(kStatusCommunicationError, services.ScanPendingEmissionsDtcs(&instance, &list));
    EXPECT_EQ(kStatusCommunicationError, services.ScanPermanentEmissionsDtcs(&instance, &list));
    EXPECT_EQ(kStatusCommunicationError, services.ClearEmissionsDtcs(&instance));
    EXPECT_EQ(kStatusCommunicationError, services.ReadTroubleCodesMode13Ford(system, &list));
    EXPECT_EQ(kStatusCommunicationError, services.ReadTroubleCodesMode18Ford(system, &list));
    EXPECT_EQ(kStatusCommunicationError,
              services.ReadTroubleCodesMode18Chrysler(system, &list, 0x80));
    // This runs without GmlanTest's filter, and the failed send is still what gets reported.
    EXPECT_EQ(kStatusCommunicationError, services.ReadTroubleCodesGMLAN(system, &list, 0x12));
    EXPECT_EQ(kStatusCommunicationError, services.ReadTroubleCodesMode19GM(system, &list, false));
    EXPECT_EQ(kStatusCommunicationError,
              services.ReadTroubleCodesMode19ISO14229(system, &list, false));
    EXPECT_EQ(kStatusCommunicationError, services.ClearTroubleCodesMode04(system));
    EXPECT_EQ(kStatusCommunicationError, services.ClearTroubleCodesMode14(system));
    // With no interface at all, the services must give the same status and not follow a null
    // pointer.
    instance.SetInterface(nullptr);
    EXPECT_EQ(kStatusCommunicationError, services.ScanCurrentEmissionsDtcs(&instance, &list));
    EXPECT_EQ(kStatusCommunicationError, services.ClearTroubleCodesMode14(system));
    EXPECT_EQ(0u, list.GetCount());
}

// Each answer could keep the read waiting for the next, so the services need a limit of their own.
// Messages left in the link show that it was reached, and stopping there still counts as success.
// The repeated code is listed once.
TEST_F(DtcServicesTest, AnEcuThatNeverStopsAnsweringCannotHoldTheReadForEver)
{
    std::vector<ScriptedReply> flood(400, ScriptedReply{0x7E8, {0x43, 0x01, 0x01, 0x33}});
    link.OnRequest({0x03}, flood);
    EXPECT_EQ(kStatusSuccess, services.ScanCurrentEmissionsDtcs(&instance, &list));
    EXPECT_EQ((Strings{"P0133@7E8/1"}), Codes(list));
    EXPECT_GT(link.PendingCount(), 0u);

    // The clear needs the same limit, since it too collects answers from an unknown number of
    // ECUs.
    std::vector<ScriptedReply> confirmations(400, ScriptedReply{0x7E8, {0x44}});
    link.OnRequest({0x04}, confirmations);
    EXPECT_EQ(kStatusSuccess, services.ClearEmissionsDtcs(&instance));
    EXPECT_GT(link.PendingCount(), 0u);
}

TEST_F(DtcServicesTest, SystemRunsItsModeListsInOrderIntoTheInstancesList)
{
    PArrayString read;
    // Lower case on purpose: the name must match like the upper-case one used for clearing below.
    read.Add(u"obdii");
    read.Add(u"MODE$19_ISO14229");
    system->SetReadDtcModes(read);
    link.OnRequest({0x03}, {{0x7E8, {0x43, 0x01, 0x01, 0x33}}});
    link.OnRequest({0x19, 0x02, 0x88}, {{0x7E8, {0x59, 0x02, 0xFF, 0xC0, 0x73, 0x00, 0x08}}});
    // The results go to the instance's own list and not to the fixture's, with the codes of the
    // first mode ahead of those of the second.
    EXPECT_EQ(kStatusSuccess, system->ReadTroubleCodes());
    EXPECT_EQ((Strings{"P0133@7E8/1", "U0073@7E8/1"}), Codes(*instance.GetDtcList()));

    // A clear nobody confirms is reported; a read that never left is not "no codes".
    PArrayString clear;
    clear.Add(u"MODE$14");
    clear.Add(u"OBDII");
    system->SetClearDtcModes(clear);
    link.OnRequest({0x04}, {{0x7E8, {0x44}}});
    // MODE$14 has no scripted answer and gives the no-response status. The OBDII clear after it is
    // confirmed, yet the earlier failure is what the system returns.
    EXPECT_EQ(kStatusNoResponse, system->ClearTroubleCodes());
    EXPECT_EQ(Bytes{0x04}, link.SentData(link.sent.size() - 1)) << "the later modes still run";
    link.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, system->ReadTroubleCodes());

    PArrayString unknown;
    // This name belongs to a way of reading codes, so the clear list does not know it.
    unknown.Add(u"MODE$13_FORD");
    system->SetClearDtcModes(unknown);
    // Sending works again, so the status below can come from the unknown mode alone and not from
    // the link.
    link.SetSendOk(true);
    EXPECT_EQ(kStatusInvalidDiagnosticSystem, system->ClearTroubleCodes());
    EXPECT_TRUE(Traced(u"contains unknown clear DTC mode 'MODE$13_FORD'"));
}

// The permanent scan refuses this bus with kStatusWrongProtocolType, as tested above. The system
// treats that as a mode that does not apply and returns success without sending anything.
TEST_F(DtcServicesTest, ReadsForAnotherBusDoNotFailTheSystemsRead)
{
    PArrayString permanent;
    permanent.Add(u"OBDII");
    system->SetPermanentDtcModes(permanent);
    link.SetActiveProtocol(OBDII_ISO9141_SLOW_INIT);
    EXPECT_EQ(kStatusSuccess, system->ReadPermanentTroubleCodes());
    EXPECT_TRUE(link.sent.empty());
}

} // namespace
