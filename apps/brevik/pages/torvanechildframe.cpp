/*
 * Carries a page through its life as a notebook tab: creation, close requests, destruction, idle
 * passes and the test for being on screen. A close that can be vetoed goes from OnClose to the
 * main window's ClosePage, while a forced one is left to the toolkit.
 */
#include "brevik/pages/torvanechildframe.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>

#include <tinyxml.h>

#include "brevik/app/capturedframemailbox.h"
#include "brevik/pages/pagehost.h"

wxIMPLEMENT_ABSTRACT_CLASS(TorvaneChildFrame, wxAuiMDIChildFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(TorvaneChildFrame, wxAuiMDIChildFrame)
    EVT_CLOSE(TorvaneChildFrame::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

TorvaneChildFrame::~TorvaneChildFrame()
{
    SetWantsEveryFrame(false);
}

void TorvaneChildFrame::SetWantsEveryFrame(bool wants)
{
    // Repeated calls with the same value stop here, so each AddEveryFrameTaker is matched by at
    // most one RemoveEveryFrameTaker, even when the destructor calls this again.
    if (wants == m_wantsEveryFrame)
        return;
    m_wantsEveryFrame = wants;
    if (wants)
        GetCapturedFrameMailbox().AddEveryFrameTaker();
    else
        GetCapturedFrameMailbox().RemoveEveryFrameTaker();
}

bool TorvaneChildFrame::Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                               const wxPoint &position, const wxSize &size, long style)
{
    // The toolkit adds the tab and selects it unless the style holds wxMINIMIZE; its result
    // says nothing the caller could act on.
    wxAuiMDIChildFrame::Create(parent, id, title, position, size, style, wxS("frame"));
    Centre(wxBOTH);
    // The tab gets its size here, before the page builds its controls; lay them out once the
    // page is complete (a pending call dies with the window).
    CallAfter([this] { Layout(); });
    return true;
}

std::unique_ptr<TiXmlElement> TorvaneChildFrame::WriteWorkspaceData()
{
    return nullptr;
}

void TorvaneChildFrame::OnClose(wxCloseEvent &event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    // Vetoed before ClosePage decides, so the page stays open when the main window is no PageHost.
    event.Veto();
    if (auto *frame = dynamic_cast<PageHost *>(GetMDIParentFrame()))
        frame->ClosePage(this, true);
}

bool TorvaneChildFrame::Destroy()
{
    wxAuiMDIParentFrame *parent = GetMDIParentFrame();
    wxAuiNotebook *notebook = parent ? parent->GetNotebook() : nullptr;
    if (notebook && notebook->GetPageIndex(this) != wxNOT_FOUND)
        return wxAuiMDIChildFrame::Destroy();
    Hide();
    // A second Destroy before the next idle time must not list the page twice.
    if (!wxPendingDelete.Member(this))
        wxPendingDelete.Append(this);
    return true;
}

bool TorvaneChildFrame::SendIdleEvents(wxIdleEvent &event)
{
    if (IsShown()) {
        m_hiddenPassTaken = false;
        return wxAuiMDIChildFrame::SendIdleEvents(event);
    }
    const wxWindow *focus = wxWindow::FindFocus();
    // Hidden with the focus on A, the page takes one pass and refuses the next ones; when the
    // focus moves to B it takes one more. Being shown resets this.
    if (m_hiddenPassTaken && focus == m_focusAtHiddenPass)
        return false;
    m_hiddenPassTaken = true;
    m_focusAtHiddenPass = focus;
    return wxAuiMDIChildFrame::SendIdleEvents(event);
}

bool TorvaneChildFrame::IsPageShown() const
{
    wxAuiMDIParentFrame *parent = GetMDIParentFrame();
    wxAuiNotebook *notebook = parent ? parent->GetNotebook() : nullptr;
    if (!notebook || parent->IsIconized())
        return false;
    wxAuiTabCtrl *tabs = nullptr;
    int index = wxNOT_FOUND;
    // FindTab gives the index within the tab control of the page's own pane, so it is compared
    // with that control's active page and not with the notebook's selection.
    if (!notebook->FindTab(const_cast<TorvaneChildFrame *>(this), &tabs, &index) || !tabs)
        return false;
    return tabs->GetActivePage() == index;
}
