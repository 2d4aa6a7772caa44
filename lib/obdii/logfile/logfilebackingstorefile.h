#pragma once
// The frame store over an anonymous temporary file: each frame's values are appended to the file
// as one record (logfilestorerecord.h), and a small index entry per frame stays in memory. Time,
// flags and bookmark text live only in memory, so changing them never touches the file. Unique
// and data ids are kept once, in a key table, and records refer to them by key.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/files/pfiletemporary.h"
#include "obdii/logfile/logfilebackingstore.h"

class LogFileBackingStoreFile : public LogFileBackingStore {
public:
    LogFileBackingStoreFile();
    ~LogFileBackingStoreFile() override;

    void Clear() override;
    uint32_t GetFrameCount() const override { return uint32_t(m_index.size()); }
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

    int32_t FindKey(const PString &uniqueId, const PString &dataId) override;
    uint32_t GetKeyCount() const override { return uint32_t(m_keys.size()); }
    const PString &GetKeyUniqueId(uint32_t key) const override;
    const PString &GetKeyDataId(uint32_t key) const override;
    bool AddRecord(const uint8_t *record, uint32_t length, uint32_t valueCount, uint64_t time,
                   uint32_t flags, const PString &text) override;
    const uint8_t *GetRecord(uint32_t index, uint32_t &length) override;

    // Bytes of the file read at once while frames are read back in order (a save, playback),
    // so that the records that follow are decoded from memory.
    static constexpr uint32_t kReadWindow = 512u << 10;
    // Records are gathered in memory and appended to the file in pieces of about this size.
    static constexpr uint32_t kWritePiece = 1u << 20;

private:
    // 32 bytes a frame: a long log's index costs little memory and no allocation per frame.
    struct IndexEntry {
        uint64_t m_offset;
        uint64_t m_time;
        uint32_t m_length;
        uint32_t m_valueCount;
        uint32_t m_flags;
        uint32_t m_reserved;
    };
    struct Key {
        PString m_uniqueId;
        PString m_dataId;
    };

    const IndexEntry *EntryAt(uint32_t index) const;
    // The key of slot (a value's place in its frame) for the pair, looked up only when the slot
    // held another pair before: frames mostly repeat the parameters of the frame before.
    int32_t SlotKey(uint32_t slot, const PString &uniqueId, const PString &dataId);
    bool CodeFrameRecord(const LogDataFrame &frame);
    // Appends the gathered records to the file; false when the write fails (they stay gathered).
    bool FlushPending();
    // The record's bytes in memory, or null.
    const uint8_t *RecordBytes(const IndexEntry &entry);
    // Fills frame from the record, reusing the values it already holds; false when the record
    // cannot be read back.
    bool ReadFrameRecord(uint32_t index, LogDataFrame &frame);

    PFileTemporary m_file;
    bool m_fileOpen = false;
    std::vector<uint8_t> m_record;  // the record being coded
    std::vector<uint8_t> m_pending; // records from file offset m_fileEnd on, not yet written
    uint64_t m_fileEnd = 0;
    std::vector<uint8_t> m_window; // file bytes from m_windowStart, m_windowLength of them valid
    uint64_t m_windowStart = 0;
    uint32_t m_windowLength = 0;
    std::vector<IndexEntry> m_index;
    std::unordered_map<uint32_t, PString> m_texts; // bookmark texts by frame
    std::vector<Key> m_keys;
    std::unordered_map<std::u16string, uint32_t> m_keyIndex;
    std::vector<int32_t> m_slotKeys;
    std::unique_ptr<LogDataFrame> m_cached;
    int64_t m_cachedIndex = -1;
    PString m_empty;
};
