#include "commondialogshots.h"

#include <wx/textctrl.h>

#include "brevik/mainframe/aboutdialog.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/enterpassworddialog.h"

bool ShootCommonDialogs(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    // Shown without a modal loop, so the tool keeps running while the shot is
    // taken.
    auto *about = new AboutDialog(frame);
    about->Show();
    ok &= save(about, "about_dialog");
    about->Destroy();

    auto *password = new EnterPasswordDialog(frame);
    password->GetPasswordControl()->ChangeValue(wxS("password"));
    password->Show();
    ok &= save(password, "enter_password_dialog");
    password->Destroy();
    return ok;
}
