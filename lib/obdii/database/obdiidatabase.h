#pragma once
// One opened reference database: a read-only, page-enciphered SQLite file holding vehicles,
// diagnostic systems, parameter tables and trouble-code descriptions. Its rows are data: every
// text placed between quotes in SQL is quoted with "%q", and every table name taken from a row
// is checked against the schema and quoted as an identifier. SQL failures never leave it: each
// operation traces them and gives its failure value.
#include <cstdint>

#include "base/core/parraystring.h"
#include "base/sql/psqldatabase.h"
#include "base/sql/psqlresultset.h"
#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiDiagnosticSystem;
class ObdiiInstance;
class ObdiiPid;

class ObdiiDatabase
{
public:
    explicit ObdiiDatabase(ObdiiInstance *instance);
    virtual ~ObdiiDatabase();
    ObdiiDatabase(const ObdiiDatabase &) = delete;
    ObdiiDatabase &operator=(const ObdiiDatabase &) = delete;

    ObdiiInstance *GetInstance() const { return m_instance; }

    // Opens read-only with the pass phrase (AES-128, RC4 when that fails), checks that the file
    // is a compatible reference database and reads its trouble-code tables.
    bool Open(const PString &path, const PString &passPhrase);
    void Close();

    bool IsCompatibleDatabase();
    int GetCompatibilityLevel();
    int GetDatabaseRevision();

    // Query helpers.
    bool ExecuteQuery(const PString &sql, PSqlResultSet &out);
    bool TableExists(const PString &name);
    static bool NextRow(PSqlResultSet &rows);
    // The text with every single quote doubled (SQLite's "%q"), for a value inside '...'.
    static PString QuoteSqlString(const PString &text);
    // The name inside double quotes with every double quote doubled (SQLite's "%w").
    static PString QuoteSqlIdentifier(const PString &name);
    // column_<language> first (when the language is not English), then the plain column.
    PString GetTableTranslatedColumnString(PSqlResultSet &rows, const PString &column);
    static PArrayString GetTableColumnList(PSqlResultSet &rows, const PString &column,
                                           char16_t separator);

    // Vehicle lists, ascending, without empty and null values.
    PArrayString GetYearList();
    PArrayString GetMakeList(const PString &year);
    PArrayString GetModelList(const PString &year, const PString &make);
    PArrayString GetTypeList(const PString &year, const PString &make, const PString &model);
    ObdiiStatus GetYearMakeModelTypeList(const PString &year, const PString &make,
                                         const PString &model, PArrayString &years,
                                         PArrayString &makes, PArrayString &models,
                                         PArrayString &types);
    // 53 when no vehicle matches.
    ObdiiStatus GetObdiiKeyForVehicle(const PString &year, const PString &make,
                                      const PString &model, const PString &type, PString &key);
    bool GetVehicleYearForObdiiKey(const PString &key, PString &year);
    bool GetDiagnosticSystemStringForObdiiKey(const PString &key, PString &text);

    // The selected vehicle's rows (and the generic ones when its flag bit 0 is set).
    PString QueryVehicleRows();
    bool LoadVehicleInformation();
    bool ParseVehicleVars(const PString &text);
    bool ParseEcuVariants(const PString &text);
    bool LoadDiagnosticSystems();
    bool LoadDiagnosticSystem(const PString &systemId);

    // Parameter tables into the instance's parameter list.
    bool LoadParameterSet(ObdiiDiagnosticSystem *system);
    uint32_t LoadParametersFromTable(ObdiiDiagnosticSystem *system, const PString &table);
    bool LoadParameterFromCurrentRow(ObdiiDiagnosticSystem *system, PSqlResultSet &rows);
    bool IsRowForVehicleEcuVariant(ObdiiDiagnosticSystem *system, PSqlResultSet &rows,
                                   const PArrayString &vehicleVariants);
    static uint32_t ReadObdiiType(PSqlResultSet &rows);
    static uint32_t ReadParameterId(PSqlResultSet &rows);
    static uint32_t ReadDataType(PSqlResultSet &rows);
    static PString ReadDataId(PSqlResultSet &rows);
    static void ReadEnumValues(PSqlResultSet &rows, ObdiiPid *pid);
    static void ParseEnumValues(const PString &text, ObdiiPid *pid);
    static uint32_t ParseEnumNumber(const PString &text);
    // Decodes the text up to the first unescaped "|", which it consumes; text keeps the rest.
    static PString ReadEnumText(PString &text);

    // Trouble-code descriptions.
    bool OnDatabaseOpened();
    PArrayString GetTroubleCodeManufacturerList() const { return m_dtcManufacturers; }
    bool GetTroubleCodeTableForManufacturer(const PString &manufacturer, PString &table) const;
    // Appends the descriptions and manufacturers of every given manufacturer's table.
    bool LookupTroubleCode(const PString &code, const PArrayString &manufacturers,
                           PArrayString &descriptions, PArrayString &manufacturerNames);
    bool LookupTroubleCodeInTable(const PString &code, const PString &table,
                                  PString &description, PString &manufacturer);
    PString GetTroubleCodeDescriptionFromCurrentRow(PSqlResultSet &rows);
    static PString GetTroubleCodeManufacturerFromCurrentRow(PSqlResultSet &rows);

    // Module names by address range.
    bool SearchModuleNameTables(uint32_t address, const PArrayString &tables, PString &name);
    bool SearchModuleNameTable(const PString &table, uint32_t address, PString &name);

private:
    bool IsEnglish() const;
    PString GetLanguage() const;
    PArrayString RunListQuery(const PString &sql, const char16_t *column);
    // "SELECT * FROM <table>" plus the rest, for a table that exists; false otherwise.
    bool SelectFromDataTable(const char16_t *caller, const PString &table, const PString &rest,
                             PSqlResultSet &out);
    bool LookupVehicleColumn(const PString &key, const char16_t *column, PString &out);
    bool FillDiagnosticSystem(ObdiiDiagnosticSystem *system, PSqlResultSet &rows);
    bool FillParameter(ObdiiDiagnosticSystem *system, PSqlResultSet &rows, ObdiiPid *pid);

    ObdiiInstance *m_instance;
    PSqlDatabase m_db;
    bool m_open = false;
    PArrayString m_dtcTables;
    PArrayString m_dtcManufacturers;
};
