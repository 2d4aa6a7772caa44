/*
 * Proposes a name from a vehicle text and a start stamp, joining them with a space when both
 * exist. The selected vehicle's database fields come first, and the log's header is read only when
 * those give no text at all, so one name never mixes the two sources.
 */
#include "brevik/logs/logfilenameproposal.h"

#include <wx/datetime.h>

#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"

namespace {

wxString SelectedVehicleText()
{
    VehicleManager *manager = GetVehicleManager();
    if (!manager || manager->GetSelectedVehicleKey() == kNoVehicleKey)
        return wxString();
    const uint32_t key = manager->GetSelectedVehicleKey();
    FleetDatabase &fleet = manager->GetFleetDatabase();
    wxString text;
    // Fields that cannot be read or are blank leave no extra space: "2004", blank and "Century"
    // give "2004 Century".
    for (auto get : {&FleetDatabase::GetYear, &FleetDatabase::GetMake, &FleetDatabase::GetModel}) {
        PString value;
        if ((fleet.*get)(key, value) != kFleetDbSuccess)
            continue;
        const wxString part = value.ToWxString().Strip(wxString::both);
        if (!part.empty())
            text << (text.empty() ? wxS("") : wxS(" ")) << part;
    }
    return text;
}

wxString HeaderVehicleText()
{
    wxString text;
    for (const char16_t *key : {kLogHeaderVehicleYear, kLogHeaderVehicleMake, kLogHeaderVehicleModel}) {
        const wxString part = CurrentLogFile::GetHeaderText(key).Strip(wxString::both);
        if (!part.empty())
            text << (text.empty() ? wxS("") : wxS(" ")) << part;
    }
    return text;
}

} // namespace

wxString ProposeLogFileName()
{
    if (CurrentLogFile::GetFrameCount() == 0)
        return wxString();
    uint64_t start = CurrentLogFile::GetStartTime();
    // A start of 0 counts as unset, so the first frame's timestamp stands in. Frame 0 exists,
    // since an empty log has already returned.
    if (start == 0)
        start = CurrentLogFile::GetFrameTimestamp(0);
    const wxDateTime when(wxLongLong(static_cast<wxLongLong_t>(start)));
    // Dashes for the time's colons: the name may become a file's.
    const wxString stamp = when.IsValid() ? when.Format(wxS("%Y-%m-%d %H-%M-%S")) : wxString();
    wxString vehicle = SelectedVehicleText();
    if (vehicle.empty())
        vehicle = HeaderVehicleText();
    if (vehicle.empty())
        return stamp;
    return stamp.empty() ? vehicle : vehicle + wxS(" ") + stamp;
}
