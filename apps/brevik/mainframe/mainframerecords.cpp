#include "brevik/mainframe/mainframerecords.h"

#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/vehiclemanager.h"
#include "obdii/diagnostics/vehiclemoduleinfo.h"
#include "obdii/pids/vehiclepidinfo.h"

MainFrameRecords::MainFrameRecords()
    : m_configuration(std::make_unique<ConfigurationDocument>()),
      m_moduleInfo(std::make_unique<VehicleModuleInfo>()),
      m_pidInfo(std::make_unique<VehiclePidInfo>()),
      m_vehicleManager(std::make_unique<VehicleManager>())
{
    m_vehicleManager->SetVehicleRecords(m_moduleInfo.get(), m_pidInfo.get());
    SetVehicleAccessors(m_vehicleManager.get(), m_moduleInfo.get(), m_pidInfo.get());
}

MainFrameRecords::~MainFrameRecords()
{
    if (::GetVehicleManager() == m_vehicleManager.get())
        SetVehicleAccessors(nullptr, nullptr, nullptr);
}
