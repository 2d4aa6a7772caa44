#include "connectionshots.h"

#include <wx/app.h>

#include "brevik/diagnostics/connectionmessagedialog.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/vehicles/wrongvindialog.h"

namespace {

// Lets the toolkit paint a dialog shown without its modal loop.
void Paint(wxWindow *window)
{
    window->Update();
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

} // namespace

bool ShootConnectionDialogs(TorvaneFrame *frame,
                            const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    {
        WrongVinDialog wrongVin(true, frame, 10295, _("Wrong VIN"), wxDefaultPosition,
                                wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU);
        wrongVin.Show();
        Paint(&wrongVin);
        ok &= save(&wrongVin, "wrong_vin");
        wrongVin.Hide();
    }
    {
        ConnectionMessageDialog message(frame, 10056, _("Connected"), wxDefaultPosition,
                                        wxSize(400, 300),
                                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
        message.Show();
        Paint(&message);
        ok &= save(&message, "connection_message");
        message.Hide();
    }
    return ok;
}
