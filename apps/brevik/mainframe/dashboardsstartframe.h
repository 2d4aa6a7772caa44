#pragma once
// The "Dashboards" start page: new display tabs, either made from the shipped templates (gauges,
// graphs, data maps, classic tables and maps) or empty under a name the user gives (a vector or a
// classic dashboard). Every new tab is one of the main window's added pages.
#include "brevik/mainframe/startpagelayout.h"
#include "brevik/pages/torvanechildframe.h"

class DashboardsStartFrame : public TorvaneChildFrame
{
public:
    // The entries' buttons.
    static constexpr int kGaugesId = 21532;
    static constexpr int kGraphsId = 21533;
    static constexpr int kDataMapsId = 21500;
    static constexpr int kTablesAndMapsId = 21534;
    static constexpr int kMorvexId = 21535;
    static constexpr int kClassicDashboardId = 21536;

    DashboardsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                         const wxPoint &position = wxDefaultPosition,
                         const wxSize &size = wxSize(600, 500),
                         long style = wxDEFAULT_FRAME_STYLE);

    static constexpr int kPanelId = 21531;
    const StartPageControls &GetControls() const { return m_controls; }

private:
    void OnGauges(wxCommandEvent &event);
    void OnGraphs(wxCommandEvent &event);
    void OnDataMaps(wxCommandEvent &event);
    void OnTablesAndMaps(wxCommandEvent &event);
    void OnNewMorvexTab(wxCommandEvent &event);
    void OnNewClassicDashboard(wxCommandEvent &event);

    StartPageControls m_controls;

    wxDECLARE_ABSTRACT_CLASS(DashboardsStartFrame);
    wxDECLARE_EVENT_TABLE();
};
