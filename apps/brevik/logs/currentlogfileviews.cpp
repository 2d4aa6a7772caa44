// The current log's reads for the data view, the playback panel and the bookmark strip: the
// working frame's values, the statistics, frame times as text and the bookmarks.
#include <wx/string.h>

#include "brevik/logs/currentlogfile.h"
#include "obdii/logfile/logdataframe.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

constexpr uint64_t kMsPerSecond = 1000;
constexpr uint64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr uint64_t kMsPerHour = 60 * kMsPerMinute;

// The bookmarked frames and the frame count they were taken from. Only the GUI thread reads and
// changes them.
PArrayUint32 &BookmarkList()
{
    static PArrayUint32 list;
    return list;
}
uint32_t g_scannedFrames = 0;

void ScanBookmarks(uint32_t from, uint32_t to)
{
    PArrayUint32 &list = BookmarkList();
    for (uint32_t frame = from; frame < to; ++frame) {
        if (LogFileGetFrameFlags(frame) & kLogFrameFlagBookmark)
            list.Add(frame);
    }
    g_scannedFrames = to;
}

// A log replaced by one of the same length leaves listed frames without their flag.
bool ListStillFlagged()
{
    const PArrayUint32 &list = BookmarkList();
    for (uint32_t index = 0; index < list.GetCount(); ++index) {
        if (!(LogFileGetFrameFlags(list[index]) & kLogFrameFlagBookmark))
            return false;
    }
    return true;
}

} // namespace

uint32_t CurrentLogFile::GetCurrentFramePidValueCount() { return LogFileGetCurrentFramePidCount(); }

bool CurrentLogFile::GetCurrentFramePidValueByIndex(uint32_t index, ObdiiPidValue &out)
{
    return LogFileGetCurrentFramePidValue(index, out);
}

bool CurrentLogFile::GetPidInfo(const PString &uniqueId, PidInfoRecord &out)
{
    return LogFileGetPidInfo(uniqueId.c_str(), out);
}

bool CurrentLogFile::GetPidMinimum(const PString &uniqueId, ObdiiPidValue &out)
{
    return LogFileGetPidMinimumValue(uniqueId.c_str(), out);
}

bool CurrentLogFile::GetPidMaximum(const PString &uniqueId, ObdiiPidValue &out)
{
    return LogFileGetPidMaximumValue(uniqueId.c_str(), out);
}

bool CurrentLogFile::GetPidAverage(const PString &uniqueId, ObdiiPidValue &out)
{
    return LogFileGetPidAverageValue(uniqueId.c_str(), out);
}

wxString CurrentLogFile::FormatFrameTime(uint32_t index)
{
    // An elapsed time keeps its total hours: a recording of a day and more does not start over.
    const uint64_t ms = GetFrameTime(index);
    return wxString::Format(wxS("%02llu:%02llu:%02llu.%03llu"),
                            static_cast<unsigned long long>(ms / kMsPerHour),
                            static_cast<unsigned long long>((ms / kMsPerMinute) % 60),
                            static_cast<unsigned long long>((ms / kMsPerSecond) % 60),
                            static_cast<unsigned long long>(ms % kMsPerSecond));
}

bool CurrentLogFile::HasBookmark(uint32_t frame)
{
    if (frame >= LogFileGetFrameCount())
        return false;
    return (LogFileGetFrameFlags(frame) & kLogFrameFlagBookmark) != 0;
}

void CurrentLogFile::AddBookmark(uint32_t frame, const wxString &text)
{
    if (frame >= LogFileGetFrameCount())
        return;
    LogFileSetFrameFlagBits(frame, LogFileGetFrameFlags(frame) | kLogFrameFlagBookmark);
    LogFileSetFrameText(frame, PString(text));
    RebuildBookmarkList();
}

void CurrentLogFile::SetBookmarkText(uint32_t frame, const wxString &text)
{
    if (frame >= LogFileGetFrameCount())
        return;
    LogFileSetFrameText(frame, PString(text));
}

wxString CurrentLogFile::GetBookmarkText(uint32_t frame)
{
    if (frame >= LogFileGetFrameCount())
        return wxString();
    return LogFileGetFrameText(frame).ToWxString();
}

void CurrentLogFile::RebuildBookmarkList()
{
    BookmarkList().RemoveAll();
    ScanBookmarks(0, LogFileGetFrameCount());
}

const PArrayUint32 &CurrentLogFile::GetBookmarkFrames()
{
    // Frames recorded since the last look are scanned on the way; a log that shrank or was
    // replaced is scanned afresh.
    const uint32_t count = LogFileGetFrameCount();
    if (count < g_scannedFrames || !ListStillFlagged())
        RebuildBookmarkList();
    else if (count > g_scannedFrames)
        ScanBookmarks(g_scannedFrames, count);
    return BookmarkList();
}
