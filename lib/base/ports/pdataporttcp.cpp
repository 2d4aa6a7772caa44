#include "base/ports/pdataporttcp.h"

#include <memory>

namespace {

const uint32_t kSocketFlags = PSocket::FlagNonBlocking | PSocket::FlagRetrySend;
const uint32_t kFlushWindowMs = 50;

void WaitReadableFor(PSocket &socket, uint32_t timeoutMs)
{
    if (timeoutMs == 0)
        return;
    socket.SetTimeout(timeoutMs);
    socket.WaitReadable();
    socket.SetTimeout(0);
}

} // namespace

namespace streamport {

bool ReadByte(PSocket &socket, uint8_t &out, uint32_t timeoutMs)
{
    WaitReadableFor(socket, timeoutMs);
    uint32_t count = 0;
    return socket.Receive(&out, 1, count) == PSOCKET_OK && count == 1;
}

bool ReadBytes(PSocket &socket, uint8_t *buffer, uint32_t maxCount, uint32_t &count,
               uint32_t timeoutMs)
{
    WaitReadableFor(socket, timeoutMs);
    // A connection the peer closed reads as success with no bytes.
    return socket.Receive(buffer, maxCount, count) == PSOCKET_OK;
}

bool WriteBytes(PSocket &socket, const uint8_t *buffer, uint32_t count)
{
    uint32_t sent = 0;
    return socket.Send(buffer, count, sent) == PSOCKET_OK && sent == count;
}

void Flush(PSocket &socket)
{
    PStopwatch stopwatch;
    stopwatch.Start();
    socket.SetTimeout(0);
    while (stopwatch.GetElapsed() < kFlushWindowMs && socket.WaitReadable()) {
        uint8_t byte;
        uint32_t count = 0;
        if (socket.Receive(&byte, 1, count) != PSOCKET_OK || count != 1)
            break;
    }
}

uint32_t AwaitConnect(PSocket &socket, uint32_t timeoutMs)
{
    PStopwatch stopwatch;
    stopwatch.Start();
    uint32_t status;
    for (;;) {
        uint32_t elapsed = stopwatch.GetElapsed();
        // One past the remaining time, so the last wait ends beyond the time-out.
        socket.SetTimeout(elapsed > timeoutMs ? 0 : timeoutMs - elapsed + 1);
        status = socket.CheckConnect();
        if (status != PSOCKET_IN_PROGRESS || stopwatch.GetElapsed() > timeoutMs)
            break;
    }
    socket.SetTimeout(0);
    return status;
}

} // namespace streamport

PDataPortTCP::PDataPortTCP(int32_t flags) : PDataPort(flags) {}

PDataPortTCP::~PDataPortTCP()
{
    Close();
}

PString PDataPortTCP::GetUrl() const
{
    const char16_t *format = m_address.GetKind() == PSocketAddress::KindIPv6 ? u"tcp://[%s]:%u"
                                                                             : u"tcp://%s:%u";
    return PString::Format(format, m_address.GetAddressText().c_str(),
                           static_cast<uint32_t>(m_address.GetPort()));
}

bool PDataPortTCP::ReadByteImpl(uint8_t &out, uint32_t timeoutMs)
{
    return streamport::ReadByte(m_socket, out, timeoutMs);
}

bool PDataPortTCP::WriteByteImpl(uint8_t byte)
{
    return streamport::WriteBytes(m_socket, &byte, 1);
}

bool PDataPortTCP::ReadBytesImpl(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                                 uint32_t timeoutMs)
{
    return streamport::ReadBytes(m_socket, buffer, maxCount, count, timeoutMs);
}

bool PDataPortTCP::WriteBytesImpl(const uint8_t *buffer, uint32_t count)
{
    return streamport::WriteBytes(m_socket, buffer, count);
}

void PDataPortTCP::FlushImpl()
{
    streamport::Flush(m_socket);
}

void PDataPortTCP::Close()
{
    m_socket.Close();
    m_asyncTimeoutMs = 0;
    m_connectFinished = true;
}

bool PDataPortTCP::StartConnect(const PSocketAddress &address, const char16_t *openingText)
{
    Close();
    const char16_t *host = address.GetAddressText();
    uint32_t port = address.GetPort();
    DataPortTrace(openingText, host, port);
    uint32_t status = m_socket.Create(PSocket::KindTcp, kSocketFlags);
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Socket creation failed. Status = %u.\n", status);
        return false;
    }
    status = m_socket.Connect(address, false);
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Error initiating socket connection to %s:%u. Status = %u.\n", host, port,
                      status);
        m_socket.Close();
        return false;
    }
    return true;
}

bool PDataPortTCP::FinishConnect(const PSocketAddress &address)
{
    const char16_t *host = address.GetAddressText();
    uint32_t port = address.GetPort();
    // Nagle's algorithm stays on: adapters answer whole lines, not single bytes.
    if (!m_socket.SetNoDelay(false)) {
        DataPortTrace(u"Error setting nagle mode on socket connected to %s:%u. Status = %u.\n",
                      host, port, 0u);
        return false;
    }
    DataPortTrace(u"Socket successfully connected to %s:%u!\n", host, port);
    PSocketAddress local;
    if (m_socket.GetLocalAddress(local) == PSOCKET_OK)
        DataPortTrace(u"Socket local address is %s:%u.\n", local.GetAddressText().c_str(),
                      static_cast<uint32_t>(local.GetPort()));
    else
        DataPortTrace(u"Failed to get socket local address!\n");
    m_address = address;
    return true;
}

bool PDataPortTCP::Open(const PSocketAddress &address, uint32_t timeoutMs)
{
    if (!StartConnect(address, u"Opening TCP socket connection %s:%u...\n"))
        return false;
    const char16_t *host = address.GetAddressText();
    uint32_t port = address.GetPort();
    uint32_t status = streamport::AwaitConnect(m_socket, timeoutMs);
    if (status == PSOCKET_IN_PROGRESS) {
        DataPortTrace(u"Socket connection timed out while connecting to %s:%u.\n", host, port);
        Close();
        return false;
    }
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Socket connection failed while connecting to %s:%u.\n", host, port);
        Close();
        return false;
    }
    if (!FinishConnect(address)) {
        Close();
        return false;
    }
    return true;
}

bool PDataPortTCP::OpenAsync(const PSocketAddress &address, uint32_t timeoutMs)
{
    if (!StartConnect(address, u"Opening asynchronous TCP socket connection %s:%u...\n"))
        return false;
    m_stopwatch.Start();
    m_asyncTimeoutMs = timeoutMs;
    m_address = address;
    m_connectFinished = false;
    return true;
}

bool PDataPortTCP::PollAsyncConnect()
{
    if (m_connectFinished)
        return true;
    const char16_t *host = m_address.GetAddressText();
    uint32_t port = m_address.GetPort();
    m_socket.SetTimeout(0);
    uint32_t status = m_socket.CheckConnect();
    if (status == PSOCKET_IN_PROGRESS) {
        if (m_stopwatch.GetElapsed() <= m_asyncTimeoutMs)
            return true;
        DataPortTrace(u"Socket connection timed out while connecting to %s:%u.\n", host, port);
        m_connectFinished = true;
        return false;
    }
    m_connectFinished = true;
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Socket connection failed while connecting to %s:%u.\n", host, port);
        return false;
    }
    PSocketAddress address = m_address;
    return FinishConnect(address);
}

bool PDataPortTCP::IsConnectComplete()
{
    return m_socket.IsOpen() && m_socket.CheckConnect() == PSOCKET_OK;
}

PDataPortTCP *PDataPortTCP::Create(const PSocketAddress &address, int32_t flags,
                                   uint32_t timeoutMs)
{
    std::unique_ptr<PDataPortTCP> port(new PDataPortTCP(flags));
    if (!port->Open(address, timeoutMs))
        return nullptr;
    return port.release();
}

PDataPortTCP *PDataPortTCP::CreateAsync(const PSocketAddress &address, int32_t flags,
                                        uint32_t timeoutMs)
{
    std::unique_ptr<PDataPortTCP> port(new PDataPortTCP(flags));
    if (!port->OpenAsync(address, timeoutMs))
        return nullptr;
    return port.release();
}
