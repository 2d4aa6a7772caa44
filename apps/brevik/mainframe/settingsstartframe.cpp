#include "brevik/mainframe/settingsstartframe.h"

#include <wx/intl.h>

wxIMPLEMENT_ABSTRACT_CLASS(SettingsStartFrame, TorvaneChildFrame);

namespace {

const StartPageEntry kEntries[] = {
    {21539, "images/plug_info.png", wxTRANSLATE("OBD-II Settings"),
     wxTRANSLATE("Opens the OBD-II settings tab")},
    {21540, "images/purchase_order_configuration_32x32.png", wxTRANSLATE("Unit && Format Settings"),
     wxTRANSLATE("Go here to set units and formats for the built-in CALC PIDs")},
    {21541, "images/car_configuration_32x32.png", wxTRANSLATE("Vehicle Settings"),
     wxTRANSLATE("Edits the settings for this vehicle")},
    {21542, "images/car_rental_32x32.png", wxTRANSLATE("Vehicle Info"),
     wxTRANSLATE("Go here to add information about this vehicle")},
    {21543, "images/drivers_license_configuration_32x32.png", wxTRANSLATE("Owner Info"),
     wxTRANSLATE("Go here to add information about the owner of this vehicle")},
    {21544, "images/table_preferences.png", wxTRANSLATE("PID Config"),
     wxTRANSLATE("Allows you to select which parameters get data logged")},
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SettingsStartFrame, TorvaneChildFrame)
    EVT_BUTTON(21539, SettingsStartFrame::OnObdiiSettings)
    EVT_BUTTON(21540, SettingsStartFrame::OnUnitFormatSettings)
    EVT_BUTTON(21541, SettingsStartFrame::OnVehicleSettings)
    EVT_BUTTON(21542, SettingsStartFrame::OnVehicleInfo)
    EVT_BUTTON(21543, SettingsStartFrame::OnOwnerInfo)
    EVT_BUTTON(21544, SettingsStartFrame::OnPidConfig)
wxEND_EVENT_TABLE()
// clang-format on

SettingsStartFrame::SettingsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                       const wxString &title, const wxPoint &position,
                                       const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
    BuildStartPage(this, kPanelId, kEntries, m_controls);
    Layout();
}

void SettingsStartFrame::OnObdiiSettings(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kConnectionInfoPage);
}

void SettingsStartFrame::OnUnitFormatSettings(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kUnitFormatSettingsPage);
}

void SettingsStartFrame::OnVehicleSettings(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kVehicleSettingsPage);
}

void SettingsStartFrame::OnVehicleInfo(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kVehicleInfoPage);
}

void SettingsStartFrame::OnOwnerInfo(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kOwnerInfoPage);
}

void SettingsStartFrame::OnPidConfig(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kPidConfigPage);
}
