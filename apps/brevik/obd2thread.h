#pragma once
// The OBD-II worker thread: the only thread that calls the core facade once the program runs.
// The GUI thread posts request events into its queue and reads or writes small pieces of worker
// state through the functions below; queue and state are process-wide and guarded by one
// recursive lock, the worker lock.
#include <cstdint>
#include <memory>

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

    // Serves queued requests in order until the stop request, giving the core its periodic step
    // whenever the queue is empty; closes a connection still open at the end.
    void RunRequestLoop();
    // The oldest queued request, now owned by the caller, or null when the queue is empty.
    static std::unique_ptr<class wxEvent> PopRequest();
    // Sleeps 1 ms when set; otherwise only gives up the rest of the time slice.
    static void Sleep(bool sleepOneMs);
    // The translated text of a core status code; handlers end their failure lines with it.
    static PString GetErrorText(uint32_t code);
    // Asks the main window to show an error box; nothing without a main window.
    static void PostErrorMessage(const PString &message, const PString &title);

    // Opens the four reference databases from the shipped-data folder (see SetDatabaseFolder)
    // with the reference-database pass phrase.
    void LoadObdiiDatabases();
    // Where the reference databases are read from; empty (the default) means the shipped-data
    // folder beside the executable or in its installation's share folder.
    static void SetDatabaseFolder(const PString &folder);
    // The settings store the connection handlers read (not owned; the application's settings,
    // or a test's). Without one the settings' defaults apply.
    static void SetSettings(class GlobalSettings *settings);
    // Copies the connection settings into the core's environment before every open.
    void ApplyObdiiSettings();
    void OpenObdiiConnectionWorker(const class ObdiiWorkerOpenConnectionEvent &request);
    // Stops a running capture, closes the connection, saves the level-2 PID state and posts
    // the disconnection.
    void CloseConnection();

    // --- end of loop block ---

    // --- Vehicle-identification handlers (obd2threadvehicle.cpp) ---

    // Reads the VIN and posts it (empty after a failure).
    void ReadVin();
    // Selects the vehicle in the core and rebuilds its whole parameter list.
    void LoadPidSet(const class ObdiiWorkerLoadPidSetEvent &request);
    bool LoadAuxInputPids();
    bool LoadSpecialPids();
    bool LoadCalcPids();
    // Detects the vehicle's modules into the request's module document and posts it.
    void DetectVehicleInfo(const class ObdiiWorkerDetectVehicleInfoEvent &request);

    // --- end of vehicle block ---

    // --- Parameter handlers (obd2threadpids.cpp) ---

    // --- end of parameter block ---

    // --- Diagnostics, script and plug-in handlers (obd2threaddiagnostics.cpp) ---

    // --- end of diagnostics block ---
};
