#include "obdii/interfaces/obdiiinterfacet16.h"

#include <cstring>
#include <memory>

#include "base/core/pclock.h"
#include "obdii/interfaces/obdiiclockstopwatch.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232.h"
#include "obdii/interfaces/obdiidataportt21usbhid.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

using namespace ObdiiProtocol;

constexpr uint8_t kDefaultDestination = 34;
constexpr uint32_t kBatteryTimeoutMs = 100;
constexpr uint32_t kBlockWaitMs = 10;
constexpr uint32_t kPartialGraceMs = 2000;
constexpr uint8_t kCmdBattery = 0x83;
constexpr uint8_t kCmdCan = 0xA0;

struct NamedCode {
    uint8_t code;
    const char16_t *name;
};

const NamedCode kRequestCommands[] = {
    {0x01, u"Send message on ISO-9141-2 with initialization"},
    {0x02, u"Send message on J1850-VPW"},
    {0x04, u"Send message on J1850-PWM with out IFR"},
    {0x08, u"Send message on CAN (not implemented at this time)"},
    {0x10, u"Send message on ISO-9141-2 without initialization"},
    {0x20, u"VW Intelligent Pass through Mode with 5 baud init and baud rate detect"},
    {0x40, u"VW Intelligent Pass through Mode with out 5 baud init"},
    {0x45, u"Monitor Mode per J2190"},
    {0x46, u"Send J1850-VPW Request and no Response Message Expected"},
    {0x47, u"Send a J1850-VPW request message and then enter monitor mode"},
    {0x49, u"Send a J1850-VPW request message and filters out any 0xFE & 0xFF target responses"},
    {0x80, u"Send message on J1850-PWM with IFR (recommended for Ford)"},
    {0x81, u"Send message on ISO-9141-2 receive only 1st response (not implemented at this time)"},
    {0x82, u"Send message on J1850-VPW receive only 1st response"},
    {0x83, u"Analog to Digital conversion"},
    {0x84, u"Send message on J1850-PWM receive only 1st response"},
    {0x85, u"KWP with 5 baud initialization"},
    {0x86, u"KWP report KW1 and KW2. Must do command 85 first."},
    {0x87, u"KWP send with fast initialization"},
    {0x88, u"KWP send without initialization"},
    {0x89, u"KWP send without initialization and receive only 1st response"},
};

const NamedCode kResponseCommands[] = {
    {0x80, u"Error occurred"},
    {0x81, u"Message from ISO-9141-2 or ISO-14230 (KWP)"},
    {0x82, u"Message from J1850-VPW"},
    {0x83, u"Analog to Digital conversion response (battery voltage)"},
    {0x84, u"Message from J1850-PWM"},
    {0x88, u"Message from CAN (not implemented in current design)"},
};

const char16_t *const kErrorTexts[] = {
    u"Request Message command not implemented in this interface.",
    u"Request Message command is not used.",
    u"Request Message sum check error.",
    u"ISO or KWP - No sync or incorrect sync.",
    u"Incorrect ISO inverted address received.",
    u"No ISO response to the request message.",
    u"J1850 message received was not a diagnostic message.",
    u"No J1850 response to the request message.",
    u"ISO checksum error detected in response message.",
    u"J1850 CRC error detected in response message.",
    u"unused",
    u"KWP baud rate too slow",
    u"No KWP response to the request message.",
    u"KWP incorrect inverted address returned by car",
    u"PWM pulse width is too long",
    u"Incorrect variable response counter",
    u"ISO not enabled",
    u"J1850 VPW not enabled",
    u"J1850 PWM not enabled",
    u"KWP not enabled",
    u"VW Pass-through mode not enabled",
    u"repeated arbitration errors",
    u"CAN board did not respond to request",
    u"CAN board core command had a bad command count",
    u"unused", u"unused", u"unused", u"unused", u"unused", u"unused", u"unused", u"unused",
    u"CAN board destination address byte error",
    u"CAN board command byte error",
    u"CAN board byte count byte error",
    u"CAN board sum check byte error",
    u"CAN board RS232 receive message - 100ms timeout error",
    u"CAN board Configuration command address error",
    u"CAN board stop bit error",
    u"CAN board transmit message - 100ms timeout error",
    u"CAN board transmit error",
    u"CAN board transmit lost arbitration",
    u"CAN board receive message - 100ms timeout error",
};

const char16_t *FindName(const NamedCode *table, size_t count, uint8_t code, const char16_t *other)
{
    for (size_t i = 0; i < count; ++i) {
        if (table[i].code == code)
            return table[i].name;
    }
    return other;
}

uint8_t SumOf(const uint8_t *bytes, uint32_t first, uint32_t last)
{
    uint8_t sum = 0;
    for (uint32_t i = first; i <= last; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

bool DumpsEnabled()
{
    return GetObdiiTraceLevel() >= kObdiiTraceDriver;
}

// Whether a protocol is one of the four CAN buses the device knows.
bool IsT16CanProtocol(uint32_t protocol)
{
    return protocol == OBDII_ISO15765_11BIT_500 || protocol == OBDII_ISO15765_29BIT_500 ||
           protocol == OBDII_ISO15765_11BIT_250 || protocol == OBDII_ISO15765_29BIT_250;
}

} // namespace

ObdiiInterfaceT16::ObdiiInterfaceT16(const char16_t *name, PDataPort *port)
    : ObdiiInterface(name, port)
{
}

ObdiiInterfaceT16::ObdiiInterfaceT16(const char16_t *name) : ObdiiInterface(name)
{
}

ObdiiInterfaceT16::~ObdiiInterfaceT16() = default;

uint32_t ObdiiInterfaceT16::GetInterfaceType()
{
    return kObdiiInterfaceTypeT16;
}

PString ObdiiInterfaceT16::GetInterfaceName()
{
    return PString(u"T16");
}

PString ObdiiInterfaceT16::GetInterfaceDescription()
{
    return PString(u"T16");
}

const char16_t *ObdiiInterfaceT16::GetRequestCommandName(uint8_t command)
{
    return FindName(kRequestCommands, sizeof kRequestCommands / sizeof kRequestCommands[0],
                    command, u"Unknown request command.");
}

const char16_t *ObdiiInterfaceT16::GetResponseCommandName(uint8_t command)
{
    return FindName(kResponseCommands, sizeof kResponseCommands / sizeof kResponseCommands[0],
                    command, u"Unknown response command.");
}

const char16_t *ObdiiInterfaceT16::GetErrorCodeText(uint8_t code)
{
    return code < sizeof kErrorTexts / sizeof kErrorTexts[0] ? kErrorTexts[code]
                                                            : u"Unknown error code.";
}

bool ObdiiInterfaceT16::IsT21Port() const
{
    return GetDataPort() && GetDataPort()->GetType() == ObdiiDataPortT21UsbHid::kType;
}

bool ObdiiInterfaceT16::IsSerialPort() const
{
    return GetDataPort() && GetDataPort()->GetType() == PDataPort::TypeRs232;
}

bool ObdiiInterfaceT16::ConfigureSerial(uint32_t baud)
{
    if (!IsSerialPort())
        return false;
    return static_cast<PDataPortRs232 *>(GetDataPort())
        ->Configure(baud, 8, PDataPortRs232::ParityNone, 1, 0);
}

uint8_t ObdiiInterfaceT16::GetDestinationAddress() const
{
    double value = kDefaultDestination;
    const ObdiiInstance *instance = GetInstance();
    if (!instance || instance->GetEnvironment()->GetDouble(kObdiiEnvT16DestinationAddress, value,
                                                          true) != kStatusSuccess)
        value = kDefaultDestination;
    return static_cast<uint8_t>(static_cast<int64_t>(value));
}

void ObdiiInterfaceT16::ClearErrorFrame()
{
    m_interfaceVersion = 0;
    m_interfaceCapabilities = 0;
    m_lastErrorCode = 0;
}

// ---------------------------------------------------------------- frames

bool ObdiiInterfaceT16::T16SendRequestMessage(uint8_t command, uint8_t count, const uint8_t *data,
                                              bool withCount)
{
    uint32_t room = withCount ? kMaxRequestDataWithCount : kMaxRequestDataWithoutCount;
    if (count > room || (count > 0 && !data)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"T16SendRequestMessage(): %u data bytes do not fit a request frame\n",
                        static_cast<uint32_t>(count));
        return false;
    }
    m_lastCommand = command;
    m_lastCount = count;
    memset(m_lastData, 0, sizeof m_lastData);
    if (count > 0)
        memcpy(m_lastData, data, count);
    m_lastWithCount = withCount;
    m_resends = 0;
    return WriteRequestFrame();
}

bool ObdiiInterfaceT16::WriteRequestFrame()
{
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    uint8_t frame[kT21FrameLength] = {};
    frame[0] = GetDestinationAddress();
    frame[1] = m_lastCommand;
    uint32_t at = 2;
    if (m_lastWithCount)
        frame[at++] = m_lastCount;
    memcpy(frame + at, m_lastData, m_lastCount);
    frame[14] = SumOf(frame, 1, 13);
    if (DumpsEnabled())
        T16DumpRequestMessage(frame);
    return port->WriteBytes(frame, IsT21Port() ? kT21FrameLength : kRequestFrameLength);
}

bool ObdiiInterfaceT16::T16IsValidSumCheckResponse(const uint8_t *frame, uint32_t length)
{
    return frame && length >= kResponseFrameLength && SumOf(frame, 1, 12) == frame[13];
}

bool ObdiiInterfaceT16::ReadResponseFrame(uint8_t *frame, uint32_t length, uint32_t timeoutMs)
{
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    ObdiiClockStopwatch watch(GetClock());
    uint32_t got = 0;
    while (got < length) {
        uint32_t count = 0;
        if (port->ReadBytes(frame + got, length - got, count, kBlockWaitMs) && count <= length - got)
            got += count;
        if (got >= length)
            break;
        uint32_t elapsed = watch.Elapsed();
        if (got == 0 && elapsed > timeoutMs) {
            ObdiiTracePrint(kObdiiTraceDriver, u"T16ReceiveResponseMessage(): timeout (no data)\n");
            return false;
        }
        if (elapsed > timeoutMs + kPartialGraceMs) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"T16ReceiveResponseMessage(): timeout (partial response)\n");
            return false;
        }
    }
    return true;
}

bool ObdiiInterfaceT16::T16ReceiveResponseMessage(uint8_t &command,
                                                  uint8_t data[kResponseOutputBytes],
                                                  uint32_t timeoutMs)
{
    const uint32_t length = IsT21Port() ? kT21FrameLength : kResponseFrameLength;
    for (;;) {
        uint8_t frame[kT21FrameLength] = {};
        if (!ReadResponseFrame(frame, length, timeoutMs))
            return false;
        if (!T16IsValidSumCheckResponse(frame, length)) {
            T16DumpResponseMessage(frame);
            ObdiiTracePrint(kObdiiTraceDriver, u"T16IsValidSumCheckResponse(): invalid sum check\n");
            return false;
        }
        memset(data, 0, kResponseOutputBytes);
        if (frame[1] != kErrorFrameCommand) {
            if (DumpsEnabled())
                T16DumpResponseMessage(frame);
            command = frame[1];
            memcpy(data, frame + 2, kResponseDataBytes);
            return true;
        }
        if (DumpsEnabled())
            T16DumpErrorResponseMessage(frame);
        command = kErrorFrameCommand;
        data[0] = frame[3];
        m_interfaceVersion = frame[2];
        m_lastErrorCode = frame[3];
        m_interfaceCapabilities = frame[4];
        if (frame[3] != kErrorSumCheck)
            return true;
        ObdiiTracePrint(kObdiiTraceDriver, u"Sum check error!\n");
        // A line that garbles every request would otherwise be fed the same frame for ever.
        if (m_resends >= kMaxSumCheckResends) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Giving up after %u resends.\n", m_resends);
            return false;
        }
        ObdiiTracePrint(kObdiiTraceDriver, u"Retrying...\n");
        ++m_resends;
        if (!WriteRequestFrame())
            return false;
    }
}

// ---------------------------------------------------------------- frame dumps

void ObdiiInterfaceT16::T16DumpRequestMessage(const uint8_t *frame) const
{
    ObdiiTracePrint(kObdiiTraceT16Dump, u"Destination: 0x%02X\n", frame[0]);
    ObdiiTracePrint(kObdiiTraceT16Dump, u"Command: 0x%02X (%s)\n", frame[1],
                    GetRequestCommandName(frame[1]));
    ObdiiTracePrint(kObdiiTraceT16Dump, u"ByteCount: 0x%02X\n", frame[2]);
    for (uint32_t i = 0; i < 11; ++i)
        ObdiiTracePrint(kObdiiTraceT16Dump, u"Data[%u]: 0x%02X\n", i, frame[3 + i]);
    ObdiiTracePrint(kObdiiTraceT16Dump, u"SumCheck: 0x%02X\n", frame[14]);
}

void ObdiiInterfaceT16::T16DumpResponseMessage(const uint8_t *frame) const
{
    ObdiiTracePrint(kObdiiTraceT16Dump, u"Destination: 0x%02X\n", frame[0]);
    ObdiiTracePrint(kObdiiTraceT16Dump, u"Command: 0x%02X (%s)\n", frame[1],
                    GetResponseCommandName(frame[1]));
    for (uint32_t i = 0; i < 11; ++i)
        ObdiiTracePrint(kObdiiTraceT16Dump, u"Data[%u]: 0x%02X\n", i, frame[2 + i]);
    ObdiiTracePrint(kObdiiTraceT16Dump, u"SumCheck: 0x%02X\n", frame[13]);
}

void ObdiiInterfaceT16::T16DumpErrorResponseMessage(const uint8_t *frame) const
{
    ObdiiTracePrint(kObdiiTraceT16Dump, u"Destination: 0x%02X\n", frame[0]);
    ObdiiTracePrint(kObdiiTraceT16Dump, u"Command: 0x%02X (%s)\n", frame[1],
                    GetResponseCommandName(frame[1]));
    ObdiiTracePrint(kObdiiTraceT16Dump, u"Version: 0x%02X\n", frame[2]);
    ObdiiTracePrint(kObdiiTraceT16Dump, u"ErrorCode: 0x%02X (%s)\n", frame[3],
                    GetErrorCodeText(frame[3]));
    ObdiiTracePrint(kObdiiTraceT16Dump, u"InterfaceCapabilities: 0x%02X\n", frame[4]);
    for (uint32_t i = 0; i < 8; ++i)
        ObdiiTracePrint(kObdiiTraceT16Dump, u"Zero[%u]: 0x%02X\n", i, frame[5 + i]);
    ObdiiTracePrint(kObdiiTraceT16Dump, u"SumCheck: 0x%02X\n", frame[13]);
}

// ---------------------------------------------------------------- device functions

bool ObdiiInterfaceT16::T16GetBatteryVoltage(double *volts)
{
    if (!T16SendRequestMessage(kCmdBattery, 0, nullptr, false))
        return false;
    uint8_t command = 0;
    uint8_t data[kResponseOutputBytes] = {};
    if (!T16ReceiveResponseMessage(command, data, kBatteryTimeoutMs) || command != kCmdBattery)
        return false;
    if (volts)
        *volts = data[0] * kBatteryVoltsPerCount;
    return true;
}

bool ObdiiInterfaceT16::T16IsInterfaceConnected()
{
    return T16GetBatteryVoltage(nullptr);
}

bool ObdiiInterfaceT16::InitializeBus(uint8_t command, const uint8_t *data, uint8_t count,
                                      uint32_t timeoutMs, uint8_t expected, uint8_t alternative)
{
    if (!T16SendRequestMessage(command, count, data, true))
        return false;
    uint8_t reply = 0;
    uint8_t out[kResponseOutputBytes] = {};
    if (!T16ReceiveResponseMessage(reply, out, timeoutMs))
        return false;
    return reply == expected || (alternative != 0 && reply == alternative);
}

bool ObdiiInterfaceT16::T16InitializeInterfaceJ1850_VPW()
{
    static const uint8_t kData[] = {0x68, 0x6A, 0xF1, 0x01, 0x00};
    return InitializeBus(0x49, kData, 5, 500, 0x82, 0);
}

bool ObdiiInterfaceT16::T16InitializeInterfaceJ1850_PWM()
{
    static const uint8_t kData[] = {0x61, 0x6A, 0xF1, 0x01, 0x00};
    return InitializeBus(0x80, kData, 5, 500, 0x84, 0);
}

bool ObdiiInterfaceT16::T16InitializeInterfaceISO_9141_2()
{
    static const uint8_t kData[] = {0x68, 0x6A, 0xF1, 0x01, 0x00};
    return InitializeBus(0x01, kData, 5, 5000, 0x81, 0);
}

bool ObdiiInterfaceT16::T16InitializeInterfaceKWPFast()
{
    static const uint8_t kData[] = {0xC1, 0x33, 0xF1, 0x81};
    return InitializeBus(0x87, kData, 4, 3000, 0x81, 0x01);
}

bool ObdiiInterfaceT16::T16InitializeInterfaceKWPSlow()
{
    static const uint8_t kData[] = {0xC1, 0x33, 0xF1, 0x81};
    return InitializeBus(0x85, kData, 4, 5000, 0x81, 0);
}

bool ObdiiInterfaceT16::T16InitializeInterfaceFromHint(uint32_t protocol)
{
    switch (protocol) {
    case OBDII_J1850VPW: return T16InitializeInterfaceJ1850_VPW();
    case OBDII_J1850PWM: return T16InitializeInterfaceJ1850_PWM();
    case OBDII_ISO9141_SLOW_INIT: return T16InitializeInterfaceISO_9141_2();
    case OBDII_ISO14230_SLOW_INIT: return T16InitializeInterfaceKWPSlow();
    case OBDII_ISO14230_FAST_INIT: return T16InitializeInterfaceKWPFast();
    default: return false;
    }
}

uint32_t ObdiiInterfaceT16::T16InitializeInterface(uint32_t protocol)
{
    if (T16InitializeInterfaceFromHint(protocol)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Initialization from OBD-II protocol hint (%u) successful!\n", protocol);
        return protocol;
    }
    static const uint32_t kOrder[] = {OBDII_J1850PWM, OBDII_J1850VPW, OBDII_ISO9141_SLOW_INIT,
                                      OBDII_ISO14230_SLOW_INIT, OBDII_ISO14230_FAST_INIT};
    for (uint32_t candidate : kOrder) {
        if (T16InitializeInterfaceFromHint(candidate))
            return candidate;
    }
    return 0;
}

bool ObdiiInterfaceT16::T16DetectBaudRate()
{
    if (IsSerialPort()) {
        static const uint32_t kRates[] = {19200, 9600};
        for (uint32_t rate : kRates) {
            ObdiiTracePrint(kObdiiTraceDriver, rate == 19200 ? u"Trying 19200 baud...\n"
                                                             : u"Trying 9600 baud...\n");
            if (!ConfigureSerial(rate))
                continue;
            GetDataPort()->Flush();
            if (T16IsInterfaceConnected()) {
                ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate detected!\n");
                return true;
            }
        }
    } else if (IsT21Port() && T16IsInterfaceConnected()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Found T21 USB HID device!\n");
        return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate not detected!\n");
    return false;
}

ObdiiStatus ObdiiInterfaceT16::DetectT16(uint32_t destinationAddress)
{
    if (!IsSerialPort() && !IsT21Port()) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"The T16 interface doesn't support this data port type!\n");
        return kStatusInvalidDataPortType;
    }
    GetDataPort()->Flush();
    ObdiiEnvironment *environment = GetInstance() ? GetInstance()->GetEnvironment() : nullptr;
    double saved = kDefaultDestination;
    if (environment) {
        environment->GetDouble(kObdiiEnvT16DestinationAddress, saved, true);
        environment->SetNumber(kObdiiEnvT16DestinationAddress, destinationAddress);
    }
    bool found = false;
    if (IsSerialPort()) {
        found = ConfigureSerial(19200) &&
                (T16IsInterfaceConnected() || (ConfigureSerial(9600) && T16IsInterfaceConnected()));
    } else {
        found = T16IsInterfaceConnected();
    }
    if (environment)
        environment->SetNumber(kObdiiEnvT16DestinationAddress, saved);
    ObdiiTracePrint(kObdiiTraceDriver, found ? u"T16 was detected!\n" : u"T16 not detected!\n");
    return found ? kStatusSuccess : kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceT16::SearchForInterface()
{
    PString name = GetInterfaceName();
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n", name.c_str());
    ObdiiTracePrint(kObdiiTraceError, u"Checking USB...\n");
    // The T21 is tried directly: the port factory makes ports only for serial names and URLs.
    PDataPort *usb = ObdiiDataPortT21UsbHid::Create(0);
    if (usb) {
        SetDataPort(usb);
        if (T16DetectBaudRate()) {
            ObdiiTracePrint(kObdiiTraceError, u"Found %s interface on USB!\n", name.c_str());
            return kStatusSuccess;
        }
        SetDataPort(nullptr);
    }
    ObdiiTracePrint(kObdiiTraceError, u"%s interface not found on USB!\n", name.c_str());

    return SearchSerialPorts([this] {
        return T16DetectBaudRate() ? ObdiiStatus{kStatusSuccess}
                                   : ObdiiStatus{kStatusInterfaceCommFailure};
    });
}

// ---------------------------------------------------------------- connection

ObdiiStatus ObdiiInterfaceT16::OpenConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"T16OpenConnection()\n");
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    if (!IsSerialPort() && !IsT21Port()) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"The T16 interface doesn't support this data port type!\n");
        return kStatusInvalidDataPortType;
    }
    GetDataPort()->Flush();
    if (!T16DetectBaudRate())
        return kStatusInterfaceCommFailure;
    return EstablishConnection(protocol);
}

ObdiiStatus ObdiiInterfaceT16::EstablishConnection(uint32_t protocol)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ObdiiInterfaceT16::EstablishConnection() ObdiiProtocol = 0x%08x\n", protocol);
    ObdiiCallbacks *callbacks = GetInstance() ? GetInstance()->GetCallbacks() : nullptr;
    if (!T16IsInterfaceConnected()) {
        if (callbacks)
            callbacks->ConnectionStatus(1, 0);
        return kStatusInterfaceCommFailure;
    }
    if (callbacks)
        callbacks->ConnectionStatus(1, 1);
    uint32_t found = T16InitializeInterface(protocol);
    if (found == 0)
        return kStatusProtocolDetectFailed;
    m_activeProtocol = found;
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection opened successfully!\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceT16::CloseConnection()
{
    m_activeProtocol = 0;
    ClearErrorFrame();
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection closed successfully!\n");
    return kStatusSuccess;
}

ObdiiStatus ObdiiInterfaceT16::ReEstablishVehicleCommunications()
{
    return EstablishConnection(m_activeProtocol);
}

ObdiiStatus ObdiiInterfaceT16::PingInterface()
{
    if (T16IsInterfaceConnected()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping successful!\n");
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceT16::ReadBatteryVoltage(double &volts)
{
    volts = 0.0;
    return T16GetBatteryVoltage(&volts) ? kStatusSuccess : kStatusInterfaceCommFailure;
}

// ---------------------------------------------------------------- message exchange

bool ObdiiInterfaceT16::RealSendObdiiMessage(const ObdiiMessage &message)
{
    uint8_t payload[kMaxRequestDataWithCount + 1] = {};
    uint32_t count = 0;
    uint8_t command = 0;
    bool single = GetExpectedResponseCount() == 1;
    if (IsT16CanProtocol(m_activeProtocol)) {
        uint32_t dataCount = message.GetDataByteCount();
        if (dataCount > 7) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Message too long for a T16 CAN request.\n");
            return false;
        }
        payload[0] = static_cast<uint8_t>(dataCount);
        memcpy(payload + 1, message.GetDataBytes(), dataCount);
        count = 8;
        command = kCmdCan;
    } else {
        switch (m_activeProtocol) {
        case OBDII_J1850VPW: command = single ? 0x82 : 0x49; break;
        case OBDII_J1850PWM: command = single ? 0x84 : 0x80; break;
        case OBDII_ISO9141_SLOW_INIT: command = single ? 0x81 : 0x10; break;
        case OBDII_ISO14230_SLOW_INIT:
        case OBDII_ISO14230_FAST_INIT: command = single ? 0x81 : 0x88; break;
        default: ObdiiTracePrint(kObdiiTraceDriver, u"Unknown protocol type.\n"); return false;
        }
        uint32_t headerCount = message.GetHeaderByteCount();
        uint32_t dataCount = message.GetDataByteCount();
        if (headerCount + dataCount > kMaxRequestDataWithCount) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Message too long for a T16 request frame.\n");
            return false;
        }
        memcpy(payload, message.GetHeaderBytes(), headerCount);
        memcpy(payload + headerCount, message.GetDataBytes(), dataCount);
        count = headerCount + dataCount;
    }
    return T16SendRequestMessage(command, static_cast<uint8_t>(count), payload, true);
}

bool ObdiiInterfaceT16::RealReceivePendingObdiiMessages(uint32_t timeoutMs)
{
    uint8_t expected = 0;
    uint8_t alternative = 0;
    uint8_t noResponse = 0;
    bool can = IsT16CanProtocol(m_activeProtocol);
    switch (m_activeProtocol) {
    case OBDII_J1850VPW: expected = 0x82; noResponse = 7; break;
    case OBDII_J1850PWM: expected = 0x84; noResponse = 7; break;
    case OBDII_ISO9141_SLOW_INIT: expected = 0x81; noResponse = 5; break;
    case OBDII_ISO14230_SLOW_INIT:
    case OBDII_ISO14230_FAST_INIT:
        expected = 0x81;
        alternative = 0x01;
        noResponse = 12;
        break;
    default:
        if (!can) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Unknown protocol type.\n");
            return false;
        }
        expected = 0x88;
        noResponse = 22;
        break;
    }
    const uint32_t headerCount = can ? 4 : 3;
    ObdiiClockStopwatch watch(GetClock());
    uint32_t delivered = 0;
    bool first = true;
    while (watch.Elapsed() < timeoutMs) {
        uint8_t command = 0;
        uint8_t data[kResponseOutputBytes] = {};
        uint32_t wait = first ? watch.Remaining(timeoutMs) : 0;
        first = false;
        if (!T16ReceiveResponseMessage(command, data, wait))
            break;
        if (command == kErrorFrameCommand && data[0] == noResponse && delivered == 0) {
            ObdiiTracePrint(kObdiiTraceDriver, u"T16 says there was no response from the vehicle.\n");
            return false;
        }
        if (command != expected && (alternative == 0 || command != alternative)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"T16 gave the wrong response command.\n");
            continue;
        }
        ObdiiMessage message;
        message.Reset();
        message.SetHeaderBytes(headerCount, data);
        message.SetDataBytes(kResponseDataBytes - headerCount, data + headerCount);
        message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
        message.SetProtocol(m_activeProtocol);
        OnObdiiMessageReceived(message);
        ++delivered;
    }
    return delivered > 0;
}
