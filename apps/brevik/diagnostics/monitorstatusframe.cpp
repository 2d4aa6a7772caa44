/*
 * Shows the readiness of the vehicle's monitors in two grids, continuous and non-continuous, and
 * prints them. J1979MonitorRows supplies the row lists, and each row's index says which entry of
 * the worker's state array belongs to it. Create fills the grids with names and "N/A"; a click
 * posts a request, and the answer passes through OnWorkerResult to ShowMonitorStatus, which
 * colours the status cells. The ignition type decides which rows are listed, so a change of type
 * rebuilds the non-continuous grid before the states are written. Printing reads the grids' cells.
 */
#include "brevik/diagnostics/monitorstatusframe.h"

#include <initializer_list>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/pages/steadyscrolledwindow.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"

wxIMPLEMENT_ABSTRACT_CLASS(MonitorStatusFrame, TorvaneChildFrame);

namespace {

enum : wxWindowID {
    kPanelId = 18501,
    kReadId = 18502,
    kContinuousGridId = 18505,
    kNonContinuousGridId = 18506,
};

// The grids' given heights; they grow to their rows.
constexpr int kContinuousGridHeight = 100;
constexpr int kNonContinuousGridHeight = 160;

wxString T(const char *text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

wxArrayString Texts(std::initializer_list<wxString> texts)
{
    wxArrayString array;
    for (const wxString &text : texts)
        array.Add(text);
    return array;
}

// Adds a titled box holding one grid and returns the grid, which the panel owns as its parent.
// CreateGrid gives it a table of 5 by 5 cells as a placeholder; SetUpGrid needs that table to
// exist, then replaces its rows and columns.
wxGrid *AddGroup(wxWindow *panel, wxSizer *sizer, const char *title, wxWindowID id, int height)
{
    auto *box = new wxStaticBox(panel, wxID_ANY, T(title), wxDefaultPosition, wxDefaultSize, 0,
                                wxS("groupBox"));
    auto *group = new wxStaticBoxSizer(box, wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxALL, 5);
    auto *grid = new wxGrid(panel, id, wxDefaultPosition, wxSize(350, height),
                            wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER, wxS("grid"));
    grid->SetDefaultColSize(50);
    grid->SetDefaultRowSize(25);
    grid->SetColLabelSize(25);
    grid->SetRowLabelSize(50);
    grid->CreateGrid(5, 5, wxGrid::wxGridSelectRows);
    group->Add(grid, 0, wxEXPAND | wxALL, 5);
    return grid;
}

// Writes one grid as an HTML table of its first two columns. The heading and column titles are
// looked up with their tags and go out as markup, while cell texts are escaped. Cell colours are
// not carried over, so the status text alone tells the state on paper.
wxString PrintTable(const wxGrid *grid, const char *heading)
{
    wxString html;
    html << wxS("   <center>") << T(heading) << wxS("   </center>")
         << wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">") << wxS("   <tr>")
         << T("    <th><b>Name</b></th>") << T("    <th><b>Status</b></th>") << wxS("   </tr>");
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        html << wxS("   <tr>") << wxS("    <td valign=middle align=left>&nbsp;")
             << EscapeHtml(grid->GetCellValue(row, 0)) << wxS("    </td>")
             << wxS("    <td valign=middle align=right>&nbsp;")
             << EscapeHtml(grid->GetCellValue(row, 1)) << wxS("    </td>") << wxS("   </tr>");
    html << wxS("  </table>");
    return html;
}

} // namespace

wxBEGIN_EVENT_TABLE(MonitorStatusFrame, TorvaneChildFrame)
    EVT_BUTTON(kReadId, MonitorStatusFrame::OnReadMonitorStatus)
    EVT_UPDATE_UI(kReadId, MonitorStatusFrame::OnUpdateReadMonitorStatus)
wxEND_EVENT_TABLE()

MonitorStatusFrame::MonitorStatusFrame(wxAuiMDIParentFrame *parent, wxWindowID id,
                                       const wxString &title, const wxPoint &position,
                                       const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool MonitorStatusFrame::Create(wxAuiMDIParentFrame *parent, wxWindowID id,
                                const wxString &title, const wxPoint &position,
                                const wxSize &size, long style)
{
    m_continuousGrid = nullptr;
    m_nonContinuousGrid = nullptr;
    TorvaneChildFrame::Create(parent, id, title, position, size, style);
    CreateControls();
    Centre(wxBOTH);
    // Until a vehicle has answered, the rows are those of a spark-ignition engine.
    SetUpGrid(m_continuousGrid, J1979MonitorRows(false, true));
    // The flags are the ignition type, false for spark ignition, and whether the continuous list
    // is wanted.
    SetUpGrid(m_nonContinuousGrid, J1979MonitorRows(false, false));
    // Every row shows, and a status column fits each text it can show.
    const wxArrayString statuses =
        Texts({T("N/A"), T("Not Supported"), T("Complete"), T("Incomplete")});
    // The fitting gets every status text in advance, not just the "N/A" now in the cells, so a
    // later result needs no new column width.
    FitResultGridToContent(m_continuousGrid, wxSize(350, kContinuousGridHeight), statuses);
    FitResultGridToContent(m_nonContinuousGrid, wxSize(350, kNonContinuousGridHeight), statuses);
    // CreateControls measured the panel with the placeholder grids. The grids have changed size
    // since, so the scrollable area has to be computed again.
    if (wxSizer *panelSizer = m_panel->GetSizer())
        panelSizer->FitInside(m_panel);
    Layout();
    return true;
}

void MonitorStatusFrame::CreateControls()
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(pageSizer);
    auto *panel = m_panel =
        new SteadyScrolledWindow(this, kPanelId, wxDefaultPosition, wxDefaultSize,
                                 wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL, wxS("panel"));
    // A scroll rate of 0 would switch scrolling off; one pixel per step lets the panel scroll to
    // any position.
    panel->SetScrollRate(1, 1);
    pageSizer->Add(panel, 1, wxEXPAND, 0);
    auto *panelSizer = new wxBoxSizer(wxVERTICAL);
    panel->SetSizer(panelSizer);
    panelSizer->Add(new wxButton(panel, kReadId, T("Read Monitor Status"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, wxS("button")),
                    0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_continuousGrid = AddGroup(panel, panelSizer, "Continuous Monitors", kContinuousGridId,
                                kContinuousGridHeight);
    m_nonContinuousGrid =
        AddGroup(panel, panelSizer, "Non-Continuous Monitors", kNonContinuousGridId,
                 kNonContinuousGridHeight);
    panelSizer->FitInside(panel);
}

// Rebuilds a grid from scratch for the given monitors, with "N/A" as each status. It serves both
// the first filling and a later change of rows, so it assumes nothing about the old size except
// that the grid has rows and columns to delete.
void MonitorStatusFrame::SetUpGrid(wxGrid *grid, const std::vector<ObdiiMonitorRow> &monitors)
{
    const int rows = static_cast<int>(monitors.size());
    grid->EnableEditing(false);
    grid->DeleteCols(0, grid->GetNumberCols());
    grid->DeleteRows(0, grid->GetNumberRows());
    grid->SetRowLabelSize(0);
    // Two columns replace the old ones, and PrintTable and ShowMonitorStatus rely on their order:
    // name in 0, status in 1.
    grid->InsertCols(0, 2);
    grid->SetColLabelValue(0, T("Name"));
    grid->SetColLabelValue(1, T("Status"));
    grid->SetColSize(0, 200);
    grid->SetColSize(1, 130);
    grid->InsertRows(0, rows);
    for (int row = 0; row < rows; ++row) {
        grid->SetCellValue(row, 0, T(monitors[row].name));
        grid->SetCellValue(row, 1, T("N/A"));
    }
    SetUpResultGrid(grid, wxS("M"), 3, 4);
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    // The column attribute overrides the left default for the status column only. SetColAttr takes
    // over the reference, so it is not released here.
    auto *status = new wxGridCellAttr;
    status->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    grid->SetColAttr(1, status);
}

void MonitorStatusFrame::OnWorkerResult(wxEvent &event)
{
    // Only monitor status results are handled, and the type check is what makes the cast below
    // valid.
    if (event.GetEventType() == ObdiiMonitorStatusEventType)
        ShowMonitorStatus(static_cast<const ObdiiMonitorStatusEvent &>(event));
}

// Writes the states of one answer into both grids. The row lists are computed again from the
// answer's ignition type, because their order must be the order of the rows in the grid.
void MonitorStatusFrame::ShowMonitorStatus(const ObdiiMonitorStatusEvent &result)
{
    const ObdiiMonitorStatus *status = result.GetMonitorStatus();
    const bool compression = status->compressionIgnition != 0;
    const std::vector<ObdiiMonitorRow> continuous = J1979MonitorRows(compression, true);
    const std::vector<ObdiiMonitorRow> other = J1979MonitorRows(compression, false);
    // The rows are rebuilt only when the type differs from the last one, so repeated reads of one
    // vehicle just rewrite the status cells. This must come before the loops below, which would
    // otherwise put states beside the old names.
    if (compression != m_compressionIgnition) {
        // Another ignition type has other monitors behind the same bits: the rows change.
        m_compressionIgnition = compression;
        m_nonContinuousGrid->BeginBatch();
        SetUpGrid(m_nonContinuousGrid, other);
        m_nonContinuousGrid->EndBatch();
        m_nonContinuousGrid->ForceRefresh();
    }
    // The position in the list is the grid row, while index picks the state. If the third entry
    // had index 5, states[5] would go into grid row 2.
    for (size_t row = 0; row < continuous.size(); ++row)
        SetMonitorStatusCell(m_continuousGrid, static_cast<int>(row), 1,
                             static_cast<int32_t>(status->states[continuous[row].index]));
    for (size_t row = 0; row < other.size(); ++row)
        SetMonitorStatusCell(m_nonContinuousGrid, static_cast<int>(row), 1,
                             static_cast<int32_t>(status->states[other[row].index]));
}

// Turns a state code into text and background: green for complete, red for incomplete, white for
// not supported. A code outside these three keeps the initial "N/A" on white.
void MonitorStatusFrame::SetMonitorStatusCell(wxGrid *grid, int row, int column, int32_t code)
{
    wxString text = T("N/A");
    wxColour background(255, 255, 255);
    switch (code) {
    case kObdiiMonitorNotSupported:
        text = T("Not Supported");
        break;
    case kObdiiMonitorComplete:
        text = T("Complete");
        background = wxColour(96, 255, 96);
        break;
    case kObdiiMonitorIncomplete:
        text = T("Incomplete");
        background = wxColour(255, 96, 96);
        break;
    default:
        break;
    }
    // A fresh attribute replaces the cell's earlier one, so a red cell turns white again when the
    // next answer says so. It sets the background alone, and the right alignment still comes from
    // the column's attribute.
    auto *attribute = new wxGridCellAttr;
    attribute->SetBackgroundColour(background);
    grid->SetCellValue(row, column, text);
    grid->SetAttr(row, column, attribute);
}

void MonitorStatusFrame::OnReadMonitorStatus(wxCommandEvent &)
{
    // Nothing is posted when the check returns false, and the grids keep their last states until a
    // new answer arrives.
    if (!CheckConnectionForOperation(false))
        return;
    PostObdiiWorkerRequest(ObdiiWorkerGetMonitorStatusEvent());
}

void MonitorStatusFrame::OnUpdateReadMonitorStatus(wxUpdateUIEvent &event)
{
    // Enabled at all times, so that a click without a connection still reaches the check in
    // OnReadMonitorStatus.
    event.Enable(true);
}

// Prints both grids as they stand, the continuous one first. Before any answer the tables list the
// spark-ignition monitors with "N/A".
wxString MonitorStatusFrame::BuildPrintBody() const
{
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>") << T("  <h3><u>Monitor Status</u></h3><br>") << wxS("  <br>")
         << wxS("  <font face=Verdana size=-1>");
    html << PrintTable(m_continuousGrid, "    <b>Continuous Monitors</b><br>") << wxS("  <br>")
         << wxS("  <br>") << wxS("  <br>");
    html << PrintTable(m_nonContinuousGrid, "    <b>Non-Continuous Monitors</b><br>")
         << wxS("  <br>") << wxS("  </font>") << wxS("  <br>") << wxS(" </body>")
         << wxS("</html>");
    return html;
}

wxHtmlPrintout *MonitorStatusFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Monitor Status"), BuildPrintBody());
}
