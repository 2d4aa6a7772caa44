/*
 * Saves pictures of the connection dialogs and the connection page. Each dialog is built on the
 * stack, shown without a modal loop, painted, saved and hidden. The page is saved as it stands
 * and, if no real connection exists, once more with the global connection state set for the
 * picture. That state is shared with the worker thread, so it is changed and put back under the
 * worker's lock.
 */
#include "connectionshots.h"

#include <wx/app.h>

#include "base/core/pscopedlock.h"
#include "brevik/app/obd2thread.h"
#include "brevik/diagnostics/connectdialog.h"
#include "brevik/diagnostics/connectioninfoframe.h"
#include "brevik/diagnostics/connectionmessagedialog.h"
#include "brevik/diagnostics/connectionrequireddialog.h"
#include "brevik/diagnostics/connectpromptdialog.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/vehicles/wrongvindialog.h"

namespace {

// Lets the toolkit paint a dialog shown without its modal loop.
void Paint(wxWindow *window)
{
    window->Update();
    // Handling one event can queue others, so a single pass may leave the window half drawn.
    // Yield(true) returns quietly if a yield is already running.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

} // namespace

bool ShootConnectionDialogs(TorvaneFrame *frame,
                            const std::function<bool(wxWindow *, const std::string &)> &save)
{
    // Results are joined with &=, which always evaluates its right side, so a failed shot does not
    // stop the later ones.
    bool ok = true;
    {
        WrongVinDialog wrongVin(true, frame, 10295, _("Wrong VIN"), wxDefaultPosition,
                                wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU);
        wrongVin.SetVins(wxS("1FTFW1ET5DFC10312"), wxS("2HGFG12878H512095"));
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
    {
        // The connect dialog, the two connection prompts and the connection page, first as
        // the user finds it and then while a connection (shown, not opened) lasts.
        ConnectDialog connect(frame, wxID_ANY, _("Connect..."));
        connect.Show();
        Paint(&connect);
        ok &= save(&connect, "connect_dialog");
        connect.Hide();
        ConnectionRequiredDialog required(frame, 10391, _("Connection Required"),
                                          wxDefaultPosition, wxSize(400, 300),
                                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX |
                                              wxTAB_TRAVERSAL);
        required.Show();
        Paint(&required);
        ok &= save(&required, "connection_required");
        required.Hide();
        ConnectPromptDialog prompt(frame, 10386, _("Vehicle Connection"), wxDefaultPosition,
                                   wxSize(400, 300),
                                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
        prompt.Show();
        Paint(&prompt);
        ok &= save(&prompt, "connect_prompt");
        prompt.Hide();

        auto *page = new ConnectionInfoFrame(frame, 14000, _("OBD-II Settings"));
        page->OnVehicleChanged();
        Paint(frame);
        ok &= save(frame, "connection_page");
        // With a real connection the second page shot is skipped and the result is not affected;
        // its state must not be overwritten by the made-up one.
        if (!IsObdiiConnected()) {
            // The connection is only shown: the worker waits on its lock meanwhile, so it never
            // sees the borrowed state and closes nothing.
            PScopedLock hold(GetObdiiWorkerLock());
            // The state and port name are set before the page is notified, and below they are
            // reset before the page hears of the disconnection.
            SetObdiiConnected(1);
            SetConnectedPortName(u"/dev/pts/0");
            page->OnObdiiConnected();
            // The lamps say what the page says.
            TorvaneStatusBar *bar = frame->GetTorvaneStatusBar();
            if (bar) {
                bar->SetViruRaraConnected(true);
                bar->SetVehicleConnected(true);
            }
            Paint(frame);
            ok &= save(frame, "connection_page_connected");
            if (bar) {
                bar->SetViruRaraConnected(false);
                bar->SetVehicleConnected(false);
            }
            // Must happen before the block ends and releases the lock, or the worker could see a
            // connection that was never opened.
            SetObdiiConnected(0);
            SetConnectedPortName(u"");
            page->OnObdiiDisconnected();
        }
        // The page was made with new, so unlike the dialogs it does not go away with its scope.
        page->Destroy();
    }
    return ok;
}
