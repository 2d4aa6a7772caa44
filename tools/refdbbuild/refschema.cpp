#include "refschema.h"

#include <stdexcept>

namespace refdb {

namespace {

constexpr ColumnType T = ColumnType::Text;
constexpr ColumnType I = ColumnType::Integer;

std::vector<TableKindDef> MakeKinds()
{
    return {
        {TableKind::Master, "master", "_OBDII_MASTER_LIST_",
         {{"COMPATIBILITY_LEVEL", I, false}, {"DATABASE_REVISION", I, false}}},
        {TableKind::Vehicles, "vehicles", "_VEHICLE_MASTER_LIST_",
         {{"YEAR", T, false},
          {"MAKE", T, false},
          {"MODEL", T, false},
          {"TYPE", T, false},
          {"OBDII_KEY", T, false},
          {"VEHICLE_VARS", T, false},
          {"ECU_VARIANT", T, false},
          {"DIAGNOSTIC_SYSTEMS", T, false}}},
        {TableKind::DiagnosticSystems, "diagnostic_systems", "_DIAGNOSTIC_SYSTEM_MASTER_LIST_",
         {{"SYSTEM_ID", T, false},
          {"COMMENT", T, false},
          {"SYSTEM_NAME", T, true},
          {"MANUFACTURER_NAME", T, false},
          {"SYSTEM_PRIORITY", I, false},
          {"TARGET_ADDRESS", T, false},
          {"RESPONSE_ADDRESS", T, false},
          {"PROTOCOL", T, false},
          {"FILTERS", T, false},
          {"MODULE_NAMES", T, false},
          {"SCAN_MODES", T, false},
          {"PARAMETERS", T, false},
          {"DTC_DESCRIPTIONS", T, false},
          {"READ_DTC_MODES", T, false},
          {"PENDING_DTC_MODES", T, false},
          {"PERMANENT_DTC_MODES", T, false},
          {"CLEAR_DTC_MODES", T, false},
          {"ECU_INFO_MODES", T, false},
          {"ECU_PING", T, false},
          {"DIAGNOSTIC_SESSION", T, false}}},
        {TableKind::Parameters, "parameters", nullptr,
         {{"TYPE", I, false},
          {"DATA_ID", T, false},
          {"UNIQUE_ID", T, false},
          {"NAME", T, true},
          {"DESCRIPTION", T, false},
          {"CATEGORY", T, false},
          {"OBDII_TYPE", T, false},
          {"PARAMETER_ID", T, false},
          {"PID_LENGTH", I, false},
          {"START_BYTE", I, false},
          {"START_BIT", I, false},
          {"BIT_LENGTH", I, false},
          {"DATA_TYPE", T, false},
          {"ENGLISH_UNITS", T, false},
          {"METRIC_UNITS", T, false},
          {"ENGLISH_PRECISION", I, false},
          {"METRIC_PRECISION", I, false},
          {"PRIORITY", I, false},
          {"PRESCAN_SCRIPT", T, false},
          {"POSTSCAN_SCRIPT", T, false},
          {"PRIMARY_VALIDATE_SCRIPT", T, false},
          {"SECONDARY_VALIDATE_SCRIPT", T, false},
          {"CONVERSION_SCRIPT", T, false},
          {"ENUM_VALUES", T, false},
          {"ECU_VARIANT", T, false}}},
        {TableKind::ModuleNames, "module_names", nullptr,
         {{"RANGE_START", T, false}, {"RANGE_END", T, false}, {"NAME", T, true}}},
        {TableKind::TroubleCodeList, "trouble_code_list", "_DTC_MASTER_LIST_",
         {{"TABLE_NAME", T, false}, {"MANUFACTURER_NAME", T, false}}},
        {TableKind::TroubleCodes, "trouble_codes", nullptr,
         {{"DTC", T, false}, {"DESCRIPTION", T, true}, {"MANUFACTURER", T, false}}},
        {TableKind::InfoTypes, "info_types", nullptr,
         {{"INFOTYPE", T, false},
          {"NAME", T, true},
          {"ITEM_LENGTH", T, false},
          {"FORM", T, false},
          {"DESCRIPTION", T, false}}},
    };
}

} // namespace

const std::vector<TableKindDef> &AllTableKinds()
{
    static const std::vector<TableKindDef> kinds = MakeKinds();
    return kinds;
}

const TableKindDef &GetTableKind(TableKind kind)
{
    for (const TableKindDef &def : AllTableKinds())
        if (def.kind == kind)
            return def;
    throw std::logic_error("unknown table kind");
}

const TableKindDef *FindTableKindByKeyword(const std::string &keyword)
{
    for (const TableKindDef &def : AllTableKinds())
        if (keyword == def.keyword)
            return &def;
    return nullptr;
}

const TableKindDef *FindTableKindByFixedName(const std::string &name)
{
    for (const TableKindDef &def : AllTableKinds())
        if (def.fixedName && name == def.fixedName)
            return &def;
    return nullptr;
}

} // namespace refdb
