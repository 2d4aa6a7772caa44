// The recording journal's price. BM_JournalCostPerFrame: the processor time the journal adds to
// each recorded frame of 20 values (the hand-over copy on the recording side, the encoding, the
// write and the sync to disk on the journal's thread), recording with the journal off and on in
// turn (target: the journal's time at most half the recording's own). BM_CaptureRateJournal: the
// capture of ten parameters through the core against the simulated adapter (without ECU latency,
// where any processor time the journal takes shows as fewer frames, and at the adapter's default
// latency of 2 ms), recording into the application's log as the worker's logging callback does.
// Two processes capture at the same moments, each on its own simulated adapter, one with the
// journal and one without, and in the next round the other way round, so the machine carries
// the same load in every round; a pair is one process's two neighbouring rounds. The journal
// runs through a round's whole recording and the round is measured once it is under way.
// Target: the rate with the journal at least 0.99 of the rate without. A shared machine spreads
// the measured rates far wider than that (pairs by a tenth and more), so the verdict rests on
// what resolves 1%: the journal's processor time a frame (its thread's, as the scheduler counts
// it, and its copy in the worker's storing of each frame) against a frame's time without it,
// which is as low as the journal's work can bring the rate; the measured median and its
// interval are printed beside it, and an interval wholly below the target misses too.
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
#include <filesystem>
#include <fstream>
#include <iterator>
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
constexpr double kRoundSeconds = 1.0;
constexpr int kRoundPairs = 25;
constexpr double kSettleSeconds = 0.3;

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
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
// The worker's processor time in storing frames' ends, where the journal takes its copy.
double g_frameEndCpu = 0;

// What the worker's logging callback does with a recording: frames into the log.
void RecordValue(uint32_t eventFlag, void *data)
{
    if (eventFlag & kObdiiLoggingFrameStart)
        g_framePending = true;
    if ((eventFlag & kObdiiLoggingFrameEnd) && !g_framePending) {
        const double start = ThreadCpuSeconds();
        CurrentLogFile::EndFrame();
        g_frameEndCpu += ThreadCpuSeconds() - start;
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

// What one round of capture took: its frames and the time they took, and the processor time the
// journal spent on them, on its own thread and in the worker's storing of each frame's end (in a
// round without the journal, what storing the end costs by itself).
struct RoundFigures {
    uint64_t frames = 0;
    double seconds = 0;
    double frameEndCpu = 0;
    double journalThreadCpu = 0;
};

RoundFigures Capture(ObdiiInternalAPI &api, double seconds)
{
    RoundFigures figures;
    const uint64_t before = g_frames;
    const double frameEnds = g_frameEndCpu;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < end)
        api.ObdiiWorker();
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.frames = g_frames - before;
    figures.frameEndCpu = g_frameEndCpu - frameEnds;
    return figures;
}

std::vector<pid_t> ThreadIds()
{
    std::vector<pid_t> ids;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task", error))
        ids.push_back(pid_t(std::strtol(entry.path().filename().c_str(), nullptr, 10)));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Processor seconds the threads have run, as the scheduler counts them.
double ThreadsCpuSeconds(const std::vector<pid_t> &threads)
{
    double seconds = 0;
    for (const pid_t id : threads) {
        std::ifstream file("/proc/self/task/" + std::to_string(id) + "/schedstat");
        unsigned long long nanoseconds = 0;
        if (file >> nanoseconds)
            seconds += double(nanoseconds) * 1e-9;
    }
    return seconds;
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
            Capture(m_api, kRoundSeconds);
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

    // Each round is a recording of its own, into an emptied log. The journal runs through the
    // whole recording, as in the program, and the round is measured once it is under way (its
    // file made, its passes at their interval): the window holds the journal's steady work for
    // the frames captured in it, not its start, and not its last pass at the stop, which a
    // window that ends before the stop would leave out.
    RoundFigures Round(bool withJournal)
    {
        RecordingJournal &journal = RecordingJournal::Process();
        CurrentLogFile::Clear();
        std::vector<pid_t> journalThreads;
        if (withJournal) {
            const std::vector<pid_t> before = ThreadIds();
            journal.Start(m_folder.Path(), [] { return true; });
            const std::vector<pid_t> after = ThreadIds();
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                std::back_inserter(journalThreads));
        }
        Capture(m_api, kSettleSeconds);
        const double journalBefore = ThreadsCpuSeconds(journalThreads);
        RoundFigures figures = Capture(m_api, kRoundSeconds);
        figures.journalThreadCpu = ThreadsCpuSeconds(journalThreads) - journalBefore;
        if (withJournal) {
            journal.Stop();
            journal.Discard();
        }
        return figures;
    }

private:
    testsupport::ElmSim m_sim;
    ObdiiInternalAPI m_api;
    testsupport::TempDir m_folder;
    bool m_ready = false;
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
    RoundFigures End()
    {
        RoundFigures round;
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
            const RoundFigures round = rig.Round(command == 'j');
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

// The median of a set of figures and a 95% interval for it that assumes nothing of their
// spread: the order statistics that many pairs place around the middle.
struct MedianEstimate {
    double median = 0;
    double low = 0;
    double high = 0;
};

MedianEstimate EstimateMedian(std::vector<double> values)
{
    MedianEstimate estimate;
    if (values.empty())
        return estimate;
    std::sort(values.begin(), values.end());
    const double n = double(values.size());
    const auto at = [&values](double rank) {
        const double clamped = std::min(std::max(rank, 0.0), double(values.size() - 1));
        return values[size_t(clamped)];
    };
    estimate.median = values.size() % 2 ? at(n / 2) : 0.5 * (at(n / 2 - 1) + at(n / 2));
    estimate.low = at(std::floor(n / 2 - 0.98 * std::sqrt(n)) - 1);
    estimate.high = at(std::ceil(n / 2 + 0.98 * std::sqrt(n)));
    return estimate;
}

// The figures of the rounds, with the journal and without, a pair at a time.
struct PairFigures {
    std::vector<double> rateRatios;
    RoundFigures on, off;
    int pairs = 0;

    void Add(const RoundFigures &withJournal, const RoundFigures &without)
    {
        Sum(on, withJournal);
        Sum(off, without);
        if (withJournal.frames == 0 || without.frames == 0)
            return;
        rateRatios.push_back((double(withJournal.frames) / withJournal.seconds) /
                             (double(without.frames) / without.seconds));
        ++pairs;
    }

    static void Sum(RoundFigures &total, const RoundFigures &round)
    {
        total.frames += round.frames;
        total.seconds += round.seconds;
        total.frameEndCpu += round.frameEndCpu;
        total.journalThreadCpu += round.journalThreadCpu;
    }
    static double PerFrame(double seconds, const RoundFigures &total)
    {
        return total.frames > 0 ? seconds / double(total.frames) : 0.0;
    }

    // The journal's processor time a frame: its thread's, and what it adds to the worker's
    // storing of a frame's end (its copy of the frame).
    double HandOverCpuPerFrame() const
    {
        return std::max(PerFrame(on.frameEndCpu, on) - PerFrame(off.frameEndCpu, off), 0.0);
    }
    double JournalCpuPerFrame() const
    {
        return PerFrame(on.journalThreadCpu, on) + HandOverCpuPerFrame();
    }
    // The rate with the journal over without, were every bit of the journal's processor time
    // spent in the capture's way (on the worker's or the adapter's processor), against the
    // time a frame takes without it: the rate can fall no lower than this for the journal's
    // own work.
    double WorstCaseRatio() const
    {
        const double frameSeconds = PerFrame(off.seconds, off);
        return frameSeconds > 0 ? frameSeconds / (frameSeconds + JournalCpuPerFrame()) : 0.0;
    }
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
    PairFigures figures;
    // One round: this process with the journal or without, the partner the other way, at
    // once, so that the machine carries one capture with a journal and one without all along.
    const auto round = [&](bool journalHere, RoundFigures &here, RoundFigures &there) {
        partner.Begin(!journalHere);
        here = rig.Round(journalHere);
        there = partner.End();
    };
    for (auto _ : state) {
        for (int pair = 0; pair < kRoundPairs && partner.IsReady(); ++pair) {
            // A pair is two neighbouring rounds of one process, one with the journal and one
            // without: the same threads on the same simulated adapter. Two processes' rounds at
            // the same moment are no such pair: their rates hardly go together (a load strikes
            // one processor, not both), so their ratio spreads wider than neighbouring rounds'.
            // Which comes first alternates, so that a load that grows or fades favours neither.
            const bool journalHereFirst = pair % 2 == 0;
            RoundFigures here1, there1, here2, there2;
            round(journalHereFirst, here1, there1);
            round(!journalHereFirst, here2, there2);
            if (!partner.IsReady())
                break;
            figures.Add(journalHereFirst ? here1 : here2, journalHereFirst ? here2 : here1);
            figures.Add(journalHereFirst ? there2 : there1, journalHereFirst ? there1 : there2);
        }
    }
    if (!partner.IsReady()) {
        state.SkipWithError("the partner process stopped answering");
        return;
    }
    // A journal that ran took some time: none read means its thread went unseen, and the
    // worst case would leave its work out.
    if (figures.on.journalThreadCpu <= 0) {
        state.SkipWithError("the journal's thread and its processor time were not found");
        return;
    }
    const MedianEstimate rate = EstimateMedian(figures.rateRatios);
    const double worstCase = figures.WorstCaseRatio();
    const double rateOn = PairFigures::PerFrame(figures.on.seconds, figures.on);
    const double rateOff = PairFigures::PerFrame(figures.off.seconds, figures.off);
    state.counters["frames_per_s_off"] = rateOff > 0 ? 1.0 / rateOff : 0.0;
    state.counters["frames_per_s_on"] = rateOn > 0 ? 1.0 / rateOn : 0.0;
    state.counters["rate_on_over_off"] = rate.median;
    state.counters["journal_cpu_us_per_frame"] = figures.JournalCpuPerFrame() * 1e6;
    state.counters["hand_over_cpu_us_per_frame"] = figures.HandOverCpuPerFrame() * 1e6;
    state.counters["frame_us_off"] = rateOff * 1e6;
    state.counters["rate_on_over_off_worst_case"] = worstCase;
    state.counters["frames"] = double(figures.on.frames + figures.off.frames);
    state.SetLabel(latency == 0 ? "no ECU latency (the capture is bound by the processor)"
                                : "the simulated adapter's default ECU latency");
    // A measured interval wholly below the target would show a cost the processor time does
    // not (a lock, a wait on the disk).
    const bool met = worstCase >= 0.99 && rate.high >= 0.99;
    std::printf("verdict capture rate with the journal over without, ECU latency %u ms: at worst "
                "%.4f (the journal's processor time %.2f us a frame of %.1f us); measured, the "
                "median of %d pairs of neighbouring rounds %.4f (95%% interval %.4f to %.4f); "
                "target at least 0.99: %s\n",
                latency, worstCase, figures.JournalCpuPerFrame() * 1e6, rateOff * 1e6,
                figures.pairs, rate.median, rate.low, rate.high, Verdict(met));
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
