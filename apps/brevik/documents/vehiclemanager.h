#pragma once
// The application's single keeper of the selected vehicle: it holds the open fleet database and
// the key of the vehicle the user works with, and turns a change of that key into everything the
// rest of the program needs (worker state, parameter set, module and parameter records, the
// parameter list, the vehicle's named settings, the pages' notice). It also makes the texts by
// which vehicles are shown. GUI thread only.
#include <cstdint>
#include <functional>

#include "base/text/pstring.h"
#include "fleetdb/fleetdatabase.h"

class DocumentSettings;
class VehicleModuleInfo;
class VehiclePidInfo;
class wxWindow;

constexpr uint32_t kNoVehicleKey = 0xFFFFFFFFu;

class VehicleManager
{
public:
    VehicleManager();
    ~VehicleManager();
    VehicleManager(const VehicleManager &) = delete;
    VehicleManager &operator=(const VehicleManager &) = delete;

    // Where the manager loads the selected vehicle's module and parameter records (the main
    // window's; not owned). Without them nothing is loaded.
    void SetVehicleRecords(VehicleModuleInfo *moduleInfo, VehiclePidInfo *pidInfo);
    // Tells every page that the vehicle changed (fixed pages first, then the dynamic tabs); the
    // main window installs it.
    void SetPagesNotifier(std::function<void()> notifier);
    // The settings the selected key is remembered in; the application's by default.
    void SetSettings(DocumentSettings *settings);
    // The window message boxes and the choice dialog are shown over; the main window by default.
    void SetParentWindow(wxWindow *parent);

    FleetDatabase &GetFleetDatabase() { return m_database; }
    // Opens (creating or upgrading) the fleet database file at start-up: up to three tries 1 ms
    // apart, none after a file written for a later program.
    FleetDbResult OpenDatabase(const PString &path);
    uint32_t GetSelectedVehicleKey() const { return m_selectedKey; }

    void SelectVehicle(uint32_t vehicleKey);
    void PostLoadPidSet();
    void ApplyConnectionSettings();
    void ReloadVehicleSettings();
    // SavePidStateData and TouchLastDiagnosticTime queue their value for the fleet database's
    // writer thread: the window thread goes on at once, and reads see the value meanwhile.
    void SavePidStateData();
    // Deletes the vehicle; a failure is told in a message box over the parent
    // (vehiclemanagerboxes.cpp).
    bool DeleteVehicle(wxWindow *parent, uint32_t vehicleKey, bool deleteLogFiles);
    FleetDbResult TouchLastDiagnosticTime(uint32_t vehicleKey);
    PString GetLastDiagnosticTimeText(uint32_t vehicleKey);
    PString GetVehicleTitle(uint32_t vehicleKey, bool withOwnerName);
    // The key the user picks from every vehicle in a choice dialog over the parent window
    // (vehiclemanagerboxes.cpp), or kNoVehicleKey on cancel (or without any).
    uint32_t ChooseVehicle(const PString &message);
    // The vehicle manager dialog over the parent window (vehiclemanagerdialog.cpp): OK selects
    // the dialog's vehicle and, with readVinAgain while connected, asks the worker for the VIN.
    // Without an open database only an error box shows.
    void ShowVehicleManager(bool readVinAgain);
    // The vehicle settings dialog over the parent window (vehiclesettingsdialog.cpp), preset
    // from the database for an edit; after OK its values are stored: a new vehicle's key is
    // written into vehicleKey. True when every step stored; a failed step is reported in a
    // message box (the steps before it stay stored).
    bool AddOrUpdateVehicle(wxWindow *parent, uint32_t &vehicleKey, bool newVehicle);

    // The local-time text of an instant given in milliseconds since 1970 UTC ("Never" for 0).
    static PString FormatDiagnosticTime(uint64_t utcMs);

    // Whether the selected key names a vehicle of the open fleet database.
    bool SelectedVehicleExists();

private:
    DocumentSettings *Settings();
    wxWindow *Parent();

    FleetDatabase m_database;
    uint32_t m_selectedKey = kNoVehicleKey;
    VehicleModuleInfo *m_moduleInfo = nullptr;
    VehiclePidInfo *m_pidInfo = nullptr;
    std::function<void()> m_pagesNotifier;
    DocumentSettings *m_settings = nullptr;
    bool m_settingsGiven = false;
    wxWindow *m_parent = nullptr;
};

// The main window's manager and records while it exists, else null (installed by their owner).
VehicleManager *GetVehicleManager();
VehicleModuleInfo *GetVehicleModuleInfo();
VehiclePidInfo *GetVehiclePidInfo();
void SetVehicleAccessors(VehicleManager *manager, VehicleModuleInfo *moduleInfo,
                         VehiclePidInfo *pidInfo);
