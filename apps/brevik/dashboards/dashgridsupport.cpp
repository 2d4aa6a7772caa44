#include "brevik/dashboards/dashgridsupport.h"

#include <algorithm>

#include <wx/dcmemory.h>

namespace {

bool Inside(const wxGrid &grid, const wxGridCellCoords &cell)
{
    return cell.GetRow() >= 0 && cell.GetCol() >= 0 && cell.GetRow() < grid.GetNumberRows() &&
           cell.GetCol() < grid.GetNumberCols();
}

} // namespace

DashGridSelection::DashGridSelection(wxGrid &grid)
    : m_current(grid.GetGridCursorCoords()), m_selected(grid.GetSelectedCells())
{
    // Blocks count as selected cells too.
    const wxGridCellCoordsArray tops = grid.GetSelectionBlockTopLeft();
    const wxGridCellCoordsArray bottoms = grid.GetSelectionBlockBottomRight();
    for (size_t i = 0; i < tops.size() && i < bottoms.size(); ++i) {
        const int lastRow = std::min(bottoms[i].GetRow(), grid.GetNumberRows() - 1);
        const int lastCol = std::min(bottoms[i].GetCol(), grid.GetNumberCols() - 1);
        for (int r = tops[i].GetRow(); r <= lastRow; ++r) {
            for (int c = tops[i].GetCol(); c <= lastCol; ++c)
                m_selected.push_back(wxGridCellCoords(r, c));
        }
    }
}

void DashGridSelection::Restore(wxGrid &grid) const
{
    if (Inside(grid, m_current))
        grid.SetGridCursor(m_current);
    for (size_t i = 0; i < m_selected.size(); ++i) {
        const wxGridCellCoords &cell = m_selected[i];
        if (Inside(grid, cell))
            grid.SelectBlock(cell, cell, true);
    }
}

void PrintDashboardGrid(wxDC &dc, wxWindow &window, wxGrid &grid, const wxRect &area,
                        const wxColour &cellBackground)
{
    if (area.width <= 0 || area.height <= 0)
        return;
    window.SetSize(area.x, area.y, area.width + 200, area.height + 200);
    window.Layout();
    wxBitmap bitmap(area.width, area.height);
    {
        wxMemoryDC buffer(bitmap);
        buffer.SetBrush(wxBrush(cellBackground));
        buffer.SetPen(*wxTRANSPARENT_PEN);
        buffer.DrawRectangle(0, 0, area.width, area.height);
        if (grid.GetNumberRows() > 0 && grid.GetNumberCols() > 0) {
            grid.Render(buffer, wxPoint(0, 0), wxDefaultSize, wxGridCellCoords(0, 0),
                        wxGridCellCoords(grid.GetNumberRows() - 1, grid.GetNumberCols() - 1),
                        wxGRID_DRAW_DEFAULT | wxGRID_DRAW_SELECTION);
        }
    }
    dc.DrawBitmap(bitmap, area.x, area.y, false);
}
