#pragma once
// The check of the fleet database at open. Before anything opens the file, a file this account
// may not read or write is named as such with its path and the cause (never as damaged), and an
// empty file is named as empty; then SQLite's quick check of the opened file. A damaged or empty
// file is named in a box that lets the user keep it, open it anyway or start a new database;
// the file is then kept beside the new one under another name, never deleted. Every box whose
// answers include starting anew gives Return the answer that keeps the file.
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
// whether to start a new database (Yes: "Start New", No: "Keep It", which Return and Escape
// answer); for a new one the file is
// moved aside as above. The result of the open in force afterwards (result itself when kept).
FleetDbResult OfferNewFleetDatabase(VehicleManager &manager, const PString &path, FleetDbResult result,
                                    wxWindow *parent, PString *kept = nullptr);
// What is found at the database's path before it is opened.
struct FleetFileState {
    enum Kind {
        Missing,  // nothing there: a new database is made
        Usable,   // a file this account may read and write
        Empty,    // a file of no bytes
        NoAccess, // its permissions (or its owner) keep this account out
        Unusable, // anything else that keeps it from opening (a folder, a read error)
    };
    Kind kind = Missing;
    // The system's error for NoAccess and Unusable.
    int error = 0;
    // NoAccess: whether it may be read but not written.
    bool readable = false;
};
FleetFileState InspectFleetDatabaseFile(const PString &path);

// The start's open of the database at path: an inaccessible file is named in a box and left as
// it is; an empty one is named with the choice to keep it or start a new one (Return keeps);
// otherwise the open, then CheckOpenedFleetDatabase or OfferNewFleetDatabase. told is set when
// a box has already said why nothing was opened.
FleetDbResult OpenStartUpFleetDatabase(VehicleManager &manager, const PString &path,
                                       wxWindow *parent, bool &told, PString *kept = nullptr);
// Where a damaged file at path is kept: path + ".damaged", numbered when that is taken.
PString DamagedFleetDatabasePath(const PString &path);
