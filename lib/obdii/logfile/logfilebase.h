#pragma once
// A data log: a time-ordered list of frames kept in a frame store, one current frame (the frame
// being recorded, or a copy of the frame being shown), the log's start time, the parameter
// descriptions, the VIN and comment header texts, named extra information and a running minimum,
// maximum and average per parameter. Every public operation runs inside the log's recursive lock;
// the descriptions' own lock is always taken inside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/core/parraystring.h"
#include "base/files/pfile.h"
#include "base/core/phashtable.h"
#include "base/core/plock.h"
#include "base/text/pstring.h"
#include "obdii/logfile/logdataframe.h"
#include "obdii/logfile/logfilebackingstore.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/logfile/logframeslotindex.h"
#include "obdii/pids/obdiipidvalue.h"

class PFile;

// Results of reading and writing a log.
enum LogFileResult : int32_t {
    kLogFileOk = 0,
    kLogFileNoFormat = 1,       // no format here, or the tagged-tree document could not be saved
    kLogFileStopped = 2,        // the progress callback asked to stop
    kLogFileNotALog = 3,        // the tagged tree does not parse, has the wrong root or lacks an element
    kLogFileBadPassword = 4,    // protected, and no password or another one was given
    kLogFileBadVersion = 5,     // a binary header of a major version no reader takes
    kLogFileReadFailed = 6,     // a read failed or was short (also: a length past the file's end)
    kLogFileWriteFailed = 7,    // a write failed or was short
    kLogFileBadTag = 8,         // the header magic or a chunk tag is wrong
    kLogFileEmptyText = 9,      // a text, name or value length of 0
    kLogFileUnterminated = 10,  // a text whose last byte is not 0
    kLogFileBadSum = 11,        // the closing byte sum does not match
    kLogFileCannotOpen = 12,    // the path cannot be opened, or the enciphered layer failed
    kLogFileNoDescription = 13, // a value refers to a parameter without description
};

// Progress of a long file operation in percent; answering 0 asks the operation to stop.
typedef int (*LogFileProgressCallback)(double percent, void *userData);

// The statistics of one parameter. Only the two numbers of the three records change after the
// first value; their other fields stay those of the first value taken in.
struct PidValueStatistics {
    ObdiiPidValue m_minimum;
    ObdiiPidValue m_maximum;
    ObdiiPidValue m_average;
    double m_count = 0.0;
};

// The password field that log files store. New fields are a salted, iterated SHA-1 digest behind
// a prefix that starts with a Unicode noncharacter, which typed text never holds; any other
// non-empty field is a password's own text, as existing files store it.
PString MakeLogFilePasswordField(const char16_t *password);
bool IsLogFilePasswordDigest(const char16_t *field);
// True when the field needs no password, or the password matches it.
bool CheckLogFilePasswordField(const char16_t *field, const char16_t *password);

class LogFileBase {
public:
    LogFileBase();
    virtual ~LogFileBase();
    LogFileBase(const LogFileBase &) = delete;
    LogFileBase &operator=(const LogFileBase &) = delete;

    // The format slots; this class has no format and gives 1.
    virtual int32_t Read(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                         void *userData);
    virtual int32_t Write(PFile *file, const char16_t *password, LogFileProgressCallback progress,
                          void *userData);

    // Reads the file at path (enciphered or plain).
    int32_t LoadFromFile(const char16_t *path, const char16_t *password,
                         LogFileProgressCallback progress, void *userData);
    // Writes a temporary file beside path and renames it over path only when the write is
    // complete, so a failed save keeps the old file.
    int32_t SaveToFile(const char16_t *path, const char16_t *password,
                       LogFileProgressCallback progress, void *userData);

    void Clear();
    uint32_t GetFrameCount();
    uint32_t GetCurrentFrameIndex();
    void SetCurrentFrameIndex(uint32_t index);
    void SeekToTime(uint64_t timeSinceStart);
    uint64_t GetStartTime();
    void SetStartTime(uint64_t time);
    uint64_t GetFrameTimestamp(uint32_t index);
    uint64_t GetFrameTimeSinceStart(uint32_t index);
    uint64_t GetFrameTimeSincePreviousFrame(uint32_t index);

    void StartFrame(uint64_t time);
    // Starts a frame that holds only the values added to it, none of the frame before it: an
    // imported frame whose file has no value for a parameter has none for it.
    void StartEmptyFrame(uint64_t time);
    // A recorded value counts in the statistics; a live one that is not recorded (monitoring)
    // counts only while the log holds no stored frame, so an opened log's figures stay its own.
    void AddPidValueToFrame(const ObdiiPidValue &value, bool recorded = true);
    void EndFrame();
    // Stores the frame being recorded when values were added to it since the last stored frame,
    // so that stopping a capture between a frame's start and its end loses nothing.
    void FinishOpenFrame();
    // For the end of a capture: the working frame shows the stored frame the log stands on
    // again. Values a monitoring capture left there are dropped, never stored; with no stored
    // frame the working frame is kept.
    void ShowCurrentStoredFrame();
    bool HasOpenFrame();
    void SetCurrentFramePause();
    bool IsPauseFrame(uint32_t index);
    void SetFrameFlagBits(uint32_t index, uint32_t bits);
    void ClearFrameFlagBits(uint32_t index, uint32_t bits);
    uint32_t GetFrameFlags(uint32_t index);
    // The indexes of the frames with any of the flag bits set, in order, read under one lock
    // (a long log's bookmarks are found without a lock per frame).
    void GetFramesWithFlags(uint32_t bits, std::vector<uint32_t> &frames);
    void SetFrameText(uint32_t index, const PString &text);
    const PString &GetFrameText(uint32_t index);

    uint32_t GetCurrentFramePidCount();
    bool GetCurrentFramePidValue(uint32_t valueIndex, ObdiiPidValue &out);
    // Every value of the current frame into out (its records reused); the count.
    uint32_t GetCurrentFramePidValues(std::vector<ObdiiPidValue> &out);
    // The last stored frame and the current frame's values, under one lock; false without a frame.
    // With same, each value's entry tells whether the record already held its ids and texts.
    bool GetLastStoredFrame(uint32_t &index, uint64_t &time, uint32_t &flags, PString &text,
                            std::vector<ObdiiPidValue> &values, uint32_t &kept,
                            std::vector<uint8_t> *same = nullptr);
    bool GetCurrentFramePidValueByUniqueId(const char16_t *uniqueId, ObdiiPidValue &out);
    uint32_t GetFrameValueCount(uint32_t index);
    bool GetFramePidValue(uint32_t index, uint32_t valueIndex, ObdiiPidValue &out);
    // Every value of the frame into out, whose records are reused and which grows only with the
    // values read; the count read (0 for a frame that cannot be read).
    uint32_t GetFramePidValues(uint32_t index, std::vector<ObdiiPidValue> &out);
    // Every parameter some stored frame holds a value of, each once, in the order first met
    // from the first frame on: each value carries the unique and data id of its first value
    // only. Taken from the store's key table, without reading a frame.
    void GetFirstValueOfEachPid(std::vector<ObdiiPidValue> &values);
    bool GetFramePidValueByUniqueId(uint32_t index, const char16_t *uniqueId, ObdiiPidValue &out);

    bool GetPidMinimumValue(const char16_t *uniqueId, ObdiiPidValue &out);
    bool GetPidMaximumValue(const char16_t *uniqueId, ObdiiPidValue &out);
    bool GetPidAverageValue(const char16_t *uniqueId, ObdiiPidValue &out);

    bool HasPidInfo(const char16_t *uniqueId);
    bool GetPidInfo(const char16_t *uniqueId, PidInfoRecord &out);
    void SetPidInfo(const char16_t *uniqueId, const PidInfoRecord &record);
    LogFilePidInfo &GetPidInfoList() { return m_pidInfo; }

    const PString &GetComment();
    void SetComment(const PString &text);
    const PString &GetVin();
    void SetVin(const PString &text);
    const PString &GetExtraInfo(const char16_t *name);
    void SetExtraInfo(const char16_t *name, const PString &value);
    int32_t GetExtraInfoNumber(const char16_t *name);
    void SetExtraInfoNumber(const char16_t *name, uint32_t value);
    uint32_t GetExtraInfoCount();
    void GetExtraInfoAt(uint32_t index, PString &name, PString &value);
    void AddExtraInfo(const char16_t *name, const PString &value);

protected:
    // Replaces the current frame by a copy of a stored frame (see SetCurrentFrameIndex).
    void SetCurrentFrame(LogDataFrame *frame, uint32_t index);
    void UpdatePidStatistics(const ObdiiPidValue &value);
    // Hands a frame read from a file to the store (which takes it); its values go into the
    // statistics, so that those of a log just read cover the whole log.
    bool StoreReadFrame(LogDataFrame *frame);
    // Hands a frame read from a file as a store record (logfilestorerecord.h) to the store, its
    // values into the statistics.
    bool StoreReadRecord(const uint8_t *record, uint32_t length, uint32_t valueCount,
                         uint64_t time, uint32_t flags, const PString &text);
    // Adds a default description for every parameter met in any stored frame, or in a frame
    // still being recorded, that has none.
    void AddMissingPidInfoFromFrames();
    // The frames a writer writes: the stored ones, then a frame still being recorded, so that a
    // save while a capture runs or after it stopped mid-frame loses nothing and changes nothing.
    uint32_t GetWriteFrameCount();
    const LogDataFrame *GetWriteFrame(uint32_t index);
    // The password field a writer stores for the given password.
    PString PasswordField(const char16_t *password) { return MakeLogFilePasswordField(password); }
    bool IsProgressStop(LogFileProgressCallback progress, void *userData, double percent)
    {
        return progress && progress(percent, userData) == 0;
    }

    PLock m_lock;
    std::unique_ptr<LogFileBackingStore> m_store;

private:
    // GetCurrentFramePidValues under the lock the caller holds; with same, as GetLastStoredFrame.
    uint32_t CopyCurrentFrameValues(std::vector<ObdiiPidValue> &out,
                                    std::vector<uint8_t> *same = nullptr);
    // Runs a last step of a save (forcing the file out, the rename) on a thread of its own while
    // the progress goes on hearing 100; a stop asked meanwhile counts when stoppable.
    int32_t RunReporting(const std::function<PFileResult()> &step, bool stoppable,
                         LogFileProgressCallback progress, void *userData);
    void ClearStatistics();
    void NoteStoredFrame(bool inStatistics);
    // Takes the number values of a stored record into the statistics; false (nothing taken
    // in) when the record does not hold the values its count gives.
    bool TakeRecordIntoStatistics(const uint8_t *record, uint32_t length, uint32_t valueCount);
    // Folds the numbers a read gathered per store key into m_statistics; every use of
    // m_statistics comes after it.
    void MergeKeySums();

    // A read's numbers of one store key: plain sums, so a value costs no lookup and no division.
    struct KeySums {
        double m_minEnglish;
        double m_maxEnglish;
        double m_sumEnglish;
        double m_minMetric;
        double m_maxMetric;
        double m_sumMetric;
        uint64_t m_count;
        uint32_t m_firstStamp; // the timestamp of the key's first number
    };

    uint32_t m_currentIndex = 0;
    uint64_t m_startTime = 0;
    std::unique_ptr<LogDataFrame> m_currentFrame;
    // Where the current frame's values sit, for the capture's value-by-value filling.
    LogFrameSlotIndex m_currentSlots;
    // Whether values were added to the current frame since it was last stored.
    bool m_frameOpen = false;
    // Whether a frame was started (or given values) since the current frame was last stored:
    // only such a frame is a new record. The current frame after an end is the stored frame's
    // copy, and storing it again would make one captured frame two records.
    bool m_frameStarted = false;
    PHashTable m_statistics; // unique id to owned PidValueStatistics
    // Per store key, the numbers taken in by a read and not yet merged into m_statistics.
    std::vector<KeySums> m_keySums;
    bool m_keySumsPending = false;
    LogFilePidInfo m_pidInfo;
    // Per stored frame: whether its values have been taken into the statistics.
    std::vector<bool> m_inStatistics;
    PString m_vin;
    PString m_comment;
    PArrayString m_extraNames;
    PArrayString m_extraValues;
    PString m_empty;
};
