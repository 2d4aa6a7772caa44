/*
 * Holds the column layout of each kind of reference table in one fixed list and answers lookups in
 * it. MakeKinds builds the list, AllTableKinds keeps the single copy, and the other lookups walk
 * it from the front and hand out references or pointers into it. GetTableKind throws on a miss,
 * while the two Find functions return null, since their argument is text that may match nothing.
 */
#include "refschema.h"

#include "obdii/database/obdiirefschema.h"

#include <stdexcept>

namespace refdb {

namespace {

// Short forms that keep each column below on one line.
constexpr ColumnType T = ColumnType::Text;
constexpr ColumnType I = ColumnType::Integer;

std::vector<TableKindDef> MakeKinds()
{
    // Each entry gives the kind, its keyword, its fixed table name or null, then the columns as
    // name, SQL type and translatable flag. One column name can differ between kinds:
    // kObdiiRefColType is text for vehicles but an integer for parameters, and
    // kObdiiRefColDescription is translatable for trouble codes but not for parameters. Look a
    // column up through its kind, not by name alone.
    return {
        {TableKind::Master, "master", kObdiiRefMasterTable,
         {{kObdiiRefColCompatibilityLevel, I, false}, {kObdiiRefColDatabaseRevision, I, false}}},
        {TableKind::Vehicles, "vehicles", kObdiiRefVehicleTable,
         {{kObdiiRefColYear, T, false},
          {kObdiiRefColMake, T, false},
          {kObdiiRefColModel, T, false},
          {kObdiiRefColType, T, false},
          {kObdiiRefColObdiiKey, T, false},
          {kObdiiRefColVehicleVars, T, false},
          {kObdiiRefColEcuVariant, T, false},
          {kObdiiRefColDiagnosticSystems, T, false}}},
        {TableKind::DiagnosticSystems, "diagnostic_systems", kObdiiRefDiagnosticSystemTable,
         {{kObdiiRefColSystemId, T, false},
          {kObdiiRefColComment, T, false},
          {kObdiiRefColSystemName, T, true},
          {kObdiiRefColManufacturerName, T, false},
          {kObdiiRefColSystemPriority, I, false},
          {kObdiiRefColTargetAddress, T, false},
          {kObdiiRefColResponseAddress, T, false},
          {kObdiiRefColProtocol, T, false},
          {kObdiiRefColFilters, T, false},
          {kObdiiRefColModuleNames, T, false},
          {kObdiiRefColScanModes, T, false},
          {kObdiiRefColParameters, T, false},
          {kObdiiRefColDtcDescriptions, T, false},
          {kObdiiRefColReadDtcModes, T, false},
          {kObdiiRefColPendingDtcModes, T, false},
          {kObdiiRefColPermanentDtcModes, T, false},
          {kObdiiRefColClearDtcModes, T, false},
          {kObdiiRefColEcuInfoModes, T, false},
          {kObdiiRefColEcuPing, T, false},
          {kObdiiRefColDiagnosticSession, T, false}}},
        {TableKind::Parameters, "parameters", nullptr,
         {{kObdiiRefColType, I, false},
          {kObdiiRefColDataId, T, false},
          {kObdiiRefColUniqueId, T, false},
          {kObdiiRefColName, T, true},
          {kObdiiRefColDescription, T, false},
          {kObdiiRefColCategory, T, false},
          {kObdiiRefColObdiiType, T, false},
          {kObdiiRefColParameterId, T, false},
          {kObdiiRefColPidLength, I, false},
          {kObdiiRefColStartByte, I, false},
          {kObdiiRefColStartBit, I, false},
          {kObdiiRefColBitLength, I, false},
          {kObdiiRefColDataType, T, false},
          {kObdiiRefColEnglishUnits, T, false},
          {kObdiiRefColMetricUnits, T, false},
          {kObdiiRefColEnglishPrecision, I, false},
          {kObdiiRefColMetricPrecision, I, false},
          {kObdiiRefColPriority, I, false},
          {kObdiiRefColPrescanScript, T, false},
          {kObdiiRefColPostscanScript, T, false},
          {kObdiiRefColPrimaryValidateScript, T, false},
          {kObdiiRefColSecondaryValidateScript, T, false},
          {kObdiiRefColConversionScript, T, false},
          {kObdiiRefColEnumValues, T, false},
          {kObdiiRefColEcuVariant, T, false}}},
        {TableKind::ModuleNames, "module_names", nullptr,
         {{kObdiiRefColRangeStart, T, false}, {kObdiiRefColRangeEnd, T, false}, {kObdiiRefColName, T, true}}},
        {TableKind::TroubleCodeList, "trouble_code_list", kObdiiRefDtcMasterTable,
         {{kObdiiRefColTableName, T, false}, {kObdiiRefColManufacturerName, T, false}}},
        {TableKind::TroubleCodes, "trouble_codes", nullptr,
         {{kObdiiRefColDtc, T, false}, {kObdiiRefColDescription, T, true}, {kObdiiRefColManufacturer, T, false}}},
        {TableKind::InfoTypes, "info_types", nullptr,
         {{"INFOTYPE", T, false},
          {kObdiiRefColName, T, true},
          {"ITEM_LENGTH", T, false},
          {"FORM", T, false},
          {kObdiiRefColDescription, T, false}}},
    };
}

} // namespace

const std::vector<TableKindDef> &AllTableKinds()
{
    // Built on the first call and never changed afterwards, so the references and pointers handed
    // out stay valid until the program ends.
    static const std::vector<TableKindDef> kinds = MakeKinds();
    return kinds;
}

const TableKindDef &GetTableKind(TableKind kind)
{
    for (const TableKindDef &def : AllTableKinds())
        if (def.kind == kind)
            return def;
    // Reached when a TableKind value has no entry in MakeKinds; adding an enumerator without one
    // still compiles.
    throw std::logic_error("unknown table kind");
}

// Compares the whole word, case included and without the '@': "vehicles" matches, "@vehicles" and
// "Vehicles" give null.
const TableKindDef *FindTableKindByKeyword(const std::string &keyword)
{
    for (const TableKindDef &def : AllTableKinds())
        if (keyword == def.keyword)
            return &def;
    return nullptr;
}

const TableKindDef *FindTableKindByFixedName(const std::string &name)
{
    // Comparing a std::string with a null pointer is undefined, so the null test comes first.
    // Parameters, module names, trouble codes and info types have no fixed name and are never
    // found this way.
    for (const TableKindDef &def : AllTableKinds())
        if (def.fixedName && name == def.fixedName)
            return &def;
    return nullptr;
}

} // namespace refdb
