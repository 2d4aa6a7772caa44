/*
 * Builds the scrolled panel that fills a page and decides whether a newly focused child makes it
 * scroll. FillPage gives the page a sizer holding just the panel, and the page's content goes into
 * the panel's own sizer.
 */
#include "brevik/pages/steadyscrolledwindow.h"

#include <wx/sizer.h>

SteadyScrolledWindow::SteadyScrolledWindow(wxWindow *parent, wxWindowID id,
                                           const wxPoint &position, const wxSize &size,
                                           long style, const wxString &name)
    : wxScrolledWindow(parent, id, position, size, style, name)
{
}

SteadyScrolledWindow *SteadyScrolledWindow::FillPage(wxWindow *page, wxWindowID id,
                                                     int scrollRate)
{
    auto *pageSizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(pageSizer);
    auto *panel = new SteadyScrolledWindow(page, id, wxDefaultPosition, wxDefaultSize,
                                           wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL);
    panel->SetScrollRate(scrollRate, scrollRate);
    pageSizer->Add(panel, 1, wxEXPAND, 0);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    return panel;
}

bool SteadyScrolledWindow::ShowsAnyOf(const wxWindow *child) const
{
    if (!child)
        return false;
    const wxRect view(GetClientSize());
    // Screen coordinates give the right place even for a child nested in other windows, with the
    // current scrolling included. In a view 300 pixels high, a child at y -20 of height 30 still
    // shows.
    const wxRect shown(ScreenToClient(child->GetScreenPosition()), child->GetSize());
    return view.Intersects(shown);
}

bool SteadyScrolledWindow::ShouldScrollToChildOnFocus(wxWindow *child)
{
    if (ShowsAnyOf(child))
        return false;
    return wxScrolledWindow::ShouldScrollToChildOnFocus(child);
}
