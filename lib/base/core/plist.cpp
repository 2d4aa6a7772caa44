#include "base/core/plist.h"

PList::~PList()
{
    RemoveAll();
}

PListNode *PList::Append(void *data)
{
    auto *node = new PListNode;
    node->SetData(data);
    node->SetPrev(m_tail);
    if (m_tail)
        m_tail->SetNext(node);
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return node;
}

void PList::Remove(PListNode *node)
{
    if (!node)
        return;
    PListNode *prev = node->GetPrev();
    PListNode *next = node->GetNext();
    if (prev)
        prev->SetNext(next);
    else
        m_head = next;
    if (next)
        next->SetPrev(prev);
    else
        m_tail = prev;
    --m_count;
    delete node;
}

void PList::RemoveHead()
{
    Remove(m_head);
}

void PList::RemoveAll()
{
    while (m_head)
        RemoveHead();
}

PListNode *PList::GetAt(uint32_t n) const
{
    PListNode *node = m_head;
    for (uint32_t i = 0; node && i < n; ++i)
        node = node->GetNext();
    return node;
}
