/*
 * Keeps heap copies behind untyped pointers, so each removal path must delete the message before
 * dropping its slot.
 */
#include "obdii/messages/obdiimessagelist.h"

ObdiiMessageList::~ObdiiMessageList()
{
    Clear();
}

ObdiiMessage ObdiiMessageList::GetAt(uint32_t index) const
{
    if (index >= GetCount())
        return ObdiiMessage();
    return *At(index);
}

bool ObdiiMessageList::FindByEcuAddress(uint32_t address, ObdiiMessage &out) const
{
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (At(i)->GetEcuAddress() == address) {
            out = *At(i);
            return true;
        }
    }
    return false;
}

void ObdiiMessageList::Add(const ObdiiMessage &message)
{
    // Copies into a plain ObdiiMessage, whatever derived type the caller passes.
    m_messages.Add(new ObdiiMessage(message));
}

void ObdiiMessageList::RemoveAt(uint32_t index)
{
    if (index >= GetCount())
        return;
    // Has to come first: after the removal this index no longer names the same message.
    delete At(index);
    m_messages.RemoveAt(index);
}

void ObdiiMessageList::Clear()
{
    while (!m_messages.IsEmpty()) {
        delete At(0);
        m_messages.RemoveHead();
    }
}
