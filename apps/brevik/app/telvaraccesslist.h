#pragma once
// The addresses the network data server serves: a list of IPv4 and IPv6 addresses and ranges
// ("127.0.0.0/8", "192.168.1.20", "::1", "fd00::/8"), separated by commas or blanks. An entry
// that does not parse allows nothing and is kept by name, so that the server can say which it
// ignored while the rest stand. A list in which nothing stands serves the loopback addresses
// alone: a typing mistake never opens the server wider, nor shuts out this machine.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text/pstring.h"

class TelvarAccessList
{
public:
    // The loopback addresses of both families: only programs on this machine.
    static constexpr char16_t kDefaultText[] = u"127.0.0.0/8, ::1";

    TelvarAccessList();
    explicit TelvarAccessList(const PString &text);

    // Whether a peer with this address text ("a.b.c.d", an IPv6 address, or an IPv4 address
    // mapped into IPv6) is served.
    bool Allows(const PString &address) const;
    size_t GetEntryCount() const { return m_entries.size(); }
    // The entries that did not parse, as written.
    const std::vector<PString> &GetMalformedEntries() const { return m_malformed; }
    // Whether nothing of the text stood, so that the loopback addresses are served instead.
    bool UsesDefaultInstead() const { return m_usesDefault; }

private:
    // IPv4 addresses are kept mapped into IPv6 (::ffff:a.b.c.d), so one comparison serves both.
    using Address = std::array<uint8_t, 16>;
    struct Entry {
        Address network{};
        int bits = 128;
    };
    static bool ParseAddress(const std::string &text, Address &out, bool &isIPv4);
    static bool ParseEntry(const std::string &text, Entry &out);
    static bool Matches(const Entry &entry, const Address &address);
    void ParseText(const std::string &all, bool keepMalformed);

    std::vector<Entry> m_entries;
    std::vector<PString> m_malformed;
    bool m_usesDefault = false;
};
