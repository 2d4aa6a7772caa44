#pragma once
// Gives each thread its own instance of some object. Subclasses make and free the objects; the
// owner calls DestroyAll before destroying the store (the store itself never frees them).
#include "base/core/parray.h"
#include "base/core/plock.h"

class PThreadData {
public:
    PThreadData() = default;
    // Waits until no other thread is inside the store, then frees the bookkeeping and the lock.
    virtual ~PThreadData();
    PThreadData(const PThreadData &) = delete;
    PThreadData &operator=(const PThreadData &) = delete;

    // The calling thread's object, made with CreateObject on the thread's first call.
    void *Get();
    // Hands every object to DestroyObject and forgets them all.
    void DestroyAll();

protected:
    virtual void *CreateObject() = 0;
    virtual void DestroyObject(void *object) = 0;

private:
    PLock m_lock;
    PArrayPointer m_objects;   // entry i belongs to thread m_threadIds[i]
    PArrayUint32 m_threadIds;
};
