#pragma once
// The application's current log file: the log-file facade's one log, which the worker records
// into and the pages play back. The facade's global lock guards every call, so any thread may
// read it.
#include <cstdint>

#include "base/core/parray.h"
#include "base/text/pstring.h"

class wxString;
struct ObdiiPidValue;
struct PidInfoRecord;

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

    // --- What the data view, the playback panel and the bookmark strip read
    // (currentlogfileviews.cpp) ---
    // The values of the working frame (the frame recorded or played back now).
    static uint32_t GetCurrentFramePidValueCount();
    static bool GetCurrentFramePidValueByIndex(uint32_t index, ObdiiPidValue &out);
    static bool GetPidInfo(const PString &uniqueId, PidInfoRecord &out);
    // The statistics of a parameter; false when no accepted value of it has been seen.
    static bool GetPidMinimum(const PString &uniqueId, ObdiiPidValue &out);
    static bool GetPidMaximum(const PString &uniqueId, ObdiiPidValue &out);
    static bool GetPidAverage(const PString &uniqueId, ObdiiPidValue &out);
    // The frame's time since the start of the log, "HH:MM:SS.mmm" with total hours.
    static wxString FormatFrameTime(uint32_t index);
    // Bookmarks: frames that carry the bookmark flag and a text. An index past the end reads
    // false or empty and changes nothing.
    static bool HasBookmark(uint32_t frame);
    static void AddBookmark(uint32_t frame, const wxString &text);
    static void SetBookmarkText(uint32_t frame, const wxString &text);
    static wxString GetBookmarkText(uint32_t frame);
    static void RebuildBookmarkList();
    // The bookmarked frame indices in ascending order (GUI thread only).
    static const PArrayUint32 &GetBookmarkFrames();
    // --- end of the views block ---
};
