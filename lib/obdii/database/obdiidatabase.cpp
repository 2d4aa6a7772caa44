/*
 * Opens an encrypted SQLite reference database read-only and looks up vehicles, diagnostic
 * systems, parameters, module names and trouble codes in it. Open comes first: it checks
 * compatibility and caches the list of trouble code tables, and a failed Open leaves the object
 * closed. The selected vehicle's key picks rows whose variables, ECU variants and diagnostic
 * systems go into the instance's vehicle selection; each system then names the tables from which
 * parameters are added to the instance's PID list. ECU variants must be loaded before parameters,
 * because they decide which rows count. Most SQL exceptions are traced and become a false, zero,
 * empty or partial result.
 */
#include "obdii/database/obdiidatabase.h"

#include "base/sql/psqlexception.h"
#include "base/text/pstringconv.h"
#include "base/text/sqlprintftext.h"
#include "obdii/database/obdiirefschema.h"
#include "obdii/database/obdiireftext.h"
#include "obdii/database/obdiivehicleselection.h"
#include "obdii/diagnostics/obdiidiagnosticsystem.h"
#include "obdii/messages/obdiiprotocol.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiistatus.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipidobdii.h"

#include <memory>

namespace {

// SQLite's read-only open flag.
constexpr int kOpenReadOnly = 0x00000001;
// The encryption type of the reference databases: AES-128, RC4 when that fails.
constexpr int kReferenceEncryption = PSQL_ENCRYPTION_ANY;
// Both bounds are inclusive: a parameter row of type 100 or 200 is loaded, one of type 99 or 201
// is rejected.
constexpr int kParameterTypeMin = 100;
constexpr int kParameterTypeMax = 200;

// Used where an exception ends its journey. The message is passed as an argument and not as the
// format, so a percent sign in it stays plain text.
void TraceSqlException(const char16_t *operation, const PSqlException &e)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"%s(): Unhandled SQL Exception: %s\n", operation,
                    e.GetMessage().GetData());
}

// The column, or the empty text when the row has no such column.
PString ReadOptionalColumn(PSqlResultSet &rows, const PString &column)
{
    // A missing column shows up as an exception. It is swallowed without a trace because absence
    // is expected here: translated columns, data ids and the ECU variants of parameter rows need
    // not exist in each table.
    try {
        return rows.GetStringByName(column);
    } catch (const PSqlException &) {
        return PString();
    }
}

} // namespace

ObdiiDatabase::ObdiiDatabase(ObdiiInstance *instance) : m_instance(instance) {}

ObdiiDatabase::~ObdiiDatabase()
{
    Close();
}

// Also drops the cached trouble code tables, since they describe the database being closed. Open
// relies on this to start from a clean state and to undo a half-finished opening.
void ObdiiDatabase::Close()
{
    m_db.Close();
    m_open = false;
    m_dtcTables.RemoveAll();
    m_dtcManufacturers.RemoveAll();
}

PString ObdiiDatabase::GetLanguage() const
{
    // Without an instance the language is English, so lookups that need no vehicle selection, such
    // as trouble codes, still work.
    return m_instance ? m_instance->GetLanguage() : PString(u"en");
}

bool ObdiiDatabase::IsEnglish() const
{
    return GetLanguage().CompareNoCase(u"EN") == 0;
}

// Returns true only when the file opened, passed the compatibility check and had its trouble code
// list queried. Any database opened earlier is closed first, even if the new one then fails.
bool ObdiiDatabase::Open(const PString &path, const PString &passPhrase)
{
    Close();
    // The pass phrase is a secret: only the path is traced.
    ObdiiTracePrint(kObdiiTraceInfo, u"Opening database file: %s\n", path.GetData());
    try {
        m_db.Open(path, kOpenReadOnly, kReferenceEncryption, passPhrase);
    } catch (const PSqlException &e) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Failed to open database file! %s\n",
                        e.GetMessage().GetData());
        return false;
    }
    // Must be set before the checks below: TableExists answers false while m_open is false, so the
    // compatibility check would otherwise reject every database. Each failure path after this
    // point calls Close, which clears the flag again.
    m_open = true;
    if (!IsCompatibleDatabase()) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"This is an invalid or incompatible OBD-II database!\n");
        Close();
        return false;
    }
    if (!OnDatabaseOpened()) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Failed to initialize trouble code info!\n");
        Close();
        return false;
    }
    ObdiiTracePrint(kObdiiTraceInfo, u"Successfully opened database!\n");
    return true;
}

bool ObdiiDatabase::IsCompatibleDatabase()
{
    // The order matters: the two queries read the master table, so its existence is tested first
    // and the short circuit skips them when it is absent. A revision of 0 counts as incompatible,
    // which is also what GetDatabaseRevision returns on failure.
    return TableExists(kObdiiRefMasterTableW) &&
           GetCompatibilityLevel() == kObdiiRefCompatibilityLevel && GetDatabaseRevision() != 0;
}

// Returns 0 when the query fails, the table has no row or reading throws. Only the first row is
// looked at.
int ObdiiDatabase::GetCompatibilityLevel()
{
    PSqlResultSet rows;
    try {
        if (!ExecuteQuery(u"SELECT COMPATIBILITY_LEVEL FROM _OBDII_MASTER_LIST_;", rows) ||
            !rows.NextRow())
            return 0;
        return rows.GetInt(0);
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::GetCompatibilityLevel", e);
        return 0;
    }
}

int ObdiiDatabase::GetDatabaseRevision()
{
    PSqlResultSet rows;
    try {
        if (!ExecuteQuery(u"SELECT DATABASE_REVISION FROM _OBDII_MASTER_LIST_;", rows) ||
            !rows.NextRow())
            return 0;
        return rows.GetInt(0);
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::GetDatabaseRevision", e);
        return 0;
    }
}

// Turns an exception from running the statement into false and leaves out unassigned in that case.
// Stepping through the rows or reading columns can still throw later, which is why callers keep a
// try block of their own around the result set.
bool ObdiiDatabase::ExecuteQuery(const PString &sql, PSqlResultSet &out)
{
    ObdiiVerbosePrint(u"Executing query: %s\n", sql.GetData());
    try {
        out = m_db.ExecuteQuery(sql);
    } catch (const PSqlException &e) {
        ObdiiVerbosePrint(u"Failed to execute query! %s\n", e.GetMessage().GetData());
        return false;
    }
    ObdiiVerbosePrint(u"Successfully executed query!\n");
    return true;
}

bool ObdiiDatabase::TableExists(const PString &name)
{
    ObdiiVerbosePrint(u"Checking if table '%s' exists...\n", name.GetData());
    // The flag is tested first, so a closed database is never asked and has no tables.
    const bool exists = m_open && m_db.TableExists(name);
    ObdiiVerbosePrint(exists ? u"Table '%s' does exist.\n" : u"Table '%s' does not exist.\n",
                      name.GetData());
    return exists;
}

// For callers that treat an error while stepping the same as the end of the rows. The exception is
// not traced.
bool ObdiiDatabase::NextRow(PSqlResultSet &rows)
{
    try {
        return rows.NextRow();
    } catch (const PSqlException &) {
        return false;
    }
}

// Doubles single quotes through SQLite's %q, so it's becomes it''s. The surrounding quotes are not
// added: each caller writes '%s' in its SQL, and leaving them out there would undo the quoting. A
// failed conversion gives the empty text.
PString ObdiiDatabase::QuoteSqlString(const PString &text)
{
    SqlPrintfText quoted;
    const char *out = quoted.Format("%q", WideToUtf8String(text.GetData()).GetData());
    return out ? Utf8ToString(out) : PString();
}

// For table names. Unlike QuoteSqlString it adds the surrounding double quotes itself and doubles
// those inside through %w, so a"b becomes "a""b". A failed conversion gives an empty quoted
// identifier, which keeps the SQL well formed.
PString ObdiiDatabase::QuoteSqlIdentifier(const PString &name)
{
    SqlPrintfText quoted;
    const char *out = quoted.Format("\"%w\"", WideToUtf8String(name.GetData()).GetData());
    return out ? Utf8ToString(out) : PString(u"\"\"");
}

// For a column X and the language de it tries X_de first and falls back to X when that column is
// missing or empty. An unreadable base column gives the empty text instead of an exception, so a
// missing name does not stop a system or parameter from loading.
PString ObdiiDatabase::GetTableTranslatedColumnString(PSqlResultSet &rows, const PString &column)
{
    if (!IsEnglish()) {
        const PString translated = ReadOptionalColumn(
            rows, PString::Format(u"%s_%s", column.GetData(), GetLanguage().GetData()));
        if (!translated.IsEmpty())
            return translated;
    }
    try {
        return rows.GetStringByName(column);
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::GetTableTranslatedColumnString", e);
        return PString();
    }
}

// Does not catch anything: a missing column throws through to the caller, which has to call this
// inside its own try block.
PArrayString ObdiiDatabase::GetTableColumnList(PSqlResultSet &rows, const PString &column,
                                               char16_t separator)
{
    return ObdiiSplitRefList(rows.GetStringByName(column), separator);
}

// Collects one column of all rows in query order. A failed query gives an empty list, and an error
// halfway keeps the values read so far, so the caller cannot tell an empty answer from a failure;
// only the trace can.
PArrayString ObdiiDatabase::RunListQuery(const PString &sql, const char16_t *column)
{
    PArrayString list;
    PSqlResultSet rows;
    if (!ExecuteQuery(sql, rows))
        return list;
    try {
        while (rows.NextRow())
            list.Add(rows.GetStringByName(column));
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::RunListQuery", e);
    }
    return list;
}

// Blank and NULL values are filtered out in the SQL, here and in the make, model and type lists
// below, so the lists hold only values that can be chosen.
PArrayString ObdiiDatabase::GetYearList()
{
    return RunListQuery(u"SELECT DISTINCT YEAR FROM _VEHICLE_MASTER_LIST_ WHERE YEAR <> '' AND "
                        u"YEAR IS NOT NULL ORDER BY YEAR ASC;",
                        kObdiiRefColYearW);
}

// Narrows by the year; the model and type queries add one more condition each. The arguments come
// from outside, so each goes through QuoteSqlString before it enters the SQL.
PArrayString ObdiiDatabase::GetMakeList(const PString &year)
{
    return RunListQuery(
        PString::Format(u"SELECT DISTINCT MAKE FROM _VEHICLE_MASTER_LIST_ WHERE YEAR = '%s' AND "
                        u"MAKE <> '' AND MAKE IS NOT NULL ORDER BY MAKE ASC;",
                        QuoteSqlString(year).GetData()),
        kObdiiRefColMakeW);
}

PArrayString ObdiiDatabase::GetModelList(const PString &year, const PString &make)
{
    return RunListQuery(
        PString::Format(u"SELECT DISTINCT MODEL FROM _VEHICLE_MASTER_LIST_ WHERE YEAR = '%s' AND "
                        u"MAKE = '%s' AND MODEL <> '' AND MODEL IS NOT NULL ORDER BY MODEL ASC;",
                        QuoteSqlString(year).GetData(), QuoteSqlString(make).GetData()),
        kObdiiRefColModelW);
}

PArrayString ObdiiDatabase::GetTypeList(const PString &year, const PString &make,
                                        const PString &model)
{
    return RunListQuery(
        PString::Format(u"SELECT DISTINCT TYPE FROM _VEHICLE_MASTER_LIST_ WHERE YEAR = '%s' AND "
                        u"MAKE = '%s' AND MODEL = '%s' AND TYPE <> '' AND TYPE IS NOT NULL "
                        u"ORDER BY TYPE ASC;",
                        QuoteSqlString(year).GetData(), QuoteSqlString(make).GetData(),
                        QuoteSqlString(model).GetData()),
        kObdiiRefColTypeW);
}

// Fills the four lists in one call, each narrowed by the choices before it. The result is success
// even when lists come back empty, because RunListQuery reports no errors.
ObdiiStatus ObdiiDatabase::GetYearMakeModelTypeList(const PString &year, const PString &make,
                                                    const PString &model, PArrayString &years,
                                                    PArrayString &makes, PArrayString &models,
                                                    PArrayString &types)
{
    years = GetYearList();
    makes = GetMakeList(year);
    models = GetModelList(year, make);
    types = GetTypeList(year, make, model);
    return kStatusSuccess;
}

// All four values must match exactly. The key is left as it was when no row matches; an SQL error
// is reported as not found as well.
ObdiiStatus ObdiiDatabase::GetObdiiKeyForVehicle(const PString &year, const PString &make,
                                                 const PString &model, const PString &type,
                                                 PString &key)
{
    const PString sql = PString::Format(
        u"SELECT OBDII_KEY FROM _VEHICLE_MASTER_LIST_ WHERE YEAR = '%s' AND MAKE = '%s' AND "
        u"MODEL = '%s' AND TYPE = '%s';",
        QuoteSqlString(year).GetData(), QuoteSqlString(make).GetData(),
        QuoteSqlString(model).GetData(), QuoteSqlString(type).GetData());
    PSqlResultSet rows;
    if (!ExecuteQuery(sql, rows))
        return kStatusNotFound;
    try {
        if (!rows.NextRow())
            return kStatusNotFound;
        key = rows.GetStringByName(kObdiiRefColObdiiKeyW);
        // The second step is only a check for duplicates. If there is one, the key of the first
        // row is still used, and the query sets no order among them.
        if (rows.NextRow())
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: Multiple vehicles matching that year/make/model/type! "
                            u"PLEASE CONTACT TECH SUPPORT!\n");
        return kStatusSuccess;
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::GetObdiiKeyForVehicle", e);
        return kStatusNotFound;
    }
}

// Shared by the year and diagnostic system lookups. It selects all columns so that the wanted one
// can be picked by name afterwards, and takes the first row with the key. A missing table, a
// missing row and an SQL error all give false.
bool ObdiiDatabase::LookupVehicleColumn(const PString &key, const char16_t *column, PString &out)
{
    if (!TableExists(kObdiiRefVehicleTableW))
        return false;
    PSqlResultSet rows;
    if (!ExecuteQuery(PString::Format(u"SELECT * FROM _VEHICLE_MASTER_LIST_ WHERE "
                                      u"(OBDII_KEY = '%s');",
                                      QuoteSqlString(key).GetData()),
                      rows))
        return false;
    try {
        if (!rows.NextRow())
            return false;
        out = rows.GetStringByName(column);
        return true;
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::LookupVehicleColumn", e);
        return false;
    }
}

bool ObdiiDatabase::GetVehicleYearForObdiiKey(const PString &key, PString &year)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Looking up vehicle year for OBD-II key: %s\n",
                    key.GetData());
    if (!LookupVehicleColumn(key, kObdiiRefColYearW, year))
        return false;
    ObdiiTracePrint(kObdiiTraceInfo, u"Year is: %s\n", year.GetData());
    return true;
}

bool ObdiiDatabase::GetDiagnosticSystemStringForObdiiKey(const PString &key, PString &text)
{
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"Looking up enhanced diagnostic system string for OBD-II key: %s\n",
                    key.GetData());
    if (!LookupVehicleColumn(key, kObdiiRefColDiagnosticSystemsW, text))
        return false;
    ObdiiTracePrint(kObdiiTraceInfo, u"Enhanced diagnostic system string is: %s\n",
                    text.GetData());
    return true;
}

// Returns the SQL text, not rows; both vehicle loaders run it, so they work on the same set of
// rows. With the generic flag set, the condition for a key K becomes OBDII_KEY = 'K' OR OBDII_KEY
// = the generic key, so more than one row can come back.
PString ObdiiDatabase::QueryVehicleRows()
{
    const ObdiiVehicleSelection *vehicle = m_instance->GetVehicleSelection();
    PString condition =
        PString::Format(u"OBDII_KEY = '%s'", QuoteSqlString(vehicle->GetObdiiKey()).GetData());
    if (vehicle->GetVehicleFlags() & kObdiiVehicleFlagIncludeGeneric) {
        condition.Append(PString::Format(u" OR OBDII_KEY = '%s'",
                                         QuoteSqlString(kObdiiRefGenericKeyW).GetData()));
    }
    return PString::Format(u"SELECT * FROM _VEHICLE_MASTER_LIST_ WHERE (%s);",
                           condition.GetData());
}

// Reads name=value entries separated by bars: "A=1|B=2" adds A with 1 and then B with 2. Only the
// first equals sign splits, so "A=1=2" gives A the value 1=2. Empty text is valid and adds
// nothing. An entry without a name or a value stops the parsing with false, but the variables
// before it have already been added.
bool ObdiiDatabase::ParseVehicleVars(const PString &text)
{
    ObdiiVehicleSelection *vehicle = m_instance->GetVehicleSelection();
    PString rest = text;
    while (!rest.IsEmpty()) {
        // Each pass consumes at least the entry it looks at, so every text ends the loop.
        const int32_t bar = rest.Find(u'|');
        const PString entry = bar < 0 ? rest : rest.Left(bar);
        rest = bar < 0 ? PString() : rest.Mid(bar + 1, rest.GetLength());
        const int32_t equals = entry.Find(u'=');
        const PString name = equals < 0 ? entry : entry.Left(equals);
        const PString value = equals < 0 ? PString() : entry.Mid(equals + 1, entry.GetLength());
        if (name.IsEmpty() || value.IsEmpty()) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ObdiiDatabase::ParseVehicleVars(): Invalid vehicle variable "
                            u"string: %s\n",
                            text.GetData());
            // Printed through %s, so that a percent sign in a translated message is not taken as a
            // format specifier.
            ObdiiTracePrint(kObdiiTraceError, u"%s", ObdiiTranslateString(
                u"ERROR: Invalid vehicle variable string for selected vehicle!\n"));
            ObdiiTracePrint(kObdiiTraceError, u"%s",
                            ObdiiTranslateString(u"ERROR: SOME FUNCTIONALITY MAY NOT WORK "
                                                 u"CORRECTLY, PLEASE NOTIFY TECHNICAL "
                                                 u"SUPPORT!\n"));
            return false;
        }
        vehicle->AddVehicleVariable(name, value);
    }
    return true;
}

// Adds each non-empty name from a comma-separated list. The names end up in the vehicle selection,
// where LoadParametersFromTable fetches them to filter its rows.
bool ObdiiDatabase::ParseEcuVariants(const PString &text)
{
    const PArrayString names = ObdiiSplitRefList(text, u',');
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        if (!names.GetAt(i)->IsEmpty())
            m_instance->GetVehicleSelection()->AddEcuVariant(*names.GetAt(i));
    }
    return true;
}

// Puts variables and ECU variants of all matching rows into the vehicle selection. A database
// without the vehicle table, or a query that does not run, counts as success with nothing loaded;
// a malformed variable text or an error while reading rows gives false.
bool ObdiiDatabase::LoadVehicleInformation()
{
    if (!TableExists(kObdiiRefVehicleTableW))
        return true;
    const ObdiiVehicleSelection *vehicle = m_instance->GetVehicleSelection();
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"Loading vehicle information for Year: %s Make: %s Model: %s Type: %s "
                    u"Obdii_Key: %s VehicleFlags: 0x%08x\n",
                    vehicle->GetYear().GetData(), vehicle->GetMake().GetData(),
                    vehicle->GetModel().GetData(), vehicle->GetType().GetData(),
                    vehicle->GetObdiiKey().GetData(), vehicle->GetVehicleFlags());
    PSqlResultSet rows;
    if (!ExecuteQuery(QueryVehicleRows(), rows))
        return true;
    try {
        // The loop can run more than once because the generic row may accompany the vehicle's own;
        // their variables and variants add up.
        while (rows.NextRow()) {
            const PString vars = rows.GetStringByName(kObdiiRefColVehicleVarsW);
            ObdiiTracePrint(kObdiiTraceInfo, u"Vehicle variables are: %s\n", vars.GetData());
            if (!ParseVehicleVars(vars))
                return false;
            PString variants;
            // This inner try keeps a missing ECU_VARIANT column from reaching the outer handler,
            // which would fail the whole vehicle. The variables of the row are already stored by
            // then, and the loop goes on with the next row.
            try {
                variants = rows.GetStringByName(kObdiiRefColEcuVariantW);
            } catch (const PSqlException &e) {
                ObdiiTracePrint(kObdiiTraceInfo,
                                u"ObdiiDatabase::LoadVehicleInformation(): Unhandled SQL "
                                u"Exception (while trying to load ECU variant list): %s\n",
                                e.GetMessage().GetData());
                ObdiiTracePrint(kObdiiTraceInfo,
                                u"This database doesn't seem to have an ECU_VARIANT column. "
                                u"Selecting vehicle anyways with no ECU variants!\n");
                continue;
            }
            ObdiiTracePrint(kObdiiTraceInfo, u"Vehicle ECU variants are: %s\n",
                            variants.GetData());
            ParseEcuVariants(variants);
        }
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::LoadVehicleInformation", e);
        return false;
    }
    return true;
}

// Each vehicle row lists system ids separated by commas, and each id is loaded with a query of its
// own. The first id that cannot be loaded ends the work with false; systems added before it stay
// in the selection. If either table is missing there is nothing to load, which is success.
bool ObdiiDatabase::LoadDiagnosticSystems()
{
    if (!TableExists(kObdiiRefVehicleTableW) || !TableExists(kObdiiRefDiagnosticSystemTableW))
        return true;
    const ObdiiVehicleSelection *vehicle = m_instance->GetVehicleSelection();
    ObdiiTracePrint(kObdiiTraceInfo,
                    u"Loading diagnostic systems for Year: %s Make: %s Model: %s Type: %s "
                    u"Obdii_Key: %s VehicleFlags: 0x%08x\n",
                    vehicle->GetYear().GetData(), vehicle->GetMake().GetData(),
                    vehicle->GetModel().GetData(), vehicle->GetType().GetData(),
                    vehicle->GetObdiiKey().GetData(), vehicle->GetVehicleFlags());
    PSqlResultSet rows;
    if (!ExecuteQuery(QueryVehicleRows(), rows))
        return true;
    try {
        while (rows.NextRow()) {
            const PArrayString ids =
                GetTableColumnList(rows, kObdiiRefColDiagnosticSystemsW, u',');
            for (uint32_t i = 0; i < ids.GetCount(); ++i) {
                if (!LoadDiagnosticSystem(*ids.GetAt(i)))
                    return false;
            }
        }
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::LoadDiagnosticSystems", e);
        return false;
    }
    return true;
}

// Copies one row into the system. Apart from the translated name, a missing column throws, and
// LoadDiagnosticSystem then discards the partly filled object.
bool ObdiiDatabase::FillDiagnosticSystem(ObdiiDiagnosticSystem *system, PSqlResultSet &rows)
{
    system->SetSystemId(rows.GetStringByName(kObdiiRefColSystemIdW));
    system->SetComment(rows.GetStringByName(kObdiiRefColCommentW));
    system->SetSystemName(GetTableTranslatedColumnString(rows, kObdiiRefColSystemNameW));
    system->SetManufacturerName(rows.GetStringByName(kObdiiRefColManufacturerNameW));
    system->SetSystemPriority(
        static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColSystemPriorityW, 0)));
    system->SetTargetAddressText(rows.GetStringByName(kObdiiRefColTargetAddressW));
    system->SetResponseAddressText(rows.GetStringByName(kObdiiRefColResponseAddressW));
    system->SetProtocolText(rows.GetStringByName(kObdiiRefColProtocolW));
    // Filters are separated by bars, unlike the comma-separated lists below, so a single filter
    // may contain commas.
    system->SetFilters(GetTableColumnList(rows, kObdiiRefColFiltersW, u'|'));
    system->SetModuleNameTables(GetTableColumnList(rows, kObdiiRefColModuleNamesW, u','));
    system->SetScanModes(GetTableColumnList(rows, kObdiiRefColScanModesW, u','));
    system->SetParameterTables(GetTableColumnList(rows, kObdiiRefColParametersW, u','));
    system->SetTroubleCodeTables(GetTableColumnList(rows, kObdiiRefColDtcDescriptionsW, u','));
    system->SetReadDtcModes(GetTableColumnList(rows, kObdiiRefColReadDtcModesW, u','));
    system->SetPendingDtcModes(GetTableColumnList(rows, kObdiiRefColPendingDtcModesW, u','));
    system->SetPermanentDtcModes(GetTableColumnList(rows, kObdiiRefColPermanentDtcModesW, u','));
    system->SetClearDtcModes(GetTableColumnList(rows, kObdiiRefColClearDtcModesW, u','));
    system->SetEcuInfoModes(GetTableColumnList(rows, kObdiiRefColEcuInfoModesW, u','));
    system->SetEcuPingMode(rows.GetStringByName(kObdiiRefColEcuPingW));
    system->ParseDiagnosticSession(rows.GetStringByName(kObdiiRefColDiagnosticSessionW));
    return true;
}

bool ObdiiDatabase::LoadDiagnosticSystem(const PString &systemId)
{
    PSqlResultSet rows;
    if (!ExecuteQuery(PString::Format(u"SELECT * FROM _DIAGNOSTIC_SYSTEM_MASTER_LIST_ WHERE "
                                      u"SYSTEM_ID = '%s';",
                                      QuoteSqlString(systemId).GetData()),
                      rows))
        return false;
    // Held by a unique_ptr until it is complete, so an exception while filling frees it and the
    // selection never sees a half-filled system.
    auto system = std::make_unique<ObdiiDiagnosticSystem>(this);
    try {
        if (!rows.NextRow())
            return false;
        FillDiagnosticSystem(system.get(), rows);
        // Has to come before the release below, after which the unique_ptr is empty.
        system->DumpToTrace();
        m_instance->GetVehicleSelection()->AddDiagnosticSystem(system.release());
        // The system is already in the selection here. A second row with the same id is reported
        // but not loaded, so the first one wins.
        if (rows.NextRow())
            ObdiiTracePrint(kObdiiTraceError,
                            u"ERROR: DIAGNOSTIC SYSTEM '%s' IS NOT UNIQUE! PLEASE NOTIFY TECH "
                            u"SUPPORT!\n",
                            systemId.GetData());
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::LoadDiagnosticSystem", e);
        return system == nullptr; // added before the second step threw: the system stays
    }
    return true;
}

// Common entry for tables whose names are data and not constants. The rest is appended to the SQL
// unchanged, so callers must quote values in it themselves, as the trouble code lookups do. The
// caller's name serves only the trace. An empty or unknown table gives false, which callers treat
// as no rows.
bool ObdiiDatabase::SelectFromDataTable(const char16_t *caller, const PString &table,
                                        const PString &rest, PSqlResultSet &out)
{
    // The name comes from a row of the database: it must name an existing table, and it goes
    // into the SQL as a quoted identifier, never as SQL text.
    if (table.IsEmpty() || !TableExists(table)) {
        ObdiiTracePrint(kObdiiTraceInfo, u"%s(): No such table: %s\n", caller, table.GetData());
        return false;
    }
    return ExecuteQuery(PString::Format(u"SELECT * FROM %s%s", QuoteSqlIdentifier(table).GetData(),
                                        rest.GetData()),
                        out);
}

// Loads each parameter table the system names, in their listed order. Tables that are missing or
// fail add 0 to the total and do not stop the others, so the result is true in all cases; a null
// system is simply nothing to do.
bool ObdiiDatabase::LoadParameterSet(ObdiiDiagnosticSystem *system)
{
    if (!system)
        return true;
    ObdiiTracePrint(kObdiiTraceInfo, u"Loading parameter set for diagnostic system: %s (%s)\n",
                    system->GetSystemId().GetData(), system->GetSystemName().GetData());
    uint32_t total = 0;
    const PArrayString &tables = system->GetParameterTables();
    for (uint32_t i = 0; i < tables.GetCount(); ++i)
        total += LoadParametersFromTable(system, *tables.GetAt(i));
    ObdiiTracePrint(kObdiiTraceInfo, u"Loaded %u OBD-II parameters.\n", total);
    return true;
}

// Returns how many parameters were added to the instance's PID list. A row that is filtered out or
// cannot be loaded is skipped, while an error in stepping ends this table and keeps what was added
// before it.
uint32_t ObdiiDatabase::LoadParametersFromTable(ObdiiDiagnosticSystem *system,
                                                const PString &table)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Loading parameters from table: %s\n", table.GetData());
    PSqlResultSet rows;
    if (!SelectFromDataTable(u"ObdiiDatabase::LoadParametersFromTable", table, u";", rows))
        return 0;
    // Fetched once before the loop, so variants have to be in the selection by now; those added
    // later do not affect rows already passed over.
    const PArrayString variants = m_instance->GetVehicleSelection()->GetEcuVariants();
    uint32_t count = 0;
    try {
        while (rows.NextRow()) {
            if (!IsRowForVehicleEcuVariant(system, rows, variants))
                continue;
            if (LoadParameterFromCurrentRow(system, rows)) {
                ++count;
                continue;
            }
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"ObdiiDatabase::LoadParametersFromTable(): Failed to load "
                            u"parameter: %s\n",
                            ReadOptionalColumn(rows, kObdiiRefColUniqueIdW).GetData());
        }
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::LoadParametersFromTable", e);
    }
    return count;
}

// Decides whether a row applies to the vehicle. A row with no list applies to every vehicle.
// Otherwise one entry must equal one of the vehicle's variants, ignoring case, and an entry with a
// leading minus excludes that variant.
bool ObdiiDatabase::IsRowForVehicleEcuVariant(ObdiiDiagnosticSystem *, PSqlResultSet &rows,
                                              const PArrayString &vehicleVariants)
{
    const PArrayString entries =
        ObdiiSplitRefList(ReadOptionalColumn(rows, kObdiiRefColEcuVariantW), u',');
    if (entries.IsEmpty())
        return true;
    bool matched = false;
    for (uint32_t v = 0; v < vehicleVariants.GetCount(); ++v) {
        const PString &variant = *vehicleVariants.GetAt(v);
        for (uint32_t e = 0; e < entries.GetCount(); ++e) {
            const PString &entry = *entries.GetAt(e);
            if (entry.StartsWith(u'-')) {
                // An exclusion wins at once, whatever matched before. With the vehicle variants A
                // and B and the row list "A,-B", A sets matched, then B meets -B and the row is
                // refused.
                if (entry.Mid(1, entry.GetLength()).CompareNoCase(variant.GetData()) == 0)
                    return false;
            } else if (entry.CompareNoCase(variant.GetData()) == 0) {
                matched = true;
            }
        }
    }
    return matched;
}

uint32_t ObdiiDatabase::ReadObdiiType(PSqlResultSet &rows)
{
    return ObdiiRequestKindFromText(rows.GetStringByName(kObdiiRefColObdiiTypeW));
}

uint32_t ObdiiDatabase::ReadParameterId(PSqlResultSet &rows)
{
    return ObdiiParseRefNumber(rows.GetStringByName(kObdiiRefColParameterIdW));
}

uint32_t ObdiiDatabase::ReadDataType(PSqlResultSet &rows)
{
    return ObdiiDataTypeFromName(rows.GetStringByName(kObdiiRefColDataTypeW).GetData());
}

// The only plain field of a parameter that may be missing from the table; it is then empty and the
// row still loads.
PString ObdiiDatabase::ReadDataId(PSqlResultSet &rows)
{
    return ReadOptionalColumn(rows, kObdiiRefColDataIdW);
}

// Copies one row into the parameter and lets exceptions from missing columns reach
// LoadParameterFromCurrentRow, which drops the parameter. Without a system, the manufacturer and
// the protocol list are empty and the address fields keep the values the object was created with.
bool ObdiiDatabase::FillParameter(ObdiiDiagnosticSystem *system, PSqlResultSet &rows,
                                  ObdiiPid *pid)
{
    pid->SetDataId(ReadDataId(rows));
    pid->SetUniqueId(rows.GetStringByName(kObdiiRefColUniqueIdW));
    pid->SetName(GetTableTranslatedColumnString(rows, kObdiiRefColNameW));
    pid->SetDescription(rows.GetStringByName(kObdiiRefColDescriptionW));
    pid->SetCategory(rows.GetStringByName(kObdiiRefColCategoryW));
    pid->SetManufacturer(system ? system->GetManufacturerName() : PString());
    pid->SetPidType(static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColTypeW, 0)));
    pid->SetRequestKind(ReadObdiiType(rows));
    pid->SetParameterId(ReadParameterId(rows));
    // Addressing belongs to the diagnostic system and not to the row, so parameters loaded for the
    // same system share the same target.
    if (system) {
        pid->SetFunctionalTarget(system->IsFunctionalTarget());
        pid->SetTargetAddress(system->GetTargetAddress());
        pid->SetExtendedAddress(system->GetExtendedAddress());
    }
    pid->SetPidLength(static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColPidLengthW, 0)));
    pid->SetStartByte(static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColStartByteW, 0)));
    pid->SetStartBit(static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColStartBitW, 0)));
    pid->SetBitLength(static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColBitLengthW, 0)));
    pid->SetDataType(ReadDataType(rows));
    PArrayUint32 protocols;
    if (system)
        ParseProtocolList(system->GetProtocolText().GetData(), protocols);
    pid->SetValidProtocols(protocols);
    pid->SetEnglishUnits(rows.GetStringByName(kObdiiRefColEnglishUnitsW));
    pid->SetMetricUnits(rows.GetStringByName(kObdiiRefColMetricUnitsW));
    pid->SetDefaultEnglishPrecision(
        static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColEnglishPrecisionW, 0)));
    pid->SetDefaultMetricPrecision(
        static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColMetricPrecisionW, 0)));
    pid->SetDefaultPriority(static_cast<uint32_t>(rows.GetIntByName(kObdiiRefColPriorityW, 0)));
    pid->SetPreScanScript(rows.GetStringByName(kObdiiRefColPrescanScriptW));
    pid->SetPostScanScript(rows.GetStringByName(kObdiiRefColPostscanScriptW));
    pid->SetPrimaryValidateScript(rows.GetStringByName(kObdiiRefColPrimaryValidateScriptW));
    pid->SetSecondaryValidateScript(rows.GetStringByName(kObdiiRefColSecondaryValidateScriptW));
    pid->SetConversionScript(rows.GetStringByName(kObdiiRefColConversionScriptW));
    // Relies on the data type having been set above. Enum texts are parsed only for this type, so
    // other rows may hold anything in that column.
    if (pid->GetDataType() == kObdiiDataTypeEnm)
        ReadEnumValues(rows, pid);
    return true;
}

// Builds one parameter and adds it to the instance's PID list, or returns false and adds nothing.
// The type is checked before the object is created, so rows of unknown type cost only one column
// read.
bool ObdiiDatabase::LoadParameterFromCurrentRow(ObdiiDiagnosticSystem *system,
                                                PSqlResultSet &rows)
{
    int type = 0;
    try {
        type = rows.GetIntByName(kObdiiRefColTypeW, 0);
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::LoadParameterFromCurrentRow", e);
        return false;
    }
    if (type < kParameterTypeMin || type > kParameterTypeMax) {
        ObdiiTracePrint(kObdiiTraceInfo,
                        u"ObdiiDatabase::LoadParameterFromCurrentRow(): Unknown parameter type: "
                        u"%d\n",
                        type);
        return false;
    }
    // Stays owned here until the list takes it, so a failure in FillParameter frees it.
    auto pid = std::make_unique<ObdiiPidObdii>(m_instance);
    try {
        FillParameter(system, rows, pid.get());
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::LoadParameterFromCurrentRow", e);
        return false;
    }
    // The user's settings start from the defaults the row gave.
    pid->SetEnglishPrecision(pid->GetDefaultEnglishPrecision());
    pid->SetMetricPrecision(pid->GetDefaultMetricPrecision());
    pid->SetPriority(pid->GetDefaultPriority());
    pid->ResetState();
    // The last step, so the list only receives parameters that are completely filled and reset.
    m_instance->GetPidList()->Add(pid.release());
    return true;
}

void ObdiiDatabase::ReadEnumValues(PSqlResultSet &rows, ObdiiPid *pid)
{
    ParseEnumValues(rows.GetStringByName(kObdiiRefColEnumValuesW), pid);
}

// Reads entries of the form key=text separated by bars. "0=Off|1-3=Low|*=Other" gives the range 0
// to 0 the text Off, the range 1 to 3 the text Low, and makes Other the default text. Empty input
// adds nothing; entries before a malformed one are kept.
void ObdiiDatabase::ParseEnumValues(const PString &text, ObdiiPid *pid)
{
    PString rest = text;
    while (!rest.IsEmpty()) {
        const int32_t equals = rest.Find(u'=');
        if (equals < 0) {
            // Nothing after this can be an entry; going on would never end.
            ObdiiTracePrint(kObdiiTraceError, u"Error in ENM values for PID: %s!!!!!\n",
                            pid->GetUniqueId().GetData());
            return;
        }
        const PString key = rest.Left(equals);
        // Cuts off the key and its equals sign, so each pass shortens the text and the loop ends.
        // ReadEnumText then takes the value off the front of the same variable.
        rest = rest.Mid(equals + 1, rest.GetLength());
        const PString valueText = ReadEnumText(rest);
        if (key == u"*") {
            pid->SetEnumDefaultText(valueText);
            continue;
        }
        const int32_t dash = key.Find(u'-');
        if (dash < 0) {
            const uint32_t number = ParseEnumNumber(key);
            pid->AddEnumRange(number, number, valueText);
            continue;
        }
        // Both ends come from the key: "1-3" is split at the first dash into 1 and 3.
        pid->AddEnumRange(ParseEnumNumber(key.Left(dash)),
                          ParseEnumNumber(key.Mid(dash + 1, key.GetLength())), valueText);
    }
}

uint32_t ObdiiDatabase::ParseEnumNumber(const PString &text)
{
    return ObdiiParseRefNumber(text);
}

// Takes the text up to the next unescaped bar off the front of its argument and returns it with
// escapes resolved. From "On\|Off|2=x" it returns On|Off and leaves 2=x. The argument is changed,
// which is how ParseEnumValues moves on to the next entry.
PString ObdiiDatabase::ReadEnumText(PString &text)
{
    PString out;
    int32_t i = 0;
    const int32_t length = text.GetLength();
    for (; i < length; ++i) {
        const char16_t c = *text[i];
        if (c == u'|') {
            // Steps over the bar, so that the remaining text starts with the next key.
            ++i;
            break;
        }
        // A backslash that is the very last character has nothing to escape and is kept as it is;
        // the length check also prevents reading past the end.
        if (c != u'\\' || i + 1 >= length) {
            out.Append(c);
            continue;
        }
        const char16_t next = *text[++i];
        switch (next) {
        case u'n':
            out.Append(u'\n');
            break;
        case u'r':
            out.Append(u'\r');
            break;
        case u't':
            out.Append(u'\t');
            break;
        // Any other escaped character stands for itself, which is how a bar or a backslash gets
        // into a text.
        default:
            out.Append(next);
            break;
        }
    }
    text = text.Mid(i, length);
    return out;
}

// Caches which table holds the trouble codes of which manufacturer, in two arrays that share an
// index. A database without the master list opens normally and simply finds no trouble codes by
// manufacturer. A failed query gives false and makes Open fail, but an error while reading rows
// keeps those read so far.
bool ObdiiDatabase::OnDatabaseOpened()
{
    m_dtcTables.RemoveAll();
    m_dtcManufacturers.RemoveAll();
    if (!TableExists(kObdiiRefDtcMasterTableW))
        return true;
    PSqlResultSet rows;
    if (!ExecuteQuery(u"SELECT * FROM _DTC_MASTER_LIST_", rows))
        return false;
    try {
        while (rows.NextRow()) {
            // Both columns are read before either array grows. If the second read throws, neither
            // has been extended and the shared index still lines up.
            const PString table = rows.GetStringByName(kObdiiRefColTableNameW);
            const PString manufacturer = rows.GetStringByName(kObdiiRefColManufacturerNameW);
            m_dtcTables.Add(table);
            m_dtcManufacturers.Add(manufacturer);
        }
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabaseDtc::OnDatabaseOpened", e);
    }
    ObdiiTracePrint(kObdiiTraceInfo, u"Loaded information about %u trouble code tables.\n",
                    m_dtcTables.GetCount());
    return true;
}

// Finds the manufacturer's position in one cached array and takes the table name at the same
// position in the other. The table argument is left alone when nothing is found.
bool ObdiiDatabase::GetTroubleCodeTableForManufacturer(const PString &manufacturer,
                                                       PString &table) const
{
    uint32_t index = 0;
    if (!m_dtcManufacturers.Find(manufacturer, &index, false))
        return false;
    table = *m_dtcTables.GetAt(index);
    return true;
}

// Prefers the column for the current language, for example DESCRIPTION_de, and falls back to the
// plain one when that is missing or empty. The fallback can throw, so the lookups call this inside
// their try blocks.
PString ObdiiDatabase::GetTroubleCodeDescriptionFromCurrentRow(PSqlResultSet &rows)
{
    if (!IsEnglish()) {
        const PString translated = ReadOptionalColumn(
            rows, PString::Format(u"DESCRIPTION_%s", GetLanguage().GetData()));
        if (!translated.IsEmpty())
            return translated;
    }
    return rows.GetStringByName(kObdiiRefColDescriptionW);
}

PString ObdiiDatabase::GetTroubleCodeManufacturerFromCurrentRow(PSqlResultSet &rows)
{
    return rows.GetStringByName(kObdiiRefColManufacturerW);
}

// Goes through the manufacturers in the order given and appends every non-empty description, so
// one code can yield several. Unknown manufacturers, missing tables and SQL errors only skip to
// the next one. The output lists are not cleared first, and the result tells whether descriptions
// holds anything at the end, so callers should pass in empty lists.
bool ObdiiDatabase::LookupTroubleCode(const PString &code, const PArrayString &manufacturers,
                                      PArrayString &descriptions,
                                      PArrayString &manufacturerNames)
{
    const PString condition =
        PString::Format(u" WHERE DTC = '%s'", QuoteSqlString(code).GetData());
    for (uint32_t m = 0; m < manufacturers.GetCount(); ++m) {
        PString table;
        if (!GetTroubleCodeTableForManufacturer(*manufacturers.GetAt(m), table))
            continue;
        PSqlResultSet rows;
        if (!SelectFromDataTable(u"ObdiiDatabaseDtc::LookupTroubleCode", table, condition, rows))
            continue;
        try {
            while (rows.NextRow()) {
                const PString description = GetTroubleCodeDescriptionFromCurrentRow(rows);
                if (description.IsEmpty())
                    continue;
                descriptions.Add(description);
                manufacturerNames.Add(GetTroubleCodeManufacturerFromCurrentRow(rows));
            }
        } catch (const PSqlException &e) {
            TraceSqlException(u"ObdiiDatabaseDtc::LookupTroubleCode", e);
        }
    }
    return !descriptions.IsEmpty();
}

// Unlike LookupTroubleCode it is given the table directly and stops at the first row with a
// non-empty description. Rows with an empty one are passed over, so they cannot hide a usable
// later row.
bool ObdiiDatabase::LookupTroubleCodeInTable(const PString &code, const PString &table,
                                             PString &description, PString &manufacturer)
{
    PSqlResultSet rows;
    if (!SelectFromDataTable(u"ObdiiDatabaseDtc::LookupTroubleCodeInTable", table,
                             PString::Format(u" WHERE DTC = '%s'", QuoteSqlString(code).GetData()),
                             rows))
        return false;
    try {
        while (rows.NextRow()) {
            const PString text = GetTroubleCodeDescriptionFromCurrentRow(rows);
            if (text.IsEmpty())
                continue;
            description = text;
            manufacturer = GetTroubleCodeManufacturerFromCurrentRow(rows);
            return true;
        }
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabaseDtc::LookupTroubleCodeInTable", e);
    }
    return false;
}

// The order of the tables is their priority: the first one with a range that contains the address
// supplies the name, and the rest are not searched.
bool ObdiiDatabase::SearchModuleNameTables(uint32_t address, const PArrayString &tables,
                                           PString &name)
{
    for (uint32_t i = 0; i < tables.GetCount(); ++i) {
        if (SearchModuleNameTable(*tables.GetAt(i), address, name))
            return true;
    }
    return false;
}

bool ObdiiDatabase::SearchModuleNameTable(const PString &table, uint32_t address, PString &name)
{
    PSqlResultSet rows;
    if (!SelectFromDataTable(u"ObdiiDatabase::SearchModuleNameTable", table, u";", rows))
        return false;
    try {
        while (rows.NextRow()) {
            // The bounds are stored as hexadecimal text and both belong to the range: with 7E0 and
            // 7E7, the address 0x7E7 matches and 0x7E8 does not. Where ranges overlap, the first
            // row returned wins.
            const uint32_t low = rows.GetStringByName(kObdiiRefColRangeStartW).ToULong(16);
            const uint32_t high = rows.GetStringByName(kObdiiRefColRangeEndW).ToULong(16);
            if (address < low || address > high)
                continue;
            name = GetTableTranslatedColumnString(rows, kObdiiRefColNameW);
            return true;
        }
    } catch (const PSqlException &e) {
        TraceSqlException(u"ObdiiDatabase::SearchModuleNameTable", e);
    }
    return false;
}
