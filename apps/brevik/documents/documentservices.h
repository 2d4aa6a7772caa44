#pragma once
// What the documents need of the program around them: its console log, its main window (the
// title and the status dialog), its worker (what a change of vehicle or configuration tells it)
// and its settings. The program installs them once at start-up, before any document is used.
// In a process without them (a tool, or a test of the documents alone) a document logs nothing,
// posts nothing, tells no worker and reads the settings' defaults.
#include <cstdint>

#include "base/text/pstring.h"

class VehicleSettingsList;
struct StatusScopeRecord;

enum DocumentLogLevel : int32_t {
    kDocumentLogError = 0,
    kDocumentLogInfo = 1,
    kDocumentLogDebug = 2,
};

// The settings the documents read and write; the program's settings provide them.
class DocumentSettings
{
public:
    // What a log's header takes of the selected vehicle and its owner.
    virtual bool GetPrivatizeVin() = 0;
    virtual bool GetSaveVehicleInfo() = 0;
    virtual bool GetSaveOwnerInfo() = 0;
    // The vehicle selected at the next start.
    virtual void SetLastSelectedVehicleKey(int32_t key) = 0;

protected:
    ~DocumentSettings() = default;
};

// The vehicle whose parameter set the worker loads.
struct VehiclePidSetRequest {
    PString year;
    PString make;
    PString model;
    PString type;
    PString obdiiKey;
    uint32_t diagnosticType = 0;
};
// The placeholder vehicle's request, made while no vehicle is selected.
VehiclePidSetRequest PlaceholderVehiclePidSetRequest();

// The selected vehicle's connection timings and parameter state, as the worker applies them.
struct VehicleConnectionValues {
    uint32_t keepAliveIntervalMs = 0;
    uint32_t responseTimeoutMs = 0;
    uint32_t primaryEcuAddress = 0;
    bool disableMode09Support = false;
    uint32_t minimumBusIdleTime = 0;
    PString pidStateData;
};

// Each service may be missing (null): the helpers below then do nothing.
struct DocumentServices {
    // A finished line for the console log.
    void (*log)(DocumentLogLevel level, const PString &text) = nullptr;
    // A document's name or modified mark changed: the main window rebuilds its title. Any thread.
    void (*titleChanged)() = nullptr;
    // A status scope opened or changed (active) or ended, on the thread it runs on.
    void (*statusScope)(const StatusScopeRecord &scope, bool active) = nullptr;
    // What the worker is told.
    void (*requestParameterList)() = nullptr;
    void (*pidInfoChanged)(const PString &pidInfo) = nullptr;
    void (*loadPidSet)(const VehiclePidSetRequest &request) = nullptr;
    void (*clearPidPrivateData)() = nullptr;
    void (*applyVehicleConnection)(const VehicleConnectionValues &values) = nullptr;
    void (*applyVehicleSettings)(const VehicleSettingsList &settings) = nullptr;
    // The worker's parameter state, as a vehicle record keeps it.
    PString (*pidStateData)() = nullptr;
    // Whether the running capture stores frames in the log (a recording or an import).
    bool (*captureStoresFrames)() = nullptr;
    // The program's settings, or null before they exist.
    DocumentSettings *(*settings)() = nullptr;
    // The root tag of the program's configuration files.
    PString (*configurationFileTag)() = nullptr;
};

// Installs the services (not copied: they live as long as the process), or null for none.
void SetDocumentServices(const DocumentServices *services);

// What the documents call; each is safe without its service.
void LogDocumentLine(DocumentLogLevel level, const PString &text);
void NotifyDocumentTitleChanged();
void PostDocumentStatusScope(const StatusScopeRecord &scope, bool active);
void RequestWorkerParameterList();
void NotifyWorkerPidInfoChanged(const PString &pidInfo);
void RequestWorkerPidSet(const VehiclePidSetRequest &request);
void RequestWorkerClearPidPrivateData();
void ApplyWorkerVehicleConnection(const VehicleConnectionValues &values);
void ApplyWorkerVehicleSettings(const VehicleSettingsList &settings);
PString GetWorkerPidStateData();
bool CaptureStoresFrames();
DocumentSettings *GetDocumentSettings();
// Empty without the service: no file is then taken as a configuration file.
PString GetConfigurationFileRootTag();
