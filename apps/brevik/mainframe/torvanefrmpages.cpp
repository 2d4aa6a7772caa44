// The main window's page registry: the fixed pages in creation order and the pages added later,
// bringing a page to the front, closing one, and the notebook's own tab events.
#include <wx/aui/auibook.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>

#include "brevik/app/consolelog.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanechildframe.h"

namespace {

// Keeps two lists of pages, m_fixedPages and m_dynamicPages, while m_pages finds a fixed page by
// its slot. ShowPage and ClosePage move pages into and out of the notebook; closing ends a dynamic
// page but only puts a fixed one out of sight. RefreshPages updates the pages through RefreshPage,
// which lets a hidden page note what it missed, and CatchUpShownPages makes up for that after a
// tab change. DestroyPages and DeleteRemainingPages empty both lists and the slots.
constexpr uint32_t kPageArrayGrowBy = 32;
// IsStartPage takes slots 0 to 4 as the start pages, so these must stay the first five values of
// FixedPage.
constexpr uint32_t kStartPageCount = 5;

int FindTab(wxAuiNotebook *notebook, const wxWindow *page)
{
    for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
        if (notebook->GetPage(tab) == page)
            return static_cast<int>(tab);
    }
    return wxNOT_FOUND;
}

bool RemoveFromArray(PArray<TorvaneChildFrame *> &pages, TorvaneChildFrame *page)
{
    uint32_t index = 0;
    if (!pages.Find(page, &index))
        return false;
    pages.RemoveAt(index);
    return true;
}

} // namespace

// The slot gives access by name, while the list sets the order of notifications and holds a page
// once even if it is set again. Without a valid slot and a page, nothing changes.
void TorvaneFrame::SetFixedPage(FixedPage slot, TorvaneChildFrame *page)
{
    if (slot >= kFixedPageCount || !page)
        return;
    m_pages[slot] = page;
    if (!m_fixedPages.Find(page))
        m_fixedPages.Add(page);
}

TorvaneChildFrame *TorvaneFrame::GetFixedPage(FixedPage slot) const
{
    return slot < kFixedPageCount ? m_pages[slot] : nullptr;
}

bool TorvaneFrame::IsStartPage(const TorvaneChildFrame *page) const
{
    if (!page)
        return false;
    for (uint32_t slot = 0; slot < kStartPageCount; ++slot) {
        if (m_pages[slot] == page)
            return true;
    }
    return false;
}

// Fills the caller's array with fixed pages first, then dynamic ones, replacing what it held.
// Callers walk this copy, so a change to the member lists does not shift their indexes.
void TorvaneFrame::GetAllPages(PArray<TorvaneChildFrame *> &pages) const
{
    pages.RemoveAll();
    pages.SetGrowBy(kPageArrayGrowBy);
    pages.Append(m_fixedPages);
    pages.Append(m_dynamicPages);
}

void TorvaneFrame::GetDynamicPages(PArray<TorvaneChildFrame *> &pages) const
{
    pages.RemoveAll();
    pages.SetGrowBy(kPageArrayGrowBy);
    pages.Append(m_dynamicPages);
}

// Only records the page and marks the configuration as modified; no tab is made here. From then on
// ClosePage treats the page as dynamic, and the notifications reach it.
void TorvaneFrame::AddPage(TorvaneChildFrame *page)
{
    if (!page)
        return;
    m_dynamicPages.Add(page);
    GetConfigurationDocument().SetModified(true);
}

void TorvaneFrame::ShowPage(wxWindow *page)
{
    wxAuiNotebook *notebook = GetNotebook();
    if (!page || !notebook)
        return;
    int tab = FindTab(notebook, page);
    if (tab == wxNOT_FOUND) {
        auto *child = dynamic_cast<wxAuiMDIChildFrame *>(page);
        if (!child)
            return;
        // Added unselected, because the selection below serves old and new tabs alike. The second
        // search finds the index the notebook gave it.
        notebook->AddPage(child, child->GetTitle(), false);
        tab = FindTab(notebook, page);
    }
    // The cast below would turn wxNOT_FOUND, which is -1, into a huge index.
    if (tab == wxNOT_FOUND)
        return;
    notebook->SetSelection(static_cast<size_t>(tab));
    page->SetFocus();
    if (page == m_pages[kDataViewPage])
        ShowDataViewPrompt();
}

// Start pages are refused with a message, dynamic pages are closed for good, and other pages lose
// their tab but stay alive for a later ShowPage. The confirm flag matters only for dynamic pages.
void TorvaneFrame::ClosePage(TorvaneChildFrame *page, bool confirm)
{
    if (!page)
        return;
    if (IsStartPage(page)) {
        wxMessageBox(_("You cannot close this tab!"), _("Error"), wxOK | wxICON_ERROR | wxCENTRE,
                     this);
        return;
    }
    if (m_dynamicPages.Find(page)) {
        if (confirm &&
            wxMessageBox(_("This operation cannot be undone. Are you sure you want to close this "
                           "tab?"),
                         _("Confirm"), wxYES_NO | wxCENTRE, this) != wxYES) {
            return;
        }
        // Taken off the list first, so that code running during the close no longer finds the page
        // there.
        RemoveFromArray(m_dynamicPages, page);
        page->Close(true);
        GetConfigurationDocument().SetModified(true);
        return;
    }
    wxAuiNotebook *notebook = GetNotebook();
    const int tab = notebook ? FindTab(notebook, page) : wxNOT_FOUND;
    if (tab != wxNOT_FOUND) {
        if (notebook->GetSelection() == tab) {
            // The selection leaves the tab before it is removed: with tab 3 selected, tab 0 comes
            // to the front and then tab 3 goes. If tab 0 itself is closed, its right neighbour
            // becomes tab 0 and is selected afterwards.
            notebook->SetSelection(0);
            notebook->RemovePage(static_cast<size_t>(tab));
            if (tab == 0 && notebook->GetPageCount() > 0)
                notebook->SetSelection(0);
        } else {
            notebook->RemovePage(static_cast<size_t>(tab));
        }
    }
    page->Hide();
}

// Closes the dynamic pages without asking, from the head of the list until it is empty, and then
// brings the Diagnostics start page to the front.
void TorvaneFrame::CloseDynamicPages()
{
    while (!m_dynamicPages.IsEmpty()) {
        TorvaneChildFrame *page = m_dynamicPages[0];
        page->Hide();
        page->Close(true);
        m_dynamicPages.RemoveHead();
    }
    ShowPage(m_pages[kDiagnosticsStartPage]);
}

void TorvaneFrame::DestroyPages()
{
    // Lines logged while the pages go still reach standard output.
    SetConsoleLogView(&m_stdoutConsole);
    for (uint32_t index = 0; index < m_fixedPages.GetCount(); ++index) {
        TorvaneChildFrame *page = m_fixedPages[index];
        // Clears every slot that holds the page before it is destroyed, so GetFixedPage cannot
        // return it any more.
        for (TorvaneChildFrame *&slot : m_pages) {
            if (slot == page)
                slot = nullptr;
        }
        page->Destroy();
    }
    m_fixedPages.RemoveAll();
    while (!m_dynamicPages.IsEmpty()) {
        TorvaneChildFrame *page = m_dynamicPages[0];
        m_dynamicPages.RemoveHead();
        page->Destroy();
    }
    // A page opened on this window but never handed to it (no fixed slot, not added) is still a
    // tab; it would refuse the toolkit's closing of the tabs that follows, and the window would
    // stay alive, hidden, with the program running.
    wxAuiNotebook *notebook = GetNotebook();
    if (!notebook)
        return;
    // Runs from the last tab down, so a deletion does not shift the tabs still to come: three tabs
    // go as 2, 1, 0.
    for (size_t tab = notebook->GetPageCount(); tab > 0; --tab)
        notebook->DeletePage(tab - 1);
}

TorvaneChildFrame *TorvaneFrame::GetActivePage() const
{
    wxAuiNotebook *notebook = GetNotebook();
    if (!notebook)
        return nullptr;
    const int tab = notebook->GetSelection();
    if (tab == wxNOT_FOUND)
        return nullptr;
    return dynamic_cast<TorvaneChildFrame *>(notebook->GetPage(static_cast<size_t>(tab)));
}

// The notebook accepts a tab dropped from another notebook only if this event is explicitly
// allowed.
void TorvaneFrame::OnNotebookAllowDnd(wxAuiNotebookEvent &event)
{
    event.Allow();
}

void TorvaneFrame::OnNotebookPageClose(wxAuiNotebookEvent &event)
{
    // Vetoed before anything else, because the notebook would otherwise delete the page itself.
    // ClosePage decides instead, and a tab that is not a TorvaneChildFrame arrives there as null
    // and stays open.
    event.Veto();
    wxAuiNotebook *notebook = GetNotebook();
    const int tab = event.GetSelection();
    if (!notebook || tab == wxNOT_FOUND || static_cast<size_t>(tab) >= notebook->GetPageCount())
        return;
    ClosePage(dynamic_cast<TorvaneChildFrame *>(notebook->GetPage(static_cast<size_t>(tab))), true);
}

// Forgets all pages first and then deletes them on the spot, where DestroyPages uses Destroy.
void TorvaneFrame::DeleteRemainingPages()
{
    SetConsoleLogView(&m_stdoutConsole);
    m_fixedPages.RemoveAll();
    m_dynamicPages.RemoveAll();
    for (TorvaneChildFrame *&slot : m_pages)
        slot = nullptr;
    wxAuiNotebook *notebook = GetNotebook();
    if (!notebook)
        return;
    // A copy, because each deleted window removes itself from its parent's list of children.
    // Walking children instead of tabs also reaches pages that have no tab.
    const wxWindowList children = notebook->GetChildren();
    for (wxWindow *child : children) {
        if (dynamic_cast<wxAuiMDIChildFrame *>(child))
            delete child;
    }
}

void TorvaneFrame::ShowDiagnosticsStartPage()
{
    ShowPage(m_pages[kDiagnosticsStartPage]);
}

void TorvaneFrame::ShowConnectionSettingsPage()
{
    ShowPage(m_pages[kConnectionInfoPage]);
}

// OnPlay calls this too, so pages hear it before a log playback as well as for a capture.
void TorvaneFrame::NotifyPagesCaptureStarting()
{
    PArray<TorvaneChildFrame *> pages;
    GetAllPages(pages);
    for (uint32_t index = 0; index < pages.GetCount(); ++index)
        pages[index]->OnLogCaptureStarting();
}

void TorvaneFrame::RefreshPage(TorvaneChildFrame *page, int flag)
{
    // A page out of sight only gathers, drawing nothing, until it is shown (CatchUpShownPages).
    if (!page->IsPageShown() && !page->RefreshesWhileHidden()) {
        page->GatherWhileHidden();
        page->NoteMissedRefresh(flag);
        return;
    }
    // The full refresh below covers whatever was missed, so the returned flag is not used.
    page->TakeMissedRefresh();
    page->UpdateValues();
    page->RefreshDisplay(flag);
}

void TorvaneFrame::CatchUpShownPages()
{
    PArray<TorvaneChildFrame *> pages;
    GetAllPages(pages);
    for (uint32_t index = 0; index < pages.GetCount(); ++index) {
        TorvaneChildFrame *page = pages[index];
        if (!page->IsPageShown())
            continue;
        // A negative flag means that nothing was missed.
        const int flag = page->TakeMissedRefresh();
        if (flag >= 0)
            page->CatchUp(flag);
    }
}

void TorvaneFrame::OnNotebookPageChanged(wxAuiNotebookEvent &event)
{
    event.Skip();
    // Once the notebook has shown the page.
    CallAfter([this] { CatchUpShownPages(); });
}

// Updates the panel and slider first, then the data view, then the other pages in list order. With
// an empty data view slot the loop leaves no page out.
void TorvaneFrame::RefreshPages(int flag)
{
    if (m_dataControlPanel)
        m_dataControlPanel->UpdateFramePosition();
    UpdatePlaybackSlider();
    PArray<TorvaneChildFrame *> pages;
    GetAllPages(pages);
    // The data view first, as it always came first.
    TorvaneChildFrame *dataView = m_pages[kDataViewPage];
    if (dataView)
        RefreshPage(dataView, flag);
    for (uint32_t index = 0; index < pages.GetCount(); ++index) {
        if (pages[index] != dataView)
            RefreshPage(pages[index], flag);
    }
    CountProfileFrame();
    // The repaints the pages asked for run together when the event loop comes to them, not here:
    // a repaint on the spot for every frame keeps the window from answering its input.
}
