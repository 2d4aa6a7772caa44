#include "base/script/pscriptcontext.h"

#include "base/script/pscript.h"
#include "base/script/pscriptobject.h"
#include "base/text/pstringconv.h"

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Exception.h>
#include <js/GCVector.h>
#include <js/Realm.h>

#include <optional>

namespace {

// Kinds of report, in the order they are chosen when more than one applies.
constexpr uint32_t kReportWarning = 1;
constexpr uint32_t kReportException = 2;
constexpr uint32_t kReportStrict = 4;

const char *ReportKindName(uint32_t flags)
{
    if (flags & kReportWarning)
        return "WARNING";
    if (flags & kReportException)
        return "EXCEPTION";
    if (flags & kReportStrict)
        return "STRICT";
    return "ERROR";
}

} // namespace

// Brackets one run: the outermost run of a context clears the error text, restarts the branch
// counter and the clock and arms the runtime's time limit; every run makes its context the one
// the engine's reports go to and hands back to the previous one when it ends.
class PScriptContext::RunScope
{
public:
    explicit RunScope(PScriptContext &context)
        : m_context(context), m_previous(JS_GetContextPrivate(context.m_engineContext))
    {
        if (m_context.m_runDepth++ == 0) {
            m_context.m_lastError.Empty();
            m_context.m_branchCount = 0;
            m_context.m_timedOut = false;
            m_context.m_stopwatch.Start();
            m_limit = m_context.GetRuntime()->ArmTimeLimit(m_context.m_timeLimitMs);
        }
        JS_SetContextPrivate(m_context.m_engineContext, &m_context);
    }
    ~RunScope()
    {
        if (--m_context.m_runDepth == 0) {
            m_context.m_stopwatch.Stop();
            if (PScriptRuntime *runtime = m_context.GetRuntime())
                runtime->RestoreTimeLimit(m_limit);
        }
        JS_SetContextPrivate(m_context.m_engineContext, m_previous);
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    PScriptContext &m_context;
    void *m_previous;
    PScriptRuntime::TimeLimitState m_limit;
};

PScriptContext::~PScriptContext()
{
    Destroy();
}

bool PScriptContext::Create(PScriptRuntime *runtime, uint32_t stackChunkSize)
{
    Destroy();
    if (runtime == nullptr || runtime->GetEngineContext() == nullptr)
        return false;
    m_engineContext = runtime->GetEngineContext();
    m_stackChunkSize = stackChunkSize;
    runtime->AddRoot(&m_root);
    runtime->InstallHooks(&PScriptContext::OnInterrupt, &PScriptContext::OnWarning);
    MakeCurrent();
    return true;
}

void PScriptContext::Destroy()
{
    PScriptRuntime *runtime = GetRuntime();
    if (runtime != nullptr) {
        if (JS_GetContextPrivate(m_engineContext) == this)
            JS_SetContextPrivate(m_engineContext, nullptr);
        runtime->RemoveRoot(&m_root);
    }
    m_engineContext = nullptr;
    m_runDepth = 0;
}

JSContext *PScriptContext::GetEngineContext() const
{
    return GetRuntime() != nullptr ? m_engineContext : nullptr;
}

void PScriptContext::MakeCurrent()
{
    if (JSContext *cx = GetEngineContext())
        JS_SetContextPrivate(cx, this);
}

PString PScriptContext::GetLastError() const
{
    return Utf8ToWideString(m_lastError);
}

bool PScriptContext::ExecuteScript(PScript *script, PScriptObject *scope)
{
    JSContext *cx = GetEngineContext();
    if (cx == nullptr)
        return false;
    RunScope run(*this);
    if (script == nullptr || scope == nullptr || script->GetCompiledScript() == nullptr
        || scope->GetScriptObject() == nullptr)
        return false;

    JS::RootedObject scopeObject(cx, scope->GetScriptObject());
    JSAutoRealm realm(cx, scopeObject);
    JS::RootedScript compiled(cx, script->GetCompiledScript());
    // A compiled script belongs to the global it was compiled under, and the engine compiles
    // differently for a global scope and for an object scope; running it elsewhere would
    // corrupt the engine, so it is refused.
    const bool globalScope = JS_IsGlobalObject(scopeObject);
    if (JS::GetNonCCWObjectGlobal(scopeObject) != script->GetCompileGlobal()
        || globalScope == script->IsCompiledForObjectScope()) {
        m_lastError.Printf("%s : Script was compiled for another scope.",
                           script->GetFileName().IsEmpty() ? "NULL" : script->GetFileName().c_str());
        return false;
    }

    JS::RootedValue value(cx);
    bool ok;
    if (globalScope) {
        ok = JS_ExecuteScript(cx, compiled, &value);
    } else {
        JS::RootedObjectVector envChain(cx);
        ok = envChain.append(scopeObject) && JS_ExecuteScript(cx, envChain, compiled, &value);
    }
    if (!ok)
        TakePendingException(true);
    return ok;
}

bool PScriptContext::CallFunction(PScriptObject *scope, const char *name)
{
    JSContext *cx = GetEngineContext();
    if (cx == nullptr)
        return false;
    JS::RootedValue result(cx);
    return Call(scope, name, JS::HandleValueArray::empty(), &result);
}

bool PScriptContext::CallFunction(PScriptObject *scope, const char *name,
                                  const JS::HandleValueArray &args, JS::MutableHandleValue result)
{
    if (GetEngineContext() == nullptr)
        return false;
    return Call(scope, name, args, result);
}

bool PScriptContext::Call(PScriptObject *scope, const char *name, const JS::HandleValueArray &args,
                          JS::MutableHandleValue result)
{
    JSContext *cx = m_engineContext;
    RunScope run(*this);
    if (scope == nullptr || scope->GetScriptObject() == nullptr || name == nullptr)
        return false;
    JS::RootedObject scopeObject(cx, scope->GetScriptObject());
    JSAutoRealm realm(cx, scopeObject);
    const bool ok = JS_CallFunctionName(cx, scopeObject, name, args, result);
    if (!ok)
        TakePendingException(true);
    return ok;
}

void PScriptContext::TakePendingException(bool whileRunning)
{
    JSContext *cx = GetEngineContext();
    if (cx == nullptr || !JS_IsExceptionPending(cx))
        return;
    // The engine hands the exception out into the current realm; outside every realm (a failed
    // global object, say) the context's current global lends its realm, and without one the
    // exception can only be dropped.
    std::optional<JSAutoRealm> realm;
    if (JS::GetCurrentRealmOrNull(cx) == nullptr) {
        if (m_root.object == nullptr) {
            JS_ClearPendingException(cx);
            m_lastError = "NULL(0) : ERROR 0: The script engine failed outside any script.";
            return;
        }
        realm.emplace(cx, m_root.object);
    }
    JS::ExceptionStack exception(cx);
    if (!JS::StealPendingExceptionStack(cx, &exception)) {
        JS_ClearPendingException(cx);
        return;
    }
    // No side effects: describing the exception must not run script outside the time limit.
    JS::ErrorReportBuilder builder(cx);
    if (!builder.init(cx, exception, JS::ErrorReportBuilder::NoSideEffects)
        || builder.report() == nullptr) {
        JS_ClearPendingException(cx);
        return;
    }
    SetErrorFromReport(builder.report(), whileRunning ? kReportException : 0);
}

void PScriptContext::SetErrorFromReport(const JSErrorReport *report, uint32_t flags)
{
    if (report->isWarning())
        flags |= kReportWarning;
    const char *message = report->message().c_str();
    m_lastError.Printf("%s(%d) : %s %d: %s", report->filename ? report->filename : "NULL",
                       static_cast<int>(report->lineno), ReportKindName(flags),
                       static_cast<int>(report->errorNumber), message ? message : "");
}

void PScriptContext::OnWarning(JSContext *cx, JSErrorReport *report)
{
    auto *self = static_cast<PScriptContext *>(JS_GetContextPrivate(cx));
    // The engine follows a stopped run with a warning of its own; the time-out text stays.
    if (self == nullptr || report == nullptr || self->m_timedOut)
        return;
    self->SetErrorFromReport(report, 0);
}

bool PScriptContext::OnInterrupt(JSContext *cx)
{
    auto *self = static_cast<PScriptContext *>(JS_GetContextPrivate(cx));
    if (self == nullptr)
        return true;
    return self->CheckTimeLimit(cx);
}

bool PScriptContext::CheckTimeLimit(JSContext *cx)
{
    // The engine also interrupts for its own reasons; only a run past its limit is stopped.
    ++m_branchCount;
    if (m_runDepth == 0 || m_stopwatch.GetElapsed() <= m_timeLimitMs)
        return true;
    JS::AutoFilename fileName;
    const bool known = JS::DescribeScriptedCaller(cx, &fileName) && fileName.get() != nullptr;
    m_lastError.Printf("%s : Script timed out. Execution did not complete within the timeout "
                       "period.",
                       known ? fileName.get() : "NULL");
    m_timedOut = true;
    // Answering false without a pending exception ends the run in a way scripts cannot catch.
    return false;
}
