#pragma once
// Core trace output: process-wide, usable before the facade exists. The application sets a level
// and receives the lines through its callback, the only output. The verbose channel carries the
// high-volume lines (scan mode, messages, database queries) and is switched on and off as a whole.
#include "base/core/parray.h"

#include <cstdint>

// Levels the core's lines use.
enum : uint32_t {
    kObdiiTraceAlert = 0,    // "ALERT: " lines about internal misuse, written at every level
    kObdiiTraceError = 1,
    kObdiiTraceInfo = 3,     // operations and results
    kObdiiTraceTiming = 5,   // waits
    kObdiiTraceDriver = 7,   // driver detail
    kObdiiTraceDataPort = 9, // data-port bytes
    kObdiiTraceT16Dump = 240,
};

typedef void (*ObdiiTraceCallback)(uint32_t level, const char16_t *text);
typedef void (*ObdiiVerbosePrintCallback)(const char16_t *text);

// Formats and hands the line to the trace callback when its level (low 8 bits) is at most the
// current trace level; a dropped line is not formatted. Lines carry their own line ends.
void ObdiiTracePrint(uint32_t level, const char16_t *format, ...);
// Formats and hands the line to the verbose callback only while the verbose switch is on.
void ObdiiVerbosePrint(const char16_t *format, ...);
// Traces the bytes in lines of 16: offset, hex bytes and printable characters.
void ObdiiTraceHexDump(uint32_t level, const PArrayUint8 &bytes);

void SetObdiiTraceCallback(ObdiiTraceCallback callback);
void SetObdiiVerbosePrintCallback(ObdiiVerbosePrintCallback callback);
void SetObdiiVerbosePrintEnabled(bool enabled);
void SetObdiiTraceLevel(uint32_t level);
uint32_t GetObdiiTraceLevel();
bool IsObdiiVerbosePrintEnabled();

// Every user-visible text of the core passes through here before use; it gives the text unchanged.
const char16_t *ObdiiTranslateString(const char16_t *text);
