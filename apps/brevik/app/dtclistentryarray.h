#pragma once
// The trouble codes of one kind (stored, pending or permanent) as the trouble-code result carries
// them to the trouble-code page: an owning, ordered array; copies are deep.
#include <cstdint>
#include <vector>

#include "base/text/pstring.h"

struct DtcListEntry {
    // The code as shown, such as "P0301".
    PString m_code;
    PString m_description;
    // Status bits as the core reports them.
    uint32_t m_status = 0;
    // The ECU that reported the code.
    uint32_t m_ecuAddress = 0;
};

class DtcListEntryArray
{
public:
    DtcListEntryArray() = default;

    // Adds count copies of the entry at the end (0 adds nothing).
    void Add(const DtcListEntry &entry, uint32_t count = 1);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // The entry at index, or null when the index is not below the count.
    const DtcListEntry *Item(uint32_t index) const;
    void Clear() { m_entries.clear(); }

private:
    std::vector<DtcListEntry> m_entries;
};
