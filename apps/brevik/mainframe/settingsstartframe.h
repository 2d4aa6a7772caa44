#pragma once
// The "Settings" start page: its entries bring the connection, unit and format, vehicle,
// owner and parameter-selection pages to the front.
#include "brevik/mainframe/startpagelayout.h"
#include "brevik/pages/torvanechildframe.h"

class SettingsStartFrame : public TorvaneChildFrame
{
public:
    SettingsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                       const wxPoint &position = wxDefaultPosition,
                       const wxSize &size = wxSize(600, 500), long style = wxDEFAULT_FRAME_STYLE);

    static constexpr int kPanelId = 21538;
    const StartPageControls &GetControls() const { return m_controls; }

private:
    void OnObdiiSettings(wxCommandEvent &event);
    void OnUnitFormatSettings(wxCommandEvent &event);
    void OnVehicleSettings(wxCommandEvent &event);
    void OnVehicleInfo(wxCommandEvent &event);
    void OnOwnerInfo(wxCommandEvent &event);
    void OnPidConfig(wxCommandEvent &event);

    StartPageControls m_controls;

    wxDECLARE_ABSTRACT_CLASS(SettingsStartFrame);
    wxDECLARE_EVENT_TABLE();
};
