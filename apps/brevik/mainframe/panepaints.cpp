/*
 * Subtracts the rectangles of shown, docked pane windows from a region until nothing is left or
 * the panes run out. The paint handler applies this test to the managed window's update region and
 * ends the event there when it is covered. Otherwise it skips the event, so that the manager's own
 * handler still draws.
 */
#include "brevik/mainframe/panepaints.h"

#include <wx/aui/framemanager.h>
#include <wx/region.h>

bool PaneWindowsCoverRegion(wxAuiManager &manager, const wxRegion &region)
{
    if (region.IsEmpty())
        return true;
    wxRegion uncovered(region);
    wxAuiPaneInfoArray &panes = manager.GetAllPanes();
    for (size_t index = 0; index < panes.GetCount(); ++index) {
        const wxAuiPaneInfo &pane = panes.Item(index);
        if (!pane.IsShown() || !pane.IsDocked() || !pane.window || !pane.window->IsShown())
            continue;
        // GetRect is relative to the window's parent, so it shares the region's coordinates for
        // direct children of the managed window.
        if (pane.window->GetParent() != manager.GetManagedWindow())
            continue;
        uncovered.Subtract(pane.window->GetRect());
        if (uncovered.IsEmpty())
            return true;
    }
    return false;
}

void SkipPaintsUnderPanes(wxAuiManager &manager)
{
    wxAuiManager *target = &manager;
    // Bound on the manager itself: it runs before the manager's own paint handler.
    manager.Bind(wxEVT_PAINT, [target](wxPaintEvent &event) {
        wxWindow *window = target->GetManagedWindow();
        if (window && PaneWindowsCoverRegion(*target, window->GetUpdateRegion()))
            return;
        event.Skip();
    });
}
