#pragma once
// The script engine's runtime: one engine context with its heap, the roots that keep the
// objects and scripts of its users alive, and the watchdog that stops scripts running too long.
//
// The engine allows one engine context per thread, so one runtime can be live per thread at a
// time (runtimes on different threads are independent). The engine is started once per process
// and cannot be started again after shut-down, so a requested shut-down is carried out when the
// process exits.
#include <js/Interrupt.h>
#include <js/Warnings.h>
#include <jsapi.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PScriptRuntime;

// One engine reference that a runtime keeps alive for its holder (a bound object, a compiled
// script, a context's global). The runtime traces it while it is registered; when the runtime is
// released first it clears the reference and the runtime pointer, so the holder sees it is
// detached and never reaches into a destroyed engine.
struct PScriptRoot {
    PScriptRuntime *runtime = nullptr;
    JS::Heap<JSObject *> object;
    JS::Heap<JSScript *> script;
};

class PScriptRuntime
{
public:
    // The smallest heap limit that starts the engine with its standard classes and leaves room
    // for ordinary scripts; smaller limits are raised to it.
    static constexpr uint32_t kMinimumHeapBytes = 512 * 1024;

    PScriptRuntime() = default;
    ~PScriptRuntime();
    PScriptRuntime(const PScriptRuntime &) = delete;
    PScriptRuntime &operator=(const PScriptRuntime &) = delete;

    // Releases any previous engine context, then creates one with maxBytes (at least
    // kMinimumHeapBytes) as its heap limit. False when the engine cannot start, the context cannot
    // be made or another runtime is live on this thread.
    bool Create(uint32_t maxBytes);
    // Destroys the engine context, if any, detaching every root still registered. With
    // shutDownWhenLast and no live runtime left, the engine is marked for shut-down at exit.
    void Release(bool shutDownWhenLast);
    void Destroy() { Release(true); }

    JSContext *GetEngineContext() const { return m_engineContext; }
    // The heap limit given to the engine (0 when released).
    uint32_t GetHeapLimit() const { return m_heapLimit; }

    // Runtimes with an engine context, process-wide.
    static int32_t GetLiveCount();
    // True while the engine is started and no shut-down has been asked for since.
    static bool IsEngineRunning();

    // Roots of holders; a holder registers once and unregisters before it goes away.
    void AddRoot(PScriptRoot *root);
    void RemoveRoot(PScriptRoot *root);

    // The engine calls interrupt after a time limit was armed and has run out, and warning for
    // every warning it reports; both are installed once per engine context.
    void InstallHooks(JSInterruptCallback interrupt, JS::WarningReporter warning);
    // What the watchdog is waiting for: nothing, or a deadline on the monotonic clock.
    struct TimeLimitState {
        bool armed = false;
        std::chrono::steady_clock::time_point deadline;
    };
    // Asks the engine to call the interrupt hook once timeLimitMs has passed, and again every
    // few milliseconds after that until the limit is replaced. Gives the state it replaced, so a
    // run nested in another can put the outer run's limit back when it ends.
    TimeLimitState ArmTimeLimit(uint32_t timeLimitMs);
    void RestoreTimeLimit(const TimeLimitState &previous);

private:
    static void TraceRoots(JSTracer *tracer, void *data);
    void WatchdogLoop();
    void StopWatchdog();

    JSContext *m_engineContext = nullptr;
    uint32_t m_heapLimit = 0;
    bool m_hooksInstalled = false;
    std::vector<PScriptRoot *> m_roots;

    std::thread m_watchdog;
    std::mutex m_watchdogMutex;
    std::condition_variable m_watchdogWake;
    bool m_watchdogStop = false;
    TimeLimitState m_limit;
    // When the watchdog wakes by itself next (max while it waits for a limit to be armed). A
    // limit that ends later needs no wake-up: the watchdog looks again at that time anyway.
    std::chrono::steady_clock::time_point m_watchdogWakesAt = std::chrono::steady_clock::time_point::max();
};
