#include "brevik/vehicles/vehiclesettingsframe.h"

#include <wx/intl.h>
#include <wx/sizer.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/consolelog.h"
#include "brevik/vehicles/vehiclemanager.h"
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
}

void VehicleSettingsFrame::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_panel = new PWVehicleSettingsPanel(this, kPanelId, wxDefaultPosition, wxDefaultSize,
                                         wxTAB_TRAVERSAL | wxBORDER_NONE);
    sizer->Add(m_panel, 1, wxEXPAND, 0);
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
        manager->AddOrUpdateVehicle(wxDynamicCast(GetMainFrame(), wxWindow), key, false);
    }
    manager->ReloadVehicleSettings();
}

void VehicleSettingsFrame::OnSettingsChanged()
{
    if (VehicleManager *manager = GetVehicleManager())
        manager->ReloadVehicleSettings();
}
