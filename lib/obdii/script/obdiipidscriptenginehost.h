#pragma once
// The PID-script host backed by the script engine: compiles per-parameter scripts under the
// PID-script world's global object and runs them in a fresh scope with the parameter bound as
// "ThisPid". The context and the global object belong to the core instance.
#include "obdii/script/obdiipidscripthost.h"

class ObdiiPidScriptObject;
class PScriptContext;

class ObdiiPidScriptEngineHost : public ObdiiPidScriptHost
{
public:
    ObdiiPidScriptEngineHost(PScriptContext *context, ObdiiPidScriptObject *global)
        : m_context(context), m_global(global)
    {
    }

    std::unique_ptr<ObdiiCompiledPidScript> Compile(const PString &source, const PString &fileName,
                                                    uint32_t firstLine) override;
    bool Execute(ObdiiPid *pid, ObdiiCompiledPidScript &script) override;
    PString GetLastError() override;

private:
    PScriptContext *m_context;
    ObdiiPidScriptObject *m_global;
};
