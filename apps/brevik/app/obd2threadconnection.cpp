#include "brevik/app/obd2thread.h"

#include <atomic>

#include <wx/intl.h>

#include "base/core/parraystring.h"
#include "base/core/pscopedlock.h"
#include "base/files/ppath.h"
#include "base/files/pshareddata.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/app/torvaneapp.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"

namespace {

// The shipped reference databases, opened in this order.
const char16_t *const kDatabaseFiles[] = {u"pobdii.001", u"pobdii.002", u"pobdii.003",
                                          u"pobdii.005"};

// Environment variables the connection settings are copied into.
constexpr uint32_t kEnvT16DestinationAddress = 0;
constexpr uint32_t kEnvKeepAliveInterval = 1;
constexpr uint32_t kEnvPriority2WaitCount = 3;
constexpr uint32_t kEnvPriority3WaitCount = 4;
constexpr uint32_t kEnvPrimaryEcuAddress = 5;
constexpr uint32_t kEnvResponseTimeout = 6;
constexpr uint32_t kEnvWorkerTimeout = 7;
constexpr uint32_t kEnvDisableMode09 = 12;
constexpr uint32_t kEnvDesiredBaudRate = 14;
constexpr uint32_t kEnvMinimumBusIdleTime = 16;
constexpr double kWorkerTimeout = 10;

// Parts of the connection record that only these handlers keep; the rest is worker state.
// Guarded by the worker lock.
struct ConnectionExtras
{
    bool auxInputOnly = false;
    PString interfaceType;
    PString auxInput1Type;
};

ConnectionExtras &Extras()
{
    static ConnectionExtras extras;
    return extras;
}

PLock &DatabaseFolderLock()
{
    static PLock lock;
    return lock;
}

PString &DatabaseFolderSetting()
{
    static PString folder;
    return folder;
}

std::atomic<GlobalSettings *> g_settings{nullptr};

GlobalSettings *WorkerSettings()
{
    return g_settings.load();
}

PString Translate(const char16_t *text)
{
    return PString(wxGetTranslation(WideToWxString(text)));
}

// The reference databases are shipped data, unless a folder of their own was set.
PString ResolveDatabasePath(const char16_t *fileName)
{
    PString folder;
    {
        PScopedLock lock(DatabaseFolderLock());
        folder = DatabaseFolderSetting();
    }
    if (folder.IsEmpty())
        return GetSharedDataPath(PString(fileName));
    PString path = folder;
    if (!path.EndsWith(u"/"))
        path.Append(u"/");
    return path.Append(fileName);
}

bool IsNone(const PString &text)
{
    return text.CompareNoCase(u"NONE") == 0;
}

// Closed state of the connection record; the aux input 1 fields only on a close.
void ResetConnectionRecord(bool includingAuxInput)
{
    PScopedLock lock(GetObdiiWorkerLock());
    const PString notAvailable = Translate(u"N/A");
    SetObdiiConnected(0);
    SetConnectedPortName(notAvailable);
    SetConnectedProtocolCode(0);
    SetConnectedDiagnosticSystem(PString(), PString());
    Extras().auxInputOnly = false;
    Extras().interfaceType = notAvailable;
    if (includingAuxInput) {
        SetAuxInputConnected(0);
        SetConnectedAuxInputPort(notAvailable);
        Extras().auxInput1Type = notAvailable;
    }
}

void PostToMainFrame(const wxEvent &event)
{
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(event);
}

// The requested system when the vehicle lists it; otherwise "OBDII_GENERIC" when that is listed
// or nothing is listed, else the first listed system.
PString ChooseDiagnosticSystem(const PString &requested)
{
    PScopedLock lock(GetObdiiWorkerLock());
    const PArrayString ids = GetDiagnosticSystemList();
    if (ids.Find(requested, nullptr, false))
        return requested;
    LogError(Translate(u"ERROR: Unknown diagnostic system: %s\n").GetData(), requested.GetData());
    PString chosen = u"OBDII_GENERIC";
    if (!ids.IsEmpty() && !ids.Find(chosen, nullptr, false))
        chosen = *ids.GetAt(0);
    LogError(Translate(u"ERROR: Using this diagnostic system instead: %s\n").GetData(),
             chosen.GetData());
    return chosen;
}

// The display name of a system id in the vehicle's lists.
PString DiagnosticSystemName(const PString &id)
{
    const PArrayString ids = GetDiagnosticSystemList();
    const PArrayString names = GetDiagnosticSystemNameList();
    uint32_t index = 0;
    if (ids.Find(id, &index, false) && index < names.GetCount())
        return *names.GetAt(index);
    return Translate(u"Unknown Diagnostic System");
}

} // namespace

void Obd2Thread::SetDatabaseFolder(const PString &folder)
{
    PScopedLock lock(DatabaseFolderLock());
    DatabaseFolderSetting() = folder;
}

void Obd2Thread::SetSettings(GlobalSettings *settings)
{
    g_settings.store(settings);
    // The plug-ins keep their settings in the same store, saved with the others.
    SetPluginSettingsStore(settings);
}

GlobalSettings *Obd2Thread::GetSettings()
{
    return WorkerSettings();
}

void Obd2Thread::LoadObdiiDatabases()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    LogDebug(u"Loading OBD-II databases...\n");
    api->CloseAllDatabases();
    const PString passPhrase = ObdiiGetReferenceDatabasePassPhrase();
    for (const char16_t *file : kDatabaseFiles) {
        if (api->OpenDatabase(ResolveDatabasePath(file), passPhrase) == 0)
            continue;
        LogError(Translate(u"ERROR: Failed to load OBD-II database!").GetData());
        LogError(Translate(u"ERROR: OBD-II and PID functionality will probably not work right!")
                     .GetData());
        LogError(Translate(u"ERROR: This is probably an installation problem. Please re-install "
                           u"the program!")
                     .GetData());
    }
}

void Obd2Thread::ApplyObdiiSettings()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    GlobalSettings *settings = WorkerSettings();
    LogDebug(u"Applying OBD-II settings...\n");

    const uint32_t keepAlive = GetKeepAliveInterval();
    LogDebug(u"ISO/KWP Keep Alive Interval: %u\n", keepAlive);
    api->SetEnvironmentNumber(kEnvKeepAliveInterval, keepAlive);

    const uint32_t t16Address = settings ? settings->GetT16DestinationAddress() : 34;
    LogDebug(u"T16 Destination Address: 0x%02X\n", t16Address);
    api->SetEnvironmentNumber(kEnvT16DestinationAddress, t16Address);

    const uint32_t priority2 = settings ? settings->GetPriority2PidFrameWaitCount() : 10;
    LogDebug(u"Priority 2 PID Frame Wait Count: %u\n", priority2);
    api->SetEnvironmentNumber(kEnvPriority2WaitCount, priority2);

    const uint32_t priority3 = settings ? settings->GetPriority3PidFrameWaitCount() : 5;
    LogDebug(u"Priority 3 PID Frame Wait Count: %u\n", priority3);
    api->SetEnvironmentNumber(kEnvPriority3WaitCount, priority3);

    const uint32_t primaryEcu = GetPrimaryEcuAddress();
    LogDebug(u"Primary ECU Address: $%02X\n", primaryEcu);
    api->SetEnvironmentNumber(kEnvPrimaryEcuAddress, primaryEcu);

    const uint32_t responseTimeout = GetObdiiResponseTimeout();
    LogDebug(u"OBD-II Response Timeout: %u\n", responseTimeout);
    api->SetEnvironmentNumber(kEnvResponseTimeout, responseTimeout);

    const bool disableMode09 = GetDisableMode09Support();
    LogDebug(u"Disable OBD-II Mode $09 Support: %s\n", disableMode09 ? u"TRUE" : u"FALSE");
    api->SetEnvironmentNumber(kEnvDisableMode09, disableMode09 ? 1 : 0);

    const uint32_t baudRate = settings ? settings->GetDesiredObdiiInterfaceBaudRate() : 115200;
    LogDebug(u"Desired OBD-II Interface Baud Rate: %u\n", baudRate);
    api->SetEnvironmentNumber(kEnvDesiredBaudRate, baudRate);

    const uint32_t busIdle = GetMinimumBusIdleTime();
    LogDebug(u"Minimum Vehicle Bus Idle Time: %u\n", busIdle);
    api->SetEnvironmentNumber(kEnvMinimumBusIdleTime, busIdle);

    api->SetEnvironmentNumber(kEnvWorkerTimeout, kWorkerTimeout);
}

namespace {

// The usage statistics of a connection attempt (none without the application's record).
void CountConnection(uint32_t result, ObdiiInternalAPI *api, const PString &systemId)
{
    AppAnalytics *analytics = GetAppAnalytics();
    if (!analytics)
        return;
    if (result != 0) {
        analytics->CountFailedObdiiConnect();
        return;
    }
    analytics->CountObdiiConnect();
    analytics->SetObdiiInterfaceType(api->GetInterfaceName());
    analytics->SetObdiiInterfaceModel(api->GetInterfaceDescription());
    analytics->AddDiagnosticSystem(systemId);
    analytics->AddVehicleObdiiKey(GetSelectedVehicleObdiiKey());
}

} // namespace

void Obd2Thread::OpenObdiiConnectionWorker(const ObdiiWorkerOpenConnectionEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    ApplyObdiiSettings();
    // The opening can take many seconds (a search of every protocol when no vehicle answers):
    // its box offers Cancel, and the core's waits and port I/O end once the user presses it.
    StatusDialogContext scope(Translate(u"Opening OBD-II Connection..."), true);

    const PString systemId = ChooseDiagnosticSystem(request.GetDiagnosticSystem());
    const bool auxInputOnly = request.GetDummyConnection();

    GlobalSettings *settings = WorkerSettings();
    const PString port = settings ? PString(settings->GetObdiiInterfacePort()) : PString(u"AUTO");
    const PString familyName = settings ? PString(settings->GetObdiiInterfaceType()) : PString();
    const PString auxPort = settings ? PString(settings->GetAuxInput1Port()) : PString(u"None");
    const PString auxType = settings ? PString(settings->GetAuxInput1Type()) : PString(u"None");
    PString interfaceType = PString(GetInterfaceFamilyCoreName(familyName.ToWxString()));
    const PString interfaceName = PString(GetInterfaceFamilyDisplayName(familyName.ToWxString()));

    if (auxInputOnly) {
        LogDebug(u"Opening DUMMY connection!");
        interfaceType = u"DUMMY";
    }
    LogDebug(u"OpenObdiiConnectionWorker() InterfaceType = %s InterfacePort = %s "
             u"DiagnosticSystemId = %s AuxInput1Port = %s AuxInput1Type = %s\n",
             interfaceType.GetData(), port.GetData(), systemId.GetData(), auxPort.GetData(),
             auxType.GetData());

    const bool auxInputSelected = !IsNone(auxPort) && !IsNone(auxType);
    uint32_t result = 0;
    if (auxInputOnly && !auxInputSelected) {
        LogError(Translate(u"You must select both an aux input port and type!\n").GetData());
        result = kStatusUnknownAuxInputType;
    } else {
        api->SetCancelCheck([&scope] { return scope.IsCancelRequested(); });
        result = api->OpenConnection(interfaceType, interfaceName, port, systemId);
        api->SetCancelCheck(nullptr);
        if (result != 0 && scope.IsCancelRequested())
            result = kStatusCancelled;
    }

    if (result == 0) {
        LogInfo(Translate(u"OBD-II connection successful!\n").GetData());
        PScopedLock lock(GetObdiiWorkerLock());
        SetObdiiConnected(1);
        SetConnectedPortName(api->GetDataPortName());
        SetConnectedProtocolCode(api->GetActiveProtocol());
        SetConnectedDiagnosticSystem(systemId, DiagnosticSystemName(systemId));
        Extras().auxInputOnly = auxInputOnly;
        Extras().interfaceType = familyName;
        LogDebug(u"Vehicle protocol type is %s.\n", GetConnectedProtocolName().GetData());
    } else {
        LogError(Translate(u"Failed to open OBD-II connection! Error %u: %s\n").GetData(), result,
                 GetErrorText(result).GetData());
        ResetConnectionRecord(false);
    }

    CountConnection(result, api, systemId);
    PostToMainFrame(ObdiiConnectedEvent(result));
    if (result != 0)
        return;

    ReadVin();
    if (!auxInputSelected)
        return;
    const uint32_t auxResult = api->AddAuxInput(auxPort, auxType);
    if (auxResult == 0) {
        LogInfo(Translate(u"Successfully connected aux input 1 to %s on %s.\n").GetData(),
                auxType.GetData(), auxPort.GetData());
        PScopedLock lock(GetObdiiWorkerLock());
        SetAuxInputConnected(1);
        SetConnectedAuxInputPort(auxPort);
        Extras().auxInput1Type = auxType;
        return;
    }
    LogInfo(Translate(u"Failed to connect aux input 1 to %s on %s. Error %u: %s\n").GetData(),
            auxType.GetData(), auxPort.GetData(), auxResult, GetErrorText(auxResult).GetData());
    PScopedLock lock(GetObdiiWorkerLock());
    SetAuxInputConnected(0);
    SetConnectedAuxInputPort(Translate(u"N/A"));
    Extras().auxInput1Type = Translate(u"N/A");
    if (Extras().auxInputOnly)
        CloseConnection();
}

void Obd2Thread::DetectT16Interface()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    GlobalSettings *settings = WorkerSettings();
    const PString port = settings ? PString(settings->GetObdiiInterfacePort()) : PString(u"AUTO");
    const uint32_t address = settings ? settings->GetT16DestinationAddress() : 34;
    const uint32_t result = api->DetectT16Interface(port, address);
    if (result != kStatusSuccess) {
        LogError(Translate(u"Failed to detect the T16 interface! Error %u: %s").GetData(), result,
                 GetErrorText(result).GetData());
        return;
    }
    LogInfo(Translate(u"T16 interface detected at destination address 0x%02X.").GetData(),
            address);
}

void Obd2Thread::CloseConnection()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Closing OBD-II Connection..."), false);
    // A running capture is stopped first; its logging-status event goes out before the answer.
    if (IsCaptureActive())
        StopLogCapture();

    PScopedLock lock(GetObdiiWorkerLock());
    api->CloseConnection();
    // The level-2 private data is kept for the next connection.
    PString pidState = GetPidStateData();
    api->SavePidStateData(pidState, 2);
    SetPidStateData(pidState);
    LogInfo(Translate(u"OBD-II Connection Closed.").GetData());
    ResetConnectionRecord(true);
    PostToMainFrame(ObdiiDisconnectedEvent());
}
