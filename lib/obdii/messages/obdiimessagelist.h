#pragma once
// An owning queue of messages: adding stores a heap copy, removing deletes it.
#include "base/core/parray.h"
#include "obdii/messages/obdiimessage.h"

#include <cstdint>

class ObdiiMessageList {
public:
    ObdiiMessageList() = default;
    ~ObdiiMessageList();
    ObdiiMessageList(const ObdiiMessageList &) = delete;
    ObdiiMessageList &operator=(const ObdiiMessageList &) = delete;

    uint32_t GetCount() const { return m_messages.GetCount(); }
    bool IsEmpty() const { return m_messages.IsEmpty(); }
    // A copy of the message at index; an empty message when index is not below the count.
    ObdiiMessage GetAt(uint32_t index) const;
    // Copies the first message from address into out; false when there is none.
    bool FindByEcuAddress(uint32_t address, ObdiiMessage &out) const;
    // Adds a copy at the end.
    void Add(const ObdiiMessage &message);
    // Deletes the message at index; an index not below the count is ignored.
    void RemoveAt(uint32_t index);
    void Clear();

private:
    const ObdiiMessage *At(uint32_t index) const
    {
        return static_cast<const ObdiiMessage *>(m_messages[index]);
    }

    PArrayPointer m_messages;
};
