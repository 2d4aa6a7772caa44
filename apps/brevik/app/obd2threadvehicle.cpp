/*
 * Prepares the core for a vehicle and reports what the vehicle says about itself: VIN, parameter
 * set and on-board modules. LoadPidSet is the centre: it stops a running capture, selects the
 * vehicle, runs the loaders in turn and sums up their outcome in one event. Its loaders return
 * false on failure and leave the message to LoadPidSet. DetectVehicleInfo adds what it finds to
 * the module document sent with the request and sends the whole document back as text.
 */
#include "brevik/app/obd2thread.h"

#include <wx/intl.h>

#include "base/core/parraystring.h"
#include "base/core/pscopedlock.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/documents/statusdialogcontext.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/obdiiinternalapi.h"

namespace {

// The aux-input kinds whose parameters every parameter set carries, in this order.
const char16_t *const kAuxInputPidTypes[] = {u"Innovate MTS", u"AEM", u"TechEdge", u"PLX",
                                             u"Zeitronix", u"TempDAQ", u"EEPod"};

PString Translate(const char16_t *text)
{
    return PString(wxGetTranslation(WideToWxString(text)));
}

// The translation goes through %s, so a percent sign in it is not taken for a format.
void LogTranslatedError(const char16_t *text)
{
    LogError(u"%s", Translate(text).GetData());
}

// The event is cloned into the frame's queue and handled later, so events reach the frame in the
// order they were posted here; without a frame they are dropped.
void PostToMainFrame(const wxEvent &event)
{
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(event);
}

} // namespace

void Obd2Thread::ReadVin()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Retrieving VIN..."), false);
    PString vin;
    if (api->ReadVin(vin) == 0)
        LogInfo(Translate(u"VIN is %s\n").GetData(), vin.GetData());
    else
        vin.Empty(); // a failed read answers with an empty VIN, whatever the core left in it
    PostToMainFrame(ObdiiVinEvent(vin));
}

// A failed step clears the success flag but does not end the method. The remaining loaders still
// run, so the core may hold a partial set when the event reports failure.
void Obd2Thread::LoadPidSet(const ObdiiWorkerLoadPidSetEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Loading OBD-II Parameter Set..."), false);
    const PString year = request.GetYear();
    const PString make = request.GetMake();
    const PString model = request.GetModel();
    const PString type = request.GetType();
    const uint32_t diagnosticType = request.GetDiagnosticType();
    LogDebug(u"Selecting vehicle -- Year: %s Make: %s Model: %s Type: %s ObdiiKey: %s "
             u"DiagnosticType: 0x%08x\n",
             year.GetData(), make.GetData(), model.GetData(), type.GetData(),
             PString(request.GetObdiiKey()).GetData(), diagnosticType);

    // A running capture is stopped first; its logging-status event goes out before the answer.
    if (IsCaptureActive())
        StopLogCapture();

    PString key = request.GetObdiiKey();
    // The marker NO_OBDII_KEY is remembered as an empty key, but the local key keeps the marker.
    // It is therefore not empty below, the lookup is skipped and SelectVehicle receives the
    // marker.
    SetSelectedVehicleObdiiKey(key == u"NO_OBDII_KEY" ? PString() : key);
    // Only an empty key is looked up from year, make, model and type. A failed lookup clears
    // whatever was left in the key, and the selection goes on without one.
    if (key.IsEmpty() && api->GetObdiiKeyForVehicle(year, make, model, type, key) != kStatusSuccess)
        key.Empty();

    bool success = true;
    if (api->SelectVehicle(year, make, model, type, key, diagnosticType) != kStatusSuccess) {
        LogTranslatedError(u"ERROR: Failed to select vehicle!");
        success = false;
    }

    {
        // Covers the query and the storing of both lists, so code that takes the worker lock sees
        // ids and names change together. It is released before the loading starts.
        PScopedLock lock(GetObdiiWorkerLock());
        PArrayString ids;
        PArrayString names;
        if (api->GetDiagnosticSystemNames(ids, names) != kStatusSuccess) {
            LogTranslatedError(u"ERROR: Failed to get diagnostic system list!");
            success = false;
        } else {
            SetDiagnosticSystemLists(ids, names);
            LogDebug(u"Diagnostic System List for Selected Vehicle:");
            // Bounded by both counts, because the two lists are indexed as pairs: with 3 ids and 2
            // names, two pairs are logged.
            for (uint32_t i = 0; i < ids.GetCount() && i < names.GetCount(); ++i)
                LogDebug(u"System Id: %s System Name: %s", ids.GetAt(i)->GetData(),
                         names.GetAt(i)->GetData());
        }
    }

    if (api->LoadParameterSet() != 0) {
        LogTranslatedError(u"ERROR: Failed to load PID set!");
        success = false;
    }
    if (!LoadAuxInputPids()) {
        LogTranslatedError(u"ERROR: Failed to load aux input PIDs!");
        success = false;
    }
    if (!LoadSpecialPids()) {
        LogTranslatedError(u"ERROR: Failed to load special PIDs!");
        success = false;
    }
    if (!LoadCalcPids()) {
        LogTranslatedError(u"ERROR: Failed to load CALC PIDs!");
        success = false;
        // Passed on even when empty, since ReportCalcPidsProblem itself decides whether there is
        // something to tell.
        ReportCalcPidsProblem(api->GetCalcPidLoadProblem());
    }
    // With the switch off the call is skipped by the && and success stays as it was.
    if (GetEnable7ExPidsSwitch() && api->AddBuiltIn7Ex22FcxxPids() != kStatusSuccess) {
        LogTranslatedError(u"ERROR: Failed to load 7Ex_22_FCxx PIDs!");
        success = false;
    }

    // Neither reload changes the success flag.
    ReloadPidScripts();
    ReloadPluginPids();

    PArrayString manufacturers;
    // Fetched after a failure as well, so the event always comes with the list the core has at
    // this point.
    api->GetTroubleCodeManufacturerList(manufacturers);
    PostToMainFrame(ObdiiLoadVinBasedConfigEvent(success, manufacturers));
}

// Sends the problem as a plain wxThreadEvent, told apart by its id, since a single string is all
// it carries.
void Obd2Thread::ReportCalcPidsProblem(const PString &problem)
{
    // An archive that opened but held no parameter says nothing here: the trace tells of it.
    if (problem.IsEmpty())
        return;
    wxThreadEvent notice(wxEVT_THREAD, kObdiiCalcPidsProblemEventId);
    notice.SetString(problem.ToWxString());
    PostToMainFrame(notice);
}

// Tries every kind even after a failure: if AEM fails, TechEdge and the rest are still added, and
// the result is false.
bool Obd2Thread::LoadAuxInputPids()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return false;
    bool allLoaded = true;
    for (const char16_t *type : kAuxInputPidTypes) {
        if (api->AddAuxInputPids(PString(type)) != 0)
            allLoaded = false;
    }
    return allLoaded;
}

bool Obd2Thread::LoadSpecialPids()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    return api && api->AddBuiltInPids() == kStatusSuccess;
}

// Calculated parameters that are switched off count as loaded, so LoadPidSet reports no error. The
// switch is tested before the core is fetched.
bool Obd2Thread::LoadCalcPids()
{
    if (GetNoCalcPidsSwitch())
        return true;
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    return api && api->LoadCalcPids(PString(GetCompanyName())) == 0;
}

// Starts from the document in the request, so the findings are added to what it already holds. The
// modules are entered in a first pass and their data items in a second.
void Obd2Thread::DetectVehicleInfo(const ObdiiWorkerDetectVehicleInfoEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Detecting Vehicle Information..."), false);
    VehicleModuleInfo document;
    document.LoadFromText(request.GetModuleInfo());

    const uint32_t result = api->DetectEcuInformation();
    if (result != 0) {
        LogError(Translate(u"Failed to detect vehicle information! Error %u: %s\n").GetData(),
                 result, GetErrorText(result).GetData());
        // A failed detection ends with the log entry: no event is posted and the document is
        // discarded.
        return;
    }

    const uint32_t moduleCount = api->GetModuleCount();
    LogInfo(u"Detected %u on-board modules.\n", moduleCount);
    LogDebug(u"Modules found:\n");
    // Read once, so all modules of this run are entered with the same protocol.
    const uint32_t protocol = GetConnectedProtocolCode();
    for (uint32_t i = 0; i < moduleCount; ++i) {
        const uint32_t address = api->GetModule(i);
        PString name;
        // Names are asked for by index, whereas the information items further down are asked for
        // by module address.
        api->GetModuleName(name, i);
        LogDebug(u"Module address $%02X - %s\n", address, name.GetData());
        document.AddEcu(address, name, protocol);
    }

    LogDebug(u"Module information:\n");
    for (uint32_t i = 0; i < moduleCount; ++i) {
        const uint32_t address = api->GetModule(i);
        const uint32_t itemCount = api->GetModuleInfoCount(address);
        for (uint32_t item = 0; item < itemCount; ++item) {
            uint32_t dataType = 0;
            PString dataName;
            PString dataValue;
            // An item that cannot be read is left out and the loop goes on, so a module may end up
            // with fewer items than itemCount.
            if (api->GetModuleInfoValue(address, item, dataType, dataName, dataValue) != kStatusSuccess)
                continue;
            LogDebug(u"$%02X: %s - %s (DataType: %u)\n", address, dataName.GetData(),
                     dataValue.GetData(), dataType);
            document.AddEcuData(address, dataType, dataName, dataValue);
        }
    }

    LogInfo(u"Finished detecting vehicle information.\n");
    // The diagnostic system counts as detected only if at least one module was found. The event
    // below goes out even with none.
    if (moduleCount > 0)
        document.AddDetectedSystem(GetConnectedDiagnosticSystem());

    const PString text = document.SaveToText();
    LogDebug(u"%s", text.GetData());
    PostToMainFrame(ObdiiVehicleInfoDetectedEvent(text));
}
