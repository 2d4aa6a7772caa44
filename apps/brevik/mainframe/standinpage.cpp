#include "brevik/mainframe/standinpage.h"

wxIMPLEMENT_ABSTRACT_CLASS(StandInPage, TorvaneChildFrame);

StandInPage::StandInPage(wxAuiMDIParentFrame *parent, const wxString &className, wxWindowID id,
                         const wxString &title, const wxSize &size, long style)
    : m_className(className)
{
    Create(parent, id, title, wxDefaultPosition, size, style);
    SetName(className);
}
