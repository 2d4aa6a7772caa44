#include "base/ports/pdataportudp.h"

#include <cstring>
#include <memory>
#include <netinet/in.h>

#include "base/core/pstopwatch.h"

namespace {

const uint32_t kSocketFlags = PSocket::FlagNonBlocking | PSocket::FlagRetrySend;
const uint32_t kFlushWindowMs = 50;

} // namespace

PDataPortUDP::PDataPortUDP(int32_t flags) : PDataPort(flags) {}

PDataPortUDP::~PDataPortUDP()
{
    Close();
}

PString PDataPortUDP::GetUrl() const
{
    const char16_t *format = m_target.GetKind() == PSocketAddress::KindIPv6 ? u"udp://[%s]:%u"
                                                                            : u"udp://%s:%u";
    return PString::Format(format, m_target.GetAddressText().c_str(),
                           static_cast<uint32_t>(m_target.GetPort()));
}

void PDataPortUDP::Close()
{
    m_socket.Close();
}

bool PDataPortUDP::Open(const PSocketAddress &address)
{
    Close();
    uint32_t status = m_socket.Create(PSocket::KindUdp, kSocketFlags);
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Socket creation failed. Status = %u.\n", status);
        return false;
    }
    DataPortTrace(u"Successfully created UDP socket for target address %s:%u!\n",
                  address.GetAddressText().c_str(), static_cast<uint32_t>(address.GetPort()));
    // Not bound yet: the system binds it at the first send.
    PSocketAddress local;
    if (m_socket.GetLocalAddress(local) == PSOCKET_OK)
        DataPortTrace(u"Socket local address is %s:%u.\n", local.GetAddressText().c_str(),
                      static_cast<uint32_t>(local.GetPort()));
    else
        DataPortTrace(u"Failed to get socket local address!\n");
    m_target = address;
    return true;
}

bool PDataPortUDP::IsFromTarget(const PSocketAddress &sender) const
{
    sockaddr_storage target;
    sockaddr_storage from;
    socklen_t targetLength;
    socklen_t fromLength;
    // A wildcard target, or one that is not an IPv4 address, names no single sender.
    if (m_target.IsAny() || !m_target.ToSockAddr(target, targetLength))
        return true;
    if (!sender.ToSockAddr(from, fromLength) || sender.IsAny())
        return false;
    const sockaddr_in &t = reinterpret_cast<const sockaddr_in &>(target);
    const sockaddr_in &f = reinterpret_cast<const sockaddr_in &>(from);
    return t.sin_addr.s_addr == f.sin_addr.s_addr && t.sin_port == f.sin_port;
}

void PDataPortUDP::Refill(uint32_t timeoutMs)
{
    if (m_buffered != 0)
        return;
    PStopwatch stopwatch;
    stopwatch.Start();
    for (;;) {
        uint32_t remaining = timeoutMs == 0 ? 0 : stopwatch.GetRemaining(timeoutMs);
        if (remaining != 0) {
            m_socket.SetTimeout(remaining);
            m_socket.WaitReadable();
            m_socket.SetTimeout(0);
        }
        uint32_t count = 0;
        PSocketAddress from;
        if (m_socket.ReceiveFrom(m_buffer, kBufferSize, count, &from) != PSOCKET_OK)
            return;
        if (!IsFromTarget(from)) {
            DataPortTrace(u"%s: Dropped a %u byte UDP packet from %s:%u (not the target)\n",
                          GetName(), count, from.GetAddressText().c_str(),
                          static_cast<uint32_t>(from.GetPort()));
            continue;
        }
        m_sender = from;
        m_buffered = count;
        DataPortTrace(u"%s: Received a %u byte UDP packet from %s:%u\n", GetName(), count,
                      from.GetAddressText().c_str(), static_cast<uint32_t>(from.GetPort()));
        return;
    }
}

void PDataPortUDP::TakeFromBuffer(uint8_t *out, uint32_t count)
{
    memcpy(out, m_buffer, count);
    memmove(m_buffer, m_buffer + count, m_buffered - count);
    m_buffered -= count;
}

bool PDataPortUDP::ReadByteImpl(uint8_t &out, uint32_t timeoutMs)
{
    Refill(timeoutMs);
    if (m_buffered == 0)
        return false;
    TakeFromBuffer(&out, 1);
    return true;
}

bool PDataPortUDP::ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                                 uint32_t timeoutMs)
{
    count = 0;
    Refill(timeoutMs);
    if (m_buffered == 0)
        return false;
    count = maxCount < m_buffered ? maxCount : m_buffered;
    TakeFromBuffer(buffer, count);
    return true;
}

bool PDataPortUDP::WriteByteImpl(uint8_t byte)
{
    return WriteBytesImpl(&byte, 1);
}

bool PDataPortUDP::WriteBytesImpl(const uint8_t *buffer, uint32_t count)
{
    uint32_t sent = 0;
    return m_socket.SendTo(buffer, count, sent, m_target) == PSOCKET_OK && sent == count;
}

void PDataPortUDP::FlushImpl()
{
    PStopwatch stopwatch;
    stopwatch.Start();
    m_socket.SetTimeout(0);
    uint8_t scratch[kBufferSize];
    while (stopwatch.GetElapsed() < kFlushWindowMs && m_socket.WaitReadable()) {
        uint32_t count = 0;
        if (m_socket.ReceiveFrom(scratch, kBufferSize, count, nullptr) != PSOCKET_OK ||
            count == 0)
            break;
    }
    m_buffered = 0;
}

PDataPortUDP *PDataPortUDP::Create(const PSocketAddress &address, int32_t flags)
{
    std::unique_ptr<PDataPortUDP> port(new PDataPortUDP(flags));
    if (!port->Open(address))
        return nullptr;
    return port.release();
}
