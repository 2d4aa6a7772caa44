#pragma once
// The OBD-II worker thread: the only thread that calls the core facade once the program runs.
// The GUI thread posts request events into its queue and reads or writes small pieces of worker
// state through the functions below; queue and state are process-wide and guarded by the state
// lock, which is held only to copy a word in or out, never across a request or a scan step, so
// the window thread never waits on the worker. The worker's handlers have a lock of their own
// (the worker lock) for what they do over several steps; only the worker thread takes it.
#include <chrono>
#include <cstdint>
#include <memory>

#include <wx/event.h>
#include <wx/thread.h>

#include "base/text/pstring.h"
#include "brevik/documents/connectiontimings.h"
#include "brevik/documents/pidconfigstore.h"

class ObdiiInternalAPI;

// --- Worker state, request queue and start-up (obd2thread.cpp) ---

class PArrayString;
class PLock;
class wxEvent;

// What the worker is capturing.
enum ObdiiCaptureMode : int32_t {
    kObdiiCaptureIdle = 0,
    kObdiiCaptureRecording = 1,
    kObdiiCaptureMonitoring = 2,
    kObdiiCaptureTerminal = 3,
    kObdiiCaptureDynoPull = 4,
    kObdiiCaptureDragStripRun = 5,
    kObdiiCaptureDataImport = 6,
};

// A raw message the worker could not send: a toolkit thread event of this id goes to the main
// window with the failure line as its text, for the OBD-II terminal's log.
constexpr int kObdiiSendFailureEventId = 10900;
// A raw message the worker sent: the same kind of event, with the line the terminal asked to be
// logged once the message went out. Only after the core took it does the log say "Sent".
constexpr int kObdiiMessageSentEventId = 10901;
// The calculated-parameter archive did not open: the same kind of event, with the file and the
// cause, for a box (the parameters it holds are missing until it is whole again).
constexpr int kObdiiCalcPidsProblemEventId = 10902;


// Start and queue. StartObdiiWorker runs on the GUI thread: it creates and initialises the core
// facade, registers the core callbacks and runs the worker thread; the caller then asks
// IsObdiiWorkerRunning. Any thread may post: the queue keeps a clone of the request, the caller
// keeps its own object.
void StartObdiiWorker();
// The user-interface language code that StartObdiiWorker initialises the core with (the setting
// "Locale"; empty until set). The application sets it from its settings before the start.
void SetObdiiWorkerLanguageCode(const PString &languageCode);
int IsObdiiWorkerRunning();
// Once IsObdiiWorkerRunning gives 0: waits until the worker thread has ended and frees it. The
// program calls it before it shuts the toolkit down.
void JoinObdiiWorker();
void PostObdiiWorkerRequest(const wxEvent &request);
// Worker thread: waits until a request is queued or the time is up; true when one is queued.
bool WaitForObdiiWorkerRequest(uint32_t timeoutMs);
// Turns of the worker's request loop since the program started (a test's measure that the
// worker waits between steps rather than spinning).
uint64_t GetObdiiWorkerLoopTurnCount();
// Rests the worker's request loop took between two capture steps because the step before found
// nothing to do (a test's measure that a capture that advances goes on at once).
uint64_t GetObdiiWorkerCaptureRestCount();
// Captured values and finished frames the logging callback has handed on since the program
// started: a capture step that moved either on has more to do at once.
uint64_t GetCaptureProgressCount();
// The oldest queued request, now owned by the caller, or null when the queue is empty.
std::unique_ptr<wxEvent> PopObdiiWorkerRequest();
uint32_t GetObdiiWorkerRequestCount();

// The worker lock: recursive, the handlers' own (start-up, clean-up, the capture handlers hold it
// across several steps). Only the worker thread takes it; the count says how often another
// thread did while a worker ran (tests assert that the window thread never does).
PLock &GetObdiiWorkerLock();
uint64_t GetObdiiWorkerLockForeignCount();
// The core facade while a worker runs, else null. Only the worker thread calls it.
ObdiiInternalAPI *GetObdiiInternalAPI();

// Getters and setters; each takes the state lock around one read or write.
int IsObdiiConnected();
int IsT16DetectionRequested();
PString GetConnectedPortName();
uint32_t GetConnectedProtocolCode();
// The display name of the connected protocol (see the names block).
PString GetConnectedProtocolName();
ObdiiCaptureMode GetCaptureMode();
int IsCaptureActive();
int IsRecording();
int IsMonitoring();
int IsTerminalActive();
int IsCapturePaused();
// Posts the pause or resume request, then stores the flag.
void SetCapturePaused(int paused);
int IsNewLogFramePending();
void SetNewLogFramePending(int pending);
void SetKeepAliveInterval(uint32_t ms);
uint32_t GetKeepAliveInterval();
void SetObdiiResponseTimeout(uint32_t ms);
uint32_t GetObdiiResponseTimeout();
void SetPrimaryEcuAddress(uint32_t address);
uint32_t GetPrimaryEcuAddress();
void SetDisableMode09Support(bool disable);
bool GetDisableMode09Support();
void SetMinimumBusIdleTime(uint32_t time);
uint32_t GetMinimumBusIdleTime();
int IsAuxInputConnected();
PString GetConnectedAuxInputPort();
PArrayString GetDiagnosticSystemList();
PArrayString GetDiagnosticSystemNameList();
PString GetConnectedDiagnosticSystem();
PString GetConnectedDiagnosticSystemName();
void SetPidStateData(const PString &data);
PString GetPidStateData();
// The worker's copy of the selected vehicle's named settings, which the vehicle manager replaces
// on every selection; the core's value queries for vehicle settings read it. Lookups ignore case
// and give false, leaving the out text unchanged, when nothing is stored.
bool GetVehicleSettingValueByName(const PString &name, PString &outValue);
bool GetVehicleSettingValue(const PString &name, const PString &unit, PString &outValue);
bool GetVehicleSettingUnit(const PString &name, PString &outUnit);
void SetVehicleSettings(const class VehicleSettingsList &settings);
// The reference-database key of the vehicle whose parameter set was loaded last (empty for the
// placeholder vehicle); the usage statistics record it on a connection.
PString GetSelectedVehicleObdiiKey();
void SetSelectedVehicleObdiiKey(const PString &key);
void AddStreamingClient();
// Never goes below 0.
void RemoveStreamingClient();
int GetStreamingClientCount();
void SetNoCalcPidsSwitch(bool on);
bool GetNoCalcPidsSwitch();
void SetEnable7ExPidsSwitch(bool on);
bool GetEnable7ExPidsSwitch();

// Words that the worker's own handlers write (open, close, capture, data import, PID set).
void SetObdiiConnected(int connected);
void SetT16DetectionRequested(int requested);
void SetConnectedPortName(const PString &name);
void SetConnectedProtocolCode(uint32_t code);
void SetCaptureMode(ObdiiCaptureMode mode);
// The check and the change in one step under the state lock: claims the mode when the worker is
// idle (false, changing nothing, otherwise); ends the running capture (paused flag and scan-mode
// kind cleared with it) and gives its mode, or idle when there was none or the GUI's data import
// holds the mode.
bool ClaimCaptureMode(ObdiiCaptureMode mode);
ObdiiCaptureMode EndCaptureMode();
// The GUI's data import holds the capture mode as a capture of its own while it loads and imports
// a text file, so that no capture start (the Record command, a network client's Record) mixes
// frames into the log it builds. The claim is one check-and-set under the worker lock: false,
// changing nothing, while any capture runs. The worker's stop leaves a held claim alone; only
// the holder releases it.
bool ClaimDataImportCapture();
void ReleaseDataImportCapture();
bool IsDataImportCaptureClaimed();
int GetScanModeKind();
void SetScanModeKind(int kind);
// Stores the paused flag without posting anything (the stop handler clears it this way).
void StoreCapturePaused(int paused);
void SetAuxInputConnected(int connected);
void SetConnectedAuxInputPort(const PString &port);
// Both lists at once, index i of one belonging to index i of the other.
void SetDiagnosticSystemLists(const PArrayString &ids, const PArrayString &names);
void SetConnectedDiagnosticSystem(const PString &id, const PString &name);

// Posts the load-PID-set request of the placeholder vehicle.
void SelectDefaultVehicle();
// The running capture's start (local ms, the core's logging start time), 0 without one. The
// capture handlers publish it as the capture starts, restarts and stops; reading takes no lock.
int64_t GetCaptureStartTime();
void SetCaptureStartTime(int64_t localMs);

// --- end of worker state block ---

// --- Port names, protocol names and value texts (obd2threadnames.cpp) ---

struct ObdiiPidValue;
struct ObdiiPidInfoRecord;
class wxArrayString;
class wxString;

// Port choices of vehicle interfaces and aux inputs. The stored names ("None", "AUTO", the
// serial devices this system has, "WIFI") go to the settings and the core; the translations of
// the fixed names are shown, device names as they are. The four flags say which names a list or
// conversion knows, always in this order; includeComPorts brings the serial devices, as Linux
// names them: "/dev/ttyUSB0", "/dev/ttyACM0", the "/dev/ttyS0" ports that answer, "/dev/rfcomm0".
// "COM1" to "COM32" are no choices; a setting holding one keeps it, as it keeps a device not
// plugged in now, a pseudo-terminal and the short device names of older settings.
wxArrayString GetCommPortNames(bool includeNone, bool includeAuto, bool includeComPorts,
                               bool includeWifi);
// Where the lists take the serial devices from; null (the default) is the data port's own
// enumeration.
using SerialDeviceEnumerator = PArrayString (*)();
void SetSerialDeviceEnumerator(SerialDeviceEnumerator enumerate);
// The display text of an included name (compared exactly); a device name that no list shows now
// (not plugged in) with the COM ports included stays as it is; otherwise the translation of
// "AUTO" when "AUTO" is included, else that of "None".
wxString PortNameToDisplayText(const wxString &portName, bool includeNone, bool includeAuto,
                               bool includeComPorts, bool includeWifi);
// The included name whose display text equals the text; a device name stays as it is (with the
// COM ports included); otherwise "AUTO" when "AUTO" is included, else "None" (untranslated).
wxString DisplayTextToPortName(const wxString &displayText, bool includeNone, bool includeAuto,
                               bool includeComPorts, bool includeWifi);
// The translated display name of a protocol code by its low byte ("N/A" for an unknown one).
PString GetProtocolDisplayName(uint32_t protocolCode);

// The English or the metric number of a value.
double GetPidValueEnglishOrMetric(const ObdiiPidValue &value, bool english);
// A text value's English or metric text; a number with the decimals of the description when one
// is given ("%g" otherwise), or "### NAN or INF ###".
PString FormatNumber(const ObdiiPidValue &value, bool english, const ObdiiPidInfoRecord *info);
// A value as the windows show it: a number with the decimals of the parameter's description
// (FormatNumber; the current log file's description, "%g" without one), a text as it is.
PString FormatPidValue(const ObdiiPidValue &value, bool english);

// --- end of names block ---

// --- Core and dashboard callbacks (obd2threadcallbacks.cpp) ---

class PArrayString;
struct ObdiiPidValue;
class ObdiiWorkerStartLogCaptureEvent;
class ObdiiWorkerPauseResumeLogCaptureEvent;
class ObdiiLoggingStatusEvent;

// Core callbacks, registered with the facade by id at worker start; they run on the worker
// thread inside a facade call.
int ObdiiCallbackGetStringSelection(const PString &message, const PString &caption,
                                    const PArrayString &choices);
void ObdiiCallbackLogging(uint32_t eventFlag, void *data);
// Worker: posts the captured frame that waited for the window's interval once it is due (see
// CapturedFrameMailbox); the request loop calls it at every turn.
void PostDueCapturedFrame();
void ObdiiCallbackMessageReceived(uint32_t byteCount, const uint8_t *bytes);
int ObdiiCallbackStatusText(const PString &text, double percent, void *scope);
// argument: the int32_t frame index for codes 2, 3 and 10, the unit text (PString) for code 12.
int ObdiiCallbackQueryValue(uint32_t code, const PString &name, const void *argument,
                            uint32_t &kind, int64_t &integer, double &number, PString &text);
int ObdiiCallbackSetPluginSetting(const PString &plugin, const PString &name,
                                  const PString &text, double number, int isText);
int ObdiiCallbackGetPluginSetting(const PString &plugin, const PString &name, PString &text,
                                  double *number, int isText);
int ObdiiCallbackConnectionStatus(uint32_t mask, uint32_t state);
int ObdiiCallbackProgress(double percent, void *scope);
int ObdiiCallbackGetLoggedPidValue(const PString &uniqueId, uint32_t frameIndex,
                                   ObdiiPidValue &value);
void ObdiiCallbackShowUserAlertMessage(const PString &title, const PString &message);
int ObdiiCallbackAskUserForChoice(const PString &title, const PString &message,
                                  const PArrayString &buttons);

// The answer a blocking prompt gives when nobody can answer it: no main window, the program is
// closing, or the main window went away while the prompt waited.
constexpr int kPromptDefaultAnswer = -1;
// Stores a prompt's answer (result may be null, as for the alert) and wakes the waiting
// callback: the GUI side of every prompt event ends here. An answer that comes after its prompt
// gave up is dropped.
void AnswerBlockingPrompt(wxMutex *mutex, wxCondition *condition, int *result, int value);
// The main window sets this before it waits for the worker to end, so that a prompt cannot hold
// the worker (and with it the close) for ever: waiting prompts and every later one answer the
// default at once. False again lets prompts wait for answers.
void SetBlockingPromptsReleased(bool released);

// Dashboard-engine callbacks and the other hooks; GUI thread. The returned text stays valid
// until the next call of either text callback.
const char16_t *DashboardCallbackCopyText(const char16_t *text);
const char16_t *DashboardCallbackGetValueText(const char16_t *uniqueId, int32_t kind,
                                              int32_t unitSystem);
double DashboardCallbackGetValue(const char16_t *uniqueId, int32_t kind, int32_t unitSystem);
void FleetDatabaseLogCallback(const char16_t *text);
int32_t PidPrivateDataCallback(int32_t action, const char16_t *first, const char16_t *second,
                               uint32_t unused1, uint32_t unused2);

// Where the plug-in setting callbacks keep their values (not owned; the application's settings,
// or a test's). Without one nothing is stored and nothing is found.
class GlobalSettings;
void SetPluginSettingsStore(GlobalSettings *settings);

// What the connection-status callback needs of the display it shows while the core reconnects
// to the vehicle. The main window installs a maker of such displays; the callback owns each one
// from the first reconnecting report until the reconnection is over or cancelled, and deleting
// it closes it. Without a maker the reconnection goes on unseen and cannot be cancelled.
class ObdiiReconnectDisplay
{
public:
    virtual ~ObdiiReconnectDisplay() = default;
    virtual void SetText(const PString &text) = 0;
    virtual bool IsCancelRequested() = 0;
};
using ObdiiReconnectDisplayMaker = ObdiiReconnectDisplay *(*)(const PString &text);
void SetReconnectDisplayMaker(ObdiiReconnectDisplayMaker maker);


// The statuses ObdiiLoggingStatusEvent carries.
enum : int32_t {
    kObdiiLoggingStatusStarted = 1,
    kObdiiLoggingStatusStopped = 2,
    kObdiiLoggingStatusPaused = 3,
    kObdiiLoggingStatusResumed = 4,
    // The core refused to start the capture; the worker stays idle.
    kObdiiLoggingStatusStartFailed = 5,
};

// --- end of callbacks block ---

class Obd2Thread : public wxThread
{
public:
    Obd2Thread();
    ~Obd2Thread() override;

protected:
    ExitCode Entry() override;

public:
    // --- Capture request handlers (obd2threadcapture.cpp) ---

    // Worker thread. Start, stop and pause/resume hold the worker lock for their whole run;
    // results go to the main window as ObdiiLoggingStatusEvent.
    static void StartLogCapture(const ObdiiWorkerStartLogCaptureEvent &request);
    static void StopLogCapture();
    static void PauseResumeLogCapture(const ObdiiWorkerPauseResumeLogCaptureEvent &request);
    static void RefreshLogCapturePids();
    static void NotifyLoggingStatus(wxEvtHandler *mainFrame, const ObdiiLoggingStatusEvent &event);
    // The same on a given core facade (the ones above use the worker's); the caller must be the
    // only thread that calls it. Null behaves like a facade that is not initialised.
    static void StartLogCapture(ObdiiInternalAPI *api,
                                const ObdiiWorkerStartLogCaptureEvent &request);
    static void StopLogCapture(ObdiiInternalAPI *api);
    static void PauseResumeLogCapture(ObdiiInternalAPI *api,
                                      const ObdiiWorkerPauseResumeLogCaptureEvent &request);
    static void RefreshLogCapturePids(ObdiiInternalAPI *api);

    // --- end of capture block ---

    // --- Request loop, dispatch, shared helpers and connection handlers (obd2threadloop.cpp,
    //     obd2threadconnection.cpp) ---

    // Serves queued requests in order until the stop request, giving the core its periodic step
    // whenever the queue is empty; closes a connection still open at the end.
    void RunRequestLoop();
    // The oldest queued request, now owned by the caller, or null when the queue is empty.
    static std::unique_ptr<class wxEvent> PopRequest();
    // Sleeps 1 ms when set; otherwise only gives up the rest of the time slice (the data
    // import's read loop).
    static void Sleep(bool sleepOneMs);
    // Between two core steps of the request loop: waits for a request as long as nothing is due
    // (see obd2threadloop.cpp), counting the loop's turns.
    // A step that moved the capture on (a value or a finished frame) is followed at once.
    static void WaitAfterStep(std::chrono::steady_clock::duration stepTime, bool advanced);
    // The translated text of a core status code; handlers end their failure lines with it.
    static PString GetErrorText(uint32_t code);
    // Asks the main window to show an error box; nothing without a main window.
    static void PostErrorMessage(const PString &message, const PString &title);

    // Opens the four reference databases from the shipped-data folder (see SetDatabaseFolder)
    // with the reference-database pass phrase.
    void LoadObdiiDatabases();
    // Where the reference databases are read from; empty (the default) means the shipped-data
    // folder (GetSharedDataFolder).
    static void SetDatabaseFolder(const PString &folder);
    // The settings store the connection handlers read (not owned; the application's settings,
    // or a test's), installed as the plug-ins' settings store too. Without one the settings'
    // defaults apply and plug-in settings are neither kept nor found.
    static void SetSettings(class GlobalSettings *settings);
    static class GlobalSettings *GetSettings();
    // Copies the connection settings into the core's environment before every open.
    void ApplyObdiiSettings();
    void OpenObdiiConnectionWorker(const class ObdiiWorkerOpenConnectionEvent &request);
    // Stops a running capture, closes the connection, saves the level-2 PID state and posts
    // the disconnection.
    void CloseConnection();

    // --- end of loop block ---

    // --- Vehicle-identification handlers (obd2threadvehicle.cpp) ---

    // Reads the VIN and posts it (empty after a failure).
    void ReadVin();
    // Selects the vehicle in the core and rebuilds its whole parameter list.
    void LoadPidSet(const class ObdiiWorkerLoadPidSetEvent &request);
    bool LoadAuxInputPids();
    bool LoadSpecialPids();
    bool LoadCalcPids();
    // Hands the archive's problem (its file and cause) to the main window for a box.
    static void ReportCalcPidsProblem(const PString &problem);
    // Detects the vehicle's modules into the request's module document and posts it.
    void DetectVehicleInfo(const class ObdiiWorkerDetectVehicleInfoEvent &request);
    // Probes for a T16 interface on the configured port at the configured destination address
    // and logs the core's answer.
    void DetectT16Interface();

    // --- end of vehicle block ---

    // --- Parameter handlers (obd2threadpids.cpp) ---

    // Posts the information record of every parameter of the core's list.
    void GetParameterList();
    void SetParameterInfo(const class ObdiiWorkerSetParameterInfoEvent &request);
    void PidInfoChanged(const class ObdiiWorkerPidInfoChangedEvent &request);
    // Validates the parameter list against the vehicle and posts the updated document.
    void DetectSupportedPids(const class ObdiiWorkerDetectSupportedPidsEvent &request);
    void ScanPidByDataId(const class ObdiiWorkerScanPidByDataIdEvent &request);
    // Scans each unique id once and answers the requesting window with a value and a success
    // flag per id (also after a failure).
    void ScanPidByUniqueId(const class ObdiiWorkerScanPidByUniqueIdEvent &request);
    // Reads an aux-input logger's stored data as a capture (mode 6); refused while a capture
    // runs, because the import would take over the capture's mode and log file.
    void AuxInputDataImport(const class ObdiiWorkerAuxInputDataImportEvent &request);
    void ClearPidPrivateDataValues(const class ObdiiWorkerClearPidPrivateDataValuesEvent &request);
    void SetPidPrivateDataValues(const class ObdiiWorkerSetPidPrivateDataValuesEvent &request);
    void ClearPidPrivateData(const class ObdiiWorkerClearPidPrivateDataEvent &request);

    // The open configuration's per-parameter settings (documents/pidconfigstore.h), under the
    // names these handlers have always used.
    using PidConfigEntry = ::PidConfigEntry;
    using PidConfigStore = ::PidConfigStore;
    // The configuration installs its store (not owned); without one nothing is stored or
    // re-applied.
    static void SetPidConfigStore(PidConfigStore *store);
    // The current frame index of the application's log file, for the import's frame events;
    // installed by the log-file controller (without one: the current log file's own index).
    static void SetCurrentFrameIndexSource(uint32_t (*source)());
    // The frame index the import's frame events carry.
    static int32_t GetCurrentFrameIndex();

    // --- end of parameter block ---

    // --- Diagnostics, script and plug-in handlers (obd2threaddiagnostics.cpp) ---

    void GetFreezeFrameData(const class ObdiiWorkerGetFreezeFrameDataEvent &request);
    void GetMonitorStatus();
    // Reads the sensor locations, then the test results of every present sensor.
    void GetO2SensorTestResults();
    void SendObdiiMessage(const class ObdiiWorkerSendObdiiMessageEvent &request);
    void SendObdiiMessageJ1979(const class ObdiiWorkerSendObdiiMessageJ1979Event &request);
    void TestPidScript(const class ObdiiWorkerTestPidScriptEvent &request);
    // Replaces the core's script parameters by those of the settings' script list.
    void ReloadPidScripts();
    void LoadPlugin(const class ObdiiWorkerLoadPluginEvent &request);
    void UnloadPlugin(const class ObdiiWorkerUnloadPluginEvent &request);
    void GetPluginList(const class ObdiiWorkerGetPluginListEvent &request);
    void ReloadPluginPids();
    // The plug-in's dialog runs on the GUI thread (the toolkit allows windows nowhere else);
    // the worker waits until it is closed.
    void ShowPluginSettingsDialog(const class ObdiiWorkerShowPluginSettingsDialogEvent &request);
    void GetYearMakeModelList(const class ObdiiWorkerGetYearMakeModelListEvent &request);
    void GetVehicleObdiiKey(const class ObdiiWorkerGetVehicleObdiiKeyEvent &request);

    // --- Trouble-code handlers (obd2threadtroublecodes.cpp) ---

    // Bits of CollectTroubleCodes' list selector.
    enum : uint32_t {
        kStoredCodeList = 1,
        kPendingCodeList = 2,
        kPermanentCodeList = 4,
    };
    void ScanTroubleCodes();
    // The stored, pending and permanent reads, each list collected right after its own read.
    void ReadTroubleCodes(class ObdiiScanTroubleCodesEvent &result);
    // Copies the core's current trouble-code list into the selected lists of the result.
    void CollectTroubleCodes(class ObdiiScanTroubleCodesEvent &result, uint32_t lists);
    void ClearTroubleCodes();
    void GetMiscDtcInfo();
    void LookupDtcDescription(const class ObdiiWorkerLookupDtcDescriptionEvent &request);

    // --- end of trouble-code block ---

    // --- end of diagnostics block ---
};
