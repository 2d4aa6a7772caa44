#pragma once
// The grid of a table window: the same raising events as the map's grid.
#include <wx/grid.h>

class DashTableGrid : public wxGrid
{
public:
    DashTableGrid() = default;
    DashTableGrid(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                  long style);

private:
    void OnRaisingGridEvent(wxGridEvent &event);
    void OnRaisingSizeEvent(wxGridSizeEvent &event);
    void OnRaisingRangeEvent(wxGridRangeSelectEvent &event);
    void OnRaisingEditorEvent(wxGridEditorCreatedEvent &event);
    void OnRaisingMouseEvent(wxMouseEvent &event);
    void OnBodyRightDown(wxMouseEvent &event);
    void OnSelectCell(wxGridEvent &event);

    wxDECLARE_DYNAMIC_CLASS(DashTableGrid);
    wxDECLARE_EVENT_TABLE();
};
