#pragma once
// The dialog in which the user sees every vehicle of the fleet database in one list, adds, edits
// and removes vehicles, and chooses the vehicle to work with. It only reads the database itself:
// adding and editing go through VehicleManager::AddOrUpdateVehicle, removing through
// VehicleManager::DeleteVehicle. Rows keep the database's order (year, make, model, type, each
// without regard to case) and carry their vehicle key as item data. GUI thread only.
#include <cstdint>

#include <wx/dialog.h>

class VehicleManager;
class wxListCtrl;
class wxListEvent;
class wxUpdateUIEvent;

class VehicleManagerDialog : public wxDialog
{
public:
    // The buttons beside the list.
    static constexpr wxWindowID kNewVehicleId = 10350;
    static constexpr wxWindowID kRemoveVehicleId = 10360;
    static constexpr wxWindowID kVehicleSettingsId = 10370;

    VehicleManagerDialog();
    // Without a manager the application's (GetVehicleManager) is used.
    VehicleManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position, const wxSize &size, long style,
                         VehicleManager *manager = nullptr);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style, VehicleManager *manager = nullptr);

    // The chosen vehicle's key: kNoVehicleKey until the user chooses; read it after OK.
    uint32_t GetSelectedVehicleKey() const { return m_chosenKey; }
    void SetSelectedVehicleKey(uint32_t key) { m_chosenKey = key; }

    // Rebuilds every row from the database and selects the row of the key (none for -1).
    void FillList(uint32_t keyToSelect);
    // The selected row's key, or kNoVehicleKey without a selected row.
    uint32_t GetSelectedRowKey() const;
    wxListCtrl *GetList() const { return m_list; }

private:
    void CreateControls();
    VehicleManager *Manager() const;
    void OnItemActivated(wxListEvent &event);
    void OnNewVehicleClick(wxCommandEvent &event);
    void OnRemoveVehicleClick(wxCommandEvent &event);
    void OnVehicleSettingsClick(wxCommandEvent &event);
    void OnSelectVehicleClick(wxCommandEvent &event);
    void OnCancelClick(wxCommandEvent &event);
    void OnUpdateNeedsSelection(wxUpdateUIEvent &event);
    // Whether the database says that the manager's selected vehicle is not on file.
    bool SelectedVehicleMissing() const;

    wxListCtrl *m_list = nullptr;
    uint32_t m_chosenKey = 0xFFFFFFFFu;
    VehicleManager *m_manager = nullptr;

    wxDECLARE_DYNAMIC_CLASS(VehicleManagerDialog);
    wxDECLARE_EVENT_TABLE();
};
