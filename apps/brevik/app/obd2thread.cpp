#include "brevik/app/obd2thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

#include <wx/event.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "base/core/parraystring.h"
#include "base/core/plock.h"
#include "base/core/pscopedlock.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/threadfailure.h"
#include "brevik/documents/documentservices.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/pids/vehiclesettingslist.h"

namespace
{

// Everything the GUI, the network server and the worker share. It lives as long as the process
// (never destroyed), so a worker or server thread still finishing at exit never meets a
// destroyed lock.
struct WorkerShared {
    // The state lock: guards the queue and the state words below and is held only to copy one of
    // them in or out, never across a request, a scan step or any call out. The window thread
    // takes it and nothing else of the worker's.
    PLock lock;
    // The worker lock of GetObdiiWorkerLock: the handlers' own, held across several steps.
    PLock handlerLock;
    std::deque<std::unique_ptr<wxEvent>> queue;
    // Wakes the worker when a request is queued; the sequence counts the requests posted.
    std::mutex wakeMutex;
    std::condition_variable wake;
    uint64_t postedRequests = 0;
    std::atomic<ObdiiInternalAPI *> api{nullptr};
    // The running worker thread's id, and how often another thread took the handlers' lock.
    std::atomic<std::thread::id> workerThread{};
    std::atomic<uint64_t> foreignHandlerLocks{0};
    // The running capture's start (local ms), published by the capture handlers.
    std::atomic<int64_t> captureStartTime{0};
    Obd2Thread *thread = nullptr;
    // Where a starting worker reports the core's initialisation; set before the thread runs.
    std::promise<ObdiiStatus> *initialised = nullptr;

    PString connectedPortName;
    PString connectedAuxInputPort;
    PArrayString diagnosticSystemIds;
    PArrayString diagnosticSystemNames;
    PString connectedDiagnosticSystem;
    PString connectedDiagnosticSystemName;
    PString pidStateData;
    VehicleSettingsList vehicleSettings;
    PString selectedVehicleObdiiKey;

    int running = 0;
    int connected = 0;
    int t16DetectionRequested = 0;
    uint32_t protocolCode = 0;
    ObdiiCaptureMode captureMode = kObdiiCaptureIdle;
    // The GUI's data import holds captureMode (as kObdiiCaptureDataImport).
    bool dataImportClaimed = false;
    int scanModeKind = 0;
    int paused = 0;
    int newLogFramePending = 1;
    uint32_t keepAliveIntervalMs = kDefaultKeepAliveIntervalMs;
    uint32_t responseTimeoutMs = kDefaultObdiiResponseTimeoutMs;
    uint32_t primaryEcuAddress = 0;
    bool disableMode09Support = false;
    uint32_t minimumBusIdleTime = 0;
    int auxInputConnected = 0;
    int streamingClientCount = 0;
    bool noCalcPidsSwitch = false;
    bool enable7ExPidsSwitch = false;
};

std::mutex &LanguageLock()
{
    static std::mutex lock;
    return lock;
}

PString &LanguageText()
{
    static PString text;
    return text;
}

PString TranslatedNotAvailable()
{
    return PString(wxGetTranslation(wxS("N/A")));
}

WorkerShared &Shared()
{
    static WorkerShared *const shared = [] {
        auto *created = new WorkerShared;
        created->connectedPortName = TranslatedNotAvailable();
        created->connectedAuxInputPort = TranslatedNotAvailable();
        return created;
    }();
    return *shared;
}

// Forces the shared state into existence during static initialisation, while only one thread
// runs, so that its creation never races.
const WorkerShared &g_createdAtStart = Shared();

template <typename T>
T Read(const T &word)
{
    PScopedLock guard(Shared().lock);
    return word;
}

template <typename T>
void Write(T &word, const T &value)
{
    PScopedLock guard(Shared().lock);
    word = value;
}

// The state a freshly started worker begins with. The bus idle time and the two command-line
// switches keep their values across starts. Called under the lock.
void ResetWorkerState(WorkerShared &shared)
{
    shared.connectedPortName = TranslatedNotAvailable();
    shared.connectedAuxInputPort = TranslatedNotAvailable();
    shared.protocolCode = 0;
    shared.connected = 0;
    shared.t16DetectionRequested = 0;
    // A data import running on the GUI thread keeps its claim across a worker restart.
    shared.captureMode = shared.dataImportClaimed ? kObdiiCaptureDataImport : kObdiiCaptureIdle;
    shared.scanModeKind = 0;
    shared.paused = 0;
    shared.auxInputConnected = 0;
    shared.newLogFramePending = 1;
    shared.keepAliveIntervalMs = kDefaultKeepAliveIntervalMs;
    shared.responseTimeoutMs = kDefaultObdiiResponseTimeoutMs;
    shared.primaryEcuAddress = 0;
    shared.disableMode09Support = false;
    shared.diagnosticSystemIds.RemoveAll();
    shared.diagnosticSystemNames.RemoveAll();
    shared.connectedDiagnosticSystem.Empty();
    shared.connectedDiagnosticSystemName.Empty();
    shared.streamingClientCount = 0;
    shared.captureStartTime.store(0);
}

template <typename F>
ObdiiCallbackFunction AsCallback(F function)
{
    return reinterpret_cast<ObdiiCallbackFunction>(function);
}

void RegisterCoreCallbacks(ObdiiInternalAPI &api)
{
    api.RegisterCallback(kObdiiCallbackAskUserForStringSelection,
                         AsCallback(&ObdiiCallbackGetStringSelection));
    api.RegisterCallback(kObdiiCallbackLogging, AsCallback(&ObdiiCallbackLogging));
    api.RegisterCallback(kObdiiCallbackMessageReceived,
                         AsCallback(&ObdiiCallbackMessageReceived));
    api.RegisterCallback(kObdiiCallbackProgressText, AsCallback(&ObdiiCallbackStatusText));
    api.RegisterCallback(kObdiiCallbackLookupPidValue, AsCallback(&ObdiiCallbackQueryValue));
    api.RegisterCallback(kObdiiCallbackSetSetting, AsCallback(&ObdiiCallbackSetPluginSetting));
    api.RegisterCallback(kObdiiCallbackGetSetting, AsCallback(&ObdiiCallbackGetPluginSetting));
    api.RegisterCallback(kObdiiCallbackConnectionStatus,
                         AsCallback(&ObdiiCallbackConnectionStatus));
    api.RegisterCallback(kObdiiCallbackProgressValue, AsCallback(&ObdiiCallbackProgress));
    // Id 9 stays unregistered.
    api.RegisterCallback(kObdiiCallbackLoggedPidValue,
                         AsCallback(&ObdiiCallbackGetLoggedPidValue));
    api.RegisterCallback(kObdiiCallbackUserAlert,
                         AsCallback(&ObdiiCallbackShowUserAlertMessage));
    api.RegisterCallback(kObdiiCallbackAskUserForChoice,
                         AsCallback(&ObdiiCallbackAskUserForChoice));
}

PString LanguageCode()
{
    const std::lock_guard<std::mutex> guard(LanguageLock());
    return LanguageText();
}

// Reports an exception that escaped the request loop. Nothing the worker owns can be trusted any
// more: the core is not closed, and the process ends, after the main window's box when there is
// one, at once when there is none.
void EndAfterWorkerFailure()
{
    ReportFatalThreadFailure(wxGetTranslation(wxS("Unhandled exception in OBD-II worker thread!")));
    if (!GetMainFrame())
        _exit(3);
}

} // namespace

// The worker thread.

// Joinable, not detached: the program (and a restart) must be able to wait until the thread has
// really ended before the toolkit shuts down, or the toolkit tears down a thread still leaving.
Obd2Thread::Obd2Thread() : wxThread(wxTHREAD_JOINABLE)
{
}

Obd2Thread::~Obd2Thread() = default;

// The core's script engine belongs to the thread that starts it, so the core is initialised,
// used and destroyed on the worker thread. The starting thread waits for the outcome.
static bool InitializeCoreOnWorker(WorkerShared &shared)
{
    std::promise<ObdiiStatus> *initialised = shared.initialised;
    ObdiiInternalAPI *api = shared.api.load();
    const ObdiiStatus status = api ? api->Initialize(LanguageCode()) : ObdiiStatus{kStatusNotInitialized};
    if (status != kStatusSuccess)
        delete shared.api.exchange(nullptr);
    if (initialised)
        initialised->set_value(status);
    return status == kStatusSuccess;
}

wxThread::ExitCode Obd2Thread::Entry()
{
    // Named, so that a thread listing (top -H, a debugger, the benchmarks) tells it apart.
    pthread_setname_np(pthread_self(), "obd2worker");
    Shared().workerThread.store(std::this_thread::get_id());
    // A worker whose core did not start was never counted as running: it leaves no state.
    if (!InitializeCoreOnWorker(Shared()))
        return 0;
    LoadObdiiDatabases();
    try {
        RunRequestLoop();
    } catch (...) {
        EndAfterWorkerFailure();
        WorkerShared &shared = Shared();
        PScopedLock guard(shared.lock);
        // Left open on purpose: closing a core in an unknown state may fail in worse ways.
        static_cast<void>(shared.api.exchange(nullptr));
        shared.running = 0;
        shared.workerThread.store(std::thread::id());
        return 0;
    }

    WorkerShared &shared = Shared();
    // Closed outside the state lock: the close waits for the adapter, the windows must not.
    std::unique_ptr<ObdiiInternalAPI> api(shared.api.exchange(nullptr));
    if (api)
        api->Uninitialize();
    api.reset();
    PScopedLock guard(shared.lock);
    shared.running = 0;
    // GCC 12 takes this store for a write past an object of size 0 (a false alarm of its
    // inliner about std::atomic<std::thread::id>).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    shared.workerThread.store(std::thread::id());
#pragma GCC diagnostic pop
    // The thread object stays for JoinObdiiWorker (or the next start) to wait for and delete.
    return 0;
}

// Waits for a worker that has left its loop and deletes its thread object. Called with the
// worker lock held: a thread that has cleared its running flag no longer needs the lock.
static void ReapFinishedWorker(WorkerShared &shared)
{
    if (shared.running || !shared.thread)
        return;
    Obd2Thread *finished = shared.thread;
    shared.thread = nullptr;
    finished->Wait();
    delete finished;
}

void JoinObdiiWorker()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    ReapFinishedWorker(shared);
}

// Start and queue.

void SetObdiiWorkerLanguageCode(const PString &languageCode)
{
    const std::lock_guard<std::mutex> guard(LanguageLock());
    LanguageText() = languageCode;
}

void StartObdiiWorker()
{
    WorkerShared &shared = Shared();
    // Held to the end, so the new thread cannot take a request before the state is reset.
    PScopedLock guard(shared.lock);
    if (shared.running)
        return;
    ReapFinishedWorker(shared);

    auto api = std::make_unique<ObdiiInternalAPI>();
    RegisterCoreCallbacks(*api);

    std::unique_ptr<Obd2Thread> thread(new Obd2Thread());
    if (thread->Create() != wxTHREAD_NO_ERROR)
        return;
    std::promise<ObdiiStatus> initialised;
    std::future<ObdiiStatus> outcome = initialised.get_future();
    shared.initialised = &initialised;
    // Published before Run, so the thread finds the facade on its first step.
    shared.api.store(api.release());
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        shared.initialised = nullptr;
        delete shared.api.exchange(nullptr);  // never initialised, so safe on this thread
        return;
    }
    const ObdiiStatus status = outcome.get();
    shared.initialised = nullptr;
    if (status != kStatusSuccess) {
        thread->Wait();
        LogError(u"%s", PString(wxGetTranslation(wxS("Failed to initialize OBD-II library!\n")))
                            .c_str());
        LogError(u"%s", Obd2Thread::GetErrorText(status).c_str());
        return;
    }
    shared.thread = thread.release();
    shared.running = 1;
    ResetWorkerState(shared);
}

int IsObdiiWorkerRunning()
{
    return Read(Shared().running);
}

void PostObdiiWorkerRequest(const wxEvent &request)
{
    // Clone before taking the lock, so the poster holds it only to append.
    std::unique_ptr<wxEvent> copy(request.Clone());
    if (!copy)
        return;
    WorkerShared &shared = Shared();
    {
        PScopedLock guard(shared.lock);
        shared.queue.push_back(std::move(copy));
    }
    {
        const std::lock_guard<std::mutex> wakeGuard(shared.wakeMutex);
        ++shared.postedRequests;
    }
    shared.wake.notify_one();
}

bool WaitForObdiiWorkerRequest(uint32_t timeoutMs)
{
    WorkerShared &shared = Shared();
    if (GetObdiiWorkerRequestCount() != 0)
        return true;
    std::unique_lock<std::mutex> wakeGuard(shared.wakeMutex);
    const uint64_t seen = shared.postedRequests;
    // A request posted between the count above and this lock has moved the sequence on.
    if (GetObdiiWorkerRequestCount() != 0)
        return true;
    return shared.wake.wait_for(wakeGuard, std::chrono::milliseconds(timeoutMs),
                                [&] { return shared.postedRequests != seen; });
}

std::unique_ptr<wxEvent> PopObdiiWorkerRequest()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    if (shared.queue.empty())
        return nullptr;
    std::unique_ptr<wxEvent> request = std::move(shared.queue.front());
    shared.queue.pop_front();
    return request;
}

uint32_t GetObdiiWorkerRequestCount()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    return static_cast<uint32_t>(shared.queue.size());
}

PLock &GetObdiiWorkerLock()
{
    WorkerShared &shared = Shared();
    const std::thread::id worker = shared.workerThread.load();
    if (worker != std::thread::id() && worker != std::this_thread::get_id())
        ++shared.foreignHandlerLocks;
    return shared.handlerLock;
}

uint64_t GetObdiiWorkerLockForeignCount()
{
    return Shared().foreignHandlerLocks.load();
}

ObdiiInternalAPI *GetObdiiInternalAPI()
{
    return Shared().api.load();
}

// Getters and setters.

int IsObdiiConnected()
{
    return Read(Shared().connected);
}

int IsT16DetectionRequested()
{
    return Read(Shared().t16DetectionRequested);
}

PString GetConnectedPortName()
{
    return Read(Shared().connectedPortName);
}

uint32_t GetConnectedProtocolCode()
{
    return Read(Shared().protocolCode);
}

ObdiiCaptureMode GetCaptureMode()
{
    return Read(Shared().captureMode);
}

int IsCaptureActive()
{
    return GetCaptureMode() != kObdiiCaptureIdle ? 1 : 0;
}

int IsRecording()
{
    return GetCaptureMode() == kObdiiCaptureRecording ? 1 : 0;
}

int IsMonitoring()
{
    return GetCaptureMode() == kObdiiCaptureMonitoring ? 1 : 0;
}

int IsTerminalActive()
{
    return GetCaptureMode() == kObdiiCaptureTerminal ? 1 : 0;
}

int IsCapturePaused()
{
    return Read(Shared().paused);
}

void SetCapturePaused(int paused)
{
    PostObdiiWorkerRequest(ObdiiWorkerPauseResumeLogCaptureEvent(paused));
    StoreCapturePaused(paused);
}

int IsNewLogFramePending()
{
    return Read(Shared().newLogFramePending);
}

void SetNewLogFramePending(int pending)
{
    Write(Shared().newLogFramePending, pending);
}

void SetKeepAliveInterval(uint32_t ms)
{
    if (ms < kMinKeepAliveIntervalMs || ms > kMaxKeepAliveIntervalMs)
        ms = kDefaultKeepAliveIntervalMs;
    Write(Shared().keepAliveIntervalMs, ms);
}

uint32_t GetKeepAliveInterval()
{
    return Read(Shared().keepAliveIntervalMs);
}

void SetObdiiResponseTimeout(uint32_t ms)
{
    if (ms < kMinObdiiResponseTimeoutMs || ms > kMaxObdiiResponseTimeoutMs)
        ms = kDefaultObdiiResponseTimeoutMs;
    Write(Shared().responseTimeoutMs, ms);
}

uint32_t GetObdiiResponseTimeout()
{
    return Read(Shared().responseTimeoutMs);
}

void SetPrimaryEcuAddress(uint32_t address)
{
    Write(Shared().primaryEcuAddress, address);
}

uint32_t GetPrimaryEcuAddress()
{
    return Read(Shared().primaryEcuAddress);
}

void SetDisableMode09Support(bool disable)
{
    Write(Shared().disableMode09Support, disable);
}

bool GetDisableMode09Support()
{
    return Read(Shared().disableMode09Support);
}

void SetMinimumBusIdleTime(uint32_t time)
{
    Write(Shared().minimumBusIdleTime, time);
}

uint32_t GetMinimumBusIdleTime()
{
    return Read(Shared().minimumBusIdleTime);
}

int IsAuxInputConnected()
{
    return Read(Shared().auxInputConnected);
}

PString GetConnectedAuxInputPort()
{
    return Read(Shared().connectedAuxInputPort);
}

PArrayString GetDiagnosticSystemList()
{
    return Read(Shared().diagnosticSystemIds);
}

PArrayString GetDiagnosticSystemNameList()
{
    return Read(Shared().diagnosticSystemNames);
}

PString GetConnectedDiagnosticSystem()
{
    return Read(Shared().connectedDiagnosticSystem);
}

PString GetConnectedDiagnosticSystemName()
{
    return Read(Shared().connectedDiagnosticSystemName);
}

void SetPidStateData(const PString &data)
{
    Write(Shared().pidStateData, data);
}

PString GetPidStateData()
{
    return Read(Shared().pidStateData);
}

bool GetVehicleSettingValueByName(const PString &name, PString &outValue)
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    return shared.vehicleSettings.GetValueByName(name, outValue);
}

bool GetVehicleSettingValue(const PString &name, const PString &unit, PString &outValue)
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    return shared.vehicleSettings.GetValue(name, unit, outValue);
}

bool GetVehicleSettingUnit(const PString &name, PString &outUnit)
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    return shared.vehicleSettings.GetUnit(name, outUnit);
}

void SetVehicleSettings(const VehicleSettingsList &settings)
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    shared.vehicleSettings = settings;
}

PString GetSelectedVehicleObdiiKey()
{
    return Read(Shared().selectedVehicleObdiiKey);
}

void SetSelectedVehicleObdiiKey(const PString &key)
{
    Write(Shared().selectedVehicleObdiiKey, key);
}

void AddStreamingClient()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    ++shared.streamingClientCount;
}

void RemoveStreamingClient()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    if (shared.streamingClientCount > 0)
        --shared.streamingClientCount;
}

int GetStreamingClientCount()
{
    return Read(Shared().streamingClientCount);
}

void SetNoCalcPidsSwitch(bool on)
{
    Write(Shared().noCalcPidsSwitch, on);
}

bool GetNoCalcPidsSwitch()
{
    return Read(Shared().noCalcPidsSwitch);
}

void SetEnable7ExPidsSwitch(bool on)
{
    Write(Shared().enable7ExPidsSwitch, on);
}

bool GetEnable7ExPidsSwitch()
{
    return Read(Shared().enable7ExPidsSwitch);
}

// Words written by the worker's handlers.

void SetObdiiConnected(int connected)
{
    Write(Shared().connected, connected);
}

void SetT16DetectionRequested(int requested)
{
    Write(Shared().t16DetectionRequested, requested);
}

void SetConnectedPortName(const PString &name)
{
    Write(Shared().connectedPortName, name);
}

void SetConnectedProtocolCode(uint32_t code)
{
    Write(Shared().protocolCode, code);
}

void SetCaptureMode(ObdiiCaptureMode mode)
{
    Write(Shared().captureMode, mode);
}

bool ClaimCaptureMode(ObdiiCaptureMode mode)
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    if (shared.captureMode != kObdiiCaptureIdle)
        return false;
    shared.captureMode = mode;
    return true;
}

ObdiiCaptureMode EndCaptureMode()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    const ObdiiCaptureMode ended = shared.captureMode;
    // The GUI's data import is no capture of the core's: only the import ends its claim.
    if (ended == kObdiiCaptureIdle || shared.dataImportClaimed)
        return kObdiiCaptureIdle;
    shared.captureMode = kObdiiCaptureIdle;
    shared.paused = 0;
    shared.scanModeKind = 0;
    return ended;
}

bool ClaimDataImportCapture()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    if (shared.captureMode != kObdiiCaptureIdle)
        return false;
    shared.captureMode = kObdiiCaptureDataImport;
    shared.dataImportClaimed = true;
    return true;
}

void ReleaseDataImportCapture()
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    if (!shared.dataImportClaimed)
        return;
    shared.dataImportClaimed = false;
    shared.captureMode = kObdiiCaptureIdle;
}

bool IsDataImportCaptureClaimed()
{
    return Read(Shared().dataImportClaimed);
}

int GetScanModeKind()
{
    return Read(Shared().scanModeKind);
}

void SetScanModeKind(int kind)
{
    Write(Shared().scanModeKind, kind);
}

void StoreCapturePaused(int paused)
{
    Write(Shared().paused, paused);
}

void SetAuxInputConnected(int connected)
{
    Write(Shared().auxInputConnected, connected);
}

void SetConnectedAuxInputPort(const PString &port)
{
    Write(Shared().connectedAuxInputPort, port);
}

void SetDiagnosticSystemLists(const PArrayString &ids, const PArrayString &names)
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    shared.diagnosticSystemIds = ids;
    shared.diagnosticSystemNames = names;
}

void SetConnectedDiagnosticSystem(const PString &id, const PString &name)
{
    WorkerShared &shared = Shared();
    PScopedLock guard(shared.lock);
    shared.connectedDiagnosticSystem = id;
    shared.connectedDiagnosticSystemName = name;
}

// Helpers.

void SelectDefaultVehicle()
{
    const VehiclePidSetRequest placeholder = PlaceholderVehiclePidSetRequest();
    PostObdiiWorkerRequest(ObdiiWorkerLoadPidSetEvent(placeholder.year, placeholder.make,
                                                      placeholder.model, placeholder.type,
                                                      placeholder.obdiiKey,
                                                      placeholder.diagnosticType));
}

int64_t GetCaptureStartTime()
{
    return Shared().captureStartTime.load();
}

void SetCaptureStartTime(int64_t localMs)
{
    Shared().captureStartTime.store(localMs);
}
