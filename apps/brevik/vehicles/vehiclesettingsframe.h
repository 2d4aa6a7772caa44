#pragma once
// The "Vehicle Settings" page: the selected vehicle's named settings (curb weight and the other
// values the built-in calculations use) in the widget library's settings panel, under the
// vehicle's description, owner and VIN. The page connects the panel to the selected vehicle and,
// as the other settings pages and boxes do, saves with OK: the panel holds the edits until OK
// stores them (after which the vehicle's settings are reloaded for the whole program), and
// Cancel shows the stored values again.
#include "brevik/pages/torvanechildframe.h"

class PWVehicleSettingsPanel;
class wxScrolledWindow;

class VehicleSettingsFrame : public TorvaneChildFrame
{
public:
    static constexpr wxWindowID kPanelId = 15601;

    VehicleSettingsFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxSize(400, 500),
                         long style = wxDEFAULT_FRAME_STYLE);

    // The panel's header texts and grid from the selected vehicle as stored.
    void RefreshVehicleSettings();

    void OnVehicleInfoDetected() override { RefreshVehicleSettings(); }
    void OnConfigurationChanged() override { RefreshVehicleSettings(); }
    void OnVehicleChanged() override { RefreshVehicleSettings(); }

    PWVehicleSettingsPanel *GetSettingsPanel() const { return m_panel; }

    // The panel's callbacks; they work on the selected vehicle of the program's vehicle manager.
    // Edit Vehicle runs the vehicle settings dialog for it, then reloads its settings whatever
    // the dialog's outcome.
    static void OnEditVehicle();
    // A setting the panel stored: the vehicle's settings are reloaded and every page refreshes.
    static void OnSettingsChanged();

    // OK stores the edits made since the grid was built; Cancel drops them.
    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

private:
    void CreateControls();
    // The grid keeps room for a few rows, and the scrolled area follows the content's size.
    void FitContent();

    wxScrolledWindow *m_scroller = nullptr;
    PWVehicleSettingsPanel *m_panel = nullptr;

    wxDECLARE_ABSTRACT_CLASS(VehicleSettingsFrame);
    wxDECLARE_EVENT_TABLE();
};
