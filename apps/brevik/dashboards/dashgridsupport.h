#pragma once
// What the map and table windows share: the current cell and the selected cells remembered
// across a rebuild, and the printing of a grid into a device context.
#include <wx/grid.h>

class wxDC;

// Draws the grid with its labels into the area of the device context. The window is first made
// 200 pixels wider and higher than the area, so that the grid lays out with room to spare; the
// next screen drawing puts it back. The area's background is the cell background given.
// The labels and cells are printed at the sizes their texts measure (DashGridPrintSizes), so
// that no text is cut; the grid's own sizes are put back afterwards.
void PrintDashboardGrid(wxDC &dc, wxWindow &window, wxGrid &grid, const wxRect &area,
                        const wxColour &cellBackground);

class DashGridSelection
{
public:
    explicit DashGridSelection(wxGrid &grid);
    // Makes the remembered current cell current and selects the remembered cells again, each
    // only when it lies inside the grid.
    void Restore(wxGrid &grid) const;

private:
    wxGridCellCoords m_current;
    wxGridCellCoordsArray m_selected;
};
