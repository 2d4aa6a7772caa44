/*
 * Declares a page that is complete once constructed: the constructor builds the window and its
 * controls, and the event table routes button clicks to the private handlers.
 */
#pragma once
// The "Diagnostics" start page: each entry brings one of the diagnostic pages to the front.
#include "brevik/mainframe/startpagelayout.h"
#include "brevik/pages/torvanechildframe.h"

class DiagnosticsStartFrame : public TorvaneChildFrame
{
public:
    DiagnosticsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                          const wxPoint &position = wxDefaultPosition,
                          const wxSize &size = wxSize(600, 500), long style = wxDEFAULT_FRAME_STYLE);

    // Differs from the button ids, which are 21524 to 21529 and 21500.
    static constexpr int kPanelId = 21523;
    const StartPageControls &GetControls() const { return m_controls; }

private:
    void OnTroubleCodes(wxCommandEvent &event);
    void OnDataView(wxCommandEvent &event);
    void OnFreezeFrameData(wxCommandEvent &event);
    void OnOxygenSensors(wxCommandEvent &event);
    void OnMonitorStatus(wxCommandEvent &event);
    void OnAlerts(wxCommandEvent &event);
    void OnTireManagement(wxCommandEvent &event);

    // Filled by BuildStartPage in the constructor; GetControls hands out a reference that lives as
    // long as the page.
    StartPageControls m_controls;

    wxDECLARE_ABSTRACT_CLASS(DiagnosticsStartFrame);
    wxDECLARE_EVENT_TABLE();
};
