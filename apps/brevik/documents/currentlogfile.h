#pragma once
// The application's current log file: the log-file facade's one log, which the worker records
// into and the pages play back. The facade's global lock guards every call, so any thread may
// read it; a sequence of calls is not atomic. The log is process-wide, so every operation is
// static and reachable both through the class and through the log-file controller's member.
//
// Operations that change the log's content mark the log modified (LogFileController::
// SetModified); the list of bookmarked frames is the only data kept here, and only the GUI
// thread touches it.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "base/core/parray.h"
#include "base/text/pstring.h"

struct ObdiiPidValue;
struct PidInfoRecord;

// Header field keys of the log.
extern const char16_t *const kLogHeaderRegistration;
extern const char16_t *const kLogHeaderVehicleYear;
extern const char16_t *const kLogHeaderVehicleMake;
extern const char16_t *const kLogHeaderVehicleModel;
extern const char16_t *const kLogHeaderEngine;
extern const char16_t *const kLogHeaderTransmission;
extern const char16_t *const kLogHeaderWeightPounds;
extern const char16_t *const kLogHeaderWeightKilograms;
extern const char16_t *const kLogHeaderOwnerName;
extern const char16_t *const kLogHeaderOwnerAddress;
extern const char16_t *const kLogHeaderOwnerPhone;
extern const char16_t *const kLogHeaderOwnerFax;
extern const char16_t *const kLogHeaderOwnerEmail;

// Pounds to kilograms as the log's header stores them: truncated toward zero.
int32_t PoundsToKilograms(int64_t pounds);
// With privatizing on, the characters at positions 12 to 17 (from 1) become "x".
PString PrivatizeVin(const PString &vin);
// "%02d:%02d:%02d.%03d"; with wrapHours the hours are taken modulo 24 (a time of day),
// otherwise they are the total hours (an elapsed time).
wxString FormatLogTime(uint64_t ms, bool wrapHours);

class CurrentLogFile
{
public:
    // Both empty the process-wide log.
    CurrentLogFile();
    ~CurrentLogFile();
    CurrentLogFile(const CurrentLogFile &) = delete;
    CurrentLogFile &operator=(const CurrentLogFile &) = delete;

    // Empties the log (frames, working frame, start time, parameter information, notes, VIN,
    // header, statistics) and the bookmark list. Does not mark the log modified.
    static void Clear();

    // --- Frames and the current frame ---
    static uint32_t GetFrameCount();
    static uint32_t GetCurrentFrameIndex();
    // An index at or beyond the frame count selects the last frame; nothing on an empty log.
    static void SetCurrentFrame(uint32_t index);
    // Moves forward to the last frame whose time since the start is not after the given time;
    // never backward.
    static void SeekToTime(uint64_t timeSinceStartMs);

    // --- Times (milliseconds; time stamps are UTC since 1970) ---
    static uint64_t GetStartTime();
    static void SetStartTime(uint64_t time);
    // "Never" for a log never started, else the local start time "%b %d %Y %I:%M %p".
    static wxString GetStartTimeText();
    // 0 for a frame that does not exist.
    static uint64_t GetFrameTimestamp(uint32_t index);
    static uint64_t GetFrameTime(uint32_t index);
    // The time since the previous frame; frame 0 gives its own time since the start.
    static uint64_t GetFrameDeltaTime(uint32_t index);
    // The local time of day of the frame; elapsed and delta times with total hours.
    static wxString FormatFrameTimestamp(uint32_t index);
    static wxString FormatFrameTime(uint32_t index);
    static wxString FormatFrameDeltaTime(uint32_t index);

    // --- Recording (the worker's logging callback, CSV import) ---
    // A monitoring capture only keeps the current frame for the pages (recorded false): the
    // log's content does not change, so it is not marked modified.
    static void BeginFrame(uint64_t timestampUtcMs, bool recorded = true);
    // A frame without the values of the frame before it (the data import's).
    static void BeginEmptyFrame(uint64_t timestampUtcMs);
    static void AddFramePidValue(const ObdiiPidValue &value, bool recorded = true);
    static void EndFrame();
    // At a capture's end: the current frame's values are the stored frame's the log stands on
    // (a monitoring capture's live values are dropped, never stored).
    static void ShowStoredFrame();
    static void MarkPauseFrame();
    static bool IsPauseFrame(uint32_t index);

    // --- Values: each copies the record into out, false when there is none ---
    static uint32_t GetCurrentFramePidValueCount();
    static bool GetCurrentFramePidValueByIndex(uint32_t valueIndex, ObdiiPidValue &out);
    // Unique ids compare ignoring case; false on a log without frames.
    static bool GetCurrentFramePidValue(const PString &uniqueId, ObdiiPidValue &out);
    static uint32_t GetFramePidValueCount(uint32_t frame);
    static bool GetFramePidValue(uint32_t frame, const PString &uniqueId, ObdiiPidValue &out);
    static bool GetFramePidValueByIndex(uint32_t frame, uint32_t valueIndex, ObdiiPidValue &out);

    // --- Statistics since the last Clear ---
    static bool GetPidMinimum(const PString &uniqueId, ObdiiPidValue &out);
    static bool GetPidMaximum(const PString &uniqueId, ObdiiPidValue &out);
    static bool GetPidAverage(const PString &uniqueId, ObdiiPidValue &out);

    // --- Bookmarks ---
    static bool HasBookmark(uint32_t frame);
    // Sets the frame's bookmark flag and text; nothing for a frame that does not exist.
    static void AddBookmark(uint32_t frame, const wxString &text);
    // AddBookmark for a frame at or after every bookmarked one (as an import marks them): the
    // list grows at its end without reading the frames again.
    static void AppendBookmark(uint32_t frame, const wxString &text);
    static void SetBookmarkText(uint32_t frame, const wxString &text);
    // Clears the frame's bookmark flag and text; nothing for a frame without a bookmark.
    static void RemoveBookmark(uint32_t frame);
    static wxString GetBookmarkText(uint32_t frame);
    // The ascending list of bookmarked frames, rebuilt from the frames' flags.
    static void RebuildBookmarkList();
    static const PArrayUint32 &GetBookmarkFrames();

    // --- Parameter information ---
    static bool HasPidInfo(const PString &uniqueId);
    static bool GetPidInfo(const PString &uniqueId, PidInfoRecord &out);
    static void SetPidInfo(const PString &uniqueId, const PidInfoRecord &record);
    // Adds, for each parameter of the log (its first value in any frame) without information,
    // the record the open configuration's parameter selection has; marks the log modified when
    // it added any.
    static void FillPidInfoFromConfiguration();
    // The same from values already known to be each parameter's first (an import's), without
    // reading the frames.
    static void FillPidInfoFromConfiguration(const std::vector<ObdiiPidValue> &firstValues);
    // The former name of FillPidInfoFromConfiguration.
    static void StoreMissingPidInfo() { FillPidInfoFromConfiguration(); }

    // --- Notes, VIN and header: the setters mark the log modified only on a change ---
    static wxString GetNotes();
    static void SetNotes(const wxString &text);
    static wxString GetVin();
    static void SetVin(const wxString &text);
    static wxString GetHeaderText(const char16_t *key);
    static void SetHeaderText(const char16_t *key, const wxString &text);
    static int32_t GetWeightPounds();
    static void SetWeightPounds(int32_t pounds);
    static int32_t GetWeightKilograms();
    static void SetWeightKilograms(int32_t kilograms);
    // Fills the VIN and header fields from the selected vehicle and the configuration's owner
    // as the logging settings choose.
    static void CopyVehicleInfoToHeader();

    // Whether the log holds changes not yet saved (the controller reads and sets it here).
    static bool IsModified();
    static void SetModified(bool modified);
};
