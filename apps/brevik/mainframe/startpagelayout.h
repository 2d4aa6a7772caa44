#pragma once
// What the five start pages share: the scrolled grey panel with the logo above a column of
// entries (picture button, bold title, blue description), built from a page's entry table, and
// the two plain click actions (bring a fixed page to the front, run a menu command).
#include <cstddef>
#include <vector>

#include "brevik/mainframe/torvanefrm.h"

class wxBitmapButton;
class wxBoxSizer;
class wxGridSizer;
class wxScrolledWindow;
class wxStaticBitmap;
class wxStaticText;
class TorvaneChildFrame;

// One entry of a start page; the texts are translated when the page is built.
struct StartPageEntry
{
    int id;
    const char *image;
    const char *title;
    const char *description;
};

// The page's controls and sizers; the window and sizer trees own them.
struct StartPageControls
{
    wxScrolledWindow *panel = nullptr;
    wxStaticBitmap *logo = nullptr;
    wxGridSizer *grid = nullptr;
    std::vector<wxBoxSizer *> rows;
    std::vector<wxBitmapButton *> buttons;
    // Each entry's title and description, which open it as its button does.
    std::vector<wxStaticText *> titles;
    std::vector<wxStaticText *> descriptions;
};

// Builds the layout inside a created page, centres the page, puts the product logo in and gives
// the buttons the hand cursor. The page lays itself out afterwards (after any step of its own).
void BuildStartPage(TorvaneChildFrame *page, int panelId, const StartPageEntry *entries,
                    size_t count, StartPageControls &controls);

template <size_t N>
void BuildStartPage(TorvaneChildFrame *page, int panelId, const StartPageEntry (&entries)[N],
                    StartPageControls &controls)
{
    BuildStartPage(page, panelId, entries, N, controls);
}

// The main window, when there is one.
TorvaneFrame *GetTorvaneMainFrame();
// Brings the main window's fixed page of the slot to the front.
void ShowFixedPageOfMainFrame(TorvaneFrame::FixedPage slot);
// The main window runs the menu command as if the user had chosen it: nothing when the menu bar
// has no such item, it is disabled or it is a radio item already on; a check item is toggled.
void RunMainFrameMenuCommand(int id);
