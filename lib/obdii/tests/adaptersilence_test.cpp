// An adapter that stops answering in the middle of a capture (no echo, no prompt, no byte: a
// frozen or out-of-range adapter) on the simulated adapter over a pseudo-terminal: the core
// gives up on it as soon as its answer is overdue, as it does for an unplugged one, and tells the
// application that the interface itself does not answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "support/elmsim.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kInterfaceConnected = 1;
constexpr uint32_t kReconnecting = 4;

struct Seen {
    int values = 0;
    bool lost = false;
    uint32_t lostState = 0;
    Clock::time_point lostAt;
};
Seen g_seen;

void CountValue(uint32_t eventFlag, void *)
{
    if (eventFlag == kObdiiLoggingPidValue)
        ++g_seen.values;
}

// The first report of a lost connection is kept; the reconnection is declined, so the core
// closes the connection.
int OnConnectionStatus(uint32_t mask, uint32_t state)
{
    if (!(mask & kReconnecting) || !(state & kReconnecting))
        return 1;
    if (!g_seen.lost) {
        g_seen.lost = true;
        g_seen.lostState = state;
        g_seen.lostAt = Clock::now();
    }
    return 0;
}

PString SharedFile(const char *name)
{
    return Utf8ToWideString((std::string(BREVIK_SHARE_DIR) + "/" + name).c_str());
}

TEST(FrozenAdapterTest, IsGivenUpAsSoonAsItsAnswerIsOverdue)
{
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
    g_seen = Seen{};
    testsupport::ElmSim sim;
    ASSERT_TRUE(sim.Start());
    ObdiiInternalAPI api;
    ASSERT_EQ(0u, api.Initialize(u"en"));
    api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(&CountValue));
    api.RegisterCallback(kObdiiCallbackConnectionStatus,
                         reinterpret_cast<ObdiiCallbackFunction>(&OnConnectionStatus));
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
    for (const char16_t *id : {u"SAE.RPM", u"SAE.VSS", u"SAE.ECT"})
        ids.Add(id);
    ASSERT_EQ(kStatusSuccess, api.LoggingStart(1, ids, false));
    const auto warmUp = Clock::now() + std::chrono::seconds(30);
    while (g_seen.values < 20 && Clock::now() < warmUp)
        api.ObdiiWorker();
    ASSERT_GE(g_seen.values, 20) << "the capture did not run";

    // From now on the adapter reads what it is sent and answers nothing.
    testsupport::ElmFault frozen;
    frozen.kind = testsupport::ElmFault::Kind::Silent;
    frozen.times = 0;
    sim.AddFault(frozen);
    const Clock::time_point frozeAt = Clock::now();
    // Generous: the answer is due within the response time-out (300 ms) and given up a second
    // later; the old idle ping took more than five seconds, which this still tells apart.
    const auto giveUp = frozeAt + std::chrono::milliseconds(4500);
    while (!g_seen.lost && Clock::now() < giveUp && api.IsConnected())
        api.ObdiiWorker();
    ASSERT_TRUE(g_seen.lost) << "the frozen adapter went unnoticed";
    const double seconds =
        std::chrono::duration<double>(g_seen.lostAt - frozeAt).count();
    std::printf("frozen adapter noticed after %.2f s\n", seconds);
    EXPECT_LT(seconds, 4.5);
    // Lamps red: the interface itself is reported as not answering.
    EXPECT_EQ(0u, g_seen.lostState & kInterfaceConnected);
    EXPECT_FALSE(api.IsConnected());
    api.LoggingStop();
    api.CloseConnection();
    api.Uninitialize();
}

// A capture stopped or paused while its request is still unanswered: nobody waits for that
// answer any more and nothing reads it until the next exchange, so its silence is no lost
// adapter. The engine answers in 150 ms, so the request is surely under way at the stop.
TEST(FrozenAdapterTest, AnAnswerNobodyWaitsForAfterStopOrPauseIsNoLostAdapter)
{
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "pause" : "stop");
        for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
            ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
            ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
        }
        g_seen = Seen{};
        testsupport::ElmSim sim;
        ASSERT_TRUE(sim.Start());
        ObdiiInternalAPI api;
        ASSERT_EQ(0u, api.Initialize(u"en"));
        api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(&CountValue));
        api.RegisterCallback(kObdiiCallbackConnectionStatus,
                             reinterpret_cast<ObdiiCallbackFunction>(&OnConnectionStatus));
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
        sim.SetEcuLatencyMs(150);
        PArrayString ids;
        ids.Add(u"SAE.RPM");
        ASSERT_EQ(kStatusSuccess, api.LoggingStart(1, ids, false));
        const auto warmUp = Clock::now() + std::chrono::seconds(30);
        while (g_seen.values < 2 && Clock::now() < warmUp)
            api.ObdiiWorker();
        ASSERT_GE(g_seen.values, 2) << "the capture did not run";
        // The next request goes out; its answer is 150 ms away when the capture ends.
        const size_t sent = sim.Commands().size();
        while (sim.Commands().size() == sent && Clock::now() < warmUp)
            api.ObdiiWorker();
        ASSERT_EQ(kStatusSuccess, pause ? api.LoggingPause() : api.LoggingStop());

        // Well past the response time-out and the adapter silence together.
        const auto watchUntil = Clock::now() + std::chrono::milliseconds(2500);
        while (!g_seen.lost && Clock::now() < watchUntil)
            api.ObdiiWorker();
        EXPECT_FALSE(g_seen.lost) << "the capture's end was taken for a lost adapter";
        EXPECT_TRUE(api.IsConnected());
        if (pause)
            api.LoggingStop();
        api.CloseConnection();
        api.Uninitialize();
    }
}

} // namespace
