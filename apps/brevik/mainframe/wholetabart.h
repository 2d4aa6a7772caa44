#pragma once
// The page tabs of the main window drawn whole or not at all: the toolkit draws the last tab
// that reaches the strip's buttons cut at their edge ("Tire Managen"), which reads as a page of
// that name. A tab that does not fit is left to the strip's arrows and page list, as the toolkit
// already does for the tabs past it.
#include <wx/aui/tabart.h>

class WholeTabArt : public wxAuiGenericTabArt
{
public:
    wxAuiTabArt *Clone() override;
    void DrawTab(wxDC &dc, wxWindow *window, const wxAuiNotebookPage &page, const wxRect &room,
                 int closeButtonState, wxRect *outTabRect, wxRect *outButtonRect,
                 int *xExtent) override;
};
