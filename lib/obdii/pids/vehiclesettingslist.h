#pragma once
// The named settings of one vehicle (name, unit, value text per setting), held in memory under
// their own lock. The vehicle manager fills one from the fleet database and hands a copy to the
// OBD-II worker, which answers the core's value queries for vehicle settings from it. Every
// lookup ignores case; the first entry stored under a name, or a name and unit, wins.
#include <map>
#include <string>

#include "base/core/plock.h"
#include "base/text/pstring.h"

class FleetDatabase;

class VehicleSettingsList
{
public:
    VehicleSettingsList() = default;
    virtual ~VehicleSettingsList();
    VehicleSettingsList(const VehicleSettingsList &other);
    // Copies both tables, holding both locks (this list's first).
    VehicleSettingsList &operator=(const VehicleSettingsList &other);

    void Clear();
    // Stores the value under name and unit; the name's own entry (value and unit) only when the
    // name has none yet.
    void SetValue(const PString &name, const PString &value, const PString &unit);
    // Each gives false, leaving the out text unchanged, when nothing is stored.
    bool GetValue(const PString &name, const PString &unit, PString &outValue) const;
    bool GetValueByName(const PString &name, PString &outValue) const;
    bool GetUnit(const PString &name, PString &outUnit) const;

    // Adds every stored setting of the vehicle, without clearing first; a name or unit whose
    // read fails is skipped. Defined with the fleet database (lib/fleetdb), which callers link.
    void Load(FleetDatabase &database, uint32_t vehicleKey);

    // "SETTING: <name> UNIT: <unit>" in lower case.
    static PString MakeKey(const PString &name, const PString &unit);

private:
    struct NamedEntry
    {
        PString name;
        PString value;
        PString unit;
    };

    mutable PLock m_lock;
    std::map<std::u16string, NamedEntry> m_byName;
    std::map<std::u16string, PString> m_byNameAndUnit;
};
