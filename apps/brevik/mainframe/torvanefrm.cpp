#include "brevik/mainframe/torvanefrm.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/cmndata.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <unistd.h>

#include "brevik/app/configurationdocument.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/stopsignal.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/threadfailure.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/diagnosticspageservices.h"
#include "brevik/vehicles/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/torvanestatusbar.h"

namespace {

constexpr int kExitId = 10282;
constexpr int kDebugLevel1Id = 10016;
constexpr int kPageSetupId = 10357;
constexpr int kPrintPreviewId = 10358;
constexpr int kPrintId = 10359;
constexpr unsigned kWorkerStopWaitMs = 10000;
constexpr int kConsoleTimerMs = 100;

} // namespace

wxIMPLEMENT_CLASS(TorvaneFrame, wxAuiMDIParentFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(TorvaneFrame, wxAuiMDIParentFrame)
    EVT_CLOSE(TorvaneFrame::OnClose)
    EVT_SIZE(TorvaneFrame::OnSize)
    EVT_ERASE_BACKGROUND(TorvaneFrame::OnEraseBackground)
    EVT_IDLE(TorvaneFrame::OnIdle)
    EVT_TIMER(wxID_ANY, TorvaneFrame::OnConsoleTimer)
    EVT_MENU(kExitId, TorvaneFrame::OnExit)
    wx__DECLARE_EVT0(ObdiiDisplayErrorMessageEventType,
                     wxEventHandler(TorvaneFrame::OnDisplayErrorMessage))
    EVT_AUINOTEBOOK_ALLOW_DND(wxID_ANY, TorvaneFrame::OnNotebookAllowDnd)
    EVT_AUINOTEBOOK_PAGE_CLOSE(wxID_ANY, TorvaneFrame::OnNotebookPageClose)
    EVT_MENU(kPageSetupId, TorvaneFrame::OnPageSetup)
    EVT_UPDATE_UI(kPageSetupId, TorvaneFrame::OnUpdatePageSetup)
    EVT_MENU(kPrintPreviewId, TorvaneFrame::OnPrintPreview)
    EVT_UPDATE_UI(kPrintPreviewId, TorvaneFrame::OnUpdatePrintPreview)
    EVT_MENU(kPrintId, TorvaneFrame::OnPrint)
    EVT_UPDATE_UI(kPrintId, TorvaneFrame::OnUpdatePrint)
    EVT_MENU(kFullScreenId, TorvaneFrame::OnFullScreen)
    EVT_UPDATE_UI(kFullScreenId, TorvaneFrame::OnUpdateFullScreen)
    wx__DECLARE_EVT0(ObdiiLookupDtcDescriptionEventType,
                     wxEventHandler(TorvaneFrame::OnLookupDtcDescription))
    wx__DECLARE_EVT0(ObdiiGetParameterListEventType,
                     wxEventHandler(TorvaneFrame::OnGetParameterList))
    // Status scopes and the core's blocking prompts.
    wx__DECLARE_EVT0(ShowStatusDialogEventType, wxEventHandler(TorvaneFrame::OnShowStatusDialog))
    wx__DECLARE_EVT0(ObdiiCallbackGetStringSelectionEventType,
                     wxEventHandler(TorvaneFrame::OnCallbackGetStringSelection))
    wx__DECLARE_EVT0(ObdiiCallbackShowUserAlertMessageEventType,
                     wxEventHandler(TorvaneFrame::OnCallbackShowUserAlertMessage))
    wx__DECLARE_EVT0(ObdiiCallbackAskUserForChoiceEventType,
                     wxEventHandler(TorvaneFrame::OnCallbackAskUserForChoice))
wxEND_EVENT_TABLE()
// clang-format on

TorvaneFrame::TorvaneFrame(wxWindow *parent, wxWindowID id, const wxString &title,
                           const wxPoint &position, const wxSize &size, long style)
    : m_consoleTimer(this)
{
    if (TorvaneApp *app = GetApp())
        app->SetMainWindow(this);
    SetMainFrame(this);
    CreatePageSetupData();
    Create(parent, id, title, position, size, style, wxS("frame"));
    BuildMenusAndToolbars();

    SetIcon(LoadPngIcon(u"torvane16x16.png"));
    Centre(wxBOTH);
    const wxIconBundle icons = GetApplicationIcons();
    SetIcon(icons.GetIcon(wxDefaultSize));
    SetIcons(icons);

    SetupPanes();
    RestoreWindowPlacement(false);

    SetConsoleLogView(&m_stdoutConsole);
    RegisterObdiiTraceCallbacks();
    FleetDatabase::SetLogFunction(FleetDatabaseLogCallback);
    SetDebugLevel1();
    if (GetMenuBar()) {
        if (wxMenuItem *item = GetMenuBar()->FindItem(kDebugLevel1Id); item && item->IsCheckable())
            item->Check(true);
    }
    // The open configuration installs its parameter selection here once it exists:
    // SetSelectedCapturePidsSource(&<selected pids of the configuration>);
    SetTitle(GetApplicationTitle());
    InstallDiagnosticsPageServices();
    m_consoleTimer.Start(kConsoleTimerMs);
}

void TorvaneFrame::InstallDiagnosticsPageServices()
{
    DiagnosticsPageServices services;
    services.printHeaderHtml = [this] { return BuildPrintHeaderHtml(); };
    services.printFooterHtml = [] { return BuildPrintFooterHtml(); };
    services.pidInfoByUniqueId = [this](const PString &uniqueId, ObdiiPidInfoRecord &out) {
        return GetConfigurationDocument().GetPidSelection().GetPidInfoByUniqueId(uniqueId, out);
    };
    // The connection check with its dialogs comes with the connection commands.
    SetDiagnosticsPageServices(services);
}

TorvaneFrame::~TorvaneFrame()
{
    m_consoleTimer.Stop();
    DestroyStatusDialog();
    if (m_helpController)
        m_helpController->Quit();
    if (m_scriptApiHelpController)
        m_scriptApiHelpController->Quit();
    m_helpController = nullptr;
    m_scriptApiHelpController = nullptr;
    m_pageSetupData.reset();
    m_auiManager.UnInit();
    m_fixedPages.RemoveAll();
    DeleteRemainingPages();
    FlushLogLines();
    SetDiagnosticsPageServices(DiagnosticsPageServices());
    SetConsoleLogView(nullptr);
    SetMainFrame(nullptr);
    if (TorvaneApp *app = GetApp(); app && app->GetMainWindow() == this)
        app->SetMainWindow(nullptr);
}

void TorvaneFrame::CreatePageSetupData()
{
    m_pageSetupData = std::make_unique<wxPageSetupDialogData>();
    // Sets the print data's paper id and the paper size in millimetres from it.
    m_pageSetupData->SetPaperSize(wxPAPER_LETTER);
    m_pageSetupData->SetDefaultMinMargins(true);
    m_pageSetupData->SetMarginTopLeft(wxPoint(10, 10));
    m_pageSetupData->SetMarginBottomRight(wxPoint(10, 10));
}

void TorvaneFrame::SetupPanes()
{
    m_auiManager.SetManagedWindow(this);
    wxAuiNotebook *notebook = GetNotebook();
    notebook->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                 wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                                 wxAUI_NB_CLOSE_BUTTON | wxBORDER_NONE);
    notebook->Refresh();
    m_auiManager.AddPane(notebook, wxAuiPaneInfo().CentrePane().Layer(0).CaptionVisible(false));
    // The Data Control Panel and both tool bars join as panes when they are built.
    if (m_dataControlPanel) {
        m_auiManager.AddPane(m_dataControlPanel,
                             wxAuiPaneInfo().Bottom().Layer(1).Caption(_("Data Control Panel")));
    }
    SetToolBar(nullptr);
    if (m_toolBar) {
        m_auiManager.AddPane(m_toolBar, wxAuiPaneInfo()
                                            .ToolbarPane()
                                            .Top()
                                            .Layer(10)
                                            .Caption(_("Toolbar"))
                                            .Gripper(true)
                                            .CaptionVisible(false)
                                            .Resizable(false));
    }
    if (m_fullScreenToolBar) {
        m_auiManager.AddPane(m_fullScreenToolBar, wxAuiPaneInfo()
                                                      .ToolbarPane()
                                                      .Top()
                                                      .Layer(10)
                                                      .Caption(_("Full Screen Toolbar"))
                                                      .CloseButton(false)
                                                      .Floatable(false)
                                                      .Movable(false)
                                                      .Gripper(false)
                                                      .Hide());
    }
    m_auiManager.Update();
}

void TorvaneFrame::SetTitle(const wxString &title)
{
    wxAuiMDIParentFrame::SetTitle(wxString::Format(_("%s - "), GetApplicationTitle()) + title);
}

void TorvaneFrame::StartUp()
{
    CreateStatusDialog();
    // Full screen is restored only now that the window is shown.
    RestoreWindowPlacement(true);
    m_unitFormats = std::make_unique<AppUnitFormatSettings>();
    if (TorvaneApp *app = GetApp()) {
        Obd2Thread::SetSettings(&app->GetSettings());
        SetObdiiWorkerLanguageCode(app->GetSettings().GetLocale());
        m_unitFormats->Restore(app->GetSettings());
        app->GetAnalytics().RecordEnvironment(app->GetSettings());
    }
    SetThreadFailureReportWriter(&SaveThreadFailureReportToAppData);
    StartObdiiWorker();
    if (!IsObdiiWorkerRunning()) {
        FlushLogLines();
        wxLogFatalError(_("Failed to create OBD-II worker thread!"));
        return;
    }
    TorvaneApp *app = GetApp();
    SelectStartUpVehicle(app);
    if (app && app->GetSettings().GetEnableServer()) {
        StartTelvarServer();
        if (!IsTelvarServerRunning()) {
            FlushLogLines();
            wxLogFatalError(_("Failed to create Telvar worker thread!"));
            return;
        }
    }
    FlushLogLines();
}

void TorvaneFrame::SelectStartUpVehicle(TorvaneApp *app)
{
    // The vehicle of the last run; without one the placeholder vehicle's parameters load.
    VehicleManager &manager = GetVehicleManager();
    manager.SetParentWindow(this);
    manager.OpenDatabase(PString(GetFleetDatabaseFileName()));
    const int32_t lastKey = app ? app->GetSettings().GetLastSelectedVehicleKey() : -1;
    manager.SelectVehicle(static_cast<uint32_t>(lastKey));
}

bool TorvaneFrame::StopWorker()
{
    if (!IsObdiiWorkerRunning()) {
        JoinObdiiWorker();
        return true;
    }
    PostObdiiWorkerRequest(ObdiiWorkerStopThreadEvent());
    for (unsigned waited = 0; waited < kWorkerStopWaitMs && IsObdiiWorkerRunning(); waited += 50) {
        FlushLogLines();
        wxMilliSleep(50);
    }
    FlushLogLines();
    if (IsObdiiWorkerRunning()) {
        LogError(u"The OBD-II worker thread did not stop in time.");
        return false;
    }
    JoinObdiiWorker();
    return true;
}

void TorvaneFrame::StoreUnitFormats(bool workerEnded)
{
    if (!m_unitFormats)
        return;
    if (TorvaneApp *app = GetApp())
        m_unitFormats->Store(app->GetSettings());
    // A worker that did not end may still read them; they stay until the process is gone.
    if (!workerEnded)
        static_cast<void>(m_unitFormats.release());
    m_unitFormats.reset();
}

void TorvaneFrame::OnClose(wxCloseEvent &)
{
    m_consoleTimer.Stop();
    SaveWindowPlacement();
    // The network data server goes before the worker and the window's members.
    StopTelvarServer();
    const bool workerEnded = StopWorker();
    StoreUnitFormats(workerEnded);
    if (workerEnded)
        Obd2Thread::SetSettings(nullptr);
    FlushLogLines();
    Destroy();
}

void TorvaneFrame::OnSize(wxSizeEvent &event)
{
    event.Skip();
}

void TorvaneFrame::OnEraseBackground(wxEraseEvent &)
{
}

void TorvaneFrame::OnIdle(wxIdleEvent &event)
{
    FlushLogLines();
    if (AppAnalytics *analytics = GetAppAnalytics())
        analytics->RecordTimes();
    event.Skip();
}

void TorvaneFrame::OnConsoleTimer(wxTimerEvent &)
{
    FlushLogLines();
    if (StopSignalReceived() && !m_closingOnSignal) {
        m_closingOnSignal = true;
        Close(true);
    }
}

void TorvaneFrame::OnExit(wxCommandEvent &)
{
    Close(false);
}

void TorvaneFrame::OnDisplayErrorMessage(wxEvent &event)
{
    auto &error = static_cast<ObdiiDisplayErrorMessageEvent &>(event);
    wxMessageBox(error.GetMessage(), error.GetCaption(), wxOK | wxCENTRE | wxICON_ERROR, this);
    // A worker or server thread failed: nothing they own can be trusted, so the program ends.
    if (IsFatalThreadFailureReported()) {
        FlushLogLines();
        _exit(3);
    }
}

void TorvaneFrame::OnLookupDtcDescription(wxEvent &)
{
    // The worker answers trouble-code descriptions to the pages that ask; the main window has
    // nothing to do with them.
}

void TorvaneFrame::OnGetParameterList(wxEvent &event)
{
    // The worker's new parameter list becomes the open configuration's parameter information.
    const auto &list = static_cast<ObdiiGetParameterListEvent &>(event);
    GetConfigurationDocument().GetPidSelection().SetPidInfoArray(
        static_cast<uint32_t>(std::max(list.GetCount(), 0)), list.GetRecords().get());
}
