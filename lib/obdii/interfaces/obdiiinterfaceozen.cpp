#include "obdii/interfaces/obdiiinterfaceozen.h"

#include "base/core/pclock.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "obdii/interfaces/obdiicanframerecord.h"
#include "obdii/interfaces/obdiiclockstopwatch.h"
#include "obdii/messages/obdiimessage.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

constexpr uint32_t kBaudRate = 9600;
constexpr uint32_t kNextByteTimeoutMs = 100;
constexpr uint32_t kCommandTimeoutMs = 500;
constexpr uint32_t kConnectTimeoutMs = 30000;
constexpr uint32_t kSlowDisconnectTimeoutMs = 6000;
constexpr uint32_t kDetectTimeoutMs = 200;
constexpr uint32_t kAckTimeoutMs = 100;
constexpr uint32_t kFirstPid00TimeoutMs = 1000;
constexpr uint32_t kLaterPid00TimeoutMs = 500;
constexpr uint32_t kSerialRecordSize = 10;

uint8_t Format(uint32_t protocol)
{
    return ObdiiProtocol::GetFormat(protocol);
}

} // namespace

ObdiiInterfaceOzen::ObdiiInterfaceOzen(const char16_t *name, PDataPort *port)
    : ObdiiInterface(name, port)
{
    Reset();
}

ObdiiInterfaceOzen::ObdiiInterfaceOzen(const char16_t *name) : ObdiiInterface(name)
{
    Reset();
}

ObdiiInterfaceOzen::~ObdiiInterfaceOzen() = default;

void ObdiiInterfaceOzen::Reset()
{
    m_activeProtocol = 0;
    m_serialNumber = 0;
    m_versionNumber = 0;
    m_protocolCode = 0;
    m_chipIdent = 0;
    m_canFrames.Clear();
}

void ObdiiInterfaceOzen::ReportConnectionStatus(uint32_t value)
{
    if (GetInstance())
        GetInstance()->GetCallbacks()->ConnectionStatus(1, value);
}

uint32_t ObdiiInterfaceOzen::GetInterfaceType()
{
    return kObdiiInterfaceTypeOzen;
}

PString ObdiiInterfaceOzen::GetInterfaceName()
{
    return PString(u"Ozen");
}

PString ObdiiInterfaceOzen::GetInterfaceDescription()
{
    return PString::Format(u"%u", static_cast<unsigned>(m_chipIdent));
}

uint32_t ObdiiInterfaceOzen::MapProtocolCode(uint16_t code, uint32_t current)
{
    switch (code) {
    case 1:
    case 2: return ObdiiProtocol::OBDII_ISO9141_SLOW_INIT;
    case 4: return ObdiiProtocol::OBDII_ISO14230_SLOW_INIT;
    case 8: return ObdiiProtocol::OBDII_ISO14230_FAST_INIT;
    case 16: return ObdiiProtocol::OBDII_J1850PWM;
    case 32: return ObdiiProtocol::OBDII_J1850VPW;
    case 64: return ObdiiProtocol::OBDII_ISO15765_11BIT_250;
    case 128: return ObdiiProtocol::OBDII_ISO15765_11BIT_500;
    case 256: return ObdiiProtocol::OBDII_ISO15765_29BIT_250;
    case 512: return ObdiiProtocol::OBDII_ISO15765_29BIT_500;
    case 1024:
    case 2048:
    case 4096: return 0;
    default: return current;
    }
}

bool ObdiiInterfaceOzen::IsKnownProtocol(uint32_t protocol)
{
    using namespace ObdiiProtocol;
    for (uint32_t known : {OBDII_ISO9141_SLOW_INIT, OBDII_ISO14230_SLOW_INIT, OBDII_ISO14230_FAST_INIT,
                           OBDII_J1850PWM, OBDII_J1850VPW, OBDII_ISO15765_11BIT_250,
                           OBDII_ISO15765_11BIT_500, OBDII_ISO15765_29BIT_250, OBDII_ISO15765_29BIT_500}) {
        if (protocol == known)
            return true;
    }
    return false;
}

// ============================================================================ chip commands

bool ObdiiInterfaceOzen::OzenSendRequest(const uint8_t *bytes, uint32_t count, bool waitForAck,
                                         uint32_t ackTimeoutMs)
{
    PDataPort *port = GetDataPort();
    if (!port || !port->WriteBytes(bytes, count))
        return false;
    if (!waitForAck)
        return true;
    ObdiiClockStopwatch watch(GetClock());
    do {
        uint8_t byte = 0;
        if (port->ReadByte(byte, watch.Remaining(ackTimeoutMs)) && byte == kAck) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Found ACK!\n");
            return true;
        }
    } while (!watch.HasPassed(ackTimeoutMs));
    ObdiiTracePrint(kObdiiTraceDriver, u"Timeout while waiting for ACK!\n");
    return false;
}

uint32_t ObdiiInterfaceOzen::OzenReceiveResponse(uint8_t *buffer, uint32_t size,
                                                 uint32_t firstTimeoutMs, uint32_t nextTimeoutMs)
{
    for (uint32_t i = 0; i < size; ++i)
        buffer[i] = 0;
    PDataPort *port = GetDataPort();
    if (!port)
        return 0;
    ObdiiClockStopwatch watch(GetClock());
    uint32_t timeout = firstTimeoutMs;
    uint32_t count = 0;
    while (count < size) {
        uint8_t byte = 0;
        if (port->ReadByte(byte, watch.Remaining(timeout))) {
            buffer[count++] = byte;
            watch.Restart();
            timeout = nextTimeoutMs;
            continue;
        }
        if (watch.HasPassed(timeout)) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"OzenReceiveResponse(): Timeout while waiting for more data.\n");
            break;
        }
    }
    return count;
}

bool ObdiiInterfaceOzen::Command(uint8_t command, uint32_t firstTimeoutMs, uint16_t &value)
{
    if (GetDataPort())
        GetDataPort()->Flush();
    if (!OzenSendRequest(&command, 1, false, 0))
        return false;
    uint8_t reply[kCommandReplySize];
    uint32_t count = OzenReceiveResponse(reply, sizeof(reply), firstTimeoutMs, kNextByteTimeoutMs);
    // The reply must echo the command; a short one reads its missing bytes as 0.
    if (count == 0 || reply[0] != command)
        return false;
    value = static_cast<uint16_t>(reply[1] << 8 | reply[2]);
    return true;
}

bool ObdiiInterfaceOzen::OzenSendObdiiEobdGenericCommand(const uint8_t *bytes, uint32_t count)
{
    const uint8_t command = kCommandGeneric;
    if (!OzenSendRequest(&command, 1, true, kAckTimeoutMs) ||
        !OzenSendRequest(bytes, count % 256, false, 0)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"OzenSendObdiiEobdGenericCommand() Failed to send request!\n");
        return false;
    }
    return true;
}

bool ObdiiInterfaceOzen::OzenReadSerialNumber()
{
    return Command(0x03, kCommandTimeoutMs, m_serialNumber);
}

bool ObdiiInterfaceOzen::OzenReadVersionNumber()
{
    return Command(0x04, kCommandTimeoutMs, m_versionNumber);
}

bool ObdiiInterfaceOzen::OzenReadFoundProtocol()
{
    if (!Command(0x05, kCommandTimeoutMs, m_protocolCode))
        return false;
    m_activeProtocol = MapProtocolCode(m_protocolCode, m_activeProtocol);
    return true;
}

bool ObdiiInterfaceOzen::OzenReadChipIdent()
{
    if (!Command(0x06, kCommandTimeoutMs, m_chipIdent))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"Ozen chip ident: %d\n", static_cast<int>(m_chipIdent));
    return true;
}

bool ObdiiInterfaceOzen::OzenConnectToEcu()
{
    if (!Command(0x07, kConnectTimeoutMs, m_protocolCode))
        return false;
    m_activeProtocol = MapProtocolCode(m_protocolCode, m_activeProtocol);
    ObdiiTracePrint(kObdiiTraceInfo, u"Connected to ECU using protocol: 0x%04X\n",
                    static_cast<unsigned>(m_protocolCode));
    return true;
}

bool ObdiiInterfaceOzen::OzenDisconnect()
{
    const uint8_t format = Format(m_activeProtocol);
    const bool slowBus = format == ObdiiProtocol::kFormatIso9141 || format == ObdiiProtocol::kFormatIso14230;
    m_activeProtocol = 0;
    uint16_t code = 0;
    if (!Command(0x08, slowBus ? kSlowDisconnectTimeoutMs : kCommandTimeoutMs, code))
        return false;
    ObdiiTracePrint(kObdiiTraceInfo, u"Disconnected from ECU using protocol: 0x%04X\n",
                    static_cast<unsigned>(code));
    return true;
}

// ============================================================================ connection

ObdiiStatus ObdiiInterfaceOzen::OzenDetectBaudRate()
{
    PDataPort *port = GetDataPort();
    if (!port)
        return kStatusInterfaceCommFailure;
    if (port->GetType() == PDataPort::TypeRs232 &&
        !static_cast<PDataPortRs232 *>(port)->Configure(kBaudRate, 8, PDataPortRs232::ParityNone, 1, 0))
        return kStatusCommPortConfigFailed;
    port->Flush();
    const uint8_t command = 0x04;
    if (!OzenSendRequest(&command, 1, false, 0))
        return kStatusInterfaceCommFailure;
    uint8_t reply[kCommandReplySize];
    uint32_t count = OzenReceiveResponse(reply, sizeof(reply), kDetectTimeoutMs, kNextByteTimeoutMs);
    if (count != 3 || reply[0] != command)
        return kStatusInterfaceCommFailure;
    ObdiiTracePrint(kObdiiTraceDriver, u"Found baud rate! Baud rate is 9600.\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceOzen::SearchForInterface()
{
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n",
                    GetInterfaceName().c_str());
    return SearchSerialPorts([this] { return OzenDetectBaudRate(); });
}

ObdiiStatus ObdiiInterfaceOzen::OpenConnection(uint32_t protocol)
{
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    GetDataPort()->Flush();
    ObdiiStatus status = OzenDetectBaudRate();
    if (status != kStatusSuccess)
        return status;
    return InitializeInterface(protocol);
}

ObdiiStatus ObdiiInterfaceOzen::InitializeInterface(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceOzen::InitializeInterface(0x%08x)\n", protocol);
    if (!OzenReadSerialNumber()) {
        ReportConnectionStatus(0);
        return kStatusInterfaceCommFailure;
    }
    ReportConnectionStatus(1);
    if (!OzenReadVersionNumber() || !OzenReadChipIdent() || !OzenReadFoundProtocol())
        return kStatusInterfaceCommFailure;
    if (TryToConnect() == kStatusSuccess)
        return kStatusSuccess;
    OzenDisconnect();
    return TryToConnect();
}

ObdiiStatus ObdiiInterfaceOzen::TryToConnect()
{
    if (m_activeProtocol == 0 && !OzenConnectToEcu())
        return kStatusInterfaceCommFailure;
    if (m_activeProtocol == 0)
        return kStatusProtocolDetectFailed;
    return TryMode01Pid00();
}

ObdiiStatus ObdiiInterfaceOzen::TryMode01Pid00()
{
    if (!IsKnownProtocol(m_activeProtocol))
        return kStatusProtocolDetectFailed;
    const uint8_t request[] = {0x01, 0x00};
    if (!OzenSendObdiiEobdGenericCommand(request, sizeof(request)))
        return kStatusInterfaceCommFailure;
    uint32_t firstTimeout = kFirstPid00TimeoutMs;
    for (;;) {
        uint8_t response[kResponseSize];
        uint32_t count = OzenReceiveResponse(response, sizeof(response), firstTimeout,
                                             kNextByteTimeoutMs);
        if (count == 0)
            return kStatusNoResponse;
        if (IsValidMode01Pid00Reply(response, count))
            return kStatusSuccess;
        firstTimeout = kLaterPid00TimeoutMs;
    }
}

bool ObdiiInterfaceOzen::IsValidMode01Pid00Reply(const uint8_t *response, uint32_t length) const
{
    switch (Format(m_activeProtocol)) {
    case ObdiiProtocol::kFormatJ1850Vpw:
    case ObdiiProtocol::kFormatJ1850Pwm:
    case ObdiiProtocol::kFormatIso9141:
        return length >= 7 && response[3] == 0x6B && response[5] == 0x41 && response[6] == 0x00;
    case ObdiiProtocol::kFormatIso14230:
        return length >= 7 && response[3] == 0xF1 && response[5] == 0x41 && response[6] == 0x00;
    case ObdiiProtocol::kFormatCan11Bit:
        return length > 10 && response[5] == 0x41 && response[6] == 0x00;
    case ObdiiProtocol::kFormatCan29Bit:
        return length >= 13 && response[7] == 0x41 && response[8] == 0x00;
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"IsValidMode01Pid00MsgReply() is unimplemented for this protocol!\n");
        return false;
    }
}

// ============================================================================ messages

bool ObdiiInterfaceOzen::RealSendObdiiMessage(const ObdiiMessage &message)
{
    if (message.GetMessageType() != kObdiiMessageTypeFunctional) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceOzen::RealSendObdiiMessage() Failed to send non-functional message!\n");
        return false;
    }
    return OzenSendObdiiEobdGenericCommand(message.GetDataBytes(), message.GetDataByteCount());
}

uint32_t ObdiiInterfaceOzen::ProcessRecordsIso15765(const uint8_t *records, uint32_t count,
                                                    uint32_t recordSize)
{
    const uint32_t identifierSize = recordSize - 8;
    uint32_t delivered = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *record = records + i * recordSize;
        OBDII_CAN_FRAME frame =
            MakeCanFrameFromRecord(record, identifierSize, record + identifierSize, 8);
        delivered += m_canFrames.ProcessCanFrame(frame, this);
    }
    return delivered;
}

uint32_t ObdiiInterfaceOzen::ProcessGenericResponse(const uint8_t *response, uint32_t length)
{
    if (length == 0)
        return 0;
    if (response[0] != kCommandGeneric) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Ozen device gave the wrong response command.\n");
        return 0;
    }
    if (length < 2 || response[1] == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Ozen device says there was no response from the vehicle.\n");
        return 0;
    }
    const uint8_t format = Format(m_activeProtocol);
    const bool can = format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit;
    const uint32_t recordSize = format == ObdiiProtocol::kFormatCan29Bit ? 12 : kSerialRecordSize;
    uint32_t records = response[1] / recordSize;
    if (!can && records == 0)
        records = 1;
    // Records are taken only from bytes that arrived, whatever the count byte announces.
    const uint32_t received = (length - 2) / recordSize;
    if (records > received)
        records = received;
    if (can)
        return ProcessRecordsIso15765(response + 2, records, recordSize);
    for (uint32_t i = 0; i < records; ++i) {
        const uint8_t *record = response + 2 + i * recordSize;
        ObdiiMessage message;
        message.SetHeaderBytes(3, record);
        message.SetDataBytes(6, record + 3);
        message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
        message.SetProtocol(m_activeProtocol);
        OnObdiiMessageReceived(message);
    }
    return records;
}

bool ObdiiInterfaceOzen::RealReceivePendingObdiiMessages(uint32_t timeoutMs)
{
    if (!IsKnownProtocol(m_activeProtocol)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unknown protocol type.\n");
        return false;
    }
    // The chip says nothing about how many answers will come, so the whole time-out is
    // listened through.
    ObdiiClockStopwatch watch(GetClock());
    uint32_t delivered = 0;
    while (!watch.HasPassed(timeoutMs)) {
        uint8_t response[kResponseSize];
        uint32_t count = OzenReceiveResponse(response, sizeof(response), watch.Remaining(timeoutMs),
                                             kNextByteTimeoutMs);
        if (count == 0)
            continue;
        delivered += ProcessGenericResponse(response, count);
    }
    return delivered > 0;
}

// ============================================================================ link upkeep

ObdiiStatus ObdiiInterfaceOzen::PingInterface()
{
    if (OzenReadVersionNumber())
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceInfo, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceOzen::ReEstablishVehicleCommunications()
{
    return InitializeInterface(m_activeProtocol);
}

ObdiiStatus ObdiiInterfaceOzen::CloseConnection()
{
    Reset();
    return kStatusSuccess;
}
