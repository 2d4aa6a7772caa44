/*
 * Opens data ports by name or URL and wraps their raw byte operations with tracing and cancelling.
 * Create picks the port class from the start of the text and returns a port that is already open.
 * Drivers then call ReadByte, WriteBytes and the like, which ask the cancel check, call the Impl
 * method of the concrete class and trace the bytes only after success. Traces from all ports go
 * through one process-wide callback.
 */
#include "base/ports/pdataport.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <thread>

#include "base/core/parraystring.h"
#include "base/core/pclock.h"
#include "base/ports/pdataportbluetoothsocket.h"
#include "base/ports/pdataportrs232.h"
#include "base/ports/pdataporttcp.h"
#include "base/ports/pdataportudp.h"

namespace {

// Set once by the core before any port exists and read without a lock.
PDataPortTraceCallback g_traceCallback = nullptr;
PDataPortTraceWanted g_traceWanted = nullptr;
int32_t g_traceLevel = 0;

const uint32_t kSocketConnectTimeoutMs = 10000;

bool IsPrintable(uint8_t byte)
{
    return byte >= 32 && byte <= 127;
}

bool StartsWithNoCase(const PString &text, const char16_t *prefix)
{
    // The length test comes first so that a text shorter than the prefix is simply no match.
    int32_t length = WideLength(prefix);
    return text.GetLength() >= length && text.Left(length).CompareNoCase(prefix) == 0;
}

// "host:port" after the scheme: the port is the leading digits after the last ':' (of the whole
// rest when there is none); a host in brackets is an IPv6 literal.
PSocketAddress ParseHostAndPort(const PString &text, const char16_t *scheme)
{
    PString rest = text.AfterFirst(scheme);
    int32_t colon = rest.FindLast(u':');
    PString portText = colon >= 0 ? rest.Mid(colon + 1, rest.GetLength()) : rest;
    PString host = colon >= 0 ? rest.Left(colon) : PString();
    uint32_t port = 0;
    for (int32_t i = 0; i < portText.GetLength(); ++i) {
        char16_t c = *portText[i];
        if (c < u'0' || c > u'9')
            break;
        // Masked at every digit, so the value stays within 16 bits however long the text is: 70000
        // comes out as 4464.
        port = (port * 10 + static_cast<uint32_t>(c - u'0')) & 0xFFFF;
    }
    int32_t kind = PSocketAddress::KindIPv4;
    // "[::1]:80" is split at its last ':', leaving "[::1]" here, which becomes "::1" of kind IPv6.
    // The length test guarantees that the two brackets are different characters.
    if (host.GetLength() >= 2 && host.StartsWith(u'[') && host.EndsWith(u']')) {
        host = host.Mid(1, host.GetLength() - 2);
        kind = PSocketAddress::KindIPv6;
    }
    return PSocketAddress(host, static_cast<uint16_t>(port), kind);
}

} // namespace

void SetDataPortTraceCallback(PDataPortTraceCallback callback, int32_t level,
                              PDataPortTraceWanted wanted)
{
    g_traceCallback = callback;
    g_traceWanted = wanted;
    g_traceLevel = level;
}

bool IsDataPortTraceEnabled()
{
    return g_traceCallback != nullptr && (!g_traceWanted || g_traceWanted());
}

void DataPortTrace(const char16_t *format, ...)
{
    PDataPortTraceCallback callback = g_traceCallback;
    // The check is repeated here because many callers trace without asking first; no text is
    // formatted unless it is wanted.
    if (!callback || !format || !IsDataPortTraceEnabled())
        return;
    PString text;
    va_list args;
    va_start(args, format);
    text.PrintfV(format, args);
    va_end(args);
    // The text is a local that dies on return, so the callback must copy whatever it wants to
    // keep.
    callback(g_traceLevel, text);
}

PDataPort::PDataPort(int32_t flags)
{
    SetFlags(flags);
}

PDataPort::~PDataPort() = default;

// Uses no virtual method, since the constructor calls it before the derived class exists.
void PDataPort::SetFlags(int32_t flags)
{
    if (flags & FlagAsyncDisabled)
        DataPortTrace(u"WARNING: Asynchronous data port I/O has been disabled!");
    m_flags = flags;
}

void PDataPort::TraceByte(const char16_t *direction, uint8_t byte) const
{
    if (!IsDataPortTraceEnabled())
        return;
    if (IsPrintable(byte))
        DataPortTrace(u"%s: %s: 0x%02X [%c]\n", GetName(), direction, byte,
                      static_cast<char16_t>(byte));
    else
        DataPortTrace(u"%s: %s: 0x%02X\n", GetName(), direction, byte);
}

// Lists the block twice, first in hex and then as characters with '.' for the unprintable ones:
// 0x41 0x0D ends in "[A.] 2 bytes total".
void PDataPort::TraceBlock(const char16_t *direction, const uint8_t *bytes,
                           uint32_t count) const
{
    if (!IsDataPortTraceEnabled())
        return;
    PString text = PString::Format(u"%s: %s: BUF:", GetName(), direction);
    for (uint32_t i = 0; i < count; ++i)
        text.Append(PString::Format(u" 0x%02X", bytes[i]));
    text.Append(u" [");
    for (uint32_t i = 0; i < count; ++i)
        text.Append(IsPrintable(bytes[i]) ? static_cast<char16_t>(bytes[i]) : u'.');
    text.Append(PString::Format(u"] %u bytes total\n", count));
    // Passed as an argument and not as the format, because the received bytes may contain '%'.
    DataPortTrace(u"%s\n", text.c_str());
}

// With a time-out of 50 ms and a quiet line the slices are 20, 20 and 10 ms, with the cancel check
// asked before each. A time-out of 0 still makes one read, with a slice of 0. Without a cancel
// check the read gets the whole time-out in one call.
bool PDataPort::ReadWithin(uint32_t timeoutMs, const std::function<bool(uint32_t)> &read)
{
    if (!m_cancelCheck)
        return read(timeoutMs);
    // The clock is read once for a read that succeeds at once (a byte already received, the
    // usual case inside a reply line), and again only when a slice ends without data.
    const int64_t start = GetMonotonicTimeMs();
    int64_t sliceStart = start;
    for (;;) {
        const int64_t spent = sliceStart - start;
        const uint32_t left = spent >= int64_t(timeoutMs) ? 0 : timeoutMs - uint32_t(spent);
        const uint32_t slice = std::min(left, kCancelSliceMs);
        if (m_cancelCheck()) {
            // As a quiet line would: a caller that reads on to a deadline of its own does not
            // spin meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
            return false;
        }
        if (read(slice))
            return true;
        const int64_t now = GetMonotonicTimeMs();
        // A read that failed before its time ran out met an error, not a quiet line.
        if (now - sliceStart + 1 < int64_t(slice))
            return false;
        if (now - start >= int64_t(timeoutMs))
            return false;
        sliceStart = now;
    }
}

bool PDataPort::ReadByte(uint8_t &out, uint32_t timeoutMs)
{
    if (!ReadWithin(timeoutMs, [&](uint32_t ms) { return ReadByteImpl(out, ms); }))
        return false;
    TraceByte(u"RECV", out);
    return true;
}

// The cancel check is asked once, before the write; a write already under way is not interrupted
// by it.
bool PDataPort::WriteByte(uint8_t byte)
{
    if (IsCancelled() || !WriteByteImpl(byte))
        return false;
    TraceByte(u"SENT", byte);
    return true;
}

bool PDataPort::ReadBytes(uint8_t *buffer, uint32_t maxCount, uint32_t &count,
                          uint32_t timeoutMs)
{
    // Set here because a cancelled read returns without calling ReadBytesImpl, and the caller must
    // still see 0.
    count = 0;
    if (!ReadWithin(timeoutMs,
                    [&](uint32_t ms) { return ReadBytesImpl(buffer, maxCount, count, ms); }))
        return false;
    TraceBlock(u"RECV", buffer, count);
    return true;
}

bool PDataPort::WriteBytes(const uint8_t *buffer, uint32_t count)
{
    if (IsCancelled() || !WriteBytesImpl(buffer, count))
        return false;
    TraceBlock(u"SENT", buffer, count);
    return true;
}

void PDataPort::Flush()
{
    if (IsDataPortTraceEnabled())
        DataPortTrace(u"%s: Flushing data port...\n", GetName());
    FlushImpl();
}

PDataPort *PDataPort::Create(const char16_t *nameOrUrl, int32_t flags)
{
    PString text = nameOrUrl ? nameOrUrl : u"";
    if (flags & FlagAndroidBluetoothAlias)
        text.Replace(u"androidbluetooth://", u"bluetoothsocket://");

    if (StartsWithNoCase(text, u"COM") || StartsWithNoCase(text, u"tty") ||
        StartsWithNoCase(text, u"cu.") || text.StartsWith(u"/dev/"))
        return PDataPortRs232::Create(text, flags);

    if (text.StartsWith(u"tcp://"))
        return PDataPortTCP::Create(ParseHostAndPort(text, u"tcp://"), flags,
                                    kSocketConnectTimeoutMs);
    if (text.StartsWith(u"udp://"))
        return PDataPortUDP::Create(ParseHostAndPort(text, u"udp://"), flags);
    if (text.StartsWith(u"bluetoothsocket://")) {
        PSocketAddress address(text.AfterFirst(u"bluetoothsocket://"), 0,
                               PSocketAddress::KindBluetooth);
        return PDataPortBluetoothSocket::Create(address, flags, kSocketConnectTimeoutMs);
    }
    DataPortTrace(u"Unknown data port name or URL \"%s\".\n", text.c_str());
    return nullptr;
}

void PDataPort::EnumPorts(PArrayString *names, PArrayString *displayNames)
{
    PDataPortRs232::GetValidPortList(names, displayNames);
}
