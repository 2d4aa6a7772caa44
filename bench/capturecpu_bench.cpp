// What a recording costs the machine, in the real program on the simulated ELM adapter (driven
// car, loop cycle) with the Data View in front:
//   - at 20 ms an answer (a real adapter's pace): the program's CPU (every thread but the
//     simulator's) at most 10% of one core, the worker thread's own at most 3%;
//   - at 0 ms an answer: the program's CPU per captured frame at most 1.5 times that of a
//     minimal client, the core's facade stepped in a loop on the same adapter with the same
//     parameters and nothing else (the two take turns twice; each side's lower figure counts).
// CPU is read from /proc per thread; the simulator's own thread is left out. Each part runs in a
// process of its own (a second start of the program in one process does not connect).
// BENCH_CAPTURE_SECONDS sets each recording's length (default 20). Needs a display.
// Run by hand: xvfb-run -a build/bench/capturecpu_bench
#include <dirent.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/pidconfigstore.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanechildframe.h"
#include "fleetdb/fleetdatabase.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/interfaces/obdiiinterfaceelm32x.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiiinternalapi.h"
#include "support/drivemodel.h"
#include "support/elmsim.h"
#include "benchwindow.h"
#include "support/programbench.h"

namespace {

using namespace benchsupport;

constexpr int kRecordId = 10026;
constexpr int kStopId = 10025;
constexpr double kProgramCpuTarget = 0.10;
constexpr double kWorkerCpuTarget = 0.03;
constexpr double kPerFrameRatioTarget = 1.5;
constexpr int kFastRounds = 2;

double CaptureSeconds()
{
    const char *text = std::getenv("BENCH_CAPTURE_SECONDS");
    const double seconds = text ? std::atof(text) : 20.0;
    return seconds > 2.0 ? seconds : 20.0;
}

// ---------------------------------------------------------------- threads' CPU

std::set<int> Tasks()
{
    std::set<int> tasks;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                tasks.insert(std::atoi(entry->d_name));
        }
        closedir(dir);
    }
    return tasks;
}

std::string TaskFile(int tid, const char *name)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A thread's user and system time in seconds.
double TaskCpuSeconds(int tid)
{
    const std::string stat = TaskFile(tid, "stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct CpuReading {
    double program = 0.0;  // every thread but the simulator's
    double worker = 0.0;
    double window = 0.0;   // the main thread, which runs the windows
};

CpuReading ReadCpu(const std::set<int> &simulatorTasks)
{
    CpuReading reading;
    for (int tid : Tasks()) {
        if (simulatorTasks.count(tid))
            continue;
        const double seconds = TaskCpuSeconds(tid);
        reading.program += seconds;
        if (TaskFile(tid, "comm").rfind("obd2worker", 0) == 0)
            reading.worker += seconds;
        if (tid == getpid())
            reading.window += seconds;
    }
    return reading;
}

// The simulator's threads: those that its start adds.
std::set<int> StartSimulator(testsupport::ElmSim &sim, unsigned latencyMs)
{
    sim.SetEcuLatencyMs(latencyMs);
    sim.SetDrive(std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop));
    const std::set<int> before = Tasks();
    if (!sim.Start())
        return {};
    std::set<int> added;
    for (int tid : Tasks()) {
        if (!before.count(tid))
            added.insert(tid);
    }
    return added;
}

// ---------------------------------------------------------------- the program

// The toolkit's own loop, as the program runs it (it sleeps in poll and runs the timers), for
// the measured span.
void RunEventLoopFor(double seconds)
{
    wxGUIEventLoop loop;
    wxTimer stop;
    stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent &) { loop.Exit(); });
    stop.StartOnce(static_cast<int>(seconds * 1000));
    loop.Run();
}

struct ProgramFigures {
    double seconds = 0;
    CpuReading cpu;
    uint32_t frames = 0;
    std::vector<std::string> pids;
    bool ok = false;
};

ProgramFigures RecordInProgram(unsigned latencyMs, const std::string &base)
{
    ProgramFigures figures;
    PrepareProgramSettings(base);

    testsupport::ElmSim sim;
    const std::set<int> simulator = StartSimulator(sim, latencyMs);
    if (simulator.empty())
        return figures;
    UseSimulator(sim);

    BenchDialogs dialogs(wxID_NO);
    TorvaneFrame *frame = StartMainWindow(wxSize(1024, 720));
    if (Connect(frame)) {
        if (TorvaneChildFrame *dataView = frame->GetFixedPage(TorvaneFrame::kDataViewPage))
            frame->ShowPage(dataView);
        RunUntil([] { return false; }, 1.0);
        Command(frame, kRecordId);
        if (RunUntil([] { return IsRecording() != 0; })) {
            RunUntil([] { return CurrentLogFile::GetFrameCount() >= 2; });
            const uint32_t framesBefore = CurrentLogFile::GetFrameCount();
            const CpuReading before = ReadCpu(simulator);
            const auto start = Clock::now();
            RunEventLoopFor(CaptureSeconds());
            const CpuReading after = ReadCpu(simulator);
            figures.seconds = Since(start);
            figures.frames = CurrentLogFile::GetFrameCount() - framesBefore;
            figures.cpu.program = after.program - before.program;
            figures.cpu.worker = after.worker - before.worker;
            figures.cpu.window = after.window - before.window;
            const PArrayString pids = GetSelectedCapturePids();
            for (uint32_t i = 0; i < pids.GetCount(); ++i)
                figures.pids.push_back(WideToUtf8String(pids.GetAt(i)->c_str()).c_str());
            figures.ok = figures.frames > 0;
            Command(frame, kStopId);
            RunUntil([] { return IsCaptureActive() == 0; });
        }
    }
    LogFileClear();
    CloseMainWindow(frame);
    return figures;
}

// ---------------------------------------------------------------- the minimal client

uint64_t g_minimalFrames = 0;

void CountFrame(uint32_t eventFlag, void *)
{
    if (eventFlag & kObdiiLoggingFrameEnd)
        ++g_minimalFrames;
}

struct MinimalFigures {
    double cpuPerFrame = 0.0;
    double framesPerSecond = 0.0;
};

// The facade on the same adapter and parameters, stepped as fast as it goes: CPU per frame.
MinimalFigures MinimalClientCpuPerFrame(const std::vector<std::string> &pidNames)
{
    testsupport::ElmSim sim;
    const std::set<int> simulator = StartSimulator(sim, 0);
    if (simulator.empty())
        return {};
    ObdiiInternalAPI api;
    api.Initialize(u"en");
    api.GetInstance()->GetEnvironment()->SetNumber(kObdiiEnvWorkerTimeout, 10);
    api.RegisterCallback(kObdiiCallbackLogging, reinterpret_cast<ObdiiCallbackFunction>(CountFrame));
    const std::string folder = BREVIK_SHARE_DIR;
    for (const char *name : {"pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005"})
        api.OpenDatabase(Utf8ToWideString((folder + "/" + name).c_str()),
                         ObdiiGetReferenceDatabasePassPhrase());
    PString key;
    api.GetObdiiKeyForVehicle(u"2018", u"Alfa Romeo", u"Stelvio", u"Gasoline", key);
    if (api.SelectVehicle(u"2018", u"Alfa Romeo", u"Stelvio", u"Gasoline", key, 1) != 0 ||
        api.LoadParameterSet() != 0 || api.AddBuiltInPids() != 0 ||
        api.OpenConnection(u"ELM", u"ELM", Utf8ToWideString(sim.Path().c_str()),
                           u"OBDII_GENERIC") != 0 ||
        api.ValidatePids(1, nullptr) != 0)
        return {};
    PArrayString ids;
    for (const std::string &name : pidNames)
        ids.Add(Utf8ToWideString(name.c_str()));
    if (api.LoggingStart(1, ids, false) != 0)
        return {};
    const CpuReading before = ReadCpu(simulator);
    const uint64_t framesBefore = g_minimalFrames;
    const auto start = Clock::now();
    while (Since(start) < CaptureSeconds())
        api.ObdiiWorker();
    const CpuReading after = ReadCpu(simulator);
    const double seconds = Since(start);
    const uint64_t frames = g_minimalFrames - framesBefore;
    api.LoggingStop();
    api.Uninitialize();
    if (!frames)
        return {};
    return {(after.program - before.program) / static_cast<double>(frames),
            static_cast<double>(frames) / seconds};
}

// ---------------------------------------------------------------- parts and verdicts

int RunPart(const std::string &part, const std::string &resultFile)
{
    const std::string base = MakeBenchHome("capturecpubench");
    if (base.empty())
        return 1;
    KeepAdapterSearchLocal();
    // The toolkit's loop sleeps in poll between events; so do the waits between the steps.
    SetTurnSleepMs(5);
    std::ofstream out(resultFile);
    if (part == "minimal") {
        std::ifstream pidsIn(resultFile + ".pids");
        std::vector<std::string> pids;
        for (std::string line; std::getline(pidsIn, line);)
            pids.push_back(line);
        const MinimalFigures minimal = MinimalClientCpuPerFrame(pids);
        out << minimal.cpuPerFrame << " " << minimal.framesPerSecond << "\n";
    } else {
        if (!StartBenchApplication(const_cast<char *>("capturecpu_bench")))
            return 1;
        const ProgramFigures figures = RecordInProgram(part == "latency20" ? 20 : 0, base);
        out << (figures.ok ? 1 : 0) << " " << figures.seconds << " " << figures.cpu.program << " "
            << figures.cpu.worker << " " << figures.frames << " " << figures.cpu.window << "\n";
        std::ofstream pidsOut(resultFile + ".pids");
        for (const std::string &pid : figures.pids)
            pidsOut << pid << "\n";
        wxEntryCleanup();
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return 0;
}

bool RunChild(const char *program, const char *part, const std::string &resultFile)
{
    std::fflush(stdout);
    const std::string command = std::string("'") + program + "' " + part + " '" + resultFile + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!HasBenchDisplay("capturecpu_bench"))
        return 0;
    if (argc >= 3)
        return RunPart(argv[1], argv[2]);

    char folder[] = "/tmp/capturecpuresultsXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string results(folder);
    int failed = 0;

    const std::string slow = results + "/latency20";
    if (RunChild(argv[0], "latency20", slow)) {
        std::ifstream in(slow);
        int ok = 0;
        double seconds = 0, program = 0, worker = 0;
        uint32_t frames = 0;
        double window = 0;
        in >> ok >> seconds >> program >> worker >> frames >> window;
        if (ok && seconds > 0) {
            const double programShare = program / seconds;
            const double workerShare = worker / seconds;
            std::printf("recording at 20 ms an answer, Data View in front, %.0f s, %u frames: "
                        "program %.1f%% of a core (target %.0f%%: %s), worker thread %.1f%% "
                        "(target %.0f%%: %s), window thread %.1f%%\n",
                        seconds, frames, 100 * programShare, 100 * kProgramCpuTarget,
                        Verdict(programShare <= kProgramCpuTarget), 100 * workerShare,
                        100 * kWorkerCpuTarget, Verdict(workerShare <= kWorkerCpuTarget),
                        100 * window / seconds);
            failed += programShare <= kProgramCpuTarget && workerShare <= kWorkerCpuTarget ? 0 : 1;
        } else {
            std::printf("recording at 20 ms an answer: the recording did not run\n");
            ++failed;
        }
    }

    // The program and the minimal client take turns, twice, and each side's lower figure counts:
    // on a shared machine either side's run can land on a busy moment (a spread of a sixth
    // between runs was seen), and the lower figure of two is the nearer to what the work costs.
    struct FastRun {
        bool ok = false;
        double seconds = 0, program = 0, worker = 0, minimalPerFrame = 0, minimalRate = 0;
        uint32_t frames = 0;
    };
    std::vector<FastRun> runs;
    for (int round = 0; round < kFastRounds; ++round) {
        const std::string fast = results + "/latency0-" + std::to_string(round);
        const std::string minimal = results + "/minimal-" + std::to_string(round);
        if (!RunChild(argv[0], "latency0", fast))
            continue;
        std::filesystem::copy_file(fast + ".pids", minimal + ".pids",
                                   std::filesystem::copy_options::overwrite_existing);
        RunChild(argv[0], "minimal", minimal);
        FastRun run;
        int ok = 0;
        std::ifstream in(fast);
        in >> ok >> run.seconds >> run.program >> run.worker >> run.frames;
        std::ifstream minimalIn(minimal);
        minimalIn >> run.minimalPerFrame >> run.minimalRate;
        run.ok = ok && run.frames > 0 && run.minimalPerFrame > 0;
        if (run.ok)
            runs.push_back(run);
    }
    if (runs.size() == size_t(kFastRounds)) {
        double perFrame = 0, minimalPerFrame = 0;
        for (const FastRun &run : runs) {
            const double programPerFrame = run.program / run.frames;
            std::printf("recording at 0 ms an answer, Data View in front, %.0f s, %u frames "
                        "(%.1f a second): program %.3f ms of CPU a frame (worker thread %.3f "
                        "ms), minimal client %.3f ms (%.1f frames a second)\n",
                        run.seconds, run.frames, run.frames / run.seconds,
                        1000 * programPerFrame, 1000 * run.worker / run.frames,
                        1000 * run.minimalPerFrame, run.minimalRate);
            perFrame = perFrame > 0 ? std::min(perFrame, programPerFrame) : programPerFrame;
            minimalPerFrame = minimalPerFrame > 0 ? std::min(minimalPerFrame, run.minimalPerFrame)
                                                  : run.minimalPerFrame;
        }
        const double ratio = perFrame / minimalPerFrame;
        std::printf("recording at 0 ms an answer: the lower of %d turns each, program %.3f ms of "
                    "CPU a frame, minimal client %.3f ms: %.2f times (target %.1f: %s)\n",
                    kFastRounds, 1000 * perFrame, 1000 * minimalPerFrame, ratio,
                    kPerFrameRatioTarget, Verdict(ratio <= kPerFrameRatioTarget));
        failed += ratio <= kPerFrameRatioTarget ? 0 : 1;
    } else {
        std::printf("recording at 0 ms an answer: no figures (%zu of %d turns ran)\n",
                    runs.size(), kFastRounds);
        ++failed;
    }
    std::error_code ignored;
    std::filesystem::remove_all(results, ignored);
    return failed == 0 ? 0 : 1;
}
