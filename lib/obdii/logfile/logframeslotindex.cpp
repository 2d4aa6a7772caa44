#include "obdii/logfile/logframeslotindex.h"

#include <cwctype>

#include "obdii/logfile/logdataframe.h"

namespace {

// Folded as the frame's own search compares: ASCII without the locale, other units through it.
char16_t FoldUnit(char16_t c)
{
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    const wint_t mapped = std::towlower(wint_t(c));
    return mapped <= 0xFFFF ? char16_t(mapped) : c;
}

} // namespace

std::u16string LogFrameSlotIndex::Key(const PString &uniqueId)
{
    std::u16string key;
    key.reserve(uniqueId.GetLength());
    for (const char16_t *p = uniqueId.GetData(); p && *p; ++p)
        key.push_back(FoldUnit(*p));
    return key;
}

void LogFrameSlotIndex::Invalidate()
{
    m_frame = nullptr;
    m_count = 0;
    m_slots.clear();
}

void LogFrameSlotIndex::Rebuild(const LogDataFrame &frame)
{
    m_slots.clear();
    m_frame = &frame;
    m_count = frame.GetValueCount();
    // The first of equal ids holds the place, as the frame's own search finds it.
    for (uint32_t i = 0; i < m_count; ++i)
        m_slots.emplace(Key(frame.GetValueAt(i)->m_uniqueId), i);
}

bool LogFrameSlotIndex::Find(const LogDataFrame &frame, const PString &uniqueId, uint32_t &index)
{
    if (m_frame != &frame || m_count != frame.GetValueCount())
        Rebuild(frame);
    const auto found = m_slots.find(Key(uniqueId));
    if (found == m_slots.end() || found->second >= m_count)
        return false;
    index = found->second;
    return true;
}

void LogFrameSlotIndex::NoteAdded(const LogDataFrame &frame, const PString &uniqueId)
{
    if (m_frame != &frame || m_count + 1 != frame.GetValueCount()) {
        Rebuild(frame);
        return;
    }
    m_slots.emplace(Key(uniqueId), m_count);
    ++m_count;
}
