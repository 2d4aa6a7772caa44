// Named vehicle settings with units: names and units compare without regard to case.
#include "fleetdb/fleetdatabase.h"

#include "base/core/pscopedlock.h"
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "fleetdb/fleetdbstatements.h"
#include "fleetdb/fleetdbtransaction.h"

#include <cstring>
#include <vector>

using namespace fleetdb;

namespace {

// VEHICLE_SETTINGS is created by UpgradeToRevision5. The value has to stay equal to the constants
// of this name in the log and vehicle code.
constexpr uint32_t kSettingsRevision = 5;

// The first held setting found: what a read of the file's first row gives.
FleetDbResult FirstHeld(const std::vector<FleetDbHeldRow::Setting> &held, PString &value, PString *unit,
                        uint32_t *type)
{
    // The settings are held but none matches, which is a final answer: the file is not asked. It
    // gives the same result as a query without rows, though nothing is logged.
    if (held.empty())
        return kFleetDbReadFailed;
    value = held.front().value;
    if (unit)
        *unit = held.front().unit;
    if (type)
        *type = held.front().type;
    return kFleetDbSuccess;
}

// Adds the text unless the list holds it already in any capitals.
void AddOnce(PArrayString &texts, const PString &text)
{
    // The spelling that arrives first is kept: "Engine" followed by "ENGINE" leaves one entry,
    // "Engine". For rows from the file this depends on the order in which the query returns them.
    if (!texts.Find(text, nullptr, false))
        texts.Add(text);
}

} // namespace

// Looks for an exact pair of name and unit, first in the held settings and then in the file. A
// missing setting gives kFleetDbReadFailed with value and type unchanged, the same result as a
// failed query.
FleetDbResult FleetDatabase::GetVehicleSetting(uint32_t vehicleKey, const PString &name, const PString &unit,
                                               PString &value, uint32_t *type)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kSettingsRevision);
    if (check != kFleetDbSuccess)
        return check;
    // Asked before waiting for the queue. QueueAddVehicleSetting puts its value into the held
    // settings at once, so a held vehicle is answered correctly without the delay of the pending
    // writes.
    if (std::vector<FleetDbHeldRow::Setting> held; m_heldRow.Settings(vehicleKey, &name, &unit, nullptr, held))
        return FirstHeld(held, value, nullptr, type);
    // For a vehicle that is not held, a queued setting is visible nowhere but in the queue. The
    // queue has to drain first, or the query would return the old value.
    WaitForQueuedSettings();
    try {
        BoundQuery query = Query(*m_db,
                                 "SELECT * FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1 AND SETTING_NAME = ?2 "
                                 "AND SETTING_UNIT = ?3;",
                                 vehicleKey, name, unit);
        if (!query.rows.NextRow())
            Raise(kNoValues);
        value = query.rows.GetStringByName2(u"SETTING_VALUE");
        if (type)
            *type = static_cast<uint32_t>(query.rows.GetIntByName(u"SETTING_TYPE", 0));
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// Ignores the unit when matching and can report which one was found. If the name is stored with
// several units, say "kg" and "lb", the first row returned wins and the query sets no order; use
// GetVehicleSetting where the unit matters.
FleetDbResult FleetDatabase::GetVehicleSettingByName(uint32_t vehicleKey, const PString &name, PString &value,
                                                     PString *unit, uint32_t *type)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kSettingsRevision);
    if (check != kFleetDbSuccess)
        return check;
    if (std::vector<FleetDbHeldRow::Setting> held; m_heldRow.Settings(vehicleKey, &name, nullptr, nullptr, held))
        return FirstHeld(held, value, unit, type);
    WaitForQueuedSettings();
    try {
        BoundQuery query = Query(*m_db, "SELECT * FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1 AND SETTING_NAME = ?2;",
                                 vehicleKey, name);
        if (!query.rows.NextRow())
            Raise(kNoValues);
        value = query.rows.GetStringByName2(u"SETTING_VALUE");
        if (unit)
            *unit = query.rows.GetStringByName2(u"SETTING_UNIT");
        if (type)
            *type = static_cast<uint32_t>(query.rows.GetIntByName(u"SETTING_TYPE", 0));
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// Shared by the three list methods below. The SQL and the filters describe the same selection
// twice, once for the file and once for the held settings, so they must agree: name or type is
// bound as ?2, and with neither the statement may use only ?1. No match is a success with an empty
// list.
FleetDbResult FleetDatabase::ListSettingTexts(const char *sql, uint32_t vehicleKey, const PString *name,
                                              const uint32_t *type, const char *column, PArrayString &texts)
{
    PScopedLock hold(m_lock);
    texts.RemoveAll();
    const FleetDbResult check = CheckOpen(kSettingsRevision);
    if (check != kFleetDbSuccess)
        return check;
    if (std::vector<FleetDbHeldRow::Setting> held; m_heldRow.Settings(vehicleKey, name, nullptr, type, held)) {
        // Held settings have no column names, so the column is translated into a member. Any
        // column other than SETTING_UNIT is answered with the name; a new caller wanting another
        // column needs a case here.
        const bool units = std::strcmp(column, "SETTING_UNIT") == 0;
        for (const FleetDbHeldRow::Setting &setting : held)
            AddOnce(texts, units ? setting.unit : setting.name);
        return kFleetDbSuccess;
    }
    WaitForQueuedSettings();
    try {
        // The name takes precedence if both filters are given, and the type would then not be
        // bound. The callers below pass one of them at most.
        BoundQuery query = name   ? Query(*m_db, sql, vehicleKey, *name)
                           : type ? Query(*m_db, sql, vehicleKey, *type)
                                  : Query(*m_db, sql, vehicleKey);
        const PString columnName = PString::Format(u"%hs", column);
        while (query.rows.NextRow())
            AddOnce(texts, query.rows.GetStringByName2(columnName));
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// A name stored with two units occupies two rows but is listed once, because the texts go through
// AddOnce.
FleetDbResult FleetDatabase::GetVehicleSettingNames(uint32_t vehicleKey, PArrayString &names)
{
    return ListSettingTexts("SELECT * FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1;", vehicleKey, nullptr,
                            nullptr, "SETTING_NAME", names);
}

FleetDbResult FleetDatabase::GetVehicleSettingNamesByType(uint32_t vehicleKey, uint32_t type, PArrayString &names)
{
    return ListSettingTexts("SELECT * FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1 AND SETTING_TYPE = ?2;",
                            vehicleKey, nullptr, &type, "SETTING_NAME", names);
}

// Together with GetVehicleSetting this reads every variant of a setting: first the units of a
// name, then one value for each unit.
FleetDbResult FleetDatabase::GetVehicleSettingUnits(uint32_t vehicleKey, const PString &name, PArrayString &units)
{
    return ListSettingTexts("SELECT * FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1 AND SETTING_NAME = ?2;",
                            vehicleKey, &name, nullptr, "SETTING_UNIT", units);
}

// DeleteVehicle calls this inside its own transaction, so no transaction is opened here. The held
// settings change as soon as the statement has run, before that outer commit; a caller that rolls
// back must call ForgetSettings, as DeleteVehicle does.
FleetDbResult FleetDatabase::DeleteVehicleSettings(uint32_t vehicleKey)
{
    PScopedLock hold(m_lock);
    // A queued add that ran after the delete would bring the setting back, so the queue is emptied
    // first.
    WaitForQueuedSettings();
    const FleetDbResult check = CheckOpen(kSettingsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        Update(*m_db, "DELETE FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1;", vehicleKey);
        // After the statement, not before: if the delete throws, the held settings still match the
        // file.
        m_heldRow.DeleteSettings(vehicleKey, nullptr, nullptr);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// Removes one unit of a name and leaves its others. Deleting a setting that does not exist
// succeeds, which AddVehicleSetting needs when it stores a name for the first time.
FleetDbResult FleetDatabase::DeleteVehicleSetting(uint32_t vehicleKey, const PString &name, const PString &unit)
{
    PScopedLock hold(m_lock);
    WaitForQueuedSettings();
    const FleetDbResult check = CheckOpen(kSettingsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        Update(*m_db,
               "DELETE FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1 AND SETTING_NAME = ?2 AND SETTING_UNIT = ?3;",
               vehicleKey, name, unit);
        m_heldRow.DeleteSettings(vehicleKey, &name, &unit);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

FleetDbResult FleetDatabase::DeleteVehicleSettingByName(uint32_t vehicleKey, const PString &name)
{
    PScopedLock hold(m_lock);
    WaitForQueuedSettings();
    const FleetDbResult check = CheckOpen(kSettingsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        Update(*m_db, "DELETE FROM VEHICLE_SETTINGS WHERE VEHICLE_KEY = ?1 AND SETTING_NAME = ?2;", vehicleKey, name);
        // The null unit stands for all units, matching the SQL above, which has no condition on
        // SETTING_UNIT.
        m_heldRow.DeleteSettings(vehicleKey, &name, nullptr);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// The delete and the insert are one savepoint: a failed insert puts the old rows back.
FleetDbResult FleetDatabase::AddVehicleSetting(uint32_t vehicleKey, const PString &name, const PString &unit,
                                               const PString &value, uint32_t type, bool replaceAllUnits)
{
    PScopedLock hold(m_lock);
    WaitForQueuedSettings();
    const FleetDbResult check = CheckOpen(kSettingsRevision);
    if (check != kFleetDbSuccess)
        return check;
    try {
        // A savepoint works both alone and inside an open transaction. The second case occurs in
        // the upgrade to revision 5, where the field setters arrive here within the step's
        // transaction.
        FleetDbTransaction savepoint(*m_db, "FLEETDB_ADD_SETTING");
        // With "Curb weight" stored as both "kg" and "lb", adding a new "lb" value with
        // replaceAllUnits removes both rows; without it the "kg" row stays beside the new one.
        const FleetDbResult deleted = replaceAllUnits ? DeleteVehicleSettingByName(vehicleKey, name)
                                                      : DeleteVehicleSetting(vehicleKey, name, unit);
        // Returning destroys the uncommitted savepoint. The held settings need no repair here,
        // because a delete that fails has not yet reached its change in memory.
        if (deleted != kFleetDbSuccess)
            return deleted;
        Update(*m_db,
               "INSERT INTO VEHICLE_SETTINGS (VEHICLE_KEY, SETTING_NAME, SETTING_UNIT, SETTING_VALUE, SETTING_TYPE) "
               "VALUES (?1, ?2, ?3, ?4, ?5);",
               vehicleKey, name, unit, value, type);
        savepoint.Commit();
        // Follows the commit, so the held settings never show a value whose insert failed. The
        // flag is passed on so that the other units disappear in memory as they did in the file.
        m_heldRow.StoreSetting(vehicleKey, {name, unit, value, type}, replaceAllUnits);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        // The rows deleted in memory came back with the savepoint's rollback.
        m_heldRow.ForgetSettings(vehicleKey);
        return kFleetDbWriteFailed;
    }
}
