#include "obdii/interfaces/obdiiinterfaceautotap.h"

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

constexpr uint32_t kVersionTimeoutMs = 60;
constexpr uint32_t kCommandTimeoutMs = 250;
constexpr uint32_t kByteTimeoutMs = 10;
constexpr uint32_t kMessageTimeoutMs = 2000;
constexpr uint32_t kMaxTextLength = 255;
constexpr uint32_t kSerialNumberLength = 10;

uint8_t Format(uint32_t protocol)
{
    return ObdiiProtocol::GetFormat(protocol);
}

PString TextOf(const PArrayUint8 &reply, uint32_t first, uint32_t end)
{
    PString text;
    for (uint32_t i = first; i < end && i < reply.GetCount(); ++i)
        text += static_cast<char16_t>(reply[i]);
    return text;
}

} // namespace

ObdiiInterfaceAutotap::ObdiiInterfaceAutotap(const char16_t *name, PDataPort *port)
    : ObdiiInterface(name, port)
{
    ResetMembers();
}

ObdiiInterfaceAutotap::ObdiiInterfaceAutotap(const char16_t *name) : ObdiiInterface(name)
{
    ResetMembers();
}

ObdiiInterfaceAutotap::~ObdiiInterfaceAutotap() = default;

void ObdiiInterfaceAutotap::ResetMembers()
{
    m_activeProtocol = 0;
    m_firmwareMajor = 0;
    m_firmwareMinor = 0;
    m_firmwareDate[0] = m_firmwareDate[1] = m_firmwareDate[2] = 0;
    m_modelNumber = PString();
    m_serialNumber = PString();
    m_vehicleInterface = 0;
    m_currentProtocol = 0;
    m_canFrames.Clear();
}

void ObdiiInterfaceAutotap::ReportConnectionStatus(uint32_t value)
{
    if (GetInstance())
        GetInstance()->GetCallbacks()->ConnectionStatus(1, value);
}

uint32_t ObdiiInterfaceAutotap::GetInterfaceType()
{
    return kObdiiInterfaceTypeAutotap;
}

PString ObdiiInterfaceAutotap::GetInterfaceName()
{
    return PString(u"Autotap");
}

PString ObdiiInterfaceAutotap::GetInterfaceDescription()
{
    return m_modelNumber;
}

uint32_t ObdiiInterfaceAutotap::MapProtocolCode(uint8_t code, uint32_t current)
{
    switch (code) {
    case 1: return ObdiiProtocol::OBDII_J1850VPW;
    case 2: return ObdiiProtocol::OBDII_J1850PWM;
    case 3: return ObdiiProtocol::OBDII_ISO9141_SLOW_INIT;
    case 5: return ObdiiProtocol::OBDII_ISO14230_FAST_INIT;
    case 6: return ObdiiProtocol::OBDII_ISO15765_11BIT_500;
    case 7: return ObdiiProtocol::OBDII_ISO15765_29BIT_500;
    case 8: return ObdiiProtocol::OBDII_ISO15765_11BIT_250;
    case 9: return ObdiiProtocol::OBDII_ISO15765_29BIT_250;
    default: return code > 14 ? current : 0;
    }
}

uint8_t ObdiiInterfaceAutotap::Checksum(const uint8_t *bytes, uint32_t count)
{
    uint8_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// ============================================================================ LDV messages

void ObdiiInterfaceAutotap::TraceMessage(const char16_t *title, const PArrayUint8 &bytes) const
{
    if (GetObdiiTraceLevel() <= 6)
        return;
    PString line(title);
    for (uint32_t i = 0; i < bytes.GetCount(); ++i)
        line += PString::Format(u"$%02X ", bytes[i]);
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", line.c_str());
}

bool ObdiiInterfaceAutotap::SendLDVMessage(const PArrayUint8 &commandPart, const PArrayUint8 &dataPart)
{
    PDataPort *port = GetDataPort();
    if (!port || commandPart.GetCount() > 255 || dataPart.GetCount() > 255)
        return false;
    PArrayUint8 message;
    message.Add(kStartOfFrame);
    message.Add(static_cast<uint8_t>(commandPart.GetCount()));
    for (uint32_t i = 0; i < commandPart.GetCount(); ++i)
        message.Add(commandPart[i]);
    message.Add(static_cast<uint8_t>(dataPart.GetCount()));
    for (uint32_t i = 0; i < dataPart.GetCount(); ++i)
        message.Add(dataPart[i]);
    message.Add(Checksum(message.GetData(), message.GetCount()));
    for (uint32_t i = 0; i < message.GetCount(); ++i) {
        if (!port->WriteByte(message[i]))
            return false;
    }
    TraceMessage(u"SENT MSG: ", message);
    return true;
}

bool ObdiiInterfaceAutotap::AutotapReceiveLDVMessage(PArrayUint8 &commandPart, PArrayUint8 &dataPart,
                                                     uint32_t timeoutMs)
{
    commandPart.RemoveAll();
    dataPart.RemoveAll();
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    ObdiiClockStopwatch watch(GetClock());
    uint8_t byte = 0;
    for (;;) {
        if (port->ReadByte(byte, watch.Remaining(timeoutMs))) {
            if (byte == kStartOfFrame)
                break;
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"AutotapReceiveLDVMessage(): Throwing out invalid Start-Of-Frame byte. SOF = 0x%02X\n",
                            byte);
            continue;
        }
        if (watch.HasPassed(timeoutMs)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"AutotapReceiveLDVMessage(): timeout\n");
            return false;
        }
    }
    PArrayUint8 message;
    message.Add(kStartOfFrame);
    // The rest of the message, each byte within its short read time-out, the whole within 2 s.
    auto next = [&](uint8_t &out) {
        for (;;) {
            if (port->ReadByte(out, kByteTimeoutMs)) {
                message.Add(out);
                return true;
            }
            if (watch.HasPassed(kMessageTimeoutMs)) {
                ObdiiTracePrint(kObdiiTraceDriver, u"AutotapReceiveLDVMessage(): timeout\n");
                return false;
            }
        }
    };
    uint8_t count = 0;
    if (!next(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!next(byte))
            return false;
        commandPart.Add(byte);
    }
    if (!next(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!next(byte))
            return false;
        dataPart.Add(byte);
    }
    uint8_t check = 0;
    if (!next(check))
        return false;
    if (check != Checksum(message.GetData(), message.GetCount() - 1)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"AutotapIsValidChecksum(): invalid checksum\n");
        return false;
    }
    TraceMessage(u"RECV MSG: ", message);
    return true;
}

bool ObdiiInterfaceAutotap::ReceiveLDVMessageResponse(uint8_t command, PArrayUint8 &commandPart,
                                                      PArrayUint8 &dataPart, uint32_t timeoutMs)
{
    ObdiiClockStopwatch watch(GetClock());
    do {
        if (!AutotapReceiveLDVMessage(commandPart, dataPart, watch.Remaining(timeoutMs)))
            continue;
        if (commandPart.GetCount() > 0 && commandPart[0] == static_cast<uint8_t>(command + 0x80))
            return true;
        ObdiiTracePrint(kObdiiTraceDriver, u"Throwing out non-response message!\n");
    } while (!watch.HasPassed(timeoutMs));
    return false;
}

bool ObdiiInterfaceAutotap::Command(uint8_t command, const uint8_t *arguments, uint32_t argumentCount,
                                    uint32_t timeoutMs, PArrayUint8 &reply)
{
    PArrayUint8 request;
    request.Add(command);
    for (uint32_t i = 0; i < argumentCount; ++i)
        request.Add(arguments[i]);
    if (!SendLDVMessage(request, PArrayUint8()))
        return false;
    PArrayUint8 data;
    return ReceiveLDVMessageResponse(command, reply, data, timeoutMs);
}

// ============================================================================ device commands

bool ObdiiInterfaceAutotap::RequestFirmwareVersion()
{
    PArrayUint8 reply;
    if (!Command(0x00, nullptr, 0, kVersionTimeoutMs, reply) || reply.GetCount() < 4)
        return false;
    m_firmwareMajor = reply[1];
    m_firmwareMinor = static_cast<uint16_t>(reply[2] << 8 | reply[3]);
    ObdiiTracePrint(kObdiiTraceDriver, u"Autotap firmware version is %d.%d\n",
                    static_cast<int>(m_firmwareMajor), static_cast<int>(m_firmwareMinor));
    return true;
}

bool ObdiiInterfaceAutotap::RequestFirmwareDate()
{
    PArrayUint8 reply;
    if (!Command(0x01, nullptr, 0, kCommandTimeoutMs, reply) || reply.GetCount() < 4)
        return false;
    for (uint32_t i = 0; i < 3; ++i)
        m_firmwareDate[i] = reply[1 + i];
    ObdiiTracePrint(kObdiiTraceDriver, u"Autotap firmware date is %d/%d/%d\n",
                    static_cast<int>(m_firmwareDate[1]), static_cast<int>(m_firmwareDate[2]),
                    static_cast<int>(m_firmwareDate[0]));
    return true;
}

bool ObdiiInterfaceAutotap::RequestLDVModelNumber()
{
    PArrayUint8 reply;
    if (!Command(0x02, nullptr, 0, kCommandTimeoutMs, reply))
        return false;
    m_modelNumber = TextOf(reply, 1, 1 + kMaxTextLength);
    ObdiiTracePrint(kObdiiTraceDriver, u"Autotap model number is %s\n", m_modelNumber.c_str());
    return true;
}

bool ObdiiInterfaceAutotap::RequestCurrentProtocol()
{
    PArrayUint8 reply;
    if (!Command(0x03, nullptr, 0, kCommandTimeoutMs, reply) || reply.GetCount() < 2)
        return false;
    m_currentProtocol = MapProtocolCode(reply[1], m_currentProtocol);
    ObdiiTracePrint(kObdiiTraceDriver, u"Current protocol is 0x%04x\n", m_currentProtocol);
    return true;
}

bool ObdiiInterfaceAutotap::RequestVIASerialNumber()
{
    PArrayUint8 reply;
    if (!Command(0x04, nullptr, 0, kCommandTimeoutMs, reply))
        return false;
    // Only as far as the reply goes.
    m_serialNumber = TextOf(reply, 1, 1 + kSerialNumberLength);
    ObdiiTracePrint(kObdiiTraceDriver, u"Autotap serial number is %s\n", m_serialNumber.c_str());
    return true;
}

bool ObdiiInterfaceAutotap::ReadBaudRateDivisor(uint16_t divisor)
{
    const uint8_t arguments[] = {static_cast<uint8_t>(divisor >> 8), static_cast<uint8_t>(divisor)};
    PArrayUint8 reply;
    if (!Command(0x07, arguments, 2, kCommandTimeoutMs, reply) || reply.GetCount() < 3 ||
        reply[1] != arguments[0] || reply[2] != arguments[1])
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate divisor is now 0x%04x\n", divisor);
    return true;
}

bool ObdiiInterfaceAutotap::GetInterfaceSupportedByVehicle()
{
    PArrayUint8 reply;
    if (!Command(0x13, nullptr, 0, kCommandTimeoutMs, reply) || reply.GetCount() < 2)
        return false;
    m_vehicleInterface = reply[1];
    return true;
}

bool ObdiiInterfaceAutotap::RebootLDV()
{
    PArrayUint8 reply;
    if (!Command(0x22, nullptr, 0, kCommandTimeoutMs, reply))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"VIA LDV (Autotap) interface rebooted.\n");
    return true;
}

bool ObdiiInterfaceAutotap::RebootLDVExtended(uint8_t mode)
{
    PArrayUint8 reply;
    if (!Command(0x22, &mode, 1, kCommandTimeoutMs, reply))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"VIA LDV (Autotap) interface rebooted.\n");
    return true;
}

bool ObdiiInterfaceAutotap::SetCanPciByteRemoval(bool keep)
{
    const uint8_t argument = keep ? 0 : 1;
    PArrayUint8 reply;
    if (!Command(0x35, &argument, 1, kCommandTimeoutMs, reply))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"CAN PCI byte removal set.\n");
    return true;
}

// ============================================================================ connection

bool ObdiiInterfaceAutotap::IsInterfaceConnected()
{
    return RequestFirmwareVersion();
}

bool ObdiiInterfaceAutotap::SetPortRate(uint32_t baud)
{
    PDataPort *port = GetDataPort();
    if (!port || port->GetType() != PDataPort::TypeRs232)
        return false;
    return static_cast<PDataPortRs232 *>(port)->Configure(baud, 8, PDataPortRs232::ParityNone, 1, 0);
}

bool ObdiiInterfaceAutotap::DetectBaudRate()
{
    for (uint32_t rate : {19200u, 115200u, 9600u, 38400u, 57600u}) {
        if (!SetPortRate(rate))
            return false;
        ObdiiTracePrint(kObdiiTraceDriver, u"Trying %u baud...\n", rate);
        if (IsInterfaceConnected()) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate detected!\n");
            ObdiiTracePrint(kObdiiTraceDriver, u"Switching to 19200 baud.\n");
            return ReadBaudRateDivisor(kDivisor19200) && SetPortRate(19200);
        }
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate not detected!\n");
    return false;
}

ObdiiStatus ObdiiInterfaceAutotap::SearchForInterface()
{
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n",
                    GetInterfaceName().c_str());
    return SearchSerialPorts(
        [this] { return DetectBaudRate() ? kStatusSuccess : kStatusInterfaceCommFailure; });
}

ObdiiStatus ObdiiInterfaceAutotap::AutotapOpenConnection(uint32_t protocol)
{
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    if (GetDataPort()->GetType() != PDataPort::TypeRs232) {
        ObdiiTracePrint(kObdiiTraceInfo, u"The Autotap interface only works with RS-232 data ports!\n");
        return kStatusInvalidDataPortType;
    }
    GetDataPort()->Flush();
    if (!DetectBaudRate())
        return kStatusInterfaceCommFailure;
    return EstablishConnection(protocol);
}

ObdiiStatus ObdiiInterfaceAutotap::EstablishConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceAutotap::EstablishConnection(0x%08x)\n", protocol);
    if (!IsInterfaceConnected()) {
        ReportConnectionStatus(0);
        return kStatusInterfaceCommFailure;
    }
    ReportConnectionStatus(1);
    if (!RequestFirmwareVersion() || !RequestFirmwareDate() || !RequestLDVModelNumber() ||
        !RequestVIASerialNumber())
        return kStatusInterfaceCommFailure;
    uint32_t found = AutotapInitializeInterface();
    if (found == 0)
        return kStatusProtocolDetectFailed;
    m_activeProtocol = found;
    if (m_firmwareMajor > 2)
        SetCanPciByteRemoval(false);
    ObdiiTracePrint(kObdiiTraceDriver, u"Switching to 115200 baud.\n");
    if (!ReadBaudRateDivisor(kDivisor115200) || !SetPortRate(115200))
        return kStatusCommPortConfigFailed;
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection opened successfully!\n");
    return kStatusSuccess;
}

uint32_t ObdiiInterfaceAutotap::AutotapInitializeInterface()
{
    if (!RequestFirmwareVersion())
        return 0;
    if (!(m_firmwareMajor < 3 ? RebootLDV() : RebootLDVExtended(3)))
        return 0;
    ObdiiClock *clock = GetClock();
    ObdiiClockStopwatch watch(clock);
    while (!watch.HasPassed(kAutodetectTimeoutMs)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Delaying for one second...\n");
        clock->SleepMs(1000);
        ObdiiTracePrint(kObdiiTraceDriver, u"Testing if autodetect sequence is done...\n");
        if (IsInterfaceConnected()) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Autodetect sequence is done!\n");
            break;
        }
    }
    if (watch.Elapsed() > kAutodetectTimeoutMs)
        return 0;
    clock->SleepMs(500);
    GetDataPort()->Flush();
    if (!GetInterfaceSupportedByVehicle() || !RequestCurrentProtocol())
        return 0;
    return m_currentProtocol;
}

// ============================================================================ messages

bool ObdiiInterfaceAutotap::AutotapSendMessage(const ObdiiMessage &message)
{
    const bool functional = message.GetMessageType() == kObdiiMessageTypeFunctional;
    PArrayUint8 command;
    command.Add(functional ? 0x40 : 0x41);
    PArrayUint8 data;
    const uint8_t format = Format(m_activeProtocol);
    const uint32_t headerCount = message.GetHeaderByteCount();
    if (functional && format == ObdiiProtocol::kFormatCan11Bit && headerCount >= 4) {
        data.Add(message.GetHeaderByte(2));
        data.Add(message.GetHeaderByte(3));
        data.Add(static_cast<uint8_t>(message.GetDataByteCount()));
    } else if (functional && format == ObdiiProtocol::kFormatCan29Bit) {
        for (uint32_t i = 0; i < headerCount; ++i)
            data.Add(message.GetHeaderByte(i));
        data.Add(static_cast<uint8_t>(message.GetDataByteCount()));
    } else {
        for (uint32_t i = 0; i < headerCount; ++i)
            data.Add(message.GetHeaderByte(i));
    }
    for (uint32_t i = 0; i < message.GetDataByteCount(); ++i)
        data.Add(message.GetDataByte(i));
    if (!SendLDVMessage(command, data))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, functional
                                           ? u"Functionally addressed message (with filter) has been sent.\n"
                                           : u"Physically addressed message has been sent.\n");
    return true;
}

uint32_t ObdiiInterfaceAutotap::ProcessReceivedDataBytesIso15765(const PArrayUint8 &dataPart,
                                                                 uint32_t headerCount)
{
    OBDII_CAN_FRAME frame = MakeCanFrameFromRecord(dataPart.GetData(), headerCount,
                                                   dataPart.GetData() + headerCount,
                                                   dataPart.GetCount() - headerCount);
    return m_canFrames.ProcessCanFrame(frame, this);
}

bool ObdiiInterfaceAutotap::AutotapReceiveMessage(uint32_t timeoutMs)
{
    const uint8_t format = Format(m_activeProtocol);
    const bool can = format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit;
    const uint32_t headerCount = format == ObdiiProtocol::kFormatCan11Bit   ? 2
                                 : format == ObdiiProtocol::kFormatCan29Bit ? 4
                                                                            : 3;
    ObdiiClockStopwatch watch(GetClock());
    bool delivered = false;
    do {
        PArrayUint8 command;
        PArrayUint8 data;
        if (!AutotapReceiveLDVMessage(command, data, delivered ? 0 : watch.Remaining(timeoutMs)))
            break;
        if (data.GetCount() <= headerCount)
            continue;
        if (can) {
            delivered = ProcessReceivedDataBytesIso15765(data, headerCount) > 0 || delivered;
            continue;
        }
        ObdiiMessage message;
        message.SetHeaderBytes(headerCount, data.GetData());
        message.SetDataBytes(data.GetCount() - headerCount, data.GetData() + headerCount);
        message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
        message.SetProtocol(m_activeProtocol);
        OnObdiiMessageReceived(message);
        delivered = true;
    } while (!watch.HasPassed(timeoutMs));
    return delivered;
}

// ============================================================================ link upkeep

ObdiiStatus ObdiiInterfaceAutotap::PingInterface()
{
    if (RequestFirmwareVersion())
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceInfo, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceAutotap::ReEstablishVehicleCommunications()
{
    return EstablishConnection(m_activeProtocol);
}

ObdiiStatus ObdiiInterfaceAutotap::AutotapCloseConnection()
{
    if (GetDataPort())
        ReadBaudRateDivisor(kDivisor19200);
    ResetMembers();
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection closed successfully!\n");
    return kStatusSuccess;
}
