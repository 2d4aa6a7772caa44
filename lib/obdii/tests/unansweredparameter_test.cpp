// A parameter that the car stops answering in the middle of a capture, on the simulated adapter
// over a pseudo-terminal: the adapter says "NO DATA" and ends its answer with the prompt, so the
// capture gives the parameter up at once and goes on with the others instead of waiting (and
// spinning) until the response time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/elmsim.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counts {
    uint32_t frames = 0;
    std::map<std::string, uint32_t> values;
};
Counts g_counts;

void Count(uint32_t eventFlag, void *data)
{
    if (eventFlag == kObdiiLoggingFrameEnd)
        ++g_counts.frames;
    if (eventFlag == kObdiiLoggingPidValue && data)
        ++g_counts.values[WideToUtf8String(static_cast<ObdiiPidValue *>(data)->m_uniqueId.c_str())
                              .c_str()];
}

PString SharedFile(const char *name)
{
    return Utf8ToWideString((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str());
}

TEST(UnansweredParameterTest, NoDataEndsTheParameterAtOnceAndTheOthersGoOn)
{
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
    g_counts = Counts{};
    testsupport::ElmSim sim;
    ASSERT_TRUE(sim.Start());
    ObdiiInternalAPI api;
    ASSERT_EQ(0u, api.Initialize(u"en"));
    api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(&Count));
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        ASSERT_EQ(0u, api.OpenDatabase(SharedFile(name), ObdiiGetReferenceDatabasePassPhrase()));
    PString key;
    ASSERT_EQ(kStatusSuccess,
              api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key));
    ASSERT_EQ(kStatusSuccess, api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1));
    ASSERT_EQ(0u, api.LoadParameterSet());
    ASSERT_EQ(kStatusSuccess, api.OpenConnection(u"ELM", u"ELM",
                                                 Utf8ToWideString(sim.Path().c_str()),
                                                 u"OBDII_GENERIC"));
    ASSERT_EQ(kStatusSuccess, api.ValidatePids(1, nullptr));
    PArrayString ids;
    ids.Add(u"SAE.RPM");
    ids.Add(u"SAE.VSS");
    ASSERT_EQ(kStatusSuccess, api.LoggingStart(1, ids, false));
    const auto warmUp = Clock::now() + std::chrono::seconds(30);
    while (g_counts.values["SAE.VSS"] < 3 && Clock::now() < warmUp)
        api.ObdiiWorker();
    ASSERT_GE(g_counts.values["SAE.VSS"], 3u);

    // No ECU answers the road speed any more, and a reply may take as long as four seconds.
    for (size_t ecu = 0; ecu < sim.Ecus().size(); ++ecu)
        sim.SetAnswer(ecu, "010D", "");
    api.GetInstance()->GetEnvironment()->SetNumber(kObdiiEnvResponseTimeout, 4000);
    const uint32_t speeds = g_counts.values["SAE.VSS"];
    const uint32_t frames = g_counts.frames;
    // Twenty frames that waited out the time-out would take eighty seconds.
    const auto giveUp = Clock::now() + std::chrono::seconds(40);
    while (g_counts.frames < frames + 20 && Clock::now() < giveUp)
        api.ObdiiWorker();
    EXPECT_GE(g_counts.frames, frames + 20) << "each frame waited for the unanswered parameter";
    EXPECT_GE(g_counts.values["SAE.RPM"], 20u);
    EXPECT_LE(g_counts.values["SAE.VSS"], speeds + 1);
    api.LoggingStop();
    api.CloseConnection();
    api.Uninitialize();
}

} // namespace
