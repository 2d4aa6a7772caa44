#include "brevik/mainframe/wholetabart.h"

#include <wx/aui/auibook.h>

wxAuiTabArt *WholeTabArt::Clone()
{
    return new WholeTabArt(*this);
}

void WholeTabArt::DrawTab(wxDC &dc, wxWindow *window, const wxAuiNotebookPage &page,
                          const wxRect &room, int closeButtonState, wxRect *outTabRect,
                          wxRect *outButtonRect, int *xExtent)
{
    int extent = 0;
    const wxSize size = GetTabSize(dc, window, page.caption, page.bitmap, page.active,
                                   closeButtonState, &extent);
    if (size.x <= room.width) {
        wxAuiGenericTabArt::DrawTab(dc, window, page, room, closeButtonState, outTabRect,
                                    outButtonRect, xExtent);
        return;
    }
    // Not drawn, and nothing to press where it would have been.
    *outTabRect = wxRect(room.x, room.y, 0, 0);
    *outButtonRect = wxRect();
    *xExtent = extent;
}
