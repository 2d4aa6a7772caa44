#include "brevik/vehicles/vehiclesettingsframe.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/consolelog.h"
#include "brevik/documents/vehiclemanager.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"

wxIMPLEMENT_ABSTRACT_CLASS(VehicleSettingsFrame, TorvaneChildFrame);

namespace {

// A setting the database refused goes to the console with the panel's own words.
void LogPanelError(const wxString &line)
{
    LogError(u"%s", PString(line).GetData());
}

} // namespace

wxBEGIN_EVENT_TABLE(VehicleSettingsFrame, TorvaneChildFrame)
wxEND_EVENT_TABLE()

VehicleSettingsFrame::VehicleSettingsFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                           const wxString &title, const wxPoint &position,
                                           const wxSize &size, long style)
{
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    m_panel->SetEditVehicleCallback(&VehicleSettingsFrame::OnEditVehicle);
    m_panel->SetSettingsChangedCallback(&VehicleSettingsFrame::OnSettingsChanged);
    m_panel->SetErrorLogFunction(&LogPanelError);
    m_panel->SetHoldEdits(true);
    Bind(wxEVT_BUTTON, &VehicleSettingsFrame::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &VehicleSettingsFrame::OnCancel, this, wxID_CANCEL);
}

void VehicleSettingsFrame::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_panel = new PWVehicleSettingsPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize,
                                         wxTAB_TRAVERSAL | wxBORDER_NONE);
    sizer->Add(m_panel, 1, wxEXPAND, 0);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
}

void VehicleSettingsFrame::OnOk(wxCommandEvent &)
{
    // A refused row is reported by the panel and keeps waiting for the next OK.
    if (m_panel)
        m_panel->StoreHeldEdits();
}

void VehicleSettingsFrame::OnCancel(wxCommandEvent &)
{
    RefreshVehicleSettings();
}

void VehicleSettingsFrame::RefreshVehicleSettings()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager || !m_panel)
        return;
    const uint32_t key = manager->GetSelectedVehicleKey();
    m_panel->SetVehicleDescription(manager->GetVehicleTitle(key, false).ToWxString());
    FleetDatabase &fleet = manager->GetFleetDatabase();
    PString owner;
    if (fleet.GetOwnerName(key, owner) != kFleetDbSuccess)
        owner.Empty();
    PString vin;
    if (fleet.GetVin(key, vin) != kFleetDbSuccess)
        vin.Empty();
    m_panel->SetOwnerText(wxString::Format(_("Owner: %s"), owner.ToWxString()));
    m_panel->SetVinText(wxString::Format(_("VIN: %s"), vin.ToWxString()));
    m_panel->SetFleetDatabase(&fleet);
    m_panel->SetVehicleKey(static_cast<int32_t>(key));
    m_panel->BuildGrid();
}

void VehicleSettingsFrame::OnEditVehicle()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager)
        return;
    // Editing a key without a vehicle would store its owner and description for nobody.
    if (manager->SelectedVehicleExists()) {
        uint32_t key = manager->GetSelectedVehicleKey();
        manager->AddOrUpdateVehicle(dynamic_cast<wxWindow *>(GetMainFrame()), key, false);
    }
    manager->ReloadVehicleSettings();
}

void VehicleSettingsFrame::OnSettingsChanged()
{
    if (VehicleManager *manager = GetVehicleManager())
        manager->ReloadVehicleSettings();
}
