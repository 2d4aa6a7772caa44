#pragma once
// One kind of page as its window folder registers it with the page registry: its stable id, its
// title, the window id and size it is made with, and the function that makes it. The main window
// makes, fills and restores pages through these entries without naming a page class.
#include <wx/aui/tabmdi.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "brevik/pages/pagekindid.h"

class TorvaneChildFrame;

// Makes the page under the main window with the window id, title, size and style given.
using PageFactory = TorvaneChildFrame *(*)(wxAuiMDIParentFrame *parent, wxWindowID id,
                                           const wxString &title, const wxSize &size, long style);
// Fills a page of the kind from a shipped template file (an absolute path); part says which of
// the page's parts the file is for where a page holds several (the data maps), else 0.
using PageTemplateLoader = void (*)(TorvaneChildFrame *page, const wxString &path,
                                    unsigned part);

struct PageKind
{
    PageKindId id;
    // Untranslated; the page's title once translated.
    const char *title;
    wxWindowID windowId;
    wxSize size;
    PageFactory create = nullptr;
    // Only for the kinds a template can fill.
    PageTemplateLoader loadTemplate = nullptr;
};

// The factory of a page class with the usual page constructor.
template <typename Page>
TorvaneChildFrame *MakePage(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                            const wxSize &size, long style)
{
    return new Page(parent, id, title, wxDefaultPosition, size, style);
}
