#pragma once
// The results and notifications that the OBD-II worker, the core's callbacks, the network data
// server and a few GUI objects queue on a window of the GUI thread (the main window unless the
// request named a reply-to window). A producer builds one on its stack and queues a clone with
// the toolkit's add-pending-event operation. Every event sets its own type and the id -1; Clone
// copies texts, lists, arrays and records held by value, and copies pointers as pointers.
#include <cstdint>
#include <memory>
#include <utility>

#include <wx/event.h>
#include <wx/string.h>

#include "base/core/parray.h"
#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "brevik/app/capturedframemailbox.h"
#include "brevik/app/dtclistentryarray.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiipidvaluearray.h"
#include "brevik/documents/statusscoperecord.h"
#include "obdii/diagnostics/obdiimonitorstatus.h"
#include "obdii/diagnostics/obdiio2sensorlocations.h"
#include "obdii/diagnostics/obdiio2sensortestresults.h"
#include "obdii/obdiistatus.h"
#include "obdii/pids/obdiipidvalue.h"

class wxCondition;
class wxMutex;
struct ObdiiPidInfoRecord;

// The end of a logged frame (frameNumber: the index of the frame just completed) with the frame's
// values, or, with the progress-only flag, an import's progress. The worker posts one only when
// the window has taken the one before (CapturedFrameMailbox): its handler takes the newest frame.
class LogFrameCapturedEvent : public wxEvent
{
public:
    explicit LogFrameCapturedEvent(int32_t frameNumber)
        : wxEvent(wxID_ANY, LogFrameCapturedEventType)
    {
        m_frame.frameNumber = frameNumber;
    }
    explicit LogFrameCapturedEvent(CapturedFrame frame)
        : wxEvent(wxID_ANY, LogFrameCapturedEventType), m_frame(std::move(frame))
    {
    }
    ~LogFrameCapturedEvent() override = default;
    wxEvent *Clone() const override { return new LogFrameCapturedEvent(*this); }

    int32_t GetFrameNumber() const { return m_frame.frameNumber; }
    const CapturedFrame &GetFrame() const { return m_frame; }
    CapturedFrame &GetFrame() { return m_frame; }
    bool GetProgressOnly() const { return m_progressOnly; }
    void SetProgressOnly(bool progressOnly) { m_progressOnly = progressOnly; }

private:
    CapturedFrame m_frame;
    bool m_progressOnly = false;
};

// One parameter value on its own (the worker hands captured values on with their frame).
class LogFramePidCapturedEvent : public wxEvent
{
public:
    explicit LogFramePidCapturedEvent(const ObdiiPidValue &value)
        : wxEvent(wxID_ANY, LogFramePidCapturedEventType), m_value(value)
    {
    }
    ~LogFramePidCapturedEvent() override = default;
    wxEvent *Clone() const override { return new LogFramePidCapturedEvent(*this); }

    const ObdiiPidValue &GetValue() const { return m_value; }

private:
    ObdiiPidValue m_value;
};

// A status scope opened or changed (active) or ended (not active).
class ShowStatusDialogEvent : public wxEvent
{
public:
    ShowStatusDialogEvent(const StatusScopeRecord &scope, bool active)
        : wxEvent(wxID_ANY, ShowStatusDialogEventType), m_scope(scope), m_active(active)
    {
    }
    ~ShowStatusDialogEvent() override = default;
    wxEvent *Clone() const override { return new ShowStatusDialogEvent(*this); }

    const StatusScopeRecord &GetScope() const { return m_scope; }
    bool GetActive() const { return m_active; }

private:
    StatusScopeRecord m_scope;
    bool m_active;
};

// The outcome of an open-connection request: a core status code, 0 when connected.
class ObdiiConnectedEvent : public wxEvent
{
public:
    explicit ObdiiConnectedEvent(uint32_t result)
        : wxEvent(wxID_ANY, ObdiiConnectedEventType), m_result(result)
    {
    }
    ~ObdiiConnectedEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiConnectedEvent(*this); }

    uint32_t GetResult() const { return m_result; }

private:
    uint32_t m_result;
};

// The connection was closed on request.
class ObdiiDisconnectedEvent : public wxEvent
{
public:
    ObdiiDisconnectedEvent() : wxEvent(wxID_ANY, ObdiiDisconnectedEventType) {}
    ~ObdiiDisconnectedEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiDisconnectedEvent(*this); }
};

// The VIN as read from the vehicle.
class ObdiiVinEvent : public wxEvent
{
public:
    explicit ObdiiVinEvent(const PString &vin) : wxEvent(wxID_ANY, ObdiiVinEventType), m_vin(vin)
    {
    }
    ~ObdiiVinEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiVinEvent(*this); }

    const PString &GetVin() const { return m_vin; }

private:
    PString m_vin;
};

// The stored, pending and permanent trouble codes, filled one entry at a time by the worker.
class ObdiiScanTroubleCodesEvent : public wxEvent
{
public:
    ObdiiScanTroubleCodesEvent() : wxEvent(wxID_ANY, ObdiiScanTroubleCodesEventType) {}
    ~ObdiiScanTroubleCodesEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiScanTroubleCodesEvent(*this); }

    void AddStoredCode(const DtcListEntry &entry) { m_storedCodes.Add(entry); }
    void AddPendingCode(const DtcListEntry &entry) { m_pendingCodes.Add(entry); }
    void AddPermanentCode(const DtcListEntry &entry) { m_permanentCodes.Add(entry); }
    const DtcListEntryArray &GetStoredCodes() const { return m_storedCodes; }
    const DtcListEntryArray &GetPendingCodes() const { return m_pendingCodes; }
    const DtcListEntryArray &GetPermanentCodes() const { return m_permanentCodes; }

    // The core's status of the read of one list (its selector bit: 1 stored, 2 pending,
    // 4 permanent); 0 while the read succeeded, so that an empty list tells "none found" from
    // "not read".
    void SetReadStatus(uint32_t list, uint32_t status)
    {
        if (uint32_t *slot = StatusSlot(list))
            *slot = status;
    }
    uint32_t GetReadStatus(uint32_t list) const
    {
        const uint32_t *slot = const_cast<ObdiiScanTroubleCodesEvent *>(this)->StatusSlot(list);
        return slot ? *slot : 0;
    }

private:
    uint32_t *StatusSlot(uint32_t list)
    {
        switch (list) {
        case 1:
            return &m_readStatus[0];
        case 2:
            return &m_readStatus[1];
        case 4:
            return &m_readStatus[2];
        default:
            return nullptr;
        }
    }

    DtcListEntryArray m_storedCodes;
    DtcListEntryArray m_pendingCodes;
    DtcListEntryArray m_permanentCodes;
    uint32_t m_readStatus[3] = {};
};

// The outcome of a clear request; the main window has no handler for it.
class ObdiiClearTroubleCodesEvent : public wxEvent
{
public:
    explicit ObdiiClearTroubleCodesEvent(bool cleared)
        : wxEvent(wxID_ANY, ObdiiClearTroubleCodesEventType), m_cleared(cleared)
    {
    }
    ~ObdiiClearTroubleCodesEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiClearTroubleCodesEvent(*this); }

    bool GetCleared() const { return m_cleared; }

private:
    bool m_cleared;
};

// The MIL state and the distance and time counters around trouble codes; a field stays 0 or
// empty when its parameter cannot be read, and its read flag tells a real 0 from an unread one.
class ObdiiGetMiscDtcInfoEvent : public wxEvent
{
public:
    // The seven values, for IsRead.
    enum Value : uint32_t {
        kMilOn,
        kFreezeFrameDtc,
        kMilDistance,
        kWarmUpCount,
        kDistanceSinceClear,
        kMilMinutes,
        kTimeSinceClear,
        kValueCount,
    };

    ObdiiGetMiscDtcInfoEvent() : wxEvent(wxID_ANY, ObdiiGetMiscDtcInfoEventType) {}
    ~ObdiiGetMiscDtcInfoEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiGetMiscDtcInfoEvent(*this); }

    bool GetMilOn() const { return m_milOn; }
    bool IsMilOn() const { return m_milOn; }
    const PString &GetFreezeFrameDtc() const { return m_freezeFrameDtc; }
    int32_t GetMilDistance() const { return m_milDistance; }
    int32_t GetWarmUpsSinceCleared() const { return m_warmUpsSinceCleared; }
    int32_t GetDistanceSinceCleared() const { return m_distanceSinceCleared; }
    int32_t GetMilTime() const { return m_milTime; }
    int32_t GetTimeSinceCleared() const { return m_timeSinceCleared; }
    // Whether the value's parameter was read (its setter was called).
    bool IsRead(Value value) const { return value < kValueCount && (m_read & (1u << value)) != 0; }

    void SetMilOn(bool milOn) { m_milOn = milOn; MarkRead(kMilOn); }
    void SetFreezeFrameDtc(const PString &code) { m_freezeFrameDtc = code; MarkRead(kFreezeFrameDtc); }
    void SetMilDistance(int32_t distance) { m_milDistance = distance; MarkRead(kMilDistance); }
    void SetWarmUpsSinceCleared(int32_t count) { m_warmUpsSinceCleared = count; MarkRead(kWarmUpCount); }
    void SetDistanceSinceCleared(int32_t distance)
    {
        m_distanceSinceCleared = distance;
        MarkRead(kDistanceSinceClear);
    }
    void SetMilTime(int32_t time) { m_milTime = time; MarkRead(kMilMinutes); }
    void SetTimeSinceCleared(int32_t time) { m_timeSinceCleared = time; MarkRead(kTimeSinceClear); }
    // The two distances as shown, in the units the vehicle's settings give the parameters
    // ("1521 km", "945 miles"); empty when unread.
    const PString &GetMilDistanceText() const { return m_milDistanceText; }
    void SetMilDistanceText(const PString &text) { m_milDistanceText = text; }
    const PString &GetDistanceSinceClearedText() const { return m_distanceSinceClearedText; }
    void SetDistanceSinceClearedText(const PString &text) { m_distanceSinceClearedText = text; }

private:
    void MarkRead(Value value) { m_read |= 1u << value; }

    bool m_milOn = false;
    PString m_freezeFrameDtc;
    PString m_milDistanceText;
    PString m_distanceSinceClearedText;
    int32_t m_milDistance = 0;
    int32_t m_warmUpsSinceCleared = 0;
    int32_t m_distanceSinceCleared = 0;
    int32_t m_milTime = 0;
    int32_t m_timeSinceCleared = 0;
    uint32_t m_read = 0;
};

class ObdiiLoadVinBasedConfigEvent : public wxEvent
{
public:
    ObdiiLoadVinBasedConfigEvent(bool loaded, const PArrayString &dtcManufacturers)
        : wxEvent(wxID_ANY, ObdiiLoadVinBasedConfigEventType), m_loaded(loaded),
          m_dtcManufacturers(dtcManufacturers)
    {
    }
    ~ObdiiLoadVinBasedConfigEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiLoadVinBasedConfigEvent(*this); }

    bool GetLoaded() const { return m_loaded; }
    const PArrayString &GetDtcManufacturers() const { return m_dtcManufacturers; }

private:
    bool m_loaded;
    PArrayString m_dtcManufacturers;
};

// The core's parameter descriptions, one record per parameter in list order. The array is shared
// between the event and its clones (never copied) and freed when its last holder lets go, so a
// handler can keep it and an event that nobody handles does not leak it.
class ObdiiGetParameterListEvent : public wxEvent
{
public:
    ObdiiGetParameterListEvent(std::shared_ptr<ObdiiPidInfoRecord[]> records, int32_t count)
        : wxEvent(wxID_ANY, ObdiiGetParameterListEventType), m_records(std::move(records)),
          m_count(m_records ? count : 0)
    {
    }
    ~ObdiiGetParameterListEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiGetParameterListEvent(*this); }

    const std::shared_ptr<ObdiiPidInfoRecord[]> &GetRecords() const { return m_records; }
    int32_t GetCount() const { return m_count; }

private:
    std::shared_ptr<ObdiiPidInfoRecord[]> m_records;
    int32_t m_count;
};

// The configuration document's or the log file's name or modified state changed.
class ObdiiUpdateFrameTitleEvent : public wxEvent
{
public:
    ObdiiUpdateFrameTitleEvent() : wxEvent(wxID_ANY, ObdiiUpdateFrameTitleEventType) {}
    ~ObdiiUpdateFrameTitleEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiUpdateFrameTitleEvent(*this); }
};

// A message box to show with the error icon.
class ObdiiDisplayErrorMessageEvent : public wxEvent
{
public:
    ObdiiDisplayErrorMessageEvent(const wxString &message, const wxString &caption)
        : wxEvent(wxID_ANY, ObdiiDisplayErrorMessageEventType), m_message(message),
          m_caption(caption)
    {
    }
    ~ObdiiDisplayErrorMessageEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiDisplayErrorMessageEvent(*this); }

    const wxString &GetMessage() const { return m_message; }
    const wxString &GetCaption() const { return m_caption; }

private:
    wxString m_message;
    wxString m_caption;
};

// The freeze-frame values the core could read, added one at a time by the worker.
class ObdiiGetFreezeFrameDataEvent : public wxEvent
{
public:
    ObdiiGetFreezeFrameDataEvent() : wxEvent(wxID_ANY, ObdiiGetFreezeFrameDataEventType) {}
    ~ObdiiGetFreezeFrameDataEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiGetFreezeFrameDataEvent(*this); }

    void AddValue(const ObdiiPidValue &value) { m_values.Add(value); }
    const ObdiiPidValueArray &GetValues() const { return m_values; }
    // The core's status when no supported parameter could be read from the frame; 0 when the
    // read succeeded (with values, or with none supported).
    void SetReadStatus(uint32_t status) { m_readStatus = status; }
    uint32_t GetReadStatus() const { return m_readStatus; }
    // The frame that was asked for, whether the vehicle said it holds no freeze frame there
    // (the normal answer after the codes were cleared: not a failure), and the trouble code
    // that froze it (empty when it could not be read).
    void SetFrameNumber(int32_t frame) { m_frameNumber = frame; }
    int32_t GetFrameNumber() const { return m_frameNumber; }
    void SetNoFrameStored(bool none) { m_noFrameStored = none; }
    bool IsNoFrameStored() const { return m_noFrameStored; }
    void SetFreezeFrameDtc(const PString &code) { m_freezeFrameDtc = code; }
    const PString &GetFreezeFrameDtc() const { return m_freezeFrameDtc; }

private:
    ObdiiPidValueArray m_values;
    uint32_t m_readStatus = 0;
    int32_t m_frameNumber = 0;
    bool m_noFrameStored = false;
    PString m_freezeFrameDtc;
};

// A trouble-code description; the main window does nothing with it.
class ObdiiLookupDtcDescriptionEvent : public wxEvent
{
public:
    explicit ObdiiLookupDtcDescriptionEvent(const PString &description)
        : wxEvent(wxID_ANY, ObdiiLookupDtcDescriptionEventType), m_description(description)
    {
    }
    ~ObdiiLookupDtcDescriptionEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiLookupDtcDescriptionEvent(*this); }

    const PString &GetDescription() const { return m_description; }

private:
    PString m_description;
};

// One raw message received, for the OBD-II terminal.
class ObdiiMessageReceivedEvent : public wxEvent
{
public:
    // Copies exactly length bytes from bytes (none when length is 0 or bytes is null).
    ObdiiMessageReceivedEvent(uint8_t length, const uint8_t *bytes);
    ~ObdiiMessageReceivedEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiMessageReceivedEvent(*this); }

    uint8_t GetLength() const { return m_length; }
    // The byte at index modulo 256; 0 past the length.
    uint8_t GetByte(uint32_t index) const { return m_bytes[index % kMaxBytes]; }
    const uint8_t *GetBytes() const { return m_bytes; }

    static constexpr uint32_t kMaxBytes = 256;

private:
    uint8_t m_length;
    uint8_t m_bytes[kMaxBytes];
};

// The readiness-monitor states.
class ObdiiMonitorStatusEvent : public wxEvent
{
public:
    explicit ObdiiMonitorStatusEvent(const ObdiiMonitorStatus &status)
        : wxEvent(wxID_ANY, ObdiiMonitorStatusEventType), m_status(status)
    {
    }
    ~ObdiiMonitorStatusEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiMonitorStatusEvent(*this); }

    const ObdiiMonitorStatus *GetMonitorStatus() const { return &m_status; }

private:
    ObdiiMonitorStatus m_status;
};

// The module-information XML text after a detection.
class ObdiiVehicleInfoDetectedEvent : public wxEvent
{
public:
    explicit ObdiiVehicleInfoDetectedEvent(const PString &moduleInfo)
        : wxEvent(wxID_ANY, ObdiiVehicleInfoDetectedEventType), m_moduleInfo(moduleInfo)
    {
    }
    ~ObdiiVehicleInfoDetectedEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiVehicleInfoDetectedEvent(*this); }

    const PString &GetModuleInfo() const { return m_moduleInfo; }

private:
    PString m_moduleInfo;
};

// A blocking string-selection prompt of the core. The mutex, condition and result slot belong to
// the waiting callback; the handler stores the chosen index (-1 when cancelled) through the
// result, then signals the condition while holding the mutex.
class ObdiiCallbackGetStringSelectionEvent : public wxEvent
{
public:
    ObdiiCallbackGetStringSelectionEvent(wxMutex *mutex, wxCondition *condition, int *result,
                                         const PString &prompt, const PString &caption,
                                         const PArrayString &choices)
        : wxEvent(wxID_ANY, ObdiiCallbackGetStringSelectionEventType), m_mutex(mutex),
          m_condition(condition), m_result(result), m_prompt(prompt), m_caption(caption),
          m_choices(choices)
    {
    }
    ~ObdiiCallbackGetStringSelectionEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiCallbackGetStringSelectionEvent(*this); }

    wxMutex *GetMutex() const { return m_mutex; }
    wxCondition *GetCondition() const { return m_condition; }
    int *GetResult() const { return m_result; }
    const PString &GetPrompt() const { return m_prompt; }
    const PString &GetCaption() const { return m_caption; }
    const PArrayString &GetChoices() const { return m_choices; }

private:
    wxMutex *m_mutex;
    wxCondition *m_condition;
    int *m_result;
    PString m_prompt;
    PString m_caption;
    PArrayString m_choices;
};

// Capture progress: 1 started, 2 ended, 3 paused, 4 resumed.
class ObdiiLoggingStatusEvent : public wxEvent
{
public:
    explicit ObdiiLoggingStatusEvent(int32_t status)
        : wxEvent(wxID_ANY, ObdiiLoggingStatusEventType), m_status(status)
    {
    }
    ~ObdiiLoggingStatusEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiLoggingStatusEvent(*this); }

    int32_t GetStatus() const { return m_status; }

private:
    int32_t m_status;
};

// The outcome of a script test, for the PID-script editor.
class ObdiiTestPidScriptStatusEvent : public wxEvent
{
public:
    ObdiiTestPidScriptStatusEvent(int32_t succeeded, const wxString &message)
        : wxEvent(wxID_ANY, ObdiiTestPidScriptStatusEventType), m_succeeded(succeeded),
          m_message(message)
    {
    }
    ~ObdiiTestPidScriptStatusEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiTestPidScriptStatusEvent(*this); }

    int32_t GetSucceeded() const { return m_succeeded; }
    const wxString &GetMessage() const { return m_message; }

private:
    int32_t m_succeeded;
    wxString m_message;
};

// The outcome of loading a plug-in, for the plug-in manager and the start-up; a refusal carries
// its reason in words.
class ObdiiLoadPluginStatusEvent : public wxEvent
{
public:
    ObdiiLoadPluginStatusEvent(int32_t loaded, const wxString &path,
                               const wxString &reason = wxString())
        : wxEvent(wxID_ANY, ObdiiLoadPluginStatusEventType), m_loaded(loaded), m_path(path),
          m_reason(reason)
    {
    }
    ~ObdiiLoadPluginStatusEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiLoadPluginStatusEvent(*this); }

    int32_t GetLoaded() const { return m_loaded; }
    const wxString &GetPath() const { return m_path; }
    const wxString &GetReason() const { return m_reason; }

private:
    int32_t m_loaded;
    wxString m_path;
    wxString m_reason;
};

// The loaded plug-ins' names and file paths, index for index.
class ObdiiLoadedPluginListEvent : public wxEvent
{
public:
    ObdiiLoadedPluginListEvent(const PArrayString &names, const PArrayString &files)
        : wxEvent(wxID_ANY, ObdiiLoadedPluginListEventType), m_names(names), m_files(files)
    {
    }
    ~ObdiiLoadedPluginListEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiLoadedPluginListEvent(*this); }

    const PArrayString &GetNames() const { return m_names; }
    const PArrayString &GetFiles() const { return m_files; }

private:
    PArrayString m_names;
    PArrayString m_files;
};

// Oxygen-sensor locations and the test results of the eight sensor positions.
class ObdiiO2SensorTestResultsEvent : public wxEvent
{
public:
    static constexpr uint32_t kSensorCount = 8;

    // sensors: kSensorCount records, one per sensor position. readStatus: the core's status of
    // the locations read, 0 when it succeeded.
    ObdiiO2SensorTestResultsEvent(const ObdiiO2SensorLocations &locations,
                                  const ObdiiO2SensorTestResults *sensors, uint32_t readStatus = 0);
    ~ObdiiO2SensorTestResultsEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiO2SensorTestResultsEvent(*this); }

    const ObdiiO2SensorLocations *GetLocations() const { return &m_locations; }
    // Null for an index of kSensorCount or more.
    const ObdiiO2SensorTestResults *GetSensor(uint32_t index) const
    {
        return index < kSensorCount ? &m_sensors[index] : nullptr;
    }
    // Not 0 when the sensor locations could not be read: the all-zero record then says nothing
    // about which sensors are fitted.
    uint32_t GetReadStatus() const { return m_readStatus; }

private:
    ObdiiO2SensorLocations m_locations;
    ObdiiO2SensorTestResults m_sensors[kSensorCount];
    uint32_t m_readStatus = 0;
};

// The years, makes, models and types that match a partial selection.
class ObdiiYearMakeModelListEvent : public wxEvent
{
public:
    ObdiiYearMakeModelListEvent(const PArrayString &years, const PArrayString &makes,
                                const PArrayString &models, const PArrayString &types)
        : wxEvent(wxID_ANY, ObdiiYearMakeModelListEventType), m_years(years), m_makes(makes),
          m_models(models), m_types(types)
    {
    }
    ~ObdiiYearMakeModelListEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiYearMakeModelListEvent(*this); }

    const PArrayString &GetYears() const { return m_years; }
    const PArrayString &GetMakes() const { return m_makes; }
    const PArrayString &GetModels() const { return m_models; }
    const PArrayString &GetTypes() const { return m_types; }

private:
    PArrayString m_years;
    PArrayString m_makes;
    PArrayString m_models;
    PArrayString m_types;
};

// The reference-database key of a vehicle (empty when none matches) and whether the core lists
// diagnostic systems for it.
class ObdiiVehicleObdiiKeyEvent : public wxEvent
{
public:
    ObdiiVehicleObdiiKeyEvent(const wxString &obdiiKey, bool keyAvailable, bool enhancedSupport)
        : wxEvent(wxID_ANY, ObdiiVehicleObdiiKeyEventType), m_obdiiKey(obdiiKey),
          m_keyAvailable(keyAvailable), m_enhancedSupport(enhancedSupport)
    {
    }
    ~ObdiiVehicleObdiiKeyEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiVehicleObdiiKeyEvent(*this); }

    const wxString &GetObdiiKey() const { return m_obdiiKey; }
    bool GetKeyAvailable() const { return m_keyAvailable; }
    bool GetEnhancedSupport() const { return m_enhancedSupport; }

private:
    wxString m_obdiiKey;
    bool m_keyAvailable;
    bool m_enhancedSupport;
};

// The parameter-information XML text after supported-PID detection.
class ObdiiPidValidationCompletedEvent : public wxEvent
{
public:
    explicit ObdiiPidValidationCompletedEvent(const PString &pidInfo)
        : wxEvent(wxID_ANY, ObdiiPidValidationCompletedEventType), m_pidInfo(pidInfo)
    {
    }
    ~ObdiiPidValidationCompletedEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiPidValidationCompletedEvent(*this); }

    const PString &GetPidInfo() const { return m_pidInfo; }

private:
    PString m_pidInfo;
};

// A change of the interface (bit 0) or vehicle (bit 1) connection state: changed says which bits
// were reported, states gives their values.
class ObdiiConnectionStatusEvent : public wxEvent
{
public:
    ObdiiConnectionStatusEvent(int32_t changed, int32_t states)
        : wxEvent(wxID_ANY, ObdiiConnectionStatusEventType), m_changed(changed), m_states(states)
    {
    }
    ~ObdiiConnectionStatusEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiConnectionStatusEvent(*this); }

    int32_t GetChanged() const { return m_changed; }
    int32_t GetStates() const { return m_states; }

private:
    int32_t m_changed;
    int32_t m_states;
};

// One value and one success flag per unique id of a scan-by-unique-id request, in order.
class ObdiiPidValueByUniqueIdEvent : public wxEvent
{
public:
    ObdiiPidValueByUniqueIdEvent(const ObdiiPidValueArray &values, const PArrayBool &succeeded)
        : wxEvent(wxID_ANY, ObdiiPidValueByUniqueIdEventType), m_values(values),
          m_succeeded(succeeded)
    {
    }
    ~ObdiiPidValueByUniqueIdEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiPidValueByUniqueIdEvent(*this); }

    const ObdiiPidValueArray &GetValues() const { return m_values; }
    const PArrayBool &GetSucceeded() const { return m_succeeded; }

private:
    ObdiiPidValueArray m_values;
    PArrayBool m_succeeded;
};

// One value, the identifier and a success flag per data id of a scan-by-data-id request, in
// order.
class ObdiiPidValueByDataIdEvent : public wxEvent
{
public:
    // statuses: the core's status of each scan (0 for a value); none given reads as 0 for a
    // scan that succeeded and kStatusPidNotFound for one that did not.
    ObdiiPidValueByDataIdEvent(const ObdiiPidValueArray &values, const wxArrayString &ids,
                               const PArrayBool &succeeded,
                               const PArrayUint32 &statuses = PArrayUint32())
        : wxEvent(wxID_ANY, ObdiiPidValueByDataIdEventType), m_values(values), m_ids(ids),
          m_succeeded(succeeded), m_statuses(statuses)
    {
    }
    ~ObdiiPidValueByDataIdEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiPidValueByDataIdEvent(*this); }

    const ObdiiPidValueArray &GetValues() const { return m_values; }
    const wxArrayString &GetIds() const { return m_ids; }
    const PArrayBool &GetSucceeded() const { return m_succeeded; }

    uint32_t GetValueCount() const { return m_values.GetCount(); }
    // Null, an empty text or false for an index past its list.
    const ObdiiPidValue *GetValueAt(uint32_t index) const { return m_values.Item(index); }
    wxString GetIdAt(uint32_t index) const
    {
        return index < m_ids.GetCount() ? m_ids[index] : wxString();
    }
    bool GetSucceededAt(uint32_t index) const
    {
        return index < m_succeeded.GetCount() && m_succeeded[index];
    }
    uint32_t GetStatusAt(uint32_t index) const
    {
        if (index < m_statuses.GetCount())
            return m_statuses[index];
        return GetSucceededAt(index) ? 0 : static_cast<uint32_t>(kStatusPidNotFound);
    }

private:
    ObdiiPidValueArray m_values;
    wxArrayString m_ids;
    PArrayBool m_succeeded;
    PArrayUint32 m_statuses;
};

// A network client changed the parameter selection.
class ObdiiPidInfoChangedEvent : public wxEvent
{
public:
    ObdiiPidInfoChangedEvent() : wxEvent(wxID_ANY, ObdiiPidInfoChangedEventType) {}
    ~ObdiiPidInfoChangedEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiPidInfoChangedEvent(*this); }
};

// A blocking alert of the core: the handler shows it, then signals the condition while holding
// the mutex.
class ObdiiCallbackShowUserAlertMessageEvent : public wxEvent
{
public:
    ObdiiCallbackShowUserAlertMessageEvent(wxMutex *mutex, wxCondition *condition,
                                           const PString &caption, const PString &message)
        : wxEvent(wxID_ANY, ObdiiCallbackShowUserAlertMessageEventType), m_mutex(mutex),
          m_condition(condition), m_caption(caption), m_message(message)
    {
    }
    ~ObdiiCallbackShowUserAlertMessageEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiCallbackShowUserAlertMessageEvent(*this); }

    wxMutex *GetMutex() const { return m_mutex; }
    wxCondition *GetCondition() const { return m_condition; }
    const PString &GetCaption() const { return m_caption; }
    const PString &GetMessage() const { return m_message; }

private:
    wxMutex *m_mutex;
    wxCondition *m_condition;
    PString m_caption;
    PString m_message;
};

// A blocking choice of the core, one button per caption: the handler stores the dialog's result
// through the result slot, then signals the condition while holding the mutex.
class ObdiiCallbackAskUserForChoiceEvent : public wxEvent
{
public:
    ObdiiCallbackAskUserForChoiceEvent(wxMutex *mutex, wxCondition *condition, int *result,
                                       const PString &caption, const PString &message,
                                       const PArrayString &buttons)
        : wxEvent(wxID_ANY, ObdiiCallbackAskUserForChoiceEventType), m_mutex(mutex),
          m_condition(condition), m_result(result), m_caption(caption), m_message(message),
          m_buttons(buttons)
    {
    }
    ~ObdiiCallbackAskUserForChoiceEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiCallbackAskUserForChoiceEvent(*this); }

    wxMutex *GetMutex() const { return m_mutex; }
    wxCondition *GetCondition() const { return m_condition; }
    int *GetResult() const { return m_result; }
    const PString &GetCaption() const { return m_caption; }
    const PString &GetMessage() const { return m_message; }
    const PArrayString &GetButtons() const { return m_buttons; }

private:
    wxMutex *m_mutex;
    wxCondition *m_condition;
    int *m_result;
    PString m_caption;
    PString m_message;
    PArrayString m_buttons;
};
