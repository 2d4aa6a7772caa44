#pragma once
// One TCP, UDP or Bluetooth RFCOMM socket whose every call gives a small status (0 success).
// Sockets are normally non-blocking and advanced by their owner's polls: CheckConnect and
// WaitReadable wait at most the socket's time-out (0 checks without waiting). Nothing here is
// locked or traced; a socket belongs to one thread.
#include <cstdint>
#include <sys/time.h>

#include "base/core/parray.h"
#include "base/net/psocketaddress.h"

class PArrayString;

enum PSocketStatus : uint32_t {
    PSOCKET_OK = 0,
    PSOCKET_FAILED = 1,
    PSOCKET_STARTUP_FAILED = 3,
    PSOCKET_NOT_INITIALISED = 4,
    PSOCKET_UNKNOWN_KIND = 5,
    PSOCKET_CREATE_FAILED = 6,
    PSOCKET_CLOSE_FAILED = 7,
    PSOCKET_BLOCKING_MODE_FAILED = 8,
    PSOCKET_IN_PROGRESS = 9,
    PSOCKET_NOT_CONNECTED = 10,
    PSOCKET_BAD_ADDRESS = 12,
    PSOCKET_CONNECT_FAILED = 13,
    PSOCKET_SEND_FAILED = 14,
    PSOCKET_RECEIVE_FAILED = 15,
    PSOCKET_WOULD_BLOCK = 16,
    PSOCKET_MESSAGE_TOO_LONG = 17,
    PSOCKET_CONNECTION_ABORTED = 18,
    PSOCKET_CONNECTION_RESET = 19,
    PSOCKET_HOST_NOT_FOUND = 20,
    PSOCKET_FAMILY_NOT_SUPPORTED = 21,
    PSOCKET_NO_BLUETOOTH_DEVICE = 23,
};

class PSocket {
public:
    enum Kind : int32_t {
        KindNone = 0,
        KindTcp = 1,
        KindUdp = 2,
        KindRfcomm = 3,
    };
    enum Flags : uint32_t {
        FlagNonBlocking = 1u << 0,
        // Send and SendTo wait and retry until everything went out.
        FlagRetrySend = 1u << 1,
        // Receive fills the whole buffer (stopping early when the peer closes); ReceiveFrom
        // waits for a datagram.
        FlagRetryReceive = 1u << 2,
    };

    PSocket() = default;
    PSocket(const PSocket &) = delete;
    PSocket &operator=(const PSocket &) = delete;
    virtual ~PSocket();
    // Closes this socket and takes over other's handle and settings; other forgets them, so
    // the handle has exactly one owner.
    PSocket &operator=(PSocket &&other) noexcept;

    uint32_t Create(int32_t kind, uint32_t flags);
    uint32_t Close();
    // Forgets the handle without closing it.
    uint32_t Detach();

    bool IsOpen() const { return m_handle >= 0; }
    int GetHandle() const { return m_handle; }
    int32_t GetKind() const { return m_kind; }
    uint32_t GetFlags() const { return m_flags; }
    bool IsBlocking() const { return (m_flags & FlagNonBlocking) == 0; }
    bool SetBlocking(bool blocking);
    bool SetNoDelay(bool on);
    void SetTimeout(uint32_t ms) { m_timeoutMs = ms; }
    // A retrying send gives up when no byte has gone out for this long, so a peer that stops
    // reading cannot hold the owner's thread for ever.
    void SetSendStallLimit(uint32_t ms) { m_sendStallLimitMs = ms; }
    static constexpr uint32_t kDefaultSendStallLimitMs = 10000;
    // The longest a waiting Connect waits for the peer to answer.
    static constexpr int64_t kConnectWaitLimitMs = 30000;
    uint32_t GetTimeout() const { return m_timeoutMs; }
    bool IsConnectPending() const { return m_connectPending; }

    uint32_t Bind(const PSocketAddress &address);
    // A backlog of 0 asks for the system maximum.
    uint32_t Listen(int32_t backlog);
    uint32_t Accept(PSocket &out, PSocketAddress *peer);
    // Without wait a non-blocking connect is left pending (0) for CheckConnect to finish.
    uint32_t Connect(const PSocketAddress &address, bool wait);
    // 0 connected, 9 still pending after the time-out, 10 failed or not connected.
    uint32_t CheckConnect();
    bool WaitReadable();
    uint32_t GetLocalAddress(PSocketAddress &out) const;
    uint32_t GetPeerAddress(PSocketAddress &out) const;

    uint32_t Send(const void *data, uint32_t count, uint32_t &sent);
    uint32_t SendTo(const void *data, uint32_t count, uint32_t &sent,
                    const PSocketAddress &address);
    // 0 with count 0 means the peer closed the connection; 16 means nothing is there yet.
    uint32_t Receive(void *buffer, uint32_t size, uint32_t &count);
    // One datagram; one longer than size gives 17 with its first size bytes.
    uint32_t ReceiveFrom(void *buffer, uint32_t size, uint32_t &count, PSocketAddress *from);

private:
    uint32_t CheckConnectFor(uint32_t ms);
    // Waits up to ms for one of the events; gives the returned events, 0 on time-out, -1 on error.
    int PollFor(short events, uint32_t ms) const;

    int m_handle = -1;
    int32_t m_kind = KindNone;
    uint32_t m_flags = 0;
    bool m_connectPending = false;
    uint32_t m_timeoutMs = 0;
    uint32_t m_sendStallLimitMs = kDefaultSendStallLimitMs;
};

// System error numbers (errno, or the resolver's EAI_ codes through MapResolverError) to
// statuses; anything without its own status gives fallback.
uint32_t MapSocketError(int error, uint32_t fallback);
uint32_t MapLastSocketError(uint32_t fallback);

// One wait over the sockets for readability and/or writability; true when any is ready.
// False for an empty list or when neither is asked.
bool SocketSelectMany(const PArray<PSocket *> &sockets, bool read, bool write,
                      uint32_t timeoutMs);
// Dotted IPv4 text is taken as it is; other names are looked up. The port is left alone.
uint32_t ResolveHostAddress(const char16_t *host, PSocketAddress &out);
bool IsDottedIPv4Address(const char16_t *text);
// The Bluetooth devices in range, by inquiry on the first adapter: addresses as colon text and
// names (empty when a device gave none) at the same index. No adapter gives 0 with both lists
// empty; an adapter that finds nothing gives 23.
uint32_t DiscoverBluetoothDevices(PArrayString &addresses, PArrayString &names);
// True when the system has a Bluetooth adapter that is up.
bool HasBluetoothAdapter();

void MsToTimeval(uint32_t ms, timeval &out);
