/*
 * Stores each setting in two maps under lower-case keys: one by name and unit, one by name alone.
 * SetValue fills both, GetValue reads the first, and GetValueByName and GetUnit read the second.
 * These methods take the list's lock, and copying holds both lists' locks so that the two maps
 * stay in step.
 */
#include "obdii/pids/vehiclesettingslist.h"

#include "base/core/pscopedlock.h"

namespace {

std::u16string LowerKey(const PString &text)
{
    PString lower = text;
    lower.MakeLower();
    return std::u16string(lower.GetData());
}

} // namespace

VehicleSettingsList::~VehicleSettingsList()
{
    Clear();
}

// The maps start empty and the assignment fills them under the locks.
VehicleSettingsList::VehicleSettingsList(const VehicleSettingsList &other)
{
    *this = other;
}

VehicleSettingsList &VehicleSettingsList::operator=(const VehicleSettingsList &other)
{
    // Tested before locking, so self-assignment does not take the same lock twice.
    if (this == &other)
        return *this;
    PScopedLock lock(m_lock);
    PScopedLock otherLock(other.m_lock);
    m_byName = other.m_byName;
    m_byNameAndUnit = other.m_byNameAndUnit;
    return *this;
}

void VehicleSettingsList::Clear()
{
    PScopedLock lock(m_lock);
    m_byName.clear();
    m_byNameAndUnit.clear();
}

PString VehicleSettingsList::MakeKey(const PString &name, const PString &unit)
{
    PString key = PString::Format(u"SETTING: %s UNIT: %s", name.GetData(), unit.GetData());
    key.MakeLower();
    return key;
}

void VehicleSettingsList::SetValue(const PString &name, const PString &value, const PString &unit)
{
    PScopedLock lock(m_lock);
    // emplace keeps an existing entry. After Fuel 10 L and then fuel 3 gal, GetValue finds both
    // units, but by name alone the answer is still 10 with unit L.
    m_byNameAndUnit.emplace(std::u16string(MakeKey(name, unit).GetData()), value);
    m_byName.emplace(LowerKey(name), NamedEntry{name, value, unit});
}

bool VehicleSettingsList::GetValue(const PString &name, const PString &unit,
                                   PString &outValue) const
{
    PScopedLock lock(m_lock);
    auto found = m_byNameAndUnit.find(std::u16string(MakeKey(name, unit).GetData()));
    if (found == m_byNameAndUnit.end())
        return false;
    outValue = found->second;
    return true;
}

bool VehicleSettingsList::GetValueByName(const PString &name, PString &outValue) const
{
    PScopedLock lock(m_lock);
    auto found = m_byName.find(LowerKey(name));
    if (found == m_byName.end())
        return false;
    outValue = found->second.value;
    return true;
}

bool VehicleSettingsList::GetUnit(const PString &name, PString &outUnit) const
{
    PScopedLock lock(m_lock);
    auto found = m_byName.find(LowerKey(name));
    if (found == m_byName.end())
        return false;
    outUnit = found->second.unit;
    return true;
}
