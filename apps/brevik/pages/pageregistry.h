#pragma once
// The kinds of page the program offers, each registered once by the window folder that holds
// it (the folders' registration functions run at the program's start, before the main window
// makes its pages). The main window makes every page through here, so it names no page class.
// GUI thread only.
#include <vector>

#include "brevik/pages/pagekind.h"

class PageRegistry
{
public:
    // A kind registered again under the same id replaces the earlier entry in its place.
    void Register(const PageKind &kind);
    // The kind of the id, or null when none is registered.
    const PageKind *Find(PageKindId id) const;
    // Every kind in the order of registration.
    const std::vector<PageKind> &GetKinds() const { return m_kinds; }

    // A new page of the kind under the parent with the kind's window id, translated title and
    // size; its tab is selected when selectTab is true. Null for a kind not registered.
    TorvaneChildFrame *Create(PageKindId id, wxAuiMDIParentFrame *parent, bool selectTab) const;
    // The same for a kind that need not be registered (null without a factory or a parent).
    static TorvaneChildFrame *CreatePage(const PageKind &kind, wxAuiMDIParentFrame *parent,
                                         bool selectTab);
    // Fills the page from the template; false when the kind takes no template.
    bool LoadTemplate(PageKindId id, TorvaneChildFrame *page, const wxString &path,
                      unsigned part = 0) const;

private:
    std::vector<PageKind> m_kinds;
};

// The program's registry.
PageRegistry &GetPageRegistry();
