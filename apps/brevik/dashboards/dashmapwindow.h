#pragma once
// The on-screen face of a map item: a panel over the item's area filled by one read-only grid
// with a column per map column and a row per map row. Labels show the axis values at each
// line's start, cells the map's text on the map's colour; the current-cell frame follows the
// latest sample.
#include <wx/panel.h>

class DashboardMap;
class DashMapGrid;

class DashMapWindow : public wxPanel
{
public:
    static constexpr int kWindowId = 10305;
    static constexpr int kGridId = 10306;

    DashMapWindow() = default;
    DashMapWindow(DashboardMap *map, wxWindow *parent, wxWindowID id, const wxPoint &position,
                  const wxSize &size, long style);

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                long style);
    // Rebuilds the whole grid from the map in one batch.
    void Rebuild();
    // Shows one cell's text and colour and makes it the current cell.
    void UpdateCell(int row, int column);

    DashMapGrid *GetGrid() const { return m_grid; }

private:
    DashboardMap *m_map = nullptr;
    DashMapGrid *m_grid = nullptr;

    wxDECLARE_DYNAMIC_CLASS(DashMapWindow);
    wxDECLARE_EVENT_TABLE();
};
