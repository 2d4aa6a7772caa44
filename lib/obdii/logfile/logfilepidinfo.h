#pragma once
// The parameter descriptions of a log: one record per parameter unique id, in order of first
// addition, with an exact (case-sensitive) index by unique id. Guarded by its own lock, which is
// always taken inside the owning log's lock.
#include <cstdint>

#include "base/core/parray.h"
#include "base/core/phashtable.h"
#include "base/core/plock.h"
#include "base/text/pstring.h"

class LogDataFrame;

// Precision given to a parameter that has no description, and the highest one read from a file.
constexpr int32_t kPidInfoDefaultPrecision = 6;

struct PidInfoRecord {
    PString m_uniqueId;
    PString m_dataId;
    PString m_name;
    PString m_englishUnits;
    PString m_metricUnits;
    int32_t m_englishPrecision = kPidInfoDefaultPrecision;
    int32_t m_metricPrecision = kPidInfoDefaultPrecision;
};

class LogFilePidInfo {
public:
    LogFilePidInfo() = default;
    virtual ~LogFilePidInfo();
    LogFilePidInfo(const LogFilePidInfo &) = delete;
    LogFilePidInfo &operator=(const LogFilePidInfo &) = delete;

    void Clear();
    bool HasPidInfo(const char16_t *uniqueId);
    uint32_t GetCount();
    bool GetPidInfo(const char16_t *uniqueId, PidInfoRecord &out);
    // Position of the unique id's record, or -1.
    int32_t FindIndex(const char16_t *uniqueId);
    bool GetPidInfoAt(uint32_t position, PidInfoRecord &out);
    // The stored record, or null; valid until the descriptions change.
    const PidInfoRecord *GetPidInfoPtrAt(uint32_t position);
    // Overwrites the unique id's record, or appends a copy.
    void SetPidInfo(const char16_t *uniqueId, const PidInfoRecord &record);
    // Appends a default record for every value of the frame whose unique id has none.
    void AddMissingFromFrame(const LogDataFrame &frame);
    // Appends every record of other whose unique id has none here.
    void AddMissingFrom(LogFilePidInfo &other);

    // The "log_file_pid_info" document as one text, and back. A text that does not parse leaves
    // the descriptions empty.
    PString ToXmlText();
    void FromXmlText(const char16_t *text);

private:
    int32_t FindIndexLocked(const char16_t *uniqueId) const;
    void AppendLocked(const char16_t *uniqueId, const PidInfoRecord &record);

    PLock m_lock;
    PArrayPointer m_records; // of owned PidInfoRecord
    PHashTable m_index;      // unique id to position
};
