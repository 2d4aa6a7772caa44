/*
 * Fills a sample vehicle if none is selected, then brings three fixed pages of the main window to
 * the front and saves each one twice, as loaded and after a change. For each page the order is
 * show, refresh, paint, save, change, paint, save; without the paint steps a shot could be read
 * before the window has drawn its new content. A page that is absent or of another type makes the
 * result false, but the remaining pages are still visited.
 */
#include "vehiclepageshots.h"

#include <wx/app.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "base/core/parray.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/vehicles/ownerinfoframe.h"
#include "brevik/vehicles/vehicleinfoframe.h"
#include "brevik/vehicles/vehiclesettingsframe.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"

namespace {

// Lets the toolkit lay out and paint the page brought to the front.
void Paint(wxWindow *window)
{
    window->Layout();
    window->Update();
    // Several rounds, because handling one event can queue another, and idle handlers can ask for
    // a further repaint.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

// A change as typing makes it: the text, then its change event.
void Type(wxWindow *control, const wxString &text)
{
    // ChangeValue() sets the text of a wxTextCtrl without sending an event, so the event is built
    // and sent by hand below. A control of neither type keeps its text but still gets the event.
    if (auto *spin = dynamic_cast<wxSpinCtrl *>(control))
        spin->SetValue(text);
    else if (auto *field = dynamic_cast<wxTextCtrl *>(control))
        field->ChangeValue(text);
    wxCommandEvent changed(wxEVT_TEXT, control->GetId());
    changed.SetEventObject(control);
    changed.SetString(text);
    control->GetEventHandler()->ProcessEvent(changed);
}

// The screenshot home starts without vehicles; a described one is selected for the pages.
void SelectSampleVehicle(VehicleManager &manager)
{
    FleetDatabase &fleet = manager.GetFleetDatabase();
    // A selected vehicle that exists is left as it is, and none of the sample details are written.
    if (fleet.VehicleExists(manager.GetSelectedVehicleKey()) == kFleetDbSuccess)
        return;
    PArrayUint32 keys;
    uint32_t key = 0;
    // A stored vehicle is preferred over adding one, so a repeated run does not pile up samples.
    // Either way the setters below write to the chosen key, so a stored vehicle takes the sample
    // details too.
    if (fleet.GetVehicleKeys(keys) == kFleetDbSuccess && keys.GetCount() > 0)
        key = keys[0];
    else if (fleet.AddVehicle(key, u"", 1, u"2004", u"Buick", u"Century", u"Gasoline") !=
             kFleetDbSuccess)
        return;
    fleet.SetVin(key, u"1G4WS52M5AB123456");
    fleet.SetWeightPounds(key, 3000);
    fleet.SetEngine(key, u"3.1 V6");
    fleet.SetVehicleNotes(key, u"Tow bar\nRoof rack");
    fleet.SetOwnerName(key, u"Sample Owner");
    fleet.SetOwnerAddress(key, u"1 Sample Road\nSample Town");
    fleet.SetOwnerEmail(key, u"owner@example.org");
    manager.SelectVehicle(key);
}

// The fuel type chosen in the grid, stored at once and reloaded at the next idle time.
void ChooseFuelType(VehicleSettingsFrame *page)
{
    wxGrid *grid = page->GetSettingsPanel()->GetGrid();
    // Column 0 holds the row's label and column 1 its value. The search starts at row 1, and if no
    // label matches, the grid stays unchanged.
    for (int row = 1; row < grid->GetNumberRows(); ++row) {
        if (grid->GetCellValue(row, 0) == wxS("Fuel type")) {
            grid->SetCellValue(row, 1, wxS("Diesel"));
            return;
        }
    }
}

} // namespace

bool ShootVehiclePages(TorvaneFrame *frame,
                       const std::function<bool(wxWindow *, const std::string &)> &save)
{
    SelectSampleVehicle(frame->GetVehicleManager());
    bool ok = true;
    if (auto *info = dynamic_cast<VehicleInfoFrame *>(frame->GetFixedPage(TorvaneFrame::kVehicleInfoPage))) {
        frame->ShowPage(info);
        info->RefreshVehicleInfo();
        Paint(frame);
        ok &= save(frame, "vehicle_info_page");
        Type(info->GetKilogramsControl(), wxS("1400"));
        Paint(frame);
        ok &= save(frame, "vehicle_info_page_changed");
        info->RefreshVehicleInfo();
    } else {
        ok = false;
    }
    if (auto *owner = dynamic_cast<OwnerInfoFrame *>(frame->GetFixedPage(TorvaneFrame::kOwnerInfoPage))) {
        frame->ShowPage(owner);
        owner->RefreshOwnerInfo();
        Paint(frame);
        ok &= save(frame, "owner_info_page");
        Type(owner->GetField(OwnerInfoFrame::kPhoneId), wxS("555-0100"));
        Paint(frame);
        ok &= save(frame, "owner_info_page_changed");
        owner->RefreshOwnerInfo();
    } else {
        ok = false;
    }
    if (auto *settings = dynamic_cast<VehicleSettingsFrame *>(
            frame->GetFixedPage(TorvaneFrame::kVehicleSettingsPage))) {
        frame->ShowPage(settings);
        settings->RefreshVehicleSettings();
        Paint(frame);
        ok &= save(frame, "vehicle_settings_page");
        // A value stored from the grid: the page after its reload.
        ChooseFuelType(settings);
        // The reload waits for idle time, and Paint() runs the idle handlers, so this call is what
        // brings the stored value onto the page before the shot.
        Paint(frame);
        ok &= save(frame, "vehicle_settings_page_changed");
    } else {
        ok = false;
    }
    return ok;
}
