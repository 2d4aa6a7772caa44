#pragma once
// The addresses the network data server serves: a list of IPv4 addresses and ranges
// ("127.0.0.0/8", "192.168.1.20"), separated by commas or blanks. An entry that does not parse
// allows nothing, so a typing mistake never opens the server wider than the user asked.
#include <cstdint>
#include <vector>

#include "base/text/pstring.h"

class TelvarAccessList
{
public:
    // The loopback addresses: only programs on this machine.
    static constexpr char16_t kDefaultText[] = u"127.0.0.0/8";

    TelvarAccessList();
    explicit TelvarAccessList(const PString &text);

    // Whether a peer with this address text ("a.b.c.d") is served.
    bool Allows(const PString &address) const;
    size_t GetEntryCount() const { return m_entries.size(); }

private:
    struct Entry {
        uint32_t network = 0;
        uint32_t mask = 0;
    };
    static bool ParseAddress(const std::string &text, uint32_t &out);
    static bool ParseEntry(const std::string &text, Entry &out);

    std::vector<Entry> m_entries;
};
