/*
 * Builds byte-exact frames for several aux-input device families and provides two senders for
 * them. The builders are pure functions: values are packed into 16-bit words or bytes, and a
 * checksum is added where the family has one. StreamDevice sends prepared bursts from its device
 * thread, while ProceiverUdpPeer runs its own thread that answers heartbeats over loopback UDP.
 * Tests change bursts, frames and messages from other threads, so these sit behind a mutex, and
 * the simple settings are atomics.
 */
#include "support/auxdevices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace testsupport {

// Walks the mask from bit 0 up and gives each set mask bit the next value bit. With mask 0x017F,
// 147 (0x93) becomes 0x0113: bits 0, 1 and 4 stay, and bit 7 moves to bit 8 because the mask skips
// bit 7. Value bits beyond the number of mask bits are dropped.
uint16_t SpreadBits(uint32_t value, uint16_t mask)
{
    uint16_t word = 0;
    uint32_t in = 0;
    for (uint32_t bit = 0; bit < 16; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        if (value & (1u << in))
            word = static_cast<uint16_t>(word | (1u << bit));
        ++in;
    }
    return word;
}

std::string Words(const std::vector<uint16_t> &words)
{
    std::string out;
    for (uint16_t w : words) {
        out.push_back(static_cast<char>(w >> 8));
        out.push_back(static_cast<char>(w & 0xFF));
    }
    return out;
}

std::vector<uint16_t> Lm1Block(const Lm1Values &v)
{
    std::vector<uint16_t> words;
    // The masks and fixed bits don't overlap, so OR is enough. The default values give 0x8113.
    words.push_back(static_cast<uint16_t>(0x8000 | (v.recording ? 0x4000 : 0) |
                                          SpreadBits(v.function, 0x3C00) |
                                          SpreadBits(v.afrMultiplier, 0x017F)));
    // Mask 0x3F7F leaves bits 7, 14 and 15 clear, so 500 is coded as 0x0374.
    words.push_back(SpreadBits(v.lambdaWord, 0x3F7F));
    words.push_back(static_cast<uint16_t>(SpreadBits(v.batteryDivider, 0x3800) |
                                          SpreadBits(v.batteryWord, 0x077F)));
    for (uint32_t aux : v.aux)
        words.push_back(SpreadBits(aux, 0x077F));
    return words;
}

std::vector<uint16_t> Lc1Block(uint32_t function, uint32_t afrMultiplier, uint32_t lambdaWord)
{
    return {static_cast<uint16_t>(0x4200 | SpreadBits(function, 0x3C00) |
                                  SpreadBits(afrMultiplier, 0x017F)),
            SpreadBits(lambdaWord, 0x3F7F)};
}

std::string MtsPacket(const std::vector<uint16_t> &dataWords)
{
    const uint32_t n = static_cast<uint32_t>(dataWords.size());
    // The count's low seven bits stay in place and its eighth moves to bit 8, as bit 7 is already
    // set in the header: 200 words give 0xA3C8. Only eight bits of the count are coded, so keep to
    // 255 words.
    std::vector<uint16_t> words = {
        static_cast<uint16_t>(0xA280 | (n & 0x7F) | ((n & 0x80) ? 0x0100 : 0))};
    words.insert(words.end(), dataWords.begin(), dataWords.end());
    return Words(words);
}

std::string Lm1Packet(const Lm1Values &values)
{
    return Words(Lm1Block(values));
}

namespace {

// secondByte is the index of the low byte, and the high byte goes just before it, so it must be at
// least 1 and inside the frame.
void PutWord(std::string &frame, size_t secondByte, uint16_t word)
{
    frame[secondByte - 1] = static_cast<char>(word >> 8);
    frame[secondByte] = static_cast<char>(word & 0xFF);
}

// Sets the last byte so that the whole frame adds up to 0xFF modulo 256. It has to run after every
// other byte is in place. A 15 frame with all words zero sums to 0x06 and so ends in 0xF9; badSum
// makes that 0xFA.
void Balance(std::string &frame, bool badSum)
{
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < frame.size(); ++i)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(frame[i]));
    uint8_t last = static_cast<uint8_t>(0xFF - sum);
    frame.back() = static_cast<char>(badSum ? last + 1 : last);
}

} // namespace

std::string TechEdgeFrame15(uint16_t sensorWord, uint16_t user1, uint16_t user2, bool badSum)
{
    std::string frame(12, '\0');
    frame[0] = '\x5A';
    frame[1] = '\xA5';
    frame[2] = '\x07';  // a frame counter
    PutWord(frame, 4, sensorWord);
    PutWord(frame, 6, user1);
    PutWord(frame, 8, user2);
    Balance(frame, badSum);
    return frame;
}

std::string TechEdgeFrame20(uint16_t lambdaWord, uint16_t user1, uint16_t user2, uint16_t user3,
                            bool badSum)
{
    std::string frame(28, '\0');
    frame[0] = '\x5A';
    frame[1] = '\xA5';
    frame[2] = '\x02';
    PutWord(frame, 6, lambdaWord);
    PutWord(frame, 10, user1);
    PutWord(frame, 12, user2);
    PutWord(frame, 14, user3);
    frame[20] = '\x33';  // thermocouple and status bytes that only count in the sum
    Balance(frame, badSum);
    return frame;
}

// Words go low byte first here, unlike Words(): 2295 rpm is sent as F7 08. The frame is 14 bytes
// long, or 17 with the second user input.
std::string ZeitronixFrame(const ZeitronixValues &v)
{
    std::string f = {'\x00', '\x01', '\x02'};
    auto word = [&](uint16_t w) {
        f.push_back(static_cast<char>(w & 0xFF));
        f.push_back(static_cast<char>(w >> 8));
    };
    f.push_back(static_cast<char>(v.afr));
    word(v.egt);
    word(v.rpm);
    word(v.map);
    f.push_back(static_cast<char>(v.tps));
    f.push_back(static_cast<char>(v.user1));
    word(0);
    if (v.withUser2) {
        word(v.user2);
        f.push_back(static_cast<char>(v.user2Format));
    }
    return f;
}

// Numbers are cut into six-bit halves, high half first, so no record byte can equal the start byte
// 0x80 or the stop byte 0x40. Data 1000 becomes 0F 28; bits above the twelfth are lost.
std::string PlxFrame(const std::vector<PlxRecord> &records)
{
    std::string f(1, '\x80');
    for (const PlxRecord &r : records) {
        f.push_back(static_cast<char>((r.address >> 6) & 0x3F));
        f.push_back(static_cast<char>(r.address & 0x3F));
        f.push_back(static_cast<char>(r.instance & 0x3F));
        f.push_back(static_cast<char>((r.data >> 6) & 0x3F));
        f.push_back(static_cast<char>(r.data & 0x3F));
    }
    f.push_back('\x40');
    return f;
}

std::string PlxFastDownloadPreamble(uint8_t sensorCount)
{
    return std::string("\xAA\x55\xAA\x55\xFF", 5) + std::string(1, static_cast<char>(sensorCount));
}

// ---------------------------------------------------------------- StreamDevice

StreamDevice::StreamDevice(Link link) : PtyDevice(link) {}

// The device thread runs this class's OnPoll on this class's members, so it must end before they
// are destroyed.
StreamDevice::~StreamDevice()
{
    Stop();
}

// May be called while streaming: a burst already taken still goes out whole, then sending goes on
// from the first new one.
void StreamDevice::SetBursts(const std::vector<std::string> &bursts, bool repeat)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bursts = bursts;
    m_repeat = repeat;
    m_next = 0;
}

void StreamDevice::SetGapMs(unsigned ms)
{
    m_gapMs = ms;
}

void StreamDevice::SetPieces(size_t bytes, unsigned pieceGapMs)
{
    m_pieceBytes = bytes;
    m_pieceGapMs = pieceGapMs;
}

void StreamDevice::SetWaitForHostRate(bool on)
{
    m_waitForHostRate = on;
}

// Copies the burst out so that the slow sending happens without the lock. False means nothing to
// send now: the list is empty, or used up without repeat.
bool StreamDevice::NextBurst(std::string &out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_next >= m_bursts.size()) {
        if (!m_repeat || m_bursts.empty())
            return false;
        m_next = 0;
    }
    out = m_bursts[m_next++];
    return true;
}

void StreamDevice::OnPoll()
{
    while (!Stopping()) {
        // Checked before each burst only; a rate change halfway through one does not hold back its
        // remaining pieces.
        if (m_waitForHostRate && (HostRate() == 0 || HostMismatch())) {
            SleepMs(2);
            continue;
        }
        std::string burst;
        if (!NextBurst(burst)) {
            // An exhausted list does not end the loop, so bursts set later are still picked up.
            SleepMs(5);
            continue;
        }
        // Read once, so a new size applies from the next burst. Size 0 must take the whole burst,
        // or the position would never advance. 28 bytes in pieces of 10 go out as 10, 10 and 8,
        // with pauses only between them.
        const size_t piece = m_pieceBytes;
        for (size_t at = 0; at < burst.size() && !Stopping();) {
            const size_t n = piece == 0 ? burst.size() : std::min(piece, burst.size() - at);
            Send(burst.substr(at, n));
            at += n;
            if (at < burst.size() && m_pieceGapMs > 0)
                SleepMs(static_cast<int>(m_pieceGapMs));
        }
        ++m_sent;
        if (m_gapMs > 0)
            SleepMs(static_cast<int>(m_gapMs));
    }
}

// ---------------------------------------------------------------- ProceiverUdpPeer

ProceiverUdpPeer::ProceiverUdpPeer() = default;

ProceiverUdpPeer::~ProceiverUdpPeer()
{
    Stop();
}

bool ProceiverUdpPeer::Start()
{
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads it back for Url().
    address.sin_port = 0;
    if (bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return false;
    socklen_t length = sizeof address;
    getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void ProceiverUdpPeer::Stop()
{
    // The thread is joined before the socket is closed because Run() still uses the descriptor.
    // The wait is short, as its poll times out after 20 ms. A second call finds nothing left to
    // do.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

std::string ProceiverUdpPeer::Url() const
{
    return "udp://127.0.0.1:" + std::to_string(m_port);
}

void ProceiverUdpPeer::SetFrames(const std::string &frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_frames = frames;
}

std::vector<std::string> ProceiverUdpPeer::Messages() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}

// Counts all matching messages since the peer was created, not since this call. The count is
// checked before the deadline, so ms = 0 still takes one look.
bool ProceiverUdpPeer::WaitForMessages(const std::string &text, size_t count, unsigned ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        size_t seen = 0;
        for (const std::string &m : Messages())
            seen += m == text ? 1 : 0;
        if (seen >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ProceiverUdpPeer::Run()
{
    char buffer[2048];
    while (!m_stop) {
        pollfd fd = {m_fd, POLLIN, 0};
        if (poll(&fd, 1, 20) <= 0)
            continue;
        sockaddr_in sender = {};
        socklen_t length = sizeof sender;
        const ssize_t n = recvfrom(m_fd, buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr *>(&sender), &length);
        if (n <= 0)
            continue;
        const std::string message(buffer, static_cast<size_t>(n));
        std::string frames;
        {
            // The message is stored before the reply goes out, so a test may see the heartbeat
            // before its frames arrive. Sending works on a copy, outside the lock.
            std::lock_guard<std::mutex> guard(m_lock);
            m_messages.push_back(message);
            frames = m_frames;
        }
        if (message == "$HB#" && !frames.empty())
            sendto(m_fd, frames.data(), frames.size(), 0, reinterpret_cast<sockaddr *>(&sender),
                   length);
    }
}

} // namespace testsupport
