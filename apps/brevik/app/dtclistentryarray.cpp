#include "brevik/app/dtclistentryarray.h"

void DtcListEntryArray::Add(const DtcListEntry &entry, uint32_t count)
{
    m_entries.insert(m_entries.end(), count, entry);
}

const DtcListEntry *DtcListEntryArray::Item(uint32_t index) const
{
    if (index >= m_entries.size())
        return nullptr;
    return &m_entries[index];
}
