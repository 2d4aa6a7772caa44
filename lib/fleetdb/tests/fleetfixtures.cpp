#include "fleetfixtures.h"

#include "base/codec/sha1.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "obdii/database/obdiirefdbsettings.h"
#include "support/tempdir.h"

#include <sqlite3.h>

#include <mutex>

PString W(const std::string &utf8)
{
    return Utf8ToWideString(utf8.c_str());
}

std::string U(const PString &text)
{
    return WideToUtf8String(text.c_str()).c_str();
}

namespace fleettest {

namespace {

const char *const kOldFieldColumns[11] = {
    "REGISTRATION", "ENGINE", "TRANSMISSION", "VEHICLE_NOTES", "OWNER_NAME", "OWNER_ADDRESS",
    "OWNER_PHONE", "OWNER_FAX", "OWNER_EMAIL", "OWNER_NOTES", "WEIGHT_POUNDS",
};

const uint32_t kSettingTypes[11] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0};

void Bind(PSqlStatement &s, int index, const char *text)
{
    if (text)
        s.BindText(index, W(text));
    else
        s.BindNull(index);
}

std::string VehicleColumns(uint32_t revision)
{
    std::string columns =
        "VEHICLE_KEY INTEGER, OBDII_KEY INTEGER, DIAGNOSTIC_TYPE INTEGER, YEAR TEXT, MAKE TEXT, MODEL TEXT, "
        "TYPE TEXT, VIN TEXT, LAST_DIAGNOSTIC_TIME INTEGER, ISO_KWP_KEEPALIVE_INTERVAL INTEGER DEFAULT 3000, "
        "OBDII_RESPONSE_TIMEOUT INTEGER DEFAULT 200, PRIMARY_ECU_ADDRESS INTEGER, PID_INFO TEXT, "
        "MODULE_INFO TEXT, DEFAULT_DIAGNOSTIC_SYSTEM TEXT";
    if (revision <= 4)
        columns += ", REGISTRATION TEXT, ENGINE TEXT, TRANSMISSION TEXT, WEIGHT_POUNDS INTEGER, "
                   "VEHICLE_NOTES TEXT, OWNER_NAME TEXT, OWNER_ADDRESS TEXT, OWNER_PHONE TEXT, OWNER_FAX TEXT, "
                   "OWNER_EMAIL TEXT, OWNER_NOTES TEXT";
    if (revision >= 3)
        columns += ", DISABLE_MODE_09_SUPPORT INTEGER DEFAULT 0";
    if (revision >= 4)
        columns += ", PID_STATE_DATA TEXT";
    if (revision >= 6)
        columns += ", MINIMUM_BUS_IDLE_TIME INTEGER DEFAULT 0";
    return columns;
}

// The registration of the second vehicle in listing order overflows when it is read.
std::string FaultyView()
{
    std::string select = "SELECT VEHICLE_KEY, OBDII_KEY, DIAGNOSTIC_TYPE, YEAR, MAKE, MODEL, TYPE, VIN, "
                         "LAST_DIAGNOSTIC_TIME, ISO_KWP_KEEPALIVE_INTERVAL, OBDII_RESPONSE_TIMEOUT, "
                         "PRIMARY_ECU_ADDRESS, PID_INFO, MODULE_INFO, DEFAULT_DIAGNOSTIC_SYSTEM, "
                         "CASE WHEN VEHICLE_KEY = " +
                         std::to_string(OldVehicleOrder()[1]) +
                         " THEN abs(-9223372036854775807 - 1) ELSE REGISTRATION END AS REGISTRATION, ENGINE, "
                         "TRANSMISSION, WEIGHT_POUNDS, VEHICLE_NOTES, OWNER_NAME, OWNER_ADDRESS, OWNER_PHONE, "
                         "OWNER_FAX, OWNER_EMAIL, OWNER_NOTES, DISABLE_MODE_09_SUPPORT, PID_STATE_DATA "
                         "FROM VEHICLE_ROWS;";
    return "CREATE VIEW VEHICLE_LIST AS " + select;
}

void WriteVehicles(PSqlDatabase &db, const OldFileOptions &options)
{
    const char *table = options.faultAtSecondVehicle ? "VEHICLE_ROWS" : "VEHICLE_LIST";
    db.ExecuteUpdateUtf8(("CREATE TABLE " + std::string(table) + " (" + VehicleColumns(options.revision) + ");").c_str());
    if (options.faultAtSecondVehicle)
        db.ExecuteUpdateUtf8(FaultyView().c_str());
    for (const OldVehicle &v : OldVehicles()) {
        std::string sql = std::string("INSERT INTO ") + table +
                          " (VEHICLE_KEY, OBDII_KEY, DIAGNOSTIC_TYPE, YEAR, MAKE, MODEL, TYPE, VIN, "
                          "LAST_DIAGNOSTIC_TIME, PRIMARY_ECU_ADDRESS, PID_INFO, MODULE_INFO, DEFAULT_DIAGNOSTIC_SYSTEM";
        std::string values = " VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, ?7, 1300000000000, 16, '<pid_info_v1/>', "
                             "'<vehicle_module_info_v1/>', 'OBDII_GENERIC'";
        if (options.revision <= 4) {
            for (int c = 0; c < 11; ++c) {
                sql += std::string(", ") + kOldFieldColumns[c];
                values += ", ?" + std::to_string(8 + c);
            }
        }
        if (options.revision >= 4) {
            sql += ", PID_STATE_DATA";
            values += ", '<pid_state_data/>'";
        }
        sql += ")" + values + ");";
        PSqlStatement insert = db.CompileStatementUtf8(sql.c_str());
        insert.BindInt64(1, v.key);
        Bind(insert, 2, v.obdiiKey);
        Bind(insert, 3, v.year);
        Bind(insert, 4, v.make);
        Bind(insert, 5, v.model);
        Bind(insert, 6, v.type);
        Bind(insert, 7, v.vin);
        if (options.revision <= 4) {
            for (int c = 0; c < 10; ++c)
                Bind(insert, 8 + c, v.fields[c]);
            if (v.weightPounds < 0)
                insert.BindNull(18);
            else
                insert.BindInt64(18, v.weightPounds);
        }
        insert.ExecuteUpdate();
    }
}

// Revision 5 kept the eleven fields as settings, as its program wrote them.
void WriteMovedSettings(PSqlDatabase &db)
{
    db.ExecuteUpdateUtf8(
        "CREATE TABLE VEHICLE_SETTINGS (VEHICLE_KEY INTEGER, SETTING_NAME TEXT COLLATE NOCASE, "
        "SETTING_UNIT TEXT COLLATE NOCASE, SETTING_VALUE TEXT, SETTING_TYPE INTEGER, SETTING_DATA BLOB, "
        "SETTING_DATA_SIZE INTEGER, UNIQUE (VEHICLE_KEY, SETTING_NAME, SETTING_UNIT));");
    PSqlStatement insert = db.CompileStatementUtf8(
        "INSERT INTO VEHICLE_SETTINGS (VEHICLE_KEY, SETTING_NAME, SETTING_UNIT, SETTING_VALUE, SETTING_TYPE) "
        "VALUES (?1, ?2, ?3, ?4, ?5);");
    for (const OldVehicle &v : OldVehicles()) {
        for (int c = 0; c < 11; ++c) {
            insert.BindInt64(1, v.key);
            insert.BindText(2, W(kMovedSettingNames[c]));
            insert.BindText(3, c == 10 ? u"lb" : u"");
            const std::string value =
                c == 10 ? std::to_string(v.weightPounds < 0 ? 0 : v.weightPounds) : (v.fields[c] ? v.fields[c] : "");
            insert.BindText(4, W(value));
            insert.BindInt64(5, kSettingTypes[c]);
            insert.ExecuteUpdate();
        }
    }
}

void WriteLogs(PSqlDatabase &db)
{
    db.ExecuteUpdateUtf8("CREATE TABLE LOG_FILE_INFO (LOGFILE_KEY INTEGER, VEHICLE_KEY INTEGER, LOGFILE_NAME TEXT, "
                         "LOGFILE_TIME INTEGER, LOGFILE_COMMENT TEXT, LOGFILE_DATA_SIZE INTEGER);");
    db.ExecuteUpdateUtf8("CREATE TABLE LOG_FILE_DATA (LOGFILE_KEY INTEGER, LOGFILE_DATA BLOB);");
    for (const OldLog &log : OldLogs()) {
        PSqlStatement info = db.CompileStatementUtf8("INSERT INTO LOG_FILE_INFO VALUES (?1, ?2, ?3, ?4, ?5, ?6);");
        info.BindInt64(1, log.key);
        info.BindInt64(2, log.vehicleKey);
        info.BindText(3, W(log.name));
        info.BindInt64(4, static_cast<int64_t>(log.time));
        info.BindText(5, W(log.comment));
        info.BindInt64(6, static_cast<int64_t>(log.bytes.size()));
        info.ExecuteUpdate();
        PSqlStatement data = db.CompileStatementUtf8("INSERT INTO LOG_FILE_DATA VALUES (?1, ?2);");
        data.BindInt64(1, log.key);
        data.BindBlob(2, log.bytes.data(), static_cast<int>(log.bytes.size()));
        data.ExecuteUpdate();
    }
}

void WriteMaster(PSqlDatabase &db, const OldFileOptions &options)
{
    const bool logKey = options.revision >= 2;
    db.ExecuteUpdateUtf8(logKey ? "CREATE TABLE _FLEET_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER, DATABASE_REVISION "
                                  "INTEGER, NEXT_VEHICLE_KEY INTEGER, NEXT_LOGFILE_KEY INTEGER);"
                                : "CREATE TABLE _FLEET_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER, DATABASE_REVISION "
                                  "INTEGER, NEXT_VEHICLE_KEY INTEGER);");
    uint32_t level = options.compatibilityLevel;
    if (level == 0)
        level = options.revision >= 5 ? 2 : 1;
    PSqlStatement insert = db.CompileStatementUtf8(
        logKey ? "INSERT INTO _FLEET_MASTER_LIST_ VALUES (?1, ?2, 6, ?3);" : "INSERT INTO _FLEET_MASTER_LIST_ VALUES (?1, ?2, 6);");
    insert.BindInt64(1, level);
    insert.BindInt64(2, options.revision);
    if (logKey)
        insert.BindInt64(3, OldLogs().size());
    insert.ExecuteUpdate();
}

std::vector<std::string> g_lines;
std::mutex g_linesLock;

void CaptureLine(const char16_t *text)
{
    std::lock_guard<std::mutex> hold(g_linesLock);
    g_lines.push_back(U(PString(text)));
}

} // namespace

const char *const kMovedSettingNames[11] = {
    "Registration", "Engine description", "Transmission description", "Vehicle notes", "Owner name",
    "Owner address", "Owner phone", "Owner fax", "Owner email", "Owner notes", "Curb weight",
};

const std::vector<OldVehicle> &OldVehicles()
{
    static const std::vector<OldVehicle> vehicles = {
        {0, "1234", "2004", "O'Neil's Motors", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac", "Truck", "1FTPW14V86FA12345",
         {"AB 'C' 12", "5.4 L V8", nullptr, "na\xc3\xafve ''notes''", "Jane O'Roadrunner", "1 Main St\nSpringfield",
          "555-0100", nullptr, "jane@example.org", "'; DROP TABLE VEHICLE_LIST; --"},
         4500},
        {1, nullptr, "1999", "BMW", nullptr, nullptr, nullptr,
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         -1},
        {5, "77", "2004", "audi", "A4", "Sedan", "WAUZZZ8E12A345678",
         {"'", "1.8 T", "5-speed", "", "''", "", "", "", "", "\xe6\x97\xa5\xe6\x9c\xac"},
         3200},
    };
    return vehicles;
}

std::vector<uint32_t> OldVehicleOrder()
{
    return {1, 5, 0}; // 1999 BMW, 2004 audi, 2004 O'Neil's Motors
}

const std::vector<OldLog> &OldLogs()
{
    static const std::vector<OldLog> logs = [] {
        std::string bytes(5000, '\0');
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>((k * 131) ^ (k >> 3));
        return std::vector<OldLog>{
            {0, 0, "Drive to O'Hare", "Gr\xc3\xbc\xc3\x9f" "e", 1300000000123ULL, bytes},
            {1, 5, "Dyno run", "", 1300000999000ULL, "short log"},
        };
    }();
    return logs;
}

void WriteOldFile(const std::string &path, const OldFileOptions &options)
{
    PSqlDatabase db;
    db.Open(W(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, PSQL_ENCRYPTION_AES128,
            ObdiiGetDefaultFleetDatabasePassPhrase());
    db.BeginTransaction(0);
    WriteMaster(db, options);
    if (options.revision >= 7) {
        // A later program's file: the schema of revision 6 and something this one does not know.
        db.ExecuteUpdateUtf8(("CREATE TABLE VEHICLE_LIST (" + VehicleColumns(6) + ", FUTURE_FIELD TEXT);").c_str());
        db.ExecuteUpdateUtf8("INSERT INTO VEHICLE_LIST (VEHICLE_KEY, YEAR, MAKE) VALUES (0, '2031', 'Future');");
        db.ExecuteUpdateUtf8("CREATE TABLE VEHICLE_PHOTOS (VEHICLE_KEY INTEGER, PHOTO BLOB);");
        WriteLogs(db);
        WriteMovedSettings(db);
    } else {
        WriteVehicles(db, options);
        if (options.revision >= 2)
            WriteLogs(db);
        if (options.revision >= 5)
            WriteMovedSettings(db);
    }
    db.CommitTransaction();
}

void OpenRaw(PSqlDatabase &db, const std::string &path, bool readOnly)
{
    db.Open(W(path), readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, PSQL_ENCRYPTION_ANY,
            ObdiiGetDefaultFleetDatabasePassPhrase());
}

std::vector<std::string> ColumnNames(PSqlDatabase &db, const char *table)
{
    std::vector<std::string> names;
    PSqlResultSet rows = db.ExecuteQueryUtf8((std::string("PRAGMA table_info(") + table + ");").c_str());
    while (rows.NextRow())
        names.push_back(U(rows.GetStringByName(u"name")));
    return names;
}

std::vector<std::string> TableNames(PSqlDatabase &db)
{
    std::vector<std::string> names;
    PSqlResultSet rows = db.ExecuteQueryUtf8("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;");
    while (rows.NextRow())
        names.push_back(U(rows.GetFieldText(0)));
    return names;
}

int64_t Scalar(PSqlDatabase &db, const char *sql)
{
    PSqlResultSet rows = db.ExecuteQueryUtf8(sql);
    if (!rows.NextRow())
        return -1;
    return rows.GetInt64(0, -2);
}

std::string FileDigest(const std::string &path)
{
    const std::string bytes = testsupport::ReadFileBytes(path);
    uint8_t digest[SHA1_DIGEST_SIZE];
    Sha1Digest(bytes.data(), bytes.size(), digest, SHA1_KIND_STANDARD);
    return std::to_string(bytes.size()) + ":" + std::string(reinterpret_cast<const char *>(digest), sizeof(digest));
}

LogCapture::LogCapture()
{
    Clear();
    FleetDatabase::SetLogFunction(CaptureLine);
}

LogCapture::~LogCapture()
{
    FleetDatabase::SetLogFunction(nullptr);
}

const std::vector<std::string> &LogCapture::Lines() const
{
    return g_lines;
}

std::string LogCapture::All() const
{
    std::lock_guard<std::mutex> hold(g_linesLock);
    std::string all;
    for (const std::string &line : g_lines)
        all += line + "\n";
    return all;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> hold(g_linesLock);
    g_lines.clear();
}

} // namespace fleettest
