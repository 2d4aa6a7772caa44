#pragma once
// The capture state machine: it schedules the parameter requests of a data capture without ever
// blocking the worker thread. The worker calls Worker once per pass; each call runs the handler
// of the current state (one with the default environment): a request goes out in one pass, its
// reply is looked for in later passes, and the value is scaled and handed to the logging
// callback once it has arrived. Frames are scheduled here: one frame of every parameter first,
// then frames of priority 1, 2 and 3 by the environment's wait counts. The kinds decide how a
// request is sent and its reply found.
#include <cstdint>
#include <memory>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "obdii/obdiistatus.h"

class ObdiiClock;
class ObdiiInstance;
class ObdiiInterface;
class ObdiiPid;
class ObdiiPidObdii;

// States; any value above the last one is handled as unknown.
enum : uint32_t {
    kObdiiScanStateUnknown = 0,
    kObdiiScanStateStarting = 1,
    kObdiiScanStateStopping = 2,
    kObdiiScanStateStopped = 3,
    kObdiiScanStatePausing = 4,
    kObdiiScanStatePaused = 5,
    kObdiiScanStateResuming = 6,
    kObdiiScanStatePreScan = 7,
    kObdiiScanStatePostScan = 8,
    kObdiiScanStateScaling = 9,
    kObdiiScanStateNextPidOrFrame = 10,
};

// Scan-mode kinds, as capture requests carry them.
enum : uint32_t {
    kObdiiScanModeTypeBase = 0,
    kObdiiScanModeTypeSinglePid = 1,
    kObdiiScanModeTypeTerminal = 2,
};

class ObdiiScanMode
{
public:
    explicit ObdiiScanMode(ObdiiInstance *instance);
    virtual ~ObdiiScanMode();
    ObdiiScanMode(const ObdiiScanMode &) = delete;
    ObdiiScanMode &operator=(const ObdiiScanMode &) = delete;

    virtual uint32_t GetScanModeType();

    // Requested transitions; each ends with one Worker call and gives its result, or the refusal
    // (705 not stopped, 703 nothing to scan, 706 already stopped, 707 already paused, 708 not
    // paused).
    ObdiiStatus Start(const PArrayString &uniqueIds);
    ObdiiStatus Stop();
    ObdiiStatus Pause();
    ObdiiStatus Resume();
    // One step: the current state's handler, again while a handler asks for it and the worker
    // time-out (environment, 0 by default) has not passed. 107 without an interface.
    ObdiiStatus Worker();

    uint32_t GetState() const { return m_state; }
    uint32_t GetPreviousState() const { return m_previousState; }
    ObdiiInstance *GetInstance() const { return m_instance; }

    // Local time in milliseconds at which the capture started (program-wide clock).
    uint64_t GetStartTime() const { return m_startTime; }
    void SetStartTime(uint64_t startTime) { m_startTime = startTime; }

    ObdiiStatus SetState(uint32_t state);
    static PString GetStateName(uint32_t state);
    // Gives the old flag.
    bool SetRunAgain(bool runAgain);

    // The parameter being scanned, none between parameters.
    ObdiiPid *GetCurrentPid() const;
    // The parameters that passed the start checks, in request order, and their counters.
    uint32_t GetScanPidCount() const { return m_scanList.GetCount(); }
    ObdiiPid *GetScanPid(uint32_t index) const;
    uint32_t GetFailCount(uint32_t index) const;
    uint32_t GetSuccessCount(uint32_t index) const;
    bool IsBlacklisted(uint32_t index) const { return m_blacklist.Find(index); }
    // 0 before the first frame, then the priority of the running frame.
    uint32_t GetFramePriority() const { return m_framePriority; }

    // Sending a parameter's request and finding its reply; the base only reports that a kind
    // forgot to supply them: 13.
    virtual ObdiiStatus DefaultObdiiPidPreScan(ObdiiPidObdii *pid, uint32_t timeoutMs);
    virtual ObdiiStatus DefaultObdiiPidPostScan(ObdiiPidObdii *pid, uint32_t timeLeftMs);

protected:
    virtual ObdiiStatus StateUnknown();
    virtual ObdiiStatus StateStarting();
    virtual ObdiiStatus StateStopping();
    virtual ObdiiStatus StateStopped();
    virtual ObdiiStatus StatePausing();
    virtual ObdiiStatus StatePaused();
    virtual ObdiiStatus StateResuming();
    virtual ObdiiStatus StatePreScan(uint32_t remainingMs);
    virtual ObdiiStatus StatePostScan(uint32_t remainingMs);
    virtual ObdiiStatus StateScaling();
    virtual ObdiiStatus StateNextPidOrFrame();
    // Report the frame's start and end through the logging callback, with its priority.
    virtual void OnFrameStart(uint32_t priority);
    virtual void OnFrameEnd(uint32_t priority);

    // The instance's interface, none while disconnected.
    ObdiiInterface *GetInterface() const;
    // The time source of the response time-out: the interface's clock.
    ObdiiClock *GetClock() const;

private:
    ObdiiStatus RunState(uint32_t remainingMs);
    ObdiiStatus PreparePidList();
    void SortFrame(PArrayUint32 &frame);
    // The warning line naming every requested parameter the vehicle does not support.
    void TraceUnsupported(const PArrayString &unsupported);
    void ClearLists();
    void CloseOpenFrame();
    uint32_t ChooseFramePriority() const;
    const PArrayUint32 &BuildNextFrame();
    ObdiiStatus PostScanFailed(ObdiiStatus result);
    int32_t GetEnvironmentInteger(uint32_t index, int32_t fallback) const;
    double GetEnvironmentDouble(uint32_t index, double fallback) const;

    ObdiiInstance *m_instance;
    uint32_t m_state;
    uint32_t m_previousState;
    bool m_runAgain = true;
    PArrayString m_requestedIds;
    // Not owned: the parameters belong to the instance's parameter list. Every array below
    // holds indices into it.
    PArray<ObdiiPid *> m_scanList;
    PArrayUint32 m_allFrame;
    PArrayUint32 m_priorityFrames[3];
    PArrayUint32 m_blacklist;
    PArrayUint32 m_failCounts;
    PArrayUint32 m_successCounts;
    int32_t m_currentIndex = -1;
    uint32_t m_framePriority = 0;
    PArrayUint32 m_frameQueue;
    // Clock milliseconds at which the current parameter's request went out.
    int64_t m_pidStartMs = 0;
    bool m_pidTimerRunning = false;
    bool m_allFrameNext = false;
    uint32_t m_priority1FrameCount = 0;
    uint32_t m_priority2FrameCount = 0;
    bool m_frameOpen = false;
    uint64_t m_startTime = 0;
};

// Kind 1 gives the single-parameter capture, kind 2 the terminal; any other kind none.
std::unique_ptr<ObdiiScanMode> CreateObdiiScanMode(ObdiiInstance *instance, uint32_t kind);
