/*
 * Reads the selected vehicle's fields from the fleet database and passes them to the worker, the
 * record objects and the pages. SelectVehicle is the main path: it settles m_selectedKey first,
 * because the steps it calls read that member and take no key, and it ends with
 * ReloadVehicleSettings, which notifies the pages. A failed read falls back to an empty or default
 * value and does not stop the sequence. The title and diagnostic time methods take their own key
 * and leave the selection alone.
 */
#include "brevik/documents/vehiclemanager.h"

#include <ctime>

#include <wx/app.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/core/pclock.h"
#include "brevik/documents/connectiontimings.h"
#include "brevik/documents/documentservices.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/pids/vehiclepidinfo.h"
#include "obdii/pids/vehiclesettingslist.h"

namespace {

// Borrowed pointers: nothing here deletes the objects, so their owner has to install nulls before
// destroying them.
VehicleManager *g_manager = nullptr;
VehicleModuleInfo *g_moduleInfo = nullptr;
VehiclePidInfo *g_pidInfo = nullptr;

// wxGetTranslation gives back the original text when no translation is found. Format strings pass
// through here too, so a translation must keep the same placeholders in the same order. The result
// is a temporary: GetData() on it is good only within the same full expression.
PString Tr(const char16_t *text)
{
    return PString(wxGetTranslation(PString(text).ToWxString()));
}

} // namespace

VehicleManager *GetVehicleManager() { return g_manager; }
VehicleModuleInfo *GetVehicleModuleInfo() { return g_moduleInfo; }
VehiclePidInfo *GetVehiclePidInfo() { return g_pidInfo; }

void SetVehicleAccessors(VehicleManager *manager, VehicleModuleInfo *moduleInfo,
                         VehiclePidInfo *pidInfo)
{
    g_manager = manager;
    g_moduleInfo = moduleInfo;
    g_pidInfo = pidInfo;
}

VehicleManager::VehicleManager() = default;

VehicleManager::~VehicleManager() = default;

void VehicleManager::SetVehicleRecords(VehicleModuleInfo *moduleInfo, VehiclePidInfo *pidInfo)
{
    m_moduleInfo = moduleInfo;
    m_pidInfo = pidInfo;
}

void VehicleManager::SetPagesNotifier(std::function<void()> notifier)
{
    m_pagesNotifier = std::move(notifier);
}

void VehicleManager::SetSettings(DocumentSettings *settings)
{
    m_settings = settings;
    // Tells a null that was given on purpose, which means the key is remembered nowhere, from
    // settings never given, where Settings() falls back to the application's.
    m_settingsGiven = true;
}

void VehicleManager::SetParentWindow(wxWindow *parent)
{
    m_parent = parent;
}

DocumentSettings *VehicleManager::Settings()
{
    return m_settingsGiven ? m_settings : GetDocumentSettings();
}

wxWindow *VehicleManager::Parent()
{
    if (m_parent)
        return m_parent;
    // wxTheApp is null when no wxWidgets application object exists, and the boxes then have no
    // parent.
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

FleetDbResult VehicleManager::OpenDatabase(const PString &path)
{
    constexpr int kTries = 3;
    FleetDbResult result = kFleetDbOpenFailed;
    // The pause comes before the second and third try, so three failures sleep twice and return
    // without a further wait.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (attempt > 0)
            wxMilliSleep(1);
        result = m_database.Open(path, kFleetDbOpenCreate | kFleetDbOpenUpgrade);
        // A busy file has already waited out the busy time-out; waiting again helps nobody.
        if (result == kFleetDbSuccess || result == kFleetDbIncompatible || result == kFleetDbBusy)
            break;
    }
    return result;
}

// A key other than kNoVehicleKey does not prove that the vehicle is still in the database, so it
// is looked up on each call. The key test comes first and spares the lookup when nothing is
// selected.
bool VehicleManager::SelectedVehicleExists()
{
    return m_selectedKey != kNoVehicleKey && m_database.VehicleExists(m_selectedKey) == kFleetDbSuccess;
}

void VehicleManager::SelectVehicle(uint32_t vehicleKey)
{
    // Set before the row is held and taken back if holding fails for whatever reason. The steps
    // below run in both cases, so a failed selection also replaces the former vehicle's state with
    // defaults and empty texts.
    m_selectedKey = vehicleKey;
    // Read once here: the connection and the captures that follow read the selected vehicle's
    // fields from memory, never waiting on the window thread for the fleet writer's commit.
    if (m_database.HoldVehicleRow(vehicleKey) != kFleetDbSuccess)
        m_selectedKey = kNoVehicleKey;

    if (m_selectedKey != kNoVehicleKey) {
        // The read results go unchecked here because these texts feed only the log line.
        PString year, make, model, type, vin;
        m_database.GetYear(m_selectedKey, year);
        m_database.GetMake(m_selectedKey, make);
        m_database.GetModel(m_selectedKey, model);
        m_database.GetType(m_selectedKey, type);
        m_database.GetVin(m_selectedKey, vin);
        // The owner's name stays out: the log goes into technical reports.
        PString line = PString::Format(Tr(u"Selected vehicle: %s %s %s %s").GetData(),
                                       year.GetData(), make.GetData(), model.GetData(),
                                       type.GetData());
        if (!vin.IsEmpty())
            line.Append(PString::Format(u" [%s]", vin.GetData()));
        LogDocumentLine(kDocumentLogInfo, line);
        LogDocumentLine(kDocumentLogDebug,
                        PString::Format(u"Selected vehicle key is %u.", m_selectedKey));
    }

    // Having no selection is remembered as well: 0xFFFFFFFF turns into -1 in the signed setting.
    if (DocumentSettings *settings = Settings())
        settings->SetLastSelectedVehicleKey(static_cast<int32_t>(m_selectedKey));
    ApplyConnectionSettings();
    PostLoadPidSet();

    // Stays empty without a vehicle or after a failed read, and is loaded even then, so that the
    // records do not go on showing the previous vehicle's modules.
    PString moduleText;
    if (m_selectedKey != kNoVehicleKey && m_database.GetModuleInfo(m_selectedKey, moduleText) != kFleetDbSuccess)
        moduleText.Empty();
    if (m_moduleInfo)
        m_moduleInfo->LoadFromText(moduleText);

    PString pidText;
    if (m_selectedKey != kNoVehicleKey && m_database.GetPidInfo(m_selectedKey, pidText) != kFleetDbSuccess)
        pidText.Empty();
    if (m_pidInfo)
        m_pidInfo->LoadFromText(pidText);

    // Read from the database and not taken from m_pidInfo, so the worker is told even when no
    // record object was given. Without a vehicle it gets an empty text.
    PString changedText;
    if (m_selectedKey == kNoVehicleKey || m_database.GetPidInfo(m_selectedKey, changedText) != kFleetDbSuccess)
        changedText.Empty();
    NotifyWorkerPidInfoChanged(changedText);
    RequestWorkerParameterList();
    // Last, because it runs the pages' notifier: by then the records are loaded and the worker
    // requests above have been made.
    ReloadVehicleSettings();
}

void VehicleManager::PostLoadPidSet()
{
    // The worker is sent a request even without a vehicle; returning silently would leave it with
    // the former vehicle's set.
    if (!SelectedVehicleExists()) {
        RequestWorkerPidSet(PlaceholderVehiclePidSetRequest());
        return;
    }
    // Each field falls back on its own: if only the model cannot be read, the request still
    // carries year, make and the rest, with an empty model.
    VehiclePidSetRequest request;
    if (m_database.GetYear(m_selectedKey, request.year) != kFleetDbSuccess)
        request.year.Empty();
    if (m_database.GetMake(m_selectedKey, request.make) != kFleetDbSuccess)
        request.make.Empty();
    if (m_database.GetModel(m_selectedKey, request.model) != kFleetDbSuccess)
        request.model.Empty();
    if (m_database.GetType(m_selectedKey, request.type) != kFleetDbSuccess)
        request.type.Empty();
    if (m_database.GetObdiiKey(m_selectedKey, request.obdiiKey) != kFleetDbSuccess)
        request.obdiiKey.Empty();
    if (m_database.GetDiagnosticType(m_selectedKey, request.diagnosticType) != kFleetDbSuccess)
        request.diagnosticType = 0;
    RequestWorkerPidSet(request);
}

void VehicleManager::ApplyConnectionSettings()
{
    VehicleConnectionValues values;
    // Set ahead of the vehicle test, so that without a vehicle the worker still receives both
    // defaults.
    values.keepAliveIntervalMs = kDefaultKeepAliveIntervalMs;
    values.responseTimeoutMs = kDefaultObdiiResponseTimeoutMs;
    if (SelectedVehicleExists()) {
        // Each failed read keeps its default.
        uint32_t value = 0;
        bool flag = false;
        PString text;
        // value is shared by several reads and copied only after a success. If the keep-alive read
        // gives 2000 and the time-out read then fails, responseTimeoutMs keeps its default
        // whatever value still holds.
        if (m_database.GetIsoKwpKeepAliveInterval(m_selectedKey, value) == kFleetDbSuccess)
            values.keepAliveIntervalMs = value;
        if (m_database.GetObdiiResponseTimeout(m_selectedKey, value) == kFleetDbSuccess)
            values.responseTimeoutMs = value;
        if (m_database.GetPrimaryEcuAddress(m_selectedKey, value) == kFleetDbSuccess)
            values.primaryEcuAddress = value;
        if (m_database.GetDisableMode09Support(m_selectedKey, flag) == kFleetDbSuccess)
            values.disableMode09Support = flag;
        if (m_database.GetMinimumBusIdleTime(m_selectedKey, value) == kFleetDbSuccess)
            values.minimumBusIdleTime = value;
        if (m_database.GetPidStateData(m_selectedKey, text) == kFleetDbSuccess)
            values.pidStateData = text;
    }
    ApplyWorkerVehicleConnection(values);
}

void VehicleManager::ReloadVehicleSettings()
{
    // Without a selected vehicle the list stays as constructed and is still applied to the worker.
    VehicleSettingsList settings;
    if (m_selectedKey != kNoVehicleKey)
        settings.Load(m_database, m_selectedKey);
    ApplyWorkerVehicleSettings(settings);
    RequestWorkerClearPidPrivateData();
    // Calling an empty std::function throws, so a manager without a notifier has to skip this.
    if (m_pagesNotifier)
        m_pagesNotifier();
}

// Stores the worker's present data under the key selected at the time of the call. SelectVehicle
// does not call this, so to keep the old vehicle's data a caller must do so before changing the
// selection.
void VehicleManager::SavePidStateData()
{
    if (!SelectedVehicleExists())
        return;
    m_database.QueueSetPidStateData(m_selectedKey, GetWorkerPidStateData());
}

FleetDbResult VehicleManager::TouchLastDiagnosticTime(uint32_t vehicleKey)
{
    return m_database.QueueSetLastDiagnosticTime(vehicleKey, static_cast<uint64_t>(GetSystemTimeMs()));
}

PString VehicleManager::FormatDiagnosticTime(uint64_t utcMs)
{
    if (utcMs == 0)
        return Tr(u"Never");
    // Whole seconds are enough, as the text stops at minutes. Values from 1 to 999 give 0 seconds
    // here and so show the start of 1970, not "Never".
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    // localtime_r fills the caller's own structure, not a shared static one, and returns null when
    // the year does not fit.
    if (!localtime_r(&seconds, &local))
        return Tr(u"Never");
    char text[64];
    // strftime returns 0 if the text does not fit, which makes the result empty. Month name and
    // AM/PM mark follow the C locale.
    const size_t length = std::strftime(text, sizeof text, "%b %d %Y %I:%M %p", &local);
    return PString(wxString::FromUTF8(text, length));
}

PString VehicleManager::GetLastDiagnosticTimeText(uint32_t vehicleKey)
{
    // A failed read is turned into 0, so an unreadable time and a vehicle never diagnosed both
    // show as "Never".
    uint64_t time = 0;
    if (m_database.GetLastDiagnosticTime(vehicleKey, time) != kFleetDbSuccess)
        time = 0;
    return FormatDiagnosticTime(time);
}

PString VehicleManager::GetVehicleTitle(uint32_t vehicleKey, bool withOwnerName)
{
    PString year, make, model, type;
    // All four parts are required: the first failed read ends the test and gives the invalid
    // title. An owner name that cannot be read only drops the part in parentheses.
    if (m_database.GetYear(vehicleKey, year) != kFleetDbSuccess ||
        m_database.GetMake(vehicleKey, make) != kFleetDbSuccess ||
        m_database.GetModel(vehicleKey, model) != kFleetDbSuccess ||
        m_database.GetType(vehicleKey, type) != kFleetDbSuccess)
        return Tr(u"Invalid Vehicle");
    PString owner;
    if (withOwnerName && m_database.GetOwnerName(vehicleKey, owner) == kFleetDbSuccess)
        return PString::Format(Tr(u"%s %s %s %s (%s)").GetData(), year.GetData(), make.GetData(),
                               model.GetData(), type.GetData(), owner.GetData());
    return PString::Format(Tr(u"%s %s %s %s").GetData(), year.GetData(), make.GetData(),
                           model.GetData(), type.GetData());
}
