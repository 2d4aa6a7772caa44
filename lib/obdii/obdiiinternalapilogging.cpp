// The facade's data-logging operations: one capture (the instance's scan mode) with the aux
// inputs, the device-side logging of interfaces without standard messaging and the plug-ins
// started, paused, resumed and stopped beside it.
#include "obdii/obdiiinternalapi.h"

#include <memory>

#include "base/core/pscopedlock.h"
#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/plugins/obdiiplugin.h"
#include "obdii/plugins/obdiipluginlist.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

// The level of private data values that live for one capture.
constexpr uint32_t kCapturePersistenceLevel = 0;

} // namespace

void ObdiiInternalAPI::ForgetAwaitedAnswer()
{
    // The capture's last request may still be unanswered; nothing reads its answer now until
    // the next exchange, and the silence watch must not take that for a lost adapter.
    if (ObdiiInterface *interface = m_instance.GetInterface())
        interface->ForgetAwaitedAnswer();
}

// A missing interface answers false, so after a true answer the caller may use the interface
// pointer without a null check of its own, as LoggingStart and LoggingStop do.
bool ObdiiInternalAPI::UsesDeviceLogging()
{
    ObdiiInterface *interface = m_instance.GetInterface();
    return interface && !interface->SupportsStandardObdiiMessaging();
}

// Undoes a partial start in reverse order: plug-ins, device, aux inputs, then the capture itself.
// Each argument covers only what started successfully; the part whose start failed is not stopped
// here. The caller must hold the facade's lock.
void ObdiiInternalAPI::AbandonLoggingStart(uint32_t auxInputsStarted, bool deviceLoggingStarted,
                                           uint32_t pluginsStarted)
{
    StopPluginLogging(pluginsStarted);
    if (deviceLoggingStarted && m_instance.GetInterface())
        m_instance.GetInterface()->StopDeviceLogging();
    // Counts down with i - 1 because the index is unsigned. If aux input 2 failed to start,
    // auxInputsStarted is 2 and inputs 1 and 0 are stopped.
    for (uint32_t i = auxInputsStarted; i > 0; --i)
        m_instance.GetAuxInput(i - 1)->LoggingStop();
    // The capture may have opened a frame already; its stopping state closes it.
    if (ObdiiScanMode *scanMode = m_instance.GetScanMode())
        scanMode->Stop();
    // Without this the next LoggingStart would be refused as already started.
    m_instance.SetScanMode(nullptr);
    PublishLoggingState();
}

// Call under the lock after each change of the scan mode or its start time, or the lock-free
// getters keep answering with the old state.
void ObdiiInternalAPI::PublishLoggingState()
{
    ObdiiScanMode *scanMode = m_instance.GetScanMode();
    // The time goes first, so a thread that sees logging turn true already finds the start time of
    // that capture. The two values are separate atomics, not one snapshot.
    m_publishedStartTime.store(scanMode ? scanMode->GetStartTime() : 0);
    m_publishedLogging.store(scanMode != nullptr);
}

ObdiiStatus ObdiiInternalAPI::LoggingStart(uint32_t scanModeKind, const PArrayString &uniqueIds,
                                           bool clearPrivateData)
{
    PScopedLock lock(Lock());
    // A copy, because the list grows below while the caller's stays as it was.
    PArrayString working(uniqueIds);
    if (!m_instance.GetVehicleSelection()->IsVehicleSelected())
        return kStatusNoVehicleSelected;
    if (!m_instance.GetInterface())
        return kStatusInterfaceNotConnected;
    if (m_instance.GetScanMode())
        return kStatusLoggingAlreadyStarted;

    // Parameters added here are walked in turn, so what they require is logged too.
    ObdiiPidList *list = m_instance.GetPidList();
    // The count is read again on each pass, so added entries get their turn. If A requires B and B
    // requires C, the list grows from A to A, B and then A, B, C. Parameters that require each
    // other still end the loop, since an id already listed is not added again.
    for (uint32_t i = 0; i < working.GetCount(); ++i) {
        // Copied rather than referenced, because the text is still needed in the trace after Add
        // has changed the array.
        PString uniqueId = *working.GetAt(i);
        ObdiiPid *pid = list->FindPidByUniqueId(uniqueId);
        // An id without a parameter is skipped here but stays in the list handed to the capture.
        if (!pid)
            continue;
        // A failed search for requirements does not fail the start; the parameter is then logged
        // without additions.
        if (pid->FindRequiredPids() == kStatusSuccess) {
            PArrayString required(pid->GetRequiredPids());
            for (uint32_t r = 0; r < required.GetCount(); ++r) {
                const PString &requiredId = *required.GetAt(r);
                if (working.Find(requiredId, nullptr, false))
                    continue;
                working.Add(requiredId);
                ObdiiTracePrint(kObdiiTraceInfo,
                                u"Automatically data logging PID %s which is required by PID %s.",
                                requiredId.c_str(), uniqueId.c_str());
            }
        }
        if (clearPrivateData)
            pid->ClearDataValuesOfLevel(kCapturePersistenceLevel);
    }
    // The loop adds only ids it did not find, so duplicates left here come from the caller's own
    // list.
    working.RemoveDuplicates(false);

    std::unique_ptr<ObdiiScanMode> created = CreateObdiiScanMode(&m_instance, scanModeKind);
    if (!created)
        return kStatusUnsupportedScanMode;
    // The instance takes ownership in the next step and leaves created empty, so the plain pointer
    // is taken first. It is valid only until the scan mode is replaced or dropped.
    ObdiiScanMode *scanMode = created.get();
    m_instance.SetScanMode(std::move(created));
    ObdiiStatus status = scanMode->Start(working);
    // Nothing has been published or started beside the capture yet, so dropping the scan mode is
    // enough and AbandonLoggingStart is not needed.
    if (status != kStatusSuccess) {
        m_instance.SetScanMode(nullptr);
        return status;
    }
    PublishLoggingState();

    // A start that fails part-way stops again whatever it had started, so that no aux input,
    // device or plug-in is left logging without a capture.
    uint32_t auxCount = m_instance.GetAuxInputCount();
    for (uint32_t i = 0; i < auxCount; ++i) {
        status = m_instance.GetAuxInput(i)->LoggingStart();
        if (status != kStatusSuccess) {
            // The index of the failing input equals the number of inputs started before it.
            AbandonLoggingStart(i, false, 0);
            return status;
        }
    }
    bool deviceLogging = UsesDeviceLogging();
    if (deviceLogging) {
        status = m_instance.GetInterface()->StartDeviceLogging(working);
        if (status != kStatusSuccess) {
            AbandonLoggingStart(auxCount, false, 0);
            return status;
        }
    }
    uint32_t pluginsStarted = 0;
    // Plug-ins, like the device, receive the extended list, including the required parameters
    // added above.
    status = StartPluginLogging(working, pluginsStarted);
    if (status != kStatusSuccess) {
        AbandonLoggingStart(auxCount, deviceLogging, pluginsStarted);
        return status;
    }
    return kStatusSuccess;
}

bool ObdiiInternalAPI::IsLoggingStarted()
{
    return m_publishedLogging.load();
}

ObdiiStatus ObdiiInternalAPI::LoggingStop()
{
    PScopedLock lock(Lock());
    ObdiiScanMode *scanMode = m_instance.GetScanMode();
    if (!scanMode)
        return kStatusLoggingNotStarted;
    ObdiiStatus status = scanMode->Stop();
    // The capture is dropped and published as ended before its companions stop, so
    // IsLoggingStarted already answers false while they do. scanMode must not be used from here
    // on.
    m_instance.SetScanMode(nullptr);
    PublishLoggingState();
    ForgetAwaitedAnswer();
    for (uint32_t i = 0; i < m_instance.GetAuxInputCount(); ++i)
        status = m_instance.GetAuxInput(i)->LoggingStop();
    // The connection may have closed during the capture; then there is no device to stop.
    if (UsesDeviceLogging())
        status = m_instance.GetInterface()->StopDeviceLogging();
    // Kept apart from status because the step resets its result to success even when there is no
    // plug-in, which would otherwise replace the status gathered so far.
    ObdiiStatus pluginStatus = kStatusSuccess;
    if (RunPluginLoggingStep(kPluginLoggingStop, pluginStatus))
        status = pluginStatus;
    return status;
}

// The scan mode stays installed, so a paused capture still counts as started: IsLoggingStarted
// stays true and a new LoggingStart is refused.
ObdiiStatus ObdiiInternalAPI::LoggingPause()
{
    PScopedLock lock(Lock());
    ObdiiScanMode *scanMode = m_instance.GetScanMode();
    if (!scanMode)
        return kStatusLoggingNotStarted;
    ObdiiStatus status = scanMode->Pause();
    if (status != kStatusSuccess)
        return status;
    ForgetAwaitedAnswer();
    for (uint32_t i = 0; i < m_instance.GetAuxInputCount(); ++i) {
        status = m_instance.GetAuxInput(i)->LoggingPause();
        if (status != kStatusSuccess)
            return status;
    }
    ObdiiStatus pluginStatus = kStatusSuccess;
    // The return value can be ignored, since without plug-ins pluginStatus is success.
    RunPluginLoggingStep(kPluginLoggingPause, pluginStatus);
    return pluginStatus;
}

ObdiiStatus ObdiiInternalAPI::LoggingResume()
{
    PScopedLock lock(Lock());
    ObdiiScanMode *scanMode = m_instance.GetScanMode();
    if (!scanMode)
        return kStatusLoggingNotStarted;
    // A capture that cannot resume reports it, whatever the aux inputs answer.
    ObdiiStatus status = scanMode->Resume();
    if (status != kStatusSuccess)
        return status;
    for (uint32_t i = 0; i < m_instance.GetAuxInputCount(); ++i) {
        status = m_instance.GetAuxInput(i)->LoggingResume();
        if (status != kStatusSuccess)
            return status;
    }
    ObdiiStatus pluginStatus = kStatusSuccess;
    RunPluginLoggingStep(kPluginLoggingResume, pluginStatus);
    return pluginStatus;
}

uint64_t ObdiiInternalAPI::GetLoggingStartTime()
{
    return m_publishedStartTime.load();
}

void ObdiiInternalAPI::SetLoggingStartTime(uint64_t time)
{
    PScopedLock lock(Lock());
    if (ObdiiScanMode *scanMode = m_instance.GetScanMode())
        scanMode->SetStartTime(time);
    // Without a capture the given time is not kept, and 0 is published.
    PublishLoggingState();
}

// ---------------------------------------------------------------- plug-ins

ObdiiStatus ObdiiInternalAPI::StartPluginLogging(const PArrayString &uniqueIds, uint32_t &started)
{
    ObdiiPluginList *plugins = m_instance.GetPluginList();
    // started serves as both index and count: if plug-in 2 fails, it stays at 2, and the caller
    // has plug-ins 1 and 0 to stop.
    for (started = 0; started < plugins->GetCount(); ++started) {
        ObdiiStatus status = plugins->GetPlugin(started)->LoggingStart(uniqueIds);
        if (status != kStatusSuccess)
            return status;
    }
    return kStatusSuccess;
}

void ObdiiInternalAPI::StopPluginLogging(uint32_t count)
{
    ObdiiPluginList *plugins = m_instance.GetPluginList();
    // The count is limited to the present list: 3 with two plug-ins left stops 1 and then 0.
    for (uint32_t i = count < plugins->GetCount() ? count : plugins->GetCount(); i > 0; --i)
        plugins->GetPlugin(i - 1)->LoggingStop();
}

bool ObdiiInternalAPI::RunPluginLoggingStep(PluginLoggingStep step, ObdiiStatus &lastStatus)
{
    lastStatus = kStatusSuccess;
    ObdiiPluginList *plugins = m_instance.GetPluginList();
    // A failing plug-in does not end the loop, so the others still get the step.
    for (uint32_t i = 0; i < plugins->GetCount(); ++i) {
        ObdiiPlugin *plugin = plugins->GetPlugin(i);
        switch (step) {
        case kPluginLoggingStop:
            lastStatus = plugin->LoggingStop();
            break;
        case kPluginLoggingPause:
            lastStatus = plugin->LoggingPause();
            break;
        case kPluginLoggingResume:
            lastStatus = plugin->LoggingResume();
            break;
        }
    }
    return plugins->GetCount() > 0;
}
