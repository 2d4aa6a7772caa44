/*
 * Checks socket addresses, TCP and UDP transfers, readiness waits, name resolution, errno mapping
 * and Bluetooth discovery on the machine's real network stack, with data sent over 127.0.0.1.
 * Listener opens a server on a free port and ConnectPair joins a client to it; the TCP transfer
 * tests start from that pair. Socket calls return a status, 0 for success, and hand byte counts
 * back through a reference, so both have to be looked at. A timeout set on a socket stays in force
 * for later waits until it is changed.
 */
#include <arpa/inet.h>
#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <thread>
#include <vector>

#include "base/core/parraystring.h"
#include "base/net/psocket.h"
#include "base/net/psocketaddress.h"
#include "base/text/pstring.h"

namespace {

// Takes the length from the PString instead of stopping at a terminator, so an embedded NUL would
// show up as a difference.
std::u16string Text(const PString &s)
{
    return std::u16string(s.c_str(), s.GetLength());
}

// A TCP listener on 127.0.0.1 with a system-chosen port.
struct Listener {
    // Closed when the Listener goes out of scope; ConnectToClosedPortFails depends on that to get
    // a port where nobody listens.
    PSocket socket;
    uint16_t port = 0;

    // A constructor cannot use the ASSERT macros, because they contain a return statement, so
    // failures here are recorded and the test goes on. The flags also reach the sockets accepted
    // from this one.
    explicit Listener(uint32_t flags = 0)
    {
        EXPECT_EQ(socket.Create(PSocket::KindTcp, flags), 0u);
        // Port 0 lets the system pick a free port, so test runs do not collide. The number is
        // known only after Bind, hence the question for the local address below.
        EXPECT_EQ(socket.Bind(PSocketAddress(u"127.0.0.1", 0, PSocketAddress::KindIPv4)), 0u);
        EXPECT_EQ(socket.Listen(0), 0u);
        PSocketAddress local;
        EXPECT_EQ(socket.GetLocalAddress(local), 0u);
        port = local.GetPort();
    }
};

// Connects a non-blocking client to the listener and accepts the server side.
void ConnectPair(Listener &listener, PSocket &client, PSocket &server, uint32_t clientFlags)
{
    // An ASSERT leaves this helper only: the failure is recorded, but the calling test keeps
    // running.
    ASSERT_EQ(client.Create(PSocket::KindTcp, clientFlags), 0u);
    // With false as the last argument Connect may return 0 while the attempt is still under way.
    // CheckConnect then waits, within the timeout, for the outcome.
    ASSERT_EQ(client.Connect(PSocketAddress(u"127.0.0.1", listener.port, 1), false), 0u);
    client.SetTimeout(10000);
    ASSERT_EQ(client.CheckConnect(), 0u);
    // Hands the client over with no waiting time; a test that wants to wait sets its own.
    client.SetTimeout(0);
    PSocketAddress peer;
    // The kernel completes the handshake for a listening socket by itself, so the client can be
    // connected before Accept is called and one thread can serve both ends.
    ASSERT_EQ(listener.socket.Accept(server, &peer), 0u);
    EXPECT_EQ(Text(peer.GetAddressText()), u"127.0.0.1");
}

} // namespace

TEST(SocketAddressTest, WildcardRuleDependsOnKind)
{
    struct Case {
        const char16_t *text;
        int32_t kind;
        bool any;
    } cases[] = {
        {u"0.0.0.0", 1, true},
        {u"", 1, true},
        {u"", 3, true},
        {u"0.0.0.0", 3, false},
        {u"00:00:00:00:00:00", 3, true},
        {u"00:00:00:00:00:00", 1, false},
        {u"127.0.0.1", 1, false},
        {u"0.0.0.0", 2, false},
    };
    for (const Case &c : cases) {
        PSocketAddress address(c.text, 80, c.kind);
        EXPECT_EQ(address.IsAny(), c.any) << std::string(c.text, c.text + WideLength(c.text))
                                          << " kind " << c.kind;
    }
    // The wildcard answer must follow later changes. The same text is set again after SetKind, so
    // it is judged under the new kind and the answer flips.
    PSocketAddress address(u"10.0.0.1", 5, 1);
    address.SetAddressText(u"0.0.0.0");
    EXPECT_TRUE(address.IsAny());
    address.SetKind(3);
    address.SetAddressText(u"0.0.0.0");
    EXPECT_FALSE(address.IsAny());

    PSocketAddress byDefault;
    EXPECT_EQ(byDefault.GetKind(), 1);
    EXPECT_TRUE(byDefault.IsAny());
    EXPECT_EQ(byDefault.GetPort(), 0);
}

TEST(SocketAddressTest, ConvertsIPv4BothWays)
{
    sockaddr_storage storage;
    socklen_t length;
    PSocketAddress address(u"192.168.0.10", 35000, 1);
    ASSERT_TRUE(address.ToSockAddr(storage, length));
    ASSERT_EQ(length, sizeof(sockaddr_in));
    const sockaddr_in &in = reinterpret_cast<const sockaddr_in &>(storage);
    EXPECT_EQ(in.sin_family, AF_INET);
    EXPECT_EQ(ntohs(in.sin_port), 35000);
    EXPECT_EQ(ntohl(in.sin_addr.s_addr), 0xC0A8000Au);

    PSocketAddress back(reinterpret_cast<const sockaddr *>(&storage), length);
    EXPECT_EQ(back.GetKind(), 1);
    EXPECT_EQ(Text(back.GetAddressText()), u"192.168.0.10");
    EXPECT_EQ(back.GetPort(), 35000);
    EXPECT_FALSE(back.IsAny());

    sockaddr_in zero = {};
    zero.sin_family = AF_INET;
    zero.sin_port = htons(7);
    PSocketAddress any(reinterpret_cast<const sockaddr *>(&zero), sizeof(zero));
    EXPECT_TRUE(any.IsAny());
    EXPECT_TRUE(any.GetAddressText().IsEmpty());
    EXPECT_EQ(any.GetPort(), 7);

    // Too short for an IPv4 address, or a family we do not speak: unknown.
    PSocketAddress shortOne(reinterpret_cast<const sockaddr *>(&zero), 8);
    EXPECT_EQ(shortOne.GetKind(), 0);
    sockaddr_in6 six = {};
    six.sin6_family = AF_INET6;
    PSocketAddress unknown(reinterpret_cast<const sockaddr *>(&six), sizeof(six));
    EXPECT_EQ(unknown.GetKind(), 0);
    EXPECT_FALSE(unknown.IsAny());

    // Three refusals: text that does not parse, kind 2 even with well-formed IPv6 text, and kind 0
    // even with a good dotted address.
    EXPECT_FALSE(PSocketAddress(u"not.an.address", 1, 1).ToSockAddr(storage, length));
    EXPECT_FALSE(PSocketAddress(u"::1", 1, 2).ToSockAddr(storage, length));
    EXPECT_FALSE(PSocketAddress(u"1.2.3.4", 1, 0).ToSockAddr(storage, length));
}

TEST(SocketAddressTest, BluetoothTextIsMostSignificantByteFirst)
{
    sockaddr_storage storage;
    socklen_t length;
    // An RFCOMM channel is one byte, so only the low byte of the port counts: 0x0105 gives channel
    // 5, and converting back yields port 5, not 261.
    PSocketAddress address(u"00:11:22:33:44:5a", 0x0105, 3);
    EXPECT_EQ(address.GetChannel(), 5);
    ASSERT_TRUE(address.ToSockAddr(storage, length));
    const sockaddr_rc &rc = reinterpret_cast<const sockaddr_rc &>(storage);
    EXPECT_EQ(rc.rc_family, AF_BLUETOOTH);
    EXPECT_EQ(rc.rc_channel, 5);
    // BlueZ stores the least significant byte first.
    EXPECT_EQ(rc.rc_bdaddr.b[0], 0x5A);
    EXPECT_EQ(rc.rc_bdaddr.b[5], 0x00);

    PSocketAddress back(reinterpret_cast<const sockaddr *>(&storage), length);
    EXPECT_EQ(back.GetKind(), 3);
    // The digits come back in upper case although the text was given with "5a".
    EXPECT_EQ(Text(back.GetAddressText()), u"00:11:22:33:44:5A");
    EXPECT_EQ(back.GetPort(), 5);

    // Valid text is exactly six pairs of hex digits joined by colons. Each entry breaks that in
    // one way: dashes, a pair too few, a pair too many, a letter that is no hex digit, a
    // three-digit group, a trailing blank.
    const char16_t *bad[] = {u"00-11-22-33-44-55", u"00:11:22:33:44", u"00:11:22:33:44:55:66",
                             u"0g:11:22:33:44:55", u"001:11:22:33:44:55", u"00:11:22:33:44:55 "};
    for (const char16_t *text : bad) {
        EXPECT_FALSE(PSocketAddress(text, 1, 3).ToSockAddr(storage, length))
            << std::string(text, text + WideLength(text));
    }
    // Non-zero start values, so that the clearing can be seen.
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(ParseBluetoothAddressText(u"00-11-22-33-44-55", bytes));
    for (uint8_t b : bytes)
        EXPECT_EQ(b, 0) << "a failed parse leaves the address zeroed";
}

TEST(SocketTest, KindsAndAddressErrors)
{
    PSocket socket;
    // An unknown kind is refused with status 5, and the same object can be created properly
    // afterwards.
    EXPECT_EQ(socket.Create(7, 0), 5u);
    ASSERT_EQ(socket.Create(PSocket::KindTcp, PSocket::FlagNonBlocking), 0u);
    EXPECT_FALSE(socket.IsBlocking());
    // Status 12 means the address cannot be turned into a system address, so no attempt is made
    // with it; 13 is the status of a connect that was tried and refused.
    EXPECT_EQ(socket.Connect(PSocketAddress(u"::1", 80, 2), false), 12u);
    EXPECT_EQ(socket.Bind(PSocketAddress(u"::1", 80, 2)), 12u);
    // Nothing listens at the wildcard address.
    EXPECT_EQ(socket.Connect(PSocketAddress(u"", 80, 1), false), 13u);
    // A second Close has nothing to do and still reports success. The kind goes back to 0 with the
    // handle.
    EXPECT_EQ(socket.Close(), 0u);
    EXPECT_EQ(socket.Close(), 0u);
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.GetKind(), 0);
}

TEST(SocketTest, TcpExchangeAndPeerClose)
{
    Listener listener;
    PSocket client;
    PSocket server;
    ConnectPair(listener, client, server, PSocket::FlagNonBlocking);
    EXPECT_TRUE(server.IsBlocking()) << "an accepted socket takes the listener's mode";

    PSocketAddress local;
    PSocketAddress peer;
    ASSERT_EQ(client.GetLocalAddress(local), 0u);
    ASSERT_EQ(client.GetPeerAddress(peer), 0u);
    EXPECT_EQ(peer.GetPort(), listener.port);
    EXPECT_NE(local.GetPort(), 0);

    uint8_t buffer[16];
    // Starts at 99 to show that Receive sets the count to 0 even when it returns a failure.
    uint32_t count = 99;
    EXPECT_EQ(client.Receive(buffer, sizeof(buffer), count), 16u) << "nothing there yet";
    EXPECT_EQ(count, 0u);

    uint32_t sent = 0;
    ASSERT_EQ(server.Send("hello", 5, sent), 0u);
    EXPECT_EQ(sent, 5u);
    // Delivery takes a moment even on loopback, so the client waits for the bytes instead of
    // reading straight away.
    client.SetTimeout(10000);
    ASSERT_TRUE(client.WaitReadable());
    ASSERT_EQ(client.Receive(buffer, sizeof(buffer), count), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), count), "hello");

    ASSERT_EQ(server.Close(), 0u);
    // The peer's close makes the socket readable, so the wait ends with true although no bytes
    // follow.
    ASSERT_TRUE(client.WaitReadable());
    EXPECT_EQ(client.Receive(buffer, sizeof(buffer), count), 0u);
    EXPECT_EQ(count, 0u) << "a closed connection reads as success with no bytes";
    // Writing to it must fail with a status, not end the process.
    uint32_t status = 0;
    // The first sends after the peer has closed can still succeed, since the kernel takes the byte
    // before the peer's reset arrives. The loop repeats until the failure shows, at most 100
    // times.
    for (int i = 0; i < 100 && status == 0; ++i)
        status = client.Send("x", 1, sent);
    EXPECT_NE(status, 0u);
}

TEST(SocketTest, SendOnFullBufferWouldBlockWithoutRetryFlag)
{
    Listener listener;
    PSocket client;
    PSocket server;
    ConnectPair(listener, client, server, PSocket::FlagNonBlocking);
    std::vector<uint8_t> chunk(65536, 0x55);
    uint32_t sent = 0;
    uint32_t status = 0;
    // Nobody reads at the server, so the kernel buffers on both sides fill up. The limit of 10000
    // rounds keeps the loop finite.
    for (int i = 0; i < 10000 && status == 0; ++i)
        status = client.Send(chunk.data(), static_cast<uint32_t>(chunk.size()), sent);
    ASSERT_EQ(status, 16u);
    // Even ten bytes find no room now. Without the retry flag the call returns at once with 16 and
    // a count of 0, and trying again is up to the caller.
    EXPECT_EQ(client.Send("0123456789", 10, sent), 16u);
    EXPECT_EQ(sent, 0u);
}

TEST(SocketTest, RetryFlagsCompleteWholeTransfers)
{
    // The accepted side takes the listener's flags.
    Listener listener(PSocket::FlagNonBlocking | PSocket::FlagRetryReceive);
    PSocket client;
    PSocket server;
    ConnectPair(listener, client, server,
                PSocket::FlagNonBlocking | PSocket::FlagRetrySend | PSocket::FlagRetryReceive);
    // More than the socket buffers hold: the sender must wait for the reader, not give up.
    std::vector<uint8_t> data(4 * 1024 * 1024);
    // The pattern runs through all 256 byte values before it repeats, so lost, doubled or swapped
    // bytes show up unless the shift is a multiple of 256.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> received(data.size());
    uint32_t got = 0;
    uint32_t receiveStatus = 99;
    // The reading needs its own thread: Send returns only when all 4 MiB are taken, which requires
    // someone to drain the other end. The thread writes got and receiveStatus, so they may be read
    // only after the join.
    std::thread reader([&] {
        receiveStatus = server.Receive(received.data(), static_cast<uint32_t>(received.size()),
                                       got);
    });
    uint32_t sent = 0;
    EXPECT_EQ(client.Send(data.data(), static_cast<uint32_t>(data.size()), sent), 0u);
    EXPECT_EQ(sent, data.size());
    reader.join();
    EXPECT_EQ(receiveStatus, 0u);
    EXPECT_EQ(got, data.size());
    EXPECT_TRUE(received == data);
}

TEST(SocketTest, RetryingSendGivesUpOnAPeerThatStopsReading)
{
    Listener listener;
    PSocket client;
    PSocket server;
    ConnectPair(listener, client, server, PSocket::FlagNonBlocking | PSocket::FlagRetrySend);
    // Bounds how long a retrying send puts up with no progress; without a limit it could wait
    // forever for a peer that never reads.
    client.SetSendStallLimit(200);
    // Far more than the socket buffers hold, and nobody reads the other side.
    std::vector<uint8_t> data(64 * 1024 * 1024, 0xA5);
    uint32_t sent = 0;
    EXPECT_EQ(client.Send(data.data(), static_cast<uint32_t>(data.size()), sent), 14u);
    // A send that gave up still reports how much went out, so a failed status does not mean that
    // nothing was sent.
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, data.size());
}

TEST(SocketTest, ConnectToClosedPortFails)
{
    // Takes a port that the system has just handed out and closes it again, so it is very likely
    // that nobody listens there.
    uint16_t port;
    {
        Listener gone;
        port = gone.port;
    }
    PSocket client;
    ASSERT_EQ(client.Create(PSocket::KindTcp, PSocket::FlagNonBlocking), 0u);
    uint32_t status = client.Connect(PSocketAddress(u"127.0.0.1", port, 1), false);
    // Timing decides where the refusal shows: at once from Connect as 13, or later from
    // CheckConnect as 10. Either is accepted.
    if (status == 0) {
        client.SetTimeout(10000);
        status = client.CheckConnect();
        EXPECT_EQ(status, 10u);
        EXPECT_FALSE(client.IsConnectPending());
        EXPECT_EQ(client.CheckConnect(), 10u) << "a failed connect stays failed";
    } else {
        EXPECT_EQ(status, 13u);
    }

    PSocket blocking;
    ASSERT_EQ(blocking.Create(PSocket::KindTcp, 0), 0u);
    // A blocking socket learns of the refusal inside Connect, so only 13 is possible here.
    EXPECT_EQ(blocking.Connect(PSocketAddress(u"127.0.0.1", port, 1), true), 13u);
}

TEST(SocketTest, ConnectWithWaitFinishesTheConnect)
{
    Listener listener;
    PSocket client;
    ASSERT_EQ(client.Create(PSocket::KindTcp, PSocket::FlagNonBlocking), 0u);
    // With true as the last argument Connect waits for the outcome even on a non-blocking socket,
    // so nothing is left pending. No Accept is needed, because the kernel finishes the handshake.
    EXPECT_EQ(client.Connect(PSocketAddress(u"127.0.0.1", listener.port, 1), true), 0u);
    EXPECT_FALSE(client.IsConnectPending());
    EXPECT_EQ(client.CheckConnect(), 0u);
}

TEST(SocketTest, MoveAssignmentLeavesOneOwner)
{
    Listener listener;
    PSocket a;
    PSocket b;
    ConnectPair(listener, a, b, PSocket::FlagNonBlocking);
    int handle = a.GetHandle();
    a.SetTimeout(123);
    PSocket c;
    // Handle, timeout and kind move together, and the source must let go of the handle. If both
    // objects kept it, both would close the same descriptor number, which by then might belong to
    // something else.
    c = std::move(a);
    EXPECT_EQ(c.GetHandle(), handle);
    EXPECT_EQ(c.GetTimeout(), 123u);
    EXPECT_EQ(c.GetKind(), PSocket::KindTcp);
    EXPECT_FALSE(a.IsOpen());
    uint32_t sent = 0;
    EXPECT_EQ(c.Send("z", 1, sent), 0u);
    // Closing the emptied source is a success that must not touch the handle now held by c.
    EXPECT_EQ(a.Close(), 0u);
}

TEST(SocketTest, UdpDatagramsKeepTheirSenderAndBoundaries)
{
    PSocket receiver;
    ASSERT_EQ(receiver.Create(PSocket::KindUdp, PSocket::FlagNonBlocking), 0u);
    ASSERT_EQ(receiver.Bind(PSocketAddress(u"127.0.0.1", 0, 1)), 0u);
    PSocketAddress target;
    ASSERT_EQ(receiver.GetLocalAddress(target), 0u);

    PSocket sender;
    ASSERT_EQ(sender.Create(PSocket::KindUdp, PSocket::FlagNonBlocking), 0u);
    uint32_t sent = 0;
    ASSERT_EQ(sender.SendTo("0123456789", 10, sent, target), 0u);
    EXPECT_EQ(sent, 10u);
    ASSERT_EQ(sender.SendTo("abc", 3, sent, target), 0u);
    // The sender was never bound by hand; the system gives it a port on its first send, so its
    // address is asked for only afterwards.
    PSocketAddress senderLocal;
    ASSERT_EQ(sender.GetLocalAddress(senderLocal), 0u);

    receiver.SetTimeout(10000);
    ASSERT_TRUE(receiver.WaitReadable());
    uint8_t buffer[4];
    uint32_t count = 0;
    PSocketAddress from;
    // The buffer takes 4 of the 10 bytes and the remaining 6 are dropped with the datagram. That
    // is why the next call gives "abc" and not "4567".
    EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), count, &from), 17u)
        << "a datagram longer than the buffer is reported, not silently cut";
    EXPECT_EQ(count, 4u);
    ASSERT_TRUE(receiver.WaitReadable());
    EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), count, &from), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), count), "abc");
    EXPECT_EQ(from.GetPort(), senderLocal.GetPort());
    EXPECT_EQ(Text(from.GetAddressText()), u"127.0.0.1");
    // A caller that does not need the sender may pass a null pointer. Both datagrams have been
    // taken, so the answer is 16.
    EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), count, nullptr), 16u);
    EXPECT_EQ(sender.SendTo("x", 1, sent, PSocketAddress(u"::1", 1, 2)), 12u);
}

TEST(SocketTest, SelectManyReportsReadySockets)
{
    PArray<PSocket *> none;
    // With no sockets there is nothing to wait for, and the answer is false. The same holds below
    // when neither direction is asked for.
    EXPECT_FALSE(SocketSelectMany(none, true, true, 0));

    PSocket a;
    PSocket b;
    ASSERT_EQ(a.Create(PSocket::KindUdp, PSocket::FlagNonBlocking), 0u);
    ASSERT_EQ(b.Create(PSocket::KindUdp, PSocket::FlagNonBlocking), 0u);
    ASSERT_EQ(a.Bind(PSocketAddress(u"127.0.0.1", 0, 1)), 0u);
    ASSERT_EQ(b.Bind(PSocketAddress(u"127.0.0.1", 0, 1)), 0u);
    PArray<PSocket *> list;
    list.Add(&a);
    list.Add(&b);
    EXPECT_FALSE(SocketSelectMany(list, false, false, 0));
    EXPECT_FALSE(SocketSelectMany(list, true, false, 0));
    // A fresh UDP socket can be written to but has nothing to read, so the same list gives
    // opposite answers for the two directions.
    EXPECT_TRUE(SocketSelectMany(list, false, true, 0));

    PSocketAddress target;
    ASSERT_EQ(b.GetLocalAddress(target), 0u);
    uint32_t sent = 0;
    ASSERT_EQ(a.SendTo("q", 1, sent, target), 0u);
    // Only b has received something; one ready socket in the list is enough for true.
    EXPECT_TRUE(SocketSelectMany(list, true, false, 10000));
}

TEST(SocketTest, HostResolutionAndDottedText)
{
    struct Case {
        const char16_t *text;
        bool dotted;
    } cases[] = {
        {u"127.0.0.1", true}, {u"192.168.0.10", true},     {u"0.0.0.0", false},
        {u"255.255.255.255", false}, {u"localhost", false}, {u"", false},
        {u"1.2.3.4.5", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsDottedIPv4Address(c.text), c.dotted)
            << std::string(c.text, c.text + WideLength(c.text));

    PSocketAddress address(u"", 4242, 1);
    ASSERT_EQ(ResolveHostAddress(u"10.1.2.3", address), 0u);
    EXPECT_EQ(Text(address.GetAddressText()), u"10.1.2.3");
    EXPECT_EQ(address.GetPort(), 4242) << "the port is left alone";
    // The result must be the IPv4 address, even on machines where localhost also stands for ::1.
    ASSERT_EQ(ResolveHostAddress(u"localhost", address), 0u);
    EXPECT_EQ(Text(address.GetAddressText()), u"127.0.0.1");
    EXPECT_EQ(address.GetKind(), 1);
    // The top-level name "invalid" is reserved and never resolves. Only a non-zero status is
    // required, since the exact one may depend on the resolver.
    EXPECT_NE(ResolveHostAddress(u"no-such-host.invalid", address), 0u);
}

TEST(SocketTest, ErrorMapping)
{
    // The second argument of MapSocketError is the status for an errno without a mapping of its
    // own; EPERM and 0 both fall back to 14.
    struct Case {
        int error;
        uint32_t status;
    } cases[] = {
        {EWOULDBLOCK, 16}, {EAGAIN, 16},      {EINPROGRESS, 9}, {EALREADY, 9},
        {EMSGSIZE, 17},    {ECONNABORTED, 18}, {ECONNRESET, 19}, {ENOTCONN, 10},
        {EPERM, 14},       {0, 14},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapSocketError(c.error, 14), c.status) << "errno " << c.error;
    timeval tv;
    // 2345 ms splits into 2 s and 345 ms, and 345 * 1000 gives 345000 microseconds.
    MsToTimeval(2345, tv);
    EXPECT_EQ(tv.tv_sec, 2);
    EXPECT_EQ(tv.tv_usec, 345000);
}

TEST(SocketTest, BluetoothDiscoveryWithoutAdapterIsAnEmptyList)
{
    PArrayString addresses;
    PArrayString names;
    // An old entry shows whether the call clears the list before filling it.
    addresses.Add(u"stale");
    uint32_t status = DiscoverBluetoothDevices(addresses, names);
    // The lists run in parallel, an address and its name sharing one index, so the counts must
    // agree whatever the status.
    EXPECT_EQ(addresses.GetCount(), names.GetCount());
    // The outcome depends on the machine. No adapter counts as success with nothing found; with an
    // adapter, status 23 must appear exactly when the list is empty.
    if (!HasBluetoothAdapter()) {
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(addresses.GetCount(), 0u);
    } else {
        EXPECT_EQ(status == 23u, addresses.GetCount() == 0);
    }
}
