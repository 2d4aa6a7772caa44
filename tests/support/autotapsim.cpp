/*
 * Plays the adapter's side of a serial line for tests. OnByte gathers a message and checks its
 * sum, Handle picks the answer by command code, and Reply frames it and sends it with the fault
 * the test has chosen. Requests meant for the vehicle go on to AnswerVehicle, which wraps the
 * simulated control units' answers for the current protocol. The mutex guards the vehicle, the
 * control units, the request log and the end of the bus search.
 */
#include "support/autotapsim.h"

#include <string>

namespace testsupport {

namespace {

constexpr uint8_t kStart = 0x01;

} // namespace

AutotapSim::AutotapSim(uint8_t firmwareMajor, unsigned baud) : m_major(firmwareMajor), m_ecus(DefaultElmEcus())
{
    SetBaud(baud);
}

AutotapSim::~AutotapSim()
{
    Stop();
}

void AutotapSim::SetVehicle(ElmProtocol protocol)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_protocol = protocol;
}

void AutotapSim::SetEcus(std::vector<ElmEcu> ecus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ecus = std::move(ecus);
}

std::vector<ElmBytes> AutotapSim::Requests() const
{
    // Returns a copy made under the lock, so the caller can look through it while further requests
    // are logged.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

uint8_t AutotapSim::ProtocolCode(ElmProtocol protocol)
{
    switch (protocol) {
    case ElmProtocol::J1850Vpw: return 1;
    case ElmProtocol::J1850Pwm: return 2;
    case ElmProtocol::Iso9141: return 3;
    case ElmProtocol::Iso14230Fast: return 5;
    case ElmProtocol::Can11Bit500: return 6;
    case ElmProtocol::Can29Bit500: return 7;
    case ElmProtocol::Can11Bit250: return 8;
    case ElmProtocol::Can29Bit250: return 9;
    // Zero covers the protocols without a code here; Handle takes it as no bus found.
    default: return 0;
    }
}

// Builds start byte, command count, command, data count, data and a sum over all of these modulo
// 256. Command 93 01 without data gives 01 02 93 01 00 and the check byte 97 (hex). Each count is
// a single byte, so neither part may exceed 255 bytes.
ElmBytes AutotapSim::Message(const ElmBytes &command, const ElmBytes &data, bool badCheck)
{
    ElmBytes out = {kStart, static_cast<uint8_t>(command.size())};
    out.insert(out.end(), command.begin(), command.end());
    out.push_back(static_cast<uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    uint8_t sum = 0;
    for (uint8_t byte : out)
        sum = static_cast<uint8_t>(sum + byte);
    out.push_back(static_cast<uint8_t>(badCheck ? sum + 1 : sum));
    return out;
}

bool AutotapSim::Searching() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::chrono::steady_clock::now() < m_searchEnds;
}

void AutotapSim::OnByte(uint8_t byte)
{
    // Anything before a start byte is skipped, which is how reading finds its place again after a
    // broken message.
    if (byte != kStart)
        return;
    ElmBytes message = {kStart};
    // Reads one byte and also appends it to message, so the sum below covers exactly what came in.
    // A negative result from ReadByte abandons the partial message without a reply.
    auto next = [&](uint8_t &out) {
        int value = ReadByte(100);
        if (value < 0)
            return false;
        out = static_cast<uint8_t>(value);
        message.push_back(out);
        return true;
    };
    uint8_t count = 0;
    ElmBytes command, data;
    if (!next(count))
        return;
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t b = 0;
        if (!next(b))
            return;
        command.push_back(b);
    }
    if (!next(count))
        return;
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t b = 0;
        if (!next(b))
            return;
        data.push_back(b);
    }
    uint8_t check = 0;
    if (!next(check))
        return;
    uint8_t sum = 0;
    // The check byte was appended by next as well, so the loop stops one short of the end to leave
    // it out of the sum.
    for (size_t i = 0; i + 1 < message.size(); ++i)
        sum = static_cast<uint8_t>(sum + message[i]);
    // The empty command is turned away here because Handle reads command[0] without a test of its
    // own.
    if (sum != check || command.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Logged before the busy test, so Requests also lists commands that get no answer during a
        // search.
        m_requests.push_back(command);
    }
    if (Searching())
        return; // busy finding the bus
    Handle(command, data);
}

void AutotapSim::Reply(const ElmBytes &command, const ElmBytes &data)
{
    // Read once, so that one reply is built under one fault even if the setting changes meanwhile.
    SimFault fault = m_fault;
    if (fault == SimFault::Silence)
        return;
    ElmBytes reply = command;
    // The echo is altered before Message adds the sum, so the check byte still fits and the
    // command code is the one thing wrong: 93 becomes 94 (hex).
    if (fault == SimFault::WrongEcho && !reply.empty())
        reply[0] = static_cast<uint8_t>(reply[0] + 1);
    ElmBytes out;
    if (fault == SimFault::Noise)
        out = NoiseBytes();
    ElmBytes message = Message(reply, data, fault == SimFault::BadCheck);
    out.insert(out.end(), message.begin(), message.end());
    Send(std::string(out.begin(), out.end()));
}

void AutotapSim::Handle(const ElmBytes &command, const ElmBytes &data)
{
    const uint8_t code = command[0];
    // A reply carries the request's code plus 0x80, so 0x13 is answered with 0x93.
    const uint8_t reply = static_cast<uint8_t>(code + 0x80);
    ElmProtocol protocol;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        protocol = m_protocol;
    }
    switch (code) {
    case 0x00:
        Reply({reply, m_major, 0x00, 0x07});
        break;
    case 0x01:
        Reply({reply, 0x07, 0x0B, 0x15}); // year 7, November 21st
        break;
    case 0x02: {
        std::string model = "AT-1000";
        ElmBytes part = {reply};
        part.insert(part.end(), model.begin(), model.end());
        Reply(part);
        break;
    }
    case 0x03:
        Reply({reply, m_found ? ProtocolCode(protocol) : static_cast<uint8_t>(0)});
        break;
    case 0x04: {
        // A length above ten gives the whole ten-character text; a smaller one cuts it short.
        std::string serial = std::string("SN01234567").substr(0, m_serialLength);
        ElmBytes part = {reply};
        part.insert(part.end(), serial.begin(), serial.end());
        Reply(part);
        break;
    }
    case 0x07: {
        if (command.size() < 3)
            return;
        // The high byte comes first: 00 0C gives 12 and leads to 19200 baud. Divisors other than
        // 12 and 2 are echoed and leave the rate as it is.
        uint16_t divisor = static_cast<uint16_t>(command[1] << 8 | command[2]);
        Reply({reply, command[1], command[2]});
        m_divisor = divisor;
        // The reply leaves at the old rate; then the line changes.
        if (divisor == 12)
            SetBaud(19200);
        else if (divisor == 2)
            SetBaud(115200);
        break;
    }
    case 0x13:
        Reply({reply, 0x01});
        break;
    case 0x22: {
        // The command is acknowledged first; after that OnByte ignores requests until
        // m_searchEnds. m_found is set right away, but command 0x03 cannot report it before the
        // search is over.
        Reply({reply});
        std::lock_guard<std::mutex> lock(m_mutex);
        m_searchEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_autodetectMs.load());
        m_found = ProtocolCode(m_protocol) != 0;
        break;
    }
    case 0x35:
        Reply({reply});
        break;
    case 0x40:
    case 0x41:
        AnswerVehicle(command, data);
        break;
    default:
        break;
    }
}

void AutotapSim::AnswerVehicle(const ElmBytes &command, const ElmBytes &data)
{
    std::vector<ElmEcu> ecus;
    ElmProtocol protocol;
    {
        // Copies are taken so that the lock is not held during the delay and the sending.
        std::lock_guard<std::mutex> lock(m_mutex);
        ecus = m_ecus;
        protocol = m_protocol;
    }
    ElmBytes request;
    if (IsCanProtocol(protocol) && command[0] == 0x40) {
        const size_t idCount = IsCan29Bit(protocol) ? 4 : 2;
        // The data is an ID, a count and the request: 07 DF 02 01 00 has a two-byte ID and a count
        // of 2, leaving 01 00. The size is tested first because the subtraction would wrap around
        // on shorter data.
        if (data.size() < idCount + 1 || data[idCount] > data.size() - idCount - 1)
            return;
        request.assign(data.begin() + static_cast<std::ptrdiff_t>(idCount) + 1, data.end());
    } else {
        const size_t headerCount = IsCanProtocol(protocol) ? 4 : 3;
        // At least one byte must follow the header, or there is no request to answer.
        if (data.size() <= headerCount)
            return;
        request.assign(data.begin() + static_cast<std::ptrdiff_t>(headerCount), data.end());
    }
    if (m_latencyMs > 0)
        SleepMs(m_latencyMs);
    // Both 0x40 and 0x41 requests are answered under this code.
    const ElmBytes vehicleCommand = {0xC0};
    for (const SimAnswer &answer : AnswersTo(ecus, request)) {
        if (IsCanProtocol(protocol)) {
            const bool extended = IsCan29Bit(protocol);
            uint32_t id = extended ? answer.ecu->CanId29() : answer.ecu->canId11;
            for (const ElmBytes &frame : CanFrames(answer.bytes)) {
                ElmBytes part;
                // The ID goes out high byte first, in four bytes for 29-bit protocols and two
                // otherwise: 0x7E8 becomes 07 E8.
                if (extended) {
                    part.push_back(static_cast<uint8_t>(id >> 24));
                    part.push_back(static_cast<uint8_t>(id >> 16));
                }
                part.push_back(static_cast<uint8_t>(id >> 8));
                part.push_back(static_cast<uint8_t>(id));
                part.insert(part.end(), frame.begin(), frame.end());
                Reply(vehicleCommand, part);
            }
            continue;
        }
        for (const ElmBytes &message : LegacyMessages(answer.bytes)) {
            ElmBytes part = LegacyHeader(protocol, answer.ecu->address, message.size());
            part.insert(part.end(), message.begin(), message.end());
            Reply(vehicleCommand, part);
        }
    }
}

} // namespace testsupport
