#pragma once
// The dialog in which the user manages the fleet and chooses the vehicle to work with. For now
// an empty dialog under its own class, id and title: it holds the chosen vehicle's key (at first
// the vehicle selected when it opened) and ends with OK or Cancel; the list and its commands
// join it with the vehicle manager's own dialog work.
#include <cstdint>

#include <wx/dialog.h>

class VehicleManagerDialog : public wxDialog
{
public:
    VehicleManagerDialog() = default;
    VehicleManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position, const wxSize &size, long style,
                         uint32_t selectedKey);

    uint32_t GetSelectedVehicleKey() const { return m_selectedKey; }
    void SetSelectedVehicleKey(uint32_t key) { m_selectedKey = key; }

private:
    uint32_t m_selectedKey = 0xFFFFFFFFu;

    wxDECLARE_DYNAMIC_CLASS(VehicleManagerDialog);
};
