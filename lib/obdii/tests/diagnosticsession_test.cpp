// Diagnostic sessions: the initialisation and keep-alive commands a system names, the exchanges
// they make and how replies, refusals and silence end them.
#include <gtest/gtest.h>

#include <vector>

#include "interfacebench.h"
#include "obdii/diagnostics/obdiidiagnosticsession.h"

namespace {

using namespace ObdiiProtocol;

// Remembers how many answers each request was announced to expect when it went out.
class CountingLink : public ScriptedInterface
{
public:
    bool RealSendObdiiMessage(const ObdiiMessage &message) override
    {
        expected.push_back(GetExpectedResponseCount());
        return ScriptedInterface::RealSendObdiiMessage(message);
    }
    std::vector<int32_t> expected;
};

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TraceLines().clear();
        SetObdiiTraceCallback(CollectTraceLine);
        SetObdiiTraceLevel(9);
        instance.GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 100);
        link.SetInstance(&instance);
        instance.SetInterface(&link);
        instance.GetVehicleSelection()->SetVehicle(u"2010", u"Make", u"Model", u"Type", u"KEY",
                                                   0);
        system = new ObdiiDiagnosticSystem(&database);
        system->SetSystemId(u"BODY");
        system->SetTargetAddressText(u"$7E2");
        system->SetProtocolText(u"ISO15765_11BIT_500");
        instance.GetVehicleSelection()->AddDiagnosticSystem(system);
    }

    void TearDown() override
    {
        instance.SetInterface(nullptr);
        SetObdiiTraceCallback(nullptr);
        SetObdiiTraceLevel(0);
    }

    ObdiiInstance instance;
    ObdiiDatabase database{&instance};
    CountingLink link;
    ObdiiDiagnosticSystem *system = nullptr;
};

TEST_F(SessionTest, InitialisationCommandsAndTheirAnswers)
{
    const struct
    {
        const char *label;
        const char16_t *command;
        Bytes request;
        std::vector<ScriptedReply> replies;
        ObdiiStatus status;
        int32_t type;
    } cases[] = {
        {"$10 $92 echoed", u"10_92", {0x10, 0x92}, {{0x7EA, {0x50, 0x92}}}, 0,
         kObdiiMessageTypePhysical},
        {"$10 $01 echoed", u"10_01", {0x10, 0x01}, {{0x7EA, {0x50, 0x01}}}, 0,
         kObdiiMessageTypePhysical},
        {"another session type is no answer", u"10_92", {0x10, 0x92}, {{0x7EA, {0x50, 0x81}}},
         201, kObdiiMessageTypePhysical},
        {"refused", u"10_92", {0x10, 0x92}, {{0x7EA, {0x7F, 0x10, 0x12}}}, 115,
         kObdiiMessageTypePhysical},
        {"silence", u"10_01", {0x10, 0x01}, {}, 201, kObdiiMessageTypePhysical},
        {"Mode $09 InfoType $02 to all ECUs", u"09_02", {0x09, 0x02},
         {{0x7E8, {0x49, 0x02, 0x01, 0x31}}}, 0, kObdiiMessageTypeFunctional},
        {"Mode $09 refused", u"09_02", {0x09, 0x02}, {{0x7E8, {0x7F, 0x09, 0x11}}}, 115,
         kObdiiMessageTypeFunctional},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        link.OnRequest(c.request, c.replies, true);
        link.sent.clear();
        TraceLines().clear();
        ObdiiDiagnosticSession session(&instance, system);
        EXPECT_EQ(c.status, session.InitializeDiagnosticSession(c.command));
        ASSERT_EQ(1u, link.sent.size());
        EXPECT_EQ(c.request, link.SentData(0));
        EXPECT_EQ(c.type, link.sent[0].GetMessageType());
        if (c.type == kObdiiMessageTypePhysical) {
            EXPECT_EQ(0x7E2u, link.sent[0].GetEcuAddress());
        }
        EXPECT_TRUE(Traced(c.status == kStatusSuccess ? u"Success!" : u"Failed!"));
    }
}

TEST_F(SessionTest, KeepAliveCommands)
{
    const struct
    {
        const char *label;
        const char16_t *command;
        std::vector<ScriptedReply> replies;
        ObdiiStatus status;
        Bytes request;
    } cases[] = {
        {"$3E", u"$3E", {{0x7EA, {0x7E, 0x01}}}, 0, {0x3E, 0x01}},
        {"ISO 14229 form, any case", u"iso14229_3e", {{0x7EA, {0x7E, 0x00}}}, 0, {0x3E, 0x00}},
        {"any positive answer", u"$3E", {{0x7EA, {0x7E}}}, 0, {0x3E, 0x01}},
        {"refused", u"$3E", {{0x7EA, {0x7F, 0x3E, 0x12}}}, 203, {0x3E, 0x01}},
        {"silence", u"ISO14229_3E", {}, 201, {0x3E, 0x00}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        link.OnRequest(c.request, c.replies, true);
        link.sent.clear();
        link.expected.clear();
        ObdiiDiagnosticSession session(&instance, system);
        EXPECT_EQ(c.status, session.KeepAliveDiagnosticSession(c.command));
        ASSERT_EQ(1u, link.sent.size());
        EXPECT_EQ(c.request, link.SentData(0));
        EXPECT_EQ(std::vector<int32_t>{1}, link.expected);
    }
}

TEST_F(SessionTest, UnknownCommandsAndNoneSendNothing)
{
    ObdiiDiagnosticSession session(&instance, system);
    EXPECT_EQ(kStatusSuccess, session.KeepAliveDiagnosticSession(u"none"));
    EXPECT_EQ(kStatusInvalidDiagnosticSessionType, session.KeepAliveDiagnosticSession(u"3E"));
    EXPECT_TRUE(Traced(u"Unknown keep alive command!"));
    EXPECT_EQ(kStatusInvalidDiagnosticSessionType, session.InitializeDiagnosticSession(u"10_03"));
    EXPECT_TRUE(Traced(u"Unknown diagnostic session type!"));
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(SessionTest, ExtendedTargetsCarryTheirAddressByteAndSendFailuresAre200)
{
    system->SetTargetAddressText(u"EXTENDED($6F1,$40)");
    link.OnRequest({0x3E, 0x01}, {{0x640, {0x7E, 0x01}}});
    ObdiiDiagnosticSession session(&instance, system);
    EXPECT_EQ(kStatusSuccess, session.KeepAliveMode3E(0x01));
    EXPECT_EQ(0x6F1u, link.sent[0].GetEcuAddress());
    EXPECT_EQ(0x40, link.sent[0].GetExtendedAddress());

    link.SetSendOk(false);
    TraceLines().clear();
    EXPECT_EQ(kStatusCommunicationError, session.InitMode10(0x92));
    EXPECT_TRUE(Traced(u"ObdiiDiagnosticSession::InitMode10() Failed!"));
    EXPECT_EQ(kStatusCommunicationError, session.InitMode09(0x02));
    EXPECT_EQ(kStatusCommunicationError, session.KeepAliveMode3E(0x00));
}

TEST_F(SessionTest, SystemOpensItsSessionAndKeepsItAliveOnItsInterval)
{
    system->ParseDiagnosticSession(u"(10_92, $3E, 2000)");
    link.OnRequest({0x10, 0x92}, {{0x7EA, {0x50, 0x92}}});
    link.OnRequest({0x3E, 0x01}, {{0x7EA, {0x7E, 0x01}}});
    ASSERT_EQ(kStatusSuccess, system->InitializeSession());
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
    ASSERT_EQ(2u, link.sent.size());
    EXPECT_EQ((Bytes{0x3E, 0x01}), link.SentData(1));

    link.clock.Advance(1000);
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
    EXPECT_EQ(2u, link.sent.size()) << "not yet due";
    link.clock.Advance(1000);
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
    EXPECT_EQ(3u, link.sent.size());

    // A session that could not be opened is not kept alive.
    link.OnRequest({0x10, 0x92}, {{0x7EA, {0x7F, 0x10, 0x22}}});
    EXPECT_EQ(kStatusDiagnosticSessionInitFailed, system->InitializeSession());
    link.clock.Advance(5000);
    EXPECT_EQ(kStatusDiagnosticSessionInitFailed, system->KeepAliveSession());
    EXPECT_EQ(4u, link.sent.size());
}

} // namespace
