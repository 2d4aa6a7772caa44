#include "brevik/app/telvaraccesslist.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "base/text/pstringconv.h"

namespace
{

constexpr int kMappedPrefixBits = 96;

bool IsSeparator(char c)
{
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

TelvarAccessList::TelvarAccessList() : TelvarAccessList(PString(kDefaultText)) {}

TelvarAccessList::TelvarAccessList(const PString &text)
{
    ParseText(WideToUtf8String(text.c_str()).c_str(), true);
    if (!m_entries.empty())
        return;
    m_usesDefault = true;
    ParseText(WideToUtf8String(kDefaultText).c_str(), false);
}

void TelvarAccessList::ParseText(const std::string &all, bool keepMalformed)
{
    std::string piece;
    const auto flush = [&] {
        if (piece.empty())
            return;
        Entry entry;
        if (ParseEntry(piece, entry))
            m_entries.push_back(entry);
        else if (keepMalformed)
            m_malformed.push_back(PString(Utf8ToWideString(piece.c_str())));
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

bool TelvarAccessList::ParseAddress(const std::string &text, Address &out, bool &isIPv4)
{
    out.fill(0);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        isIPv4 = true;
        out[10] = 0xFF;
        out[11] = 0xFF;
        std::memcpy(out.data() + 12, &v4.s_addr, 4);
        return true;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return false;
    isIPv4 = false;
    std::memcpy(out.data(), v6.s6_addr, 16);
    return true;
}

bool TelvarAccessList::ParseEntry(const std::string &text, Entry &out)
{
    const size_t slash = text.find('/');
    bool isIPv4 = false;
    if (!ParseAddress(text.substr(0, slash), out.network, isIPv4))
        return false;
    const int maxBits = isIPv4 ? 32 : 128;
    int bits = maxBits;
    if (slash != std::string::npos) {
        const std::string prefix = text.substr(slash + 1);
        if (prefix.empty() || prefix.size() > 3 ||
            prefix.find_first_not_of("0123456789") != std::string::npos)
            return false;
        bits = std::atoi(prefix.c_str());
        if (bits > maxBits)
            return false;
    }
    out.bits = isIPv4 ? bits + kMappedPrefixBits : bits;
    return true;
}

bool TelvarAccessList::Matches(const Entry &entry, const Address &address)
{
    int bits = entry.bits;
    for (size_t i = 0; i < address.size() && bits > 0; ++i, bits -= 8) {
        const uint8_t mask = bits >= 8 ? 0xFF : uint8_t(0xFF << (8 - bits));
        if ((address[i] & mask) != (entry.network[i] & mask))
            return false;
    }
    return true;
}

bool TelvarAccessList::Allows(const PString &address) const
{
    Address value{};
    bool isIPv4 = false;
    if (!ParseAddress(WideToUtf8String(address.c_str()).c_str(), value, isIPv4))
        return false;
    for (const Entry &entry : m_entries) {
        if (Matches(entry, value))
            return true;
    }
    return false;
}
