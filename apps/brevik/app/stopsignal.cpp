#include "brevik/app/stopsignal.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "brevik/app/consolelog.h"
#include "brevik/documents/recordingjournal.h"

namespace
{

volatile std::sig_atomic_t g_stopSignal = 0;
std::atomic<bool> g_closeBegun{false};
sem_t g_wake;
std::once_flag g_watcherStarted;

void RaiseStopFlag(int)
{
    const int saved = errno;
    g_stopSignal = 1;
    // Safe in a signal handler: wakes the watcher, which does the rest on its own thread.
    sem_post(&g_wake);
    errno = saved;
}

void WriteToStandardError(const char *text)
{
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// What a hard close does before it ends the process, run on a thread of its own: the window
// thread may hold the log's or the journal's lock, so the watcher waits for it only so long.
void FlushBeforeHardClose()
{
    LogError(u"The program did not begin its close within %d ms of the stop signal (the window "
             u"was not answering): the recording journal is written out and the program ends "
             u"now; the next start recovers the recording.",
             kHardCloseMs);
    RecordingJournal::Process().Flush();
}

[[noreturn]] void HardClose()
{
    WriteToStandardError("brevik: the window did not begin closing within 2 s of the stop "
                         "signal; the recording journal is written out and the program ends\n");
    struct Done {
        std::mutex lock;
        std::condition_variable changed;
        bool finished = false;
    };
    // Shared with the flushing thread, which may outlive the wait below until the process ends.
    auto done = std::make_shared<Done>();
    std::thread([done] {
        FlushBeforeHardClose();
        std::lock_guard<std::mutex> guard(done->lock);
        done->finished = true;
        done->changed.notify_all();
    }).detach();
    {
        std::unique_lock<std::mutex> guard(done->lock);
        done->changed.wait_for(guard, std::chrono::milliseconds(kHardCloseFlushMs),
                               [&] { return done->finished; });
    }
    _exit(kHardCloseExitCode);
}

void WatchForStopSignal()
{
    while (sem_wait(&g_wake) != 0 && errno == EINTR) {
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHardCloseMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (g_closeBegun.load())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (g_closeBegun.load())
        return;
    HardClose();
}

void StartWatcher()
{
    sem_init(&g_wake, 0, 0);
    // Lives until the process ends; it only waits until a signal comes.
    std::thread(&WatchForStopSignal).detach();
}

} // namespace

void InstallStopSignalHandlers()
{
    std::call_once(g_watcherStarted, &StartWatcher);
    struct sigaction action = {};
    action.sa_handler = &RaiseStopFlag;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalReceived()
{
    return g_stopSignal != 0;
}

void NoteStopSignalCloseBegun()
{
    g_closeBegun.store(true);
}
