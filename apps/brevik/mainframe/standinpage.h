#pragma once
// A page whose real class is not built yet: an empty page created under that class's name, id
// and title, so that the main window's page order, tabs and notifications are already complete.
// It ignores every notification (the page base's defaults).
#include <wx/string.h>

#include "brevik/mainframe/torvanechildframe.h"

class StandInPage : public TorvaneChildFrame
{
public:
    StandInPage(wxAuiMDIParentFrame *parent, const wxString &className, wxWindowID id,
                const wxString &title, const wxSize &size, long style);

    // The name of the class the page stands in for.
    const wxString &GetPageClassName() const { return m_className; }

private:
    wxString m_className;

    wxDECLARE_ABSTRACT_CLASS(StandInPage);
};
