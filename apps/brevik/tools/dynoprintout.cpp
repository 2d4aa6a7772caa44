/*
 * Prints the sheet as a single page by passing the print or preview context to the graph panel.
 */
#include "brevik/tools/dynoprintout.h"

#include <wx/utils.h>

#include "brevik/tools/dynoframegraphpanel.h"

DynoPrintout::DynoPrintout(DynoFrameGraphPanel *panel, const wxString &title)
    : wxPrintout(title), m_panel(panel)
{
}

void DynoPrintout::GetPageInfo(int *minPage, int *maxPage, int *selectionFrom, int *selectionTo)
{
    *minPage = 1;
    *maxPage = 1;
    *selectionFrom = 1;
    *selectionTo = 1;
}

bool DynoPrintout::OnPrintPage(int page)
{
    wxBusyCursor busy;
    wxDC *dc = GetDC();
    if (page != 1 || !dc || !m_panel)
        return false;
    // A 210 x 297 mm page gives a drawing of 1050 x 1485 units; the scale must be set before the
    // logical page rectangle is read.
    if (!IsPreview()) {
        int widthMm = 0;
        int heightMm = 0;
        GetPageSizeMM(&widthMm, &heightMm);
        FitThisSizeToPage(wxSize(widthMm * kUnitsPerMillimetre, heightMm * kUnitsPerMillimetre));
    }
    m_panel->Draw(*dc, GetLogicalPageRect());
    return true;
}
