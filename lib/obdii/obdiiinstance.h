#pragma once
// The root object of the OBD-II core. The facade holds exactly one and calls it under its lock;
// every other object of the core keeps a pointer back to it and reaches the shared state
// (environment, callbacks, vehicle selection, parameter list, interface) through it. It has no
// lock and no thread of its own.
#include <cstdint>
#include <functional>
#include <memory>

#include "base/core/parray.h"
#include "base/text/pstring.h"
#include "obdii/database/obdiivehicleselection.h"
#include "obdii/diagnostics/obdiidtclist.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/messages/obdiimessagelist.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiicalcpiddata.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/plugins/obdiipluginlist.h"
#include "obdii/script/obdiipidscripthost.h"

class ObdiiAuxInput;
class ObdiiDatabase;
class ObdiiDiagnosticSystem;
class ObdiiInterface;
class ObdiiPidScriptObject;
class ObdiiPublicScriptObject;
class ObdiiScanMode;
class PScriptContext;
class PScriptRuntime;

class ObdiiInstance
{
public:
    ObdiiInstance();
    virtual ~ObdiiInstance();
    ObdiiInstance(const ObdiiInstance &) = delete;
    ObdiiInstance &operator=(const ObdiiInstance &) = delete;

    // Language code of the core's user-visible texts; "en" until the facade sets it.
    PString GetLanguage() const { return m_language; }
    void SetLanguage(const PString &code) { m_language = code; }

    ObdiiEnvironment *GetEnvironment() { return &m_environment; }
    const ObdiiEnvironment *GetEnvironment() const { return &m_environment; }

    // The open interface or none; not owned. Setting it (even to the same one) empties both
    // reply caches, since they describe the vehicle behind the previous connection.
    ObdiiInterface *GetInterface() const { return m_interface; }
    void SetInterface(ObdiiInterface *interface);

    // The system the connection talks to: one of the vehicle selection's systems, not owned.
    ObdiiDiagnosticSystem *GetPrimaryDiagnosticSystem() const { return m_primarySystem; }
    void SetPrimaryDiagnosticSystem(ObdiiDiagnosticSystem *system) { m_primarySystem = system; }

    ObdiiDtcList *GetDtcList() { return &m_dtcList; }
    ObdiiPidList *GetPidList() { return &m_pidList; }
    ObdiiCallbacks *GetCallbacks() { return &m_callbacks; }
    const ObdiiCallbacks *GetCallbacks() const { return &m_callbacks; }
    ObdiiVehicleSelection *GetVehicleSelection() { return &m_vehicleSelection; }
    const ObdiiVehicleSelection *GetVehicleSelection() const { return &m_vehicleSelection; }
    ObdiiCalcPidData *GetCalcPidData() { return &m_calcPidData; }
    // Loaded plug-ins; the list owns them.
    ObdiiPluginList *GetPluginList() { return &m_pluginList; }
    // Detected modules and ECUs.
    VehicleModuleInfo *GetModuleInfoStore() { return &m_moduleInfo; }

    // The running capture or none; owned: setting deletes the previous one.
    ObdiiScanMode *GetScanMode() const { return m_scanMode.get(); }
    void SetScanMode(std::unique_ptr<ObdiiScanMode> scanMode);

    // Open aux inputs in opening order; not owned (the facade deletes them when the connection
    // closes). Indexes must be below the count.
    uint32_t GetAuxInputCount() const { return m_auxInputs.GetCount(); }
    ObdiiAuxInput *GetAuxInput(uint32_t index) const { return m_auxInputs[index]; }
    // Appends; gives the new element's index.
    uint32_t AddAuxInput(ObdiiAuxInput *input);
    // Takes the element out and gives it to the caller, who deletes it.
    ObdiiAuxInput *RemoveAuxInput(uint32_t index);
    // The first open aux input of that type id, or none.
    ObdiiAuxInput *FindAuxInputByType(uint32_t type) const;

    // The aux input of data import; owned: setting deletes the previous one.
    ObdiiAuxInput *GetImportAuxInput() const { return m_importAuxInput.get(); }
    void SetImportAuxInput(std::unique_ptr<ObdiiAuxInput> input);

    // Opened reference databases in opening order; not owned (the facade's close-all deletes
    // them). Indexes must be below the count.
    uint32_t GetDatabaseCount() const { return m_databases.GetCount(); }
    ObdiiDatabase *GetDatabase(uint32_t index) const { return m_databases[index]; }
    uint32_t AddDatabase(ObdiiDatabase *database);
    ObdiiDatabase *RemoveDatabase(uint32_t index);

    // Environment variable 13 as a flag: drivers open their data port without asynchronous I/O.
    bool IsAsyncDataPortIoDisabled() const;

    // Whether the user has given up the long operation under way (an opening, a reconnection):
    // the application installs the question while its status box offers Cancel, and the
    // interface's waits and data-port I/O end early once it answers true. None: never.
    using CancelCheck = std::function<bool()>;
    void SetCancelCheck(CancelCheck check) { m_cancelCheck = std::move(check); }
    bool IsCancelRequested() const { return m_cancelCheck && m_cancelCheck(); }
    bool HasCancelCheck() const { return static_cast<bool>(m_cancelCheck); }

    // Mode $01 support-bitmap replies and Subaru SSM ECU-init replies shared by all parameters.
    ObdiiMessageList *GetSupportResponseList() { return &m_supportResponses; }
    ObdiiMessageList *GetEcuInitResponseList() { return &m_ecuInitResponses; }

    // The PID-script engine or none.
    ObdiiPidScriptHost *GetPidScriptHost() const { return m_pidScriptHost.get(); }
    void SetPidScriptHost(std::unique_ptr<ObdiiPidScriptHost> host);

    // Starts the two script worlds: the PID-script world (per-parameter scripts of the
    // reference data, reached through the PID-script host) and the public world (script
    // parameters). The engine allows one runtime per thread, so both worlds are global objects
    // with their own context in one runtime; call it on the thread that runs the scripts.
    // 50 when a step fails (what was made so far stays until destruction), else 0.
    ObdiiStatus InitializeScriptEngine();
    // The worlds' parts; null before InitializeScriptEngine succeeded that far.
    PScriptRuntime *GetScriptRuntime() const { return m_scriptRuntime.get(); }
    PScriptContext *GetPidScriptContext() const { return m_pidScriptContext.get(); }
    ObdiiPidScriptObject *GetPidScriptObject() const { return m_pidScriptObject.get(); }
    PScriptContext *GetPublicScriptContext() const { return m_publicScriptContext.get(); }
    ObdiiPublicScriptObject *GetPublicScriptObject() const { return m_publicScriptObject.get(); }

private:
    PString m_language;
    ObdiiEnvironment m_environment;
    ObdiiInterface *m_interface = nullptr;
    CancelCheck m_cancelCheck;
    ObdiiDiagnosticSystem *m_primarySystem = nullptr;
    ObdiiDtcList m_dtcList;
    ObdiiPidList m_pidList;
    VehicleModuleInfo m_moduleInfo;
    ObdiiCallbacks m_callbacks;
    // After the parameter list and the callbacks: a plug-in takes its parameters out of the list
    // and may still store its settings while it goes.
    ObdiiPluginList m_pluginList;
    ObdiiVehicleSelection m_vehicleSelection;
    std::unique_ptr<ObdiiScanMode> m_scanMode;
    PArray<ObdiiAuxInput *> m_auxInputs;
    std::unique_ptr<ObdiiAuxInput> m_importAuxInput;
    PArray<ObdiiDatabase *> m_databases;
    ObdiiMessageList m_supportResponses;
    ObdiiMessageList m_ecuInitResponses;
    std::unique_ptr<ObdiiPidScriptHost> m_pidScriptHost;
    void ReleaseScriptEngine();
    std::unique_ptr<PScriptRuntime> m_scriptRuntime;
    std::unique_ptr<PScriptContext> m_pidScriptContext;
    std::unique_ptr<ObdiiPidScriptObject> m_pidScriptObject;
    std::unique_ptr<PScriptContext> m_publicScriptContext;
    std::unique_ptr<ObdiiPublicScriptObject> m_publicScriptObject;
    ObdiiCalcPidData m_calcPidData;
};
