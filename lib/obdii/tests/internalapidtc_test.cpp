// The facade's trouble-code operations on the ELM32x driver and the simulated adapter, through
// the shipped reference databases: what they answer when the vehicle reports codes, reports
// none, refuses, stays silent or sends what cannot be read, with headers shown and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/pstring.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"

#include "refdb_support.h"
#include "support/elmsim.h"

using testsupport::ElmFault;
using testsupport::ElmQuirks;
using testsupport::ElmSim;

namespace {

std::string Narrow(const PString &text)
{
    std::string out;
    for (const char16_t *p = text.GetData(); *p; ++p)
        out += static_cast<char>(*p);
    return out;
}

class TroubleCodeFacadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        ASSERT_EQ(api.Initialize(u"en"), 0u);
    }

    void TearDown() override { api.Uninitialize(); }

    // The generic system of a catalogue vehicle, connected through the simulated adapter.
    void Connect(const ElmQuirks &quirks = ElmQuirks())
    {
        for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"}) {
            PString path = refdbtest::Wide(std::string(BREVIK_SHARE_DIR) + "/" + name);
            ASSERT_EQ(api.OpenDatabase(path, ObdiiGetReferenceDatabasePassPhrase()), 0u) << name;
        }
        PString key;
        ASSERT_EQ(api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key), kStatusSuccess);
        ASSERT_EQ(api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1), kStatusSuccess);
        sim.SetQuirks(quirks);
        ASSERT_TRUE(sim.Start());
        ASSERT_EQ(api.OpenConnection(u"ELM", u"ELM", refdbtest::Wide(sim.Path()),
                                     u"OBDII_GENERIC"),
                  kStatusSuccess);
    }

    std::vector<std::string> Codes()
    {
        std::vector<std::string> codes;
        for (uint32_t i = 0; i < api.GetTroubleCodeCount(); ++i) {
            PString text, description;
            uint32_t status = 0;
            EXPECT_EQ(api.GetTroubleCode(i, text, description, status), kStatusSuccess);
            codes.push_back(Narrow(text));
        }
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    ObdiiInternalAPI api;
    ElmSim sim;
};

TEST_F(TroubleCodeFacadeTest, ReadsCodesOfMoreThanOneFrameWithHeadersShown)
{
    Connect();
    // Three codes: more than one CAN frame holds.
    ASSERT_TRUE(sim.SetAnswer(0, "03", "43 03 01 33 03 00 C1 23"));
    ASSERT_EQ(api.ReadTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"P0133", "P0300", "U0123"}));
    EXPECT_EQ(api.ClearTroubleCodes(), kStatusSuccess);
}

TEST_F(TroubleCodeFacadeTest, ReadsCodesOfMoreThanOneFrameFromAnAdapterThatHidesHeaders)
{
    ElmQuirks quirks;
    quirks.ignoresHeaders = true;
    Connect(quirks);
    // "008", "0: 43 03 01 33 03 00", "1: C1 23 ..." and the other ECU's bare "43 00".
    ASSERT_TRUE(sim.SetAnswer(0, "03", "43 03 01 33 03 00 C1 23"));
    ASSERT_EQ(api.ReadTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"P0133", "P0300", "U0123"}));
    EXPECT_EQ(api.ClearTroubleCodes(), kStatusSuccess);
}

TEST_F(TroubleCodeFacadeTest, AReadNobodyAnsweredOrCouldReadIsNoEmptySuccess)
{
    Connect();
    struct Case {
        const char *name;
        const char *engine;        // the engine's answer to Mode $03; empty: none
        const char *transmission;  // the transmission's
        const char *reply;         // the adapter's own lines instead, when set
        ObdiiStatus status;
        size_t codes;
    } cases[] = {
        {"no codes", "43 00", "43 00", nullptr, kStatusSuccess, 0},
        {"one refuses, one reports", "7F 03 22", "43 01 03 00", nullptr, kStatusSuccess, 1},
        {"nobody answers", "", "", nullptr, kStatusNoResponse, 0},
        {"both refuse", "7F 03 22", "7F 03 22", nullptr, kStatusGeneralResponse, 0},
        {"unreadable lines", "43 00", "43 00", "7E8 04 43 01 0X 00\r7E9 ZZ", kStatusNoResponse, 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(sim.SetAnswer(0, "03", c.engine));
        ASSERT_TRUE(sim.SetAnswer(1, "03", c.transmission));
        if (c.reply)
            sim.AddFault({ElmFault::Kind::Reply, "03", 1, c.reply});
        EXPECT_EQ(api.ReadTroubleCodes(), c.status) << c.name;
        EXPECT_EQ(api.GetTroubleCodeCount(), c.codes) << c.name;
    }
}

TEST_F(TroubleCodeFacadeTest, PendingAndPermanentReadsReportTheirAnswers)
{
    Connect();
    // The simulated vehicle does not know these modes yet: nobody answers. Pending codes are
    // required, so that is a failure; a vehicle without permanent codes (built before 2010)
    // keeps none.
    EXPECT_EQ(api.ReadPendingTroubleCodes(), kStatusNoResponse);
    EXPECT_EQ(api.ReadPermanentTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(api.GetTroubleCodeCount(), 0u);
    ASSERT_TRUE(sim.SetAnswer(0, "07", "47 01 01 71"));
    ASSERT_TRUE(sim.SetAnswer(0, "0A", "4A 00"));
    EXPECT_EQ(api.ReadPendingTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(Codes(), std::vector<std::string>{"P0171"});
    EXPECT_EQ(api.ReadPermanentTroubleCodes(), kStatusSuccess);
    EXPECT_EQ(api.GetTroubleCodeCount(), 0u);
}

TEST_F(TroubleCodeFacadeTest, AClearNobodyConfirmedIsNoSuccess)
{
    Connect();
    ASSERT_TRUE(sim.SetAnswer(0, "04", ""));
    EXPECT_EQ(api.ClearTroubleCodes(), kStatusNoResponse);
    // The emissions clear names a refusal "unrecognized".
    ASSERT_TRUE(sim.SetAnswer(0, "04", "7F 04 22"));
    EXPECT_EQ(api.ClearTroubleCodes(), kStatusUnrecognizedResponse);
    ASSERT_TRUE(sim.SetAnswer(0, "04", "44"));
    EXPECT_EQ(api.ClearTroubleCodes(), kStatusSuccess);
}

} // namespace
