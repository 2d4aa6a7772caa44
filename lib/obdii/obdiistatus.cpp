/*
 * Turns a numeric status into the text shown to a user. A lookup searches one constant table by
 * code, takes a fixed text when the code has no row, and sends either result through the
 * translation hook. Nothing in the code ties a table row to its enumerator in the header, so a new
 * status needs an entry in both places; without a row it still travels as a number but reads as
 * unknown. The lookup writes no state, so it needs no set-up and no order of calls.
 */
#include "obdii/obdiistatus.h"

#include "obdii/obdiitrace.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the lookup table. The text is a literal that lives as long as the program, so its
// pointer can be handed out without a copy and must not be freed.
struct StatusText
{
    // The search key, which must rise from row to row. Gaps are fine, as between 15 and 50, but a
    // row out of order can be missed by the search or hide its neighbours, and those statuses
    // would then read as unknown.
    ObdiiStatus code;
    const char16_t *text;
};

// Sorted by code, so a lookup is a binary search.
const StatusText kStatusTexts[] = {
    {0, u"Success."},
    {1, u"More processing required."},
    {10, u"Error."},
    {11, u"Out of memory."},
    {12, u"Timeout."},
    {13, u"Not implemented."},
    {14, u"Cancelled."},
    {15, u"Recursive call."},
    {50, u"Failed to initialize script engine."},
    {51, u"Not initialized."},
    {52, u"Already initialized."},
    {53, u"Not found."},
    {54, u"Index out of range."},
    {55, u"Invalid state."},
    {56, u"Error reading data."},
    {57, u"Error writing data."},
    {58, u"Not created."},
    {70, u"No vehicle selected."},
    {71, u"Invalid vehicle."},
    {72, u"Error - the vehicle must NOT be moving or running to use this feature."},
    {80, u"Invalid diagnostic system."},
    {100, u"Failed to open data port."},
    {101, u"Interface communication failure."},
    {102, u"Unknown data port type."},
    {103, u"Invalid data port type."},
    {104, u"Error detecting OBD-II protocol."},
    {105, u"Error configuring COMM port."},
    {106, u"OBD-II interface is not supported."},
    {107, u"OBD-II interface is not connected."},
    {108, u"Invalid message type."},
    {109, u"OBD-II interface not found."},
    {110, u"Invalid protocol."},
    {111, u"Invalid message filter."},
    {112, u"Invalid OBD-II interface type."},
    {113, u"The specified diagnostic protocol is not supported."},
    {114, u"Invalid diagnostic session type."},
    {115, u"Error initializing diagnostic session."},
    {116, u"Establishing OBD-II connection."},
    {117, u"Re-establishing OBD-II connection."},
    {200, u"OBD-II communication error."},
    {201, u"No OBD-II response. Try increasing the OBD-II response timeout."},
    {202, u"Unrecognized OBD-II response."},
    {203, u"General response message received."},
    {204, u"Error initializing ISO/KWP bus."},
    {205, u"Error establishing vehicle communications."},
    {206, u"OBD-II message is too short."},
    {207, u"Wrong OBD-II protocol type."},
    {300, u"Error loading config file."},
    {301, u"Error parsing config file."},
    {302, u"Error loading PID config file."},
    {303, u"Error loading SLOT config file."},
    {304, u"Error loading UNIT config file."},
    {305, u"Error loading module config file."},
    {306, u"Error loading trouble code database."},
    {307, u"Error instanciating database."},
    {308, u"Error opening database."},
    {309, u"Database query exception."},
    {310, u"Error loading diagnostic systems."},
    {311, u"Error loading parameter set."},
    {312, u"Error loading vehicle settings."},
    {400, u"Parameter not found."},
    {401, u"Parameter index out of range."},
    {402, u"Parameter is not supported."},
    {403, u"Error compiling PID script."},
    {404, u"Parameter is not an OBD-II parameter."},
    {405, u"Parameter script is empty."},
    {406, u"This parameter does not support freeze frame data."},
    {407, u"Error executing script."},
    {408, u"English value not set."},
    {409, u"Metric value not set."},
    {410, u"Invalid parameter type."},
    {600, u"Unknown environment variable."},
    {601, u"Error: environment variable type is not string."},
    {602, u"Error: environment variable type is not number."},
    {700, u"Unsupported logging mode."},
    {701, u"Unsupported scan mode."},
    {702, u"Error: no parameter values scanned."},
    {703, u"Error: parameter list is empty."},
    {704, u"Unsupported validation mode."},
    {705, u"Logging is not stopped."},
    {706, u"Logging is already stopped."},
    {707, u"Logging is already paused."},
    {708, u"Logging is not paused."},
    {709, u"Logging is not started."},
    {710, u"Logging is already started."},
    {800, u"Unknown aux input type."},
    {801, u"Aux input not connected."},
    {802, u"No aux input freeze frame value."},
    {803, u"Aux input data not valid."},
    {804, u"Aux input data not ready."},
    {900, u"Module not found."},
    {901, u"Module info value not found."},
    {902, u"Module info data type not found."},
    {1000, u"Failed to load plugin file."},
    {1001, u"Failed to get plugin API version."},
    {1002, u"Unsupported plugin API version."},
    {1003, u"Failed to get plugin function pointers."},
    {1004, u"Error initializing plugin."},
    {1005, u"Error getting plugin PID info."},
    {1006, u"Plugin API call failed."},
    {1007, u"Plugin not loaded."},
    {1008, u"Plugin is already loaded."},
    {1100, u"Invalid O2 sensor number."},
    {1200, u"Error creating Telvar server."},
    {1201, u"Host not found."},
    {1202, u"Failed to open Telvar connection."},
    {1203, u"Telvar not connected."},
    {1204, u"Unsupported Telvar command."},
    {1205, u"Invalid Telvar command parameters."},
    {1206, u"Invalid Telvar command return value."},
    {1207, u"General Telvar error."},
};

// Stands in for a code without a row, so a failed match still gives the caller a printable text
// instead of null.
const char16_t kUnknownError[] = u"Unknown error.";

} // namespace

// Works in two steps: find the first row whose code is not below the requested one, then confirm
// that it is an exact match.
const char16_t *ObdiiGetStatusText(ObdiiStatus code)
{
    auto end = std::end(kStatusTexts);
    // Code 53 stops at its own row. Code 60 has none, so the search stops at the next higher code,
    // 70.
    auto it = std::lower_bound(std::begin(kStatusTexts), end, code,
                               [](const StatusText &entry, ObdiiStatus key) { return entry.code < key; });
    // The end test must come first: for a code above 1207 the search returns the end, where there
    // is no row to read. For 60 the row found holds 70, the codes differ and the unknown text is
    // chosen.
    const char16_t *text = (it != end && it->code == code) ? it->text : kUnknownError;
    // The fallback goes through the hook as well, so both outcomes share the one place where texts
    // can be replaced.
    return ObdiiTranslateString(text);
}
