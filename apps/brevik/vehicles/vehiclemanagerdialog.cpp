#include "brevik/vehicles/vehiclemanagerdialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/vehicles/vehiclemanager.h"

namespace {

constexpr wxWindowID kVehicleManagerDialogId = 10345;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(VehicleManagerDialog, wxDialog);

VehicleManagerDialog::VehicleManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                           const wxPoint &position, const wxSize &size, long style,
                                           uint32_t selectedKey)
    : m_selectedKey(selectedKey)
{
    Create(parent, id, title, position, size, style);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->AddStretchSpacer();
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Layout();
}

void VehicleManager::ShowVehicleManager(bool readVinAgain)
{
    if (!m_database.IsOpen()) {
        wxMessageBox(_("The vehicle manager database has not been opened!\nPlease restart the "
                       "software and try again."),
                     _("Error"), wxOK | wxICON_ERROR | wxCENTRE, Parent());
        return;
    }
    VehicleManagerDialog dialog(Parent(), kVehicleManagerDialogId, _("Vehicle Manager"),
                                wxDefaultPosition, wxSize(400, 300),
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, m_selectedKey);
    if (dialog.ShowModal() != wxID_OK)
        return;
    SelectVehicle(dialog.GetSelectedVehicleKey());
    if (readVinAgain && IsObdiiConnected())
        PostObdiiWorkerRequest(ObdiiWorkerReadVinEvent());
}
