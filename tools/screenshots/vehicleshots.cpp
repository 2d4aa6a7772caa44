/*
 * Shows two vehicle dialogs one after the other without their modal loops, pumps events by hand so
 * that they fill and paint, and passes each to the save callback. Each dialog lives on the stack
 * in a block of its own, so the first is gone before the second is built. The fleet database gets
 * a sample vehicle before the manager dialog is created over it.
 */
#include "vehicleshots.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/combobox.h>

#include "base/core/parray.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/vehicles/vehiclemanagerdialog.h"
#include "brevik/vehicles/vehiclesettingsdialog.h"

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

// Runs the events until the worker's answers filled the box, or a few seconds passed.
void WaitForEntries(wxComboBox *box)
{
    // The steady clock does not jump when the system time is changed. Running out of time is not
    // reported: the box may still be empty on return, and the caller takes its shot anyway.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (box->GetCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        // The short sleep keeps the loop from using a whole processor core while it waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

bool ShootVehicleDialogs(TorvaneFrame *frame,
                         const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    {
        VehicleSettingsDialog settings(frame, 10294, _("Vehicle Settings"), wxDefaultPosition,
                                       wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxCLIP_CHILDREN);
        settings.SetText(VehicleSettingsDialog::kYear, wxS("2004"));
        settings.Show();
        // The year is set before this wait, and the make box is the one watched, so the shot is
        // held back until that list has entries.
        WaitForEntries(settings.GetBox(VehicleSettingsDialog::kMake));
        Paint(&settings);
        ok &= save(&settings, "vehicle_settings");
        settings.Hide();
    }
    {
        // The screenshot home starts without vehicles; one shows what a row looks like.
        FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
        PArrayUint32 keys;
        // A sample is added only when the keys were read and there are none; a failed read adds
        // nothing.
        if (fleet.GetVehicleKeys(keys) == kFleetDbSuccess && keys.GetCount() == 0) {
            uint32_t key = 0;
            if (fleet.AddVehicle(key, u"", 1, u"2004", u"Buick", u"Century", u"Gasoline") ==
                kFleetDbSuccess)
                fleet.SetOwnerName(key, u"Sample Owner");
        }
        VehicleManagerDialog manager(frame, 10345, _("Vehicle Manager"), wxDefaultPosition,
                                     wxSize(400, 300), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
                                     &frame->GetVehicleManager());
        manager.Show();
        Paint(&manager);
        ok &= save(&manager, "vehicle_manager");
        manager.Hide();
    }
    return ok;
}
