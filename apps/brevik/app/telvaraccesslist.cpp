#include "brevik/app/telvaraccesslist.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <string>

#include "base/text/pstringconv.h"

namespace
{

bool IsSeparator(char c)
{
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

TelvarAccessList::TelvarAccessList() : TelvarAccessList(PString(kDefaultText)) {}

TelvarAccessList::TelvarAccessList(const PString &text)
{
    const std::string all = WideToUtf8String(text.c_str()).c_str();
    std::string piece;
    const auto flush = [this, &piece] {
        Entry entry;
        if (!piece.empty() && ParseEntry(piece, entry))
            m_entries.push_back(entry);
        piece.clear();
    };
    for (char c : all) {
        if (IsSeparator(c))
            flush();
        else
            piece += c;
    }
    flush();
}

bool TelvarAccessList::ParseAddress(const std::string &text, uint32_t &out)
{
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    out = ntohl(address.s_addr);
    return true;
}

bool TelvarAccessList::ParseEntry(const std::string &text, Entry &out)
{
    const size_t slash = text.find('/');
    uint32_t address = 0;
    if (!ParseAddress(text.substr(0, slash), address))
        return false;
    int bits = 32;
    if (slash != std::string::npos) {
        const std::string prefix = text.substr(slash + 1);
        if (prefix.empty() || prefix.size() > 2 ||
            prefix.find_first_not_of("0123456789") != std::string::npos)
            return false;
        bits = std::atoi(prefix.c_str());
        if (bits > 32)
            return false;
    }
    out.mask = bits == 0 ? 0 : ~uint32_t(0) << (32 - bits);
    out.network = address & out.mask;
    return true;
}

bool TelvarAccessList::Allows(const PString &address) const
{
    uint32_t value = 0;
    if (!ParseAddress(WideToUtf8String(address.c_str()).c_str(), value))
        return false;
    for (const Entry &entry : m_entries) {
        if ((value & entry.mask) == entry.network)
            return true;
    }
    return false;
}
