#pragma once
// The tables of the reference databases as the core reads them: for each kind of table its
// columns, their SQL types, and which of them may carry translations ("NAME_de" next to "NAME").
// Every table is written with all of its kind's columns, because the core's reader treats a
// missing column as an error.
#include <string>
#include <vector>

#include "obdii/database/obdiirefschema.h"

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

// Column names, the core reader's own, so that the builder's checks and the writer agree with it.
namespace col {
constexpr const char *CompatibilityLevel = kObdiiRefColCompatibilityLevel;
constexpr const char *DatabaseRevision = kObdiiRefColDatabaseRevision;
constexpr const char *Year = kObdiiRefColYear;
constexpr const char *Make = kObdiiRefColMake;
constexpr const char *Model = kObdiiRefColModel;
constexpr const char *Type = kObdiiRefColType;
constexpr const char *ObdiiKey = kObdiiRefColObdiiKey;
constexpr const char *VehicleVars = kObdiiRefColVehicleVars;
constexpr const char *EcuVariant = kObdiiRefColEcuVariant;
constexpr const char *DiagnosticSystems = kObdiiRefColDiagnosticSystems;
constexpr const char *SystemId = kObdiiRefColSystemId;
constexpr const char *Protocol = kObdiiRefColProtocol;
constexpr const char *TargetAddress = kObdiiRefColTargetAddress;
constexpr const char *Filters = kObdiiRefColFilters;
constexpr const char *ModuleNames = kObdiiRefColModuleNames;
constexpr const char *Parameters = kObdiiRefColParameters;
constexpr const char *DtcDescriptions = kObdiiRefColDtcDescriptions;
constexpr const char *ReadDtcModes = kObdiiRefColReadDtcModes;
constexpr const char *PendingDtcModes = kObdiiRefColPendingDtcModes;
constexpr const char *PermanentDtcModes = kObdiiRefColPermanentDtcModes;
constexpr const char *ClearDtcModes = kObdiiRefColClearDtcModes;
constexpr const char *EcuInfoModes = kObdiiRefColEcuInfoModes;
constexpr const char *EcuPing = kObdiiRefColEcuPing;
constexpr const char *DiagnosticSession = kObdiiRefColDiagnosticSession;
constexpr const char *PidType = kObdiiRefColType;
constexpr const char *UniqueId = kObdiiRefColUniqueId;
constexpr const char *ObdiiType = kObdiiRefColObdiiType;
constexpr const char *ParameterId = kObdiiRefColParameterId;
constexpr const char *PidLength = kObdiiRefColPidLength;
constexpr const char *StartByte = kObdiiRefColStartByte;
constexpr const char *StartBit = kObdiiRefColStartBit;
constexpr const char *BitLength = kObdiiRefColBitLength;
constexpr const char *DataType = kObdiiRefColDataType;
constexpr const char *ConversionScript = kObdiiRefColConversionScript;
constexpr const char *EnumValues = kObdiiRefColEnumValues;
constexpr const char *RangeStart = kObdiiRefColRangeStart;
constexpr const char *RangeEnd = kObdiiRefColRangeEnd;
constexpr const char *TableName = kObdiiRefColTableName;
constexpr const char *ManufacturerName = kObdiiRefColManufacturerName;
constexpr const char *Dtc = kObdiiRefColDtc;
constexpr const char *Description = kObdiiRefColDescription;
constexpr const char *Manufacturer = kObdiiRefColManufacturer;
} // namespace col

} // namespace refdb
