#include "base/script/pscriptruntime.h"

#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <jsfriendapi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

// The interval at which a run past its limit is asked again to stop, in case the engine was
// between checks or the script had not yet reached the limit by its own clock.
constexpr std::chrono::milliseconds kRepeatInterval(10);

std::mutex g_engineMutex;
bool g_engineStarted = false;
bool g_engineFailed = false;
std::atomic<bool> g_shutDownRequested{false};
std::atomic<int32_t> g_liveCount{0};
thread_local bool t_runtimeLive = false;

void ShutDownEngineAtExit()
{
    // A runtime still live on some thread would be torn down under its feet; leave it then.
    if (g_liveCount.load() == 0)
        JS_ShutDown();
}

bool StartEngine()
{
    std::lock_guard<std::mutex> lock(g_engineMutex);
    if (g_engineStarted)
        return true;
    if (g_engineFailed || !JS_Init()) {
        g_engineFailed = true;
        return false;
    }
    g_engineStarted = true;
    std::atexit(ShutDownEngineAtExit);
    return true;
}

} // namespace

PScriptRuntime::~PScriptRuntime()
{
    Release(false);
}

bool PScriptRuntime::Create(uint32_t maxBytes)
{
    Release(false);
    if (t_runtimeLive || !StartEngine())
        return false;
    const uint32_t limit = std::max(maxBytes, kMinimumHeapBytes);
    JSContext *cx = JS_NewContext(limit);
    if (cx == nullptr)
        return false;
    // The internal job queue keeps promise jobs from reaching a missing queue; the self-hosted
    // code is what every realm's built-ins are made of.
    if (!js::UseInternalJobQueues(cx) || !JS::InitSelfHostedCode(cx)
        || !JS_AddExtraGCRootsTracer(cx, &PScriptRuntime::TraceRoots, this)) {
        JS_DestroyContext(cx);
        return false;
    }
    m_engineContext = cx;
    m_heapLimit = limit;
    m_hooksInstalled = false;
    t_runtimeLive = true;
    g_liveCount.fetch_add(1);
    g_shutDownRequested.store(false);
    return true;
}

void PScriptRuntime::Release(bool shutDownWhenLast)
{
    if (m_engineContext != nullptr) {
        StopWatchdog();
        for (PScriptRoot *root : m_roots) {
            root->object = nullptr;
            root->script = nullptr;
            root->runtime = nullptr;
        }
        m_roots.clear();
        JS_RemoveExtraGCRootsTracer(m_engineContext, &PScriptRuntime::TraceRoots, this);
        JS_DestroyContext(m_engineContext);
        m_engineContext = nullptr;
        m_heapLimit = 0;
        t_runtimeLive = false;
        g_liveCount.fetch_sub(1);
    }
    if (shutDownWhenLast && g_liveCount.load() == 0)
        g_shutDownRequested.store(true);
}

int32_t PScriptRuntime::GetLiveCount()
{
    return g_liveCount.load();
}

bool PScriptRuntime::IsEngineRunning()
{
    std::lock_guard<std::mutex> lock(g_engineMutex);
    return g_engineStarted && !g_shutDownRequested.load();
}

void PScriptRuntime::AddRoot(PScriptRoot *root)
{
    if (m_engineContext == nullptr || root == nullptr || root->runtime == this)
        return;
    root->runtime = this;
    m_roots.push_back(root);
}

void PScriptRuntime::RemoveRoot(PScriptRoot *root)
{
    if (root == nullptr || root->runtime != this)
        return;
    root->object = nullptr;
    root->script = nullptr;
    root->runtime = nullptr;
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), root), m_roots.end());
}

void PScriptRuntime::TraceRoots(JSTracer *tracer, void *data)
{
    auto *self = static_cast<PScriptRuntime *>(data);
    for (PScriptRoot *root : self->m_roots) {
        JS::TraceEdge(tracer, &root->object, "script host object");
        JS::TraceEdge(tracer, &root->script, "script host script");
    }
}

void PScriptRuntime::InstallHooks(JSInterruptCallback interrupt, JS::WarningReporter warning)
{
    // The engine keeps a list of interrupt hooks, so adding one per context would pile them up.
    if (m_engineContext == nullptr || m_hooksInstalled)
        return;
    JS_AddInterruptCallback(m_engineContext, interrupt);
    JS::SetWarningReporter(m_engineContext, warning);
    m_hooksInstalled = true;
}

// Scripts run for every captured value, so arming and restoring a limit wake the watchdog
// only when it would otherwise sleep past the new deadline; a wake-up of another thread on every
// run costs the capture more than the run itself.
PScriptRuntime::TimeLimitState PScriptRuntime::ArmTimeLimit(uint32_t timeLimitMs)
{
    TimeLimitState previous;
    if (m_engineContext == nullptr)
        return previous;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_watchdogMutex);
        previous = m_limit;
        m_limit.armed = true;
        m_limit.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
        wake = m_limit.deadline < m_watchdogWakesAt;
    }
    if (!m_watchdog.joinable()) {
        m_watchdogStop = false;
        m_watchdog = std::thread(&PScriptRuntime::WatchdogLoop, this);
    }
    if (wake)
        m_watchdogWake.notify_one();
    return previous;
}

void PScriptRuntime::RestoreTimeLimit(const TimeLimitState &previous)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_watchdogMutex);
        m_limit = previous;
        wake = m_limit.armed && m_limit.deadline < m_watchdogWakesAt;
    }
    if (wake)
        m_watchdogWake.notify_one();
}

void PScriptRuntime::WatchdogLoop()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_watchdogMutex);
    while (!m_watchdogStop) {
        if (!m_limit.armed) {
            m_watchdogWakesAt = Clock::time_point::max();
            m_watchdogWake.wait(lock);
            continue;
        }
        const auto now = Clock::now();
        if (now < m_limit.deadline) {
            m_watchdogWakesAt = m_limit.deadline;
            m_watchdogWake.wait_until(lock, m_watchdogWakesAt);
            continue;
        }
        // Asking for an interrupt is safe from any thread while the context lives; the
        // context is destroyed only after this thread has been joined. The hook itself decides
        // by the run's own clock, so a request that arrives late or early does no harm.
        JS_RequestInterruptCallback(m_engineContext);
        m_watchdogWakesAt = now + kRepeatInterval;
        m_watchdogWake.wait_until(lock, m_watchdogWakesAt);
    }
    m_watchdogWakesAt = Clock::time_point::max();
}

void PScriptRuntime::StopWatchdog()
{
    if (!m_watchdog.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_watchdogMutex);
        m_watchdogStop = true;
        m_limit = TimeLimitState();
    }
    m_watchdogWake.notify_one();
    m_watchdog.join();
}
