#pragma once
// What the map and table windows share: the current cell and the selected cells remembered
// across a rebuild, the printing of a grid into a device context, and its scroll bars kept to the
// room the grid has.
#include <wx/grid.h>

class wxDC;

// Draws the grid with its labels into the area of the device context. The window is first made
// 200 pixels wider and higher than the area, so that the grid lays out with room to spare; the
// next screen drawing puts it back. The area's background is the cell background given.
// The labels and cells are printed at the sizes their texts measure (DashGridPrintSizes), so
// that no text is cut; the grid's own sizes are put back afterwards.
void PrintDashboardGrid(wxDC &dc, wxWindow &window, wxGrid &grid, const wxRect &area,
                        const wxColour &cellBackground);

// Shows the grid's scroll bars only while the grid has room for them, and follows the grid's size
// from then on. The toolkit cannot lay a scroll bar out shorter than its arrows and thumb need,
// and complains at every drawing of a grid in a small box; without them the grid is cut at the
// box's edge until the box grows.
void KeepScrollBarsWithinRoom(wxGrid &grid);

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
