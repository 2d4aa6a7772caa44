#pragma once
// The fake plug-in library of the plug-in host's tests. It exports the whole plug-in interface
// (variants built with FAKEPLUGIN_WITHOUT_API_VERSION or FAKEPLUGIN_WITHOUT_LOGGING_GET_PID_VALUE
// each lack that one export; FAKEPLUGIN_CRASH_IN_INITIALIZE crashes the process in its load) and a few control functions through which a test, having opened the
// same library file itself, sets what the plug-in reports and reads back what it was called with.
// Opening the same path twice gives the same library, so the test and the host share its state.
#include <cstdint>

#include "obdii/plugins/obdiipluginapi.h"

extern "C" {
// Back to the start: API version 1, no parameters, every call succeeding, an empty journal.
typedef void (*FakePluginResetFunc)(void);
typedef void (*FakePluginSetApiVersionFunc)(uint32_t version);
// Every later call of the export (by its name, "Plugin_Worker") gives status (0 clears it);
// Plugin_GetLastErrorDescription then names the export.
typedef void (*FakePluginSetFailureFunc)(const char *exportName, uint32_t status);
// Appends a parameter record, copied byte for byte (its texts need no terminator); status is what
// Plugin_GetPidInfo gives for its index (not 0: the record is not handed out).
typedef void (*FakePluginAddPidFunc)(const ObdiiPluginPidInfo *info, uint32_t status);
// What Plugin_IsPidSupported answers for the id (0 until set).
typedef void (*FakePluginSetSupportedFunc)(const char *uniqueId, uint32_t answer);
// The record Plugin_LoggingGetPidValue copies out for the id, byte for byte.
typedef void (*FakePluginSetValueFunc)(const char *uniqueId, const ObdiiPluginPidValue *value);
// One line per call of a plug-in export: its name, then its arguments ("Plugin_Initialize 1",
// "Plugin_LoggingStart 2 A|B"). Valid until the next call into the library.
typedef const char *(*FakePluginGetJournalFunc)(void);
// What Plugin_Initialize was given (none before it).
typedef void *(*FakePluginGetHostContextFunc)(void);
typedef ObdiiPluginHostLookupFunc (*FakePluginGetHostLookupFunc)(void);
}
