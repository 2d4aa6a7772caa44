#include "obdii/messages/obdiimessage.h"

#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiitrace.h"

#include <cstring>

using namespace ObdiiProtocol;

namespace {

// ISO 14230 carries the data length in the low 6 bits of the format byte.
constexpr uint32_t kIso14230MaxFormatLength = 63;

} // namespace

ObdiiMessage::ObdiiMessage()
{
    Reset();
}

ObdiiMessage::~ObdiiMessage() = default;

void ObdiiMessage::Reset()
{
    m_messageType = kObdiiMessageTypeNone;
    m_ecuAddress = 0;
    m_extendedAddress = 0;
    m_timestamp = 0;
    m_validProtocols.RemoveAll();
    m_protocol = 0;
    m_mixedModeCan = false;
    ClearHeaderBytes();
    ClearDataBytes();
}

const PArrayUint32 &ObdiiMessage::GetValidProtocols() const
{
    if (m_validProtocols.IsEmpty())
        ObdiiTracePrint(kObdiiTraceAlert,
                        u"ALERT: Somebody forgot to call SetValidProtocols() for this message!");
    return m_validProtocols;
}

void ObdiiMessage::SetValidProtocolList(const PArrayUint32 &protocols)
{
    m_validProtocols = protocols;
}

ObdiiStatus ObdiiMessage::SetValidProtocols(uint32_t protocolOrGroup)
{
    m_validProtocols.RemoveAll();
    return GetProtocolGroupList(protocolOrGroup, m_validProtocols);
}

ObdiiStatus ObdiiMessage::AddValidProtocols(uint32_t protocolOrGroup)
{
    return GetProtocolGroupList(protocolOrGroup, m_validProtocols);
}

uint32_t ObdiiMessage::GetProtocol() const
{
    if (m_protocol == 0)
        ObdiiTracePrint(kObdiiTraceAlert,
                        u"ALERT: Somebody forgot to call SetProtocol() for this message!");
    return m_protocol;
}

bool ObdiiMessage::SetHeaderBytes(uint32_t count, const uint8_t *bytes)
{
    if (count > kMaxHeaderBytes || (count > 0 && !bytes))
        return false;
    std::memset(m_headerBytes, 0, sizeof(m_headerBytes));
    if (count > 0)
        std::memcpy(m_headerBytes, bytes, count);
    m_headerByteCount = count;
    return true;
}

void ObdiiMessage::ClearHeaderBytes()
{
    m_headerByteCount = 0;
    std::memset(m_headerBytes, 0, sizeof(m_headerBytes));
}

bool ObdiiMessage::AddHeaderByte(uint8_t value)
{
    if (m_headerByteCount >= kMaxHeaderBytes)
        return false;
    m_headerBytes[m_headerByteCount++] = value;
    return true;
}

bool ObdiiMessage::SetDataBytes(uint32_t count, const uint8_t *bytes)
{
    if (count > kMaxDataBytes || (count > 0 && !bytes))
        return false;
    if (count > 0)
        std::memmove(m_dataBytes, bytes, count);
    if (count < m_dataByteCount)
        std::memset(m_dataBytes + count, 0, m_dataByteCount - count);
    m_dataByteCount = count;
    return true;
}

void ObdiiMessage::ClearDataBytes()
{
    m_dataByteCount = 0;
    std::memset(m_dataBytes, 0, sizeof(m_dataBytes));
}

bool ObdiiMessage::AddDataByte(uint8_t value)
{
    if (m_dataByteCount >= kMaxDataBytes)
        return false;
    m_dataBytes[m_dataByteCount++] = value;
    return true;
}

bool ObdiiMessage::SetDataByte(uint32_t index, uint8_t value)
{
    if (index >= kMaxDataBytes)
        return false;
    m_dataBytes[index] = value;
    if (m_dataByteCount < index + 1)
        m_dataByteCount = index + 1;
    return true;
}

void ObdiiMessage::SetMessageTypeFromHeaderBytes(uint32_t protocol)
{
    const uint8_t format = GetFormat(protocol);
    bool functional = false;
    switch (format) {
    case kFormatJ1850Vpw:
    case kFormatJ1850Pwm:
    case kFormatIso9141:
        functional = m_headerBytes[1] == 0x6A;
        break;
    case kFormatIso14230:
        functional = m_headerBytes[1] == 0x33;
        break;
    case kFormatCan11Bit:
    case kFormatGmSwCan:
        functional = m_headerBytes[2] == 0x07 && m_headerBytes[3] == 0xDF;
        break;
    case kFormatCan29Bit:
    case kFormatCan29BitOther:
        functional = m_headerBytes[1] == 0xDB && m_headerBytes[2] == 0x33;
        break;
    case kFormatFordIso9141:
    case kFormatSubaruSsm:
        break;
    default:
        ObdiiTracePrint(kObdiiTraceAlert,
                        u"ALERT: ObdiiMessage::SetMessageTypeFromHeaderBytes() unimplemented for "
                        u"protocol type 0x%08x!",
                        protocol);
        m_messageType = kObdiiMessageTypeNone;
        return;
    }
    m_messageType = functional ? kObdiiMessageTypeFunctional : kObdiiMessageTypePhysical;
}

void ObdiiMessage::SetEcuAddressFromHeaderBytes(uint32_t protocol)
{
    switch (GetFormat(protocol)) {
    case kFormatJ1850Vpw:
    case kFormatJ1850Pwm:
    case kFormatIso9141:
    case kFormatIso14230:
    case kFormatFordIso9141:
    case kFormatSubaruSsm:
        m_ecuAddress = m_headerBytes[2];
        break;
    case kFormatCan11Bit:
    case kFormatGmSwCan:
        m_ecuAddress = static_cast<uint32_t>(m_headerBytes[0]) << 24 |
                       static_cast<uint32_t>(m_headerBytes[1]) << 16 |
                       static_cast<uint32_t>(m_headerBytes[2]) << 8 | m_headerBytes[3];
        break;
    case kFormatCan29Bit:
    case kFormatCan29BitOther:
        m_ecuAddress = m_headerBytes[3];
        break;
    default:
        ObdiiTracePrint(kObdiiTraceAlert,
                        u"ALERT: ObdiiMessage::SetEcuAddressFromHeaderBytes() unimplemented for "
                        u"protocol type 0x%08x!",
                        protocol);
        m_ecuAddress = 0;
        break;
    }
}

bool ObdiiMessage::GenerateHeaderBytes(uint32_t activeProtocol)
{
    const uint32_t count = m_validProtocols.GetCount();
    if (count == 0) {
        ObdiiTracePrint(kObdiiTraceTiming, u"ERROR: Failed to generate OBD-II message header "
                                           u"bytes (no valid protocols set)!");
        return false;
    }
    if (count == 1)
        return GenerateRequestMessageHeaderBytes(m_validProtocols[0]);
    if (!IsProtocolInList(m_validProtocols, activeProtocol)) {
        ObdiiTracePrint(kObdiiTraceTiming, u"ERROR: Failed to generate OBD-II message header "
                                           u"bytes (active protocol not matched)!");
        return false;
    }
    return GenerateRequestMessageHeaderBytes(activeProtocol);
}

bool ObdiiMessage::GenerateIso14230Header(uint32_t count, bool functional)
{
    // The length shares the format byte with the addressing mode; a longer message would carry
    // into the mode bits and make a different header, so it is refused instead.
    if (count > kIso14230MaxFormatLength) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: Failed to generate OBD-II message header bytes (%u data bytes do "
                        u"not fit the ISO 14230 format byte)!",
                        count);
        return false;
    }
    const uint8_t length = static_cast<uint8_t>(count);
    if (functional) {
        m_ecuAddress = 0x33;
        AddHeaderByte(0xC0 + length);
        AddHeaderByte(0x33);
    } else {
        AddHeaderByte(0x80 + length);
        AddHeaderByte(static_cast<uint8_t>(m_ecuAddress));
    }
    AddHeaderByte(0xF1);
    return true;
}

bool ObdiiMessage::GenerateRequestMessageHeaderBytes(uint32_t protocol)
{
    ClearHeaderBytes();
    const uint32_t n = m_dataByteCount;
    const bool functional = m_messageType == kObdiiMessageTypeFunctional;
    const bool physical = m_messageType == kObdiiMessageTypePhysical;
    const uint8_t ecu = static_cast<uint8_t>(m_ecuAddress);
    const uint8_t format = GetFormat(protocol);

    switch (format) {
    case kFormatJ1850Vpw:
    case kFormatIso9141:
    case kFormatJ1850Pwm: {
        const bool pwm = format == kFormatJ1850Pwm;
        if (functional) {
            m_ecuAddress = 0x6A;
            AddHeaderByte(pwm ? 0x61 : 0x68);
            AddHeaderByte(0x6A);
        } else {
            AddHeaderByte(pwm ? 0x64 : 0x6C);
            AddHeaderByte(ecu);
        }
        AddHeaderByte(0xF1);
        return true;
    }
    case kFormatIso14230:
        return GenerateIso14230Header(n, functional);
    case kFormatCan11Bit:
    case kFormatGmSwCan:
        AddHeaderByte(0x00);
        AddHeaderByte(0x00);
        if (functional) {
            m_ecuAddress = 0x7DF;
            AddHeaderByte(0x07);
            AddHeaderByte(0xDF);
        } else {
            AddHeaderByte(static_cast<uint8_t>(m_ecuAddress >> 8));
            AddHeaderByte(ecu);
        }
        return true;
    case kFormatCan29Bit:
    case kFormatCan29BitOther:
        AddHeaderByte(0x18);
        if (functional) {
            m_ecuAddress = 0x33;
            AddHeaderByte(0xDB);
            AddHeaderByte(0x33);
        } else {
            AddHeaderByte(0xDA);
            AddHeaderByte(ecu);
        }
        AddHeaderByte(0xF1);
        return true;
    case kFormatFordIso9141:
        if (!physical)
            return false;
        AddHeaderByte(static_cast<uint8_t>(((n + 3) % 16) * 16 + 4));
        AddHeaderByte(ecu);
        AddHeaderByte(0xF1);
        return true;
    case kFormatSubaruSsm:
        // The last header byte is the length; 256 bytes would read as an empty message.
        if (!physical || n > 0xFF)
            return false;
        AddHeaderByte(0x80);
        AddHeaderByte(ecu);
        AddHeaderByte(0xF0);
        AddHeaderByte(static_cast<uint8_t>(n));
        return true;
    default:
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"Unsupported protocol type in GenerateRequestMessageHeaderBytes()\n");
        return false;
    }
}

bool ObdiiMessage::IsResponseToRequest(const ObdiiMessage &request) const
{
    const bool sameBus = ProtocolsMatch(m_protocol, request.m_protocol);
    // A Ford ISO 9141 request is answered on the plain ISO 9141 bus.
    const bool fordOnIso9141 = GetFormat(m_protocol) == kFormatIso9141 &&
                               IsProtocolInList(request.m_validProtocols, FORD_ISO9141);
    if (!sameBus && !fordOnIso9141) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ObdiiMessage::IsResponseToRequest() Active protocols do not match!");
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"Active Protocol = 0x%08x Active Protocol (Request) = 0x%08x!",
                        m_protocol, request.m_protocol);
        return false;
    }

    const uint32_t requestMode = request.GetDataByte(0);
    const uint32_t responseMode = GetDataByte(0);
    if (responseMode != requestMode + 0x40) {
        if (requestMode != 0xAA)
            return false;
        // Periodic packets start with the identifier they were requested by.
        for (uint32_t i = 2; i < request.m_dataByteCount; ++i) {
            if (responseMode == request.m_dataBytes[i])
                return true;
        }
        return false;
    }

    switch (requestMode) {
    case 0x01:
    case 0x02:
    case 0x06:
    case 0x09:
    case 0x10:
    case 0x3B:
    case 0x3C:
        return GetDataByte(1) == request.GetDataByte(1);
    case 0x05:
    case 0x22:
        return GetDataByte(1) == request.GetDataByte(1) &&
               GetDataByte(2) == request.GetDataByte(2);
    case 0x2A:
        return GetDataByte(1) == request.GetDataByte(2);
    case 0x03:
    case 0x04:
    case 0x07:
    case 0x0A:
    case 0x13:
    case 0x14:
    case 0x18:
    case 0x19:
    case 0x1A:
    case 0x23:
    case 0x3E:
    case 0xA8:
    case 0xBF:
        return true;
    default:
        ObdiiTracePrint(kObdiiTraceAlert,
                        u"ALERT: ObdiiMessage::IsResponseToRequest() only validates the mode byte "
                        u"for Mode $%02X!",
                        requestMode);
        ObdiiTracePrint(kObdiiTraceAlert,
                        u"ALERT: You might want ObdiiMessage::IsResponseToRequest() to check the "
                        u"Pid byte or other bytes for this mode too!");
        return true;
    }
}

ObdiiRawValue ObdiiMessage::ExtractRawValue(uint32_t byteIndex, uint32_t startBit,
                                            uint32_t bitLength, uint64_t baseTime) const
{
    ObdiiRawValue raw;
    raw.SetTimeOffset(m_timestamp >= baseTime ? static_cast<uint32_t>(m_timestamp - baseTime) : 0);

    // Definitions come from the reference data: a start bit outside the byte or a field wider
    // than the raw value holds gives an empty value rather than a cut one.
    if (startBit > 7 || bitLength > 8u * ObdiiRawValue::kMaxBytes) {
        ObdiiTracePrint(kObdiiTraceTiming,
                        u"ERROR: Cannot extract a %u-bit field from bit %u of a message!",
                        bitLength, startBit);
        bitLength = 0;
    }
    const uint32_t span = (bitLength + (7 - startBit) + 7) / 8;
    if (bitLength == 0 || byteIndex > m_dataByteCount || span > m_dataByteCount - byteIndex) {
        raw.Set(0, nullptr, 0, ObdiiRawValue::kByteOrderLittleEndian);
        return raw;
    }

    // A 64-bit field that does not start at bit 7 spans 9 bytes, hence the wider accumulator.
    __extension__ typedef unsigned __int128 Accumulator;
    Accumulator value = 0;
    for (uint32_t i = 0; i < span; ++i)
        value = (value << 8) | m_dataBytes[byteIndex + i];
    const uint32_t trailingBits = (8 - ((7 - startBit + bitLength) % 8)) % 8;
    value >>= trailingBits;
    uint64_t field = static_cast<uint64_t>(value);
    if (bitLength < 64)
        field &= (uint64_t(1) << bitLength) - 1;

    uint8_t bytes[ObdiiRawValue::kMaxBytes];
    const uint32_t byteCount = (bitLength + 7) / 8;
    for (uint32_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<uint8_t>(field >> (8 * i));
    raw.Set(static_cast<uint8_t>(byteCount), bytes, bitLength,
            ObdiiRawValue::kByteOrderLittleEndian);
    return raw;
}
