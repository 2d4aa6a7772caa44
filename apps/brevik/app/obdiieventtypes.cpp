#include "brevik/app/obdiieventtypes.h"

// Definition order is allocation order: keep this list in the order of the header.

wxDEFINE_EVENT(LogFrameCapturedEventType, LogFrameCapturedEvent);
wxDEFINE_EVENT(LogFramePidCapturedEventType, LogFramePidCapturedEvent);
wxDEFINE_EVENT(ShowStatusDialogEventType, ShowStatusDialogEvent);
wxDEFINE_EVENT(ObdiiConnectedEventType, ObdiiConnectedEvent);
wxDEFINE_EVENT(ObdiiDisconnectedEventType, ObdiiDisconnectedEvent);
wxDEFINE_EVENT(ObdiiVinEventType, ObdiiVinEvent);
wxDEFINE_EVENT(ObdiiScanTroubleCodesEventType, ObdiiScanTroubleCodesEvent);
wxDEFINE_EVENT(ObdiiClearTroubleCodesEventType, ObdiiClearTroubleCodesEvent);
wxDEFINE_EVENT(ObdiiGetMiscDtcInfoEventType, ObdiiGetMiscDtcInfoEvent);
wxDEFINE_EVENT(ObdiiLoadVinBasedConfigEventType, ObdiiLoadVinBasedConfigEvent);
wxDEFINE_EVENT(ObdiiGetParameterListEventType, ObdiiGetParameterListEvent);
wxDEFINE_EVENT(ObdiiUpdateFrameTitleEventType, ObdiiUpdateFrameTitleEvent);
wxDEFINE_EVENT(ObdiiDisplayErrorMessageEventType, ObdiiDisplayErrorMessageEvent);
wxDEFINE_EVENT(ObdiiGetFreezeFrameDataEventType, ObdiiGetFreezeFrameDataEvent);
wxDEFINE_EVENT(ObdiiLookupDtcDescriptionEventType, ObdiiLookupDtcDescriptionEvent);
wxDEFINE_EVENT(ObdiiMessageReceivedEventType, ObdiiMessageReceivedEvent);
wxDEFINE_EVENT(ObdiiMonitorStatusEventType, ObdiiMonitorStatusEvent);
wxDEFINE_EVENT(ObdiiVehicleInfoDetectedEventType, ObdiiVehicleInfoDetectedEvent);
wxDEFINE_EVENT(ObdiiCallbackGetStringSelectionEventType, ObdiiCallbackGetStringSelectionEvent);
wxDEFINE_EVENT(ObdiiLoggingStatusEventType, ObdiiLoggingStatusEvent);
wxDEFINE_EVENT(ObdiiTestPidScriptStatusEventType, ObdiiTestPidScriptStatusEvent);
wxDEFINE_EVENT(ObdiiLoadPluginStatusEventType, ObdiiLoadPluginStatusEvent);
wxDEFINE_EVENT(ObdiiLoadedPluginListEventType, ObdiiLoadedPluginListEvent);
wxDEFINE_EVENT(ObdiiO2SensorTestResultsEventType, ObdiiO2SensorTestResultsEvent);
wxDEFINE_EVENT(ObdiiYearMakeModelListEventType, ObdiiYearMakeModelListEvent);
wxDEFINE_EVENT(ObdiiVehicleObdiiKeyEventType, ObdiiVehicleObdiiKeyEvent);
wxDEFINE_EVENT(ObdiiPidValidationCompletedEventType, ObdiiPidValidationCompletedEvent);
wxDEFINE_EVENT(ObdiiConnectionStatusEventType, ObdiiConnectionStatusEvent);
wxDEFINE_EVENT(ObdiiPidValueByUniqueIdEventType, ObdiiPidValueByUniqueIdEvent);
wxDEFINE_EVENT(ObdiiPidValueByDataIdEventType, ObdiiPidValueByDataIdEvent);
wxDEFINE_EVENT(ObdiiPidInfoChangedEventType, ObdiiPidInfoChangedEvent);
wxDEFINE_EVENT(ObdiiCallbackShowUserAlertMessageEventType, ObdiiCallbackShowUserAlertMessageEvent);
wxDEFINE_EVENT(ObdiiCallbackAskUserForChoiceEventType, ObdiiCallbackAskUserForChoiceEvent);
wxDEFINE_EVENT(ObdiiWorkerStopThreadEventType, ObdiiWorkerStopThreadEvent);
wxDEFINE_EVENT(ObdiiWorkerOpenConnectionEventType, ObdiiWorkerOpenConnectionEvent);
wxDEFINE_EVENT(ObdiiWorkerCloseConnectionEventType, ObdiiWorkerCloseConnectionEvent);
wxDEFINE_EVENT(ObdiiWorkerStartLogCaptureEventType, ObdiiWorkerStartLogCaptureEvent);
wxDEFINE_EVENT(ObdiiWorkerStopLogCaptureEventType, ObdiiWorkerStopLogCaptureEvent);
wxDEFINE_EVENT(ObdiiWorkerPauseResumeLogCaptureEventType, ObdiiWorkerPauseResumeLogCaptureEvent);
wxDEFINE_EVENT(ObdiiWorkerRefreshLogCapturePidsEventType, ObdiiWorkerRefreshLogCapturePidsEvent);
wxDEFINE_EVENT(ObdiiWorkerScanTroubleCodesEventType, ObdiiWorkerScanTroubleCodesEvent);
wxDEFINE_EVENT(ObdiiWorkerClearTroubleCodesEventType, ObdiiWorkerClearTroubleCodesEvent);
wxDEFINE_EVENT(ObdiiWorkerGetMiscDtcInfoEventType, ObdiiWorkerGetMiscDtcInfoEvent);
wxDEFINE_EVENT(ObdiiWorkerLoadPidSetEventType, ObdiiWorkerLoadPidSetEvent);
wxDEFINE_EVENT(ObdiiWorkerGetParameterListEventType, ObdiiWorkerGetParameterListEvent);
wxDEFINE_EVENT(ObdiiWorkerSetParameterInfoEventType, ObdiiWorkerSetParameterInfoEvent);
wxDEFINE_EVENT(ObdiiWorkerDetectSupportedPidsEventType, ObdiiWorkerDetectSupportedPidsEvent);
wxDEFINE_EVENT(ObdiiWorkerDetectVehicleInfoEventType, ObdiiWorkerDetectVehicleInfoEvent);
wxDEFINE_EVENT(ObdiiWorkerDetectT16EventType, wxEvent);
wxDEFINE_EVENT(ObdiiWorkerGetFreezeFrameDataEventType, ObdiiWorkerGetFreezeFrameDataEvent);
wxDEFINE_EVENT(ObdiiWorkerLookupDtcDescriptionEventType, wxEvent);
wxDEFINE_EVENT(ObdiiWorkerSendObdiiMessageEventType, ObdiiWorkerSendObdiiMessageEvent);
wxDEFINE_EVENT(ObdiiWorkerSendObdiiMessageJ1979EventType, ObdiiWorkerSendObdiiMessageJ1979Event);
wxDEFINE_EVENT(ObdiiWorkerGetMonitorStatusEventType, ObdiiWorkerGetMonitorStatusEvent);
wxDEFINE_EVENT(ObdiiWorkerTestPidScriptEventType, ObdiiWorkerTestPidScriptEvent);
wxDEFINE_EVENT(ObdiiWorkerReloadPidScriptsEventType, ObdiiWorkerReloadPidScriptsEvent);
wxDEFINE_EVENT(ObdiiWorkerLoadPluginEventType, ObdiiWorkerLoadPluginEvent);
wxDEFINE_EVENT(ObdiiWorkerUnloadPluginEventType, ObdiiWorkerUnloadPluginEvent);
wxDEFINE_EVENT(ObdiiWorkerGetPluginListEventType, ObdiiWorkerGetPluginListEvent);
wxDEFINE_EVENT(ObdiiWorkerReloadPluginPidsEventType, ObdiiWorkerReloadPluginPidsEvent);
wxDEFINE_EVENT(ObdiiWorkerShowPluginSettingsDialogEventType, ObdiiWorkerShowPluginSettingsDialogEvent);
wxDEFINE_EVENT(ObdiiWorkerGetO2SensorTestResultsEventType, ObdiiWorkerGetO2SensorTestResultsEvent);
wxDEFINE_EVENT(ObdiiWorkerGetYearMakeModelListEventType, ObdiiWorkerGetYearMakeModelListEvent);
wxDEFINE_EVENT(ObdiiWorkerGetVehicleObdiiKeyEventType, ObdiiWorkerGetVehicleObdiiKeyEvent);
wxDEFINE_EVENT(ObdiiWorkerPidInfoChangedEventType, ObdiiWorkerPidInfoChangedEvent);
wxDEFINE_EVENT(ObdiiWorkerReadVinEventType, ObdiiWorkerReadVinEvent);
wxDEFINE_EVENT(ObdiiWorkerScanPidByUniqueIdEventType, wxEvent);
wxDEFINE_EVENT(ObdiiWorkerScanPidByDataIdEventType, ObdiiWorkerScanPidByDataIdEvent);
wxDEFINE_EVENT(ObdiiWorkerAuxInputDataImportEventType, ObdiiWorkerAuxInputDataImportEvent);
wxDEFINE_EVENT(ObdiiWorkerClearPidPrivateDataValuesEventType, ObdiiWorkerClearPidPrivateDataValuesEvent);
wxDEFINE_EVENT(ObdiiWorkerSetPidPrivateDataValuesEventType, ObdiiWorkerSetPidPrivateDataValuesEvent);
wxDEFINE_EVENT(ObdiiWorkerClearPidPrivateDataEventType, ObdiiWorkerClearPidPrivateDataEvent);

wxEventType GetObdiiEventTypeAt(int index)
{
    static const wxEventType kTypes[kObdiiEventTypeCount] = {
        LogFrameCapturedEventType,
        LogFramePidCapturedEventType,
        ShowStatusDialogEventType,
        ObdiiConnectedEventType,
        ObdiiDisconnectedEventType,
        ObdiiVinEventType,
        ObdiiScanTroubleCodesEventType,
        ObdiiClearTroubleCodesEventType,
        ObdiiGetMiscDtcInfoEventType,
        ObdiiLoadVinBasedConfigEventType,
        ObdiiGetParameterListEventType,
        ObdiiUpdateFrameTitleEventType,
        ObdiiDisplayErrorMessageEventType,
        ObdiiGetFreezeFrameDataEventType,
        ObdiiLookupDtcDescriptionEventType,
        ObdiiMessageReceivedEventType,
        ObdiiMonitorStatusEventType,
        ObdiiVehicleInfoDetectedEventType,
        ObdiiCallbackGetStringSelectionEventType,
        ObdiiLoggingStatusEventType,
        ObdiiTestPidScriptStatusEventType,
        ObdiiLoadPluginStatusEventType,
        ObdiiLoadedPluginListEventType,
        ObdiiO2SensorTestResultsEventType,
        ObdiiYearMakeModelListEventType,
        ObdiiVehicleObdiiKeyEventType,
        ObdiiPidValidationCompletedEventType,
        ObdiiConnectionStatusEventType,
        ObdiiPidValueByUniqueIdEventType,
        ObdiiPidValueByDataIdEventType,
        ObdiiPidInfoChangedEventType,
        ObdiiCallbackShowUserAlertMessageEventType,
        ObdiiCallbackAskUserForChoiceEventType,
        ObdiiWorkerStopThreadEventType,
        ObdiiWorkerOpenConnectionEventType,
        ObdiiWorkerCloseConnectionEventType,
        ObdiiWorkerStartLogCaptureEventType,
        ObdiiWorkerStopLogCaptureEventType,
        ObdiiWorkerPauseResumeLogCaptureEventType,
        ObdiiWorkerRefreshLogCapturePidsEventType,
        ObdiiWorkerScanTroubleCodesEventType,
        ObdiiWorkerClearTroubleCodesEventType,
        ObdiiWorkerGetMiscDtcInfoEventType,
        ObdiiWorkerLoadPidSetEventType,
        ObdiiWorkerGetParameterListEventType,
        ObdiiWorkerSetParameterInfoEventType,
        ObdiiWorkerDetectSupportedPidsEventType,
        ObdiiWorkerDetectVehicleInfoEventType,
        ObdiiWorkerDetectT16EventType,
        ObdiiWorkerGetFreezeFrameDataEventType,
        ObdiiWorkerLookupDtcDescriptionEventType,
        ObdiiWorkerSendObdiiMessageEventType,
        ObdiiWorkerSendObdiiMessageJ1979EventType,
        ObdiiWorkerGetMonitorStatusEventType,
        ObdiiWorkerTestPidScriptEventType,
        ObdiiWorkerReloadPidScriptsEventType,
        ObdiiWorkerLoadPluginEventType,
        ObdiiWorkerUnloadPluginEventType,
        ObdiiWorkerGetPluginListEventType,
        ObdiiWorkerReloadPluginPidsEventType,
        ObdiiWorkerShowPluginSettingsDialogEventType,
        ObdiiWorkerGetO2SensorTestResultsEventType,
        ObdiiWorkerGetYearMakeModelListEventType,
        ObdiiWorkerGetVehicleObdiiKeyEventType,
        ObdiiWorkerPidInfoChangedEventType,
        ObdiiWorkerReadVinEventType,
        ObdiiWorkerScanPidByUniqueIdEventType,
        ObdiiWorkerScanPidByDataIdEventType,
        ObdiiWorkerAuxInputDataImportEventType,
        ObdiiWorkerClearPidPrivateDataValuesEventType,
        ObdiiWorkerSetPidPrivateDataValuesEventType,
        ObdiiWorkerClearPidPrivateDataEventType,
    };
    if (index < 0 || index >= kObdiiEventTypeCount)
        return wxEVT_NULL;
    return kTypes[index];
}
