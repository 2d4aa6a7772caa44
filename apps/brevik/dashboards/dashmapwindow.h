#pragma once
// The on-screen face of a map item: a panel over the item's area filled by one read-only grid
// with a column per map column and a row per map row. Labels show the axis values at each
// line's start, cells the map's text on the map's colour; the current-cell frame follows the
// latest sample. A line above the grid names the axes and the cells with their units, a key
// below it shows the colour scale with its three values.
#include <wx/panel.h>

class wxStaticText;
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
    // Renews the line naming the axes and the cells with their units.
    void ShowAxes();
    // Shows one cell's text and colour and makes it the current cell.
    void UpdateCell(int row, int column);
    // Shows every cell's text and colour in one batch and makes the given cell the current one
    // (none for a cell outside the grid).
    void UpdateAllCells(int currentRow, int currentColumn);

    DashMapGrid *GetGrid() const { return m_grid; }
    wxStaticText *GetAxesText() const { return m_axes; }
    wxWindow *GetColourKey() const { return m_key; }

    // "Rows: TP (%)   Columns: RPM (x1000 rpm)   Cells: LOAD_PCT (%)".
    static wxString DescribeAxes(const DashboardMap &map);

private:
    void PaintColourKey();
    // Gives the rows, labels and columns their stored sizes or the sizes their texts need.
    void SizeLines();
    // Makes the column wide enough for a value it shows, never narrower.
    void WidenForText(int column, const wxString &text);
    bool HasCell(int row, int column) const;
    void ShowCell(int row, int column);

    DashboardMap *m_map = nullptr;
    DashMapGrid *m_grid = nullptr;
    wxStaticText *m_axes = nullptr;
    wxWindow *m_key = nullptr;

    wxDECLARE_DYNAMIC_CLASS(DashMapWindow);
    wxDECLARE_EVENT_TABLE();
};
