/*
 * Fills a child frame with two start-page entries and turns a click on either into a page switch
 * of the main frame. The constructor creates the window and then hands kEntries and m_controls to
 * BuildStartPage. The ids in kEntries appear again in the event table, so the two must change
 * together.
 */
#include "brevik/mainframe/performancestartframe.h"

#include <wx/intl.h>

wxIMPLEMENT_ABSTRACT_CLASS(PerformanceStartFrame, TorvaneChildFrame);

namespace {

// wxTRANSLATE marks the texts for extraction but leaves them untranslated in the table.
const StartPageEntry kEntries[] = {
    {21512, "images/wheel.png", wxTRANSLATE("Dyno"),
     wxTRANSLATE("Measures your vehicle's horsepower and torque")},
    {21513, "images/trafficlight_green.png", wxTRANSLATE("Drag Strip"),
     wxTRANSLATE("Measures your vehicle's quarter mile time and speed")},
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(PerformanceStartFrame, TorvaneChildFrame)
    EVT_BUTTON(21512, PerformanceStartFrame::OnDyno)
    EVT_BUTTON(21513, PerformanceStartFrame::OnDragStrip)
wxEND_EVENT_TABLE()
// clang-format on

PerformanceStartFrame::PerformanceStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                             const wxString &title, const wxPoint &position,
                                             const wxSize &size, long style)
{
    // The window must exist before controls can be given it as their parent.
    Create(parent, id, title, position, size, style);
    BuildStartPage(this, kPanelId, kEntries, m_controls);
    Layout();
}

void PerformanceStartFrame::OnDyno(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kDynoPage);
}

void PerformanceStartFrame::OnDragStrip(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kDragStripPage);
}
