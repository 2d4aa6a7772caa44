#include "brevik/documents/journalhandover.h"

JournalHandOver::~JournalHandOver()
{
    while (HandedFrame *frame = m_waiting.Take())
        delete frame;
    while (HandedFrame *frame = m_returned.Take())
        delete frame;
}

void JournalHandOver::Pop()
{
    HandedFrame *frame = m_waiting.Take();
    // The rings together hold every buffer there is, so the way back has room for it.
    if (frame && !m_returned.Put(frame))
        delete frame;
}

void JournalHandOver::Clear()
{
    while (Front())
        Pop();
}

bool JournalHandOver::Ring::Put(HandedFrame *frame)
{
    const uint64_t head = m_head.load(std::memory_order_relaxed);
    if (head - m_tail.load(std::memory_order_acquire) >= kCapacity)
        return false;
    m_slots[head % kCapacity] = frame;
    m_head.store(head + 1, std::memory_order_release);
    return true;
}

HandedFrame *JournalHandOver::Ring::Peek() const
{
    const uint64_t tail = m_tail.load(std::memory_order_relaxed);
    if (tail == m_head.load(std::memory_order_acquire))
        return nullptr;
    return m_slots[tail % kCapacity];
}

HandedFrame *JournalHandOver::Ring::Take()
{
    HandedFrame *frame = Peek();
    if (frame)
        m_tail.store(m_tail.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return frame;
}

size_t JournalHandOver::Ring::Count() const
{
    // The tail first: read after the head it could have passed it.
    const uint64_t tail = m_tail.load(std::memory_order_acquire);
    return size_t(m_head.load(std::memory_order_acquire) - tail);
}
