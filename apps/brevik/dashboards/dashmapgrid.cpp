/*
 * Brings a dashboard box to the front when the user works on the grid inside it, and opens the
 * layout's menu on a right click. The event table sends clicks and label clicks, edits, line
 * sizing and range selections to small handlers, which raise the box and then skip the event so
 * that the grid still handles it. The two free functions find their box through the parent chain,
 * so they work for a grid of another class as well.
 */
#include "brevik/dashboards/dashmapgrid.h"

#include <algorithm>

#include "brevik/dashboards/boxlayoutview.h"

wxIMPLEMENT_DYNAMIC_CLASS(DashMapGrid, wxGrid);

// clang-format off
wxBEGIN_EVENT_TABLE(DashMapGrid, wxGrid)
    EVT_GRID_CELL_LEFT_CLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_RIGHT_CLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_LEFT_DCLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_RIGHT_DCLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_LEFT_CLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_RIGHT_CLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_LEFT_DCLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_LABEL_RIGHT_DCLICK(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_CELL_CHANGED(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_EDITOR_SHOWN(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_EDITOR_HIDDEN(DashMapGrid::OnRaisingGridEvent)
    EVT_GRID_EDITOR_CREATED(DashMapGrid::OnRaisingEditorEvent)
    EVT_GRID_COL_SIZE(DashMapGrid::OnRaisingSizeEvent)
    EVT_GRID_ROW_SIZE(DashMapGrid::OnRaisingSizeEvent)
    EVT_GRID_RANGE_SELECTED(DashMapGrid::OnRaisingRangeEvent)
    EVT_LEFT_DOWN(DashMapGrid::OnRaisingMouseEvent)
    EVT_MIDDLE_DOWN(DashMapGrid::OnRaisingMouseEvent)
    EVT_RIGHT_DOWN(DashMapGrid::OnRaisingMouseEvent)
    EVT_GRID_SELECT_CELL(DashMapGrid::OnSelectCell)
wxEND_EVENT_TABLE()
// clang-format on

void RaiseDashboardGridBox(wxWindow *grid)
{
    // A grid without a parent raises nothing; one whose window has no parent raises just that
    // window.
    wxWindow *window = grid ? grid->GetParent() : nullptr;
    if (!window)
        return;
    if (wxWindow *box = window->GetParent())
        box->Raise();
    window->Raise();
}

void ShowDashboardGridBoxMenu(wxGrid *grid, const wxGridEvent &event)
{
    // Cell and label events share one handler, so the type is checked here; a double right click
    // opens no menu.
    if (event.GetEventType() != wxEVT_GRID_CELL_RIGHT_CLICK && event.GetEventType() != wxEVT_GRID_LABEL_RIGHT_CLICK)
        return;
    Box *box = nullptr;
    // Climbs from the grid's parent to the nearest Box. The menu opens only if that box's direct
    // parent is a BoxLayoutView.
    for (wxWindow *window = grid ? grid->GetParent() : nullptr; window && !box; window = window->GetParent())
        box = dynamic_cast<Box *>(window);
    auto *view = box ? dynamic_cast<BoxLayoutView *>(box->GetParent()) : nullptr;
    if (!view)
        return;
    // The event's point is in the grid's own client area, labels included.
    wxPoint at = event.GetPosition();
    const wxSize size = grid->GetClientSize();
    // Holds the point inside the client area: at a width of 200, x = 230 becomes 199 and x = -5
    // becomes 0. The outer max still gives 0 when the area has no width.
    at.x = std::max(0, std::min(at.x, size.x - 1));
    at.y = std::max(0, std::min(at.y, size.y - 1));
    // The grid lies several windows below the view, so the point travels through screen
    // coordinates.
    at = view->ScreenToClient(grid->ClientToScreen(at));
    Box *target = view->HitTestBox(at);
    if (!target)
        target = box;
    target->Raise();
    view->ShowContextMenu(target, at);
}

DashMapGrid::DashMapGrid(wxWindow *parent, wxWindowID id, const wxPoint &position,
                         const wxSize &size, long style)
    : wxGrid(parent, id, position, size, style, wxS("grid"))
{
}

void DashMapGrid::OnRaisingGridEvent(wxGridEvent &event)
{
    RaiseDashboardGridBox(this);
    ShowDashboardGridBoxMenu(this, event);
    event.Skip();
}

void DashMapGrid::OnRaisingSizeEvent(wxGridSizeEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

void DashMapGrid::OnRaisingRangeEvent(wxGridRangeSelectEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

void DashMapGrid::OnRaisingEditorEvent(wxGridEditorCreatedEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

void DashMapGrid::OnRaisingMouseEvent(wxMouseEvent &event)
{
    RaiseDashboardGridBox(this);
    event.Skip();
}

void DashMapGrid::OnSelectCell(wxGridEvent &event)
{
    // SetGridCursor sends this event too, so a raise here would also follow moves made by the
    // program.
    event.Skip();
}
