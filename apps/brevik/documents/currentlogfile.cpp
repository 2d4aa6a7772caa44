/*
 * Gives the program one view of the process-wide log: it tests frame indexes, copies texts out
 * under the log's lock, and keeps the bookmark list, the modified flag and the recording journal
 * in step with changes. The object holds no log data of its own; the frames live behind the
 * LogFile functions and the rest in statics here, so two objects would show the same log. A
 * recorded frame goes through BeginFrame, AddFramePidValue for its values and then EndFrame, which
 * tells the journal. The setters for notes, VIN and header values compare first, so writing an
 * equal value does not mark the log modified.
 */
#include "brevik/documents/currentlogfile.h"

#include <cmath>
#include <mutex>
#include <vector>

#include <wx/datetime.h>
#include <wx/intl.h>

#include "base/core/pclock.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/documents/documentservices.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/documents/vehicleinfo.h"
#include "brevik/documents/vehiclemanager.h"
#include "brevik/documents/vehiclepidselection.h"
#include "obdii/logfile/logdataframe.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

// Keys into the log's extra information. Getter and setter must use the same one, or a stored
// value is not found again.
const char16_t *const kLogHeaderRegistration = u"registration";
const char16_t *const kLogHeaderVehicleYear = u"vehicle_year";
const char16_t *const kLogHeaderVehicleMake = u"vehicle_make";
const char16_t *const kLogHeaderVehicleModel = u"vehicle_model";
const char16_t *const kLogHeaderEngine = u"engine";
const char16_t *const kLogHeaderTransmission = u"transmission";
const char16_t *const kLogHeaderWeightPounds = u"weight_pounds";
const char16_t *const kLogHeaderWeightKilograms = u"weight_kilograms";
const char16_t *const kLogHeaderOwnerName = u"owner_name";
const char16_t *const kLogHeaderOwnerAddress = u"owner_address";
const char16_t *const kLogHeaderOwnerPhone = u"owner_phone";
const char16_t *const kLogHeaderOwnerFax = u"owner_fax";
const char16_t *const kLogHeaderOwnerEmail = u"owner_email";

namespace {

constexpr double kKilogramsPerPound = 0.4535923703803783;
// Positions 12 to 17 (from 1) of a VIN: the serial number.
constexpr int32_t kVinSerialStart = 11;
// Exclusive, so the masked indexes are 11 to 16, six characters.
constexpr int32_t kVinSerialEnd = 17;

// Only the GUI thread touches the bookmark list.
PArrayUint32 &BookmarkList()
{
    // Built on first use, so a CurrentLogFile made during static initialisation already finds it.
    static PArrayUint32 list;
    return list;
}

// The facade hands out texts as views into the log: they are copied while its (recursive) lock
// is still held, so no other thread can replace them meanwhile.
class FacadeLock
{
public:
    // The lock may not exist yet, or taking it may fail; m_locked remembers this so that the
    // destructor releases only what was taken.
    FacadeLock() : m_locked(LogFileLock && PMutexLock(LogFileLock) == PMUTEX_OK) {}
    ~FacadeLock()
    {
        if (m_locked)
            PMutexUnlock(LogFileLock);
    }
    FacadeLock(const FacadeLock &) = delete;
    FacadeLock &operator=(const FacadeLock &) = delete;

private:
    bool m_locked;
};

// The two ids come from the logged value, while name, units and precisions come from the
// configuration's record.
PidInfoRecord ToLogRecord(const ObdiiPidValue &value, const ObdiiPidInfoRecord &info)
{
    PidInfoRecord record;
    record.m_uniqueId = value.m_uniqueId;
    record.m_dataId = value.m_dataId;
    record.m_name = PString(info.Name);
    record.m_englishUnits = PString(info.EnglishUnits);
    record.m_metricUnits = PString(info.MetricUnits);
    record.m_englishPrecision = info.EnglishPrecision;
    record.m_metricPrecision = info.MetricPrecision;
    return record;
}

bool FrameExists(uint32_t index) { return index < LogFileGetFrameCount(); }

// The log is process-wide, and so is the flag that it has unsaved changes.
std::mutex g_modifiedLock;
// Read and written only under g_modifiedLock, since recording may mark the log from another
// thread.
bool g_modified = false;

} // namespace

int32_t PoundsToKilograms(int64_t pounds)
{
    // Cuts the fraction instead of rounding: 3500 pounds are 1587.57 kilograms and give 1587.
    return static_cast<int32_t>(std::trunc(static_cast<double>(pounds) * kKilogramsPerPound));
}

PString PrivatizeVin(const PString &vin)
{
    const int32_t length = vin.GetLength();
    // Eleven characters or fewer hold no serial number and come back unchanged.
    // "ABCDEFGHJKL123456" becomes "ABCDEFGHJKLxxxxxx", and a text of 14 characters loses its last
    // three.
    if (length <= kVinSerialStart)
        return vin;
    wxString text = vin.ToWxString();
    // The VIN is ASCII; a text the converter widens keeps its code-unit count below 17 anyway.
    for (size_t index = kVinSerialStart; index < text.length() && index < size_t(kVinSerialEnd);
         ++index)
        text[index] = wxUniChar('x');
    return PString(text);
}

wxString FormatLogTime(uint64_t ms, bool wrapHours)
{
    // 93784005 ms gives 26 hours, 3 minutes, 4 seconds and 5 ms: "26:03:04.005", or "02:03:04.005"
    // when the hours wrap. Hours above 99 are printed in full, as the width is only a minimum.
    uint64_t hours = ms / 3600000u;
    if (wrapHours)
        hours %= 24u;
    const unsigned minutes = static_cast<unsigned>((ms / 60000u) % 60u);
    const unsigned seconds = static_cast<unsigned>((ms / 1000u) % 60u);
    const unsigned millis = static_cast<unsigned>(ms % 1000u);
    return wxString::Format(wxS("%02llu:%02u:%02u.%03u"), static_cast<unsigned long long>(hours),
                            minutes, seconds, millis);
}

// Making or destroying an object empties the shared log and discards the journal, so a temporary
// one would throw away the open recording.
CurrentLogFile::CurrentLogFile() { Clear(); }

CurrentLogFile::~CurrentLogFile() { Clear(); }

void CurrentLogFile::Clear()
{
    // The log is emptied before the bookmark list is rebuilt, because the list is read back from
    // the frame flags. The modified flag stays as it was and is the caller's to reset.
    LogFileClear();
    RecordingJournal::Process().Discard();
    RebuildBookmarkList();
}

// --- Frames and the current frame ---

uint32_t CurrentLogFile::GetFrameCount() { return LogFileGetFrameCount(); }

uint32_t CurrentLogFile::GetCurrentFrameIndex() { return LogFileGetCurrentFrameIndex(); }

void CurrentLogFile::SetCurrentFrame(uint32_t index)
{
    // An empty log has no frame to make current, so the request is dropped.
    if (LogFileGetFrameCount() == 0)
        return;
    LogFileSetCurrentFrameIndex(index);
}

void CurrentLogFile::SeekToTime(uint64_t timeSinceStartMs) { LogFileSeekToTime(timeSinceStartMs); }

// --- Times ---

uint64_t CurrentLogFile::GetStartTime() { return LogFileGetStartTime(); }

void CurrentLogFile::SetStartTime(uint64_t time) { LogFileSetStartTime(time); }

wxString CurrentLogFile::GetStartTimeText()
{
    const uint64_t start = LogFileGetStartTime();
    // Zero stands for a log without a start time; formatted, it would show a date around 1970.
    if (start == 0)
        return _("Never");
    // wxDateTime takes the number as milliseconds since 1970 in UTC, and Format prints it in local
    // time.
    const wxDateTime started(wxLongLong(static_cast<wxLongLong_t>(start)));
    return started.Format(wxS("%b %d %Y %I:%M %p"));
}

uint64_t CurrentLogFile::GetFrameTimestamp(uint32_t index)
{
    // The range test comes first, and a frame that does not exist reads as 0, which the text
    // methods show as 00:00:00.000.
    return FrameExists(index) ? LogFileGetFrameTimestamp(index) : 0;
}

uint64_t CurrentLogFile::GetFrameTime(uint32_t index)
{
    return FrameExists(index) ? LogFileGetFrameTimeSinceStart(index) : 0;
}

uint64_t CurrentLogFile::GetFrameDeltaTime(uint32_t index)
{
    return FrameExists(index) ? LogFileGetFrameTimeSincePreviousFrame(index) : 0;
}

wxString CurrentLogFile::FormatFrameTimestamp(uint32_t index)
{
    uint64_t stamp = GetFrameTimestamp(index);
    // Zero is left unshifted: with a zone one hour ahead of UTC, a missing frame would otherwise
    // show as 01:00:00.000.
    if (stamp != 0)
        stamp = static_cast<uint64_t>(UtcTimeMsToLocal(static_cast<int64_t>(stamp)));
    // The stamp counts from 1970, so only the hours modulo 24 make a time of day.
    return FormatLogTime(stamp, true);
}

wxString CurrentLogFile::FormatFrameTime(uint32_t index)
{
    // Elapsed time keeps its full hours, so a frame 25 hours into a log does not read as 01.
    return FormatLogTime(GetFrameTime(index), false);
}

wxString CurrentLogFile::FormatFrameDeltaTime(uint32_t index)
{
    return FormatLogTime(GetFrameDeltaTime(index), false);
}

// --- Recording ---

void CurrentLogFile::BeginFrame(uint64_t timestampUtcMs, bool recorded)
{
    // Frames that only show live values pass false, so watching without recording does not mark
    // the log modified.
    if (recorded)
        SetModified(true);
    LogFileStartFrame(timestampUtcMs);
}

void CurrentLogFile::BeginEmptyFrame(uint64_t timestampUtcMs)
{
    SetModified(true);
    LogFileStartEmptyFrame(timestampUtcMs);
}

void CurrentLogFile::AddFramePidValue(const ObdiiPidValue &value, bool recorded)
{
    if (recorded)
        SetModified(true);
    // The flag goes on to the log as well, which BeginFrame does not do.
    LogFileAddPidValueToFrame(value, recorded);
}

void CurrentLogFile::EndFrame()
{
    SetModified(true);
    LogFileEndFrame();
    // Told only after the log has ended the frame, so the journal never counts one that is still
    // being filled.
    RecordingJournal::Process().NoteFrameStored();
}

void CurrentLogFile::ShowStoredFrame() { LogFileShowCurrentStoredFrame(); }

void CurrentLogFile::MarkPauseFrame()
{
    SetModified(true);
    // With no stored frame the journal is not told: count - 1 would wrap to 4294967295.
    LogFileSetCurrentFramePause();
    // The pause goes onto the last stored frame, which the journal may have written already.
    if (const uint32_t count = LogFileGetFrameCount())
        RecordingJournal::Process().NoteFrameChanged(count - 1);
}

bool CurrentLogFile::IsPauseFrame(uint32_t index)
{
    return FrameExists(index) && LogFileIsPauseFrame(index);
}

// --- Values ---

uint32_t CurrentLogFile::GetCurrentFramePidValueCount() { return LogFileGetCurrentFramePidCount(); }

bool CurrentLogFile::GetCurrentFramePidValueByIndex(uint32_t valueIndex, ObdiiPidValue &out)
{
    return LogFileGetCurrentFramePidValue(valueIndex, out);
}

bool CurrentLogFile::GetCurrentFramePidValue(const PString &uniqueId, ObdiiPidValue &out)
{
    // The working frame follows live values while monitoring, whether anything was recorded.
    return LogFileGetCurrentFramePidValueByUniqueId(uniqueId.c_str(), out);
}

uint32_t CurrentLogFile::GetFramePidValueCount(uint32_t frame)
{
    return FrameExists(frame) ? LogFileGetFrameValueCount(frame) : 0;
}

bool CurrentLogFile::GetFramePidValue(uint32_t frame, const PString &uniqueId, ObdiiPidValue &out)
{
    // False covers both a frame that does not exist and a frame without this parameter, so use the
    // value only on true.
    return FrameExists(frame) && LogFileGetFramePidValueByUniqueId(frame, uniqueId.c_str(), out);
}

bool CurrentLogFile::GetFramePidValueByIndex(uint32_t frame, uint32_t valueIndex,
                                             ObdiiPidValue &out)
{
    return FrameExists(frame) && LogFileGetFramePidValue(frame, valueIndex, out);
}

// --- Statistics ---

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

// --- Bookmarks ---

bool CurrentLogFile::HasBookmark(uint32_t frame)
{
    return FrameExists(frame) && (LogFileGetFrameFlags(frame) & kLogFrameFlagBookmark) != 0;
}

void CurrentLogFile::AddBookmark(uint32_t frame, const wxString &text)
{
    if (!FrameExists(frame))
        return;
    // The flag must be set before the rebuild, which finds bookmarks by that flag alone.
    LogFileSetFrameFlagBits(frame, kLogFrameFlagBookmark);
    LogFileSetFrameText(frame, PString(text));
    RecordingJournal::Process().NoteFrameChanged(frame);
    RebuildBookmarkList();
}

void CurrentLogFile::AppendBookmark(uint32_t frame, const wxString &text)
{
    if (!FrameExists(frame))
        return;
    LogFileSetFrameFlagBits(frame, kLogFrameFlagBookmark);
    LogFileSetFrameText(frame, PString(text));
    // Frames marked in frame order join the list's end; reading every frame's flags again for
    // each one made a file of many bookmark rows import in quadratic time.
    PArrayUint32 &list = BookmarkList();
    const uint32_t count = list.GetCount();
    // With 3 and 8 listed, frame 8 changes nothing, frame 12 is appended and frame 5 causes a
    // rebuild. An empty list simply takes the frame.
    if (count > 0 && list[count - 1] == frame)
        return;
    // A frame below the last entry may be listed already or belong in the middle; reading the
    // flags again settles both cases.
    if (count == 0 || list[count - 1] < frame)
        list.Add(frame);
    else
        RebuildBookmarkList();
}

void CurrentLogFile::SetBookmarkText(uint32_t frame, const wxString &text)
{
    if (!FrameExists(frame))
        return;
    // The bookmark list holds frame numbers only, so a new text needs no rebuild.
    LogFileSetFrameText(frame, PString(text));
    RecordingJournal::Process().NoteFrameChanged(frame);
}

void CurrentLogFile::RemoveBookmark(uint32_t frame)
{
    // Covers the range test too, and keeps the text of a frame without a bookmark from being
    // wiped.
    if (!HasBookmark(frame))
        return;
    LogFileClearFrameFlagBits(frame, kLogFrameFlagBookmark);
    LogFileSetFrameText(frame, PString());
    RecordingJournal::Process().NoteFrameChanged(frame);
    RebuildBookmarkList();
}

wxString CurrentLogFile::GetBookmarkText(uint32_t frame)
{
    // Taken before the index test, so the frame cannot go away between the test and the copy.
    FacadeLock guard;
    if (!FrameExists(frame))
        return wxString();
    return LogFileGetFrameText(frame).ToWxString();
}

void CurrentLogFile::RebuildBookmarkList()
{
    PArrayUint32 &list = BookmarkList();
    list.RemoveAll();
    // One pass under the log's lock: a lock per frame made this a third of a long log's open.
    std::vector<uint32_t> frames;
    LogFileGetFramesWithFlags(kLogFrameFlagBookmark, frames);
    for (uint32_t index : frames)
        list.Add(index);
}

// Hands out the live list, not a copy. Adding or removing a bookmark while looping over it changes
// it underfoot, so such a loop needs its own copy.
const PArrayUint32 &CurrentLogFile::GetBookmarkFrames() { return BookmarkList(); }

// --- Parameter information ---

bool CurrentLogFile::HasPidInfo(const PString &uniqueId) { return LogFileHasPidInfo(uniqueId.c_str()); }

bool CurrentLogFile::GetPidInfo(const PString &uniqueId, PidInfoRecord &out)
{
    return LogFileGetPidInfo(uniqueId.c_str(), out);
}

void CurrentLogFile::SetPidInfo(const PString &uniqueId, const PidInfoRecord &record)
{
    LogFileSetPidInfo(uniqueId.c_str(), record);
}

void CurrentLogFile::FillPidInfoFromConfiguration()
{
    ConfigurationDocument *configuration = GetConfigurationDocument();
    // Tested here as well as in the overload, which saves collecting the values of a log that
    // cannot be filled.
    if (LogFileGetFrameCount() == 0 || !configuration)
        return;
    // A frame holds only the values of its own row or scan, so every frame counts: a parameter
    // missing from the last frame still has its name, units and precisions kept.
    std::vector<ObdiiPidValue> values;
    LogFileGetFirstValueOfEachPid(values);
    FillPidInfoFromConfiguration(values);
}

void CurrentLogFile::FillPidInfoFromConfiguration(const std::vector<ObdiiPidValue> &values)
{
    ConfigurationDocument *configuration = GetConfigurationDocument();
    // Repeated because callers can hand in their own values without going through the other
    // overload.
    if (LogFileGetFrameCount() == 0 || !configuration)
        return;
    bool stored = false;
    for (const ObdiiPidValue &value : values) {
        // Information already in the log wins, so a loaded log keeps the names and units it was
        // recorded with even if the configuration now differs.
        if (LogFileHasPidInfo(value.m_uniqueId.c_str()))
            continue;
        ObdiiPidInfoRecord info{};
        // A parameter the configuration does not know stays without information, and a later call
        // can still fill it in.
        if (!configuration->GetPidSelection().GetPidInfoByUniqueId(value.m_uniqueId, info))
            continue;
        LogFileSetPidInfo(value.m_uniqueId.c_str(), ToLogRecord(value, info));
        stored = true;
    }
    // Marked once and only if something was added, so running this again on a complete log leaves
    // the flag alone.
    if (stored)
        SetModified(true);
}

// --- Notes, VIN and header ---

wxString CurrentLogFile::GetNotes()
{
    FacadeLock guard;
    return LogFileGetComment().ToWxString();
}

void CurrentLogFile::SetNotes(const wxString &text)
{
    const PString value(text);
    {
        // The block ends the lock before SetModified, so the title notice does not run while this
        // guard keeps the log locked.
        FacadeLock guard;
        if (LogFileGetComment() == value)
            return;
    }
    SetModified(true);
    LogFileSetComment(value);
}

wxString CurrentLogFile::GetVin()
{
    FacadeLock guard;
    return LogFileGetVin().ToWxString();
}

void CurrentLogFile::SetVin(const wxString &text)
{
    const PString value(text);
    {
        FacadeLock guard;
        // Comparing under the lock matters because the stored VIN is a view that another thread
        // could replace.
        if (LogFileGetVin() == value)
            return;
    }
    SetModified(true);
    LogFileSetVin(value);
}

wxString CurrentLogFile::GetHeaderText(const char16_t *key)
{
    FacadeLock guard;
    return LogFileGetExtraInfo(key).ToWxString();
}

// Empty text is a value like any other: written over an existing text it blanks it and marks the
// log modified.
void CurrentLogFile::SetHeaderText(const char16_t *key, const wxString &text)
{
    const PString value(text);
    {
        FacadeLock guard;
        if (LogFileGetExtraInfo(key) == value)
            return;
    }
    SetModified(true);
    LogFileSetExtraInfo(key, value);
}

int32_t CurrentLogFile::GetWeightPounds() { return LogFileGetExtraInfoNumber(kLogHeaderWeightPounds); }

// Pounds and kilograms are stored separately and neither setter updates the other, so a caller has
// to set both, as CopyVehicleInfoToHeader does.
void CurrentLogFile::SetWeightPounds(int32_t pounds)
{
    if (GetWeightPounds() == pounds)
        return;
    SetModified(true);
    LogFileSetExtraInfoNumber(kLogHeaderWeightPounds, static_cast<uint32_t>(pounds));
}

int32_t CurrentLogFile::GetWeightKilograms()
{
    return LogFileGetExtraInfoNumber(kLogHeaderWeightKilograms);
}

void CurrentLogFile::SetWeightKilograms(int32_t kilograms)
{
    if (GetWeightKilograms() == kilograms)
        return;
    SetModified(true);
    LogFileSetExtraInfoNumber(kLogHeaderWeightKilograms, static_cast<uint32_t>(kilograms));
}

void CurrentLogFile::CopyVehicleInfoToHeader()
{
    // Set before anything is compared, so the log counts as modified even when every copied value
    // equals the stored one.
    SetModified(true);
    DocumentSettings *settings = GetDocumentSettings();
    VehicleManager *manager = GetVehicleManager();
    // Without settings the VIN is masked, the vehicle's data is written and the owner's data is
    // left out.
    const bool privatize = settings ? settings->GetPrivatizeVin() : true;
    const bool saveVehicle = settings ? settings->GetSaveVehicleInfo() : true;
    const bool saveOwner = settings ? settings->GetSaveOwnerInfo() : false;
    // The placeholder key is never looked up: without a manager, both the text helper and the
    // weight query stop before using it.
    const uint32_t key = manager ? manager->GetSelectedVehicleKey() : kNoVehicleKey;

    // A value the database cannot give reads as empty text (0 for the weight).
    auto text = [&](FleetDbResult (FleetDatabase::*get)(uint32_t, PString &)) {
        PString value;
        // The manager is tested first, so the member pointer is never called through null.
        if (!manager || (manager->GetFleetDatabase().*get)(key, value) != kFleetDbSuccess)
            return wxString();
        return value.ToWxString();
    };
    // The VIN is written whatever the vehicle switch says; only the masking depends on a setting.
    PString vin(text(&FleetDatabase::GetVin));
    SetVin((privatize ? PrivatizeVin(vin) : vin).ToWxString());

    // With the switch off, header texts already in the log stay as they are and are not blanked.
    if (saveVehicle) {
        uint32_t pounds = 0;
        // Set back to 0 on failure, so nothing a failed query may have left behind reaches the
        // header.
        if (!manager || manager->GetFleetDatabase().GetWeightPounds(key, pounds) != kFleetDbSuccess)
            pounds = 0;
        // When the VIN is masked, the registration is overwritten with empty text rather than
        // skipped, so one stored earlier does not remain.
        SetHeaderText(kLogHeaderRegistration,
                      privatize ? wxString() : text(&FleetDatabase::GetRegistration));
        SetHeaderText(kLogHeaderVehicleYear, text(&FleetDatabase::GetYear));
        SetHeaderText(kLogHeaderVehicleMake, text(&FleetDatabase::GetMake));
        SetHeaderText(kLogHeaderVehicleModel, text(&FleetDatabase::GetModel));
        SetHeaderText(kLogHeaderEngine, text(&FleetDatabase::GetEngine));
        SetHeaderText(kLogHeaderTransmission, text(&FleetDatabase::GetTransmission));
        SetWeightPounds(static_cast<int32_t>(pounds));
        // Derived from the same pounds as the line before, so the two weights agree up to the cut
        // fraction.
        SetWeightKilograms(PoundsToKilograms(pounds));
    }
    // The owner comes from the open configuration, not from the vehicle database; with none open,
    // this part is skipped.
    VehicleInfo *owner = GetVehicleInfo();
    if (saveOwner && owner) {
        SetHeaderText(kLogHeaderOwnerName, owner->GetOwnerName().ToWxString());
        SetHeaderText(kLogHeaderOwnerAddress, owner->GetOwnerAddress().ToWxString());
        SetHeaderText(kLogHeaderOwnerPhone, owner->GetOwnerPhone().ToWxString());
        SetHeaderText(kLogHeaderOwnerFax, owner->GetOwnerFax().ToWxString());
        SetHeaderText(kLogHeaderOwnerEmail, owner->GetOwnerEmail().ToWxString());
    }
}

bool CurrentLogFile::IsModified()
{
    std::lock_guard<std::mutex> guard(g_modifiedLock);
    return g_modified;
}

void CurrentLogFile::SetModified(bool modified)
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(g_modifiedLock);
        // Compared and stored under one lock, so two threads setting the same value cannot both
        // see a change. Recording calls this for every value, and only a real switch sends a
        // notice.
        changed = g_modified != modified;
        g_modified = modified;
    }
    // The title is rebuilt on the GUI thread, whichever thread marked the log.
    if (!changed)
        return;
    // Sent after the mutex is released: it is not recursive, so a handler calling IsModified on
    // this thread would otherwise deadlock.
    NotifyDocumentTitleChanged();
}
