#include "obdii/diagnostics/obdiidtclist.h"

ObdiiDtcList::~ObdiiDtcList()
{
    Clear();
}

void ObdiiDtcList::GetAt(uint32_t index, ObdiiDtc &out) const
{
    if (index >= m_codes.GetCount()) {
        out = ObdiiDtc();
        return;
    }
    out = *m_codes[index];
}

void ObdiiDtcList::Add(const ObdiiDtc &code)
{
    for (uint32_t i = 0; i < m_codes.GetCount(); ++i) {
        const ObdiiDtc *entry = m_codes[i];
        if (entry->GetValue() == code.GetValue() &&
            entry->GetEcuAddress() == code.GetEcuAddress())
            return;
    }
    m_codes.Add(new ObdiiDtc(code));
}

bool ObdiiDtcList::Contains(uint16_t value) const
{
    for (uint32_t i = 0; i < m_codes.GetCount(); ++i) {
        if (m_codes[i]->GetValue() == value)
            return true;
    }
    return false;
}

void ObdiiDtcList::Clear()
{
    for (uint32_t i = 0; i < m_codes.GetCount(); ++i)
        delete m_codes[i];
    m_codes.RemoveAll();
}
