#pragma once
// Core status codes: the unsigned result of every core and driver operation, 0 for success.
#include <cstdint>

typedef uint32_t ObdiiStatus;

// Every code of the status table under one name; the numbers are what callers, plug-ins and stored
// results see, so they never change.
enum ObdiiStatusCode : ObdiiStatus
{
    kStatusSuccess = 0, // Success.
    kStatusMoreProcessingRequired = 1, // More processing required.
    kStatusError = 10, // Error.
    kStatusOutOfMemory = 11, // Out of memory.
    kStatusTimeout = 12, // Timeout.
    kStatusNotImplemented = 13, // Not implemented.
    kStatusCancelled = 14, // Cancelled.
    kStatusRecursiveCall = 15, // Recursive call.
    kStatusScriptEngineFailed = 50, // Failed to initialize script engine.
    kStatusNotInitialized = 51, // Not initialized.
    kStatusAlreadyInitialized = 52, // Already initialized.
    kStatusNotFound = 53, // Not found.
    kStatusIndexOutOfRange = 54, // Index out of range.
    kStatusInvalidState = 55, // Invalid state.
    kStatusReadError = 56, // Error reading data.
    kStatusWriteError = 57, // Error writing data.
    kStatusNotCreated = 58, // Not created.
    kStatusNoVehicleSelected = 70, // No vehicle selected.
    kStatusInvalidVehicle = 71, // Invalid vehicle.
    kStatusVehicleMustBeStopped = 72, // Error - the vehicle must NOT be moving or running to use this feature.
    kStatusInvalidDiagnosticSystem = 80, // Invalid diagnostic system.
    kStatusDataPortOpenFailed = 100, // Failed to open data port.
    kStatusInterfaceCommFailure = 101, // Interface communication failure.
    kStatusUnknownDataPortType = 102, // Unknown data port type.
    kStatusInvalidDataPortType = 103, // Invalid data port type.
    kStatusProtocolDetectFailed = 104, // Error detecting OBD-II protocol.
    kStatusCommPortConfigFailed = 105, // Error configuring COMM port.
    kStatusInterfaceNotSupported = 106, // OBD-II interface is not supported.
    kStatusInterfaceNotConnected = 107, // OBD-II interface is not connected.
    kStatusInvalidMessageType = 108, // Invalid message type.
    kStatusInterfaceNotFound = 109, // OBD-II interface not found.
    kStatusInvalidProtocol = 110, // Invalid protocol.
    kStatusInvalidMessageFilter = 111, // Invalid message filter.
    kStatusInvalidInterfaceType = 112, // Invalid OBD-II interface type.
    kStatusDiagnosticProtocolNotSupported = 113, // The specified diagnostic protocol is not supported.
    kStatusInvalidDiagnosticSessionType = 114, // Invalid diagnostic session type.
    kStatusDiagnosticSessionInitFailed = 115, // Error initializing diagnostic session.
    kStatusEstablishingConnection = 116, // Establishing OBD-II connection.
    kStatusReestablishingConnection = 117, // Re-establishing OBD-II connection.
    kStatusCommunicationError = 200, // OBD-II communication error.
    kStatusNoResponse = 201, // No OBD-II response. Try increasing the OBD-II response timeout.
    kStatusUnrecognizedResponse = 202, // Unrecognized OBD-II response.
    kStatusGeneralResponse = 203, // General response message received.
    kStatusBusInitFailed = 204, // Error initializing ISO/KWP bus.
    kStatusVehicleCommFailed = 205, // Error establishing vehicle communications.
    kStatusMessageTooShort = 206, // OBD-II message is too short.
    kStatusWrongProtocolType = 207, // Wrong OBD-II protocol type.
    kStatusConfigLoadFailed = 300, // Error loading config file.
    kStatusConfigParseFailed = 301, // Error parsing config file.
    kStatusPidConfigLoadFailed = 302, // Error loading PID config file.
    kStatusSlotConfigLoadFailed = 303, // Error loading SLOT config file.
    kStatusUnitConfigLoadFailed = 304, // Error loading UNIT config file.
    kStatusModuleConfigLoadFailed = 305, // Error loading module config file.
    kStatusDtcDatabaseLoadFailed = 306, // Error loading trouble code database.
    kStatusDatabaseCreateFailed = 307, // Error instanciating database.
    kStatusDatabaseOpenFailed = 308, // Error opening database.
    kStatusDatabaseQueryException = 309, // Database query exception.
    kStatusDiagnosticSystemsLoadFailed = 310, // Error loading diagnostic systems.
    kStatusParameterSetLoadFailed = 311, // Error loading parameter set.
    kStatusVehicleSettingsLoadFailed = 312, // Error loading vehicle settings.
    kStatusPidNotFound = 400, // Parameter not found.
    kStatusPidIndexOutOfRange = 401, // Parameter index out of range.
    kStatusPidNotSupported = 402, // Parameter is not supported.
    kStatusPidScriptCompileFailed = 403, // Error compiling PID script.
    kStatusNotObdiiPid = 404, // Parameter is not an OBD-II parameter.
    kStatusPidScriptEmpty = 405, // Parameter script is empty.
    kStatusNoFreezeFrameSupport = 406, // This parameter does not support freeze frame data.
    kStatusScriptExecutionFailed = 407, // Error executing script.
    kStatusEnglishValueNotSet = 408, // English value not set.
    kStatusMetricValueNotSet = 409, // Metric value not set.
    kStatusInvalidPidType = 410, // Invalid parameter type.
    kStatusUnknownEnvironmentVariable = 600, // Unknown environment variable.
    kStatusEnvironmentNotString = 601, // Error: environment variable type is not string.
    kStatusEnvironmentNotNumber = 602, // Error: environment variable type is not number.
    kStatusUnsupportedLoggingMode = 700, // Unsupported logging mode.
    kStatusUnsupportedScanMode = 701, // Unsupported scan mode.
    kStatusNoPidValuesScanned = 702, // Error: no parameter values scanned.
    kStatusPidListEmpty = 703, // Error: parameter list is empty.
    kStatusUnsupportedValidationMode = 704, // Unsupported validation mode.
    kStatusLoggingNotStopped = 705, // Logging is not stopped.
    kStatusLoggingAlreadyStopped = 706, // Logging is already stopped.
    kStatusLoggingAlreadyPaused = 707, // Logging is already paused.
    kStatusLoggingNotPaused = 708, // Logging is not paused.
    kStatusLoggingNotStarted = 709, // Logging is not started.
    kStatusLoggingAlreadyStarted = 710, // Logging is already started.
    kStatusUnknownAuxInputType = 800, // Unknown aux input type.
    kStatusAuxInputNotConnected = 801, // Aux input not connected.
    kStatusNoAuxInputFreezeFrame = 802, // No aux input freeze frame value.
    kStatusAuxInputDataInvalid = 803, // Aux input data not valid.
    kStatusAuxInputDataNotReady = 804, // Aux input data not ready.
    kStatusModuleNotFound = 900, // Module not found.
    kStatusModuleInfoValueNotFound = 901, // Module info value not found.
    kStatusModuleInfoTypeNotFound = 902, // Module info data type not found.
    kStatusPluginLoadFailed = 1000, // Failed to load plugin file.
    kStatusPluginApiVersionFailed = 1001, // Failed to get plugin API version.
    kStatusPluginApiVersionUnsupported = 1002, // Unsupported plugin API version.
    kStatusPluginExportsMissing = 1003, // Failed to get plugin function pointers.
    kStatusPluginInitFailed = 1004, // Error initializing plugin.
    kStatusPluginPidInfoFailed = 1005, // Error getting plugin PID info.
    kStatusPluginCallFailed = 1006, // Plugin API call failed.
    kStatusPluginNotLoaded = 1007, // Plugin not loaded.
    kStatusPluginAlreadyLoaded = 1008, // Plugin is already loaded.
    kStatusInvalidO2Sensor = 1100, // Invalid O2 sensor number.
    kStatusTelvarServerCreateFailed = 1200, // Error creating Telvar server.
    kStatusHostNotFound = 1201, // Host not found.
    kStatusTelvarConnectFailed = 1202, // Failed to open Telvar connection.
    kStatusTelvarNotConnected = 1203, // Telvar not connected.
    kStatusTelvarCommandUnsupported = 1204, // Unsupported Telvar command.
    kStatusTelvarCommandParamsInvalid = 1205, // Invalid Telvar command parameters.
    kStatusTelvarReturnValueInvalid = 1206, // Invalid Telvar command return value.
    kStatusTelvarError = 1207, // General Telvar error.
};

// The user-visible text of a status code, passed through the core's translation hook.
// The text is static; codes outside the table read "Unknown error.". Safe from any thread.
const char16_t *ObdiiGetStatusText(ObdiiStatus code);
