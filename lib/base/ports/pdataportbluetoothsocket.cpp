/*
 * Carries a data port's bytes over an RFCOMM socket. Create builds the port and calls Open, which
 * creates the socket, starts the connection, waits for it within the time-out and then records the
 * peer's address and name. Reads, writes and flushes go to the streamport helpers with m_socket,
 * so this class holds only the connecting and naming logic. Open closes an earlier connection
 * first, and the destructor closes the last one.
 */
#include "base/ports/pdataportbluetoothsocket.h"

#include <memory>

#include "base/core/parraystring.h"
#include "base/ports/pdataporttcp.h"

namespace {

// Non-blocking, so that Connect only starts the connection and the time-out can be applied by
// AwaitConnect.
const uint32_t kSocketFlags = PSocket::FlagNonBlocking | PSocket::FlagRetrySend;

} // namespace

PDataPortBluetoothSocket::PDataPortBluetoothSocket(int32_t flags)
    : PDataPort(flags), m_address(u"", 0, PSocketAddress::KindBluetooth)
{
}

PDataPortBluetoothSocket::~PDataPortBluetoothSocket()
{
    // Inside a destructor the virtual call reaches this class's Close, not an override in a
    // derived class.
    Close();
}

// The address is filled in by a successful Open; before that the URL has nothing after the scheme.
// The channel is not part of it.
PString PDataPortBluetoothSocket::GetUrl() const
{
    return PString::Format(u"bluetoothsocket://%s", m_deviceAddress.c_str());
}

bool PDataPortBluetoothSocket::ReadByteImpl(uint8_t &out, uint32_t timeoutMs)
{
    return streamport::ReadByte(m_socket, out, timeoutMs);
}

bool PDataPortBluetoothSocket::WriteByteImpl(uint8_t byte)
{
    return streamport::WriteBytes(m_socket, &byte, 1);
}

bool PDataPortBluetoothSocket::ReadBytesImpl(uint8_t *buffer, uint32_t maxCount,
                                             uint32_t &count, uint32_t timeoutMs)
{
    return streamport::ReadBytes(m_socket, buffer, maxCount, count, timeoutMs);
}

bool PDataPortBluetoothSocket::WriteBytesImpl(const uint8_t *buffer, uint32_t count)
{
    return streamport::WriteBytes(m_socket, buffer, count);
}

void PDataPortBluetoothSocket::FlushImpl()
{
    streamport::Flush(m_socket);
}

void PDataPortBluetoothSocket::Close()
{
    m_socket.Close();
    m_asyncTimeoutMs = 0;
    m_connectFinished = true;
}

bool PDataPortBluetoothSocket::Open(const PSocketAddress &address, uint32_t timeoutMs)
{
    Close();
    const char16_t *target = address.GetAddressText();
    DataPortTrace(u"Opening Bluetooth socket connection %s...\n", target);
    // Checked before a socket is created, so a missing adapter gets a trace of its own.
    if (!HasBluetoothAdapter()) {
        DataPortTrace(u"No Bluetooth adapter is available; cannot connect to %s.\n", target);
        return false;
    }
    uint32_t status = m_socket.Create(PSocket::KindRfcomm, kSocketFlags);
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Socket creation failed. Status = %u.\n", status);
        return false;
    }
    status = m_socket.Connect(address, false);
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Error initiating socket connection to %s. Status = %u.\n", target,
                      status);
        Close();
        return false;
    }
    status = streamport::AwaitConnect(m_socket, timeoutMs);
    // Still in progress after the wait means the time ran out; any other status but OK is a
    // connection that failed.
    if (status == PSOCKET_IN_PROGRESS) {
        DataPortTrace(u"Socket connection timed out while connecting to %s.\n", target);
        Close();
        return false;
    }
    if (status != PSOCKET_OK) {
        DataPortTrace(u"Socket connection failed while connecting to %s.\n", target);
        Close();
        return false;
    }
    PSocketAddress peer;
    // If the system cannot report the peer, the requested address stands in, so the URL still
    // names the device.
    if (m_socket.GetPeerAddress(peer) != PSOCKET_OK)
        peer = address;
    DataPortTrace(u"Socket successfully connected to %s on channel %u!\n",
                  peer.GetAddressText().c_str(), static_cast<uint32_t>(peer.GetChannel()));
    PSocketAddress local;
    // Only for the trace; failing to get it does not fail the connection.
    if (m_socket.GetLocalAddress(local) == PSOCKET_OK)
        DataPortTrace(u"Socket local address is %s on channel %u.\n",
                      local.GetAddressText().c_str(), static_cast<uint32_t>(local.GetChannel()));
    else
        DataPortTrace(u"Failed to get socket local address!\n");
    m_address = peer;
    m_deviceAddress = peer.GetAddressText();
    // Must follow the line above, since the look-up searches for m_deviceAddress.
    m_deviceName = LookupDeviceName();
    return true;
}

// The two lists run in parallel: the index found among the addresses selects the name. A failed
// discovery, an unlisted address, a shorter name list or an empty name all give the fallback.
PString PDataPortBluetoothSocket::LookupDeviceName() const
{
    PArrayString addresses;
    PArrayString names;
    uint32_t index = 0;
    if (DiscoverBluetoothDevices(addresses, names) == PSOCKET_OK &&
        addresses.Find(m_deviceAddress, &index, false) && index < names.GetCount() &&
        !names.GetAt(index)->IsEmpty())
        return *names.GetAt(index);
    return PString(u"BluetoothDevice");
}

PDataPortBluetoothSocket *PDataPortBluetoothSocket::Create(const PSocketAddress &address,
                                                           int32_t flags, uint32_t timeoutMs)
{
    // Owned here until Open succeeds, so a failed connection also deletes the port.
    std::unique_ptr<PDataPortBluetoothSocket> port(new PDataPortBluetoothSocket(flags));
    if (!port->Open(address, timeoutMs))
        return nullptr;
    return port.release();
}
