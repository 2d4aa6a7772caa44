#pragma once
// The one entry object of the OBD-II core. The application's worker thread creates exactly one,
// initialises it, registers its callbacks and is from then on its only caller. Every public
// operation runs under the facade's recursive lock and returns a core status code, except the
// published facts (logging start time, logging state, ping failures): the facade stores them as
// they change, and any thread reads them without waiting for an operation under way.
#include <atomic>
#include <cstdint>
#include <thread>

#include "base/core/parray.h"
#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"
#include "obdii/diagnostics/obdiio2sensorlocations.h"
#include "obdii/diagnostics/obdiio2sensortestresults.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiistatus.h"

class ObdiiInternalAPI
{
public:
    ObdiiInternalAPI();
    virtual ~ObdiiInternalAPI();
    ObdiiInternalAPI(const ObdiiInternalAPI &) = delete;
    ObdiiInternalAPI &operator=(const ObdiiInternalAPI &) = delete;

    ObdiiInstance *GetInstance() { return &m_instance; }

    // --- Lifecycle, environment, databases, vehicle selection, connection, aux inputs,
    //     callbacks, vehicle information, trouble codes, raw messages, monitors, plug-ins
    //     (obdiiinternalapi.cpp) and the worker step (obdiiinternalapiworker.cpp) ---

    // Stores the language of the core's texts and starts the script engines (50 on failure).
    ObdiiStatus Initialize(const PString &languageCode);
    // Closes the connection and every reference database; 0.
    ObdiiStatus Uninitialize();
    // Stores the application's function for a callback id; 0.
    ObdiiStatus RegisterCallback(uint32_t id, ObdiiCallbackFunction function);

    // 600 for an unknown index, 602 for a variable that is not a number.
    ObdiiStatus SetEnvironmentNumber(uint32_t index, double value);

    // 307 when the database cannot be made, 308 when the file does not open.
    ObdiiStatus OpenDatabase(const PString &fileName, const PString &password);
    ObdiiStatus CloseAllDatabases();

    // Every database's years, makes, models and types; each list without exact duplicates and
    // sorted ignoring case.
    ObdiiStatus GetYearMakeModelTypeList(const PString &year, const PString &make,
                                         const PString &model, const PString &ignored,
                                         PArrayString &years, PArrayString &makes,
                                         PArrayString &models, PArrayString &types);
    // 53 when no database knows the vehicle.
    ObdiiStatus GetObdiiKeyForVehicle(const PString &year, const PString &make,
                                      const PString &model, const PString &type, PString &key);
    // 0 when the first database that knows the key lists systems for it, 80 when it lists none,
    // 71 when no database knows the key.
    ObdiiStatus CheckVehicleHasDiagnosticSystems(const PString &obdiiKey);
    // Selects the vehicle and loads its systems and information from every database (310, 312
    // on a failed load). Keeps the connection only when the new vehicle has the connected system.
    ObdiiStatus SelectVehicle(const PString &year, const PString &make, const PString &model,
                              const PString &type, const PString &obdiiKey,
                              uint32_t diagnosticType);
    PString GetSelectedVehicleObdiiKey();
    ObdiiStatus GetDiagnosticSystemNames(PArrayString &ids, PArrayString &names);

    // "DUMMY" installs the demonstration interface; any other type opens a driver on the port
    // ("AUTO": the driver searches) for the system with the id.
    ObdiiStatus OpenConnection(const PString &interfaceType, const PString &interfaceName,
                               const PString &portName, const PString &systemId);
    ObdiiStatus CloseConnection();
    bool IsConnected();
    PString GetInterfaceName();
    PString GetInterfaceDescription();
    uint32_t GetActiveProtocol();
    PString GetDataPortName();
    ObdiiStatus DetectT16Interface(const PString &portName, uint32_t destinationAddress);

    // Aux inputs read beside the vehicle, and the one of a device-data import. The status scope
    // is the application's progress handle, handed on to the progress callback.
    ObdiiStatus AddAuxInput(const PString &portName, const PString &typeName);
    ObdiiStatus AuxInputImportOpen(const PString &portName, const PString &typeName,
                                   void *statusScope);
    ObdiiStatus AuxInputImportRead(void *statusScope);
    bool AuxInputImportIsDone();
    ObdiiStatus AuxInputImportClose();

    // Vehicle information.
    ObdiiStatus ReadVin(PString &vin);
    ObdiiStatus DetectEcuInformation();
    uint32_t GetModuleCount();
    uint32_t GetModule(uint32_t index);
    PString &GetModuleName(PString &out, uint32_t index);
    uint32_t GetModuleInfoCount(uint32_t ecuAddress);
    // 901 when the module or the index does not exist.
    ObdiiStatus GetModuleInfoValue(uint32_t ecuAddress, uint32_t index, uint32_t &type,
                                   PString &name, PString &value);

    // Trouble codes: read into (and cleared from) the instance's list.
    ObdiiStatus ReadTroubleCodes();
    ObdiiStatus ReadPendingTroubleCodes();
    ObdiiStatus ReadPermanentTroubleCodes();
    uint32_t GetTroubleCodeCount();
    // 54 for an index past the list.
    ObdiiStatus GetTroubleCode(uint32_t index, PString &text, PString &description,
                               uint32_t &status);
    // The same, also giving the address of the ECU that reported the code (0 past the list).
    ObdiiStatus GetTroubleCode(uint32_t index, PString &text, PString &description,
                               uint32_t &status, uint32_t &ecuAddress);
    ObdiiStatus ClearTroubleCodes();
    // Table rows of every database's descriptions of the code; valid until the next call.
    const char16_t *LookupTroubleCodeDescriptionsHtml(const PString &code,
                                                      const PArrayString &manufacturers);
    PArrayString &GetTroubleCodeManufacturerList(PArrayString &out);

    // Raw messages: header bytes then data bytes, sent as they are; 206 when shorter than a
    // header and one data byte, 200 when not sent (also when longer than a message holds).
    ObdiiStatus SendObdiiMessage(uint32_t length, const uint8_t *bytes);
    // The header a raw message on the active protocol starts with to ask every module (the
    // functional request header), as hex bytes "68 6A F1"; empty when not connected.
    PString GetRawMessageHeaderExample();
    ObdiiStatus SendObdiiMessageJ1979(uint8_t mode, uint8_t pid);
    ObdiiStatus GetMonitorStatus(ObdiiMonitorStatus &out);
    ObdiiStatus GetO2SensorLocations(ObdiiO2SensorLocations &out);
    ObdiiStatus GetO2SensorTestResults(uint32_t bank, uint32_t sensor, uint32_t layout,
                                       ObdiiO2SensorTestResults &out);

    // Plug-ins, found by file path ignoring case (1007 not loaded, 1008 already loaded).
    ObdiiStatus LoadPlugin(const PString &filePath);
    // The same; a refusal says why in words (the file's check, the loader, the plug-in itself).
    ObdiiStatus LoadPlugin(const PString &filePath, PString &refusal);
    // Refuses with 705 while logging: the capture holds the plug-in's parameters.
    ObdiiStatus UnloadPlugin(const PString &filePath);
    ObdiiStatus GetPluginList(PArrayString &filePaths, PArrayString &names);
    ObdiiStatus ShowPluginSettingsDialog(const PString &filePath);

    // The periodic step of the worker thread: keep-alives, the vehicle-link watch and
    // reconnection, aux inputs, plug-ins and the capture. 10 when any part failed.
    ObdiiStatus ObdiiWorker();
    // Consecutive failed vehicle pings (published: takes no lock).
    uint32_t GetPingFailureCount();
    // The question whether the user has given up the operation under way (an opening, a
    // reconnection); while it answers true the interface's waits and data-port I/O end at once.
    // The worker thread installs it around such an operation, and from inside the core's
    // callbacks; an empty one removes it.
    void SetCancelCheck(ObdiiInstance::CancelCheck check);

    // --- end of lifecycle block ---

    // --- Parameter sets, descriptions, scans, validation, scripts, state data, logging
    //     (obdiiinternalapipids.cpp, obdiiinternalapilogging.cpp) and the built-in $FCxx
    //     parameters ---
    // Callers of the description operations include "obdii/obdiipidinforecord.h".

    // Parameter sets, loaded in this order after a vehicle selection. Each refuses with 70
    // without a selected vehicle and with 705 while logging.
    ObdiiStatus LoadParameterSet();
    // 800 for a name that is no aux-input type and for every type whose parameters cannot be
    // made yet (no aux-input parameter maker is installed).
    ObdiiStatus AddAuxInputPids(const PString &auxTypeName);
    ObdiiStatus AddBuiltInPids();
    ObdiiStatus LoadCalcPids(const PString &manufacturer);
    // Why the calculated-parameter archive did not open at the last load (its path and the
    // cause); empty when it opened.
    PString GetCalcPidLoadProblem();
    ObdiiStatus AddBuiltIn7Ex22FcxxPids();
    ObdiiStatus LoadPluginPids();
    uint32_t GetParameterCount();

    // Descriptions and settings of one parameter; 400 for an unknown unique id.
    ObdiiStatus GetParameterInfo(const PString &uniqueId, struct ObdiiPidInfoRecord &out);
    ObdiiStatus GetParameterInfoByIndex(uint32_t index, struct ObdiiPidInfoRecord &out);
    ObdiiStatus SetParameterInfo(const struct ObdiiPidInfoRecord &record);
    ObdiiStatus SetPidUnitSystem(const PString &uniqueId, int32_t unitSystem);
    ObdiiStatus SetPidPriority(const PString &uniqueId, int32_t priority);
    // The vehicle's parameter-information element (what validation found out).
    ObdiiStatus UpdatePidInfoXml(PXml &xml, PXmlElement node);
    ObdiiStatus ApplyPidInfoXml(PXml &xml, PXmlElement node);

    // One scan of a parameter outside a capture; 107 when not connected.
    ObdiiStatus ScanPidByUniqueId(const PString &uniqueId, struct ObdiiPidValue &out,
                                  bool freezeFrame, uint32_t frameNumber);
    ObdiiStatus ScanPidByIndex(uint32_t index, struct ObdiiPidValue &out, bool freezeFrame,
                               uint32_t frameNumber);
    ObdiiStatus ScanPidByDataId(const PString &dataId, struct ObdiiPidValue &out);

    // Decides which parameters the vehicle supports; mode 1 normal, 2 aggressive. The context
    // goes unchanged to the progress callback.
    ObdiiStatus ValidatePids(uint32_t validationMode, void *context);

    // Script parameters of the application.
    ObdiiStatus ParameterAddPidScript(const PidScriptDefinition &definition);
    ObdiiStatus ParameterTestPidScript(const PidScriptDefinition &definition, PString &outText);
    // Refuses with 705 while logging: the capture holds the script parameters.
    ObdiiStatus RemovePidScripts();
    void TraceParameterScriptDefinition(const PidScriptDefinition &definition);

    // Private data values of the parameters, and their state text between connections.
    void SavePidStateData(PString &inOutText, uint32_t level);
    void LoadPidStateData(const PString &text, uint32_t level);
    void ClearPidPrivateData(uint32_t level);
    void ClearPidPrivateDataValues(const PString &names, const PString &uniqueId);
    void SetPidPrivateDataValues(const PString &names, const PString &value);

    // Data logging: one capture of the scan-mode kind over the parameters and those they need.
    ObdiiStatus LoggingStart(uint32_t scanModeKind, const PArrayString &uniqueIds,
                             bool clearPrivateData);
    // Published: takes no lock.
    bool IsLoggingStarted();
    ObdiiStatus LoggingStop();
    ObdiiStatus LoggingPause();
    ObdiiStatus LoggingResume();
    // Local time (ms) at which the running capture started, 0 without one. Published: takes no
    // lock, so a window may ask while the worker is in the middle of a scan step.
    uint64_t GetLoggingStartTime();
    void SetLoggingStartTime(uint64_t time);

    // How often a thread other than the one that initialised the facade took its lock. The
    // facade's lock is held across whole requests and scan steps: only its own thread may wait
    // for it, and tests assert that no other thread (the window thread above all) ever does.
    uint64_t GetForeignLockCount() const { return m_foreignLocks.load(); }

private:
    void WritePidStateLevel(PXml &xml, PXmlElement levelElement, uint32_t level);
    void ReadPidStateLevel(PXml &xml, PXmlElement levelElement, uint32_t level);
    // 70 without a selected vehicle, 705 while logging, else 0.
    ObdiiStatus CheckPidListChangeAllowed();
    // Stops what a failed start had started and drops the scan mode.
    void AbandonLoggingStart(uint32_t auxInputsStarted, bool deviceLoggingStarted,
                             uint32_t pluginsStarted);
    // An open interface without standard messaging logs on the device.
    bool UsesDeviceLogging();
    // A stopped or paused capture waits for no answer any more.
    void ForgetAwaitedAnswer();
    // A running terminal capture hands on the replies to the message just sent.
    void OpenTerminalExchange();
    // Plug-ins beside a capture. Start: the first failure, with the count of those started.
    ObdiiStatus StartPluginLogging(const PArrayString &uniqueIds, uint32_t &started);
    void StopPluginLogging(uint32_t count);
    enum PluginLoggingStep { kPluginLoggingStop, kPluginLoggingPause, kPluginLoggingResume };
    // Runs the step on every plug-in; false when there is none, else the last one's status.
    bool RunPluginLoggingStep(PluginLoggingStep step, ObdiiStatus &lastStatus);

public:
    // --- end of parameter block ---

private:
    // The facade's lock, counted when a foreign thread takes it.
    PLock &Lock();
    // Stores the published logging facts of the current scan mode (under the lock).
    void PublishLoggingState();

    ObdiiInstance m_instance;
    PLock m_lock;
    uint32_t m_pingFailureCount = 0;
    std::atomic<std::thread::id> m_ownerThread{};
    std::atomic<uint64_t> m_foreignLocks{0};
    std::atomic<bool> m_publishedLogging{false};
    std::atomic<uint64_t> m_publishedStartTime{0};
    std::atomic<uint32_t> m_publishedPingFailures{0};

    // Lifecycle block.
    // Runs the step on every usable system; the first failing system's status, else success.
    ObdiiStatus ForEachUsableSystem(ObdiiStatus (ObdiiDiagnosticSystem::*step)());
    // Pending or permanent codes: interface and vehicle checked, the list emptied, then every
    // usable system read.
    ObdiiStatus ReadTroubleCodesOfEverySystem(ObdiiStatus (ObdiiDiagnosticSystem::*read)());
    void NotifyPluginsConnectionOpened();
    void NotifyPluginsConnectionClosed();
    bool RunPluginWorkers();
    PString m_dtcDescriptionsHtml;
};
