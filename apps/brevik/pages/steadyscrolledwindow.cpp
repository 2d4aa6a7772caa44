#include "brevik/pages/steadyscrolledwindow.h"

SteadyScrolledWindow::SteadyScrolledWindow(wxWindow *parent, wxWindowID id,
                                           const wxPoint &position, const wxSize &size,
                                           long style, const wxString &name)
    : wxScrolledWindow(parent, id, position, size, style, name)
{
}

bool SteadyScrolledWindow::ShowsAnyOf(const wxWindow *child) const
{
    if (!child)
        return false;
    const wxRect view(GetClientSize());
    const wxRect shown(ScreenToClient(child->GetScreenPosition()), child->GetSize());
    return view.Intersects(shown);
}

bool SteadyScrolledWindow::ShouldScrollToChildOnFocus(wxWindow *child)
{
    if (ShowsAnyOf(child))
        return false;
    return wxScrolledWindow::ShouldScrollToChildOnFocus(child);
}
