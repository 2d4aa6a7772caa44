#include "base/core/pthreaddata.h"

#include "base/core/pscopedlock.h"

PThreadData::~PThreadData()
{
    PScopedLock wait(m_lock);
}

void *PThreadData::Get()
{
    PScopedLock hold(m_lock);
    const uint32_t self = PGetCurrentThreadId();
    uint32_t index = 0;
    if (m_threadIds.Find(self, &index))
        return *m_objects.ElementAt(index);
    void *object = CreateObject();
    m_objects.Add(object);
    m_threadIds.Add(self);
    return object;
}

void PThreadData::DestroyAll()
{
    PScopedLock hold(m_lock);
    while (!m_objects.IsEmpty()) {
        void *object = *m_objects.ElementAt(0);
        m_objects.RemoveHead();
        m_threadIds.RemoveHead();
        DestroyObject(object);
    }
}
