#include "brevik/obd2thread.h"

#include <thread>

#include <wx/intl.h>
#include <wx/utils.h>

#include "base/pstringconv.h"
#include "brevik/consolelog.h"
#include "brevik/mainframeaccess.h"
#include "brevik/obdiievents.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"

namespace {

// The request as the class its type promises; null for an object of any other class, which is
// then left unserved like a request of an unknown type.
template <typename Request> const Request *As(const wxEvent &request)
{
    return dynamic_cast<const Request *>(&request);
}

// Compares the request's type with the request types in a fixed order and serves the first match.
// Requests of any other type are ignored.
void Dispatch(Obd2Thread &thread, const wxEvent &request)
{
    const wxEventType type = request.GetEventType();
    if (type == ObdiiWorkerOpenConnectionEventType) {
        if (auto *open = As<ObdiiWorkerOpenConnectionEvent>(request))
            thread.OpenObdiiConnectionWorker(*open);
    } else if (type == ObdiiWorkerCloseConnectionEventType) {
        thread.CloseConnection();
    } else if (type == ObdiiWorkerLoadPidSetEventType) {
        if (auto *load = As<ObdiiWorkerLoadPidSetEvent>(request))
            thread.LoadPidSet(*load);
    } else if (type == ObdiiWorkerStartLogCaptureEventType) {
        // Capture handlers: StartLogCapture (request).
    } else if (type == ObdiiWorkerStopLogCaptureEventType) {
        // Capture handlers: StopLogCapture.
    } else if (type == ObdiiWorkerPauseResumeLogCaptureEventType) {
        // Capture handlers: PauseResumeLogCapture (request).
    } else if (type == ObdiiWorkerRefreshLogCapturePidsEventType) {
        // Capture handlers: RefreshLogCapturePids.
    } else if (type == ObdiiWorkerScanTroubleCodesEventType) {
        // Trouble-code handlers: ScanTroubleCodes.
    } else if (type == ObdiiWorkerClearTroubleCodesEventType) {
        // Trouble-code handlers: ClearTroubleCodes.
    } else if (type == ObdiiWorkerGetMiscDtcInfoEventType) {
        // Trouble-code handlers: GetMiscDtcInfo.
    } else if (type == ObdiiWorkerLookupDtcDescriptionEventType) {
        // Trouble-code handlers: LookupDtcDescription (code text, manufacturer list).
    } else if (type == ObdiiWorkerGetParameterListEventType) {
        // Parameter handlers: GetParameterList.
    } else if (type == ObdiiWorkerSetParameterInfoEventType) {
        // Parameter handlers: SetParameterInfo (request).
    } else if (type == ObdiiWorkerPidInfoChangedEventType) {
        // Parameter handlers: PidInfoChanged (request).
    } else if (type == ObdiiWorkerDetectSupportedPidsEventType) {
        // Parameter handlers: DetectSupportedPids (request).
    } else if (type == ObdiiWorkerDetectVehicleInfoEventType) {
        if (auto *detect = As<ObdiiWorkerDetectVehicleInfoEvent>(request))
            thread.DetectVehicleInfo(*detect);
    } else if (type == ObdiiWorkerDetectT16EventType) {
        // T16 destination detection (data port).
    } else if (type == ObdiiWorkerGetFreezeFrameDataEventType) {
        // Diagnostics handlers: GetFreezeFrameData (request).
    } else if (type == ObdiiWorkerSendObdiiMessageEventType) {
        // Diagnostics handlers: SendObdiiMessage (request).
    } else if (type == ObdiiWorkerSendObdiiMessageJ1979EventType) {
        // Diagnostics handlers: SendObdiiMessageJ1979 (request).
    } else if (type == ObdiiWorkerGetMonitorStatusEventType) {
        // Diagnostics handlers: GetMonitorStatus.
    } else if (type == ObdiiWorkerTestPidScriptEventType) {
        // Diagnostics handlers: TestPidScript (request).
    } else if (type == ObdiiWorkerReloadPidScriptsEventType) {
        // Diagnostics handlers: ReloadPidScripts.
    } else if (type == ObdiiWorkerLoadPluginEventType) {
        // Diagnostics handlers: LoadPlugin (request).
    } else if (type == ObdiiWorkerUnloadPluginEventType) {
        // Diagnostics handlers: UnloadPlugin (request).
    } else if (type == ObdiiWorkerGetPluginListEventType) {
        // Diagnostics handlers: GetPluginList (request).
    } else if (type == ObdiiWorkerReloadPluginPidsEventType) {
        // Diagnostics handlers: ReloadPluginPids.
    } else if (type == ObdiiWorkerShowPluginSettingsDialogEventType) {
        // Diagnostics handlers: ShowPluginSettingsDialog (request).
    } else if (type == ObdiiWorkerGetO2SensorTestResultsEventType) {
        // Diagnostics handlers: GetO2SensorTestResults.
    } else if (type == ObdiiWorkerGetYearMakeModelListEventType) {
        // Diagnostics handlers: GetYearMakeModelList (request).
    } else if (type == ObdiiWorkerGetVehicleObdiiKeyEventType) {
        // Diagnostics handlers: GetVehicleObdiiKey (request).
    } else if (type == ObdiiWorkerReadVinEventType) {
        thread.ReadVin();
    } else if (type == ObdiiWorkerScanPidByUniqueIdEventType) {
        // Parameter scan by unique id (the layout of the scan-by-data-id request).
    } else if (type == ObdiiWorkerScanPidByDataIdEventType) {
        // Parameter handlers: ScanPidByDataId (request).
    } else if (type == ObdiiWorkerAuxInputDataImportEventType) {
        // Parameter handlers: AuxInputDataImport (request).
    } else if (type == ObdiiWorkerClearPidPrivateDataValuesEventType) {
        // Parameter handlers: ClearPidPrivateDataValues (request).
    } else if (type == ObdiiWorkerSetPidPrivateDataValuesEventType) {
        // Parameter handlers: SetPidPrivateDataValues (request).
    } else if (type == ObdiiWorkerClearPidPrivateDataEventType) {
        // Parameter handlers: ClearPidPrivateData (request).
    }
}

} // namespace

void Obd2Thread::RunRequestLoop()
{
    bool stop = false;
    while (!stop) {
        // The queue is drained completely before the core gets its next step.
        while (std::unique_ptr<wxEvent> request = PopRequest()) {
            if (request->GetEventType() == ObdiiWorkerStopThreadEventType) {
                // Requests queued behind the stop request are left for a later worker.
                stop = true;
                break;
            }
            Dispatch(*this, *request);
        }

        ObdiiInternalAPI *api = GetObdiiInternalAPI();
        if (api) {
            api->ObdiiWorker();
            // The core lost the vehicle while the worker still counts itself connected.
            if (IsObdiiConnected() && !api->IsConnected())
                CloseConnection();
        }
        // A running capture is stepped as often as the processor allows.
        Sleep(!IsCaptureActive() || IsCapturePaused());
    }
    if (IsObdiiConnected())
        CloseConnection();
}

std::unique_ptr<wxEvent> Obd2Thread::PopRequest()
{
    return PopObdiiWorkerRequest();
}

void Obd2Thread::Sleep(bool sleepOneMs)
{
    if (sleepOneMs)
        wxMilliSleep(1);
    else
        std::this_thread::yield();
}

PString Obd2Thread::GetErrorText(uint32_t code)
{
    return PString(wxGetTranslation(WideToWxString(ObdiiGetStatusText(code))));
}

void Obd2Thread::PostErrorMessage(const PString &message, const PString &title)
{
    wxEvtHandler *frame = GetMainFrame();
    if (!frame)
        return;
    ObdiiDisplayErrorMessageEvent event(message.ToWxString(), title.ToWxString());
    frame->AddPendingEvent(event);
}
