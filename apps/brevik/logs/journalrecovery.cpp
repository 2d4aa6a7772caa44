#include "brevik/logs/journalrecovery.h"

#include <algorithm>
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
#include "brevik/logs/logfilecontroller.h"
#include "brevik/pages/startupnotice.h"
#include "obdii/logfile/logfile.h"

namespace {

constexpr const char *kKeptAsSuffix = ".unreadable";

// A read-only view of a whole file.
class MappedFile
{
public:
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

struct PidName {
    PString uniqueId;
    PString dataId;
};

// Puts the records into the log as the recording did; false for a record that contradicts
// what came before it (a frame out of order, a value of an unknown parameter).
class LogRebuilder
{
public:
    bool Apply(JournalRecord &record)
    {
        switch (record.type) {
        case kJournalRecordLogInfo:
            return ApplyInfo(record.logInfo);
        case kJournalRecordPidName:
            if (record.pidName.number != m_names.size())
                return false;
            m_names.push_back({record.pidName.uniqueId, record.pidName.dataId});
            return true;
        case kJournalRecordFrame:
            return ApplyFrame(record.frame);
        case kJournalRecordFrameMark:
            if (record.frameMark.index >= m_frames)
                return false;
            ApplyMarks(record.frameMark.index, record.frameMark.flags, record.frameMark.text);
            return true;
        case kJournalRecordPidInfo:
            LogFileSetPidInfo(record.pidInfo.m_uniqueId.GetData(), record.pidInfo);
            return true;
        }
        return false;
    }
    uint32_t Frames() const { return m_frames; }

private:
    static bool ApplyInfo(const JournalLogInfo &info)
    {
        LogFileSetStartTime(info.startTime);
        LogFileSetVin(info.vin);
        LogFileSetComment(info.comment);
        for (const auto &field : info.header)
            LogFileSetExtraInfo(field.first.GetData(), field.second);
        return true;
    }
    bool ApplyFrame(JournalFrame &frame)
    {
        if (frame.index != m_frames)
            return false;
        for (const JournalValue &value : frame.values) {
            if (value.pidNumber >= m_names.size())
                return false;
        }
        LogFileStartEmptyFrame(frame.time);
        for (JournalValue &value : frame.values) {
            value.value.m_uniqueId = m_names[value.pidNumber].uniqueId;
            value.value.m_dataId = m_names[value.pidNumber].dataId;
            LogFileAddPidValueToFrame(value.value);
        }
        LogFileEndFrame();
        if (LogFileGetFrameCount() != m_frames + 1)
            return false;
        ApplyMarks(m_frames, frame.flags, frame.text);
        ++m_frames;
        return true;
    }
    static void ApplyMarks(uint32_t index, uint32_t flags, const PString &text)
    {
        if (flags)
            LogFileSetFrameFlagBits(index, flags);
        if (text.GetLength() > 0)
            LogFileSetFrameText(index, text);
    }

    std::vector<PidName> m_names;
    uint32_t m_frames = 0;
};

JournalReadStatus ReadFd(int fd, uint32_t &frames)
{
    frames = 0;
    CurrentLogFile::Clear();
    MappedFile file(fd);
    JournalRecordReader reader(file.Data(), file.Size());
    JournalReadStatus status = file.Data() ? reader.ReadFileHeader() : kJournalReadNotAJournal;
    LogRebuilder rebuilder;
    JournalRecord record;
    while (status == kJournalReadMore) {
        status = reader.Next(record);
        if (status == kJournalReadMore && !rebuilder.Apply(record))
            status = kJournalReadDamaged;
    }
    // A frame begun by a record that failed half-way is not kept.
    frames = rebuilder.Frames();
    CurrentLogFile::RebuildBookmarkList();
    return status;
}

// Renames the journal aside, under a name no journal has; the new path, or empty.
std::string KeepAside(const std::string &path)
{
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

JournalReadStatus JournalRecovery::ReadIntoLog(const std::string &path, uint32_t &frames)
{
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        frames = 0;
        return kJournalReadNotAJournal;
    }
    return ReadFd(fd.Get(), frames);
}

JournalRecoveryOutcome JournalRecovery::RecoverOne(const std::string &path, int lockedFd,
                                                   LogFileController &controller)
{
    JournalRecoveryOutcome outcome;
    outcome.journalPath = path;
    outcome.status = ReadFd(lockedFd, outcome.frames);
    const bool whole = outcome.status == kJournalReadEnd || outcome.status == kJournalReadTorn;
    if (outcome.frames > 0) {
        LogFileController::SetModified(true);
        GlobalSettings *settings = GetGlobalSettings();
        // The same keeping as a close that cannot ask: a new autosaved log in the fleet database.
        if (controller.AutoSave(true) && settings) {
            outcome.logName = settings->GetUnannouncedAutosavedLog();
            // This start tells of it in its own box.
            settings->SetUnannouncedAutosavedLog(u"");
            settings->Save();
        }
    }
    const bool kept = outcome.frames == 0 || !outcome.logName.IsEmpty();
    if (kept && whole) {
        unlink(path.c_str());
    } else if (kept || outcome.status == kJournalReadNotAJournal) {
        outcome.keptAs = KeepAside(path);
    }
    // A journal whose frames could not be saved stays where it is, for the next start.
    LogFileController::SetModified(false);
    controller.NewLogFile(false);
    return outcome;
}

std::vector<JournalRecoveryOutcome> JournalRecovery::RecoverAll(const std::string &folder,
                                                                LogFileController &controller)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) &&
            RecordingJournal::IsJournalFileName(entry.path().filename().string()))
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<JournalRecoveryOutcome> outcomes;
    for (const std::string &path : paths) {
        if (path == RecordingJournal::Process().GetPath())
            continue;
        FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        // A journal another running program holds is that program's recording.
        if (fd.Get() < 0 || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        outcomes.push_back(RecoverOne(path, fd.Get(), controller));
        const JournalRecoveryOutcome &outcome = outcomes.back();
        LogInfo(u"Recording journal %s: %u frames recovered.",
                PString(FileNameOf(path)).c_str(), unsigned(outcome.frames));
    }
    return outcomes;
}

void JournalRecovery::Announce(const std::vector<JournalRecoveryOutcome> &outcomes,
                               wxWindow *parent)
{
    for (const JournalRecoveryOutcome &outcome : outcomes) {
        wxString text;
        if (!outcome.logName.IsEmpty()) {
            text = wxString::Format(_("The program ended while a log was being recorded. %u "
                                      "frames of the recording were recovered and kept as "
                                      "\"%s\".\n\nOpen it from Tools > Log File Manager."),
                                    unsigned(outcome.frames), outcome.logName.ToWxString());
            if (!outcome.keptAs.empty())
                text += wxString::Format(_("\n\nThe rest of the recording journal is damaged; "
                                           "the journal was kept as \"%s\"."),
                                         FileNameOf(outcome.keptAs));
        } else if (outcome.status == kJournalReadNotAJournal || outcome.frames == 0) {
            if (outcome.keptAs.empty())
                continue;
            text = wxString::Format(_("A recording journal could not be read. It was kept as "
                                      "\"%s\"."),
                                    wxString::FromUTF8(outcome.keptAs));
        } else {
            text = wxString::Format(_("%u frames of a recording could not be kept in the fleet "
                                      "database. Their journal \"%s\" stays for the next start."),
                                    unsigned(outcome.frames), wxString::FromUTF8(outcome.journalPath));
        }
        StartUpNotice::Show(parent ? dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(parent))
                                   : nullptr,
                            text, _("Autosaved Log File"));
    }
}

void JournalRecovery::RunAtStartUp(LogFileController &controller, wxWindow *parent)
{
    const std::string folder = PString(GetAppDataFolder(false)).ToWxString().utf8_string();
    Announce(RecoverAll(folder, controller), parent);
    RecordingJournal::Process().Start(folder);
}
