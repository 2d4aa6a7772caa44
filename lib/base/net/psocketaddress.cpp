/*
 * Converts socket addresses between the system's binary form and the kind, text and port kept in
 * PSocketAddress. A constructor decodes a system address into those fields, and ToSockAddr builds
 * a new one from them. The flag m_any is derived from the text and kind by ComputeAny, and
 * ToSockAddr relies on it to leave the address bytes zero without reading the text. The Bluetooth
 * text helpers serve both directions with the most significant byte first, so each direction
 * reverses the bytes once.
 */
#include "base/net/psocketaddress.h"

#include <arpa/inet.h>
#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <netinet/in.h>

#include "base/text/pstringconv.h"

namespace {

const char16_t kAnyIPv4[] = u"0.0.0.0";
const char16_t kAnyBluetooth[] = u"00:00:00:00:00:00";

// The -1 also covers the terminating zero, which is what stops the digit loop of the Bluetooth
// parser at the end of the text.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// Works in a local array and copies it out only at the end, so a failure leaves bytes all zero and
// not half filled. "0:1A:2:3:4:5" gives 00 1A 02 03 04 05; a third digit in a field fails, as a
// ':' or the end is expected there.
bool ParseBluetoothAddressText(const char16_t *text, uint8_t bytes[6])
{
    memset(bytes, 0, 6);
    if (!text)
        return false;
    const char16_t *p = text;
    uint8_t parsed[6] = {};
    for (int field = 0; field < 6; ++field) {
        int digits = 0;
        int value = 0;
        while (digits < 2 && HexDigit(*p) >= 0) {
            value = value * 16 + HexDigit(*p);
            ++p;
            ++digits;
        }
        if (digits == 0)
            return false;
        parsed[field] = static_cast<uint8_t>(value);
        if (field < 5) {
            if (*p != u':')
                return false;
            ++p;
        }
    }
    if (*p != 0)
        return false;
    memcpy(bytes, parsed, 6);
    return true;
}

PString FormatBluetoothAddressText(const uint8_t bytes[6])
{
    return PString::Format(u"%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2],
                           bytes[3], bytes[4], bytes[5]);
}

PSocketAddress::PSocketAddress() = default;

PSocketAddress::PSocketAddress(const PSocketAddress &other)
    : m_any(other.m_any), m_text(other.m_text), m_port(other.m_port), m_kind(other.m_kind)
{
}

PSocketAddress::PSocketAddress(const char16_t *text, uint16_t port, int32_t kind)
    : m_text(text ? text : u""), m_port(port), m_kind(kind)
{
    // Computed in the body because m_any is declared before m_text and m_kind, so in the
    // initialiser list it would be set before they exist.
    m_any = ComputeAny(m_text, m_kind);
}

PSocketAddress::PSocketAddress(const sockaddr *address, socklen_t length)
    : m_any(false), m_kind(KindUnknown)
{
    if (!address || length < static_cast<socklen_t>(sizeof(sa_family_t)))
        return;
    if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        sockaddr_in in;
        // Copied out because the caller's pointer need not be aligned for a sockaddr_in.
        memcpy(&in, address, sizeof(in));
        m_kind = KindIPv4;
        m_port = ntohs(in.sin_port);
        if (in.sin_addr.s_addr == 0) {
            // The IPv4 wildcard keeps an empty text, while the Bluetooth branch stores its zeros
            // as text; ComputeAny accepts both forms.
            m_any = true;
            return;
        }
        char buffer[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &in.sin_addr, buffer, sizeof(buffer));
        Utf8ToWide(buffer, m_text);
        return;
    }
    if (address->sa_family == AF_BLUETOOTH &&
        length >= static_cast<socklen_t>(sizeof(sockaddr_rc))) {
        sockaddr_rc rc;
        memcpy(&rc, address, sizeof(rc));
        m_kind = KindBluetooth;
        m_port = rc.rc_channel;
        // BlueZ keeps the device address least significant byte first.
        uint8_t bytes[6];
        for (int i = 0; i < 6; ++i)
            bytes[i] = rc.rc_bdaddr.b[5 - i];
        m_text = FormatBluetoothAddressText(bytes);
        m_any = ComputeAny(m_text, m_kind);
    }
}

PSocketAddress::~PSocketAddress() = default;

PSocketAddress &PSocketAddress::operator=(const PSocketAddress &other)
{
    if (this != &other) {
        m_any = other.m_any;
        m_text = other.m_text;
        m_port = other.m_port;
        m_kind = other.m_kind;
    }
    return *this;
}

// Empty text is the wildcard for every kind; otherwise only the kind's own all-zero text counts,
// so IPv6 text never does.
bool PSocketAddress::ComputeAny(const PString &text, int32_t kind)
{
    if (text.IsEmpty())
        return true;
    if (kind == KindIPv4)
        return text.CompareNoCase(kAnyIPv4) == 0;
    if (kind == KindBluetooth)
        return text.CompareNoCase(kAnyBluetooth) == 0;
    return false;
}

// SetKind leaves m_any as it was, so when both change, set the kind first and the text after it.
void PSocketAddress::SetAddressText(const char16_t *text)
{
    m_text = text ? text : u"";
    m_any = ComputeAny(m_text, m_kind);
}

bool PSocketAddress::ToSockAddr(sockaddr_storage &out, socklen_t &length) const
{
    // Cleared before anything can fail, so a false return leaves a zeroed address and length 0.
    memset(&out, 0, sizeof(out));
    length = 0;
    if (m_kind == KindIPv4) {
        sockaddr_in in;
        memset(&in, 0, sizeof(in));
        in.sin_family = AF_INET;
        in.sin_port = htons(m_port);
        if (!m_any) {
            // inet_aton accepts the same dotted forms as the classic conversion but tells a
            // bad text from 255.255.255.255.
            PStringA text = WideToUtf8String(m_text);
            if (inet_aton(text.c_str(), &in.sin_addr) == 0)
                return false;
        }
        memcpy(&out, &in, sizeof(in));
        length = sizeof(in);
        return true;
    }
    if (m_kind == KindBluetooth) {
        sockaddr_rc rc;
        memset(&rc, 0, sizeof(rc));
        rc.rc_family = AF_BLUETOOTH;
        rc.rc_channel = GetChannel();
        if (!m_any) {
            uint8_t bytes[6];
            if (!ParseBluetoothAddressText(m_text, bytes))
                return false;
            for (int i = 0; i < 6; ++i)
                rc.rc_bdaddr.b[5 - i] = bytes[i];
        }
        memcpy(&out, &rc, sizeof(rc));
        length = sizeof(rc);
        return true;
    }
    return false;
}
