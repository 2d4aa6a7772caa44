#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "base/core/parraystring.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportrs232posix.h"
#include "base/text/pstring.h"
#include "tracecapture.h"

namespace {

std::u16string Text(const PString &s)
{
    return std::u16string(s.c_str(), s.GetLength());
}

// The kernel's termios2, to read back rates that have no termios constant.
struct KernelTermios2 {
    tcflag_t c_iflag, c_oflag, c_cflag, c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed, c_ospeed;
};

// A pseudo-terminal: the port opens the slave by its path, the test plays the device on the
// master and reads the line settings back from its own slave descriptor.
class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[128] = {};
        ASSERT_EQ(openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        m_path = name;
        m_port.reset(static_cast<PDataPortRs232 *>(PDataPort::Create(U16(m_path).c_str(), 0)));
        ASSERT_NE(m_port, nullptr);
    }
    void TearDown() override
    {
        m_port.reset();
        if (m_master >= 0)
            close(m_master);
        close(m_slave);
    }

    termios Settings() const
    {
        termios t = {};
        EXPECT_EQ(tcgetattr(m_slave, &t), 0);
        return t;
    }

    std::string ReadFromMaster(size_t want)
    {
        std::string out;
        while (out.size() < want) {
            pollfd entry = {m_master, POLLIN, 0};
            if (poll(&entry, 1, 10000) != 1)
                break;
            char buffer[256];
            ssize_t n = read(m_master, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

    void WriteToMaster(const std::string &bytes)
    {
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::unique_ptr<PDataPortRs232> m_port;
};

} // namespace

TEST(SerialPathTest, IdentifiersToDevicePaths)
{
    struct Case {
        const char16_t *identifier;
        const char16_t *path; // null: refused
    } cases[] = {
        {u"COM1", u"/dev/ttyS0"},
        {u"com12", u"/dev/ttyS11"},
        {u"COM", nullptr},
        {u"COM0", nullptr},
        {u"COMx", nullptr},
        {u"COM-1", nullptr},
        {u"ttyUSB0", u"/dev/ttyUSB0"},
        {u"ttyACM3", u"/dev/ttyACM3"},
        {u"cu.usbserial", u"/dev/cu.usbserial"},
        {u"tty/../../etc/passwd", nullptr},
        {u"/dev/pts/3", u"/dev/pts/3"},
        {u"/dev/../etc/passwd", nullptr},
        {u"/dev/pts/..", nullptr},
        {u"", nullptr},
    };
    for (const Case &c : cases) {
        PString path;
        bool ok = PDataPortRs232Posix::GetDevicePath(c.identifier, path);
        std::string label(c.identifier, c.identifier + WideLength(c.identifier));
        EXPECT_EQ(ok, c.path != nullptr) << label;
        if (c.path) {
            EXPECT_EQ(Text(path), std::u16string(c.path)) << label;
        }
    }
    PString path;
    std::u16string tooLong = u"ttyS" + std::u16string(300, u'9');
    EXPECT_FALSE(PDataPortRs232Posix::GetDevicePath(tooLong.c_str(), path));
}

TEST(SerialOpenTest, DevicesThatAreNotSerialLines)
{
    struct Case {
        const char *name;
        const char16_t *trace;
    } cases[] = {
        {"/dev/null", u"is not a terminal device"},
        {"/dev/nonexistent-serial-port", u"open(\"/dev/nonexistent-serial-port\") failed."},
        {"COM", u"does not name a serial device"},
    };
    for (const Case &c : cases) {
        TraceCapture trace;
        std::unique_ptr<PDataPortRs232> port(PDataPortRs232::Create(U16(c.name).c_str(), 0));
        EXPECT_EQ(port, nullptr) << c.name;
        EXPECT_TRUE(trace.Contains(c.trace)) << c.name << "\n" << trace.Dump();
    }
    TraceCapture trace;
    PDataPortRs232Posix port(0);
    EXPECT_FALSE(port.Open(u""));
    EXPECT_TRUE(trace.HasLine(u"Port identifier is empty! Returning FALSE...\n"));
}

TEST_F(SerialPortTest, NameUrlAndSecondOpen)
{
    EXPECT_EQ(m_port->GetType(), 1);
    EXPECT_EQ(std::u16string(m_port->GetName()), U16(m_path));
    EXPECT_EQ(Text(m_port->GetUrl()), U16(m_path));
    // Raw from the start: no echo, no line editing, binary bytes untouched.
    termios t = Settings();
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);

    TraceCapture trace;
    EXPECT_FALSE(m_port->Open(U16(m_path).c_str()));
    EXPECT_TRUE(trace.Contains(u"Must be already open")) << trace.Dump();
    // The open line still works.
    ASSERT_TRUE(m_port->WriteByte('k'));
    EXPECT_EQ(ReadFromMaster(1), "k");
    EXPECT_TRUE(m_port->Close());
    EXPECT_TRUE(m_port->Close());
    EXPECT_TRUE(m_port->Open(U16(m_path).c_str())) << "a closed port opens again";
}

TEST_F(SerialPortTest, LineSettingsReadBackFromTheDevice)
{
    struct Case {
        uint8_t parity;
        tcflag_t cflag; // of PARODD | CMSPAR
        bool checking;  // parity enabled and checked
    } cases[] = {
        {0, 0, true},
        {1, PARODD | CMSPAR, true},
        {2, 0, false},
        {3, PARODD, true},
        {4, CMSPAR, true},
        {9, 0, false},
    };
    for (const Case &c : cases) {
        // Data bits 7 and stop-bit code 2 are not consulted: the line is always 8 bits, 1 stop.
        ASSERT_TRUE(m_port->Configure(19200, 7, c.parity, 2, 0));
        termios t = Settings();
        // A pseudo-terminal drops PARENB (and keeps CS8) whatever is asked; the rest of the
        // parity choice, and input checking, read back as set.
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.cflag) << "parity " << int(c.parity);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.checking) << "parity " << int(c.parity);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
        EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
    }
    ASSERT_TRUE(m_port->Configure(9600, 8, 2, 0, 1));
    EXPECT_EQ(cfgetospeed(&static_cast<const termios &>(Settings())), static_cast<speed_t>(B9600));
    EXPECT_FALSE(m_port->Configure(0, 8, 2, 0, 0)) << "rate 0 would hang the line up";
}

TEST_F(SerialPortTest, NonStandardRateGoesThroughTermios2)
{
    ASSERT_TRUE(m_port->Configure(150000, 8, 0, 0, 0));
    KernelTermios2 t2 = {};
    ASSERT_EQ(ioctl(m_slave, _IOR('T', 0x2A, KernelTermios2), &t2), 0);
    EXPECT_EQ(t2.c_ospeed, 150000u);
    EXPECT_EQ(t2.c_ispeed, 150000u);
    EXPECT_EQ(t2.c_cflag & 0010017, 0010000u) << "BOTHER";
    // And back to a standard rate.
    ASSERT_TRUE(m_port->Configure(38400, 8, 2, 0, 0));
    termios t = Settings();
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));
}

TEST_F(SerialPortTest, BytesBothWaysWithTraces)
{
    ASSERT_TRUE(m_port->Configure(115200, 8, 2, 0, 0));
    TraceCapture trace;
    const uint8_t bytes[] = {0x00, 0x7F, 0x80, 0xFF, '\r', '\n', 'A'};
    ASSERT_TRUE(m_port->WriteBytes(bytes, sizeof(bytes)));
    EXPECT_EQ(ReadFromMaster(sizeof(bytes)),
              std::string(reinterpret_cast<const char *>(bytes), sizeof(bytes)));
    std::u16string name = U16(m_path);
    EXPECT_TRUE(trace.HasLine(name + u": SENT: BUF: 0x00 0x7F 0x80 0xFF 0x0D 0x0A 0x41 "
                                     u"[.\x7f....A] 7 bytes total\n\n"))
        << trace.Dump();

    WriteToMaster(std::string("\x01OK\r>", 5));
    uint8_t byte = 0;
    ASSERT_TRUE(m_port->ReadByte(byte, 10000));
    EXPECT_EQ(byte, 0x01);
    EXPECT_TRUE(trace.HasLine(name + u": RECV: 0x01\n"));
    uint8_t buffer[64];
    uint32_t count = 0;
    std::string got;
    while (got.size() < 4 && m_port->ReadBytes(buffer, sizeof(buffer), count, 10000))
        got.append(reinterpret_cast<char *>(buffer), count);
    EXPECT_EQ(got, "OK\r>");
}

TEST_F(SerialPortTest, ReadsTimeOutWithoutData)
{
    uint8_t byte;
    uint8_t buffer[8];
    uint32_t count = 5;
    EXPECT_FALSE(m_port->ReadByte(byte, 0));
    EXPECT_FALSE(m_port->ReadByte(byte, 200));
    EXPECT_FALSE(m_port->ReadBytes(buffer, sizeof(buffer), count, 30));
    EXPECT_EQ(count, 0u);
    WriteToMaster("z");
    ASSERT_TRUE(m_port->ReadByte(byte, 10000));
    EXPECT_EQ(byte, 'z');
}

TEST_F(SerialPortTest, FlushDiscardsPendingInput)
{
    WriteToMaster("stale bytes");
    // Make sure they reached the port's side before purging.
    pollfd entry = {m_slave, POLLIN, 0};
    ASSERT_EQ(poll(&entry, 1, 10000), 1);
    {
        TraceCapture trace;
        m_port->Flush();
        EXPECT_TRUE(trace.HasLine(U16(m_path) + u": Flushing data port...\n"));
    }
    uint8_t byte;
    EXPECT_FALSE(m_port->ReadByte(byte, 0));
    WriteToMaster("n");
    ASSERT_TRUE(m_port->ReadByte(byte, 10000));
    EXPECT_EQ(byte, 'n');

    // Bytes the port has already taken from the line but not handed out go as well.
    WriteToMaster("xyz");
    ASSERT_TRUE(m_port->ReadByte(byte, 10000));
    EXPECT_EQ(byte, 'x');
    m_port->Flush();
    EXPECT_FALSE(m_port->ReadByte(byte, 0));
}

TEST_F(SerialPortTest, PeerThatClosesFailsReadsAndWrites)
{
    close(m_master);
    m_master = -1;
    uint8_t byte;
    EXPECT_FALSE(m_port->ReadByte(byte, 1000));
    uint8_t buffer[4];
    uint32_t count = 0;
    EXPECT_FALSE(m_port->ReadBytes(buffer, sizeof(buffer), count, 1000));
    EXPECT_FALSE(m_port->WriteBytes(reinterpret_cast<const uint8_t *>("abc"), 3));
}

TEST_F(SerialPortTest, PlainIoWhenAsyncIsDisabled)
{
    m_port.reset();
    TraceCapture trace;
    m_port.reset(static_cast<PDataPortRs232 *>(
        PDataPort::Create(U16(m_path).c_str(), PDataPort::FlagAsyncDisabled)));
    ASSERT_NE(m_port, nullptr);
    EXPECT_TRUE(trace.HasLine(u"WARNING: Asynchronous data port I/O has been disabled!"));
    ASSERT_TRUE(m_port->Configure(9600, 8, 2, 0, 0));
    ASSERT_TRUE(m_port->WriteBytes(reinterpret_cast<const uint8_t *>("ping"), 4));
    EXPECT_EQ(ReadFromMaster(4), "ping");
    WriteToMaster("pong");
    std::string got;
    uint8_t buffer[8];
    uint32_t count = 0;
    while (got.size() < 4 && m_port->ReadBytes(buffer, sizeof(buffer), count, 10000))
        got.append(reinterpret_cast<char *>(buffer), count);
    EXPECT_EQ(got, "pong");
    uint8_t byte;
    EXPECT_FALSE(m_port->ReadByte(byte, 0));
}

TEST_F(SerialPortTest, WriteGivesUpWhenTheLineNeverDrains)
{
    // Nobody reads the master: the queue fills and a write must fail within its wait.
    std::string block(4096, 'w');
    bool ok = true;
    for (int i = 0; i < 1000 && ok; ++i)
        ok = m_port->WriteBytes(reinterpret_cast<const uint8_t *>(block.data()),
                                static_cast<uint32_t>(block.size()));
    EXPECT_FALSE(ok);
}
