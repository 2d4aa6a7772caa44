/*
 * Takes the larger of two widths, the heading's and the widest text's with its extra room, and
 * sets the column only when it is narrower than that.
 */
#include "brevik/pages/listcolumnfit.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/listctrl.h>

#include "brevik/pages/contentfit.h"

void GrowListColumnToTexts(wxListCtrl *list, int column, const std::vector<wxString> &texts,
                           int before)
{
    if (!list || column < 0 || column >= list->GetColumnCount())
        return;
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    int needed = list->GetColumn(column, heading) ? ListColumnWidthFor(list, heading.GetText()) : 0;
    // A memory context measures as the screen draws, also for a list not shown yet.
    wxMemoryDC dc;
    dc.SetFont(list->GetFont());
    int widest = 0;
    for (const wxString &text : texts) {
        if (!text.empty())
            widest = std::max(widest, dc.GetTextExtent(text).GetWidth());
    }
    // With a widest text of 100, before = 20 and the margin of 16, the texts need 136; a heading
    // that needs 150 still wins.
    needed = std::max(needed, widest + before + kListCellMargin);
    if (list->GetColumnWidth(column) < needed)
        list->SetColumnWidth(column, needed);
}
