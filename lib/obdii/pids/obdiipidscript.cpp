/*
 * Runs a script to compute a parameter's value and keeps its compiled form. CompileScript must
 * succeed first, because the runs and the search for required parameters reject a missing script.
 * Each run binds this object to the instance's shared public global, executes in a child scope of
 * it, then checks the global's set flags before stamping the value. A capture gets there through
 * DefaultScaleValue, while TestPidScript chains compiling, running and the search over one scope.
 * The binding is shared state, so just one parameter can hold it at a time.
 */
#include "obdii/pids/obdiipidscript.h"

#include "base/core/pclock.h"
#include "base/script/pscript.h"
#include "base/script/pscriptcontext.h"
#include "base/script/pscriptobject.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/script/obdiipublicscriptobject.h"
#include "obdii/script/obdiiscripttree.h"

namespace {

// Added to the execution order to form the parameter id, which keeps the two sources apart: order
// 5 gives 0x10000005 for a calculated parameter and 0x20000005 for a user script.
constexpr uint32_t kCalcParameterBase = 0x10000000;
constexpr uint32_t kUserParameterBase = 0x20000000;

// Binds the public global object to a script parameter for one run and clears the binding
// however the run ends.
class PublicBinding
{
public:
    // The global must not be null, since neither end of the scope checks it; both users return
    // early without one.
    PublicBinding(ObdiiPublicScriptObject *global, ObdiiPidScript *pid) : m_global(global)
    {
        m_global->SetCurrentPid(pid);
    }
    ~PublicBinding() { m_global->SetCurrentPid(nullptr); }
    // A copy would clear the binding when it died, while the first object still relied on it.
    PublicBinding(const PublicBinding &) = delete;
    PublicBinding &operator=(const PublicBinding &) = delete;

private:
    ObdiiPublicScriptObject *m_global;
};

// Sets a flag for the life of the scope.
class FlagScope
{
public:
    // The end of the scope writes false rather than the earlier value, so scopes on the same flag
    // must not be nested. Testing and finding use separate flags and may overlap.
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

// Copies the definition but compiles nothing, so CompileScript has to be called before the first
// scan.
ObdiiPidScript::ObdiiPidScript(ObdiiInstance *instance, const PidScriptDefinition &definition,
                               bool calc)
    : ObdiiPid(instance), m_definition(definition), m_calc(calc)
{
    SetUniqueId(definition.UniqueId);
    SetName(definition.Name);
    SetCategory(definition.Category);
    SetManufacturer(definition.Manufacturer);
    SetEnglishUnits(definition.EnglishUnits);
    SetMetricUnits(definition.MetricUnits);
    SetPriority(static_cast<uint32_t>(definition.Priority));
    SetEnglishPrecision(static_cast<uint32_t>(definition.EnglishPrecision));
    SetMetricPrecision(static_cast<uint32_t>(definition.MetricPrecision));
    SetParameterId(static_cast<uint32_t>(definition.ExecutionOrder)
                   + (calc ? kCalcParameterBase : kUserParameterBase));
}

ObdiiPidScript::~ObdiiPidScript()
{
    // Release takes the script context, so it has to run before the wrapper is deleted. Without an
    // owner it is given a null context.
    if (m_compiledScript) {
        PScriptContext *context = GetOwner() ? GetOwner()->GetPublicScriptContext() : nullptr;
        m_compiledScript->Release(context);
        m_compiledScript.reset();
    }
}

uint32_t ObdiiPidScript::GetPidType()
{
    return m_calc ? kObdiiPidTypeCalcScript : kObdiiPidTypeUserScript;
}

bool ObdiiPidScript::IsSupported()
{
    // Holds for the script itself and says nothing about whether the parameters it reads are
    // available.
    return true;
}

ObdiiStatus ObdiiPidScript::DefaultPreScan(uint32_t)
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidScript::DefaultPostScan(uint32_t)
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidScript::DefaultPrimaryValidate()
{
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidScript::DefaultScaleValue()
{
    // This is the step of a scan that runs the script. The text is dropped here, so a caller sees
    // a failure through the status alone.
    PString text;
    return RunPublicScript(m_compiledScript.get(), text, nullptr);
}

ObdiiStatus ObdiiPidScript::ScanOnce(bool freezeFrame, uint32_t frameNumber)
{
    // A freeze frame request is refused before the base class starts a scan; live requests go
    // through unchanged.
    if (freezeFrame)
        return kStatusNoAuxInputFreezeFrame;
    return ObdiiPid::ScanOnce(freezeFrame, frameNumber);
}

ObdiiStatus ObdiiPidScript::FindRequiredPids()
{
    return FindRequiredPids(nullptr);
}

ObdiiStatus ObdiiPidScript::CompileScript(PString &errorText)
{
    const PString &uniqueId = GetUniqueId();
    if (m_definition.Script.IsEmpty()) {
        errorText = u"Error: script is empty!";
        ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiPidScript::CompileScript() [%s] Script is empty!\n",
                        uniqueId.c_str());
        return kStatusPidScriptEmpty;
    }
    // Without an owner both pointers stay null, and the compile condition below turns that into an
    // ordinary compile failure.
    ObdiiInstance *instance = GetOwner();
    PScriptContext *context = instance ? instance->GetPublicScriptContext() : nullptr;
    ObdiiPublicScriptObject *global = instance ? instance->GetPublicScriptObject() : nullptr;
    // Compiles once; later calls keep the existing script, so TestPidScript can call this on a
    // parameter that is already compiled.
    if (!m_compiledScript) {
        // Scripts run in a scope of their own under the global object, so they are compiled for
        // an object scope; any child of the global will do for that.
        PScriptObject scope;
        auto script = std::make_unique<PScript>();
        // The order matters: the scope needs the context and the global, and the compiler needs
        // the finished scope.
        const bool compiled = context && global && scope.CreateWithPrototype(context, global)
                              && script->Compile(context, &scope, m_definition.Script.c_str(),
                                                 uniqueId.c_str(), 1);
        if (!compiled) {
            errorText = context ? context->GetLastError()
                                : PString(u"The script engine is not running.");
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ObdiiPidScript::CompileScript() [%s] Script Error = %s\n",
                            uniqueId.c_str(), errorText.c_str());
            return kStatusPidScriptCompileFailed;
        }
        // The member is set only after success, so a failed compile leaves it null and a later
        // call tries again.
        m_compiledScript = std::move(script);
    }
    errorText = context->GetLastError();
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidScript::RunPublicScript(PScript *script, PString &text, PScriptObject *scope)
{
    ObdiiInstance *instance = GetOwner();
    PScriptContext *context = instance ? instance->GetPublicScriptContext() : nullptr;
    ObdiiPublicScriptObject *global = instance ? instance->GetPublicScriptObject() : nullptr;
    if (script == nullptr || context == nullptr || global == nullptr) {
        ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiPidScript::RunPublicScript() pScript is NULL!\n");
        text = u"Script is NULL";
        return kStatusPidScriptEmpty;
    }
    const PString &uniqueId = GetUniqueId();
    // Bound before the script starts, so that what it sets through the global reaches this
    // parameter. Every return below unbinds it again.
    PublicBinding binding(global, this);
    // Declared outside the branch because scope may point to it until the run is over.
    PScriptObject ownScope;
    if (scope == nullptr) {
        if (!ownScope.CreateWithPrototype(context, global)) {
            text = context->GetLastError();
            return kStatusScriptExecutionFailed;
        }
        scope = &ownScope;
    }
    const bool ran = script->Execute(context, scope);
    // Done before the result is tested, so that a failed run is collected after as well.
    ObdiiScriptCollectAfterRun(context);
    if (!ran) {
        text = context->GetLastError();
        ObdiiTracePrint(kObdiiTraceError, u"User script failed [%s]: %s\n", uniqueId.c_str(),
                        text.c_str());
        return kStatusScriptExecutionFailed;
    }
    // A script can finish without error and still leave a value unset. English is checked first,
    // so a script that sets neither reports the English one.
    if (!global->IsEnglishSet()) {
        text.Printf(u"User script error [%s]: Script did not set PID English value!",
                    uniqueId.c_str());
        ObdiiTracePrint(kObdiiTraceError, u"%s\n", text.c_str());
        return kStatusEnglishValueNotSet;
    }
    if (!global->IsMetricSet()) {
        text.Printf(u"User script error [%s]: Script did not set PID Metric value!",
                    uniqueId.c_str());
        ObdiiTracePrint(kObdiiTraceError, u"%s\n", text.c_str());
        return kStatusMetricValueNotSet;
    }
    // Works on a copy of what the script stored, which is written back below once the time is
    // added.
    ObdiiPidValue value = GetValue();
    if (value.m_type == kObdiiPidValueNumber)
        text.Printf(u"PidValue.English = %g\nPidValue.Metric = %g", value.m_englishValue,
                    value.m_metricValue);
    else
        text.Printf(u"PidValue.English = %s\nPidValue.Metric = %s", value.m_englishText.c_str(),
                    value.m_metricText.c_str());
    // Taken after the run, so the stamp tells when the result was ready and not when the script
    // began.
    value.m_timestamp = GetTimeSinceScanStart();
    SetValue(value, false);
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidScript::FindRequiredPids(PScriptObject *scope)
{
    ObdiiInstance *instance = GetOwner();
    PScriptContext *context = instance ? instance->GetPublicScriptContext() : nullptr;
    ObdiiPublicScriptObject *global = instance ? instance->GetPublicScriptObject() : nullptr;
    const PString &uniqueId = GetUniqueId();
    if (!m_compiledScript || context == nullptr || global == nullptr) {
        ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiPidScript::FindRequiredPids() pScript is NULL!\n");
        return kStatusPidScriptEmpty;
    }
    // This is a plain text search that spares a run when the name is missing. A name that appears
    // only in a script comment passes it, and the call further down then fails.
    if (m_definition.Script.Find(u"GetRequiredPids") < 0) {
        ObdiiTracePrint(kObdiiTraceError,
                        u"User script %s does not implement the GetRequiredPids() function!\n",
                        uniqueId.c_str());
        return kStatusScriptExecutionFailed;
    }
    // Stays set during both the run and the call, so code reached from the script can ask
    // IsFindingRequiredPids().
    FlagScope finding(m_findingRequiredPids);
    PScriptObject ownScope;
    if (scope == nullptr) {
        if (!ownScope.CreateWithPrototype(context, global))
            return kStatusScriptExecutionFailed;
        scope = &ownScope;
    }
    PString ignored;
    // Running the body defines GetRequiredPids in the scope, so it must come before the call and
    // use the same scope. Its status is ignored because the function can exist even if the body
    // did not set both values.
    RunPublicScript(m_compiledScript.get(), ignored, scope);
    // Cleared after the run and before the call, so the list holds only what the call adds. The
    // early returns above leave the old list in place.
    ClearRequiredPids();

    // A second binding is needed because RunPublicScript removed its own when it returned.
    // Creating this one before that run would leave the call unbound.
    PublicBinding binding(global, this);
    const bool called = m_compiledScript->CallFunction(context, scope, "GetRequiredPids");
    ObdiiScriptCollectAfterRun(context);
    if (!called) {
        ObdiiTracePrint(kObdiiTraceError, u"User script (for GetRequiredPids) failed [%s]: %s\n",
                        uniqueId.c_str(), context->GetLastError().c_str());
        return kStatusScriptExecutionFailed;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiPidScript::TestPidScript(PString &text)
{
    ObdiiStatus status = CompileScript(text);
    if (status != kStatusSuccess)
        return status;
    FlagScope testing(m_testing);
    ObdiiInstance *instance = GetOwner();
    // One scope serves both steps below, so what the first run defines is still there for the
    // second. The script body therefore runs twice in a test.
    PScriptObject scope;
    if (!scope.CreateWithPrototype(instance->GetPublicScriptContext(),
                                   instance->GetPublicScriptObject())) {
        text = instance->GetPublicScriptContext()->GetLastError();
        return kStatusScriptExecutionFailed;
    }
    status = RunPublicScript(m_compiledScript.get(), text, &scope);
    // Failing here only adds a warning; the returned status stays that of the run.
    if (FindRequiredPids(&scope) != kStatusSuccess)
        text += u"\n\nWARNING: Failed to find required PIDs for this script! Are you implementing "
                u"the GetRequiredPids() function?";
    return status;
}

ObdiiPid *ObdiiPidScript::MakeCalcPid(ObdiiInstance *instance,
                                      const PidScriptDefinition &definition)
{
    auto pid = std::make_unique<ObdiiPidScript>(instance, definition, true);
    PString error;
    // On failure the error text is dropped and the unique_ptr deletes the parameter.
    if (pid->CompileScript(error) != kStatusSuccess)
        return nullptr;
    // Ownership passes to the caller.
    return pid.release();
}
