#include "obdii/obdiiinstance.h"

#include "base/script/pscriptcontext.h"
#include "base/script/pscriptruntime.h"
#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/interfaces/obdiiauxinputlm1.h"
#include "obdii/interfaces/obdiiinterfaceinnovate.h"
#include "obdii/interfaces/obdiiinterfacej2534.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiiauxpids.h"
#include "obdii/pids/obdiipidj2534input.h"
#include "obdii/pids/obdiipidscript.h"
#include "obdii/scanmode/obdiiscanmode.h"
#include "obdii/script/obdiipidscriptenginehost.h"
#include "obdii/script/obdiipidscriptobject.h"
#include "obdii/script/obdiipublicscriptobject.h"

namespace {

// The heap of both worlds together. The engine's standard classes alone take about a quarter
// of a megabyte per world, so each world gets a megabyte: room for the standard classes and
// for what an ordinary script allocates in one run, while a runaway script still runs out.
constexpr uint32_t kScriptHeapBytes = 2 * 1024 * 1024;
constexpr uint32_t kScriptStackChunkBytes = 4096;

} // namespace

ObdiiInstance::ObdiiInstance() : m_language(u"en"), m_environment(this)
{
    // The aux-input parameter kinds are part of every core, and so are the drivers' ways in for
    // the aux inputs read through the vehicle interface.
    SetObdiiAuxPidMaker(&MakeObdiiAuxPids);
    SetObdiiJ2534InputIoctl(&ObdiiInterfaceJ2534::AuxInputIoctl);
    SetObdiiMtsPacketSource(&ObdiiInterfaceInnovate::MtsPacketSource);
}

ObdiiInstance::~ObdiiInstance()
{
    // Parameters and systems may still reach the instance while they go, so they go first; the
    // interface, the open aux inputs and the databases belong to the facade, which has closed
    // them already.
    m_dtcList.Clear();
    m_pidList.Clear();
    m_pluginList.Clear();
    m_vehicleSelection.Clear();
    m_primarySystem = nullptr;
    m_scanMode.reset();
    m_importAuxInput.reset();
    m_supportResponses.Clear();
    m_ecuInitResponses.Clear();
    m_pidScriptHost.reset();
    ReleaseScriptEngine();
}

void ObdiiInstance::ReleaseScriptEngine()
{
    // Global objects, then contexts, then the runtime they live in.
    m_pidScriptObject.reset();
    m_pidScriptContext.reset();
    m_publicScriptObject.reset();
    m_publicScriptContext.reset();
    m_scriptRuntime.reset();
}

ObdiiStatus ObdiiInstance::InitializeScriptEngine()
{
    if (m_scriptRuntime)
        return m_publicScriptObject ? kStatusSuccess : kStatusScriptEngineFailed;
    m_scriptRuntime = std::make_unique<PScriptRuntime>();
    if (!m_scriptRuntime->Create(kScriptHeapBytes))
        return kStatusScriptEngineFailed;

    m_pidScriptContext = std::make_unique<PScriptContext>();
    if (!m_pidScriptContext->Create(m_scriptRuntime.get(), kScriptStackChunkBytes))
        return kStatusScriptEngineFailed;
    m_pidScriptObject = std::make_unique<ObdiiPidScriptObject>(this);
    if (!m_pidScriptObject->Create(m_pidScriptContext.get(), true, true))
        return kStatusScriptEngineFailed;
    m_pidScriptHost = std::make_unique<ObdiiPidScriptEngineHost>(m_pidScriptContext.get(),
                                                                 m_pidScriptObject.get());

    m_publicScriptContext = std::make_unique<PScriptContext>();
    if (!m_publicScriptContext->Create(m_scriptRuntime.get(), kScriptStackChunkBytes))
        return kStatusScriptEngineFailed;
    m_publicScriptObject = std::make_unique<ObdiiPublicScriptObject>(this);
    if (!m_publicScriptObject->Create(m_publicScriptContext.get(), true, true))
        return kStatusScriptEngineFailed;
    // Calculated parameters can be made from now on.
    SetObdiiCalcPidMaker(&ObdiiPidScript::MakeCalcPid);
    return kStatusSuccess;
}

void ObdiiInstance::SetInterface(ObdiiInterface *interface)
{
    m_interface = interface;
    m_supportResponses.Clear();
    m_ecuInitResponses.Clear();
}

void ObdiiInstance::SetScanMode(std::unique_ptr<ObdiiScanMode> scanMode)
{
    // The old capture goes before the new one is in place, as a raw store would do it.
    m_scanMode.reset();
    m_scanMode = std::move(scanMode);
}

uint32_t ObdiiInstance::AddAuxInput(ObdiiAuxInput *input)
{
    return m_auxInputs.Add(input) - 1;
}

ObdiiAuxInput *ObdiiInstance::RemoveAuxInput(uint32_t index)
{
    if (index >= m_auxInputs.GetCount())
        return nullptr;
    ObdiiAuxInput *input = m_auxInputs[index];
    m_auxInputs.RemoveAt(index);
    return input;
}

ObdiiAuxInput *ObdiiInstance::FindAuxInputByType(uint32_t type) const
{
    for (uint32_t i = 0; i < m_auxInputs.GetCount(); ++i) {
        if (m_auxInputs[i] && m_auxInputs[i]->GetAuxInputType() == type)
            return m_auxInputs[i];
    }
    return nullptr;
}

void ObdiiInstance::SetImportAuxInput(std::unique_ptr<ObdiiAuxInput> input)
{
    m_importAuxInput.reset();
    m_importAuxInput = std::move(input);
}

uint32_t ObdiiInstance::AddDatabase(ObdiiDatabase *database)
{
    return m_databases.Add(database) - 1;
}

ObdiiDatabase *ObdiiInstance::RemoveDatabase(uint32_t index)
{
    if (index >= m_databases.GetCount())
        return nullptr;
    ObdiiDatabase *database = m_databases[index];
    m_databases.RemoveAt(index);
    return database;
}

bool ObdiiInstance::IsAsyncDataPortIoDisabled() const
{
    bool disabled = false;
    m_environment.GetBool(kObdiiEnvDisableAsyncDataPortIo, disabled);
    return disabled;
}

void ObdiiInstance::SetPidScriptHost(std::unique_ptr<ObdiiPidScriptHost> host)
{
    m_pidScriptHost = std::move(host);
}
