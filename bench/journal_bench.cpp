// The recording journal's price. BM_JournalCostPerFrame: the processor time the journal adds to
// each recorded frame of 20 values (the hand-over copy on the recording side, the encoding, the
// write and the sync to disk on the journal's thread), recording with the journal off and on in
// turn (target: the journal's time at most half the recording's own). BM_CaptureRateJournal: the
// capture of ten parameters through the core against the simulated adapter (without ECU latency,
// where any processor time the journal takes shows as fewer frames, and at the adapter's default
// latency of 2 ms), recording into the application's log as the worker's logging callback does.
// Two processes capture at the same moments, each on its own simulated adapter, one with the
// journal and one without, and in the next round the other way round: a load that comes and goes
// on the machine strikes both sides of a round alike, which rounds one after the other could not
// promise. A pair's figure is the geometric mean of its two rounds' rates with the journal over
// those without; the one figure is the median over the pairs (target: at least 0.99).
// BM_JournalBytesPerFrame:
// a recording of every Generic parameter the adapter supports without latency: the journal's
// bytes per frame over the saved log's (target: at most 1.5). Each case counts its own frames;
// each target has its verdict line, and a missed one fails the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/recordingjournal.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/logfile/logfile.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"
#include "support/tempdir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A verdict missed: the run's exit status says so.
bool g_missed = false;

const char *Verdict(bool met)
{
    g_missed = g_missed || !met;
    return met ? "ok" : "MISSED";
}

constexpr int kValuesPerFrame = 20;
constexpr int kFramesPerSecond = 130;
constexpr double kRoundSeconds = 1.5;
constexpr int kRoundPairs = 25;

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Processor seconds of the whole process for `seconds` worth of recorded frames, journalled
// when a journal runs (its thread and the hand-over on the recording side both count).
double RecordSeconds(RecordingJournal *journal, int seconds, uint64_t &frames)
{
    ObdiiPidValue values[kValuesPerFrame];
    for (int i = 0; i < kValuesPerFrame; ++i)
        values[i].m_uniqueId = PString(Utf8ToWideString(("SAE.PID" + std::to_string(i)).c_str()));
    const double start = ProcessCpuSeconds();
    for (int second = 0; second < seconds; ++second) {
        for (int f = 0; f < kFramesPerSecond; ++f) {
            CurrentLogFile::BeginFrame(1700000000000 + 8 * frames);
            for (ObdiiPidValue &value : values) {
                value.m_metricValue = double(frames % 7000);
                value.m_timestamp = uint32_t(8 * frames);
                CurrentLogFile::AddFramePidValue(value);
            }
            CurrentLogFile::EndFrame();
            ++frames;
        }
        if (journal)
            journal->Flush();
    }
    return ProcessCpuSeconds() - start;
}

void BM_JournalCostPerFrame(benchmark::State &state)
{
    testsupport::TempDir folder;
    RecordingJournal &journal = RecordingJournal::Process();
    uint64_t framesOff = 0, framesOn = 0;
    double off = 0, on = 0;
    double bytes = 0;
    for (auto _ : state) {
        CurrentLogFile::Clear();
        off += RecordSeconds(nullptr, 20, framesOff);
        CurrentLogFile::Clear();
        journal.Start(folder.Path(), [] { return true; });
        on += RecordSeconds(&journal, 20, framesOn);
        journal.Stop();
        struct stat info {};
        if (stat(journal.GetPath().c_str(), &info) == 0)
            bytes += double(info.st_size);
        journal.Discard();
    }
    CurrentLogFile::Clear();
    const double perFrameOff = off * 1e6 / double(framesOff);
    const double perFrameOn = on * 1e6 / double(framesOn);
    state.counters["record_cpu_us_per_frame"] = perFrameOff;
    state.counters["record_and_journal_cpu_us_per_frame"] = perFrameOn;
    state.counters["journal_cpu_us_per_frame"] = perFrameOn - perFrameOff;
    state.counters["bytes_per_frame"] = bytes / double(framesOn);
    state.counters["values_per_frame"] = kValuesPerFrame;
    state.counters["frames"] = double(framesOn);
    const double journalCost = perFrameOn - perFrameOff;
    std::printf("verdict journal CPU per frame %.2f us, the recording's own %.2f us: %.2f of it "
                "(target at most 0.50: %s)\n",
                journalCost, perFrameOff, journalCost / perFrameOff,
                Verdict(journalCost <= 0.5 * perFrameOff));
}

// --- The capture ---

const char *const kCapturePids[] = {"SAE.LOAD_PCT", "SAE.ECT", "SAE.SHRTFT1", "SAE.LONGFT1",
                                    "SAE.MAP",      "SAE.RPM", "SAE.VSS",     "SAE.SPARKADV",
                                    "SAE.IAT",      "SAE.TP"};
const uint8_t kCapturePidNumbers[] = {0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x11};

bool g_framePending = false;
// Frames the logging callback stored; each case counts from its own start.
uint64_t g_frames = 0;

// What the worker's logging callback does with a recording: frames into the log.
void RecordValue(uint32_t eventFlag, void *data)
{
    if (eventFlag & kObdiiLoggingFrameStart)
        g_framePending = true;
    if ((eventFlag & kObdiiLoggingFrameEnd) && !g_framePending) {
        CurrentLogFile::EndFrame();
        ++g_frames;
    }
    if ((eventFlag & kObdiiLoggingPidValue) && data) {
        const ObdiiPidValue &value = *static_cast<const ObdiiPidValue *>(data);
        if (g_framePending) {
            CurrentLogFile::BeginFrame(1700000000000 + value.m_timestamp);
            g_framePending = false;
        }
        CurrentLogFile::AddFramePidValue(value);
    }
}

// The ten parameters' answers, fixed; without, a drive's engine answers.
bool StartSim(testsupport::ElmSim &sim, unsigned latencyMs, bool fixedAnswers = true)
{
    sim.SetEcuLatencyMs(latencyMs);
    testsupport::ElmQuirks quick;
    quick.describeDelayMs = 0;
    sim.SetQuirks(quick);
    if (!fixedAnswers)
        return sim.Start();
    sim.SetAnswer(0, "0100", "41 00 9E 3E 80 01");
    const char *const answers[] = {"41 04 40",    "41 05 7B", "41 06 80", "41 07 82", "41 0B 65",
                                   "41 0C 1A F8", "41 0D 32", "41 0E 90", "41 0F 40", "41 11 30"};
    for (size_t i = 0; i < 10; ++i) {
        char request[8];
        snprintf(request, sizeof request, "01%02X", kCapturePidNumbers[i]);
        sim.SetAnswer(0, request, answers[i]);
    }
    return sim.Start();
}

// Every parameter the vehicle's set has and the adapter supports, with its description in the
// log (what a saved log carries).
PArrayString SupportedIds(ObdiiInternalAPI &api)
{
    PArrayString ids;
    for (uint32_t i = 0; i < api.GetParameterCount(); ++i) {
        ObdiiPidInfoRecord info{};
        if (api.GetParameterInfoByIndex(i, info) != kStatusSuccess || !info.Supported)
            continue;
        ids.Add(info.UniqueId);
        PidInfoRecord record;
        record.m_uniqueId = PString(info.UniqueId);
        record.m_dataId = PString(info.DataId);
        record.m_name = PString(info.Name);
        record.m_englishUnits = PString(info.EnglishUnits);
        record.m_metricUnits = PString(info.MetricUnits);
        LogFileSetPidInfo(info.UniqueId, record);
    }
    return ids;
}

bool StartCapture(ObdiiInternalAPI &api, testsupport::ElmSim &sim, const std::string &share,
                  bool everyParameter = false)
{
    api.Initialize(u"en");
    ObdiiEnvironment *environment = api.GetInstance()->GetEnvironment();
    environment->SetNumber(kObdiiEnvDesiredBaudRate, 38400);
    environment->SetNumber(kObdiiEnvWorkerTimeout, 10);
    api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(RecordValue));
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        api.OpenDatabase(Utf8ToWideString((share + "/" + name).c_str()),
                         ObdiiGetReferenceDatabasePassPhrase());
    PString key;
    api.GetObdiiKeyForVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key);
    if (api.SelectVehicle(u"2010", u"Buick", u"LaCrosse", u"Gasoline", key, 1) != kStatusSuccess ||
        api.LoadParameterSet() != 0)
        return false;
    sim.SetLineTimeModel(false);
    if (api.OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                           u"OBDII_GENERIC") != 0 ||
        api.ValidatePids(1, nullptr) != kStatusSuccess)
        return false;
    PArrayString ids;
    if (everyParameter) {
        ids = SupportedIds(api);
    } else {
        for (const char *id : kCapturePids)
            ids.Add(Utf8ToWideString(id));
    }
    return api.LoggingStart(1, ids, false) == kStatusSuccess;
}

// Frames a second over one round.
double CaptureRound(ObdiiInternalAPI &api)
{
    const uint64_t before = g_frames;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(kRoundSeconds);
    while (Clock::now() < end)
        api.ObdiiWorker();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(g_frames - before) / seconds;
}

// One process's capture, ready for rounds: its own simulated adapter, core and journal folder.
class CaptureRig
{
public:
    CaptureRig(unsigned latency, const std::string &share)
    {
        CurrentLogFile::Clear();
        m_ready = StartSim(m_sim, latency) && StartCapture(m_api, m_sim, share);
        // Past the first values before anything is measured.
        if (m_ready)
            CaptureRound(m_api);
    }
    ~CaptureRig()
    {
        m_api.LoggingStop();
        m_api.CloseConnection();
        m_api.Uninitialize();
        CurrentLogFile::Clear();
    }
    CaptureRig(const CaptureRig &) = delete;
    CaptureRig &operator=(const CaptureRig &) = delete;

    bool IsReady() const { return m_ready; }

    // Each round is a recording of its own, into an emptied log, as the program journals one
    // from its first frame.
    double Round(bool withJournal)
    {
        RecordingJournal &journal = RecordingJournal::Process();
        CurrentLogFile::Clear();
        if (withJournal)
            journal.Start(m_folder.Path(), [] { return true; });
        const double rate = CaptureRound(m_api);
        if (withJournal) {
            journal.Stop();
            journal.Discard();
        }
        return rate;
    }

private:
    testsupport::ElmSim m_sim;
    ObdiiInternalAPI m_api;
    testsupport::TempDir m_folder;
    bool m_ready = false;
};

// What the partner process sends back after each round.
struct PartnerRound {
    double rate = 0;
    uint64_t frames = 0;
};

// The partner program's own argument, and the descriptors its rounds' commands come in on and
// its figures go out on.
constexpr const char *kPartnerArgument = "--capture-partner";
constexpr int kPartnerIn = 3;
constexpr int kPartnerOut = 4;

// The second process: this program started again (a fork would copy the script engine's
// threads' locks, not the threads), with a capture rig of its own that runs a round, with the
// journal or without, whenever this one asks, at the same moment as this one's round.
class CapturePartner
{
public:
    explicit CapturePartner(unsigned latency)
    {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], kPartnerIn);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], kPartnerOut);
        const std::string latencyText = std::to_string(latency);
        char *const arguments[] = {const_cast<char *>("journal_bench"),
                                   const_cast<char *>(kPartnerArgument),
                                   const_cast<char *>(latencyText.c_str()), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, arguments, environ) == 0)
            m_pid = pid;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_to = toChild[1];
        m_from = fromChild[0];
        char ready = 0;
        m_ready = m_pid > 0 && read(m_from, &ready, 1) == 1 && ready == 1;
    }
    ~CapturePartner()
    {
        if (m_to >= 0)
            close(m_to); // the partner's end of input: it ends
        if (m_from >= 0)
            close(m_from);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    CapturePartner(const CapturePartner &) = delete;
    CapturePartner &operator=(const CapturePartner &) = delete;

    bool IsReady() const { return m_ready; }
    void Begin(bool withJournal)
    {
        const char command = withJournal ? 'j' : 'n';
        m_ready = m_ready && write(m_to, &command, 1) == 1;
    }
    PartnerRound End()
    {
        PartnerRound round;
        m_ready = m_ready && read(m_from, &round, sizeof round) == ssize_t(sizeof round);
        return round;
    }

    // The partner program's part: rounds as its starter asks, until its input ends.
    static int Serve(unsigned latency, const std::string &share)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int in = kPartnerIn, out = kPartnerOut;
        CaptureRig rig(latency, share);
        const char ready = rig.IsReady() ? 1 : 0;
        if (write(out, &ready, 1) != 1 || !ready)
            return 1;
        char command = 0;
        while (read(in, &command, 1) == 1) {
            PartnerRound round;
            const uint64_t before = g_frames;
            round.rate = rig.Round(command == 'j');
            round.frames = g_frames - before;
            if (write(out, &round, sizeof round) != ssize_t(sizeof round))
                return 1;
        }
        return 0;
    }

private:
    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
    bool m_ready = false;
};

void BM_CaptureRateJournal(benchmark::State &state)
{
    const char *shareVariable = std::getenv("BREVIK_SHARE_DIR");
    const std::string share = shareVariable ? shareVariable : BREVIK_SHARE_DIR;
    const unsigned latency = unsigned(state.range(0));
    CapturePartner partner(latency);
    CaptureRig rig(latency, share);
    if (!partner.IsReady() || !rig.IsReady()) {
        state.SkipWithError("the simulator or the capture did not start (in either process)");
        return;
    }
    double rateOff = 0, rateOn = 0;
    uint64_t partnerFrames = 0;
    std::vector<double> ratios;
    const uint64_t framesBefore = g_frames;
    // One round: this process with the journal or without, the partner the other way, at once.
    const auto round = [&](bool journalHere, double &on, double &off) {
        partner.Begin(!journalHere);
        const double here = rig.Round(journalHere);
        const PartnerRound there = partner.End();
        partnerFrames += there.frames;
        on = journalHere ? here : there.rate;
        off = journalHere ? there.rate : here;
        rateOn += on;
        rateOff += off;
    };
    for (auto _ : state) {
        for (int pair = 0; pair < kRoundPairs && partner.IsReady(); ++pair) {
            // Which process journals first alternates too.
            const bool journalHereFirst = pair % 2 == 0;
            double on1 = 0, off1 = 0, on2 = 0, off2 = 0;
            round(journalHereFirst, on1, off1);
            round(!journalHereFirst, on2, off2);
            if (partner.IsReady() && off1 > 0 && off2 > 0)
                ratios.push_back(std::sqrt((on1 / off1) * (on2 / off2)));
        }
    }
    if (!partner.IsReady()) {
        state.SkipWithError("the partner process stopped answering");
        return;
    }
    // The median pair: a few pairs that another load on the machine struck do not move it, a
    // journal that slows every pair does. The quartiles show how far the pairs spread.
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&ratios](double share) {
        return ratios.empty() ? 0.0 : ratios[size_t(share * double(ratios.size() - 1) + 0.5)];
    };
    const double ratio = at(0.5);
    const double rounds = 2.0 * double(ratios.size());
    // Rounds of equal length: the sums of their rates stand for the rates over all of them.
    const double pooled = rateOff > 0 ? rateOn / rateOff : 0.0;
    state.counters["frames_per_s_off"] = rounds > 0 ? rateOff / rounds : 0.0;
    state.counters["frames_per_s_on"] = rounds > 0 ? rateOn / rounds : 0.0;
    state.counters["rate_on_over_off"] = ratio;
    state.counters["rate_on_over_off_pooled"] = pooled;
    state.counters["frames"] = double(g_frames - framesBefore + partnerFrames);
    state.SetLabel(latency == 0 ? "no ECU latency (the capture is bound by the processor)"
                                : "the simulated adapter's default ECU latency");
    std::printf("verdict capture rate with the journal over without, ECU latency %u ms: median "
                "of %zu pairs of simultaneous rounds in two processes %.4f (quartiles %.4f to "
                "%.4f, all rounds pooled %.4f; target at least 0.99: %s)\n",
                latency, ratios.size(), ratio, at(0.25), at(0.75), pooled,
                Verdict(ratio >= 0.99));
}

uint64_t FileSize(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
}

void BM_JournalBytesPerFrame(benchmark::State &state)
{
    const char *shareVariable = std::getenv("BREVIK_SHARE_DIR");
    const std::string share = shareVariable ? shareVariable : BREVIK_SHARE_DIR;
    testsupport::ElmSim sim;
    // The engine of a drive: every Mode $01 parameter it has, changing as the car is driven.
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
    if (!StartSim(sim, 0, false)) {
        state.SkipWithError("simulator did not start");
        return;
    }
    ObdiiInternalAPI api;
    CurrentLogFile::Clear();
    if (!StartCapture(api, sim, share, true)) {
        state.SkipWithError("the capture did not start through the facade");
        api.Uninitialize();
        return;
    }
    testsupport::TempDir folder;
    RecordingJournal &journal = RecordingJournal::Process();
    double journalBytes = 0, logBytes = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        CurrentLogFile::Clear();
        journal.Start(folder.Path(), [] { return true; });
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end)
            api.ObdiiWorker();
        journal.Stop();
        const uint32_t count = CurrentLogFile::GetFrameCount();
        const std::string saved = folder.File("saved.lgf");
        if (LogFileSaveToFile(Utf8ToWideString(saved.c_str()).c_str(), nullptr, nullptr,
                              nullptr) != kLogFileOk) {
            state.SkipWithError("the log did not save");
            break;
        }
        journalBytes += double(FileSize(journal.GetPath()));
        logBytes += double(FileSize(saved));
        frames += count;
        journal.Discard();
    }
    api.LoggingStop();
    api.CloseConnection();
    api.Uninitialize();
    CurrentLogFile::Clear();
    if (frames == 0 || logBytes <= 0)
        return;
    const double journalPerFrame = journalBytes / double(frames);
    const double logPerFrame = logBytes / double(frames);
    state.counters["journal_bytes_per_frame"] = journalPerFrame;
    state.counters["saved_log_bytes_per_frame"] = logPerFrame;
    state.counters["frames"] = double(frames);
    std::printf("verdict journal bytes per frame %.1f, the saved log's %.1f: %.2f times "
                "(target at most 1.50: %s)\n",
                journalPerFrame, logPerFrame, journalPerFrame / logPerFrame,
                Verdict(journalPerFrame <= 1.5 * logPerFrame));
}

} // namespace

BENCHMARK(BM_JournalCostPerFrame)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalBytesPerFrame)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CaptureRateJournal)->ArgName("ecu_latency_ms")->Arg(0)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The benchmarks, then a failing exit status when a verdict was missed.
int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == kPartnerArgument) {
        const char *shareVariable = std::getenv("BREVIK_SHARE_DIR");
        return CapturePartner::Serve(unsigned(std::strtoul(argv[2], nullptr, 10)),
                                     shareVariable ? shareVariable : BREVIK_SHARE_DIR);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_missed ? 1 : 0;
}
