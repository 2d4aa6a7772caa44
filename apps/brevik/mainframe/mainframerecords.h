#pragma once
// What the main window owns of the open workspace and the selected vehicle: the configuration
// document, the vehicle manager and the selected vehicle's module and parameter records. While
// it exists the program-wide accessors (GetConfigurationDocument, GetVehicleManager,
// GetVehicleModuleInfo, GetVehiclePidInfo) reach them.
#include <memory>

class ConfigurationDocument;
class VehicleManager;
class VehicleModuleInfo;
class VehiclePidInfo;

class MainFrameRecords
{
public:
    MainFrameRecords();
    ~MainFrameRecords();
    MainFrameRecords(const MainFrameRecords &) = delete;
    MainFrameRecords &operator=(const MainFrameRecords &) = delete;

    ConfigurationDocument &GetConfigurationDocument() { return *m_configuration; }
    VehicleManager &GetVehicleManager() { return *m_vehicleManager; }
    VehicleModuleInfo &GetVehicleModuleInfo() { return *m_moduleInfo; }
    VehiclePidInfo &GetVehiclePidInfo() { return *m_pidInfo; }

private:
    std::unique_ptr<ConfigurationDocument> m_configuration;
    std::unique_ptr<VehicleModuleInfo> m_moduleInfo;
    std::unique_ptr<VehiclePidInfo> m_pidInfo;
    std::unique_ptr<VehicleManager> m_vehicleManager;
};
