#include "obdii/interfaces/obdiiinterface.h"

#include "base/ports/pdataport.h"
#include "obdii/database/obdiirefschema.h"
#include "obdii/database/obdiivehicleselection.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/messages/obdiimessagej1979.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

bool IsCan(uint8_t format)
{
    return format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit;
}

// Sets a flag for the length of a scope.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

// Sleeps of the interface's code are cut into slices of this length while a cancel check is
// installed, so that Cancel ends them soon.
constexpr uint32_t kCancelSleepSliceMs = 20;

ObdiiInterface::ObdiiInterface(const char16_t *name, PDataPort *port)
    : m_dataPort(port), m_name(name ? name : u""), m_clock(ObdiiClock::GetDefault())
{
    if (port && port->GetType() == PDataPort::TypeRs232)
        m_portInUse = port->GetUrl();
    InstallCancelCheck();
}

ObdiiInterface::ObdiiInterface(const char16_t *name) : ObdiiInterface(name, nullptr) {}

ObdiiInterface::~ObdiiInterface()
{
    delete m_dataPort;
}

bool ObdiiInterface::SupportsAsyncOpen()
{
    return false;
}

ObdiiStatus ObdiiInterface::OpenConnectionEx(uint32_t)
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::AsyncOpenWorker()
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::GetAsyncOpenState()
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::OpenConnection(uint32_t)
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::CloseConnection()
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::PingInterface()
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::ReEstablishVehicleCommunications()
{
    return kStatusNotImplemented;
}

uint32_t ObdiiInterface::GetInterfaceType()
{
    return kObdiiInterfaceTypeNone;
}

PString ObdiiInterface::GetInterfaceName()
{
    return m_name;
}

PString ObdiiInterface::GetInterfaceDescription()
{
    return PString();
}

ObdiiStatus ObdiiInterface::ReadBatteryVoltage(double &volts)
{
    volts = 0.0;
    return kStatusNotImplemented;
}

bool ObdiiInterface::SupportsStandardObdiiMessaging()
{
    return true;
}

ObdiiStatus ObdiiInterface::AddPassFilter(uint32_t, uint32_t second)
{
    if (IsCan(ObdiiProtocol::GetFormat(GetActiveProtocol())))
        return kStatusInvalidProtocol;
    return second == 0xF1 ? kStatusSuccess : kStatusInvalidMessageFilter;
}

ObdiiStatus ObdiiInterface::AddPassMixedModeFilter(uint32_t, uint32_t)
{
    return kStatusInvalidMessageFilter;
}

ObdiiStatus ObdiiInterface::AddFlowControlFilter(uint32_t responseId, uint32_t requestId)
{
    uint8_t format = ObdiiProtocol::GetFormat(GetActiveProtocol());
    if (format == ObdiiProtocol::kFormatCan11Bit)
        return responseId == requestId + 8 ? kStatusSuccess : kStatusInvalidMessageFilter;
    if (format == ObdiiProtocol::kFormatCan29Bit)
        return requestId == 0xF1 ? kStatusSuccess : kStatusInvalidMessageFilter;
    return kStatusInvalidProtocol;
}

ObdiiStatus ObdiiInterface::AddFlowControlExtendedAddressFilter(uint64_t, uint64_t)
{
    return kStatusInvalidMessageFilter;
}

ObdiiStatus ObdiiInterface::ReadVehicleInformation(VehicleModuleInfo *)
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::GetDeviceLoggedMessages()
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::StartDeviceLogging(const PArrayString &)
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::StopDeviceLogging()
{
    return kStatusNotImplemented;
}

void ObdiiInterface::DeviceLoggingWorker() {}

ObdiiStatus ObdiiInterface::ReadVehicleDtcs(ObdiiDtcList *)
{
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterface::ValidatePids()
{
    return kStatusNotImplemented;
}

bool ObdiiInterface::RealSendObdiiMessage(const ObdiiMessage &)
{
    return false;
}

bool ObdiiInterface::RealReceivePendingObdiiMessages(uint32_t)
{
    return false;
}

ObdiiStatus ObdiiInterface::RequestSupportedPids()
{
    return ValidatePids();
}

void ObdiiInterface::SetDataPort(PDataPort *port)
{
    if (port == m_dataPort)
        return;
    delete m_dataPort;
    m_dataPort = port;
    InstallCancelCheck();
}

void ObdiiInterface::SetInstance(ObdiiInstance *instance)
{
    m_instance = instance;
    InstallCancelCheck();
}

void ObdiiInterface::InstallCancelCheck()
{
    if (!m_dataPort)
        return;
    if (!m_instance) {
        m_dataPort->SetCancelCheck(nullptr);
        return;
    }
    ObdiiInstance *instance = m_instance;
    m_dataPort->SetCancelCheck([instance] { return instance->IsCancelRequested(); });
}

bool ObdiiInterface::IsCancelRequested() const
{
    return m_instance && m_instance->IsCancelRequested();
}

bool ObdiiInterface::HasCancelCheck() const
{
    return m_instance && m_instance->HasCancelCheck();
}

void ObdiiInterface::SetClock(ObdiiClock *clock)
{
    m_clock = clock ? clock : ObdiiClock::GetDefault();
}

int64_t ObdiiInterface::WaitClock::NowMs()
{
    return m_owner.m_clock->NowMs();
}

void ObdiiInterface::WaitClock::SleepMs(uint32_t ms)
{
    ObdiiClock *clock = m_owner.m_clock;
    // Without a cancel check the chosen clock sees each sleep whole, as it was asked.
    if (!m_owner.HasCancelCheck()) {
        clock->SleepMs(ms);
        return;
    }
    while (ms > 0 && !m_owner.IsCancelRequested()) {
        const uint32_t slice = ms < kCancelSleepSliceMs ? ms : kCancelSleepSliceMs;
        clock->SleepMs(slice);
        ms -= slice;
    }
}

int64_t ObdiiInterface::Since(int64_t then) const
{
    int64_t elapsed = m_clock->NowMs() - then;
    return elapsed < 0 ? 0 : elapsed;
}

int32_t ObdiiInterface::GetEnvironmentInteger(uint32_t index, int32_t fallback) const
{
    int32_t value = fallback;
    if (m_instance)
        m_instance->GetEnvironment()->GetInteger(index, value);
    return value;
}

uint32_t ObdiiInterface::GetResponseTimeout(int32_t timeoutMs) const
{
    if (timeoutMs >= 0)
        return static_cast<uint32_t>(timeoutMs);
    if (!m_instance)
        return kObdiiDefaultResponseTimeoutMs;
    return m_instance->GetEnvironment()->GetResponseTimeout();
}

ObdiiStatus ObdiiInterface::WaitForMinimumBusIdleTime()
{
    int32_t idle = GetEnvironmentInteger(kObdiiEnvMinimumBusIdleTime, 0);
    if (idle <= 0)
        return kStatusSuccess;
    int64_t quiet = Since(m_lastReceiveTime);
    if (quiet >= idle)
        return kStatusSuccess;
    uint32_t left = static_cast<uint32_t>(idle - quiet);
    ObdiiTracePrint(kObdiiTraceTiming,
                    u"(MinBusIdleTime = %u TimeLeftToWait = %u) Waiting for minimum vehicle bus "
                    u"idle timeout...\n",
                    static_cast<uint32_t>(idle), left);
    m_clock->SleepMs(left);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterface::IsoKwpKeepAlive()
{
    // The keep-alive's own send comes back through here; it must not start another one, even
    // when a forced period of 0 makes every check due.
    if (m_inKeepAlive)
        return kStatusSuccess;
    uint8_t format = ObdiiProtocol::GetFormat(GetActiveProtocol());
    if (format != ObdiiProtocol::kFormatIso9141 && format != ObdiiProtocol::kFormatIso14230)
        return kStatusSuccess;

    double intervalValue = kObdiiDefaultKeepAliveIntervalMs;
    bool forced = false;
    uint32_t forcePeriod = 0;
    if (m_instance) {
        m_instance->GetEnvironment()->GetDouble(kObdiiEnvIsoKwpKeepAliveInterval, intervalValue);
        ObdiiVehicleSelection *vehicle = m_instance->GetVehicleSelection();
        forced = vehicle && vehicle->IsVehicleSelected() &&
                 vehicle->GetVehicleVariableUint32(kObdiiRefVarForceKeepAliveW, forcePeriod);
    }
    int64_t interval = intervalValue > 0.0 ? static_cast<int64_t>(intervalValue) : 0;

    int64_t sinceKeepAlive = Since(m_lastKeepAliveTime);
    int64_t sinceSend = Since(m_lastSendTime);
    int64_t sinceReceive = Since(m_lastReceiveTime);
    bool due = false;
    if (forced && sinceKeepAlive >= static_cast<int64_t>(forcePeriod)) {
        ObdiiTracePrint(kObdiiTraceTiming, u"Forcing ISO/KWP keep alive message!\n");
        due = true;
    } else if (sinceKeepAlive > interval &&
               (forced || sinceSend >= interval || sinceReceive >= interval)) {
        due = true;
    }
    if (!due)
        return kStatusSuccess;
    return SendKeepAlive();
}

ObdiiStatus ObdiiInterface::SendKeepAlive()
{
    FlagScope scope(m_inKeepAlive);
    m_lastKeepAliveTime = m_clock->NowMs();
    ObdiiTracePrint(kObdiiTraceTiming, u"Sending ISO/KWP keep alive message...\n");

    ObdiiMessageJ1979 request(0x01, 0x00);
    request.SetValidProtocols(ObdiiProtocol::OBDII_ISO9141_SLOW_INIT);
    request.AddValidProtocols(ObdiiProtocol::OBDII_ISO14230_SLOW_INIT);
    request.AddValidProtocols(ObdiiProtocol::OBDII_ISO14230_FAST_INIT);
    ObdiiStatus status = kStatusSuccess;
    ObdiiMessage response;
    if (!SendObdiiMessage(request, true))
        status = kStatusInterfaceCommFailure;
    else if (!ReceiveResponseToRequest(request, response, -1))
        status = kStatusNoResponse;
    if (status == kStatusSuccess) {
        m_keepAliveFailCount = 0;
        return kStatusSuccess;
    }
    ++m_keepAliveFailCount;
    ObdiiTracePrint(kObdiiTraceTiming, u"ISO/KWP keep alive failed. Current fail count is: %d\n",
                    static_cast<int32_t>(m_keepAliveFailCount));
    return status;
}

ObdiiStatus ObdiiInterface::PingVehicle()
{
    if (m_inPing)
        return kStatusRecursiveCall;
    FlagScope scope(m_inPing);
    int64_t sinceReceive = Since(m_lastReceiveTime);
    // A device that refused the last request is not waited for: an adapter pulled out is told
    // at once, not after the idle time.
    if ((sinceReceive < kObdiiVehiclePingIdleMs && !m_sendRefused) ||
        GetInterfaceType() == kObdiiInterfaceTypeDemonstration)
        return kStatusSuccess;
    if (GetInterfaceType() == kObdiiInterfaceTypeSuperchips)
        return PingInterface();

    ObdiiTracePrint(kObdiiTraceTiming, u"ObdiiInterface::PingVehicle() TimeSinceLastReceive = %u\n",
                    static_cast<uint32_t>(sinceReceive > UINT32_MAX ? UINT32_MAX : sinceReceive));
    ObdiiTracePrint(kObdiiTraceTiming, u"Pinging vehicle...\n");
    ObdiiDiagnosticSystem *system = m_instance ? m_instance->GetPrimaryDiagnosticSystem() : nullptr;
    if (!system) {
        ObdiiTracePrint(kObdiiTraceInfo, u"No active diagnostic system!\n");
        return kStatusSuccess;
    }
    ObdiiStatus status = system->PingEcu(nullptr);
    if (status != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Vehicle ping failed!\n");
        return status;
    }
    ObdiiTracePrint(kObdiiTraceTiming, u"Vehicle ping successful!\n");
    return kStatusSuccess;
}

bool ObdiiInterface::MayBeSentOnActiveProtocol(const ObdiiMessage &message, uint32_t active) const
{
    const PArrayUint32 &valid = message.GetValidProtocols();
    uint8_t activeFormat = ObdiiProtocol::GetFormat(active);
    for (uint32_t i = 0; i < valid.GetCount(); ++i) {
        uint8_t format = ObdiiProtocol::GetFormat(valid[i]);
        if (format == activeFormat)
            return true;
        if (activeFormat == ObdiiProtocol::kFormatIso9141 &&
            format == ObdiiProtocol::kFormatFordIso9141)
            return true;
    }
    return false;
}

void ObdiiInterface::TraceMessage(const char16_t *title, const ObdiiMessage &message) const
{
    if (GetObdiiTraceLevel() < kObdiiTraceTiming)
        return;
    PString line(title);
    for (uint32_t i = 0; i < message.GetHeaderByteCount(); ++i)
        line.Append(PString::Format(u" $%02X", message.GetHeaderByte(i)));
    if (message.HasExtendedAddress())
        line.Append(PString::Format(u" $%02X", message.GetExtendedAddress()));
    for (uint32_t i = 0; i < message.GetDataByteCount(); ++i)
        line.Append(PString::Format(u" $%02X", message.GetDataByte(i)));
    line.Append(u'\n');
    ObdiiTracePrint(kObdiiTraceTiming, u"%s", line.GetData());
}

bool ObdiiInterface::SendFailed()
{
    m_expectedResponseCount = -1;
    PingVehicle();
    return false;
}

bool ObdiiInterface::SendObdiiMessage(ObdiiMessage &message, bool generateHeader)
{
    WaitForMinimumBusIdleTime();
    IsoKwpKeepAlive();

    uint32_t active = GetActiveProtocol();
    ObdiiMessage copy(message);
    if (generateHeader && !copy.GenerateHeaderBytes(active)) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: Failed to send OBD-II message (invalid header)!\n");
        return SendFailed();
    }
    TraceMessage(u"Sending OBD-II message:", copy);
    if (!MayBeSentOnActiveProtocol(copy, active)) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: Failed to send OBD-II message (invalid protocol)!\n");
        return SendFailed();
    }

    message.SetProtocol(active);
    copy.SetProtocol(active);
    // An adapter that has let its answer go overdue is not asked again: each request would
    // only wait out its time-outs before the loss is noticed.
    if (IsAdapterSilent()) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: Failed to send OBD-II message (the interface does not answer)!\n");
        m_sendRefused = true;
        m_expectedResponseCount = -1;
        return false;
    }
    // Answers to earlier requests must never be taken for answers to this one.
    m_receivedMessages.Clear();
    const int64_t attempt = m_clock->NowMs();
    const uint64_t heard = m_adapterAnswers;
    bool sent = RealSendObdiiMessage(copy);
    m_sendRefused = !sent;
    if (sent)
        m_lastSendTime = m_clock->NowMs();
    // A request that went out waits for its answer; one the driver could not get out without
    // hearing a byte from its adapter (a header command unanswered) waited for one already.
    if (!m_answerOutstanding && (sent || heard == m_adapterAnswers)) {
        m_unansweredSince = sent ? m_lastSendTime : attempt;
        m_answerOutstanding = true;
    }
    if (!sent)
        PingVehicle();
    if (sent)
        ObdiiTracePrint(kObdiiTraceT16Dump, u"OBD-II message sent successfully!\n");
    else
        ObdiiTracePrint(kObdiiTraceTiming, u"Failed to send OBD-II message!\n");
    m_expectedResponseCount = -1;
    return sent;
}

bool ObdiiInterface::ReceiveObdiiMessage(ObdiiMessage &out, int32_t timeoutMs)
{
    uint32_t timeout = GetResponseTimeout(timeoutMs);
    if (m_receivedMessages.IsEmpty() && !RealReceivePendingObdiiMessages(timeout))
        return false;
    if (m_receivedMessages.IsEmpty())
        return false;
    out = m_receivedMessages.GetAt(0);
    m_receivedMessages.RemoveAt(0);
    out.SetEcuAddressFromHeaderBytes(GetActiveProtocol());
    return true;
}

bool ObdiiInterface::IsAnswer(const ObdiiMessage &request, const ObdiiMessage &reply) const
{
    // A negative response names the service it refuses; one for another service (a late answer,
    // another tester) does not answer this request.
    if (reply.IsNegativeResponse())
        return reply.GetDataByteCount() >= 2 && request.GetDataByteCount() >= 1 &&
               reply.GetDataByte(1) == request.GetDataByte(0);
    return reply.IsResponseToRequest(request);
}

bool ObdiiInterface::IsAnswerComplete() const
{
    return false;
}

bool ObdiiInterface::ReceiveResponseToRequest(const ObdiiMessage &request, ObdiiMessage &out,
                                              int32_t timeoutMs)
{
    const int64_t timeout = GetResponseTimeout(timeoutMs);
    const int64_t start = m_clock->NowMs();
    for (;;) {
        int64_t elapsed = m_clock->NowMs() - start;
        uint32_t left = elapsed >= timeout ? 0 : static_cast<uint32_t>(timeout - elapsed);
        if (ReceiveObdiiMessage(out, static_cast<int32_t>(left))) {
            if (IsAnswer(request, out))
                return true;
            ObdiiTracePrint(kObdiiTraceTiming, u"The message we received was not a response to "
                                               u"our request message.\n");
        } else if (IsAnswerComplete()) {
            return false;
        }
        // Checked after every message too, so a stream of unrelated traffic cannot hold the
        // wait open past its time-out.
        if (m_clock->NowMs() - start >= timeout)
            return false;
    }
}

bool ObdiiInterface::ReceivePrimaryEcuResponse(const ObdiiMessage &request, ObdiiMessage &out,
                                               int32_t timeoutMs)
{
    int32_t primary = GetEnvironmentInteger(kObdiiEnvPrimaryEcuAddress, 0);
    if (primary == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"The primary ECU address has not been set. Returning "
                                           u"first reply we find...\n");
        return ReceiveResponseToRequest(request, out, timeoutMs);
    }
    const int64_t timeout = GetResponseTimeout(timeoutMs);
    const int64_t start = m_clock->NowMs();
    bool haveOther = false;
    ObdiiMessage other;
    for (;;) {
        int64_t elapsed = m_clock->NowMs() - start;
        uint32_t left = elapsed >= timeout ? 0 : static_cast<uint32_t>(timeout - elapsed);
        ObdiiMessage message;
        if (ReceiveObdiiMessage(message, static_cast<int32_t>(left))) {
            bool answers = message.IsResponseToRequest(request);
            if (answers && !haveOther) {
                other = message;
                haveOther = true;
            }
            if (message.GetEcuAddress() == static_cast<uint32_t>(primary)) {
                if (IsAnswer(request, message)) {
                    out = message;
                    return true;
                }
                ObdiiTracePrint(kObdiiTraceTiming, u"The message we received was not a response "
                                                   u"to our request message.\n");
            } else {
                ObdiiTracePrint(kObdiiTraceTiming, u"The message we received had the wrong ECU "
                                                   u"address (not from the primary ECU).\n");
            }
        }
        bool over = m_receivedMessages.IsEmpty() && IsAnswerComplete();
        if (!over && m_clock->NowMs() - start < timeout)
            continue;
        if (!haveOther)
            return false;
        ObdiiTracePrint(kObdiiTraceTiming, u"We did not receive a message from the primary ECU. "
                                           u"Returning the first message we did receive...\n");
        out = other;
        return true;
    }
}

void ObdiiInterface::OnAdapterAnswered()
{
    m_adapterAnswersReported = true;
    m_answerOutstanding = false;
    ++m_adapterAnswers;
}

bool ObdiiInterface::IsAdapterSilent() const
{
    if (!m_adapterAnswersReported || !m_answerOutstanding)
        return false;
    const int64_t limit = static_cast<int64_t>(GetResponseTimeout(-1)) + kObdiiAdapterSilenceMs;
    return Since(m_unansweredSince) >= limit;
}

bool ObdiiInterface::CollectReceivedMessages(int32_t timeoutMs,
                                             const std::function<bool(const ObdiiMessage &)> &wanted)
{
    const int64_t timeout = GetResponseTimeout(timeoutMs);
    const int64_t start = m_clock->NowMs();
    bool collected = false;
    // The port is waited on only within the time-out; past it only what has already arrived is
    // taken, and never more than a list's worth, so a stream of traffic cannot hold the
    // collection open.
    for (uint32_t late = 0; late <= kObdiiMaxQueuedMessages;) {
        const int64_t elapsed = m_clock->NowMs() - start;
        const int32_t left = elapsed >= timeout ? 0 : static_cast<int32_t>(timeout - elapsed);
        if (left == 0)
            ++late;
        ObdiiMessage message;
        if (!ReceiveObdiiMessage(message, left))
            break;
        if (wanted && !wanted(message)) {
            TraceMessage(u"Dropping a message no request waits for:", message);
            continue;
        }
        // A full list must not stop the collection: the newest replies are the ones still
        // awaited, and refusing them would leave every later wait to run out its time.
        if (m_bufferedMessages.GetCount() >= kObdiiMaxQueuedMessages)
            m_bufferedMessages.RemoveAt(0);
        m_bufferedMessages.Add(message);
        collected = true;
    }
    return collected;
}

void ObdiiInterface::OnObdiiMessageReceived(const ObdiiMessage &message)
{
    if (m_receivedMessages.GetCount() >= kObdiiMaxQueuedMessages) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"The received-message queue is full: dropping its oldest message.\n");
        m_receivedMessages.RemoveAt(0);
    }
    m_receivedMessages.Add(message);
    m_lastReceiveTime = m_clock->NowMs();
    m_answerOutstanding = false;
    m_sendRefused = false;
    if (m_keepAliveFailCount != 0) {
        m_keepAliveFailCount = 0;
        ObdiiTracePrint(kObdiiTraceTiming, u"We just received a message from the vehicle.\n");
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"Resetting the ISO/KWP keep alive fail count back to zero.\n");
    }
    TraceMessage(u"Received OBD-II message:", message);
}

void ObdiiInterface::EnumerateSerialPorts(PArrayString &names)
{
    PDataPort::EnumPorts(&names, nullptr);
}

PDataPort *ObdiiInterface::CreateSerialPort(const PString &name)
{
    bool disableAsync = m_instance && m_instance->IsAsyncDataPortIoDisabled();
    return PDataPort::Create(name.c_str(), disableAsync ? PDataPort::FlagAsyncDisabled : 0);
}

ObdiiStatus ObdiiInterface::SearchSerialPorts(const std::function<ObdiiStatus()> &detect)
{
    PString name = GetInterfaceName();
    PArrayString enumerated;
    EnumerateSerialPorts(enumerated);
    // The port in use first: an adapter unplugged and plugged in again is back where it was.
    PArrayString ports;
    if (!m_portInUse.IsEmpty())
        ports.Add(m_portInUse);
    for (uint32_t i = 0; i < enumerated.GetCount(); ++i) {
        if (*enumerated.GetAt(i) != m_portInUse)
            ports.Add(*enumerated.GetAt(i));
    }
    for (uint32_t i = 0; i < ports.GetCount(); ++i) {
        if (IsCancelRequested())
            break;
        const PString portName = *ports.GetAt(i);
        ObdiiTracePrint(kObdiiTraceError, u"Checking %s...\n", portName.c_str());
        PDataPort *port = CreateSerialPort(portName);
        if (port) {
            SetDataPort(port);
            if (detect() == kStatusSuccess) {
                ObdiiTracePrint(kObdiiTraceError, u"Found %s interface on %s!\n", name.c_str(),
                                portName.c_str());
                m_portInUse = portName;
                return kStatusSuccess;
            }
            SetDataPort(nullptr);
        }
        ObdiiTracePrint(kObdiiTraceError, u"%s interface not found on %s!\n", name.c_str(),
                        portName.c_str());
    }
    return kStatusInterfaceNotFound;
}
