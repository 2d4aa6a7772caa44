/*
 * Serial bytes collected by OnByte and reports written to the fake HID transport both end in
 * Answer, which logs the request, checks its address and sum, and builds an error frame, the
 * battery reading or the vehicle's replies. Armed faults are applied last, to the finished frames.
 * The public methods lock the mutex around the shared state, while Frame, ErrorFrame,
 * AnswerMessage and ApplyFaults lock nothing and rely on Answer holding it.
 */
#include "support/t16sim.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace testsupport {

namespace {

// Destination, command, data count, 11 data bytes and the sum; a response has the same layout
// without the count.
constexpr size_t kRequestLength = 15;
constexpr size_t kResponseLength = 14;
// Longest gap between two bytes of one request before the partial frame is given up.
constexpr unsigned kInterByteMs = 50;
constexpr uint32_t kReportLength = 17;

// Adds the bytes first to last, both included, modulo 256.
uint8_t Sum(const T16Bytes &frame, size_t first, size_t last)
{
    uint8_t sum = 0;
    for (size_t i = first; i <= last && i < frame.size(); ++i)
        sum = static_cast<uint8_t>(sum + frame[i]);
    return sum;
}

// The bus a request command speaks; None for the battery reading and unknown commands.
T16Sim::Bus BusOf(uint8_t command, T16Sim::Bus vehicle)
{
    switch (command) {
    case 0x02: case 0x46: case 0x47: case 0x49: case 0x82: return T16Sim::Bus::Vpw;
    case 0x04: case 0x80: case 0x84: return T16Sim::Bus::Pwm;
    case 0x01: case 0x10: return T16Sim::Bus::Iso;
    case 0x85: case 0x87: case 0x88: case 0x89: return T16Sim::Bus::Kwp;
    // ISO and KWP share this command, so the vehicle decides; for a VPW vehicle it counts as ISO
    // and ends in error 5.
    case 0x81: return vehicle == T16Sim::Bus::Kwp ? T16Sim::Bus::Kwp : T16Sim::Bus::Iso;
    case 0xA0: return T16Sim::Bus::Can;
    default: return T16Sim::Bus::None;
    }
}

// With these commands AnswerMessage stops after the first ECU that has an answer; silent ones
// before it are skipped.
bool FirstResponseOnly(uint8_t command)
{
    return command == 0x81 || command == 0x82 || command == 0x84 || command == 0x89;
}

uint8_t NoResponseCode(T16Sim::Bus bus)
{
    switch (bus) {
    case T16Sim::Bus::Iso: return 5;
    case T16Sim::Bus::Kwp: return 12;
    case T16Sim::Bus::Can: return 22;
    default: return 7;
    }
}

// Depends on the bus alone, not on the request: commands 0x02 and 0x46 are both answered with 0x82
// on VPW.
uint8_t ResponseCommand(T16Sim::Bus bus)
{
    switch (bus) {
    case T16Sim::Bus::Vpw: return 0x82;
    case T16Sim::Bus::Pwm: return 0x84;
    case T16Sim::Bus::Can: return 0x88;
    default: return 0x81;
    }
}

// The T21 in 17-byte reports: the id byte 0, the frame in 16 bytes.
class FakeT21HidTransport : public T21HidTransport {
public:
    explicit FakeT21HidTransport(T16Sim &sim, bool present) : m_sim(sim), m_present(present) {}

    bool Open() override
    {
        m_open = m_present;
        return m_open;
    }
    void Close() override
    {
        m_open = false;
        m_pending.clear();
    }
    uint32_t GetInputReportLength() const override { return m_open ? kReportLength : 0; }
    uint32_t GetOutputReportLength() const override { return m_open ? kReportLength : 0; }

    int32_t ReadReport(uint8_t *report, uint32_t length, uint32_t timeoutMs) override
    {
        if (!m_open || length < kReportLength)
            return -1;
        if (m_pending.empty()) {
            // Waits 10 ms at most even when asked for longer, so 0 can come back well before the
            // caller's time-out.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 10u)));
            return 0;
        }
        // The zeros supply the id byte and the padding: a 14-byte frame fills bytes 1 to 14, and a
        // frame cut short by a fault still arrives as a full 17-byte report.
        std::fill(report, report + length, 0);
        const T16Bytes &frame = m_pending.front();
        std::copy(frame.begin(), frame.end(), report + 1);
        m_pending.pop_front();
        return static_cast<int32_t>(kReportLength);
    }

    int32_t WriteReport(const uint8_t *report, uint32_t length, uint32_t) override
    {
        if (!m_open || length != kReportLength || report[0] != 0)
            return -1;
        // Taken before Answer, so a timed-out write is neither logged nor answered.
        if (m_sim.TakeHidWriteTimeout())
            return 0;
        // Answer checks the sum at byte 14, so the 16th byte is logged but otherwise ignored.
        T16Bytes request(report + 1, report + 1 + 16);
        for (T16Bytes &frame : m_sim.Answer(request))
            m_pending.push_back(frame);
        return static_cast<int32_t>(length);
    }

    void DiscardInput() override { m_pending.clear(); }

private:
    T16Sim &m_sim;
    bool m_present;
    bool m_open = false;
    std::deque<T16Bytes> m_pending;
};

} // namespace

T16Sim::T16Sim() : PtyDevice(PtyDevice::Link::Pty)
{
    SetBaud(19200);
}

T16Sim::~T16Sim()
{
    // Derived members are destroyed before the base destructor runs, so the device is stopped
    // here, while OnByte can still use them.
    Stop();
}

void T16Sim::SetBus(Bus bus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bus = bus;
}

void T16Sim::SetDestination(uint8_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_destination = address;
}

void T16Sim::SetBatteryCount(uint8_t count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_battery = count;
}

void T16Sim::SetVersion(uint8_t version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version = version;
}

void T16Sim::AddEcu(uint8_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both lists grow together; AnswerMessage uses one index for the two.
    m_ecus.push_back(address);
    m_answers.emplace_back();
}

void T16Sim::SetAnswer(size_t ecu, const T16Bytes &request, const T16Bytes &answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An index not yet added is ignored, so AddEcu has to come first.
    if (ecu < m_answers.size())
        m_answers[ecu][request] = answer;
}

void T16Sim::SetErrorOnCommand(uint8_t command, uint8_t code, unsigned times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errorCommand = command;
    m_errorCode = code;
    m_errorTimes = times;
}

void T16Sim::SetBadSumOnNextResponse()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_badSum = true;
}

void T16Sim::StopNextResponseAfter(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopAfter = bytes;
}

void T16Sim::SetHidPresent(bool present)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hidPresent = present;
}

void T16Sim::SetHidWriteTimeouts(unsigned count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hidWriteTimeouts = count;
}

bool T16Sim::TakeHidWriteTimeout()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hidWriteTimeouts == 0)
        return false;
    --m_hidWriteTimeouts;
    return true;
}

std::vector<T16Bytes> T16Sim::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void T16Sim::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

std::unique_ptr<T21HidTransport> T16Sim::NewHidTransport()
{
    bool present = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        present = m_hidPresent;
    }
    // Presence is fixed here: a later SetHidPresent affects only transports made after it.
    return std::make_unique<FakeT21HidTransport>(*this, present);
}

T16Bytes T16Sim::Frame(uint8_t command, const T16Bytes &data) const
{
    T16Bytes frame(kResponseLength, 0);
    frame[0] = m_destination;
    frame[1] = command;
    // Data beyond 11 bytes is cut off, and shorter data stays padded with zeros.
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(data.size(), 11)),
              frame.begin() + 2);
    // The destination byte is left out of the sum: the default battery reading gives 0x83 + 0x3C =
    // 0xBF.
    frame[13] = Sum(frame, 1, 12);
    return frame;
}

T16Bytes T16Sim::ErrorFrame(uint8_t code) const
{
    return Frame(0x80, {m_version, code, 0x1F});
}

std::vector<T16Bytes> T16Sim::AnswerMessage(uint8_t command, const T16Bytes &payload)
{
    std::vector<T16Bytes> frames;
    Bus bus = BusOf(command, m_bus);
    // The code follows the bus that was asked for, not the vehicle's: a CAN request to a VPW
    // vehicle gets 22.
    if (bus != m_bus || m_ecus.empty())
        return {ErrorFrame(NoResponseCode(bus))};
    bool can = bus == Bus::Can;
    T16Bytes request;
    if (can) {
        // The first CAN byte is a length, limited to the bytes present: 02 01 00 00 yields the
        // request 01 00.
        size_t n = payload.empty() ? 0 : std::min<size_t>(payload[0], payload.size() - 1);
        request.assign(payload.begin() + 1, payload.begin() + 1 + static_cast<std::ptrdiff_t>(n));
    } else if (payload.size() > 3) {
        // On the other buses the first three bytes are the message header and take no part in the
        // lookup.
        request.assign(payload.begin() + 3, payload.end());
    }
    for (size_t i = 0; i < m_ecus.size(); ++i) {
        T16Bytes answer;
        // A configured answer wins over the built-in ones below, even an empty one, which is how
        // an ECU is silenced for 01 00.
        auto found = m_answers[i].find(request);
        if (found != m_answers[i].end())
            answer = found->second;
        else if (request == T16Bytes{0x01, 0x00})
            answer = {0x41, 0x00, 0xBE, 0x3E, 0xB8, 0x11};
        else if (request == T16Bytes{0x81})
            answer = {0xC1, 0xEF, 0x8F};
        if (answer.empty())
            continue;
        T16Bytes data;
        switch (bus) {
        case Bus::Pwm: data = {0x41, 0x6B, m_ecus[i]}; break;
        // The length goes into the low bits of the first header byte: a 6-byte answer gives 0x86.
        case Bus::Kwp: data = {static_cast<uint8_t>(0x80 | answer.size()), 0xF1, m_ecus[i]}; break;
        // The id comes from the ECU's position, not its address: 7E8 for the first, 7E9 for the
        // second.
        case Bus::Can: data = {0x00, 0x00, 0x07, static_cast<uint8_t>(0xE8 + i)}; break;
        default: data = {0x48, 0x6B, m_ecus[i]}; break;
        }
        // Frame keeps 11 bytes, which leaves room for 8 answer bytes after a three-byte header and
        // 7 after the CAN one.
        data.insert(data.end(), answer.begin(), answer.end());
        frames.push_back(Frame(ResponseCommand(bus), data));
        if (FirstResponseOnly(command))
            break;
    }
    if (frames.empty())
        frames.push_back(ErrorFrame(NoResponseCode(bus)));
    return frames;
}

void T16Sim::ApplyFaults(std::vector<T16Bytes> &frames)
{
    // With no frame to spoil, the faults stay armed for a later response.
    if (frames.empty())
        return;
    if (m_badSum) {
        // Must come before the cut below, which may remove byte 13.
        frames.front()[13] = static_cast<uint8_t>(frames.front()[13] + 1);
        m_badSum = false;
    }
    if (m_stopAfter != SIZE_MAX) {
        // Only shortens, never pads; the frames after the first are dropped as well.
        frames.front().resize(std::min(m_stopAfter, frames.front().size()));
        frames.resize(1);
        m_stopAfter = SIZE_MAX;
    }
}

std::vector<T16Bytes> T16Sim::Answer(const T16Bytes &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (request.size() < kRequestLength)
        return {};
    // Logged before the address check, so a request for another destination shows up in Requests
    // although it gets no answer.
    m_requests.push_back(request);
    if (request[0] != m_destination)
        return {};
    std::vector<T16Bytes> frames;
    uint8_t command = request[1];
    // Tested first, so a request with a wrong sum gets code 2 and does not use up a forced error.
    if (Sum(request, 1, 13) != request[14]) {
        frames.push_back(ErrorFrame(2));
    } else if (m_errorTimes > 0 && (m_errorCommand == 0 || m_errorCommand == command)) {
        --m_errorTimes;
        frames.push_back(ErrorFrame(m_errorCode));
    } else if (command == 0x83) {
        frames.push_back(Frame(0x83, {m_battery}));
    } else if (BusOf(command, m_bus) != Bus::None) {
        uint8_t count = request[2];
        // A count above 11 would reach into the sum byte.
        size_t n = std::min<size_t>(count, 11);
        frames = AnswerMessage(command, T16Bytes(request.begin() + 3, request.begin() + 3 + static_cast<std::ptrdiff_t>(n)));
    } else {
        frames.push_back(ErrorFrame(0));
    }
    ApplyFaults(frames);
    return frames;
}

void T16Sim::OnByte(uint8_t byte)
{
    T16Bytes request{byte};
    while (request.size() < kRequestLength) {
        int next = ReadByte(kInterByteMs);
        if (next < 0)
            return; // a partial frame: dropped, the device waits for the next one
        request.push_back(static_cast<uint8_t>(next));
    }
    // Answer has released the mutex by the time it returns, so sending does not hold up the
    // setters.
    for (const T16Bytes &frame : Answer(request))
        Send(std::string(frame.begin(), frame.end()));
}

} // namespace testsupport
