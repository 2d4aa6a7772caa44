// The simulated adapter, driven over its pseudo-terminal and its TCP port with plain POSIX I/O,
// as a driver would drive a real adapter.
#include "support/elmsim.h"

#include "support/drivepids.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using testsupport::ElmEcu;
using testsupport::ElmFault;
using testsupport::ElmIdentity;
using testsupport::ElmProtocol;
using testsupport::ElmSim;

namespace {

const int kDeadlineMs = 5000;  // liveness only: answers normally come within milliseconds

// One side of the link, as the driver holds it.
class Peer {
public:
    // Takes ownership of the descriptor. A negative one is accepted and stands for a link that
    // could not be opened, so callers check Fd() before they use the peer.
    explicit Peer(int fd) : m_fd(fd) {}
    ~Peer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would hold the same descriptor and close it a second time. Without copying or moving,
    // a peer that has to be handed on lives behind a unique_ptr, which is why Open returns one.
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    // The result is never a null pointer: a failed open or connect gives a Peer whose Fd() is -1.
    // The tests therefore assert Fd() >= 0 right after opening, and without that check the first
    // read or write would be the one to fail.
    static std::unique_ptr<Peer> Open(const ElmSim &sim, ElmSim::Link link)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling
        // terminal, and O_CLOEXEC keeps child processes from inheriting the link and holding it
        // open.
        if (link == ElmSim::Link::Pty)
            return std::make_unique<Peer>(open(sim.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(sim.Port());
        // A failed connect leaves a descriptor that is of no use, so it is closed here and
        // replaced by -1, the same mark a failed open() gives on the other link.
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close(fd);
            fd = -1;
        }
        return std::make_unique<Peer>(fd);
    }

    int Fd() const { return m_fd; }

    bool Write(const std::string &bytes)
    {
        // A short write counts as failure and is not continued. The commands are a few bytes long,
        // so they normally go out in one piece.
        return write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Reads until what was read ends with `end`, the link closes or the deadline passes.
    std::string ReadUntil(const std::string &end, int ms = kDeadlineMs)
    {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Compares only the tail of the text. The length test has to come first: both sizes are
        // unsigned, so with no text yet and an end of ">" the subtraction 0 - 1 would wrap to a
        // huge offset and compare() would throw.
        while (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0) {
            // The time left is worked out afresh for each byte, so `ms` limits the whole read and
            // not each gap between bytes. The cast drops fractions, so less than one millisecond
            // left already counts as over.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd entry = {m_fd, POLLIN, 0};
            // A time-out (0) and a poll error (-1) both end the read with whatever has arrived.
            // Neither marks the link as closed, so a caller can tell silence from a dropped link
            // through Closed().
            if (poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                break;
            char byte;
            // Reading one byte at a time leaves everything after `end` in the kernel for the next
            // call; the rate-switch test relies on that when it reads an answer line by line. End
            // of file on a socket and the error a pseudo-terminal gives after its other side has
            // gone both land here.
            if (read(m_fd, &byte, 1) != 1) {
                m_closed = true;
                break;
            }
            text += byte;
        }
        return text;
    }

    // Everything that arrives within `ms` (used only to show that nothing more comes).
    std::string ReadFor(int ms) { return ReadUntil(std::string(1, '\0') + "never", ms); }

    // A command and the whole answer up to the prompt.
    std::string Command(const std::string &command)
    {
        // The result of the write is not checked; a command that did not go out shows up as an
        // empty or incomplete answer once the deadline has passed. The carriage return is what
        // ends a command.
        Write(command + "\r");
        return ReadUntil(">");
    }

    // The answer without the echo, for a series of commands.
    std::string Answer(const std::string &command)
    {
        std::string text = Command(command);
        std::string echo = command + "\r";
        // The echo is removed only if it is really there, so the same call works with echo on and
        // off. ATE0 itself is still echoed: "ATE0\rOK\r\r>" becomes "OK\r\r>", which is what most
        // tests assert as their first step.
        if (text.compare(0, echo.size(), echo) == 0)
            text.erase(0, echo.size());
        return text;
    }

    bool Closed() const { return m_closed; }

    bool SetRate(speed_t code)
    {
        // Reads the current settings and changes only the two speeds. A socket is not a terminal,
        // so tcgetattr fails there and the result is false; tests that run on both links call this
        // for the pseudo-terminal only.
        termios settings;
        if (tcgetattr(m_fd, &settings) != 0)
            return false;
        cfsetispeed(&settings, code);
        cfsetospeed(&settings, code);
        return tcsetattr(m_fd, TCSANOW, &settings) == 0;
    }

private:
    int m_fd;
    // Set when a read finds the link gone and never cleared again. It stays false after a mere
    // time-out.
    bool m_closed = false;
};

// Runs each of its tests once over the pseudo-terminal and once over TCP. Every test gets a new
// simulator and a new peer, so echo, protocol, faults and tables never carry over from one test to
// the next.
class ElmSimLinkTest : public testing::TestWithParam<ElmSim::Link> {
protected:
    void SetUp() override
    {
        // The simulator has to be running before the peer opens, because Open uses the path or the
        // port it offers. A failed ASSERT in SetUp makes googletest skip the test body, so the
        // bodies may use peer() and sim() without checking the pointers.
        m_sim = std::make_unique<ElmSim>(GetParam());
        ASSERT_TRUE(m_sim->Start());
        m_peer = Peer::Open(*m_sim, GetParam());
        ASSERT_GE(m_peer->Fd(), 0);
    }

    Peer &peer() { return *m_peer; }
    ElmSim &sim() { return *m_sim; }

    // The order of these two members matters: they are destroyed in reverse, so the peer closes
    // its end while the simulator still exists.
    std::unique_ptr<ElmSim> m_sim;
    std::unique_ptr<Peer> m_peer;
};

// The last argument names the variants, so a failure reads Links/ElmSimLinkTest.Name/Pty or /Tcp
// and not a bare index.
INSTANTIATE_TEST_SUITE_P(Links, ElmSimLinkTest, testing::Values(ElmSim::Link::Pty, ElmSim::Link::Tcp),
                         [](const testing::TestParamInfo<ElmSim::Link> &info) {
                             return info.param == ElmSim::Link::Pty ? "Pty" : "Tcp";
                         });

// The answer to 0902 with headers off. 014 is the length in hexadecimal, 20 bytes: three leading
// bytes (49 02 01) and the 17 characters of the VIN. They are split 6 + 7 + 7 over the three
// numbered lines, so the last line is exactly full and shows no padding.
const std::string kVinLinesHeadersOff =
    "014\r"
    "0: 49 02 01 31 53 4D \r"
    "1: 56 48 32 37 58 41 42 \r"
    "2: 30 31 32 33 34 35 36 \r"
    "\r>";

TEST_P(ElmSimLinkTest, EchoesCommandsAndEndsEveryAnswerWithThePrompt)
{
    // The order of effects is the point of this sequence. ATE0 is still echoed because the echo
    // goes out before the command acts, while the OK of ATL1 already ends in "\r\n" and the OK of
    // ATL0 no longer does. "at  @1" shows that spaces and lower case make no difference.
    EXPECT_EQ(peer().Command("ATI"), "ATI\rELM327 v1.5\r\r>");
    EXPECT_EQ(peer().Command("ATE0"), "ATE0\rOK\r\r>");
    EXPECT_EQ(peer().Command("ATI"), "ELM327 v1.5\r\r>");
    EXPECT_EQ(peer().Command("ATL1"), "OK\r\n\r\n>");
    EXPECT_EQ(peer().Command("at  @1"), "OBDII to RS232 Interpreter\r\n\r\n>");
    EXPECT_EQ(peer().Command("ATL0"), "OK\r\r>");
    EXPECT_EQ(peer().Command("ATE1"), "OK\r\r>");
    // A full reset prints the banner and brings back the power-up settings.
    ASSERT_EQ(peer().Command("ATE0"), "ATE0\rOK\r\r>");
    // Echo is still off when ATZ arrives, so only the two line ends stand before the banner. The
    // ATI that follows is echoed again, which proves that the reset restored the setting.
    EXPECT_EQ(peer().Command("ATZ"), "\r\rELM327 v1.5\r\r>");
    EXPECT_EQ(peer().Command("ATI"), "ATI\rELM327 v1.5\r\r>");
    EXPECT_EQ(sim().State().resets, 1u);
}

TEST_P(ElmSimLinkTest, PrintsDataWithAndWithoutHeadersAndSpaces)
{
    struct Case {
        const char *setup;
        const char *request;
        const char *answer;
    };
    // The rows build on each other: each setup stays in force for the rows after it.
    // "7E804410C1AF8", for example, has its header because the ATH1 of the row before still holds.
    // Moving, adding or removing a row can change what later rows must expect. In "02010D" the
    // leading 02 is the length byte that the caller has to supply while auto-formatting is off.
    const Case cases[] = {
        {"", "010C", "41 0C 1A F8 \r\r>"},
        {"ATH1", "010C", "7E8 04 41 0C 1A F8 \r\r>"},
        {"ATS0", "010C", "7E804410C1AF8\r\r>"},
        {"ATH0", "010C", "410C1AF8\r\r>"},
        {"ATS1", "0105", "41 05 7B \r\r>"},
        {"ATCAF0", "02010D", "03 41 0D 32 00 00 00 00 \r03 41 0D 32 00 00 00 00 \r\r>"},
        {"", "010D", "NO DATA\r\r>"},  // without auto-formatting the PCI byte is the caller's
        {"ATH1", "02010D", "7E8 03 41 0D 32 00 00 00 00 \r7E9 03 41 0D 32 00 00 00 00 \r\r>"},
        {"ATCAF1", "03", "7E8 06 43 02 01 33 03 00 \r7E9 02 43 00 \r\r>"},
        {"ATSH7E1", "010D", "7E9 03 41 0D 32 \r\r>"},
        {"ATSH7E2", "010D", "NO DATA\r\r>"},
        {"ATSH7DF", "0111", "NO DATA\r\r>"},
        {"ATCRA7E9", "0100", "7E9 06 41 00 80 08 00 00 \r\r>"},
        {"ATAR", "010C", "7E8 04 41 0C 1A F8 \r\r>"},
        {"ATSP7", "010C", "NO DATA\r\r>"},  // the same bit rate, but no ECU on 29-bit ids
        {"ATSP8", "010D", "CAN ERROR\r\r>"},
    };
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    // With the protocol fixed there is no search, so no "SEARCHING..." line stands before the
    // first answer of the table.
    ASSERT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.request);
        // An empty setup must send nothing at all. A bare carriage return would repeat the
        // previous command and leave an answer that the next read would mistake for its own.
        if (*c.setup) {
            ASSERT_EQ(peer().Answer(c.setup), "OK\r\r>");
        }
        EXPECT_EQ(peer().Answer(c.request), c.answer);
    }
    // 29-bit ids: the header bytes and the priority byte make the request id.
    sim().SetVehicleProtocol(ElmProtocol::Can29Bit500);
    // These rows are cumulative too. Headers are still on from the table above. "DB 33 F1"
    // completes the priority byte 18 to the id 18 DB 33 F1, which the engine answers, and "DA 18
    // F1" reaches the second ECU alone. ATCP 17 then turns that id into 17 DA 18 F1, which nobody
    // listens to, until ATD restores the defaults.
    const Case extended[] = {
        {"ATSP7", "010C", "NO DATA\r\r>"},  // 18 00 07 DF from the 11-bit header: nobody
        {"ATSH DB 33 F1", "010C", "18 DA F1 10 04 41 0C 1A F8 \r\r>"},
        {"ATSH DA 18 F1", "010D", "18 DA F1 18 03 41 0D 32 \r\r>"},
        {"ATCP 17", "010D", "NO DATA\r\r>"},
        {"ATD", "0105", "41 05 7B \r\r>"},  // defaults: headers off, the stored protocol
    };
    for (const Case &c : extended) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.request);
        ASSERT_EQ(peer().Answer(c.setup), "OK\r\r>");
        EXPECT_EQ(peer().Answer(c.request), c.answer);
    }
}

TEST_P(ElmSimLinkTest, SegmentsTheVinIntoNumberedLinesOrRawFrames)
{
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    // The adapter starts in automatic mode, so the first request of a session searches for the
    // protocol and says so. Later requests use what was found and print no such line.
    EXPECT_EQ(peer().Answer("0902"), "SEARCHING...\r" + kVinLinesHeadersOff);
    EXPECT_EQ(peer().Answer("ATH1"), "OK\r\r>");
    // With headers on, the frames appear as sent. In 10 14 the 1 marks a first frame and 014 is
    // the length of 20 bytes; 21 and 22 are the consecutive frames one and two. The "014" line and
    // the "0:" numbering belong to the form without headers.
    EXPECT_EQ(peer().Answer("0902"),
              "7E8 10 14 49 02 01 31 53 4D \r"
              "7E8 21 56 48 32 37 58 41 42 \r"
              "7E8 22 30 31 32 33 34 35 36 \r"
              "\r>");
    // A payload that does not fill its last frame shows the padding byte there.
    sim().SetCanPadding(0xAA);
    // The length 0B means 11 bytes: six fit in the first frame and five in the second, which
    // leaves two of its seven places to show the padding byte AA.
    ASSERT_TRUE(sim().SetAnswer(0, "0904", "49 04 01 41 42 43 44 45 46 47 48"));
    EXPECT_EQ(peer().Answer("0904"),
              "7E8 10 0B 49 04 01 41 42 43 \r"
              "7E8 21 44 45 46 47 48 AA AA \r"
              "\r>");
    sim().SetVehicleProtocol(ElmProtocol::Can29Bit250);
    ASSERT_EQ(peer().Answer("ATSP9"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("0902"),
              "18 DA F1 10 10 14 49 02 01 31 53 4D \r"
              "18 DA F1 10 21 56 48 32 37 58 41 42 \r"
              "18 DA F1 10 22 30 31 32 33 34 35 36 \r"
              "\r>");
    // A protocol chosen with ATSP9 is reported as plain 9. One found by the automatic search
    // carries an A in front, as in A6.
    EXPECT_EQ(peer().Answer("ATDPN"), "9\r\r>");
}

TEST_P(ElmSimLinkTest, SeveralEcusAnswerAFunctionalRequestAndTheCountDigitLimitsThem)
{
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATH1"), "OK\r\r>");
    // In these bitmaps the top bit of the first byte stands for PID 01. The second ECU's 80 08 00
    // 00 therefore claims 01 and 0D, which is why it joins in the answer to 010D but not in the
    // one to 010C.
    const std::string both = "7E8 06 41 00 88 18 00 01 \r7E9 06 41 00 80 08 00 00 \r\r>";
    EXPECT_EQ(peer().Answer("0100"), "SEARCHING...\r" + both);
    EXPECT_EQ(peer().Answer("01002"), both);
    EXPECT_EQ(peer().Answer("01001"), "7E8 06 41 00 88 18 00 01 \r\r>");
    // The faster ECU comes first, and a count of one keeps only it.
    std::vector<ElmEcu> ecus = sim().Ecus();
    // The latencies now put the second ECU first. They are also chosen around the 20 ms time-out
    // set further down: 1 ms is within it and 40 ms is beyond it.
    ecus[0].latencyMs = 40;
    ecus[1].latencyMs = 1;
    sim().SetEcus(ecus);
    EXPECT_EQ(peer().Answer("0100"), "7E9 06 41 00 80 08 00 00 \r7E8 06 41 00 88 18 00 01 \r\r>");
    EXPECT_EQ(peer().Answer("01001"), "7E9 06 41 00 80 08 00 00 \r\r>");
    // An ECU slower than the adapter's time-out (ATST 05 = 20 ms) is not heard.
    ASSERT_EQ(peer().Answer("ATST05"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("0100"), "7E9 06 41 00 80 08 00 00 \r\r>");
    // Only the engine answers 010C, and its 40 ms exceed the time-out, so nothing at all is heard.
    EXPECT_EQ(peer().Answer("010C"), "NO DATA\r\r>");
}

TEST_P(ElmSimLinkTest, TableAnswersReplaceAndRemoveDefaults)
{
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    EXPECT_TRUE(sim().SetAnswer(0, "010C", "41 0C 0F A0"));
    EXPECT_TRUE(sim().SetAnswer(1, "010D", ""));
    EXPECT_TRUE(sim().SetAnswer(1, "22F190", "7F 22 11"));
    // There are only two ECUs, 0 and 1, so index 2 is refused. The next line is refused for its
    // odd number of digits, and the 41 0C 0F A0 read back below shows that a refused entry leaves
    // the earlier one in place.
    EXPECT_FALSE(sim().SetAnswer(2, "010C", "41 0C 00 00"));
    EXPECT_FALSE(sim().SetAnswer(0, "010C", "41 0C 0"));
    EXPECT_EQ(peer().Answer("010C"), "SEARCHING...\r41 0C 0F A0 \r\r>");
    // An empty answer removes the second ECU's entry for this request, so one line comes back
    // where the default gives two.
    EXPECT_EQ(peer().Answer("010D"), "41 0D 32 \r\r>");
    EXPECT_EQ(peer().Answer("22F190"), "7F 22 11 \r\r>");
}

TEST_P(ElmSimLinkTest, UnknownCommandsGetAQuestionMark)
{
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    // Each entry is wrong in its own way: an unknown name, an ST command on an adapter without
    // them, five header digits, a lone digit, a character that is not hexadecimal, a request of
    // eight bytes. The eight-digit ATSH18DB33F1 is refused by this default identity but accepted
    // by others, as the dialect test shows.
    for (const char *command : {"ATXYZ", "STI", "ATSH12345", "ATSH18DB33F1", "ATBRD 1A0", "ATSPX",
                                "0", "0G00", "0102030405060708", "ATCA1"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(peer().Answer(command), "?\r\r>");
    }
}

TEST_P(ElmSimLinkTest, ReportsProtocolVoltageAndSearchOutcomes)
{
    // The reading has one decimal, so 12.34 comes back as 12.3V.
    sim().SetBatteryVolts(12.34);
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATRV"), "12.3V\r\r>");
    // Before the first request nothing has been found yet, so the protocol is just AUTO. The
    // request that follows runs the search, after which the name and number of the protocol appear
    // as well.
    EXPECT_EQ(peer().Answer("ATDP"), "AUTO\r\r>");
    EXPECT_EQ(peer().Answer("0100"), "SEARCHING...\r41 00 88 18 00 01 \r41 00 80 08 00 00 \r\r>");
    EXPECT_EQ(peer().Answer("ATDP"), "AUTO, ISO 15765-4 (CAN 11/500)\r\r>");
    EXPECT_EQ(peer().Answer("ATDPN"), "A6\r\r>");
    // ATTP7 gives up the automatic mode here, since ATDPN now answers 7 without the A. The next
    // request therefore does not search again and finds nobody.
    EXPECT_EQ(peer().Answer("ATTP7"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATDPN"), "7\r\r>");
    EXPECT_EQ(peer().Answer("0100"), "NO DATA\r\r>");  // same bit rate, nobody on 29-bit ids
    // No vehicle at all.
    sim().SetVehicleProtocol(ElmProtocol::None);
    EXPECT_EQ(peer().Answer("ATSP0"), "OK\r\r>");
    // Without a vehicle the message depends on the mode: an automatic search ends in UNABLE TO
    // CONNECT, while a fixed CAN protocol reports CAN ERROR without searching.
    EXPECT_EQ(peer().Answer("0100"), "SEARCHING...\rUNABLE TO CONNECT\r\r>");
    EXPECT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("0100"), "CAN ERROR\r\r>");
}

TEST_P(ElmSimLinkTest, SpeaksLegacyProtocolsWithTheirHeadersAndCheckBytes)
{
    sim().SetVehicleProtocol(ElmProtocol::Iso9141);
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATSP4"), "OK\r\r>");
    // The vehicle speaks ISO 9141 and protocol 4 is not that, so the bus initialisation fails.
    // Protocol 3 succeeds and prints its BUS INIT line once, ahead of the first answer only.
    EXPECT_EQ(peer().Answer("010C"), "BUS INIT: ...ERROR\r\r>");
    EXPECT_EQ(peer().Answer("ATSP3"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("010C"), "BUS INIT: ...OK\r41 0C 1A F8 \r\r>");
    EXPECT_EQ(peer().Answer("010C"), "41 0C 1A F8 \r\r>");  // the bus stays initialised
    EXPECT_EQ(peer().Answer("ATH1"), "OK\r\r>");
    // 48+6B+10+41+0C+1A+F8 = 0x222: check byte 22.
    EXPECT_EQ(peer().Answer("010C"), "48 6B 10 41 0C 1A F8 22 \r\r>");
    EXPECT_EQ(peer().Answer("ATH0"), "OK\r\r>");
    // Legacy messages have room for exactly three codes and no count byte. The engine's two codes
    // are filled up with 00 00, and the second ECU, which has none, sends six zero bytes.
    EXPECT_EQ(peer().Answer("03"), "43 01 33 03 00 00 00 \r43 00 00 00 00 00 00 \r\r>");
    // Here the VIN travels in five messages of four bytes, each with its own number. Seventeen
    // characters need 4 x 4 + 1 places, so the first message holds one character behind three zero
    // bytes.
    EXPECT_EQ(peer().Answer("0902"),
              "49 02 01 00 00 00 31 \r49 02 02 53 4D 56 48 \r49 02 03 32 37 58 41 \r"
              "49 02 04 42 30 31 32 \r49 02 05 33 34 35 36 \r\r>");
    // A closed protocol needs a new init; a bypassed one does not.
    EXPECT_EQ(peer().Answer("ATPC"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATBI"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("010D"), "41 0D 32 \r41 0D 32 \r\r>");

    // J1850 ends its messages with a CRC.
    sim().SetVehicleProtocol(ElmProtocol::J1850Pwm);
    EXPECT_EQ(peer().Answer("ATSP1"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATH1"), "OK\r\r>");
    char crc[2][8];
    // The expected check bytes come from the same J1850Crc the test support offers, so this part
    // proves which bytes are covered, header included. That the function itself is right is pinned
    // by a known value in J1850CheckByteMatchesTheStandardRequest.
    snprintf(crc[0], sizeof crc[0], "%02X", testsupport::J1850Crc({0x41, 0x6B, 0x10, 0x41, 0x0D, 0x32}));
    snprintf(crc[1], sizeof crc[1], "%02X", testsupport::J1850Crc({0x41, 0x6B, 0x18, 0x41, 0x0D, 0x32}));
    EXPECT_EQ(peer().Answer("010D"), std::string("41 6B 10 41 0D 32 ") + crc[0] + " \r41 6B 18 41 0D 32 " +
                                         crc[1] + " \r\r>");
    // ISO 14230 puts the length into the format byte.
    sim().SetVehicleProtocol(ElmProtocol::Iso14230Fast);
    EXPECT_EQ(peer().Answer("ATSP5"), "OK\r\r>");
    // Format byte 83 is 80 plus the three data bytes. The sum 83+F1+10+41+0D+32 is 0x204, so the
    // check byte is 04; the second ECU's address 18 is 8 higher, which gives 0C. Headers are still
    // on from the J1850 part.
    EXPECT_EQ(peer().Answer("010D"), "BUS INIT: ...OK\r83 F1 10 41 0D 32 04 \r83 F1 18 41 0D 32 0C \r\r>");
}

TEST_P(ElmSimLinkTest, FaultsFireOnTheirCommandAndThenStop)
{
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATE1"), "OK\r\r>");  // echo on: some faults below garble it
    struct Case {
        ElmFault::Kind kind;
        const char *command;
        const char *text;
        std::string expected;  // what arrives up to the prompt (or within a short wait)
    };
    // An empty text for Reply is not the same as silence: the adapter still sends an empty line
    // and its prompt. Garbage goes between the echo and the real answer, which stays complete.
    const Case cases[] = {
        {ElmFault::Kind::Garbage, "010D", "#\x01@", "010D\r#\x01@41 0D 32 \r41 0D 32 \r\r>"},
        {ElmFault::Kind::BadEcho, "ATI", "", "XTI\rELM327 v1.5\r\r>"},
        {ElmFault::Kind::Reply, "0100", "BUS BUSY", "0100\rBUS BUSY\r\r>"},
        {ElmFault::Kind::Reply, "010C", "", "010C\r\r\r>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ElmFault fault;
        fault.kind = c.kind;
        fault.command = c.command;
        fault.text = c.text;
        sim().AddFault(fault);
        EXPECT_EQ(peer().Command(c.command), c.expected);
    }
    EXPECT_EQ(peer().Command("ATI"), "ATI\rELM327 v1.5\r\r>");  // each fired once

    // Half a line, then nothing; the adapter takes the next command normally.
    sim().AddFault({ElmFault::Kind::HalfLine, "0105", 1, ""});
    peer().Write("0105\r");
    // ReadFor always waits out its time while the link is open, because it looks for an ending
    // that does not arrive. Command would block here until the five-second deadline, since no
    // prompt comes.
    EXPECT_EQ(peer().ReadFor(200), "0105\r41 0");
    EXPECT_EQ(peer().Command("0105"), "0105\r41 05 7B \r\r>");
    // No prompt after the answer.
    sim().AddFault({ElmFault::Kind::NoPrompt, "0105", 1, ""});
    peer().Write("0105\r");
    // Compared with a normal answer, the empty line and the prompt are both missing.
    EXPECT_EQ(peer().ReadFor(200), "0105\r41 05 7B \r");
    // The answer at once, its prompt only later (never before its delay has passed).
    ElmFault late{ElmFault::Kind::LatePrompt, "ATI", 1, ""};
    // The delay has to be well above the 100 ms read below. Otherwise a slow machine could see the
    // prompt in that read, and the counter would no longer be 0 when it is checked.
    late.delayMs = 400;
    sim().AddFault(late);
    peer().Write("ATI\r");
    EXPECT_EQ(peer().ReadFor(100), "ATI\rELM327 v1.5\r");
    // The counter moves when the late prompt goes out, not when the fault is set or fires, so it
    // is still 0 here.
    EXPECT_EQ(sim().State().latePrompts, 0u);
    EXPECT_EQ(peer().ReadUntil(">"), "\r>");
    EXPECT_EQ(sim().State().latePrompts, 1u);
    // Silence, twice.
    sim().AddFault({ElmFault::Kind::Silent, "ATRV", 2, ""});
    for (int i = 0; i < 2; ++i) {
        peer().Write("ATRV\r");
        // A silent command does not even echo, although echo is on. The count of 2 is used up by
        // this loop, so the third ATRV is answered normally.
        EXPECT_EQ(peer().ReadFor(200), "");
    }
    EXPECT_EQ(peer().Command("ATRV"), "ATRV\r12.6V\r\r>");
}

TEST_P(ElmSimLinkTest, InputWhileWaitingForTheBusStopsTheAdapter)
{
    std::vector<ElmEcu> ecus = sim().Ecus();
    // The latency must stay below the adapter's time-out. ATSTFF gives 255 x 4 = 1020 ms, so 900
    // ms leaves a long wait to interrupt and yet lets the answer through when nobody does.
    ecus[0].latencyMs = 900;
    sim().SetEcus(ecus);
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATSTFF"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    peer().Write("010C\r");
    // Any character stops the wait, here a space. The interrupted request gives no data, and the
    // repeated 010C below works, so the interruption does not spoil the next command.
    peer().Write(" ");
    EXPECT_EQ(peer().ReadUntil(">"), "STOPPED\r\r>");
    // Left alone, the slow ECU answers.
    EXPECT_EQ(peer().Answer("010C"), "41 0C 1A F8 \r\r>");
}

TEST_P(ElmSimLinkTest, LineTimeModelKeepsOrderAndContent)
{
    sim().SetLineTimeModel(true);
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    // The modelled line may only slow the bytes down. The expected text is therefore the same
    // constant as without the model.
    EXPECT_EQ(peer().Answer("0902"), "SEARCHING...\r" + kVinLinesHeadersOff);
    EXPECT_EQ(peer().Answer("0100"), "41 00 88 18 00 01 \r41 00 80 08 00 00 \r\r>");
}

// Back-to-back output must still take the line's time: several short commands in a row never
// come back sooner than their bytes would cross a 38400-baud line.
TEST_P(ElmSimLinkTest, LineTimeModelNeverDeliversEarly)
{
    sim().SetLineTimeModel(true);
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    size_t bytes = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        std::string answer = peer().Answer("ATRV");
        ASSERT_FALSE(answer.empty());
        // Echo is off, so Answer strips nothing and the count covers every byte that came back.
        // The bytes of the commands are left out, which makes the limit below a lower bound.
        bytes += answer.size();
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    // A byte takes ten bits on the line, with its start and stop bit. Twenty answers of the eight
    // bytes "12.6V\r\r>" make 160 bytes, and 160 x 10 x 1000000 / 38400 gives at least 41666
    // microseconds.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count(),
              static_cast<long long>(bytes) * 10 * 1000000 / 38400);
}

TEST_P(ElmSimLinkTest, ALoneCarriageReturnRepeatsTheLastCommand)
{
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("010D"), "SEARCHING...\r41 0D 32 \r41 0D 32 \r\r>");
    // Command("") sends the carriage return alone. The repeated request prints no "SEARCHING..."
    // because the first one has already found the protocol.
    EXPECT_EQ(peer().Command(""), "41 0D 32 \r41 0D 32 \r\r>");
    std::vector<std::string> commands = sim().Commands();
    // The three entries are ATE0, 010D and the bare line. The log keeps what was received, so the
    // repetition appears as an empty string and not as 010D.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1], "010D");
    EXPECT_EQ(commands[2], "");
}

// Each answered command's exchange lies between the moment the other side wrote it and the moment
// it had read the prompt; a late prompt is stamped when it goes out, a command without one is left
// out, and clearing the commands clears the exchanges.
TEST_P(ElmSimLinkTest, ExchangesStampEachCommandAndItsPrompt)
{
    using SteadyClock = std::chrono::steady_clock;
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    sim().ClearCommands();
    EXPECT_TRUE(sim().Exchanges().empty());
    ElmFault late{ElmFault::Kind::LatePrompt, "ATI", 1, ""};
    late.delayMs = 150;
    sim().AddFault(late);
    sim().AddFault({ElmFault::Kind::Silent, "ATRV", 1, ""});

    struct Step {
        const char *command;
        bool prompted;
        SteadyClock::time_point written, read;
    };
    // The Silent fault has a count of one, so the first ATRV gets nothing and the second is
    // answered. The final empty command repeats 010D.
    Step steps[] = {{"ATI", true, {}, {}}, {"ATRV", false, {}, {}}, {"ATRV", true, {}, {}},
                    {"010D", true, {}, {}}, {"", true, {}, {}}};
    for (Step &step : steps) {
        step.written = SteadyClock::now();
        ASSERT_TRUE(peer().Write(std::string(step.command) + "\r"));
        // The step without a prompt needs a bounded read: ReadUntil would wait for the whole
        // deadline, and the 200 ms also keep the next command from following at once.
        const std::string answer = step.prompted ? peer().ReadUntil(">") : peer().ReadFor(200);
        step.read = SteadyClock::now();
        ASSERT_EQ(!answer.empty() && answer.back() == '>', step.prompted) << step.command;
    }

    const std::vector<testsupport::ElmExchange> exchanges = sim().Exchanges();
    ASSERT_EQ(exchanges.size(), 4u);
    // Leaves out steps[1], the silent ATRV. Commands() further down still lists all five, because
    // it records what was received and not what was answered.
    const Step *answered[] = {&steps[0], &steps[2], &steps[3], &steps[4]};
    for (size_t i = 0; i < exchanges.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exchanges[i].command, answered[i]->command);
        // The three comparisons chain the times as written, received, prompted, read. This works
        // without any tolerance because both sides use the same steady clock; a stamp taken too
        // early or too late breaks one link of the chain.
        EXPECT_LE(answered[i]->written, exchanges[i].received);
        EXPECT_LE(exchanges[i].received, exchanges[i].prompted);
        EXPECT_LE(exchanges[i].prompted, answered[i]->read);
    }
    EXPECT_GE(exchanges[0].prompted - exchanges[0].received, std::chrono::milliseconds(150));
    EXPECT_EQ(sim().Commands(), (std::vector<std::string>{"ATI", "ATRV", "ATRV", "010D", ""}));
    sim().ClearCommands();
    EXPECT_TRUE(sim().Exchanges().empty());
}

TEST_P(ElmSimLinkTest, ObdLinkAnswersStCommandsAndAppliesItsFilters)
{
    sim().SetIdentity(ElmIdentity::ObdLink());
    if (GetParam() == ElmSim::Link::Pty) {
        // This identity starts at 115200 baud, unlike the default one at 38400. Without the change
        // the pseudo-terminal would carry only noise. TCP has no bit rate to match.
        ASSERT_TRUE(peer().SetRate(B115200));
    }
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATI"), "ELM327 v1.3a\r\r>");
    EXPECT_EQ(peer().Answer("STI"), "STN11 (simulated) v4.2.1\r\r>");
    EXPECT_EQ(peer().Answer("STDI"), "OBDLink (simulated) r4.2\r\r>");
    EXPECT_EQ(peer().Answer("ATH1"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    // A flow-control filter for 7E9 only: the 7E8 answer stops after its first frame.
    EXPECT_EQ(peer().Answer("STFAFC 07E9,FFFF"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("STCAFCP 7E1,7E9"), "OK\r\r>");
    // The answer stays at one frame even though a flow-control pair has been added as well: the
    // filter present so far does not match 7E8, and an ECU sends its remaining frames only after
    // flow control.
    EXPECT_EQ(peer().Answer("0902"), "7E8 10 14 49 02 01 31 53 4D \r\r>");
    EXPECT_EQ(peer().Answer("STFAFC 07E8,FFFF"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("0902"),
              "7E8 10 14 49 02 01 31 53 4D \r7E8 21 56 48 32 37 58 41 42 \r"
              "7E8 22 30 31 32 33 34 35 36 \r\r>");
    // A pass filter lets only matching ids through.
    EXPECT_EQ(peer().Answer("STFAP 07E9,FFFF"), "OK\r\r>");
    // The engine answers too, but its id 7E8 does not match the pass filter, so only the second
    // ECU is printed.
    EXPECT_EQ(peer().Answer("0100"), "7E9 06 41 00 80 08 00 00 \r\r>");
    EXPECT_EQ(peer().Answer("STFAP 07E8,FFF"), "?\r\r>");
    testsupport::ElmSimState state = sim().State();
    // The lists hold the text as it was sent, in order. A second filter is added to the first and
    // does not replace it, and the refused "07E8,FFF" has left no trace among the pass filters.
    EXPECT_EQ(state.flowControlFilters, (std::vector<std::string>{"07E9,FFFF", "07E8,FFFF"}));
    EXPECT_EQ(state.flowControlPairs, std::vector<std::string>{"7E1,7E9"});
    EXPECT_EQ(state.passFilters, std::vector<std::string>{"07E9,FFFF"});
    EXPECT_EQ(peer().Answer("STFAC"), "OK\r\r>");
    // After STFAC the engine is heard again, so the command has lifted the pass filter as well.
    EXPECT_EQ(peer().Answer("01001"), "7E8 06 41 00 88 18 00 01 \r\r>");
    // The STN-only buses: nothing answers on them unless the vehicle is there.
    EXPECT_EQ(peer().Answer("STP53"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("0100"), "NO DATA\r\r>");
    sim().SetVehicleProtocol(ElmProtocol::StnCan53);
    EXPECT_EQ(peer().Answer("01001"), "7E8 06 41 00 88 18 00 01 \r\r>");
}

TEST_P(ElmSimLinkTest, OlderAdaptersRefuseTheCountDigit)
{
    sim().SetIdentity(ElmIdentity::Elm327v10());
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("01001"), "?\r\r>");
    EXPECT_EQ(peer().Answer("ATBRD 23"), "?\r\r>");
    EXPECT_EQ(peer().Answer("0100"), "SEARCHING...\r41 00 88 18 00 01 \r41 00 80 08 00 00 \r\r>");
}

TEST(ElmSimTcp, EmulatingAdaptersSpeakTheirOwnDialects)
{
    // Builds an identity for a dialect. ObdKey starts from its own preset; the others take the
    // default identity and change only the dialect, so what differs in their answers comes from
    // the dialect alone.
    auto identity = [](ElmIdentity::Dialect dialect) {
        ElmIdentity id = dialect == ElmIdentity::Dialect::ObdKey ? ElmIdentity::ObdKey() : ElmIdentity();
        id.dialect = dialect;
        return id;
    };
    struct Case {
        ElmIdentity identity;
        const char *command;
        const char *answer;
    };
    // Some rows depend on the ones before them. ATPA6 selects the protocol that the next two rows
    // report, and ATSP5 the one that ATN and ATDP report. SetIdentity is called between rows, so
    // this also shows that a new identity keeps the adapter's protocol.
    const Case cases[] = {
        {ElmIdentity::ObdKey(), "ATI", "OBDKey 1.40\r\r>"},
        {ElmIdentity::ObdKey(), "ATCA0", "OK\r\r>"},
        {ElmIdentity::ObdKey(), "ATPA6", "OK\r\r>"},
        {ElmIdentity::ObdKey(), "ATDPN", "A6\r\r>"},
        {ElmIdentity::ObdKey(), "ATDP", "AUTO, ISO 15765-4 CAN 11 bit ID 500K\r\r>"},
        {ElmIdentity::ObdKey(), "ATSH18DB33F1", "OK\r\r>"},
        {ElmIdentity::ObdKey(), "STI", "?\r\r>"},
        {identity(ElmIdentity::Dialect::Agv), "ATSP5", "OK\r\r>"},
        {identity(ElmIdentity::Dialect::Agv), "ATN", "F5\r\r>"},
        {identity(ElmIdentity::Dialect::Agv), "ATDP", "ISO 14230-4 (KWP FAST)\r\r>"},
        {identity(ElmIdentity::Dialect::ObdPro), "ATSCS 8", "?\r\r>"},
        {identity(ElmIdentity::Dialect::Elm), "ATSCS 6", "?\r\r>"},
        {identity(ElmIdentity::Dialect::Elm), "ATN", "?\r\r>"},
        {ElmIdentity::Elm327v21(), "ATSH18DB33F1", "OK\r\r>"},
        {ElmIdentity::Elm327v21(), "ATI", "ELM327 v2.1\r\r>"},
    };
    // Over TCP the peer has no bit rate to follow, so identities can change from row to row
    // without touching the link.
    ElmSim sim(ElmSim::Link::Tcp);
    ASSERT_TRUE(sim.Start());
    std::unique_ptr<Peer> peer = Peer::Open(sim, ElmSim::Link::Tcp);
    ASSERT_GE(peer->Fd(), 0);
    ASSERT_EQ(peer->Answer("ATE0"), "OK\r\r>");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identity.ati + " / " + c.command);
        sim.SetIdentity(c.identity);
        EXPECT_EQ(peer->Answer(c.command), c.answer);
    }
    // A bit-rate code switches after the prompt.
    sim.SetIdentity(identity(ElmIdentity::Dialect::ObdPro));
    EXPECT_EQ(peer->Answer("ATSCS 6"), "OK\r\r>");
    EXPECT_EQ(sim.State().baud, 115200u);
}

TEST_P(ElmSimLinkTest, DroppingTheLinkClosesIt)
{
    sim().AddFault({ElmFault::Kind::DropLink, "ATRV", 1, ""});
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    peer().Write("ATRV\r");
    std::string rest = peer().ReadUntil(">");
    // The dropped link ends the read at once and without an echo. Closed() is checked in addition
    // because an empty text alone could also mean that the deadline passed.
    EXPECT_EQ(rest, "");
    EXPECT_TRUE(peer().Closed());
    // A dropped pseudo-terminal is not reopened here; only the TCP link goes on to accept a new
    // peer.
    if (GetParam() == ElmSim::Link::Pty) {
        EXPECT_TRUE(sim().LinkDropped());
        return;
    }
    // A TCP adapter takes the next connection and has kept its settings.
    std::unique_ptr<Peer> again = Peer::Open(sim(), GetParam());
    ASSERT_GE(again->Fd(), 0);
    // Command does not strip an echo, so the bare "12.6V" proves that ATE0 survived the reconnect.
    // The DropLink fault had a count of one and does not fire again.
    EXPECT_EQ(again->Command("ATRV"), "12.6V\r\r>");
}

TEST(ElmSimPty, InputAtTheWrongRateIsNoise)
{
    ElmSim sim;
    ASSERT_TRUE(sim.Start());
    Peer peer(open(sim.Path().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(peer.Fd(), 0);
    ASSERT_TRUE(peer.SetRate(B9600));
    peer.Write("ATI\r");
    // Each of the four bytes of "ATI\r" comes back as the noise byte FE. The carriage return is
    // lost in the noise as well, so no command was completed, and the log at the end holds only
    // the ATI sent at the right rate.
    EXPECT_EQ(peer.ReadFor(200), std::string(4, static_cast<char>(0xFE)));
    ASSERT_TRUE(peer.SetRate(B38400));
    EXPECT_EQ(peer.Command("ATI"), "ATI\rELM327 v1.5\r\r>");
    EXPECT_EQ(sim.Commands(), std::vector<std::string>{"ATI"});
}

TEST(ElmSimPty, SwitchesItsRateWithTheDivisorHandshake)
{
    ElmSim sim;
    ASSERT_TRUE(sim.Start());
    Peer peer(open(sim.Path().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(peer.Fd(), 0);
    ASSERT_EQ(peer.Answer("ATE0"), "OK\r\r>");
    // The divisor is hexadecimal: 23 is 35, and 4000000 / 35 is about 114286, close enough to
    // stand for 115200 baud.
    peer.Write("ATBRD 23\r");
    // Reads one line and not up to the prompt, because the prompt comes only when the handshake is
    // complete. The order is fixed: OK at the old rate, this side changes its rate, the banner at
    // the new rate, a carriage return to confirm, then OK and the prompt.
    ASSERT_EQ(peer.ReadUntil("\r"), "OK\r");
    ASSERT_TRUE(peer.SetRate(B115200));
    EXPECT_EQ(peer.ReadUntil("\r"), "ELM327 v1.5\r");
    peer.Write("\r");
    EXPECT_EQ(peer.ReadUntil(">"), "OK\r\r>");
    EXPECT_EQ(sim.State().baud, 115200u);
    EXPECT_EQ(peer.Answer("ATRV"), "12.6V\r\r>");
    // A full reset goes back to the power-up rate.
    peer.Write("ATZ\r");
    // The banner comes at the power-up rate, which this side does not have yet.
    EXPECT_EQ(peer.ReadUntil(std::string(16, static_cast<char>(0xFE))), std::string(16, static_cast<char>(0xFE)));
    ASSERT_TRUE(peer.SetRate(B38400));
    EXPECT_EQ(peer.Command("ATI"), "ATI\rELM327 v1.5\r\r>");
    EXPECT_EQ(sim.State().baud, 38400u);
}

TEST(ElmSimPty, FallsBackWhenTheOtherSideDoesNotFollowTheSwitch)
{
    ElmSim sim;
    // Shortens the wait for the other side, because this test lets it run out.
    sim.SetBaudSwitchWaitMs(100);
    ASSERT_TRUE(sim.Start());
    Peer peer(open(sim.Path().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(peer.Fd(), 0);
    ASSERT_EQ(peer.Answer("ATE0"), "OK\r\r>");
    // This side neither changes its rate nor confirms with a carriage return. The prompt follows
    // once the wait is over, and both the reported rate and the next command show that the adapter
    // is back at 38400 baud.
    EXPECT_EQ(peer.Answer("ATBRD 23"), "OK\r\r>");  // OK, then the prompt at the old rate
    EXPECT_EQ(sim.State().baud, 38400u);
    EXPECT_EQ(peer.Answer("ATI"), "ELM327 v1.5\r\r>");
}

TEST(ElmSimPty, ReadyOrNotProbeAndSensorMode)
{
    ElmIdentity identity = ElmIdentity::Elm327v15();
    identity.readyOrNot = true;
    identity.plxKiwi = true;
    ElmSim sim;
    sim.SetIdentity(identity);
    ASSERT_TRUE(sim.Start());
    Peer peer(open(sim.Path().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(peer.Fd(), 0);
    peer.Write(std::string("\x01\x03", 2));
    // The reply contains a zero byte, so its length is given explicitly. Built from the literal
    // alone, the string would end after two bytes and ReadUntil would stop too early.
    EXPECT_EQ(peer.ReadUntil(std::string("\x01\x83\x00\x01", 4)), std::string("\x01\x83\x00\x01", 4));
    // The probe bytes have not stayed in the input line: the echo shows just the "A", and the
    // question mark is the answer to that one letter.
    EXPECT_EQ(peer.Command("A"), "A\r?\r\r>");
    // The "-" turns sensor mode on without a carriage return. The ATI sent meanwhile is neither
    // echoed nor answered, and it is dropped rather than kept, since after "+" just one answer
    // arrives.
    peer.Write("-");
    peer.Write("ATI\r");
    EXPECT_EQ(peer.ReadFor(150), "");
    peer.Write("+");
    EXPECT_EQ(peer.Command("ATI"), "ATI\rELM327 v1.5\r\r>");
    EXPECT_FALSE(sim.State().sensorMode);
}

TEST(ElmVehicle, FormatsCanAnswersForEveryPrintMode)
{
    using testsupport::ElmLineFormat;
    using testsupport::FormatCanAnswer;
    // The three flags used below are, in order, headers, spaces and auto-formatting. With
    // formatting off the frame is shown in full: the length byte 03, three data bytes and four
    // padding bytes of 55 make eight. With it on, the padding is left out.
    testsupport::ElmBytes speed = {0x41, 0x0D, 0x32};
    EXPECT_EQ(FormatCanAnswer(ElmLineFormat{true, true, true}, false, 0x7E8, speed, 0),
              std::vector<std::string>{"7E8 03 41 0D 32 "});
    EXPECT_EQ(FormatCanAnswer(ElmLineFormat{true, false, false}, true, 0x18DAF118, speed, 0x55),
              std::vector<std::string>{"18DAF11803410D3255555555"});
    EXPECT_EQ(FormatCanAnswer(ElmLineFormat{false, true, true}, false, 0x7E8, speed, 0),
              std::vector<std::string>{"41 0D 32 "});
    // A long payload keeps counting its consecutive frames from 1 to F and back to 0.
    testsupport::ElmBytes big(6 + 7 * 16, 0x11);
    std::vector<std::string> lines = FormatCanAnswer(ElmLineFormat{false, false, true}, false, 0x7E8, big, 0);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "076");
    EXPECT_EQ(lines[1], "0:111111111111");
    EXPECT_EQ(lines[16].substr(0, 2), "F:");
    EXPECT_EQ(lines[17].substr(0, 2), "0:");
}

TEST(ElmVehicle, J1850CheckByteMatchesTheStandardRequest)
{
    // The classic J1850 VPW request 68 6A F1 01 00 carries the check byte 17.
    EXPECT_EQ(testsupport::J1850Crc({0x68, 0x6A, 0xF1, 0x01, 0x00}), 0x17);
}

TEST(ElmVehicle, HexParsingRefusesOddDigitsAndOtherCharacters)
{
    // Spaces between the digits and lower-case letters are accepted. What is refused is an odd
    // digit or a character outside hexadecimal, and the refusal covers the whole text, not only
    // its bad part.
    EXPECT_EQ(*testsupport::ParseHexBytes("41 0c"), (testsupport::ElmBytes{0x41, 0x0C}));
    EXPECT_FALSE(testsupport::ParseHexBytes("410"));
    EXPECT_FALSE(testsupport::ParseHexBytes("41 0G"));
}

} // namespace

TEST_P(ElmSimLinkTest, RoughAdapterHabitsShowOnlyWhenSet)
{
    // A clone: probe bytes stay in the line, "?" gets its prompt late, line feeds until "ATL0",
    // a line end before every reply, one padding byte too many, headers ignored, no ST filters.
    testsupport::ElmQuirks quirks;
    quirks.controlBytesStay = true;
    quirks.unknownPromptDelayMs = 150;
    quirks.describeDelayMs = 0;
    quirks.lineFeedsAtPowerUp = true;
    quirks.breakBeforeReply = true;
    quirks.extraByte = true;
    quirks.ignoresHeaders = true;
    quirks.noStFilters = true;
    sim().SetQuirks(quirks);
    sim().SetIdentity(ElmIdentity::ObdLink());
    if (GetParam() == ElmSim::Link::Pty) {
        ASSERT_TRUE(peer().SetRate(B115200));
    }
    // After a reset the line ends are "\r\n" and every reply starts on a line of its own.
    EXPECT_EQ(peer().Command("ATZ"), "ATZ\r\r\r\n\r\nELM327 v1.3a\r\n\r\n>");
    // The echo and the break before the reply still carry line feeds, as they go out before the
    // command acts; the OK after them does not.
    EXPECT_EQ(peer().Command("ATL0"), "ATL0\r\n\r\nOK\r\r>");
    ASSERT_EQ(peer().Answer("ATE0"), "\rOK\r\r>");
    // The probe gets no answer; its bytes spoil the next command.
    ASSERT_TRUE(peer().Write(std::string("\x01\x03", 2)));
    EXPECT_EQ(peer().ReadFor(100), "");
    // The two probe bytes are still in front of ATI, so the line is not a known command. The
    // question mark comes at once and its prompt 150 ms later, which Command waits for.
    EXPECT_EQ(peer().Command("ATI"), "\r?\r\r>");
    EXPECT_EQ(peer().Answer("STFAC"), "\r?\r\r>");
    EXPECT_EQ(peer().Answer("ATH1"), "\rOK\r\r>");
    EXPECT_EQ(peer().Answer("ATSP6"), "\rOK\r\r>");
    // ATH1 was answered with OK, yet no header is printed, and each line ends in one 00 more than
    // the answer really has.
    EXPECT_EQ(peer().Answer("010D"), "\r41 0D 32 00 \r41 0D 32 00 \r\r>");
    ASSERT_TRUE(sim().SetAnswer(0, "03", "43 03 01 33 03 00 C1 23"));
    EXPECT_EQ(peer().Answer("03"),
              "\r008\r0: 43 03 01 33 03 00 \r1: C1 23 00 00 00 00 00 \r43 00 00 \r\r>");

    // The genuine adapter has none of it.
    sim().SetQuirks(testsupport::ElmQuirks());
    EXPECT_EQ(peer().Answer("ATZ"), "\r\rELM327 v1.3a\r\r>");
    ASSERT_TRUE(peer().Write(std::string("\x01\x03", 2)));
    // The probe bytes before it do no harm this time, and the echo shows that the reset restored
    // the setting without line feeds.
    EXPECT_EQ(peer().Command("ATE0"), "ATE0\rOK\r\r>");
    EXPECT_EQ(peer().Answer("ATH1"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("010D"), "7E8 03 41 0D 32 \r7E9 03 41 0D 32 \r\r>");
    EXPECT_EQ(peer().Answer("ATDPN"), "6\r\r>");
}

TEST_P(ElmSimLinkTest, TheCoreIdentityKnowsOnlyTheCoreCommands)
{
    sim().SetIdentity(ElmIdentity::Core());
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    // ATH0 and ATE0 come last on purpose. They undo ATH1 and keep the echo off, so the requests at
    // the end of the test print plain data lines.
    for (const char *known : {"ATL0", "ATH1", "ATS1", "ATD0", "ATD1", "ATSP6", "ATTP6", "ATST32",
                              "ATAT1", "ATCV1260", "ATH0", "ATE0"})
        EXPECT_EQ(peer().Answer(known), "OK\r\r>") << known;
    EXPECT_EQ(peer().Answer("ATI"), "ELM327 v1.5\r\r>");
    EXPECT_EQ(peer().Answer("ATRV"), "12.6V\r\r>");
    EXPECT_EQ(peer().Answer("ATDPN"), "6\r\r>");
    for (const char *unknown : {"ATCAF1", "ATSH7E0", "ATCRA7E8", "ATCEA", "ATFCSM1", "ATAR",
                                "ATBRD23", "ATBRT10", "ATPC", "ATCS", "ATMA", "ATV1", "ATIB10",
                                "ATKW", "ATM0", "ATBI", "ATAL", "STI", "STFAC"})
        EXPECT_EQ(peer().Answer(unknown), "?\r\r>") << unknown;
    // Requests are core; the count digit is not.
    EXPECT_EQ(peer().Answer("010D"), "41 0D 32 \r41 0D 32 \r\r>");
    EXPECT_EQ(peer().Answer("010D1"), "?\r\r>");
}

TEST_P(ElmSimLinkTest, RefusedCommandsAreAnsweredWithAQuestionMark)
{
    // An entry refuses every command that begins with it, whatever its case or spacing. "ATSH"
    // covers both ATSH7E0 and "AT SH 7DF", and "0100" also covers 01001, while "atcaf1" leaves
    // ATCAF0 alone.
    sim().SetRefusedCommands({"ATSH", "atcaf1", "0100"});
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("ATSH7E0"), "?\r\r>");
    EXPECT_EQ(peer().Answer("AT SH 7DF"), "?\r\r>");
    EXPECT_EQ(peer().Answer("ATCAF1"), "?\r\r>");
    EXPECT_EQ(peer().Answer("ATCAF0"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("0100"), "?\r\r>");
    EXPECT_EQ(peer().Answer("01001"), "?\r\r>");
    EXPECT_EQ(peer().Answer("ATCAF1"), "?\r\r>");  // every time, not once
    sim().SetRefusedCommands({});
    EXPECT_EQ(peer().Answer("ATCAF1"), "OK\r\r>");
}

TEST_P(ElmSimLinkTest, CountDigitRefusedOnTheNamedModesOnly)
{
    sim().SetCountDigitRefusedModes({0x02});
    ASSERT_TRUE(sim().SetAnswer(0, "020C00", "42 0C 00 1A F8"));
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    // The request is mode 02, PID 0C, frame 00 and the count digit 1. Only the digit causes the
    // refusal, because the same request without it is answered on the next line.
    EXPECT_EQ(peer().Answer("020C001"), "?\r\r>");
    EXPECT_EQ(peer().Answer("020C00"), "42 0C 00 1A F8 \r\r>");
    EXPECT_EQ(peer().Answer("010D1"), "41 0D 32 \r\r>");
    sim().SetCountDigitRefusedModes({});
    EXPECT_EQ(peer().Answer("020C001"), "42 0C 00 1A F8 \r\r>");
}

TEST_P(ElmSimLinkTest, ADieselSetsTheIgnitionBitAndNamesItsMonitors)
{
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    // The trailing 1 is the count digit, which keeps the second ECU's line out of the comparison.
    EXPECT_EQ(peer().Answer("01011"), "41 01 82 07 65 04 \r\r>");
    sim().SetDiesel(true);
    // Byte B bit 3 set; C and D hold the diesel monitors. The transmission's answer stays.
    EXPECT_EQ(peer().Answer("01011"), "41 01 82 0F EB 40 \r\r>");
    const std::string both = peer().Answer("0101");
    EXPECT_NE(both.find("41 01 00 04 00 00"), std::string::npos) << both;
}

TEST_P(ElmSimLinkTest, StoredCodesGoThreeToAMessageOnLegacyBuses)
{
    // Four codes are one more than a legacy message holds, so the engine needs a second message
    // there. On CAN the same answer is 43, the count 04 and eight code bytes: 0x0A in all, six in
    // the first line and four in the second.
    ASSERT_TRUE(sim().SetStoredCodes(0, {0x0133, 0x0300, 0x0171, 0x0420}));
    ASSERT_TRUE(sim().SetStoredCodes(1, {0x0700}));
    EXPECT_FALSE(sim().SetStoredCodes(2, {0x0700}));
    ASSERT_EQ(peer().Answer("ATE0"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATSP6"), "OK\r\r>");
    EXPECT_EQ(peer().Answer("03"), "00A\r0: 43 04 01 33 03 00 \r1: 01 71 04 20 00 00 00 \r"
                                   "43 01 07 00 \r\r>");
    sim().SetVehicleProtocol(ElmProtocol::J1850Vpw);
    ASSERT_EQ(peer().Answer("ATSP2"), "OK\r\r>");
    ASSERT_EQ(peer().Answer("ATH1"), "OK\r\r>");
    std::string answer = peer().Answer("03");
    // The 27 characters are nine printed bytes of three characters each, so the comparison ends
    // before the rest of the third code and the check byte. The searches below begin with "\r" so
    // that they match only at the start of a line.
    EXPECT_EQ(answer.substr(0, 27), "48 6B 10 43 01 33 03 00 01 ") << answer;
    EXPECT_NE(answer.find("\r48 6B 10 43 04 20 00 00 00 00 "), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r48 6B 18 43 07 00 00 00 00 00 "), std::string::npos) << answer;
}

// ---------------------------------------------------------------- the driven car

namespace {

// A drive on a clock the test sets, with its engine answers read at the moment the clock shows.
class ElmSimDriveTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_drive = std::make_shared<const testsupport::DriveModel>(testsupport::DriveCycle::Loop);
        // The drive time is whatever m_seconds holds. A test can jump to a moment by assigning it,
        // and answers repeat exactly while it stands still.
        m_sim.SetDriveClock([this] { return m_seconds.load(); });
        m_sim.SetDrive(m_drive);
        ASSERT_TRUE(m_sim.Start());
        m_peer = Peer::Open(m_sim, ElmSim::Link::Pty);
        ASSERT_GE(m_peer->Fd(), 0);
        ASSERT_EQ(m_peer->Answer("ATE0"), "OK\r\r>");
        ASSERT_EQ(m_peer->Answer("ATSP6"), "OK\r\r>");
    }

    // Both ECUs' lines for a request, with headers off (the engine answers first).
    std::string Ask(const std::string &request) { return m_peer->Answer(request); }

    // Prints bytes as the adapter does, with a space after each one. Only the low eight bits of a
    // value are used, so {rpm >> 8, rpm} gives both bytes of a 16-bit number: 6904 becomes "1A F8
    // ".
    static std::string Hex(std::initializer_list<unsigned> bytes)
    {
        std::string text;
        char part[4];
        for (unsigned byte : bytes) {
            snprintf(part, sizeof part, "%02X ", byte & 0xFF);
            text += part;
        }
        return text;
    }

    std::shared_ptr<const testsupport::DriveModel> m_drive;
    // Atomic because the simulator reads it through the clock while it answers, apart from the
    // thread that runs the test. It is declared before m_sim, so it outlives the simulator whose
    // clock refers to it.
    std::atomic<double> m_seconds{60.0};
    ElmSim m_sim;
    std::unique_ptr<Peer> m_peer;
};

TEST_F(ElmSimDriveTest, BitmapsClaimExactlyTheParametersAnswered)
{
    EXPECT_EQ(Ask("0100"), "41 00 BE 3F B8 13 \r41 00 80 08 00 00 \r\r>");
    EXPECT_EQ(Ask("0120"), "41 20 80 02 A0 11 \r\r>");
    EXPECT_EQ(Ask("0140"), "41 40 74 80 00 11 \r\r>");
    // The block at 60 is answered with an empty bitmap, because the bitmap at 40 claims it.
    // Nothing claims the block at 80, so that request gets no answer at all.
    EXPECT_EQ(Ask("0160"), "41 60 00 00 00 00 \r\r>");
    EXPECT_EQ(Ask("0180"), "NO DATA\r\r>");
    // Every PID a bitmap claims is answered, and no other.
    const auto &pids = testsupport::DriveEnginePids();
    for (unsigned pid = 1; pid < 0x80; ++pid) {
        // Multiples of 20 hexadecimal are the bitmaps themselves, which are checked above.
        if (pid % 0x20 == 0)
            continue;
        char request[8];
        snprintf(request, sizeof request, "01%02X1", pid);
        const bool claimed = std::find(pids.begin(), pids.end(), pid) != pids.end();
        const std::string answer = Ask(request);
        // The test holds in both directions: a claimed PID without an answer fails, and so does an
        // answer nobody claimed. rfind with position 0 looks only at the start of the text, so "NO
        // DATA" counts as no answer.
        EXPECT_EQ(claimed, answer.rfind("41 ", 0) == 0) << request << ": " << answer;
    }
}

TEST_F(ElmSimDriveTest, ValuesComeFromTheMomentOfTheRequest)
{
    for (double seconds : {5.0, 60.0, 96.0}) {
        SCOPED_TRACE(seconds);
        m_seconds = seconds;
        const testsupport::DriveState s = m_drive->At(seconds);
        // Engine speed is sent in quarter turns, rounded to the nearest: 1726 rpm is 6904, or 1A
        // F8. Coolant further down has an offset of 40 degrees, so 83 degrees is sent as 123, or
        // 7B.
        const unsigned rpm = static_cast<unsigned>(std::lround(s.rpm * 4));
        const unsigned kmh = static_cast<unsigned>(std::lround(s.speedKmh));
        EXPECT_EQ(Ask("010C1"), "41 0C " + Hex({rpm >> 8, rpm}) + "\r\r>");
        // Both ECUs see the same road speed.
        EXPECT_EQ(Ask("010D"), "41 0D " + Hex({kmh}) + "\r41 0D " + Hex({kmh}) + "\r\r>");
        const unsigned coolant = static_cast<unsigned>(std::lround(s.coolantC + 40));
        EXPECT_EQ(Ask("01051"), "41 05 " + Hex({coolant}) + "\r\r>");
        char volts[16];
        snprintf(volts, sizeof volts, "%.1fV", s.moduleVolts);
        EXPECT_EQ(Ask("ATRV"), std::string(volts) + "\r\r>");
    }
    // The engine has been running as long as the clock says.
    m_seconds = 300.0;
    // 300 seconds are 0x012C.
    EXPECT_EQ(Ask("011F1"), "41 1F 01 2C \r\r>");
}

TEST_F(ElmSimDriveTest, FreezeFramePendingAndPermanentCodesAndTheirClear)
{
    ASSERT_TRUE(m_sim.SetPendingCodes(0, {0x0171}));
    ASSERT_TRUE(m_sim.SetPermanentCodes(0, {0x0420}));
    const testsupport::DriveState frozen = m_drive->At(100.0);
    const unsigned frozenRpm = static_cast<unsigned>(std::lround(frozen.rpm * 4));
    // The clock is set later than both freeze moments, 100 and 160 seconds. Values taken from the
    // present instead of the frozen moment would therefore come from another point of the drive.
    m_seconds = 400.0;
    EXPECT_EQ(Ask("0101"), "41 01 82 07 65 00 \r41 01 00 04 00 00 \r\r>");
    // The request is mode 02, PID 02, frame 00 and the count digit 1. PID 02 names the code that
    // froze the frame, here P0133.
    EXPECT_EQ(Ask("0202001"), "42 02 00 01 33 \r\r>");
    EXPECT_EQ(Ask("020C001"), "42 0C 00 " + Hex({frozenRpm >> 8, frozenRpm}) + "\r\r>");
    // Frame 1 holds the moment the second stored code (P0300) froze; there is no frame 2.
    const testsupport::DriveState second = m_drive->At(160.0);
    const unsigned secondRpm = static_cast<unsigned>(std::lround(second.rpm * 4));
    EXPECT_EQ(Ask("0202011"), "42 02 01 03 00 \r\r>");
    EXPECT_EQ(Ask("020C011"), "42 0C 01 " + Hex({secondRpm >> 8, secondRpm}) + "\r\r>");
    EXPECT_EQ(Ask("020C02"), "NO DATA\r\r>");
    EXPECT_EQ(Ask("07"), "47 01 01 71 \r47 00 \r\r>");
    EXPECT_EQ(Ask("0A"), "4A 01 04 20 \r4A 00 \r\r>");
    const std::string distance = Ask("01311");
    EXPECT_EQ(distance.substr(0, 6), "41 31 ");
    // The distance must not be zero before the codes are cleared, or the zero expected after mode
    // 04 would prove nothing.
    EXPECT_NE(distance, "41 31 00 00 \r\r>");

    EXPECT_EQ(Ask("04"), "44 \r\r>");
    EXPECT_EQ(Ask("03"), "43 00 \r43 00 \r\r>");
    // The first data byte falls from 82 to 00: 80 was the warning lamp and 2 the number of stored
    // codes. The monitor bytes after it stay as they were.
    EXPECT_EQ(Ask("0101"), "41 01 00 07 65 00 \r41 01 00 04 00 00 \r\r>");
    // A cleared frame still answers PID 02, with 00 00 for no code, while its measured values are
    // gone and give NO DATA.
    EXPECT_EQ(Ask("0202001"), "42 02 00 00 00 \r\r>");
    EXPECT_EQ(Ask("020C00"), "NO DATA\r\r>");
    EXPECT_EQ(Ask("0202011"), "42 02 01 00 00 \r\r>");
    EXPECT_EQ(Ask("020C01"), "NO DATA\r\r>");
    EXPECT_EQ(Ask("07"), "47 00 \r47 00 \r\r>");
    EXPECT_EQ(Ask("0A"), "4A 01 04 20 \r4A 00 \r\r>");  // permanent until the monitor runs
    EXPECT_EQ(Ask("01311"), "41 31 00 00 \r\r>");
}

// The mode 06 answer has 0x13 = 19 bytes: the 46 and two records of nine, each with sensor, test,
// unit, value, minimum and maximum. The first value 01EC is 492, and 492 x 0.122 mV is 0.06 V; its
// maximum 0CCF is 3279, or 0.40 V.
TEST_F(ElmSimDriveTest, OxygenSensorTestsAndVehicleInformation)
{
    EXPECT_EQ(Ask("050101"), "45 01 01 5A \r\r>");
    EXPECT_EQ(Ask("050501"), "45 05 01 12 00 32 \r\r>");
    EXPECT_EQ(Ask("050102"), "NO DATA\r\r>");  // the downstream sensor has no threshold test
    EXPECT_EQ(Ask("050802"), "45 08 02 A8 78 FF \r\r>");
    EXPECT_EQ(Ask("0600"), "46 00 C0 00 00 00 \r\r>");
    // Sensor 2's two records in 0.122 mV: 0.06 V (0 to 0.40 V) and 0.84 V (0.60 to 1.275 V).
    EXPECT_EQ(Ask("0602"), "013\r0: 46 02 07 0A 01 EC \r1: 00 00 0C CF 02 08 0A \r"
                           "2: 1A E5 13 36 28 D3 00 \r\r>");
    // 54 sets the bits for 02, 04 and 06, the three items that are requested below.
    EXPECT_EQ(Ask("0900"), "49 00 54 00 00 00 \r\r>");
    EXPECT_EQ(Ask("0906"), "49 06 01 1A 2B 3C 4D \r\r>");
    EXPECT_EQ(Ask("0904"), "013\r0: 49 04 01 53 49 4D \r1: 43 41 4C 30 31 30 32 \r"
                           "2: 30 33 30 34 30 35 00 \r\r>");
    // The VIN is the vehicle's own.
    EXPECT_EQ(Ask("0902").substr(0, 4), "014\r");
}

// The drive answers through every habit of the adapter: slow ECUs, cheap clones, the core
// command set, the serial line's time, and the legacy buses.
TEST_F(ElmSimDriveTest, AnswersKeepTheAdaptersTimingAndHabits)
{
    // The fixture's clock stands at 60 seconds and is not moved here, so one expected speed serves
    // every adapter setting below.
    const testsupport::DriveState s = m_drive->At(60.0);
    const std::string speed = Hex({static_cast<unsigned>(std::lround(s.speedKmh))});
    m_sim.SetEcuLatencyMs(40);
    EXPECT_EQ(Ask("010D1"), "41 0D " + speed + "\r\r>");
    m_sim.SetLineTimeModel(true);
    EXPECT_EQ(Ask("010D1"), "41 0D " + speed + "\r\r>");
    m_sim.SetLineTimeModel(false);
    testsupport::ElmQuirks clone;
    clone.extraByte = true;
    m_sim.SetQuirks(clone);
    EXPECT_EQ(Ask("010D1"), "41 0D " + speed + "00 \r\r>");
    m_sim.SetQuirks({});
    m_sim.SetIdentity(ElmIdentity::Core());
    // The core identity refuses the count digit, so this request goes without it and both ECUs
    // answer.
    EXPECT_EQ(Ask("010D"), "41 0D " + speed + "\r41 0D " + speed + "\r\r>");
    m_sim.SetIdentity(ElmIdentity());
    // ISO 9141: pending codes three to a message like stored ones.
    ASSERT_TRUE(m_sim.SetPendingCodes(0, {0x0171, 0x0172, 0x0173, 0x0174}));
    m_sim.SetVehicleProtocol(ElmProtocol::Iso9141);
    ASSERT_EQ(Ask("ATSP3"), "OK\r\r>");
    // Four codes split three and one over two messages, and the second ECU, which has none
    // pending, sends zeros. The search is skipped because ATSP3 fixes the protocol, but the bus
    // still needs its initialisation.
    EXPECT_EQ(Ask("07"), "BUS INIT: ...OK\r47 01 71 01 72 01 73 \r47 01 74 00 00 00 00 \r"
                         "47 00 00 00 00 00 00 \r\r>");
    EXPECT_EQ(Ask("010D").substr(0, 6 + speed.size()), "41 0D " + speed);
}

// The program: a cycle or flag it does not know gets the usage text and exit status 2.
TEST(ElmSimProgram, UnknownCyclesAndFlagsGetTheUsageAndStatusTwo)
{
    testsupport::TempDir dir;
    const std::string errors = dir.Path() + "/stderr.txt";
    for (const char *arguments : {"--drive nowhere", "--drive City", "--frobnicate", "--pending x",
                                  "--permanent 1,2,3", "--drive loop --bogus"}) {
        SCOPED_TRACE(arguments);
        // Standard output is thrown away and only standard error is kept, so the checks below also
        // prove which of the two the usage goes to. The shell empties the file on every run, so no
        // text from an earlier round can satisfy them.
        const std::string command =
            std::string(ELMSIM_PROGRAM) + " " + arguments + " </dev/null >/dev/null 2>" + errors;
        const int status = std::system(command.c_str());
        // system() returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
        // for a normal exit. If the program could not be started, the shell would report 127 and
        // the comparison with 2 would fail.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(2, WEXITSTATUS(status));
        std::ifstream file(errors);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(0u, text.str().find("usage: elmsim")) << text.str();
        EXPECT_NE(std::string::npos, text.str().find("--drive")) << text.str();
    }
}

// --help describes the moving car whose figures the dyno and drag-strip walks rest on, on
// standard output, and ends with status 0.
TEST(ElmSimProgram, HelpDescribesTheSimulatedCar)
{
    testsupport::TempDir dir;
    const std::string output = dir.Path() + "/stdout.txt";
    // The streams are the other way round from the test above: help belongs on standard output, so
    // standard error is dropped here and help printed there would leave the file empty.
    const std::string command = std::string(ELMSIM_PROGRAM) + " --help </dev/null >" + output + " 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    std::ifstream file(output);
    std::stringstream text;
    text << file.rdbuf();
    const std::string help = text.str();
    EXPECT_EQ(0u, help.find("usage: elmsim")) << help;
    // The figures have to agree with each other: gear 3 at 1.29 times the final drive of 4.06 is
    // 5.24. A change to the simulated car that reaches the help text makes this list fail and has
    // to be repeated here.
    for (const char *part : {"1250 kg", "205/55 R16", "3.45 1.94 1.29 0.97 0.78", "drive 4.06",
                             "limiter 6500 rpm", "kW at", "in gear 3 (overall ratio 5.24)"})
        EXPECT_NE(std::string::npos, help.find(part)) << part << "\n" << help;
}

} // namespace
