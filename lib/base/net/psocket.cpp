#include "base/net/psocket.h"

#include "base/core/pclock.h"

#include <arpa/inet.h>
#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/rfcomm.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"

namespace {

int ClampPollMs(uint32_t ms)
{
    return ms > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

bool IsWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

uint32_t MapSocketError(int error, uint32_t fallback)
{
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return PSOCKET_WOULD_BLOCK;
    case EINPROGRESS:
    case EALREADY:
        return PSOCKET_IN_PROGRESS;
    case EMSGSIZE:
        return PSOCKET_MESSAGE_TOO_LONG;
    case ECONNABORTED:
        return PSOCKET_CONNECTION_ABORTED;
    case ECONNRESET:
        return PSOCKET_CONNECTION_RESET;
    case ENOTCONN:
        return PSOCKET_NOT_CONNECTED;
    default:
        return fallback;
    }
}

uint32_t MapLastSocketError(uint32_t fallback)
{
    return MapSocketError(errno, fallback);
}

void MsToTimeval(uint32_t ms, timeval &out)
{
    out.tv_sec = ms / 1000;
    out.tv_usec = (ms % 1000) * 1000;
}

PSocket::~PSocket()
{
    Close();
}

PSocket &PSocket::operator=(PSocket &&other) noexcept
{
    if (this == &other)
        return *this;
    Close();
    m_handle = other.m_handle;
    m_kind = other.m_kind;
    m_flags = other.m_flags;
    m_connectPending = other.m_connectPending;
    m_timeoutMs = other.m_timeoutMs;
    other.Detach();
    return *this;
}

uint32_t PSocket::Create(int32_t kind, uint32_t flags)
{
    uint32_t status = Close();
    if (status != PSOCKET_OK)
        return status;
    int family = AF_INET;
    int type = SOCK_STREAM;
    int protocol = 0;
    switch (kind) {
    case KindTcp:
        protocol = IPPROTO_TCP;
        break;
    case KindUdp:
        type = SOCK_DGRAM;
        protocol = IPPROTO_UDP;
        break;
    case KindRfcomm:
        family = AF_BLUETOOTH;
        protocol = BTPROTO_RFCOMM;
        break;
    default:
        return PSOCKET_UNKNOWN_KIND;
    }
    int handle = socket(family, type | SOCK_CLOEXEC, protocol);
    if (handle < 0)
        return PSOCKET_CREATE_FAILED;
    m_handle = handle;
    m_kind = kind;
    m_flags = flags;
    if (!SetBlocking((flags & FlagNonBlocking) == 0))
        return PSOCKET_BLOCKING_MODE_FAILED;
    return PSOCKET_OK;
}

uint32_t PSocket::Close()
{
    if (m_handle >= 0) {
        if (close(m_handle) != 0 && errno != EINTR)
            return PSOCKET_CLOSE_FAILED;
    }
    return Detach();
}

uint32_t PSocket::Detach()
{
    m_handle = -1;
    m_kind = KindNone;
    m_flags = 0;
    m_connectPending = false;
    m_timeoutMs = 0;
    return PSOCKET_OK;
}

bool PSocket::SetBlocking(bool blocking)
{
    int nonBlocking = blocking ? 0 : 1;
    if (m_handle < 0 || ioctl(m_handle, FIONBIO, &nonBlocking) != 0)
        return false;
    if (blocking)
        m_flags &= ~FlagNonBlocking;
    else
        m_flags |= FlagNonBlocking;
    return true;
}

bool PSocket::SetNoDelay(bool on)
{
    int value = on ? 1 : 0;
    return m_handle >= 0 &&
           setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value)) == 0;
}

int PSocket::PollFor(short events, uint32_t ms) const
{
    if (m_handle < 0)
        return -1;
    pollfd entry = {m_handle, events, 0};
    int result;
    do {
        result = poll(&entry, 1, ClampPollMs(ms));
    } while (result < 0 && errno == EINTR);
    if (result <= 0)
        return result;
    return entry.revents;
}

uint32_t PSocket::Bind(const PSocketAddress &address)
{
    sockaddr_storage storage;
    socklen_t length;
    if (!address.ToSockAddr(storage, length))
        return PSOCKET_BAD_ADDRESS;
    if (m_kind == KindTcp) {
        // A listener restarted soon after its predecessor must not wait for old connections
        // to leave TIME_WAIT; this still refuses a second live listener on the port.
        int on = 1;
        setsockopt(m_handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    if (bind(m_handle, reinterpret_cast<const sockaddr *>(&storage), length) != 0)
        return MapLastSocketError(PSOCKET_FAILED);
    return PSOCKET_OK;
}

uint32_t PSocket::Listen(int32_t backlog)
{
    if (listen(m_handle, backlog == 0 ? SOMAXCONN : backlog) != 0)
        return MapLastSocketError(PSOCKET_FAILED);
    return PSOCKET_OK;
}

uint32_t PSocket::Accept(PSocket &out, PSocketAddress *peer)
{
    sockaddr_storage storage;
    socklen_t length = sizeof(storage);
    int handle = accept4(m_handle, reinterpret_cast<sockaddr *>(&storage), &length, SOCK_CLOEXEC);
    if (handle < 0)
        return MapLastSocketError(PSOCKET_FAILED);
    if (peer)
        *peer = PSocketAddress(reinterpret_cast<const sockaddr *>(&storage), length);
    out.Close();
    out.m_handle = handle;
    out.m_kind = m_kind;
    out.m_flags = m_flags;
    out.m_connectPending = m_connectPending;
    out.m_timeoutMs = m_timeoutMs;
    if (!out.SetBlocking((m_flags & FlagNonBlocking) == 0))
        return PSOCKET_BLOCKING_MODE_FAILED;
    return PSOCKET_OK;
}

uint32_t PSocket::Connect(const PSocketAddress &address, bool wait)
{
    sockaddr_storage storage;
    socklen_t length;
    if (!address.ToSockAddr(storage, length))
        return PSOCKET_BAD_ADDRESS;
    // Linux would take the wildcard address as this machine; a connect to it is refused, as
    // nothing can be reached at "any".
    if (address.IsAny())
        return PSOCKET_CONNECT_FAILED;
    if (connect(m_handle, reinterpret_cast<const sockaddr *>(&storage), length) == 0)
        return PSOCKET_OK;
    int error = errno;
    bool pending = error == EINPROGRESS || IsWouldBlock(error) || error == EINTR;
    if (IsBlocking() || !pending)
        return PSOCKET_CONNECT_FAILED;
    m_connectPending = true;
    if (!wait)
        return PSOCKET_OK;
    // The system keeps retrying an unanswered connect for minutes; a waiting caller gets an
    // answer within the connect wait limit instead.
    const int64_t deadline = GetMonotonicTimeMs() + kConnectWaitLimitMs;
    for (;;) {
        uint32_t status = CheckConnectFor(m_timeoutMs == 0 ? 10 : m_timeoutMs);
        if (status != PSOCKET_IN_PROGRESS)
            return status;
        if (GetMonotonicTimeMs() >= deadline)
            return PSOCKET_CONNECT_FAILED;
    }
}

uint32_t PSocket::CheckConnect()
{
    return CheckConnectFor(m_timeoutMs);
}

uint32_t PSocket::CheckConnectFor(uint32_t ms)
{
    int events = PollFor(POLLOUT, ms);
    bool failed = events < 0 || (events > 0 && (events & (POLLERR | POLLHUP | POLLNVAL)));
    if (!failed && events > 0) {
        int error = 0;
        socklen_t size = sizeof(error);
        if (getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            failed = true;
    }
    if (m_connectPending) {
        if (events == 0)
            return PSOCKET_IN_PROGRESS;
        m_connectPending = false;
        if (failed || !(events & POLLOUT))
            return PSOCKET_NOT_CONNECTED;
        return PSOCKET_OK;
    }
    if (events > 0 && !failed && (events & POLLOUT))
        return PSOCKET_OK;
    return PSOCKET_NOT_CONNECTED;
}

bool PSocket::WaitReadable()
{
    // A closed or failed connection counts as readable: the next receive tells which.
    return PollFor(POLLIN, m_timeoutMs) > 0;
}

uint32_t PSocket::GetLocalAddress(PSocketAddress &out) const
{
    sockaddr_storage storage;
    socklen_t length = sizeof(storage);
    if (getsockname(m_handle, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return MapLastSocketError(PSOCKET_FAILED);
    out = PSocketAddress(reinterpret_cast<const sockaddr *>(&storage), length);
    return PSOCKET_OK;
}

uint32_t PSocket::GetPeerAddress(PSocketAddress &out) const
{
    sockaddr_storage storage;
    socklen_t length = sizeof(storage);
    if (getpeername(m_handle, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return MapLastSocketError(PSOCKET_FAILED);
    out = PSocketAddress(reinterpret_cast<const sockaddr *>(&storage), length);
    return PSOCKET_OK;
}

uint32_t PSocket::Send(const void *data, uint32_t count, uint32_t &sent)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    sent = 0;
    int64_t lastProgress = GetMonotonicTimeMs();
    while (sent < count) {
        // MSG_NOSIGNAL: a peer that went away gives an error here, not a signal that ends
        // the process.
        ssize_t n = send(m_handle, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<uint32_t>(n);
            if (!(m_flags & FlagRetrySend))
                return PSOCKET_OK;
            lastProgress = GetMonotonicTimeMs();
            continue;
        }
        if (errno == EINTR)
            continue;
        uint32_t status = MapLastSocketError(PSOCKET_SEND_FAILED);
        if (status != PSOCKET_WOULD_BLOCK || !(m_flags & FlagRetrySend))
            return status;
        if (GetMonotonicTimeMs() - lastProgress >= m_sendStallLimitMs)
            return PSOCKET_SEND_FAILED;
        // Wait for room instead of spinning; the send is tried again either way.
        PollFor(POLLOUT, 100);
    }
    return PSOCKET_OK;
}

uint32_t PSocket::SendTo(const void *data, uint32_t count, uint32_t &sent,
                         const PSocketAddress &address)
{
    sent = 0;
    sockaddr_storage storage;
    socklen_t length;
    if (!address.ToSockAddr(storage, length))
        return PSOCKET_BAD_ADDRESS;
    for (;;) {
        ssize_t n = sendto(m_handle, data, count, MSG_NOSIGNAL,
                           reinterpret_cast<const sockaddr *>(&storage), length);
        if (n >= 0) {
            sent = static_cast<uint32_t>(n);
            return PSOCKET_OK;
        }
        if (errno == EINTR)
            continue;
        uint32_t status = MapLastSocketError(PSOCKET_SEND_FAILED);
        if (status != PSOCKET_WOULD_BLOCK || !(m_flags & FlagRetrySend))
            return status;
        PollFor(POLLOUT, 100);
    }
}

uint32_t PSocket::Receive(void *buffer, uint32_t size, uint32_t &count)
{
    uint8_t *bytes = static_cast<uint8_t *>(buffer);
    count = 0;
    while (count < size) {
        ssize_t n = recv(m_handle, bytes + count, size - count, 0);
        if (n > 0) {
            count += static_cast<uint32_t>(n);
            if (!(m_flags & FlagRetryReceive))
                return PSOCKET_OK;
            continue;
        }
        if (n == 0)
            return PSOCKET_OK; // the peer closed: what arrived so far is all there is
        if (errno == EINTR)
            continue;
        uint32_t status = MapLastSocketError(PSOCKET_RECEIVE_FAILED);
        if (status != PSOCKET_WOULD_BLOCK || !(m_flags & FlagRetryReceive))
            return status;
        PollFor(POLLIN, 100);
    }
    return PSOCKET_OK;
}

uint32_t PSocket::ReceiveFrom(void *buffer, uint32_t size, uint32_t &count, PSocketAddress *from)
{
    count = 0;
    // MSG_TRUNC makes a datagram too long for the buffer visible instead of silently cut.
    int flags = m_kind == KindUdp ? MSG_TRUNC : 0;
    for (;;) {
        sockaddr_storage storage;
        socklen_t length = sizeof(storage);
        ssize_t n = recvfrom(m_handle, buffer, size, flags,
                             reinterpret_cast<sockaddr *>(&storage), &length);
        if (n >= 0) {
            if (from)
                *from = PSocketAddress(reinterpret_cast<const sockaddr *>(&storage), length);
            if (static_cast<size_t>(n) > size) {
                count = size;
                return PSOCKET_MESSAGE_TOO_LONG;
            }
            count = static_cast<uint32_t>(n);
            return PSOCKET_OK;
        }
        if (errno == EINTR)
            continue;
        uint32_t status = MapLastSocketError(PSOCKET_RECEIVE_FAILED);
        if (status != PSOCKET_WOULD_BLOCK || !(m_flags & FlagRetryReceive))
            return status;
        PollFor(POLLIN, 100);
    }
}

bool SocketSelectMany(const PArray<PSocket *> &sockets, bool read, bool write,
                      uint32_t timeoutMs)
{
    if (sockets.IsEmpty() || (!read && !write))
        return false;
    short events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
    std::vector<pollfd> entries;
    entries.reserve(sockets.GetCount());
    for (uint32_t i = 0; i < sockets.GetCount(); ++i) {
        PSocket *socket = *sockets.ElementAt(i);
        if (socket && socket->IsOpen())
            entries.push_back({socket->GetHandle(), events, 0});
    }
    if (entries.empty())
        return false;
    int result;
    do {
        result = poll(entries.data(), entries.size(), ClampPollMs(timeoutMs));
    } while (result < 0 && errno == EINTR);
    return result > 0;
}

bool IsDottedIPv4Address(const char16_t *text)
{
    if (!text)
        return false;
    PStringA bytes = WideToUtf8String(text);
    in_addr_t value = inet_addr(bytes.c_str());
    return value != INADDR_NONE && value != 0;
}

uint32_t ResolveHostAddress(const char16_t *host, PSocketAddress &out)
{
    if (IsDottedIPv4Address(host)) {
        out.SetKind(PSocketAddress::KindIPv4);
        out.SetAddressText(host);
        return PSOCKET_OK;
    }
    PStringA name = WideToUtf8String(host ? host : u"");
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    int error = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (error != 0) {
        if (error == EAI_NONAME || error == EAI_FAIL
#ifdef EAI_NODATA
            || error == EAI_NODATA
#endif
        )
            return PSOCKET_HOST_NOT_FOUND;
        return error == EAI_SYSTEM ? MapLastSocketError(PSOCKET_FAILED) : PSOCKET_FAILED;
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo *)> owner(list, freeaddrinfo);
    if (!list)
        return PSOCKET_BAD_ADDRESS;
    for (addrinfo *entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        PSocketAddress found(entry->ai_addr, entry->ai_addrlen);
        out.SetKind(PSocketAddress::KindIPv4);
        out.SetAddressText(found.GetAddressText());
        return PSOCKET_OK;
    }
    return PSOCKET_FAMILY_NOT_SUPPORTED;
}

bool HasBluetoothAdapter()
{
    return hci_get_route(nullptr) >= 0;
}

uint32_t DiscoverBluetoothDevices(PArrayString &addresses, PArrayString &names)
{
    addresses.RemoveAll();
    names.RemoveAll();
    int device = hci_get_route(nullptr);
    if (device < 0)
        return PSOCKET_OK; // no adapter: nothing in range, and not an error
    int hci = hci_open_dev(device);
    if (hci < 0)
        return MapLastSocketError(PSOCKET_FAILED);
    // About five seconds of inquiry (4 x 1.28 s); devices the adapter saw recently are kept.
    const int kInquiryLength = 4;
    const int kMaxResponses = 255;
    inquiry_info *found = nullptr;
    int count = hci_inquiry(device, kInquiryLength, kMaxResponses, nullptr, &found, 0);
    std::unique_ptr<inquiry_info, void (*)(void *)> owner(found, free);
    if (count < 0) {
        uint32_t status = MapLastSocketError(PSOCKET_FAILED);
        hci_close_dev(hci);
        return status;
    }
    for (int i = 0; i < count && i < kMaxResponses; ++i) {
        uint8_t bytes[6];
        for (int b = 0; b < 6; ++b)
            bytes[b] = found[i].bdaddr.b[5 - b];
        char name[249] = {};
        if (hci_read_remote_name(hci, &found[i].bdaddr, sizeof(name) - 1, name, 2000) < 0)
            name[0] = 0;
        name[sizeof(name) - 1] = 0;
        addresses.Add(FormatBluetoothAddressText(bytes));
        names.Add(Utf8ToWideString(name));
    }
    hci_close_dev(hci);
    return addresses.IsEmpty() ? PSOCKET_NO_BLUETOOTH_DEVICE : PSOCKET_OK;
}
