#include "obdii/obdiiinternalapi.h"

#include "base/core/pscopedlock.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/interfaces/obdiiauxinput.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/scanmode/obdiiscanmode.h"

namespace {

// Failed pings in a row after which the vehicle counts as lost.
constexpr uint32_t kPingFailuresBeforeReconnect = 3;
constexpr uint32_t kReconnectPauseMs = 50;

constexpr uint32_t kInterfaceConnected = 1;
constexpr uint32_t kVehicleConnected = 2;
constexpr uint32_t kReconnecting = 4;
constexpr uint32_t kAllStatusBits = kInterfaceConnected | kVehicleConnected | kReconnecting;

} // namespace

uint32_t ObdiiInternalAPI::GetPingFailureCount()
{
    return m_publishedPingFailures.load();
}

void ObdiiInternalAPI::SetCancelCheck(ObdiiInstance::CancelCheck check)
{
    PScopedLock lock(Lock());
    m_instance.SetCancelCheck(std::move(check));
}

ObdiiStatus ObdiiInternalAPI::ObdiiWorker()
{
    PScopedLock lock(Lock());
    bool failed = false;
    ObdiiVehicleSelection *selection = m_instance.GetVehicleSelection();

    if (ObdiiInterface *interface = m_instance.GetInterface()) {
        if (interface->IsoKwpKeepAlive() != kStatusSuccess)
            failed = true;
        for (uint32_t i = 0; i < selection->GetDiagnosticSystemCount(); ++i) {
            if (selection->GetDiagnosticSystem(i)->KeepAliveSession() != kStatusSuccess)
                failed = true;
        }
    }

    ObdiiInterface *interface = m_instance.GetInterface();
    bool interfaceAnswers = false;
    bool pingFailed = false;
    // An adapter that has sent nothing since its answer was due is frozen or out of reach: it is
    // lost at once, as an unplugged one is, since asking it again would only wait out more
    // time-outs. Looked at before the vehicle ping and again after a failed one.
    auto adapterSilent = [&]() {
        if (!interface->IsAdapterSilent())
            return false;
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiInternalAPI::ObdiiWorker() The interface has stopped answering!");
        failed = true;
        pingFailed = true;
        m_pingFailureCount = kPingFailuresBeforeReconnect;
        return true;
    };
    if (!interface) {
        m_pingFailureCount = 0;
    } else if (adapterSilent()) {
        // Lost: handled below.
    } else if (interface->PingVehicle() == kStatusSuccess) {
        m_pingFailureCount = 0;
    } else if (!adapterSilent()) {
        failed = true;
        pingFailed = true;
        interfaceAnswers = interface->PingInterface() == kStatusSuccess;
        ++m_pingFailureCount;
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiInternalAPI::ObdiiWorker() Ping failed! Ping fail count = %u",
                        m_pingFailureCount);
    }

    if (pingFailed && m_pingFailureCount >= kPingFailuresBeforeReconnect) {
        ObdiiCallbacks *callbacks = m_instance.GetCallbacks();
        // The interface's clock, so that a test clock sees the pause.
        ObdiiClock *clock = interface->GetClock();
        clock->SleepMs(kReconnectPauseMs);
        ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInternalAPI::ObdiiWorker() VEHICLE CONNECTION "
                                         u"HAS BEEN LOST! RECONNECTING...");
        const uint32_t value = interfaceAnswers ? (kReconnecting | kInterfaceConnected)
                                                : kReconnecting;
        const bool goOn = callbacks->ConnectionStatus(kAllStatusBits, value) != 0;
        // The application may have closed the connection from inside its prompt.
        interface = m_instance.GetInterface();
        if (!interface) {
            // Nothing left to reconnect or to close.
        } else if (goOn) {
            if (interface->ReEstablishVehicleCommunications() == kStatusSuccess &&
                interface->PingVehicle() == kStatusSuccess)
                callbacks->ConnectionStatus(kAllStatusBits,
                                            kInterfaceConnected | kVehicleConnected);
        } else {
            ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInternalAPI::ObdiiWorker() User has "
                                             u"cancelled reconnect. Closing connection.");
            callbacks->ConnectionStatus(kReconnecting, 0);
            CloseConnection();
        }
    }

    for (uint32_t i = 0; i < m_instance.GetAuxInputCount(); ++i) {
        if (m_instance.GetAuxInput(i)->ReadAndParse() != kStatusSuccess)
            failed = true;
    }

    if (!RunPluginWorkers())
        failed = true;

    if (ObdiiScanMode *scanMode = m_instance.GetScanMode()) {
        if (scanMode->Worker() != kStatusSuccess)
            failed = true;
        ObdiiInterface *current = m_instance.GetInterface();
        if (current && !current->SupportsStandardObdiiMessaging())
            current->DeviceLoggingWorker();
    }
    m_publishedPingFailures.store(m_pingFailureCount);
    return failed ? kStatusError : kStatusSuccess;
}
