/*
 * Keeps a log in three parts: stored frames in the backing store, one current frame in memory, and
 * statistics for each parameter. Recording runs StartFrame, AddPidValueToFrame and EndFrame, which
 * stores a copy of the current frame; playback replaces the current frame with a stored one.
 * Values added live enter the statistics one at a time, while records read from a file are summed
 * by key and merged when the statistics are next needed. Public methods take m_lock and call each
 * other while holding it, so it must allow the same thread in again. Helpers that take no lock
 * rely on their caller to hold it.
 */
#include "obdii/logfile/logfilebase.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <future>
#include <new>
#include <unistd.h>

#include "base/codec/passworddigest.h"
#include "base/core/pscopedlock.h"
#include "base/files/pfilestdio.h"
#include "base/files/safesave.h"
#include "base/text/pnumbertext.h"
#include "base/text/pstringassign.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"
#include "obdii/logfile/logfilebackingstorefile.h"
#include "obdii/logfile/logfilestorerecord.h"

namespace {

// How much of a saved file is written before the disk is set writing it.
constexpr uint64_t kSaveWriteBehindBytes = 4u << 20;

// Both units must be finite, because one count serves both averages, and a single NaN would spoil
// an average for good.
bool IsUsableNumber(const ObdiiPidValue &value)
{
    return value.IsNumber() && std::isfinite(value.m_englishValue) &&
           std::isfinite(value.m_metricValue);
}

// Running mean, with count already including v. An average of 10 over two values that takes in 16
// as the third becomes 10 + (16 - 10) / 3 = 12.
void TakeIn(double v, double &minimum, double &maximum, double &average, double count)
{
    if (v < minimum)
        minimum = v;
    if (v > maximum)
        maximum = v;
    average += (v - average) / count;
}

} // namespace

PString MakeLogFilePasswordField(const char16_t *password)
{
    return MakePasswordDigestField(password);
}

bool IsLogFilePasswordDigest(const char16_t *field)
{
    return IsPasswordDigestField(field);
}

bool CheckLogFilePasswordField(const char16_t *field, const char16_t *password)
{
    return CheckPasswordDigestField(field, password);
}

// Starts with a current frame at time 0, so values can be added before the first StartFrame.
LogFileBase::LogFileBase() : m_store(new LogFileBackingStoreFile)
{
    Clear();
    StartFrame(0);
}

// Clear works on the store and deletes the statistics objects, so it has to run before the store
// goes.
LogFileBase::~LogFileBase()
{
    Clear();
    m_store.reset();
}

// The base knows no file format: on a plain LogFileBase, LoadFromFile opens the file and then
// returns kLogFileNoFormat.
int32_t LogFileBase::Read(PFile *, const char16_t *, LogFileProgressCallback, void *)
{
    PScopedLock guard(m_lock);
    return kLogFileNoFormat;
}

int32_t LogFileBase::Write(PFile *, const char16_t *, LogFileProgressCallback, void *)
{
    PScopedLock guard(m_lock);
    return kLogFileNoFormat;
}

// The lock is held for the whole read, so calls from other threads wait until it ends. This method
// itself neither empties the log before reading nor undoes anything when Read fails.
int32_t LogFileBase::LoadFromFile(const char16_t *path, const char16_t *password,
                                  LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    PFileStdio file;
    if (!path || file.Open(path, PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS)
        return kLogFileCannotOpen;
    int32_t result = Read(&file, password, progress, userData);
    file.Close();
    return result;
}

// The steps depend on their order: write, flush, sync, close, then commit. A failure or a stop
// before the commit returns early, and the file at path is then not replaced.
int32_t LogFileBase::SaveToFile(const char16_t *path, const char16_t *password,
                                LogFileProgressCallback progress, void *userData)
{
    PScopedLock guard(m_lock);
    if (!path || !*path)
        return kLogFileCannotOpen;
    // The stream closes before an unfinished temporary file is removed.
    PSafeSave save;
    PFileStdio file;
    FILE *stream = nullptr;
    if (save.Begin(path, PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS)
        return kLogFileCannotOpen;
    if (file.Attach(stream) != PFILE_SUCCESS) {
        // The stream was not taken over, so it is still this method's to close.
        std::fclose(stream);
        return kLogFileCannotOpen;
    }
    // The disk takes the file while it is being written, so that the sync at the end waits for
    // its last pieces only.
    file.SetWriteBehind(kSaveWriteBehindBytes);
    int32_t result = Write(&file, password, progress, userData);
    if (result != kLogFileOk)
        return result;
    // The sync can only force out what has left the stream's own buffer.
    if (file.Flush() != PFILE_SUCCESS)
        return kLogFileWriteFailed;
    // Forcing a long file to the disk, and replacing a long file (whose blocks the rename
    // frees), take a while: both run on a thread of their own while the progress keeps hearing
    // from the save, so a window that shows it keeps answering. A stop asked for during the
    // first keeps the old file; the rename, once begun, is the save's end.
    if ((result = RunReporting([&save] { return save.Sync(); }, true, progress, userData)) !=
        kLogFileOk)
        return result;
    // Closing can still report a write error, so its result is checked before the new file
    // replaces the old one.
    if (file.Close() != PFILE_SUCCESS)
        return kLogFileWriteFailed;
    return RunReporting([&save] { return save.Commit(); }, false, progress, userData);
}

// Runs step on another thread and calls progress from this one, about every 20 ms, until the step
// ends. The caller holds the log's lock meanwhile, so a step must not call back into the log: it
// would wait for a thread that is waiting for it.
int32_t LogFileBase::RunReporting(const std::function<PFileResult()> &step, bool stoppable,
                                  LogFileProgressCallback progress, void *userData)
{
    std::future<PFileResult> done;
    if (progress) {
        try {
            done = std::async(std::launch::async, step);
        } catch (const std::exception &) {
        }
    }
    // Reached without a callback, or when no thread could be started: the step then runs here,
    // without reports.
    if (!done.valid())
        return step() == PFILE_SUCCESS ? kLogFileOk : kLogFileWriteFailed;
    bool stop = false;
    // A stop is remembered but does not end the loop, because the step uses objects of the caller
    // and has to finish first.
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        stop = IsProgressStop(progress, userData, 100.0) || stop;
    // A failed step is reported as a failure even if a stop was asked for as well.
    if (done.get() != PFILE_SUCCESS)
        return kLogFileWriteFailed;
    return stop && stoppable ? kLogFileStopped : kLogFileOk;
}

// Leaves no current frame at all; StartFrame or AddPidValueToFrame makes the next one. The
// statistics go together with the store, because their pending sums are indexed by the store's
// keys.
void LogFileBase::Clear()
{
    PScopedLock guard(m_lock);
    m_store->Clear();
    m_currentFrame.reset();
    m_currentSlots.Invalidate();
    m_frameOpen = false;
    m_frameStarted = false;
    m_startTime = 0;
    m_currentIndex = 0;
    ClearStatistics();
    m_pidInfo.Clear();
    m_inStatistics.clear();
    m_vin.Empty();
    m_comment.Empty();
    m_extraNames.RemoveAll();
    m_extraValues.RemoveAll();
}

void LogFileBase::ClearStatistics()
{
    uint32_t bucket = 0;
    uint32_t item = 0;
    // The table holds bare pointers, so the objects are deleted here before RemoveAll forgets
    // them.
    for (void *value = m_statistics.GetFirstValue(bucket, item); value;
         value = m_statistics.GetNextValue(bucket, item))
        delete static_cast<PidValueStatistics *>(value);
    m_statistics.RemoveAll();
    // Sums not merged yet are dropped too, or they would turn up in the statistics later.
    std::vector<KeySums>().swap(m_keySums);
    m_keySumsPending = false;
}

uint32_t LogFileBase::GetFrameCount()
{
    PScopedLock guard(m_lock);
    return m_store->GetFrameCount();
}

uint32_t LogFileBase::GetCurrentFrameIndex()
{
    PScopedLock guard(m_lock);
    return m_currentIndex;
}

// An index past the end selects the last frame: with 10 frames, 25 becomes 9. If the frame cannot
// be read back, the index has moved but the previous values stay current.
void LogFileBase::SetCurrentFrameIndex(uint32_t index)
{
    PScopedLock guard(m_lock);
    // Playback replaces the current frame: a frame still being recorded is stored first.
    FinishOpenFrame();
    m_frameStarted = false;
    uint32_t count = m_store->GetFrameCount();
    if (count == 0) {
        m_currentIndex = 0;
        return;
    }
    m_currentIndex = index >= count ? count - 1 : index;
    LogDataFrame *copy = m_store->GetFrame(m_currentIndex);
    if (!copy)
        return;
    SetCurrentFrame(copy, m_currentIndex);
}

// Takes ownership of frame, which must not be null. A frame's values enter the statistics at most
// once through here: m_inStatistics remembers by index which frames were counted, so playing a
// stretch again does not weigh it twice.
void LogFileBase::SetCurrentFrame(LogDataFrame *frame, uint32_t index)
{
    std::unique_ptr<LogDataFrame> owned(frame);
    if (owned->IsPauseFrame())
        return; // playback across a pause keeps showing the last values
    m_currentFrame = std::move(owned);
    // The slots describe where values sat in the frame just replaced.
    m_currentSlots.Invalidate();
    m_frameOpen = false;
    if (m_inStatistics.size() < m_store->GetFrameCount())
        m_inStatistics.resize(m_store->GetFrameCount(), false);
    if (index < m_inStatistics.size() && m_inStatistics[index])
        return;
    for (uint32_t i = 0; i < m_currentFrame->GetValueCount(); ++i)
        UpdatePidStatistics(*m_currentFrame->GetValueAt(i));
    if (index < m_inStatistics.size())
        m_inStatistics[index] = true;
}

// Moves forwards only. With frames at 0, 100, 200 and 350 ms, frame 1 current and t = 260, the
// search stops at frame 3, the first one later than t, and frame 2 becomes current.
void LogFileBase::SeekToTime(uint64_t t)
{
    PScopedLock guard(m_lock);
    uint32_t n = m_store->GetFrameCount();
    uint32_t c = m_currentIndex;
    // Nothing to do on the last frame, for a time not after the current frame, or while the next
    // frame is still to come. Past this test the search ends at least one frame further on.
    if (uint64_t(c) + 1 >= n || t <= GetFrameTimeSinceStart(c) || t < GetFrameTimeSinceStart(c + 1))
        return;
    uint32_t i = c;
    while (i < n && GetFrameTimeSinceStart(i) <= t)
        ++i;
    SetCurrentFrameIndex(i - 1);
}

uint64_t LogFileBase::GetStartTime()
{
    PScopedLock guard(m_lock);
    return m_startTime;
}

void LogFileBase::SetStartTime(uint64_t time)
{
    PScopedLock guard(m_lock);
    m_startTime = time;
}

uint64_t LogFileBase::GetFrameTimestamp(uint32_t index)
{
    PScopedLock guard(m_lock);
    return m_store->GetFrameTimestamp(index);
}

uint64_t LogFileBase::GetFrameTimeSinceStart(uint32_t index)
{
    PScopedLock guard(m_lock);
    if (index >= m_store->GetFrameCount())
        return 0;
    // A frame stamped before the start (a start time set later) is at the start, not 2^64 ms on.
    const uint64_t stamp = m_store->GetFrameTimestamp(index);
    return stamp > m_startTime ? stamp - m_startTime : 0;
}

uint64_t LogFileBase::GetFrameTimeSincePreviousFrame(uint32_t index)
{
    PScopedLock guard(m_lock);
    if (index == 0)
        return GetFrameTimeSinceStart(0);
    return GetFrameTimeSinceStart(index) - GetFrameTimeSinceStart(index - 1);
}

// The values of the previous frame stay, so a parameter that is not read again carries its last
// value into the new frame. The flags are cleared, so a pause does not carry over.
void LogFileBase::StartFrame(uint64_t time)
{
    PScopedLock guard(m_lock);
    if (!m_currentFrame)
        m_currentFrame.reset(new LogDataFrame);
    m_currentFrame->SetFlags(0);
    m_currentFrame->SetTime(time);
    // Started means that EndFrame may store the frame; open, set when a value is added, means that
    // it has values not stored yet.
    m_frameStarted = true;
}

// For a frame that must hold only its own values: drops those StartFrame carried over, along with
// the slots that pointed at them.
void LogFileBase::StartEmptyFrame(uint64_t time)
{
    PScopedLock guard(m_lock);
    StartFrame(time);
    m_currentFrame->ResizeValues(0);
    m_currentSlots.Invalidate();
}

// A parameter already in the frame is overwritten in place, so each keeps its position from frame
// to frame. The store profits from that, as it remembers the key used at each position.
void LogFileBase::AddPidValueToFrame(const ObdiiPidValue &value, bool recorded)
{
    PScopedLock guard(m_lock);
    if (!m_currentFrame)
        m_currentFrame.reset(new LogDataFrame);
    uint32_t index = 0;
    if (m_currentSlots.Find(*m_currentFrame, value.m_uniqueId, index)) {
        *m_currentFrame->GetValueAt(index) = value;
    } else {
        m_currentFrame->AddValue(value);
        m_currentSlots.NoteAdded(*m_currentFrame, value.m_uniqueId);
    }
    m_frameOpen = true;
    m_frameStarted = true;
    // A value that is not recorded still counts while the log has no stored frame, so live values
    // have statistics before recording begins.
    if (recorded || m_store->GetFrameCount() == 0)
        UpdatePidStatistics(value);
}

// Stores a copy and keeps the current frame, which remains on show and supplies the values for the
// next one. If the store refuses the frame it stays started and, if it has values, open, so a
// later call can try again.
void LogFileBase::EndFrame()
{
    PScopedLock guard(m_lock);
    // Without a new StartFrame or a new value, a second call stores nothing.
    if (!m_currentFrame || !m_frameStarted)
        return;
    if (m_store->AddFrame(m_currentFrame.get(), false)) {
        // Its values went into the statistics as they were added.
        NoteStoredFrame(true);
        m_frameOpen = false;
        m_frameStarted = false;
    }
    // The last stored frame becomes the current index, even when this frame was not stored.
    uint32_t count = m_store->GetFrameCount();
    m_currentIndex = count ? count - 1 : 0;
}

// A frame that was started but has received no value is not stored here.
void LogFileBase::FinishOpenFrame()
{
    PScopedLock guard(m_lock);
    if (m_frameOpen)
        EndFrame();
}

// Gives up an open frame without storing it, unlike SetCurrentFrameIndex, and goes back to the
// stored frame at the current index. With no stored frame, everything stays as it is.
void LogFileBase::ShowCurrentStoredFrame()
{
    PScopedLock guard(m_lock);
    const uint32_t count = m_store->GetFrameCount();
    if (count == 0)
        return;
    m_frameOpen = false;
    m_frameStarted = false;
    if (m_currentIndex >= count)
        m_currentIndex = count - 1;
    if (LogDataFrame *copy = m_store->GetFrame(m_currentIndex))
        SetCurrentFrame(copy, m_currentIndex);
}

bool LogFileBase::HasOpenFrame()
{
    PScopedLock guard(m_lock);
    return m_frameOpen;
}

// To be called right after a frame was added, since it marks the last one. Entries that are new
// before it start as not counted.
void LogFileBase::NoteStoredFrame(bool inStatistics)
{
    uint32_t count = m_store->GetFrameCount();
    if (m_inStatistics.size() < count)
        m_inStatistics.resize(count, false);
    if (count)
        m_inStatistics[count - 1] = inStatistics;
}

// Takes ownership, and the frame is deleted whether or not it was stored. The store is told not to
// take it, because its values are still needed for the statistics.
bool LogFileBase::StoreReadFrame(LogDataFrame *frame)
{
    std::unique_ptr<LogDataFrame> owned(frame);
    if (!owned || !m_store->AddFrame(owned.get(), false))
        return false;
    // A pause frame adds nothing to the statistics and is marked as not counted.
    const bool takenIn = !owned->IsPauseFrame();
    if (takenIn) {
        for (uint32_t i = 0; i < owned->GetValueCount(); ++i)
            UpdatePidStatistics(*owned->GetValueAt(i));
    }
    NoteStoredFrame(takenIn);
    return true;
}

// Stores a record without building a frame from it. Its keys must come from this store's FindKey.
// A record whose layout does not hold up is still stored, but marked as not counted.
bool LogFileBase::StoreReadRecord(const uint8_t *record, uint32_t length, uint32_t valueCount,
                                  uint64_t time, uint32_t flags, const PString &text)
{
    if (!m_store->AddRecord(record, length, valueCount, time, flags, text))
        return false;
    const bool pause = (flags & kLogFrameFlagPause) != 0;
    NoteStoredFrame(!pause && TakeRecordIntoStatistics(record, length, valueCount));
    return true;
}

// Goes over the record twice: first checking that every value fits, then adding the numbers to
// plain sums indexed by key. This spares a table lookup for each value of a long file.
bool LogFileBase::TakeRecordIntoStatistics(const uint8_t *record, uint32_t length,
                                           uint32_t valueCount)
{
    if (length > 0 && !record)
        return false;
    // The record is checked whole before any value counts, so a short one changes nothing.
    const uint8_t *end = record + length;
    const uint8_t *p = record;
    for (uint32_t i = 0; i < valueCount; ++i) {
        if (end - p < kStoreValueHead)
            return false;
        const bool texts = (StoreGetU32(p) & kStoreTextsFollow) != 0;
        p += kStoreValueHead;
        for (int t = 0; texts && t < 2; ++t) {
            // The four length bytes must be there before they are read. The rest is halved for the
            // comparison: with 9 bytes after the length, at most 4 units fit.
            if (end - p < 4 || uint64_t(end - p - 4) / 2 < StoreGetU32(p))
                return false;
            p += 4 + size_t(StoreGetU32(p)) * 2;
        }
    }
    const uint32_t keys = m_store->GetKeyCount();
    // Keys are handed out in order from 0, so the vector grows with the key table and new entries
    // start with a count of 0.
    if (m_keySums.size() < keys)
        m_keySums.resize(keys, KeySums{0, 0, 0, 0, 0, 0, 0, 0});
    KeySums *sums = m_keySums.data();
    for (p = record; valueCount > 0; --valueCount) {
        const uint32_t head = StoreGetU32(p);
        const uint32_t key = head & kStoreKeyMask;
        const uint8_t *value = p;
        p += kStoreValueHead;
        if (head & kStoreTextsFollow) {
            for (int t = 0; t < 2; ++t)
                p += 4 + size_t(StoreGetU32(p)) * 2;
        }
        // Values that are not numbers are passed over, as is a key the store does not know, which
        // would index past the sums.
        if (StoreGetU32(value + 4) != kObdiiPidValueNumber || key >= keys)
            continue;
        const double metric = StoreGetF64(value + 12);
        const double english = StoreGetF64(value + 20);
        if (!std::isfinite(metric) || !std::isfinite(english))
            continue;
        KeySums &k = sums[key];
        // The first number of a key fills all fields and sets the count to 1 again, so the zeros
        // of a new entry never act as a minimum or maximum.
        if (k.m_count++ == 0) {
            k = KeySums{english, english, english, metric, metric, metric, 1,
                        StoreGetU32(value + 8)};
            continue;
        }
        k.m_minEnglish = english < k.m_minEnglish ? english : k.m_minEnglish;
        k.m_maxEnglish = english > k.m_maxEnglish ? english : k.m_maxEnglish;
        k.m_sumEnglish += english;
        k.m_minMetric = metric < k.m_minMetric ? metric : k.m_minMetric;
        k.m_maxMetric = metric > k.m_maxMetric ? metric : k.m_maxMetric;
        k.m_sumMetric += metric;
    }
    m_keySumsPending = true;
    return true;
}

// Brings the sums of read records into the statistics. It has to run before statistics are looked
// up or a live value is added, and costs one test when nothing is pending.
void LogFileBase::MergeKeySums()
{
    if (!m_keySumsPending)
        return;
    m_keySumsPending = false;
    for (uint32_t key = 0; key < m_keySums.size(); ++key) {
        const KeySums &k = m_keySums[key];
        if (k.m_count == 0)
            continue;
        const PString &uniqueId = m_store->GetKeyUniqueId(key);
        void *found = nullptr;
        // Two keys can share a unique id and differ in the data id. The first makes the entry and
        // the second is merged into it below.
        if (!m_statistics.Lookup2(uniqueId, &found) || !found) {
            // The parameter's first number: its whole value record, as a recorded value gives.
            ObdiiPidValue first;
            first.m_uniqueId = uniqueId;
            first.m_dataId = m_store->GetKeyDataId(key);
            first.m_type = kObdiiPidValueNumber;
            first.m_timestamp = k.m_firstStamp;
            // The table keeps only the pointer; ClearStatistics deletes the object.
            PidValueStatistics *made = new PidValueStatistics{first, first, first, 0.0};
            made->m_minimum.m_englishValue = k.m_minEnglish;
            made->m_minimum.m_metricValue = k.m_minMetric;
            made->m_maximum.m_englishValue = k.m_maxEnglish;
            made->m_maximum.m_metricValue = k.m_maxMetric;
            made->m_average.m_englishValue = k.m_sumEnglish / double(k.m_count);
            made->m_average.m_metricValue = k.m_sumMetric / double(k.m_count);
            made->m_count = double(k.m_count);
            m_statistics.Insert(uniqueId, made);
            continue;
        }
        PidValueStatistics &s = *static_cast<PidValueStatistics *>(found);
        const double count = s.m_count + double(k.m_count);
        s.m_minimum.m_englishValue = std::min(s.m_minimum.m_englishValue, k.m_minEnglish);
        s.m_minimum.m_metricValue = std::min(s.m_minimum.m_metricValue, k.m_minMetric);
        s.m_maximum.m_englishValue = std::max(s.m_maximum.m_englishValue, k.m_maxEnglish);
        s.m_maximum.m_metricValue = std::max(s.m_maximum.m_metricValue, k.m_maxMetric);
        // The old average is weighted by its old count: 10 over 4 values and a sum of 32 over 2
        // more give (40 + 32) / 6 = 12. For this reason m_count is replaced only after both
        // averages.
        s.m_average.m_englishValue =
            (s.m_average.m_englishValue * s.m_count + k.m_sumEnglish) / count;
        s.m_average.m_metricValue = (s.m_average.m_metricValue * s.m_count + k.m_sumMetric) / count;
        s.m_count = count;
    }
    // Dropping the sums keeps them from being merged twice; the next record read starts from
    // zeros.
    std::vector<KeySums>().swap(m_keySums);
}

// Parameters without an info record get one that holds just their ids; existing records are left
// alone.
void LogFileBase::AddMissingPidInfoFromFrames()
{
    PScopedLock guard(m_lock);
    // The store's key table holds every parameter met in a stored frame, in order of first use.
    for (uint32_t key = 0; key < m_store->GetKeyCount(); ++key) {
        const PString &uniqueId = m_store->GetKeyUniqueId(key);
        if (m_pidInfo.HasPidInfo(uniqueId))
            continue;
        PidInfoRecord record;
        record.m_uniqueId = uniqueId;
        record.m_dataId = m_store->GetKeyDataId(key);
        m_pidInfo.SetPidInfo(uniqueId, record);
    }
    // The values of an open frame may not be in the store's key table yet, so they are looked at
    // separately.
    if (m_frameOpen && m_currentFrame)
        m_pidInfo.AddMissingFromFrame(*m_currentFrame);
}

// Counts an open frame as one more after the stored ones, so a writer can include it without
// storing it. With 10 stored frames and one open the count is 11, and GetWriteFrame(10) gives the
// current frame.
uint32_t LogFileBase::GetWriteFrameCount()
{
    return m_store->GetFrameCount() + (m_frameOpen && m_currentFrame ? 1 : 0);
}

// A stored frame comes from the store's single cached frame, so the pointer holds only until
// another frame is asked for. Null when out of range or unreadable.
const LogDataFrame *LogFileBase::GetWriteFrame(uint32_t index)
{
    uint32_t stored = m_store->GetFrameCount();
    if (index < stored)
        return m_store->GetFrameCached(index);
    return index == stored && m_frameOpen ? m_currentFrame.get() : nullptr;
}

// On a started frame the mark waits in memory until EndFrame stores it; a StartFrame before that
// would clear it.
void LogFileBase::SetCurrentFramePause()
{
    PScopedLock guard(m_lock);
    if (m_currentFrame && m_frameStarted) {
        m_currentFrame->SetPause();
        return;
    }
    // The pause came right after a frame was stored: that frame marks it, and the end of frame
    // that follows stores nothing.
    const uint32_t count = m_store->GetFrameCount();
    if (count > 0)
        m_store->SetFrameFlagBits(count - 1, kLogFrameFlagPause);
}

bool LogFileBase::IsPauseFrame(uint32_t index)
{
    PScopedLock guard(m_lock);
    return (m_store->GetFrameFlags(index) & kLogFrameFlagPause) != 0;
}

void LogFileBase::SetFrameFlagBits(uint32_t index, uint32_t bits)
{
    PScopedLock guard(m_lock);
    m_store->SetFrameFlagBits(index, bits);
}

void LogFileBase::ClearFrameFlagBits(uint32_t index, uint32_t bits)
{
    PScopedLock guard(m_lock);
    m_store->ClearFrameFlagBits(index, bits);
}

uint32_t LogFileBase::GetFrameFlags(uint32_t index)
{
    PScopedLock guard(m_lock);
    return m_store->GetFrameFlags(index);
}

// A frame matches when it has at least one of the bits, so bits of 0 match none. The indexes come
// out in ascending order.
void LogFileBase::GetFramesWithFlags(uint32_t bits, std::vector<uint32_t> &frames)
{
    frames.clear();
    PScopedLock guard(m_lock);
    const uint32_t count = m_store->GetFrameCount();
    for (uint32_t index = 0; index < count; ++index) {
        if (m_store->GetFrameFlags(index) & bits)
            frames.push_back(index);
    }
}

void LogFileBase::SetFrameText(uint32_t index, const PString &text)
{
    PScopedLock guard(m_lock);
    m_store->SetFrameText(index, text);
}

const PString &LogFileBase::GetFrameText(uint32_t index)
{
    PScopedLock guard(m_lock);
    return m_store->GetFrameText(index);
}

uint32_t LogFileBase::GetCurrentFramePidCount()
{
    PScopedLock guard(m_lock);
    return m_currentFrame ? m_currentFrame->GetValueCount() : 0;
}

bool LogFileBase::GetCurrentFramePidValue(uint32_t valueIndex, ObdiiPidValue &out)
{
    PScopedLock guard(m_lock);
    return m_currentFrame && m_currentFrame->GetValue(valueIndex, out);
}

uint32_t LogFileBase::GetCurrentFramePidValues(std::vector<ObdiiPidValue> &out)
{
    PScopedLock guard(m_lock);
    return CopyCurrentFrameValues(out);
}

// Index, time, flags and text come from the store, but the values are copied from the current
// frame, which right after EndFrame still holds what was stored. So no record is read back. Only
// the first kept entries of values belong to this frame.
bool LogFileBase::GetLastStoredFrame(uint32_t &index, uint64_t &time, uint32_t &flags,
                                     PString &text, std::vector<ObdiiPidValue> &values,
                                     uint32_t &kept, std::vector<uint8_t> *same)
{
    PScopedLock guard(m_lock);
    const uint32_t count = m_store->GetFrameCount();
    if (count == 0)
        return false;
    index = count - 1;
    time = m_store->GetFrameTimestamp(index);
    flags = m_store->GetFrameFlags(index);
    // A frame's text is its bookmark's; a frame without flags has none.
    text = flags != 0 ? m_store->GetFrameText(index) : PString();
    kept = CopyCurrentFrameValues(values, same);
    return true;
}

// The vectors grow but never shrink, so their texts can be reused at the next call. If out has 12
// entries and the frame 9 values, 9 is returned and the last three entries are left over from
// before.
uint32_t LogFileBase::CopyCurrentFrameValues(std::vector<ObdiiPidValue> &out,
                                             std::vector<uint8_t> *same)
{
    const uint32_t count = m_currentFrame ? m_currentFrame->GetValueCount() : 0;
    if (out.size() < count)
        out.resize(count);
    if (same && same->size() < count)
        same->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const ObdiiPidValue &value = *m_currentFrame->GetValueAt(i);
        ObdiiPidValue &copy = out[i];
        // A record filled before mostly held the same parameter and the same (mostly empty)
        // texts: what is already there is not copied again.
        bool copied = AssignIfChanged(copy.m_uniqueId, value.m_uniqueId);
        // The assignment stands before the "or" on purpose: the other way round, one changed text
        // would keep the following ones from being assigned.
        copied = AssignIfChanged(copy.m_dataId, value.m_dataId) || copied;
        copy.m_type = value.m_type;
        copy.m_englishValue = value.m_englishValue;
        copy.m_metricValue = value.m_metricValue;
        copied = AssignIfChanged(copy.m_englishText, value.m_englishText) || copied;
        copied = AssignIfChanged(copy.m_metricText, value.m_metricText) || copied;
        copy.m_timestamp = value.m_timestamp;
        // 1 means that both ids and both texts were already there. Type, numbers and timestamp are
        // copied each time and do not count as a change.
        if (same)
            (*same)[i] = copied ? 0 : 1;
    }
    return count;
}

bool LogFileBase::GetCurrentFramePidValueByUniqueId(const char16_t *uniqueId, ObdiiPidValue &out)
{
    PScopedLock guard(m_lock);
    return m_currentFrame && m_currentFrame->GetValueByUniqueId(uniqueId, out);
}

uint32_t LogFileBase::GetFrameValueCount(uint32_t index)
{
    PScopedLock guard(m_lock);
    return m_store->GetFrameValueCount(index);
}

// Goes through the store's cached frame, so asking for one value after another of the same frame
// decodes its record only once.
bool LogFileBase::GetFramePidValue(uint32_t index, uint32_t valueIndex, ObdiiPidValue &out)
{
    PScopedLock guard(m_lock);
    const LogDataFrame *frame = m_store->GetFrameCached(index);
    return frame && frame->GetValue(valueIndex, out);
}

// Like the copy of the current frame, out only grows; the returned count tells how many entries
// are valid. It is 0 when the frame cannot be had.
uint32_t LogFileBase::GetFramePidValues(uint32_t index, std::vector<ObdiiPidValue> &out)
{
    PScopedLock guard(m_lock);
    const LogDataFrame *frame = m_store->GetFrameCached(index);
    if (!frame)
        return 0;
    const uint32_t count = frame->GetValueCount();
    if (out.size() < count)
        out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        out[i] = *frame->GetValueAt(i);
    return count;
}

bool LogFileBase::GetFramePidValueByUniqueId(uint32_t index, const char16_t *uniqueId,
                                             ObdiiPidValue &out)
{
    PScopedLock guard(m_lock);
    const LogDataFrame *frame = m_store->GetFrameCached(index);
    return frame && frame->GetValueByUniqueId(uniqueId, out);
}

// The entries carry just the two ids; no number or text is filled in from a frame.
void LogFileBase::GetFirstValueOfEachPid(std::vector<ObdiiPidValue> &firsts)
{
    firsts.clear();
    PScopedLock guard(m_lock);
    // The store's key table holds every pair met in a stored frame, in order of first use, so
    // no frame is read: a long log answers at once, even under the window's thread.
    PHashTable seen;
    const uint32_t keys = m_store->GetKeyCount();
    for (uint32_t key = 0; key < keys; ++key) {
        const PString &uniqueId = m_store->GetKeyUniqueId(key);
        void *found = nullptr;
        // Skips empty ids, and when a unique id occurs with several data ids only the first pair
        // is listed.
        if (uniqueId.IsEmpty() || seen.Lookup2(uniqueId, &found))
            continue;
        seen.Insert(uniqueId, nullptr);
        ObdiiPidValue value;
        value.m_uniqueId = uniqueId;
        value.m_dataId = m_store->GetKeyDataId(key);
        firsts.push_back(value);
    }
}

// Keeps one entry for each unique id. Its minimum, maximum and average are whole value records
// copied from the first number; later numbers change only the two numeric fields, so timestamp and
// texts stay those of the first.
void LogFileBase::UpdatePidStatistics(const ObdiiPidValue &value)
{
    if (!IsUsableNumber(value))
        return;
    // Sums of records read earlier go in first, so the lookup below finds the entry they make.
    MergeKeySums();
    void *found = nullptr;
    if (!m_statistics.Lookup2(value.m_uniqueId, &found) || !found) {
        PidValueStatistics *statistics = new PidValueStatistics{value, value, value, 1.0};
        m_statistics.Insert(value.m_uniqueId, statistics);
        return;
    }
    PidValueStatistics &s = *static_cast<PidValueStatistics *>(found);
    // Raised before TakeIn, which expects the count to include the new value.
    s.m_count += 1.0;
    TakeIn(value.m_englishValue, s.m_minimum.m_englishValue, s.m_maximum.m_englishValue,
           s.m_average.m_englishValue, s.m_count);
    TakeIn(value.m_metricValue, s.m_minimum.m_metricValue, s.m_maximum.m_metricValue,
           s.m_average.m_metricValue, s.m_count);
}

// The member pointer picks minimum, maximum or average, so the three getters share one lookup.
// When there is no entry, out is left untouched.
static bool CopyStatistic(PHashTable &table, const char16_t *uniqueId, ObdiiPidValue &out,
                          ObdiiPidValue PidValueStatistics::*which)
{
    void *found = nullptr;
    if (!table.Lookup2(uniqueId ? uniqueId : u"", &found) || !found)
        return false;
    out = static_cast<PidValueStatistics *>(found)->*which;
    return true;
}

bool LogFileBase::GetPidMinimumValue(const char16_t *uniqueId, ObdiiPidValue &out)
{
    PScopedLock guard(m_lock);
    // Without the merge, a parameter known only from read records would not be found.
    MergeKeySums();
    return CopyStatistic(m_statistics, uniqueId, out, &PidValueStatistics::m_minimum);
}

bool LogFileBase::GetPidMaximumValue(const char16_t *uniqueId, ObdiiPidValue &out)
{
    PScopedLock guard(m_lock);
    MergeKeySums();
    return CopyStatistic(m_statistics, uniqueId, out, &PidValueStatistics::m_maximum);
}

bool LogFileBase::GetPidAverageValue(const char16_t *uniqueId, ObdiiPidValue &out)
{
    PScopedLock guard(m_lock);
    MergeKeySums();
    return CopyStatistic(m_statistics, uniqueId, out, &PidValueStatistics::m_average);
}

bool LogFileBase::HasPidInfo(const char16_t *uniqueId)
{
    PScopedLock guard(m_lock);
    return m_pidInfo.HasPidInfo(uniqueId);
}

bool LogFileBase::GetPidInfo(const char16_t *uniqueId, PidInfoRecord &out)
{
    PScopedLock guard(m_lock);
    return m_pidInfo.GetPidInfo(uniqueId, out);
}

void LogFileBase::SetPidInfo(const char16_t *uniqueId, const PidInfoRecord &record)
{
    PScopedLock guard(m_lock);
    m_pidInfo.SetPidInfo(uniqueId, record);
}

const PString &LogFileBase::GetComment()
{
    PScopedLock guard(m_lock);
    return m_comment;
}

void LogFileBase::SetComment(const PString &text)
{
    PScopedLock guard(m_lock);
    m_comment = text;
}

const PString &LogFileBase::GetVin()
{
    PScopedLock guard(m_lock);
    return m_vin;
}

void LogFileBase::SetVin(const PString &text)
{
    PScopedLock guard(m_lock);
    m_vin = text;
}

// Names and values sit in two arrays that share their indexes, so the place of the name is the
// place of its value. An unknown name gives an empty text.
const PString &LogFileBase::GetExtraInfo(const char16_t *name)
{
    PScopedLock guard(m_lock);
    uint32_t index = 0;
    if (!m_extraNames.Find(name ? name : u"", &index, false))
        return m_empty;
    return *m_extraValues.GetAt(index);
}

// Replaces the value of a name already present and otherwise appends the pair.
void LogFileBase::SetExtraInfo(const char16_t *name, const PString &value)
{
    PScopedLock guard(m_lock);
    uint32_t index = 0;
    if (m_extraNames.Find(name ? name : u"", &index, false)) {
        *m_extraValues.GetAt(index) = value;
        return;
    }
    AddExtraInfo(name, value);
}

int32_t LogFileBase::GetExtraInfoNumber(const char16_t *name)
{
    PScopedLock guard(m_lock);
    // Keeps the low 32 bits, so a number written by SetExtraInfoNumber comes back with the same
    // bits: 4294967295 is read as -1, and a cast to uint32_t restores it.
    return int32_t(uint32_t(uint64_t(WideTextToInt64(GetExtraInfo(name)))));
}

void LogFileBase::SetExtraInfoNumber(const char16_t *name, uint32_t value)
{
    PScopedLock guard(m_lock);
    PString text;
    text.SetUInt(value);
    SetExtraInfo(name, text);
}

uint32_t LogFileBase::GetExtraInfoCount()
{
    PScopedLock guard(m_lock);
    return m_extraNames.GetCount();
}

// With an index out of range, name and value keep what they held.
void LogFileBase::GetExtraInfoAt(uint32_t index, PString &name, PString &value)
{
    PScopedLock guard(m_lock);
    if (index >= m_extraNames.GetCount())
        return;
    name = *m_extraNames.GetAt(index);
    value = *m_extraValues.GetAt(index);
}

// Appends without looking for the name, so a name can occur twice; SetExtraInfo is the one that
// replaces. Both arrays must grow together, or every later index would pair a name with the wrong
// value.
void LogFileBase::AddExtraInfo(const char16_t *name, const PString &value)
{
    PScopedLock guard(m_lock);
    m_extraNames.Add(name ? name : u"");
    m_extraValues.Add(value);
}
