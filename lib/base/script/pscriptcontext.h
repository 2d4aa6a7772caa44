#pragma once
// A script context: runs compiled scripts and named functions in the engine context of its
// runtime, keeps the text of the last error the engine reported and stops a run that goes on
// longer than its time limit.
#include "base/script/pscriptruntime.h"
#include "base/core/pstopwatch.h"
#include "base/text/pstring.h"
#include "base/text/pstringa.h"

#include <js/ErrorReport.h>
#include <jsapi.h>

#include <cstdint>

class PScript;
class PScriptObject;

class PScriptContext
{
public:
    static constexpr uint32_t kDefaultTimeLimitMs = 1000;

    PScriptContext() = default;
    ~PScriptContext();
    PScriptContext(const PScriptContext &) = delete;
    PScriptContext &operator=(const PScriptContext &) = delete;

    // Destroys any previous context, then attaches to the runtime's engine context and installs
    // the error reporter and the time-limit hook. The engine sizes its stacks itself, so
    // stackChunkSize is only kept for callers that pass it. False when the runtime has no engine.
    bool Create(PScriptRuntime *runtime, uint32_t stackChunkSize);
    void Destroy();

    // The engine context; null before Create, after Destroy and once the runtime was released.
    JSContext *GetEngineContext() const;
    PScriptRuntime *GetRuntime() const { return m_root.runtime; }

    // Runs the compiled script with scope's engine object as its scope (variables and functions
    // it declares land on that object). True when the engine reports success.
    bool ExecuteScript(PScript *script, PScriptObject *scope);
    // Calls the function called name (UTF-8) of scope's engine object with no arguments.
    bool CallFunction(PScriptObject *scope, const char *name);
    // As above, with arguments, giving the function's return value in result.
    bool CallFunction(PScriptObject *scope, const char *name, const JS::HandleValueArray &args,
                      JS::MutableHandleValue result);

    PString GetLastError() const;
    uint32_t GetTimeLimit() const { return m_timeLimitMs; }

    // For the other script-host classes.
    // The global object in whose realm objects without a global of their own are made.
    JSObject *GetCurrentGlobal() const { return m_root.object; }
    void SetCurrentGlobal(JSObject *global) { m_root.object = global; }
    // Makes this context the one the engine's reports go to.
    void MakeCurrent();
    // Turns the engine's pending exception, if any, into the last error text; compile errors
    // are reported as errors, exceptions thrown while running as exceptions.
    void TakePendingException(bool whileRunning);
    void SetLastErrorText(const char *text) { m_lastError = text; }

private:
    class RunScope;

    static bool OnInterrupt(JSContext *cx);
    static void OnWarning(JSContext *cx, JSErrorReport *report);
    bool CheckTimeLimit(JSContext *cx);
    void SetErrorFromReport(const JSErrorReport *report, uint32_t flags);
    bool Call(PScriptObject *scope, const char *name, const JS::HandleValueArray &args,
              JS::MutableHandleValue result);

    JSContext *m_engineContext = nullptr;
    // The runtime it was created in (not owned) and the current global it keeps alive.
    PScriptRoot m_root;
    PStringA m_lastError;
    uint32_t m_timeLimitMs = kDefaultTimeLimitMs;
    uint32_t m_branchCount = 0;
    PStopwatch m_stopwatch;
    // Runs nest when a native function called from a script runs script again; only the
    // outermost run starts and stops the clock.
    int32_t m_runDepth = 0;
    bool m_timedOut = false;
    uint32_t m_stackChunkSize = 0;
};
