#include "brevik/vehicles/vehiclesettingsframe.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "brevik/app/mainframeaccess.h"
#include "brevik/app/consolelog.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/pages/steadyscrolledwindow.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"

wxIMPLEMENT_ABSTRACT_CLASS(VehicleSettingsFrame, TorvaneChildFrame);

namespace {

// A setting the database refused goes to the console with the panel's own words.
void LogPanelError(const wxString &line)
{
    LogError(u"%s", PString(line).GetData());
}

// The grid shows at least its heading and this many settings: on a small screen the page scrolls
// to it rather than squeezing it out of sight.
constexpr int kLeastShownSettings = 4;

int LeastGridHeight(const wxGrid &grid)
{
    int height = 0;
    for (int row = 0; row <= kLeastShownSettings; ++row)
        height += row < grid.GetNumberRows() ? grid.GetRowSize(row) : grid.GetDefaultRowSize();
    // The grid's frame, and a row's worth for the scroll bar a narrow page adds below it.
    const int frame = grid.GetSize().y - grid.GetClientSize().y;
    return height + std::max(frame, 0) + grid.GetDefaultRowSize();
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
    // The page scrolls what a small window cannot show.
    m_scroller = SteadyScrolledWindow::FillPage(this, wxID_ANY, 5);
    wxSizer *sizer = m_scroller->GetSizer();
    m_panel = new PWVehicleSettingsPanel(m_scroller, kPanelId, wxDefaultPosition, wxDefaultSize,
                                         wxTAB_TRAVERSAL | wxBORDER_NONE);
    sizer->Add(m_panel, 1, wxEXPAND, 0);
    auto *buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(m_scroller, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(m_scroller, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    FitContent();
}

void VehicleSettingsFrame::FitContent()
{
    wxGrid *grid = m_panel->GetGrid();
    grid->SetMinSize(wxSize(grid->GetMinSize().x, LeastGridHeight(*grid)));
    m_panel->Layout();
    m_scroller->GetSizer()->FitInside(m_scroller);
    m_scroller->Layout();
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
    FitContent();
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
