#pragma once
// The serial side every simulated device shares: a raw pseudo-terminal (or, for a device reached
// over the network, a loopback TCP port) served from a thread of the test process, with the line
// carrying bytes only as fast as the device's serial rate would.
//
// A device derives from PtyDevice, handles each received byte in OnByte() and answers with Send():
//
//   class EchoDevice : public testsupport::PtyDevice {
//   public:
//       ~EchoDevice() override { Stop(); }         // before the members OnByte uses go away
//   protected:
//       void OnByte(uint8_t byte) override { Send(std::string(1, static_cast<char>(byte))); }
//   };
//
//   EchoDevice device;
//   device.SetBaud(9600);
//   ASSERT_TRUE(device.Start());
//   int fd = open(device.Path().c_str(), O_RDWR | O_NOCTTY);
//
// Threads: the public setters may be called from any thread at any time, before or after Start();
// everything under "device thread" is for OnByte() and the other hooks only.
//
// The rate check: a real device at one rate does not understand a host at another. When the check
// is on (the default) and the rate the other side set on the pseudo-terminal differs from Baud() by
// more than 3%, received bytes do not reach OnByte() (OnNoise() gets their count) and every byte
// the device sends arrives as noise (0xFE). The other side's rate is read through the kernel's
// termios2 on the master side, so standard and custom rates both count.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class PtyDevice {
public:
    enum class Link { Pty, Tcp };

    explicit PtyDevice(Link link = Link::Pty);
    // Stops serving. A derived class must call Stop() in its own destructor: the serving thread
    // calls its hooks, which must not outlive its members.
    virtual ~PtyDevice();
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;

    // Opens the pseudo-terminal (raw, at Baud()) or the listening socket (127.0.0.1, port 0) and
    // starts the serving thread. True when already serving.
    bool Start();
    // Ends the serving thread (joins it) and closes the link; Start() may open a fresh one.
    void Stop();
    bool Running() const;

    std::string Path() const;  // the pseudo-terminal's slave path ("/dev/pts/N")
    uint16_t Port() const;     // the TCP port
    bool LinkDropped() const;  // DropLink() closed the pseudo-terminal

    // The device's serial rate (default 38400): the line-time model and the rate check use it.
    void SetBaud(unsigned rate);
    unsigned Baud() const;
    // Delay every chunk Send() writes by its bytes x 10 / baud seconds, as the serial line would.
    // Off by default.
    void SetLineTimeModel(bool on);
    // Compare the other side's rate with Baud() (see above). On by default; pseudo-terminal only.
    void SetCheckHostBaud(bool on);

    // The rate the other side set on the pseudo-terminal; 0 when it cannot be told.
    unsigned HostRate() const;
    // The other side's rate differs from Baud() while the check is on.
    bool HostMismatch() const;
    // Two serial rates close enough (within 3%) for the bytes to get through.
    static bool RatesMatch(unsigned a, unsigned b);
    static constexpr char kNoise = static_cast<char>(0xFE);  // what a byte at the wrong rate becomes

protected:
    // ---- hooks, called on the device thread
    // One byte the other side sent, while the device is idle. It may read further bytes itself
    // (ReadByte, TakeByte) and take as long as it likes; Stopping() says when to give up.
    virtual void OnByte(uint8_t byte) = 0;
    // `count` bytes arrived at the wrong rate and were not understood. Default: ignored.
    virtual void OnNoise(size_t count);
    // Called each time the thread looks at the link, before and after waiting for it: the place to
    // take up settings the test changed, so that a setter called before the other side wrote
    // counts for what it wrote.
    virtual void OnPoll() {}
    // A TCP client connected, went away or was dropped: a half-received line is gone.
    virtual void OnLinkReset() {}

    // ---- device thread
    enum class Pumped { Ready, Stopped };
    // Waits up to `ms` (-1: without limit) for the link and queues what arrived; Stopped once
    // Stop() was called or the link was dropped.
    Pumped Pump(int ms);
    // The next received byte within `ms`; -1 when none came (or the device is stopping).
    int ReadByte(unsigned ms);
    // The next byte already received, without waiting; -1 when there is none.
    int TakeByte();
    bool HasInput() const { return !m_input.empty(); }
    void DiscardInput() { m_input.clear(); }
    // Writes bytes to the link: paced by the line-time model when `paced`, turned into noise when
    // the rates differ. Gives up quietly when the link is gone. `beforeWrite`, when given, runs
    // once the line would carry the bytes, just before the other side can read them.
    void Send(const std::string &bytes, bool paced = true,
              const std::function<void()> &beforeWrite = nullptr);
    // While output is held, what Send() writes is gathered and goes to the link in one write at
    // the next wait for input with time (Pump, ReadByte), sleep or release: the other side is
    // woken once for an answer of several lines, not once a line. The line-time model paces the
    // gathered bytes as one chunk; each `beforeWrite` runs just before that write.
    void HoldOutput();
    void ReleaseOutput();
    // Sleeps `ms` (cut short by Stop()); the line is idle meanwhile.
    void SleepMs(int ms);
    // The line had nothing to carry until `until` (or now): pacing starts from there.
    void MarkLineIdle(std::chrono::steady_clock::time_point until);
    void MarkLineIdle();
    // Closes the link as a device that loses power or a cable that is pulled: the pseudo-terminal
    // goes away (and the thread ends), a TCP client is disconnected.
    void DropLink();
    bool Stopping() const { return m_stop || m_dropped; }
    Link LinkKind() const { return m_link; }

private:
    void Run();
    bool Open();
    bool OpenPty();
    bool OpenTcp();
    void CloseAll();
    void Wake();
    int LinkFd() const;
    void WaitForLine(size_t byteCount);
    // Writes bytes to the link as they are, giving up quietly when the link is gone.
    void WriteToLink(const std::string &data);
    // Writes what the hold gathered.
    void FlushHeld();

    const Link m_link;
    mutable std::mutex m_mutex;  // m_path, m_port
    std::string m_path;
    uint16_t m_port = 0;
    std::atomic<unsigned> m_baud{38400};
    std::atomic<bool> m_lineTime{false};
    std::atomic<bool> m_checkHostBaud{true};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_dropped{false};
    std::thread m_thread;

    // Owned by the device thread (and by Start/Stop while it does not run).
    int m_masterFd = -1;
    int m_slaveFd = -1;
    int m_listenFd = -1;
    int m_clientFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::deque<uint8_t> m_input;
    bool m_holding = false;
    std::string m_held;
    bool m_heldPaced = false;
    std::vector<std::function<void()>> m_heldBeforeWrite;
    // When the simulated line finishes the bytes written so far; see WaitForLine.
    std::chrono::steady_clock::time_point m_lineFreeAt{};
};

} // namespace testsupport
