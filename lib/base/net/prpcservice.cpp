#include "base/net/prpcservice.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>

#include "base/core/pmemorybuffer.h"
#include "base/text/pstringconv.h"

namespace {

const uint32_t kReadPiece = 1024;
const uint32_t kWritableWaitMs = 100;
const uint32_t kTopBit = 0x80000000u;

void WriteUInt32BE(uint8_t *out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

uint32_t ReadUInt32BE(const uint8_t *in)
{
    return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
           (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

// The marker travels in little-endian order: AA 55 AA 55.
uint32_t ReadUInt32LE(const uint8_t *in)
{
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

void WriteUInt32LE(uint8_t *out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

// Method id, sequence number, [status,] then the list in its binary form.
bool BuildCallPayload(uint32_t methodId, uint32_t sequence, const uint32_t *status,
                      const PVariantList &list, std::vector<uint8_t> &payload)
{
    const uint32_t fixed = status ? 12 : 8;
    const uint64_t listSize = PVariantList::GetSerializedSize(list);
    if (listSize > PRpcService::kMaxFrameLength)
        return false;
    PMemoryBuffer serialised;
    if (!PVariantList::Serialize(list, serialised) || serialised.GetSize() != listSize)
        return false;
    payload.resize(fixed + listSize);
    WriteUInt32BE(payload.data(), methodId);
    WriteUInt32BE(payload.data() + 4, sequence);
    if (status)
        WriteUInt32BE(payload.data() + 8, *status);
    if (listSize > 0)
        std::memcpy(payload.data() + fixed, serialised.GetData(), listSize);
    return true;
}

} // namespace

PRpcService::PRpcService()
{
    Close();
}

PRpcService::~PRpcService()
{
    Close();
}

uint32_t PRpcService::DispatchCall(uint32_t, const PVariantList &, PVariantList &)
{
    return RpcNotImplemented;
}

PRpcService *PRpcService::CreateSessionService()
{
    return nullptr;
}

PRpcService *PRpcService::CreateServiceByName(const PString &)
{
    return nullptr;
}

PString PRpcService::GetServiceName()
{
    return PString();
}

void PRpcService::OnConnected(const PSocketAddress &) {}

void PRpcService::OnDisconnected(const PSocketAddress &) {}

bool PRpcService::IsPeerAllowed(const PSocketAddress &)
{
    return true;
}

void PRpcService::OnConnectionRefused(const PSocketAddress &, RefusalReason) {}

void PRpcService::OnSendQueueFull(const PSocketAddress &) {}

void PRpcService::OnPeerDropped(const PSocketAddress &, DropReason, uint32_t) {}

bool PRpcService::IsWaitingForNotifications() const
{
    return false;
}

uint32_t PRpcService::DropPeer(DropReason reason, uint32_t detail, uint32_t status)
{
    OnPeerDropped(m_peerAddress, reason, detail);
    SetClosed(true);
    return status;
}

void PRpcService::ResetBuffers()
{
    m_receiveBuffer.Close();
    m_receiveBuffer.OpenFifo();
    m_sendBuffer.Close();
    m_sendBuffer.OpenFifo();
}

void PRpcService::ForgetLastReply()
{
    m_lastReplyMethodId = kNoReply;
    m_lastReplySequence = kNoReply;
    m_lastReplyStatus = kNoReply;
    m_lastReplyResults.RemoveAll();
}

uint32_t PRpcService::Close()
{
    // Sessions learn of their end first, so their owners can forget them before they go.
    for (uint32_t i = 0; i < m_sessions.GetCount(); ++i)
        m_sessions[i]->SetClosed(true);
    RemoveClosedSessions(true);
    m_selectList.RemoveAll();
    m_socket.Close();
    m_isServerSide = false;
    m_isListener = false;
    m_awaitingOpen = false;
    m_protocolVersion = 0;
    m_pendingLength = -1;
    m_discardRemaining = 0;
    ResetBuffers();
    m_lastCallMethodId = 0;
    m_sequenceCounter = 0;
    ForgetLastReply();
    m_owner = nullptr;
    m_closed = true;
    m_pollTimeMs = 0;
    m_openTimeoutMs = kDefaultOpenTimeoutMs;
    m_openReplyReceived = false;
    m_openReplyStatus = 1;
    return RpcOk;
}

void PRpcService::SetClosed(bool closed)
{
    if (m_closed == closed)
        return;
    m_closed = closed;
    if (!closed)
        return;
    if (m_isServerSide && !m_isListener && !m_awaitingOpen)
        OnDisconnected(m_peerAddress);
    // A closed endpoint serves no one: the peer learns of it at once.
    m_socket.Close();
}

void PRpcService::RemoveClosedSessions(bool all)
{
    bool removed = false;
    for (uint32_t i = m_sessions.GetCount(); i-- > 0;) {
        PRpcService *session = m_sessions[i];
        if (!all && !session->m_closed)
            continue;
        m_sessions.RemoveAt(i);
        delete session;
        removed = true;
    }
    // A departed peer's queues were large blocks of the heap: the allocator keeps freed blocks
    // for reuse unless asked to give them back, and the program's size would stay at its peak.
    if (removed)
        malloc_trim(0);
}

uint32_t PRpcService::Listen(const PSocketAddress &address)
{
    Close();
    if (m_socket.Create(PSocket::KindTcp, PSocket::FlagNonBlocking) != PSOCKET_OK ||
        m_socket.Bind(address) != PSOCKET_OK || m_socket.Listen(5) != PSOCKET_OK) {
        m_socket.Close();
        return RpcListenFailed;
    }
    m_socket.SetTimeout(0);
    m_socket.SetNoDelay(false);
    m_isServerSide = true;
    m_isListener = true;
    m_pollTimeMs = 1000;
    m_closed = false;
    return RpcOk;
}

uint32_t PRpcService::Connect(const PSocketAddress &address, const PString &serviceName)
{
    Close();
    if (m_socket.Create(PSocket::KindTcp, PSocket::FlagNonBlocking) != PSOCKET_OK ||
        m_socket.Connect(address, false) != PSOCKET_OK) {
        m_socket.Close();
        return RpcConnectFailed;
    }
    m_socket.SetTimeout(kConnectWaitMs);
    const uint32_t connected = m_socket.CheckConnect();
    m_socket.SetTimeout(0);
    if (connected != PSOCKET_OK) {
        m_socket.Close();
        return RpcConnectFailed;
    }
    m_socket.SetNoDelay(false);
    m_peerAddress = address;
    m_closed = false;
    const PStringA name = WideToUtf8String(serviceName.c_str());
    std::vector<uint8_t> payload(4 + name.GetLength() + 1, 0);
    WriteUInt32BE(payload.data(), kProtocolVersion);
    std::memcpy(payload.data() + 4, name.c_str(), name.GetLength());
    return QueueMessage(MessageOpenRequest, payload.data(), static_cast<uint32_t>(payload.size()));
}

uint32_t PRpcService::GetClientCount() const
{
    if (!m_isListener)
        return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_sessions.GetCount(); ++i) {
        if (!m_sessions[i]->m_closed)
            ++count;
    }
    return count;
}

uint32_t PRpcService::SendCall(uint32_t methodId, const PVariantList &arguments)
{
    if (m_closed)
        return RpcClosed;
    const uint32_t sequence = m_sequenceCounter >= 0x7FFFFFFFu ? 1 : m_sequenceCounter + 1;
    std::vector<uint8_t> payload;
    if (!BuildCallPayload(methodId, sequence, nullptr, arguments, payload))
        return RpcFrameFailed;
    m_sequenceCounter = sequence;
    ForgetLastReply();
    m_lastCallMethodId = methodId;
    return QueueMessage(MessageCall, payload.data(), static_cast<uint32_t>(payload.size()));
}

uint64_t PRpcService::Buffered(PFileMemoryBuffer &buffer)
{
    int64_t size = 0;
    if (buffer.GetDataSize(size) != PFILE_SUCCESS || size < 0)
        return 0;
    return static_cast<uint64_t>(size);
}

uint32_t PRpcService::QueueMessage(uint32_t type, const uint8_t *payload, uint32_t size)
{
    if (size > kMaxFrameLength - 8)
        return RpcFrameFailed;
    const uint64_t queued = Buffered(m_sendBuffer);
    const bool served = m_isServerSide && !m_isListener;
    // A frame larger than a served peer's whole queue would hold more than its bound even
    // alone: it is never queued, and the peer keeps its connection.
    if (served && kHeaderSize + uint64_t(size) > kMaxSendQueueBytes)
        return RpcFrameTooLong;
    if (queued > 0 && queued + kHeaderSize + size > kMaxSendQueueBytes) {
        if (!served)
            return RpcFrameFailed;
        // A served peer that reads none of its answers would pin memory for as long as it stays
        // connected: it goes.
        OnSendQueueFull(m_peerAddress);
        SetClosed(true);
        return RpcSendQueueFull;
    }
    uint8_t header[kHeaderSize];
    WriteUInt32BE(header, size + 8);
    WriteUInt32BE(header + 4, type);
    WriteUInt32LE(header + 8, kMarker);
    uint32_t done = 0;
    if (m_sendBuffer.Write(header, kHeaderSize, done) != PFILE_SUCCESS || done != kHeaderSize)
        return RpcFrameFailed;
    if (size > 0 && (m_sendBuffer.Write(payload, size, done) != PFILE_SUCCESS || done != size))
        return RpcFrameFailed;
    return SendQueued(false);
}

uint32_t PRpcService::SendOnce()
{
    const uint64_t queued = Buffered(m_sendBuffer);
    if (queued == 0)
        return RpcOk;
    uint32_t sent = 0;
    const uint32_t rc = m_socket.Send(m_sendBuffer.GetData(), static_cast<uint32_t>(queued), sent);
    if (sent > 0)
        m_idle.Start();
    if (sent == 0) {
        // A peer that reset the connection never takes the bytes: retrying would only spin
        // until the send time-out.
        if (rc != PSOCKET_OK && rc != PSOCKET_WOULD_BLOCK) {
            SetClosed(true);
            return RpcClosed;
        }
        return RpcOk;
    }
    // One removal per send: taking the bytes off in small pieces would move the rest of the
    // queue once per piece.
    std::vector<uint8_t> taken(sent);
    uint32_t done = 0;
    if (m_sendBuffer.Read(taken.data(), sent, done) != PFILE_SUCCESS || done != sent)
        return RpcFrameFailed;
    return RpcOk;
}

uint32_t PRpcService::SendQueued(bool wait)
{
    if (m_closed)
        return RpcClosed;
    PStopwatch watch;
    watch.Start();
    for (;;) {
        const uint64_t before = Buffered(m_sendBuffer);
        if (before == 0)
            return RpcOk;
        const uint32_t status = SendOnce();
        if (status != RpcOk)
            return status;
        if (!wait)
            return RpcOk;
        if (Buffered(m_sendBuffer) == 0)
            return RpcOk;
        if (watch.GetElapsed() >= kSendWaitLimitMs)
            return RpcSendStalled;
        PArray<PSocket *> list;
        list.Add(&m_socket);
        SocketSelectMany(list, false, true, kWritableWaitMs);
        if (m_closed)
            return RpcClosed;
    }
}

uint32_t PRpcService::Poll()
{
    if (m_closed)
        return RpcClosed;
    if (Buffered(m_sendBuffer) > 0)
        SendQueued(false);
    if (!m_isServerSide)
        return ConnectionStep();
    if (m_isListener)
        return ListenerStep();
    ConnectionStep();
    if (m_awaitingOpen && !m_closed && m_age.GetElapsed() >= m_openTimeoutMs) {
        SetClosed(true);
        return RpcOpenTimeout;
    }
    return RpcOk;
}

uint32_t PRpcService::ConnectionStep()
{
    PStopwatch watch;
    watch.Start();
    while (!m_closed && m_socket.WaitReadable()) {
        ProcessReceived();
        if (watch.GetElapsed() >= m_pollTimeMs)
            break;
    }
    return RpcOk;
}

bool PRpcService::BuildSelectList()
{
    m_selectList.RemoveAll();
    m_selectList.Add(&m_socket);
    bool write = false;
    for (uint32_t i = 0; i < m_sessions.GetCount(); ++i) {
        PRpcService *session = m_sessions[i];
        if (session->m_closed || !session->m_socket.IsOpen())
            continue;
        m_selectList.Add(&session->m_socket);
        if (Buffered(session->m_sendBuffer) > 0)
            write = true;
    }
    return write;
}

uint32_t PRpcService::ListenerStep()
{
    bool write = BuildSelectList();
    PStopwatch watch;
    watch.Start();
    if (SocketSelectMany(m_selectList, true, write, m_pollTimeMs)) {
        do {
            if (m_socket.WaitReadable())
                Accept();
            // Services that open during this pass are appended and served in it too.
            for (uint32_t i = 0; i < m_sessions.GetCount(); ++i) {
                if (!m_sessions[i]->m_closed)
                    m_sessions[i]->Poll();
            }
            write = BuildSelectList();
        } while (!m_closed && watch.GetElapsed() < m_pollTimeMs &&
                 SocketSelectMany(m_selectList, true, write, 0));
    }
    CloseTimedOutSessions();
    RemoveClosedSessions(false);
    return RpcOk;
}

bool PRpcService::IsIdleTooLong()
{
    if (m_closed || m_awaitingOpen || IsWaitingForNotifications())
        return false;
    return m_idle.GetElapsed() >= m_idleTimeoutMs;
}

void PRpcService::CloseTimedOutSessions()
{
    // A connection that never sends anything wakes no select: its time-outs are checked here.
    for (uint32_t i = 0; i < m_sessions.GetCount(); ++i) {
        PRpcService *session = m_sessions[i];
        if (session->m_closed)
            continue;
        if (session->m_awaitingOpen) {
            if (session->m_age.GetElapsed() >= session->m_openTimeoutMs)
                session->SetClosed(true);
            continue;
        }
        if (session->IsIdleTooLong())
            session->DropPeer(DroppedIdle, session->m_idleTimeoutMs, RpcClosed);
    }
}

void PRpcService::ServeHungUpSessions()
{
    // Peers that hung up keep their slots until their sessions read the end of the stream, which
    // a pass does only after it accepts: a client arriving just after others left would be
    // refused for places that are already free. Readable sessions are served first.
    for (uint32_t i = 0; i < m_sessions.GetCount(); ++i) {
        PRpcService *session = m_sessions[i];
        if (!session->m_closed && session->m_socket.WaitReadable())
            session->Poll();
    }
}

uint32_t PRpcService::Accept()
{
    PSocket accepted;
    PSocketAddress peer;
    if (m_socket.Accept(accepted, &peer) != PSOCKET_OK)
        return RpcAcceptFailed;
    // Refused connections are accepted only to be closed, so they leave the backlog.
    if (!IsPeerAllowed(peer)) {
        accepted.Close();
        OnConnectionRefused(peer, RefusedAddress);
        return RpcAcceptFailed;
    }
    if (GetClientCount() >= m_maxClients)
        ServeHungUpSessions();
    if (GetClientCount() >= m_maxClients) {
        accepted.Close();
        OnConnectionRefused(peer, RefusedTooManyClients);
        return RpcAcceptFailed;
    }
    accepted.SetTimeout(0);
    accepted.SetNoDelay(false);
    PRpcService *session = CreateSessionService();
    if (!session) {
        accepted.Close();
        return RpcAcceptFailed;
    }
    session->m_isServerSide = true;
    session->m_isListener = false;
    session->m_awaitingOpen = true;
    session->m_owner = this;
    session->m_socket = std::move(accepted);
    session->m_closed = false;
    m_sessions.Add(session);
    session->m_age.Start();
    session->m_peerAddress = peer;
    return RpcOk;
}

uint32_t PRpcService::ReceiveAvailable(uint32_t needed)
{
    const uint64_t buffered = Buffered(m_receiveBuffer);
    if (buffered >= needed)
        return RpcOk;
    const bool readable = m_socket.WaitReadable();
    uint8_t block[kReadPiece];
    const uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(needed - buffered), kReadPiece);
    uint32_t count = 0;
    const uint32_t rc = m_socket.Receive(block, want, count);
    if (count > 0) {
        m_idle.Start();
        uint32_t done = 0;
        if (m_receiveBuffer.Write(block, count, done) != PFILE_SUCCESS || done != count)
            return RpcFrameFailed;
        return RpcOk;
    }
    // Readable with nothing to read, or a hard receive error: the peer is gone.
    if (readable || (rc != PSOCKET_OK && rc != PSOCKET_WOULD_BLOCK)) {
        SetClosed(true);
        return RpcClosed;
    }
    return RpcOk;
}

uint32_t PRpcService::DiscardAvailable()
{
    const bool readable = m_socket.WaitReadable();
    uint8_t block[kReadPiece];
    uint32_t count = 0;
    const uint32_t rc =
        m_socket.Receive(block, std::min(m_discardRemaining, kReadPiece), count);
    if (count == 0) {
        if (readable || (rc != PSOCKET_OK && rc != PSOCKET_WOULD_BLOCK)) {
            SetClosed(true);
            return RpcClosed;
        }
        return RpcOk;
    }
    m_idle.Start();
    m_discardRemaining -= count;
    return m_discardRemaining == 0 ? RpcFrameTooLong : RpcOk;
}

uint32_t PRpcService::ProcessReceived()
{
    if (m_discardRemaining > 0)
        return DiscardAvailable();
    if (m_pendingLength < 0) {
        const uint32_t status = ReceiveAvailable(4);
        if (status != RpcOk)
            return status;
        if (Buffered(m_receiveBuffer) < 4)
            return RpcOk;
        uint8_t field[4];
        uint32_t done = 0;
        if (m_receiveBuffer.Read(field, 4, done) != PFILE_SUCCESS || done != 4)
            return RpcFrameFailed;
        const uint32_t length = ReadUInt32BE(field);
        if (length & kTopBit)
            return RpcOk; // not a length: the next four bytes are read as one
        const uint32_t limit = m_awaitingOpen ? kMaxOpenFrameLength : kMaxFrameLength;
        if (length > limit) {
            // Never buffered: skipped on an open connection, refused before the handshake.
            if (m_awaitingOpen) {
                SetClosed(true);
                return RpcFrameTooLong;
            }
            m_discardRemaining = length;
            return DiscardAvailable();
        }
        m_pendingLength = static_cast<int32_t>(length);
    }
    const uint32_t needed = static_cast<uint32_t>(m_pendingLength);
    const uint32_t status = ReceiveAvailable(needed);
    if (status != RpcOk)
        return status;
    if (Buffered(m_receiveBuffer) < needed)
        return RpcOk;
    // The frame leaves the buffer before it is handled: a handler may close this endpoint.
    std::vector<uint8_t> body(needed);
    uint32_t done = 0;
    if (needed > 0 &&
        (m_receiveBuffer.Read(body.data(), needed, done) != PFILE_SUCCESS || done != needed))
        return RpcFrameFailed;
    m_receiveBuffer.Reset();
    m_pendingLength = -1;
    return HandleMessage(body.data(), needed);
}

uint32_t PRpcService::HandleMessage(const uint8_t *body, uint32_t size)
{
    if (size < 8)
        return RpcFrameTooShort;
    const uint32_t type = ReadUInt32BE(body);
    if (ReadUInt32LE(body + 4) != kMarker) {
        if (m_awaitingOpen)
            SetClosed(true);
        return RpcBadMarker;
    }
    if (m_awaitingOpen && type != MessageOpenRequest) {
        SetClosed(true);
        return RpcNotOpenRequest;
    }
    const uint8_t *payload = body + 8;
    const uint32_t payloadSize = size - 8;
    switch (type) {
    case MessageOpenRequest:
        return HandleOpenRequest(payload, payloadSize);
    case MessageOpenReply: {
        const uint32_t status = HandleOpenReply(payload, payloadSize);
        m_openReplyReceived = true;
        m_openReplyStatus = status;
        return status;
    }
    case MessageCall:
        return HandleCallRequest(payload, payloadSize);
    case MessageReply:
        return HandleCallReply(payload, payloadSize);
    default:
        return RpcUnknownType;
    }
}

uint32_t PRpcService::HandleOpenRequest(const uint8_t *payload, uint32_t size)
{
    if (!m_isServerSide || !m_awaitingOpen) {
        SetClosed(true);
        return RpcUnexpected;
    }
    if (size < 6) {
        SetClosed(true);
        return RpcMalformed;
    }
    m_protocolVersion = ReadUInt32BE(payload);
    if (m_protocolVersion != kProtocolVersion) {
        SetClosed(true);
        return RpcWrongVersion;
    }
    if (payload[size - 1] != 0) {
        SetClosed(true);
        return RpcMalformed;
    }
    const std::string text(reinterpret_cast<const char *>(payload + 4), size - 5);
    const PString name = Utf8ToWideString(text.c_str());
    PRpcService *service = CreateServiceByName(name);
    uint32_t replyCode = 0;
    uint32_t status = RpcOk;
    if (!service) {
        replyCode = 1;
        status = RpcNoService;
    } else if (service->GetServiceName().CompareNoCase(name.c_str()) != 0) {
        delete service;
        service = nullptr;
        replyCode = 2;
        status = RpcWrongServiceName;
    }
    uint8_t reply[8];
    WriteUInt32BE(reply, replyCode);
    WriteUInt32BE(reply + 4, kProtocolVersion);
    uint32_t sent = QueueMessage(MessageOpenReply, reply, sizeof(reply));
    if (sent == RpcOk)
        sent = SendQueued(true);
    if (sent != RpcOk || !m_owner) {
        delete service;
        service = nullptr;
        if (status == RpcOk)
            status = sent != RpcOk ? sent : RpcNoService;
    }
    PSocket socket;
    if (service)
        socket = std::move(m_socket);
    // Still awaiting its open request, so the handshake session ends without OnDisconnected.
    SetClosed(true);
    if (!service)
        return status;
    service->m_isServerSide = true;
    service->m_isListener = false;
    service->m_awaitingOpen = false;
    service->m_owner = m_owner;
    service->m_socket = std::move(socket);
    service->m_closed = false;
    service->m_protocolVersion = m_protocolVersion;
    service->m_idleTimeoutMs = m_owner->m_idleTimeoutMs;
    service->m_idle.Start();
    m_owner->m_sessions.Add(service);
    service->m_peerAddress = m_peerAddress;
    service->OnConnected(m_peerAddress);
    return status;
}

uint32_t PRpcService::HandleOpenReply(const uint8_t *payload, uint32_t size)
{
    if (m_isServerSide) {
        SetClosed(true);
        return RpcUnexpected;
    }
    if (size <= 7) {
        SetClosed(true);
        return RpcMalformed;
    }
    const uint32_t replyCode = ReadUInt32BE(payload);
    m_protocolVersion = ReadUInt32BE(payload + 4);
    if (replyCode == 0 && m_protocolVersion == kProtocolVersion)
        return RpcOk;
    SetClosed(true);
    return replyCode != 0 ? RpcNoService : RpcWrongVersion;
}

uint32_t PRpcService::HandleCallRequest(const uint8_t *payload, uint32_t size)
{
    // Without its method id and sequence number no reply could tell the caller which call it
    // answers, and a caller left without one would wait for its own time-out.
    if (size < 8)
        return DropPeer(DroppedShortCall, size, RpcFrameTooShort);
    const uint32_t methodId = ReadUInt32BE(payload);
    const uint32_t sequence = ReadUInt32BE(payload + 4);
    PVariantList arguments;
    PVariantList results;
    // A call whose arguments do not parse is answered with the malformed status, so that the
    // caller is not left waiting.
    uint32_t status = RpcMalformed;
    const bool parsed = PVariantList::Deserialize(payload + 8, size - 8, arguments);
    if (parsed)
        status = DispatchCall(methodId, arguments, results);
    if (status != RpcOk) {
        results.RemoveAll();
        results.Add(PVariant());
    }
    std::vector<uint8_t> reply;
    if (!BuildCallPayload(methodId, sequence, &status, results, reply))
        return RpcFrameFailed;
    // The dispatch may have closed this endpoint; the reply then has nowhere to go.
    if (m_closed)
        return RpcClosed;
    uint32_t queued =
        QueueMessage(MessageReply, reply.data(), static_cast<uint32_t>(reply.size()));
    if (queued == RpcFrameTooLong)
        queued = QueueTooLongReply(methodId, sequence);
    return parsed || queued != RpcOk ? queued : RpcMalformed;
}

uint32_t PRpcService::QueueTooLongReply(uint32_t methodId, uint32_t sequence)
{
    // The results do not fit the peer's queue: it learns so instead of waiting for them.
    const uint32_t status = RpcFrameTooLong;
    PVariantList empty;
    empty.Add(PVariant());
    std::vector<uint8_t> reply;
    if (!BuildCallPayload(methodId, sequence, &status, empty, reply))
        return RpcFrameFailed;
    return QueueMessage(MessageReply, reply.data(), static_cast<uint32_t>(reply.size()));
}

uint32_t PRpcService::HandleCallReply(const uint8_t *payload, uint32_t size)
{
    if (size <= 11)
        return RpcMalformed;
    PVariantList results;
    if (!PVariantList::Deserialize(payload + 12, size - 12, results))
        return RpcMalformed;
    m_lastReplyMethodId = ReadUInt32BE(payload);
    m_lastReplySequence = ReadUInt32BE(payload + 4);
    m_lastReplyStatus = ReadUInt32BE(payload + 8);
    m_lastReplyResults = results;
    return results.IsEmpty() ? RpcEmptyResults : RpcOk;
}
