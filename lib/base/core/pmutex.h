#pragma once
// A recursive, thread-affine lock with time-outs, used through free functions over a heap record.
// Most objects do not use these directly but own a PLock and hold it with a PScopedLock.
#include <cstdint>

struct PMutex;

// Wait without limit.
constexpr uint32_t PMUTEX_INFINITE = 0xFFFFFFFFu;

// Results of the lock functions.
constexpr int32_t PMUTEX_OK = 0;      // locked, or released
constexpr int32_t PMUTEX_BUSY = 3;    // held by another thread, or the time-out passed
constexpr int32_t PMUTEX_FAILED = 5;  // the wait failed

// Results of the record-level wait, PMutexWait.
constexpr uint32_t PMUTEX_WAIT_OBJECT = 0;
constexpr uint32_t PMUTEX_WAIT_TIMEOUT = 258;
constexpr uint32_t PMUTEX_WAIT_FAILED = 0xFFFFFFFFu;

// The calling thread's id (never 0), as the lock records its owner.
uint32_t PGetCurrentThreadId();

// Record level: allocation, set-up and the acquire/release core.
PMutex *PMutexAlloc();
void PMutexFree(PMutex *lock);
void PMutexInit(PMutex *lock, int32_t option);
void PMutexCloseHandle(PMutex *lock);
uint32_t PMutexWait(PMutex *lock, uint32_t timeoutMs);
void PMutexRelease(PMutex *lock);

// Creates a ready lock; option is stored and not otherwise used (callers give 1).
PMutex *PMutexCreate(int32_t option);
// Frees a lock that nobody holds or waits for; null is ignored.
void PMutexDestroy(PMutex *lock);

// 0 once locked (waits without limit), 5 when the wait failed.
int32_t PMutexLock(PMutex *lock);
// 0 when the lock was free or already held by this thread, 3 when another thread holds it.
int32_t PMutexTryLock(PMutex *lock);
// 0 locked, 3 when timeoutMs passed first, 5 when the wait failed. PMUTEX_INFINITE waits without limit.
int32_t PMutexLockTimeout(PMutex *lock, uint32_t timeoutMs);
// Releases one level of the calling thread's ownership: 0; 5 when this thread does not hold it.
int32_t PMutexUnlock(PMutex *lock);
