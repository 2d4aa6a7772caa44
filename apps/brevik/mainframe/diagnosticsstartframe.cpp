/*
 * Shows a page of buttons, each leading to one fixed page of the main window. The kEntries table
 * supplies each button's id, image and texts, and the event table ties the same id to a handler. A
 * click therefore runs from the button through the event table to a handler, which passes its page
 * constant to ShowFixedPageOfMainFrame.
 */
#include "brevik/mainframe/diagnosticsstartframe.h"

#include <wx/intl.h>

// The abstract form gives run-time type information without a factory, which suits a class that
// has no default constructor.
wxIMPLEMENT_ABSTRACT_CLASS(DiagnosticsStartFrame, TorvaneChildFrame);

namespace {

// An id here must match its EVT_BUTTON row, or the button does nothing when pressed. The id 21500
// also belongs to a button of the Dashboards start page; the two do not clash, because a button's
// event climbs through its own parents and is handled by the frame that holds it. wxTRANSLATE only
// marks the texts for translation, so the table holds the untranslated strings.
const StartPageEntry kEntries[] = {
    {21524, "images/sportscar_warning.png", wxTRANSLATE("Trouble Codes"),
     wxTRANSLATE("Read and clear stored or pending trouble codes")},
    {21525, "images/table_sql_view.png", wxTRANSLATE("Data View"),
     wxTRANSLATE("Displays live or previously recorded sensor data")},
    {21526, "images/car_sedan_grey_warning.png", wxTRANSLATE("Freeze Frame Data"),
     wxTRANSLATE("Read the freeze frame (history) data")},
    {21527, "images/environment.png", wxTRANSLATE("Oxygen Sensors"),
     wxTRANSLATE("View the oxygen sensor locations and test results")},
    {21528, "images/checks.png", wxTRANSLATE("Monitor Status"),
     wxTRANSLATE("Shows the status of emissions monitors")},
    {21529, "images/alarm.png", wxTRANSLATE("Alerts"),
     wxTRANSLATE("Allows you to set or modify audible live data alerts")},
    {21500, "images/wheel_new_32x32.png", wxTRANSLATE("Tire Management"),
     wxTRANSLATE("Displays tire pressure, size, and other information")},
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DiagnosticsStartFrame, TorvaneChildFrame)
    EVT_BUTTON(21524, DiagnosticsStartFrame::OnTroubleCodes)
    EVT_BUTTON(21525, DiagnosticsStartFrame::OnDataView)
    EVT_BUTTON(21526, DiagnosticsStartFrame::OnFreezeFrameData)
    EVT_BUTTON(21527, DiagnosticsStartFrame::OnOxygenSensors)
    EVT_BUTTON(21528, DiagnosticsStartFrame::OnMonitorStatus)
    EVT_BUTTON(21529, DiagnosticsStartFrame::OnAlerts)
    EVT_BUTTON(21500, DiagnosticsStartFrame::OnTireManagement)
wxEND_EVENT_TABLE()
// clang-format on

DiagnosticsStartFrame::DiagnosticsStartFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                             const wxString &title, const wxPoint &position,
                                             const wxSize &size, long style)
{
    // The window must exist before controls can be placed in it, and Layout comes last so that it
    // takes in the controls just built.
    Create(parent, id, title, position, size, style);
    BuildStartPage(this, kPanelId, kEntries, m_controls);
    Layout();
}

void DiagnosticsStartFrame::OnTroubleCodes(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kTroubleCodePage);
}

void DiagnosticsStartFrame::OnDataView(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kDataViewPage);
}

void DiagnosticsStartFrame::OnFreezeFrameData(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kFreezeFrameDataPage);
}

void DiagnosticsStartFrame::OnOxygenSensors(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kOxygenSensorsPage);
}

void DiagnosticsStartFrame::OnMonitorStatus(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kMonitorStatusPage);
}

void DiagnosticsStartFrame::OnAlerts(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kAlertsPage);
}

void DiagnosticsStartFrame::OnTireManagement(wxCommandEvent &)
{
    ShowFixedPageOfMainFrame(TorvaneFrame::kTireManagementPage);
}
