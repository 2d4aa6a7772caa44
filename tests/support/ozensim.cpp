/*
 * Answers one-byte commands on the device thread: OnByte picks a 16-bit value and Reply sends it
 * behind the command byte, applying the chosen fault. Command $02 goes to AnswerGeneric instead,
 * which reads a further request and builds a block of records. Tests may replace the protocol and
 * the ECU list while the thread runs, so both are copied out under the mutex before use. Commands
 * $07 and $08 make and drop the connection, without which $02 returns no records.
 */
#include "support/ozensim.h"

#include <string>

namespace testsupport {

OzenSim::OzenSim() : m_ecus(DefaultElmEcus())
{
    SetBaud(9600);
}

OzenSim::~OzenSim()
{
    // Joined here rather than in the base destructor, because the device thread calls OnByte and
    // uses members that would be gone by then.
    Stop();
}

void OzenSim::SetVehicle(ElmProtocol protocol)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_protocol = protocol;
}

void OzenSim::SetEcus(std::vector<ElmEcu> ecus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ecus = std::move(ecus);
}

uint16_t OzenSim::ProtocolCode(ElmProtocol protocol)
{
    // Each code is a single bit, sent high byte first: Can11Bit500 is 128, so the reply carries
    // 0x00 0x80.
    switch (protocol) {
    case ElmProtocol::Iso9141: return 1;
    case ElmProtocol::Iso14230Slow: return 4;
    case ElmProtocol::Iso14230Fast: return 8;
    case ElmProtocol::J1850Pwm: return 16;
    case ElmProtocol::J1850Vpw: return 32;
    case ElmProtocol::Can11Bit250: return 64;
    case ElmProtocol::Can11Bit500: return 128;
    case ElmProtocol::Can29Bit250: return 256;
    case ElmProtocol::Can29Bit500: return 512;
    default: return 1024; // no ECU found
    }
}

void OzenSim::Reply(ElmBytes bytes)
{
    // Read once, so a fault changed meanwhile cannot affect half a reply.
    SimFault fault = m_fault;
    if (fault == SimFault::Silence)
        return;
    if (fault == SimFault::WrongEcho && !bytes.empty())
        bytes[0] = static_cast<uint8_t>(bytes[0] + 1);
    if (fault == SimFault::Noise) {
        ElmBytes noise = NoiseBytes();
        bytes.insert(bytes.begin(), noise.begin(), noise.end());
    }
    Send(std::string(bytes.begin(), bytes.end()));
}

void OzenSim::OnByte(uint8_t byte)
{
    ElmProtocol protocol;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        protocol = m_protocol;
    }
    uint16_t value = 0;
    switch (byte) {
    case 0x02:
        AnswerGeneric();
        return;
    case 0x03: value = 0x1234; break;
    case 0x04: value = 0x0102; break;
    case 0x05: value = m_connected ? ProtocolCode(protocol) : 0; break;
    case 0x06: value = 0x0C01; break;
    case 0x07:
        ++m_connects;
        SleepMs(50); // the bus search
        value = ProtocolCode(protocol);
        // 1024 means no ECU was found, which leaves the chip unconnected.
        m_connected = value < 1024;
        break;
    case 0x08:
        ++m_disconnects;
        // Taken before the flag is cleared: the reply names the connection being dropped, or 0 if
        // there was none.
        value = m_connected ? ProtocolCode(protocol) : 0;
        m_connected = false;
        break;
    default:
        return; // unknown commands are ignored
    }
    // The short form keeps the high byte: $03 gives 03 12 instead of 03 12 34.
    if (m_shortReplies)
        Reply({byte, static_cast<uint8_t>(value >> 8)});
    else
        Reply({byte, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

void OzenSim::AnswerGeneric()
{
    if (m_fault == SimFault::Silence)
        return;
    Send(std::string(1, '\x06'));
    // The request bytes follow; a pause ends them.
    ElmBytes request;
    for (;;) {
        // Each byte gets a fresh 30 ms wait; stopping the device also ends the loop.
        int next = ReadByte(30);
        if (next < 0)
            break;
        request.push_back(static_cast<uint8_t>(next));
    }
    std::vector<ElmEcu> ecus;
    ElmProtocol protocol;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ecus = m_ecus;
        protocol = m_protocol;
    }
    if (m_latencyMs > 0)
        SleepMs(m_latencyMs);
    ElmBytes records;
    if (m_connected) {
        for (const SimAnswer &answer : AnswersTo(ecus, request)) {
            if (IsCanProtocol(protocol)) {
                const bool extended = IsCan29Bit(protocol);
                uint32_t id = extended ? answer.ecu->CanId29() : answer.ecu->canId11;
                for (const ElmBytes &frame : CanFrames(answer.bytes)) {
                    if (extended) {
                        records.push_back(static_cast<uint8_t>(id >> 24));
                        records.push_back(static_cast<uint8_t>(id >> 16));
                    }
                    records.push_back(static_cast<uint8_t>(id >> 8));
                    records.push_back(static_cast<uint8_t>(id));
                    records.insert(records.end(), frame.begin(), frame.end());
                }
                continue;
            }
            for (const ElmBytes &data : LegacyMessages(answer.bytes)) {
                ElmBytes record = LegacyHeader(protocol, answer.ecu->address, data.size());
                record.insert(record.end(), data.begin(), data.end());
                record.resize(10, 0x00);
                records.insert(records.end(), record.begin(), record.end());
            }
        }
    }
    // The count byte caps one response at 255 record bytes: whole records only.
    const size_t recordSize = IsCan29Bit(protocol) ? 12 : 10;
    // With 12-byte records 255 / 12 is 21, so 252 bytes stay; with 10-byte records 25 fit, which
    // is 250 bytes.
    if (records.size() > 255)
        records.resize(255 / recordSize * recordSize);
    ElmBytes response = {0x02, static_cast<uint8_t>(records.size())};
    response.insert(response.end(), records.begin(), records.end());
    Reply(response);
}

} // namespace testsupport
