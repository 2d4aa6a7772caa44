#pragma once
// The one entry object of the OBD-II core. The application's worker thread creates exactly one,
// initialises it, registers its callbacks and is from then on its only caller. Every public
// operation runs under the facade's recursive lock and returns a core status code.
#include <cstdint>

#include "base/plock.h"
#include "obdii/obdiiinstance.h"

class ObdiiInternalAPI
{
public:
    ObdiiInternalAPI();
    virtual ~ObdiiInternalAPI();
    ObdiiInternalAPI(const ObdiiInternalAPI &) = delete;
    ObdiiInternalAPI &operator=(const ObdiiInternalAPI &) = delete;

    ObdiiInstance *GetInstance() { return &m_instance; }

    // --- Lifecycle, environment, databases, vehicle selection, connection, aux inputs,
    //     callbacks, vehicle information, trouble codes, raw messages, monitors, plug-ins
    //     (obdiiinternalapi.cpp) and the worker step (obdiiinternalapiworker.cpp) ---

    // --- end of lifecycle block ---

    // --- Parameter sets, descriptions, scans, validation, scripts, state data, logging
    //     (obdiiinternalapipids.cpp, obdiiinternalapilogging.cpp) and the built-in $FCxx
    //     parameters ---

    // --- end of parameter block ---

private:
    ObdiiInstance m_instance;
    PLock m_lock;
    uint32_t m_pingFailureCount = 0;
};
