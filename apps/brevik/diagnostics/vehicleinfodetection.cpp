#include "brevik/diagnostics/vehicleinfodetection.h"

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/documents/vehiclemanager.h"

void RequestVehicleInfoDetection()
{
    PString moduleInfo;
    if (VehicleManager *manager = GetVehicleManager()) {
        if (manager->GetFleetDatabase().GetModuleInfo(manager->GetSelectedVehicleKey(),
                                                      moduleInfo) != kFleetDbSuccess)
            moduleInfo.Empty();
    }
    PostObdiiWorkerRequest(ObdiiWorkerDetectVehicleInfoEvent(moduleInfo));
}

void PostDetectVehicleInfoRequest()
{
    RequestVehicleInfoDetection();
}
