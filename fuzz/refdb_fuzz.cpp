// Reads arbitrary rows as a reference database: the input's lines fill the vehicle, diagnostic-
// system, parameter and trouble-code tables of a fresh database file (the first 59 lines one row
// of each, every further 25 lines another parameter row), which the core then opens, lists,
// looks a vehicle up in and selects it, loading its systems, parameters and trouble-code tables.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "base/sql/psqldatabase.h"
#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/obdiitrace.h"

namespace {

// Each input runs these statements, in this order, on an empty file, so the first insert can rely
// on its table. INTEGER columns don't reject other text: SQLite converts what looks like a number
// and stores the rest as text, so the core can meet words where it expects numbers.
const char *const kTables[] = {
    "CREATE TABLE _OBDII_MASTER_LIST_ (COMPATIBILITY_LEVEL INTEGER, DATABASE_REVISION INTEGER)",
    "INSERT INTO _OBDII_MASTER_LIST_ VALUES (1, 1)",
    "CREATE TABLE _VEHICLE_MASTER_LIST_ (YEAR TEXT, MAKE TEXT, MODEL TEXT, TYPE TEXT, OBDII_KEY "
    "TEXT, VEHICLE_VARS TEXT, ECU_VARIANT TEXT, DIAGNOSTIC_SYSTEMS TEXT)",
    "CREATE TABLE _DIAGNOSTIC_SYSTEM_MASTER_LIST_ (SYSTEM_ID TEXT, COMMENT TEXT, SYSTEM_NAME TEXT, "
    "SYSTEM_NAME_de TEXT, MANUFACTURER_NAME TEXT, SYSTEM_PRIORITY INTEGER, TARGET_ADDRESS TEXT, "
    "RESPONSE_ADDRESS TEXT, PROTOCOL TEXT, FILTERS TEXT, MODULE_NAMES TEXT, SCAN_MODES TEXT, "
    "PARAMETERS TEXT, DTC_DESCRIPTIONS TEXT, READ_DTC_MODES TEXT, PENDING_DTC_MODES TEXT, "
    "PERMANENT_DTC_MODES TEXT, CLEAR_DTC_MODES TEXT, ECU_INFO_MODES TEXT, ECU_PING TEXT, "
    "DIAGNOSTIC_SESSION TEXT)",
    "CREATE TABLE PIDS (TYPE INTEGER, DATA_ID TEXT, UNIQUE_ID TEXT, NAME TEXT, DESCRIPTION TEXT, "
    "CATEGORY TEXT, OBDII_TYPE TEXT, PARAMETER_ID TEXT, PID_LENGTH INTEGER, START_BYTE INTEGER, "
    "START_BIT INTEGER, BIT_LENGTH INTEGER, DATA_TYPE TEXT, ENGLISH_UNITS TEXT, METRIC_UNITS "
    "TEXT, ENGLISH_PRECISION INTEGER, METRIC_PRECISION INTEGER, PRIORITY INTEGER, PRESCAN_SCRIPT "
    "TEXT, POSTSCAN_SCRIPT TEXT, PRIMARY_VALIDATE_SCRIPT TEXT, SECONDARY_VALIDATE_SCRIPT TEXT, "
    "CONVERSION_SCRIPT TEXT, ENUM_VALUES TEXT, ECU_VARIANT TEXT)",
    "CREATE TABLE _DTC_MASTER_LIST_ (TABLE_NAME TEXT, MANUFACTURER_NAME TEXT)",
    "CREATE TABLE DTCS (DTC TEXT, DESCRIPTION TEXT, MANUFACTURER TEXT)",
};

// The column count must equal that of the table's CREATE statement, since the insert names no
// columns. SQLite refuses a mismatch, and BuildDatabase would then fail for every input without a
// sound.
struct Row {
    const char *table;
    size_t columns;
};
// The order fixes which input lines feed which table: 0 to 7 the vehicle, 8 to 28 the system, 29
// to 53 the parameter, 54 and 55 the code-table list, 56 to 58 the trouble code. Reordering rows
// or changing a count shifts the meaning of saved inputs.
const Row kRows[] = {
    {"_VEHICLE_MASTER_LIST_", 8},
    {"_DIAGNOSTIC_SYSTEM_MASTER_LIST_", 21},
    {"PIDS", 25},
    {"_DTC_MASTER_LIST_", 2},
    {"DTCS", 3},
};
constexpr size_t kParameterColumns = 25;
// Bounds the work per input: with 59 + 8 * 25 = 259 lines used, any later ones are ignored.
constexpr size_t kMaxExtraParameters = 8;

const std::string &DatabasePath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/refdb_fuzz_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    return path;
}

// Splits at newlines only, so a carriage return stays in its field. The result has at least one
// line, even for empty input, and a trailing newline adds an empty last one.
std::vector<std::string> Lines(const uint8_t *data, size_t size)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    return lines;
}

void Insert(PSqlDatabase &db, const char *table, const std::vector<std::string> &lines,
            size_t first, size_t columns)
{
    std::string sql = std::string("INSERT INTO ") + table + " VALUES (";
    for (size_t c = 0; c < columns; ++c) {
        const size_t index = first + c;
        SqlPrintfText value;
        // %Q quotes the text and doubles embedded quotes, so input bytes stay a value and can't
        // end the statement. A line beyond the input becomes an empty string, not NULL, and a zero
        // byte cuts its line short.
        value.Format("%Q", index < lines.size() ? lines[index].c_str() : "");
        sql += (c ? ", " : "") + std::string(value);
    }
    sql += ")";
    db.ExecuteUpdateUtf8(sql.c_str());
}

bool BuildDatabase(const std::vector<std::string> &lines)
{
    unlink(DatabasePath().c_str());
    // A journal left beside the path could be rolled back into the new file by SQLite.
    unlink((DatabasePath() + "-journal").c_str());
    try {
        // Declared inside the try block so that its scope ends before the core opens the same
        // file.
        PSqlDatabase db;
        db.Open(Utf8ToWideString(DatabasePath().c_str()), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                PSQL_ENCRYPTION_NONE, u"");
        // The file is rebuilt for every input: no need to wait for the disk.
        db.ExecuteUpdateUtf8("pragma synchronous=off");
        db.ExecuteUpdateUtf8("pragma journal_mode=memory");
        db.BeginTransaction(0);
        for (const char *statement : kTables)
            db.ExecuteUpdateUtf8(statement);
        size_t next = 0;
        for (const Row &row : kRows) {
            Insert(db, row.table, lines, next, row.columns);
            next += row.columns;
        }
        for (size_t extra = 0; extra < kMaxExtraParameters && next < lines.size(); ++extra) {
            Insert(db, "PIDS", lines, next, kParameterColumns);
            next += kParameterColumns;
        }
        db.CommitTransaction();
    } catch (const PSqlException &) {
        return false;
    }
    return true;
}

PString Field(const std::vector<std::string> &lines, size_t index)
{
    return Utf8ToWideString(index < lines.size() ? lines[index].c_str() : "");
}


// One core for the whole run: starting its script engines takes far longer than an input. It
// goes before the engine's own exit step, which shuts the engine down only when no runtime is
// left.
ObdiiInternalAPI *g_api = nullptr;

void EndCore()
{
    g_api->Uninitialize();
    delete g_api;
    g_api = nullptr;
}

ObdiiInternalAPI &Api()
{
    if (!g_api) {
        g_api = new ObdiiInternalAPI;
        g_api->Initialize(u"en");
        std::atexit(EndCore);
    }
    return *g_api;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::string> lines = Lines(data, size);
    if (!BuildDatabase(lines))
        return 0;
    ObdiiInternalAPI &api = Api();
    // A failed open below returns without reaching the closing at the end, so each input starts by
    // closing here too.
    api.CloseAllDatabases();
    // An empty pass phrase opens the file without encipherment.
    if (api.OpenDatabase(Utf8ToWideString(DatabasePath().c_str()), u"") != 0)
        return 0;
    PArrayString years, makes, models, types;
    api.GetYearMakeModelTypeList(u"", u"", u"", u"", years, makes, models, types);
    // These are the lines stored in the vehicle row's first four columns, so the lookup asks for a
    // vehicle the database holds.
    const PString year = Field(lines, 0), make = Field(lines, 1), model = Field(lines, 2),
                  type = Field(lines, 3);
    api.GetYearMakeModelTypeList(year, make, model, u"", years, makes, models, types);
    PString key;
    if (api.GetObdiiKeyForVehicle(year, make, model, type, key) == kStatusSuccess) {
        api.CheckVehicleHasDiagnosticSystems(key);
        // The last byte does double duty as field text and as a choice from 0 to 7: a final '5'
        // (0x35) gives 5, a newline (0x0A) gives 2.
        const uint32_t diagnosticType = size ? (data[size - 1] & 7) : 1;
        if (api.SelectVehicle(year, make, model, type, key, diagnosticType) == kStatusSuccess) {
            PArrayString ids, names;
            api.GetDiagnosticSystemNames(ids, names);
        }
    }
    api.CloseAllDatabases();
    return 0;
}
