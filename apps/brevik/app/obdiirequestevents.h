#pragma once
// The requests that the GUI (and the network data server) send to the OBD-II worker thread. A
// sender builds one on its stack and hands it to PostObdiiWorkerRequest, which queues a clone;
// the worker's handler reads it through the getters. Every request sets its own type and the id
// -1; texts and lists are copied deeply by Clone, reply-to windows are copied as pointers (a
// reply-to window must outlive the request). Requests have no setters.
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

#include "base/core/parraystring.h"
#include "base/text/pstring.h"
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/pidscriptlistitem.h"
#include "obdii/pids/obdiipidinforecord.h"

// --- Requests without fields ---

// Ends the worker loop.
class ObdiiWorkerStopThreadEvent : public wxEvent
{
public:
    ObdiiWorkerStopThreadEvent() : wxEvent(wxID_ANY, ObdiiWorkerStopThreadEventType) {}
    ~ObdiiWorkerStopThreadEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerStopThreadEvent(*this); }
};

// Closes the vehicle connection; answered by ObdiiDisconnectedEvent.
class ObdiiWorkerCloseConnectionEvent : public wxEvent
{
public:
    ObdiiWorkerCloseConnectionEvent() : wxEvent(wxID_ANY, ObdiiWorkerCloseConnectionEventType) {}
    ~ObdiiWorkerCloseConnectionEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerCloseConnectionEvent(*this); }
};

// Stops the running capture; answered by ObdiiLoggingStatusEvent 2.
class ObdiiWorkerStopLogCaptureEvent : public wxEvent
{
public:
    ObdiiWorkerStopLogCaptureEvent() : wxEvent(wxID_ANY, ObdiiWorkerStopLogCaptureEventType) {}
    ~ObdiiWorkerStopLogCaptureEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerStopLogCaptureEvent(*this); }
};

// Restarts logging with the current parameter selection.
class ObdiiWorkerRefreshLogCapturePidsEvent : public wxEvent
{
public:
    ObdiiWorkerRefreshLogCapturePidsEvent() : wxEvent(wxID_ANY, ObdiiWorkerRefreshLogCapturePidsEventType) {}
    ~ObdiiWorkerRefreshLogCapturePidsEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerRefreshLogCapturePidsEvent(*this); }
};

// Reads stored, pending and permanent codes; answered by ObdiiScanTroubleCodesEvent.
class ObdiiWorkerScanTroubleCodesEvent : public wxEvent
{
public:
    ObdiiWorkerScanTroubleCodesEvent() : wxEvent(wxID_ANY, ObdiiWorkerScanTroubleCodesEventType) {}
    ~ObdiiWorkerScanTroubleCodesEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerScanTroubleCodesEvent(*this); }
};

// Clears the trouble codes; answered by ObdiiClearTroubleCodesEvent.
class ObdiiWorkerClearTroubleCodesEvent : public wxEvent
{
public:
    ObdiiWorkerClearTroubleCodesEvent() : wxEvent(wxID_ANY, ObdiiWorkerClearTroubleCodesEventType) {}
    ~ObdiiWorkerClearTroubleCodesEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerClearTroubleCodesEvent(*this); }
};

// Reads the MIL, distance and time counters; answered by ObdiiGetMiscDtcInfoEvent.
class ObdiiWorkerGetMiscDtcInfoEvent : public wxEvent
{
public:
    ObdiiWorkerGetMiscDtcInfoEvent() : wxEvent(wxID_ANY, ObdiiWorkerGetMiscDtcInfoEventType) {}
    ~ObdiiWorkerGetMiscDtcInfoEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetMiscDtcInfoEvent(*this); }
};

// Looks up every description of a trouble code among the given manufacturers; answered by
// ObdiiLookupDtcDescriptionEvent.
class ObdiiWorkerLookupDtcDescriptionEvent : public wxEvent
{
public:
    ObdiiWorkerLookupDtcDescriptionEvent(const PString &code, const PArrayString &manufacturers)
        : wxEvent(wxID_ANY, ObdiiWorkerLookupDtcDescriptionEventType), m_code(code),
          m_manufacturers(manufacturers)
    {
    }
    ~ObdiiWorkerLookupDtcDescriptionEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerLookupDtcDescriptionEvent(*this); }

    const PString &GetCode() const { return m_code; }
    const PArrayString &GetManufacturers() const { return m_manufacturers; }

private:
    PString m_code;
    PArrayString m_manufacturers;
};

// Answered by ObdiiGetParameterListEvent.
class ObdiiWorkerGetParameterListEvent : public wxEvent
{
public:
    ObdiiWorkerGetParameterListEvent() : wxEvent(wxID_ANY, ObdiiWorkerGetParameterListEventType) {}
    ~ObdiiWorkerGetParameterListEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetParameterListEvent(*this); }
};

// Answered by ObdiiMonitorStatusEvent.
class ObdiiWorkerGetMonitorStatusEvent : public wxEvent
{
public:
    ObdiiWorkerGetMonitorStatusEvent() : wxEvent(wxID_ANY, ObdiiWorkerGetMonitorStatusEventType) {}
    ~ObdiiWorkerGetMonitorStatusEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetMonitorStatusEvent(*this); }
};

// Reloads the script parameters from the settings.
class ObdiiWorkerReloadPidScriptsEvent : public wxEvent
{
public:
    ObdiiWorkerReloadPidScriptsEvent() : wxEvent(wxID_ANY, ObdiiWorkerReloadPidScriptsEventType) {}
    ~ObdiiWorkerReloadPidScriptsEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerReloadPidScriptsEvent(*this); }
};

// Reloads the plug-ins' parameters.
class ObdiiWorkerReloadPluginPidsEvent : public wxEvent
{
public:
    ObdiiWorkerReloadPluginPidsEvent() : wxEvent(wxID_ANY, ObdiiWorkerReloadPluginPidsEventType) {}
    ~ObdiiWorkerReloadPluginPidsEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerReloadPluginPidsEvent(*this); }
};

// Answered by ObdiiO2SensorTestResultsEvent.
class ObdiiWorkerGetO2SensorTestResultsEvent : public wxEvent
{
public:
    ObdiiWorkerGetO2SensorTestResultsEvent() : wxEvent(wxID_ANY, ObdiiWorkerGetO2SensorTestResultsEventType) {}
    ~ObdiiWorkerGetO2SensorTestResultsEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetO2SensorTestResultsEvent(*this); }
};

// Reads the VIN; answered by ObdiiVinEvent.
class ObdiiWorkerReadVinEvent : public wxEvent
{
public:
    ObdiiWorkerReadVinEvent() : wxEvent(wxID_ANY, ObdiiWorkerReadVinEventType) {}
    ~ObdiiWorkerReadVinEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerReadVinEvent(*this); }
};
// --- Requests with fields ---

// Opens the vehicle connection; answered by ObdiiConnectedEvent.
class ObdiiWorkerOpenConnectionEvent : public wxEvent
{
public:
    // dummyConnection opens the "DUMMY" interface instead of the configured one.
    ObdiiWorkerOpenConnectionEvent(const PString &diagnosticSystem, bool dummyConnection)
        : wxEvent(wxID_ANY, ObdiiWorkerOpenConnectionEventType),
          m_diagnosticSystem(diagnosticSystem), m_dummyConnection(dummyConnection)
    {
    }
    ~ObdiiWorkerOpenConnectionEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerOpenConnectionEvent(*this); }

    const PString &GetDiagnosticSystem() const { return m_diagnosticSystem; }
    bool GetDummyConnection() const { return m_dummyConnection; }

private:
    PString m_diagnosticSystem;
    bool m_dummyConnection;
};

// Starts a capture; answered by ObdiiLoggingStatusEvent 1.
class ObdiiWorkerStartLogCaptureEvent : public wxEvent
{
public:
    // captureMode: 1 recording, 2 monitoring, 3 terminal, 4 dyno pull, 5 drag-strip run.
    // scanModeKind: 1 parameter logging, 2 OBD-II terminal. pids: unique ids to capture.
    ObdiiWorkerStartLogCaptureEvent(int32_t captureMode, int32_t scanModeKind,
                                    const PArrayString &pids)
        : wxEvent(wxID_ANY, ObdiiWorkerStartLogCaptureEventType), m_captureMode(captureMode),
          m_scanModeKind(scanModeKind), m_pids(pids)
    {
    }
    ~ObdiiWorkerStartLogCaptureEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerStartLogCaptureEvent(*this); }

    int32_t GetCaptureMode() const { return m_captureMode; }
    int32_t GetScanModeKind() const { return m_scanModeKind; }
    const PArrayString &GetPids() const { return m_pids; }

private:
    int32_t m_captureMode;
    int32_t m_scanModeKind;
    PArrayString m_pids;
};

// Pauses (1) or resumes (0) the capture; answered by ObdiiLoggingStatusEvent 3 or 4.
class ObdiiWorkerPauseResumeLogCaptureEvent : public wxEvent
{
public:
    explicit ObdiiWorkerPauseResumeLogCaptureEvent(int32_t pause)
        : wxEvent(wxID_ANY, ObdiiWorkerPauseResumeLogCaptureEventType), m_pause(pause)
    {
    }
    ~ObdiiWorkerPauseResumeLogCaptureEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerPauseResumeLogCaptureEvent(*this); }

    int32_t GetPause() const { return m_pause; }

private:
    int32_t m_pause;
};

// Selects a vehicle in the core and loads its parameter set; answered by
// ObdiiLoadVinBasedConfigEvent. An empty key is looked up from the four texts.
class ObdiiWorkerLoadPidSetEvent : public wxEvent
{
public:
    ObdiiWorkerLoadPidSetEvent(const PString &year, const PString &make, const PString &model,
                               const PString &type, const PString &obdiiKey,
                               uint32_t diagnosticType)
        : wxEvent(wxID_ANY, ObdiiWorkerLoadPidSetEventType), m_year(year), m_make(make),
          m_model(model), m_type(type), m_obdiiKey(obdiiKey), m_diagnosticType(diagnosticType)
    {
    }
    ~ObdiiWorkerLoadPidSetEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerLoadPidSetEvent(*this); }

    const PString &GetYear() const { return m_year; }
    const PString &GetMake() const { return m_make; }
    const PString &GetModel() const { return m_model; }
    const PString &GetType() const { return m_type; }
    const PString &GetObdiiKey() const { return m_obdiiKey; }
    uint32_t GetDiagnosticType() const { return m_diagnosticType; }

private:
    PString m_year;
    PString m_make;
    PString m_model;
    PString m_type;
    PString m_obdiiKey;
    uint32_t m_diagnosticType;
};

// Applies one parameter description to the core (held by value, copied whole).
class ObdiiWorkerSetParameterInfoEvent : public wxEvent
{
public:
    explicit ObdiiWorkerSetParameterInfoEvent(const ObdiiPidInfoRecord &info)
        : wxEvent(wxID_ANY, ObdiiWorkerSetParameterInfoEventType), m_info(info)
    {
    }
    ~ObdiiWorkerSetParameterInfoEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerSetParameterInfoEvent(*this); }

    const ObdiiPidInfoRecord &GetInfo() const { return m_info; }

private:
    ObdiiPidInfoRecord m_info;
};

// Validates which parameters the vehicle supports; answered by ObdiiPidValidationCompletedEvent.
class ObdiiWorkerDetectSupportedPidsEvent : public wxEvent
{
public:
    // validationMode: 1 normal, 2 aggressive. pidInfo: the vehicle's parameter-information XML.
    ObdiiWorkerDetectSupportedPidsEvent(int32_t validationMode, const PString &pidInfo)
        : wxEvent(wxID_ANY, ObdiiWorkerDetectSupportedPidsEventType),
          m_validationMode(validationMode), m_pidInfo(pidInfo)
    {
    }
    ~ObdiiWorkerDetectSupportedPidsEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerDetectSupportedPidsEvent(*this); }

    int32_t GetValidationMode() const { return m_validationMode; }
    const PString &GetPidInfo() const { return m_pidInfo; }

private:
    int32_t m_validationMode;
    PString m_pidInfo;
};

// Detects the vehicle's modules; answered by ObdiiVehicleInfoDetectedEvent with the updated text.
class ObdiiWorkerDetectVehicleInfoEvent : public wxEvent
{
public:
    // moduleInfo: the module-information XML text the detection starts from.
    explicit ObdiiWorkerDetectVehicleInfoEvent(const PString &moduleInfo)
        : wxEvent(wxID_ANY, ObdiiWorkerDetectVehicleInfoEventType), m_moduleInfo(moduleInfo)
    {
    }
    ~ObdiiWorkerDetectVehicleInfoEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerDetectVehicleInfoEvent(*this); }

    const PString &GetModuleInfo() const { return m_moduleInfo; }

private:
    PString m_moduleInfo;
};

// Reads one freeze frame; answered by ObdiiGetFreezeFrameDataEvent.
class ObdiiWorkerGetFreezeFrameDataEvent : public wxEvent
{
public:
    explicit ObdiiWorkerGetFreezeFrameDataEvent(int32_t frameNumber)
        : wxEvent(wxID_ANY, ObdiiWorkerGetFreezeFrameDataEventType), m_frameNumber(frameNumber)
    {
    }
    ~ObdiiWorkerGetFreezeFrameDataEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetFreezeFrameDataEvent(*this); }

    int32_t GetFrameNumber() const { return m_frameNumber; }

private:
    int32_t m_frameNumber;
};

// Sends raw message bytes from the OBD-II terminal.
class ObdiiWorkerSendObdiiMessageEvent : public wxEvent
{
public:
    // Copies exactly length bytes from bytes (none when length is 0 or bytes is null).
    // sentLine: what the terminal's log says once the message went out (nothing when empty).
    ObdiiWorkerSendObdiiMessageEvent(uint8_t length, const uint8_t *bytes,
                                     const wxString &sentLine = wxString());
    ~ObdiiWorkerSendObdiiMessageEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerSendObdiiMessageEvent(*this); }

    uint8_t GetLength() const { return m_length; }
    const wxString &GetSentLine() const { return m_sentLine; }
    // The byte at index modulo 256; 0 past the length.
    uint8_t GetByte(uint32_t index) const { return m_bytes[index % kMaxBytes]; }
    const uint8_t *GetBytes() const { return m_bytes; }

    static constexpr uint32_t kMaxBytes = 256;

private:
    uint8_t m_length;
    uint8_t m_bytes[kMaxBytes];
    wxString m_sentLine;
};

// Sends one SAE J1979 request from the OBD-II terminal.
class ObdiiWorkerSendObdiiMessageJ1979Event : public wxEvent
{
public:
    // sentLine: what the terminal's log says once the request went out (nothing when empty).
    ObdiiWorkerSendObdiiMessageJ1979Event(uint8_t mode, uint8_t pid,
                                          const wxString &sentLine = wxString())
        : wxEvent(wxID_ANY, ObdiiWorkerSendObdiiMessageJ1979EventType), m_mode(mode), m_pid(pid),
          m_sentLine(sentLine)
    {
    }
    ~ObdiiWorkerSendObdiiMessageJ1979Event() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerSendObdiiMessageJ1979Event(*this); }

    uint8_t GetMode() const { return m_mode; }
    uint8_t GetPid() const { return m_pid; }
    const wxString &GetSentLine() const { return m_sentLine; }

private:
    uint8_t m_mode;
    uint8_t m_pid;
    wxString m_sentLine;
};

// Tests one PID script; answered by ObdiiTestPidScriptStatusEvent to the reply-to window.
class ObdiiWorkerTestPidScriptEvent : public wxEvent
{
public:
    ObdiiWorkerTestPidScriptEvent(const PidScriptListItem &item, wxEvtHandler *replyTo)
        : wxEvent(wxID_ANY, ObdiiWorkerTestPidScriptEventType), m_item(item), m_replyTo(replyTo)
    {
    }
    ~ObdiiWorkerTestPidScriptEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerTestPidScriptEvent(*this); }

    const PidScriptListItem &GetItem() const { return m_item; }
    wxEvtHandler *GetReplyTo() const { return m_replyTo; }

private:
    PidScriptListItem m_item;
    wxEvtHandler *m_replyTo;
};

// Loads a plug-in library; answered by ObdiiLoadPluginStatusEvent to the reply-to window, or not
// at all when it is null.
class ObdiiWorkerLoadPluginEvent : public wxEvent
{
public:
    ObdiiWorkerLoadPluginEvent(const wxString &path, wxEvtHandler *replyTo)
        : wxEvent(wxID_ANY, ObdiiWorkerLoadPluginEventType), m_path(path), m_replyTo(replyTo)
    {
    }
    ~ObdiiWorkerLoadPluginEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerLoadPluginEvent(*this); }

    const wxString &GetPath() const { return m_path; }
    wxEvtHandler *GetReplyTo() const { return m_replyTo; }

private:
    wxString m_path;
    wxEvtHandler *m_replyTo;
};

// Unloads the named plug-in.
class ObdiiWorkerUnloadPluginEvent : public wxEvent
{
public:
    explicit ObdiiWorkerUnloadPluginEvent(const wxString &name)
        : wxEvent(wxID_ANY, ObdiiWorkerUnloadPluginEventType), m_name(name)
    {
    }
    ~ObdiiWorkerUnloadPluginEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerUnloadPluginEvent(*this); }

    const wxString &GetName() const { return m_name; }

private:
    wxString m_name;
};

// Answered by ObdiiLoadedPluginListEvent to the reply-to window.
class ObdiiWorkerGetPluginListEvent : public wxEvent
{
public:
    explicit ObdiiWorkerGetPluginListEvent(wxEvtHandler *replyTo)
        : wxEvent(wxID_ANY, ObdiiWorkerGetPluginListEventType), m_replyTo(replyTo)
    {
    }
    ~ObdiiWorkerGetPluginListEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetPluginListEvent(*this); }

    wxEvtHandler *GetReplyTo() const { return m_replyTo; }

private:
    wxEvtHandler *m_replyTo;
};

// Asks the named plug-in to show its settings dialog.
class ObdiiWorkerShowPluginSettingsDialogEvent : public wxEvent
{
public:
    explicit ObdiiWorkerShowPluginSettingsDialogEvent(const wxString &name)
        : wxEvent(wxID_ANY, ObdiiWorkerShowPluginSettingsDialogEventType), m_name(name)
    {
    }
    ~ObdiiWorkerShowPluginSettingsDialogEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerShowPluginSettingsDialogEvent(*this); }

    const wxString &GetName() const { return m_name; }

private:
    wxString m_name;
};

// The year, make, model and type lists that match a partial selection (each text empty while
// not chosen); answered by ObdiiYearMakeModelListEvent to the reply-to window.
class ObdiiWorkerGetYearMakeModelListEvent : public wxEvent
{
public:
    ObdiiWorkerGetYearMakeModelListEvent(wxEvtHandler *replyTo, const wxString &year,
                                         const wxString &make, const wxString &model,
                                         const wxString &type)
        : wxEvent(wxID_ANY, ObdiiWorkerGetYearMakeModelListEventType), m_replyTo(replyTo),
          m_year(year), m_make(make), m_model(model), m_type(type)
    {
    }
    ~ObdiiWorkerGetYearMakeModelListEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetYearMakeModelListEvent(*this); }

    wxEvtHandler *GetReplyTo() const { return m_replyTo; }
    const wxString &GetYear() const { return m_year; }
    const wxString &GetMake() const { return m_make; }
    const wxString &GetModel() const { return m_model; }
    const wxString &GetType() const { return m_type; }

private:
    wxEvtHandler *m_replyTo;
    wxString m_year;
    wxString m_make;
    wxString m_model;
    wxString m_type;
};

// The reference-database key of a year, make, model and type; answered by
// ObdiiVehicleObdiiKeyEvent to the reply-to window.
class ObdiiWorkerGetVehicleObdiiKeyEvent : public wxEvent
{
public:
    ObdiiWorkerGetVehicleObdiiKeyEvent(wxEvtHandler *replyTo, const wxString &year,
                                       const wxString &make, const wxString &model,
                                       const wxString &type)
        : wxEvent(wxID_ANY, ObdiiWorkerGetVehicleObdiiKeyEventType), m_replyTo(replyTo),
          m_year(year), m_make(make), m_model(model), m_type(type)
    {
    }
    ~ObdiiWorkerGetVehicleObdiiKeyEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerGetVehicleObdiiKeyEvent(*this); }

    wxEvtHandler *GetReplyTo() const { return m_replyTo; }
    const wxString &GetYear() const { return m_year; }
    const wxString &GetMake() const { return m_make; }
    const wxString &GetModel() const { return m_model; }
    const wxString &GetType() const { return m_type; }

private:
    wxEvtHandler *m_replyTo;
    wxString m_year;
    wxString m_make;
    wxString m_model;
    wxString m_type;
};

// The parameter information of the selected vehicle or configuration changed.
class ObdiiWorkerPidInfoChangedEvent : public wxEvent
{
public:
    // applyXml applies the text to the core's parameters; applySelection also re-applies the
    // vehicle's per-parameter configuration.
    ObdiiWorkerPidInfoChangedEvent(const PString &pidInfo, bool applyXml, bool applySelection)
        : wxEvent(wxID_ANY, ObdiiWorkerPidInfoChangedEventType), m_pidInfo(pidInfo),
          m_applyXml(applyXml), m_applySelection(applySelection)
    {
    }
    ~ObdiiWorkerPidInfoChangedEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerPidInfoChangedEvent(*this); }

    const PString &GetPidInfo() const { return m_pidInfo; }
    bool GetApplyXml() const { return m_applyXml; }
    bool GetApplySelection() const { return m_applySelection; }

private:
    PString m_pidInfo;
    bool m_applyXml;
    bool m_applySelection;
};

// Scans each data id once, in order; answered by ObdiiPidValueByDataIdEvent to the reply-to
// window. A non-empty status text is shown in a status scope while scanning.
class ObdiiWorkerScanPidByDataIdEvent : public wxEvent
{
public:
    ObdiiWorkerScanPidByDataIdEvent(const wxArrayString &ids, const wxString &statusText,
                                    wxEvtHandler *replyTo)
        : wxEvent(wxID_ANY, ObdiiWorkerScanPidByDataIdEventType), m_ids(ids),
          m_statusText(statusText), m_replyTo(replyTo)
    {
    }
    ~ObdiiWorkerScanPidByDataIdEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerScanPidByDataIdEvent(*this); }

    const wxArrayString &GetIds() const { return m_ids; }
    const wxString &GetStatusText() const { return m_statusText; }
    wxEvtHandler *GetReplyTo() const { return m_replyTo; }

private:
    wxArrayString m_ids;
    wxString m_statusText;
    wxEvtHandler *m_replyTo;
};

// Scans parameters once by unique id for a window: the layout of the scan by data id; the answer
// (ObdiiPidValueByUniqueIdEvent) goes to the reply-to window only.
class ObdiiWorkerScanPidByUniqueIdEvent : public wxEvent
{
public:
    ObdiiWorkerScanPidByUniqueIdEvent(const wxArrayString &ids, const wxString &statusText,
                                      wxEvtHandler *replyTo)
        : wxEvent(wxID_ANY, ObdiiWorkerScanPidByUniqueIdEventType), m_ids(ids),
          m_statusText(statusText), m_replyTo(replyTo)
    {
    }
    ~ObdiiWorkerScanPidByUniqueIdEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerScanPidByUniqueIdEvent(*this); }

    const wxArrayString &GetIds() const { return m_ids; }
    const wxString &GetStatusText() const { return m_statusText; }
    wxEvtHandler *GetReplyTo() const { return m_replyTo; }

private:
    wxArrayString m_ids;
    wxString m_statusText;
    wxEvtHandler *m_replyTo;
};

// Imports the stored data of an aux-input logger (the wizard sends the type "PLX").
class ObdiiWorkerAuxInputDataImportEvent : public wxEvent
{
public:
    ObdiiWorkerAuxInputDataImportEvent(const wxString &auxInputType, const wxString &dataPort)
        : wxEvent(wxID_ANY, ObdiiWorkerAuxInputDataImportEventType),
          m_auxInputType(auxInputType), m_dataPort(dataPort)
    {
    }
    ~ObdiiWorkerAuxInputDataImportEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerAuxInputDataImportEvent(*this); }

    const wxString &GetAuxInputType() const { return m_auxInputType; }
    const wxString &GetDataPort() const { return m_dataPort; }

private:
    wxString m_auxInputType;
    wxString m_dataPort;
};

// Clears the named private-data values (comma-separated) of one parameter, or of every parameter
// when the unique id is empty.
class ObdiiWorkerClearPidPrivateDataValuesEvent : public wxEvent
{
public:
    ObdiiWorkerClearPidPrivateDataValuesEvent(const wxString &names, const wxString &uniqueId)
        : wxEvent(wxID_ANY, ObdiiWorkerClearPidPrivateDataValuesEventType), m_names(names),
          m_uniqueId(uniqueId)
    {
    }
    ~ObdiiWorkerClearPidPrivateDataValuesEvent() override = default;
    wxEvent *Clone() const override
    {
        return new ObdiiWorkerClearPidPrivateDataValuesEvent(*this);
    }

    const wxString &GetNames() const { return m_names; }
    const wxString &GetUniqueId() const { return m_uniqueId; }

private:
    wxString m_names;
    wxString m_uniqueId;
};

// Stores a value in the named private-data values (comma-separated): a quoted text, a number, or
// a number with a leading "+" or "-" that is added or subtracted.
class ObdiiWorkerSetPidPrivateDataValuesEvent : public wxEvent
{
public:
    ObdiiWorkerSetPidPrivateDataValuesEvent(const wxString &names, const wxString &value)
        : wxEvent(wxID_ANY, ObdiiWorkerSetPidPrivateDataValuesEventType), m_names(names),
          m_value(value)
    {
    }
    ~ObdiiWorkerSetPidPrivateDataValuesEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerSetPidPrivateDataValuesEvent(*this); }

    const wxString &GetNames() const { return m_names; }
    const wxString &GetValue() const { return m_value; }

private:
    wxString m_names;
    wxString m_value;
};

// Clears the parameters' private data of a level (both senders pass 0).
class ObdiiWorkerClearPidPrivateDataEvent : public wxEvent
{
public:
    explicit ObdiiWorkerClearPidPrivateDataEvent(int32_t level)
        : wxEvent(wxID_ANY, ObdiiWorkerClearPidPrivateDataEventType), m_level(level)
    {
    }
    ~ObdiiWorkerClearPidPrivateDataEvent() override = default;
    wxEvent *Clone() const override { return new ObdiiWorkerClearPidPrivateDataEvent(*this); }

    int32_t GetLevel() const { return m_level; }

private:
    int32_t m_level;
};
