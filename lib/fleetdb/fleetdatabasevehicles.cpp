// Vehicles: adding, listing, finding by VIN, and each field read and written on its own.
#include "fleetdb/fleetdatabase.h"

#include "base/core/pscopedlock.h"
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "fleetdb/fleetdbstatements.h"
#include "fleetdb/fleetdbtransaction.h"
#include "fleetdb/fleetdbreader.h"
#include "fleetdb/fleetdbwriter.h"

#include <map>
#include <string>

using namespace fleetdb;

namespace {

// Revisions from which a field exists.
constexpr uint32_t kAlways = 1;
// DISABLE_MODE_09_SUPPORT is added by UpgradeToRevision3. Naming a missing column in a query is an
// SQL error, so the field methods check the revision first.
constexpr uint32_t kMode09Revision = 3;
// PID_STATE_DATA is added by UpgradeToRevision4.
constexpr uint32_t kPidStateRevision = 4;
constexpr uint32_t kSettingsRevision = 5;
// MINIMUM_BUS_IDLE_TIME is added by UpgradeToRevision6.
constexpr uint32_t kBusIdleRevision = 6;

constexpr char16_t kPounds[] = u"lb";
constexpr char16_t kKilograms[] = u"kg";
constexpr char16_t kCurbWeight[] = u"Curb weight";
constexpr double kPoundsPerKilogram = 2.2046;

// The settings that hold the descriptive and owner fields from revision 5 on.
struct BackedSetting
{
    const char16_t *name;
    uint32_t type;
};

BackedSetting SettingOf(int column);

// SQL parameters can stand for values but not for column names, so the name is put into the text.
// The names come from the fixed table in ColumnName; no text from a caller belongs here.
std::string ColumnQuery(const char *format, const char *column)
{
    std::string sql(format);
    // Replaces the first "%s" only, and the format must contain one: without it std::string throws
    // out_of_range, which the PSqlException handlers of the callers do not catch.
    sql.replace(sql.find("%s"), 2, column);
    return sql;
}

// The result's field of that name, or -1 when the file's revision has no such column.
int FieldIndex(const PSqlResultSet &rows, const char *name)
{
    // The lookup reports an unknown name by an exception. For HoldVehicleRow that is an ordinary
    // case with older files, so it becomes -1 and is not logged.
    try {
        return rows.FindFieldIndex(Utf8ToWideString(name));
    } catch (const PSqlException &) {
        return -1;
    }
}

} // namespace

// The enumerator's value is the index into the table, so the names must stand in the same order as
// the enumerators of Column. A name inserted in the middle without its enumerator would make every
// later field use a wrong column.
const char *FleetDatabase::ColumnName(Column column)
{
    static const char *const kNames[] = {
        "OBDII_KEY", "DIAGNOSTIC_TYPE", "YEAR", "MAKE", "MODEL", "TYPE", "VIN",
        "LAST_DIAGNOSTIC_TIME", "ISO_KWP_KEEPALIVE_INTERVAL", "OBDII_RESPONSE_TIMEOUT",
        "DISABLE_MODE_09_SUPPORT", "MINIMUM_BUS_IDLE_TIME", "PRIMARY_ECU_ADDRESS", "PID_INFO",
        "MODULE_INFO", "DEFAULT_DIAGNOSTIC_SYSTEM", "PID_STATE_DATA", "REGISTRATION", "ENGINE",
        "TRANSMISSION", "WEIGHT_POUNDS", "VEHICLE_NOTES", "OWNER_NAME", "OWNER_ADDRESS",
        "OWNER_PHONE", "OWNER_FAX", "OWNER_EMAIL", "OWNER_NOTES",
    };
    return kNames[static_cast<int>(column)];
}

namespace {

// The index counts from Column::Registration, not from the start of Column: with OWNER_NAME five
// places behind REGISTRATION, index 5 gives "Owner name". The order must follow the columns, which
// is why the curb weight keeps its place at index 3 although the weight has its own getter and
// setter.
BackedSetting SettingOf(int index)
{
    static const BackedSetting kSettings[] = {
        {u"Registration", kFleetDbSettingVehicle},
        {u"Engine description", kFleetDbSettingVehicle},
        {u"Transmission description", kFleetDbSettingVehicle},
        {kCurbWeight, kFleetDbSettingMeasured},
        {u"Vehicle notes", kFleetDbSettingVehicle},
        {u"Owner name", kFleetDbSettingOwner},
        {u"Owner address", kFleetDbSettingOwner},
        {u"Owner phone", kFleetDbSettingOwner},
        {u"Owner fax", kFleetDbSettingOwner},
        {u"Owner email", kFleetDbSettingOwner},
        {u"Owner notes", kFleetDbSettingOwner},
    };
    return kSettings[index];
}

} // namespace

// --- Column operations (the caller holds the lock) ---

FleetDbResult FleetDatabase::GetVehicleText(uint32_t vehicleKey, Column column, PString &value)
{
    value.Empty();
    // The newest value wins: first what is still queued, then the held row, then the file. Asking
    // the file first would return the value from before the queued write.
    if (m_writer && m_writer->PendingText({vehicleKey, static_cast<int>(column)}, value))
        return kFleetDbSuccess;
    // Answers only for the held vehicle and for columns its file has; in all other cases the query
    // below runs.
    if (m_heldRow.Text(vehicleKey, static_cast<int>(column), value))
        return kFleetDbSuccess;
    try {
        const std::string sql = ColumnQuery("SELECT %s FROM VEHICLE_LIST WHERE VEHICLE_KEY = ?1;", ColumnName(column));
        BoundQuery query = Query(*m_db, sql.c_str(), vehicleKey);
        // A missing vehicle is logged and given as kFleetDbReadFailed, with value left empty by
        // the first line of the method.
        if (!query.rows.NextRow())
            Raise(kNoValues);
        value = query.rows.GetString(0);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

FleetDbResult FleetDatabase::GetVehicleUint64(uint32_t vehicleKey, Column column, uint64_t &value)
{
    // Set first, so a failed read gives 0 rather than whatever the caller had in the variable.
    value = 0;
    if (m_writer && m_writer->PendingNumber({vehicleKey, static_cast<int>(column)}, value))
        return kFleetDbSuccess;
    if (m_heldRow.Number(vehicleKey, static_cast<int>(column), value))
        return kFleetDbSuccess;
    try {
        const std::string sql = ColumnQuery("SELECT %s FROM VEHICLE_LIST WHERE VEHICLE_KEY = ?1;", ColumnName(column));
        BoundQuery query = Query(*m_db, sql.c_str(), vehicleKey);
        if (!query.rows.NextRow())
            Raise(kNoValues);
        value = static_cast<uint64_t>(query.rows.GetInt64(0, 0));
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

FleetDbResult FleetDatabase::GetVehicleUint(uint32_t vehicleKey, Column column, uint32_t &value)
{
    uint64_t wide = 0;
    const FleetDbResult result = GetVehicleUint64(vehicleKey, column, wide);
    // Keeps the low 32 bits: a stored 4294967297 would come back as 1. The value is assigned on
    // failure too, where it is 0.
    value = static_cast<uint32_t>(wide);
    return result;
}

// Writes give 106 when no vehicle has the key: a value written to a missing vehicle is lost,
// and its caller is told so.
FleetDbResult FleetDatabase::SetVehicleText(uint32_t vehicleKey, Column column, const PString &value)
{
    // A queued write of the same field is older than this one. If it ran afterwards, it would
    // overwrite the new value, so it has to finish first.
    WaitForQueuedField(vehicleKey, column);
    try {
        const std::string sql = ColumnQuery("UPDATE VEHICLE_LIST SET %s = ?1 WHERE VEHICLE_KEY = ?2;", ColumnName(column));
        if (Update(*m_db, sql.c_str(), value, vehicleKey) == 0)
            Raise(kNoRowChanged);
        // Updates the held copy after the file has accepted the value. Without it, GetVehicleText
        // would keep returning the old text for a held vehicle.
        m_heldRow.StoreText(vehicleKey, static_cast<int>(column), value);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

FleetDbResult FleetDatabase::SetVehicleUint64(uint32_t vehicleKey, Column column, uint64_t value)
{
    WaitForQueuedField(vehicleKey, column);
    try {
        const std::string sql = ColumnQuery("UPDATE VEHICLE_LIST SET %s = ?1 WHERE VEHICLE_KEY = ?2;", ColumnName(column));
        // As with texts, a count of 0 means an unknown vehicle; writing the number the row already
        // has still counts as one row.
        if (Update(*m_db, sql.c_str(), value, vehicleKey) == 0)
            Raise(kNoRowChanged);
        m_heldRow.StoreNumber(vehicleKey, static_cast<int>(column), value);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

FleetDbResult FleetDatabase::SetVehicleUint(uint32_t vehicleKey, Column column, uint32_t value)
{
    return SetVehicleUint64(vehicleKey, column, value);
}

// --- Field operations with their checks ---

FleetDbResult FleetDatabase::GetTextField(uint32_t vehicleKey, Column column, uint32_t fromRevision, PString &value)
{
    // Lock, then check, then the operation. The column methods neither lock nor test the
    // connection, so public accessors must come through a wrapper of this kind.
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(fromRevision);
    return check != kFleetDbSuccess ? check : GetVehicleText(vehicleKey, column, value);
}

FleetDbResult FleetDatabase::SetTextField(uint32_t vehicleKey, Column column, uint32_t fromRevision, const PString &value)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(fromRevision);
    return check != kFleetDbSuccess ? check : SetVehicleText(vehicleKey, column, value);
}

FleetDbResult FleetDatabase::GetUintField(uint32_t vehicleKey, Column column, uint32_t fromRevision, uint32_t &value)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(fromRevision);
    return check != kFleetDbSuccess ? check : GetVehicleUint(vehicleKey, column, value);
}

FleetDbResult FleetDatabase::SetUintField(uint32_t vehicleKey, Column column, uint32_t fromRevision, uint32_t value)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(fromRevision);
    return check != kFleetDbSuccess ? check : SetVehicleUint(vehicleKey, column, value);
}

// Chooses the place by the cached revision: VEHICLE_LIST columns below 5, settings from 5 on.
// MoveVehicleFieldsToSettings depends on this choice being made anew at each call. The unit is
// ignored when the setting is read.
FleetDbResult FleetDatabase::GetBackedText(uint32_t vehicleKey, Column column, PString &value)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kAlways);
    if (check != kFleetDbSuccess)
        return check;
    if (m_revision < kSettingsRevision)
        return GetVehicleText(vehicleKey, column, value);
    PString found;
    const FleetDbResult result = GetVehicleSettingByName(
        vehicleKey, SettingOf(static_cast<int>(column) - static_cast<int>(Column::Registration)).name, found);
    // With the settings layout, value keeps its earlier content when the setting is missing,
    // whereas the column layout empties it. Callers should go by the result.
    if (result == kFleetDbSuccess)
        value = found;
    return result;
}

FleetDbResult FleetDatabase::SetBackedText(uint32_t vehicleKey, Column column, const PString &value)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kAlways);
    if (check != kFleetDbSuccess)
        return check;
    if (m_revision < kSettingsRevision)
        return SetVehicleText(vehicleKey, column, value);
    const BackedSetting setting = SettingOf(static_cast<int>(column) - static_cast<int>(Column::Registration));
    // Replacing all units leaves one row for the name, so the read by name in GetBackedText cannot
    // pick up an older value stored with another unit.
    return AddVehicleSetting(vehicleKey, setting.name, PString(), value, setting.type, true);
}

// --- Vehicles ---

FleetDbResult FleetDatabase::AddVehicle(uint32_t &newKey, const PString &obdiiKey, uint32_t diagnosticType,
                                        const PString &year, const PString &make, const PString &model,
                                        const PString &type)
{
    PScopedLock hold(m_lock);
    if (!m_db)
        return kFleetDbNotOpen;
    try {
        FleetDbTransaction transaction(*m_db, 3);
        const uint32_t key = ReadNextKey("SELECT NEXT_VEHICLE_KEY FROM _FLEET_MASTER_LIST_;");
        // Assigned before the insert, so the key is meaningful to the caller only with
        // kFleetDbSuccess.
        newKey = key;
        Update(*m_db,
               "INSERT INTO VEHICLE_LIST (VEHICLE_KEY, OBDII_KEY, DIAGNOSTIC_TYPE, YEAR, MAKE, MODEL, TYPE) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);",
               key, obdiiKey, diagnosticType, year, make, model, type);
        // The counter moves on in the same transaction as the insert, so a failed insert uses up
        // no key and a stored vehicle's key is not given out again. Adding in 64 bits keeps the
        // largest 32-bit key from wrapping to 0.
        Update(*m_db, "UPDATE _FLEET_MASTER_LIST_ SET NEXT_VEHICLE_KEY = ?1;", uint64_t(key) + 1);
        transaction.Commit();
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbWriteFailed;
    }
}

// The order is that of a list for display: year, make, model, type, without regard to the case of
// ASCII letters. It needs just an open database and no revision, so the upgrade can use it at any
// step.
FleetDbResult FleetDatabase::GetVehicleKeys(PArrayUint32 &keys)
{
    PScopedLock hold(m_lock);
    keys.RemoveAll();
    if (!m_db)
        return kFleetDbNotOpen;
    try {
        PSqlResultSet rows = m_db->ExecuteQueryUtf8(
            "SELECT VEHICLE_KEY FROM VEHICLE_LIST ORDER BY YEAR COLLATE NOCASE, MAKE COLLATE NOCASE, "
            "MODEL COLLATE NOCASE, TYPE COLLATE NOCASE ASC;");
        while (rows.NextRow())
            keys.Add(static_cast<uint32_t>(rows.GetInt(0, 0)));
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

FleetDbResult FleetDatabase::VehicleExists(uint32_t vehicleKey)
{
    PScopedLock hold(m_lock);
    if (!m_db)
        return kFleetDbNotOpen;
    // A held row was read from the file and is released when DeleteVehicle succeeds, so it can
    // stand as proof without a query.
    if (m_heldRow.IsHeld(vehicleKey))
        return kFleetDbSuccess;
    try {
        BoundQuery query = Query(*m_db, "SELECT VEHICLE_KEY FROM VEHICLE_LIST WHERE VEHICLE_KEY = ?1;", vehicleKey);
        // A key that does not exist is reported as kFleetDbReadFailed and logged, so the result
        // does not tell a missing vehicle from a failed query.
        if (!query.rows.NextRow())
            Raise(kNoValues);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// Works on the calling thread with a snapshot of the queued VINs. QueueFindVehicleByVin runs the
// same search in the reader.
FleetDbResult FleetDatabase::FindVehicleByVin(const PString &vin, uint32_t &vehicleKey)
{
    PScopedLock hold(m_lock);
    if (!m_db)
        return kFleetDbNotOpen;
    // SetVin and QueueSetVin store capitals, so raising the search text the same way lets a plain
    // comparison find a VIN typed in small letters.
    PString upper(vin);
    upper.MakeUpper();
    std::map<uint32_t, PString> queued;
    if (m_writer)
        queued = m_writer->PendingTexts(static_cast<int>(Column::Vin));
    return FindVehicleByVinBeside(upper, queued, vehicleKey);
}

// Expects upper to be in capitals already. It is separate from FindVehicleByVin because the
// reader's job runs on another FleetDatabase object and has to bring the queued VINs along as an
// argument.
FleetDbResult FleetDatabase::FindVehicleByVinBeside(const PString &upper, const std::map<uint32_t, PString> &queued,
                                                    uint32_t &vehicleKey)
{
    PScopedLock hold(m_lock);
    if (!m_db)
        return kFleetDbNotOpen;
    // A VIN still queued for a vehicle stands in for the one its row holds.
    for (const auto &[key, text] : queued) {
        if (text == upper) {
            vehicleKey = key;
            return kFleetDbSuccess;
        }
    }
    try {
        BoundQuery query = Query(*m_db, "SELECT VEHICLE_KEY,VIN FROM VEHICLE_LIST WHERE VIN = ?1;", upper);
        while (query.rows.NextRow()) {
            const uint32_t key = static_cast<uint32_t>(query.rows.GetInt(0, 0));
            // Suppose vehicle 7 has "AAA" in its row and "BBB" queued. A search for "BBB" finds 7
            // in the loop above, and a search for "AAA" must skip its row here, because that VIN
            // is about to be replaced.
            if (queued.count(key) != 0)
                continue;
            vehicleKey = key;
            return kFleetDbSuccess;
        }
        // No match gives the same result as a failed query, and vehicleKey is left as it was.
        return kFleetDbReadFailed;
    } catch (const PSqlException &) {
        // Not logged: a lookup by VIN must not leave a trace of the VIN's owner.
        return kFleetDbReadFailed;
    }
}

// --- The fields ---

FleetDbResult FleetDatabase::GetObdiiKey(uint32_t k, PString &v) { return GetTextField(k, Column::ObdiiKey, kAlways, v); }
FleetDbResult FleetDatabase::SetObdiiKey(uint32_t k, const PString &v) { return SetTextField(k, Column::ObdiiKey, kAlways, v); }
FleetDbResult FleetDatabase::GetDiagnosticType(uint32_t k, uint32_t &v) { return GetUintField(k, Column::DiagnosticType, kAlways, v); }
FleetDbResult FleetDatabase::SetDiagnosticType(uint32_t k, uint32_t v) { return SetUintField(k, Column::DiagnosticType, kAlways, v); }
FleetDbResult FleetDatabase::GetYear(uint32_t k, PString &v) { return GetTextField(k, Column::Year, kAlways, v); }
FleetDbResult FleetDatabase::SetYear(uint32_t k, const PString &v) { return SetTextField(k, Column::Year, kAlways, v); }
FleetDbResult FleetDatabase::GetMake(uint32_t k, PString &v) { return GetTextField(k, Column::Make, kAlways, v); }
FleetDbResult FleetDatabase::SetMake(uint32_t k, const PString &v) { return SetTextField(k, Column::Make, kAlways, v); }
FleetDbResult FleetDatabase::GetModel(uint32_t k, PString &v) { return GetTextField(k, Column::Model, kAlways, v); }
FleetDbResult FleetDatabase::SetModel(uint32_t k, const PString &v) { return SetTextField(k, Column::Model, kAlways, v); }
FleetDbResult FleetDatabase::GetType(uint32_t k, PString &v) { return GetTextField(k, Column::Type, kAlways, v); }
FleetDbResult FleetDatabase::SetType(uint32_t k, const PString &v) { return SetTextField(k, Column::Type, kAlways, v); }
FleetDbResult FleetDatabase::GetVin(uint32_t k, PString &v) { return GetTextField(k, Column::Vin, kAlways, v); }

// Capitals are what makes the equality test in FindVehicleByVin work; a VIN written through
// SetTextField directly could be missed by the search.
FleetDbResult FleetDatabase::SetVin(uint32_t k, const PString &v)
{
    PString upper(v);
    upper.MakeUpper();
    return SetTextField(k, Column::Vin, kAlways, upper);
}

// From here to the owner notes the accessors go through the backed methods, because these fields
// changed their place in the file at revision 5.
FleetDbResult FleetDatabase::GetRegistration(uint32_t k, PString &v) { return GetBackedText(k, Column::Registration, v); }
FleetDbResult FleetDatabase::SetRegistration(uint32_t k, const PString &v) { return SetBackedText(k, Column::Registration, v); }
FleetDbResult FleetDatabase::GetEngine(uint32_t k, PString &v) { return GetBackedText(k, Column::Engine, v); }
FleetDbResult FleetDatabase::SetEngine(uint32_t k, const PString &v) { return SetBackedText(k, Column::Engine, v); }
FleetDbResult FleetDatabase::GetTransmission(uint32_t k, PString &v) { return GetBackedText(k, Column::Transmission, v); }
FleetDbResult FleetDatabase::SetTransmission(uint32_t k, const PString &v) { return SetBackedText(k, Column::Transmission, v); }
FleetDbResult FleetDatabase::GetVehicleNotes(uint32_t k, PString &v) { return GetBackedText(k, Column::VehicleNotes, v); }
FleetDbResult FleetDatabase::SetVehicleNotes(uint32_t k, const PString &v) { return SetBackedText(k, Column::VehicleNotes, v); }
FleetDbResult FleetDatabase::GetOwnerName(uint32_t k, PString &v) { return GetBackedText(k, Column::OwnerName, v); }
FleetDbResult FleetDatabase::SetOwnerName(uint32_t k, const PString &v) { return SetBackedText(k, Column::OwnerName, v); }
FleetDbResult FleetDatabase::GetOwnerAddress(uint32_t k, PString &v) { return GetBackedText(k, Column::OwnerAddress, v); }
FleetDbResult FleetDatabase::SetOwnerAddress(uint32_t k, const PString &v) { return SetBackedText(k, Column::OwnerAddress, v); }
FleetDbResult FleetDatabase::GetOwnerPhone(uint32_t k, PString &v) { return GetBackedText(k, Column::OwnerPhone, v); }
FleetDbResult FleetDatabase::SetOwnerPhone(uint32_t k, const PString &v) { return SetBackedText(k, Column::OwnerPhone, v); }
FleetDbResult FleetDatabase::GetOwnerFax(uint32_t k, PString &v) { return GetBackedText(k, Column::OwnerFax, v); }
FleetDbResult FleetDatabase::SetOwnerFax(uint32_t k, const PString &v) { return SetBackedText(k, Column::OwnerFax, v); }
FleetDbResult FleetDatabase::GetOwnerEmail(uint32_t k, PString &v) { return GetBackedText(k, Column::OwnerEmail, v); }
FleetDbResult FleetDatabase::SetOwnerEmail(uint32_t k, const PString &v) { return SetBackedText(k, Column::OwnerEmail, v); }
FleetDbResult FleetDatabase::GetOwnerNotes(uint32_t k, PString &v) { return GetBackedText(k, Column::OwnerNotes, v); }
FleetDbResult FleetDatabase::SetOwnerNotes(uint32_t k, const PString &v) { return SetBackedText(k, Column::OwnerNotes, v); }

// Prefers the value stored in pounds and converts from kilograms only when there is none. With
// neither unit stored, the result of the second lookup is returned and value is unchanged.
FleetDbResult FleetDatabase::GetWeightPounds(uint32_t vehicleKey, uint32_t &value)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kAlways);
    if (check != kFleetDbSuccess)
        return check;
    if (m_revision < kSettingsRevision)
        return GetVehicleUint(vehicleKey, Column::WeightPounds, value);
    PString text;
    if (GetVehicleSetting(vehicleKey, kCurbWeight, kPounds, text) == kFleetDbSuccess) {
        value = text.ToULong(10);
        return kFleetDbSuccess;
    }
    const FleetDbResult result = GetVehicleSetting(vehicleKey, kCurbWeight, kKilograms, text);
    // The product is cut, not rounded: "1500" in kilograms gives 1500 * 2.2046 = 3306.9 and so
    // 3306.
    if (result == kFleetDbSuccess)
        value = static_cast<uint32_t>(text.ToULong(10) * kPoundsPerKilogram);
    return result;
}

FleetDbResult FleetDatabase::SetWeightPounds(uint32_t vehicleKey, uint32_t value)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kAlways);
    if (check != kFleetDbSuccess)
        return check;
    if (m_revision < kSettingsRevision)
        return SetVehicleUint(vehicleKey, Column::WeightPounds, value);
    // Removing all units matters here: a row in kilograms left behind would keep an old weight
    // beside the new one, and a read by name alone could return it.
    return AddVehicleSetting(vehicleKey, kCurbWeight, kPounds, PString::Format(u"%u", value),
                             kFleetDbSettingMeasured, true);
}

FleetDbResult FleetDatabase::GetLastDiagnosticTime(uint32_t k, uint64_t &v)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kAlways);
    return check != kFleetDbSuccess ? check : GetVehicleUint64(k, Column::LastDiagnosticTime, v);
}

FleetDbResult FleetDatabase::SetLastDiagnosticTime(uint32_t k, uint64_t v)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kAlways);
    return check != kFleetDbSuccess ? check : SetVehicleUint64(k, Column::LastDiagnosticTime, v);
}

FleetDbResult FleetDatabase::GetIsoKwpKeepAliveInterval(uint32_t k, uint32_t &v) { return GetUintField(k, Column::IsoKwpKeepAliveInterval, kAlways, v); }
FleetDbResult FleetDatabase::SetIsoKwpKeepAliveInterval(uint32_t k, uint32_t v) { return SetUintField(k, Column::IsoKwpKeepAliveInterval, kAlways, v); }
FleetDbResult FleetDatabase::GetObdiiResponseTimeout(uint32_t k, uint32_t &v) { return GetUintField(k, Column::ObdiiResponseTimeout, kAlways, v); }
FleetDbResult FleetDatabase::SetObdiiResponseTimeout(uint32_t k, uint32_t v) { return SetUintField(k, Column::ObdiiResponseTimeout, kAlways, v); }

// Any stored number other than 0 reads as true. The revision check makes files below 3 fail
// instead of giving a false that was never stored, and v is then left alone.
FleetDbResult FleetDatabase::GetDisableMode09Support(uint32_t k, bool &v)
{
    uint32_t stored = 0;
    const FleetDbResult result = GetUintField(k, Column::DisableMode09Support, kMode09Revision, stored);
    if (result == kFleetDbSuccess)
        v = stored != 0;
    return result;
}

FleetDbResult FleetDatabase::SetDisableMode09Support(uint32_t k, bool v) { return SetUintField(k, Column::DisableMode09Support, kMode09Revision, v ? 1 : 0); }
FleetDbResult FleetDatabase::GetMinimumBusIdleTime(uint32_t k, uint32_t &v) { return GetUintField(k, Column::MinimumBusIdleTime, kBusIdleRevision, v); }
FleetDbResult FleetDatabase::SetMinimumBusIdleTime(uint32_t k, uint32_t v) { return SetUintField(k, Column::MinimumBusIdleTime, kBusIdleRevision, v); }
FleetDbResult FleetDatabase::GetPrimaryEcuAddress(uint32_t k, uint32_t &v) { return GetUintField(k, Column::PrimaryEcuAddress, kAlways, v); }
FleetDbResult FleetDatabase::SetPrimaryEcuAddress(uint32_t k, uint32_t v) { return SetUintField(k, Column::PrimaryEcuAddress, kAlways, v); }
FleetDbResult FleetDatabase::GetPidInfo(uint32_t k, PString &v) { return GetTextField(k, Column::PidInfo, kAlways, v); }
FleetDbResult FleetDatabase::SetPidInfo(uint32_t k, const PString &v) { return SetTextField(k, Column::PidInfo, kAlways, v); }
FleetDbResult FleetDatabase::GetModuleInfo(uint32_t k, PString &v) { return GetTextField(k, Column::ModuleInfo, kAlways, v); }
FleetDbResult FleetDatabase::SetModuleInfo(uint32_t k, const PString &v) { return SetTextField(k, Column::ModuleInfo, kAlways, v); }
FleetDbResult FleetDatabase::GetDefaultDiagnosticSystem(uint32_t k, PString &v) { return GetTextField(k, Column::DefaultDiagnosticSystem, kAlways, v); }
FleetDbResult FleetDatabase::SetDefaultDiagnosticSystem(uint32_t k, const PString &v) { return SetTextField(k, Column::DefaultDiagnosticSystem, kAlways, v); }
FleetDbResult FleetDatabase::GetPidStateData(uint32_t k, PString &v) { return GetTextField(k, Column::PidStateData, kPidStateRevision, v); }
FleetDbResult FleetDatabase::SetPidStateData(uint32_t k, const PString &v) { return SetTextField(k, Column::PidStateData, kPidStateRevision, v); }

// --- Writes that leave the calling thread ---

FleetDbResult FleetDatabase::CheckQueuedWrite(uint32_t fromRevision)
{
    // Tells the caller at once about conditions that would otherwise show up only when the writer
    // runs the job, after the queueing call has already returned success.
    const FleetDbResult check = CheckOpen(fromRevision);
    if (check != kFleetDbSuccess)
        return check;
    // A direct write on a read-only connection fails as well, only later.
    return m_readOnly ? kFleetDbWriteFailed : kFleetDbSuccess;
}

// Reads the whole row, and the settings if the file has them, so that later getters for this
// vehicle need no query. One vehicle is held at a time, and holding another replaces it.
FleetDbResult FleetDatabase::HoldVehicleRow(uint32_t vehicleKey)
{
    PScopedLock hold(m_lock);
    // Dropped before any check, so a failed call leaves no row held and reads go to the file.
    m_heldRow.Release();
    if (!m_db)
        return kFleetDbNotOpen;
    // What is queued for the row goes first, so that the row read holds it.
    if (m_writer)
        m_writer->WaitUntilIdle();
    try {
        BoundQuery query = Query(*m_db, "SELECT * FROM VEHICLE_LIST WHERE VEHICLE_KEY = ?1;", vehicleKey);
        if (!query.rows.NextRow())
            Raise(kNoValues);
        std::map<int, FleetDbHeldRow::Value> fields;
        // Runs over every Column value, so OwnerNotes has to remain the last enumerator. One added
        // behind it would not be held, and its reads would go on using the file.
        for (int column = 0; column <= static_cast<int>(Column::OwnerNotes); ++column) {
            const int index = FieldIndex(query.rows, ColumnName(static_cast<Column>(column)));
            // A column the file's revision lacks gets no entry. The accessors for such fields are
            // stopped by their revision check before they ask the held row.
            if (index < 0)
                continue;
            // Both forms are kept because the row does not know which getter will ask:
            // GetVehicleText wants the text, GetVehicleUint64 the number.
            FleetDbHeldRow::Value &field = fields[column];
            field.hasText = true;
            field.text = query.rows.GetString(index);
            field.hasNumber = true;
            field.number = static_cast<uint64_t>(query.rows.GetInt64(index, 0));
        }
        m_heldRow.Hold(vehicleKey, std::move(fields));
        // Comes after Hold, so the settings are attached to a row that is already held for this
        // vehicle. A failure in there does not undo the held row.
        HoldVehicleSettings(vehicleKey);
        return kFleetDbSuccess;
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
        return kFleetDbReadFailed;
    }
}

// Settings that cannot be read stay unheld: their reads go to the file, as without a held row.
void FleetDatabase::HoldVehicleSettings(uint32_t vehicleKey)
{
    if (m_revision < kSettingsRevision)
        return;
    try {
        BoundQuery query = Query(*m_db,
                                 "SELECT SETTING_NAME, SETTING_UNIT, SETTING_VALUE, SETTING_TYPE FROM VEHICLE_SETTINGS "
                                 "WHERE VEHICLE_KEY = ?1;",
                                 vehicleKey);
        std::vector<FleetDbHeldRow::Setting> settings;
        while (query.rows.NextRow())
            settings.push_back({query.rows.GetString(0), query.rows.GetString(1), query.rows.GetString(2),
                                static_cast<uint32_t>(query.rows.GetInt64(3, 0))});
        // Handed over only when all rows were read. An exception midway discards the partial list,
        // which would otherwise make existing settings look missing.
        m_heldRow.HoldSettings(vehicleKey, std::move(settings));
    } catch (const PSqlException &e) {
        LogException(e, __FILE__, __LINE__);
    }
}

void FleetDatabase::ReleaseVehicleRow()
{
    m_heldRow.Release();
}

// Made on first use, so a database that queues nothing never has a writer. Callers hold m_lock,
// which keeps two threads from making two. The writer gets the address of m_heldRow, so it has to
// be finished before this object goes away.
FleetDbWriter &FleetDatabase::Writer()
{
    if (!m_writer)
        m_writer = std::make_unique<FleetDbWriter>(m_path, m_busyTimeoutMs, &m_heldRow);
    return *m_writer;
}

// The lock covers the check and the queueing together. This also keeps new jobs out while
// DeleteVehicle holds the lock, between its wait for the queue and its commit. Success means that
// the write was accepted, not that it has been done.
FleetDbResult FleetDatabase::QueueChecked(uint32_t fromRevision, const std::function<void(FleetDbWriter &)> &queue)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckQueuedWrite(fromRevision);
    if (check != kFleetDbSuccess)
        return check;
    // Called right here and not stored, which is why the callers may pass lambdas that capture
    // their arguments by reference.
    queue(Writer());
    return kFleetDbSuccess;
}

// The value is what GetVehicleText returns while the job is pending, and the setter is what later
// writes to the file. The two must agree, or the field would change again when the queue drains.
FleetDbResult FleetDatabase::QueueText(uint32_t vehicleKey, Column column, uint32_t fromRevision,
                                       const PString &value, Setter setter)
{
    return QueueChecked(fromRevision, [&](FleetDbWriter &writer) {
        writer.QueueText({vehicleKey, static_cast<int>(column)}, value, std::move(setter));
    });
}

FleetDbResult FleetDatabase::QueueNumber(uint32_t vehicleKey, Column column, uint32_t fromRevision,
                                         uint64_t value, Setter setter)
{
    return QueueChecked(fromRevision, [&](FleetDbWriter &writer) {
        writer.QueueNumber({vehicleKey, static_cast<int>(column)}, value, std::move(setter));
    });
}

// Waits for the whole queue, not just for this field, but only if this field is in it. Direct
// writes to other fields are not held up.
void FleetDatabase::WaitForQueuedField(uint32_t vehicleKey, Column column)
{
    if (m_writer && m_writer->IsPending({vehicleKey, static_cast<int>(column)}))
        m_writer->WaitUntilIdle();
}

// Settings are tracked as one group, so a pending setting of any vehicle makes this wait. It may
// not be reached with a pending setting while this connection has a write transaction open: the
// writer could not get in and the wait would not end well, so DeleteVehicle drains the queue
// first.
void FleetDatabase::WaitForQueuedSettings()
{
    if (m_writer && m_writer->HasPendingSettings())
        m_writer->WaitUntilIdle();
}

FleetDbResult FleetDatabase::QueueAddVehicleSetting(uint32_t k, const PString &name, const PString &unit,
                                                    const PString &value, uint32_t type, bool replaceAllUnits)
{
    return QueueChecked(kSettingsRevision, [&](FleetDbWriter &writer) {
        // Reads of the held vehicle's settings give the queued value at once.
        m_heldRow.StoreSetting(k, {name, unit, value, type}, replaceAllUnits);
        // The inner lambda copies the texts, since it runs after this call has returned and the
        // caller's strings may be gone. It works on the database object handed to it, not on this
        // one.
        writer.QueueSetting(k, [=](FleetDatabase &db) {
            return db.AddVehicleSetting(k, name, unit, value, type, replaceAllUnits);
        });
    });
}

// The outcome reaches the caller through found, from within the reader's job; the return value
// only says whether the search was accepted. A VIN that is not found calls found with
// kFleetDbReadFailed and key 0.
FleetDbResult FleetDatabase::QueueFindVehicleByVin(const PString &vin, VinFound found)
{
    PScopedLock hold(m_lock);
    const FleetDbResult check = CheckOpen(kAlways);
    if (check != kFleetDbSuccess)
        return check;
    PString upper(vin);
    upper.MakeUpper();
    // The writer outlives the reader (Close finishes the reader first).
    FleetDbWriter *writer = &Writer();
    if (!m_reader)
        m_reader = std::make_unique<FleetDbReader>(m_path, m_busyTimeoutMs);
    m_reader->Queue([writer, upper, found = std::move(found)](FleetDatabase &db) {
        uint32_t key = 0;
        // The queued VINs are collected before the search queries the file. If a write finishes in
        // between, its VIN is still in the collected map; in the opposite order it could be missed
        // in both places.
        const FleetDbResult result =
            db.FindVehicleByVinBeside(upper, writer->PendingTexts(static_cast<int>(Column::Vin)), key);
        found(result, key);
    });
    return kFleetDbSuccess;
}

// Reader jobs keep a plain pointer to the writer, so the reader must be done before this is
// called. A write queued afterwards makes a new writer.
void FleetDatabase::FinishQueuedWrites()
{
    if (!m_writer)
        return;
    m_writer->Finish();
    m_writer.reset();
}

// Hands back the result the writer gathered, which is how a caller learns of a failure in a write
// that was accepted earlier. Without a writer nothing was queued, and that is a success.
FleetDbResult FleetDatabase::WaitForQueuedWrites()
{
    PScopedLock hold(m_lock);
    return m_writer ? m_writer->TakeResult() : kFleetDbSuccess;
}

// Raised to capitals before queueing, not just in SetVin, because FindVehicleByVin compares its
// capitals with the queued text while the write is pending.
FleetDbResult FleetDatabase::QueueSetVin(uint32_t k, const PString &v)
{
    PString upper(v);
    upper.MakeUpper();
    return QueueText(k, Column::Vin, kAlways, upper, [k, upper](FleetDatabase &db) { return db.SetVin(k, upper); });
}

// Returns without waiting for the disk. GetLastDiagnosticTime gives the new value at once, since
// the queue is asked before the held row and the file.
FleetDbResult FleetDatabase::QueueSetLastDiagnosticTime(uint32_t k, uint64_t v)
{
    return QueueNumber(k, Column::LastDiagnosticTime, kAlways, v,
                       [k, v](FleetDatabase &db) { return db.SetLastDiagnosticTime(k, v); });
}

FleetDbResult FleetDatabase::QueueSetPrimaryEcuAddress(uint32_t k, uint32_t v)
{
    return QueueNumber(k, Column::PrimaryEcuAddress, kAlways, v,
                       [k, v](FleetDatabase &db) { return db.SetPrimaryEcuAddress(k, v); });
}

// The lambda keeps its own copy of the text, because the job may run after the caller's string is
// gone.
FleetDbResult FleetDatabase::QueueSetPidInfo(uint32_t k, const PString &v)
{
    return QueueText(k, Column::PidInfo, kAlways, v, [k, v](FleetDatabase &db) { return db.SetPidInfo(k, v); });
}

FleetDbResult FleetDatabase::QueueSetModuleInfo(uint32_t k, const PString &v)
{
    return QueueText(k, Column::ModuleInfo, kAlways, v, [k, v](FleetDatabase &db) { return db.SetModuleInfo(k, v); });
}

FleetDbResult FleetDatabase::QueueSetDefaultDiagnosticSystem(uint32_t k, const PString &v)
{
    return QueueText(k, Column::DefaultDiagnosticSystem, kAlways, v,
                     [k, v](FleetDatabase &db) { return db.SetDefaultDiagnosticSystem(k, v); });
}

// Carries the field's own revision, so a file below 4 is refused here and not later in the writer,
// where the caller would learn of it only through WaitForQueuedWrites.
FleetDbResult FleetDatabase::QueueSetPidStateData(uint32_t k, const PString &v)
{
    return QueueText(k, Column::PidStateData, kPidStateRevision, v,
                     [k, v](FleetDatabase &db) { return db.SetPidStateData(k, v); });
}
