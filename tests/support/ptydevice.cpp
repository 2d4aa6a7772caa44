/*
 * Runs a simulated device on its own thread behind a pseudo-terminal or a loopback TCP port. Run
 * hands buffered bytes to OnByte one at a time and waits in Pump when none are left; Pump polls
 * the link together with a wake pipe, so Stop can end a wait of any length. Output goes through
 * Send, which may hold it, pace it to the serial rate or turn it into noise when the host's rate
 * differs, and then to WriteToLink. A handler may call ReadByte, which pumps from inside it.
 */
#include "support/ptydevice.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// The kernel's termios2, read through the master side: it holds the rate the other side set,
// as a plain number, whether a standard or a custom rate.
struct KernelTermios2 {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};
// _IOR encodes the struct's size in the request number, so the layout above must match the
// kernel's exactly.
const unsigned long kGetTermios2 = _IOR('T', 0x2A, KernelTermios2);

bool StandardSpeed(unsigned rate, speed_t &code)
{
    struct Entry {
        unsigned rate;
        speed_t code;
    };
    static const Entry kCodes[] = {{9600, B9600},     {19200, B19200},   {38400, B38400},
                                   {57600, B57600},   {115200, B115200}, {230400, B230400},
                                   {500000, B500000}, {1000000, B1000000}};
    for (const Entry &entry : kCodes) {
        if (entry.rate == rate) {
            code = entry.code;
            return true;
        }
    }
    // The code is left untouched here, so callers must test the result before using it.
    return false;
}

void CloseFd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

PtyDevice::PtyDevice(Link link) : m_link(link) {}

PtyDevice::~PtyDevice()
{
    Stop();
}

bool PtyDevice::RatesMatch(unsigned a, unsigned b)
{
    unsigned long long difference = a > b ? a - b : b - a;
    // Within 3 % of b, in whole numbers: against 9600 the allowed difference is 288, so 9888
    // matches and 9889 does not.
    return difference * 100 <= 3ull * b;
}

// ------------------------------------------------------------------------- control

bool PtyDevice::Start()
{
    if (m_thread.joinable())
        return true;
    m_stop = false;
    m_dropped = false;
    m_input.clear();
    if (!Open()) {
        // Stop does nothing without a thread, so whatever a failed Open left behind is closed
        // here.
        CloseAll();
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

void PtyDevice::Stop()
{
    if (!m_thread.joinable())
        return;
    // Set before the wake byte, so the thread finds it when poll returns. Closing waits for the
    // join because the thread uses the descriptors.
    m_stop = true;
    Wake();
    m_thread.join();
    CloseAll();
}

bool PtyDevice::Running() const
{
    return m_thread.joinable();
}

std::string PtyDevice::Path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

uint16_t PtyDevice::Port() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_port;
}

bool PtyDevice::LinkDropped() const
{
    return m_dropped;
}

void PtyDevice::SetBaud(unsigned rate)
{
    // Only the device's own rate changes; the terminal settings made by OpenPty stay as they are.
    m_baud = rate;
}

unsigned PtyDevice::Baud() const
{
    return m_baud;
}

void PtyDevice::SetLineTimeModel(bool on)
{
    m_lineTime = on;
}

void PtyDevice::SetCheckHostBaud(bool on)
{
    m_checkHostBaud = on;
}

unsigned PtyDevice::HostRate() const
{
    KernelTermios2 settings;
    if (m_masterFd < 0 || ioctl(m_masterFd, kGetTermios2, &settings) != 0)
        return 0;
    return settings.c_ospeed;
}

bool PtyDevice::HostMismatch() const
{
    if (m_link != Link::Pty || !m_checkHostBaud)
        return false;
    unsigned host = HostRate();
    // A host rate that cannot be read counts as a match.
    return host != 0 && !RatesMatch(host, m_baud);
}

void PtyDevice::OnNoise(size_t) {}

// ------------------------------------------------------------------------- link

bool PtyDevice::Open()
{
    int fds[2];
    // Non-blocking, as Pump reads the pipe until it is empty and would otherwise hang there.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    return m_link == Link::Pty ? OpenPty() : OpenTcp();
}

bool PtyDevice::OpenPty()
{
    char name[128] = {};
    // The slave end is kept open too, so the terminal does not hang up when a test closes the
    // path.
    if (openpty(&m_masterFd, &m_slaveFd, name, nullptr, nullptr) != 0)
        return false;
    fcntl(m_masterFd, F_SETFD, FD_CLOEXEC);
    fcntl(m_slaveFd, F_SETFD, FD_CLOEXEC);
    fcntl(m_masterFd, F_SETFL, fcntl(m_masterFd, F_GETFL) | O_NONBLOCK);
    // Raw bytes from the start, at the device's own rate: the line discipline must not echo or
    // translate anything for a test that opens the path without setting it up.
    termios settings;
    if (tcgetattr(m_slaveFd, &settings) == 0) {
        cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        speed_t code;
        // A rate without a constant, such as 10400, leaves the terminal's speed as it was.
        if (StandardSpeed(m_baud, code)) {
            cfsetispeed(&settings, code);
            cfsetospeed(&settings, code);
        }
        tcsetattr(m_slaveFd, TCSANOW, &settings);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = name;
    return true;
}

bool PtyDevice::OpenTcp()
{
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return false;
    int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below learns which one.
    address.sin_port = 0;
    if (bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(m_listenFd, 4) != 0)
        return false;
    socklen_t length = sizeof address;
    if (getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = ntohs(address.sin_port);
    return true;
}

void PtyDevice::CloseAll()
{
    CloseFd(m_clientFd);
    CloseFd(m_listenFd);
    CloseFd(m_masterFd);
    CloseFd(m_slaveFd);
    CloseFd(m_wakeRead);
    CloseFd(m_wakeWrite);
}

void PtyDevice::Wake()
{
    if (m_wakeWrite >= 0) {
        char byte = 1;
        ssize_t ignored = write(m_wakeWrite, &byte, 1);
        (void)ignored;
    }
}

void PtyDevice::DropLink()
{
    // What was said before the power went reaches the other side.
    FlushHeld();
    if (m_link == Link::Tcp) {
        // The listener stays open, so the peer can connect again.
        CloseFd(m_clientFd);
        OnLinkReset();
        return;
    }
    m_dropped = true;  // before the other side can see the link go
    CloseFd(m_masterFd);
    CloseFd(m_slaveFd);
}

int PtyDevice::LinkFd() const
{
    return m_link == Link::Pty ? m_masterFd : m_clientFd;
}

// ------------------------------------------------------------------------- device thread

void PtyDevice::Run()
{
    // Sleeps of the line-time model end when asked, not up to the default 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (!Stopping()) {
        int byte = TakeByte();
        if (byte >= 0) {
            OnByte(static_cast<uint8_t>(byte));
            continue;
        }
        if (Pump(-1) == Pumped::Stopped)
            break;
    }
}

PtyDevice::Pumped PtyDevice::Pump(int ms)
{
    // A wait for input with time: what was said so far goes out first.
    if (ms != 0)
        FlushHeld();
    OnPoll();
    if (Stopping())
        return Pumped::Stopped;
    // poll skips negative descriptors, so after a dropped pseudo-terminal only the wake pipe is
    // watched.
    pollfd fds[2] = {{m_wakeRead, POLLIN, 0}, {-1, POLLIN, 0}};
    if (m_link == Link::Pty)
        fds[1].fd = m_masterFd;
    else
        fds[1].fd = m_clientFd >= 0 ? m_clientFd : m_listenFd;
    int result = poll(fds, 2, ms);
    if (result < 0 && errno != EINTR)
        return Pumped::Stopped;
    if (fds[0].revents & POLLIN) {
        char buffer[64];
        while (read(m_wakeRead, buffer, sizeof buffer) > 0) {
        }
    }
    if (m_stop)
        return Pumped::Stopped;
    OnPoll();
    // Ready does not promise input: a timeout or an interrupted poll ends here too, so callers
    // check the queue themselves.
    if (result <= 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
        return Pumped::Ready;
    if (m_link == Link::Tcp && m_clientFd < 0) {
        m_clientFd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (m_clientFd >= 0) {
            // Echo and answer go out as written, not held back for the peer's acknowledgement.
            int one = 1;
            setsockopt(m_clientFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
        OnLinkReset();
        return Pumped::Ready;
    }
    char buffer[512];
    ssize_t count = read(fds[1].fd, buffer, sizeof buffer);
    if (count == 0 && m_link == Link::Tcp) {
        CloseFd(m_clientFd);
        OnLinkReset();
    }
    if (count <= 0) {
        if (count < 0 && errno != EAGAIN && m_link == Link::Tcp)
            CloseFd(m_clientFd);
        // A wait of -1 or 100 becomes 5 ms, 3 stays 3, and 0 does not wait.
        if (m_link == Link::Pty && !(fds[1].revents & POLLIN))
            poll(nullptr, 0, ms < 0 || ms > 5 ? 5 : ms);  // no reader yet: do not spin
        return Pumped::Ready;
    }
    // Bytes sent at the wrong rate never reach the input queue; only their number is passed on.
    if (HostMismatch()) {
        OnNoise(static_cast<size_t>(count));
        return Pumped::Ready;
    }
    m_input.insert(m_input.end(), buffer, buffer + count);
    MarkLineIdle();
    return Pumped::Ready;
}

int PtyDevice::ReadByte(unsigned ms)
{
    // The deadline is fixed on entry, since Pump can return without input, after accepting a
    // client for example, and each round waits just for the remainder. With ms 0 and nothing
    // buffered the result is -1 without a poll.
    auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (m_input.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || Pump(static_cast<int>(left.count())) == Pumped::Stopped)
            return -1;
    }
    return TakeByte();
}

int PtyDevice::TakeByte()
{
    if (m_input.empty())
        return -1;
    int byte = m_input.front();
    m_input.pop_front();
    return byte;
}

void PtyDevice::HoldOutput()
{
    // From here Send gathers output. A timed wait in Pump or a SleepMs still flushes it, without
    // ending the hold.
    m_holding = true;
}

void PtyDevice::ReleaseOutput()
{
    FlushHeld();
    m_holding = false;
}

void PtyDevice::FlushHeld()
{
    if (m_held.empty() && m_heldBeforeWrite.empty())
        return;
    std::string data;
    // Swapped into locals first, so a step that leads back here finds nothing to send twice.
    data.swap(m_held);
    std::vector<std::function<void()>> beforeWrite;
    beforeWrite.swap(m_heldBeforeWrite);
    if (m_heldPaced && m_lineTime && m_baud > 0 && !data.empty())
        WaitForLine(data.size());
    m_heldPaced = false;
    // The steps run after the paced wait, right before the bytes become visible to the other side.
    for (const std::function<void()> &step : beforeWrite)
        step();
    WriteToLink(data);
}

void PtyDevice::SleepMs(int ms)
{
    FlushHeld();
    // The wake pipe is watched but not read, so Stop cuts the sleep short and its byte remains for
    // Pump.
    pollfd entry = {m_wakeRead, POLLIN, 0};
    const auto until = Clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    if (ms > 0 && !m_stop)
        poll(&entry, 1, ms);
    // Oversleeping is not charged to the line: a 50 ms sleep that ends after 53 marks it idle up
    // to 50, and the next paced chunk counts from there.
    MarkLineIdle(std::min(until, Clock::now()));
}

// Holds bytes back until a serial line at the current rate would have carried them. The line is
// idle only while the device waits for input or sleeps (MarkLineIdle); its own work between those
// is instantaneous, so consecutive chunks go out back to back as from a real device's transmit
// queue, and the simulator's scheduling delays do not add up on the line.
void PtyDevice::WaitForLine(size_t byteCount)
{
    const auto now = Clock::now();
    if (now - m_lineFreeAt > std::chrono::milliseconds(100))
        m_lineFreeAt = now;  // nothing marked the line idle since it was last used
    // Ten bits a byte, with start and stop bit: 12 bytes at 9600 take 12500 us.
    m_lineFreeAt += std::chrono::microseconds(static_cast<long long>(byteCount) * 10 * 1000000 /
                                              m_baud);
    std::this_thread::sleep_until(m_lineFreeAt);
}

void PtyDevice::MarkLineIdle(Clock::time_point until)
{
    // Never moves back, so line time already booked for sent bytes stays booked.
    m_lineFreeAt = std::max(m_lineFreeAt, until);
}

void PtyDevice::MarkLineIdle()
{
    MarkLineIdle(Clock::now());
}

void PtyDevice::Send(const std::string &bytes, bool paced, const std::function<void()> &beforeWrite)
{
    if (bytes.empty())
        return;
    if (m_holding) {
        // The host's rate is judged when the bytes are handed in, not when they are flushed.
        m_held += HostMismatch() ? std::string(bytes.size(), kNoise) : bytes;
        // One paced chunk makes the whole batch wait for its full length.
        m_heldPaced = m_heldPaced || paced;
        if (beforeWrite)
            m_heldBeforeWrite.push_back(beforeWrite);
        return;
    }
    if (paced && m_lineTime && m_baud > 0)
        WaitForLine(bytes.size());
    std::string data = HostMismatch() ? std::string(bytes.size(), kNoise) : bytes;
    if (beforeWrite)
        beforeWrite();
    WriteToLink(data);
}

void PtyDevice::WriteToLink(const std::string &data)
{
    size_t done = 0;
    while (done < data.size() && !m_stop) {
        int fd = LinkFd();
        if (fd < 0)
            return;
        // write may take only part of the data, so the next round continues from done.
        ssize_t count = write(fd, data.data() + done, data.size() - done);
        if (count > 0) {
            done += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN) {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {m_wakeRead, POLLIN, 0}};
            // The link's buffer is full: wait for room, at most 100 ms before m_stop is checked
            // again.
            poll(fds, 2, 100);
            continue;
        }
        // Any other error gives up the rest of the data; over TCP the client is closed as well.
        if (m_link == Link::Tcp) {
            CloseFd(m_clientFd);
            OnLinkReset();
        }
        return;
    }
}

} // namespace testsupport

