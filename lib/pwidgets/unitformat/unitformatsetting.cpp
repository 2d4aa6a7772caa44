/*
 * Adds values one at a time, so repeats within the incoming list are dropped too: "mph", "MPH"
 * adds only "mph".
 */
#include "pwidgets/unitformat/unitformatsetting.h"

void UnitFormatSetting::MergeKnownValues(const PArrayString &values)
{
    for (uint32_t i = 0; i < values.GetCount(); ++i) {
        const PString &value = *values.GetAt(i);
        if (!m_knownValues.Find(value, nullptr, false))
            m_knownValues.Add(value);
    }
}
