#pragma once
// The application's current log file: the log-file facade's one log, which the worker records
// into and the pages play back. The facade's global lock guards every call, so any thread may
// read it.
#include <cstdint>

#include "base/text/pstring.h"

struct ObdiiPidValue;

class CurrentLogFile
{
public:
    // The parameter's value in the current frame; false when the frame has none (or the log
    // has no frames).
    static bool GetCurrentFramePidValue(const PString &uniqueId, ObdiiPidValue &out);

    static uint32_t GetFrameCount();
    static uint32_t GetCurrentFrameIndex();
    // An index at or beyond the frame count selects the last frame; nothing on an empty log.
    static void SetCurrentFrame(uint32_t index);
    // Moves forward to the last frame whose time since the start is not after the given time;
    // never backward.
    static void SeekToTime(uint64_t timeSinceStartMs);
    // Milliseconds since the start of the log; 0 for a frame that does not exist.
    static uint64_t GetFrameTime(uint32_t index);
    static bool IsPauseFrame(uint32_t index);

    // Recording: the frame being recorded gets the pause flag, and is appended and made current.
    static void MarkPauseFrame();
    static void EndFrame();
    // Copies the parameter information of the last frame's values that the log lacks from the
    // open configuration's parameter selection.
    static void StoreMissingPidInfo();
    // Fills the log's header fields from the selected vehicle.
    static void CopyVehicleInfoToHeader();

    // Whether the log holds changes not yet saved.
    static bool IsModified();
    static void SetModified(bool modified);
};
