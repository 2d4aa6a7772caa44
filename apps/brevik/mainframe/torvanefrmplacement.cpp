// Where the main window sits: its placement is stored at exit and restored at start-up, and the
// full-screen mode that the placement may ask for.
#include <wx/aui/auibar.h>
#include <wx/display.h>

#include "brevik/app/torvaneapp.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/torvanefrm.h"

namespace {

// A restored window smaller than this could not be used; it gets its best size instead.
constexpr int kMinimumUsableWidth = 200;
constexpr int kMinimumUsableHeight = 150;
// How much of the title bar must lie on some display for the window to be reachable.
constexpr int kVisibleStrip = 50;

constexpr long kFullScreenStyle = wxFULLSCREEN_NOMENUBAR | wxFULLSCREEN_NOTOOLBAR |
                                  wxFULLSCREEN_NOSTATUSBAR | wxFULLSCREEN_NOBORDER |
                                  wxFULLSCREEN_NOCAPTION;

bool ReachableOnSomeDisplay(const wxRect &rect)
{
    const wxRect titleStrip(rect.x, rect.y, rect.width, std::min(rect.height, kVisibleStrip));
    for (unsigned index = 0; index < wxDisplay::GetCount(); ++index) {
        const wxRect overlap = wxDisplay(index).GetClientArea().Intersect(titleStrip);
        if (overlap.width >= kVisibleStrip && overlap.height > 0)
            return true;
    }
    return false;
}

GlobalSettings *Settings()
{
    TorvaneApp *app = GetApp();
    return app ? &app->GetSettings() : nullptr;
}

} // namespace

void TorvaneFrame::SaveWindowPlacement()
{
    GlobalSettings *settings = Settings();
    if (!settings || IsIconized())
        return;
    MainFrameRect rect;
    const wxRect current = GetRect();
    rect.x = current.x;
    rect.y = current.y;
    rect.width = current.width;
    rect.height = current.height;
    settings->SetMainFrameWindow(rect, IsMaximized(), IsFullScreen());
}

void TorvaneFrame::RestoreWindowPlacement(bool fullScreenPass)
{
    GlobalSettings *settings = Settings();
    if (!settings)
        return;
    // Nothing stored reads as -1 throughout.
    MainFrameRect stored{-1, -1, -1, -1};
    bool maximized = false;
    bool fullScreen = false;
    settings->GetMainFrameWindow(stored, maximized, fullScreen);

    if (!fullScreenPass) {
        // A first start (or a placement that stored no size) opens at two thirds of the work
        // area, centred, also under a maximise the desktop does not carry out; un-maximised it
        // comes back to that size.
        const bool sizeStored = stored.width > 0 || stored.height > 0;
        if (!sizeStored)
            ApplyFirstStartRect();
        if (maximized) {
            if (!IsMaximized())
                Maximize(true);
        } else if (sizeStored) {
            ApplyStoredRect(stored);
        }
    } else if (fullScreen) {
        wxCommandEvent toggle(wxEVT_MENU, kFullScreenId);
        OnFullScreen(toggle);
    }
    SendSizeEvent();
}

void TorvaneFrame::ApplyFirstStartRect()
{
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index))
                            .GetClientArea();
    const wxSize size(area.width * 2 / 3, area.height * 2 / 3);
    SetSize(wxRect(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2,
                   size.x, size.y));
}

void TorvaneFrame::ApplyStoredRect(const MainFrameRect &stored)
{
    const wxRect current = GetRect();
    const wxSize best = GetBestSize();
    wxRect rect(stored.x == -1 ? current.x : stored.x, stored.y == -1 ? current.y : stored.y,
                stored.width == -1 ? best.x : stored.width,
                stored.height == -1 ? best.y : stored.height);
    // A stored size too small to use, or a place no display shows any more (a monitor that was
    // unplugged), would leave the window lost: it comes back at a usable size, centred.
    const bool tooSmall = rect.width < kMinimumUsableWidth || rect.height < kMinimumUsableHeight;
    if (tooSmall)
        rect.SetSize(wxSize(std::max(rect.width, std::max(best.x, kMinimumUsableWidth)),
                            std::max(rect.height, std::max(best.y, kMinimumUsableHeight))));
    if (tooSmall || !ReachableOnSomeDisplay(rect)) {
        SetSize(rect.GetSize());
        Centre(wxBOTH);
        return;
    }
    SetSize(rect);
}

void TorvaneFrame::OnFullScreen(wxCommandEvent &)
{
    wxAuiPaneInfo &toolBarPane = m_auiManager.GetPane(m_toolBar);
    wxAuiPaneInfo &panelPane = m_auiManager.GetPane(m_dataControlPanel);
    wxAuiPaneInfo &fullScreenPane = m_auiManager.GetPane(m_fullScreenToolBar);
    if (IsFullScreen()) {
        ShowFullScreen(false, kFullScreenStyle);
        if (toolBarPane.IsOk())
            toolBarPane.Show();
        if (panelPane.IsOk())
            panelPane.Show();
        if (fullScreenPane.IsOk())
            fullScreenPane.Hide();
    } else {
        ShowFullScreen(true, kFullScreenStyle);
        if (toolBarPane.IsOk())
            toolBarPane.Hide();
        // The panel's dock is rebuilt from the pane's best size when it is shown again, and the
        // frame may still have its full-screen size at that moment, so the panel would come
        // back taller than it was. Its present size is what it must come back with.
        if (panelPane.IsOk())
            panelPane.BestSize(m_dataControlPanel->GetSize()).Hide();
        m_auiManager.Update();
        if (fullScreenPane.IsOk()) {
            const int displayWidth = wxDisplay(this).GetGeometry().GetWidth();
            fullScreenPane.BestSize(displayWidth, m_fullScreenToolBar->GetSize().GetHeight())
                .Show();
        }
    }
    m_auiManager.Update();
    // Its slider and label were left alone while the tool bar was hidden.
    UpdatePlaybackSlider();
}

void TorvaneFrame::OnUpdateFullScreen(wxUpdateUIEvent &event)
{
    event.Check(IsFullScreen());
}
