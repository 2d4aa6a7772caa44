// The vehicle manager's own boxes: the vehicle choice and the failed delete's message, shown over
// its parent window. The manager itself (documents/vehiclemanager.cpp) makes no windows.
#include "brevik/documents/vehiclemanager.h"

#include <wx/arrstr.h>
#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "base/core/parray.h"

bool VehicleManager::DeleteVehicle(wxWindow *parent, uint32_t vehicleKey, bool deleteLogFiles)
{
    const FleetDbResult result = m_database.DeleteVehicle(vehicleKey, deleteLogFiles);
    if (result == kFleetDbSuccess)
        return true;
    wxMessageBox(wxString::Format(_("Failed to delete vehicle! Error: %u"), unsigned(result)),
                 _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
    return false;
}

uint32_t VehicleManager::ChooseVehicle(const PString &message)
{
    PArrayUint32 keys;
    if (m_database.GetVehicleKeys(keys) != kFleetDbSuccess)
        return kNoVehicleKey;
    wxArrayString entries;
    for (uint32_t i = 0; i < keys.GetCount(); ++i)
        entries.Add(GetVehicleTitle(keys[i], true).ToWxString());
    wxSingleChoiceDialog dialog(Parent(), message.ToWxString(), _("Select a Vehicle"), entries,
                                nullptr, wxCHOICEDLG_STYLE | wxCENTRE, wxDefaultPosition);
    // At least its given size, and as large as its question and vehicles need.
    const wxSize given(200, 150);
    dialog.SetMinSize(given);
    wxSize size = dialog.GetBestSize();
    size.IncTo(given);
    dialog.SetSize(size);
    dialog.Centre();
    if (!entries.IsEmpty())
        dialog.SetSelection(0);
    if (dialog.ShowModal() != wxID_OK)
        return kNoVehicleKey;
    const int chosen = dialog.GetSelection();
    if (chosen < 0 || static_cast<uint32_t>(chosen) >= keys.GetCount())
        return kNoVehicleKey;
    return keys[static_cast<uint32_t>(chosen)];
}
