// Upgrading files of revisions 1 to 5 to revision 6, one committed step per revision.
#include "fleetdb/fleetdatabase.h"

#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "fleetdb/fleetdbstatements.h"
#include "fleetdb/fleetdbtransaction.h"

using namespace fleetdb;

// Constants at namespace scope are local to their source file in C++ unless declared extern, so
// the definitions must carry extern too or these names will not link.
extern const char *const kFleetDbCreateLogFileInfo;
extern const char *const kFleetDbCreateLogFileData;
extern const char *const kFleetDbCreateVehicleSettings;

namespace {

// The revision of the file as the older program read it when the move of its fields began.
constexpr uint32_t kRevisionOfFieldColumns = 2;
// Makes the field setters choose VEHICLE_SETTINGS over the old columns. It must not fall below the
// kSettingsRevision that GetBackedText and SetBackedText compare with.
constexpr uint32_t kRevisionOfSettings = 5;

} // namespace

FleetDbResult FleetDatabase::Upgrade()
{
    // Nothing is written into a file whose pages do not hold together: an upgrade over damage
    // would spread it into every later revision.
    if (!QuickCheckPasses())
        return kFleetDbWriteFailed;
    // Starts at the revision stored in the file, so an interrupted upgrade resumes where it
    // stopped. If a file of revision 3 fails on the step from 4 to 5, it stays at 4 and the next
    // run begins there. A stored revision of 0, or one already current, runs no step and gives
    // success.
    for (uint32_t revision = ReadDatabaseRevision(); revision >= 1 && revision < kFleetDbRevision;
         ++revision) {
        const FleetDbResult result = RunUpgradeStep(revision);
        if (result != kFleetDbSuccess)
            return result;
    }
    return kFleetDbSuccess;
}

// SQLite answers with a single row "ok" for a sound file and with descriptions of problems
// otherwise, so looking at the first row is enough. No row at all, or an error while running the
// check, also counts as failed.
bool FleetDatabase::QuickCheckPasses()
{
    try {
        PSqlResultSet rows = m_db->ExecuteQueryUtf8("PRAGMA quick_check;");
        if (!rows.NextRow() || rows.GetFieldText(0) != u"ok")
            Raise("The database failed its quick check.");
        return true;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return false;
    }
}

// The schema change and the new revision number share one transaction. A crash or an exception
// midway leaves the file at fromRevision with its old layout, so the step can be repeated.
FleetDbResult FleetDatabase::RunUpgradeStep(uint32_t fromRevision)
{
    try {
        FleetDbTransaction transaction(*m_db, 3);
        switch (fromRevision) {
        case 1:
            UpgradeToRevision2();
            break;
        case 2:
            UpgradeToRevision3();
            break;
        case 3:
            UpgradeToRevision4();
            break;
        case 4:
            UpgradeToRevision5();
            break;
        // Reached for revision 5, given the bounds of the loop in Upgrade. A later revision needs
        // its own case for 5 first; otherwise revision 6 would land here and try to add the same
        // column again.
        default:
            UpgradeToRevision6();
            break;
        }
        transaction.Commit();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// Changes the number in the file and not the cached m_revision. Code that runs between the steps
// still sees the cached value.
void FleetDatabase::SetRevision(uint32_t revision)
{
    Update(*m_db, "UPDATE _FLEET_MASTER_LIST_ SET DATABASE_REVISION = ?1;", revision);
}

// The two CREATE texts are shared constants, while the counter column has to be added to the
// existing master row. All three are needed before AddLogFile can work.
void FleetDatabase::UpgradeToRevision2()
{
    m_db->ExecuteUpdateUtf8(kFleetDbCreateLogFileInfo);
    m_db->ExecuteUpdateUtf8(kFleetDbCreateLogFileData);
    m_db->ExecuteUpdateUtf8("ALTER TABLE _FLEET_MASTER_LIST_ ADD COLUMN NEXT_LOGFILE_KEY INTEGER;");
    SetRevision(2);
}

// With a default of 0, existing vehicles read as not disabled through GetDisableMode09Support.
void FleetDatabase::UpgradeToRevision3()
{
    m_db->ExecuteUpdateUtf8("ALTER TABLE VEHICLE_LIST ADD COLUMN DISABLE_MODE_09_SUPPORT INTEGER DEFAULT 0;");
    SetRevision(3);
}

void FleetDatabase::UpgradeToRevision4()
{
    m_db->ExecuteUpdateUtf8("ALTER TABLE VEHICLE_LIST ADD COLUMN PID_STATE_DATA TEXT;");
    SetRevision(4);
}

// The table must exist before the fields are moved into it. The old VEHICLE_LIST columns are not
// dropped; from this revision on the field getters simply read the settings instead.
void FleetDatabase::UpgradeToRevision5()
{
    m_db->ExecuteUpdateUtf8(kFleetDbCreateVehicleSettings);
    MoveVehicleFieldsToSettings();
    SetRevision(5);
    // Written in the same transaction as the move, so the compatibility level changes only if
    // every vehicle's fields were carried over.
    Update(*m_db, "UPDATE _FLEET_MASTER_LIST_ SET COMPATIBILITY_LEVEL = ?1;", kFleetDbCompatibilityLevel);
}

void FleetDatabase::UpgradeToRevision6()
{
    m_db->ExecuteUpdateUtf8("ALTER TABLE VEHICLE_LIST ADD COLUMN MINIMUM_BUS_IDLE_TIME INTEGER DEFAULT 0;");
    SetRevision(6);
}

namespace {

// The eleven fields that move from VEHICLE_LIST columns into settings.
struct MovedFields
{
    PString registration, engine, transmission, vehicleNotes;
    PString ownerName, ownerAddress, ownerPhone, ownerFax, ownerEmail, ownerNotes;
    uint32_t weightPounds = 0;
};

// Puts the cached revision back on every way out of the move.
class RevisionSwitch
{
public:
    // Keeps a reference to the database's own m_revision, so it must not outlive that object. The
    // destructor also runs when Raise leaves the move by an exception, which an assignment at the
    // end of the function would miss.
    explicit RevisionSwitch(uint32_t &revision) : m_revision(revision), m_saved(revision) {}
    ~RevisionSwitch() { m_revision = m_saved; }
    // A copy would restore the revision a second time when it is destroyed, possibly in the middle
    // of the move.
    RevisionSwitch(const RevisionSwitch &) = delete;
    RevisionSwitch &operator=(const RevisionSwitch &) = delete;
    void Set(uint32_t revision) { m_revision = revision; }

private:
    uint32_t &m_revision;
    uint32_t m_saved;
};

} // namespace

// Reads each vehicle's fields as the older revision kept them and writes them through the
// settings-backed setters, switching the cached revision that chooses between the two.
void FleetDatabase::MoveVehicleFieldsToSettings()
{
    // The whole list is read before any setting is written, so no query on VEHICLE_LIST stays open
    // during the move.
    PArrayUint32 keys;
    if (GetVehicleKeys(keys) != kFleetDbSuccess)
        Raise("Failed to get vehicle key list.");
    RevisionSwitch revision(m_revision);
    for (uint32_t k = 0; k < keys.GetCount(); ++k) {
        const uint32_t key = *keys.ElementAt(k);
        // A fresh object for each vehicle, so no field can carry over from the one before.
        MovedFields f;
        revision.Set(kRevisionOfFieldColumns);
        // Stops at the first field that cannot be read. The exception then rolls back the whole
        // step, including vehicles already moved, so a file never has some vehicles in columns and
        // others in settings.
        const bool read = GetRegistration(key, f.registration) == kFleetDbSuccess &&
                          GetEngine(key, f.engine) == kFleetDbSuccess &&
                          GetTransmission(key, f.transmission) == kFleetDbSuccess &&
                          GetWeightPounds(key, f.weightPounds) == kFleetDbSuccess &&
                          GetVehicleNotes(key, f.vehicleNotes) == kFleetDbSuccess &&
                          GetOwnerName(key, f.ownerName) == kFleetDbSuccess &&
                          GetOwnerAddress(key, f.ownerAddress) == kFleetDbSuccess &&
                          GetOwnerPhone(key, f.ownerPhone) == kFleetDbSuccess &&
                          GetOwnerFax(key, f.ownerFax) == kFleetDbSuccess &&
                          GetOwnerEmail(key, f.ownerEmail) == kFleetDbSuccess &&
                          GetOwnerNotes(key, f.ownerNotes) == kFleetDbSuccess;
        if (!read)
            Raise("Failed to get vehicle settings.");
        // Has to come after all reads and be reversed at the top of the next round. If the
        // settings revision stayed set, the next vehicle's getters would look in VEHICLE_SETTINGS,
        // where its fields are not yet stored.
        revision.Set(kRevisionOfSettings);
        // Empty texts are written as well, giving each vehicle all eleven settings. The weight
        // changes form: a column value of 3300 becomes the text "3300" with the unit "lb".
        const bool written = SetRegistration(key, f.registration) == kFleetDbSuccess &&
                             SetEngine(key, f.engine) == kFleetDbSuccess &&
                             SetTransmission(key, f.transmission) == kFleetDbSuccess &&
                             SetWeightPounds(key, f.weightPounds) == kFleetDbSuccess &&
                             SetVehicleNotes(key, f.vehicleNotes) == kFleetDbSuccess &&
                             SetOwnerName(key, f.ownerName) == kFleetDbSuccess &&
                             SetOwnerAddress(key, f.ownerAddress) == kFleetDbSuccess &&
                             SetOwnerPhone(key, f.ownerPhone) == kFleetDbSuccess &&
                             SetOwnerFax(key, f.ownerFax) == kFleetDbSuccess &&
                             SetOwnerEmail(key, f.ownerEmail) == kFleetDbSuccess &&
                             SetOwnerNotes(key, f.ownerNotes) == kFleetDbSuccess;
        if (!written)
            Raise("Failed to set vehicle settings.");
    }
}
