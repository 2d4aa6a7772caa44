/*
 * Cuts the host's byte stream into packets, answers the adapter's own requests and relays vehicle
 * requests to simulated ECUs. A delimiter makes OnByte read, unescape and check one packet, Handle
 * tells the kinds of request apart, and AnswerVehicle builds the ECU answers. Replies leave
 * through SendPayload, which applies the noise and bad-check faults. m_mutex covers the ECU list
 * and the protocol, so setters may change the vehicle while requests are served; the other
 * settings are atomics.
 */
#include "support/golinksim.h"

#include <string>

namespace testsupport {

namespace {

constexpr uint8_t kDelimiter = 0x7F;
constexpr uint8_t kEscape = 0x7D;

void PutEscaped(ElmBytes &out, uint8_t byte)
{
    if (byte == kDelimiter) {
        out.push_back(kEscape);
        out.push_back(0x5F);
    } else if (byte == kEscape) {
        out.push_back(kEscape);
        out.push_back(0x5D);
    } else {
        out.push_back(byte);
    }
}

} // namespace

GolinkSim::GolinkSim() : m_ecus(DefaultElmEcus())
{
    SetBaud(57600);
}

GolinkSim::~GolinkSim()
{
    // Stopping here keeps OnByte from being called once the members and this class's overrides are
    // gone.
    Stop();
}

void GolinkSim::SetVehicle(ElmProtocol protocol)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_protocol = protocol;
}

void GolinkSim::SetEcus(std::vector<ElmEcu> ecus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ecus = std::move(ecus);
}

uint8_t GolinkSim::BusCode(ElmProtocol protocol)
{
    switch (protocol) {
    case ElmProtocol::Can11Bit500: return 0;
    case ElmProtocol::Can29Bit500: return 1;
    case ElmProtocol::Can11Bit250: return 2;
    case ElmProtocol::Can29Bit250: return 3;
    case ElmProtocol::J1850Vpw: return 4;
    case ElmProtocol::J1850Pwm: return 5;
    case ElmProtocol::Iso14230Fast: return 6;
    case ElmProtocol::Iso14230Slow: return 7;
    case ElmProtocol::Iso9141: return 8;
    default: return 9;
    }
}

// The check is the sum of length and payload modulo 256, taken before escaping. The one-byte
// payload 7F becomes 7F 01 7D 5F 80 7F: length 1, the escaped byte and the check 01 + 7F = 80,
// between two delimiters.
ElmBytes GolinkSim::Packet(const ElmBytes &payload, bool badCheck)
{
    ElmBytes out = {kDelimiter};
    uint8_t check = static_cast<uint8_t>(payload.size());
    PutEscaped(out, static_cast<uint8_t>(payload.size()));
    for (uint8_t byte : payload) {
        check = static_cast<uint8_t>(check + byte);
        PutEscaped(out, byte);
    }
    PutEscaped(out, static_cast<uint8_t>(badCheck ? check + 1 : check));
    out.push_back(kDelimiter);
    return out;
}

void GolinkSim::OnByte(uint8_t byte)
{
    if (byte != kDelimiter)
        return; // a cheap adapter drops what comes before a packet
    // Read the escaped packet up to its end delimiter; a packet cut short is dropped.
    ElmBytes raw;
    for (;;) {
        int next = ReadByte(200);
        if (next < 0)
            return;
        if (next == kDelimiter)
            break;
        raw.push_back(static_cast<uint8_t>(next));
    }
    if (raw.empty())
        return;
    ElmBytes bytes;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != kEscape) {
            bytes.push_back(raw[i]);
            continue;
        }
        // An escape with nothing after it spoils the whole packet.
        if (++i >= raw.size())
            return;
        bytes.push_back(raw[i] == 0x5F ? kDelimiter : kEscape);
    }
    // length, payload, check
    if (bytes.size() < 2 || bytes[0] != bytes.size() - 2)
        return;
    // The sum starts with the length byte and leaves out the last byte, which is the check itself.
    uint8_t sum = bytes[0];
    for (size_t i = 1; i + 1 < bytes.size(); ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    if (sum != bytes.back())
        return;
    Handle(ElmBytes(bytes.begin() + 1, bytes.end() - 1));
}

void GolinkSim::SendPayload(const ElmBytes &payload)
{
    // Read once, so a SetFault call midway cannot mix two faults in one reply.
    SimFault fault = m_fault;
    ElmBytes out;
    if (fault == SimFault::Noise)
        out = NoiseBytes();
    ElmBytes packet = Packet(payload, fault == SimFault::BadCheck);
    out.insert(out.end(), packet.begin(), packet.end());
    Send(std::string(out.begin(), out.end()));
}

void GolinkSim::Handle(const ElmBytes &payload)
{
    if (m_fault == SimFault::Silence || payload.size() < 3)
        return;
    if (payload[0] == 0x07 && payload[1] == 0x00 && payload.size() >= 4) {
        uint8_t code = payload[3];
        // Flipping the two low bits turns 01 into 02 and 02 into 01, so the false echo is the code
        // of the other request.
        uint8_t answered = m_fault == SimFault::WrongEcho ? static_cast<uint8_t>(code ^ 0x03) : code;
        if (code == 0x01) {
            ElmProtocol protocol;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                protocol = m_protocol;
            }
            // For Can29Bit500 this is 07 08 02 01 01; the third byte counts the bytes after it.
            SendPayload({0x07, 0x08, 0x02, answered, BusCode(protocol)});
        } else if (code == 0x02) {
            uint16_t model = m_model;
            SendPayload({0x07, 0x08, 0x03, answered, static_cast<uint8_t>(model >> 8),
                         static_cast<uint8_t>(model)});
        }
        return;
    }
    if (payload[0] == 0x07 && payload[1] == 0xDF) {
        size_t count = payload[2];
        // The size test at the top keeps this subtraction from wrapping. Bytes beyond the count
        // are ignored.
        if (count > payload.size() - 3)
            return;
        ++m_vehicleRequests;
        AnswerVehicle(ElmBytes(payload.begin() + 3, payload.begin() + 3 + static_cast<std::ptrdiff_t>(count)));
    }
}

void GolinkSim::AnswerVehicle(const ElmBytes &request)
{
    std::vector<ElmEcu> ecus;
    ElmProtocol protocol;
    {
        // Copied so that the latency sleep and the sending run without the lock and setters need
        // not wait for them.
        std::lock_guard<std::mutex> lock(m_mutex);
        ecus = m_ecus;
        protocol = m_protocol;
    }
    if (protocol == ElmProtocol::None)
        return;
    if (m_latencyMs > 0)
        SleepMs(m_latencyMs);
    for (const SimAnswer &answer : AnswersTo(ecus, request)) {
        if (IsCanProtocol(protocol)) {
            const bool extended = IsCan29Bit(protocol);
            // Only the low 16 bits of the id are sent: 7E8 goes out as 07 E8, 18DAF110 as F1 10.
            uint32_t id = extended ? answer.ecu->CanId29() : answer.ecu->canId11;
            uint8_t high = static_cast<uint8_t>(id >> 8);
            uint8_t low = static_cast<uint8_t>(id);
            // Up to seven bytes fit a single frame, sent without its PCI byte because the third
            // byte already gives the count. Longer answers keep their PCI bytes and use the fixed
            // count 8.
            if (answer.bytes.size() <= 7) {
                ElmBytes payload = {high, low, static_cast<uint8_t>(answer.bytes.size())};
                payload.insert(payload.end(), answer.bytes.begin(), answer.bytes.end());
                SendPayload(payload);
                continue;
            }
            for (const ElmBytes &frame : CanFrames(answer.bytes)) {
                ElmBytes payload = {high, low, 8};
                payload.insert(payload.end(), frame.begin(), frame.end());
                SendPayload(payload);
            }
            continue;
        }
        for (const ElmBytes &data : LegacyMessages(answer.bytes)) {
            ElmBytes payload = {0x00, answer.ecu->address, static_cast<uint8_t>(data.size())};
            payload.insert(payload.end(), data.begin(), data.end());
            SendPayload(payload);
        }
    }
}

} // namespace testsupport
