#pragma once
// The application's current log file: the log-file facade's one log, which the worker records
// into and the pages play back. The facade's global lock guards every call, so any thread may
// read it.
#include "base/text/pstring.h"

struct ObdiiPidValue;

class CurrentLogFile
{
public:
    // The parameter's value in the current frame; false when the frame has none (or the log
    // has no frames).
    static bool GetCurrentFramePidValue(const PString &uniqueId, ObdiiPidValue &out);
};
