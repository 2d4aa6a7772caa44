#pragma once
// The address of a socket peer as the rest of the program passes it around: a kind, the address
// text and a port. Converts to and from the system's socket addresses.
#include <cstdint>
#include <sys/socket.h>

#include "base/text/pstring.h"

class PSocketAddress {
public:
    enum Kind : int32_t {
        KindUnknown = 0,
        KindIPv4 = 1,
        // Only produced by URL parsing; it never converts to a system address.
        KindIPv6 = 2,
        KindBluetooth = 3,
    };

    // Kind IPv4, the wildcard address, port 0.
    PSocketAddress();
    PSocketAddress(const PSocketAddress &other);
    PSocketAddress(const char16_t *text, uint16_t port, int32_t kind);
    // From a system address: IPv4 or Bluetooth RFCOMM; anything else gives kind 0.
    PSocketAddress(const sockaddr *address, socklen_t length);
    virtual ~PSocketAddress();
    PSocketAddress &operator=(const PSocketAddress &other);

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    const PString &GetAddressText() const { return m_text; }
    // Also decides again, with the current kind, whether this is the wildcard address.
    void SetAddressText(const char16_t *text);
    uint16_t GetPort() const { return m_port; }
    void SetPort(uint16_t port) { m_port = port; }
    // The RFCOMM channel: the low 8 bits of the port.
    uint8_t GetChannel() const { return static_cast<uint8_t>(m_port & 0xFF); }
    bool IsAny() const { return m_any; }

    // IPv4 (no name look-up) or Bluetooth RFCOMM; false for other kinds and for text that is
    // not an address of the kind.
    bool ToSockAddr(sockaddr_storage &out, socklen_t &length) const;

private:
    static bool ComputeAny(const PString &text, int32_t kind);

    bool m_any = true;
    PString m_text;
    uint16_t m_port = 0;
    int32_t m_kind = KindIPv4;
};

// Six hexadecimal fields separated by ':', the first the most significant byte. Each field has
// one or two digits and nothing may follow the sixth. bytes[0] receives the most significant.
bool ParseBluetoothAddressText(const char16_t *text, uint8_t bytes[6]);
// "00:11:22:33:44:55": upper-case, most significant byte first.
PString FormatBluetoothAddressText(const uint8_t bytes[6]);
