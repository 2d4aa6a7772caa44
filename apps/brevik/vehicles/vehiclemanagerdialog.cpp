#include "brevik/vehicles/vehiclemanagerdialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/vehicles/vehiclemanager.h"

namespace {

constexpr wxWindowID kVehicleManagerDialogId = 10345;
constexpr wxWindowID kVehicleListId = 10000;
constexpr wxWindowID kAddGenericId = 10001;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(VehicleManagerDialog, wxDialog);

VehicleManagerDialog::VehicleManagerDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                           const wxPoint &position, const wxSize &size, long style,
                                           uint32_t selectedKey, VehicleManager *manager)
    : m_selectedKey(selectedKey), m_manager(manager)
{
    Create(parent, id, title, position, size, style);
    auto *top = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListBox(this, kVehicleListId);
    top->Add(m_list, 1, wxEXPAND | wxALL, 5);
    top->Add(new wxButton(this, kAddGenericId, _("Add &Generic OBD-II Vehicle")), 0, wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Bind(wxEVT_LISTBOX, &VehicleManagerDialog::OnListSelected, this, kVehicleListId);
    Bind(wxEVT_BUTTON, &VehicleManagerDialog::OnAddGeneric, this, kAddGenericId);
    FillList();
    Layout();
}

void VehicleManagerDialog::FillList()
{
    m_list->Clear();
    m_keys.RemoveAll();
    if (!m_manager || m_manager->GetFleetDatabase().GetVehicleKeys(m_keys) != kFleetDbSuccess)
        return;
    for (uint32_t i = 0; i < m_keys.GetCount(); ++i) {
        m_list->Append(m_manager->GetVehicleTitle(m_keys[i], true).ToWxString());
        if (m_keys[i] == m_selectedKey)
            m_list->SetSelection(static_cast<int>(i));
    }
}

void VehicleManagerDialog::OnListSelected(wxCommandEvent &)
{
    const int row = m_list->GetSelection();
    if (row >= 0 && static_cast<uint32_t>(row) < m_keys.GetCount())
        m_selectedKey = m_keys[static_cast<uint32_t>(row)];
}

bool VehicleManagerDialog::AddGenericVehicle()
{
    if (!m_manager)
        return false;
    // The placeholder identity the worker loads the generic parameter set for.
    uint32_t added = kNoVehicleKey;
    if (m_manager->GetFleetDatabase().AddVehicle(added, PString(u"NO_OBDII_KEY"), 1,
                                                 PString(u"NO_YEAR"), PString(u"NO_MAKE"),
                                                 PString(u"NO_MODEL"),
                                                 PString(u"NO_TYPE")) != kFleetDbSuccess)
        return false;
    m_selectedKey = added;
    FillList();
    return true;
}

void VehicleManagerDialog::OnAddGeneric(wxCommandEvent &) { AddGenericVehicle(); }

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
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, m_selectedKey, this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    SelectVehicle(dialog.GetSelectedVehicleKey());
    if (readVinAgain && IsObdiiConnected())
        PostObdiiWorkerRequest(ObdiiWorkerReadVinEvent());
}
