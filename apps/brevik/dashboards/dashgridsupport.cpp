#include "brevik/dashboards/dashgridsupport.h"

#include "brevik/dashboards/dashgridprintsizes.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

bool Inside(const wxGrid &grid, const wxGridCellCoords &cell)
{
    return cell.GetRow() >= 0 && cell.GetCol() >= 0 && cell.GetRow() < grid.GetNumberRows() &&
           cell.GetCol() < grid.GetNumberCols();
}

// One piece of a printed grid: a bitmap of the piece's size that the grid draws into in its own
// coordinates, as if scrolled to its first row and column.
class GridPrintBuffer
{
public:
    GridPrintBuffer(const wxRect &rect, const wxColour &background) : m_rect(rect)
    {
        if (rect.width <= 0 || rect.height <= 0)
            return;
        m_bitmap.Create(rect.width, rect.height);
        m_dc.SelectObject(m_bitmap);
        const wxPen pen = m_dc.GetPen();
        const wxBrush brush = m_dc.GetBrush();
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        m_dc.SetBrush(wxBrush(background));
        m_dc.DrawRectangle(0, 0, rect.width, rect.height);
        m_dc.SetPen(pen);
        m_dc.SetBrush(brush);
    }

    bool IsOk() const { return m_bitmap.IsOk(); }
    wxDC &GetDC() { return m_dc; }

    void CopyTo(wxDC &dc)
    {
        if (!IsOk())
            return;
        dc.Blit(m_rect.x, m_rect.y, m_rect.width, m_rect.height, &m_dc, 0, 0);
    }

private:
    wxRect m_rect;
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

// The corner label as the grid draws it: a 3-D frame, dark at the right and bottom, light at the
// top left.
void DrawCorner(wxDC &dc, int width, int height)
{
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(width - 1, height - 1, width - 1, 0);
    dc.DrawLine(width - 1, height - 1, 0, height - 1);
    dc.DrawLine(0, 0, width, 0);
    dc.DrawLine(0, 0, 0, height);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(1, 1, width - 1, 1);
    dc.DrawLine(1, 1, 1, height - 1);
}

wxArrayInt AllIndexes(int count)
{
    wxArrayInt indexes;
    for (int i = 0; i < count; ++i)
        indexes.push_back(i);
    return indexes;
}

// The grid's own window, which its drawing of the space beyond the cells and of the grid lines
// measures.
class GridWindowAccess : public wxGrid
{
public:
    static wxGridWindow *Of(wxGrid &grid) { return grid.*(&GridWindowAccess::m_gridWin); }
};

// The current cell's frame as the grid draws it while it has the focus (a printout never has):
// the highlight pen, the read-only one for a read-only cell, inside the cell's rectangle.
void DrawCurrentCellFrame(wxDC &dc, wxGrid &grid)
{
    const wxGridCellCoords current = grid.GetGridCursorCoords();
    if (!Inside(grid, current) || grid.GetColSize(current.GetCol()) <= 0 ||
        grid.GetRowSize(current.GetRow()) <= 0)
        return;
    const int penWidth = grid.IsReadOnly(current.GetRow(), current.GetCol())
                             ? grid.GetCellHighlightROPenWidth()
                             : grid.GetCellHighlightPenWidth();
    if (penWidth <= 0)
        return;
    wxRect rect = grid.CellToRect(current);
    rect.x += penWidth / 2;
    rect.y += penWidth / 2;
    rect.width -= penWidth - 1;
    rect.height -= penWidth - 1;
    dc.SetPen(wxPen(grid.GetCellHighlightColour(), penWidth, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

// Every cell, the grid lines, the space beyond the last cell and the current cell's frame.
void DrawCells(wxDC &dc, wxGrid &grid)
{
    wxGridCellCoordsArray all;
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
        for (int col = 0; col < grid.GetNumberCols(); ++col)
            all.push_back(wxGridCellCoords(row, col));
    }
    grid.DrawGridCellArea(dc, all);
    wxGridWindow *gridWindow = GridWindowAccess::Of(grid);
    grid.DrawGridSpace(dc, gridWindow);
    grid.DrawAllGridWindowLines(dc, wxRegion(), gridWindow);
    DrawCurrentCellFrame(dc, grid);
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
    const DashGridPrintSizes measured(grid);
    const int rowLabelWidth = std::clamp(grid.GetRowLabelSize(), 0, area.width);
    const int colLabelHeight = std::clamp(grid.GetColLabelSize(), 0, area.height);
    const wxColour labelBackground = grid.GetLabelBackgroundColour();

    GridPrintBuffer corner(wxRect(area.x, area.y, rowLabelWidth, colLabelHeight), labelBackground);
    if (corner.IsOk())
        DrawCorner(corner.GetDC(), rowLabelWidth, colLabelHeight);

    GridPrintBuffer colLabels(wxRect(area.x + rowLabelWidth, area.y, area.width - rowLabelWidth,
                                     colLabelHeight),
                              labelBackground);
    if (colLabels.IsOk())
        grid.DrawColLabels(colLabels.GetDC(), AllIndexes(grid.GetNumberCols()));

    GridPrintBuffer rowLabels(wxRect(area.x, area.y + colLabelHeight, rowLabelWidth,
                                     area.height - colLabelHeight),
                              labelBackground);
    if (rowLabels.IsOk())
        grid.DrawRowLabels(rowLabels.GetDC(), AllIndexes(grid.GetNumberRows()));

    GridPrintBuffer cells(wxRect(area.x + rowLabelWidth, area.y + colLabelHeight,
                                 area.width - rowLabelWidth, area.height - colLabelHeight),
                          cellBackground);
    if (cells.IsOk())
        DrawCells(cells.GetDC(), grid);

    for (GridPrintBuffer *buffer : {&corner, &colLabels, &rowLabels, &cells})
        buffer->CopyTo(dc);
}
