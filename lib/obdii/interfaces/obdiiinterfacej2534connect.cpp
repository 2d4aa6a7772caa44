// ObdiiInterfaceJ2534: connecting to the vehicle (protocol mapping, the protocol search, the CAN
// responder table, bus initialisations, the link proof) and the keep-alive and I/O-control
// operations.
#include <cstring>

#include "obdii/interfaces/obdiiinterfacej2534.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

// Waits of the link set-up, in milliseconds.
constexpr uint32_t kWriteTimeoutMs = 500;
constexpr uint32_t kCollectMs = 500;
constexpr uint32_t kReadOneMs = 200;
constexpr uint32_t kFastInitDrainMs = 100;
constexpr uint32_t kFiveBaudRecoveryMs = 5000;

bool IsCanProtocolId(uint32_t protocolId)
{
    return protocolId == J2534::kCan || protocolId == J2534::kIso15765 ||
           protocolId == J2534::kCanPs || protocolId == J2534::kIso15765Ps ||
           protocolId == J2534::kSwIso15765Ps || protocolId == J2534::kSwCanPs;
}

void SetData(ObdiiPassThruMsg &message, std::initializer_list<uint8_t> bytes)
{
    uint32_t i = 0;
    for (uint8_t b : bytes)
        message.Data[i++] = b;
    message.DataSize = i;
}

} // namespace

// --- Protocol mapping ---

uint32_t ObdiiInterfaceJ2534::GetJ2534ProtocolId(uint32_t protocol)
{
    const uint8_t format = ObdiiProtocol::GetFormat(protocol);
    const bool switched = ((protocol >> 8) & 0xFF) != 0;
    switch (format) {
    case 0x10:
        return switched ? J2534::kJ1850VpwPs : J2534::kJ1850Vpw;
    case 0x11:
        return switched ? 0x8001 : J2534::kJ1850Pwm;
    case 0x12:
    case 0x20:
        return switched ? J2534::kIso9141Ps : J2534::kIso9141;
    case 0x13:
        return switched ? J2534::kIso14230Ps : J2534::kIso14230;
    case 0x14:
    case 0x15:
        return switched ? J2534::kIso15765Ps : J2534::kIso15765;
    case 0x24:
        return switched ? 0 : J2534::kIso14230;
    case 0x50:
    case 0x51:
    case 0x52:
    case 0x53:
        return switched ? 0 : J2534::kIso9141;
    case 0x22:
    case 0x25:
        return switched ? J2534::kSwCanPs : 0;
    case 0x23:
    case 0x26:
        return switched ? J2534::kSwIso15765Ps : 0;
    default:
        return 0;
    }
}

uint32_t ObdiiInterfaceJ2534::GetJ2534ConnectFlags(uint32_t protocol)
{
    const uint8_t format = ObdiiProtocol::GetFormat(protocol);
    return format == 0x15 || format == 0x25 || format == 0x26 ? J2534::kCan29BitId : 0;
}

uint32_t ObdiiInterfaceJ2534::GetJ2534BaudRate(uint32_t protocol)
{
    return GetProtocolBitRate(protocol);
}

uint32_t ObdiiInterfaceJ2534::GetJ2534ProtocolPins(uint32_t protocol)
{
    if (((protocol >> 8) & 0xFF) == 0)
        return 0;
    return static_cast<uint32_t>(GetProtocolPin1(protocol)) * 256 + GetProtocolPin2(protocol);
}

bool ObdiiInterfaceJ2534::IsJ2534SupportedProtocol(uint32_t protocol)
{
    const uint8_t format = ObdiiProtocol::GetFormat(protocol);
    return (format >= 0x10 && format <= 0x15) || format == 0x20 ||
           (format >= 0x22 && format <= 0x26) || (format >= 0x50 && format <= 0x53);
}

// --- Open and close ---

ObdiiStatus ObdiiInterfaceJ2534::OpenConnection(uint32_t protocol)
{
    PString path;
    if (!GetInstance() ||
        GetInstance()->GetEnvironment()->GetString(kObdiiEnvJ2534DriverPath, path) != kStatusSuccess)
        path.Empty();
    if (!SelectJ2534DeviceAndLoadDll(path)) {
        ResetJ2534State();
        return kStatusInterfaceCommFailure;
    }
    if (!OpenJ2534Device()) {
        ResetJ2534State();
        return kStatusInterfaceCommFailure;
    }
    ObdiiCallbacks *callbacks = GetInstance() ? GetInstance()->GetCallbacks() : nullptr;
    if (!ReadJ2534Version()) {
        CloseJ2534Device();
        ResetJ2534State();
        if (callbacks)
            callbacks->ConnectionStatus(kObdiiConnectionInterface, 0);
        return kStatusInterfaceCommFailure;
    }
    if (callbacks)
        callbacks->ConnectionStatus(kObdiiConnectionInterface, kObdiiConnectionInterface);
    ObdiiStatus status = TryToConnectWithObdiiProtocol(protocol);
    if (status != kStatusSuccess) {
        CloseJ2534Device();
        ResetJ2534State();
        return status;
    }
    if (ClearBuffers())
        return kStatusSuccess;
    DisconnectJ2534Device();
    CloseJ2534Device();
    ResetJ2534State();
    ForgetConnection();
    return kStatusInterfaceCommFailure;
}

void ObdiiInterfaceJ2534::ForgetConnection()
{
    m_connectedProtocol = 0;
    m_connectFlags = 0;
    m_baudRate = 0;
    m_canMixedFormat = 0;
    m_activeProtocol = 0;
}

ObdiiStatus ObdiiInterfaceJ2534::CloseConnection()
{
    if (m_channelId != 0)
        DisconnectJ2534Device();
    if (m_library.IsLoaded() && m_entryPoints.disconnect)
        CloseJ2534Device();
    ResetJ2534State();
    ForgetConnection();
    return kStatusSuccess;
}

uint32_t ObdiiInterfaceJ2534::GetActiveProtocol()
{
    return m_activeProtocol;
}

bool ObdiiInterfaceJ2534::ClearBuffers()
{
    return IoctlJ2534ClearTxBuffer() && IoctlJ2534ClearRxBuffer();
}

ObdiiStatus ObdiiInterfaceJ2534::PingInterface()
{
    char firmware[J2534::kVersionTextSize] = {};
    char library[J2534::kVersionTextSize] = {};
    char api[J2534::kVersionTextSize] = {};
    int32_t result = 0;
    if (ReadVersionStrings(firmware, library, api, result)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping successful!\n");
        return kStatusSuccess;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruReadVersion() failed!\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"Failed to read version!\n");
    TraceJ2534Error(kObdiiTraceDriver, result);
    ObdiiTracePrint(kObdiiTraceDriver, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceJ2534::ReEstablishVehicleCommunications()
{
    DisconnectJ2534Device();
    if (PingInterface() != kStatusSuccess) {
        CloseJ2534Device();
        if (!OpenJ2534Device())
            return kStatusInterfaceCommFailure;
    }
    if (!TryToConnectOnProtocol(m_activeProtocol))
        return kStatusProtocolDetectFailed;
    return ClearBuffers() ? kStatusSuccess : kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceJ2534::ReadBatteryVoltage(double &volts)
{
    volts = 0.0;
    return IoctlJ2534ReadVBatt(&volts) ? kStatusSuccess : kStatusInterfaceCommFailure;
}

// --- Protocol search ---

ObdiiStatus ObdiiInterfaceJ2534::TryToConnectWithObdiiProtocol(uint32_t protocol)
{
    PArrayUint32 list;
    if (GetProtocolGroupList(protocol, list) != kStatusSuccess) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Error adding or expanding special protocol value!!! Failing...\n");
        return kStatusInvalidProtocol;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Will try to connect on the following %u protocols:\n",
                    list.GetCount());
    bool anySupported = false;
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s (0x%08x)\n", GetProtocolName(list[i]), list[i]);
        anySupported = anySupported || IsJ2534SupportedProtocol(list[i]);
    }
    if (!anySupported) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Error: this protocol is not (currently) supported by J2534 interfaces.\n");
        return kStatusDiagnosticProtocolNotSupported;
    }
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        if (TryToConnectOnProtocol(list[i])) {
            m_activeProtocol = list[i];
            return kStatusSuccess;
        }
    }
    ForgetConnection();
    return kStatusProtocolDetectFailed;
}

bool ObdiiInterfaceJ2534::TryToConnectOnProtocol(uint32_t protocol)
{
    const uint32_t protocolId = GetJ2534ProtocolId(protocol);
    if (protocolId == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Invalid protocol value (%u)\n", protocol);
        return false;
    }
    m_connectFlags = GetJ2534ConnectFlags(protocol);
    m_baudRate = GetJ2534BaudRate(protocol);
    const uint32_t pins = GetJ2534ProtocolPins(protocol);

    PString dashes;
    for (int i = 0; i < 118; ++i)
        dashes.Append(u'-');
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", dashes.GetData());
    const char16_t *name = GetJ2534ProtocolName(protocolId);
    if (IsCanProtocolId(protocolId))
        ObdiiTracePrint(kObdiiTraceDriver,
                        (m_connectFlags & J2534::kCan29BitId)
                            ? u"Trying to connect with %s (29-bit Id)...    (Baud Rate: %u Flags: "
                              u"0x%08x Pins: 0x%04x)\n"
                            : u"Trying to connect with %s (11-bit Id)...    (Baud Rate: %u Flags: "
                              u"0x%08x Pins: 0x%04x)\n",
                        name, m_baudRate, m_connectFlags, pins);
    else
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Trying to connect with %s...    (Baud Rate: %u Flags: 0x%08x Pins: "
                        u"0x%04x)\n",
                        name, m_baudRate, m_connectFlags, pins);
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", dashes.GetData());

    bool connected = true;
    if (protocolId == J2534::kIso15765 && !BuildCANObdiiEcuTable(m_connectFlags, m_baudRate, pins) &&
        (protocol & ObdiiProtocol::kFlagStandardObdii)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Failed to build CAN OBD-II ECU table for OBD-II protocol!\n");
        connected = false;
    }
    connected = connected && ConnectJ2534Device(protocolId, m_connectFlags, m_baudRate, pins);
    if (connected) {
        const char16_t *failure = nullptr;
        if (!DoProtocolSpecificInit(protocolId, protocol))
            failure = u"Failed to do protocol specific initialization, disconnecting!\n";
        else if (!ApplyJ2534MessageFilters(protocolId))
            failure = u"Failed to apply message filters, disconnecting!\n";
        else if (!SendJ2534Mode01Pid00Msg(protocolId, protocol))
            failure = u"Failed to get Mode $01 Pid $00 response, disconnecting!\n";
        if (failure) {
            ObdiiTracePrint(kObdiiTraceDriver, u"%s", failure);
            if (m_channelId != 0)
                DisconnectJ2534Device();
            connected = false;
        }
    }
    if (connected) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s connection successful!\n", name);
        m_connectedProtocol = protocolId;
        ConfigureTempDAQ();
        return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Failed to connect, trying next protocol...\n");
    m_connectedProtocol = 0;
    m_connectFlags = 0;
    m_baudRate = 0;
    return false;
}

// --- Channels ---

bool ObdiiInterfaceJ2534::ConnectJ2534Device(uint32_t protocolId, uint32_t flags,
                                             uint32_t baudRate, uint32_t pins)
{
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ConnectJ2534Device() ProtocolID = %u Flags = %u BaudRate = %u ProtocolPins = "
                    u"0x%04x\n",
                    protocolId, flags, baudRate, pins);
    uint32_t channelId = 0;
    int32_t result;
    if (m_apiVersion == kJ2534ApiVersion0202) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruConnect(%u, %u, *pChannelID)\n",
                        protocolId, flags);
        result = m_calls.Connect0202(protocolId, flags, channelId);
    } else {
        ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruConnect(%u, %u, %u, %u, *pChannelID)\n",
                        m_deviceId, protocolId, flags, baudRate);
        result = m_calls.Connect0404(m_deviceId, protocolId, flags, baudRate, channelId);
    }
    if (!CallSucceeded(result, u"PassThruConnect() failed!", kObdiiTraceDriver))
        return false;
    m_channelId = channelId;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruConnect() successful! ChannelID = %u\n",
                    m_channelId);
    if (pins != 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"This protocol requires J1962 pin-switching!\n");
        if (m_apiVersion == kJ2534ApiVersion0202) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"This J2534 interface (v02.02) doesn't support J1962 pin-switching!\n");
            DisconnectJ2534Device();
            return false;
        }
        if (!IoctlJ2534SetConfigJ1962Pins(pins)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Failed to do J1962 pin-switching!\n");
            DisconnectJ2534Device();
            return false;
        }
    }
    if (!ClearBuffers()) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to clear buffers, disconnecting!\n");
        DisconnectJ2534Device();
        return false;
    }
    return true;
}

bool ObdiiInterfaceJ2534::DisconnectJ2534Device()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruDisconnect() ChannelID = %u\n",
                    m_channelId);
    int32_t result = m_calls.Disconnect(m_channelId);
    m_canMixedFormat = 0;
    m_flowControlPatterns.RemoveAll();
    m_flowControlIds.RemoveAll();
    m_extendedPatterns.RemoveAll();
    m_extendedFlowControlIds.RemoveAll();
    m_mixedModePatterns.RemoveAll();
    m_mixedModeMasks.RemoveAll();
    if (!CallSucceeded(result, u"PassThruDisconnect() failed!", kObdiiTraceDriver))
        return false;
    m_channelId = 0;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruDisconnect() successful!\n");
    return true;
}

bool ObdiiInterfaceJ2534::BuildCANObdiiEcuTable(uint32_t flags, uint32_t baudRate, uint32_t pins)
{
    if (!ConnectJ2534Device(J2534::kCan, flags, baudRate, pins))
        return false;
    const bool is29 = (flags & J2534::kCan29BitId) != 0;
    ObdiiPassThruMsg mask{}, pattern{};
    mask.ProtocolID = pattern.ProtocolID = J2534::kCan;
    mask.TxFlags = pattern.TxFlags = flags & J2534::kCan29BitId;
    if (is29) {
        SetData(mask, {0xFF, 0xFF, 0xFF, 0x00});
        SetData(pattern, {0x18, 0xDA, 0xF1, 0x00});
    } else {
        SetData(mask, {0xFF, 0xFF, 0xFF, 0xF0});
        SetData(pattern, {0x00, 0x00, 0x07, 0xE0});
    }
    uint32_t filterId = 0;
    if (!StartJ2534MsgFilter(J2534::kPassFilter, mask, pattern, nullptr, filterId, false, false)) {
        DisconnectJ2534Device();
        return false;
    }
    ObdiiPassThruMsg request{};
    if (!ClearBuffers() || !GetMode01Pid00Msg(request, J2534::kCan) ||
        !WriteJ2534Msg(request, kWriteTimeoutMs)) {
        StopJ2534MsgFilter(filterId);
        DisconnectJ2534Device();
        return false;
    }
    m_canEcuTable.RemoveAll();
    const int64_t start = GetClock()->NowMs();
    ObdiiPassThruMsg reply{};
    while (GetClock()->NowMs() - start < kCollectMs) {
        if (!ReadJ2534Msg(reply, kReadOneMs, false))
            break;
        if (!IsValidMode01Pid00MsgReply(reply, J2534::kCan))
            continue;
        const uint32_t responder =
            is29 ? reply.Data[3]
                 : (static_cast<uint32_t>(reply.Data[0]) << 24 |
                    static_cast<uint32_t>(reply.Data[1]) << 16 |
                    static_cast<uint32_t>(reply.Data[2]) << 8 | reply.Data[3]);
        if (m_canEcuTable.Find(responder))
            continue;
        m_canEcuTable.Add(responder);
        ObdiiTracePrint(kObdiiTraceDriver, u"Found CAN OBD-II ECU address: 0x%02x\n", responder);
    }
    StopJ2534MsgFilter(filterId);
    DisconnectJ2534Device();
    if (m_canEcuTable.GetCount() > 0)
        return true;
    ObdiiTracePrint(kObdiiTraceDriver, u"Found no CAN OBD-II ECU addresses!\n");
    return false;
}

// --- Bus initialisations ---

bool ObdiiInterfaceJ2534::DoProtocolSpecificInit(uint32_t protocolId, uint32_t protocol)
{
    if (protocol & ObdiiProtocol::kFlagSlowInit) {
        if (!IoctlJ2534FiveBaudInit(protocolId, protocol)) {
            ObdiiTracePrint(kObdiiTraceDriver,
                            u"DoProtocolSpecificInit() Failed to do 5 baud init, sleeping for 5 "
                            u"sec. to wait for ECU to go back to normal.\n");
            GetClock()->SleepMs(kFiveBaudRecoveryMs);
            return false;
        }
    }
    if (protocol & ObdiiProtocol::kFlagFastInit)
        return IoctlJ2534FastInit(protocolId);
    const uint8_t format = ObdiiProtocol::GetFormat(protocol);
    if (format == ObdiiProtocol::kFormatJ1850Pwm)
        return DoJ1850PWMInit(protocolId);
    if (format == ObdiiProtocol::kFormatSubaruSsm)
        return DoSubaruSSMInit(protocolId);
    return true;
}

bool ObdiiInterfaceJ2534::IoctlJ2534FiveBaudInit(uint32_t, uint32_t protocol)
{
    if (m_apiVersion == kJ2534ApiVersion0404) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Setting FIVE_BAUD_MOD to %u.\n", 0u);
        if (!IoctlSetConfig(J2534::kConfigFiveBaudMod, 0)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Failed to set FIVE_BAUD_MOD!\n");
            return false;
        }
    }
    uint8_t address;
    switch (ObdiiProtocol::GetFormat(protocol)) {
    case 0x12:
    case 0x13:
        address = 0x33;
        break;
    case 0x50:
        address = 0x10;
        break;
    case 0x51:
        address = 0x18;
        break;
    case 0x52:
        address = 0x28;
        break;
    case 0x53:
        address = 0x58;
        break;
    default:
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"Failed to do FIVE_BAUD_INIT: unsupported protocol type!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"IoctlJ2534FiveBaudInit() Performing 5-baud init using ECU address 0x%02X...\n",
                    address);
    uint8_t keyBytes[2] = {};
    uint32_t keyCount = sizeof(keyBytes);
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, input, output)\n",
                    m_channelId, J2534::kIoctlFiveBaudInit);
    int32_t result = m_calls.IoctlByteArrays(m_channelId, J2534::kIoctlFiveBaudInit, &address, 1,
                                             keyBytes, keyCount);
    if (!CallSucceeded(result, u"PassThruIoctl() failed!", kObdiiTraceDriver)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to do FIVE_BAUD_INIT!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"FIVE_BAUD_INIT successful!\n");
    return true;
}

bool ObdiiInterfaceJ2534::IoctlJ2534FastInit(uint32_t protocolId)
{
    ObdiiPassThruMsg input{}, output{};
    input.ProtocolID = protocolId;
    SetData(input, {0xC1, 0x33, 0xF1, 0x81});
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, input, output)\n",
                    m_channelId, J2534::kIoctlFastInit);
    int32_t result = m_calls.IoctlMsgs(m_channelId, J2534::kIoctlFastInit, input, output);
    if (result == J2534::kStatusNoError) {
        ObdiiTracePrint(kObdiiTraceDriver, u"FAST_INIT successful!\n");
        ObdiiPassThruMsg pending[5] = {};
        uint32_t count = 5;
        ReadMultipleJ2534Msgs(pending, count, kFastInitDrainMs, false);
        return true;
    }
    PString bytes;
    const uint32_t size = output.DataSize < J2534::kMaxDataSize ? output.DataSize : J2534::kMaxDataSize;
    for (uint32_t i = 0; i < size; ++i)
        bytes.Append(PString::Format(u"0x%02X ", output.Data[i]));
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Failed to do FAST_INIT! Output.Timestamp = 0x%x Output.RxStatus = 0x%x "
                    u"Output.Data[] = %s\n",
                    output.Timestamp, output.RxStatus, bytes.GetData());
    TraceJ2534Error(kObdiiTraceDriver, result);
    return false;
}

bool ObdiiInterfaceJ2534::DoJ1850PWMInit(uint32_t)
{
    if (!IoctlJ2534SetConfig_NodeAddress(0xF1))
        return false;
    if (!IoctlJ2534AddToFunctMsgLookupTable(0x6B)) {
        DisconnectJ2534Device();
        return false;
    }
    return true;
}

bool ObdiiInterfaceJ2534::DoSubaruSSMInit(uint32_t protocolId)
{
    if (!IoctlJ2534SetConfig_P1_MAX(2) || !IoctlJ2534SetConfig_P3_MIN(0) ||
        !IoctlJ2534SetConfig_P4_MIN(0))
        return false;
    const uint8_t mask[] = {0x00, 0xFF, 0x00};
    const uint8_t pattern[] = {0x00, 0xF0, 0x00};
    return StartPassFilter(protocolId, 0, 3, mask, pattern, false);
}

// --- The link proof ---

bool ObdiiInterfaceJ2534::GetMode01Pid00Msg(ObdiiPassThruMsg &message, uint32_t protocolId)
{
    std::memset(&message, 0, sizeof(message));
    message.ProtocolID = protocolId;
    const bool is29 = (m_connectFlags & J2534::kCan29BitId) != 0;
    const uint8_t id11[] = {0x00, 0x00, 0x07, 0xDF};
    const uint8_t id29[] = {0x18, 0xDB, 0x33, 0xF1};
    switch (protocolId) {
    case J2534::kJ1850Vpw:
    case J2534::kIso9141:
        SetData(message, {0x68, 0x6A, 0xF1, 0x01, 0x00});
        return true;
    case J2534::kJ1850Pwm:
        SetData(message, {0x61, 0x6A, 0xF1, 0x01, 0x00});
        return true;
    case J2534::kIso14230:
        SetData(message, {0xC2, 0x33, 0xF1, 0x01, 0x00});
        return true;
    case J2534::kCan:
        message.TxFlags = m_connectFlags & J2534::kCan29BitId;
        std::memcpy(message.Data, is29 ? id29 : id11, 4);
        message.Data[4] = 0x02;
        message.Data[5] = 0x01;
        message.DataSize = 12;
        return true;
    case J2534::kIso15765:
        message.TxFlags = (m_connectFlags & J2534::kCan29BitId) + J2534::kIso15765FramePad;
        std::memcpy(message.Data, is29 ? id29 : id11, 4);
        message.Data[4] = 0x01;
        message.Data[5] = 0x00;
        message.DataSize = 6;
        return true;
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"GetMode01Pid00Msg() is unimplemented for this protocol!\n");
        return false;
    }
}

bool ObdiiInterfaceJ2534::IsValidMode01Pid00MsgReply(const ObdiiPassThruMsg &message,
                                                     uint32_t protocolId)
{
    const uint8_t *d = message.Data;
    bool valid;
    switch (protocolId) {
    case J2534::kJ1850Vpw:
    case J2534::kJ1850Pwm:
    case J2534::kIso9141:
        valid = message.DataSize >= 5 && d[1] == 0x6B && d[3] == 0x41 && d[4] == 0x00;
        break;
    case J2534::kIso14230:
        valid = message.DataSize >= 5 && d[1] == 0xF1 && d[3] == 0x41 && d[4] == 0x00;
        break;
    case J2534::kCan:
        valid = message.DataSize >= 7 && d[5] == 0x41 && d[6] == 0x00;
        break;
    case J2534::kIso15765:
        valid = message.DataSize >= 6 && d[4] == 0x41 && d[5] == 0x00;
        break;
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"IsValidMode01Pid00MsgReply() is unimplemented for this protocol!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, valid ? u"Found valid Mode $01 Pid $00 message reply!\n"
                                             : u"Invalid Mode $01 Pid $00 message reply!\n");
    return valid;
}

bool ObdiiInterfaceJ2534::SendJ2534Mode01Pid00Msg(uint32_t protocolId, uint32_t protocol)
{
    if (!(protocol & ObdiiProtocol::kFlagStandardObdii)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"SendJ2534Mode01Pid00Msg() This protocol isn't an OBD-II protocol, and "
                        u"requires no Mode $01 Pid $00 support. Returning success!\n");
        return true;
    }
    if (!ClearBuffers())
        return false;
    ObdiiPassThruMsg request{};
    if (!GetMode01Pid00Msg(request, protocolId)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to get Mode $01 Pid $00 message!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Sending Mode $01 Pid $00 message...\n");
    if (!WriteJ2534Msg(request, kWriteTimeoutMs)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to send Mode $01 Pid $00 message!\n");
        return false;
    }
    return LinkProofWait(protocolId);
}

bool ObdiiInterfaceJ2534::LinkProofWait(uint32_t protocolId)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Waiting for Mode $01 Pid $00 message reply...\n");
    const int64_t start = GetClock()->NowMs();
    ObdiiPassThruMsg reply{};
    do {
        if (ReadJ2534Msg(reply, kReadOneMs, false) &&
            IsValidMode01Pid00MsgReply(reply, protocolId)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Got Mode $01 Pid $00 message reply!\n");
            return true;
        }
    } while (GetClock()->NowMs() - start < kCollectMs);
    return false;
}

// --- I/O controls ---

bool ObdiiInterfaceJ2534::IoctlSetConfig(uint32_t parameter, uint32_t value)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, SET_CONFIG %u = %u, NULL)\n",
                    m_channelId, J2534::kIoctlSetConfig, parameter, value);
    int32_t result = m_calls.IoctlSetConfig(m_channelId, parameter, value);
    if (!CallSucceeded(result, u"PassThruIoctl() failed!", kObdiiTraceDriver))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"PassThruIoctl() successful!\n");
    return true;
}

namespace {

struct ConfigTexts {
    const char16_t *before;
    const char16_t *success;
    const char16_t *failure;
};

} // namespace

#define J2534_SET_CONFIG(parameter, value, texts)                                                  \
    do {                                                                                           \
        ObdiiTracePrint(kObdiiTraceDriver, (texts).before, value);                                 \
        if (!IoctlSetConfig(parameter, value)) {                                                   \
            ObdiiTracePrint(kObdiiTraceDriver, (texts).failure, value);                            \
            return false;                                                                          \
        }                                                                                          \
        ObdiiTracePrint(kObdiiTraceDriver, (texts).success, value);                                \
        return true;                                                                               \
    } while (0)

bool ObdiiInterfaceJ2534::IoctlJ2534SetConfig_NodeAddress(uint32_t value)
{
    static const ConfigTexts texts = {u"Setting the Node Address to 0x%02x...\n",
                                      u"Successfully set the Node Address to 0x%02x.\n",
                                      u"Failed to set the Node Address to 0x%02x!\n"};
    J2534_SET_CONFIG(J2534::kConfigNodeAddress, value, texts);
}

bool ObdiiInterfaceJ2534::IoctlJ2534SetConfig_P1_MAX(uint32_t value)
{
    static const ConfigTexts texts = {u"Setting P1_MAX to %u...\n", u"Successfully set P1_MAX to %u.\n",
                                      u"Failed to set P1_MAX to %u!\n"};
    J2534_SET_CONFIG(J2534::kConfigP1Max, value, texts);
}

bool ObdiiInterfaceJ2534::IoctlJ2534SetConfig_P3_MIN(uint32_t value)
{
    static const ConfigTexts texts = {u"Setting P3_MIN to %u...\n", u"Successfully set P3_MIN to %u.\n",
                                      u"Failed to set P3_MIN to %u!\n"};
    J2534_SET_CONFIG(J2534::kConfigP3Min, value, texts);
}

bool ObdiiInterfaceJ2534::IoctlJ2534SetConfig_P4_MIN(uint32_t value)
{
    static const ConfigTexts texts = {u"Setting P4_MIN to %u...\n", u"Successfully set P4_MIN to %u.\n",
                                      u"Failed to set P4_MIN to %u!\n"};
    J2534_SET_CONFIG(J2534::kConfigP4Min, value, texts);
}

bool ObdiiInterfaceJ2534::IoctlJ2534SetConfigJ1962Pins(uint32_t pins)
{
    const uint32_t pin1 = pins >> 8, pin2 = pins & 0xFF;
    ObdiiTracePrint(kObdiiTraceDriver, u"Selecting SAE J1962 pin %u and pin %u...\n", pin1, pin2);
    if (!IoctlSetConfig(J2534::kConfigJ1962Pins, pins)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to select SAE J1962 pin %u and pin %u!\n", pin1,
                        pin2);
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Successfully selected SAE J1962 pin %u and pin %u.\n",
                    pin1, pin2);
    return true;
}

bool ObdiiInterfaceJ2534::IoctlJ2534SetConfigCanMixedFormat(uint32_t value)
{
    static const char16_t *const kNames[] = {u"CAN_MIXED_FORMAT_OFF", u"CAN_MIXED_FORMAT_ON",
                                             u"CAN_MIXED_FORMAT_ALL_FRAMES"};
    ObdiiTracePrint(kObdiiTraceDriver, u"Setting CAN_MIXED_FORMAT to %s...\n",
                    value < 3 ? kNames[value] : u"UNKNOWN");
    if (!IoctlSetConfig(J2534::kConfigCanMixedFormat, value)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to set CAN_MIXED_FORMAT value to %u!\n", value);
        return false;
    }
    m_canMixedFormat = value;
    ObdiiTracePrint(kObdiiTraceDriver, u"Successfully set CAN_MIXED_FORMAT value to %u.\n", value);
    return true;
}

bool ObdiiInterfaceJ2534::ConfigureTempDAQ()
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Setting TempDAQ ADC_READINGS_PER_SECOND...\n");
    if (!IoctlSetConfig(J2534::kConfigAdcReadingsPerSecond, 20)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to set TempDAQ ADC_READINGS_PER_SECOND!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Successfully set TempDAQ ADC_READINGS_PER_SECOND.\n");
    ObdiiTracePrint(kObdiiTraceDriver, u"Setting TempDAQ ADC_READINGS_PER_SAMPLE...\n");
    if (!IoctlSetConfig(J2534::kConfigAdcReadingsPerSample, 1)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to set TempDAQ ADC_READINGS_PER_SAMPLE!\n");
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Successfully set TempDAQ ADC_READINGS_PER_SAMPLE.\n");
    return true;
}

bool ObdiiInterfaceJ2534::IoctlJ2534AddToFunctMsgLookupTable(uint32_t address)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Adding functional address 0x%02x to look up table...\n",
                    address);
    const uint8_t byte = static_cast<uint8_t>(address);
    uint32_t none = 0;
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, input, NULL)\n", m_channelId,
                    J2534::kIoctlAddToFunctMsgLookupTable);
    int32_t result = m_calls.IoctlByteArrays(m_channelId, J2534::kIoctlAddToFunctMsgLookupTable,
                                             &byte, 1, nullptr, none);
    if (!CallSucceeded(result, u"PassThruIoctl() failed!", kObdiiTraceDriver)) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"Failed to add functional address 0x%02x to look up table!\n", address);
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"Successfully added functional address 0x%02x to look up table.\n", address);
    return true;
}

namespace {

bool SimpleIoctl(ObdiiInterfaceJ2534 &driver, uint32_t ioctlId, const char16_t *success,
                 const char16_t *failure)
{
    bool ok = driver.IoctlJ2534(driver.GetJ2534ChannelId(), ioctlId, nullptr, nullptr);
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", ok ? success : failure);
    return ok;
}

} // namespace

bool ObdiiInterfaceJ2534::IoctlJ2534ClearTxBuffer()
{
    return SimpleIoctl(*this, J2534::kIoctlClearTxBuffer, u"Transmit buffer cleared successfully.",
                       u"Failed to clear transmit buffer!");
}

bool ObdiiInterfaceJ2534::IoctlJ2534ClearRxBuffer()
{
    return SimpleIoctl(*this, J2534::kIoctlClearRxBuffer, u"Receive buffer cleared successfully.",
                       u"Failed to clear receive buffer!");
}

bool ObdiiInterfaceJ2534::IoctlJ2534ClearMsgFilters()
{
    return SimpleIoctl(*this, J2534::kIoctlClearMsgFilters, u"Message filters cleared successfully.",
                       u"Failed to clear message filters!");
}

bool ObdiiInterfaceJ2534::IoctlJ2534ReadVBatt(double *volts)
{
    uint32_t millivolts = 0;
    ObdiiTracePrint(kObdiiTraceDriver, u"Calling PassThruIoctl(%u, %u, NULL, output)\n", m_deviceId,
                    J2534::kIoctlReadVbatt);
    int32_t result = m_calls.IoctlReadWord(m_deviceId, J2534::kIoctlReadVbatt, millivolts);
    if (!CallSucceeded(result, u"PassThruIoctl() failed!", kObdiiTraceDriver)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Failed to read battery voltage!\n");
        return false;
    }
    const double value = millivolts * 0.001;
    if (volts)
        *volts = value;
    ObdiiTracePrint(kObdiiTraceDriver, u"Battery voltage is: %.1f\n", value);
    return true;
}
