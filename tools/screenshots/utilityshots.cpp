/*
 * Brings up utility windows and one settings page over a main window and hands each to the
 * caller's save callback under a fixed shot name. The public function runs four helpers in turn,
 * and each one creates or borrows its window, shows it, saves it and then puts it away. Results
 * are joined with &=, which does not short-circuit, so one failed shot turns the total false while
 * the later shots are still taken. Destroy() is used for windows made here, because wxWidgets
 * top-level windows are heap objects that delete themselves.
 */
#include "utilityshots.h"

#include <wx/notebook.h>

#include "brevik/mainframe/preferencesdialog.h"
#include "brevik/mainframe/profilewindow.h"
#include "brevik/mainframe/switcherdialog.h"
#include "brevik/mainframe/switcheritems.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/mainframe/unitformatsettingsframe.h"

namespace {

// The dialogs run modally for the user; here each is shown without a modal loop, so the tool
// can read it back and go on.
bool ShootPreferences(TorvaneFrame *frame,
                      const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *dialog = new PreferencesDialog(frame, 10000, _("Preferences"), wxDefaultPosition,
                                         wxSize(400, 300));
    dialog->Show();
    bool ok = true;
    const char *const names[] = {"preferences_logging", "preferences_playback",
                                 "preferences_settings", "preferences_telvar"};
    // The second bound keeps the index inside the four names should the notebook have more pages.
    // Names go with pages by position, so page 0 is saved as preferences_logging; reordering the
    // pages means reordering the names.
    for (size_t page = 0; page < dialog->GetNotebook()->GetPageCount() && page < 4; ++page) {
        dialog->GetNotebook()->SetSelection(page);
        ok &= save(dialog, names[page]);
    }
    dialog->Destroy();
    return ok;
}

bool ShootSwitcher(TorvaneFrame *frame,
                   const std::function<bool(wxWindow *, const std::string &)> &save)
{
    wxSwitcherItems items;
    frame->BuildSwitcherItems(items);
    auto *dialog = new wxSwitcherDialog(items, frame, wxID_ANY, _("Pane Switcher"));
    dialog->Show();
    const bool ok = save(dialog, "window_switcher");
    dialog->Destroy();
    return ok;
}

bool ShootProfileWindow(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save)
{
    // The main window's own profile window, through its toggle; a window of its own otherwise.
    auto *profile = dynamic_cast<ProfileWindow *>(frame->GetProfileWindow());
    // The cast gives null both when there is no window and when it is of another type. The flag
    // remembers who made the window, since only one made here may be destroyed at the end.
    const bool own = !profile;
    if (own)
        profile = new ProfileWindow(frame, 10246, _("Profile Window"));
    else if (!profile->IsShown())
        frame->ToggleProfileWindow();
    profile->Show();
    profile->CountFrame();
    const bool ok = save(profile, "profile_window");
    if (own)
        profile->Destroy();
    else
        frame->ToggleProfileWindow();
    return ok;
}

bool ShootUnitFormatPage(TorvaneFrame *frame,
                         const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *page = dynamic_cast<UnitFormatSettingsFrame *>(frame->GetUnitFormatSettingsFrame());
    const bool own = !page;
    if (own)
        page = new UnitFormatSettingsFrame(frame, 15500, _("Unit and Format Settings"),
                                           wxDefaultPosition, wxSize(400, 500));
    frame->ShowPage(page);
    // The page is shown inside the main window, so the whole frame is saved and not the page
    // alone.
    const bool ok = save(frame, "unit_format_settings_page");
    if (own)
        page->Destroy();
    return ok;
}

} // namespace

bool ShootUtilityWindows(TorvaneFrame *frame,
                         const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = ShootPreferences(frame, save);
    ok &= ShootSwitcher(frame, save);
    ok &= ShootProfileWindow(frame, save);
    ok &= ShootUnitFormatPage(frame, save);
    return ok;
}
