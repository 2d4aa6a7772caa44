#pragma once
// One unit-format setting: its category, its name, the values it offers and its default and
// current values. The settings object owns every record and guards it with its lock.
#include "base/core/parraystring.h"
#include "base/text/pstring.h"

class UnitFormatSetting
{
public:
    UnitFormatSetting() = default;
    UnitFormatSetting(const UnitFormatSetting &) = delete;
    UnitFormatSetting &operator=(const UnitFormatSetting &) = delete;

    // Appends each value that the list does not hold yet (compared without regard to case), in
    // order; values already known stay where they are.
    void MergeKnownValues(const PArrayString &values);

    PString m_category;
    PString m_name;
    // Never two values that are equal without regard to case.
    PArrayString m_knownValues;
    PString m_defaultValue;
    PString m_currentValue;
};
