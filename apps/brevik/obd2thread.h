#pragma once
// The OBD-II worker thread: the only thread that calls the core facade once the program runs.
// The GUI thread posts request events into its queue and reads or writes small pieces of worker
// state through the functions below; queue and state are process-wide and guarded by one
// recursive lock, the worker lock.
#include <cstdint>

#include <wx/thread.h>

#include "base/pstring.h"

class ObdiiInternalAPI;

// --- Worker state, request queue and start-up (obd2thread.cpp) ---

// --- end of worker state block ---

// --- Port names, protocol names and value texts (obd2threadnames.cpp) ---

// --- end of names block ---

// --- Core and dashboard callbacks (obd2threadcallbacks.cpp) ---

// --- end of callbacks block ---

class Obd2Thread : public wxThread
{
public:
    Obd2Thread();
    ~Obd2Thread() override;

protected:
    ExitCode Entry() override;

public:
    // --- Capture request handlers (obd2threadcapture.cpp) ---

    // --- end of capture block ---

    // --- Request loop, dispatch, shared helpers and connection handlers (obd2threadloop.cpp,
    //     obd2threadconnection.cpp) ---

    // --- end of loop block ---

    // --- Vehicle-identification handlers (obd2threadvehicle.cpp) ---

    // --- end of vehicle block ---

    // --- Parameter handlers (obd2threadpids.cpp) ---

    // --- end of parameter block ---

    // --- Diagnostics, script and plug-in handlers (obd2threaddiagnostics.cpp) ---

    // --- end of diagnostics block ---
};
