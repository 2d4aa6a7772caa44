/*
 * Enters the folder's four pages in the page registry, each with its kind, title, number, size and
 * a factory that creates its frame on demand.
 */
#include "brevik/vehicles/vehiclepages.h"

#include <wx/intl.h>

#include "brevik/pages/pageregistry.h"
#include "brevik/vehicles/ownerinfoframe.h"
#include "brevik/vehicles/pidconfigframe.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "brevik/vehicles/vehiclesettingsframe.h"

void RegisterVehiclePages()
{
    PageRegistry &registry = GetPageRegistry();
    // The titles are only marked for translation and registered in their original language.
    // MakePage is passed as a function and not called, so no frame is created here.
    registry.Register({PageKindId::kVehicleSettings, wxTRANSLATE("Vehicle Settings"), 15600,
                       wxSize(400, 500), MakePage<VehicleSettingsFrame>});
    registry.Register({PageKindId::kVehicleInfo, wxTRANSLATE("Vehicle Info"), 15000,
                       wxSize(400, 500), MakePage<VehicleInfoFrame>});
    registry.Register({PageKindId::kOwnerInfo, wxTRANSLATE("Owner Info"), 16000, wxSize(400, 300),
                       MakePage<OwnerInfoFrame>});
    registry.Register({PageKindId::kPidConfig, wxTRANSLATE("PID Config"), 13000, wxDefaultSize,
                       MakePage<PidConfigFrame>});
}
