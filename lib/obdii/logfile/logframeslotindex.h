#pragma once
// Where each value of the frame being filled sits, by its unique id ignoring case. A capture hands
// every value of every frame in one by one, each replacing the same parameter's value or joining
// the frame: a search through the frame for each value would cost a pass over the frame per value.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/text/pstring.h"

class LogDataFrame;

class LogFrameSlotIndex {
public:
    // The place of the value with the unique id in the frame; false when it holds none. The index
    // is built again from the frame when it is not the frame last indexed or its value count
    // changed behind the index's back.
    bool Find(const LogDataFrame &frame, const PString &uniqueId, uint32_t &index);
    // The value with the unique id was appended to the frame as its last value.
    void NoteAdded(const LogDataFrame &frame, const PString &uniqueId);
    // The frame's values were changed otherwise (another frame, values removed or replaced).
    void Invalidate();

    // The key of a unique id: equal keys for ids that are equal ignoring case.
    static std::u16string Key(const PString &uniqueId);

private:
    void Rebuild(const LogDataFrame &frame);

    const LogDataFrame *m_frame = nullptr;
    uint32_t m_count = 0;
    std::unordered_map<std::u16string, uint32_t> m_slots;
};
