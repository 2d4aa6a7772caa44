#pragma once
// What the fleet database's tests share: files of every older schema revision as the earlier
// programs wrote them, a raw connection to look inside a file, and a way to set the revision
// that the object has cached.
#include "base/sql/psqldatabase.h"
#include "base/text/pstring.h"
#include "fleetdb/fleetdatabase.h"

#include <cstdint>
#include <string>
#include <vector>

PString W(const std::string &utf8);
std::string U(const PString &text);

// Lets a test put the object's cached revision where only an upgrade step would put it.
class FleetDatabaseTestPeer
{
public:
    static void SetCachedRevision(FleetDatabase &db, uint32_t revision) { db.m_revision = revision; }
    static uint32_t GetCachedRevision(FleetDatabase &db) { return db.m_revision; }
};

namespace fleettest {

// One vehicle of the older files; a null field is absent (NULL in the file).
struct OldVehicle
{
    uint32_t key;
    const char *obdiiKey, *year, *make, *model, *type, *vin;
    // Registration, engine, transmission, vehicle notes, owner name, address, phone, fax,
    // e-mail, notes; then the weight in pounds (-1 for NULL).
    const char *fields[10];
    int64_t weightPounds;
};

// The three vehicles of every older file: quotes, non-ASCII text, NULLs, keys with a gap.
const std::vector<OldVehicle> &OldVehicles();
// Their keys in the listing order (year, make, model, type ignoring case).
std::vector<uint32_t> OldVehicleOrder();

struct OldLog
{
    uint32_t key, vehicleKey;
    const char *name, *comment;
    uint64_t time;
    std::string bytes;
};
// The two logs of the files from revision 2 on.
const std::vector<OldLog> &OldLogs();

// Setting names of the eleven fields that move at revision 5, in the order of OldVehicle's fields
// (the weight last).
extern const char *const kMovedSettingNames[11];

struct OldFileOptions
{
    uint32_t revision = 4;
    uint32_t compatibilityLevel = 0; // 0: what that revision's program wrote
    // Reading the second vehicle's registration (in listing order) fails, as a damaged row would.
    bool faultAtSecondVehicle = false;
};

// Writes a file as the program of that revision (1 to 5, or 7 for a later program) left it,
// enciphered with the default pass phrase.
void WriteOldFile(const std::string &path, const OldFileOptions &options);

// A connection of its own to a fleet file, with the default pass phrase.
void OpenRaw(PSqlDatabase &db, const std::string &path, bool readOnly = true);
std::vector<std::string> ColumnNames(PSqlDatabase &db, const char *table);
std::vector<std::string> TableNames(PSqlDatabase &db);
int64_t Scalar(PSqlDatabase &db, const char *sql);

// A digest of the file's bytes, to show that a refused file was not written.
std::string FileDigest(const std::string &path);

// Collects the lines the module logs while it lives; installs itself as the log function.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    const std::vector<std::string> &Lines() const;
    std::string All() const;
    void Clear();
};

} // namespace fleettest
