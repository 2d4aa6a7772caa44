#include "obdii/obdiiinstance.h"

#include "obdii/obdiiscanmode.h"

ObdiiInstance::ObdiiInstance() : m_environment(this) {}

ObdiiInstance::~ObdiiInstance()
{
    m_scanMode.reset();
    m_supportResponses.Clear();
    m_ecuInitResponses.Clear();
}

void ObdiiInstance::SetInterface(ObdiiInterface *interface)
{
    m_interface = interface;
    m_supportResponses.Clear();
    m_ecuInitResponses.Clear();
}

void ObdiiInstance::SetScanMode(std::unique_ptr<ObdiiScanMode> scanMode)
{
    m_scanMode = std::move(scanMode);
}

void ObdiiInstance::SetPidScriptHost(std::unique_ptr<ObdiiPidScriptHost> host)
{
    m_pidScriptHost = std::move(host);
}
