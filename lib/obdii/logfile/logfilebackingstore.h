#pragma once
// Where a log keeps its frames. Frames leave memory when they are added; callers get copies back,
// or the store's one cached frame. Not guarded: used only inside the owning log's lock.
#include <cstdint>

#include "base/text/pstring.h"

class LogDataFrame;

class LogFileBackingStore {
public:
    LogFileBackingStore() = default;
    virtual ~LogFileBackingStore() = default;
    LogFileBackingStore(const LogFileBackingStore &) = delete;
    LogFileBackingStore &operator=(const LogFileBackingStore &) = delete;

    virtual void Clear() = 0;
    virtual uint32_t GetFrameCount() const = 0;
    // A new copy that the caller owns, or null (out of range, or the frame cannot be read back).
    virtual LogDataFrame *GetFrame(uint32_t index) = 0;
    // A frame the store holds, valid until the next call of this operation, Clear or destruction.
    virtual const LogDataFrame *GetFrameCached(uint32_t index) = 0;
    virtual uint64_t GetFrameTimestamp(uint32_t index) const = 0;
    virtual uint32_t GetFrameValueCount(uint32_t index) const = 0;
    // Appends a copy of the frame's content; with take set the frame is deleted afterwards.
    // True when the frame was stored.
    virtual bool AddFrame(LogDataFrame *frame, bool take) = 0;
    virtual void SetFrameFlags(uint32_t index, uint32_t flags) = 0;
    virtual void SetFrameFlagBits(uint32_t index, uint32_t bits) = 0;
    virtual void ClearFrameFlagBits(uint32_t index, uint32_t bits) = 0;
    virtual uint32_t GetFrameFlags(uint32_t index) const = 0;
    virtual void SetFrameText(uint32_t index, const PString &text) = 0;
    // The bookmark text; an empty text when out of range.
    virtual const PString &GetFrameText(uint32_t index) const = 0;

    // Frames as records (logfilestorerecord.h), for the binary coders. The key of a unique id and
    // data id pair, added when new; -1 when it cannot be added.
    virtual int32_t FindKey(const PString &uniqueId, const PString &dataId) = 0;
    virtual uint32_t GetKeyCount() const = 0;
    // The unique id of a key; an empty text when out of range.
    virtual const PString &GetKeyUniqueId(uint32_t key) const = 0;
    virtual const PString &GetKeyDataId(uint32_t key) const = 0;
    // Appends a frame given as a record of valueCount values; true when it was stored.
    virtual bool AddRecord(const uint8_t *record, uint32_t length, uint32_t valueCount,
                           uint64_t time, uint32_t flags, const PString &text) = 0;
    // A stored frame's record, valid until the next call of any operation but the frame
    // questions; null when out of range or unreadable.
    virtual const uint8_t *GetRecord(uint32_t index, uint32_t &length) = 0;
};
