#pragma once
// The script parameter: a parameter whose value a script computes from other parameters,
// vehicle settings and its own saved state. Calculated parameters come from the shipped archive,
// user scripts from the application. It never talks to the vehicle: each scan runs its script in
// the public script world, where the script sets Obdii.PidValue.English and .Metric, and
// GetRequiredPids() names the parameters it reads.
#include <memory>

#include "obdii/pids/obdiipid.h"
#include "obdii/script/pidscriptdefinition.h"

class PScript;
class PScriptObject;

// Parameter types of the two sources.
constexpr uint32_t kObdiiPidTypeUserScript = 2;
constexpr uint32_t kObdiiPidTypeCalcScript = 4;

class ObdiiPidScript : public ObdiiPid
{
public:
    ObdiiPidScript(ObdiiInstance *instance, const PidScriptDefinition &definition, bool calc);
    ~ObdiiPidScript() override;

    uint32_t GetPidType() override;
    bool IsSupported() override;
    ObdiiStatus DefaultPreScan(uint32_t timeoutMs) override;
    ObdiiStatus DefaultPostScan(uint32_t timeLeftMs) override;
    ObdiiStatus DefaultPrimaryValidate() override;
    ObdiiStatus DefaultScaleValue() override;
    ObdiiStatus ScanOnce(bool freezeFrame, uint32_t frameNumber) override;
    ObdiiStatus FindRequiredPids() override;

    // 405 for an empty source, 403 with the engine's text when it does not compile, else 0.
    ObdiiStatus CompileScript(PString &errorText);
    // Runs the compiled script in scope (a fresh child of the public global object when null)
    // and checks that it set both values; text gets the values or the error.
    ObdiiStatus RunPublicScript(PScript *script, PString &text, PScriptObject *scope);
    // Runs the script once and then its GetRequiredPids() to fill the required-PID list.
    ObdiiStatus FindRequiredPids(PScriptObject *scope);
    // Compile, run and collect required parameters, for the script editor.
    ObdiiStatus TestPidScript(PString &text);

    bool IsTesting() const { return m_testing; }
    bool IsFindingRequiredPids() const { return m_findingRequiredPids; }
    bool IsCalc() const { return m_calc; }
    const PidScriptDefinition &GetDefinition() const { return m_definition; }
    PScript *GetCompiledScript() const { return m_compiledScript.get(); }

    // Registered with the parameter list as the maker of calculated parameters: the parameter
    // of the definition with its script compiled, or null.
    static ObdiiPid *MakeCalcPid(ObdiiInstance *instance, const PidScriptDefinition &definition);

private:
    PidScriptDefinition m_definition;
    std::unique_ptr<PScript> m_compiledScript;
    bool m_testing = false;
    bool m_calc;
    bool m_findingRequiredPids = false;
};
