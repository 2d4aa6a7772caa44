#pragma once
// A scrolled page panel that does not move under the pointer. The toolkit scrolls a child into
// view whenever it takes the focus, and for a field inside a group box or a property grid it
// brings the whole box or grid into view: a click on a row that is already on screen shifted the
// page by a few rows, so the next click landed on another row. Here a child that shows at least
// partly stays where it is; one wholly out of view (reached with Tab) is still scrolled to.
#include <wx/scrolwin.h>

class SteadyScrolledWindow : public wxScrolledWindow
{
public:
    SteadyScrolledWindow(wxWindow *parent, wxWindowID id, const wxPoint &position,
                         const wxSize &size, long style, const wxString &name = wxS("panel"));

    // A panel that scrolls in both directions filling the page (the page's own vertical sizer
    // holds it alone), with a vertical sizer of its own for the page's content.
    static SteadyScrolledWindow *FillPage(wxWindow *page, wxWindowID id, int scrollRate);

    // Whether any part of the child lies inside the panel's visible area.
    bool ShowsAnyOf(const wxWindow *child) const;

protected:
    bool ShouldScrollToChildOnFocus(wxWindow *child) override;
};
