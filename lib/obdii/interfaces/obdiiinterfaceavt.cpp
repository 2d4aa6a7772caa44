/*
 * Drives a serial vehicle interface with small binary packets and passes received vehicle messages
 * on to the base class. An open searches for a port if there is none, tries bit rates until the
 * device answers a mode request, prepares the device and records the protocol once the vehicle
 * answers mode $01 PID $00. Commands and vehicle messages travel as the same kind of packet on one
 * line, so whoever reads a packet must check its header and length before using it. Receives that
 * time out or are refused come back as false or 0.
 */
#include "obdii/interfaces/obdiiinterfaceavt.h"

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

// Extra time for the body, counted from the same start as the header time. With a 250 ms command
// time-out the header must be in by 250 ms and the last body byte by 350 ms.
constexpr uint32_t kBodyGraceMs = 100;
constexpr uint32_t kPid00TimeoutMs = 300;
constexpr uint32_t kReceiveBufferSize = 2048;
constexpr uint8_t kReplyMode = 0x91;
constexpr uint8_t kReplyRestart = 0x92;
constexpr uint8_t kModeVehicle = 0x33;
constexpr uint8_t kModeVehicleReply = 0x07;

uint8_t Format(uint32_t protocol)
{
    return ObdiiProtocol::GetFormat(protocol);
}

bool IsCanFormat(uint8_t format)
{
    return format == ObdiiProtocol::kFormatCan11Bit || format == ObdiiProtocol::kFormatCan29Bit;
}

} // namespace

ObdiiInterfaceAVT::ObdiiInterfaceAVT(const char16_t *name, PDataPort *port, int32_t model)
    : ObdiiInterface(name, port), m_model(model)
{
}

ObdiiInterfaceAVT::ObdiiInterfaceAVT(const char16_t *name, int32_t model)
    : ObdiiInterface(name), m_model(model)
{
}

ObdiiInterfaceAVT::~ObdiiInterfaceAVT() = default;

uint32_t ObdiiInterfaceAVT::GetInterfaceType()
{
    return kObdiiInterfaceTypeAvt;
}

PString ObdiiInterfaceAVT::GetInterfaceName()
{
    return PString(u"AVT");
}

PString ObdiiInterfaceAVT::GetInterfaceDescription()
{
    // The model number is more than a label: for 841 InitializeInterface also restarts the device
    // and TryToConnectOnProtocol switches its operating mode, while other models skip both steps.
    if (m_model == 838)
        return PString(u"AVT-838");
    if (m_model == 841)
        return PString(u"AVT-841");
    return PString(u"AVT");
}

void ObdiiInterfaceAVT::ReportConnectionStatus(uint32_t value)
{
    if (GetInstance())
        GetInstance()->GetCallbacks()->ConnectionStatus(1, value);
}

// ============================================================================ packets

bool ObdiiInterfaceAVT::SendAVTPacket(uint32_t count, const uint8_t *bytes)
{
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    // The port is flushed before the write, so a caller must have taken what it still needs from
    // the line before it sends a new packet.
    port->Flush();
    return port->WriteBytes(bytes, count);
}

bool ObdiiInterfaceAVT::ReceiveAVTPacket(uint32_t &count, uint8_t *buffer, uint32_t timeoutMs)
{
    // Reads exactly one packet. Header $91 has low nibble 1, so one body byte follows and count is
    // 2; $11 $20 announces 32 bytes and gives 34; $12 $01 $00 announces 256 bytes, in all 259,
    // which is more than the area holds, so it is read off and false is returned with count still
    // 0.
    count = 0;
    PDataPort *port = GetDataPort();
    if (!port)
        return false;
    ObdiiClockStopwatch watch(GetClock());
    // ReadByte may come back empty before the deadline, so it is tried again until the time has
    // really passed. The read comes before the check, so one read is tried even when no time is
    // left.
    auto readByte = [&](uint32_t deadline, uint8_t &byte) {
        for (;;) {
            if (port->ReadByte(byte, watch.Remaining(deadline)))
                return true;
            if (watch.HasPassed(deadline))
                return false;
        }
    };
    // Header and length bytes; a header announcing no body is skipped and reading goes on.
    uint32_t length = 0;
    uint32_t headerCount = 0;
    while (length == 0) {
        uint8_t header = 0;
        if (!readByte(timeoutMs, header)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"ReceiveAVTPacket(): timeout\n");
            return false;
        }
        // A header without a body, such as $40, leaves length at 0 and the next header overwrites
        // this byte. A packet that is delivered therefore holds at least one body byte, and
        // callers may look at the second byte.
        buffer[0] = header;
        headerCount = 1;
        if (header == 0x11 || header == 0x12) {
            const uint32_t extra = header == 0x11 ? 1 : 2;
            for (uint32_t i = 0; i < extra; ++i) {
                if (!readByte(timeoutMs, buffer[headerCount])) {
                    ObdiiTracePrint(kObdiiTraceDriver, u"ReceiveAVTPacket(): timeout\n");
                    return false;
                }
                length = length << 8 | buffer[headerCount++];
            }
        } else {
            length = header & 0x0F;
        }
    }
    // The $12 form announces up to 65535 bytes: what does not fit the area is read off and
    // dropped, never stored.
    const uint32_t total = headerCount + length;
    for (uint32_t i = headerCount; i < total; ++i) {
        uint8_t byte = 0;
        if (!readByte(timeoutMs + kBodyGraceMs, byte)) {
            ObdiiTracePrint(kObdiiTraceDriver, u"ReceiveAVTPacket(): timeout\n");
            return false;
        }
        if (i < kPacketAreaSize)
            buffer[i] = byte;
    }
    if (total > kPacketAreaSize) {
        ObdiiTracePrint(kObdiiTraceDriver,
                        u"ReceiveAVTPacket(): dropped a packet of %u bytes (too long)\n", total);
        return false;
    }
    count = total;
    ObdiiTracePrint(kObdiiTraceDriver,
                    u"ReceiveAVTPacket(): got AVT packet! BytesReceived = %u PacketLength = %u\n",
                    total, length);
    return true;
}

bool ObdiiInterfaceAVT::Command(const uint8_t *bytes, uint32_t count, uint8_t *reply,
                                uint32_t &replyCount)
{
    // True only says that some packet came in time. Whether it answers this command is for the
    // caller to decide from its length and first byte.
    if (!SendAVTPacket(count, bytes))
        return false;
    return ReceiveAVTPacket(replyCount, reply, kCommandTimeoutMs);
}

// Each reply must carry its own reply header: a vehicle message or any other packet of the
// same length is not an answer to a command.
bool ObdiiInterfaceAVT::RestartInterface()
{
    const uint8_t request[] = {0xF1, 0xA5};
    uint8_t reply[kPacketAreaSize];
    uint32_t count = 0;
    if (!Command(request, sizeof(request), reply, count))
        return false;
    // The device answers a restart with two packets: first the mode reply, then the restart reply,
    // which gets its own 250 ms. Both must be read here, or the second would be taken for the
    // answer to the next command.
    if (count == 2 && reply[0] == kReplyMode) {
        if (ReceiveAVTPacket(count, reply, kCommandTimeoutMs) && count == 3 &&
            reply[0] == kReplyRestart && reply[2] == 0x04)
            return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"RestartInterface() - Bad Response!\n");
    return false;
}

bool ObdiiInterfaceAVT::RequestOperatingMode(uint8_t &mode)
{
    const uint8_t request[] = {0xD0};
    uint8_t reply[kPacketAreaSize];
    uint32_t count = 0;
    if (!Command(request, sizeof(request), reply, count))
        return false;
    if (count != 2 || reply[0] != kReplyMode) {
        ObdiiTracePrint(kObdiiTraceDriver, u"RequestOperatingMode() - Bad Response!\n");
        return false;
    }
    // The mode is written only after the reply has passed its checks; on failure the caller's
    // variable keeps its value.
    mode = reply[1];
    return true;
}

bool ObdiiInterfaceAVT::SwitchOperatingMode(uint8_t mode)
{
    const uint8_t request[] = {0xE1, mode};
    uint8_t reply[kPacketAreaSize];
    uint32_t count = 0;
    if (!Command(request, sizeof(request), reply, count))
        return false;
    if (count != 2 || reply[0] != kReplyMode) {
        ObdiiTracePrint(kObdiiTraceDriver, u"SwitchOperatingMode() - Bad Response!\n");
        return false;
    }
    // Only the vehicle mode has a known reply byte, so a request for another mode ends as a bad
    // mode even when the device answers it.
    if (mode == kModeVehicle && reply[1] == kModeVehicleReply) {
        ObdiiTracePrint(kObdiiTraceDriver, u"SwitchOperatingMode() - Success!\n");
        return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"SwitchOperatingMode() - Bad Mode!\n");
    return false;
}

bool ObdiiInterfaceAVT::EnableTransmitAcknowledgements(bool enable)
{
    const uint8_t flag = enable ? 1 : 0;
    const uint8_t request[] = {0x52, 0x40, flag};
    uint8_t reply[kPacketAreaSize];
    uint32_t count = 0;
    // The reply must repeat the flag that was sent. Its header $62 has low nibble 2, so two body
    // bytes follow and the whole packet counts 3.
    if (Command(request, sizeof(request), reply, count) && count == 3 && reply[0] == 0x62 &&
        reply[1] == 0x40 && reply[2] == flag) {
        ObdiiTracePrint(kObdiiTraceDriver, u"EnableTransmitAcknowledgements() - Success!\n");
        return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"EnableTransmitAcknowledgements() - Failed!\n");
    return false;
}

uint32_t ObdiiInterfaceAVT::SendVehicleMessage(uint32_t count, const uint8_t *bytes)
{
    // The length travels in the low nibble of the header, so 15 bytes is the most one message can
    // hold. Five bytes 68 6A F1 01 00 go out as 05 68 6A F1 01 00. A failed send returns 0, and so
    // does an empty message.
    if (count > kMaxVehicleMessageBytes) {
        ObdiiTracePrint(kObdiiTraceDriver, u"SendVehicleMessage() - Too Big!\n");
        return 0;
    }
    uint8_t packet[1 + kMaxVehicleMessageBytes];
    packet[0] = static_cast<uint8_t>(count);
    for (uint32_t i = 0; i < count; ++i)
        packet[1 + i] = bytes[i];
    return SendAVTPacket(count + 1, packet) ? count : 0;
}

uint32_t ObdiiInterfaceAVT::ReceiveVehicleMessage(uint32_t bufferSize, uint8_t *buffer,
                                                  uint32_t timeoutMs)
{
    uint8_t packet[kPacketAreaSize];
    uint32_t count = 0;
    if (!ReceiveAVTPacket(count, packet, timeoutMs))
        return 0;
    // The whole packet is compared with the buffer, header and status byte included, so the buffer
    // must be two bytes larger than the longest message expected.
    if (count > bufferSize) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ReceiveVehicleMessage() - Buffer Too Small!\n");
        return 0;
    }
    // A set high nibble means the $11 and $12 long forms or a command reply such as $91; none of
    // these is taken as a vehicle message.
    if ((packet[0] & 0xF0) != 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ReceiveVehicleMessage() - Message Too Big!\n");
        return 0;
    }
    if (packet[1] != 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"ReceiveVehicleMessage() - Bad Status!\n");
        return 0;
    }
    // The body is the status byte and then the message: header $06 gives 5 message bytes, copied
    // from packet[2] on. The subtraction cannot wrap, because ReceiveAVTPacket delivers no packet
    // with an empty body and the long forms were refused above.
    const uint32_t length = (packet[0] & 0x0F) - 1u;
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = packet[2 + i];
    return length;
}

// ============================================================================ connection

bool ObdiiInterfaceAVT::IsInterfaceConnected()
{
    uint8_t mode = 0;
    return RequestOperatingMode(mode);
}

bool ObdiiInterfaceAVT::DetectBaudRate()
{
    PDataPort *port = GetDataPort();
    if (!port || port->GetType() != PDataPort::TypeRs232)
        return false;
    // The type check above is what makes this cast valid.
    auto *serial = static_cast<PDataPortRs232 *>(port);
    // A silent device costs about 250 ms at each rate. The port stays at the rate that got an
    // answer, and the later exchanges rely on that; a rate the port cannot take ends the search.
    for (uint32_t rate : {57600u, 115200u, 38400u, 19200u}) {
        if (!serial->Configure(rate, 8, PDataPortRs232::ParityNone, 1, 0))
            return false;
        ObdiiTracePrint(kObdiiTraceDriver, u"Trying %u baud...\n", rate);
        if (IsInterfaceConnected()) {
            ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate detected!\n");
            return true;
        }
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"Baud rate not detected!\n");
    return false;
}

ObdiiStatus ObdiiInterfaceAVT::SearchForInterface()
{
    ObdiiTracePrint(kObdiiTraceError, u"Searching for %s interface...\n",
                    GetInterfaceName().c_str());
    return SearchSerialPorts(
        [this] { return DetectBaudRate() ? kStatusSuccess : kStatusInterfaceCommFailure; });
}

ObdiiStatus ObdiiInterfaceAVT::OpenConnection(uint32_t protocol)
{
    if (!GetDataPort()) {
        ObdiiStatus status = SearchForInterface();
        if (status != kStatusSuccess)
            return status;
    }
    // A port handed in by the caller may be of another type, and the bit rates tried below exist
    // only on a serial one.
    if (GetDataPort()->GetType() != PDataPort::TypeRs232) {
        ObdiiTracePrint(kObdiiTraceInfo, u"The AVT interface only works with RS-232 data ports!\n");
        return kStatusInvalidDataPortType;
    }
    GetDataPort()->Flush();
    if (!DetectBaudRate())
        return kStatusInterfaceCommFailure;
    return EstablishConnection(protocol);
}

ObdiiStatus ObdiiInterfaceAVT::EstablishConnection(uint32_t protocol)
{
    // The requested protocol is only traced here; InitializeInterface chooses the one to connect
    // on. That is why ReEstablishVehicleCommunications can pass whatever m_activeProtocol holds.
    ObdiiTracePrint(kObdiiTraceInfo, u"ObdiiInterfaceAVT::EstablishConnection(0x%08x)\n", protocol);
    if (!IsInterfaceConnected()) {
        ReportConnectionStatus(0);
        return kStatusInterfaceCommFailure;
    }
    // Status 1 says that the interface itself answers. The vehicle is asked afterwards and may
    // still fail to reply.
    ReportConnectionStatus(1);
    uint32_t connected = InitializeInterface();
    if (connected == 0)
        return kStatusProtocolDetectFailed;
    m_activeProtocol = connected;
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II connection opened successfully!\n");
    return kStatusSuccess;
}

uint32_t ObdiiInterfaceAVT::InitializeInterface()
{
    if (m_model == 841 && !RestartInterface())
        return 0;
    return TryToConnectOnProtocol(ObdiiProtocol::OBDII_J1850VPW) ? ObdiiProtocol::OBDII_J1850VPW : 0;
}

bool ObdiiInterfaceAVT::TryToConnectOnProtocol(uint32_t protocol)
{
    if (Format(protocol) != ObdiiProtocol::kFormatJ1850Vpw) {
        ObdiiTracePrint(kObdiiTraceDriver, u"TryToConnectOnProtocol() - Unsupported protocol!\n");
        return false;
    }
    // The order counts: the device must be in vehicle mode before the request goes out, and each
    // command must have had its reply before the next packet is written.
    if (m_model == 841 && !SwitchOperatingMode(kModeVehicle))
        return false;
    if (!EnableTransmitAcknowledgements(false))
        return false;
    return TryMode01Pid00(protocol);
}

bool ObdiiInterfaceAVT::TryMode01Pid00(uint32_t protocol)
{
    static const uint8_t kVpw[] = {0x68, 0x6A, 0xF1, 0x01, 0x00};
    static const uint8_t kPwm[] = {0x61, 0x6A, 0xF1, 0x01, 0x00};
    static const uint8_t kKwp[] = {0xC2, 0x33, 0xF1, 0x01, 0x00};
    static const uint8_t kCan11[] = {0x00, 0x00, 0x07, 0xDF, 0x01, 0x00};
    static const uint8_t kCan29[] = {0x18, 0xDB, 0x33, 0xF1, 0x01, 0x00};
    const uint8_t *request = nullptr;
    uint32_t count = 5;
    // The header in front of 01 00 depends on the bus. CAN requests carry a four-byte identifier,
    // such as 00 00 07 DF, and so count 6 bytes instead of 5.
    switch (Format(protocol)) {
    case ObdiiProtocol::kFormatJ1850Vpw:
    case ObdiiProtocol::kFormatIso9141: request = kVpw; break;
    case ObdiiProtocol::kFormatJ1850Pwm: request = kPwm; break;
    case ObdiiProtocol::kFormatIso14230: request = kKwp; break;
    case ObdiiProtocol::kFormatCan11Bit: request = kCan11; count = 6; break;
    case ObdiiProtocol::kFormatCan29Bit: request = kCan29; count = 6; break;
    default:
        ObdiiTracePrint(kObdiiTraceDriver, u"TryMode01Pid00() - Unsupported protocol!\n");
        return false;
    }
    if (SendVehicleMessage(count, request) == 0) {
        ObdiiTracePrint(kObdiiTraceDriver, u"TryMode01Pid00() - Error sending vehicle message!\n");
        return false;
    }
    ObdiiClockStopwatch watch(GetClock());
    // Other traffic on the bus may come first, so messages are read until one fits. The limit is
    // checked between reads: a read begun just before 300 ms may still run for its own 250 ms.
    while (!watch.HasPassed(kPid00TimeoutMs)) {
        uint8_t reply[kPacketAreaSize];
        uint32_t length = ReceiveVehicleMessage(sizeof(reply), reply, kCommandTimeoutMs);
        if (length > 0 && IsValidMode01Pid00MsgReply(protocol, length, reply))
            return true;
    }
    ObdiiTracePrint(kObdiiTraceDriver, u"TryMode01Pid00() - No response!\n");
    return false;
}

bool ObdiiInterfaceAVT::IsValidMode01Pid00MsgReply(uint32_t protocol, uint32_t length,
                                                   const uint8_t *bytes) const
{
    // A positive reply repeats the mode plus $40, so mode $01 comes back as $41, followed by PID
    // $00. In 48 6B 10 41 00 these are bytes 3 and 4 after three header bytes; on CAN the
    // identifier takes four, so they are bytes 4 and 5.
    switch (Format(protocol)) {
    case ObdiiProtocol::kFormatJ1850Vpw:
    case ObdiiProtocol::kFormatJ1850Pwm:
    case ObdiiProtocol::kFormatIso9141:
        return length >= 5 && bytes[1] == 0x6B && bytes[3] == 0x41 && bytes[4] == 0x00;
    case ObdiiProtocol::kFormatIso14230:
        return length >= 5 && bytes[1] == 0xF1 && bytes[3] == 0x41 && bytes[4] == 0x00;
    case ObdiiProtocol::kFormatCan11Bit:
    case ObdiiProtocol::kFormatCan29Bit:
        return length >= 6 && bytes[4] == 0x41 && bytes[5] == 0x00;
    default:
        ObdiiTracePrint(kObdiiTraceError,
                        u"IsValidMode01Pid00MsgReply() is unimplemented for this protocol!\n");
        return false;
    }
}

// ============================================================================ messages

bool ObdiiInterfaceAVT::RealSendObdiiMessage(const ObdiiMessage &message)
{
    const uint32_t headerCount = message.GetHeaderByteCount();
    const uint32_t total = headerCount + message.GetDataByteCount();
    // Checked before the copy, because the array below holds just 15 bytes: with a three-byte
    // header that leaves room for 12 data bytes.
    if (total > kMaxVehicleMessageBytes) {
        ObdiiTracePrint(kObdiiTraceDriver, u"SendVehicleMessage() - Too Big!\n");
        return false;
    }
    uint8_t bytes[kMaxVehicleMessageBytes];
    for (uint32_t i = 0; i < headerCount; ++i)
        bytes[i] = message.GetHeaderByte(i);
    for (uint32_t i = 0; i < message.GetDataByteCount(); ++i)
        bytes[headerCount + i] = message.GetDataByte(i);
    // The test for total above 0 makes an empty message a failure; otherwise 0 sent of 0 would
    // look like success.
    return SendVehicleMessage(total, bytes) == total && total > 0;
}

bool ObdiiInterfaceAVT::RealReceivePendingObdiiMessages(uint32_t timeoutMs)
{
    ObdiiClockStopwatch watch(GetClock());
    const uint32_t headerCount = IsCanFormat(Format(m_activeProtocol)) ? 4 : 3;
    bool delivered = false;
    do {
        uint8_t buffer[kReceiveBufferSize];
        // The first message may take the whole time-out. After one has been delivered the reads no
        // longer wait, so they only collect what has already arrived.
        uint32_t length = ReceiveVehicleMessage(sizeof(buffer), buffer,
                                                delivered ? 0 : watch.Remaining(timeoutMs));
        if (length == 0)
            break;
        // Nothing but a header is no message. The jump goes to the time check at the end of the
        // loop, so a stream of such packets cannot hold the loop beyond the time-out.
        if (length <= headerCount)
            continue;
        ObdiiMessage message;
        message.SetHeaderBytes(headerCount, buffer);
        message.SetDataBytes(length - headerCount, buffer + headerCount);
        message.SetTimestamp(static_cast<uint64_t>(GetLocalTimeMs()));
        message.SetProtocol(m_activeProtocol);
        OnObdiiMessageReceived(message);
        delivered = true;
    } while (!watch.HasPassed(timeoutMs));
    return delivered;
}

// ============================================================================ link upkeep

ObdiiStatus ObdiiInterfaceAVT::PingInterface()
{
    if (IsInterfaceConnected())
        return kStatusSuccess;
    ObdiiTracePrint(kObdiiTraceInfo, u"Interface ping failed!\n");
    return kStatusInterfaceCommFailure;
}

ObdiiStatus ObdiiInterfaceAVT::ReEstablishVehicleCommunications()
{
    return EstablishConnection(m_activeProtocol);
}

ObdiiStatus ObdiiInterfaceAVT::CloseConnection()
{
    // Only the protocol is forgotten. The port stays set, so a later open uses it again instead of
    // searching.
    m_activeProtocol = 0;
    return kStatusSuccess;
}
