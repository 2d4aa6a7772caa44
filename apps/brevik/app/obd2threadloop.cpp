#include "brevik/app/obd2thread.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/intl.h>
#include <wx/utils.h>

#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiievents.h"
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
        if (auto *start = As<ObdiiWorkerStartLogCaptureEvent>(request))
            Obd2Thread::StartLogCapture(*start);
    } else if (type == ObdiiWorkerStopLogCaptureEventType) {
        Obd2Thread::StopLogCapture();
    } else if (type == ObdiiWorkerPauseResumeLogCaptureEventType) {
        if (auto *pause = As<ObdiiWorkerPauseResumeLogCaptureEvent>(request))
            Obd2Thread::PauseResumeLogCapture(*pause);
    } else if (type == ObdiiWorkerRefreshLogCapturePidsEventType) {
        Obd2Thread::RefreshLogCapturePids();
    } else if (type == ObdiiWorkerScanTroubleCodesEventType) {
        thread.ScanTroubleCodes();
    } else if (type == ObdiiWorkerClearTroubleCodesEventType) {
        thread.ClearTroubleCodes();
    } else if (type == ObdiiWorkerGetMiscDtcInfoEventType) {
        thread.GetMiscDtcInfo();
    } else if (type == ObdiiWorkerLookupDtcDescriptionEventType) {
        if (auto *lookup = As<ObdiiWorkerLookupDtcDescriptionEvent>(request))
            thread.LookupDtcDescription(*lookup);
    } else if (type == ObdiiWorkerGetParameterListEventType) {
        thread.GetParameterList();
    } else if (type == ObdiiWorkerSetParameterInfoEventType) {
        if (auto *set = As<ObdiiWorkerSetParameterInfoEvent>(request))
            thread.SetParameterInfo(*set);
    } else if (type == ObdiiWorkerPidInfoChangedEventType) {
        if (auto *changed = As<ObdiiWorkerPidInfoChangedEvent>(request))
            thread.PidInfoChanged(*changed);
    } else if (type == ObdiiWorkerDetectSupportedPidsEventType) {
        if (auto *detect = As<ObdiiWorkerDetectSupportedPidsEvent>(request))
            thread.DetectSupportedPids(*detect);
    } else if (type == ObdiiWorkerDetectVehicleInfoEventType) {
        if (auto *detect = As<ObdiiWorkerDetectVehicleInfoEvent>(request))
            thread.DetectVehicleInfo(*detect);
    } else if (type == ObdiiWorkerDetectT16EventType) {
        thread.DetectT16Interface();
    } else if (type == ObdiiWorkerGetFreezeFrameDataEventType) {
        if (auto *freeze = As<ObdiiWorkerGetFreezeFrameDataEvent>(request))
            thread.GetFreezeFrameData(*freeze);
    } else if (type == ObdiiWorkerSendObdiiMessageEventType) {
        if (auto *send = As<ObdiiWorkerSendObdiiMessageEvent>(request))
            thread.SendObdiiMessage(*send);
    } else if (type == ObdiiWorkerSendObdiiMessageJ1979EventType) {
        if (auto *send = As<ObdiiWorkerSendObdiiMessageJ1979Event>(request))
            thread.SendObdiiMessageJ1979(*send);
    } else if (type == ObdiiWorkerGetMonitorStatusEventType) {
        thread.GetMonitorStatus();
    } else if (type == ObdiiWorkerTestPidScriptEventType) {
        if (auto *test = As<ObdiiWorkerTestPidScriptEvent>(request))
            thread.TestPidScript(*test);
    } else if (type == ObdiiWorkerReloadPidScriptsEventType) {
        thread.ReloadPidScripts();
    } else if (type == ObdiiWorkerLoadPluginEventType) {
        if (auto *load = As<ObdiiWorkerLoadPluginEvent>(request))
            thread.LoadPlugin(*load);
    } else if (type == ObdiiWorkerUnloadPluginEventType) {
        if (auto *unload = As<ObdiiWorkerUnloadPluginEvent>(request))
            thread.UnloadPlugin(*unload);
    } else if (type == ObdiiWorkerGetPluginListEventType) {
        if (auto *list = As<ObdiiWorkerGetPluginListEvent>(request))
            thread.GetPluginList(*list);
    } else if (type == ObdiiWorkerReloadPluginPidsEventType) {
        thread.ReloadPluginPids();
    } else if (type == ObdiiWorkerShowPluginSettingsDialogEventType) {
        if (auto *show = As<ObdiiWorkerShowPluginSettingsDialogEvent>(request))
            thread.ShowPluginSettingsDialog(*show);
    } else if (type == ObdiiWorkerGetO2SensorTestResultsEventType) {
        thread.GetO2SensorTestResults();
    } else if (type == ObdiiWorkerGetYearMakeModelListEventType) {
        if (auto *list = As<ObdiiWorkerGetYearMakeModelListEvent>(request))
            thread.GetYearMakeModelList(*list);
    } else if (type == ObdiiWorkerGetVehicleObdiiKeyEventType) {
        if (auto *key = As<ObdiiWorkerGetVehicleObdiiKeyEvent>(request))
            thread.GetVehicleObdiiKey(*key);
    } else if (type == ObdiiWorkerReadVinEventType) {
        thread.ReadVin();
    } else if (type == ObdiiWorkerScanPidByUniqueIdEventType) {
        if (auto *scan = As<ObdiiWorkerScanPidByUniqueIdEvent>(request))
            thread.ScanPidByUniqueId(*scan);
    } else if (type == ObdiiWorkerScanPidByDataIdEventType) {
        if (auto *scan = As<ObdiiWorkerScanPidByDataIdEvent>(request))
            thread.ScanPidByDataId(*scan);
    } else if (type == ObdiiWorkerAuxInputDataImportEventType) {
        if (auto *import = As<ObdiiWorkerAuxInputDataImportEvent>(request))
            thread.AuxInputDataImport(*import);
    } else if (type == ObdiiWorkerClearPidPrivateDataValuesEventType) {
        if (auto *clear = As<ObdiiWorkerClearPidPrivateDataValuesEvent>(request))
            thread.ClearPidPrivateDataValues(*clear);
    } else if (type == ObdiiWorkerSetPidPrivateDataValuesEventType) {
        if (auto *set = As<ObdiiWorkerSetPidPrivateDataValuesEvent>(request))
            thread.SetPidPrivateDataValues(*set);
    } else if (type == ObdiiWorkerClearPidPrivateDataEventType) {
        if (auto *clear = As<ObdiiWorkerClearPidPrivateDataEvent>(request))
            thread.ClearPidPrivateData(*clear);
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

        const auto stepStarted = std::chrono::steady_clock::now();
        const uint64_t progressBefore = GetCaptureProgressCount();
        ObdiiInternalAPI *api = GetObdiiInternalAPI();
        if (api) {
            api->ObdiiWorker();
            // The core lost the vehicle while the worker still counts itself connected.
            if (IsObdiiConnected() && !api->IsConnected())
                CloseConnection();
        }
        // A frame finished sooner than the window's interval goes out once it is due.
        PostDueCapturedFrame();
        WaitAfterStep(std::chrono::steady_clock::now() - stepStarted,
                      GetCaptureProgressCount() != progressBefore);
    }
    if (IsObdiiConnected())
        CloseConnection();
}

std::unique_ptr<wxEvent> Obd2Thread::PopRequest()
{
    return PopObdiiWorkerRequest();
}

namespace {

std::atomic<uint64_t> g_loopTurns{0};
std::atomic<uint64_t> g_captureRests{0};

// Between steps the worker waits for a request, never spins: a running capture's step waits on
// the port for the answer it expects (within the core's worker time-out), so the next step
// follows at once. So does a step that handed on a value or ended a frame, however quick: the
// core ends its step at every frame boundary, and a rest there would cap a fast adapter at a
// frame per rest. A step that was over sooner and moved nothing on found nothing to wait for
// and rests briefly. Without a running capture the core's duties (keep-alives, pings, aux
// inputs) are timed in tens of milliseconds or more.
constexpr auto kStepThatWaited = std::chrono::milliseconds(1);
constexpr uint32_t kRestAfterShortStepMs = 5;
constexpr uint32_t kIdleWaitMs = 20;
// A single empty step between steps that moved the capture on is the core's own turn (a frame
// boundary, a parameter whose turn had not come) and the next step has work again: only the
// second empty step in a row rests, so that a fast adapter's capture does not stand for a rest
// many times a second. Touched by the worker thread only.
constexpr uint32_t kEmptyStepsBeforeRest = 2;
uint32_t g_emptySteps = 0;

} // namespace

uint64_t GetObdiiWorkerLoopTurnCount()
{
    return g_loopTurns.load();
}

uint64_t GetObdiiWorkerCaptureRestCount()
{
    return g_captureRests.load();
}

void Obd2Thread::WaitAfterStep(std::chrono::steady_clock::duration stepTime, bool advanced)
{
    ++g_loopTurns;
    if (IsCaptureActive() && !IsCapturePaused()) {
        if (advanced || stepTime >= kStepThatWaited) {
            g_emptySteps = 0;
            return;
        }
        if (++g_emptySteps < kEmptyStepsBeforeRest)
            return;
        ++g_captureRests;
        WaitForObdiiWorkerRequest(kRestAfterShortStepMs);
        return;
    }
    WaitForObdiiWorkerRequest(kIdleWaitMs);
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
