#include "obdii/obdiiinstance.h"

#include "obdii/obdiiauxinput.h"
#include "obdii/obdiiscanmode.h"

ObdiiInstance::ObdiiInstance() : m_language(u"en"), m_environment(this) {}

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
