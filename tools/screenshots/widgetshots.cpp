#include "widgetshots.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdio>

#include "base/core/parray.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"
#include "fleetdb/fleetdatabase.h"
#include "pwidgets/search/pwsearchcontrol.h"
#include "pwidgets/search/pwsearchctrlpopup.h"
#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"

namespace {

// Lets the toolkit map and paint what was just shown, the popup's own frame included.
void Paint(wxWindow *window)
{
    window->Update();
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

wxArrayString Texts(std::initializer_list<const char *> texts)
{
    wxArrayString out;
    for (const char *text : texts)
        out.Add(text);
    return out;
}

// The frame with the popup over it: the popup is a window of its own, which a window shot of the
// frame (raising it) would cover, so the joint area is read back as the screen shows it. The
// popup is not raised: without a window manager that moves the keyboard away from the field,
// which closes its list.
bool SaveWithPopup(wxFrame *host, PWSearchControl *control, const std::string &name,
                   const std::function<bool(const wxRect &, const std::string &)> &saveArea)
{
    PWSearchControlPopup *popup = control->GetPopup();
    Paint(host);
    Paint(popup);
    if (!popup->IsShown()) {
        std::printf("FAILED %s: the popup is not shown\n", name.c_str());
        return false;
    }
    return saveArea(host->GetScreenRect().Union(popup->GetScreenRect()), name);
}

bool ShootSearchControl(TorvaneFrame *frame,
                        const std::function<bool(const wxRect &, const std::string &)> &saveArea)
{
    // The control sits at the top of a tall frame, so the list it opens below itself lies inside
    // the frame's shot.
    auto *host = new wxFrame(frame, wxID_ANY, _("Select Parameter"), wxPoint(120, 80),
                             wxSize(440, 300));
    auto *panel = new wxPanel(host);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    auto *control = new PWSearchControl(panel, 10502);
    sizer->Add(control, 0, wxEXPAND | wxALL, 10);
    sizer->AddStretchSpacer();
    panel->SetSizer(sizer);
    host->Show();
    host->Layout();
    Paint(host);
    control->SetSearchItems(Texts({"Engine RPM", "Engine RPM limit", "Engine idle RPM",
                                   "Vehicle speed", "Engine coolant temperature",
                                   "Fuel & air <commanded>", "Engine RPM & load"}),
                            Texts({"SAE.RPM", "X.RPM_LIM", "X.IDLE_RPM", "SAE.VSS", "SAE.ECT",
                                   "X.FA", "X.RPM_LOAD"}));
    control->SetNotFoundText(_("(no PID found)"));
    // Clicked into first, as a user does before typing: without a window manager the keyboard
    // follows the pointer, and a field the keyboard left closes its list.
    wxUIActionSimulator user;
    user.MouseMove(control->GetScreenRect().GetPosition() + wxPoint(20, control->GetSize().y / 2));
    user.MouseClick();
    Paint(host);
    control->SetValue("engine rpm");
    Paint(host);
    Paint(control->GetPopup());
    bool ok = SaveWithPopup(host, control, "search_control_popup", saveArea);
    control->SetValue("xyzzy");
    Paint(control->GetPopup());
    ok &= SaveWithPopup(host, control, "search_control_no_match", saveArea);
    host->Destroy();
    return ok;
}

bool ShootVehicleSettingsPanel(TorvaneFrame *frame,
                               const std::function<bool(wxWindow *, const std::string &)> &save)
{
    FleetDatabase &fleet = frame->GetVehicleManager().GetFleetDatabase();
    PArrayUint32 keys;
    uint32_t key = 0;
    if (fleet.GetVehicleKeys(keys) == kFleetDbSuccess && keys.GetCount() > 0)
        key = keys[0];
    else if (fleet.AddVehicle(key, u"", 1, u"2004", u"Buick", u"Century", u"Gasoline") !=
             kFleetDbSuccess)
        return false;
    // A stored setting in a fixed row and one after them, as a user's vehicle has.
    fleet.AddVehicleSetting(key, u"Curb weight", u"lb", u"3368", 0, true);
    fleet.AddVehicleSetting(key, u"Tow hitch load", u"lb", u"350", 0, true);

    auto *host = new wxFrame(frame, wxID_ANY, _("Vehicle Settings"), wxPoint(80, 40),
                             wxSize(720, 760));
    auto *panel = new PWVehicleSettingsPanel(host, 15601);
    panel->SetVehicleDescription("2004 Buick Century");
    panel->SetOwnerText(wxString::Format(_("Owner: %s"), "Sample Owner"));
    panel->SetVinText(wxString::Format(_("VIN: %s"), "2G4WS52J741000001"));
    panel->SetFleetDatabase(&fleet);
    panel->SetVehicleKey(static_cast<int32_t>(key));
    panel->BuildGrid();
    host->Show();
    host->Layout();
    Paint(host);
    const bool ok = save(host, "vehicle_settings_panel");
    host->Destroy();
    return ok;
}

} // namespace

bool ShootWidgets(TorvaneFrame *frame,
                  const std::function<bool(wxWindow *, const std::string &)> &save,
                  const std::function<bool(const wxRect &, const std::string &)> &saveArea)
{
    bool ok = ShootSearchControl(frame, saveArea);
    ok &= ShootVehicleSettingsPanel(frame, save);
    return ok;
}
