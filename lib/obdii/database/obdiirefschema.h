#pragma once
// Names of the tables and columns of the reference databases, as the core reads them. The tools
// that build the shipped databases from data/ include this header too, so writer and reader agree
// on every name. Each name exists twice: `kName` (UTF-8, for SQL text and sqlite3) and `kNameW`
// (UTF-16, for PString).
//
// Files: "pobdii.001", "pobdii.002", "pobdii.003", "pobdii.005", opened read-only and
// page-enciphered (PSqlDatabase encryption type 1: AES-128, RC4 when that fails) with the
// reference-database pass phrase (obdiirefdbsettings.h). A builder writes them with AES-128.
//
// Value conventions the reader relies on:
// - texts are TEXT columns; numbers written as text are decimal unless they begin with "$" (hex);
// - integer columns (COMPATIBILITY_LEVEL, DATABASE_REVISION, SYSTEM_PRIORITY, TYPE, PID_LENGTH,
//   START_BYTE, START_BIT, BIT_LENGTH, ENGLISH_PRECISION, METRIC_PRECISION, PRIORITY) are INTEGER;
//   a NULL reads as 0;
// - a translated column NAME may be accompanied by NAME_<language> (for example SYSTEM_NAME_de);
//   an empty or missing translation falls back to the plain column;
// - list columns are cut at their separator: "," except FILTERS, which uses "|".

#define OBDII_REF_NAME(id, text)                                                                  \
    inline constexpr char id[] = text;                                                             \
    inline constexpr char16_t id##W[] = u"" text;

// Master table: exactly one row; usable when COMPATIBILITY_LEVEL is 1 and DATABASE_REVISION is
// not 0.
OBDII_REF_NAME(kObdiiRefMasterTable, "_OBDII_MASTER_LIST_")
OBDII_REF_NAME(kObdiiRefColCompatibilityLevel, "COMPATIBILITY_LEVEL")
OBDII_REF_NAME(kObdiiRefColDatabaseRevision, "DATABASE_REVISION")
inline constexpr int kObdiiRefCompatibilityLevel = 1;

// Vehicle table: one row per vehicle, plus generic rows whose OBDII_KEY is "OBDII_GENERIC".
// VEHICLE_VARS: "NAME=value|NAME=value" (both sides non-empty; may be empty as a whole).
// ECU_VARIANT: variant names separated by ",". DIAGNOSTIC_SYSTEMS: SYSTEM_IDs separated by ",".
OBDII_REF_NAME(kObdiiRefVehicleTable, "_VEHICLE_MASTER_LIST_")
OBDII_REF_NAME(kObdiiRefColYear, "YEAR")
OBDII_REF_NAME(kObdiiRefColMake, "MAKE")
OBDII_REF_NAME(kObdiiRefColModel, "MODEL")
OBDII_REF_NAME(kObdiiRefColType, "TYPE")
OBDII_REF_NAME(kObdiiRefColObdiiKey, "OBDII_KEY")
OBDII_REF_NAME(kObdiiRefColVehicleVars, "VEHICLE_VARS")
OBDII_REF_NAME(kObdiiRefColEcuVariant, "ECU_VARIANT")
OBDII_REF_NAME(kObdiiRefColDiagnosticSystems, "DIAGNOSTIC_SYSTEMS")
OBDII_REF_NAME(kObdiiRefGenericKey, "OBDII_GENERIC")

// Vehicle variables the core itself reads.
OBDII_REF_NAME(kObdiiRefVarMinBusIdle, "MIN_BUS_IDLE")
OBDII_REF_NAME(kObdiiRefVarForceKeepAlive, "FORCE_KEEPALIVE")
OBDII_REF_NAME(kObdiiRefVarNoMode09, "NO_OBDII_MODE_09")

// Diagnostic-system table: one row per system, key SYSTEM_ID (unique). Read in this order.
// TARGET_ADDRESS "FUNC" means functional addressing. PARAMETERS names parameter tables,
// DTC_DESCRIPTIONS trouble-code tables, MODULE_NAMES module-name tables.
OBDII_REF_NAME(kObdiiRefDiagnosticSystemTable, "_DIAGNOSTIC_SYSTEM_MASTER_LIST_")
OBDII_REF_NAME(kObdiiRefColSystemId, "SYSTEM_ID")
OBDII_REF_NAME(kObdiiRefColComment, "COMMENT")
OBDII_REF_NAME(kObdiiRefColSystemName, "SYSTEM_NAME") // translated
OBDII_REF_NAME(kObdiiRefColManufacturerName, "MANUFACTURER_NAME")
OBDII_REF_NAME(kObdiiRefColSystemPriority, "SYSTEM_PRIORITY")
OBDII_REF_NAME(kObdiiRefColTargetAddress, "TARGET_ADDRESS")
OBDII_REF_NAME(kObdiiRefColResponseAddress, "RESPONSE_ADDRESS")
OBDII_REF_NAME(kObdiiRefColProtocol, "PROTOCOL")
OBDII_REF_NAME(kObdiiRefColFilters, "FILTERS") // separator "|"
OBDII_REF_NAME(kObdiiRefColModuleNames, "MODULE_NAMES")
OBDII_REF_NAME(kObdiiRefColScanModes, "SCAN_MODES")
OBDII_REF_NAME(kObdiiRefColParameters, "PARAMETERS")
OBDII_REF_NAME(kObdiiRefColDtcDescriptions, "DTC_DESCRIPTIONS")
OBDII_REF_NAME(kObdiiRefColReadDtcModes, "READ_DTC_MODES")
OBDII_REF_NAME(kObdiiRefColPendingDtcModes, "PENDING_DTC_MODES")
OBDII_REF_NAME(kObdiiRefColPermanentDtcModes, "PERMANENT_DTC_MODES")
OBDII_REF_NAME(kObdiiRefColClearDtcModes, "CLEAR_DTC_MODES")
OBDII_REF_NAME(kObdiiRefColEcuInfoModes, "ECU_INFO_MODES")
OBDII_REF_NAME(kObdiiRefColEcuPing, "ECU_PING")
OBDII_REF_NAME(kObdiiRefColDiagnosticSession, "DIAGNOSTIC_SESSION")
OBDII_REF_NAME(kObdiiRefTargetFunctional, "FUNC")

// Trouble-code master table: one row per trouble-code table and its manufacturer.
OBDII_REF_NAME(kObdiiRefDtcMasterTable, "_DTC_MASTER_LIST_")
OBDII_REF_NAME(kObdiiRefColTableName, "TABLE_NAME")
// MANUFACTURER_NAME as above.

// Each trouble-code table (named in _DTC_MASTER_LIST_ and in DTC_DESCRIPTIONS): DTC is the code
// text as the core formats it, a letter and four upper-case hex digits ("P0123", "U0100").
OBDII_REF_NAME(kObdiiRefColDtc, "DTC")
OBDII_REF_NAME(kObdiiRefColDescription, "DESCRIPTION") // translated as DESCRIPTION_<language>
OBDII_REF_NAME(kObdiiRefColManufacturer, "MANUFACTURER")

// Each parameter table (named in a system's PARAMETERS), one row per parameter, read in this
// order. TYPE must lie in 100..200. OBDII_TYPE: "$22_xx_01", "$2A_01_xx_pad_ff", "$A8_SSM",
// "$AA_GMLAN" or a number ("$01" = Mode $01). PARAMETER_ID: "$0C" or decimal. DATA_TYPE: "UNM",
// "SNM", "BCD", "BLN", "ASCII", "ENM", "OTHER". ENUM_VALUES (DATA_TYPE "ENM" only):
// "0=Off|1=On|2-$0F=Other|*=Unknown", backslash escapes in the texts ("\|", "\n", "\\").
// ECU_VARIANT: "," list of variant names; "-NAME" excludes; empty applies to every vehicle.
OBDII_REF_NAME(kObdiiRefColDataId, "DATA_ID") // optional
OBDII_REF_NAME(kObdiiRefColUniqueId, "UNIQUE_ID")
OBDII_REF_NAME(kObdiiRefColName, "NAME") // translated
// DESCRIPTION as above (not translated here).
OBDII_REF_NAME(kObdiiRefColCategory, "CATEGORY")
OBDII_REF_NAME(kObdiiRefColObdiiType, "OBDII_TYPE")
OBDII_REF_NAME(kObdiiRefColParameterId, "PARAMETER_ID")
OBDII_REF_NAME(kObdiiRefColPidLength, "PID_LENGTH")
OBDII_REF_NAME(kObdiiRefColStartByte, "START_BYTE")
OBDII_REF_NAME(kObdiiRefColStartBit, "START_BIT")
OBDII_REF_NAME(kObdiiRefColBitLength, "BIT_LENGTH")
OBDII_REF_NAME(kObdiiRefColDataType, "DATA_TYPE")
OBDII_REF_NAME(kObdiiRefColEnglishUnits, "ENGLISH_UNITS")
OBDII_REF_NAME(kObdiiRefColMetricUnits, "METRIC_UNITS")
OBDII_REF_NAME(kObdiiRefColEnglishPrecision, "ENGLISH_PRECISION")
OBDII_REF_NAME(kObdiiRefColMetricPrecision, "METRIC_PRECISION")
OBDII_REF_NAME(kObdiiRefColPriority, "PRIORITY")
OBDII_REF_NAME(kObdiiRefColPrescanScript, "PRESCAN_SCRIPT")
OBDII_REF_NAME(kObdiiRefColPostscanScript, "POSTSCAN_SCRIPT")
OBDII_REF_NAME(kObdiiRefColPrimaryValidateScript, "PRIMARY_VALIDATE_SCRIPT")
OBDII_REF_NAME(kObdiiRefColSecondaryValidateScript, "SECONDARY_VALIDATE_SCRIPT")
OBDII_REF_NAME(kObdiiRefColConversionScript, "CONVERSION_SCRIPT")
OBDII_REF_NAME(kObdiiRefColEnumValues, "ENUM_VALUES")
// ECU_VARIANT as above (optional).

// Module-name tables (named in a system's MODULE_NAMES): RANGE_START and RANGE_END are hex
// numbers (both ends included), NAME translated.
OBDII_REF_NAME(kObdiiRefColRangeStart, "RANGE_START")
OBDII_REF_NAME(kObdiiRefColRangeEnd, "RANGE_END")

// PID script files (".psf") and the calculated-parameter archive (a plain zip of ".psf" files at
// its top level, each named after its unique id; unique ids begin "CALC." or "CONST.").
OBDII_REF_NAME(kObdiiCalcPidArchiveFileName, "calcpids.zip")
OBDII_REF_NAME(kObdiiPsfRootTag, "brevikpro_pid_script_file")
OBDII_REF_NAME(kObdiiPsfElement, "pid_script_file")
OBDII_REF_NAME(kObdiiPsfUniqueId, "unique_id")
OBDII_REF_NAME(kObdiiPsfName, "name")
OBDII_REF_NAME(kObdiiPsfCategory, "category")
OBDII_REF_NAME(kObdiiPsfManufacturer, "manufacturer")
OBDII_REF_NAME(kObdiiPsfEnglishUnits, "english_units")
OBDII_REF_NAME(kObdiiPsfMetricUnits, "metric_units")
OBDII_REF_NAME(kObdiiPsfPriority, "priority")
OBDII_REF_NAME(kObdiiPsfEnglishPrecision, "english_precision")
OBDII_REF_NAME(kObdiiPsfMetricPrecision, "metric_precision")
OBDII_REF_NAME(kObdiiPsfExecutionOrder, "execution_order")
OBDII_REF_NAME(kObdiiPsfScript, "pid_script")

#undef OBDII_REF_NAME
