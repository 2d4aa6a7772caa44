#pragma once
// The grid of a map window. A click, a label click, a drag or a button press anywhere on it
// brings the dashboard box that holds it to the front, then goes on to the grid's own handling;
// moving the current cell (as every sample does) leaves the stacking order alone.
#include <wx/grid.h>

// Raises the box that holds a dashboard grid's window, then the window itself.
void RaiseDashboardGridBox(wxWindow *grid);
// A right click on a dashboard grid's cells or labels opens the layout's menu for the box on top
// at that point (the grid's own box unless another lies over it).
void ShowDashboardGridBoxMenu(wxGrid *grid, const wxGridEvent &event);

class DashMapGrid : public wxGrid
{
public:
    DashMapGrid() = default;
    DashMapGrid(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                long style);

private:
    void OnRaisingGridEvent(wxGridEvent &event);
    void OnRaisingSizeEvent(wxGridSizeEvent &event);
    void OnRaisingRangeEvent(wxGridRangeSelectEvent &event);
    void OnRaisingEditorEvent(wxGridEditorCreatedEvent &event);
    void OnRaisingMouseEvent(wxMouseEvent &event);
    void OnSelectCell(wxGridEvent &event);

    wxDECLARE_DYNAMIC_CLASS(DashMapGrid);
    wxDECLARE_EVENT_TABLE();
};
