/*
 * Drives the data ports made by PDataPort and its subclasses against plain POSIX sockets on the
 * loopback interface, and checks the bytes exchanged as well as the lines written to the trace.
 * The helpers form the peer side: a socket takes a free port from the kernel, that number goes
 * into the URL or address, and the port under test connects or sends to it. On TCP the port is
 * opened before the server accepts. On UDP the port has to send first, because a reply needs its
 * address. Waits for data carry time limits, so a lost byte fails a test instead of hanging it.
 */
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "base/core/parraystring.h"
#include "base/net/psocket.h"
#include "base/ports/pdataport.h"
#include "base/ports/pdataportbluetoothsocket.h"
#include "base/ports/pdataporttcp.h"
#include "base/ports/pdataportudp.h"
#include "base/text/pstring.h"
#include "tracecapture.h"

namespace {

// Copies by length rather than up to a terminator, so a zero unit inside the string would still
// take part in the comparison.
std::u16string Text(const PString &s)
{
    return std::u16string(s.c_str(), s.GetLength());
}

// A plain POSIX socket owned by the test, so the peer side does not depend on the code under
// test.
class Fd {
public:
    // Takes ownership of the descriptor. A negative value stands for none, which is how both
    // sockets of TcpServer start out.
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    // A copy would close the same descriptor number twice, and by then the kernel may have given
    // that number to another socket.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int Get() const { return m_fd; }
    // Closes what is held before taking the new descriptor, so an Fd can be refilled. Without an
    // argument it just closes, which the TCP test uses to hang up on the port. Do not pass the
    // descriptor already held: it would be closed and then kept.
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in in = {};
    in.sin_family = AF_INET;
    // Port and address go into the structure in network byte order, so a port read back with
    // LocalPort has to pass through ntohs again.
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return in;
}

// Asks the kernel which port the socket really got. This is needed because BoundSocket binds to
// port 0, which means "pick a free one", so tests running at the same time do not collide.
uint16_t LocalPort(int fd)
{
    sockaddr_in in = {};
    socklen_t length = sizeof(in);
    getsockname(fd, reinterpret_cast<sockaddr *>(&in), &length);
    return ntohs(in.sin_port);
}

// Returns a raw descriptor that the caller must own, normally by handing it to an Fd. The check is
// EXPECT and not ASSERT because gtest's fatal assertions work only in functions returning void.
int BoundSocket(int type)
{
    int fd = socket(AF_INET, type, 0);
    sockaddr_in in = Loopback(0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&in), sizeof(in)), 0);
    return fd;
}

// Waits up to ten seconds. poll also reports a hang-up or a socket error as one ready entry, so
// true does not promise data: the recv that follows may still return 0 or -1.
bool WaitReadable(int fd)
{
    pollfd entry = {fd, POLLIN, 0};
    return poll(&entry, 1, 10000) == 1;
}

// Collects until at least the wanted number of bytes is there, since TCP may deliver one write in
// several parts. It can return more than asked for, because each recv takes up to 256 bytes, and
// less when the wait runs out or the peer closes.
std::string ReadAvailable(int fd, size_t want)
{
    std::string out;
    while (out.size() < want && WaitReadable(fd)) {
        char buffer[256];
        ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

// A listening socket and, after Accept, the connection to the port under test. Destroying it
// closes both, which the connect-failure tests use to obtain a port number where nobody listens
// any more.
struct TcpServer {
    Fd listener;
    Fd peer;
    uint16_t port = 0;

    TcpServer()
    {
        listener.Reset(BoundSocket(SOCK_STREAM));
        // The backlog lets the kernel complete a client's handshake before accept is called. That
        // is why a test can open its port and call Accept afterwards on the same thread.
        EXPECT_EQ(listen(listener.Get(), 4), 0);
        port = LocalPort(listener.Get());
    }
    std::string Url() const { return "tcp://127.0.0.1:" + std::to_string(port); }
    // Call it after the port has started connecting. It returns void so that ASSERT can be used,
    // and a failed ASSERT leaves this helper only, not the test that called it.
    void Accept()
    {
        ASSERT_TRUE(WaitReadable(listener.Get()));
        peer.Reset(accept(listener.Get(), nullptr, nullptr));
        ASSERT_GE(peer.Get(), 0);
    }
};

// Goes through the factory as a user of the library would, and takes ownership of the result. Null
// means that the name was refused or the connection failed.
std::unique_ptr<PDataPort> Open(const std::string &url, int32_t flags = 0)
{
    return std::unique_ptr<PDataPort>(PDataPort::Create(U16(url).c_str(), flags));
}

} // namespace

TEST(DataPortFactoryTest, NamesAndSchemesTheFactoryRefuses)
{
    // Neither a serial name nor a known scheme (schemes are case-sensitive).
    const char *names[] = {"CO", "TCP://1.2.3.4:23", "http://1.2.3.4", "", "androidbluetooth://x"};
    for (const char *name : names) {
        // A fresh capture for each name, so a message caused by an earlier name cannot satisfy the
        // check for this one.
        TraceCapture trace;
        EXPECT_EQ(Open(name), nullptr) << name;
        EXPECT_TRUE(trace.Contains(u"Unknown data port name or URL")) << name << "\n"
                                                                       << trace.Dump();
    }
}

TEST(DataPortFactoryTest, SerialNamesGoToTheSerialPort)
{
    // Whether the device exists here or not, the serial port takes these names: it either
    // opens or says why it could not.
    const char *names[] = {"COM", "COM10", "com3", "ttyS0", "cu.usbserial", "TTYnothing",
                           "/dev/null"};
    for (const char *name : names) {
        TraceCapture trace;
        std::unique_ptr<PDataPort> port = Open(name);
        if (port) {
            // Type 1 is the serial port; the TCP and UDP tests below expect 2 and 3.
            EXPECT_EQ(port->GetType(), 1) << name;
            continue;
        }
        // A null result alone would not tell a refused name from a device that failed to open. The
        // trace does: the factory's "unknown" message must be missing and a message from the open
        // attempt present.
        EXPECT_FALSE(trace.Contains(u"Unknown data port")) << name;
        EXPECT_TRUE(trace.Contains(u"Returning FALSE") || trace.Contains(u"open(\""))
            << name << "\n"
            << trace.Dump();
    }
}

TEST(DataPortFactoryTest, AddressesThatCannotBeOpened)
{
    {
        TraceCapture trace;
        EXPECT_EQ(Open("tcp://[::1]:35000"), nullptr);
        // The brackets around the IPv6 host are removed while the URL is split, so the trace shows
        // ::1 followed by the port.
        EXPECT_TRUE(trace.HasLine(u"Opening TCP socket connection ::1:35000...\n")) << trace.Dump();
        EXPECT_TRUE(trace.HasLine(u"Error initiating socket connection to ::1:35000. Status = 12.\n"))
            << trace.Dump();
    }
    {
        // No port: the leading digits of the whole rest are the port, the host stays empty.
        TraceCapture trace;
        EXPECT_EQ(Open("tcp://10.0.0.5"), nullptr);
        EXPECT_TRUE(trace.HasLine(u"Opening TCP socket connection :10...\n")) << trace.Dump();
    }
}

TEST(DataPortFactoryTest, AndroidBluetoothAliasNeedsTheFlag)
{
    TraceCapture trace;
    // The refusal test above passes the same scheme without the flag and gets "unknown". With the
    // flag the name reaches the Bluetooth port, which the opening line proves even though no
    // connection comes about.
    EXPECT_EQ(Open("androidbluetooth://00:11:22:33:44:55", PDataPort::FlagAndroidBluetoothAlias),
              nullptr);
    EXPECT_TRUE(trace.HasLine(u"Opening Bluetooth socket connection 00:11:22:33:44:55...\n"))
        << trace.Dump();
}

TEST(DataPortFactoryTest, BluetoothWithoutAdapterFailsClearly)
{
    if (HasBluetoothAdapter())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    TraceCapture trace;
    EXPECT_EQ(Open("bluetoothsocket://00:11:22:33:44:55"), nullptr);
    EXPECT_TRUE(trace.Contains(u"No Bluetooth adapter")) << trace.Dump();
}

TEST(DataPortFactoryTest, DisablingAsyncIoIsWarned)
{
    TraceCapture trace;
    PDataPortUDP port(0);
    // Building a port with flags 0 must leave the trace empty, so the warning checked next can
    // come from SetFlags alone.
    EXPECT_TRUE(trace.All().empty());
    port.SetFlags(PDataPort::FlagAsyncDisabled);
    EXPECT_TRUE(trace.HasLine(u"WARNING: Asynchronous data port I/O has been disabled!"));
    EXPECT_EQ(port.GetFlags(), 1);
    EXPECT_EQ(trace.LastLevel(), 7) << "the callback gets the level it was installed with";
}

TEST(DataPortFactoryTest, EnumeratedPortsAreSortedAndInBothLists)
{
    TraceCapture trace;
    PArrayString names;
    PArrayString display;
    PDataPort::EnumPorts(&names, &display);
    // Null is accepted for both lists.
    PDataPort::EnumPorts(nullptr, nullptr);
    ASSERT_EQ(names.GetCount(), display.GetCount());
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        EXPECT_EQ(names.GetAt(i)->Compare(*display.GetAt(i)), 0);
        // The index is unsigned, so the first entry has to be left out: i - 1 would wrap around.
        // Equal neighbours pass, and with no ports the loop does nothing.
        if (i > 0) {
            EXPECT_LE(names.GetAt(i - 1)->Compare(*names.GetAt(i)), 0);
        }
    }
    EXPECT_TRUE(trace.HasLine(u"Valid RS232 port list:"));
}

TEST(DataPortTcpTest, ExchangesBytesAndTracesThem)
{
    TcpServer server;
    TraceCapture trace;
    std::unique_ptr<PDataPort> port = Open(server.Url());
    ASSERT_NE(port, nullptr) << trace.Dump();
    // The connection has been waiting in the listener's backlog since Open; accepting it now gives
    // the test its end of the stream.
    server.Accept();
    EXPECT_EQ(port->GetType(), 2);
    EXPECT_EQ(std::u16string(port->GetName()), u"TCP");
    EXPECT_EQ(Text(port->GetUrl()), U16(server.Url()));
    EXPECT_TRUE(trace.Contains(u"Socket successfully connected to 127.0.0.1:")) << trace.Dump();
    EXPECT_TRUE(trace.Contains(u"Socket local address is 127.0.0.1:"));

    trace.Clear();
    const uint8_t command[] = {'A', 'T', 'Z', '\r'};
    ASSERT_TRUE(port->WriteBytes(command, sizeof(command)));
    ASSERT_TRUE(port->WriteByte(0x01));
    // Both writes arrive as one stream: four bytes from the buffer and one from WriteByte. The
    // trace still shows them as two entries, the buffer one with '.' in place of the carriage
    // return.
    EXPECT_EQ(ReadAvailable(server.peer.Get(), 5), std::string("ATZ\r\x01"));
    EXPECT_TRUE(trace.HasLine(
        u"TCP: SENT: BUF: 0x41 0x54 0x5A 0x0D [ATZ.] 4 bytes total\n\n")) << trace.Dump();
    EXPECT_TRUE(trace.HasLine(u"TCP: SENT: 0x01\n"));

    trace.Clear();
    ASSERT_EQ(send(server.peer.Get(), "OK>", 3, 0), 3);
    uint8_t byte = 0;
    // Reads one byte of the three sent. The other two must remain for the next call.
    ASSERT_TRUE(port->ReadByte(byte, 10000));
    EXPECT_EQ(byte, 'O');
    EXPECT_TRUE(trace.HasLine(u"TCP: RECV: 0x4F [O]\n")) << trace.Dump();
    uint8_t buffer[16];
    uint32_t count = 0;
    // Room for 16 bytes, but two are waiting: the read returns "K>" at once with count 2 and does
    // not wait to fill the buffer.
    ASSERT_TRUE(port->ReadBytes(buffer, sizeof(buffer), count, 10000));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), count), "K>");
    EXPECT_FALSE(port->ReadByte(byte, 0)) << "nothing is waiting";
    EXPECT_FALSE(port->ReadByte(byte, 20));

    trace.Clear();
    // Closes the test's end. Callers have to look at count as well as at the result, because the
    // end of the stream is reported as true with count 0.
    server.peer.Reset();
    ASSERT_TRUE(port->ReadBytes(buffer, sizeof(buffer), count, 10000));
    EXPECT_EQ(count, 0u) << "a closed connection reads as success with no bytes";
    EXPECT_TRUE(trace.HasLine(u"TCP: RECV: BUF: [] 0 bytes total\n\n")) << trace.Dump();
}

TEST(DataPortTcpTest, ACancelEndsAWaitingReadAndRefusesFurtherIo)
{
    TcpServer server;
    std::unique_ptr<PDataPort> port = Open(server.Url());
    ASSERT_NE(port, nullptr);
    server.Accept();
    // Atomic because a helper thread sets it while the port's cancel check reads it inside a
    // waiting call.
    std::atomic<bool> cancelled{false};
    port->SetCancelCheck([&cancelled] { return cancelled.load(); });

    // While nobody gives up, bytes arrive as before, also after waits longer than a slice.
    std::thread late([&server] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        send(server.peer.Get(), "A", 1, 0);
    });
    uint8_t byte = 0;
    // EXPECT rather than ASSERT while the helper thread runs: leaving the test with an unjoined
    // std::thread would end the whole program. The same goes for the hour-long read below.
    EXPECT_TRUE(port->ReadByte(byte, 10000));
    EXPECT_EQ(byte, 'A');
    late.join();

    // A read far longer than any test runs ends once the user gives up.
    std::thread cancel([&cancelled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancelled = true;
    });
    // The limit is 3,600,000 ms, one hour. The call can return in time only if the cancel check is
    // asked again during the wait, not just at its start.
    EXPECT_FALSE(port->ReadByte(byte, 3600u * 1000u));
    cancel.join();
    EXPECT_FALSE(port->WriteByte('x'));
    // A byte is now waiting, so the failing read below is refused because of the cancel and not
    // for lack of data.
    ASSERT_EQ(send(server.peer.Get(), "B", 1, 0), 1);
    uint8_t buffer[4];
    uint32_t count = 0;
    EXPECT_FALSE(port->ReadBytes(buffer, sizeof(buffer), count, 1000));

    // The cancel is not sticky. Once the check answers false the port works again, and "B" is
    // still there because the refused read did not consume it.
    cancelled = false;
    ASSERT_TRUE(port->ReadBytes(buffer, sizeof(buffer), count, 10000));
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), count), "B");
}

TEST(DataPortTcpTest, FlushDiscardsWaitingInputAndEndsUnderAStream)
{
    TcpServer server;
    std::unique_ptr<PDataPort> port = Open(server.Url());
    ASSERT_NE(port, nullptr);
    server.Accept();
    std::string junk(300, 'j');
    ASSERT_EQ(send(server.peer.Get(), junk.data(), junk.size(), 0), 300);
    uint8_t byte;
    // Reading the first byte makes sure that input has reached the port before the flush, which
    // then has the rest of the 300 bytes to discard.
    ASSERT_TRUE(port->ReadByte(byte, 10000));
    {
        TraceCapture trace;
        port->Flush();
        EXPECT_TRUE(trace.HasLine(u"TCP: Flushing data port...\n"));
    }
    EXPECT_FALSE(port->ReadByte(byte, 0));

    // A peer that never stops sending must not keep Flush busy forever.
    std::atomic<bool> stop{false};
    int peer = server.peer.Get();
    std::thread writer([&] {
        std::string chunk(512, 's');
        // MSG_DONTWAIT keeps send from blocking when the receiver's buffer is full, so the loop
        // gets back to testing stop. MSG_NOSIGNAL turns a closed connection into an error instead
        // of a SIGPIPE.
        while (!stop)
            send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    });
    for (int i = 0; i < 3; ++i)
        port->Flush();
    stop = true;
    writer.join();
}

TEST(DataPortTcpTest, ConnectFailuresGiveNull)
{
    uint16_t port;
    {
        // Lives just long enough to be given a port number. After the block its listener is
        // closed, so a connect to that number is refused.
        TcpServer gone;
        port = gone.port;
    }
    TraceCapture trace;
    EXPECT_EQ(Open("tcp://127.0.0.1:" + std::to_string(port)), nullptr);
    // A refusal can come straight from the connect call or later while the port waits for it, and
    // the two are traced differently.
    EXPECT_TRUE(trace.Contains(u"Socket connection failed while connecting to 127.0.0.1:") ||
                trace.Contains(u"Error initiating socket connection to 127.0.0.1:"))
        << trace.Dump();
}

TEST(DataPortTcpTest, AsynchronousConnect)
{
    TcpServer server;
    std::unique_ptr<PDataPortTCP> port(PDataPortTCP::CreateAsync(
        PSocketAddress(u"127.0.0.1", server.port, PSocketAddress::KindIPv4), 0, 10000));
    ASSERT_NE(port, nullptr);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The connect advances through PollAsyncConnect, so it has to be called repeatedly. The
    // deadline stops the loop if the connect never ends.
    while (!port->IsConnectFinished() && std::chrono::steady_clock::now() < deadline) {
        EXPECT_TRUE(port->PollAsyncConnect());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(port->IsConnectFinished());
    EXPECT_TRUE(port->IsConnectComplete());
    EXPECT_TRUE(port->PollAsyncConnect()) << "a finished connect stays finished";
    server.Accept();
    ASSERT_TRUE(port->WriteByte('x'));
    EXPECT_EQ(ReadAvailable(server.peer.Get(), 1), "x");
    port->Close();
    // Finished means that the attempt is over, complete that it succeeded and the connection is
    // still up. After Close the first stays true and the second turns false.
    EXPECT_TRUE(port->IsConnectFinished());
    EXPECT_FALSE(port->IsConnectComplete());
}

TEST(DataPortTcpTest, AsynchronousConnectToNobody)
{
    uint16_t portNumber;
    {
        TcpServer gone;
        portNumber = gone.port;
    }
    TraceCapture trace;
    std::unique_ptr<PDataPortTCP> port(PDataPortTCP::CreateAsync(
        PSocketAddress(u"127.0.0.1", portNumber, PSocketAddress::KindIPv4), 0, 10000));
    // An immediate refusal gives no port object at all, so there is nothing to poll.
    if (!port) {
        EXPECT_TRUE(trace.Contains(u"Error initiating socket connection")) << trace.Dump();
        return;
    }
    bool ok = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!port->IsConnectFinished() && std::chrono::steady_clock::now() < deadline) {
        // Overwritten on each round, so after the loop it holds the answer of the poll that ended
        // the attempt, which must be false.
        ok = port->PollAsyncConnect();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(port->IsConnectFinished());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(port->IsConnectComplete());
    EXPECT_TRUE(trace.Contains(u"Socket connection failed while connecting to 127.0.0.1:"))
        << trace.Dump();
}

// Gives each test a datagram socket as the server and a UDP port aimed at it. Tests that want
// replies call Introduce first; Reply and Read then carry data from the server side to the port.
class DataPortUdpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.Reset(BoundSocket(SOCK_DGRAM));
        m_serverPort = LocalPort(m_server.Get());
        m_port.reset(PDataPortUDP::Create(
            PSocketAddress(u"127.0.0.1", m_serverPort, PSocketAddress::KindIPv4), 0));
        ASSERT_NE(m_port, nullptr);
    }

    // Sends the first datagram so the port's socket is bound, and learns where it lives.
    void Introduce()
    {
        ASSERT_TRUE(m_port->WriteBytes(reinterpret_cast<const uint8_t *>("hi"), 2));
        ASSERT_TRUE(WaitReadable(m_server.Get()));
        char buffer[16];
        socklen_t length = sizeof(m_portAddress);
        // recvfrom stores the sender's address in m_portAddress. Until this has run the address is
        // all zero and Reply has no target.
        ASSERT_EQ(recvfrom(m_server.Get(), buffer, sizeof(buffer), 0,
                           reinterpret_cast<sockaddr *>(&m_portAddress), &length),
                  2);
    }

    // The sending socket is a parameter so that a test can answer from the real server or from a
    // stranger.
    void Reply(int from, const std::string &bytes)
    {
        ASSERT_EQ(sendto(from, bytes.data(), bytes.size(), 0,
                         reinterpret_cast<sockaddr *>(&m_portAddress), sizeof(m_portAddress)),
                  static_cast<ssize_t>(bytes.size()));
    }

    std::string Read(uint32_t max)
    {
        uint8_t buffer[PDataPortUDP::kBufferSize];
        uint32_t count = 0;
        if (!m_port->ReadBytes(buffer, max, count, 10000))
            return "<none>";
        return std::string(reinterpret_cast<char *>(buffer), count);
    }

    Fd m_server;
    uint16_t m_serverPort = 0;
    sockaddr_in m_portAddress = {};
    std::unique_ptr<PDataPortUDP> m_port;
};

TEST_F(DataPortUdpTest, NamesAndUnboundReads)
{
    EXPECT_EQ(m_port->GetType(), 3);
    EXPECT_EQ(std::u16string(m_port->GetName()), u"UDP");
    EXPECT_EQ(Text(m_port->GetUrl()), U16("udp://127.0.0.1:" + std::to_string(m_serverPort)));
    uint8_t byte;
    EXPECT_FALSE(m_port->ReadByte(byte, 0)) << "not bound before the first send";
}

TEST_F(DataPortUdpTest, DatagramIsHandedOutInPiecesInOrder)
{
    Introduce();
    TraceCapture trace;
    Reply(m_server.Get(), "0123456789");
    Reply(m_server.Get(), "ABCDEF");
    // The port takes the whole 10-byte datagram and keeps what the caller had no room for: 4 bytes
    // now, 4 more next, then 2, although the last read allows 100. Bytes of two datagrams are
    // never joined in one read here.
    EXPECT_EQ(Read(4), "0123");
    EXPECT_TRUE(trace.HasLine(U16("UDP: Received a 10 byte UDP packet from 127.0.0.1:" +
                                  std::to_string(m_serverPort) + "\n")))
        << trace.Dump();
    EXPECT_EQ(Read(4), "4567");
    EXPECT_EQ(Read(100), "89") << "the next datagram is only taken once the buffer is empty";
    uint8_t byte = 0;
    // ReadByte and ReadBytes share the same buffer: after 'A' the next read starts at 'B'.
    ASSERT_TRUE(m_port->ReadByte(byte, 10000));
    EXPECT_EQ(byte, 'A');
    EXPECT_EQ(Read(100), "BCDEF");
    EXPECT_EQ(Text(m_port->GetSenderAddress().GetAddressText()), u"127.0.0.1");
    EXPECT_FALSE(m_port->ReadByte(byte, 0));
}

TEST_F(DataPortUdpTest, DatagramsFromOthersAreDropped)
{
    Introduce();
    Fd stranger(BoundSocket(SOCK_DGRAM));
    TraceCapture trace;
    Reply(stranger.Get(), "FORGED");
    uint8_t byte;
    EXPECT_FALSE(m_port->ReadByte(byte, 50));
    Reply(stranger.Get(), "FORGED AGAIN");
    Reply(m_server.Get(), "real");
    // The stranger's datagram is first in the queue. The read has to drop it and go on waiting
    // within the same call rather than fail.
    EXPECT_EQ(Read(100), "real");
    EXPECT_TRUE(trace.Contains(U16("UDP: Dropped a 6 byte UDP packet from 127.0.0.1:" +
                                   std::to_string(LocalPort(stranger.Get())))))
        << trace.Dump();
}

TEST_F(DataPortUdpTest, FlushDropsBufferedAndQueuedDatagrams)
{
    Introduce();
    Reply(m_server.Get(), "0123456789");
    // Leaves "23456789" in the port's own buffer, while the next reply stays in the kernel's
    // queue. Flush must empty both places.
    EXPECT_EQ(Read(2), "01");
    Reply(m_server.Get(), "queued");
    // Loopback delivery is all but immediate; the pause only makes sure the datagram is queued
    // before the flush.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_port->Flush();
    uint8_t byte;
    EXPECT_FALSE(m_port->ReadByte(byte, 0));
    // The port stays usable after a flush, and datagrams sent later are delivered.
    Reply(m_server.Get(), "after");
    EXPECT_EQ(Read(100), "after");
}
