#include "support/superchipssim.h"

#include <algorithm>

namespace testsupport {

namespace {

constexpr uint8_t kStart = 0xB5;
constexpr uint8_t kEnd = 0xBE;
constexpr uint16_t kAck = 0x55AA;
constexpr uint16_t kComplete = 0x55DE;
constexpr uint16_t kPageSize = 48;

void Put16(ElmBytes &out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The values the simulated vehicle gives each parameter number: 2 bytes for RPM ($0C = 1726 rpm
// as 1A F8), 1 byte for the others.
uint32_t DaqValue(uint32_t number, int round)
{
    if (number == 0x0C)
        return 0x1AF8 + static_cast<uint32_t>(round) * 4;
    return 0x32 + static_cast<uint32_t>(round);
}

} // namespace

const char *SuperchipsSim::kVin = "1SCSIM0123456789X";

SuperchipsSim::SuperchipsSim(Link link) : PtyDevice(link)
{
    // The device sits on a USB serial bridge that takes whatever rate the host sets.
    SetBaud(115200);
    SetCheckHostBaud(false);
}

SuperchipsSim::~SuperchipsSim()
{
    Stop();
}

void SuperchipsSim::SetPrompt(uint16_t kind, uint16_t message, int repeats)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_promptKind = kind;
    m_promptMessage = message;
    m_promptRepeats = repeats;
}

void SuperchipsSim::SetDtcs(std::vector<std::string> codes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dtcs = std::move(codes);
}

std::vector<LinqSimMessage> SuperchipsSim::Received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<uint16_t> SuperchipsSim::PromptAnswers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answers;
}

uint8_t SuperchipsSim::Check(const ElmBytes &bytes)
{
    uint8_t c = 0xFF;
    for (uint8_t byte : bytes) {
        uint8_t crc = static_cast<uint8_t>(c ^ byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x1D : crc << 1);
        c = static_cast<uint8_t>(~crc);
    }
    return c;
}

ElmBytes SuperchipsSim::Encode(uint16_t index, const LinqSimMessage &message, bool badCheck)
{
    ElmBytes out = {kStart};
    Put16(out, index);
    out.push_back(message.type);
    Put16(out, message.value1);
    Put16(out, message.value2);
    Put16(out, static_cast<uint16_t>(message.payload.size()));
    out.insert(out.end(), message.payload.begin(), message.payload.end());
    out.push_back(kEnd);
    uint8_t check = Check(out);
    out.push_back(static_cast<uint8_t>(badCheck ? check ^ 0x01 : check));
    return out;
}

void SuperchipsSim::OnLinkReset()
{
    m_index = 1;
    m_pending.clear();
}

void SuperchipsSim::SendMessage(const LinqSimMessage &message)
{
    SimFault fault = m_fault;
    if (fault == SimFault::Silence)
        return;
    LinqSimMessage sent = message;
    if (fault == SimFault::WrongEcho && sent.value2 == kAck)
        sent.value1 = static_cast<uint16_t>(sent.value1 + 1);
    ElmBytes out;
    if (fault == SimFault::Noise)
        out = NoiseBytes();
    ElmBytes bytes = Encode(m_index++, sent, fault == SimFault::BadCheck);
    out.insert(out.end(), bytes.begin(), bytes.end());
    Send(std::string(out.begin(), out.end()));
    // Everything but an acknowledgement or an idle notice must be acknowledged by the host.
    if (message.value2 != kAck && message.value2 != 0x5A5A && fault == SimFault::None) {
        if (!WaitForHost(message.type, kAck, nullptr))
            ++m_missingAcks;
    }
}

bool SuperchipsSim::ReadMessage(LinqSimMessage &out, unsigned firstMs)
{
    int byte = -1;
    for (;;) {
        byte = ReadByte(firstMs);
        if (byte < 0)
            return false;
        if (byte == kStart)
            break;
    }
    ElmBytes bytes = {kStart};
    for (int i = 0; i < 9; ++i) {
        int next = ReadByte(200);
        if (next < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(next));
    }
    size_t length = static_cast<size_t>(bytes[8] << 8 | bytes[9]);
    for (size_t i = 0; i < length + 2; ++i) {
        int next = ReadByte(200);
        if (next < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(next));
    }
    uint8_t check = bytes.back();
    bytes.pop_back();
    if (bytes.back() != kEnd || Check(bytes) != check)
        return false;
    out.type = bytes[3];
    out.value1 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    out.value2 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    out.payload.assign(bytes.begin() + 10, bytes.end() - 1);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.push_back(out);
    return true;
}

// Reads host messages until one of the type and second value arrives. A function request that
// comes instead means the acknowledgement was lost (a host flush can drop it from the line): it is
// kept to be handled next.
bool SuperchipsSim::WaitForHost(uint8_t type, uint16_t value2, LinqSimMessage *out)
{
    for (int attempts = 0; attempts < 8; ++attempts) {
        LinqSimMessage message;
        if (!ReadMessage(message, 1000))
            return false;
        if (message.type == type && message.value2 == value2) {
            if (out)
                *out = message;
            return true;
        }
        if (message.type == 'F' && message.value2 != kAck) {
            m_pending.push_back(message);
            return false;
        }
    }
    return false;
}

void SuperchipsSim::OnByte(uint8_t byte)
{
    if (byte != kStart)
        return;
    // Put the start byte back in front of the rest: ReadMessage reads from a start byte.
    ElmBytes bytes = {kStart};
    for (int i = 0; i < 9; ++i) {
        int next = ReadByte(200);
        if (next < 0)
            return;
        bytes.push_back(static_cast<uint8_t>(next));
    }
    size_t length = static_cast<size_t>(bytes[8] << 8 | bytes[9]);
    for (size_t i = 0; i < length + 2; ++i) {
        int next = ReadByte(200);
        if (next < 0)
            return;
        bytes.push_back(static_cast<uint8_t>(next));
    }
    uint8_t check = bytes.back();
    bytes.pop_back();
    if (bytes.back() != kEnd || Check(bytes) != check)
        return;
    LinqSimMessage message;
    message.type = bytes[3];
    message.value1 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    message.value2 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    message.payload.assign(bytes.begin() + 10, bytes.end() - 1);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(message);
    }
    Handle(message);
    while (!m_pending.empty()) {
        LinqSimMessage next = m_pending.front();
        m_pending.erase(m_pending.begin());
        Handle(next);
    }
}

void SuperchipsSim::SendXml(uint16_t command, const std::string &xml)
{
    const uint16_t pages = static_cast<uint16_t>((xml.size() + kPageSize - 1) / kPageSize);
    LinqSimMessage setup{'S', command, 0x7000, {}};
    uint32_t total = static_cast<uint32_t>(xml.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        setup.payload.push_back(static_cast<uint8_t>(total >> shift));
    Put16(setup.payload, pages);
    Put16(setup.payload, kPageSize);
    SendMessage(setup);
    for (uint16_t page = 0; page < pages; ++page) {
        size_t from = static_cast<size_t>(page) * kPageSize;
        size_t to = std::min(xml.size(), from + kPageSize);
        LinqSimMessage message{'S', command, static_cast<uint16_t>(0x7001 + page),
                               ElmBytes(xml.begin() + static_cast<std::ptrdiff_t>(from),
                                        xml.begin() + static_cast<std::ptrdiff_t>(to))};
        SendMessage(message);
    }
}

void SuperchipsSim::SendDaqStream()
{
    ElmBytes stream;
    const int rounds = m_daqRounds;
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < m_configNumbers.size(); ++i) {
            ElmBytes frame = {0x44, 0x41};
            uint32_t stamp = static_cast<uint32_t>(1000 + round * 100);
            for (int shift = 24; shift >= 0; shift -= 8)
                frame.push_back(static_cast<uint8_t>(stamp >> shift));
            uint8_t length = std::min<uint8_t>(m_configLengths[i] ? m_configLengths[i] : 1, 4);
            frame.push_back(length);
            frame.push_back(m_configModes[i]);
            for (int shift = 24; shift >= 0; shift -= 8)
                frame.push_back(static_cast<uint8_t>(m_configNumbers[i] >> shift));
            uint32_t value = DaqValue(m_configNumbers[i], round);
            ElmBytes bytes(4, 0);
            for (uint8_t b = 0; b < length; ++b)
                bytes[b] = static_cast<uint8_t>(value >> (8 * (length - 1 - b)));
            frame.insert(frame.end(), bytes.begin(), bytes.end());
            if (m_fault == SimFault::Noise)
                stream.push_back(0x13);
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
    }
    if (!stream.empty() && m_fault != SimFault::Silence)
        Send(std::string(stream.begin(), stream.end()));
}

void SuperchipsSim::Handle(const LinqSimMessage &message)
{
    if (message.value2 == kAck || message.type != 'F')
        return;
    const uint16_t command = message.value1;
    const uint16_t sub = message.value2;
    SendMessage({'F', command, kAck, {}});
    if (command == 1 && sub == 0) {
        uint16_t kind, prompt;
        int repeats;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            kind = m_promptKind;
            prompt = m_promptMessage;
            repeats = m_promptRepeats;
            m_promptRepeats = 0;
        }
        for (int i = 0; i < repeats; ++i) {
            SendMessage({'P', kind, prompt, {}});
            SendMessage({'S', 1, 0x5A50, {}});
            // The host answers with ('S', kind, the value of the chosen button).
            for (int attempts = 0; attempts < 4; ++attempts) {
                LinqSimMessage answer;
                if (!ReadMessage(answer, 1000))
                    break;
                if (answer.type == 'F' && answer.value2 != kAck) {
                    m_pending.push_back(answer);
                    break;
                }
                if (answer.type == 'S' && answer.value1 == kind && answer.value2 != kAck) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_answers.push_back(answer.value2);
                    break;
                }
            }
        }
        SendMessage({'S', 1, kComplete, {}});
    } else if (command == 5 && sub == 1) {
        m_daqRunning = true;
        SendDaqStream();
    } else if (command == 5 && sub == 2) {
        m_daqRunning = false;
    } else if (command == 5 && sub == 6) {
        // PIDs 01, 05, 0C, 0D, 20 (first mask), 21 (second), none of the third.
        SendMessage({'S', 5, 0x4443, {0x88, 0x18, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0, 0, 0, 0}});
    } else if (command == 5 && sub == 10) {
        m_configModes.clear();
        m_configNumbers.clear();
        m_configLengths.clear();
        for (size_t at = 0; at + 8 <= message.payload.size(); at += 8) {
            const uint8_t *p = message.payload.data() + at;
            m_configModes.push_back(p[0]);
            m_configNumbers.push_back(static_cast<uint32_t>(p[1]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                                      static_cast<uint32_t>(p[3]) << 8 | p[4]);
            m_configLengths.push_back(p[5]);
        }
    } else if (command == 10 && sub == 0) {
        if (m_moving) {
            SendMessage({'E', 0, 529, {}});
            return;
        }
        SendXml(10, std::string("<Root><Vehicle><Vin Text=\"") + kVin +
                        "\"/><Engine><EcuPN Text=\"PN-1001\"/><ecupn Text=\"PN-1002\"/></Engine></Vehicle></Root>");
        SendMessage({'S', 10, kComplete, {}});
    } else if (command == 11 && sub == 1) {
        SendXml(11, "<Root><Vehicle><Status Text=\"Ready\" Enum=\"1\"/><VehicleType Text=\"Truck\" Enum=\"7\"/></Vehicle></Root>");
        SendMessage({'S', 11, kComplete, {}});
    } else if (command == 11 && sub == 5) {
        ++m_reboots;
        SendMessage({'S', 11, kComplete, {}});
    } else if (command == 12 && sub == 7) {
        std::string xml = "<Root><ECU>";
        std::vector<std::string> codes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            codes = m_dtcs;
        }
        for (const std::string &code : codes)
            xml += "<DTC Text=\"" + code + "\"/>";
        xml += "</ECU></Root>";
        SendXml(12, xml);
        SendMessage({'S', 12, kComplete, {}});
    }
}

} // namespace testsupport
