// The worker's capture handlers: start, stop, pause/resume and re-scope a capture through the
// core's logging operations, keep the worker's capture mode and scan-mode kind, and tell the main
// window how it went.
#include <wx/translation.h>

#include "base/core/parraystring.h"
#include "base/core/pclock.h"
#include "base/core/pscopedlock.h"
#include "base/text/pstring.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/pidfreshness.h"
#include "obdii/logfile/logfile.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiistatus.h"

namespace
{

PString Translate(const char16_t *text)
{
    return PString(wxGetTranslation(PString(text).ToWxString()));
}

const char16_t *StartLine(ObdiiCaptureMode mode)
{
    switch (mode) {
    case kObdiiCaptureRecording:
        return u"OBD-II data recording started.";
    case kObdiiCaptureMonitoring:
        return u"OBD-II data monitoring started.";
    case kObdiiCaptureTerminal:
        return u"OBD-II terminal started.";
    case kObdiiCaptureDynoPull:
        return u"OBD-II dyno pull started.";
    case kObdiiCaptureDragStripRun:
        return u"OBD-II drag strip run started.";
    case kObdiiCaptureDataImport:
        return u"Data import started.";
    default:
        return u"OBD-II logging started.";
    }
}

// The terminal is no logging to the user: its end is named as its start is.
const char16_t *StopLine(ObdiiCaptureMode mode)
{
    return mode == kObdiiCaptureTerminal ? u"OBD-II terminal stopped." : u"OBD-II logging stopped.";
}

// The core's answer when no worker (and so no core facade) runs.

void LogCoreFailure(const char16_t *format, ObdiiStatus status)
{
    LogError(Translate(format).c_str(), unsigned(status), Obd2Thread::GetErrorText(status).c_str());
}

void PostLoggingStatus(int32_t status)
{
    Obd2Thread::NotifyLoggingStatus(GetMainFrame(), ObdiiLoggingStatusEvent(status));
}

} // namespace

void Obd2Thread::NotifyLoggingStatus(wxEvtHandler *mainFrame, const ObdiiLoggingStatusEvent &event)
{
    if (mainFrame)
        mainFrame->AddPendingEvent(event);
}

void Obd2Thread::StartLogCapture(const ObdiiWorkerStartLogCaptureEvent &request)
{
    StartLogCapture(GetObdiiInternalAPI(), request);
}

void Obd2Thread::StopLogCapture()
{
    StopLogCapture(GetObdiiInternalAPI());
}

void Obd2Thread::PauseResumeLogCapture(const ObdiiWorkerPauseResumeLogCaptureEvent &request)
{
    PauseResumeLogCapture(GetObdiiInternalAPI(), request);
}

void Obd2Thread::RefreshLogCapturePids()
{
    RefreshLogCapturePids(GetObdiiInternalAPI());
}

void Obd2Thread::StartLogCapture(ObdiiInternalAPI *api,
                                 const ObdiiWorkerStartLogCaptureEvent &request)
{
    PScopedLock lock(GetObdiiWorkerLock());
    if (GetCaptureMode() != kObdiiCaptureIdle)
        return;
    ObdiiCaptureMode mode = ObdiiCaptureMode(request.GetCaptureMode());
    if (mode == kObdiiCaptureIdle) {
        // Started, the core would log while the worker counts itself idle, and no stop request
        // could ever end the capture.
        PostLoggingStatus(kObdiiLoggingStatusStartFailed);
        return;
    }
    // The GUI's data import may have claimed the mode since the look above.
    if (!ClaimCaptureMode(mode))
        return;
    SetScanModeKind(request.GetScanModeKind());

    PArrayString pids(request.GetPids());
    ObdiiStatus status = api ? api->LoggingStart(uint32_t(request.GetScanModeKind()), pids, true)
                             : ObdiiStatus{kStatusNotInitialized};
    if (status != 0) {
        SetCaptureMode(kObdiiCaptureIdle);
        SetScanModeKind(0);
        LogCoreFailure(u"Failed to initialize OBD-II data logger! Error %u: %s", status);
        // Whoever asked for the capture must learn that it did not start.
        PostLoggingStatus(kObdiiLoggingStatusStartFailed);
        return;
    }
    SetCaptureStartTime(int64_t(api->GetLoggingStartTime()));
    CapturePidFreshness().Reset();
    LogInfo(u"%s", Translate(StartLine(mode)).c_str());
    // Only a capture that stores frames starts the log's clock: monitoring after a recording
    // must not move the start of the frames already recorded.
    if (mode == kObdiiCaptureRecording || mode == kObdiiCaptureDataImport)
        LogFileSetStartTime(uint64_t(LocalTimeMsToUtc(int64_t(api->GetLoggingStartTime()))));
    PostLoggingStatus(kObdiiLoggingStatusStarted);
}

void Obd2Thread::StopLogCapture(ObdiiInternalAPI *api)
{
    PScopedLock lock(GetObdiiWorkerLock());
    // The GUI's data import is no capture of the core's: only the import ends its claim.
    const ObdiiCaptureMode stopped = EndCaptureMode();
    if (stopped == kObdiiCaptureIdle)
        return;
    ObdiiStatus status = api ? api->LoggingStop() : ObdiiStatus{kStatusNotInitialized};
    SetCaptureStartTime(0);
    CapturePidFreshness().Reset();
    // A connection that was given up (a reconnection cancelled) took the capture with it: the
    // core's logging is over, there was just no interface left to tell.
    if (status == kStatusInterfaceNotConnected)
        status = kStatusSuccess;
    if (status != 0)
        LogCoreFailure(u"Failed to stop OBD-II logging! Error %u: %s", status);
    else
        LogInfo(u"%s", Translate(StopLine(stopped)).c_str());
    // A frame the stop cut short is stored now, so the log shows every frame a save writes.
    if (stopped == kObdiiCaptureRecording || stopped == kObdiiCaptureDataImport)
        LogFileFinishOpenFrame();
    // Always: the GUI must leave its capturing state even when the core complained.
    PostLoggingStatus(kObdiiLoggingStatusStopped);
}

void Obd2Thread::PauseResumeLogCapture(ObdiiInternalAPI *api,
                                       const ObdiiWorkerPauseResumeLogCaptureEvent &request)
{
    PScopedLock lock(GetObdiiWorkerLock());
    if (request.GetPause()) {
        ObdiiStatus status = api ? api->LoggingPause() : ObdiiStatus{kStatusNotInitialized};
        if (status != 0) {
            LogCoreFailure(u"Failed to pause OBD-II logging! Error %u: %s", status);
            return;
        }
        LogInfo(u"%s", Translate(u"OBD-II logging paused.").c_str());
        PostLoggingStatus(kObdiiLoggingStatusPaused);
        return;
    }
    ObdiiStatus status = api ? api->LoggingResume() : ObdiiStatus{kStatusNotInitialized};
    if (status != 0) {
        LogCoreFailure(u"Failed to resume OBD-II logging! Error %u: %s", status);
        return;
    }
    CapturePidFreshness().ForgiveSilence(CapturePidFreshness().NowMs());
    LogInfo(u"%s", Translate(u"OBD-II logging resumed.").c_str());
    PostLoggingStatus(kObdiiLoggingStatusResumed);
}

void Obd2Thread::RefreshLogCapturePids(ObdiiInternalAPI *api)
{
    ObdiiCaptureMode mode = GetCaptureMode();
    if (mode != kObdiiCaptureRecording && mode != kObdiiCaptureMonitoring)
        return;
    uint64_t startTime = api ? api->GetLoggingStartTime() : 0;
    ObdiiStatus status = api ? api->LoggingStop() : ObdiiStatus{kStatusNotInitialized};
    if (status == 0) {
        PArrayString pids = GetSelectedCapturePids();
        status = api->LoggingStart(uint32_t(GetScanModeKind()), pids, false);
        if (status == 0) {
            api->SetLoggingStartTime(startTime);
            SetCaptureStartTime(int64_t(startTime));
            return;
        }
    }
    StoreCapturePaused(0);
    SetCaptureMode(kObdiiCaptureIdle);
    SetScanModeKind(0);
    SetCaptureStartTime(0);
    LogCoreFailure(u"Failed to restart OBD-II data logging! Error %u: %s", status);
    // The capture has ended; without this the GUI would go on showing it as running.
    PostLoggingStatus(kObdiiLoggingStatusStopped);
}
