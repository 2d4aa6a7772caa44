#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "base/core/pclock.h"
#include "base/core/pmemorybuffer.h"
#include "base/core/pvariantlist.h"
#include "base/net/prpcservice.h"

namespace {

const int64_t kLivenessMs = 20000;

std::string BE(uint32_t value)
{
    std::string out(4, '\0');
    out[0] = static_cast<char>(value >> 24);
    out[1] = static_cast<char>(value >> 16);
    out[2] = static_cast<char>(value >> 8);
    out[3] = static_cast<char>(value);
    return out;
}

uint32_t ReadBE(const std::string &bytes, size_t at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

const std::string kMarker("\xAA\x55\xAA\x55", 4);

std::string Frame(uint32_t type, const std::string &payload, const std::string &marker = kMarker)
{
    return BE(static_cast<uint32_t>(payload.size() + 8)) + BE(type) + marker + payload;
}

std::string ListBytes(const PVariantList &list)
{
    PMemoryBuffer buffer;
    EXPECT_TRUE(PVariantList::Serialize(list, buffer));
    return std::string(reinterpret_cast<const char *>(buffer.GetData()), buffer.GetSize());
}

std::string OpenRequest(const std::string &name, uint32_t version = 1)
{
    return Frame(1, BE(version) + name + std::string(1, '\0'));
}

std::string Call(uint32_t method, uint32_t sequence, const PVariantList &arguments)
{
    return Frame(16, BE(method) + BE(sequence) + ListBytes(arguments));
}

std::string Reply(uint32_t method, uint32_t sequence, uint32_t status, const PVariantList &results)
{
    return Frame(17, BE(method) + BE(sequence) + BE(status) + ListBytes(results));
}

std::string OpenReply(uint32_t code)
{
    return Frame(2, BE(code) + BE(1));
}

PVariantList Args(std::initializer_list<PVariant> values)
{
    PVariantList list;
    for (const PVariant &value : values)
        list.Add(value);
    return list;
}

struct Log {
    int connected = 0;
    int disconnected = 0;
    std::vector<uint32_t> calls;
    // Each drop's reason and detail.
    std::vector<std::pair<uint32_t, uint32_t>> drops;
};

// Method 1 echoes its arguments, method 2 answers with no results, others are unknown.
class EchoService : public PRpcService {
public:
    EchoService(Log &log, const char16_t *name) : m_log(log), m_name(name) {}
    uint32_t DispatchCall(uint32_t methodId, const PVariantList &arguments,
                          PVariantList &results) override
    {
        m_log.calls.push_back(methodId);
        if (methodId == 1) {
            results = arguments;
            return 0;
        }
        if (methodId == 2)
            return 0;
        return PRpcService::DispatchCall(methodId, arguments, results);
    }
    PString GetServiceName() override { return m_name; }
    void OnConnected(const PSocketAddress &) override { ++m_log.connected; }
    void OnDisconnected(const PSocketAddress &) override { ++m_log.disconnected; }
    void OnPeerDropped(const PSocketAddress &, DropReason reason, uint32_t detail) override
    {
        m_log.drops.emplace_back(reason, detail);
    }
    using PRpcService::SendCall;

private:
    Log &m_log;
    PString m_name;
};

class Handshake : public PRpcService {
public:
    Handshake(Log &log, uint32_t openTimeoutMs) : m_log(log) { SetOpenTimeout(openTimeoutMs); }
    PRpcService *CreateServiceByName(const PString &name) override
    {
        if (name.CompareNoCase(u"echo") == 0)
            return new EchoService(m_log, u"Echo");
        if (name == u"liar")
            return new EchoService(m_log, u"other");
        return nullptr;
    }
    void OnConnected(const PSocketAddress &) override { ++m_log.connected; }
    void OnDisconnected(const PSocketAddress &) override { ++m_log.disconnected; }

private:
    Log &m_log;
};

class TestListener : public PRpcService {
public:
    explicit TestListener(uint32_t openTimeoutMs = kDefaultOpenTimeoutMs)
        : m_openTimeoutMs(openTimeoutMs)
    {
        EXPECT_EQ(Listen(PSocketAddress(u"127.0.0.1", 0, PSocketAddress::KindIPv4)), 0u);
        SetTimeout(5);
        PSocketAddress local;
        EXPECT_EQ(GetLocalAddress(local), 0u);
        port = local.GetPort();
    }
    ~TestListener() override { Close(); }
    PRpcService *CreateSessionService() override { return new Handshake(log, m_openTimeoutMs); }

    Log log;
    uint16_t port = 0;

private:
    uint32_t m_openTimeoutMs;
};

// A raw TCP peer driven from the test's thread: every wait polls the endpoint under test.
class RawPeer {
public:
    explicit RawPeer(uint16_t port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        EXPECT_EQ(connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawPeer()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    void Send(PRpcService &pump, const std::string &bytes, size_t piece = 0)
    {
        size_t done = 0;
        const int64_t start = GetMonotonicTimeMs();
        while (done < bytes.size() && GetMonotonicTimeMs() - start < kLivenessMs) {
            size_t count = bytes.size() - done;
            if (piece > 0 && count > piece)
                count = piece;
            ssize_t n = send(m_fd, bytes.data() + done, count, MSG_NOSIGNAL);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN)
                break;
            pump.Poll();
        }
        EXPECT_EQ(done, bytes.size());
    }
    // The next whole frame from the endpoint; false when the connection ended first.
    bool ReadFrame(PRpcService &pump, std::string &frame)
    {
        const int64_t start = GetMonotonicTimeMs();
        while (GetMonotonicTimeMs() - start < kLivenessMs) {
            if (m_buffer.size() >= 4 && m_buffer.size() >= 4 + ReadBE(m_buffer, 0)) {
                const size_t size = 4 + ReadBE(m_buffer, 0);
                frame = m_buffer.substr(0, size);
                m_buffer.erase(0, size);
                return true;
            }
            if (m_eof)
                return false;
            Fill(pump);
        }
        ADD_FAILURE() << "no frame";
        return false;
    }
    // Waits for the endpoint to close the connection; gives what it sent before.
    std::string WaitClosed(PRpcService &pump)
    {
        const int64_t start = GetMonotonicTimeMs();
        while (!m_eof && GetMonotonicTimeMs() - start < kLivenessMs)
            Fill(pump);
        EXPECT_TRUE(m_eof) << "connection stayed open";
        std::string rest = m_buffer;
        m_buffer.clear();
        return rest;
    }
    void CloseNow()
    {
        close(m_fd);
        m_fd = -1;
    }

private:
    void Fill(PRpcService &pump)
    {
        pump.Poll();
        char block[65536];
        ssize_t n = recv(m_fd, block, sizeof(block), 0);
        if (n > 0)
            m_buffer.append(block, static_cast<size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            m_eof = true;
    }

    int m_fd = -1;
    std::string m_buffer;
    bool m_eof = false;
};

// Opens the "echo" service over a raw peer and checks the reply.
void OpenEcho(TestListener &listener, RawPeer &peer)
{
    peer.Send(listener, OpenRequest("echo"));
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(listener, frame));
    EXPECT_EQ(frame, OpenReply(0));
}

void ExpectEchoAnswers(TestListener &listener, RawPeer &peer, uint32_t sequence)
{
    PVariantList arguments = Args({PVariant(u"ping"), PVariant(uint32_t(sequence))});
    peer.Send(listener, Call(1, sequence, arguments));
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(listener, frame));
    EXPECT_EQ(frame, Reply(1, sequence, 0, arguments));
}

template <typename Predicate>
void PollUntil(std::initializer_list<PRpcService *> endpoints, Predicate done)
{
    const int64_t start = GetMonotonicTimeMs();
    while (!done() && GetMonotonicTimeMs() - start < kLivenessMs) {
        for (PRpcService *endpoint : endpoints)
            endpoint->Poll();
    }
    EXPECT_TRUE(done());
}

} // namespace

TEST(RpcServiceTest, ClientFramesHaveTheWireLayout)
{
    // A plain listening socket stands in for the server.
    PSocket server;
    ASSERT_EQ(server.Create(PSocket::KindTcp, 0), 0u);
    ASSERT_EQ(server.Bind(PSocketAddress(u"127.0.0.1", 0, PSocketAddress::KindIPv4)), 0u);
    ASSERT_EQ(server.Listen(1), 0u);
    PSocketAddress local;
    ASSERT_EQ(server.GetLocalAddress(local), 0u);

    class Client : public PRpcService {
    public:
        using PRpcService::SetSequenceCounter;
    } client;
    ASSERT_EQ(client.Connect(local, u"echo"), 0u);
    PSocket accepted;
    ASSERT_EQ(server.Accept(accepted, nullptr), 0u);

    EXPECT_EQ(client.SendCall(100, PVariantList()), 0u);
    EXPECT_EQ(client.GetSequenceCounter(), 1u);
    EXPECT_EQ(client.GetLastCallMethodId(), 100u);
    client.SetSequenceCounter(0x7FFFFFFE);
    EXPECT_EQ(client.SendCall(7, PVariantList()), 0u);
    EXPECT_EQ(client.SendCall(8, PVariantList()), 0u);
    EXPECT_EQ(client.GetSequenceCounter(), 1u);

    const std::string expected =
        std::string("\x00\x00\x00\x11\x00\x00\x00\x01\xAA\x55\xAA\x55\x00\x00\x00\x01"
                    "echo\x00",
                    21) +
        std::string("\x00\x00\x00\x14\x00\x00\x00\x10\xAA\x55\xAA\x55\x00\x00\x00\x64"
                    "\x00\x00\x00\x01\x00\x00\x00\x00",
                    24) +
        Call(7, 0x7FFFFFFF, PVariantList()) + Call(8, 1, PVariantList());
    std::string received;
    accepted.SetTimeout(kLivenessMs);
    while (received.size() < expected.size() && accepted.WaitReadable()) {
        char block[256];
        uint32_t count = 0;
        accepted.Receive(block, sizeof(block), count);
        if (count == 0)
            break;
        received.append(block, count);
    }
    EXPECT_EQ(received, expected);

    EXPECT_EQ(client.Close(), 0u);
    EXPECT_TRUE(client.IsClosed());
    EXPECT_EQ(client.GetSequenceCounter(), 0u);
    EXPECT_EQ(client.SendCall(1, PVariantList()), 3u);
    EXPECT_EQ(client.Poll(), 3u);
}

TEST(RpcServiceTest, OpenedServiceAnswersCallsUntilThePeerLeaves)
{
    TestListener listener;
    RawPeer peer(listener.port);
    OpenEcho(listener, peer);
    EXPECT_EQ(listener.log.connected, 1);
    PollUntil({&listener}, [&] { return listener.GetClientCount() == 1; });

    ExpectEchoAnswers(listener, peer, 5);
    // Unknown methods answer 16 with one empty value; method 2 answers with no results.
    peer.Send(listener, Call(99, 6, Args({PVariant(u"x")})));
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(listener, frame));
    EXPECT_EQ(frame, Reply(99, 6, 16, Args({PVariant()})));
    peer.Send(listener, Call(2, 7, PVariantList()));
    ASSERT_TRUE(peer.ReadFrame(listener, frame));
    EXPECT_EQ(frame, Reply(2, 7, 0, PVariantList()));
    EXPECT_EQ(listener.log.calls, (std::vector<uint32_t>{1, 99, 2}));

    peer.CloseNow();
    PollUntil({&listener}, [&] { return listener.log.disconnected == 1; });
    EXPECT_EQ(listener.GetClientCount(), 0u);
    EXPECT_EQ(listener.log.connected, 1);
}

TEST(RpcServiceTest, BadHandshakesCloseWithoutConnecting)
{
    struct Case {
        const char *name;
        std::string sent;
        std::string answer;
    } cases[] = {
        {"unknown service", OpenRequest("nothing"), OpenReply(1)},
        {"service with another name", OpenRequest("liar"), OpenReply(2)},
        {"version 2", OpenRequest("echo", 2), ""},
        {"call before open", Call(100, 1, PVariantList()), ""},
        {"wrong marker", Frame(1, BE(1) + "echo" + std::string(1, '\0'), "ABCD"), ""},
        {"open payload too short", Frame(1, BE(1) + std::string(1, '\0')), ""},
        {"name without terminator", Frame(1, BE(1) + "echoo"), ""},
        {"oversize first frame", BE(1u << 20) + std::string(64, 'x'), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestListener listener;
        RawPeer peer(listener.port);
        peer.Send(listener, c.sent);
        EXPECT_EQ(peer.WaitClosed(listener), c.answer);
        PollUntil({&listener}, [&] { return listener.GetClientCount() == 0; });
        EXPECT_EQ(listener.log.connected, 0);
        EXPECT_EQ(listener.log.disconnected, 0);
    }
}

TEST(RpcServiceTest, SilentConnectionIsClosedAfterTheOpenTimeOut)
{
    TestListener listener(100);
    RawPeer peer(listener.port);
    EXPECT_EQ(peer.WaitClosed(listener), "");
    EXPECT_EQ(listener.GetClientCount(), 0u);
    EXPECT_EQ(listener.log.connected, 0);

    // The time-out only concerns the handshake.
    RawPeer opened(listener.port);
    OpenEcho(listener, opened);
    const int64_t start = GetMonotonicTimeMs();
    while (GetMonotonicTimeMs() - start < 300)
        listener.Poll();
    ExpectEchoAnswers(listener, opened, 1);
}

TEST(RpcServiceTest, MalformedFramesAreDroppedAndTheStreamGoesOn)
{
    TestListener listener;
    RawPeer peer(listener.port);
    OpenEcho(listener, peer);
    PVariantList arguments = Args({PVariant(u"a"), PVariant(2.5)});
    const std::string unparsable = Frame(16, BE(1) + BE(3) + BE(1) + std::string("\x63", 1));

    struct Case {
        const char *name;
        std::string junk;
        // The answer the junk itself gets, when it gets one.
        std::string answer = {};
    } cases[] = {
        {"length 4", BE(4) + "JUNK"},
        {"length 0", BE(0)},
        {"top bit set", BE(0x80000000u)},
        {"unknown type", Frame(99, "payload")},
        {"wrong marker", Frame(16, BE(1) + BE(1) + BE(0), "XXXX")},
        // Answered with the malformed status, so that the caller is not left waiting.
        {"arguments that do not parse", unparsable, Reply(1, 3, 15, Args({PVariant()}))},
        {"short reply", Frame(17, "12345678901")},
        {"oversize frame", BE(PRpcService::kMaxFrameLength + 1) +
                               std::string(PRpcService::kMaxFrameLength + 1, 'z')},
    };
    uint32_t sequence = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peer.Send(listener, c.junk);
        if (!c.answer.empty()) {
            std::string frame;
            ASSERT_TRUE(peer.ReadFrame(listener, frame));
            EXPECT_EQ(frame, c.answer);
        }
        ExpectEchoAnswers(listener, peer, ++sequence);
    }
    // A frame split into single bytes still arrives whole.
    peer.Send(listener, Call(1, 77, arguments), 1);
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(listener, frame));
    EXPECT_EQ(frame, Reply(1, 77, 0, arguments));
    EXPECT_EQ(listener.log.disconnected, 0);

    // A second open request on an opened service is not expected there: the service closes.
    peer.Send(listener, OpenRequest("echo"));
    EXPECT_EQ(peer.WaitClosed(listener), "");
    EXPECT_EQ(listener.log.disconnected, 1);
}

TEST(RpcServiceTest, ClientAndServiceCallEachOther)
{
    TestListener listener;
    Log clientLog;
    EchoService client(clientLog, u"client");
    ASSERT_EQ(client.Connect(PSocketAddress(u"127.0.0.1", listener.port, 1), u"ECHO"), 0u);
    client.SetTimeout(5);
    PollUntil({&listener, &client}, [&] { return client.IsOpenReplyReceived(); });
    EXPECT_EQ(client.GetOpenReplyStatus(), 0u);
    EXPECT_FALSE(client.IsClosed());
    EXPECT_EQ(client.GetProtocolVersion(), 1u);
    EXPECT_EQ(listener.log.connected, 1);

    PVariantList arguments = Args({PVariant(u"value"), PVariant(uint64_t(1) << 40)});
    ASSERT_EQ(client.SendCall(1, arguments), 0u);
    EXPECT_EQ(client.GetLastReplyStatus(), PRpcService::kNoReply);
    PollUntil({&listener, &client},
              [&] { return client.GetLastReplyStatus() != PRpcService::kNoReply; });
    EXPECT_EQ(client.GetLastReplyMethodId(), 1u);
    EXPECT_EQ(client.GetLastReplySequence(), 1u);
    EXPECT_EQ(client.GetLastReplyStatus(), 0u);
    EXPECT_EQ(ListBytes(client.GetLastReplyResults()), ListBytes(arguments));

    ASSERT_EQ(client.SendCall(5, arguments), 0u);
    PollUntil({&listener, &client},
              [&] { return client.GetLastReplyStatus() != PRpcService::kNoReply; });
    EXPECT_EQ(client.GetLastReplyStatus(), 16u);
    EXPECT_EQ(client.GetLastReplyResults().GetCount(), 1u);

    // Closing the listener ends its services with OnDisconnected and the client sees it.
    listener.Close();
    EXPECT_EQ(listener.log.disconnected, 1);
    PollUntil({&client}, [&] { return client.IsClosed(); });
    EXPECT_EQ(client.Poll(), 3u);
}

TEST(RpcServiceTest, ServiceNotificationsReachTheClient)
{
    // The service sends a call to its client: a listener whose only service remembers itself.
    struct Remembering : public PRpcService {
        Log log;
        EchoService *service = nullptr;
        PRpcService *CreateSessionService() override
        {
            struct Session : public PRpcService {
                Remembering *owner;
                explicit Session(Remembering *o) : owner(o) {}
                PRpcService *CreateServiceByName(const PString &) override
                {
                    owner->service = new EchoService(owner->log, u"feed");
                    return owner->service;
                }
            };
            return new Session(this);
        }
    } listener;
    ASSERT_EQ(listener.Listen(PSocketAddress(u"127.0.0.1", 0, 1)), 0u);
    listener.SetTimeout(5);
    PSocketAddress local;
    ASSERT_EQ(listener.GetLocalAddress(local), 0u);

    Log clientLog;
    EchoService client(clientLog, u"client");
    ASSERT_EQ(client.Connect(PSocketAddress(u"127.0.0.1", local.GetPort(), 1), u"feed"), 0u);
    PollUntil({&listener, &client}, [&] { return client.IsOpenReplyReceived(); });
    ASSERT_NE(listener.service, nullptr);
    PVariantList value = Args({PVariant(u"rpm"), PVariant(812.5)});
    ASSERT_EQ(listener.service->SendCall(10100, value), 0u);
    PollUntil({&listener, &client}, [&] { return !clientLog.calls.empty(); });
    EXPECT_EQ(clientLog.calls, std::vector<uint32_t>{10100});
    PollUntil({&listener, &client}, [&] {
        return listener.service->GetLastReplyStatus() != PRpcService::kNoReply;
    });
    EXPECT_EQ(listener.service->GetLastReplyStatus(), 16u);
    listener.Close();
}

TEST(RpcServiceTest, RefusedOpenClosesTheClient)
{
    TestListener listener;
    Log clientLog;
    EchoService client(clientLog, u"client");
    ASSERT_EQ(client.Connect(PSocketAddress(u"127.0.0.1", listener.port, 1), u"absent"), 0u);
    PollUntil({&listener, &client}, [&] { return client.IsOpenReplyReceived(); });
    EXPECT_EQ(client.GetOpenReplyStatus(), 13u);
    EXPECT_TRUE(client.IsClosed());
}

TEST(RpcServiceTest, SendQueueToAPeerThatDoesNotReadIsBounded)
{
    PSocket server;
    ASSERT_EQ(server.Create(PSocket::KindTcp, 0), 0u);
    ASSERT_EQ(server.Bind(PSocketAddress(u"127.0.0.1", 0, 1)), 0u);
    ASSERT_EQ(server.Listen(1), 0u);
    PSocketAddress local;
    ASSERT_EQ(server.GetLocalAddress(local), 0u);
    PRpcService client;
    ASSERT_EQ(client.Connect(local, u"x"), 0u);
    PSocket accepted;
    ASSERT_EQ(server.Accept(accepted, nullptr), 0u);

    PVariant blob;
    std::string bytes(1 << 20, 'b');
    blob.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    PVariantList arguments = Args({blob});
    uint32_t status = 0;
    int calls = 0;
    // Kernel buffers take some megabytes; the queue takes its own bound and no more.
    while (status == 0 && calls < 256) {
        status = client.SendCall(1, arguments);
        ++calls;
    }
    EXPECT_EQ(status, 2u);
    EXPECT_LT(calls, 256);
    EXPECT_FALSE(client.IsClosed());
}

TEST(RpcServiceTest, ListeningOnABusyPortFails)
{
    TestListener first;
    PRpcService second;
    EXPECT_EQ(second.Listen(PSocketAddress(u"127.0.0.1", first.port, 1)), 4u);
    EXPECT_TRUE(second.IsClosed());
    EXPECT_EQ(second.Poll(), 3u);
    EXPECT_EQ(first.GetClientCount(), 0u);
}

namespace {

TEST(RpcServiceTest, ACallTooShortToAnswerClosesItsConnectionWithTheReason)
{
    for (const std::string &payload : {std::string(), std::string("123"), std::string("1234567")}) {
        SCOPED_TRACE(payload.size());
        TestListener listener;
        RawPeer peer(listener.port);
        OpenEcho(listener, peer);
        peer.Send(listener, Frame(16, payload));
        // No reply can name the call, so the peer is told by the close instead of waiting.
        EXPECT_EQ(peer.WaitClosed(listener), "");
        ASSERT_EQ(listener.log.drops.size(), 1u);
        EXPECT_EQ(listener.log.drops[0].first, uint32_t(PRpcService::DroppedShortCall));
        EXPECT_EQ(listener.log.drops[0].second, uint32_t(payload.size()));
        EXPECT_EQ(listener.log.disconnected, 1);
    }
}

TEST(RpcServiceTest, AnOpenedConnectionWithNoTrafficIsClosedAfterTheIdleTime)
{
    TestListener listener;
    EXPECT_EQ(listener.GetIdleTimeout(), PRpcService::kDefaultIdleTimeoutMs);
    listener.SetIdleTimeout(50);
    RawPeer quiet(listener.port);
    OpenEcho(listener, quiet);
    EXPECT_EQ(quiet.WaitClosed(listener), "");
    ASSERT_EQ(listener.log.drops.size(), 1u);
    EXPECT_EQ(listener.log.drops[0].first, uint32_t(PRpcService::DroppedIdle));
    EXPECT_EQ(listener.log.drops[0].second, 50u);
    EXPECT_EQ(listener.GetClientCount(), 0u);
    listener.SetIdleTimeout(0);
    EXPECT_EQ(listener.GetIdleTimeout(), PRpcService::kDefaultIdleTimeoutMs);
}

TEST(RpcServiceTest, AReplyLargerThanThePeersQueueBoundIsAnsweredTooLongAndTheSessionGoesOn)
{
    TestListener listener;
    RawPeer peer(listener.port);
    OpenEcho(listener, peer);
    PVariant blob;
    const std::string bytes(PRpcService::kMaxSendQueueBytes, 'b');
    blob.SetBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
    peer.Send(listener, Call(1, 5, Args({blob})));
    std::string frame;
    ASSERT_TRUE(peer.ReadFrame(listener, frame));
    // Never queued whole: the answer says why instead.
    EXPECT_EQ(frame, Reply(1, 5, PRpcService::RpcFrameTooLong, Args({PVariant()})));
    ExpectEchoAnswers(listener, peer, 6);
    EXPECT_EQ(listener.log.disconnected, 0);
}

} // namespace
