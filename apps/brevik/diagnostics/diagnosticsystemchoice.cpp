/*
 * Fills a choice control with the known diagnostic systems and reads an item's id back. The filler
 * fetches the vehicle's stored default, adds one item per listed system with the id attached as
 * client data, and selects the item whose id equals the default. GetDiagnosticSystemChoiceId reads
 * that attached id, so labels can be translated freely.
 */
#include "brevik/diagnostics/diagnosticsystemchoice.h"

#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/intl.h>

#include "base/core/parraystring.h"
#include "brevik/app/obd2thread.h"
#include "brevik/documents/vehiclemanager.h"

namespace {

constexpr char16_t kGenericSystem[] = u"OBDII_GENERIC";

// The selected vehicle's stored default system, or the generic one when none can be read.
PString StoredDefaultSystem(bool &vehicleOnFile)
{
    vehicleOnFile = false;
    PString system;
    if (VehicleManager *manager = GetVehicleManager()) {
        FleetDatabase &database = manager->GetFleetDatabase();
        const uint32_t key = manager->GetSelectedVehicleKey();
        // Kept apart from the default: a vehicle can be on file without a readable default, and
        // then the generic id is returned with vehicleOnFile true.
        vehicleOnFile = database.VehicleExists(key) == kFleetDbSuccess;
        if (database.GetDefaultDiagnosticSystem(key, system) != kFleetDbSuccess)
            system.Empty();
    }
    if (system.IsEmpty())
        system = kGenericSystem;
    return system;
}

} // namespace

void FillDiagnosticSystemChoice(wxChoice *choice)
{
    if (!choice)
        return;
    choice->Clear();
    bool vehicleOnFile = false;
    const PString stored = StoredDefaultSystem(vehicleOnFile);
    const PArrayString ids = GetDiagnosticSystemList();
    const PArrayString names = GetDiagnosticSystemNameList();
    bool matched = false;
    for (uint32_t index = 0; index < ids.GetCount(); ++index) {
        // The two lists are kept in step; a shorter name list shows the id instead.
        const PString &id = *ids.GetAt(index);
        const PString &name = index < names.GetCount() ? *names.GetAt(index) : id;
        // Append returns the position the item took, which in a sorted control need not be index.
        // The control owns the client data and deletes it with the item.
        const int item =
            choice->Append(name.ToWxString(), new wxStringClientData(id.ToWxString()));
        if (!matched && id == stored) {
            choice->SetSelection(item);
            matched = true;
        }
    }
    if (matched)
        return;
    // For a vehicle not on file, a non-empty list without a match is left with no selection.
    if (vehicleOnFile || choice->IsEmpty()) {
        const int item = choice->Append(_("Unknown Diagnostic System"),
                                        new wxStringClientData(stored.ToWxString()));
        choice->SetSelection(item);
    }
}

wxString GetDiagnosticSystemChoiceId(const wxChoice *choice, int index)
{
    if (!choice || index < 0 || static_cast<unsigned>(index) >= choice->GetCount())
        return wxString();
    if (!choice->HasClientObjectData())
        return wxString();
    // The cast holds only for items that carry wxStringClientData, as those added above do.
    auto *data = static_cast<wxStringClientData *>(choice->GetClientObject(index));
    return data ? data->GetData() : wxString();
}
