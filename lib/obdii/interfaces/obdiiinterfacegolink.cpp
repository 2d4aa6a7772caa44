#include "obdii/interfaces/obdiiinterfacegolink.h"

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "obdii/interfaces/obdiiclockstopwatch.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kBaudRate = 57600;
constexpr uint32_t kPresenceTimeoutMs = 2000;
constexpr uint32_t kBusTypeTimeoutMs = 500;
constexpr uint32_t kModelNumberTimeoutMs = 500;
constexpr uint32_t kPid00TimeoutMs = 500;
constexpr uint32_t kPid00ReceiveMs = 300;
constexpr uint32_t kPacketGraceMs = 200;
constexpr uint32_t kAnswerBufferSize = 50;
constexpr uint32_t kReceiveBufferSize = 200;
constexpr uint8_t kRequestBusType = 0x01;
constexpr uint8_t kRequestModelNumber = 0x02;
constexpr uint16_t kFrameIdAdapterAnswer = 0x0708;
constexpr uint16_t kFrameIdAdapter = 0x0100;

const char16_t *const kFrameTrace = u"ObdiiInterfaceGolink::ReadGolinkFrameWithTimeout()";

uint8_t Format(uint32_t protocol)
{
    return ObdiiProtocol::GetFormat(protocol);
}

bool IsCanFormat(uint8_t format)
{
    return format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit;
}

// Reads one byte of an escaped field from packet[pos] on, never past end; false on a broken
// escape or when the field runs into the end.
bool ReadEscaped(const uint8_t *packet, uint32_t end, uint32_t &pos, uint8_t &out)
{
    if (pos >= end)
        return false;
    uint8_t byte = packet[pos++];
    if (byte == ObdiiInterfaceGolink::kDelimiter)
        return false;
    if (byte != ObdiiInterfaceGolink::kEscape) {
        out = byte;
        return true;
    }
    if (pos >= end)
        return false;
    uint8_t next = packet[pos++];
    if (next == 0x5D)
        out = 0x7D;
    else if (next == 0x5F)
        out = 0x7F;
    else
        return false;
    return true;
}

void AppendEscaped(uint8_t byte, uint8_t *out, uint32_t outSize, uint32_t &count)
{
    if (byte == ObdiiInterfaceGolink::kDelimiter || byte == ObdiiInterfaceGolink::kEscape) {
        if (count + 2 > outSize)
            return;
        out[count++] = ObdiiInterfaceGolink::kEscape;
        out[count++] = byte == ObdiiInterfaceGolink::kDelimiter ? 0x5F : 0x5D;
        return;
    }
    if (count < outSize)
        out[count++] = byte;
}

void TraceDashes()
{
    static const char16_t kDashes[] =
        u"--------------------------------------------------------------------------------"
        u"--------------------------------------";
    ObdiiTracePrint(kObdiiTraceInfo, u"%s\n", kDashes);
}

} // namespace

ObdiiInterfaceGolink::ObdiiInterfaceGolink(const char16_t *name, PDataPort *port)
    : ObdiiInterface(name, port)
{
    ResetState();
}

ObdiiInterfaceGolink::ObdiiInterfaceGolink(const char16_t *name) : ObdiiInterface(name)
{
    ResetState();
}

ObdiiInterfaceGolink::~ObdiiInterfaceGolink() = default;

void ObdiiInterfaceGolink::ResetState()
{
    m_modelNumber = 0;
    m_activeProtocol = 0;
    m_canFrames.Clear();
}

void ObdiiInterfaceGolink::ReportConnectionStatus(uint32_t value)
{
    if (GetInstance())
        GetInstance()->GetCallbacks()->ConnectionStatus(1, value);
}

uint32_t ObdiiInterfaceGolink::GetInterfaceType()
{
    return kObdiiInterfaceTypeGolink;
}

PString ObdiiInterfaceGolink::GetInterfaceName()
{
    return PString(u"GoPoint");
}

PString ObdiiInterfaceGolink::GetInterfaceDescription()
{
    if (m_modelNumber == 0)
        return PString(u"GoPoint");
    return PString::Format(u"GoPoint %u", static_cast<unsigned>(m_modelNumber));
}

// ============================================================================ packets

bool ObdiiInterfaceGolink::IsGolinkDeviceFrameId(uint16_t frameId)
{
    return frameId == kFrameIdAdapter || frameId == kFrameIdAdapterAnswer;
}

uint32_t ObdiiInterfaceGolink::EncodePacket(const uint8_t *payload, uint8_t length, uint8_t *out,
                                            uint32_t outSize)
{
    uint32_t count = 0;
    if (outSize < 2)
        return 0;
    out[count++] = kDelimiter;
    uint8_t check = length;
    AppendEscaped(length, out, outSize - 1, count);
    for (uint32_t i = 0; i < length; ++i) {
        check = static_cast<uint8_t>(check + payload[i]);
        AppendEscaped(payload[i], out, outSize - 1, count);
    }
    AppendEscaped(check, out, outSize - 1, count);
    out[count++] = kDelimiter;
    return count;
}

uint32_t ObdiiInterfaceGolink::DecodePacket(const uint8_t *packet, uint32_t count, uint8_t *payload)
{
    if (count <= 3) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s invalid size!\n", kFrameTrace);
        return 0;
    }
    if (packet[0] != kDelimiter) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s invalid starting packet delimiter!\n", kFrameTrace);
        return 0;
    }
    // Escaped fields lie between the delimiters; the last stored byte is the end delimiter.
    const uint32_t end = count - 1;
    uint32_t pos = 1;
    uint8_t length = 0;
    if (!ReadEscaped(packet, end, pos, length)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s failed to get packet length!\n", kFrameTrace);
        return 0;
    }
    uint8_t sum = length;
    for (uint32_t i = 0; i < length; ++i) {
        if (!ReadEscaped(packet, end, pos, payload[i])) {
            ObdiiTracePrint(kObdiiTraceDriver, u"%s failed to get packet data byte!\n", kFrameTrace);
            return 0;
        }
        sum = static_cast<uint8_t>(sum + payload[i]);
    }
    uint8_t check = 0;
    if (!ReadEscaped(packet, end, pos, check)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s failed to get packet checksum!\n", kFrameTrace);
        return 0;
    }
    if (check != sum) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s packet checksum failed!\n", kFrameTrace);
        return 0;
    }
    if (pos != end || packet[pos] != kDelimiter) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s invalid ending packet delimiter!\n", kFrameTrace);
        return 0;
    }
    return length;
}

uint32_t ObdiiInterfaceGolink::ReadPacketBytes(uint8_t *buffer, uint32_t bufferSize,
                                               uint32_t timeoutMs)
{
    PDataPort *port = GetDataPort();
    if (!port)
        return 0;
    ObdiiClockStopwatch watch(GetClock());
    uint32_t deadline = timeoutMs;
    uint32_t count = 0;
    for (;;) {
        uint8_t byte = 0;
        if (!port->ReadByte(byte, watch.Remaining(deadline))) {
            if (watch.HasPassed(deadline)) {
                ObdiiTracePrint(kObdiiTraceDriver, u"%s timeout!\n", kFrameTrace);
                return 0;
            }
            continue;
        }
        if (count == 0 && byte != kDelimiter) {
            ObdiiTracePrint(kObdiiTraceDriver, u"%s skipping invalid packet delimiter byte!\n",
                            kFrameTrace);
            continue;
        }
        if (count >= bufferSize) {
            ObdiiTracePrint(kObdiiTraceDriver, u"%s buffer full!\n", kFrameTrace);
            return 0;
        }
        buffer[count++] = byte;
        if (count == 1)
            deadline = timeoutMs + kPacketGraceMs;
        else if (byte == kDelimiter)
            return count;
    }
}

uint32_t ObdiiInterfaceGolink::ReadGolinkFrameWithTimeout(uint8_t *buffer, uint32_t bufferSize,
                                                          uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"%s BufferSize = %u Timeout = %u\n", kFrameTrace,
                    bufferSize, timeoutMs);
    uint32_t count = ReadPacketBytes(buffer, bufferSize, timeoutMs);
    if (count == 0)
        return 0;
    uint8_t payload[256];
    uint32_t length = DecodePacket(buffer, count, payload);
    if (length == 0)
        return 0;
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = payload[i];
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"%s Read %u byte (%u bytes including delimiters) message frame from the goLINK!\n",
                    kFrameTrace, length, count);
    return length;
}

bool ObdiiInterfaceGolink::WriteGolinkFrame(const uint8_t *payload, uint8_t length, bool flushFirst)
{
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    if (flushFirst)
        port->Flush();
    uint8_t packet[2 * 256 + 4];
    uint32_t count = EncodePacket(payload, length, packet, sizeof(packet));
    for (uint32_t i = 0; i < count; ++i) {
        if (!port->WriteByte(packet[i]))
            return false;
    }
    return true;
}

// ============================================================================ adapter requests

const char16_t *ObdiiInterfaceGolink::DescribeBusType(uint8_t busType)
{
    switch (busType) {
    case 0: return u"CAN 11-bit ID, 500 Kbaud";
    case 1: return u"CAN 29-bit ID, 500 Kbaud";
    case 2: return u"CAN 11-bit ID, 250 Kbaud";
    case 3: return u"CAN 29-bit ID, 250 Kbaud";
    case 4: return u"J1850 VPW (GM and Chrysler)";
    case 5: return u"J1850 PWM (Ford SCP)";
    case 6: return u"ISO-14230 KWP fast initialization";
    case 7: return u"ISO-14230 KWP 5 baud slow initialization";
    case 8: return u"ISO-9141 5 baud slow initialization";
    case 9: return u"No bus found or in discovery mode";
    default: return u"UNKNOWN";
    }
}

bool ObdiiInterfaceGolink::ReadAdapterAnswer(uint8_t requestCode, uint32_t minLength,
                                             uint8_t *payload, uint32_t &length,
                                             uint32_t timeoutMs)
{
    const uint8_t request[] = {0x07, 0x00, 0x01, requestCode};
    if (!WriteGolinkFrame(request, sizeof(request), true))
        return false;
    ObdiiClockStopwatch watch(GetClock());
    while (!watch.HasPassed(timeoutMs)) {
        length = ReadGolinkFrameWithTimeout(payload, kAnswerBufferSize, watch.Remaining(timeoutMs));
        // The value bytes must be inside the packet, whatever its length byte says.
        if (length >= 4 + minLength && payload[0] == 0x07 && payload[1] == 0x08 &&
            payload[2] >= minLength + 1 && payload[3] == requestCode)
            return true;
    }
    return false;
}

bool ObdiiInterfaceGolink::RequestVehicleBusType(uint8_t *busType, uint32_t timeoutMs)
{
    if (busType)
        *busType = kBusNone;
    uint8_t payload[kAnswerBufferSize];
    uint32_t length = 0;
    if (!ReadAdapterAnswer(kRequestBusType, 1, payload, length, timeoutMs)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceGolink::RequestVehicleBusType() Failed to get bus type!\n");
        return false;
    }
    uint8_t bus = payload[4];
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceGolink::RequestVehicleBusType() Got bus type! BusType = 0x%02x\n",
                    bus);
    ObdiiTracePrint(kObdiiTraceDriver, u"Vehicle bus type is %s.\n", DescribeBusType(bus));
    if (busType)
        *busType = bus;
    return true;
}

bool ObdiiInterfaceGolink::RequestDeviceModelNumber(uint16_t *modelNumber, uint32_t timeoutMs)
{
    if (modelNumber)
        *modelNumber = 0;
    uint8_t payload[kAnswerBufferSize];
    uint32_t length = 0;
    if (!ReadAdapterAnswer(kRequestModelNumber, 2, payload, length, timeoutMs)) {
        ObdiiTracePrint(
            kObdiiTraceDriver,
            u"ObdiiInterfaceGolink::RequestDeviceModelNumber() Failed to get model number!\n");
        return false;
    }
    uint16_t number = static_cast<uint16_t>(payload[4] << 8 | payload[5]);
    ObdiiTracePrint(
        kObdiiTraceDriver,
        u"ObdiiInterfaceGolink::RequestDeviceModelNumber() Got model number! ModelNumber = %u\n",
        static_cast<unsigned>(number));
    if (modelNumber)
        *modelNumber = number;
    return true;
}

bool ObdiiInterfaceGolink::IsInterfaceConnected()
{
    return RequestVehicleBusType(nullptr, kPresenceTimeoutMs);
}

// ============================================================================ connection

ObdiiStatus ObdiiInterfaceGolink::DetectInterface()
{
    PDataPort *port = GetDataPort();
    if (!port)
        return kStatusInterfaceCommFailure;
    if (port->GetType() == PDataPort::TypeRs232) {
        auto *serial = static_cast<PDataPortRs232 *>(port);
        if (!serial->Configure(kBaudRate, 8, PDataPortRs232::ParityNone, 1, 0)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Error configuring COMM port.\n");
            return kStatusCommPortConfigFailed;
        }
    }
    return IsInterfaceConnected() ? kStatusSuccess : kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceGolink::SearchForInterface()
{
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n",
                    GetInterfaceName().c_str());
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Initiating asynchronous TCP connections to all WiFi/WLAN ports...\n");
    if (SearchSerialPorts([this] { return DetectInterface(); }) == kStatusSuccess)
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceError, u"Checking WiFi/WLAN...\n");
    return kStatusInterfaceNotFound;
}

ObdiiStatus ObdiiInterfaceGolink::OpenConnection(uint32_t protocol)
{
    ObdiiStatus status = kStatusSuccess;
    if (GetDataPort()) {
        status = DetectInterface();
        if (status != kStatusSuccess)
            return status;
        ObdiiTracePrint(kObdiiTraceError, u"Found %s interface!\n", GetInterfaceName().c_str());
    } else {
        status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    GetDataPort()->Flush();
    return EstablishConnection(protocol);
}

ObdiiStatus ObdiiInterfaceGolink::EstablishConnection(uint32_t protocol)
{
    if (!IsInterfaceConnected()) {
        ReportConnectionStatus(0);
        return kStatusInterfaceCommFailure;
    }
    ReportConnectionStatus(1);
    ObdiiStatus status = TryToConnectWithObdiiProtocol(protocol);
    if (status != kStatusSuccess)
        return status;
    m_reconnectFailures = 0;
    m_protocolToReestablish = m_activeProtocol;
    RequestDeviceModelNumber(&m_modelNumber, kModelNumberTimeoutMs);
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection opened successfully!\n");
    return kStatusSuccess;
}

bool ObdiiInterfaceGolink::IsGolinkSupportedProtocol(uint32_t protocol)
{
    uint8_t format = Format(protocol);
    return ((protocol >> 8) & 0xFF) == 0 && format >= ObdiiProtocol::kFormatJ1850Vpw &&
           format <= ObdiiProtocol::kFormatCan29Bit;
}

ObdiiStatus ObdiiInterfaceGolink::TryToConnectWithObdiiProtocol(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceGolink::TryToConnectWithObdiiProtocol(0x%08x)\n",
                    protocol);
    PArrayUint32 list;
    if (GetProtocolGroupList(protocol, list) != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"Error adding or expanding special protocol value!!! Failing...\n");
        return kStatusInvalidProtocol;
    }
    ObdiiTracePrint(kObdiiTraceInfo, u"Will try to connect on the following %u protocols:\n",
                    list.GetCount());
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        ObdiiTracePrint(kObdiiTraceInfo, u"%s (0x%08x)\n", GetProtocolName(list[i]), list[i]);
    PArrayUint32 servable;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (((list[i] >> 8) & 0xFF) != 0) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"Error: pin switching is not (currently) supported by goLINK interfaces.\n");
            continue;
        }
        if (IsGolinkSupportedProtocol(list[i]))
            servable.Add(list[i]);
    }
    if (servable.GetCount() == 0) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"Error: this protocol is not (currently) supported by goLINK interfaces.\n");
        return kStatusDiagnosticProtocolNotSupported;
    }
    for (uint32_t i = 0; i < servable.GetCount(); ++i) {
        if (TryToConnectOnProtocol(servable[i])) {
            m_activeProtocol = servable[i];
            return kStatusSuccess;
        }
    }
    m_activeProtocol = 0;
    return kStatusProtocolDetectFailed;
}

bool ObdiiInterfaceGolink::TryToConnectOnProtocol(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceGolink::TryToConnectOnProtocol(0x%08x)\n",
                    protocol);
    TraceDashes();
    ObdiiTracePrint(kObdiiTraceInfo, u"Trying to connect on %s...\n", GetProtocolName(protocol));
    TraceDashes();
    uint8_t bus = kBusNone;
    if (!RequestVehicleBusType(&bus, kBusTypeTimeoutMs))
        return false;
    const bool slow = (protocol & ObdiiProtocol::kFlagSlowInit) != 0;
    const bool fast = (protocol & ObdiiProtocol::kFlagFastInit) != 0;
    const uint32_t rate = GetProtocolBitRate(protocol);
    bool match = false;
    switch (Format(protocol)) {
    case ObdiiProtocol::kFormatJ1850Vpw: match = bus == 4; break;
    case ObdiiProtocol::kFormatJ1850Pwm: match = bus == 5; break;
    case ObdiiProtocol::kFormatIso9141: match = slow && bus == 8; break;
    case ObdiiProtocol::kFormatIso14230: match = (slow && bus == 7) || (fast && bus == 6); break;
    case ObdiiProtocol::kFormatCan11Bit:
        match = (rate == 500000 && bus == 0) || (rate == 250000 && bus == 2);
        break;
    case ObdiiProtocol::kFormatCan29Bit:
        match = (rate == 500000 && bus == 1) || (rate == 250000 && bus == 3);
        break;
    default:
        ObdiiTracePrint(kObdiiTraceInfo, u"Unsupported OBD-II protocol!\n");
        return false;
    }
    if (!match)
        return false;
    if (protocol & ObdiiProtocol::kFlagStandardObdii)
        return TryMode01Pid00(protocol);
    return true;
}

bool ObdiiInterfaceGolink::TryMode01Pid00(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceGolink::TryMode01Pid00() ObdiiProtocol = 0x%04x\n",
                    protocol);
    if (!(protocol & ObdiiProtocol::kFlagStandardObdii)) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"TryMode01Pid00() This protocol isn't an OBD-II protocol, and requires no "
                        u"Mode $01 Pid $00 support. Returning success!\n");
        return true;
    }
    static const uint8_t kVpw[] = {0x68, 0x6A, 0xF1};
    static const uint8_t kPwm[] = {0x61, 0x6A, 0xF1};
    static const uint8_t kKwp[] = {0xC2, 0x33, 0xF1};
    static const uint8_t kCan11[] = {0x00, 0x00, 0x07, 0xDF};
    static const uint8_t kCan29[] = {0x18, 0xDB, 0x33, 0xF1};
    ObdiiMessage request;
    switch (Format(protocol)) {
    case ObdiiProtocol::kFormatJ1850Vpw:
    case ObdiiProtocol::kFormatIso9141: request.SetHeaderBytes(3, kVpw); break;
    case ObdiiProtocol::kFormatJ1850Pwm: request.SetHeaderBytes(3, kPwm); break;
    case ObdiiProtocol::kFormatIso14230: request.SetHeaderBytes(3, kKwp); break;
    case ObdiiProtocol::kFormatCan11Bit: request.SetHeaderBytes(4, kCan11); break;
    case ObdiiProtocol::kFormatCan29Bit: request.SetHeaderBytes(4, kCan29); break;
    default:
        ObdiiTracePrint(kObdiiTraceInfo, u"TryMode01Pid00() - Unsupported protocol!\n");
        return false;
    }
    static const uint8_t kData[] = {0x01, 0x00};
    request.SetMessageType(kObdiiMessageTypeFunctional);
    request.SetDataBytes(2, kData);
    ClearReceivedMessages();
    m_activeProtocol = protocol;
    if (!RealSendObdiiMessage(request)) {
        ObdiiTracePrint(kObdiiTraceInfo, u"TryMode01Pid00() - Error sending vehicle message!\n");
        m_activeProtocol = 0;
        return false;
    }
    ObdiiClockStopwatch watch(GetClock());
    while (!watch.HasPassed(kPid00TimeoutMs)) {
        RealReceivePendingObdiiMessages(kPid00ReceiveMs);
        ObdiiMessageList &queue = GetReceivedMessages();
        while (!queue.IsEmpty()) {
            ObdiiMessage reply = queue.GetAt(0);
            queue.RemoveAt(0);
            if (IsValidMode01Pid00MsgReply(protocol, reply))
                return true;
        }
    }
    ObdiiTracePrint(kObdiiTraceInfo, u"TryMode01Pid00() - No response!\n");
    m_activeProtocol = 0;
    return false;
}

bool ObdiiInterfaceGolink::IsValidMode01Pid00MsgReply(uint32_t protocol,
                                                      const ObdiiMessage &message) const
{
    bool valid = false;
    switch (Format(protocol)) {
    case ObdiiProtocol::kFormatJ1850Vpw:
    case ObdiiProtocol::kFormatJ1850Pwm:
    case ObdiiProtocol::kFormatIso9141:
        valid = message.GetHeaderByteCount() >= 3 && message.GetHeaderByte(1) == 0x6B;
        break;
    case ObdiiProtocol::kFormatIso14230:
        valid = message.GetHeaderByteCount() >= 3 && message.GetHeaderByte(1) == 0xF1;
        break;
    case ObdiiProtocol::kFormatCan11Bit:
    case ObdiiProtocol::kFormatCan29Bit:
        valid = true;
        break;
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"IsValidMode01Pid00MsgReply() is unimplemented for this protocol!\n");
        return false;
    }
    valid = valid && message.GetDataByteCount() >= 2 && message.GetDataByte(0) == 0x41 &&
            message.GetDataByte(1) == 0x00;
    ObdiiTracePrint(kObdiiTraceInfo, valid ? u"Found valid Mode $01 Pid $00 message reply!\n"
                                           : u"Invalid Mode $01 Pid $00 message reply!\n");
    return valid;
}

// ============================================================================ messages

bool ObdiiInterfaceGolink::RealSendObdiiMessage(const ObdiiMessage &message)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceGolink::RealSendObdiiMessage()\n");
    if (!(m_activeProtocol & ObdiiProtocol::kFlagStandardObdii)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unsupported protocol!\n");
        return false;
    }
    if (message.GetMessageType() != kObdiiMessageTypeFunctional) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unsupported message type!\n");
        return false;
    }
    const uint32_t count = message.GetDataByteCount();
    if (count > kMaxRequestDataBytes) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Message length too long!\n");
        return false;
    }
    uint8_t payload[3 + kMaxRequestDataBytes] = {0x07, 0xDF, static_cast<uint8_t>(count)};
    for (uint32_t i = 0; i < count; ++i)
        payload[3 + i] = message.GetDataByte(i);
    if (!WriteGolinkFrame(payload, static_cast<uint8_t>(3 + count), false)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to send goLINK message!\n");
        return false;
    }
    return true;
}

bool ObdiiInterfaceGolink::RealReceivePendingObdiiMessages(uint32_t timeoutMs)
{
    ObdiiClockStopwatch watch(GetClock());
    bool delivered = false;
    while (!watch.HasPassed(timeoutMs)) {
        uint8_t buffer[kReceiveBufferSize];
        uint32_t length = ReadGolinkFrameWithTimeout(buffer, sizeof(buffer),
                                                     delivered ? 0 : watch.Remaining(timeoutMs));
        if (length == 0)
            break;
        uint32_t count = IsCanFormat(Format(m_activeProtocol))
                             ? ProcessReceivedDataBytesIso15765(buffer, length)
                             : ProcessReceivedDataBytes(buffer, length);
        delivered = delivered || count > 0;
    }
    return delivered;
}

uint32_t ObdiiInterfaceGolink::ProcessReceivedDataBytes(const uint8_t *payload, uint32_t length)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceGolink::ProcessReceivedDataBytes()\n");
    if (length < 3 || IsGolinkDeviceFrameId(static_cast<uint16_t>(payload[0] << 8 | payload[1])))
        return 0;
    uint8_t header[3] = {0x48, 0x6B, payload[1]};
    switch (Format(m_activeProtocol)) {
    case ObdiiProtocol::kFormatJ1850Vpw:
    case ObdiiProtocol::kFormatIso9141:
        break;
    case ObdiiProtocol::kFormatJ1850Pwm:
        header[0] = 0x41;
        break;
    case ObdiiProtocol::kFormatIso14230:
        header[0] = static_cast<uint8_t>(0xC0 + length - 3);
        header[1] = 0xF1;
        break;
    default:
        return 0;
    }
    ObdiiMessage message;
    message.SetHeaderBytes(3, header);
    message.SetDataBytes(length - 3, payload + 3);
    message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
    message.SetProtocol(m_activeProtocol);
    OnObdiiMessageReceived(message);
    return 1;
}

uint32_t ObdiiInterfaceGolink::ProcessReceivedDataBytesIso15765(const uint8_t *payload,
                                                                uint32_t length)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceGolink::ProcessReceivedDataBytesIso15765()\n");
    if (length <= 2 || IsGolinkDeviceFrameId(static_cast<uint16_t>(payload[0] << 8 | payload[1])))
        return 0;
    OBDII_CAN_FRAME frame;
    const bool extended = Format(m_activeProtocol) == ObdiiProtocol::kFormatCan29Bit;
    const uint8_t header[4] = {static_cast<uint8_t>(extended ? 0x18 : 0x00),
                               static_cast<uint8_t>(extended ? 0xDA : 0x00),
                               static_cast<uint8_t>(extended ? 0xF1 : 0x07), payload[1]};
    for (uint8_t byte : header)
        frame.headerBytes.Add(byte);
    uint32_t dataStart = 3;
    if (payload[2] < 8) {
        frame.pciByte = 0;
        frame.length = payload[2];
    } else {
        // A raw frame: its PCI byte (and a first frame's length byte) must be in the packet.
        if (length < 4)
            return 0;
        const uint8_t pci = payload[3];
        dataStart = 4;
        switch (pci >> 4) {
        case 0:
            frame.length = pci;
            break;
        case 1:
            if (length < 5)
                return 0;
            frame.pciByte = pci;
            frame.length = static_cast<uint16_t>((pci & 0x0F) * 256 + payload[4]);
            dataStart = 5;
            break;
        case 2:
            frame.pciByte = pci;
            break;
        default:
            break;
        }
    }
    for (uint32_t i = dataStart; i < length; ++i)
        frame.dataBytes.Add(payload[i]);
    return m_canFrames.ProcessCanFrame(frame, this);
}

// ============================================================================ link upkeep

ObdiiStatus ObdiiInterfaceGolink::PingInterface()
{
    if (IsInterfaceConnected()) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Interface ping successful!\n");
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceInfo, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceGolink::ReEstablishVehicleCommunications()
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
    ObdiiStatus status = EstablishConnection(m_protocolToReestablish);
    if (status != kStatusSuccess) {
        ++m_reconnectFailures;
        return status;
    }
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceGolink::CloseConnection()
{
    ResetState();
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection closed successfully!\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceGolink::AddPassFilter(uint32_t first, uint32_t second)
{
    return ObdiiInterface::AddPassFilter(first, second);
}

ObdiiStatus ObdiiInterfaceGolink::AddPassMixedModeFilter(uint32_t, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Not implemented.\n");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiInterfaceGolink::AddFlowControlFilter(uint32_t, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Not implemented.\n");
    return kStatusNotImplemented;
}
