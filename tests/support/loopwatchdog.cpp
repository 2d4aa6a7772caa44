#include "support/loopwatchdog.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>
#include <wx/thread.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBeatMs = 100;
constexpr int kWatchMs = 50;
constexpr int kMaxFrames = 64;
// How long the watcher waits for the window thread to write down its stack.
constexpr int kStackWaitMs = 500;

std::atomic<int64_t> g_lastBeatMs{0};
std::atomic<bool> g_armed{false};
// A window of the running test has been seen at a beat (a test without windows, such as a data
// test in a window-test program, has no window to hold).
std::atomic<bool> g_windowsSeen{false};
std::atomic<int> g_pauses{0};
std::atomic<bool> g_failsTests{true};
std::atomic<size_t> g_stalls{0};
std::atomic<bool> g_stopping{false};
std::mutex g_mutex;
std::string g_testName;  // under g_mutex
std::string g_lastReport; // under g_mutex
pthread_t g_windowThread;
pid_t g_windowThreadId = 0;
std::thread g_watcher;
std::unique_ptr<wxTimer> g_timer;
bool g_started = false;

// Written by the window thread in its signal handler, read by the watcher.
void *g_frames[kMaxFrames];
std::atomic<int> g_frameCount{-1};

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

void Beat()
{
    g_lastBeatMs.store(NowMs());
}

// The window thread's beat: also notes whether the test has a window.
void BeatOnWindowThread()
{
    if (!wxTopLevelWindows.IsEmpty())
        g_windowsSeen.store(true);
    Beat();
}

int StackSignal()
{
    return SIGRTMIN + 5;
}

// Runs on the window thread, wherever it is held: only writes down its return addresses.
void OnStackSignal(int)
{
    const int saved = errno;
    g_frameCount.store(backtrace(g_frames, kMaxFrames));
    errno = saved;
}

void InstallStackSignal()
{
    // The unwinder loads its library at its first use, which is no work for a signal handler.
    void *warm[2];
    backtrace(warm, 2);
    struct sigaction action {};
    action.sa_handler = &OnStackSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(StackSignal(), &action, nullptr);
}

// "module(mangled+0x12) [0x...]" with the name demangled where there is one.
std::string Demangled(const char *line)
{
    std::string text(line);
    const size_t open = text.find('(');
    const size_t plus = text.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    char *name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !name)
        return text;
    std::string out = text.substr(0, open + 1) + name + text.substr(plus);
    std::free(name);
    return out;
}

std::string WindowThreadStack()
{
    g_frameCount.store(-1);
    if (pthread_kill(g_windowThread, StackSignal()) != 0)
        return "  (the window thread's stack could not be taken)\n";
    const int64_t until = NowMs() + kStackWaitMs;
    while (g_frameCount.load() < 0 && NowMs() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int count = g_frameCount.load();
    if (count <= 0)
        return "  (the window thread did not answer for its stack)\n";
    std::unique_ptr<char *, void (*)(void *)> lines(backtrace_symbols(g_frames, count), &std::free);
    std::ostringstream out;
    // The first frames are the handler's own.
    for (int i = 0; i < count; ++i)
        out << "  #" << i << " " << (lines ? Demangled(lines.get()[i]) : std::string("?")) << "\n";
    return out.str();
}

// The stack taken half-way through the stall: the window thread may be back in the loop's
// sleep by the time the stall reaches its limit, with the work that held it just finished.
std::string g_earlyStack; // watcher thread only
int64_t g_earlyAtMs = 0;

void ReportStall(int64_t heldMs)
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        name = g_testName;
    }
    std::ostringstream report;
    report << "loop watchdog: the window thread ran no event loop for over " << heldMs
           << " ms (the limit is " << LoopWatchdogStallMs() << " ms) in " << name
           << "\nwindow thread's stack at " << g_earlyAtMs << " ms:\n"
           << g_earlyStack << "window thread's stack now:\n"
           << WindowThreadStack();
    const std::string text = report.str();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lastReport = text;
    }
    g_stalls.fetch_add(1);
    std::fprintf(stderr, "%s", text.c_str());
    std::fflush(stderr);
    if (g_failsTests.load())
        ADD_FAILURE() << text;
}

// How long the window thread has waited for a processor in all, in ms (the second figure of its
// schedstat; 0 where the kernel keeps none). A machine busy with other work keeps a runnable
// thread waiting: that time is the machine's, not a held window thread's.
int64_t RunQueueWaitMs()
{
    if (g_windowThreadId == 0)
        return 0;
    const std::string path = "/proc/self/task/" + std::to_string(g_windowThreadId) + "/schedstat";
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    unsigned long long running = 0, waiting = 0;
    const int read = std::fscanf(file, "%llu %llu", &running, &waiting);
    std::fclose(file);
    return read == 2 ? static_cast<int64_t>(waiting / 1000000ull) : 0;
}

void Watch()
{
    bool reported = false;
    int64_t seenBeat = -1;
    int64_t waitAtBeat = 0;
    while (!g_stopping.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kWatchMs));
        if (!g_armed.load() || g_pauses.load() > 0 || !g_windowsSeen.load()) {
            reported = false;
            g_earlyStack.clear();
            continue;
        }
        // Held is the time since the last beat less the time the thread stood ready but the
        // busy machine ran something else.
        const int64_t beat = g_lastBeatMs.load();
        const int64_t waited = RunQueueWaitMs();
        if (beat != seenBeat) {
            seenBeat = beat;
            waitAtBeat = waited;
        }
        const int64_t held = NowMs() - beat - std::max<int64_t>(0, waited - waitAtBeat);
        if (held <= LoopWatchdogStallMs() / 2) {
            reported = false;
            g_earlyStack.clear();
            continue;
        }
        if (g_earlyStack.empty()) {
            g_earlyAtMs = held;
            g_earlyStack = WindowThreadStack();
        }
        if (held <= LoopWatchdogStallMs())
            continue;
        // One report per stall, taken while it lasts (the stack is where the thread is held).
        if (reported)
            continue;
        reported = true;
        ReportStall(held);
    }
}

void Arm(const testing::TestInfo &test)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_testName = std::string(test.test_suite_name()) + "." + test.name();
    }
    g_windowsSeen.store(false);
    BeatOnWindowThread();
    g_armed.store(true);
}

// Every event the window thread handles counts as a beat too: a test that drives its windows
// by handing them their pending and idle events runs no toolkit loop (so no timer fires), yet
// its window thread is not held.
class BeatOnEvents : public wxEventFilter
{
public:
    int FilterEvent(wxEvent &) override
    {
        if (wxThread::IsMain())
            BeatOnWindowThread();
        return Event_Skip;
    }
};

BeatOnEvents g_eventBeat;
bool g_eventBeatAdded = false;

void StopWatcher()
{
    g_armed.store(false);
    g_stopping.store(true);
    if (g_watcher.joinable())
        g_watcher.join();
}

// A main that never stops the watchdog (the toolkit stays up until exit): the watcher is joined
// at exit and the timer left to the process's end, when the toolkit may be gone already.
void StopAtExit()
{
    StopWatcher();
    if (g_eventBeatAdded)
        wxEvtHandler::RemoveFilter(&g_eventBeat);
    g_eventBeatAdded = false;
    (void)g_timer.release();
}

class ArmAroundTests : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &test) override { Arm(test); }
    void OnTestEnd(const testing::TestInfo &) override { g_armed.store(false); }
};

} // namespace

// A sanitizer build runs the window code several times slower, so a turn that takes 300 ms in
// the normal build takes over a second there; the limit grows with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultStallMs = 4000;
#else
constexpr int kDefaultStallMs = 1000;
#endif

int LoopWatchdogStallMs()
{
    static const int ms = [] {
        const char *text = std::getenv("BREVIK_LOOP_WATCHDOG_MS");
        const int value = text ? std::atoi(text) : 0;
        return value > 0 ? value : kDefaultStallMs;
    }();
    return ms;
}

void StartLoopWatchdog()
{
    if (g_started)
        return;
    g_started = true;
    g_windowThread = pthread_self();
    g_windowThreadId = static_cast<pid_t>(syscall(SYS_gettid));
    InstallStackSignal();
    g_timer = std::make_unique<wxTimer>();
    g_timer->Bind(wxEVT_TIMER, [](wxTimerEvent &) { BeatOnWindowThread(); });
    g_timer->Start(kBeatMs);
    wxEvtHandler::AddFilter(&g_eventBeat);
    g_eventBeatAdded = true;
    Beat();
    testing::UnitTest::GetInstance()->listeners().Append(new ArmAroundTests);
    // Started from inside a test (a suite that starts the toolkit itself): that test is armed.
    if (const testing::TestInfo *running = testing::UnitTest::GetInstance()->current_test_info())
        Arm(*running);
    g_stopping.store(false);
    g_watcher = std::thread(&Watch);
    std::atexit(&StopAtExit);
}

void StopLoopWatchdog()
{
    if (!g_started)
        return;
    StopWatcher();
    if (g_eventBeatAdded)
        wxEvtHandler::RemoveFilter(&g_eventBeat);
    g_eventBeatAdded = false;
    if (g_timer)
        g_timer->Stop();
    g_timer.reset();
}

size_t LoopWatchdogStallCount()
{
    return g_stalls.load();
}

std::string LastLoopWatchdogReport()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_lastReport;
}

void SetLoopWatchdogFailsTests(bool fails)
{
    g_failsTests.store(fails);
}

LoopWatchdogPause::LoopWatchdogPause(const char *)
{
    g_pauses.fetch_add(1);
}

LoopWatchdogPause::~LoopWatchdogPause()
{
    // The paused time does not count against what follows.
    Beat();
    g_pauses.fetch_sub(1);
}

} // namespace testsupport
