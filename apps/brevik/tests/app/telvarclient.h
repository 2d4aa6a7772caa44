/*
 * Drives the server from the client side in two ways. TelvarTestClient works through the RPC base
 * class and has no thread of its own here, so replies and notifications are taken in while Open,
 * Call, WaitForNotifications or PollFor repeat Poll. RawTelvarClient uses a blocking socket and
 * builds or reads the length-prefixed frames itself, which lets a test cut a frame, alter its
 * marker or stop reading. On either client the connection comes first, then the service open, then
 * calls. The free helpers build argument lists and put a time limit on the waiting.
 */
#pragma once
// Clients of the network data server for its tests and benchmark: the base library's RPC client
// endpoint (which answers the server's value notifications and keeps them), and a raw socket
// that writes hand-made frames.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/core/pmemorybuffer.h"
#include "base/core/pvariantlist.h"
#include "base/net/prpcservice.h"
#include "base/net/psocketaddress.h"
#include "brevik/app/telvarrpcserver.h"

// Polls until done holds or a generous deadline passes; liveness only.
inline bool PollUntil(const std::function<void()> &step, const std::function<bool()> &done,
                      int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        // The step runs before the first check, so done is looked at least once even when seconds
        // is 0. The deadline is tested after done, and a condition met on the last round still
        // gives true.
        step();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class TelvarTestClient : public PRpcService
{
public:
    struct Reply {
        // Starts as kNoReply so that a call that could not be sent, or whose connection closed
        // first, can be told from an answer the server gave.
        uint32_t answer = PRpcService::kNoReply;
        PVariantList results;
    };

    std::vector<PVariantList> notifications;
    // Called as each notification arrives (the benchmark stamps it).
    std::function<void(const PVariantList &)> onNotification;

    uint32_t DispatchCall(uint32_t methodId, const PVariantList &arguments,
                          PVariantList &) override
    {
        // Value notifications are the one call this side takes from the server; any other method
        // id is answered as not implemented and leaves the list unchanged.
        if (methodId != kTelvarPidValueNotification)
            return RpcNotImplemented;
        notifications.push_back(arguments);
        if (onNotification)
            onNotification(arguments);
        return RpcOk;
    }

    // True when the server accepted the service.
    bool Open(const PSocketAddress &address, const char16_t *service = kTelvarServiceName)
    {
        if (Connect(address, PString(service)) != RpcOk)
            return false;
        // Waits for either outcome, since a refused service may show as a reply with another
        // status or as a closed connection. The return line then tells the cases apart.
        PollUntil([this] { Poll(); }, [this] { return IsOpenReplyReceived() || IsClosed(); });
        return IsOpenReplyReceived() && GetOpenReplyStatus() == RpcOk && !IsClosed();
    }

    Reply Call(uint32_t methodId, const PVariantList &arguments = PVariantList())
    {
        Reply reply;
        if (SendCall(methodId, arguments) != RpcOk)
            return reply;
        // Read after SendCall, so it names the call just sent. Waiting for exactly this sequence
        // supposes one outstanding call at a time on a client.
        const uint32_t sequence = GetSequenceCounter();
        PollUntil([this] { Poll(); },
                  [&] { return GetLastReplySequence() == sequence || IsClosed(); });
        // The wait also ends on a close or at the deadline. The results held then belong to an
        // earlier call, so the reply goes back as kNoReply with no values.
        if (GetLastReplySequence() != sequence)
            return reply;
        reply.answer = GetLastReplyStatus();
        reply.results = GetLastReplyResults();
        return reply;
    }

    bool WaitForNotifications(size_t count)
    {
        // The count covers everything received since the client was made, not since this call:
        // after two notifications, waiting for 3 needs just one more.
        return PollUntil([this] { Poll(); }, [&] { return notifications.size() >= count; });
    }

    // Keeps serving the connection for a while (to see that nothing more arrives).
    void PollFor(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

inline PVariantList Args()
{
    return PVariantList();
}

template <typename... Rest>
PVariantList Args(const PVariant &first, const Rest &...rest)
{
    // The first argument is added by hand and the others by a fold over the comma operator, which
    // keeps them in the order written. The overload without parameters gives the empty list.
    PVariantList list;
    list.Add(first);
    (list.Add(rest), ...);
    return list;
}

inline PVariant Text(const char16_t *text)
{
    return PVariant(text);
}

inline PVariant Number(uint64_t value)
{
    return PVariant(value);
}

// A TCP connection that sends exactly the bytes a test makes.
class RawTelvarClient
{
public:
    ~RawTelvarClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool Connect(uint16_t port)
    {
        // Connects to the IPv4 loopback address only. The descriptor is kept even when connect
        // fails, and the destructor closes it.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return m_fd >= 0 &&
               ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }

    // A small receive buffer makes a client that stops reading fill up sooner.
    void SetReceiveBuffer(int bytes)
    {
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    }

    bool Send(const std::vector<uint8_t> &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // A send may take only part of the bytes, so the loop goes on from done. MSG_NOSIGNAL
            // turns a write to a closed connection into an error return instead of a SIGPIPE that
            // would end the test program.
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // One whole frame body (type, marker, payload) or false when the connection ended first.
    bool ReadFrame(std::vector<uint8_t> &body, int seconds = 60)
    {
        uint8_t length[4];
        if (!ReadExactly(length, 4, seconds))
            return false;
        // The length counts what follows its own four bytes, so body starts at the type: type at
        // offset 0, marker at 4, payload at 8.
        body.resize(BigEndian(length));
        return ReadExactly(body.data(), body.size(), seconds);
    }

    // True when the server closed the connection (reading anything it still sent first).
    bool WaitForClose(int seconds = 60)
    {
        uint8_t block[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            // Waits in slices of 100 ms so the deadline is looked at about ten times a second. A
            // quiet socket leads to another round, not to a result.
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, block, sizeof(block), 0);
            // Zero is an orderly end and a negative value an error such as a reset; both count as
            // closed.
            if (n <= 0)
                return true;
        }
        return false;
    }

    static uint32_t BigEndian(const uint8_t *in)
    {
        // Each byte is widened before its shift. The bytes 0, 0, 1, 2 give 258.
        return (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) |
               uint32_t(in[3]);
    }

    static void PutBigEndian(std::vector<uint8_t> &out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }

    // Length, type and the little-endian marker, then the payload.
    static std::vector<uint8_t> Frame(uint32_t type, const std::vector<uint8_t> &payload,
                                      uint32_t marker = PRpcService::kMarker)
    {
        std::vector<uint8_t> frame;
        // The 8 is the type and the marker, four bytes each. A payload of 6 bytes gives a length
        // of 14 and a frame of 18 bytes.
        PutBigEndian(frame, uint32_t(payload.size() + 8));
        PutBigEndian(frame, type);
        for (int shift = 0; shift < 32; shift += 8)
            frame.push_back(uint8_t(marker >> shift));
        frame.insert(frame.end(), payload.begin(), payload.end());
        return frame;
    }

    static std::vector<uint8_t> OpenRequest(const std::string &service)
    {
        std::vector<uint8_t> payload;
        PutBigEndian(payload, PRpcService::kProtocolVersion);
        payload.insert(payload.end(), service.begin(), service.end());
        // The service name ends with a zero byte inside the payload.
        payload.push_back(0);
        return Frame(PRpcService::MessageOpenRequest, payload);
    }

    static std::vector<uint8_t> Call(uint32_t methodId, uint32_t sequence,
                                     const PVariantList &arguments)
    {
        std::vector<uint8_t> payload;
        PutBigEndian(payload, methodId);
        PutBigEndian(payload, sequence);
        PMemoryBuffer list;
        PVariantList::Serialize(arguments, list);
        const uint8_t *bytes = static_cast<const uint8_t *>(list.GetData());
        payload.insert(payload.end(), bytes, bytes + list.GetSize());
        return Frame(PRpcService::MessageCall, payload);
    }

    // Opens the service and reads the open reply; true when it was accepted.
    bool Handshake(const std::string &service = "TelvarRpcService")
    {
        std::vector<uint8_t> body;
        // Sixteen bytes are the least accepted for an open reply. The status is read at offset 8,
        // right behind type and marker, and 0 means accepted.
        if (!Send(OpenRequest(service)) || !ReadFrame(body) || body.size() < 16)
            return false;
        return BigEndian(body.data()) == PRpcService::MessageOpenReply &&
               BigEndian(body.data() + 8) == 0;
    }

    // Reads frames until the reply to sequence; its status, or kNoReply when none came.
    uint32_t ReadReplyStatus(uint32_t sequence)
    {
        std::vector<uint8_t> body;
        while (ReadFrame(body)) {
            // In a reply the sequence lies at offset 12 and the status at 16, which makes 20 bytes
            // the least. Other frames, such as notifications or replies to earlier calls, are read
            // and dropped on the way.
            if (body.size() >= 20 && BigEndian(body.data()) == PRpcService::MessageReply &&
                BigEndian(body.data() + 12) == sequence)
                return BigEndian(body.data() + 16);
        }
        return PRpcService::kNoReply;
    }

private:
    bool ReadExactly(uint8_t *out, size_t count, int seconds)
    {
        size_t done = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // A count of 0 returns true without touching the socket, as for a frame with an empty
        // body.
        while (done < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, out + done, count - done, 0);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    int m_fd = -1;
};
