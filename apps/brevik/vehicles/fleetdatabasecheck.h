#pragma once
// The check of the fleet database at open: SQLite's quick check of the opened file. A damaged
// file is named in a box that lets the user open it anyway or start a new database; the damaged
// file is then kept beside the new one under another name, never deleted.
#include "base/text/pstring.h"
#include "fleetdb/fleetdatabase.h"

class VehicleManager;
class wxWindow;

// Runs the check on the database the manager has open from path; on damage asks (Yes: "Open
// Anyway", No: "Start New") and, for a new
// database, moves the damaged file (and its journals) aside and opens a new one at path. The
// result of the open in force afterwards; kept (optional) gets where the damaged file went.
FleetDbResult CheckOpenedFleetDatabase(VehicleManager &manager, const PString &path,
                                       wxWindow *parent, PString *kept = nullptr);
// For a file that exists but does not open (damaged past reading, or no fleet database): asks
// whether to start a new database (Yes: "Start New", No: "Keep It"); for a new one the file is
// moved aside as above. The result of the open in force afterwards (result itself when kept).
FleetDbResult OfferNewFleetDatabase(VehicleManager &manager, const PString &path, FleetDbResult result,
                                    wxWindow *parent, PString *kept = nullptr);
// Where a damaged file at path is kept: path + ".damaged", numbered when that is taken.
PString DamagedFleetDatabasePath(const PString &path);
