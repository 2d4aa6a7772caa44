#include "obdii/interfaces/obdiiinterfaceinnovate.h"

#include <cstring>
#include <memory>
#include <vector>

#include "base/core/pclock.h"
#include "obdii/interfaces/obdiiclockstopwatch.h"
#include "base/net/psocketaddress.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataporttcp.h"
#include "obdii/interfaces/obdiidataportinnovateusb.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

using namespace ObdiiProtocol;

constexpr uint32_t kStepMs = 500;
constexpr uint32_t kModeChangeMs = 15000;
constexpr uint32_t kProbeMs = 1000;
constexpr uint32_t kInitWaitMs = 6000;
constexpr uint32_t kStatusSearchMs = 20000;
// Between two connection-status polls: a device that answers "not connected" at once is not
// asked hundreds of times a second.
constexpr uint32_t kStatusPollPauseMs = 100;
constexpr uint32_t kMode01Pid00WaitMs = 5000;
constexpr uint32_t kFinishReceiveMs = 500;
constexpr uint32_t kReceiveBufferSize = 200;
constexpr uint32_t kSendBufferSize = 1000;
constexpr uint32_t kEcuSearchBufferSize = 100;
constexpr int32_t kMaxReconnectFailures = 3;

struct Ot2Settings {
    PString address;
    uint16_t port = 0;
    bool addressSet = false;
};

// The OT-2's own network gives it this address.
const char16_t kOt2DefaultAddress[] = u"192.168.100.1";

Ot2Settings &GetOt2Settings()
{
    static Ot2Settings settings;
    return settings;
}

const char16_t kDashes[] = u"--------------------------------------------------------------------"
                           u"--------------------------------------------------\n";

bool IsCanFormat(uint8_t format)
{
    return format == kFormatCan11Bit || format == kFormatCan29Bit;
}

} // namespace

ObdiiInterfaceInnovate::ObdiiInterfaceInnovate(const char16_t *name, PDataPort *port)
    : ObdiiInterface(name, port)
{
    Reset();
}

ObdiiInterfaceInnovate::ObdiiInterfaceInnovate(const char16_t *name) : ObdiiInterface(name)
{
    Reset();
}

ObdiiInterfaceInnovate::~ObdiiInterfaceInnovate() = default;

PString ObdiiInterfaceInnovate::GetOt2Address()
{
    const Ot2Settings &settings = GetOt2Settings();
    return settings.addressSet ? settings.address : PString(kOt2DefaultAddress);
}

void ObdiiInterfaceInnovate::SetOt2Address(const char16_t *address)
{
    Ot2Settings &settings = GetOt2Settings();
    settings.address = PString(address ? address : u"");
    settings.addressSet = true;
}

uint16_t ObdiiInterfaceInnovate::GetOt2Port()
{
    uint16_t port = GetOt2Settings().port;
    return port ? port : kOt2DefaultPort;
}

void ObdiiInterfaceInnovate::SetOt2Port(uint16_t port)
{
    GetOt2Settings().port = port;
}

void ObdiiInterfaceInnovate::SleepMs(uint32_t ms)
{
    GetClock()->SleepMs(ms);
}

void ObdiiInterfaceInnovate::Reset()
{
    m_activeProtocol = 0;
    m_mtsMode = kMtsModeNone;
    m_firmwareVersion = 0;
    memset(m_identifier, 0, sizeof m_identifier);
    m_receiveMode = false;
    m_canFrames.Clear();
    m_canEcus.RemoveAll();
    m_mixedModeIds.RemoveAll();
    m_mixedModeMasks.RemoveAll();
}

uint32_t ObdiiInterfaceInnovate::GetInterfaceType()
{
    return kObdiiInterfaceTypeInnovate;
}

PString ObdiiInterfaceInnovate::GetInterfaceName()
{
    return PString(u"Innovate");
}

PString ObdiiInterfaceInnovate::GetInterfaceDescription()
{
    PString identifier;
    for (const char *c = m_identifier; *c; ++c)
        identifier.Append(static_cast<char16_t>(static_cast<uint8_t>(*c)));
    return PString::Format(u"%s (Version 0x%04x)", identifier.c_str(), m_firmwareVersion);
}

bool ObdiiInterfaceInnovate::IsCanProtocolActive() const
{
    return IsCanFormat(GetFormat(m_activeProtocol));
}

// ---------------------------------------------------------------- opening

ObdiiStatus ObdiiInterfaceInnovate::OpenConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceInnovate::OpenConnection(0x%08x)\n",
                    protocol);
    if (GetDataPort()) {
        ObdiiStatus status = DetectInterface();
        if (status != kStatusSuccess)
            return status;
    } else {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    GetDataPort()->Flush();
    return EstablishConnection(protocol);
}

ObdiiStatus ObdiiInterfaceInnovate::DetectInterface()
{
    m_mtsMode = kMtsModeDetecting;
    if (!MtsMode_EnterSetupMode(kStepMs) || !IsInterfaceConnected() ||
        !SetupMode_GetSetupModeHeader(kStepMs))
        return kStatusInterfaceCommFailure;
    ObdiiTracePrint(kObdiiTraceError, u"Found %hs interface!\n", m_identifier);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceInnovate::SearchForInterface()
{
    PString name = GetInterfaceName();
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n", name.c_str());
    std::vector<std::unique_ptr<PDataPortTCP>> pending;
    PString address = GetOt2Address();
    if (address.GetLength() > 0) {
        PSocketAddress endpoint(address.c_str(), GetOt2Port(), PSocketAddress::KindIPv4);
        PDataPortTCP *tcp = PDataPortTCP::CreateAsync(endpoint, 0, 10000);
        if (tcp)
            pending.emplace_back(tcp);
    }

    auto usb = std::make_unique<ObdiiDataPortInnovateUsb>(0);
    if (usb->Open()) {
        SetDataPort(usb.release());
        if (DetectInterface() == kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceError, u"Found %s interface on USB!\n", name.c_str());
            return kStatusSuccess;
        }
        SetDataPort(nullptr);
    }

    ObdiiTracePrint(kObdiiTraceError, u"Checking WiFi/WLAN...\n");
    size_t next = 0;
    while (!pending.empty()) {
        SleepMs(1);
        next %= pending.size();
        PDataPortTCP *port = pending[next].get();
        bool alive = port->PollAsyncConnect();
        if (!port->IsConnectFinished() && alive) {
            ++next;
            continue;
        }
        std::unique_ptr<PDataPortTCP> done = std::move(pending[next]);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(next));
        if (!alive || !done->IsConnectComplete())
            continue;
        SetDataPort(done.release());
        if (DetectInterface() == kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceError, u"Found %s interface on WiFi/WLAN!\n", name.c_str());
            return kStatusSuccess;
        }
        SetDataPort(nullptr);
    }
    return kStatusInterfaceNotFound;
}

bool ObdiiInterfaceInnovate::IsInterfaceConnected()
{
    bool connected = false;
    if (m_mtsMode == kMtsModeSetup) {
        connected = SetupMode_ClearMyTempDeviceConfiguration(kProbeMs);
    } else if (m_mtsMode >= kMtsModeCanExpert && m_mtsMode <= kMtsModeIsoExpert) {
        connected = ExpertMode_DontHangUpOnMe(kProbeMs);
    } else {
        ObdiiTracePrint(kObdiiTraceDriver, u"IsInterfaceConnected() Not in at least setup mode!\n");
    }
    ObdiiTracePrint(kObdiiTraceDriver,
                    connected ? u"Interface is connected!\n" : u"Interface is NOT connected!\n");
    return connected;
}

ObdiiStatus ObdiiInterfaceInnovate::EstablishConnection(uint32_t protocol)
{
    ObdiiCallbacks *callbacks = GetInstance() ? GetInstance()->GetCallbacks() : nullptr;
    if (!IsInterfaceConnected()) {
        if (callbacks)
            callbacks->ConnectionStatus(1, 0);
        return kStatusInterfaceCommFailure;
    }
    if (callbacks)
        callbacks->ConnectionStatus(1, 1);
    ObdiiStatus status = TryToConnectWithObdiiProtocol(protocol);
    if (status != kStatusSuccess)
        return status;
    m_reconnectFailures = 0;
    m_reconnectProtocol = GetActiveProtocol();
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection opened successfully!\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceInnovate::TryToConnectWithObdiiProtocol(uint32_t protocol)
{
    PArrayUint32 list;
    if (GetProtocolGroupList(protocol, list) != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Error adding or expanding special protocol value!!! "
                                           u"Failing...\n");
        return kStatusInvalidProtocol;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Will try to connect on the following %u protocols:\n",
                    list.GetCount());
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        ObdiiTracePrint(kObdiiTraceDriver, u"%s (0x%08x)\n", GetProtocolName(list[i]), list[i]);
    bool anySupported = false;
    for (uint32_t i = 0; i < list.GetCount() && !anySupported; ++i)
        anySupported = IsProtocolSupported(list[i]);
    if (!anySupported) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Error: this protocol is not (currently) supported by Innovate "
                        u"interfaces.\n");
        return kStatusDiagnosticProtocolNotSupported;
    }
    if (protocol == ALL_OBDII)
        GetDetectedProtocols(list);
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (TryToConnectOnProtocol(list[i])) {
            m_activeProtocol = list[i];
            return kStatusSuccess;
        }
    }
    m_activeProtocol = 0;
    return kStatusProtocolDetectFailed;
}

void ObdiiInterfaceInnovate::GetDetectedProtocols(PArrayUint32 &list)
{
    ObdiiClockStopwatch watch(GetClock());
    uint8_t status = 0;
    bool found = false;
    while (!watch.HasPassed(kStatusSearchMs)) {
        if (SetupMode_GetObdiiConnectionStatus(status, kStepMs)) {
            found = true;
            break;
        }
        SleepMs(kStatusPollPauseMs);
    }
    if (!found)
        return;
    list.RemoveAll();
    switch (status) {
    case kInnovateStatusCan:
        list.Add(OBDII_ISO15765_11BIT_500);
        list.Add(OBDII_ISO15765_29BIT_500);
        break;
    case kInnovateStatusJ1850Pwm: list.Add(OBDII_J1850PWM); break;
    case kInnovateStatusJ1850Vpw: list.Add(OBDII_J1850VPW); break;
    case kInnovateStatusKwp2000:
        list.Add(OBDII_ISO14230_FAST_INIT);
        list.Add(OBDII_ISO14230_SLOW_INIT);
        break;
    case kInnovateStatusIso9141: list.Add(OBDII_ISO9141_SLOW_INIT); break;
    default: break;
    }
}

bool ObdiiInterfaceInnovate::IsProtocolSupported(uint32_t protocol)
{
    if ((protocol >> 8) & 0xFF) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Error: pin switching is not (currently) supported by "
                                           u"Innovate interfaces.\n");
        return false;
    }
    uint8_t format = GetFormat(protocol);
    return format >= kFormatJ1850Vpw && format <= kFormatCan29Bit;
}

bool ObdiiInterfaceInnovate::TryToConnectOnProtocol(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceDriver, kDashes);
    ObdiiTracePrint(kObdiiTraceDriver, u"Trying to connect on %s...\n", GetProtocolName(protocol));
    ObdiiTracePrint(kObdiiTraceDriver, kDashes);
    if (!IsProtocolSupported(protocol))
        return false;
    bool ok = false;
    switch (GetFormat(protocol)) {
    case kFormatJ1850Vpw:
    case kFormatJ1850Pwm: ok = TryToConnectOnJ1850Protocol(protocol); break;
    case kFormatIso9141:
    case kFormatIso14230: ok = TryToConnectOnIsoProtocol(protocol); break;
    case kFormatCan11Bit:
    case kFormatCan29Bit: ok = TryToConnectOnCanProtocol(protocol); break;
    default: ObdiiTracePrint(kObdiiTraceDriver, u"Unsupported OBD-II protocol!\n"); return false;
    }
    if (!ok)
        return false;
    return (protocol & kFlagStandardObdii) ? TryMode01Pid00(protocol) : true;
}

bool ObdiiInterfaceInnovate::TryToConnectOnCanProtocol(uint32_t protocol)
{
    if (!Innovate_EnterMode(kMtsModeCanExpert, kModeChangeMs) ||
        !ExpertModeCAN_SetProtocolRate(GetProtocolBitRate(protocol), kStepMs) ||
        !ExpertModeCAN_SetVehicleLedState(1, kStepMs))
        return false;
    bool extended = GetFormat(protocol) == kFormatCan29Bit;
    if (extended && !BuildCANObdiiEcuTable(protocol))
        return false;
    if (!ExpertModeCAN_ClearAllPassFilters(kStepMs) ||
        !ExpertModeCAN_ClearAllHandshakeFilters(kStepMs))
        return false;
    if (!extended) {
        for (uint32_t ecu = 0x7E8; ecu <= 0x7EF; ++ecu) {
            if (!ExpertModeCAN_AddHandshakeFilter(ecu, ecu - 8, kStepMs))
                return false;
        }
        return true;
    }
    for (uint32_t i = 0; i < m_canEcus.GetCount(); ++i) {
        uint32_t a = m_canEcus[i];
        if (!ExpertModeCAN_AddHandshakeFilter(0x18DAF100 + a, 0x18DA00F1 + a * 256, kStepMs))
            return false;
    }
    return true;
}

bool ObdiiInterfaceInnovate::BuildCANObdiiEcuTable(uint32_t protocol)
{
    if (!ExpertModeCAN_AddPassFilter(0, 0, kStepMs))
        return false;
    static const uint8_t kRequest[3] = {0x02, 0x01, 0x00};
    bool extended = GetFormat(protocol) == kFormatCan29Bit;
    if (!ExpertModeCAN_OutputData(protocol, extended ? 0x18DB33F1 : 0x7DF, kRequest, 3, kStepMs))
        return false;
    m_canEcus.RemoveAll();
    ObdiiClockStopwatch watch(GetClock());
    uint8_t frame[kEcuSearchBufferSize];
    while (m_receiveMode && watch.Elapsed() < kStepMs) {
        uint32_t length = ExpertModeCAN_ReadOutputDataResponse(frame, sizeof frame, kStepMs);
        if (length < 9 || frame[5] < 3 || frame[7] != 0x41 || frame[8] != 0x00)
            continue;
        uint32_t address = frame[1];
        if (m_canEcus.Find(address))
            continue;
        m_canEcus.Add(address);
        ObdiiTracePrint(kObdiiTraceDriver, u"Found CAN OBD-II ECU address: 0x%02x\n", address);
    }
    if (m_canEcus.IsEmpty()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Found no CAN OBD-II ECU addresses!\n");
        return false;
    }
    return true;
}

bool ObdiiInterfaceInnovate::TryToConnectOnJ1850Protocol(uint32_t protocol)
{
    static const uint8_t kHeader1[3] = {0x00, 0x6A, 0x00};
    static const uint8_t kMask1[3] = {0x00, 0xFE, 0x00};
    static const uint8_t kHeader2[3] = {0x00, 0xF1, 0x00};
    static const uint8_t kMask2[3] = {0x00, 0xFF, 0x00};
    uint8_t rate = GetFormat(protocol) == kFormatJ1850Vpw ? 1 : 2;
    return Innovate_EnterMode(kMtsModeJ1850Expert, kModeChangeMs) &&
           ExpertModeJ1850_SetProtocolRate(rate, kStepMs) &&
           ExpertModeJ1850_SetVehicleLedState(1, kStepMs) &&
           ExpertModeJ1850_ClearAllPassFilters(kStepMs) &&
           ExpertModeJ1850_AddPassFilter(kHeader1, kMask1, kStepMs) &&
           ExpertModeJ1850_AddPassFilter(kHeader2, kMask2, kStepMs);
}

bool ObdiiInterfaceInnovate::TryToConnectOnIsoProtocol(uint32_t protocol)
{
    bool kwp = GetFormat(protocol) == kFormatIso14230;
    if (!Innovate_EnterMode(kMtsModeIsoExpert, kModeChangeMs) ||
        !ExpertModeISO_SetProtocolRate(kwp ? 2 : 1, kStepMs) ||
        !ExpertModeISO_SetVehicleLedState(1, kStepMs))
        return false;
    if (protocol & kFlagSlowInit) {
        SleepMs(kInitWaitMs);
        if (!ExpertModeISO_FiveBaudInit(10000))
            return false;
    }
    if (protocol & kFlagFastInit) {
        SleepMs(kInitWaitMs);
        if (!ExpertModeISO_FastInit(kStepMs))
            return false;
    }
    if (!ExpertModeISO_ClearAllPassFilters(kStepMs))
        return false;
    static const uint8_t kKwpHeader[3] = {0x80, 0x00, 0x00};
    static const uint8_t kIsoHeader[3] = {0x00, 0x6A, 0x00};
    static const uint8_t kIsoMask[3] = {0x00, 0xFE, 0x00};
    static const uint8_t kTesterHeader[3] = {0x00, 0xF1, 0x00};
    static const uint8_t kTesterMask[3] = {0x00, 0xFF, 0x00};
    bool first = kwp ? ExpertModeISO_AddPassFilter(kKwpHeader, kKwpHeader, kStepMs)
                     : ExpertModeISO_AddPassFilter(kIsoHeader, kIsoMask, kStepMs);
    return first && ExpertModeISO_AddPassFilter(kTesterHeader, kTesterMask, kStepMs);
}

bool ObdiiInterfaceInnovate::TryMode01Pid00(uint32_t protocol)
{
    if (!(protocol & kFlagStandardObdii)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"TryMode01Pid00() This protocol isn't an OBD-II protocol, and requires "
                        u"no Mode $01 Pid $00 support. Returning success!\n");
        return true;
    }
    ObdiiMessage request;
    request.Reset();
    static const uint8_t kVpwIso[3] = {0x68, 0x6A, 0xF1};
    static const uint8_t kPwm[3] = {0x61, 0x6A, 0xF1};
    static const uint8_t kKwp[3] = {0xC2, 0x33, 0xF1};
    static const uint8_t kCan11[4] = {0x00, 0x00, 0x07, 0xDF};
    static const uint8_t kCan29[4] = {0x18, 0xDB, 0x33, 0xF1};
    switch (GetFormat(protocol)) {
    case kFormatJ1850Vpw:
    case kFormatIso9141: request.SetHeaderBytes(3, kVpwIso); break;
    case kFormatJ1850Pwm: request.SetHeaderBytes(3, kPwm); break;
    case kFormatIso14230: request.SetHeaderBytes(3, kKwp); break;
    case kFormatCan11Bit: request.SetHeaderBytes(4, kCan11); break;
    case kFormatCan29Bit: request.SetHeaderBytes(4, kCan29); break;
    default:
        ObdiiTracePrint(kObdiiTraceDriver, u"TryMode01Pid00() - Unsupported protocol!\n");
        return false;
    }
    request.AddDataByte(0x01);
    request.AddDataByte(0x00);
    ClearReceivedMessages();
    m_activeProtocol = protocol;
    if (!RealSendObdiiMessage(request)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"TryMode01Pid00() - Error sending vehicle message!\n");
        m_activeProtocol = 0;
        return false;
    }
    ObdiiClockStopwatch watch(GetClock());
    while (m_receiveMode && watch.Elapsed() < kMode01Pid00WaitMs) {
        RealReceivePendingObdiiMessages(300);
        ObdiiMessageList &queue = GetReceivedMessages();
        while (!queue.IsEmpty()) {
            ObdiiMessage message = queue.GetAt(0);
            queue.RemoveAt(0);
            if (IsValidMode01Pid00MsgReply(protocol, message))
                return true;
        }
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"TryMode01Pid00() - No response!\n");
    m_activeProtocol = 0;
    return false;
}

bool ObdiiInterfaceInnovate::IsValidMode01Pid00MsgReply(uint32_t protocol,
                                                        const ObdiiMessage &message)
{
    switch (GetFormat(protocol)) {
    case kFormatJ1850Vpw:
    case kFormatJ1850Pwm:
    case kFormatIso9141:
        if (message.GetHeaderByteCount() < 3 || message.GetHeaderByte(1) != 0x6B)
            return false;
        break;
    case kFormatIso14230:
        if (message.GetHeaderByteCount() < 3 || message.GetHeaderByte(1) != 0xF1)
            return false;
        break;
    case kFormatCan11Bit:
    case kFormatCan29Bit: break;
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"IsValidMode01Pid00MsgReply() is unimplemented for this protocol!\n");
        return false;
    }
    if (message.GetDataByteCount() >= 2 && message.GetDataByte(0) == 0x41 &&
        message.GetDataByte(1) == 0x00) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Found valid Mode $01 Pid $00 message reply!\n");
        return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Invalid Mode $01 Pid $00 message reply!\n");
    return false;
}

// ---------------------------------------------------------------- message exchange

bool ObdiiInterfaceInnovate::RealSendObdiiMessage(const ObdiiMessage &message)
{
    FinishReceiveMode();
    uint8_t buffer[kSendBufferSize] = {};
    uint8_t format = GetFormat(m_activeProtocol);
    if (IsCanFormat(format)) {
        uint32_t count = 0;
        uint32_t dataCount = message.GetDataByteCount();
        if (message.IsMixedModeCan()) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Message is mixed-mode CAN, not adding PCI byte.\n");
        } else {
            buffer[count++] = static_cast<uint8_t>(dataCount);
        }
        // One CAN frame carries the request: a longer one is refused whole, never cut.
        if (count + dataCount > kMaxCanDataBytes) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"Message of %u data bytes does not fit one CAN frame!\n", dataCount);
            return false;
        }
        memcpy(buffer + count, message.GetDataBytes(), dataCount);
        count += dataCount;
        uint32_t id = 0;
        for (uint32_t i = 0; i < message.GetHeaderByteCount() && i < 4; ++i)
            id = id << 8 | message.GetHeaderByte(i);
        return ExpertModeCAN_OutputData(m_activeProtocol, id, buffer, count, kStepMs);
    }
    if (format >= kFormatJ1850Vpw && format <= kFormatIso14230) {
        uint32_t count = 0;
        for (uint32_t i = 0; i < message.GetHeaderByteCount(); ++i)
            buffer[count++] = message.GetHeaderByte(i);
        uint32_t dataCount = message.GetDataByteCount();
        if (count + dataCount > kSendBufferSize)
            dataCount = kSendBufferSize - count;
        memcpy(buffer + count, message.GetDataBytes(), dataCount);
        count += dataCount;
        if (format <= kFormatJ1850Pwm)
            return ExpertModeJ1850_OutputData(m_activeProtocol, buffer, count, kStepMs);
        return ExpertModeISO_OutputData(m_activeProtocol, buffer, count, kStepMs);
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Unsupported protocol!\n");
    return false;
}

bool ObdiiInterfaceInnovate::RealReceivePendingObdiiMessages(uint32_t timeoutMs)
{
    uint8_t format = GetFormat(m_activeProtocol);
    bool can = IsCanFormat(format);
    if (!can && (format < kFormatJ1850Vpw || format > kFormatIso14230)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unsupported protocol!\n");
        return false;
    }
    ObdiiClockStopwatch watch(GetClock());
    uint32_t delivered = 0;
    uint8_t frame[kReceiveBufferSize];
    do {
        uint32_t wait = delivered == 0 ? watch.Remaining(timeoutMs) : 0;
        uint32_t length = 0;
        if (can)
            length = ExpertModeCAN_ReadOutputDataResponse(frame, sizeof frame, wait);
        else if (format <= kFormatJ1850Pwm)
            length = ExpertModeJ1850_ReadOutputDataResponse(frame, sizeof frame, wait);
        else
            length = ExpertModeISO_ReadOutputDataResponse(frame, sizeof frame, wait);
        if (length == 0)
            break;
        delivered += can ? ProcessReceivedDataBytesIso15765(frame, length)
                         : ProcessReceivedDataBytes(frame, length);
    } while (watch.Elapsed() < timeoutMs && m_receiveMode);
    return delivered > 0;
}

bool ObdiiInterfaceInnovate::IsMixedModeCanFrame(const uint8_t *frame, uint32_t length)
{
    if (GetFormat(m_activeProtocol) != kFormatCan11Bit || length <= 5)
        return false;
    uint32_t id = static_cast<uint32_t>(frame[4]) << 24 | static_cast<uint32_t>(frame[3]) << 16 |
                  static_cast<uint32_t>(frame[2]) << 8 | frame[1];
    for (uint32_t i = 0; i < m_mixedModeIds.GetCount() && i < m_mixedModeMasks.GetCount(); ++i) {
        if ((id & m_mixedModeMasks[i]) == m_mixedModeIds[i])
            return true;
    }
    return false;
}

uint32_t ObdiiInterfaceInnovate::ProcessReceivedDataBytesIso15765(const uint8_t *frame,
                                                                  uint32_t length)
{
    if (!frame || length < 6)
        return 0;
    uint32_t n = frame[5];
    if (n > length - 6)
        n = length - 6;
    const uint8_t *data = frame + 6;
    if (IsMixedModeCanFrame(frame, length)) {
        ObdiiMessage message;
        message.Reset();
        for (int i = 4; i >= 1; --i)
            message.AddHeaderByte(frame[i]);
        for (uint32_t i = 0; i < n; ++i)
            message.AddDataByte(data[i]);
        message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
        message.SetProtocol(m_activeProtocol);
        message.SetMixedModeCan(true);
        ObdiiTracePrint(kObdiiTraceDriver, u"Received mixed-mode CAN frame.\n");
        OnObdiiMessageReceived(message);
        return 1;
    }
    OBDII_CAN_FRAME record;
    for (int i = 4; i >= 1; --i)
        record.headerBytes.Add(frame[i]);
    uint32_t at = 0;
    if (n > 0) {
        uint8_t pci = data[at++];
        if (pci <= 0x0F) {
            record.pciByte = 0;
            record.length = pci;
        } else if ((pci & 0xF0) == 0x10) {
            record.pciByte = pci;
            uint32_t low = at < n ? data[at++] : 0;
            record.length = static_cast<uint16_t>((pci & 0x0F) * 256 + low);
        } else if ((pci & 0xF0) == 0x20) {
            record.pciByte = pci;
            record.length = 0;
        } else {
            record.pciByte = 0;
            record.length = 0;
        }
    }
    for (; at < n; ++at)
        record.dataBytes.Add(data[at]);
    return m_canFrames.ProcessCanFrame(record, this);
}

uint32_t ObdiiInterfaceInnovate::ProcessReceivedDataBytes(const uint8_t *buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return 0;
    uint32_t count = buffer[0];
    if (count > length - 1)
        count = length - 1;
    uint32_t headerLength = GetFormat(m_activeProtocol) == kFormatSubaruSsm ? 4 : 3;
    ObdiiMessage message;
    message.Reset();
    for (uint32_t i = 0; i < count; ++i) {
        if (i < headerLength)
            message.AddHeaderByte(buffer[1 + i]);
        else
            message.AddDataByte(buffer[1 + i]);
    }
    message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
    message.SetProtocol(m_activeProtocol);
    OnObdiiMessageReceived(message);
    return 1;
}

void ObdiiInterfaceInnovate::FinishReceiveMode()
{
    if (!m_receiveMode)
        return;
    uint32_t timeout = GetInstance() ? GetInstance()->GetEnvironment()->GetResponseTimeout() : 200;
    ObdiiTracePrint(kObdiiTraceDriver, u"FinishReceiveMode() Waiting for data (%u ms)...\n",
                    timeout);
    ObdiiClockStopwatch watch(GetClock());
    while (m_receiveMode && watch.Elapsed() < kFinishReceiveMs)
        RealReceivePendingObdiiMessages(20);
}

// ---------------------------------------------------------------- filters

ObdiiStatus ObdiiInterfaceInnovate::AddPassFilter(uint32_t, uint32_t address)
{
    if (IsCanProtocolActive())
        return kStatusInvalidProtocol;
    return address == 0xF1 ? kStatusSuccess : kStatusInvalidMessageFilter;
}

ObdiiStatus ObdiiInterfaceInnovate::AddPassMixedModeFilter(uint32_t id, uint32_t mask)
{
    if (!IsCanProtocolActive())
        return kStatusInvalidProtocol;
    uint32_t index = 0;
    if (m_mixedModeIds.Find(id, &index))
        return m_mixedModeMasks[index] == mask ? kStatusSuccess : kStatusInvalidMessageFilter;
    if (!ExpertModeCAN_AddPassFilter(id, mask, kStepMs))
        return kStatusInvalidMessageFilter;
    m_mixedModeIds.Add(id);
    m_mixedModeMasks.Add(mask);
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceInnovate::AddFlowControlFilter(uint32_t ecuId, uint32_t testerId)
{
    if (!IsCanProtocolActive())
        return kStatusInvalidProtocol;
    if (GetFormat(m_activeProtocol) == kFormatCan11Bit && ecuId == testerId + 8 &&
        ecuId >= 0x7E8 && ecuId <= 0x7EF)
        return kStatusSuccess;
    return ExpertModeCAN_AddHandshakeFilter(ecuId, testerId, kStepMs) ? kStatusSuccess
                                                                      : kStatusInvalidMessageFilter;
}

// ---------------------------------------------------------------- keeping the link

ObdiiStatus ObdiiInterfaceInnovate::PingInterface()
{
    if (IsInterfaceConnected()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping successful!\n");
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceInnovate::ReEstablishVehicleCommunications()
{
    if (m_reconnectFailures > kMaxReconnectFailures) {
        CloseConnection();
        SetDataPort(nullptr);
        m_reconnectFailures = 0;
    }
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (!GetDataPort())
            return status != kStatusSuccess ? status : ObdiiStatus{kStatusInterfaceNotFound};
    }
    ObdiiStatus status = EstablishConnection(m_reconnectProtocol);
    if (status != kStatusSuccess) {
        ++m_reconnectFailures;
        return status;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceInnovate::CloseConnection()
{
    Reset();
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection closed successfully!\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceInnovate::GetLastMTSDataPacket(uint32_t &counter, PArrayUint8 &bytes,
                                                         uint32_t timeoutMs)
{
    FinishReceiveMode();
    if (m_mtsMode < kMtsModeCanExpert || m_mtsMode > kMtsModeIsoExpert)
        return kStatusInvalidProtocol;
    counter = 0;
    bytes.RemoveAll();
    if (!ExpertMode_GetLastMTSDataPacket(counter, bytes, timeoutMs))
        return kStatusInterfaceCommFailure;
    m_newestMtsCounter = counter;
    m_newestMtsPacket.assign(bytes.GetData(), bytes.GetData() + bytes.GetCount());
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceInnovate::MtsPacketSource(ObdiiInterface *interface, uint32_t &counter,
                                                    std::vector<uint8_t> &bytes,
                                                    uint32_t timeoutMs)
{
    counter = 0;
    bytes.clear();
    auto *innovate = dynamic_cast<ObdiiInterfaceInnovate *>(interface);
    if (!innovate)
        return kStatusInterfaceNotSupported;
    uint32_t fresh = 0;
    PArrayUint8 received;
    const ObdiiStatus status = innovate->GetLastMTSDataPacket(fresh, received, timeoutMs);
    if (status != kStatusSuccess)
        return status;
    counter = innovate->m_newestMtsCounter;
    bytes = innovate->m_newestMtsPacket;
    return kStatusSuccess;
}
