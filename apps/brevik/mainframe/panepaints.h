#pragma once
// The docking manager paints its sashes, borders and captions with every paint of the window it
// manages, and that window is painted each time a region of one of its panes is: the pages'
// refreshes would redraw every pane border as often as the pages change. A paint that lies
// wholly under the shown panes' own windows draws nothing of the manager's that would stay
// visible, so it is left out.
class wxAuiManager;
class wxRegion;

// True when every part of the region (in the managed window's client coordinates) lies under the
// window of a shown, docked pane.
bool PaneWindowsCoverRegion(wxAuiManager &manager, const wxRegion &region);

// Makes the manager leave out the paints of its window that its panes' windows cover.
void SkipPaintsUnderPanes(wxAuiManager &manager);
