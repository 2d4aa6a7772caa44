#pragma once
// The recursive lock a shared object carries as a member: created and destroyed with its owner.
#include "base/core/pmutex.h"

class PLock {
public:
    PLock() : m_mutex(PMutexCreate(1)) {}
    ~PLock() { PMutexDestroy(m_mutex); }
    PLock(const PLock &) = delete;
    PLock &operator=(const PLock &) = delete;

    int32_t Lock() { return PMutexLock(m_mutex); }
    int32_t TryLock() { return PMutexTryLock(m_mutex); }
    int32_t LockTimeout(uint32_t timeoutMs) { return PMutexLockTimeout(m_mutex, timeoutMs); }
    int32_t Unlock() { return PMutexUnlock(m_mutex); }

    PMutex *GetMutex() const { return m_mutex; }

private:
    PMutex *m_mutex;
};
