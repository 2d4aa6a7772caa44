#pragma once
// The help window's contents tree as wide as its titles: the toolkit opens the tree beside the
// page at a fixed width, which cut long titles although the page had room to give.
class wxHtmlHelpWindow;

// Moves the sash between the contents and the page so that every title of the tree, at its
// depth, shows whole once its branch is opened; never past the given width (the page keeps the
// rest). Called before the window is first shown, so the desktop lays it out once, as set.
void FitHelpContentsToTitles(wxHtmlHelpWindow *help, int widest);
