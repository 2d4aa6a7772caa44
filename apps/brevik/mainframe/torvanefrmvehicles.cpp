// The main window's vehicle commands.
#include "brevik/documents/vehiclemanager.h"
#include "brevik/mainframe/torvanefrm.h"

void TorvaneFrame::OnVehicleManager(wxCommandEvent &)
{
    // A vehicle chosen while connected gets its VIN checked against the connected vehicle's.
    GetVehicleManager().ShowVehicleManager(true);
}
