#include "brevik/app/documentservicesinstall.h"

#include <wx/thread.h>

#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/documents/documentservices.h"
#include "brevik/documents/statusscoperecord.h"

namespace {

void Log(DocumentLogLevel level, const PString &text)
{
    switch (level) {
    case kDocumentLogError:
        LogError(u"%s", text.GetData());
        return;
    case kDocumentLogInfo:
        LogInfo(u"%s", text.GetData());
        return;
    case kDocumentLogDebug:
        LogDebug(u"%s", text.GetData());
        return;
    }
}

void TitleChanged()
{
    // The title is rebuilt on the GUI thread, whichever thread marked the document.
    if (wxEvtHandler *frame = GetMainFrame())
        frame->QueueEvent(new ObdiiUpdateFrameTitleEvent());
}

void StatusScope(const StatusScopeRecord &scope, bool active)
{
    wxEvtHandler *frame = GetMainFrame();
    if (!frame)
        return;
    ShowStatusDialogEvent event(scope, active);
    if (wxThread::IsMain())
        frame->ProcessEvent(event);
    else
        frame->AddPendingEvent(event);
}

void RequestParameterList()
{
    PostObdiiWorkerRequest(ObdiiWorkerGetParameterListEvent());
}

void PidInfoChanged(const PString &pidInfo)
{
    PostObdiiWorkerRequest(ObdiiWorkerPidInfoChangedEvent(pidInfo, true, false));
}

void LoadPidSet(const VehiclePidSetRequest &request)
{
    PostObdiiWorkerRequest(ObdiiWorkerLoadPidSetEvent(request.year, request.make, request.model,
                                                      request.type, request.obdiiKey,
                                                      request.diagnosticType));
}

void ClearPidPrivateData()
{
    PostObdiiWorkerRequest(ObdiiWorkerClearPidPrivateDataEvent(0));
}

void ApplyVehicleConnection(const VehicleConnectionValues &values)
{
    SetKeepAliveInterval(values.keepAliveIntervalMs);
    SetObdiiResponseTimeout(values.responseTimeoutMs);
    SetPrimaryEcuAddress(values.primaryEcuAddress);
    SetDisableMode09Support(values.disableMode09Support);
    SetMinimumBusIdleTime(values.minimumBusIdleTime);
    SetPidStateData(values.pidStateData);
}

void ApplyVehicleSettings(const VehicleSettingsList &settings)
{
    SetVehicleSettings(settings);
}

PString PidStateData()
{
    return GetPidStateData();
}

bool StoresFrames()
{
    const ObdiiCaptureMode mode = GetCaptureMode();
    return mode == kObdiiCaptureRecording || mode == kObdiiCaptureDataImport;
}

DocumentSettings *Settings()
{
    return GetGlobalSettings();
}

PString ConfigurationFileTag()
{
    return PString(GetConfigurationFileTag());
}

DocumentServices MakeServices()
{
    DocumentServices services;
    services.log = &Log;
    services.titleChanged = &TitleChanged;
    services.statusScope = &StatusScope;
    services.requestParameterList = &RequestParameterList;
    services.pidInfoChanged = &PidInfoChanged;
    services.loadPidSet = &LoadPidSet;
    services.clearPidPrivateData = &ClearPidPrivateData;
    services.applyVehicleConnection = &ApplyVehicleConnection;
    services.applyVehicleSettings = &ApplyVehicleSettings;
    services.pidStateData = &PidStateData;
    services.captureStoresFrames = &StoresFrames;
    services.settings = &Settings;
    services.configurationFileTag = &ConfigurationFileTag;
    return services;
}

} // namespace

void InstallDocumentServices()
{
    static const DocumentServices services = MakeServices();
    SetDocumentServices(&services);
}
