// The settings list's loader lives with the fleet database: the list itself belongs to the core
// library, which does not know the database.
#include "obdii/pids/vehiclesettingslist.h"

#include "base/core/parraystring.h"
#include "base/core/pscopedlock.h"
#include "fleetdb/fleetdatabase.h"

void VehicleSettingsList::Load(FleetDatabase &database, uint32_t vehicleKey)
{
    PScopedLock lock(m_lock);
    PArrayString names;
    if (database.GetVehicleSettingNames(vehicleKey, names) != kFleetDbSuccess)
        return;
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        const PString &name = *names.GetAt(i);
        PArrayString units;
        if (database.GetVehicleSettingUnits(vehicleKey, name, units) != kFleetDbSuccess)
            continue;
        for (uint32_t j = 0; j < units.GetCount(); ++j) {
            PString value;
            if (database.GetVehicleSetting(vehicleKey, name, *units.GetAt(j), value) ==
                kFleetDbSuccess)
                SetValue(name, value, *units.GetAt(j));
        }
    }
}
