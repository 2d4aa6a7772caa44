/*
 * Fits the slip by trial: each pass lays the page out again one point smaller and measures the
 * resulting height.
 */
#include "brevik/tools/dragstripslipfit.h"

#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/settings.h>

namespace {

int LaidOutHeight(wxHtmlWindow *html)
{
    const wxHtmlContainerCell *cell = html->GetInternalRepresentation();
    return cell ? cell->GetHeight() : 0;
}

} // namespace

int ShowDragStripSlipFitted(wxHtmlWindow *html, const wxString &page)
{
    const int normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize();
    const int room = html->GetClientSize().y;
    int size = normal;
    for (;; --size) {
        html->SetStandardFonts(size);
        html->SetPage(page);
        // A window without a height yet stops at the first pass and keeps the normal size, as no
        // slip could fit it.
        if (room <= 0 || LaidOutHeight(html) <= room || size <= kDragStripSlipSmallestPointSize)
            break;
    }
    // Too tall even in the smallest size: the window asks for the room the slip needs.
    const int needed = LaidOutHeight(html) + (html->GetSize().y - html->GetClientSize().y);
    if (room > 0 && LaidOutHeight(html) > room)
        html->SetMinSize(wxSize(html->GetMinSize().x, needed));
    return size;
}
