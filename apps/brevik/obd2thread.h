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

class PArrayString;
struct ObdiiPidValue;
class ObdiiWorkerStartLogCaptureEvent;
class ObdiiWorkerPauseResumeLogCaptureEvent;
class ObdiiLoggingStatusEvent;

// Core callbacks, registered with the facade by id at worker start; they run on the worker
// thread inside a facade call.
int ObdiiCallbackGetStringSelection(const PString &message, const PString &caption,
                                    const PArrayString &choices);
void ObdiiCallbackLogging(uint32_t eventFlag, void *data);
void ObdiiCallbackMessageReceived(uint32_t byteCount, const uint8_t *bytes);
int ObdiiCallbackStatusText(const PString &text, double percent, void *scope);
// argument: the int32_t frame index for codes 2, 3 and 10, the unit text (PString) for code 12.
int ObdiiCallbackQueryValue(uint32_t code, const PString &name, const void *argument,
                            uint32_t &kind, int64_t &integer, double &number, PString &text);
int ObdiiCallbackSetPluginSetting(const PString &plugin, const PString &name,
                                  const PString &text, double number, int isText);
int ObdiiCallbackGetPluginSetting(const PString &plugin, const PString &name, PString &text,
                                  double *number, int isText);
int ObdiiCallbackConnectionStatus(uint32_t mask, uint32_t state);
int ObdiiCallbackProgress(double percent, void *scope);
int ObdiiCallbackGetLoggedPidValue(const PString &uniqueId, uint32_t frameIndex,
                                   ObdiiPidValue &value);
void ObdiiCallbackShowUserAlertMessage(const PString &title, const PString &message);
int ObdiiCallbackAskUserForChoice(const PString &title, const PString &message,
                                  const PArrayString &buttons);

// The answer a blocking prompt gives when nobody can answer it: no main window, the program is
// closing, or the main window went away while the prompt waited.
constexpr int kPromptDefaultAnswer = -1;
// Stores a prompt's answer (result may be null, as for the alert) and wakes the waiting
// callback: the GUI side of every prompt event ends here. An answer that comes after its prompt
// gave up is dropped.
void AnswerBlockingPrompt(wxMutex *mutex, wxCondition *condition, int *result, int value);
// The main window sets this before it waits for the worker to end, so that a prompt cannot hold
// the worker (and with it the close) for ever: waiting prompts and every later one answer the
// default at once. False again lets prompts wait for answers.
void SetBlockingPromptsReleased(bool released);

// Dashboard-engine callbacks and the other hooks; GUI thread. The returned text stays valid
// until the next call of either text callback.
const char16_t *DashboardCallbackCopyText(const char16_t *text);
const char16_t *DashboardCallbackGetValueText(const char16_t *uniqueId, int32_t kind,
                                              int32_t unitSystem);
double DashboardCallbackGetValue(const char16_t *uniqueId, int32_t kind, int32_t unitSystem);
void FleetDatabaseLogCallback(const char16_t *text);
int32_t PidPrivateDataCallback(int32_t action, const char16_t *first, const char16_t *second,
                               uint32_t unused1, uint32_t unused2);

// The unique ids selected in the open configuration's parameter selection: the list a running
// capture is re-scoped to. The configuration installs its source (null: none, an empty list).
PArrayString GetSelectedCapturePids();
void SetSelectedCapturePidsSource(PArrayString (*source)());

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

    // Worker thread. Start, stop and pause/resume hold the worker lock for their whole run;
    // results go to the main window as ObdiiLoggingStatusEvent.
    static void StartLogCapture(const ObdiiWorkerStartLogCaptureEvent &request);
    static void StopLogCapture();
    static void PauseResumeLogCapture(const ObdiiWorkerPauseResumeLogCaptureEvent &request);
    static void RefreshLogCapturePids();
    static void NotifyLoggingStatus(wxEvtHandler *mainFrame, const ObdiiLoggingStatusEvent &event);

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
