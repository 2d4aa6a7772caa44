#pragma once
// Holds a PLock for the enclosing scope. When the lock could not be taken the guard records it
// and does not release on the way out.
#include "base/core/plock.h"

class PScopedLock {
public:
    explicit PScopedLock(PLock *lock) : m_locked(false), m_lock(lock)
    {
        if (m_lock)
            m_locked = m_lock->Lock() == PMUTEX_OK;
    }
    explicit PScopedLock(PLock &lock) : PScopedLock(&lock) {}
    ~PScopedLock()
    {
        if (m_locked)
            m_lock->Unlock();
    }
    PScopedLock(const PScopedLock &) = delete;
    PScopedLock &operator=(const PScopedLock &) = delete;

    bool IsLocked() const { return m_locked; }

private:
    bool m_locked;
    PLock *m_lock;
};
