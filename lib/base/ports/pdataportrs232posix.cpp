/*
 * Drives a serial line through a terminal device under /dev. Open turns the identifier into a
 * path, takes the device exclusively and puts it in raw mode; Configure then sets rate and parity,
 * with rates outside the standard table going through the kernel's own call. The descriptor never
 * blocks, so every wait is a poll with a time limit chosen here. Single-byte reads fetch a chunk
 * into m_inBuffer and serve later reads from it, so block reads and flushes have to deal with that
 * buffer before the device. EnumValidPorts finds the ports by the names of their nodes.
 */
#include "base/ports/pdataportrs232posix.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "base/core/parraystring.h"
#include "base/core/pstopwatch.h"
#include "base/text/pstringconv.h"

namespace {

// The kernel's struct termios2 (asm/termbits.h cannot be included beside glibc's termios.h):
// the same fields with the speeds as plain numbers, used with BOTHER for any rate.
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
// Four flag words make 16 bytes, the line byte and 19 control characters 20, the two speeds 8. The
// size is also encoded in the two request numbers below, so another layout would produce requests
// the kernel does not know.
static_assert(sizeof(KernelTermios2) == 44, "must match the kernel's struct termios2");

const unsigned long kGetTermios2 = _IOR('T', 0x2A, KernelTermios2);
const unsigned long kSetTermios2 = _IOW('T', 0x2B, KernelTermios2);
const tcflag_t kBaudMask = 0010017;   // CBAUD
const tcflag_t kBaudOther = 0010000;  // BOTHER
const int kInputBaudShift = 16;       // IBSHIFT: CIBAUD holds the input rate code

struct StandardRate {
    uint32_t baud;
    speed_t code;
};

const StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Only exact matches count: 115200 is found, while 250000 is not and goes to SetCustomRate. code
// is left unset when the result is false.
bool FindStandardRate(uint32_t baud, speed_t &code)
{
    for (const StandardRate &rate : kStandardRates) {
        if (rate.baud == baud) {
            code = rate.code;
            return true;
        }
    }
    return false;
}

// poll takes a signed time and waits without limit when it is negative, which a plain cast of a
// large value would give.
int ClampPollMs(uint32_t ms)
{
    return ms > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// Negative on error, 0 when the time ran out, otherwise the event bits. These can include POLLERR
// or POLLHUP, which poll reports without being asked. A signal restarts the wait and is not an
// error.
int PollFd(int fd, short events, int ms)
{
    pollfd entry = {fd, events, 0};
    int result;
    do {
        result = poll(&entry, 1, ms);
    } while (result < 0 && errno == EINTR);
    return result <= 0 ? result : entry.revents;
}

bool AllDigits(const PString &text)
{
    // An empty text has no digits to refuse, so it is ruled out here; otherwise "COM" alone would
    // pass as a port.
    if (text.IsEmpty())
        return false;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        if (*text[i] < u'0' || *text[i] > u'9')
            return false;
    }
    return true;
}

// Refuses whole "." and ".." components, so "/dev/../etc/x" fails while "/dev/a..b" passes.
bool HasDotDotComponent(const PString &path)
{
    return path.Find(u"/../") >= 0 || path.EndsWith(u"/..") || path.Find(u"/./") >= 0 ||
           path.EndsWith(u"/.");
}

// At least one digit must follow the prefix and nothing else may: for "ttyS", "ttyS0" matches but
// "ttyS" and "ttySAC0" do not.
bool NameHasNumberedPrefix(const char *name, const char *prefix)
{
    size_t length = strlen(prefix);
    if (strncmp(name, prefix, length) != 0 || name[length] == 0)
        return false;
    for (const char *p = name + length; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
    }
    return true;
}

// A ttyS node exists for every possible UART; only those with hardware behind them count. One
// that is busy or locked away from us is there, as with a port another program holds open.
bool SerialPortAnswers(const char *path)
{
    // Without O_NONBLOCK the open could wait for a carrier signal, and without O_NOCTTY the line
    // could become the program's controlling terminal.
    int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY || errno == EACCES;
    bool answers;
    serial_struct info;
    memset(&info, 0, sizeof(info));
    if (ioctl(fd, TIOCGSERIAL, &info) == 0) {
        answers = info.type != PORT_UNKNOWN;
    } else {
        termios settings;
        // Not every driver answers TIOCGSERIAL; for those, working terminal settings are taken as
        // proof of a device.
        answers = tcgetattr(fd, &settings) == 0;
    }
    close(fd);
    return answers;
}

} // namespace

PDataPortRs232Posix::PDataPortRs232Posix(int32_t flags) : PDataPortRs232(flags) {}

PDataPortRs232Posix::~PDataPortRs232Posix()
{
    Close();
}

// Accepts three forms: a full "/dev/" path, a COM number and a bare node name. "COM3" becomes
// "/dev/ttyS2" and "ttyUSB0" becomes "/dev/ttyUSB0". path is emptied first and stays empty on
// failure.
bool PDataPortRs232Posix::GetDevicePath(const char16_t *identifier, PString &path)
{
    path.Empty();
    PString text = identifier ? identifier : u"";
    if (text.IsEmpty() || text.GetLength() >= kMaxPathLength)
        return false;
    if (text.StartsWith(u"/dev/")) {
        if (HasDotDotComponent(text))
            return false;
        path = text;
        return true;
    }
    if (text.Left(3).CompareNoCase(u"COM") == 0) {
        PString number = text.Mid(3, text.GetLength());
        // Five digits at most keep the number far below the 32-bit limit.
        if (!AllDigits(number) || number.GetLength() > 5)
            return false;
        uint32_t n = number.ToULong(10);
        // COM numbers start at 1 and ttyS numbers at 0; with 0 the subtraction below would wrap
        // around.
        if (n == 0)
            return false;
        path = PString::Format(u"/dev/ttyS%u", n - 1);
        return true;
    }
    // A bare name must be an entry of /dev itself, so a slash or a dot entry is refused. Deeper
    // nodes such as "/dev/pts/4" need the full path.
    if (text.Find(u'/') >= 0 || text == u"." || text == u"..")
        return false;
    path = PString(u"/dev/") + text;
    return true;
}

bool PDataPortRs232Posix::Open(const char16_t *identifier)
{
    // An open port is not switched to another device; the caller has to Close it first.
    if (m_fd >= 0) {
        DataPortTrace(
            u"Port handle not INVALID_HANDLE_VALUE. Must be already open. Returning FALSE...\n");
        return false;
    }
    if (!identifier || !*identifier) {
        DataPortTrace(u"Port identifier is empty! Returning FALSE...\n");
        return false;
    }
    PString path;
    if (!GetDevicePath(identifier, path)) {
        DataPortTrace(u"Port identifier \"%s\" does not name a serial device! Returning FALSE...\n",
                      identifier);
        return false;
    }
    PStringA devicePath = WideToUtf8String(path);
    int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        DataPortTrace(u"open(\"%s\") failed. errno = %d.\n", path.c_str(), errno);
        return false;
    }
    termios settings;
    // Doubles as the test that the path is a terminal, before anything about the device is
    // changed.
    if (tcgetattr(fd, &settings) != 0) {
        DataPortTrace(u"\"%s\" is not a terminal device! Returning FALSE...\n", path.c_str());
        close(fd);
        return false;
    }
    // Nobody else may open the line while we hold it.
    ioctl(fd, TIOCEXCL);
    // Binary bytes in both directions, reads never wait inside the driver: the waits are ours.
    cfmakeraw(&settings);
    // CREAD enables the receiver, and CLOCAL makes the driver ignore the carrier line, which many
    // adapters do not drive.
    settings.c_cflag |= CREAD | CLOCAL;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        // Exclusive mode belongs to the terminal and not to this descriptor, so it is lifted
        // explicitly before closing.
        ioctl(fd, TIOCNXCL);
        close(fd);
        return false;
    }
    // Stored only after every step has succeeded, so a failed Open leaves the port closed. The
    // rate is still whatever the device had until Configure is called.
    m_fd = fd;
    m_name = identifier;
    m_url = identifier;
    return true;
}

// May be called repeatedly and on a port that was never opened; the result is always true.
bool PDataPortRs232Posix::Close()
{
    DropBuffered();
    if (m_fd >= 0) {
        ioctl(m_fd, TIOCNXCL);
        close(m_fd);
        m_fd = -1;
    }
    return true;
}

// Reads the current settings and replaces only the speeds, so the frame and parity that Configure
// has just applied survive. It must therefore run after Configure's tcsetattr.
bool PDataPortRs232Posix::SetCustomRate(uint32_t baud)
{
    KernelTermios2 settings;
    if (ioctl(m_fd, kGetTermios2, &settings) != 0) {
        DataPortTrace(u"TCGETS2 failed. errno = %d.\n", errno);
        return false;
    }
    // Both rate codes are cleared, the output one in the low bits and the input one 16 bits
    // higher, before BOTHER is put in each. BOTHER tells the kernel to take the plain numbers from
    // c_ispeed and c_ospeed.
    settings.c_cflag &= ~(kBaudMask | (kBaudMask << kInputBaudShift));
    settings.c_cflag |= kBaudOther | (kBaudOther << kInputBaudShift);
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    if (ioctl(m_fd, kSetTermios2, &settings) != 0) {
        DataPortTrace(u"TCSETS2 failed. errno = %d.\n", errno);
        return false;
    }
    return true;
}

bool PDataPortRs232Posix::Configure(uint32_t baud, uint8_t, uint8_t parity, uint8_t, uint8_t)
{
    if (m_fd < 0)
        return false;
    if (baud == 0) {
        // Rate 0 would hang the line up instead of setting it.
        DataPortTrace(u"Invalid baud rate %u.\n", baud);
        return false;
    }
    termios settings;
    if (tcgetattr(m_fd, &settings) != 0) {
        DataPortTrace(u"tcgetattr() failed. errno = %d.\n", errno);
        return false;
    }
    // Every translation and software flow control is switched off; with IXON left on, for example,
    // the data bytes 0x11 and 0x13 would be taken as start and stop signals.
    settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                          IXOFF | IXANY | INPCK | IGNPAR);
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    // CMSPAR turns the parity bit into a constant: with PARODD it is always 1 (mark), without it
    // always 0 (space). ParityNone and unknown codes fall to the default and leave parity off.
    switch (parity) {
    case ParityEven:
        settings.c_cflag |= PARENB;
        break;
    case ParityMark:
        settings.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case ParityOdd:
        settings.c_cflag |= PARENB | PARODD;
        break;
    case ParitySpace:
        settings.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // Received parity is checked only when parity is in use. As IGNPAR and PARMRK are cleared
    // above, a byte that fails the check is read as 0.
    if (settings.c_cflag & PARENB)
        settings.c_iflag |= INPCK;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    speed_t code;
    bool standard = FindStandardRate(baud, code);
    // For a rate outside the table the old speed stays in settings and is replaced by
    // SetCustomRate after the tcsetattr.
    if (standard) {
        cfsetispeed(&settings, code);
        cfsetospeed(&settings, code);
    }
    if (tcsetattr(m_fd, TCSANOW, &settings) != 0) {
        DataPortTrace(u"tcsetattr() failed. errno = %d.\n", errno);
        return false;
    }
    if (!standard && !SetCustomRate(baud))
        return false;
    // Modem lines up, as adapters powered from DTR/RTS expect; a pseudo-terminal has none.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(m_fd, TIOCMBIS, &lines);
    return true;
}

bool PDataPortRs232Posix::WaitForInput(uint32_t timeoutMs)
{
    // The read time-out bounds the wait for the first byte; bytes already there return at once.
    int result = PollFd(m_fd, POLLIN, ClampPollMs(timeoutMs));
    if (result < 0) {
        DataPortTrace(u"poll() failed. errno = %d.\n", errno);
        return false;
    }
    // A hang-up or error event also counts as ready; the read that follows then finds out what
    // happened.
    return result != 0;
}

bool PDataPortRs232Posix::ReadSome(uint8_t *buffer, uint32_t maxCount, uint32_t &count)
{
    count = 0;
    for (;;) {
        ssize_t n = read(m_fd, buffer, maxCount);
        if (n > 0) {
            count = static_cast<uint32_t>(n);
            return true;
        }
        // With VMIN and VTIME at 0, a read of 0 bytes means that nothing is there, so it is
        // reported as no data and not traced.
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            DataPortTrace(u"read() failed. errno = %d.\n", errno);
        return false;
    }
}

// Loops until the driver has taken everything: if 64 of 100 bytes are accepted, the next write
// starts at offset 64 with 36 left. One stopwatch covers the whole call, not each wait. On failure
// some bytes may already have gone out, and the caller is not told how many. A count of 0 succeeds
// at once.
bool PDataPortRs232Posix::WriteAll(const uint8_t *buffer, uint32_t count)
{
    PStopwatch stopwatch;
    stopwatch.Start();
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = write(m_fd, buffer + done, count - done);
        if (n > 0) {
            done += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            DataPortTrace(u"write() failed. errno = %d.\n", errno);
            return false;
        }
        // The driver's queue is full: wait for room, within 50 ms unless plain I/O was asked.
        int waitMs = -1;
        if (AsyncEnabled()) {
            uint32_t remaining = stopwatch.GetRemaining(kGuardMs);
            if (remaining == 0) {
                DataPortTrace(u"write() timeout.\n");
                return false;
            }
            waitMs = static_cast<int>(remaining);
        }
        if (PollFd(m_fd, POLLOUT, waitMs) < 0) {
            DataPortTrace(u"poll() failed. errno = %d.\n", errno);
            return false;
        }
    }
    return true;
}

// The unread bytes lie from m_inPosition up to m_inLength; taking the last one resets the buffer
// for the next chunk.
bool PDataPortRs232Posix::TakeBuffered(uint8_t &out)
{
    if (m_inPosition >= m_inLength)
        return false;
    out = m_inBuffer[m_inPosition++];
    if (m_inPosition == m_inLength)
        DropBuffered();
    return true;
}

// If five bytes are waiting, the first call reads all five and returns one, and the next four
// calls need no system call. A new chunk is read only once the buffer is empty, so no unread byte
// is overwritten.
bool PDataPortRs232Posix::ReadByteImpl(uint8_t &out, uint32_t timeoutMs)
{
    if (m_fd < 0)
        return false;
    if (TakeBuffered(out))
        return true;
    if (!WaitForInput(timeoutMs))
        return false;
    uint32_t count = 0;
    if (!ReadSome(m_inBuffer, sizeof m_inBuffer, count) || count == 0)
        return false;
    m_inPosition = 0;
    m_inLength = count;
    return TakeBuffered(out);
}

bool PDataPortRs232Posix::ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                                        uint32_t timeoutMs)
{
    count = 0;
    if (m_fd < 0 || maxCount == 0)
        return false;
    // Bytes read ahead by ReadByteImpl are older than those in the driver and must come first. The
    // count is tested before a byte is taken, so none is lost when the caller's buffer is full.
    while (count < maxCount && TakeBuffered(buffer[count]))
        ++count;
    // Returns just these without waiting for more: with 3 bytes buffered and room for 10, count is
    // 3.
    if (count > 0)
        return true;
    if (!WaitForInput(timeoutMs))
        return false;
    return ReadSome(buffer, maxCount, count);
}

bool PDataPortRs232Posix::WriteByteImpl(uint8_t byte)
{
    return m_fd >= 0 && WriteAll(&byte, 1);
}

bool PDataPortRs232Posix::WriteBytesImpl(const uint8_t *buffer, uint32_t count)
{
    return m_fd >= 0 && WriteAll(buffer, count);
}

void PDataPortRs232Posix::FlushImpl()
{
    // Bytes already read ahead are out of tcflush's reach, so they are dropped separately.
    DropBuffered();
    if (m_fd >= 0)
        tcflush(m_fd, TCIOFLUSH);
}

// Only ttyS nodes are probed by opening them, and only when includeStandardPorts is set; USB, ACM
// and rfcomm nodes are listed by name alone. If /dev cannot be read the list is empty.
PArrayString PDataPortRs232Posix::EnumValidPorts(bool includeStandardPorts)
{
    DataPortTrace(u"PDataPortRs232Posix::EnumValidPorts()");
    PArrayString ports;
    DIR *folder = opendir("/dev");
    if (!folder)
        return ports;
    while (dirent *entry = readdir(folder)) {
        const char *name = entry->d_name;
        PStringA path = PStringA::Format("/dev/%s", name);
        if (NameHasNumberedPrefix(name, "ttyS")) {
            if (includeStandardPorts && SerialPortAnswers(path.c_str()))
                ports.Add(Utf8ToWideString(name));
        } else if (NameHasNumberedPrefix(name, "ttyUSB") || NameHasNumberedPrefix(name, "ttyACM")) {
            ports.Add(Utf8ToWideString(name));
        } else if (NameHasNumberedPrefix(name, "rfcomm")) {
            // Only a path reaches the factory's serial branch for these.
            ports.Add(Utf8ToWideString(path.c_str()));
        }
    }
    closedir(folder);
    return ports;
}
