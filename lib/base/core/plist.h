#pragma once
// A plain doubly linked list of untyped pointers. The list owns its nodes, never the data.
#include <cstdint>

class PListNode {
public:
    PListNode() = default;

    PListNode *GetNext() const { return m_next; }
    PListNode *GetPrev() const { return m_prev; }
    void *GetData() const { return m_data; }
    void SetNext(PListNode *node) { m_next = node; }
    void SetPrev(PListNode *node) { m_prev = node; }
    void SetData(void *data) { m_data = data; }

private:
    PListNode *m_next = nullptr;
    PListNode *m_prev = nullptr;
    void *m_data = nullptr;
};

class PList {
public:
    PList() = default;
    ~PList();
    PList(const PList &) = delete;
    PList &operator=(const PList &) = delete;

    // Adds a node holding data at the tail and gives it.
    PListNode *Append(void *data);
    // Unlinks and deletes a node of this list (not its data); null is ignored.
    void Remove(PListNode *node);
    void RemoveHead();
    void RemoveAll();

    PListNode *GetHead() const { return m_head; }
    uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // The node n steps from the head, or null when the list is shorter.
    PListNode *GetAt(uint32_t n) const;

private:
    PListNode *m_head = nullptr;
    PListNode *m_tail = nullptr;
    uint32_t m_count = 0;
};
