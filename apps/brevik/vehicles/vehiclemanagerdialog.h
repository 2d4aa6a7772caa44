#pragma once
// The dialog in which the user chooses the vehicle to work with. For now a list of the vehicles
// on file under the dialog's own class, id and title, with one command that adds the generic
// OBD-II vehicle (so that a first run can go on); it holds the chosen vehicle's key (at first the
// vehicle selected when it opened) and ends with OK or Cancel. Editing and removing vehicles
// join it with the vehicle manager's own dialog work.
#include <cstdint>

#include <wx/dialog.h>

#include "base/core/parray.h"

class VehicleManager;
class wxListBox;

class VehicleManagerDialog : public wxDialog
{
public:
    VehicleManagerDialog() = default;
    VehicleManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position, const wxSize &size, long style,
                         uint32_t selectedKey, VehicleManager *manager = nullptr);

    uint32_t GetSelectedVehicleKey() const { return m_selectedKey; }
    void SetSelectedVehicleKey(uint32_t key) { m_selectedKey = key; }
    // Adds the generic OBD-II vehicle to the fleet and chooses it; false when the fleet refused.
    bool AddGenericVehicle();

private:
    void FillList();
    void OnListSelected(wxCommandEvent &event);
    void OnAddGeneric(wxCommandEvent &event);

    uint32_t m_selectedKey = 0xFFFFFFFFu;
    VehicleManager *m_manager = nullptr;
    wxListBox *m_list = nullptr;
    PArrayUint32 m_keys;

    wxDECLARE_DYNAMIC_CLASS(VehicleManagerDialog);
};
