/*
 * A child frame completed by its constructor, which passes m_controls to BuildStartPage;
 * GetControls gives read access to that same member, so its reference is good only while the frame
 * lives.
 */
#pragma once
// The "Performance" start page: its entries bring the dyno and drag-strip pages to the front.
#include "brevik/mainframe/startpagelayout.h"
#include "brevik/pages/torvanechildframe.h"

class PerformanceStartFrame : public TorvaneChildFrame
{
public:
    PerformanceStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                          const wxPoint &position = wxDefaultPosition,
                          const wxSize &size = wxSize(600, 500), long style = wxDEFAULT_FRAME_STYLE);

    static constexpr int kPanelId = 21501;
    const StartPageControls &GetControls() const { return m_controls; }

private:
    void OnDyno(wxCommandEvent &event);
    void OnDragStrip(wxCommandEvent &event);

    StartPageControls m_controls;

    // The frame has no default constructor, so its run-time class information cannot create one by
    // name.
    wxDECLARE_ABSTRACT_CLASS(PerformanceStartFrame);
    wxDECLARE_EVENT_TABLE();
};
