// Diagnostic systems on a scripted interface: address texts, message filters, ECU pings,
// trouble-code mode lists, module names and diagnostic sessions with their keep-alive.
#include <gtest/gtest.h>

#include "interfacebench.h"

namespace {

using namespace ObdiiProtocol;

PArrayString List(std::initializer_list<const char16_t *> items)
{
    PArrayString list;
    for (const char16_t *item : items)
        list.Add(item);
    return list;
}

class DiagnosticSystemTest : public InterfaceBench
{
protected:
    void SetUp() override
    {
        InterfaceBench::SetUp();
        system = AddSystem(u"ENGINE", u"$7E0");
        system->SetResponseAddressText(u"$7E8");
    }

    ObdiiDiagnosticSystem *system = nullptr;
};

TEST_F(DiagnosticSystemTest, AddressTexts)
{
    struct Case
    {
        uint32_t protocol;
        const char16_t *target;
        uint32_t address;
        uint8_t extended;
    };
    const Case cases[] = {
        {OBDII_ISO15765_11BIT_500, u"FUNC", 0x7DF, 0},
        {OBDII_ISO15765_11BIT_500, u"func", 0x7DF, 0},
        {OBDII_ISO15765_29BIT_500, u"FUNC", 0x33, 0},
        {OBDII_J1850VPW, u"FUNC", 0x33, 0},
        {OBDII_ISO9141_SLOW_INIT, u"FUNC", 0x33, 0},
        {OBDII_ISO15765_11BIT_500, u"EXTENDED($7E0,$F1)", 0x7E0, 0xF1},
        {OBDII_ISO15765_11BIT_500, u"EXTENDED(2016,241)", 0x7E0, 0xF1},
        {OBDII_ISO15765_11BIT_500, u"2024", 2024, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PString(c.target).GetLength());
        link.SetActiveProtocol(c.protocol);
        system->SetTargetAddressText(c.target);
        EXPECT_EQ(c.address, system->GetTargetAddress());
        EXPECT_EQ(c.extended, system->GetExtendedAddress());
    }
    system->SetResponseAddressText(u"");
    EXPECT_EQ(0u, system->GetResponseAddress());
    system->SetResponseAddressText(u"2024");
    EXPECT_EQ(2024u, system->GetResponseAddress());
}

TEST_F(DiagnosticSystemTest, FiltersAreAppliedInOrderWithSpacesAndCaseIgnored)
{
    system->SetFilters(List({u"pass ( $7E8 , $7E0 )", u"FLOW($7E8,$7E0)",
                             u"FLOW_EXTENDEDADDR($18DAF110,$18DA10F1)"}));
    EXPECT_EQ(kStatusSuccess, system->ApplyMessageFilters());
    ASSERT_EQ(3u, link.filters.size());
    EXPECT_EQ(std::u16string(u"PASS"), link.filters[0].type);
    EXPECT_EQ(0x7E8u, link.filters[0].first);
    EXPECT_EQ(0x7E0u, link.filters[0].second);
    EXPECT_EQ(std::u16string(u"FLOW"), link.filters[1].type);
    EXPECT_EQ(0x18DA10F1u, link.filters[2].second);
    EXPECT_TRUE(Traced(u"Applying filter: FLOW_EXTENDEDADDR($18DAF110, $18DA10F1)"));

    link.filters.clear();
    link.SetFilterStatus(kStatusInvalidMessageFilter);
    EXPECT_EQ(kStatusInvalidMessageFilter, system->ApplyMessageFilters());
    EXPECT_EQ(1u, link.filters.size());

    system->SetFilters(List({u"BLOCK($7E8,$7E0)"}));
    EXPECT_EQ(kStatusInvalidDiagnosticSystem, system->ApplyMessageFilters());
    EXPECT_TRUE(Traced(u"contains unknown filter type 'BLOCK'"));

    link.SetActiveProtocol(GM_SWCAN);
    EXPECT_EQ(kStatusInvalidProtocol, system->ApplyMessageFilters());
}

TEST_F(DiagnosticSystemTest, MixedModeAddressesAreKeptOnceAcrossReconnects)
{
    system->SetFilters(List({u"PASS_MIXEDMODE($641,$0)", u"PASS_MIXEDMODE($642,$0)"}));
    EXPECT_EQ(kStatusSuccess, system->ApplyMessageFilters());
    EXPECT_EQ(kStatusSuccess, system->ApplyMessageFilters());
    ASSERT_EQ(2u, system->GetMixedModeAddresses().GetCount());
    EXPECT_EQ(0x641u, system->GetMixedModeAddresses()[0]);
    EXPECT_EQ(0x642u, system->GetMixedModeAddresses()[1]);

    // A refused mixed-mode filter is reported and passed over.
    link.SetMixedModeStatus(kStatusInvalidMessageFilter);
    system->SetFilters(List({u"PASS_MIXEDMODE($643,$0)", u"PASS($7E8,$7E0)"}));
    EXPECT_EQ(kStatusSuccess, system->ApplyMessageFilters());
    EXPECT_EQ(2u, system->GetMixedModeAddresses().GetCount());
    EXPECT_TRUE(Traced(u"Failed to set mixed-mode CAN filter!"));
}

TEST_F(DiagnosticSystemTest, PingModesSendTheirRequests)
{
    struct Case
    {
        const char16_t *mode;
        const char16_t *target;
        Bytes request;
        int32_t type;
        uint8_t extended;
        uint32_t ecu;
    };
    const Case cases[] = {
        {u"OBDII", u"FUNC", {0x01, 0x00}, kObdiiMessageTypeFunctional, 0, 0xFFFF},
        {u"01_00", u"$7E0", {0x01, 0x00}, kObdiiMessageTypePhysical, 0, 0x7E8},
        {u"22_00_00", u"EXTENDED($6F1,$12)", {0x22, 0x00, 0x00}, kObdiiMessageTypePhysical, 0x12,
         0x12},
        {u"bmw_ident", u"EXTENDED($6F1,$12)", {0x1A, 0x80}, kObdiiMessageTypePhysical, 0x12, 0x12},
        {u"SSM_PING", u"EXTENDED($6F1,$12)", {0xA8, 0x00, 0x00, 0x00, 0x0E},
         kObdiiMessageTypePhysical, 0, 0x7E8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request[0]);
        link.sent.clear();
        system->SetEcuPingMode(c.mode);
        system->SetTargetAddressText(c.target);
        Bytes answer = c.request;
        answer[0] = static_cast<uint8_t>(answer[0] + 0x40);
        link.OnRequest(c.request, {{0x7E8, answer}});
        uint32_t ecu = 0xFFFF;
        EXPECT_EQ(kStatusSuccess, system->PingEcu(&ecu));
        ASSERT_EQ(1u, link.sent.size());
        EXPECT_EQ(c.request, link.SentData(0));
        EXPECT_EQ(c.type, link.sent[0].GetMessageType());
        EXPECT_EQ(c.extended, link.sent[0].GetExtendedAddress());
        EXPECT_EQ(c.ecu, ecu);
    }
    system->SetEcuPingMode(u"KNOCK");
    EXPECT_EQ(kStatusInvalidDiagnosticSystem, system->PingEcu(nullptr));
    system->SetEcuPingMode(u"01_00");
    link.OnRequest({0x01, 0x00}, {});
    EXPECT_EQ(kStatusNoResponse, system->PingEcu(nullptr));
    link.SetSendOk(false);
    EXPECT_EQ(kStatusCommunicationError, system->PingEcu(nullptr));
}

TEST_F(DiagnosticSystemTest, TroubleCodeModeListsStopAtTheFirstUnknownName)
{
    system->SetReadDtcModes(List({u"OBDII", u"mode$19_gm"}));
    // Both modes run; nobody answers, which is no vehicle without codes.
    EXPECT_EQ(kStatusNoResponse, system->ReadTroubleCodes());
    EXPECT_TRUE(Traced(u"DIAGSYS: Reading trouble codes on diagnostic system 'ENGINE'."));

    TraceLines().clear();
    system->SetReadDtcModes(List({u"OBDII", u"MODE$77", u"MODE$19_GM"}));
    EXPECT_EQ(kStatusInvalidDiagnosticSystem, system->ReadTroubleCodes());
    EXPECT_TRUE(Traced(u"contains unknown read DTC mode 'MODE$77'"));
    EXPECT_TRUE(Traced(u"ScanCurrentEmissionsDtcs"));
    EXPECT_FALSE(Traced(u"ReadTroubleCodesMode19GM"));

    // A name valid in one list is unknown in another.
    system->SetPendingDtcModes(List({u"MODE$13_FORD"}));
    EXPECT_EQ(kStatusInvalidDiagnosticSystem, system->ReadPendingTroubleCodes());
    EXPECT_TRUE(Traced(u"unknown read pending DTC mode 'MODE$13_FORD'"));
    system->SetPermanentDtcModes(List({u"OBDII"}));
    // Permanent codes are optional: a vehicle that does not answer keeps none.
    EXPECT_EQ(kStatusSuccess, system->ReadPermanentTroubleCodes());
    system->SetClearDtcModes(List({u"MODE$14_FF00", u"MODE$04", u"OBDII"}));
    // Every clear is confirmed: one nobody confirms fails the whole clear.
    link.OnRequest({0x14, 0xFF, 0x00}, {{0x7E8, {0x54}}});
    link.OnRequest({0x04}, {{0x7E8, {0x44}}});
    EXPECT_EQ(kStatusSuccess, system->ClearTroubleCodes());

    link.SetActiveProtocol(GM_SWCAN);
    EXPECT_EQ(kStatusInvalidDiagnosticSystem, system->ClearTroubleCodes());
}

TEST_F(DiagnosticSystemTest, ModuleNamesFromTheSystemsOwnName)
{
    PString name;
    system->SetModuleNameTables(List({u"@Engine Control Module"}));
    EXPECT_TRUE(system->GetModuleName(0x7E8, name));
    EXPECT_TRUE(name == u"Engine Control Module");
    EXPECT_TRUE(system->GetModuleName(0x7E0, name));
    EXPECT_FALSE(system->GetModuleName(0x7E9, name));
    EXPECT_TRUE(name == u"Unknown Module");
}

TEST_F(DiagnosticSystemTest, SessionParsing)
{
    system->ParseDiagnosticSession(u"( 10_92 , $3E , 2000 )");
    EXPECT_TRUE(system->GetSessionInitText() == u"10_92");
    EXPECT_TRUE(system->GetSessionKeepAliveText() == u"$3E");
    EXPECT_EQ(2000u, system->GetSessionKeepAliveInterval());
    system->ParseDiagnosticSession(u"10_92,$3E,2000");
    EXPECT_TRUE(system->GetSessionInitText().IsEmpty());
    EXPECT_EQ(0u, system->GetSessionKeepAliveInterval());
}

TEST_F(DiagnosticSystemTest, SessionKeepAliveFollowsItsIntervalAndRetriesAfterAFailure)
{
    system->ParseDiagnosticSession(u"(10_92,$3E,2000)");
    // Before a successful initialisation every keep-alive is refused.
    EXPECT_EQ(kStatusDiagnosticSessionInitFailed, system->KeepAliveSession());

    link.OnRequest({0x10, 0x92}, {{0x7E8, {0x50, 0x81}}});
    EXPECT_EQ(kStatusNoResponse, system->InitializeSession());
    EXPECT_FALSE(system->IsSessionInitialized());
    link.OnRequest({0x10, 0x92}, {{0x7E8, {0x7F, 0x10, 0x12}}});
    EXPECT_EQ(kStatusDiagnosticSessionInitFailed, system->InitializeSession());
    EXPECT_TRUE(Traced(u"WARNING: Diagnostics for this system may be unavailable!"));

    link.OnRequest({0x10, 0x92}, {{0x7E8, {0x50, 0x92}}});
    EXPECT_EQ(kStatusSuccess, system->InitializeSession());
    EXPECT_TRUE(system->IsSessionInitialized());
    EXPECT_EQ(0x7E0u, link.sent.back().GetEcuAddress());

    link.OnRequest({0x3E, 0x01}, {{0x7E8, {0x7E, 0x01}}});
    size_t sent = link.sent.size();
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
    EXPECT_EQ(sent + 1, link.sent.size());
    link.clock.Advance(1999);
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
    EXPECT_EQ(sent + 1, link.sent.size());
    link.clock.Advance(1);

    link.OnRequest({0x3E, 0x01}, {{0x7E8, {0x7F, 0x3E, 0x11}}}, true);
    EXPECT_EQ(kStatusGeneralResponse, system->KeepAliveSession());
    // Tried again on the next pass, and succeeding then.
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
    EXPECT_EQ(sent + 3, link.sent.size());
}

TEST_F(DiagnosticSystemTest, SessionCommandsWithoutTrafficOrUnknown)
{
    system->ParseDiagnosticSession(u"(09_02,NONE,500)");
    link.OnRequest({0x09, 0x02}, {{0x7E8, {0x49, 0x02, 0x01, 'W'}}});
    EXPECT_EQ(kStatusSuccess, system->InitializeSession());
    size_t sent = link.sent.size();
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
    EXPECT_EQ(sent, link.sent.size());

    system->ParseDiagnosticSession(u"(27_01,NONE,500)");
    EXPECT_EQ(kStatusInvalidDiagnosticSessionType, system->InitializeSession());

    system->ParseDiagnosticSession(u"");
    EXPECT_EQ(kStatusSuccess, system->InitializeSession());
    EXPECT_EQ(kStatusSuccess, system->KeepAliveSession());
}

} // namespace
