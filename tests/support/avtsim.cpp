/*
 * Plays the device side of the AVT packet protocol. OnByte gathers one whole packet, Handle acts
 * on its header and AnswerVehicle turns bus messages into ECU answers; everything sent back passes
 * through Reply, where most faults are applied. Mode and acknowledgement state carry over between
 * packets.
 */
#include "support/avtsim.h"

#include <string>

namespace testsupport {

AvtSim::AvtSim(int model, unsigned baud) : m_model(model), m_ecus(DefaultElmEcus())
{
    SetBaud(baud);
}

AvtSim::~AvtSim()
{
    Stop();
}

void AvtSim::SetEcus(std::vector<ElmEcu> ecus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ecus = std::move(ecus);
}

void AvtSim::OnByte(uint8_t byte)
{
    ElmBytes packet = {byte};
    // The header's low nibble is the number of bytes that follow. 0x11 and 0x12 instead announce
    // one or two length bytes, high byte first, so 12 01 2C starts a packet of 300 bytes.
    size_t length = byte & 0x0F;
    if (byte == 0x11 || byte == 0x12) {
        length = 0;
        for (int i = 0; i < (byte == 0x11 ? 1 : 2); ++i) {
            int next = ReadByte(100);
            if (next < 0)
                return;
            packet.push_back(static_cast<uint8_t>(next));
            length = length << 8 | static_cast<size_t>(next);
        }
    }
    for (size_t i = 0; i < length; ++i) {
        int next = ReadByte(100);
        if (next < 0)
            return; // cut short: dropped
        packet.push_back(static_cast<uint8_t>(next));
    }
    Handle(packet);
}

void AvtSim::Reply(ElmBytes packet)
{
    SimFault fault = m_fault;
    if (fault == SimFault::Silence)
        return;
    // Changes the header's high nibble, for example 0x91 to 0xA1. Vehicle messages have a zero
    // high nibble and pass unchanged.
    if (fault == SimFault::WrongEcho && !packet.empty() && (packet[0] & 0xF0) != 0)
        packet[0] = static_cast<uint8_t>(packet[0] ^ 0x30);
    ElmBytes out;
    if (fault == SimFault::Noise)
        out = {0x00, 0x00}; // stray zero-length headers
    out.insert(out.end(), packet.begin(), packet.end());
    Send(std::string(out.begin(), out.end()));
}

void AvtSim::Handle(const ElmBytes &packet)
{
    const uint8_t header = packet[0];
    if (header == 0xD0) {
        Reply({0x91, m_mode});
    } else if (header == 0xE1 && packet.size() == 2) {
        if (m_model != 841)
            return;
        m_mode = packet[1] == 0x33 ? 0x07 : packet[1];
        Reply({0x91, m_mode});
    } else if (header == 0xF1 && packet.size() == 2 && packet[1] == 0xA5) {
        if (m_model != 841)
            return;
        ++m_restarts;
        // After a restart, vehicle messages are ignored until the host selects mode 0x07 again
        // with E1 33.
        m_mode = 0x00;
        m_acks = true;
        Reply({0x91, 0x41});
        Reply({0x92, 0x41, 0x04});
    } else if (header == 0x52 && packet.size() == 3 && packet[1] == 0x40) {
        m_acks = packet[2] != 0;
        Reply({0x62, 0x40, packet[2]});
    } else if ((header & 0xF0) == 0 && packet.size() > 4) {
        // More than four bytes in the packet leaves at least three address bytes and one request
        // byte, which AnswerVehicle relies on.
        AnswerVehicle(ElmBytes(packet.begin() + 1, packet.end()));
    }
}

void AvtSim::AnswerVehicle(const ElmBytes &message)
{
    if (m_model == 841 && m_mode != 0x07)
        return; // not in the vehicle mode: nothing goes on the bus
    // The acknowledgement comes before the address check, so a message no ECU answers is
    // acknowledged too.
    if (m_acks)
        Reply({0x61, 0x01});
    // J1850 VPW functional request: 68 6A F1, then the request bytes.
    if (message[0] != 0x68 || message[1] != 0x6A)
        return;
    std::vector<ElmEcu> ecus;
    {
        // Works on a copy so that SetEcus need not wait out the latency.
        std::lock_guard<std::mutex> lock(m_mutex);
        ecus = m_ecus;
    }
    if (m_latencyMs > 0)
        SleepMs(m_latencyMs);
    ElmBytes request(message.begin() + 3, message.end());
    const uint8_t status = m_fault == SimFault::BadCheck ? 0x01 : 0x00;
    for (const SimAnswer &answer : AnswersTo(ecus, request)) {
        for (const ElmBytes &data : LegacyMessages(answer.bytes)) {
            ElmBytes packet = {0, status};
            ElmBytes head = LegacyHeader(ElmProtocol::J1850Vpw, answer.ecu->address, data.size());
            packet.insert(packet.end(), head.begin(), head.end());
            packet.insert(packet.end(), data.begin(), data.end());
            // The length is known only now; it counts the status byte but not itself.
            packet[0] = static_cast<uint8_t>(packet.size() - 1);
            Reply(packet);
        }
    }
}

} // namespace testsupport
