#include "brevik/app/obd2thread.h"

#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <wx/intl.h>

#include "base/core/parraystring.h"
#include "base/text/pstringconv.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/globalsettings.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obdiievents.h"
#include "brevik/app/pidscriptlistitem.h"
#include "brevik/app/pluginloadmarker.h"
#include "brevik/app/replytoregistry.h"
#include "brevik/documents/statusdialogcontext.h"
#include "obdii/obdiiinternalapi.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"
#include "obdii/script/pidscriptdefinition.h"

namespace {

// Bank and sensor of each present flag, for the two sensor layouts.
struct SensorPosition
{
    uint32_t bank;
    uint32_t sensor;
};
constexpr SensorPosition kFourBankPositions[ObdiiO2SensorTestResultsEvent::kSensorCount] = {
    {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}};
constexpr SensorPosition kTwoBankPositions[ObdiiO2SensorTestResultsEvent::kSensorCount] = {
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};

PString Translate(const char16_t *text)
{
    return PString(wxGetTranslation(WideToWxString(text)));
}

void PostToMainFrame(const wxEvent &event)
{
    if (wxEvtHandler *frame = GetMainFrame())
        frame->AddPendingEvent(event);
}

// An answer goes only to a window that is still registered; a late one is dropped.
void PostTo(wxEvtHandler *window, const wxEvent &event)
{
    ReplyToRegistry::QueueTo(window, event);
}

// Logs a failed core call: the translated format filled with the code and its text.
void LogFailure(const char16_t *format, uint32_t code)
{
    LogError(Translate(format).GetData(), code, Obd2Thread::GetErrorText(code).GetData());
}

// Logs the failure and hands the same line to the terminal's log through the main window.
// A raw message typed without its header: what this protocol needs, and the message with the
// header that asks every module.
void ReportMissingHeader(const PString &header, const uint8_t *bytes, uint32_t length)
{
    if (header.IsEmpty())
        return;
    wxString message = header.ToWxString();
    for (uint32_t i = 0; i < length; ++i)
        message += wxString::Format(wxS(" %02X"), static_cast<unsigned>(bytes[i]));
    const wxString line = wxString::Format(
        wxGetTranslation(wxS("On this protocol a message starts with its header (%s asks every "
                             "module), then the data: for example %s")),
        header.ToWxString(), message);
    LogError(u"%s", PString(line).GetData());
    wxThreadEvent notice(wxEVT_THREAD, kObdiiSendFailureEventId);
    notice.SetString(line);
    PostToMainFrame(notice);
}

void ReportSendFailure(const char16_t *format, uint32_t code)
{
    LogFailure(format, code);
    const wxString line = wxString::Format(Translate(format).ToWxString(), code,
                                           Obd2Thread::GetErrorText(code).ToWxString());
    wxThreadEvent notice(wxEVT_THREAD, kObdiiSendFailureEventId);
    notice.SetString(line);
    PostToMainFrame(notice);
}

// Hands the terminal's own "Sent" line back through the main window, after the core took the
// message.
void ReportSent(const wxString &line)
{
    if (line.empty())
        return;
    wxThreadEvent notice(wxEVT_THREAD, kObdiiMessageSentEventId);
    notice.SetString(line);
    PostToMainFrame(notice);
}

PidScriptDefinition ToDefinition(const PidScriptListItem &item)
{
    PidScriptDefinition definition;
    definition.UniqueId = item.UniqueId;
    definition.Name = item.Name;
    definition.Category = item.Category;
    definition.Manufacturer = item.Manufacturer;
    definition.EnglishUnits = item.EnglishUnits;
    definition.MetricUnits = item.MetricUnits;
    definition.Priority = item.Priority;
    definition.EnglishPrecision = item.EnglishPrecision;
    definition.MetricPrecision = item.MetricPrecision;
    definition.ExecutionOrder = item.ExecutionOrder;
    definition.Script = item.PidScript;
    return definition;
}

// Parameters that no freeze frame holds (calculated ones, those of other modes, the code lists
// and the adapter's voltage, which have no frame read at all).
bool HasNoFreezeFrame(uint32_t status)
{
    return status == kStatusNotObdiiPid || status == kStatusNoFreezeFrameSupport ||
           status == kStatusNotImplemented;
}

// The parameter that holds the trouble code that froze a frame (Mode $02 PID $02).
constexpr char16_t kFreezeFrameCodePid[] = u"SAE.DTCFRZF";
// The parameter types of the emissions parameters, the only ones a freeze frame holds.
constexpr uint32_t kFirstObdiiPidType = 100;
constexpr uint32_t kLastObdiiPidType = 200;

// Code 0000 in PID $02 says that no freeze frame is stored.
bool IsNoFreezeFrameCode(const ObdiiPidValue &code)
{
    return code.m_metricText == PString(u"None") || code.m_metricText == PString(u"P0000");
}

PString FixedText(const char16_t *field, size_t width)
{
    size_t length = 0;
    while (length < width && field[length] != 0)
        ++length;
    return PString(std::u16string(field, length).c_str());
}

} // namespace

void Obd2Thread::GetFreezeFrameData(const ObdiiWorkerGetFreezeFrameDataEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const PString title = Translate(u"Retrieving Freeze Frame Data...");
    const uint32_t frame = static_cast<uint32_t>(request.GetFrameNumber());
    ObdiiGetFreezeFrameDataEvent result;
    result.SetFrameNumber(request.GetFrameNumber());
    // The frame's trouble code first: code 0000 or no answer means no frame is stored there,
    // which is said at once instead of asking for every value of a frame that is not there.
    ObdiiPidValue code;
    const uint32_t codeStatus = api->ScanPidByUniqueId(PString(kFreezeFrameCodePid), code, true, frame);
    if (codeStatus == kStatusNoResponse ||
        (codeStatus == kStatusSuccess && IsNoFreezeFrameCode(code))) {
        result.SetNoFrameStored(true);
        PostToMainFrame(result);
        return;
    }
    if (codeStatus == kStatusSuccess)
        result.SetFreezeFrameDtc(code.m_metricText);

    // The parameters a frame can hold, in one pass with a step of the bar for each read.
    std::vector<uint32_t> candidates;
    const uint32_t count = api->GetParameterCount();
    for (uint32_t i = 0; i < count; ++i) {
        ObdiiPidInfoRecord info;
        std::memset(&info, 0, sizeof info);
        if (api->GetParameterInfoByIndex(i, info) != kStatusSuccess || !info.Supported)
            continue;
        if (info.Type < kFirstObdiiPidType || info.Type > kLastObdiiPidType)
            continue;
        if (FixedText(info.UniqueId, sizeof info.UniqueId / sizeof(char16_t)) ==
            PString(kFreezeFrameCodePid))
            continue;
        candidates.push_back(i);
    }
    StatusDialogContext scope(title, static_cast<int32_t>(candidates.size()), 0, true);
    // A frame of which no supported parameter could be read was not read: the page says so
    // instead of showing an empty table as if the frame held nothing.
    uint32_t lastFailure = kStatusSuccess;
    bool anyRead = false;
    for (uint32_t index : candidates) {
        ObdiiPidInfoRecord info;
        std::memset(&info, 0, sizeof info);
        api->GetParameterInfoByIndex(index, info);
        // The user reads the parameter's name; the unique id only stands in for a nameless one.
        PString shown = FixedText(info.Name, sizeof info.Name / sizeof(char16_t));
        if (shown.IsEmpty())
            shown = FixedText(info.UniqueId, sizeof info.UniqueId / sizeof(char16_t));
        PString text = title;
        text.Append(u"\n").Append(shown);
        scope.SetText(text);
        if (scope.IsCancelRequested())
            break;
        ObdiiPidValue value;
        const uint32_t status = api->ScanPidByIndex(index, value, true, frame);
        if (status == kStatusSuccess) {
            result.AddValue(value);
            anyRead = true;
        } else if (lastFailure == kStatusSuccess ||
                   (HasNoFreezeFrame(lastFailure) && !HasNoFreezeFrame(status))) {
            // The first failure of a parameter a frame can hold says why the frame was not
            // read; a parameter that no frame holds says nothing about it.
            lastFailure = status;
        }
        scope.Step();
    }
    if (!anyRead && lastFailure != kStatusSuccess) {
        LogFailure(u"Failed to read freeze frame data! Error %u: %s", lastFailure);
        result.SetReadStatus(lastFailure);
    }
    PostToMainFrame(result);
}

void Obd2Thread::GetMonitorStatus()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    StatusDialogContext scope(Translate(u"Retrieving OBD-II Monitor Status..."), false);
    ObdiiMonitorStatus status{};
    const uint32_t result = api->GetMonitorStatus(status);
    if (result != 0) {
        LogFailure(u"Failed to retrieve OBD-II monitor status! Error %u: %s", result);
        // A failed read answers with an all-zero record, whatever the core left in it.
        status = ObdiiMonitorStatus();
    }
    PostToMainFrame(ObdiiMonitorStatusEvent(status));
}

void Obd2Thread::GetO2SensorTestResults()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const PString title = Translate(u"Reading Oxygen Sensor Test Results...");
    StatusDialogContext scope(title, false);
    ObdiiO2SensorLocations locations;
    ObdiiO2SensorTestResults sensors[ObdiiO2SensorTestResultsEvent::kSensorCount] = {};

    const uint32_t result = api->GetO2SensorLocations(locations);
    if (result != 0) {
        LogFailure(u"Failed to read oxygen sensor info! Error %u: %s", result);
        locations = ObdiiO2SensorLocations(); // no sensor is read from a failed location read
    }
    const SensorPosition *positions =
        locations.layout == kObdiiO2LayoutFourBanks ? kFourBankPositions : kTwoBankPositions;
    for (uint32_t slot = 0; slot < ObdiiO2SensorTestResultsEvent::kSensorCount; ++slot) {
        if (!locations.present[slot])
            continue;
        const SensorPosition &position = positions[slot];
        PString text = title;
        text.Append(PString(wxString::Format(u8"\nBank %u Sensor %u", position.bank,
                                             position.sensor)));
        scope.SetText(text);
        api->GetO2SensorTestResults(position.bank, position.sensor, locations.layout,
                                    sensors[slot]);
    }
    PostToMainFrame(ObdiiO2SensorTestResultsEvent(locations, sensors, result));
}

void Obd2Thread::SendObdiiMessage(const ObdiiWorkerSendObdiiMessageEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    uint8_t bytes[ObdiiWorkerSendObdiiMessageEvent::kMaxBytes];
    const uint32_t length = request.GetLength();
    std::memcpy(bytes, request.GetBytes(), length);
    const uint32_t result = api->SendObdiiMessage(length, bytes);
    if (result != 0) {
        ReportSendFailure(u"Failed to send OBD-II message! Error %u: %s", result);
        if (result == kStatusMessageTooShort)
            ReportMissingHeader(api->GetRawMessageHeaderExample(), bytes, length);
        return;
    }
    ReportSent(request.GetSentLine());
    LogInfo(Translate(u"OBD-II message sent successfully!").GetData());
}

void Obd2Thread::SendObdiiMessageJ1979(const ObdiiWorkerSendObdiiMessageJ1979Event &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const uint32_t result = api->SendObdiiMessageJ1979(request.GetMode(), request.GetPid());
    if (result != 0) {
        ReportSendFailure(u"Failed to send SAE-J1979 message! Error %u: %s", result);
        return;
    }
    ReportSent(request.GetSentLine());
    LogInfo(Translate(u"SAE-J1979 message sent successfully!").GetData());
}

void Obd2Thread::TestPidScript(const ObdiiWorkerTestPidScriptEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const PidScriptListItem &item = request.GetItem();
    LogInfo(Translate(u"Testing script for PID: %s").GetData(), item.UniqueId.GetData());
    PString message;
    const uint32_t result = api->ParameterTestPidScript(ToDefinition(item), message);
    if (result != 0) {
        LogError(Translate(u"Script Error: %s").GetData(), message.GetData());
        LogFailure(u"Test failed! Error %u: %s", result);
    } else {
        LogInfo(Translate(u"Script tested successfully!").GetData());
    }
    PostTo(request.GetReplyTo(), ObdiiTestPidScriptStatusEvent(result == 0, message.ToWxString()));
}


void Obd2Thread::ReloadPidScripts()
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    LogInfo(Translate(u"Loading PID scripts...").GetData());
    // A running capture keeps its script parameters (705); adding the scripts again would only
    // make second copies of them.
    const uint32_t removed = api->RemovePidScripts();
    if (removed != 0) {
        LogFailure(u"Failed to reload PID scripts! Error %u: %s", removed);
        return;
    }
    uint32_t loaded = 0;
    if (GlobalSettings *settings = GetSettings()) {
        const uint32_t count = settings->GetPidScriptCount();
        for (uint32_t i = 0; i < count; ++i) {
            PidScriptListItem item;
            if (!settings->GetPidScript(i, item))
                continue;
            const uint32_t result = api->ParameterAddPidScript(ToDefinition(item));
            if (result != 0) {
                LogError(Translate(u"Failed to load PID script %s! Error %u: %s").GetData(),
                         item.UniqueId.GetData(), result, GetErrorText(result).GetData());
                continue;
            }
            ++loaded;
        }
    }
    api->LoadPidStateData(GetPidStateData(), 2);
    LogInfo(Translate(u"Loaded %u PID scripts.").GetData(), loaded);
}

void Obd2Thread::LoadPlugin(const ObdiiWorkerLoadPluginEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const PString path(request.GetPath());
    LogInfo(Translate(u"Loading plugin: %s").GetData(), path.GetData());
    PString refusal;
    // A plug-in that crashes or hangs in its load leaves the mark for the next start.
    MarkPluginLoading(path);
    const uint32_t result = api->LoadPlugin(path, refusal);
    ClearPluginLoading();
    if (result != 0) {
        LogFailure(u"Failed to load plugin! Error %u: %s", result);
        if (!refusal.IsEmpty())
            LogError(Translate(u"The plugin %s was refused: %s.").GetData(), path.GetData(),
                     refusal.GetData());
    } else {
        LogInfo(Translate(u"Plugin loaded successfully!").GetData());
    }
    PostTo(request.GetReplyTo(),
           ObdiiLoadPluginStatusEvent(result == 0, request.GetPath(), refusal.ToWxString()));
}

void Obd2Thread::UnloadPlugin(const ObdiiWorkerUnloadPluginEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    const PString name(request.GetName());
    LogInfo(Translate(u"Unloading plugin: %s").GetData(), name.GetData());
    const uint32_t result = api->UnloadPlugin(name);
    if (result != 0)
        LogFailure(u"Failed to unload plugin! Error %u: %s", result);
    else
        LogInfo(Translate(u"Plugin unloaded successfully!").GetData());
}

void Obd2Thread::GetPluginList(const ObdiiWorkerGetPluginListEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    PArrayString names;
    PArrayString files;
    const uint32_t result = api->GetPluginList(files, names);
    if (result != 0)
        LogFailure(u"Failed to get plugin list! Error %u: %s", result);
    PostTo(request.GetReplyTo(), ObdiiLoadedPluginListEvent(names, files));
}

void Obd2Thread::ReloadPluginPids()
{
    if (ObdiiInternalAPI *api = GetObdiiInternalAPI())
        api->LoadPluginPids();
}

void Obd2Thread::ShowPluginSettingsDialog(const ObdiiWorkerShowPluginSettingsDialogEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    wxEvtHandler *frame = GetMainFrame();
    if (!api || !frame) {
        LogError(Translate(u"Cannot show the plugin settings without the main window!").GetData());
        return;
    }
    // The toolkit shows windows only on the GUI thread, so the plug-in's dialog runs there while
    // this thread waits; the facade is not called by anyone else meanwhile. Should the main
    // window go away before it runs the call, the dropped promise ends the wait.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    const PString name(request.GetName());
    frame->CallAfter([api, name, done]() {
        api->ShowPluginSettingsDialog(name);
        done->set_value();
    });
    try {
        finished.get();
    } catch (const std::future_error &) {
        LogDebug(u"The plugin settings dialog was not shown: the main window went away.");
    }
}

void Obd2Thread::GetYearMakeModelList(const ObdiiWorkerGetYearMakeModelListEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    PArrayString years;
    PArrayString makes;
    PArrayString models;
    PArrayString types;
    api->GetYearMakeModelTypeList(PString(request.GetYear()), PString(request.GetMake()),
                                  PString(request.GetModel()), PString(request.GetType()), years,
                                  makes, models, types);
    PostTo(request.GetReplyTo(), ObdiiYearMakeModelListEvent(years, makes, models, types));
}

void Obd2Thread::GetVehicleObdiiKey(const ObdiiWorkerGetVehicleObdiiKeyEvent &request)
{
    ObdiiInternalAPI *api = GetObdiiInternalAPI();
    if (!api)
        return;
    PString key;
    if (api->GetObdiiKeyForVehicle(PString(request.GetYear()), PString(request.GetMake()),
                                   PString(request.GetModel()), PString(request.GetType()),
                                   key) != 0)
        key.Empty(); // a vehicle the databases do not hold has no key
    const bool hasSystems = !key.IsEmpty() && api->CheckVehicleHasDiagnosticSystems(key) == kStatusSuccess;
    PostTo(request.GetReplyTo(), ObdiiVehicleObdiiKeyEvent(key.ToWxString(), true, hasSystems));
}
