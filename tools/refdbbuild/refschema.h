#pragma once
// The tables of the reference databases as the core reads them: for each kind of table its
// columns, their SQL types, and which of them may carry translations ("NAME_de" next to "NAME").
// Every table is written with all of its kind's columns, because the core's reader treats a
// missing column as an error.
#include <string>
#include <vector>

namespace refdb {

enum class ColumnType { Text, Integer };

struct ColumnDef {
    const char *name;
    ColumnType type;
    bool translatable;
};

enum class TableKind {
    Master,            // _OBDII_MASTER_LIST_
    Vehicles,          // _VEHICLE_MASTER_LIST_
    DiagnosticSystems, // _DIAGNOSTIC_SYSTEM_MASTER_LIST_
    Parameters,        // any name, listed in a system's PARAMETERS
    ModuleNames,       // any name, listed in a system's MODULE_NAMES
    TroubleCodeList,   // _DTC_MASTER_LIST_
    TroubleCodes,      // any name, listed in _DTC_MASTER_LIST_ and a system's DTC_DESCRIPTIONS
    InfoTypes,         // any name: the Mode $09 items, for reference
};

struct TableKindDef {
    TableKind kind;
    const char *keyword;   // the "@kind" word of the data files
    const char *fixedName; // the table's name when the kind has exactly one table, else null
    std::vector<ColumnDef> columns;
};

const std::vector<TableKindDef> &AllTableKinds();
const TableKindDef &GetTableKind(TableKind kind);
// By "@kind" word or fixed table name; null when unknown.
const TableKindDef *FindTableKindByKeyword(const std::string &keyword);
const TableKindDef *FindTableKindByFixedName(const std::string &name);

// Column names, so that the builder's checks and the writer agree with the reader.
namespace col {
constexpr const char *CompatibilityLevel = "COMPATIBILITY_LEVEL";
constexpr const char *DatabaseRevision = "DATABASE_REVISION";
constexpr const char *Year = "YEAR";
constexpr const char *Make = "MAKE";
constexpr const char *Model = "MODEL";
constexpr const char *Type = "TYPE";
constexpr const char *ObdiiKey = "OBDII_KEY";
constexpr const char *VehicleVars = "VEHICLE_VARS";
constexpr const char *EcuVariant = "ECU_VARIANT";
constexpr const char *DiagnosticSystems = "DIAGNOSTIC_SYSTEMS";
constexpr const char *SystemId = "SYSTEM_ID";
constexpr const char *Protocol = "PROTOCOL";
constexpr const char *TargetAddress = "TARGET_ADDRESS";
constexpr const char *Filters = "FILTERS";
constexpr const char *ModuleNames = "MODULE_NAMES";
constexpr const char *Parameters = "PARAMETERS";
constexpr const char *DtcDescriptions = "DTC_DESCRIPTIONS";
constexpr const char *ReadDtcModes = "READ_DTC_MODES";
constexpr const char *PendingDtcModes = "PENDING_DTC_MODES";
constexpr const char *PermanentDtcModes = "PERMANENT_DTC_MODES";
constexpr const char *ClearDtcModes = "CLEAR_DTC_MODES";
constexpr const char *EcuInfoModes = "ECU_INFO_MODES";
constexpr const char *EcuPing = "ECU_PING";
constexpr const char *DiagnosticSession = "DIAGNOSTIC_SESSION";
constexpr const char *PidType = "TYPE";
constexpr const char *UniqueId = "UNIQUE_ID";
constexpr const char *ObdiiType = "OBDII_TYPE";
constexpr const char *ParameterId = "PARAMETER_ID";
constexpr const char *PidLength = "PID_LENGTH";
constexpr const char *StartByte = "START_BYTE";
constexpr const char *StartBit = "START_BIT";
constexpr const char *BitLength = "BIT_LENGTH";
constexpr const char *DataType = "DATA_TYPE";
constexpr const char *ConversionScript = "CONVERSION_SCRIPT";
constexpr const char *EnumValues = "ENUM_VALUES";
constexpr const char *RangeStart = "RANGE_START";
constexpr const char *RangeEnd = "RANGE_END";
constexpr const char *TableName = "TABLE_NAME";
constexpr const char *ManufacturerName = "MANUFACTURER_NAME";
constexpr const char *Dtc = "DTC";
constexpr const char *Description = "DESCRIPTION";
constexpr const char *Manufacturer = "MANUFACTURER";
} // namespace col

} // namespace refdb
