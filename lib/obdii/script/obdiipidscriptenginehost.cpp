#include "obdii/script/obdiipidscriptenginehost.h"

#include "base/script/pscript.h"
#include "base/script/pscriptcontext.h"
#include "obdii/script/obdiipidscriptobject.h"
#include "obdii/script/obdiiscripttree.h"

namespace {

class EngineCompiledScript : public ObdiiCompiledPidScript
{
public:
    PScript script;
};

// Clears "ThisPid" however the run ends.
class PidBinding
{
public:
    PidBinding(ObdiiPidScriptObject *global, ObdiiPid *pid) : m_global(global)
    {
        m_global->SetCurrentPid(pid);
    }
    ~PidBinding() { m_global->SetCurrentPid(nullptr); }
    PidBinding(const PidBinding &) = delete;
    PidBinding &operator=(const PidBinding &) = delete;

private:
    ObdiiPidScriptObject *m_global;
};

} // namespace

std::unique_ptr<ObdiiCompiledPidScript> ObdiiPidScriptEngineHost::Compile(const PString &source,
                                                                          const PString &fileName,
                                                                          uint32_t firstLine)
{
    if (m_context == nullptr || m_global == nullptr)
        return nullptr;
    // Scripts run in a scope of their own under the global object, so they are compiled for
    // an object scope; any child of the global will do for that.
    PScriptObject scope;
    if (!scope.CreateWithPrototype(m_context, m_global))
        return nullptr;
    auto compiled = std::make_unique<EngineCompiledScript>();
    if (!compiled->script.Compile(m_context, &scope, source.c_str(), fileName.c_str(),
                                  static_cast<int32_t>(firstLine)))
        return nullptr;
    return compiled;
}

bool ObdiiPidScriptEngineHost::Execute(ObdiiPid *pid, ObdiiCompiledPidScript &script)
{
    auto *compiled = dynamic_cast<EngineCompiledScript *>(&script);
    if (m_context == nullptr || m_global == nullptr || compiled == nullptr)
        return false;
    PidBinding binding(m_global, pid);
    PScriptObject scope;
    if (!scope.CreateWithPrototype(m_context, m_global))
        return false;
    const bool ran = compiled->script.Execute(m_context, &scope);
    ObdiiScriptCollectAfterRun(m_context);
    return ran;
}

PString ObdiiPidScriptEngineHost::GetLastError()
{
    return m_context != nullptr ? m_context->GetLastError() : PString();
}
