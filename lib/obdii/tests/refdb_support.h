/*
 * Produces small enciphered SQLite files out of plain SQL strings. The table constants and the two
 * string builders yield statements, and BuildDatabase runs them in the order given, so a table's
 * CREATE statement has to come before the rows for it. ParameterRow fills its columns by position,
 * which ties it to the column order of ParameterTable: change the two together.
 */
#pragma once
// Builds small reference databases for tests in a temporary folder, enciphered with the
// reference-database pass phrase as the shipped files are.
#include <initializer_list>
#include <string>

#include "base/sql/psqldatabase.h"
#include "obdii/database/obdiirefdbsettings.h"

#include "support/tempdir.h"

namespace refdbtest {

// SQLite's open flags for a new file.
constexpr int kCreateFlags = 0x2 | 0x4;

// The pointer itself is not const, so inline is what lets several test sources include this
// definition.
inline const char *kVehicleTable =
    "CREATE TABLE _VEHICLE_MASTER_LIST_ (YEAR TEXT, MAKE TEXT, MODEL TEXT, TYPE TEXT, "
    "OBDII_KEY TEXT, VEHICLE_VARS TEXT, ECU_VARIANT TEXT, DIAGNOSTIC_SYSTEMS TEXT)";
// SYSTEM_PRIORITY is the one INTEGER column; addresses, filters and mode lists are kept as text.
inline const char *kSystemTable =
    "CREATE TABLE _DIAGNOSTIC_SYSTEM_MASTER_LIST_ (SYSTEM_ID TEXT, COMMENT TEXT, SYSTEM_NAME "
    "TEXT, SYSTEM_NAME_de TEXT, MANUFACTURER_NAME TEXT, SYSTEM_PRIORITY INTEGER, TARGET_ADDRESS "
    "TEXT, RESPONSE_ADDRESS TEXT, PROTOCOL TEXT, FILTERS TEXT, MODULE_NAMES TEXT, SCAN_MODES "
    "TEXT, PARAMETERS TEXT, DTC_DESCRIPTIONS TEXT, READ_DTC_MODES TEXT, PENDING_DTC_MODES TEXT, "
    "PERMANENT_DTC_MODES TEXT, CLEAR_DTC_MODES TEXT, ECU_INFO_MODES TEXT, ECU_PING TEXT, "
    "DIAGNOSTIC_SESSION TEXT)";
// A parameter table with every column the loader reads.
inline std::string ParameterTable(const std::string &name)
{
    // The name is pasted in unquoted and must be a plain SQL identifier. The table has 25 columns.
    return "CREATE TABLE " + name +
           " (TYPE INTEGER, DATA_ID TEXT, UNIQUE_ID TEXT, NAME TEXT, DESCRIPTION TEXT, CATEGORY "
           "TEXT, OBDII_TYPE TEXT, PARAMETER_ID TEXT, PID_LENGTH INTEGER, START_BYTE INTEGER, "
           "START_BIT INTEGER, BIT_LENGTH INTEGER, DATA_TYPE TEXT, ENGLISH_UNITS TEXT, "
           "METRIC_UNITS TEXT, ENGLISH_PRECISION INTEGER, METRIC_PRECISION INTEGER, PRIORITY "
           "INTEGER, PRESCAN_SCRIPT TEXT, POSTSCAN_SCRIPT TEXT, PRIMARY_VALIDATE_SCRIPT TEXT, "
           "SECONDARY_VALIDATE_SCRIPT TEXT, CONVERSION_SCRIPT TEXT, ENUM_VALUES TEXT, ECU_VARIANT "
           "TEXT)";
}
// One parameter row with the columns that matter to most tests.
inline std::string ParameterRow(const std::string &table, int type, const std::string &uniqueId,
                                const std::string &obdiiType = "$01",
                                const std::string &pid = "$0C",
                                const std::string &dataType = "UNM",
                                const std::string &enumValues = "",
                                const std::string &ecuVariant = "")
{
    // All 25 values are given by position: length 2, start byte 0, start bit 7 and 16 bits
    // describe a two-byte value, followed later by precisions 1 and 2 and priority 1. Arguments go
    // between single quotes as they are, so a quote inside one must come already doubled.
    return "INSERT INTO " + table + " VALUES (" + std::to_string(type) + ", '', '" + uniqueId +
           "', 'Name " + uniqueId + "', 'Description', 'Engine', '" + obdiiType + "', '" + pid +
           "', 2, 0, 7, 16, '" + dataType + "', 'rpm', 'rpm', 1, 2, 1, '', '', '', '', '', '" +
           enumValues + "', '" + ecuVariant + "')";
}

// Writes the master row and then each statement into a new enciphered file.
inline void BuildDatabase(const std::string &path, std::initializer_list<std::string> statements,
                          int compatibilityLevel = 1, int revision = 1,
                          bool withMaster = true)
{
    PSqlDatabase db;
    // Each byte of the path becomes one UTF-16 unit, which suits ASCII paths. The temporary string
    // lives until the whole statement ends, so its pointer holds throughout Open.
    db.Open(PString(reinterpret_cast<const char16_t *>(
                std::u16string(path.begin(), path.end()).c_str())),
            kCreateFlags, PSQL_ENCRYPTION_AES128, ObdiiGetReferenceDatabasePassPhrase());
    // Passing false gives a file without the master table, whatever the two numbers are.
    if (withMaster) {
        db.ExecuteUpdateUtf8("CREATE TABLE _OBDII_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER, "
                             "DATABASE_REVISION INTEGER)");
        db.ExecuteUpdateUtf8(("INSERT INTO _OBDII_MASTER_LIST_ VALUES (" +
                              std::to_string(compatibilityLevel) + ", " +
                              std::to_string(revision) + ")")
                                 .c_str());
    }
    for (const std::string &statement : statements)
        db.ExecuteUpdateUtf8(statement.c_str());
    db.Close();
}

inline PString Wide(const std::string &text)
{
    // Widened char by char, so the text should be ASCII; a multi-byte UTF-8 character would become
    // several units.
    std::u16string wide(text.begin(), text.end());
    return PString(wide.c_str());
}

} // namespace refdbtest
