// The pseudo-terminal device base, driven through a small device over plain POSIX I/O.
#include "support/ptydevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const int kDeadlineMs = 5000;  // liveness only

// "Q" then one byte within 200 ms: answers "A" and the byte, or "T" when none came.
// "D" drops the link, "W" waits in the hook until the device is stopped; noise is answered "N".
class QueryDevice : public testsupport::PtyDevice {
public:
    ~QueryDevice() override { Stop(); }

    std::atomic<size_t> noise{0};
    std::atomic<bool> waiting{false};

protected:
    void OnByte(uint8_t byte) override
    {
        if (byte == 'Q') {
            int next = ReadByte(200);
            Send(next < 0 ? std::string("T") : "A" + std::string(1, static_cast<char>(next)));
        } else if (byte == 'D') {
            DropLink();
        } else if (byte == 'W') {
            waiting = true;
            while (!Stopping())
                SleepMs(10);
        }
    }

    void OnNoise(size_t count) override
    {
        noise += count;
        Send("N");
    }
};

class Host {
public:
    explicit Host(const std::string &path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~Host()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int Fd() const { return m_fd; }
    void Write(const std::string &bytes) { ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Up to `count` bytes within the deadline; stops early when the link closes.
    std::string Read(size_t count, int ms = kDeadlineMs)
    {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (text.size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd entry = {m_fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                break;
            char byte;
            if (read(m_fd, &byte, 1) != 1) {
                closed = true;
                break;
            }
            text += byte;
        }
        return text;
    }

    bool SetRate(speed_t code)
    {
        termios settings;
        if (tcgetattr(m_fd, &settings) != 0)
            return false;
        cfsetispeed(&settings, code);
        cfsetospeed(&settings, code);
        return tcsetattr(m_fd, TCSANOW, &settings) == 0;
    }

    bool closed = false;

private:
    int m_fd;
};

TEST(PtyDevice, ServesRawBytesAndReadsWithATimeOut)
{
    QueryDevice device;
    device.SetLineTimeModel(true);
    ASSERT_TRUE(device.Start());
    Host host(device.Path());
    ASSERT_GE(host.Fd(), 0);
    // Raw from the start: a carriage return is not turned into a line feed on either side.
    host.Write("Q\r");
    EXPECT_EQ(host.Read(2), "A\r");
    host.Write("Q");
    EXPECT_EQ(host.Read(1), "T");  // nothing followed within the device's wait
    host.Write("Qz");
    EXPECT_EQ(host.Read(2), "Az");  // and the device reads on normally
}

TEST(PtyDevice, HostAtAnotherRateSendsAndReadsNoise)
{
    QueryDevice device;
    device.SetBaud(115200);
    ASSERT_TRUE(device.Start());
    Host host(device.Path());
    ASSERT_TRUE(host.SetRate(B9600));
    EXPECT_EQ(device.HostRate(), 9600u);
    EXPECT_TRUE(device.HostMismatch());
    host.Write("Qx");
    // "Qx" never reaches the device as a query; its "N" (once or twice) arrives as noise.
    std::string got = host.Read(1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (device.noise < 2 && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    EXPECT_EQ(device.noise.load(), 2u);
    got += host.Read(1, 100);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got, std::string(got.size(), testsupport::PtyDevice::kNoise));

    ASSERT_TRUE(host.SetRate(B115200));
    EXPECT_FALSE(device.HostMismatch());
    host.Write("Qy");
    EXPECT_EQ(host.Read(2), "Ay");

    // With the check off, any rate is understood.
    device.SetCheckHostBaud(false);
    ASSERT_TRUE(host.SetRate(B9600));
    host.Write("Qw");
    EXPECT_EQ(host.Read(2), "Aw");
}

TEST(PtyDevice, DroppedLinkClosesThePseudoTerminal)
{
    QueryDevice device;
    ASSERT_TRUE(device.Start());
    Host host(device.Path());
    host.Write("D");
    host.Read(1);
    EXPECT_TRUE(host.closed);
    EXPECT_TRUE(device.LinkDropped());
    device.Stop();

    // A fresh start opens a fresh link.
    ASSERT_TRUE(device.Start());
    EXPECT_FALSE(device.LinkDropped());
    Host again(device.Path());
    again.Write("Qa");
    EXPECT_EQ(again.Read(2), "Aa");
}

TEST(PtyDevice, StopEndsAHookThatWaits)
{
    QueryDevice device;
    ASSERT_TRUE(device.Start());
    Host host(device.Path());
    host.Write("W");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!device.waiting && std::chrono::steady_clock::now() < deadline)
        usleep(1000);
    ASSERT_TRUE(device.waiting);
    device.Stop();  // returns: the hook saw Stopping()
    EXPECT_FALSE(device.Running());
}

} // namespace
