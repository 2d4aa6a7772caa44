/*
 * Keeps the page kinds in a vector and makes or fills pages through the function pointers they
 * carry. Create and LoadTemplate look the kind up with Find and answer a missing one with null or
 * false. Create leaves the making itself to CreatePage, which works without an entry.
 */
#include "brevik/pages/pageregistry.h"

#include <algorithm>

#include <wx/intl.h>

#include "brevik/pages/torvanechildframe.h"

void PageRegistry::Register(const PageKind &kind)
{
    auto same = std::find_if(m_kinds.begin(), m_kinds.end(),
                             [&](const PageKind &entry) { return entry.id == kind.id; });
    if (same != m_kinds.end()) {
        *same = kind;
        return;
    }
    // Growing the vector may move its entries, so a pointer from Find must not be kept across the
    // registration of a new id.
    m_kinds.push_back(kind);
}

const PageKind *PageRegistry::Find(PageKindId id) const
{
    for (const PageKind &kind : m_kinds) {
        if (kind.id == id)
            return &kind;
    }
    return nullptr;
}

TorvaneChildFrame *PageRegistry::Create(PageKindId id, wxAuiMDIParentFrame *parent,
                                        bool selectTab) const
{
    const PageKind *kind = Find(id);
    return kind ? CreatePage(*kind, parent, selectTab) : nullptr;
}

TorvaneChildFrame *PageRegistry::CreatePage(const PageKind &kind, wxAuiMDIParentFrame *parent,
                                            bool selectTab)
{
    if (!kind.create || !parent)
        return nullptr;
    // A page's tab is added without being selected when its style holds wxMINIMIZE.
    const long style = selectTab ? wxDEFAULT_FRAME_STYLE : wxDEFAULT_FRAME_STYLE | wxMINIMIZE;
    return kind.create(parent, kind.windowId, wxGetTranslation(kind.title), kind.size, style);
}

bool PageRegistry::LoadTemplate(PageKindId id, TorvaneChildFrame *page, const wxString &path,
                                unsigned part) const
{
    const PageKind *kind = Find(id);
    if (!kind || !kind->loadTemplate || !page)
        return false;
    // The loader returns nothing, so the true below tells that it ran, not that the template was
    // good.
    kind->loadTemplate(page, path, part);
    return true;
}

PageRegistry &GetPageRegistry()
{
    static PageRegistry registry;
    return registry;
}
