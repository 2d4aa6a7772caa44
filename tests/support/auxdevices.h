#pragma once
// Simulated aux-input devices: the frame builders of each device family and two stand-ins that
// send them the way the devices do.
//
//   testsupport::StreamDevice device;                    // a pseudo-terminal, deaf to the host
//   device.SetBaud(19200);
//   device.SetLineTimeModel(true);                       // bytes take their time on the line
//   device.SetBursts({testsupport::TechEdgeFrame20(0x2000, 0, 0, 0)}, true);   // again and again
//   device.SetGapMs(10);
//   ASSERT_TRUE(device.Start());
//   ... PDataPort::Create(device.Path()) ...
//
//   testsupport::ProceiverUdpPeer peer;                  // 127.0.0.1, port 0
//   ASSERT_TRUE(peer.Start());
//   SetObdiiProceiverWifiUrl(peer.Url());                // the "WIFI" port name reaches it
//
// Real devices are rough: builders take the values as the device codes them, and tests add noise,
// bad sums and sync slips to the bursts themselves.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ptydevice.h"

namespace testsupport {

// ---------------------------------------------------------------- frame builders
// The value's bits spread over the bits of the mask, lowest first (the inverse of a mask read).
uint16_t SpreadBits(uint32_t value, uint16_t mask);
std::string Words(const std::vector<uint16_t> &words);  // big-endian

struct Lm1Values {
    uint32_t function = 0;
    uint32_t afrMultiplier = 147;
    uint32_t lambdaWord = 500;
    uint32_t batteryDivider = 0;
    uint32_t batteryWord = 0;
    uint32_t aux[5] = {};
    bool recording = false;
};
// An LM-1 block (8 words); header: word 0 carries bit 15 (the LM-1's own packet, or an LM-1 in a
// chain).
std::vector<uint16_t> Lm1Block(const Lm1Values &values);
// An LC-1 block (2 words).
std::vector<uint16_t> Lc1Block(uint32_t function, uint32_t afrMultiplier, uint32_t lambdaWord);
// A serial protocol 2 packet: the header word for the data words, then the words.
std::string MtsPacket(const std::vector<uint16_t> &dataWords);
// The 16-byte packet of a lone LM-1.
std::string Lm1Packet(const Lm1Values &values);

// TechEdge frames with a right sum (the last byte balances it) unless badSum.
std::string TechEdgeFrame15(uint16_t sensorWord, uint16_t user1, uint16_t user2,
                            bool badSum = false);
std::string TechEdgeFrame20(uint16_t lambdaWord, uint16_t user1, uint16_t user2, uint16_t user3,
                            bool badSum = false);

struct ZeitronixValues {
    uint8_t afr = 147;
    uint16_t egt = 700;
    uint16_t rpm = 2295;
    uint16_t map = 100;
    uint8_t tps = 20;
    uint8_t user1 = 51;
    bool withUser2 = false;
    uint16_t user2 = 0;
    uint8_t user2Format = 0;
};
std::string ZeitronixFrame(const ZeitronixValues &values);

struct PlxRecord {
    uint16_t address;
    uint8_t instance;
    uint16_t data;
};
// Start byte, records, stop byte.
std::string PlxFrame(const std::vector<PlxRecord> &records);
// The preamble of a fast download: AA 55 AA 55 FF and the sensor count.
std::string PlxFastDownloadPreamble(uint8_t sensorCount);

// ---------------------------------------------------------------- devices
// A device that only talks: it sends its bursts on the line, each in pieces with pauses between
// them, and pays no attention to the host (what the host writes is dropped).
class StreamDevice : public PtyDevice {
public:
    explicit StreamDevice(Link link = Link::Pty);
    ~StreamDevice() override;

    // The bursts to send in order; with repeat, from the first again after the last.
    void SetBursts(const std::vector<std::string> &bursts, bool repeat);
    // Pause after each burst (default 5 ms).
    void SetGapMs(unsigned ms);
    // Each burst goes out in pieces of this many bytes with pieceGapMs between (0: whole).
    void SetPieces(size_t bytes, unsigned pieceGapMs);
    // Wait until the host's line rate matches the device's before sending (a logger whose
    // download the user starts once the host is set up).
    void SetWaitForHostRate(bool on);
    size_t BurstsSent() const { return m_sent; }

protected:
    void OnByte(uint8_t) override {}
    // The device thread streams here until it stops; the host's bytes are never read.
    void OnPoll() override;

private:
    bool NextBurst(std::string &out);

    mutable std::mutex m_lock;
    std::vector<std::string> m_bursts;
    bool m_repeat = false;
    size_t m_next = 0;
    std::atomic<unsigned> m_gapMs{5};
    std::atomic<size_t> m_pieceBytes{0};
    std::atomic<unsigned> m_pieceGapMs{0};
    std::atomic<bool> m_waitForHostRate{false};
    std::atomic<size_t> m_sent{0};
};

// The Proceiver's side of its UDP link on 127.0.0.1: answers each "$HB#" with its frames (to the
// heartbeat's sender) and keeps every message it received.
class ProceiverUdpPeer {
public:
    ProceiverUdpPeer();
    ~ProceiverUdpPeer();
    ProceiverUdpPeer(const ProceiverUdpPeer &) = delete;
    ProceiverUdpPeer &operator=(const ProceiverUdpPeer &) = delete;

    bool Start();
    void Stop();
    uint16_t Port() const { return m_port; }
    std::string Url() const;  // "udp://127.0.0.1:<port>"
    // Sent as one datagram after each heartbeat.
    void SetFrames(const std::string &frames);
    std::vector<std::string> Messages() const;
    // Waits up to ms for `count` messages equal to text; true when they came.
    bool WaitForMessages(const std::string &text, size_t count, unsigned ms) const;

private:
    void Run();

    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::string m_frames;
    std::vector<std::string> m_messages;
};

} // namespace testsupport
