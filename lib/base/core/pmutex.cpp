#include "base/core/pmutex.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <new>

#include <unistd.h>

// The record guards its owner and recursion fields with a plain mutex and wakes waiters with a
// condition variable. A waiter that gives up (time-out or try-lock) leaves nothing behind, so
// the lock returns to its free state whatever the history of refused attempts.
struct PMutex {
    std::mutex guard;
    std::condition_variable released;
    uint32_t ownerThread = 0;
    int32_t recursion = 0;
    int32_t creationOption = 0;
};

uint32_t PGetCurrentThreadId()
{
    thread_local const uint32_t id = static_cast<uint32_t>(gettid());
    return id;
}

PMutex *PMutexAlloc()
{
    return new (std::nothrow) PMutex;
}

void PMutexFree(PMutex *lock)
{
    delete lock;
}

void PMutexInit(PMutex *lock, int32_t option)
{
    if (!lock)
        return;
    lock->ownerThread = 0;
    lock->recursion = 0;
    lock->creationOption = option;
}

void PMutexCloseHandle(PMutex *)
{
    // The wake-up channel is part of the record and goes with PMutexFree.
}

uint32_t PMutexWait(PMutex *lock, uint32_t timeoutMs)
{
    if (!lock)
        return PMUTEX_WAIT_FAILED;
    const uint32_t self = PGetCurrentThreadId();
    std::unique_lock<std::mutex> hold(lock->guard);
    if (lock->ownerThread == self) {
        ++lock->recursion;
        return PMUTEX_WAIT_OBJECT;
    }
    auto isFree = [lock] { return lock->ownerThread == 0; };
    if (timeoutMs == PMUTEX_INFINITE) {
        lock->released.wait(hold, isFree);
    } else if (!isFree()) {
        // Steady clock: a change of the wall clock neither shortens nor stretches the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!lock->released.wait_until(hold, deadline, isFree))
            return PMUTEX_WAIT_TIMEOUT;
    }
    lock->ownerThread = self;
    lock->recursion = 1;
    return PMUTEX_WAIT_OBJECT;
}

void PMutexRelease(PMutex *lock)
{
    if (!lock)
        return;
    std::unique_lock<std::mutex> hold(lock->guard);
    if (lock->ownerThread != PGetCurrentThreadId())
        return;
    if (--lock->recursion > 0)
        return;
    lock->recursion = 0;
    lock->ownerThread = 0;
    hold.unlock();
    lock->released.notify_one();
}

PMutex *PMutexCreate(int32_t option)
{
    PMutex *lock = PMutexAlloc();
    if (!lock)
        std::terminate(); // out of memory: nothing sensible can follow
    PMutexInit(lock, option);
    return lock;
}

void PMutexDestroy(PMutex *lock)
{
    if (!lock)
        return;
    PMutexCloseHandle(lock);
    PMutexFree(lock);
}

static int32_t MapWaitResult(uint32_t result)
{
    if (result == PMUTEX_WAIT_OBJECT)
        return PMUTEX_OK;
    if (result == PMUTEX_WAIT_TIMEOUT)
        return PMUTEX_BUSY;
    return PMUTEX_FAILED;
}

int32_t PMutexLock(PMutex *lock)
{
    return MapWaitResult(PMutexWait(lock, PMUTEX_INFINITE));
}

int32_t PMutexTryLock(PMutex *lock)
{
    return MapWaitResult(PMutexWait(lock, 0));
}

int32_t PMutexLockTimeout(PMutex *lock, uint32_t timeoutMs)
{
    return MapWaitResult(PMutexWait(lock, timeoutMs));
}

int32_t PMutexUnlock(PMutex *lock)
{
    if (!lock)
        return PMUTEX_FAILED;
    {
        std::lock_guard<std::mutex> hold(lock->guard);
        if (lock->ownerThread != PGetCurrentThreadId())
            return PMUTEX_FAILED;
    }
    PMutexRelease(lock);
    return PMUTEX_OK;
}
