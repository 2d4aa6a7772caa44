// The application's answers to the OBD-II core (worker thread, inside a facade call) and to the
// dashboard engines (GUI thread). Core callbacks that need the user post a prompt event to the
// main window and block until the GUI thread answers; they never hold the worker lock while they
// wait.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <thread>

#include <wx/event.h>
#include <wx/thread.h>
#include <wx/translation.h>

#include "base/core/parraystring.h"
#include "base/core/pclock.h"
#include "base/text/pstring.h"
#include "brevik/app/capturedframemailbox.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/pidfreshness.h"
#include "brevik/documents/statusdialogcontext.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/unitformatsettingsaccess.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/documents/vehicleunitsystem.h"
#include "brevik/app/mainwindowstate.h"
#include "obdii/logfile/logfile.h"
#include "obdii/logfile/logfilepidinfo.h"
#include "obdii/obdiicallbacks.h"
#include "brevik/app/dashboardcallbacks.h"
#include "fleetdb/fleetdatabase.h"
#include "morvex/core/quentenginecallbacks.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

namespace
{

PString Translate(const char16_t *text)
{
    return PString(wxGetTranslation(PString(text).ToWxString()));
}

void PostToMainFrame(const wxEvent &event)
{
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(event);
}

// --- Blocking prompts ---
//
// Every prompt waits on a condition bound to one process-wide mutex. The slot that the prompt
// event points to lives on the heap: when a prompt gives up (no answer possible any more) its
// slot stays registered as abandoned until the late answer arrives or the process ends, so a
// prompt event still in the GUI's queue never points at freed memory.

struct PromptSlot {
    explicit PromptSlot(wxMutex &mutex) : condition(mutex) {}
    wxCondition condition;
    int result = 0;
    bool answered = false;
    bool abandoned = false;
};

struct PromptRegistry {
    wxMutex mutex;
    std::list<std::unique_ptr<PromptSlot>> slots;
    bool released = false;
};

PromptRegistry &Prompts()
{
    static PromptRegistry registry;
    return registry;
}

// How often a waiting prompt looks whether it can still be answered.
constexpr unsigned long kPromptPollMs = 100;

void RemoveSlot(PromptRegistry &registry, PromptSlot *slot)
{
    registry.slots.remove_if([slot](const std::unique_ptr<PromptSlot> &p) { return p.get() == slot; });
}

// Posts the event that makeEvent builds for the slot and waits for its answer; the default when
// nobody can answer.
template <typename MakeEvent>
int RunBlockingPrompt(MakeEvent makeEvent)
{
    PromptRegistry &registry = Prompts();
    wxMutexLocker lock(registry.mutex);
    wxEvtHandler *frame = GetMainFrame();
    if (!frame || registry.released)
        return kPromptDefaultAnswer;

    registry.slots.push_back(std::make_unique<PromptSlot>(registry.mutex));
    PromptSlot *slot = registry.slots.back().get();
    {
        auto event = makeEvent(&registry.mutex, &slot->condition, &slot->result);
        frame->AddPendingEvent(event);
    }
    while (!slot->answered) {
        if (registry.released || GetMainFrame() != frame) {
            slot->abandoned = true;
            return kPromptDefaultAnswer;
        }
        slot->condition.WaitTimeout(kPromptPollMs);
    }
    int result = slot->result;
    RemoveSlot(registry, slot);
    return result;
}

} // namespace

void AnswerBlockingPrompt(wxMutex *mutex, wxCondition *condition, int *result, int value)
{
    PromptRegistry &registry = Prompts();
    if (mutex != &registry.mutex)
        return;
    wxMutexLocker lock(registry.mutex);
    for (auto &p : registry.slots) {
        PromptSlot *slot = p.get();
        if (&slot->condition != condition)
            continue;
        if (slot->abandoned) {
            RemoveSlot(registry, slot);
            return;
        }
        if (result == &slot->result)
            slot->result = value;
        slot->answered = true;
        slot->condition.Signal();
        return;
    }
}

void SetBlockingPromptsReleased(bool released)
{
    PromptRegistry &registry = Prompts();
    wxMutexLocker lock(registry.mutex);
    registry.released = released;
    if (released) {
        for (auto &slot : registry.slots)
            slot->condition.Broadcast();
    }
}

int ObdiiCallbackGetStringSelection(const PString &message, const PString &caption,
                                    const PArrayString &choices)
{
    return RunBlockingPrompt([&](wxMutex *mutex, wxCondition *condition, int *result) {
        return ObdiiCallbackGetStringSelectionEvent(mutex, condition, result, message, caption,
                                                    choices);
    });
}

void ObdiiCallbackShowUserAlertMessage(const PString &title, const PString &message)
{
    RunBlockingPrompt([&](wxMutex *mutex, wxCondition *condition, int *) {
        return ObdiiCallbackShowUserAlertMessageEvent(mutex, condition, title, message);
    });
}

int ObdiiCallbackAskUserForChoice(const PString &title, const PString &message,
                                  const PArrayString &buttons)
{
    return RunBlockingPrompt([&](wxMutex *mutex, wxCondition *condition, int *result) {
        return ObdiiCallbackAskUserForChoiceEvent(mutex, condition, result, title, message,
                                                  buttons);
    });
}

// --- Captured values ---

namespace
{

// Names each parameter that has stopped getting values while the others go on.
void ReportStalePids()
{
    PidFreshness &freshness = CapturePidFreshness();
    const int64_t now = freshness.NowMs();
    for (const PString &id : freshness.TakeNewlyStale(now)) {
        int64_t ageMs = 0;
        freshness.IsStale(id, now, &ageMs);
        // The translated words are text, never the format.
        LogInfo(u"%s: %s (%.1f s).", id.c_str(),
                Translate(u"no new value while the other parameters still get theirs").c_str(),
                static_cast<double>(ageMs) / 1000.0);
    }
}

} // namespace

namespace
{

// The values of the frame being captured, for the window: only the worker's logging callback
// touches it.
CapturedFrame g_windowFrame;

// Values handed on and frames ended with values in them (the worker's measure of a step that
// moved the capture on; a frame of no values, every parameter skipped, is no progress).
std::atomic<uint64_t> g_captureProgress{0};

// The finished frame goes to the window in one event, unless the window has not taken the last
// one yet: then it waits in the mailbox as the newest, replacing any older one.
void PostCapturedFrame(int32_t frameNumber)
{
    wxEvtHandler *window = GetMainFrame();
    CapturedFrame frame = std::move(g_windowFrame);
    g_windowFrame = CapturedFrame{};
    // The next frame most likely holds as many values: room for them at once, not grown value
    // by value.
    g_windowFrame.values.reserve(frame.values.size());
    if (!window)
        return;
    frame.frameNumber = frameNumber;
    if (GetCapturedFrameMailbox().Put(frame))
        wxQueueEvent(window, new LogFrameCapturedEvent(std::move(frame)));
}

} // namespace

void PostDueCapturedFrame()
{
    wxEvtHandler *window = GetMainFrame();
    if (!window)
        return;
    CapturedFrame frame;
    if (GetCapturedFrameMailbox().TakeDue(frame))
        wxQueueEvent(window, new LogFrameCapturedEvent(std::move(frame)));
}

void ObdiiCallbackLogging(uint32_t eventFlag, void *data)
{
    if (eventFlag & kObdiiLoggingFrameStart) {
        uint32_t priority = data ? *static_cast<const uint32_t *>(data) : 0;
        LogTrace(u"ObdiiCallbackLogging(): Frame Start (Priority %u)", priority);
        SetNewLogFramePending(1);
        g_windowFrame.values.clear();
    }
    if (eventFlag & kObdiiLoggingFrameEnd) {
        uint32_t priority = data ? *static_cast<const uint32_t *>(data) : 0;
        LogTrace(u"ObdiiCallbackLogging(): Frame End (Priority %u)", priority);
        ObdiiCaptureMode mode = GetCaptureMode();
        if ((mode == kObdiiCaptureRecording || mode == kObdiiCaptureDataImport) &&
            !IsNewLogFramePending())
            CurrentLogFile::EndFrame();
        if (mode == kObdiiCaptureRecording || mode == kObdiiCaptureMonitoring)
            ReportStalePids();
        if (!g_windowFrame.values.empty())
            ++g_captureProgress;
        if (mode != kObdiiCaptureDataImport)
            PostCapturedFrame(int32_t(LogFileGetCurrentFrameIndex()));
    }
    if ((eventFlag & kObdiiLoggingPidValue) && data) {
        const ObdiiPidValue &value = *static_cast<const ObdiiPidValue *>(data);
        LogTrace(u"ObdiiCallbackLogging(): PID Value (PID: %s TimeStamp: %u)",
                 value.m_uniqueId.c_str(), value.m_timestamp);
        ObdiiCaptureMode mode = GetCaptureMode();
        if (mode == kObdiiCaptureRecording || mode == kObdiiCaptureMonitoring ||
            mode == kObdiiCaptureDataImport) {
            const bool recorded = mode != kObdiiCaptureMonitoring;
            if (IsNewLogFramePending()) {
                int64_t local = int64_t(GetCaptureStartTime()) + value.m_timestamp;
                CurrentLogFile::BeginFrame(uint64_t(LocalTimeMsToUtc(local)), recorded);
                SetNewLogFramePending(0);
            }
            CurrentLogFile::AddFramePidValue(value, recorded);
            if (mode != kObdiiCaptureDataImport)
                CapturePidFreshness().OnValue(value.m_uniqueId, CapturePidFreshness().NowMs());
            if (GetStreamingClientCount() != 0)
                ForwardPidValueToTelvarClients(value);
        }
        if (mode != kObdiiCaptureDataImport)
            g_windowFrame.values.push_back(value);
        ++g_captureProgress;
    }
}

uint64_t GetCaptureProgressCount()
{
    return g_captureProgress.load();
}

void ObdiiCallbackMessageReceived(uint32_t byteCount, const uint8_t *bytes)
{
    // The event carries an 8-bit count; a raw message is never longer than 4 header and 256
    // data bytes, but the count must not wrap.
    if (!bytes)
        byteCount = 0;
    if (byteCount > 255)
        byteCount = 255;
    PostToMainFrame(ObdiiMessageReceivedEvent(uint8_t(byteCount), bytes));
}

// --- Progress and connection state ---

namespace
{

// A percent as the scope's gauge shows it: truncated, within a range of 100.
int32_t GaugePosition(double percent)
{
    return static_cast<int32_t>(percent);
}

bool IsGaugePercent(double percent)
{
    return percent >= 0.0 && percent <= 100.0; // false for not-a-number too
}

} // namespace

int ObdiiCallbackStatusText(const PString &text, double percent, void *context)
{
    auto *scope = static_cast<StatusDialogContext *>(context);
    if (!scope)
        return 1;
    PString shown = Translate(u"Detecting Supported PIDs...");
    shown += u"\n";
    shown += text;
    scope->SetText(shown);
    if (IsGaugePercent(percent))
        scope->SetPosition(GaugePosition(percent), 100);
    return scope->IsCancelRequested() ? 0 : 1;
}

int ObdiiCallbackProgress(double percent, void *context)
{
    auto *scope = static_cast<StatusDialogContext *>(context);
    if (!scope)
        return 1;
    if (IsGaugePercent(percent)) {
        scope->SetPosition(GaugePosition(percent), 100);
        scope->ShowProgress();
    } else {
        scope->HideProgress();
    }
    return scope->IsCancelRequested() ? 0 : 1;
}

namespace
{

std::atomic<ObdiiReconnectDisplayMaker> g_reconnectDisplayMaker{nullptr};

// The core asks again at once after an attempt that failed at once (an adapter that is gone
// fails every request immediately): attempts are spaced so that the count the user reads is
// the count of attempts, and the wait between them watches Cancel.
constexpr auto kReconnectAttemptSpacing = std::chrono::milliseconds(1000);
constexpr auto kReconnectCancelPoll = std::chrono::milliseconds(20);

bool ArePromptsReleased()
{
    PromptRegistry &registry = Prompts();
    wxMutexLocker lock(registry.mutex);
    return registry.released;
}

// The reconnection shown to the user; worker thread only. The display may be absent (no maker)
// while a reconnection is still counted.
struct ReconnectState {
    bool shown = false;
    std::unique_ptr<ObdiiReconnectDisplay> display;
    unsigned attempts = 0;
    std::chrono::steady_clock::time_point lastAttempt;

    // The user pressed Cancel, or the program is closing and nobody will.
    bool GivenUp() const
    {
        return (display && display->IsCancelRequested()) || ArePromptsReleased();
    }
    // Waits out the spacing after the previous attempt; false when the user gave up meanwhile.
    bool WaitForNextAttempt() const
    {
        while (!GivenUp()) {
            if (attempts == 0 ||
                std::chrono::steady_clock::now() - lastAttempt >= kReconnectAttemptSpacing)
                return true;
            std::this_thread::sleep_for(kReconnectCancelPoll);
        }
        return false;
    }
    void Open(const PString &text)
    {
        shown = true;
        attempts = 0;
        if (ObdiiReconnectDisplayMaker maker = g_reconnectDisplayMaker.load())
            display.reset(maker(text));
        // The attempts themselves end early once the user gives up.
        if (ObdiiInternalAPI *api = GetObdiiInternalAPI())
            api->SetCancelCheck([this] { return GivenUp(); });
    }
    void Close()
    {
        if (shown) {
            if (ObdiiInternalAPI *api = GetObdiiInternalAPI())
                api->SetCancelCheck(nullptr);
        }
        display.reset();
        shown = false;
        attempts = 0;
    }
};

ReconnectState &Reconnect()
{
    static ReconnectState state;
    return state;
}

} // namespace

void SetReconnectDisplayMaker(ObdiiReconnectDisplayMaker maker)
{
    g_reconnectDisplayMaker.store(maker);
}

int ObdiiCallbackConnectionStatus(uint32_t mask, uint32_t state)
{
    PostToMainFrame(ObdiiConnectionStatusEvent(int32_t(mask), int32_t(state)));
    if (!(mask & kObdiiConnectionReconnecting))
        return 1;

    ReconnectState &reconnect = Reconnect();
    if (!(state & kObdiiConnectionReconnecting)) {
        // One console line when the vehicle answers again (not when the user gave up).
        if (reconnect.shown && (state & kObdiiConnectionVehicle)) {
            const PString line = PString::Format(
                Translate(u"Vehicle connection is back after %u reconnection attempts.").c_str(),
                reconnect.attempts);
            LogInfo(u"%s", line.c_str());
        }
        // No parameter got a value while the adapter was gone: that time is the connection's.
        if (reconnect.shown)
            CapturePidFreshness().ForgiveSilence(CapturePidFreshness().NowMs());
        reconnect.Close();
        return 1;
    }
    PString text = Translate(u"Vehicle connection has been lost. Reconnecting...");
    if (!reconnect.shown)
        reconnect.Open(text);
    if (!reconnect.WaitForNextAttempt()) {
        reconnect.Close();
        return 0;
    }
    // The core asks once before each attempt: the count shown is the attempt now under way, so
    // it moves exactly when an attempt starts, however long the one before it took.
    ++reconnect.attempts;
    reconnect.lastAttempt = std::chrono::steady_clock::now();
    // The console names each attempt as the box counts it, so the two never tell apart.
    LogInfo(u"%s", PString::Format(Translate(u"Reconnection attempt %u...").c_str(),
                                   reconnect.attempts)
                       .c_str());
    if (reconnect.display) {
        text += u"\n";
        text += PString::Format(Translate(u"Attempt %u").c_str(), reconnect.attempts);
        reconnect.display->SetText(text);
    }
    return 1;
}

// --- Values of the current log ---

namespace
{

// A frame index below 0 or past the frame count means the frame count, which means the current
// frame.
bool GetLoggedValueAt(const char16_t *uniqueId, int64_t index, ObdiiPidValue &out)
{
    int64_t count = LogFileGetFrameCount();
    if (index < 0 || index > count)
        index = count;
    if (index == count)
        return LogFileGetCurrentFramePidValueByUniqueId(uniqueId, out);
    return LogFileGetFramePidValueByUniqueId(uint32_t(index), uniqueId, out);
}

PString UnitArgument(const void *argument)
{
    return argument ? *static_cast<const PString *>(argument) : PString();
}

int64_t FrameIndexArgument(const void *argument)
{
    return argument ? *static_cast<const int32_t *>(argument) : -1;
}

// The value of codes 2 to 9; false when the log holds none.
bool FindQueriedValue(uint32_t code, const PString &name, const void *argument,
                      ObdiiPidValue &value)
{
    switch (code) {
    case 2:
    case 3:
        return GetLoggedValueAt(name.c_str(), FrameIndexArgument(argument), value);
    case 4:
    case 5:
        return LogFileGetPidMinimumValue(name.c_str(), value);
    case 6:
    case 7:
        return LogFileGetPidMaximumValue(name.c_str(), value);
    case 8:
    case 9:
        return LogFileGetPidAverageValue(name.c_str(), value);
    default:
        return false;
    }
}

} // namespace

int ObdiiCallbackQueryValue(uint32_t code, const PString &name, const void *argument,
                            uint32_t &kind, int64_t &integer, double &number, PString &text)
{
    switch (code) {
    case 1:
        kind = kObdiiLookupKindInteger;
        integer = LogFileGetCurrentFrameIndex();
        return 1;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: {
        ObdiiPidValue value;
        if (!FindQueriedValue(code, name, argument, value))
            return 0;
        bool english = (code % 2) == 0;
        if (value.IsNumber()) {
            kind = kObdiiLookupKindDouble;
            number = GetPidValueEnglishOrMetric(value, english);
        } else {
            kind = kObdiiLookupKindText;
            text = FormatPidValue(value, english);
        }
        return 1;
    }
    case 10: {
        ObdiiPidValue value;
        if (!GetLoggedValueAt(name.c_str(), FrameIndexArgument(argument), value))
            return 0;
        kind = kObdiiLookupKindInteger;
        integer = value.m_timestamp;
        return 1;
    }
    case 11: {
        // A unit-format setting by name; an unknown name fails the query.
        UnitFormatSettings *formats = GetUnitFormatSettings();
        PString value;
        if (!formats || !formats->GetCurrentValue(name, value))
            return 0;
        kind = kObdiiLookupKindText;
        text = value;
        return 1;
    }
    case 12:
        // Vehicle settings answer as text, found or not; the argument is the unit's text.
        kind = kObdiiLookupKindText;
        return GetVehicleSettingValue(name, UnitArgument(argument), text) ? 1 : 0;
    case 13:
        kind = kObdiiLookupKindText;
        return GetVehicleSettingValueByName(name, text) ? 1 : 0;
    case 14:
        kind = kObdiiLookupKindText;
        return GetVehicleSettingUnit(name, text) ? 1 : 0;
    default:
        return 0;
    }
}

int ObdiiCallbackGetLoggedPidValue(const PString &uniqueId, uint32_t frameIndex,
                                   ObdiiPidValue &value)
{
    // The core passes -1 (all bits set) for the current frame; as an unsigned index it lies past
    // the frame count and so means the current frame too.
    ObdiiPidValue found;
    if (!GetLoggedValueAt(uniqueId.c_str(), int64_t(frameIndex), found))
        return 0;
    value = found;
    return 1;
}

// --- Plug-in settings ---

namespace
{

std::atomic<GlobalSettings *> g_pluginSettings{nullptr};

} // namespace

void SetPluginSettingsStore(GlobalSettings *settings)
{
    g_pluginSettings.store(settings);
}

int ObdiiCallbackSetPluginSetting(const PString &plugin, const PString &name,
                                  const PString &text, double number, int isText)
{
    GlobalSettings *settings = g_pluginSettings.load();
    if (!settings)
        return 1;
    if (isText)
        settings->SetPluginSettingText(plugin.c_str(), name.c_str(), text.c_str());
    else
        settings->SetPluginSettingNumber(plugin.c_str(), name.c_str(), number);
    return 1;
}

int ObdiiCallbackGetPluginSetting(const PString &plugin, const PString &name, PString &text,
                                  double *number, int isText)
{
    GlobalSettings *settings = g_pluginSettings.load();
    if (!settings)
        return 0;
    if (isText)
        return settings->GetPluginSettingText(plugin.c_str(), name.c_str(), text) ? 1 : 0;
    double value = 0.0;
    if (!settings->GetPluginSettingNumber(plugin.c_str(), name.c_str(), value))
        return 0;
    if (number)
        *number = value;
    return 1;
}

// --- Dashboard engines ---

namespace
{

// The text answer of the dashboard text callbacks; GUI thread only.
PString g_dashboardText;

constexpr int32_t kUnitSystemMetric = 1;
// A binding that shows its parameter in the unit system the vehicle's settings give it.
constexpr int32_t kUnitSystemVehicle = 3;

// A parameter's name (kind 1) or units (kind 2): from the open configuration's record, so that a
// dashboard names its units before anything is captured, else from the log's description.
bool FindDashboardText(const char16_t *uniqueId, int32_t kind, bool metric, PString &text)
{
    ObdiiPidInfoRecord record{};
    VehiclePidSelection *selection = GetPidConfiguration();
    if (selection && selection->GetPidInfoByUniqueId(PString(uniqueId), record)) {
        text = kind == 1 ? record.Name : (metric ? record.MetricUnits : record.EnglishUnits);
        return true;
    }
    PidInfoRecord info;
    if (!LogFileGetPidInfo(uniqueId, info))
        return false;
    text = kind == 1 ? info.m_name : (metric ? info.m_metricUnits : info.m_englishUnits);
    return true;
}

bool ShowsMetric(const char16_t *uniqueId, int32_t unitSystem)
{
    if (unitSystem == kUnitSystemVehicle)
        return GetVehicleUnitSystem(PString(uniqueId)) == 0;
    return unitSystem == kUnitSystemMetric;
}

bool FindDashboardValue(const char16_t *uniqueId, int32_t kind, ObdiiPidValue &value)
{
    switch (kind) {
    case 4:
        return LogFileGetCurrentFramePidValueByUniqueId(uniqueId, value);
    case 5:
        return LogFileGetPidMinimumValue(uniqueId, value);
    case 6:
        return LogFileGetPidMaximumValue(uniqueId, value);
    case 7:
        return LogFileGetPidAverageValue(uniqueId, value);
    default:
        return false;
    }
}

double PseudoValue(const char16_t *uniqueId)
{
    PString id(uniqueId);
    if (id.CompareNoCase(u"INTERNAL.IS_MONITORING") == 0)
        return GetCaptureMode() == kObdiiCaptureMonitoring ? 1.0 : 0.0;
    if (id.CompareNoCase(u"INTERNAL.IS_RECORDING") == 0)
        return GetCaptureMode() == kObdiiCaptureRecording ? 1.0 : 0.0;
    if (id.CompareNoCase(u"INTERNAL.IS_STOPPED") == 0)
        return GetCaptureMode() == kObdiiCaptureIdle ? 1.0 : 0.0;
    if (id.CompareNoCase(u"INTERNAL.IS_CONNECTED") == 0)
        return IsObdiiConnected() ? 1.0 : 0.0;
    if (id.CompareNoCase(u"INTERNAL.IS_PLAYING") == 0) {
        // The dashboards ask on the GUI thread, where the main window's playback state lives.
        const MainWindowState *frame = GetMainWindowState();
        return frame && frame->IsLogPlaybackActive() ? 1.0 : 0.0;
    }
    return 0.0;
}

} // namespace

const char16_t *DashboardCallbackCopyText(const char16_t *text)
{
    g_dashboardText = text ? text : u"";
    return g_dashboardText.c_str();
}

const char16_t *DashboardCallbackGetValueText(const char16_t *uniqueId, int32_t kind,
                                              int32_t unitSystem)
{
    g_dashboardText.Empty();
    if (!uniqueId)
        return g_dashboardText.c_str();
    const bool metric = ShowsMetric(uniqueId, unitSystem);
    switch (kind) {
    case 1:
    case 2:
        FindDashboardText(uniqueId, kind, metric, g_dashboardText);
        break;
    case 3: {
        ObdiiPidValue value;
        if (LogFileGetCurrentFramePidValueByUniqueId(uniqueId, value))
            g_dashboardText = FormatPidValue(value, !metric);
        break;
    }
    case 10:
        // A unit-format setting by name; empty when no setting has it.
        if (UnitFormatSettings *formats = GetUnitFormatSettings())
            formats->GetCurrentValue(uniqueId, g_dashboardText);
        break;
    default:
        break;
    }
    return g_dashboardText.c_str();
}

double DashboardCallbackGetValue(const char16_t *uniqueId, int32_t kind, int32_t unitSystem)
{
    if (!uniqueId)
        return 0.0;
    ObdiiPidValue value;
    if (FindDashboardValue(uniqueId, kind, value))
        return GetPidValueEnglishOrMetric(value, !ShowsMetric(uniqueId, unitSystem));
    if (kind == 8) {
        // Support is known from the core's parameter descriptions, which reach the GUI only
        // through the configuration's parameter selection.
        return 0.0;
    }
    return PseudoValue(uniqueId);
}

void FleetDatabaseLogCallback(const char16_t *text)
{
    LogDebug(u"FLEETDB: %s", text ? text : u"");
}

void RegisterDashboardCallbacks()
{
    QuentSetCallback(0, reinterpret_cast<void (*)()>(&DashboardCallbackCopyText));
    QuentSetCallback(1, reinterpret_cast<void (*)()>(&DashboardCallbackGetValueText));
    QuentSetCallback(2, reinterpret_cast<void (*)()>(&DashboardCallbackGetValue));
    FleetDatabase::SetLogFunction(FleetDatabaseLogCallback);
}

int32_t PidPrivateDataCallback(int32_t action, const char16_t *first, const char16_t *second,
                               uint32_t, uint32_t)
{
    wxString names = PString(first ? first : u"").ToWxString();
    wxString other = PString(second ? second : u"").ToWxString();
    if (action == 7) {
        PostObdiiWorkerRequest(ObdiiWorkerClearPidPrivateDataValuesEvent(names, other));
        return 1;
    }
    if (action == 8) {
        PostObdiiWorkerRequest(ObdiiWorkerSetPidPrivateDataValuesEvent(names, other));
        return 1;
    }
    return 0;
}
