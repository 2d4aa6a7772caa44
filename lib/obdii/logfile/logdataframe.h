#pragma once
// One time-stamped frame of a log: the values of the captured parameters at one moment, flag bits
// and an optional bookmark text. The frame owns its values.
#include <cstdint>

#include "base/core/parray.h"
#include "base/text/pstring.h"
#include "obdii/pids/obdiipidvalue.h"

// Frame flag bits; other bits are stored and carried but mean nothing here.
constexpr uint32_t kLogFrameFlagPause = 1;
constexpr uint32_t kLogFrameFlagBookmark = 2;

class LogDataFrame {
public:
    LogDataFrame();
    virtual ~LogDataFrame();
    LogDataFrame(const LogDataFrame &) = delete;
    LogDataFrame &operator=(const LogDataFrame &) = delete;

    // A new frame with the same flags, text, time and a copy of every value; null when memory
    // runs out.
    LogDataFrame *Clone() const;
    void Reset();

    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetFlags() const { return m_flags; }
    void SetPause() { m_flags |= kLogFrameFlagPause; }
    bool IsPauseFrame() const { return (m_flags & kLogFrameFlagPause) != 0; }
    void SetText(const PString &text) { m_text = text; }
    const PString &GetText() const { return m_text; }
    void SetTime(uint64_t time) { m_time = time; }
    uint64_t GetTime() const { return m_time; }
    uint32_t GetValueCount() const { return m_values.GetCount(); }
    void SetGrowBy(uint32_t growBy) { m_values.SetGrowBy(growBy ? growBy : 1); }

    // With take set the frame stores and owns value itself (allocated with new); otherwise a copy.
    void AddValue(ObdiiPidValue *value, bool take);
    void AddValue(const ObdiiPidValue &value);
    // Keeps the first count values and adds default ones up to count, for a frame that is filled
    // again in place; false when memory runs out.
    bool ResizeValues(uint32_t count);
    // The first value whose unique id equals the text ignoring case.
    bool FindValueIndex(const char16_t *uniqueId, uint32_t *index) const;
    bool GetValue(uint32_t index, ObdiiPidValue &out) const;
    bool GetValueByUniqueId(const char16_t *uniqueId, ObdiiPidValue &out) const;
    // The stored record, or null when the index is out of range.
    ObdiiPidValue *GetValueAt(uint32_t index) const;

private:
    uint32_t m_flags = 0;
    PString m_text;
    uint64_t m_time = 0;
    PArrayPointer m_values; // of owned ObdiiPidValue
};
