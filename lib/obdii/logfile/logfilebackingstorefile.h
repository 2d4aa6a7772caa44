#pragma once
// The frame store over an anonymous temporary file: each frame's values are appended to the file
// as one record, and a small index entry per frame stays in memory. Time, flags and bookmark text
// live only in the index entry, so changing them never touches the file.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/parray.h"
#include "base/core/pmemorybuffer.h"
#include "base/files/pfiletemporary.h"
#include "obdii/logfile/logfilebackingstore.h"

class LogFileBackingStoreFile : public LogFileBackingStore {
public:
    LogFileBackingStoreFile();
    ~LogFileBackingStoreFile() override;

    void Clear() override;
    uint32_t GetFrameCount() const override { return m_index.GetCount(); }
    LogDataFrame *GetFrame(uint32_t index) override;
    const LogDataFrame *GetFrameCached(uint32_t index) override;
    uint64_t GetFrameTimestamp(uint32_t index) const override;
    uint32_t GetFrameValueCount(uint32_t index) const override;
    bool AddFrame(LogDataFrame *frame, bool take) override;
    void SetFrameFlags(uint32_t index, uint32_t flags) override;
    void SetFrameFlagBits(uint32_t index, uint32_t bits) override;
    void ClearFrameFlagBits(uint32_t index, uint32_t bits) override;
    uint32_t GetFrameFlags(uint32_t index) const override;
    void SetFrameText(uint32_t index, const PString &text) override;
    const PString &GetFrameText(uint32_t index) const override;

    // Growth step of the index after every Clear.
    static constexpr uint32_t kIndexGrowBy = 1000;
    // Bytes of the file read at once while frames are read back in order (a save, playback),
    // so that the records that follow are decoded from memory.
    static constexpr uint32_t kReadWindow = 64u << 10;

private:
    struct IndexEntry {
        uint64_t m_offset;
        uint32_t m_length;
        uint64_t m_time;
        uint32_t m_valueCount;
        uint32_t m_flags;
        PString m_text;
    };

    IndexEntry *EntryAt(uint32_t index) const;
    bool WriteFrameRecord(const LogDataFrame &frame);
    // The record's bytes inside the read window, or null.
    const uint8_t *RecordBytes(const IndexEntry &entry);
    // Fills frame from the record, reusing the values it already holds; false when the record
    // cannot be read back.
    bool ReadFrameRecord(uint32_t index, LogDataFrame &frame);
    bool GrowScratch(uint64_t length);

    PFileTemporary m_file;
    bool m_fileOpen = false;
    PMemoryBuffer m_scratch;
    std::vector<uint8_t> m_window; // file bytes from m_windowStart, m_windowLength of them valid
    uint64_t m_windowStart = 0;
    uint32_t m_windowLength = 0;
    PArrayPointer m_index; // of owned IndexEntry
    std::unique_ptr<LogDataFrame> m_cached;
    int64_t m_cachedIndex = -1;
    PString m_empty;
};
