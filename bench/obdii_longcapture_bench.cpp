// A long capture on the simulated adapter's driven car (the loop cycle) with both ECUs
// answering at once (no ECU latency, no line time): every parameter the car supports and the
// three trouble-code parameters, through the facade's worker step as the application's worker
// thread runs it (each step may wait 10 ms for the vehicle). Printed: the frame rate of the
// first minute and of the last (first_frames_per_s, last_frames_per_s) and their ratio
// last_share (target at least 0.95), the frames of the whole run, and the most replies the
// interface's buffered list held at once (most_buffered).
//
// BENCH_CAPTURE_MINUTES sets the run's length (default 3; the target is stated for 30, the
// 30-minute mode: BENCH_CAPTURE_MINUTES=30). A verdict line ends the run: the last minute's rate
// at least 0.95 of the first's and the buffered list never above one frame's replies from both
// ECUs; a missed target fails the benchmark. The
// cost of a frame depends on how many replies sit in the buffered list, not on the time: a
// capture that stalled did so after about 1,100 frames, some 10 s in, and a run whose buffered
// list stays at one frame's replies keeps its rate for as long as it runs. The default run
// passes that point more than ten times over; most_buffered shows whether the list stayed small.
// The simulated adapter's record of the commands it read is emptied every five seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"

namespace {

using Clock = std::chrono::steady_clock;

uint64_t g_frames = 0;
uint32_t g_captured = 0;
constexpr double kTargetLastShare = 0.95;
constexpr double kVerdictMinutes = 30.0;

void CountFrame(uint32_t eventFlag, void *)
{
    if (eventFlag == kObdiiLoggingFrameEnd)
        ++g_frames;
}

bool StartLongCapture(ObdiiInternalAPI &api, testsupport::ElmSim &sim, const std::string &folder)
{
    for (uint32_t adapter = 0; adapter < kElmWifiAdapterCount; ++adapter) {
        ObdiiInterfaceElm32x::SetWifiAdapterAddress(adapter, u"127.0.0.1");
        ObdiiInterfaceElm32x::SetWifiAdapterPort(adapter, 1);
    }
    sim.SetEcuLatencyMs(0);
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
    // Codes in both ECUs, so that each trouble-code read gets two replies.
    sim.SetStoredCodes(0, {0x0101, 0x0102, 0x0103});
    sim.SetStoredCodes(1, {0x0701});
    sim.SetPendingCodes(0, {0x0171});
    sim.SetPendingCodes(1, {0x0711});
    sim.SetPermanentCodes(0, {0x0420});
    sim.SetPermanentCodes(1, {0x0730});
    if (!sim.Start())
        return false;
    api.Initialize(u"en");
    api.GetInstance()->GetEnvironment()->SetNumber(kObdiiEnvWorkerTimeout, 10);
    api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(CountFrame));
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        api.OpenDatabase(Utf8ToWideString((folder + "/" + name).c_str()),
                         ObdiiGetReferenceDatabasePassPhrase());
    PString key;
    api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key);
    if (api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1) != kStatusSuccess ||
        api.LoadParameterSet() != 0 || api.AddBuiltInPids() != kStatusSuccess)
        return false;
    if (api.OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                           u"OBDII_GENERIC") != 0 ||
        api.ValidatePids(1, nullptr) != kStatusSuccess)
        return false;
    PArrayString ids;
    for (uint32_t i = 0; i < api.GetParameterCount(); ++i) {
        ObdiiPidInfoRecord info{};
        if (api.GetParameterInfoByIndex(i, info) == kStatusSuccess && info.Supported)
            ids.Add(info.UniqueId);
    }
    for (const char16_t *id : {u"SAE.STORED_DTC", u"SAE.PENDING_DTC", u"SAE.PERMANENT_DTC"}) {
        if (!ids.Find(PString(id)))
            ids.Add(id);
    }
    g_frames = 0;
    g_captured = ids.GetCount();
    return api.LoggingStart(1, ids, false) == kStatusSuccess;
}

void BM_ElmLongCapture(benchmark::State &state)
{
    const char *share = std::getenv("BREVIK_SHARE_DIR");
    const std::string folder = share ? share : BREVIK_SHARE_DIR;
    const char *minutesText = std::getenv("BENCH_CAPTURE_MINUTES");
    const double minutes = std::max(2.0, minutesText ? std::atof(minutesText) : 3.0);
    testsupport::ElmSim sim;
    ObdiiInternalAPI api;
    if (!StartLongCapture(api, sim, folder)) {
        state.SkipWithError("the capture did not start");
        api.Uninitialize();
        return;
    }
    uint64_t firstMinute = 0, lastMinuteStart = 0;
    uint32_t mostBuffered = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const Clock::time_point minuteOne = start + std::chrono::seconds(60);
        const Clock::time_point lastStart =
            start + std::chrono::milliseconds(static_cast<int64_t>((minutes - 1.0) * 60000.0));
        const Clock::time_point end =
            start + std::chrono::milliseconds(static_cast<int64_t>(minutes * 60000.0));
        bool firstTaken = false, lastTaken = false;
        Clock::time_point nextClear = start;
        for (Clock::time_point now = start; now < end; now = Clock::now()) {
            // The simulated adapter keeps every command it reads: left to grow over millions of
            // requests, its record would slow the run down, not the program.
            if (now >= nextClear) {
                sim.ClearCommands();
                nextClear = now + std::chrono::seconds(5);
            }
            api.ObdiiWorker();
            if (ObdiiInterface *interface = api.GetInstance()->GetInterface())
                mostBuffered = std::max(mostBuffered, interface->GetBufferedMessages().GetCount());
            if (!firstTaken && now >= minuteOne) {
                firstMinute = g_frames;
                firstTaken = true;
            }
            if (!lastTaken && now >= lastStart) {
                lastMinuteStart = g_frames;
                lastTaken = true;
            }
        }
    }
    const uint64_t lastMinute = g_frames - lastMinuteStart;
    state.counters["first_frames_per_s"] = static_cast<double>(firstMinute) / 60.0;
    state.counters["last_frames_per_s"] = static_cast<double>(lastMinute) / 60.0;
    state.counters["last_share"] =
        firstMinute ? static_cast<double>(lastMinute) / static_cast<double>(firstMinute) : 0.0;
    state.counters["frames"] = static_cast<double>(g_frames);
    state.counters["most_buffered"] = mostBuffered;
    state.counters["minutes"] = minutes;
    // A frame's own replies, from both ECUs, are all the buffered list may hold.
    const uint32_t mostAllowed = 2 * g_captured;
    const double lastShare = firstMinute ? static_cast<double>(lastMinute) / firstMinute : 0.0;
    const bool kept = lastShare >= kTargetLastShare;
    const bool fewBuffered = mostBuffered <= mostAllowed;
    std::printf("verdict long capture of %.0f minutes%s: %llu frames, last minute %.3f of the first "
                "(target %.2f: %s), most buffered %u (target %u: %s)\n",
                minutes, minutes >= kVerdictMinutes ? "" : " (the target is stated for 30; "
                "BENCH_CAPTURE_MINUTES=30 runs it)",
                static_cast<unsigned long long>(g_frames), lastShare, kTargetLastShare,
                kept ? "ok" : "MISSED", mostBuffered, mostAllowed, fewBuffered ? "ok" : "MISSED");
    if (!kept || !fewBuffered)
        state.SkipWithError("the long capture missed its target");
    api.LoggingStop();
    api.CloseConnection();
    api.Uninitialize();
}

} // namespace

BENCHMARK(BM_ElmLongCapture)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);
