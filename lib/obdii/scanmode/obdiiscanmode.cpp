/*
 * Runs a logging capture as a state machine. Start, Stop, Pause and Resume set a state and call
 * Worker, which runs state handlers through RunState until none asks for another round or the time
 * budget is used up. While scanning, the states go from NextPidOrFrame to PreScan, PostScan,
 * Scaling and back, with m_currentIndex naming the parameter in work. Frames, fail counts, success
 * counts and the blacklist all refer to parameters by their position in m_scanList, so these lists
 * must be built and cleared together. Values and frame boundaries leave through the instance's
 * Logging callback.
 */
#include "obdii/scanmode/obdiiscanmode.h"

#include <algorithm>

#include "base/core/pclock.h"
#include "obdii/interfaces/obdiiinterface.h"
#include "obdii/obdiicallbacks.h"
#include "obdii/obdiiclock.h"
#include "obdii/obdiienvironment.h"
#include "obdii/obdiiinstance.h"
#include "obdii/obdiitrace.h"
#include "obdii/pids/obdiipid.h"
#include "obdii/pids/obdiipidlist.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/scanmode/obdiiscanmodeobdiiterminal.h"
#include "obdii/scanmode/obdiiscanmodesinglepid.h"

namespace {

// How many priority 1 frames pass before a priority 2 frame is due; the next constant counts
// priority 2 frames before a priority 3 frame. With 10 and 5, a priority 3 frame follows 50 frames
// of priority 1 and 5 of priority 2.
constexpr double kDefaultPriority2WaitCount = 10.0;
constexpr double kDefaultPriority3WaitCount = 5.0;
constexpr int32_t kDefaultRetryCount = 3;

// Indexed by the state value itself, so the order must follow the state constants. GetStateName
// prints a value past the end as a number.
const char16_t *const kStateNames[] = {
    u"ScanModeState_Unknown",  u"ScanModeState_Starting",       u"ScanModeState_Stopping",
    u"ScanModeState_Stopped",  u"ScanModeState_Pausing",        u"ScanModeState_Paused",
    u"ScanModeState_Resuming", u"ScanModeState_PreScan",        u"ScanModeState_PostScan",
    u"ScanModeState_Scaling",  u"ScanModeState_NextPidOrFrame",
};

constexpr uint32_t kStateCount = sizeof(kStateNames) / sizeof(kStateNames[0]);

} // namespace

// Gives null for a kind it does not know, so the caller must test the result.
std::unique_ptr<ObdiiScanMode> CreateObdiiScanMode(ObdiiInstance *instance, uint32_t kind)
{
    switch (kind) {
    case kObdiiScanModeTypeSinglePid:
        return std::make_unique<ObdiiScanModeSinglePid>(instance);
    case kObdiiScanModeTypeTerminal:
        return std::make_unique<ObdiiScanModeObdiiTerminal>(instance);
    default:
        return nullptr;
    }
}

ObdiiScanMode::ObdiiScanMode(ObdiiInstance *instance)
    : m_instance(instance), m_state(kObdiiScanStateStopped), m_previousState(kObdiiScanStateStopped)
{
}

ObdiiScanMode::~ObdiiScanMode() = default;

uint32_t ObdiiScanMode::GetScanModeType()
{
    return kObdiiScanModeTypeBase;
}

ObdiiInterface *ObdiiScanMode::GetInterface() const
{
    return m_instance ? m_instance->GetInterface() : nullptr;
}

ObdiiClock *ObdiiScanMode::GetClock() const
{
    ObdiiInterface *interface = GetInterface();
    return interface ? interface->GetClock() : ObdiiClock::GetDefault();
}

// The value starts as the fallback and the result of GetInteger is not looked at, so this relies
// on that call leaving the value alone when it has no setting. GetEnvironmentDouble works the same
// way.
int32_t ObdiiScanMode::GetEnvironmentInteger(uint32_t index, int32_t fallback) const
{
    int32_t value = fallback;
    if (m_instance)
        m_instance->GetEnvironment()->GetInteger(index, value);
    return value;
}

double ObdiiScanMode::GetEnvironmentDouble(uint32_t index, double fallback) const
{
    double value = fallback;
    if (m_instance)
        m_instance->GetEnvironment()->GetDouble(index, value);
    return value;
}

// Changes the state fields but runs nothing; the handler of the new state runs at the next
// RunState.
ObdiiStatus ObdiiScanMode::SetState(uint32_t state)
{
    m_previousState = m_state;
    m_state = state;
    if (IsObdiiVerbosePrintEnabled())
        ObdiiVerbosePrint(u"State set to %s.", GetStateName(state).c_str());
    return kStatusSuccess;
}

PString ObdiiScanMode::GetStateName(uint32_t state)
{
    if (state < kStateCount)
        return PString(kStateNames[state]);
    return PString::Format(u"Unknown State: %d", static_cast<int>(state));
}

// Gives the old flag back, which lets Worker read and clear a handler's request in one step.
bool ObdiiScanMode::SetRunAgain(bool runAgain)
{
    bool old = m_runAgain;
    m_runAgain = runAgain;
    return old;
}

// Null while m_currentIndex is -1, as it is after starting, after stopping and after a frame with
// nothing to scan.
ObdiiPid *ObdiiScanMode::GetCurrentPid() const
{
    if (m_currentIndex < 0 || static_cast<uint32_t>(m_currentIndex) >= m_scanList.GetCount())
        return nullptr;
    return m_scanList[static_cast<uint32_t>(m_currentIndex)];
}

ObdiiPid *ObdiiScanMode::GetScanPid(uint32_t index) const
{
    return index < m_scanList.GetCount() ? m_scanList[index] : nullptr;
}

uint32_t ObdiiScanMode::GetFailCount(uint32_t index) const
{
    return index < m_failCounts.GetCount() ? m_failCounts[index] : 0;
}

uint32_t ObdiiScanMode::GetSuccessCount(uint32_t index) const
{
    return index < m_successCounts.GetCount() ? m_successCounts[index] : 0;
}

ObdiiStatus ObdiiScanMode::Start(const PArrayString &uniqueIds)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"OBD-II data logging started.");
    if (m_state != kObdiiScanStateStopped) {
        ObdiiTracePrint(kObdiiTraceInfo, u"Cannot start data logging, it is already going!");
        return kStatusLoggingNotStopped;
    }
    // The terminal mode scans no parameter list, so it starts without ids and skips the
    // preparation.
    if (GetScanModeType() != kObdiiScanModeTypeTerminal) {
        if (uniqueIds.IsEmpty()) {
            ObdiiTracePrint(kObdiiTraceInfo, u"Cannot start data logging, PID list is empty.");
            return kStatusPidListEmpty;
        }
        if (GetObdiiTraceLevel() > 2) {
            ObdiiTracePrint(kObdiiTraceInfo, u"Dumping PID list:");
            for (uint32_t i = 0; i < uniqueIds.GetCount(); ++i)
                ObdiiTracePrint(kObdiiTraceInfo, u"%s", uniqueIds.GetAt(i)->c_str());
        }
        m_requestedIds = uniqueIds;
        PreparePidList();
        // The request can be non-empty and still leave nothing to scan, when each id is unknown or
        // unsupported.
        if (m_scanList.IsEmpty()) {
            ObdiiTracePrint(kObdiiTraceInfo,
                            u"Cannot start data logging, PID list is empty (after sorting).");
            return kStatusPidListEmpty;
        }
    }
    // Comes after all the refusals, so a refused start leaves the state at Stopped and Start can
    // be called again.
    SetState(kObdiiScanStateStarting);
    return Worker();
}

ObdiiStatus ObdiiScanMode::Stop()
{
    if (m_state == kObdiiScanStateStopping || m_state == kObdiiScanStateStopped)
        return kStatusLoggingAlreadyStopped;
    SetState(kObdiiScanStateStopping);
    ObdiiStatus status = Worker();
    // Without an interface the stopping handler could not run; the capture ends all the same
    // (its owner deletes it now), so its last frame must still be closed.
    CloseOpenFrame();
    return status;
}

ObdiiStatus ObdiiScanMode::Pause()
{
    if (m_state == kObdiiScanStatePausing || m_state == kObdiiScanStatePaused)
        return kStatusLoggingAlreadyPaused;
    SetState(kObdiiScanStatePausing);
    return Worker();
}

ObdiiStatus ObdiiScanMode::Resume()
{
    // Pausing is accepted as well as Paused: without an interface Worker returns before the
    // handler that would complete the pause.
    if (m_state != kObdiiScanStatePausing && m_state != kObdiiScanStatePaused)
        return kStatusLoggingNotPaused;
    SetState(kObdiiScanStateResuming);
    return Worker();
}

// Clears everything that is tied to positions in m_scanList. The frame queue holds such positions
// too; StateStarting and StateStopping empty it themselves.
void ObdiiScanMode::ClearLists()
{
    m_scanList.RemoveAll();
    m_allFrame.RemoveAll();
    for (PArrayUint32 &frame : m_priorityFrames)
        frame.RemoveAll();
    m_blacklist.RemoveAll();
    m_failCounts.RemoveAll();
    m_successCounts.RemoveAll();
}

// Rebuilds the scan list from the requested ids, leaving out unknown ones and, unless validation
// is switched off, unsupported ones. It gives success even when nothing is left, so Start tests
// the list afterwards.
ObdiiStatus ObdiiScanMode::PreparePidList()
{
    bool withoutValidation = GetEnvironmentInteger(kObdiiEnvLoggingWithoutValidation, 0) != 0;
    ClearLists();
    ObdiiPidList *pids = m_instance ? m_instance->GetPidList() : nullptr;
    PArrayString unsupported;
    for (uint32_t i = 0; pids && i < m_requestedIds.GetCount(); ++i) {
        const PString &uniqueId = *m_requestedIds.GetAt(i);
        int32_t found = pids->FindIndexByUniqueId(uniqueId);
        if (found < 0) {
            ObdiiTracePrint(kObdiiTraceError, ObdiiTranslateString(u"Invalid parameter: %s!"),
                            uniqueId.c_str());
            continue;
        }
        ObdiiPid *pid = pids->GetPid(static_cast<uint32_t>(found));
        if (!withoutValidation && !pid->IsSupported()) {
            unsupported.Add(uniqueId);
            continue;
        }
        m_scanList.Add(pid);
        // The position in the scan list, not in the request: if the first of three ids is unknown,
        // the other two get 0 and 1. The two counters added below keep the same positions.
        const uint32_t index = m_scanList.GetCount() - 1;
        m_allFrame.Add(index);
        m_failCounts.Add(0);
        m_successCounts.Add(0);
        uint32_t priority = pid->GetPriority();
        // Slot priority - 1 holds the frame. Any priority other than 2 or 3 lands in the first
        // slot, so a priority of 0 or 7 is scanned like 1.
        if (priority == 2 || priority == 3)
            m_priorityFrames[priority - 1].Add(index);
        else
            m_priorityFrames[0].Add(index);
        // A failed compilation is only traced; the parameter stays in the scan list and its
        // frames.
        if (pid->CompileScripts() != kStatusSuccess) {
            ObdiiTracePrint(kObdiiTraceError,
                            ObdiiTranslateString(u"%s: Failed to compile PID scripts!"),
                            uniqueId.c_str());
        }
    }
    TraceUnsupported(unsupported);
    SortFrame(m_allFrame);
    for (PArrayUint32 &frame : m_priorityFrames)
        SortFrame(frame);
    return kStatusSuccess;
}

void ObdiiScanMode::TraceUnsupported(const PArrayString &unsupported)
{
    // One line for all of them: a configuration made for another vehicle names many.
    const uint32_t count = unsupported.GetCount();
    if (count == 0)
        return;
    PString names;
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            names += u", ";
        names += *unsupported.GetAt(i);
    }
    ObdiiTracePrint(kObdiiTraceError,
                    ObdiiTranslateString(count == 1
                                             ? u"Warning: Not scanning unsupported parameter: %s"
                                             : u"Warning: Not scanning unsupported parameters: %s"),
                    names.c_str());
}

// Sorts the positions a frame holds, not m_scanList, so the counters still match their parameters.
// If positions 0, 1 and 2 have the numbers 12, 5 and 12, the frame becomes 1, 0, 2.
void ObdiiScanMode::SortFrame(PArrayUint32 &frame)
{
    // By PID number as unsigned values, so parameters without one (all bits set) come last;
    // parameters with the same number keep their request order.
    uint32_t *begin = frame.GetData();
    if (!begin)
        return;
    std::stable_sort(begin, begin + frame.GetCount(), [this](uint32_t a, uint32_t b) {
        return m_scanList[a]->GetParameterId() < m_scanList[b]->GetParameterId();
    });
}

// Gives the status of the last handler it ran. A failure does not end the loop by itself: if the
// handler asked for another round, the next status replaces the failed one.
ObdiiStatus ObdiiScanMode::Worker()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::Worker()");
    if (!GetInterface()) {
        ObdiiVerbosePrint(u"ObdiiScanMode::Worker() GetObdiiLink() returned NULL!!!");
        ObdiiVerbosePrint(
            u"ObdiiScanMode::Worker() We must be reconnecting, or the reconnection failed!!!");
        return kStatusInterfaceNotConnected;
    }
    // A negative budget read as unsigned would hand the exchange steps a wait of weeks.
    int32_t budget = GetEnvironmentInteger(kObdiiEnvWorkerTimeout, 0);
    const int64_t timeout = budget > 0 ? budget : 0;
    const int64_t start = GetClock()->NowMs();
    ObdiiStatus status = kStatusSuccess;
    for (;;) {
        int64_t elapsed = GetClock()->NowMs() - start;
        // What is left of the budget for this handler: with a budget of 50 ms and 20 ms gone, it
        // gets 30.
        uint32_t remaining = elapsed < timeout ? static_cast<uint32_t>(timeout - elapsed) : 0;
        // Runs before the budget is tested, so even a budget of 0 executes one handler. Stop,
        // Pause and Resume need this for their change of state to take effect.
        status = RunState(remaining);
        // Cleared after every round, so each handler must ask afresh to be followed by another.
        bool again = SetRunAgain(false);
        if (!again)
            break;
        if (GetClock()->NowMs() - start >= timeout)
            break;
    }
    return status;
}

ObdiiStatus ObdiiScanMode::RunState(uint32_t remainingMs)
{
    switch (m_state) {
    case kObdiiScanStateStarting:
        return StateStarting();
    case kObdiiScanStateStopping:
        return StateStopping();
    case kObdiiScanStateStopped:
        return StateStopped();
    case kObdiiScanStatePausing:
        return StatePausing();
    case kObdiiScanStatePaused:
        return StatePaused();
    case kObdiiScanStateResuming:
        return StateResuming();
    case kObdiiScanStatePreScan:
        return StatePreScan(remainingMs);
    case kObdiiScanStatePostScan:
        return StatePostScan(remainingMs);
    case kObdiiScanStateScaling:
        return StateScaling();
    case kObdiiScanStateNextPidOrFrame:
        return StateNextPidOrFrame();
    default:
        return StateUnknown();
    }
}

ObdiiStatus ObdiiScanMode::StateUnknown()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StateUnknown()");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiScanMode::StateStarting()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StateStarting()");
    m_currentIndex = -1;
    // Priority 0 matches no case in StateNextPidOrFrame, so the first pass there counts no
    // finished frame.
    m_framePriority = 0;
    m_frameQueue.RemoveAll();
    // Makes the first frame cover all parameters, whatever their priority.
    m_allFrameNext = true;
    m_priority1FrameCount = 0;
    m_priority2FrameCount = 0;
    m_frameOpen = false;
    int64_t now = GetLocalTimeMs();
    // A negative time would turn into a huge unsigned number, so it becomes 0.
    m_startTime = now > 0 ? static_cast<uint64_t>(now) : 0;
    SetState(kObdiiScanStateNextPidOrFrame);
    return kStatusSuccess;
}

void ObdiiScanMode::CloseOpenFrame()
{
    if (!m_frameOpen)
        return;
    // Cleared before the report, so when Stop calls this again after StateStopping, the frame's
    // end is not reported twice.
    m_frameOpen = false;
    OnFrameEnd(m_framePriority);
}

ObdiiStatus ObdiiScanMode::StateStopping()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StateStopping()");
    // The log must not be left with a frame that started and never ended.
    CloseOpenFrame();
    SetState(kObdiiScanStateStopped);
    ClearLists();
    m_currentIndex = -1;
    m_frameQueue.RemoveAll();
    m_pidTimerRunning = false;
    return kStatusSuccess;
}

ObdiiStatus ObdiiScanMode::StateStopped()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StateStopped()");
    return kStatusSuccess;
}

ObdiiStatus ObdiiScanMode::StatePausing()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StatePausing()");
    SetState(kObdiiScanStatePaused);
    return kStatusSuccess;
}

ObdiiStatus ObdiiScanMode::StatePaused()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StatePaused()");
    return kStatusSuccess;
}

ObdiiStatus ObdiiScanMode::StateResuming()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StateResuming()");
    // The frame queue is kept, so the interrupted frame goes on with its next parameter. The one
    // in work at the pause has already left the queue and is not repeated in this frame.
    SetState(kObdiiScanStateNextPidOrFrame);
    return kStatusSuccess;
}

uint32_t ObdiiScanMode::ChooseFramePriority() const
{
    double wait2 =
        GetEnvironmentDouble(kObdiiEnvPriority2FrameWaitCount, kDefaultPriority2WaitCount);
    double wait3 =
        GetEnvironmentDouble(kObdiiEnvPriority3FrameWaitCount, kDefaultPriority3WaitCount);
    // Priority 3 is tested first, because both counts can be due at once and the rarer frame would
    // otherwise have to wait.
    if (static_cast<double>(m_priority2FrameCount) >= wait3)
        return 3;
    if (static_cast<double>(m_priority1FrameCount) >= wait2)
        return 2;
    return 1;
}

const PArrayUint32 &ObdiiScanMode::BuildNextFrame()
{
    if (m_allFrameNext) {
        m_allFrameNext = false;
        ObdiiVerbosePrint(u"Scanning a frame with all parameters.\n");
        return m_allFrame;
    }
    // The counters have not changed since StateNextPidOrFrame made its own choice, so this gives
    // the same priority as the one reported at the frame's start. The frame with all parameters is
    // reported and counted under that priority too, which is 1 with the default wait counts.
    uint32_t priority = ChooseFramePriority();
    switch (priority) {
    case 3:
        ObdiiVerbosePrint(u"Scanning a priority 3 frame.\n");
        break;
    case 2:
        ObdiiVerbosePrint(u"Scanning a priority 2 frame.\n");
        break;
    default:
        ObdiiVerbosePrint(u"Scanning a priority 1 frame.\n");
        break;
    }
    return m_priorityFrames[priority - 1];
}

// Takes the next parameter from the running frame or, when the queue is empty, closes that frame
// and opens the next. Only the first case asks for another round, so beginning a new frame ends
// the current Worker call and PreScan runs in the next one.
ObdiiStatus ObdiiScanMode::StateNextPidOrFrame()
{
    ObdiiVerbosePrint(u"ObdiiScanMode::StateNextPidOrFrame()");
    if (!m_frameQueue.IsEmpty()) {
        SetRunAgain(true);
    } else {
        // Must come before m_framePriority changes, since the end is reported with the priority of
        // the frame that just finished.
        CloseOpenFrame();
        // Counts the finished frame. A priority 2 frame restarts the count of priority 1 frames,
        // and a priority 3 frame restarts the count of priority 2 frames. A frame without
        // parameters passes through here as well, so an unused priority cannot block the rotation.
        switch (m_framePriority) {
        case 1:
            ++m_priority1FrameCount;
            break;
        case 2:
            m_priority1FrameCount = 0;
            ++m_priority2FrameCount;
            break;
        case 3:
            m_priority2FrameCount = 0;
            break;
        default:
            break;
        }
        m_framePriority = ChooseFramePriority();
        m_frameQueue = BuildNextFrame();
        if (!m_frameQueue.IsEmpty()) {
            OnFrameStart(m_framePriority);
            m_frameOpen = true;
        }
    }
    while (!m_frameQueue.IsEmpty() && m_blacklist.Find(m_frameQueue[0]))
        m_frameQueue.RemoveHead();
    // Nothing is left to scan, because the frame is empty or its remaining parameters are
    // blacklisted. The state stays here, and the next run closes the frame if one is open and
    // chooses another.
    if (m_frameQueue.IsEmpty()) {
        m_currentIndex = -1;
        SetState(kObdiiScanStateNextPidOrFrame);
        return kStatusSuccess;
    }
    m_currentIndex = static_cast<int32_t>(m_frameQueue[0]);
    m_frameQueue.RemoveHead();
    SetState(kObdiiScanStatePreScan);
    return kStatusSuccess;
}

ObdiiStatus ObdiiScanMode::StatePreScan(uint32_t remainingMs)
{
    ObdiiPid *pid = GetCurrentPid();
    if (!pid) {
        SetState(kObdiiScanStateNextPidOrFrame);
        SetRunAgain(true);
        return kStatusSuccess;
    }
    const char16_t *id = pid->GetUniqueId().c_str();
    ObdiiVerbosePrint(u"ObdiiScanMode::StatePreScan(): %s", id);
    ObdiiVerbosePrint(u"Current PID is %s.", id);
    ObdiiStatus status = pid->PreScan(remainingMs);
    // A failed PreScan moves on to the next parameter without raising the fail count; failures are
    // counted in PostScanFailed alone.
    if (status != kStatusSuccess) {
        ObdiiVerbosePrint(u"%s: PreScan failed.", id);
        SetState(kObdiiScanStateNextPidOrFrame);
    } else {
        ObdiiVerbosePrint(u"%s: PreScan successful.", id);
        // The response time is measured from the end of PreScan, so the time spent there does not
        // count against it.
        m_pidStartMs = GetClock()->NowMs();
        m_pidTimerRunning = true;
        SetState(kObdiiScanStatePostScan);
    }
    SetRunAgain(true);
    return status;
}

ObdiiStatus ObdiiScanMode::StatePostScan(uint32_t remainingMs)
{
    ObdiiPid *pid = GetCurrentPid();
    if (!pid) {
        SetState(kObdiiScanStateNextPidOrFrame);
        SetRunAgain(true);
        return kStatusSuccess;
    }
    const char16_t *id = pid->GetUniqueId().c_str();
    ObdiiVerbosePrint(u"ObdiiScanMode::StatePostScan(): %s", id);
    int32_t responseTimeout =
        GetEnvironmentInteger(kObdiiEnvResponseTimeout, kObdiiDefaultResponseTimeoutMs);
    ObdiiStatus status = pid->PostScan(remainingMs);
    // While the answer is incomplete, the state stays at PostScan and no further round is asked
    // for, so Worker returns this status and its next call continues with the same parameter. The
    // limit itself still counts as in time: with 200 ms, an elapsed 200 waits on and 201 fails as
    // a timeout.
    if (status == kStatusMoreProcessingRequired) {
        int64_t elapsed = m_pidTimerRunning ? GetClock()->NowMs() - m_pidStartMs : 0;
        if (elapsed <= static_cast<int64_t>(responseTimeout)) {
            ObdiiVerbosePrint(u"%s: PostScan needs more processing.", id);
            return kStatusMoreProcessingRequired;
        }
        ObdiiVerbosePrint(u"%s: PostScan has timed out.", id);
        m_pidTimerRunning = false;
        return PostScanFailed(kStatusTimeout);
    }
    m_pidTimerRunning = false;
    if (status != kStatusSuccess) {
        ObdiiVerbosePrint(u"%s: PostScan failed.", id);
        return PostScanFailed(status);
    }
    ObdiiVerbosePrint(u"%s: PostScan successful.", id);
    uint32_t index = static_cast<uint32_t>(m_currentIndex);
    ++m_successCounts[index];
    // Restarts the count of failures in a row. The success count is never lowered during a
    // capture, so one answer protects the parameter from the blacklist until the capture ends.
    m_failCounts[index] = 0;
    SetState(kObdiiScanStateScaling);
    SetRunAgain(true);
    return kStatusSuccess;
}

ObdiiStatus ObdiiScanMode::PostScanFailed(ObdiiStatus result)
{
    SetState(kObdiiScanStateNextPidOrFrame);
    SetRunAgain(true);
    uint32_t index = static_cast<uint32_t>(m_currentIndex);
    const char16_t *id = m_scanList[index]->GetUniqueId().c_str();
    uint32_t fails = ++m_failCounts[index];
    uint32_t successes = m_successCounts[index];
    ObdiiVerbosePrint(u"%s: Fail count is now %u. (Success count is %u)", id, fails, successes);
    bool withoutValidation = GetEnvironmentInteger(kObdiiEnvLoggingWithoutValidation, 0) != 0;
    int32_t retries = GetEnvironmentInteger(kObdiiEnvPidLoggingRetryCount, kDefaultRetryCount);
    // Applies only with validation switched off, when unsupported parameters also get into the
    // scan list. With a retry count of 3, the third failure of a parameter that has never answered
    // adds it, and StateNextPidOrFrame skips it from then on. The 64-bit cast keeps the comparison
    // signed, so a negative retry count is not read as a huge one.
    if (withoutValidation && static_cast<int64_t>(fails) >= retries && successes == 0 &&
        !m_blacklist.Find(index)) {
        m_blacklist.Add(index);
        ObdiiVerbosePrint(u"%s: PID has been black listed.", id);
    }
    return result;
}

ObdiiStatus ObdiiScanMode::StateScaling()
{
    ObdiiPid *pid = GetCurrentPid();
    if (!pid) {
        SetState(kObdiiScanStateNextPidOrFrame);
        SetRunAgain(true);
        return kStatusSuccess;
    }
    const char16_t *id = pid->GetUniqueId().c_str();
    ObdiiVerbosePrint(u"ObdiiScanMode::StateScaling(): %s", id);
    // Puts a reset value into the parameter before scaling, carrying just the id and the time
    // offset of the raw value. The timestamp therefore belongs to the raw data and not to the
    // moment of scaling.
    ObdiiPidValue fresh = pid->GetValue();
    fresh.Reset();
    fresh.m_uniqueId = pid->GetUniqueId();
    fresh.m_timestamp = pid->GetRawValue().GetTimeOffset();
    pid->SetValue(fresh, false);

    ObdiiStatus status = pid->ScaleValue();
    // A scaling failure sends no value to the callback and leaves the fail count alone; PostScan
    // has already counted the exchange as a success.
    if (status != kStatusSuccess) {
        ObdiiVerbosePrint(u"%s: Scaling failed.", id);
    } else {
        ObdiiVerbosePrint(u"%s: Scaling successful.", id);
        // Handed over as a copy: the callback must not reach into the parameter.
        ObdiiPidValue value = pid->GetValue();
        if (IsObdiiVerbosePrintEnabled()) {
            ObdiiVerbosePrint(u"%s PidValueType: %u", id, value.m_type);
            ObdiiVerbosePrint(u"%s EnglishValue: %g", id, value.m_englishValue);
            ObdiiVerbosePrint(u"%s MetricValue: %g", id, value.m_metricValue);
            ObdiiVerbosePrint(u"%s EnglishValueString: %s", id, value.m_englishText.c_str());
            ObdiiVerbosePrint(u"%s MetricValueString: %s", id, value.m_metricText.c_str());
            ObdiiVerbosePrint(u"%s TimeStamp: %u", id, value.m_timestamp);
        }
        // The pointer refers to a local copy that ends with this block, so a receiver must copy
        // whatever it wants to keep.
        if (m_instance)
            m_instance->GetCallbacks()->Logging(kObdiiLoggingPidValue, &value);
    }
    SetState(kObdiiScanStateNextPidOrFrame);
    SetRunAgain(true);
    return status;
}

// Passes the address of its own argument, so the receiver may read the priority only during the
// call. OnFrameEnd does the same.
void ObdiiScanMode::OnFrameStart(uint32_t priority)
{
    if (m_instance)
        m_instance->GetCallbacks()->Logging(kObdiiLoggingFrameStart, &priority);
}

void ObdiiScanMode::OnFrameEnd(uint32_t priority)
{
    if (m_instance)
        m_instance->GetCallbacks()->Logging(kObdiiLoggingFrameEnd, &priority);
}

// Traces the call and gives kStatusNotImplemented without using the parameter or the remaining
// time; the PostScan counterpart below behaves alike.
ObdiiStatus ObdiiScanMode::DefaultObdiiPidPreScan(ObdiiPidObdii *, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Error: ObdiiScanMode::DefaultObdiiPidPreScan() called!\n");
    return kStatusNotImplemented;
}

ObdiiStatus ObdiiScanMode::DefaultObdiiPidPostScan(ObdiiPidObdii *, uint32_t)
{
    ObdiiTracePrint(kObdiiTraceInfo, u"Error: ObdiiScanMode::DefaultObdiiPidPostScan() called!\n");
    return kStatusNotImplemented;
}
