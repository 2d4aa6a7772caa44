// The Innovate MTS command set: one member per command, each writing its bytes through the
// driver's data port and reading the device's reply byte by byte within the time-out.
#include "obdii/interfaces/obdiiinterfaceinnovate.h"

#include <cstring>

#include "obdii/interfaces/obdiiclockstopwatch.h"
#include "base/ports/pdataport.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"

namespace {

// Command bytes count only together with the device's current mode: 0x65 sent in setup mode enters
// an expert mode, while the same byte in CAN expert mode clears the handshake filters. Case
// matters too, as 'F' adds a pass filter and 'f' clears them all.
constexpr uint8_t kCmdSetup = 0x53;          // 'S'
constexpr uint8_t kCmdClearTempConfig = 0x6D; // 'm'
constexpr uint8_t kCmdEnterExpert = 0x65;    // 'e' (setup mode)
constexpr uint8_t kCmdConnectionStatus = 0x6A; // 'j'
constexpr uint8_t kCmdExitExpert = 0x73;     // 's'
constexpr uint8_t kCmdKeepAlive = 0xFF;
constexpr uint8_t kCmdMtsPacket = 0x62;      // 'b'
constexpr uint8_t kCmdRate = 0x52;           // 'R'
constexpr uint8_t kCmdAddPassFilter = 0x46;  // 'F'
constexpr uint8_t kCmdClearPassFilters = 0x66; // 'f'
constexpr uint8_t kCmdAddHandshake = 0x45;   // 'E'
constexpr uint8_t kCmdClearHandshakes = 0x65; // 'e' (CAN expert mode)
constexpr uint8_t kCmdLed = 0x4C;            // 'L'
constexpr uint8_t kCmdFiveBaudInit = 0x35;   // '5'
constexpr uint8_t kCmdFastInit = 0x71;       // 'q'
constexpr uint8_t kCmdOutputData = 0x4F;     // 'O'
// Marks the end of a response stream where the first byte of a frame would stand. It shares its
// value with kCmdKeepAlive, but one is read and the other is sent.
constexpr uint8_t kEndOfStream = 0xFF;

// Two version bytes, four identifier bytes and nine more that are read but not used.
constexpr uint32_t kSetupHeaderLength = 15;
constexpr uint32_t kConnectionStatusLength = 33;
// The fixed part of a received CAN frame. Its first byte is 0 or 1 and its last, at index 5, gives
// the number of data bytes that follow.
constexpr uint32_t kCanFrameHeader = 6;
// Added once to a stream reader's deadline when a frame's first byte arrives, so a frame that
// begins just before the time-out can still be read to its end.
constexpr uint32_t kFirstByteGraceMs = 50;
constexpr uint32_t kDefaultResponseTimeoutMs = 200;

// Writes the low byte first, whatever the host's byte order: 0x7E8 becomes E8 07 00 00. The caller
// provides four bytes of room.
void PutLe32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Serves the trace only. Whether a status counts as connected is decided in
// SetupMode_GetObdiiConnectionStatus, so a new status has to be added in both places.
const char16_t *ConnectionStatusText(uint8_t status)
{
    switch (status) {
    case kInnovateStatusNotConnected: return u"Not connected!";
    case kInnovateStatusCan: return u"Connected CAN!";
    case kInnovateStatusJ1850Pwm: return u"Connected J1850 PWM!";
    case kInnovateStatusJ1850Vpw: return u"Connected J1850 VPW!";
    case kInnovateStatusKwp2000: return u"Connected KWP 2000!";
    case kInnovateStatusIso9141: return u"Connected ISO!";
    case kInnovateStatusPowerDown: return u"Powerdown mode!";
    default: return u"Unknown OBD-II protocol!";
    }
}

} // namespace

void ObdiiInterfaceInnovate::TraceInvalidResponse() const
{
    ObdiiTracePrint(kObdiiTraceDriver, u"Invalid response!\n");
}

// The time-out covers the whole read, not each byte: if the first of 33 bytes takes 100 of 500 ms,
// the other 32 share the remaining 400. A short count is the only sign of failure, so callers
// compare the result with the count they asked for. Without a port or buffer it gives 0.
uint32_t ObdiiInterfaceInnovate::ReadBytesWithTimeout(uint8_t *buffer, uint32_t count,
                                                      uint32_t timeoutMs)
{
    PDataPort *port = GetDataPort();
    if (!port || !buffer)
        return 0;
    ObdiiClockStopwatch watch(GetClock());
    uint32_t got = 0;
    while (got < count) {
        uint32_t elapsed = watch.Elapsed();
        // The test is "greater than", so a time-out of 0 still allows a read attempt while the
        // clock shows 0 ms. The stream readers below test with >= and read nothing in that case.
        if (elapsed > timeoutMs)
            break;
        uint8_t byte = 0;
        if (port->ReadByte(byte, timeoutMs - elapsed))
            buffer[got++] = byte;
    }
    return got;
}

// Success means only that the port took the bytes; the device's answer is up to the caller.
// Commands that read a reply pass flush as true, so that bytes left over from earlier traffic are
// not taken for it. The two mode changes that read no reply pass false and flush after their wait
// instead.
bool ObdiiInterfaceInnovate::WriteCommand(const uint8_t *bytes, uint32_t count, bool flush)
{
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    if (flush)
        port->Flush();
    return port->WriteBytes(bytes, count);
}

// The common path of commands answered by one byte. It checks only that a byte came; what the
// value means differs by command and is judged by the caller. On failure the reply keeps the value
// the caller gave it.
bool ObdiiInterfaceInnovate::CommandWithReply(const char16_t *name, const uint8_t *bytes,
                                              uint32_t count, uint8_t &reply, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"%s(%u)\n", name, timeoutMs);
    if (!WriteCommand(bytes, count, true))
        return false;
    if (ReadBytesWithTimeout(&reply, 1, timeoutMs) != 1) {
        TraceInvalidResponse();
        return false;
    }
    return true;
}

// For one-byte commands whose reply is either zero or not. With wantZero the reply must be exactly
// 0, as for the clear commands; without it any other value passes, as for the keep-alive.
bool ObdiiInterfaceInnovate::SimpleCommand(const char16_t *name, uint8_t command,
                                           uint32_t timeoutMs, bool wantZero)
{
    uint8_t reply = 0;
    if (!CommandWithReply(name, &command, 1, reply, timeoutMs))
        return false;
    if ((reply == 0) != wantZero) {
        TraceInvalidResponse();
        return false;
    }
    return true;
}

// For settings the device confirms by sending the value back. Rate code 2, for example, succeeds
// only on the reply 2; any other byte is a failure.
bool ObdiiInterfaceInnovate::EchoCommand(const char16_t *name, uint8_t command, uint8_t value,
                                         uint32_t timeoutMs)
{
    const uint8_t bytes[2] = {command, value};
    uint8_t reply = 0;
    if (!CommandWithReply(name, bytes, 2, reply, timeoutMs))
        return false;
    if (reply != value) {
        TraceInvalidResponse();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- setup mode and mode changes

bool ObdiiInterfaceInnovate::Innovate_EnterMode(uint32_t mode, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ObdiiInterfaceInnovate::Innovate_EnterMode(%u, %u)\n",
                    mode, timeoutMs);
    // The exit also runs when the tracked mode is still none or detecting. It happens before the
    // target is checked, so an invalid target still leaves the driver in setup mode.
    if (m_mtsMode != kMtsModeSetup && !ExpertMode_ExitExpertMode(timeoutMs))
        return false;
    switch (mode) {
    case kMtsModeSetup:
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceInnovate::Innovate_EnterMode() Already in setup mode!\n");
        return true;
    case kMtsModeCanExpert: return SetupMode_EnterExpertMode(1, timeoutMs);
    case kMtsModeJ1850Expert: return SetupMode_EnterExpertMode(2, timeoutMs);
    case kMtsModeIsoExpert: return SetupMode_EnterExpertMode(3, timeoutMs);
    default:
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ObdiiInterfaceInnovate::Innovate_EnterMode() Invalid mode!\n");
        return false;
    }
}

// Reads no reply, so true means the command was written, not that a device answered.
// SetupMode_GetSetupModeHeader sends the same byte and does check the answer. The time-out is only
// traced; the wait is a fixed 200 ms.
bool ObdiiInterfaceInnovate::MtsMode_EnterSetupMode(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"MtsMode_EnterSetupMode(%u)\n", timeoutMs);
    const uint8_t command = kCmdSetup;
    if (!WriteCommand(&command, 1, false))
        return false;
    SleepMs(200);
    // The device answers this command with its header, which is not wanted here. Flushing after
    // the wait keeps those bytes from being read as the reply to the next command. WriteCommand
    // has already failed if there is no port, so the pointer is not null here.
    GetDataPort()->Flush();
    m_mtsMode = kMtsModeSetup;
    ObdiiTracePrint(kObdiiTraceDriver, u"Successfully entered setup mode!\n");
    return true;
}

// Asks for the identity and refuses firmware that is too old. The stored version and identifier
// change only after both checks pass, so a failed call leaves the earlier values in place. It does
// not change the tracked mode.
bool ObdiiInterfaceInnovate::SetupMode_GetSetupModeHeader(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"SetupMode_GetSetupModeHeader(%u)\n", timeoutMs);
    const uint8_t command = kCmdSetup;
    if (!WriteCommand(&command, 1, true))
        return false;
    uint8_t header[kSetupHeaderLength] = {};
    if (ReadBytesWithTimeout(header, kSetupHeaderLength, timeoutMs) != kSetupHeaderLength) {
        TraceInvalidResponse();
        return false;
    }
    // The version comes high byte first, unlike the CAN ids, which go out low byte first. The
    // bytes 10 20 give 0x1020, which is just accepted; 10 1F gives 0x101F and is refused.
    uint32_t version = static_cast<uint32_t>(header[0]) << 8 | header[1];
    if (version < kMinimumFirmwareVersion) {
        ObdiiTracePrint(kObdiiTraceError,
                        u"Unsupported firmware version! Please upgrade your firmware.\n");
        return false;
    }
    m_firmwareVersion = version;
    memcpy(m_identifier, header + 2, 4);
    // The four identifier bytes come without a terminator, and GetIdentifier hands the array out
    // as a C string.
    m_identifier[4] = 0;
    return true;
}

// Neither SimpleCommand nor EchoCommand fits here, because success is the one fixed reply 0x0D.
bool ObdiiInterfaceInnovate::SetupMode_ClearMyTempDeviceConfiguration(uint32_t timeoutMs)
{
    uint8_t reply = 0;
    const uint8_t command = kCmdClearTempConfig;
    if (!CommandWithReply(u"SetupMode_ClearMyTempDeviceConfiguration", &command, 1, reply,
                          timeoutMs))
        return false;
    if (reply != 0x0D) {
        TraceInvalidResponse();
        return false;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"My (temp) device config cleared!\n");
    return true;
}

// Expects the device to be in setup mode, since the same command byte has another meaning in CAN
// expert mode; Innovate_EnterMode sees to that. The device confirms by echoing the mode number. On
// any failure the tracked mode stays as it was.
bool ObdiiInterfaceInnovate::SetupMode_EnterExpertMode(uint8_t mode, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"SetupMode_EnterExpertMode(%u, %u)\n",
                    static_cast<uint32_t>(mode), timeoutMs);
    if (mode < 1 || mode > 3) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unsupported expert mode!\n");
        return false;
    }
    // This pause comes on top of the caller's time-out and is spent on each mode change.
    SleepMs(100);
    const uint8_t bytes[2] = {kCmdEnterExpert, mode};
    if (!WriteCommand(bytes, 2, true))
        return false;
    uint8_t reply = 0;
    if (ReadBytesWithTimeout(&reply, 1, timeoutMs) != 1 || reply != mode) {
        TraceInvalidResponse();
        return false;
    }
    static const char16_t *const kEntered[] = {u"Entered CAN expert mode!\n",
                                               u"Entered J1850 expert mode!\n",
                                               u"Entered ISO expert mode!\n"};
    // Maps the device's numbers 1 to 3 onto the enum values 3 to 5, so mode 2 gives 3 + 1 = 4,
    // kMtsModeJ1850Expert. This relies on the three enum values staying consecutive and in the
    // device's order.
    m_mtsMode = kMtsModeCanExpert + (mode - 1);
    ObdiiTracePrint(kObdiiTraceDriver, kEntered[mode - 1]);
    return true;
}

// True means that a vehicle bus was found, not merely that the device answered. For "not
// connected" and "power down" the result is false but status is still filled in; when the reply is
// cut short, status is left untouched.
bool ObdiiInterfaceInnovate::SetupMode_GetObdiiConnectionStatus(uint8_t &status,
                                                               uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"SetupMode_GetObdiiConnectionStatus(%u)\n", timeoutMs);
    const uint8_t command = kCmdConnectionStatus;
    if (!WriteCommand(&command, 1, true))
        return false;
    // Only the first byte is used, but all 33 are read, so that the rest does not linger in the
    // port and a short reply is noticed.
    uint8_t reply[kConnectionStatusLength] = {};
    if (ReadBytesWithTimeout(reply, kConnectionStatusLength, timeoutMs) !=
        kConnectionStatusLength) {
        TraceInvalidResponse();
        return false;
    }
    status = reply[0];
    ObdiiTracePrint(kObdiiTraceDriver, u"%s\n", ConnectionStatusText(status));
    return status >= kInnovateStatusCan && status <= kInnovateStatusIso9141;
}

// Waits for no confirmation: once the byte is written, the driver takes the device to be in setup
// mode. The time-out is only traced.
bool ObdiiInterfaceInnovate::ExpertMode_ExitExpertMode(uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ExpertMode_ExitExpertMode(%u)\n", timeoutMs);
    const uint8_t command = kCmdExitExpert;
    if (!WriteCommand(&command, 1, false))
        return false;
    SleepMs(50);
    // A response stream may still have been running, so what arrived during the wait is dropped.
    // Receive mode is cleared for the same reason: the stream readers must not wait for the rest
    // of it.
    GetDataPort()->Flush();
    m_mtsMode = kMtsModeSetup;
    m_receiveMode = false;
    return true;
}

// Any reply other than 0 counts as success, the opposite of the clear commands.
bool ObdiiInterfaceInnovate::ExpertMode_DontHangUpOnMe(uint32_t timeoutMs)
{
    if (!SimpleCommand(u"ExpertMode_DontHangUpOnMe", kCmdKeepAlive, timeoutMs, false))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"Keep-alive successful!\n");
    return true;
}

// The reply is a length, a counter and the sensor bytes. New bytes are appended, so the caller
// passes an empty array if it wants this packet alone. If the packet breaks off, counter and bytes
// already hold the part that came; only a true result marks them as complete.
bool ObdiiInterfaceInnovate::ExpertMode_GetLastMTSDataPacket(uint32_t &counter,
                                                             PArrayUint8 &bytes,
                                                             uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ExpertMode_GetLastMTSDataPacket(%u)\n", timeoutMs);
    const uint8_t command = kCmdMtsPacket;
    if (!WriteCommand(&command, 1, true))
        return false;
    // One stopwatch covers the head and the data, so the whole packet has to arrive within
    // timeoutMs.
    ObdiiClockStopwatch watch(GetClock());
    uint8_t head[2] = {};
    if (ReadBytesWithTimeout(head, 2, timeoutMs) != 2) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Timeout!\n");
        return false;
    }
    // A length of 0 names no packet at all: the bytes after it are not a packet's.
    if (head[0] == 0) {
        TraceInvalidResponse();
        return false;
    }
    counter = head[1];
    // The length includes the counter byte, hence the start at 1: a length of 5 means the counter
    // and four data bytes, and a length of 1 gives a packet without data.
    for (uint32_t i = 1; i < head[0]; ++i) {
        uint8_t byte = 0;
        if (ReadBytesWithTimeout(&byte, 1, watch.Remaining(timeoutMs)) != 1) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Timeout!\n");
            return false;
        }
        bytes.Add(byte);
    }
    return true;
}

// ---------------------------------------------------------------- expert-mode commands

bool ObdiiInterfaceInnovate::ExpertModeCAN_SetProtocolRate(uint32_t bitRate, uint32_t timeoutMs)
{
    // The device knows these two rates by code, so 500000 is sent as 2. Any other rate gives 0 and
    // is refused before anything is written.
    uint8_t code = bitRate == 250000 ? 1 : bitRate == 500000 ? 2 : 0;
    if (code == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"Unsupported protocol rate!\n");
        return false;
    }
    return EchoCommand(u"ExpertModeCAN_SetProtocolRate", kCmdRate, code, timeoutMs);
}

// Sends the command byte followed by id and mask, four bytes each. An add command succeeds on any
// reply but 0, whereas a clear command succeeds only on 0, so the two checks must not be merged.
bool ObdiiInterfaceInnovate::ExpertModeCAN_AddPassFilter(uint32_t id, uint32_t mask,
                                                        uint32_t timeoutMs)
{
    uint8_t bytes[9] = {kCmdAddPassFilter};
    PutLe32(bytes + 1, id);
    PutLe32(bytes + 5, mask);
    uint8_t reply = 0;
    ObdiiTracePrint(kObdiiTraceDriver, u"ExpertModeCAN_AddPassFilter(0x%08X, 0x%08X)\n", id, mask);
    if (!CommandWithReply(u"ExpertModeCAN_AddPassFilter", bytes, 9, reply, timeoutMs))
        return false;
    if (reply == 0)
        TraceInvalidResponse();
    return reply != 0;
}

bool ObdiiInterfaceInnovate::ExpertModeCAN_ClearAllPassFilters(uint32_t timeoutMs)
{
    if (!SimpleCommand(u"ExpertModeCAN_ClearAllPassFilters", kCmdClearPassFilters, timeoutMs,
                       true))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"All pass filters cleared.\n");
    return true;
}

// Same packet shape and reply rule as the pass filter, with the ECU's id first and the tester's
// second. Swapping them would still make a well-formed packet.
bool ObdiiInterfaceInnovate::ExpertModeCAN_AddHandshakeFilter(uint32_t ecuId, uint32_t testerId,
                                                             uint32_t timeoutMs)
{
    uint8_t bytes[9] = {kCmdAddHandshake};
    PutLe32(bytes + 1, ecuId);
    PutLe32(bytes + 5, testerId);
    uint8_t reply = 0;
    ObdiiTracePrint(kObdiiTraceDriver, u"ExpertModeCAN_AddHandshakeFilter(0x%08X, 0x%08X)\n",
                    ecuId, testerId);
    if (!CommandWithReply(u"ExpertModeCAN_AddHandshakeFilter", bytes, 9, reply, timeoutMs))
        return false;
    if (reply == 0)
        TraceInvalidResponse();
    return reply != 0;
}

bool ObdiiInterfaceInnovate::ExpertModeCAN_ClearAllHandshakeFilters(uint32_t timeoutMs)
{
    if (!SimpleCommand(u"ExpertModeCAN_ClearAllHandshakeFilters", kCmdClearHandshakes, timeoutMs,
                       true))
        return false;
    ObdiiTracePrint(kObdiiTraceDriver, u"All handshake filters cleared.\n");
    return true;
}

bool ObdiiInterfaceInnovate::ExpertModeCAN_SetVehicleLedState(uint8_t state, uint32_t timeoutMs)
{
    return EchoCommand(u"ExpertModeCAN_SetVehicleLedState", kCmdLed, state, timeoutMs);
}

// The code is the device's own and is passed on unchecked; unlike the CAN version, nothing is
// translated from a bit rate here.
bool ObdiiInterfaceInnovate::ExpertModeJ1850_SetProtocolRate(uint8_t code, uint32_t timeoutMs)
{
    return EchoCommand(u"ExpertModeJ1850_SetProtocolRate", kCmdRate, code, timeoutMs);
}

// J1850 and ISO share this packet: three header bytes and three mask bytes after the command,
// seven in all. Both arrays must hold three bytes, as the array parameters do not enforce it. A
// reply of 0 means the filter was refused.
bool ObdiiInterfaceInnovate::AddLinePassFilter(const char16_t *name, const uint8_t header[3],
                                               const uint8_t mask[3], uint32_t timeoutMs)
{
    const uint8_t bytes[7] = {kCmdAddPassFilter, header[0], header[1], header[2],
                              mask[0],           mask[1],   mask[2]};
    uint8_t reply = 0;
    if (!CommandWithReply(name, bytes, 7, reply, timeoutMs))
        return false;
    if (reply == 0)
        TraceInvalidResponse();
    return reply != 0;
}

bool ObdiiInterfaceInnovate::ExpertModeJ1850_AddPassFilter(const uint8_t header[3],
                                                          const uint8_t mask[3],
                                                          uint32_t timeoutMs)
{
    return AddLinePassFilter(u"ExpertModeJ1850_AddPassFilter", header, mask, timeoutMs);
}

bool ObdiiInterfaceInnovate::ExpertModeJ1850_ClearAllPassFilters(uint32_t timeoutMs)
{
    return SimpleCommand(u"ExpertModeJ1850_ClearAllPassFilters", kCmdClearPassFilters, timeoutMs,
                         true);
}

bool ObdiiInterfaceInnovate::ExpertModeJ1850_SetVehicleLedState(uint8_t state, uint32_t timeoutMs)
{
    return EchoCommand(u"ExpertModeJ1850_SetVehicleLedState", kCmdLed, state, timeoutMs);
}

bool ObdiiInterfaceInnovate::ExpertModeISO_SetProtocolRate(uint8_t code, uint32_t timeoutMs)
{
    return EchoCommand(u"ExpertModeISO_SetProtocolRate", kCmdRate, code, timeoutMs);
}

bool ObdiiInterfaceInnovate::ExpertModeISO_AddPassFilter(const uint8_t header[3],
                                                        const uint8_t mask[3], uint32_t timeoutMs)
{
    return AddLinePassFilter(u"ExpertModeISO_AddPassFilter", header, mask, timeoutMs);
}

bool ObdiiInterfaceInnovate::ExpertModeISO_ClearAllPassFilters(uint32_t timeoutMs)
{
    return SimpleCommand(u"ExpertModeISO_ClearAllPassFilters", kCmdClearPassFilters, timeoutMs,
                         true);
}

// The time-out has to cover the initialisation itself: at 5 baud, a ten-bit address byte alone
// takes two seconds. Replies 1 and 2 both count as success, while the fast init accepts only 1.
bool ObdiiInterfaceInnovate::ExpertModeISO_FiveBaudInit(uint32_t timeoutMs)
{
    uint8_t reply = 0;
    const uint8_t command = kCmdFiveBaudInit;
    bool ok = CommandWithReply(u"ExpertModeISO_FiveBaudInit", &command, 1, reply, timeoutMs) &&
              (reply == 1 || reply == 2);
    ObdiiTracePrint(kObdiiTraceDriver, ok ? u"5 baud init worked!\n" : u"5 baud init failed!\n");
    return ok;
}

bool ObdiiInterfaceInnovate::ExpertModeISO_FastInit(uint32_t timeoutMs)
{
    uint8_t reply = 0;
    const uint8_t command = kCmdFastInit;
    bool ok = CommandWithReply(u"ExpertModeISO_FastInit", &command, 1, reply, timeoutMs) &&
              reply == 1;
    ObdiiTracePrint(kObdiiTraceDriver, ok ? u"Fast init worked!\n" : u"Fast init failed!\n");
    return ok;
}

bool ObdiiInterfaceInnovate::ExpertModeISO_SetVehicleLedState(uint8_t state, uint32_t timeoutMs)
{
    return EchoCommand(u"ExpertModeISO_SetVehicleLedState", kCmdLed, state, timeoutMs);
}

// ---------------------------------------------------------------- output data

uint8_t ObdiiInterfaceInnovate::GetOutputDataTimeoutByte() const
{
    // The raw value: the device counts in its own 2 ms units and needs the time the user set,
    // not the doubled wait the core allows itself on this slow interface.
    int32_t timeout = static_cast<int32_t>(kDefaultResponseTimeoutMs);
    const ObdiiInstance *instance = GetInstance();
    // The default is set again when the lookup fails, so the result does not depend on what the
    // lookup left in the variable.
    if (!instance ||
        instance->GetEnvironment()->GetInteger(kObdiiEnvResponseTimeout, timeout, true) !=
            kStatusSuccess)
        timeout = static_cast<int32_t>(kDefaultResponseTimeoutMs);
    // Must come before the unsigned cast, which would turn -1 into a huge number and so into the
    // longest time-out instead of 0.
    if (timeout < 0)
        timeout = 0;
    // Halved for the 2 ms units: 200 ms gives 100, 510 ms gives 255, and anything longer is held
    // at 255 rather than wrapping round in the byte.
    uint32_t units = static_cast<uint32_t>(timeout) / 2;
    return static_cast<uint8_t>(units > 255 ? 255 : units);
}

uint8_t ObdiiInterfaceInnovate::GetOutputDataCountByte(bool can) const
{
    int32_t expected = GetExpectedResponseCount();
    // A negative count means unknown. An expected count of 17 goes out as 17 on CAN but as 0xFF on
    // the other buses.
    if (expected < 0 || expected > 255 || (!can && expected > 16))
        return 0xFF;
    return static_cast<uint8_t>(expected);
}

// Sends one frame in a fixed 17-byte packet and opens the response stream. With the default
// time-out and an unknown response count, the request 02 01 00 to id 0x7DF on an 11-bit bus goes
// out as 4F 64 FF 00 DF 07 00 00 08 02 01 00 and five zero bytes.
bool ObdiiInterfaceInnovate::ExpertModeCAN_OutputData(uint32_t protocol, uint32_t canId,
                                                     const uint8_t *bytes, uint32_t count,
                                                     uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ExpertModeCAN_OutputData(0x%08X, 0x%08X, %u, %u)\n",
                    protocol, canId, count, timeoutMs);
    if (count > kMaxCanDataBytes || (count > 0 && !bytes)) {
        ObdiiTracePrint(kObdiiTraceDriver, u"A CAN frame holds at most 8 data bytes!\n");
        return false;
    }
    uint8_t packet[17] = {kCmdOutputData, GetOutputDataTimeoutByte(), GetOutputDataCountByte(true)};
    packet[3] = ObdiiProtocol::GetFormat(protocol) == ObdiiProtocol::kFormatCan11Bit ? 0 : 1;
    PutLe32(packet + 4, canId);
    // The frame always goes out with eight data bytes; those beyond count are the zeros from the
    // packet's initialisation.
    packet[8] = 8;
    if (count > 0)
        memcpy(packet + 9, bytes, count);
    if (!WriteCommand(packet, sizeof packet, true))
        return false;
    // Set only after a successful write, since ExpertModeCAN_ReadOutputDataResponse refuses to
    // read without it.
    m_receiveMode = true;
    return true;
}

bool ObdiiInterfaceInnovate::ExpertModeJ1850_OutputData(uint32_t protocol, const uint8_t *bytes,
                                                       uint32_t count, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ExpertModeJ1850_OutputData(0x%08X, %u, %u)\n", protocol,
                    count, timeoutMs);
    // The packet array is sized for this limit, so the cut also bounds the copy below.
    uint32_t n = count > kMaxLineMessageBytes ? kMaxLineMessageBytes : count;
    // The length byte carries its top bit set: five bytes give 0x85, the full 30 give 0x9E. Only
    // the 4 + n bytes in use are sent, unlike the fixed-size CAN packet.
    uint8_t packet[4 + kMaxLineMessageBytes] = {kCmdOutputData, GetOutputDataTimeoutByte(),
                                                GetOutputDataCountByte(false),
                                                static_cast<uint8_t>(0x80 | n)};
    if (n > 0 && bytes)
        memcpy(packet + 4, bytes, n);
    if (!WriteCommand(packet, 4 + n, true))
        return false;
    m_receiveMode = true;
    return true;
}

bool ObdiiInterfaceInnovate::ExpertModeISO_OutputData(uint32_t protocol, const uint8_t *bytes,
                                                     uint32_t count, uint32_t timeoutMs)
{
    ObdiiTracePrint(kObdiiTraceDriver, u"ExpertModeISO_OutputData(0x%08X, %u, %u)\n", protocol,
                    count, timeoutMs);
    uint32_t n = count > kMaxLineMessageBytes ? kMaxLineMessageBytes : count;
    // Two more fixed bytes stand before the length than in the J1850 packet, so the message starts
    // at offset 6 instead of 4.
    uint8_t packet[6 + kMaxLineMessageBytes] = {kCmdOutputData,
                                                GetOutputDataTimeoutByte(),
                                                GetOutputDataCountByte(false),
                                                0x07,
                                                0x06,
                                                static_cast<uint8_t>(0x80 | n)};
    if (n > 0 && bytes)
        memcpy(packet + 6, bytes, n);
    if (!WriteCommand(packet, 6 + n, true))
        return false;
    m_receiveMode = true;
    return true;
}

// ---------------------------------------------------------------- response streams

uint32_t ObdiiInterfaceInnovate::ExpertModeCAN_ReadOutputDataResponse(uint8_t *buffer,
                                                                      uint32_t size,
                                                                      uint32_t timeoutMs)
{
    if (!m_receiveMode) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ExpertModeCAN_ReadOutputDataResponse() Not in receive mode!\n");
        return 0;
    }
    PDataPort *port = GetDataPort();
    if (!port || !buffer)
        return 0;
    memset(buffer, 0, size);
    ObdiiClockStopwatch watch(GetClock());
    uint32_t deadline = timeoutMs;
    uint32_t got = 0;
    uint32_t wanted = kCanFrameHeader;
    while (got < wanted) {
        uint32_t elapsed = watch.Elapsed();
        if (elapsed >= deadline)
            return 0;
        uint8_t byte = 0;
        // A failed read is not final; the loop checks the clock again and goes on until the
        // deadline.
        if (!port->ReadByte(byte, deadline - elapsed))
            continue;
        if (got == 0) {
            // A first byte of 0 or 1 starts a frame. Anything else ends receive mode, the end mark
            // silently and other values with a trace, because no frame length can be derived from
            // them.
            if (byte != 0 && byte != 1) {
                if (byte != kEndOfStream)
                    ObdiiTracePrint(kObdiiTraceDriver,
                                    u"ExpertModeCAN_ReadOutputDataResponse() Unknown response "
                                    u"(0x%02X)!\n",
                                    static_cast<uint32_t>(byte));
                m_receiveMode = false;
                return 0;
            }
            deadline += kFirstByteGraceMs;
        }
        // This is the sixth byte, the data length, and only now is the full size known: a value of
        // 8 makes it 14. With a value of 0 the frame is complete after the header.
        if (got == 5)
            wanted = kCanFrameHeader + byte;
        // A frame that does not fit is still read to its end, so the stream stays in step.
        if (got < size)
            buffer[got] = byte;
        ++got;
    }
    if (got > size) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ExpertModeCAN_ReadOutputDataResponse() Frame of %u bytes dropped!\n", got);
        memset(buffer, 0, size);
        return 0;
    }
    return got;
}

// The J1850 and ISO streams differ from CAN in having a single length byte in front of each
// message. That byte is kept in buffer[0] and counted in the result, so callers find the message
// from buffer[1] on. The name is used only for the trace.
uint32_t ObdiiInterfaceInnovate::ReadLineStreamFrame(uint8_t *buffer, uint32_t size,
                                                     uint32_t timeoutMs, const char16_t *name)
{
    if (!m_receiveMode) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s() Not in receive mode!\n", name);
        return 0;
    }
    PDataPort *port = GetDataPort();
    if (!port || !buffer)
        return 0;
    memset(buffer, 0, size);
    ObdiiClockStopwatch watch(GetClock());
    uint32_t deadline = timeoutMs;
    uint32_t got = 0;
    uint32_t wanted = 1;
    while (got < wanted) {
        uint32_t elapsed = watch.Elapsed();
        if (elapsed >= deadline)
            return 0;
        uint8_t byte = 0;
        if (!port->ReadByte(byte, deadline - elapsed))
            continue;
        if (got == 0) {
            // Tested before the mask below, which would turn the end mark 0xFF into a message
            // length of 127.
            if (byte == kEndOfStream) {
                m_receiveMode = false;
                return 0;
            }
            // Drops the top bit, which is not part of the length: 0x85 becomes 5, so six bytes are
            // wanted including this one. The masked value is what lands in the buffer.
            byte &= 0x7F;
            wanted = 1 + byte;
            deadline += kFirstByteGraceMs;
        }
        if (got < size)
            buffer[got] = byte;
        ++got;
    }
    // The whole message was read even though it did not fit, so the next call starts at the next
    // length byte. Receive mode stays on for it.
    if (got > size) {
        ObdiiTracePrint(kObdiiTraceDriver, u"%s() Message of %u bytes dropped!\n", name, got);
        memset(buffer, 0, size);
        return 0;
    }
    return got;
}

uint32_t ObdiiInterfaceInnovate::ExpertModeJ1850_ReadOutputDataResponse(uint8_t *buffer,
                                                                        uint32_t size,
                                                                        uint32_t timeoutMs)
{
    return ReadLineStreamFrame(buffer, size, timeoutMs, u"ExpertModeJ1850_ReadOutputDataResponse");
}

uint32_t ObdiiInterfaceInnovate::ExpertModeISO_ReadOutputDataResponse(uint8_t *buffer,
                                                                      uint32_t size,
                                                                      uint32_t timeoutMs)
{
    return ReadLineStreamFrame(buffer, size, timeoutMs, u"ExpertModeISO_ReadOutputDataResponse");
}
