#include "brevik/logs/gridcelleditorrelease.h"

#include <wx/grid.h>

namespace {

void ReleaseHiddenEditor(wxGrid &grid, int row, int col)
{
    if (row < 0 || col < 0 || row >= grid.GetNumberRows() || col >= grid.GetNumberCols())
        return;
    wxGridCellEditor *editor = grid.GetCellEditor(row, col);
    if (!editor)
        return;
    wxWindow *control = editor->IsCreated() ? editor->GetControl() : nullptr;
    // An editor that shows again meanwhile (the same editor serves many cells) keeps its control.
    if (control && !control->IsShown())
        editor->Destroy();
    editor->DecRef();
}

} // namespace

void ReleaseCellEditorsWhenHidden(wxGrid &grid)
{
    grid.Bind(wxEVT_GRID_EDITOR_HIDDEN, [&grid](wxGridEvent &event) {
        event.Skip();
        const int row = event.GetRow();
        const int col = event.GetCol();
        // Once the grid has finished with the editor and the control has given up the focus.
        grid.CallAfter([&grid, row, col] { ReleaseHiddenEditor(grid, row, col); });
    });
}
