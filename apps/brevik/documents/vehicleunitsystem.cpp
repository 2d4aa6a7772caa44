/*
 * Reduces a parameter's record to 1 for any nonzero unit system; an id known only from the log
 * file gives 0.
 */
#include "brevik/documents/vehicleunitsystem.h"

#include "brevik/documents/vehiclepidselection.h"
#include "obdii/pids/obdiipidinforecord.h"

int32_t GetVehicleUnitSystem(const PString &uniqueId)
{
    VehiclePidSelection *selection = GetPidConfiguration();
    ObdiiPidInfoRecord info{};
    if (!selection || !selection->GetPidInfoByUniqueId(uniqueId, info))
        return 0;
    return info.UnitSystem != 0 ? 1 : 0;
}
