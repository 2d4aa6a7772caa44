#include "brevik/documents/recordingjournal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/core/pmutex.h"
#include "base/text/pstringassign.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/documentservices.h"
#include "obdii/logfile/logfile.h"

namespace {

// A pass copies at most this many frames under the log's lock, so the capture never waits
// long for it, even while a long log is journalled anew (after a save while recording).
constexpr uint32_t kMaxFramesPerPass = 32;
constexpr const char *kPrefix = "recording-";
constexpr const char *kSuffix = ".journal";

// The header fields the log carries besides its VIN and notes.
const char16_t *const kHeaderKeys[] = {
    kLogHeaderRegistration,  kLogHeaderVehicleYear,      kLogHeaderVehicleMake,
    kLogHeaderVehicleModel,  kLogHeaderEngine,           kLogHeaderTransmission,
    kLogHeaderWeightPounds,  kLogHeaderWeightKilograms,  kLogHeaderOwnerName,
    kLogHeaderOwnerAddress,  kLogHeaderOwnerPhone,       kLogHeaderOwnerFax,
    kLogHeaderOwnerEmail,
};

// The log's lock for the copy of a pass, released before the disk is touched.
class LogLock
{
public:
    LogLock() : m_locked(LogFileLock && PMutexLock(LogFileLock) == PMUTEX_OK) {}
    ~LogLock() { Unlock(); }
    LogLock(const LogLock &) = delete;
    LogLock &operator=(const LogLock &) = delete;
    void Unlock()
    {
        if (m_locked)
            PMutexUnlock(LogFileLock);
        m_locked = false;
    }

private:
    bool m_locked;
};

std::u16string Units(const PString &text)
{
    return std::u16string(text.GetData(), size_t(text.GetLength() > 0 ? text.GetLength() : 0));
}

bool SameText(const PString &a, const PString &b) { return Units(a) == Units(b); }

bool SameInfo(const JournalLogInfo &a, const JournalLogInfo &b)
{
    if (a.startTime != b.startTime || !SameText(a.vin, b.vin) || !SameText(a.comment, b.comment) ||
        a.header.size() != b.header.size())
        return false;
    for (size_t i = 0; i < a.header.size(); ++i) {
        if (!SameText(a.header[i].first, b.header[i].first) ||
            !SameText(a.header[i].second, b.header[i].second))
            return false;
    }
    return true;
}

std::string JournalFileName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(kPrefix) + stamp + "-" + std::to_string(getpid()) + kSuffix;
}

// The journal's work can wait for a processor, the capture's cannot: a capture without ECU
// latency is one exchange with the adapter after another, and a pass that took the processor of
// the worker or of the adapter's driver at its wake would hold the next exchange back. A batch
// thread, a little below its starter, never takes a processor from a running thread at its wake,
// and yields when processors are short, yet keeps its share (a pass is a small fraction of one
// processor), so the journal still keeps up within its interval on a loaded machine: a thread
// that ran only when a processor idles could be held off for good, and the recording with it.
void YieldToTheCapture()
{
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
    // Nice values are the thread's own; a new thread starts with its starter's.
    const id_t thread = id_t(gettid());
    const int starter = getpriority(PRIO_PROCESS, thread);
    setpriority(PRIO_PROCESS, thread, std::min(starter + RecordingJournal::kNiceBelowStarter, 19));
}

bool WriteAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

} // namespace

RecordingJournal::RecordingJournal() = default;

RecordingJournal::~RecordingJournal() { Stop(); }

RecordingJournal &RecordingJournal::Process()
{
    static RecordingJournal journal;
    return journal;
}

bool RecordingJournal::IsJournalFileName(const std::string &name)
{
    const size_t prefix = std::strlen(kPrefix);
    const size_t suffix = std::strlen(kSuffix);
    return name.size() > prefix + suffix && name.compare(0, prefix, kPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kSuffix) == 0;
}

bool RecordingJournal::Start(const std::string &folder, RecordingProbe probe)
{
    if (IsRunning())
        return true;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_folder = folder;
        if (m_fd < 0)
            m_path = folder + "/" + JournalFileName();
        m_probe = probe ? std::move(probe) : RecordingProbe(&CaptureStoresFrames);
    }
    {
        // A new run begins protected until its disk says otherwise.
        std::lock_guard<std::mutex> state(m_stateLock);
        m_state = JournalState();
        m_stateChanged = false;
    }
    {
        std::lock_guard<std::mutex> wake(m_wakeLock);
        m_stopping = false;
    }
    m_accepting.store(true);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void RecordingJournal::Stop()
{
    if (!IsRunning())
        return;
    {
        std::lock_guard<std::mutex> wake(m_wakeLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_accepting.store(false);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The file stays for the next start; a later start of this process begins a new one.
    CloseFile();
    ResetContent();
}

void RecordingJournal::Run()
{
    YieldToTheCapture();
    std::unique_lock<std::mutex> wake(m_wakeLock);
    while (!m_stopping) {
        wake.unlock();
        Flush();
        wake.lock();
        m_wake.wait_for(wake, std::chrono::milliseconds(kPollIntervalMs),
                        [this] { return m_stopping || m_drainAsked.load(); });
    }
    wake.unlock();
    // The frames of a capture's last moments.
    Flush();
}

void RecordingJournal::Flush()
{
    // Passes until everything stored so far is written; each copies a bounded slice.
    RecordingProbe probe;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        probe = m_probe;
    }
    if (!probe)
        return;
    bool written = false;
    for (;;) {
        m_drainAsked.store(false);
        // Asked before the log's lock is taken: the worker holds its own locks while it
        // stores a frame.
        const bool recording = probe();
        std::vector<uint8_t> bytes;
        LogLock log;
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_passMarks.clear();
        const bool more = Collect(bytes, recording);
        // The frames the capture handed over are encoded without the log's lock.
        log.Unlock();
        if (m_fd >= 0 || !bytes.empty()) {
            JournalRecordWriter writer(bytes);
            EncodeHanded(writer);
        }
        if (!WriteOut(bytes))
            break;
        written = written || !bytes.empty();
        if (!more)
            break;
    }
    {
        // On the disk, not only in the system's cache: a power cut keeps it too.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (written && m_fd >= 0) {
            fdatasync(m_fd);
            CheckFreeSpace();
        }
    }
    TellListener();
}

void RecordingJournal::SetStateListener(StateListener listener)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_listener = std::move(listener);
}

JournalState RecordingJournal::GetState() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_state;
}

void RecordingJournal::TellListener()
{
    StateListener listener;
    JournalState state;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (!m_stateChanged)
            return;
        m_stateChanged = false;
        listener = m_listener;
        state = m_state;
    }
    if (listener)
        listener(state);
}

void RecordingJournal::SetProtection(JournalProtection protection, int error)
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_state.protection == protection && m_state.error == error)
        return;
    m_state.protection = protection;
    m_state.error = error;
    m_state.path = m_path;
    m_stateChanged = true;
}

void RecordingJournal::CheckFreeSpace()
{
    struct statvfs info {};
    if (statvfs(m_folder.c_str(), &info) != 0)
        return;
    const uint64_t free = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_state.freeBytes = free;
    }
    if (GetState().protection == kJournalNotProtected)
        return;
    SetProtection(free < kLowSpaceBytes ? kJournalLowSpace : kJournalProtected, 0);
}

void RecordingJournal::Discard()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const bool existed = m_fd >= 0;
    CloseFile();
    if (existed && !m_path.empty())
        unlink(m_path.c_str());
    ResetContent();
    // Nothing is left to protect (the log was kept or emptied); the next recording begins
    // afresh. The state names no journal.
    SetProtection(kJournalProtected, 0);
    std::lock_guard<std::mutex> state(m_stateLock);
    m_state.path.clear();
}

void RecordingJournal::NoteFrameChanged(uint32_t frame)
{
    std::lock_guard<std::mutex> guard(m_markLock);
    m_marked.push_back(frame);
}

void RecordingJournal::ResetContent()
{
    m_written.store(0);
    m_enc = Encoding();
    m_committed = Encoding();
    m_committedSize = 0;
    m_failureLogged = false;
    m_seenCount = 0;
    // Frames handed over for the log as it was are not this log's.
    ++m_generation;
    m_handOver.Clear();
    m_handedOver = false;
    m_passMarks.clear();
    std::lock_guard<std::mutex> marks(m_markLock);
    m_marked.clear();
}

void RecordingJournal::CommitPass()
{
    m_enc.written = m_written.load();
    m_committed = m_enc;
    struct stat info {};
    m_committedSize = m_fd >= 0 && fstat(m_fd, &info) == 0 ? info.st_size : 0;
    m_passMarks.clear();
}

void RecordingJournal::TakeBackPass()
{
    // A file that cannot even be cut back is begun again, whole, at the next pass.
    if (m_fd >= 0 && ftruncate(m_fd, m_committedSize) != 0) {
        CloseFile();
        unlink(m_path.c_str());
        m_committed = Encoding();
        m_committedSize = 0;
    }
    m_enc = m_committed;
    m_written.store(m_committed.written);
    // The frames of the refused pass, and those handed over since, are read back from the log
    // once the disk takes them: copies held meanwhile would only grow while it is full.
    m_seenCount = 0;
    m_handOver.Clear();
    std::lock_guard<std::mutex> marks(m_markLock);
    m_marked.insert(m_marked.begin(), m_passMarks.begin(), m_passMarks.end());
    m_passMarks.clear();
}

bool RecordingJournal::Collect(std::vector<uint8_t> &bytes, bool recording)
{
    const uint32_t count = LogFileGetFrameCount();
    // The log was emptied or replaced under the journal: what it held is no longer the log's.
    if (count < m_written.load())
        Discard();
    if (m_fd < 0 && !(recording && count > m_written.load())) {
        std::lock_guard<std::mutex> marks(m_markLock);
        m_marked.clear();
        m_handOver.Clear();
        return false;
    }
    JournalRecordWriter writer(bytes);
    if (m_enc.headerPending)
        writer.FileHeader();
    m_enc.headerPending = false;
    CollectLogInfo(writer);
    CollectMarks(writer);
    // Frames the capture did not hand over (those of a log recorded into before, the last one
    // of a stop) are read back from the log. While the capture hands frames over, a frame is
    // read back only once it has had a whole pass to arrive.
    uint32_t limit = count;
    if (recording && m_handedOver)
        limit = std::min(limit, m_seenCount);
    if (const HandedFrame *frame = NextHanded())
        limit = std::min(limit, frame->index);
    m_seenCount = count;
    const bool more = limit > m_written.load() && CollectFrames(writer, limit) &&
                      m_written.load() < limit;
    CollectPidInfo(writer);
    return more;
}

HandedFrame *RecordingJournal::NextHanded()
{
    for (HandedFrame *frame = m_handOver.Front(); frame; frame = m_handOver.Front()) {
        if (frame->generation == m_generation.load() && frame->index >= m_written.load())
            return frame;
        m_handOver.Pop();
    }
    return nullptr;
}

void RecordingJournal::EncodeHanded(JournalRecordWriter &writer)
{
    // In order; a gap (frames the ring had no room for) is read back from the log first, at
    // the next pass, and what follows it waits in the ring meanwhile.
    for (HandedFrame *frame = NextHanded(); frame && frame->index == m_written.load();
         frame = NextHanded()) {
        // Ids and texts left out as the frame before's need that frame's values where the
        // hand-over had them; a frame before read back short of some does not have them, and
        // this frame is read back from the log at a later pass instead.
        if (frame->followsPrevious && m_enc.previous.size() != frame->previousCount) {
            m_handOver.Pop();
            break;
        }
        const size_t count = std::min({size_t(frame->kept), frame->values.size(),
                                       frame->numbers.size(), frame->sameStrings.size()});
        EncodeFrame(writer, frame->index, frame->time, frame->flags, frame->text,
                    frame->values.data(), count, frame);
        m_written.store(frame->index + 1);
        m_handOver.Pop();
    }
}

void RecordingJournal::NoteFrameStored()
{
    if (!m_accepting.load(std::memory_order_relaxed))
        return;
    const uint64_t generation = m_generation.load();
    // The frame just stored is the log's current frame, copied at once into a buffer whose
    // records (and their texts' buffers) a frame written before left: the capture waits on one
    // lock, not one a value. When too many wait, the frame is read back from the log instead.
    const bool handed = m_handOver.Hand(
        [this, generation](HandedFrame &slot) { return StageFrame(slot, generation); });
    if (!handed)
        return;
    if (!m_handedOver.load(std::memory_order_relaxed))
        m_handedOver.store(true);
    // Half the ring waits: a pass now rather than at the next poll, before the ring fills.
    if (m_handOver.Pending() >= JournalHandOver::kCapacity / 2 && !m_drainAsked.exchange(true))
        m_wake.notify_one();
}

bool RecordingJournal::StageFrame(HandedFrame &slot, uint64_t generation)
{
    uint32_t index = 0;
    uint32_t kept = 0;
    if (!LogFileGetLastStoredFrame(index, slot.time, slot.flags, slot.text, m_staged, kept,
                                   &m_stagedSame))
        return false;
    // The copy compared the ids and texts with the frame handed before only when this one
    // follows it in the same log.
    const bool follows =
        m_stagedAny && generation == m_stagedGeneration && index == m_stagedIndex + 1;
    slot.generation = generation;
    slot.index = index;
    slot.kept = kept;
    slot.followsPrevious = follows;
    slot.previousCount = m_stagedCount;
    if (slot.numbers.size() < kept)
        slot.numbers.resize(kept);
    if (slot.sameStrings.size() < kept)
        slot.sameStrings.resize(kept);
    if (slot.values.size() < kept)
        slot.values.resize(kept);
    for (uint32_t i = 0; i < kept; ++i) {
        const ObdiiPidValue &value = m_staged[i];
        HandedNumber &number = slot.numbers[i];
        number.type = value.m_type;
        number.timestamp = value.m_timestamp;
        number.englishValue = value.m_englishValue;
        number.metricValue = value.m_metricValue;
        const bool same = follows && i < m_stagedCount && m_stagedSame[i] != 0;
        slot.sameStrings[i] = same ? 1 : 0;
        if (same)
            continue;
        ObdiiPidValue &copy = slot.values[i];
        AssignIfChanged(copy.m_uniqueId, value.m_uniqueId);
        AssignIfChanged(copy.m_dataId, value.m_dataId);
        AssignIfChanged(copy.m_englishText, value.m_englishText);
        AssignIfChanged(copy.m_metricText, value.m_metricText);
    }
    m_stagedAny = true;
    m_stagedGeneration = generation;
    m_stagedIndex = index;
    m_stagedCount = kept;
    return true;
}

void RecordingJournal::CollectLogInfo(JournalRecordWriter &writer)
{
    JournalLogInfo info;
    info.startTime = LogFileGetStartTime();
    info.vin = LogFileGetVin();
    info.comment = LogFileGetComment();
    for (const char16_t *key : kHeaderKeys) {
        const PString &value = LogFileGetExtraInfo(key);
        if (value.GetLength() > 0)
            info.header.emplace_back(PString(key), PString(value));
    }
    if (m_enc.infoWritten && SameInfo(info, m_enc.lastInfo))
        return;
    writer.LogInfo(info);
    m_enc.lastInfo = info;
    m_enc.infoWritten = true;
}

void RecordingJournal::CollectMarks(JournalRecordWriter &writer)
{
    std::vector<uint32_t> marked;
    {
        std::lock_guard<std::mutex> guard(m_markLock);
        marked.swap(m_marked);
    }
    m_passMarks.insert(m_passMarks.end(), marked.begin(), marked.end());
    // A frame not written yet goes out whole, with its flags and text, below.
    for (uint32_t index : marked) {
        if (index >= m_written.load())
            continue;
        JournalFrameMark mark;
        mark.index = index;
        mark.flags = LogFileGetFrameFlags(index);
        mark.text = LogFileGetFrameText(index);
        writer.FrameMark(mark);
    }
}

bool RecordingJournal::CollectFrames(JournalRecordWriter &writer, uint32_t count)
{
    const uint32_t from = m_written.load();
    const uint32_t to = count - from > kMaxFramesPerPass ? from + kMaxFramesPerPass : count;
    std::vector<ObdiiPidValue> values;
    for (uint32_t index = from; index < to; ++index) {
        const uint32_t valueCount = LogFileGetFrameValueCount(index);
        values.resize(valueCount);
        uint32_t kept = 0;
        for (uint32_t i = 0; i < valueCount; ++i)
            kept += LogFileGetFramePidValue(index, i, values[kept]) ? 1 : 0;
        EncodeFrame(writer, index, LogFileGetFrameTimestamp(index), LogFileGetFrameFlags(index),
                    LogFileGetFrameText(index), values.data(), kept);
    }
    m_written.store(to);
    return to > from;
}

bool RecordingJournal::SameContent(const ObdiiPidValue &a, const ObdiiPidValue &b)
{
    // Bit for bit: a value that prints the same but is not the same number is a change.
    return std::memcmp(&a.m_metricValue, &b.m_metricValue, sizeof a.m_metricValue) == 0 &&
           std::memcmp(&a.m_englishValue, &b.m_englishValue, sizeof a.m_englishValue) == 0 &&
           a.m_metricText.Compare(b.m_metricText.GetData()) == 0 &&
           a.m_englishText.Compare(b.m_englishText.GetData()) == 0;
}

void RecordingJournal::EncodeFrame(JournalRecordWriter &writer, uint32_t index, uint64_t time,
                                   uint32_t flags, const PString &text, ObdiiPidValue *values,
                                   size_t count, const HandedFrame *handed)
{
    std::vector<PreviousValue> &previous = m_enc.previous;
    const bool key = index == 0 || m_enc.framesSinceKey + 1 >= kJournalKeyFrameInterval ||
                     previous.empty();
    m_enc.framesSinceKey = key ? 0 : m_enc.framesSinceKey + 1;
    m_frame.index = index;
    m_frame.time = time;
    m_frame.flags = flags;
    m_frame.text = text;
    m_frame.key = key;
    m_frame.valueCount = uint32_t(count);
    // The records of the last frame's changes are filled again, their texts' buffers kept.
    size_t changes = 0;
    const size_t known = previous.size();
    if (known < count)
        previous.resize(count);
    // The hand-over compared the ids and texts with the frame before, the one encoded last
    // (EncodeHanded reads back a frame whose frame before the journal holds otherwise): a value
    // marked so has its parameter and texts in `previous` at its position.
    const bool follows = handed && handed->followsPrevious;
    for (size_t i = 0; i < count; ++i) {
        if (handed) {
            const HandedNumber &number = handed->numbers[i];
            if (follows && handed->sameStrings[i] != 0) {
                EncodeNumbers(i, key, number, changes);
                continue;
            }
            ObdiiPidValue &value = values[i];
            value.m_type = number.type;
            value.m_timestamp = number.timestamp;
            value.m_englishValue = number.englishValue;
            value.m_metricValue = number.metricValue;
        }
        EncodeValue(writer, i, known, key, values[i], changes);
    }
    previous.resize(count);
    m_frame.values.resize(changes);
    writer.Frame(m_frame);
}

void RecordingJournal::FillChange(JournalValue &out, size_t position, bool asBefore,
                                  uint32_t pidNumber, const HandedNumber &number,
                                  const ObdiiPidValue &texts)
{
    out.position = uint32_t(position);
    // Read again unchanged: its new timestamp is all the record needs.
    out.asBefore = asBefore;
    // Every change names its parameter: past damage a value is placed without knowing the
    // frames before it.
    out.pidNumber = pidNumber;
    out.value.m_type = number.type;
    out.value.m_timestamp = number.timestamp;
    out.value.m_metricValue = number.metricValue;
    out.value.m_englishValue = number.englishValue;
    AssignIfChanged(out.value.m_metricText, texts.m_metricText);
    AssignIfChanged(out.value.m_englishText, texts.m_englishText);
}

JournalValue &RecordingJournal::NextChange(size_t &changes)
{
    if (changes == m_frame.values.size())
        m_frame.values.emplace_back();
    return m_frame.values[changes++];
}

void RecordingJournal::EncodeNumbers(size_t i, bool key, const HandedNumber &number,
                                     size_t &changes)
{
    PreviousValue &before = m_enc.previous[i];
    ObdiiPidValue &kept = before.value;
    // The same parameter with the same texts: only its numbers can have changed (bit for bit).
    const bool sameContent =
        !key &&
        std::memcmp(&kept.m_metricValue, &number.metricValue, sizeof number.metricValue) == 0 &&
        std::memcmp(&kept.m_englishValue, &number.englishValue, sizeof number.englishValue) == 0;
    if (sameContent && kept.m_type == number.type && kept.m_timestamp == number.timestamp)
        return;
    FillChange(NextChange(changes), i, sameContent, before.pidNumber, number, kept);
    kept.m_type = number.type;
    kept.m_timestamp = number.timestamp;
    kept.m_metricValue = number.metricValue;
    kept.m_englishValue = number.englishValue;
}

void RecordingJournal::EncodeValue(JournalRecordWriter &writer, size_t i, size_t known, bool key,
                                   ObdiiPidValue &value, size_t &changes)
{
    PreviousValue &before = m_enc.previous[i];
    // Frames of a capture hold the same parameters in the same order: the parameter at the
    // same position is looked at first.
    const bool samePid = i < known &&
                         before.value.m_uniqueId.Compare(value.m_uniqueId.GetData()) == 0 &&
                         before.value.m_dataId.Compare(value.m_dataId.GetData()) == 0;
    const bool sameContent = samePid && !key && SameContent(before.value, value);
    if (sameContent && before.value.m_type == value.m_type &&
        before.value.m_timestamp == value.m_timestamp)
        return;
    const uint32_t number = samePid ? before.pidNumber : LookUpPidNumber(writer, value);
    const HandedNumber numbers{value.m_type, value.m_timestamp, value.m_englishValue,
                               value.m_metricValue};
    FillChange(NextChange(changes), i, sameContent, number, numbers, value);
    before.pidNumber = number;
    // The value is the next frame's "before"; what it replaces is not needed again. The same
    // parameter's ids stay where they are.
    if (samePid) {
        ObdiiPidValue &kept = before.value;
        kept.m_type = value.m_type;
        kept.m_timestamp = value.m_timestamp;
        kept.m_metricValue = value.m_metricValue;
        kept.m_englishValue = value.m_englishValue;
        if (!sameContent) {
            AssignIfChanged(kept.m_metricText, value.m_metricText);
            AssignIfChanged(kept.m_englishText, value.m_englishText);
        }
    } else {
        std::swap(before.value, value);
    }
}

uint32_t RecordingJournal::LookUpPidNumber(JournalRecordWriter &writer, const ObdiiPidValue &value)
{
    std::u16string key = Units(value.m_uniqueId);
    key.push_back(u'\0');
    key += Units(value.m_dataId);
    const auto found = m_enc.pidNumbers.find(key);
    if (found != m_enc.pidNumbers.end())
        return found->second;
    JournalPidName name;
    name.number = uint32_t(m_enc.pidNumbers.size());
    name.uniqueId = value.m_uniqueId;
    name.dataId = value.m_dataId;
    writer.PidName(name);
    m_enc.pidNumbers.emplace(std::move(key), name.number);
    const std::u16string id = Units(value.m_uniqueId);
    bool listed = false;
    for (const std::u16string &waiting : m_enc.pidsWithoutInfo)
        listed = listed || waiting == id;
    if (!listed)
        m_enc.pidsWithoutInfo.push_back(id);
    return name.number;
}

void RecordingJournal::CollectPidInfo(JournalRecordWriter &writer)
{
    // A parameter's description may come after its first values; it is looked for each pass.
    std::vector<std::u16string> still;
    for (const std::u16string &id : m_enc.pidsWithoutInfo) {
        PidInfoRecord record;
        if (LogFileGetPidInfo(id.c_str(), record))
            writer.PidInfo(record);
        else
            still.push_back(id);
    }
    m_enc.pidsWithoutInfo.swap(still);
}

bool RecordingJournal::OpenFile()
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    // Owner only: the header may hold the owner's name and address, the VIN. Appended to, so a
    // pass taken back by cutting the file leaves the next write at its end.
    const int fd =
        open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    fchmod(fd, 0600);
    // Held while the program runs: a second program's start leaves a live journal alone.
    flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_committedSize = 0;
    // A recording begins: is there room for it?
    CheckFreeSpace();
    return true;
}

void RecordingJournal::CloseFile()
{
    if (m_fd < 0)
        return;
    close(m_fd);
    m_fd = -1;
}

bool RecordingJournal::WriteOut(const std::vector<uint8_t> &bytes)
{
    if (bytes.empty())
        return true;
    const bool opened = m_fd >= 0 || OpenFile();
    if (!opened || !WriteAll(m_fd, bytes.data(), bytes.size())) {
        const int error = errno;
        if (!m_failureLogged) {
            LogDocumentLine(kDocumentLogError,
                            PString::Format(opened ? u"Failed to write the recording journal! Error %u."
                                                   : u"Failed to create the recording journal! Error %u.",
                                            unsigned(error)));
            m_failureLogged = true;
        }
        TakeBackPass();
        SetProtection(kJournalNotProtected, error);
        return false;
    }
    CommitPass();
    if (m_failureLogged) {
        LogDocumentLine(kDocumentLogInfo,
                        PString(u"The recording journal is written again; it holds every frame."));
        m_failureLogged = false;
        SetProtection(kJournalProtected, 0);
    }
    return true;
}
