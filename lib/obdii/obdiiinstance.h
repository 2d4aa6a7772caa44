#pragma once
// The core's root object, as far as the parameters reach it: the environment, the open interface,
// the running scan mode, the shared caches of support-bitmap and ECU-init replies, and the
// PID-script engine.
#include <memory>

#include "obdii/obdiienvironment.h"
#include "obdii/obdiimessagelist.h"
#include "obdii/obdiipidscripthost.h"

class ObdiiInterface;
class ObdiiScanMode;

class ObdiiInstance
{
public:
    ObdiiInstance();
    virtual ~ObdiiInstance();
    ObdiiInstance(const ObdiiInstance &) = delete;
    ObdiiInstance &operator=(const ObdiiInstance &) = delete;

    ObdiiEnvironment *GetEnvironment() { return &m_environment; }

    // The open interface or none; not owned. Setting it (even to the same one) empties both
    // reply caches, since they describe the vehicle behind the previous connection.
    ObdiiInterface *GetInterface() const { return m_interface; }
    void SetInterface(ObdiiInterface *interface);

    // The running capture or none; owned: setting deletes the previous one.
    ObdiiScanMode *GetScanMode() const { return m_scanMode.get(); }
    void SetScanMode(std::unique_ptr<ObdiiScanMode> scanMode);

    // Mode $01 support-bitmap replies and Subaru SSM ECU-init replies shared by all parameters.
    ObdiiMessageList *GetSupportResponseList() { return &m_supportResponses; }
    ObdiiMessageList *GetEcuInitResponseList() { return &m_ecuInitResponses; }

    // The PID-script engine or none.
    ObdiiPidScriptHost *GetPidScriptHost() const { return m_pidScriptHost.get(); }
    void SetPidScriptHost(std::unique_ptr<ObdiiPidScriptHost> host);

private:
    ObdiiEnvironment m_environment;
    ObdiiInterface *m_interface = nullptr;
    std::unique_ptr<ObdiiScanMode> m_scanMode;
    ObdiiMessageList m_supportResponses;
    ObdiiMessageList m_ecuInitResponses;
    std::unique_ptr<ObdiiPidScriptHost> m_pidScriptHost;
};
