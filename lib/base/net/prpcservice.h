#pragma once
// A TCP endpoint that exchanges length-prefixed frames carrying numbered method calls with
// variant-list arguments and results. A listener accepts connections into handshake sessions;
// an open-service request turns a session into the service object its name asks for. Nothing
// here has a thread: the owner calls Poll again and again and everything happens inside it.
#include <cstdint>
#include <vector>

#include "base/core/parray.h"
#include "base/core/pstopwatch.h"
#include "base/core/pvariantlist.h"
#include "base/files/pfilememorybuffer.h"
#include "base/net/psocket.h"
#include "base/net/psocketaddress.h"
#include "base/text/pstring.h"

class PRpcService {
public:
    enum MessageType : uint32_t {
        MessageOpenRequest = 1,
        MessageOpenReply = 2,
        MessageCall = 16,
        MessageReply = 17,
    };

    enum Status : uint32_t {
        RpcOk = 0,
        RpcFrameFailed = 2,
        RpcClosed = 3,
        RpcListenFailed = 4,
        RpcAcceptFailed = 5,
        RpcBadMarker = 6,
        RpcFrameTooShort = 7,
        RpcNotOpenRequest = 8,
        RpcOpenTimeout = 9,
        RpcUnknownType = 10,
        RpcUnexpected = 11,
        RpcWrongServiceName = 12,
        RpcNoService = 13,
        RpcWrongVersion = 14,
        RpcMalformed = 15,
        RpcNotImplemented = 16,
        RpcEmptyResults = 21,
        // A frame announced a length beyond kMaxFrameLength; it was skipped unread.
        RpcFrameTooLong = 22,
        // The peer took none of the queued frames for kSendWaitLimitMs.
        RpcSendStalled = 23,
        // A client endpoint could not reach its server.
        RpcConnectFailed = 24,
        // A served peer let its send queue fill: it was disconnected.
        RpcSendQueueFull = 25,
    };

    // Why a listener refused a connection.
    enum RefusalReason : uint32_t {
        RefusedAddress = 1,
        RefusedTooManyClients = 2,
    };

    // Why an endpoint closed an opened connection of its own accord.
    enum DropReason : uint32_t {
        // Nothing came from the peer and nothing went to it for the idle time.
        DroppedIdle = 1,
        // A call frame too short to hold its method id and sequence number: no reply can name
        // the call it answers.
        DroppedShortCall = 2,
    };

    static constexpr uint32_t kMarker = 0x55AA55AA;
    static constexpr uint32_t kProtocolVersion = 1;
    static constexpr uint32_t kHeaderSize = 12;
    // Frame lengths (type, marker and payload) accepted from a peer; a handshake session
    // expects only a short open request.
    static constexpr uint32_t kMaxFrameLength = 4u << 20;
    static constexpr uint32_t kMaxOpenFrameLength = 4096;
    // Bytes of frames waiting to be sent to one peer. A peer that stops reading fills it; a
    // served peer is then disconnected, and a frame larger than the whole bound is never queued
    // for one (a client endpoint takes a lone frame into its empty queue).
    static constexpr uint32_t kMaxSendQueueBytes = 1u << 20;
    static constexpr uint32_t kDefaultMaxClients = 32;
    static constexpr uint32_t kSendWaitLimitMs = 10000;
    static constexpr uint32_t kConnectWaitMs = 10000;
    static constexpr uint32_t kDefaultOpenTimeoutMs = 60000;
    // An opened connection with no traffic either way for this long is closed, so that quiet
    // clients cannot hold every slot.
    static constexpr uint32_t kDefaultIdleTimeoutMs = 5 * 60 * 1000;
    static constexpr uint32_t kNoReply = 0xFFFFFFFFu;

    PRpcService();
    PRpcService(const PRpcService &) = delete;
    PRpcService &operator=(const PRpcService &) = delete;
    virtual ~PRpcService();

    // The status goes into the reply; results are sent when it is 0.
    virtual uint32_t DispatchCall(uint32_t methodId, const PVariantList &arguments,
                                  PVariantList &results);
    // The handshake session for a new connection (owned by the listener); null refuses it.
    virtual PRpcService *CreateSessionService();
    // The service a client asks for by name; null when there is none.
    virtual PRpcService *CreateServiceByName(const PString &name);
    virtual PString GetServiceName();
    virtual void OnConnected(const PSocketAddress &peer);
    virtual void OnDisconnected(const PSocketAddress &peer);
    // Listener: whether a connection from the peer is served (default: every peer).
    virtual bool IsPeerAllowed(const PSocketAddress &peer);
    // Listener: a connection was refused (closed at once after its accept).
    virtual void OnConnectionRefused(const PSocketAddress &peer, RefusalReason reason);
    // A served peer's send queue filled; the connection closes right after.
    virtual void OnSendQueueFull(const PSocketAddress &peer);
    // The endpoint closes the opened connection right after, for the reason; detail is the
    // idle time in milliseconds or the short call's payload bytes.
    virtual void OnPeerDropped(const PSocketAddress &peer, DropReason reason, uint32_t detail);
    // A served session that waits for what it asked to be sent (a streaming client) is never
    // idle; the default: it is idle when nothing moves.
    virtual bool IsWaitingForNotifications() const;

    uint32_t Listen(const PSocketAddress &address);
    // Connects a client endpoint and queues its open-service request for name.
    uint32_t Connect(const PSocketAddress &address, const PString &serviceName);
    uint32_t Poll();
    void SetTimeout(uint32_t ms) { m_pollTimeMs = ms; }
    uint32_t GetClientCount() const;
    uint32_t SendCall(uint32_t methodId, const PVariantList &arguments);
    uint32_t Close();

    bool IsClosed() const { return m_closed; }
    bool IsListener() const { return m_isListener; }
    uint32_t GetProtocolVersion() const { return m_protocolVersion; }
    uint32_t GetSequenceCounter() const { return m_sequenceCounter; }
    uint32_t GetLastCallMethodId() const { return m_lastCallMethodId; }
    uint32_t GetLastReplyMethodId() const { return m_lastReplyMethodId; }
    uint32_t GetLastReplySequence() const { return m_lastReplySequence; }
    uint32_t GetLastReplyStatus() const { return m_lastReplyStatus; }
    const PVariantList &GetLastReplyResults() const { return m_lastReplyResults; }
    bool IsOpenReplyReceived() const { return m_openReplyReceived; }
    uint32_t GetOpenReplyStatus() const { return m_openReplyStatus; }
    const PSocketAddress &GetPeerAddress() const { return m_peerAddress; }
    // The local address of the socket (a listener's port after binding port 0).
    uint32_t GetLocalAddress(PSocketAddress &out) const { return m_socket.GetLocalAddress(out); }
    PRpcService *GetOwner() const { return m_owner; }
    void SetOpenTimeout(uint32_t ms) { m_openTimeoutMs = ms; }
    // Listener: connections served at once (handshakes included); more are refused. 0 means
    // the default.
    void SetMaxClients(uint32_t count) { m_maxClients = count ? count : kDefaultMaxClients; }
    uint32_t GetMaxClients() const { return m_maxClients; }
    // Listener: the idle time after which an opened connection is closed (0 means the default);
    // sessions opened afterwards take it.
    void SetIdleTimeout(uint32_t ms) { m_idleTimeoutMs = ms ? ms : kDefaultIdleTimeoutMs; }
    uint32_t GetIdleTimeout() const { return m_idleTimeoutMs; }

protected:
    void SetClosed(bool closed);
    uint32_t QueueMessage(uint32_t type, const uint8_t *payload, uint32_t size);
    uint32_t SendQueued(bool wait);
    uint32_t ProcessReceived();
    void RemoveClosedSessions(bool all);
    void SetSequenceCounter(uint32_t value) { m_sequenceCounter = value; }

private:
    uint32_t ConnectionStep();
    uint32_t ListenerStep();
    bool BuildSelectList();
    uint32_t Accept();
    void ServeHungUpSessions();
    uint32_t ReceiveAvailable(uint32_t needed);
    uint32_t DiscardAvailable();
    uint64_t Buffered(PFileMemoryBuffer &buffer);
    uint32_t SendOnce();
    uint32_t HandleMessage(const uint8_t *body, uint32_t size);
    uint32_t HandleOpenRequest(const uint8_t *payload, uint32_t size);
    uint32_t HandleOpenReply(const uint8_t *payload, uint32_t size);
    uint32_t HandleCallRequest(const uint8_t *payload, uint32_t size);
    uint32_t QueueTooLongReply(uint32_t methodId, uint32_t sequence);
    uint32_t HandleCallReply(const uint8_t *payload, uint32_t size);
    void ForgetLastReply();
    void ResetBuffers();
    void CloseTimedOutSessions();
    bool IsIdleTooLong();
    uint32_t DropPeer(DropReason reason, uint32_t detail, uint32_t status);

    PSocket m_socket;
    bool m_isServerSide = false;
    bool m_isListener = false;
    bool m_awaitingOpen = false;
    uint32_t m_protocolVersion = 0;
    int32_t m_pendingLength = -1;
    // Bytes still to skip of a frame longer than we accept.
    uint32_t m_discardRemaining = 0;
    PFileMemoryBuffer m_receiveBuffer;
    PFileMemoryBuffer m_sendBuffer;
    uint32_t m_lastCallMethodId = 0;
    uint32_t m_sequenceCounter = 0;
    uint32_t m_lastReplyMethodId = kNoReply;
    uint32_t m_lastReplySequence = kNoReply;
    uint32_t m_lastReplyStatus = kNoReply;
    PVariantList m_lastReplyResults;
    uint32_t m_pollTimeMs = 0;
    PRpcService *m_owner = nullptr;
    bool m_closed = true;
    PArray<PRpcService *> m_sessions;
    PArray<PSocket *> m_selectList;
    PStopwatch m_age;
    uint32_t m_openTimeoutMs = kDefaultOpenTimeoutMs;
    PSocketAddress m_peerAddress;
    bool m_openReplyReceived = false;
    uint32_t m_openReplyStatus = 1;
    uint32_t m_maxClients = kDefaultMaxClients;
    uint32_t m_idleTimeoutMs = kDefaultIdleTimeoutMs;
    // Restarted whenever bytes come from the peer or go to it.
    PStopwatch m_idle;
};
