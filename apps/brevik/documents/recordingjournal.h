#pragma once
// The journal of a recording: a thread of its own copies each frame that a recording or a data
// import stores into the process-wide log to a file in the application-data folder, within a
// poll interval of its capture, so that a crash, a kill or a power cut keeps the recording. The
// capture never waits on the disk: it hands each frame over through a ring it never waits on, and
// the thread takes the log's lock only to copy in memory what was not handed over.
//
// The journal covers the log's unsaved recording: a save or an emptied log removes it (Discard);
// the program's end leaves it only when the log could not be kept, for the next start to recover.
//
// A write the disk refuses (full, a size limit) is taken back: the file is cut to its last whole
// pass and the frames of the refused one are written again at every pass after, so once space
// returns the journal again holds every frame of the log. Whoever listens is told when the
// recording stops being protected, when it is again, and when the folder's free space runs low.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

#include "brevik/documents/journalhandover.h"
#include "brevik/documents/journalrecord.h"

// Whether the journal keeps up with the recording.
enum JournalProtection {
    kJournalProtected = 0,    // every frame recorded is on the disk within a pass
    kJournalLowSpace = 1,     // still so, but the folder's free space is running out
    kJournalNotProtected = 2, // the disk refused the journal: a crash now loses frames
};

struct JournalState {
    JournalProtection protection = kJournalProtected;
    // The system's error of the refused write or create (kJournalNotProtected).
    int error = 0;
    // The folder's free bytes at the last look.
    uint64_t freeBytes = 0;
    std::string path;
};

class RecordingJournal
{
public:
    // Answers whether frames are being recorded into the log now.
    using RecordingProbe = std::function<bool()>;
    // Told on the journal's thread (or a Flush caller's) when the state changes; it must not
    // call back into the journal.
    using StateListener = std::function<void(const JournalState &)>;
    // Free space below this is low: a word on screen before the disk fills.
    static constexpr uint64_t kLowSpaceBytes = 64ull * 1024 * 1024;

    RecordingJournal();
    ~RecordingJournal();
    RecordingJournal(const RecordingJournal &) = delete;
    RecordingJournal &operator=(const RecordingJournal &) = delete;

    // The program's one journal, which the log's operations tell of their changes.
    static RecordingJournal &Process();

    // Starts the thread; the journal file is created in folder when the first frame comes.
    // Without a probe, the worker's capture mode (a recording or a data import) is asked.
    bool Start(const std::string &folder, RecordingProbe probe = {});
    // Writes what is left and ends the thread; the file stays.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    // Closes and removes the journal file: what it held is saved or no longer wanted.
    void Discard();
    // One pass of the thread's work, done now on the caller's thread; safe from any thread.
    void Flush();
    void SetStateListener(StateListener listener);
    JournalState GetState() const;
    // A frame's flags or bookmark text changed; a frame already written is written again.
    void NoteFrameChanged(uint32_t frame);
    // Told by the log on the thread that has just stored a frame: a copy in memory goes to the
    // journal's thread, which then need not read it back under the log's lock. It takes no lock
    // the journal's thread holds and makes no system call (but once a ring half full, a wake).
    void NoteFrameStored();

    // The file of this run, whether or not it exists yet.
    const std::string &GetPath() const { return m_path; }
    uint32_t GetWrittenFrameCount() const { return m_written.load(); }

    // Journal files are named "recording-<time>-<process>.journal" in the folder.
    static bool IsJournalFileName(const std::string &name);

    // How often the thread writes: at most this long after a frame is stored, it is on disk.
    static constexpr int kPollIntervalMs = 250;
    // The journal's thread runs as a batch thread this much nicer than the thread that starts it.
    static constexpr int kNiceBelowStarter = 5;

private:
    void Run();
    // Copies what is new in the log into bytes, under the log's lock; true when more frames
    // are to be read back from the log.
    bool Collect(std::vector<uint8_t> &bytes, bool recording);
    // The first handed-over frame still to be written, those before it (written already, or of
    // a log since emptied) dropped; null when none.
    HandedFrame *NextHanded();
    void EncodeHanded(JournalRecordWriter &writer);
    // A frame's values into the next record; for a handed-over frame, handed gives their
    // numbers and which ids and texts are the frame before's.
    void EncodeFrame(JournalRecordWriter &writer, uint32_t index, uint64_t time, uint32_t flags,
                     const PString &text, ObdiiPidValue *values, size_t count,
                     const HandedFrame *handed = nullptr);
    // One value against the frame before's at its position (known of them), or the value whose
    // ids and texts are those of the frame before's at position i.
    void EncodeValue(JournalRecordWriter &writer, size_t i, size_t known, bool key,
                     ObdiiPidValue &value, size_t &changes);
    void EncodeNumbers(size_t i, bool key, const HandedNumber &number, size_t &changes);
    JournalValue &NextChange(size_t &changes);
    // A change's record: the value's numbers, and its texts taken from texts.
    static void FillChange(JournalValue &out, size_t position, bool asBefore, uint32_t pidNumber,
                           const HandedNumber &number, const ObdiiPidValue &texts);
    static bool SameContent(const ObdiiPidValue &a, const ObdiiPidValue &b);
    // The frame just stored into slot, its ids and texts compared with the frame handed before.
    bool StageFrame(HandedFrame &slot, uint64_t generation);
    bool CollectFrames(JournalRecordWriter &writer, uint32_t count);
    void CollectLogInfo(JournalRecordWriter &writer);
    void CollectPidInfo(JournalRecordWriter &writer);
    void CollectMarks(JournalRecordWriter &writer);
    uint32_t LookUpPidNumber(JournalRecordWriter &writer, const ObdiiPidValue &value);
    // Appends bytes to the file, creating it first; false when the disk refused, and then the
    // pass is taken back.
    bool WriteOut(const std::vector<uint8_t> &bytes);
    bool OpenFile();
    void CloseFile();
    void ResetContent();
    // The file and the encoding back as they were after the last whole pass.
    void TakeBackPass();
    void CommitPass();
    void SetProtection(JournalProtection protection, int error);
    void CheckFreeSpace();
    void TellListener();

    std::string m_folder;
    std::string m_path;
    RecordingProbe m_probe;
    std::thread m_thread;
    bool m_stopping = false;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    // The capture filled half the ring: a pass now, not at the next poll.
    std::atomic<bool> m_drainAsked{false};

    // Held by a pass and by Discard: what has been written and the file it went to. The log's
    // lock, when both are taken, is always taken first.
    std::recursive_mutex m_lock;
    int m_fd = -1;
    std::atomic<uint32_t> m_written{0};
    struct PreviousValue {
        uint32_t pidNumber = 0;
        ObdiiPidValue value;
    };
    // What the file holds, as far as the next record's coding depends on it.
    struct Encoding {
        uint32_t written = 0;
        bool headerPending = true;
        JournalLogInfo lastInfo;
        bool infoWritten = false;
        std::unordered_map<std::u16string, uint32_t> pidNumbers;
        std::vector<std::u16string> pidsWithoutInfo;
        // The values of the last frame written, at their positions.
        std::vector<PreviousValue> previous;
        uint32_t framesSinceKey = 0;
    };
    Encoding m_enc;
    // As it was after the last pass the disk took, and the file's size then.
    Encoding m_committed;
    off_t m_committedSize = 0;
    // Marks taken by the pass under way, given back if the disk refuses it.
    std::vector<uint32_t> m_passMarks;

    mutable std::mutex m_stateLock;
    JournalState m_state;
    bool m_stateChanged = false;
    StateListener m_listener;
    // The refused write was told on the console; the next is not, until one succeeds.
    bool m_failureLogged = false;

    // The frame count at the last pass.
    uint32_t m_seenCount = 0;
    // Counts the logs the journal has covered; each reset starts a new one.
    std::atomic<uint64_t> m_generation{0};
    JournalFrame m_frame;

    std::mutex m_markLock;
    std::vector<uint32_t> m_marked;

    std::atomic<bool> m_accepting{false};
    // Taken from under m_lock only.
    JournalHandOver m_handOver;
    // The handing side's copy of the last frame it handed over, kept in its own cache: the next
    // frame's ids and texts are compared with it there, so that neither side reads them from
    // the other's. Touched only while a frame is handed over.
    std::vector<ObdiiPidValue> m_staged;
    std::vector<uint8_t> m_stagedSame;
    bool m_stagedAny = false;
    uint64_t m_stagedGeneration = 0;
    uint32_t m_stagedIndex = 0;
    uint32_t m_stagedCount = 0;
    // Whether the capture has handed frames over since the journal began.
    std::atomic<bool> m_handedOver{false};
};
