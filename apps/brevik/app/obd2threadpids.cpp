/*
 * Request handlers for the OBD-II core's parameters: they apply settings, detect support, scan by
 * id, import auxiliary data and edit private data. Each handler first fetches the core and does
 * nothing, not even answer, when there is none. Results travel as queued events: most go to the
 * main frame, while the two scans answer the reply target named in their request. Settings take
 * two routes into the core, an XML document applied under its own lock and a PidConfigStore that
 * keeps single overrides. The import is the one handler here that claims the capture mode, and it
 * has to return it to idle.
 */
#include "brevik/app/obd2thread.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include <wx/intl.h>

#include "base/core/parray.h"
#include "base/core/pscopedlock.h"
#include "base/core/pstopwatch.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/replytoregistry.h"
#include "brevik/documents/statusdialogcontext.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/pids/vehiclepidinfo.h"

namespace {

// How often an import tells the GUI about its new frames.
constexpr uint32_t kImportProgressIntervalMs = 1000;

// Atomic so that it can be installed on one thread while another reads it. Null selects the
// default source in GetCurrentFrameIndex.
std::atomic<uint32_t (*)()> g_frameIndexSource{nullptr};

// wxGetTranslation returns the text itself when the catalog has no translation, so the English
// literal doubles as lookup key and fallback.
PString Translate(const char16_t *text)
{
    return PString(wxGetTranslation(WideToWxString(text)));
}

// AddPendingEvent only queues a clone and returns, so the caller neither waits for the frame nor
// has to keep the event alive. Without a main frame the event is dropped.
void PostToMainFrame(const wxEvent &event)
{
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(event);
}

// The import passes true for its periodic reports and false once, for the closing one.
void PostFrameCaptured(bool progressOnly)
{
    LogFrameCapturedEvent event(Obd2Thread::GetCurrentFrameIndex());
    event.SetProgressOnly(progressOnly);
    PostToMainFrame(event);
}

// A text of a fixed-width record field, which may fill its field without a terminator.
PString FixedText(const char16_t *field, size_t width)
{
    size_t length = 0;
    // The width test must come first: a field of 4 characters holding "ABCD" has no terminator,
    // and the loop stops at length 4 without reading field[4].
    while (length < width && field[length] != 0)
        ++length;
    // The temporary string supplies the terminator that the field itself may lack.
    return PString(std::u16string(field, length).c_str());
}

// Applies the document's parameter settings to the core, holding the document's lock meanwhile.
void ApplyPidSettings(ObdiiInternalAPI &api, VehiclePidInfo &document)
{
    // Held across the core's call as well, because the core works on the document's own XML
    // elements and not on a text made from them.
    PScopedLock lock(document.GetLock());
    api.ApplyPidInfoXml(document.GetXml(), document.GetPidSettingsElement());
}

} // namespace

void Obd2Thread::SetPidConfigStore(PidConfigStore *store)
{
    ::SetPidConfigStore(store);
}

void Obd2Thread::SetCurrentFrameIndexSource(uint32_t (*source)())
{
    // Passing null goes back to the application's log file.
    g_frameIndexSource.store(source);
}

// The frame the import has reached: the application's current log file's, unless the log-file
// controller installed its own source.
int32_t Obd2Thread::GetCurrentFrameIndex()
{
    // Loaded once into a local, so the test and the call below use the same pointer even if
    // another thread replaces the source in between.
    uint32_t (*source)() = g_frameIndexSource.load();
    return static_cast<int32_t>(source ? source() : LogFileGetCurrentFrameIndex());
}

// Answers with a snapshot of all parameter records. A count of 0 still posts an event, with an
// empty array.
void Obd2Thread::GetParameterList()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const uint32_t count = api->GetParameterCount();
    // Shared ownership lets the queued event keep the records after this method has returned; the
    // array form makes the last owner release them with delete[].
    std::shared_ptr<ObdiiPidInfoRecord[]> records(new ObdiiPidInfoRecord[count]);
    for (uint32_t i = 0; i < count; ++i) {
        // Zeroed first, so a field the core leaves unfilled reads as 0 or as empty text instead of
        // stray memory.
        std::memset(&records[i], 0, sizeof(ObdiiPidInfoRecord));
        api->GetParameterInfoByIndex(i, records[i]);
    }
    // The count travels beside the array because a shared_ptr to an array does not know its
    // length.
    PostToMainFrame(ObdiiGetParameterListEvent(records, static_cast<int32_t>(count)));
}

// The core gets the change first and in any case; the store then remembers unit system and
// priority, which PidInfoChanged can apply again later.
void Obd2Thread::SetParameterInfo(const ObdiiWorkerSetParameterInfoEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const ObdiiPidInfoRecord &record = request.GetInfo();
    api->SetParameterInfo(record);
    PidConfigStore *store = GetPidConfigStore();
    if (!store)
        return;
    PidConfigEntry entry;
    // The width is counted in characters, not bytes: a field of 64 bytes is 32 char16_t wide.
    entry.UniqueId = FixedText(record.UniqueId, sizeof record.UniqueId / sizeof(char16_t));
    entry.UnitSystem = record.UnitSystem;
    entry.Priority = record.Priority;
    store->SetPidConfig(entry);
}


// The two flags are independent and either part may run alone. With both set, the XML goes in
// first, so the stored entries have the last word on unit system and priority.
void Obd2Thread::PidInfoChanged(const ObdiiWorkerPidInfoChangedEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    if (request.GetApplyXml()) {
        VehiclePidInfo document;
        document.LoadFromText(request.GetPidInfo());
        LogTrace(u"PID information has changed! Dumping new XML PID info string:\n");
        // Passed as an argument to %s, since a percent sign inside the XML would otherwise be read
        // as a format.
        LogTrace(u"%s", request.GetPidInfo().GetData());
        ApplyPidSettings(*api, document);
    }
    if (!request.GetApplySelection())
        return;
    PidConfigStore *store = GetPidConfigStore();
    if (!store)
        return;
    const uint32_t count = store->GetPidConfigCount();
    for (uint32_t i = 0; i < count; ++i) {
        const PidConfigEntry entry = store->GetPidConfig(i);
        // An id the core does not know (400) is simply skipped.
        if (api->SetPidUnitSystem(entry.UniqueId, entry.UnitSystem) != kStatusSuccess)
            continue;
        // Priority 0 means that the entry has none to apply: the unit system above is still set,
        // but the core's priority stays as it is.
        if (entry.Priority != 0)
            api->SetPidPriority(entry.UniqueId, entry.Priority);
    }
}

// Applies the request's settings, lets the core validate, then writes the findings into the same
// document. The completed event goes out after a cancel too, so the receiver is always told that
// the run has ended.
void Obd2Thread::DetectSupportedPids(const ObdiiWorkerDetectSupportedPidsEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Detecting Supported PIDs..."), 100, 0, true);
    const int32_t mode = request.GetValidationMode();
    // The mode is only named for the log here. An unknown value is not refused but handed on to
    // the core.
    if (mode == 1)
        LogDebug(u"Validation mode is: Normal");
    else if (mode == 2)
        LogDebug(u"Validation mode is: Aggressive");
    else
        LogDebug(u"Validation mode is: Unknown (%d)", mode);

    VehiclePidInfo document;
    document.LoadFromText(request.GetPidInfo());
    ApplyPidSettings(*api, document);

    // The core gets the dialog context for the run, and the same object tells afterwards whether
    // the user cancelled.
    api->ValidatePids(static_cast<uint32_t>(mode), &scope);

    // After a cancel neither the validated system nor the core's findings enter the document, so a
    // partial run is not recorded as a complete one.
    if (scope.IsCancelRequested()) {
        LogDebug(u"Supported PID detection was cancelled.");
    } else {
        LogDebug(u"Supported PID detection is finished.");
        document.AddValidatedSystem(GetConnectedDiagnosticSystem());
        // Ends with this block, so the lock is already released when SaveToText runs below.
        PScopedLock lock(document.GetLock());
        api->UpdatePidInfoXml(document.GetXml(), document.GetPidSettingsElement());
    }
    PostToMainFrame(ObdiiPidValidationCompletedEvent(document.SaveToText()));
}

// Scans the ids one after another; a failed id does not stop the rest. The answer is a single
// event after the last id, also for an empty list.
void Obd2Thread::ScanPidByDataId(const ObdiiWorkerScanPidByDataIdEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    // Created only when the request has a status text, yet owned out here so that it lasts until
    // the method returns.
    std::unique_ptr<StatusDialogContext> scope;
    if (!request.GetStatusText().IsEmpty())
        scope = std::make_unique<StatusDialogContext>(PString(request.GetStatusText()), false);

    const wxArrayString &ids = request.GetIds();
    LogDebug(u"Obd2Thread::ScanPidByDataId() Scanning %u PIDS", static_cast<uint32_t>(ids.size()));
    ObdiiPidValueArray values;
    wxArrayString scannedIds;
    PArrayBool succeeded;
    PArrayUint32 statuses;
    for (const wxString &id : ids) {
        const PString dataId(id);
        LogDebug(u"Obd2Thread::ScanPidByDataId() Scanning PID UNIQUE_ID = %s", dataId.GetData());
        // Fresh for each id, so a failed scan cannot carry the previous id's reading.
        ObdiiPidValue value;
        const uint32_t result = api->ScanPidByDataId(dataId, value);
        if (result == 0)
            LogDebug(u"Obd2Thread::ScanPidByDataId() Successful! (%s)", dataId.GetData());
        else
            LogDebug(u"Obd2Thread::ScanPidByDataId() Failed! Status = %u (%s)", result,
                     dataId.GetData());
        // The four arrays run in parallel, so failures must add their entry too. With ids A, B, C
        // and B failing, succeeded is true, false, true and index 2 still means C in every array.
        values.Add(value);
        scannedIds.Add(id);
        succeeded.Add(result == 0);
        statuses.Add(result);
    }
    ReplyToRegistry::QueueTo(request.GetReplyTo(),
                             ObdiiPidValueByDataIdEvent(values, scannedIds, succeeded, statuses));
}

// Works like ScanPidByDataId, but the answer holds only values and success flags. The receiver
// matches them to the ids of its request by position, and the status codes go to the log alone.
void Obd2Thread::ScanPidByUniqueId(const ObdiiWorkerScanPidByUniqueIdEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    std::unique_ptr<StatusDialogContext> scope;
    if (!request.GetStatusText().IsEmpty())
        scope = std::make_unique<StatusDialogContext>(PString(request.GetStatusText()), false);

    const wxArrayString &ids = request.GetIds();
    LogDebug(u"Obd2Thread::ScanPidByUniqueId() Scanning %u PIDS",
             static_cast<uint32_t>(ids.size()));
    ObdiiPidValueArray values;
    PArrayBool succeeded;
    for (const wxString &id : ids) {
        const PString uniqueId(id);
        LogDebug(u"Obd2Thread::ScanPidByUniqueId() Scanning PID UNIQUE_ID = %s",
                 uniqueId.GetData());
        ObdiiPidValue value;
        // The false asks for the current value; GetMiscDtcInfo passes true where it wants the one
        // stored in a freeze frame.
        const uint32_t result = api->ScanPidByUniqueId(uniqueId, value, false, 0);
        if (result == kStatusSuccess)
            LogDebug(u"Obd2Thread::ScanPidByUniqueId() Successful! (%s)", uniqueId.GetData());
        else
            LogDebug(u"Obd2Thread::ScanPidByUniqueId() Failed! Status = %u (%s)", result,
                     uniqueId.GetData());
        values.Add(value);
        succeeded.Add(result == kStatusSuccess);
    }
    ReplyToRegistry::QueueTo(request.GetReplyTo(), ObdiiPidValueByUniqueIdEvent(values, succeeded));
}

// Runs the whole import before returning: claim the capture mode, open, read until done, close, go
// back to idle. Every exit after a successful claim has to give the mode back.
void Obd2Thread::AuxInputDataImport(const ObdiiWorkerAuxInputDataImportEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Importing Data..."), true);
    PStopwatch stopwatch;

    // The import runs as a capture of its own; it must not take over a running one. The check
    // and the claim of the capture mode are one step.
    if (!ClaimCaptureMode(kObdiiCaptureDataImport)) {
        const PString reason = Translate(u"A capture is running. Stop it before importing data.");
        LogInfo(Translate(u"Data import failed!").GetData());
        LogError(u"%s", reason.GetData());
        PostErrorMessage(PString(wxString::Format(wxGetTranslation("Data import failed!\n\n%s"),
                                                  reason.ToWxString())),
                         Translate(u"Error"));
        return;
    }

    const uint32_t result = api->AuxInputImportOpen(PString(request.GetDataPort()),
                                                    PString(request.GetAuxInputType()), &scope);
    // The claim succeeded above, so it is undone here; otherwise the mode would keep refusing
    // later imports. The inner block releases the worker lock before the error is logged and
    // posted.
    if (result != 0) {
        {
            PScopedLock lock(GetObdiiWorkerLock());
            SetCaptureMode(kObdiiCaptureIdle);
        }
        const PString errorText = GetErrorText(result);
        LogInfo(Translate(u"Data import failed!").GetData());
        LogError(u"%s", errorText.GetData());
        PostErrorMessage(PString(wxString::Format(wxGetTranslation("Data import failed!\n\n%s"),
                                                  errorText.ToWxString())),
                         Translate(u"Error"));
        return;
    }

    stopwatch.Start();
    while (!api->AuxInputImportIsDone()) {
        api->AuxInputImportRead(&scope);
        api->ObdiiWorker();
        Sleep(false);
        // The interval restarts at the moment of the report: if a slow pass ends at 1200 ms, one
        // event goes out then and the next is due 1000 ms later, with no catching up.
        if (stopwatch.Update() >= kImportProgressIntervalMs) {
            PostFrameCaptured(true);
            stopwatch.Restart();
        }
    }
    // Closed while the capture mode is still claimed, so no other import can start on a source
    // that is still open.
    api->AuxInputImportClose();
    LogInfo(Translate(u"Data import complete!").GetData());
    {
        PScopedLock lock(GetObdiiWorkerLock());
        SetCaptureMode(kObdiiCaptureIdle);
    }
    // Sent even if a progress event has just gone out, since this one alone marks the end, and
    // only after the mode is idle again.
    PostFrameCaptured(false);
}

// This and the two methods below hand the request to the core and post no answer, so the requester
// learns nothing of the outcome.
void Obd2Thread::ClearPidPrivateDataValues(const ObdiiWorkerClearPidPrivateDataValuesEvent &request)
{
    if (ObdiiInternalAPI *api = GetObdiiInternalAPI())
        api->ClearPidPrivateDataValues(PString(request.GetNames()), PString(request.GetUniqueId()));
}

void Obd2Thread::SetPidPrivateDataValues(const ObdiiWorkerSetPidPrivateDataValuesEvent &request)
{
    if (ObdiiInternalAPI *api = GetObdiiInternalAPI())
        api->SetPidPrivateDataValues(PString(request.GetNames()), PString(request.GetValue()));
}

void Obd2Thread::ClearPidPrivateData(const ObdiiWorkerClearPidPrivateDataEvent &request)
{
    if (ObdiiInternalAPI *api = GetObdiiInternalAPI())
        api->ClearPidPrivateData(static_cast<uint32_t>(request.GetLevel()));
}
