/*
 * Turns recording journals left in the data folder back into logs at start-up. RecoverAll locks
 * one journal at a time and hands it to RecoverOne, which has ReadFd replay the records through
 * LogRebuilder into the current log, autosaves the result and then removes the journal, sets it
 * aside or leaves it in place. The journals share that one current log, so each read clears it
 * first and they must be handled one after another. What happened travels in a
 * JournalRecoveryOutcome, from which DescribeProblem and Announce make their texts.
 */
#include "brevik/logs/journalrecovery.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/files/ppath.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/recordingjournal.h"
#include "brevik/logs/journalprotectionnotice.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/pages/startupnotice.h"
#include "obdii/logfile/logdataframe.h"
#include "obdii/logfile/logfile.h"

namespace {

constexpr const char *kKeptAsSuffix = ".unreadable";

// A read-only view of a whole file.
class MappedFile
{
public:
    // Data() stays null when the file is empty or cannot be mapped, and callers must test for
    // that. mmap refuses a length of 0, so an empty file is turned away beforehand. The mapping
    // does not need the descriptor to stay open.
    explicit MappedFile(int fd)
    {
        struct stat info {};
        if (fstat(fd, &info) != 0 || info.st_size <= 0)
            return;
        void *data = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED)
            return;
        m_data = static_cast<const uint8_t *>(data);
        m_size = size_t(info.st_size);
    }
    ~MappedFile()
    {
        if (m_data)
            munmap(const_cast<uint8_t *>(m_data), m_size);
    }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    const uint8_t *Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    const uint8_t *m_data = nullptr;
    size_t m_size = 0;
};

// Closes its descriptor at the end of the scope, which also gives up a flock taken through it. The
// negative number of a failed open may be held too and is not closed.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// An entry with known false is a gap: a later name record had a higher number and this one has not
// been seen.
struct PidName {
    bool known = false;
    PString uniqueId;
    PString dataId;
};

// Puts the records into the log as the recording did. A record that contradicts what came
// before it (a frame out of order) is not applied and counts as damage. After damage, a value
// the lost records may have changed is left out of the frames until the record of a frame
// gives it again: a value is missing rather than wrong.
class LogRebuilder
{
public:
    // False means that the record contradicts the earlier ones; ReadFd then counts its bytes as
    // damage. The values of a frame are moved out of the record, so its content must not be used
    // after this call.
    bool Apply(JournalRecord &record)
    {
        switch (record.type) {
        case kJournalRecordLogInfo:
            return ApplyInfo(record.logInfo);
        case kJournalRecordPidName:
            return ApplyName(record.pidName);
        case kJournalRecordFrame:
            return ApplyFrame(record.frame);
        case kJournalRecordFrameMark: {
            uint32_t index = 0;
            // With frames 0 to 2 and 5 read, a mark for 4 finds no log index but lies below 6, the
            // next index, so it is dropped without counting as damage. A mark for 6 names a frame
            // not yet read and is refused.
            if (!LogIndex(record.frameMark.index, index))
                return record.frameMark.index < m_nextIndex; // a mark of a frame lost to damage
            ApplyMarks(index, record.frameMark.flags, record.frameMark.text);
            return true;
        }
        case kJournalRecordPidInfo:
            LogFileSetPidInfo(record.pidInfo.m_uniqueId.GetData(), record.pidInfo);
            return true;
        }
        return false;
    }
    // Bytes that were no record went by: what they held is not known.
    void Damaged()
    {
        // Only the carried values are forgotten. Names already read, segments and frame counts
        // stay as they are.
        for (Slot &slot : m_slots)
            slot = Slot();
    }
    uint32_t Frames() const { return m_frames; }
    uint32_t LostFrames() const { return m_lost; }

private:
    // What stands at one place of the frame, carried on from frame to frame. known requires both a
    // certain value and a parameter whose name was read; slots without it are left out of the log.
    struct Slot {
        bool known = false;
        uint32_t pidNumber = kJournalSamePid;
        ObdiiPidValue value;
    };
    // From a journal index on, log index = journal index - shift.
    struct Segment {
        uint32_t first = 0;
        uint32_t shift = 0;
        uint32_t end = 0; // one past the segment's last frame
    };

    static bool ApplyInfo(const JournalLogInfo &info)
    {
        LogFileSetStartTime(info.startTime);
        LogFileSetVin(info.vin);
        LogFileSetComment(info.comment);
        for (const auto &field : info.header)
            LogFileSetExtraInfo(field.first.GetData(), field.second);
        return true;
    }
    bool ApplyName(const JournalPidName &name)
    {
        // A name lost to damage leaves a gap; the values of that number stay out.
        if (name.number < m_names.size() && m_names[name.number].known)
            return false;
        if (name.number >= m_names.size()) {
            // Bounds the memory a wrong number could claim. With 10 names read, number 12 is
            // accepted and leaves 10 and 11 as gaps, while 100011 is refused.
            if (name.number > m_names.size() + 100000)
                return false;
            m_names.resize(size_t(name.number) + 1);
        }
        m_names[name.number] = {true, name.uniqueId, name.dataId};
        return true;
    }
    bool LogIndex(uint32_t journalIndex, uint32_t &out) const
    {
        if (journalIndex >= m_nextIndex)
            return false;
        // Searched from the newest segment back: the first one that begins at or before the index
        // is the only one that can hold it.
        for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it) {
            if (journalIndex < it->first)
                continue;
            // A frame after a segment's last and before the next one's first was lost.
            if (journalIndex >= it->end)
                return false;
            out = journalIndex - it->shift;
            return true;
        }
        return false;
    }
    bool ApplyFrame(JournalFrame &frame)
    {
        if (frame.index < m_nextIndex)
            return false;
        if (frame.index > m_nextIndex) {
            // Frames the damage took: the later ones keep their places after those before.
            m_lost += frame.index - m_nextIndex;
            // After frames 0 to 2, a frame numbered 5 adds 2 to the lost count and opens a segment
            // with shift 5 - 3 = 2, so it becomes log frame 3. Its end starts equal to its first
            // index and moves on once the frame is in the log.
            m_segments.push_back({frame.index, frame.index - m_frames, frame.index});
            Damaged();
        } else if (m_segments.empty()) {
            m_segments.push_back({0, 0, 0});
        }
        // A key frame starts from nothing, while any other frame changes what the one before it
        // left. If the slots hold 10, 20 and 30 and a frame that is not a key gives only position
        // 1 as 25, the log receives 10, 25 and 30.
        if (frame.key)
            m_slots.assign(frame.valueCount, Slot());
        else
            m_slots.resize(frame.valueCount);
        for (JournalValue &value : frame.values) {
            if (value.position >= m_slots.size())
                return false;
            Slot &slot = m_slots[value.position];
            // Compared before the slot takes the new number; afterwards the two would match
            // whenever a number was given, and a value could be carried over from another
            // parameter.
            const bool samePid = value.pidNumber == kJournalSamePid || value.pidNumber == slot.pidNumber;
            if (value.pidNumber != kJournalSamePid)
                slot.pidNumber = value.pidNumber;
            // A value "as before" takes the numbers and texts of the one before it at its place,
            // when that is known and of the same parameter.
            const bool contentKnown = !value.asBefore || (slot.known && samePid);
            // The slot keeps its content and takes only the type and time of the new record. When
            // the earlier content is not known, the record's value is stored but the slot stays
            // unknown.
            if (value.asBefore && contentKnown) {
                slot.value.m_type = value.value.m_type;
                slot.value.m_timestamp = value.value.m_timestamp;
            } else {
                slot.value = std::move(value.value);
            }
            slot.known = contentKnown && slot.pidNumber < m_names.size() &&
                         m_names[slot.pidNumber].known;
        }
        LogFileStartEmptyFrame(frame.time);
        for (Slot &slot : m_slots) {
            if (!slot.known)
                continue;
            // Journal values name their parameter by number, so the identifiers are filled in
            // here. The index is in range because known was granted only to numbers below the size
            // of m_names, which never shrinks.
            slot.value.m_uniqueId = m_names[slot.pidNumber].uniqueId;
            slot.value.m_dataId = m_names[slot.pidNumber].dataId;
            LogFileAddPidValueToFrame(slot.value);
        }
        LogFileEndFrame();
        // m_frames doubles as the log index of the frame just added. That holds only if the log
        // was empty at the start, which is why ReadFd clears it, and if the log really took the
        // frame.
        if (LogFileGetFrameCount() != m_frames + 1)
            return false;
        ApplyMarks(m_frames, frame.flags, frame.text);
        ++m_frames;
        m_nextIndex = frame.index + 1;
        // Both branches above leave at least one segment, so back() is valid even for the first
        // frame.
        m_segments.back().end = m_nextIndex;
        return true;
    }
    // A mark carries the frame's flags and text as they became: a bookmark removed after its
    // frame was written is removed here too.
    static void ApplyMarks(uint32_t index, uint32_t flags, const PString &text)
    {
        // The bookmark is the one flag that is taken away here; other bits are only added. The
        // text is replaced even by an empty one.
        if ((flags & kLogFrameFlagBookmark) == 0)
            LogFileClearFrameFlagBits(index, kLogFrameFlagBookmark);
        if (flags)
            LogFileSetFrameFlagBits(index, flags);
        LogFileSetFrameText(index, text);
    }

    std::vector<PidName> m_names;
    std::vector<Slot> m_slots;
    std::vector<Segment> m_segments;
    uint32_t m_frames = 0;
    uint32_t m_nextIndex = 0;
    uint32_t m_lost = 0;
};

JournalReadResult ReadFd(int fd)
{
    JournalReadResult result;
    // Comes before every early return, so a journal that cannot be read leaves an empty log, not
    // the frames of the one before.
    CurrentLogFile::Clear();
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        result.error = errno;
        result.status = kJournalReadNotAJournal;
        return result;
    }
    if (info.st_size == 0) {
        result.empty = true;
        result.status = kJournalReadNotAJournal;
        return result;
    }
    MappedFile file(fd);
    if (!file.Data()) {
        // The error must not be 0 here, since RecoverOne tells an unreadable file from one of
        // another kind by it.
        result.error = errno ? errno : EIO;
        result.status = kJournalReadNotAJournal;
        return result;
    }
    JournalRecordReader reader(file.Data(), file.Size());
    JournalReadStatus status = reader.ReadFileHeader();
    LogRebuilder rebuilder;
    JournalRecord record;
    bool damaged = false;
    size_t contradicted = 0;
    // Damage does not end the loop: the reader is asked for the next record until it reports some
    // other status.
    while (status == kJournalReadMore || status == kJournalReadDamaged) {
        const size_t at = reader.GetOffset();
        status = reader.Next(record);
        if (status == kJournalReadDamaged) {
            damaged = true;
            rebuilder.Damaged();
        } else if (status == kJournalReadMore && !rebuilder.Apply(record)) {
            damaged = true;
            // The reader took this record as whole, so its own count of damaged bytes leaves it
            // out. One reaching from offset 4096 to 4160 adds 64.
            contradicted += reader.GetOffset() - at;
            rebuilder.Damaged();
        }
    }
    result.frames = rebuilder.Frames();
    result.lostFrames = rebuilder.LostFrames();
    result.damagedBytes = reader.GetDamagedBytes() + contradicted;
    // Damage met on the way outlasts a good end of the file; otherwise RecoverOne would delete a
    // journal that was only partly read.
    result.status = damaged && status != kJournalReadNotAJournal ? kJournalReadDamaged : status;
    // Once at the end, because a later mark can still set or remove a bookmark on an earlier
    // frame.
    CurrentLogFile::RebuildBookmarkList();
    return result;
}

// Renames the journal aside, under a name no journal has; the new path, or empty.
std::string KeepAside(const std::string &path)
{
    // The name is tried plain first, then numbered from 2: for a journal "a", "a.unreadable" and
    // then "a.2.unreadable".
    std::string target = path + kKeptAsSuffix;
    for (int n = 2; std::filesystem::exists(target) && n < 1000; ++n)
        target = path + "." + std::to_string(n) + kKeptAsSuffix;
    if (rename(path.c_str(), target.c_str()) != 0)
        return std::string();
    return target;
}

wxString FileNameOf(const std::string &path)
{
    return wxString::FromUTF8(std::filesystem::path(path).filename().string());
}

} // namespace

JournalReadResult JournalRecovery::ReadIntoLog(const std::string &path)
{
    // Takes no lock and leaves the file as it is; only the current log is replaced.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        JournalReadResult result;
        result.error = errno;
        result.status = kJournalReadNotAJournal;
        CurrentLogFile::Clear();
        return result;
    }
    return ReadFd(fd.Get());
}

JournalReadStatus JournalRecovery::ReadIntoLog(const std::string &path, uint32_t &frames)
{
    const JournalReadResult result = ReadIntoLog(path);
    frames = result.frames;
    return result.status;
}

// The caller must hold the lock on lockedFd and keeps ownership of it. The lock thus spans the
// reading, the saving and the removal or renaming.
JournalRecoveryOutcome JournalRecovery::RecoverOne(const std::string &path, int lockedFd,
                                                   LogFileController &controller)
{
    JournalRecoveryOutcome outcome;
    outcome.journalPath = path;
    const JournalReadResult read = ReadFd(lockedFd);
    outcome.status = read.status;
    outcome.frames = read.frames;
    outcome.lostFrames = read.lostFrames;
    outcome.damagedBytes = read.damagedBytes;
    outcome.error = read.error;
    // The order matters: ReadFd also reports an empty file and a failed read as "not a journal".
    // Were that status tested first, a journal hit by a passing read error would be set aside and
    // not tried again at the next start.
    if (read.empty)
        outcome.problem = kJournalEmpty;
    else if (read.error != 0)
        outcome.problem = kJournalCannotRead;
    else if (read.status == kJournalReadNotAJournal)
        outcome.problem = kJournalNotAJournal;
    else if (read.status == kJournalReadDamaged)
        outcome.problem = kJournalDamagedPart;
    if (outcome.frames > 0) {
        LogFileController::SetModified(true);
        GlobalSettings *settings = GetGlobalSettings();
        // The same keeping as a close that cannot ask: a new autosaved log in the fleet database.
        if (controller.AutoSave(true) && settings) {
            // This name is the proof that the frames were saved; while it is empty, the journal
            // file is not touched.
            outcome.logName = settings->GetUnannouncedAutosavedLog();
            // This start tells of it in its own box.
            settings->SetUnannouncedAutosavedLog(u"");
            settings->Save();
        }
    }
    // No frames means nothing had to be saved, so an empty journal can be removed and one of
    // another kind set aside. A read error passes this test as well but meets neither branch
    // below, and the file stays.
    const bool stored = outcome.frames == 0 || !outcome.logName.IsEmpty();
    // Only a journal whose every whole record is stored goes: one read to its end (a torn last
    // write is no whole record), or one with nothing in it at all.
    const bool whole = outcome.problem == kJournalNoProblem || outcome.problem == kJournalEmpty;
    if (stored && whole) {
        outcome.removed = unlink(path.c_str()) == 0;
    } else if (stored && (outcome.problem == kJournalNotAJournal ||
                          outcome.problem == kJournalDamagedPart)) {
        // What it held is stored as far as it could be read; the rest is kept for whoever
        // wants to look, under a name the next start does not read again.
        outcome.keptAs = KeepAside(path);
    }
    // A journal whose frames could not be saved, or that could not be read, stays where it is.
    LogFileController::SetModified(false);
    controller.NewLogFile(false);
    return outcome;
}

std::vector<JournalRecoveryOutcome> JournalRecovery::RecoverAll(const std::string &folder,
                                                                LogFileController &controller)
{
    std::vector<std::string> paths;
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields no entries instead of an
    // exception.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (RecordingJournal::IsJournalFileName(entry.path().filename().string()))
            paths.push_back(entry.path().string());
    }
    // The paths are collected before any work, because RecoverOne removes and renames files in
    // this same folder. Sorting gives a fixed order, which the folder itself does not promise.
    std::sort(paths.begin(), paths.end());
    std::vector<JournalRecoveryOutcome> outcomes;
    for (const std::string &path : paths) {
        // The journal this program itself is writing is not one to recover.
        if (path == RecordingJournal::Process().GetPath())
            continue;
        JournalRecoveryOutcome refused;
        refused.journalPath = path;
        refused.status = kJournalReadNotAJournal;
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link is refused here like a folder. If
        // lstat fails, the open below fails in its turn or settles the matter, and its error is
        // the one reported.
        if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            refused.problem = kJournalIsFolder;
            outcomes.push_back(refused);
            // The text is passed as an argument, not as the format, since a file name in it may
            // contain a percent sign.
            LogError(u"%s", PString(DescribeProblem(refused)).GetData());
            continue;
        }
        FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.Get() < 0) {
            refused.problem = kJournalCannotOpen;
            // Read before the logging, which may change errno.
            refused.error = errno;
            outcomes.push_back(refused);
            LogError(u"%s", PString(DescribeProblem(refused)).GetData());
            continue;
        }
        // A journal another running program holds is that program's recording.
        if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        outcomes.push_back(RecoverOne(path, fd.Get(), controller));
        // Valid only until the next push_back, which may move the elements.
        const JournalRecoveryOutcome &outcome = outcomes.back();
        LogInfo(u"Recording journal %s: %u frames recovered.",
                PString(FileNameOf(path)).c_str(), unsigned(outcome.frames));
        if (outcome.problem != kJournalNoProblem)
            LogError(u"%s", PString(DescribeProblem(outcome)).GetData());
    }
    return outcomes;
}

wxString JournalRecovery::DescribeProblem(const JournalRecoveryOutcome &outcome)
{
    const wxString path = wxString::FromUTF8(outcome.journalPath);
    const wxString error = wxString::FromUTF8(std::strerror(outcome.error));
    switch (outcome.problem) {
    case kJournalNoProblem:
        return wxString();
    case kJournalEmpty:
        return wxString::Format(_("The recording journal \"%s\" was empty (the disk may have "
                                  "been full when it was begun); it held no frame and was "
                                  "removed."),
                                path);
    case kJournalIsFolder:
        return wxString::Format(_("\"%s\" has the name of a recording journal but is a folder or "
                                  "another kind of entry, not a file. It was left as it is."),
                                path);
    case kJournalCannotOpen:
        return wxString::Format(_("The recording journal \"%s\" could not be opened: %s. It was "
                                  "left as it is; its frames are not recovered."),
                                path, error);
    case kJournalCannotRead:
        return wxString::Format(_("The recording journal \"%s\" could not be read: %s. It was "
                                  "left as it is; its frames are not recovered."),
                                path, error);
    case kJournalNotAJournal:
        return wxString::Format(_("The recording journal \"%s\" could not be read: it does not "
                                  "start as a recording journal does (damaged, or another "
                                  "kind of file)."),
                                path);
    case kJournalDamagedPart: {
        wxString text = wxString::Format(_("Part of the recording journal \"%s\" is damaged "
                                           "(%llu bytes); every whole record around the damage "
                                           "was read."),
                                         path, static_cast<unsigned long long>(outcome.damagedBytes));
        // Added only when frame numbers were missing; damage may also have hit names or marks
        // alone.
        if (outcome.lostFrames > 0)
            text += wxString::Format(_(" %u frames were in the damaged part and are lost."),
                                     unsigned(outcome.lostFrames));
        return text;
    }
    }
    return wxString();
}

void JournalRecovery::Announce(const std::vector<JournalRecoveryOutcome> &outcomes,
                               wxWindow *parent)
{
    for (const JournalRecoveryOutcome &outcome : outcomes) {
        const wxString cause = DescribeProblem(outcome);
        wxString text;
        // Four cases: saved frames, frames that could not be saved, no frames but a problem to
        // tell, and nothing to tell. The saved name is tested first because the frame count is
        // above 0 in the first two.
        if (!outcome.logName.IsEmpty()) {
            text = wxString::Format(_("The program ended while a log was being recorded. %u "
                                      "frames of the recording were recovered and kept as "
                                      "\"%s\".\n\nOpen it from Tools > Log File Manager."),
                                    unsigned(outcome.frames), outcome.logName.ToWxString());
            if (!cause.empty())
                text += wxS("\n\n") + cause;
            if (!outcome.keptAs.empty())
                text += wxString::Format(_("\n\nThe journal was kept as \"%s\"."),
                                         FileNameOf(outcome.keptAs));
        } else if (outcome.frames > 0) {
            text = wxString::Format(_("%u frames of a recording could not be kept in the fleet "
                                      "database. Their journal \"%s\" stays for the next start."),
                                    unsigned(outcome.frames), wxString::FromUTF8(outcome.journalPath));
            if (!cause.empty())
                text += wxS("\n\n") + cause;
        } else if (!cause.empty()) {
            text = cause;
            if (!outcome.keptAs.empty())
                text += wxString::Format(_(" It was kept as \"%s\"."),
                                         wxString::FromUTF8(outcome.keptAs));
        } else {
            // A whole journal without a single frame, for instance from a recording that never
            // began, needs no box.
            continue;
        }
        StartUpNotice::Show(parent ? dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(parent))
                                   : nullptr,
                            text, _("Autosaved Log File"),
                            cause.empty() ? wxOK | wxICON_INFORMATION : wxOK | wxICON_WARNING);
    }
}

void JournalRecovery::RunAtStartUp(LogFileController &controller, wxWindow *parent)
{
    const std::string folder = PString(GetAppDataFolder(false)).ToWxString().utf8_string();
    // Must come before anything is recorded, since every journal read clears the current log.
    Announce(RecoverAll(folder, controller), parent);
    // Listening begins before the new journal is started, so that a failure in starting it can
    // already be shown.
    JournalProtectionNotice::Install();
    RecordingJournal::Process().Start(folder);
}
