#include "obdii/interfaces/obdiiinterfacesuperchips.h"

#include <memory>
#include <vector>

#include "base/net/psocketaddress.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataporttcp.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

uint16_t g_localLinqPort = 0;

} // namespace

ObdiiInterfaceSuperchips::ObdiiInterfaceSuperchips(const char16_t *name, PDataPort *port)
    : ObdiiInterface(name, port)
{
    ResetState();
}

ObdiiInterfaceSuperchips::ObdiiInterfaceSuperchips(const char16_t *name) : ObdiiInterface(name)
{
    ResetState();
}

ObdiiInterfaceSuperchips::~ObdiiInterfaceSuperchips() = default;

void ObdiiInterfaceSuperchips::ResetState()
{
    m_messageIndex = 1;
    m_lastMessage.Clear();
    m_checkBuffer.RemoveAll();
    m_sendBuffer.RemoveAll();
    m_lastPromptTime = 0;
    m_lastPromptKind = 0;
    m_lastPromptMessage = 0;
    m_lastPromptAnswer = 0;
    m_LastErrorMessageEnum = 0xFFFFFFFF;
    m_daqRunning = false;
    m_daqBuffer.RemoveAll();
    m_configuredModes.RemoveAll();
    m_configuredNumbers.RemoveAll();
    m_configuredLengths.RemoveAll();
    m_configuredRates.RemoveAll();
    m_pidMap.clear();
}

void ObdiiInterfaceSuperchips::ReportConnectionStatus(uint32_t value)
{
    if (GetInstance())
        GetInstance()->GetCallbacks()->ConnectionStatus(1, value);
}

void ObdiiInterfaceSuperchips::SetLocalLinqPort(uint16_t port)
{
    g_localLinqPort = port;
}

uint16_t ObdiiInterfaceSuperchips::GetLocalLinqPort()
{
    return g_localLinqPort ? g_localLinqPort : kDefaultLocalPort;
}

uint32_t ObdiiInterfaceSuperchips::GetActiveProtocol()
{
    return ObdiiProtocol::OBDII_ISO15765_11BIT_500;
}

uint32_t ObdiiInterfaceSuperchips::GetInterfaceType()
{
    return kObdiiInterfaceTypeSuperchips;
}

PString ObdiiInterfaceSuperchips::GetInterfaceName()
{
    return PString(u"Superchips");
}

PString ObdiiInterfaceSuperchips::GetInterfaceDescription()
{
    return PString(u"Vivid Linq");
}

bool ObdiiInterfaceSuperchips::SupportsStandardObdiiMessaging()
{
    return false;
}

ObdiiStatus ObdiiInterfaceSuperchips::AddPassFilter(uint32_t, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Not implemented.\n");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterfaceSuperchips::AddPassMixedModeFilter(uint32_t, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Not implemented.\n");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterfaceSuperchips::AddFlowControlFilter(uint32_t, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Not implemented.\n");
    return kStatusNotImplemented;
}

bool ObdiiInterfaceSuperchips::RealSendObdiiMessage(const ObdiiMessage &)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceSuperchips::RealSendObdiiMessage() NOT IMPLEMENTED!\n");
    return false;
}

bool ObdiiInterfaceSuperchips::RealReceivePendingObdiiMessages(uint32_t)
{
    return false;
}

// ============================================================================ connection

bool ObdiiInterfaceSuperchips::IsInterfaceConnected()
{
    bool connected = ReadDongleStatusVehicleStatus(2000);
    ObdiiTracePrint(kObdiiTraceDriver, connected ? u"Interface is connected!\n" : u"Interface is NOT connected!\n");
    return connected;
}

ObdiiStatus ObdiiInterfaceSuperchips::DetectInterface()
{
    m_messageIndex = 1;
    DAQStop(500);
    return IsInterfaceConnected() ? kStatusSuccess : kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceSuperchips::SearchForInterface()
{
    const PString name = GetInterfaceName();
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n", name.c_str());
    ObdiiTracePrint(kObdiiTraceDriver, u"Initiating asynchronous TCP connections to all WiFi/WLAN ports...\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"Initiating asynchronous TCP connections to Vivid Linq on localhost...\n");
    PSocketAddress address(u"127.0.0.1", GetLocalLinqPort(), PSocketAddress::KindIPv4);
    std::unique_ptr<PDataPortTCP> pending(PDataPortTCP::CreateAsync(address, 0, 10000));
    if (SearchSerialPorts([this] { return DetectInterface(); }) == kStatusSuccess)
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceError, u"Checking WiFi/WLAN...\n");
    ObdiiClock *clock = GetClock();
    while (pending) {
        clock->SleepMs(1);
        bool alive = pending->PollAsyncConnect();
        if (!pending->IsConnectFinished() && alive)
            continue;
        std::unique_ptr<PDataPortTCP> port = std::move(pending);
        if (!alive || !port->IsConnectComplete())
            break;
        SetDataPort(port.release());
        if (DetectInterface() == kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceError, u"Found %s interface on WiFi/WLAN!\n", name.c_str());
            return kStatusSuccess;
        }
        SetDataPort(nullptr);
    }
    return kStatusInterfaceNotFound;
}

ObdiiStatus ObdiiInterfaceSuperchips::OpenConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceSuperchips::OpenConnection()\n");
    if (protocol != ObdiiProtocol::ALL_OBDII) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiInterfaceSuperchips::OpenConnection() Error - only generic OBD-II protocols are supported!\n");
        return kStatusDiagnosticProtocolNotSupported;
    }
    if (GetDataPort()) {
        ObdiiStatus status = DetectInterface();
        if (status != kStatusSuccess)
            return status;
        ObdiiTracePrint(kObdiiTraceError, u"Found %s interface!\n", GetInterfaceName().c_str());
    } else {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    GetDataPort()->Flush();
    return EstablishConnection(ObdiiProtocol::ALL_OBDII);
}

ObdiiStatus ObdiiInterfaceSuperchips::EstablishConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceSuperchips::EstablishConnection() ObdiiProtocol = 0x%08x\n",
                    protocol);
    ReturnToMainLoop(500);
    if (!IsInterfaceConnected()) {
        ReportConnectionStatus(0);
        return kStatusInterfaceCommFailure;
    }
    ReportConnectionStatus(1);
    m_reconnectFailures = 0;
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection opened successfully!\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceSuperchips::PingInterface()
{
    if (IsInterfaceConnected()) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Interface ping successful!\n");
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceInfo, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceSuperchips::ReEstablishVehicleCommunications()
{
    if (m_reconnectFailures > 3) {
        CloseConnection();
        SetDataPort(nullptr);
        m_reconnectFailures = 0;
    }
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    ObdiiStatus status = EstablishConnection(0);
    if (status != kStatusSuccess) {
        ++m_reconnectFailures;
        return status;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceSuperchips::CloseConnection()
{
    ResetState();
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection closed successfully!\n");
    return kStatusSuccess;
}
