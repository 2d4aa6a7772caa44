#include "brevik/mainframe/torvanefrm.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/cmndata.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <unistd.h>

#include "brevik/documents/configurationdocument.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/mainframeaccess.h"
#include "brevik/app/modaldialogtracker.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/app/privatelabel.h"
#include "brevik/app/stopsignal.h"
#include "brevik/app/telvarmodule.h"
#include "brevik/app/threadfailure.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "brevik/documents/vehiclemanager.h"
#include "fleetdb/fleetdatabase.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/mainframedocumenthost.h"
#include "brevik/mainframe/modalclosewatch.h"
#include "brevik/mainframe/panepaints.h"
#include "brevik/mainframe/placementkeeper.h"
#include "brevik/mainframe/startupplugins.h"
#include "brevik/mainframe/updateuipace.h"
#include "brevik/pages/torvanestatusbar.h"
#include "brevik/mainframe/wholetabart.h"
#include "morvex/quentengine.h"
#include "brevik/pages/maincommandids.h"

// The event table names the main window's commands.
using namespace MainCommand;

namespace {

constexpr int kDebugLevel1Id = 10016;
constexpr int kConsoleTimerMs = 100;
// Captured frames come to the window no closer together than a display's picture: a faster
// adapter's frames in between are in the log, and the pages show the newest.
constexpr std::chrono::milliseconds kCapturedFrameIntervalMs{16};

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
    // The worker's results, handed on to the records, the fleet database and the pages.
    wx__DECLARE_EVT0(ObdiiConnectedEventType, wxEventHandler(TorvaneFrame::OnObdiiConnected))
    wx__DECLARE_EVT0(ObdiiDisconnectedEventType, wxEventHandler(TorvaneFrame::OnObdiiDisconnected))
    wx__DECLARE_EVT0(ObdiiVinEventType, wxEventHandler(TorvaneFrame::OnVin))
    wx__DECLARE_EVT0(ObdiiScanTroubleCodesEventType,
                     wxEventHandler(TorvaneFrame::OnScanTroubleCodes))
    wx__DECLARE_EVT0(ObdiiClearTroubleCodesEventType,
                     wxEventHandler(TorvaneFrame::OnClearTroubleCodes))
    wx__DECLARE_EVT0(ObdiiGetMiscDtcInfoEventType, wxEventHandler(TorvaneFrame::OnGetMiscDtcInfo))
    wx__DECLARE_EVT0(ObdiiLoadVinBasedConfigEventType,
                     wxEventHandler(TorvaneFrame::OnLoadVinBasedConfig))
    wx__DECLARE_EVT0(ObdiiPidInfoChangedEventType, wxEventHandler(TorvaneFrame::OnPidInfoChanged))
    wx__DECLARE_EVT0(ObdiiUpdateFrameTitleEventType,
                     wxEventHandler(TorvaneFrame::OnUpdateFrameTitle))
    wx__DECLARE_EVT0(ObdiiGetFreezeFrameDataEventType,
                     wxEventHandler(TorvaneFrame::OnGetFreezeFrameData))
    wx__DECLARE_EVT0(ObdiiMessageReceivedEventType, wxEventHandler(TorvaneFrame::OnMessageReceived))
    wx__DECLARE_EVT0(ObdiiMonitorStatusEventType, wxEventHandler(TorvaneFrame::OnMonitorStatus))
    EVT_THREAD(kObdiiSendFailureEventId, TorvaneFrame::OnObdiiSendFailure)
    EVT_THREAD(kObdiiMessageSentEventId, TorvaneFrame::OnObdiiMessageSent)
    EVT_THREAD(kObdiiCalcPidsProblemEventId, TorvaneFrame::OnCalcPidsProblem)
    EVT_THREAD(TorvaneFrame::kVinSearchedId, TorvaneFrame::OnVinSearched)
    wx__DECLARE_EVT0(ObdiiVehicleInfoDetectedEventType,
                     wxEventHandler(TorvaneFrame::OnVehicleInfoDetected))
    wx__DECLARE_EVT0(LogFrameCapturedEventType, wxEventHandler(TorvaneFrame::OnLogFrameCaptured))
    wx__DECLARE_EVT0(LogFramePidCapturedEventType,
                     wxEventHandler(TorvaneFrame::OnLogFramePidCaptured))
    wx__DECLARE_EVT0(ObdiiLoggingStatusEventType, wxEventHandler(TorvaneFrame::OnLoggingStatus))
    wx__DECLARE_EVT0(ObdiiO2SensorTestResultsEventType,
                     wxEventHandler(TorvaneFrame::OnO2SensorTestResults))
    wx__DECLARE_EVT0(ObdiiPidValidationCompletedEventType,
                     wxEventHandler(TorvaneFrame::OnPidValidationCompleted))
    wx__DECLARE_EVT0(ObdiiConnectionStatusEventType,
                     wxEventHandler(TorvaneFrame::OnConnectionStatus))
    // --- end of the worker results block ---
    // Connection, capture, playback and log-file commands.
    EVT_MENU(kConnectId, TorvaneFrame::OnConnect)
    EVT_UPDATE_UI(kConnectId, TorvaneFrame::OnUpdateConnect)
    EVT_MENU(kDisconnectId, TorvaneFrame::OnDisconnect)
    EVT_UPDATE_UI(kDisconnectId, TorvaneFrame::OnUpdateDisconnect)
    EVT_MENU(kMonitorId, TorvaneFrame::OnMonitor)
    EVT_UPDATE_UI(kMonitorId, TorvaneFrame::OnUpdateMonitor)
    EVT_MENU(kRecordId, TorvaneFrame::OnRecord)
    EVT_UPDATE_UI(kRecordId, TorvaneFrame::OnUpdateRecord)
    EVT_MENU(kPauseId, TorvaneFrame::OnPause)
    EVT_UPDATE_UI(kPauseId, TorvaneFrame::OnUpdatePause)
    EVT_MENU(kPlayId, TorvaneFrame::OnPlay)
    EVT_UPDATE_UI(kPlayId, TorvaneFrame::OnUpdatePlay)
    EVT_MENU(kStopId, TorvaneFrame::OnStop)
    EVT_UPDATE_UI(kStopId, TorvaneFrame::OnUpdateStop)
    EVT_MENU(kMoveToStartId, TorvaneFrame::OnMoveToStart)
    EVT_UPDATE_UI(kMoveToStartId, TorvaneFrame::OnUpdateMoveToStart)
    EVT_MENU(kMoveBackwardMultipleId, TorvaneFrame::OnMoveBackwardMultipleFrames)
    EVT_UPDATE_UI(kMoveBackwardMultipleId, TorvaneFrame::OnUpdateMoveBackwardMultipleFrames)
    EVT_MENU(kMoveToPreviousId, TorvaneFrame::OnMoveToPreviousFrame)
    EVT_UPDATE_UI(kMoveToPreviousId, TorvaneFrame::OnUpdateMoveToPreviousFrame)
    EVT_MENU(kMoveToNextId, TorvaneFrame::OnMoveToNextFrame)
    EVT_UPDATE_UI(kMoveToNextId, TorvaneFrame::OnUpdateMoveToNextFrame)
    EVT_MENU(kMoveForwardMultipleId, TorvaneFrame::OnMoveForwardMultipleFrames)
    EVT_UPDATE_UI(kMoveForwardMultipleId, TorvaneFrame::OnUpdateMoveForwardMultipleFrames)
    EVT_MENU(kMoveToEndId, TorvaneFrame::OnMoveToEnd)
    EVT_UPDATE_UI(kMoveToEndId, TorvaneFrame::OnUpdateMoveToEnd)
    EVT_SLIDER(10039, TorvaneFrame::OnFrameSlider)
    EVT_UPDATE_UI(10039, TorvaneFrame::OnUpdateFrameSlider)
    EVT_MENU(kNewLogFileId, TorvaneFrame::OnNewLogFile)
    EVT_MENU(kOpenLogFileId, TorvaneFrame::OnOpenLogFile)
    EVT_MENU(kSaveLogFileId, TorvaneFrame::OnSaveLogFile)
    EVT_UPDATE_UI(kSaveLogFileId, TorvaneFrame::OnUpdateSaveLogFile)
    EVT_MENU(kSaveLogFileAsId, TorvaneFrame::OnSaveLogFileAs)
    EVT_MENU(kExportId, TorvaneFrame::OnExport)
    EVT_MENU(kImportId, TorvaneFrame::OnImport)
    EVT_UPDATE_UI(kImportId, TorvaneFrame::OnUpdateImport)
    EVT_MENU(kLogFilePropertiesId, TorvaneFrame::OnLogFileProperties)
    // Window switcher, profile window and preferences.
    EVT_MENU(10399, TorvaneFrame::OnSwitchWindow)
    EVT_MENU(10286, TorvaneFrame::OnProfileWindow)
    EVT_UPDATE_UI(10286, TorvaneFrame::OnUpdateProfileWindow)
    EVT_MENU(kPreferencesId, TorvaneFrame::OnPreferences)
    // Vehicle commands (torvanefrmvehicles.cpp).
    EVT_MENU(kVehicleManagerId, TorvaneFrame::OnVehicleManager)
    // Bookmarks of the current log (torvanefrmbookmarks.cpp).
    EVT_MENU(kAddBookmarkId, TorvaneFrame::OnAddBookmark)
    EVT_UPDATE_UI(kAddBookmarkId, TorvaneFrame::OnUpdateAddBookmark)
    EVT_MENU(kBookmarksId, TorvaneFrame::OnShowBookmarks)
    // Status scopes and the core's blocking prompts.
    wx__DECLARE_EVT0(ShowStatusDialogEventType, wxEventHandler(TorvaneFrame::OnShowStatusDialog))
    wx__DECLARE_EVT0(ObdiiCallbackGetStringSelectionEventType,
                     wxEventHandler(TorvaneFrame::OnCallbackGetStringSelection))
    wx__DECLARE_EVT0(ObdiiCallbackShowUserAlertMessageEventType,
                     wxEventHandler(TorvaneFrame::OnCallbackShowUserAlertMessage))
    wx__DECLARE_EVT0(ObdiiCallbackAskUserForChoiceEventType,
                     wxEventHandler(TorvaneFrame::OnCallbackAskUserForChoice))
    // Title, configuration, trace-level, technical-log and About commands.
    EVT_MENU(kNewConfigurationId, TorvaneFrame::OnNewConfiguration)
    EVT_MENU(kOpenConfigurationId, TorvaneFrame::OnOpenConfiguration)
    EVT_MENU(kSaveConfigurationId, TorvaneFrame::OnSaveConfiguration)
    EVT_UPDATE_UI(kSaveConfigurationId, TorvaneFrame::OnUpdateSaveConfiguration)
    EVT_MENU(kSaveConfigurationAsId, TorvaneFrame::OnSaveConfigurationAs)
    EVT_MENU(kClearConsoleId, TorvaneFrame::OnClearConsoleText)
    EVT_MENU(10285, TorvaneFrame::OnDebugLevel)
    EVT_MENU(10016, TorvaneFrame::OnDebugLevel)
    EVT_MENU(10048, TorvaneFrame::OnDebugLevel)
    EVT_MENU(10017, TorvaneFrame::OnDebugLevel)
    EVT_MENU(10018, TorvaneFrame::OnDebugLevel)
    EVT_MENU(10019, TorvaneFrame::OnDebugLevel)
    EVT_MENU(kDebugTracingId, TorvaneFrame::OnDebugLevel)
    EVT_MENU(kStartSequentialWritingId, TorvaneFrame::OnStartSequentialWriting)
    EVT_MENU(kSaveTechLogId, TorvaneFrame::OnSaveTechLog)
    EVT_MENU(kAboutId, TorvaneFrame::OnAbout)
    // View, tool, help and language commands.
    EVT_MENU(kViewToolBarId, TorvaneFrame::OnViewToolBar)
    EVT_UPDATE_UI(kViewToolBarId, TorvaneFrame::OnUpdateViewToolBar)
    EVT_MENU(kViewStatusBarId, TorvaneFrame::OnViewStatusBar)
    EVT_UPDATE_UI(kViewStatusBarId, TorvaneFrame::OnUpdateViewStatusBar)
    EVT_MENU(kViewDataControlPanelId, TorvaneFrame::OnViewDataControlPanel)
    EVT_UPDATE_UI(kViewDataControlPanelId, TorvaneFrame::OnUpdateViewDataControlPanel)
    EVT_MENU(kCalculatorId, TorvaneFrame::OnCalculator)
    EVT_MENU(kScriptEditorId, TorvaneFrame::OnScriptEditor)
    EVT_UPDATE_UI(kScriptEditorId, TorvaneFrame::OnUpdateScriptEditor)
    EVT_MENU(kPluginManagerId, TorvaneFrame::OnPluginManager)
    EVT_MENU(kLogFileManagerId, TorvaneFrame::OnLogFileManager)
    EVT_MENU(kHelpId, TorvaneFrame::OnHelp)
    EVT_MENU(kScriptApiReferenceId, TorvaneFrame::OnScriptApiReference)
    EVT_MENU(kOnlineSupportId, TorvaneFrame::OnOnlineSupport)
    EVT_MENU(10081, TorvaneFrame::OnLanguage)
    EVT_MENU(10082, TorvaneFrame::OnLanguage)
    EVT_MENU(10168, TorvaneFrame::OnLanguage)
    EVT_MENU(10169, TorvaneFrame::OnLanguage)
    EVT_MENU(10000, TorvaneFrame::OnLanguage)
    EVT_MENU(10006, TorvaneFrame::OnLanguage)
    EVT_MENU(10393, TorvaneFrame::OnLanguage)
    EVT_MENU(10394, TorvaneFrame::OnLanguage)
    EVT_MENU(10008, TorvaneFrame::OnLanguage)
    // --- end of the title, configuration, view, tool, help and language block ---
wxEND_EVENT_TABLE()
// clang-format on

TorvaneFrame::TorvaneFrame(wxWindow *parent, wxWindowID id, const wxString &title,
                           const wxPoint &position, const wxSize &size, long style)
    : m_consoleTimer(this)
{
    if (TorvaneApp *app = GetApp())
        app->SetMainWindow(this);
    SetMainFrame(this);
    GetCapturedFrameMailbox().SetInterval(kCapturedFrameIntervalMs);
    m_logFileController.SetMainWindow(this);
    m_documentHost = std::make_unique<MainFrameDocumentHost>(this);
    GetConfigurationDocument().SetHost(m_documentHost.get());
    CreatePageSetupData();
    Create(parent, id, title, position, size, style, wxS("frame"));
    SetArtProvider(new WholeTabArt);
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
    // Pages that show or edit the selected vehicle's settings reload them whenever another
    // vehicle is selected; an edit would otherwise write the old vehicle's values into the new.
    GetVehicleManager().SetPagesNotifier([this] { NotifyPagesVehicleChanged(); });
    // Tools > Morvex Editor: the vector dashboard editor, one window at most.
    Bind(wxEVT_MENU, [](wxCommandEvent &) { QuentOpenEditor(); }, kMorvexEditorId);
    m_modalCloseWatch = std::make_unique<ModalCloseWatch>(
        *this,
        [] {
            ModalDialogTracker *tracker = GetModalDialogTracker();
            return tracker && tracker->HasOpenDialogs();
        },
        [this] { CloseAfterModalDialogs(); });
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
    services.checkConnection = [this](bool proceedAfterConnecting) {
        return CheckConnectionForOperation(proceedAfterConnecting);
    };
    SetDiagnosticsPageServices(services);
}

TorvaneFrame::~TorvaneFrame()
{
    m_consoleTimer.Stop();
    PaceUpdateUi(false);
    m_modalCloseWatch.reset();
    GetVehicleManager().SetPagesNotifier(nullptr);
    GetConfigurationDocument().SetHost(nullptr);
    DestroyStatusDialog();
    if (m_helpController)
        m_helpController->Quit();
    if (m_scriptApiHelpController)
        m_scriptApiHelpController->Quit();
    m_helpController.reset();
    m_scriptApiHelpController.reset();
    m_pageSetupData.reset();
    m_auiManager.UnInit();
    m_fixedPages.RemoveAll();
    DeleteRemainingPages();
    FlushLogLines();
    SetDiagnosticsPageServices(DiagnosticsPageServices());
    SetConsoleLogView(nullptr);
    SetMainFrame(nullptr);
    GetCapturedFrameMailbox().SetInterval(std::chrono::milliseconds::zero());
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
    SkipPaintsUnderPanes(m_auiManager);
    wxAuiNotebook *notebook = GetNotebook();
    notebook->SetWindowStyleFlag(wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                 wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                                 wxAUI_NB_CLOSE_BUTTON | wxBORDER_NONE);
    notebook->Refresh();
    notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &TorvaneFrame::OnNotebookPageChanged, this);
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

void TorvaneFrame::OnSize(wxSizeEvent &event)
{
    if (m_placementKeeper)
        m_placementKeeper->Changed();
    event.Skip();
}

void TorvaneFrame::OnEraseBackground(wxEraseEvent &)
{
}

void TorvaneFrame::OnIdle(wxIdleEvent &event)
{
    // Playback advances whenever the window is idle, for as long as it runs.
    if (m_playbackActive && StepPlayback())
        event.RequestMore();
    KeepCaptureCheckMarks();
    PaceUpdateUi(IsCaptureActive() != 0);
    m_captureRefresh.OnIdle();
    FlushLogLines();
    if (AppAnalytics *analytics = GetAppAnalytics())
        analytics->RecordTimes();
    event.Skip();
}

void TorvaneFrame::OnConsoleTimer(wxTimerEvent &)
{
    FlushLogLines();
    if (m_modalCloseWatch)
        m_modalCloseWatch->Renew();
    if (!StopSignalReceived() || m_closingOnSignal)
        return;
    // The window loop answers the signal: its close goes on here, not by the hard close.
    NoteStopSignalCloseBegun();
    // A modal dialog holds the GUI thread in its own loop: it is ended first, and the close
    // follows at a tick when none is open.
    if (ModalDialogTracker *tracker = GetModalDialogTracker(); tracker && tracker->HasOpenDialogs()) {
        tracker->CancelAll();
        return;
    }
    m_closingOnSignal = true;
    Close(true);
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
    NotifyPagesParameterListChanged();
    RefreshPages(true);
}
