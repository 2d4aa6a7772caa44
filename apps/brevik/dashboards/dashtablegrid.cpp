/*
 * Clicks, edits, resizes and selections in a table's grid raise the dashboard box around it and
 * then go on to wxGrid's own handling. Most events arrive through the event table, in one handler
 * per event class, and the cell and label events are offered to the box's menu as well. A right
 * press on the body outside the cells gives no grid event, so a handler bound to the inner grid
 * window builds one and calls the same menu function.
 */
#include "brevik/dashboards/dashtablegrid.h"

#include "brevik/dashboards/dashmapgrid.h"

wxIMPLEMENT_DYNAMIC_CLASS(DashTableGrid, wxGrid);

// clang-format off
wxBEGIN_EVENT_TABLE(DashTableGrid, wxGrid)
    EVT_GRID_CELL_LEFT_CLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_RIGHT_CLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_LEFT_DCLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_RIGHT_DCLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_LEFT_CLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_RIGHT_CLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_LEFT_DCLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_RIGHT_DCLICK(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_CHANGED(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_EDITOR_SHOWN(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_EDITOR_HIDDEN(DashTableGrid::OnRaisingGridEvent)
    EVT_GRID_EDITOR_CREATED(DashTableGrid::OnRaisingEditorEvent)
    EVT_GRID_COL_SIZE(DashTableGrid::OnRaisingSizeEvent)
    EVT_GRID_ROW_SIZE(DashTableGrid::OnRaisingSizeEvent)
    EVT_GRID_RANGE_SELECTED(DashTableGrid::OnRaisingRangeEvent)
    EVT_LEFT_DOWN(DashTableGrid::OnRaisingMouseEvent)
    EVT_MIDDLE_DOWN(DashTableGrid::OnRaisingMouseEvent)
    EVT_RIGHT_DOWN(DashTableGrid::OnRaisingMouseEvent)
    EVT_GRID_SELECT_CELL(DashTableGrid::OnSelectCell)
wxEND_EVENT_TABLE()
// clang-format on

DashTableGrid::DashTableGrid(wxWindow *parent, wxWindowID id, const wxPoint &position,
                             const wxSize &size, long style)
    : wxGrid(parent, id, position, size, style, wxS("grid"))
{
    // The body below and beside the cells gives no cell event: a right click there opens the
    // table's menu as one on a cell does.
    GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &DashTableGrid::OnBodyRightDown, this);
}

void DashTableGrid::OnBodyRightDown(wxMouseEvent &event)
{
    // The press is in the inner window's coordinates but XYToCell wants unscrolled ones: with the
    // grid scrolled down by 100 pixels, a press at y 30 is looked up at y 130.
    const wxPoint logical = CalcUnscrolledPosition(event.GetPosition());
    if (XYToCell(logical) != wxGridNoCellCoords) {
        // On a cell, skipping lets wxGrid send its own cell event, which reaches the menu through
        // OnRaisingGridEvent.
        event.Skip();
        return;
    }
    RaiseDashboardGridBox(this);
    const wxPoint at = event.GetPosition() + GetGridWindow()->GetPosition();
    wxGridEvent click(GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, this, -1, -1, at.x, at.y);
    ShowDashboardGridBoxMenu(this, click);
}

void DashTableGrid::OnRaisingGridEvent(wxGridEvent &event)
{
    RaiseDashboardGridBox(this);
    ShowDashboardGridBoxMenu(this, event);
    // Without the skip wxGrid would take the event as handled and leave out its own reaction, such
    // as moving the cursor to a clicked cell.
    event.Skip();
}

void DashTableGrid::OnRaisingSizeEvent(wxGridSizeEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

void DashTableGrid::OnRaisingRangeEvent(wxGridRangeSelectEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

void DashTableGrid::OnRaisingEditorEvent(wxGridEditorCreatedEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

void DashTableGrid::OnRaisingMouseEvent(wxMouseEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

// This one does not raise the box: the event also comes when code moves the grid cursor.
void DashTableGrid::OnSelectCell(wxGridEvent &event)
{
    event.Skip();
}
