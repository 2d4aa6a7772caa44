// The main window's window switcher, profile window and preferences commands.
#include <wx/app.h>
#include <wx/aui/auibook.h>

#include <set>

#include "brevik/mainframe/preferencesdialog.h"
#include "brevik/mainframe/profilewindow.h"
#include "brevik/mainframe/switcherdialog.h"
#include "brevik/mainframe/switcheritems.h"
#include "brevik/mainframe/torvanefrm.h"

namespace {

constexpr int kSwitcherRowCount = 12;
constexpr wxWindowID kPreferencesDialogId = 10000;
const wxSize kPreferencesDialogSize(400, 300);

} // namespace

// Fills the list from scratch, so a reused object keeps no old entries: one heading, then the
// pages of the notebooks docked in the AUI manager, in pane order.
void TorvaneFrame::BuildSwitcherItems(wxSwitcherItems &items)
{
    items.Clear();
    items.SetRowCount(kSwitcherRowCount);
    items.AddGroupHeading(_("Tab Windows"), wxS("pages"), 0, wxNullBitmap).BreakColumn();

    std::set<wxAuiNotebook *> listed;
    const wxAuiPaneInfoArray &panes = m_auiManager.GetAllPanes();
    for (size_t pane = 0; pane < panes.GetCount(); ++pane) {
        auto *notebook = dynamic_cast<wxAuiNotebook *>(panes[pane].window);
        // A pane that holds no notebook gives null here, and a notebook already met fails the
        // insert, so its pages are not listed twice.
        if (!notebook || !listed.insert(notebook).second)
            continue;
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            const wxString title = notebook->GetPageText(page);
            // The id is the page's index within its own notebook and can repeat: notebooks of 3
            // and 2 pages give 0, 1, 2, 0, 1. The window set below is what identifies the page.
            items.AddItem(title, title, static_cast<int>(page), notebook->GetPageBitmap(page))
                .SetWindow(notebook->GetPage(page));
        }
    }

    // Opens on the entry after the focused page, so one Ctrl+Tab switches to the next page.
    const int focused = items.FindFocusedItem();
    // With focus on item 2 of 5, item 3 is preselected; with no focused item (-1) the selection is
    // left alone.
    if (focused != -1)
        items.SetSelection(focused + 1 >= items.GetItemCount() ? 0 : focused + 1);
}

void TorvaneFrame::ShowWindowSwitcher()
{
    wxSwitcherItems items;
    BuildSwitcherItems(items);
    wxSwitcherDialog dialog(items, wxTheApp->GetTopWindow(), wxID_ANY, _("Pane Switcher"),
                            wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    const int result = dialog.ShowModal();
    const int selection = dialog.GetSelection();
    // The range check must come before GetItem below; a cancelled dialog leaves the focus where it
    // was.
    if (result != wxID_OK || selection < 0 || selection >= items.GetItemCount())
        return;
    // The heading, or a page gone meanwhile, has no window to bring forward.
    wxWindow *window = items.GetItem(selection).GetWindow();
    if (!window)
        return;
    // The page's position is asked of its notebook again, not taken from the item's id, which
    // dates from when the list was built.
    if (auto *notebook = dynamic_cast<wxAuiNotebook *>(window->GetParent())) {
        const int page = notebook->GetPageIndex(window);
        if (page != wxNOT_FOUND)
            notebook->SetSelection(static_cast<size_t>(page));
    }
    // Comes after the page is selected, so that the focus goes to a page already in front.
    window->SetFocus();
}

void TorvaneFrame::ToggleProfileWindow()
{
    if (!m_profileWindow)
        return;
    m_profileWindow->Show(!m_profileWindow->IsShown());
}

void TorvaneFrame::CountProfileFrame()
{
    // The cast gives null both for a missing window and for one of another type; the frame then
    // goes uncounted.
    if (auto *profile = dynamic_cast<ProfileWindow *>(m_profileWindow))
        profile->CountFrame();
}

void TorvaneFrame::ShowPreferences()
{
    PreferencesDialog dialog(this, kPreferencesDialogId, _("Preferences"), wxDefaultPosition,
                             kPreferencesDialogSize, wxDEFAULT_DIALOG_STYLE);
    dialog.ShowModal();
}

void TorvaneFrame::OnSwitchWindow(wxCommandEvent &)
{
    ShowWindowSwitcher();
}

void TorvaneFrame::OnProfileWindow(wxCommandEvent &)
{
    ToggleProfileWindow();
}

void TorvaneFrame::OnUpdateProfileWindow(wxUpdateUIEvent &event)
{
    // Read from the window itself, so the check mark stays right however the window was shown or
    // hidden.
    event.Check(m_profileWindow && m_profileWindow->IsShown());
}

void TorvaneFrame::OnPreferences(wxCommandEvent &)
{
    ShowPreferences();
}
