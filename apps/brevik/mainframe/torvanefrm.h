#pragma once
// The program's single main window: a tabbed multiple-document frame whose tabs are the pages,
// with dockable panes under the toolkit's AUI manager. It owns the program's GUI-side state and
// binds the commands and the worker's results to their handlers.
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/timer.h>

#include <deque>
#include <functional>
#include <memory>

#include "base/core/parray.h"
#include "brevik/app/capturedframemailbox.h"
#include "brevik/app/stdoutconsoleview.h"
#include "brevik/app/unitformatsettingsaccess.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/mainframe/mainframerecords.h"
#include "brevik/mainframe/pagerefreshpacer.h"
#include "brevik/pages/pagehost.h"
#include "obdii/pids/obdiipidvalue.h"
#include "brevik/pages/maincommandids.h"

class wxMenu;
class wxAuiToolBar;
class wxSlider;
class wxStaticText;
class wxWindow;
class wxPageSetupDialogData;
class wxHtmlHelpController;
class ObdiiLookupDtcDescriptionEvent;
class TorvaneChildFrame;
class wxAuiNotebookEvent;
class wxPrintout;
class wxUpdateUIEvent;
class wxSwitcherItems;
class FleetDatabase;
class LogFileControlPanel;
class StartUpPlugins;
class PlacementKeeper;
class PString;
class TorvaneStatusBar;
struct MainFrameRect;
class StatusDialog;
class ConsoleLogView;
class MainFrameDocumentHost;
class ModalCloseWatch;
struct StatusScopeRecord;

class TorvaneFrame : public wxAuiMDIParentFrame, public PageHost
{
public:
    TorvaneFrame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                 const wxSize &size, long style);
    ~TorvaneFrame() override;

    // Every title is shown after the application title: "<application title> - <title>".
    void SetTitle(const wxString &title) override;

    // Start-up after the window is shown: the worker (a failure is fatal), the server, help,
    // plug-ins, the fleet database and vehicle, the configuration, then the offer to connect.
    void StartUp();
    // While the start-up runs the window is kept: a close asked for then deletes it once the
    // start-up has returned.
    bool Destroy() override;
    // The report of the system into the console log.
    void LogSystemInformation();

    wxAuiManager &GetAuiManager() { return m_auiManager; }

    // The fixed pages, one slot each, in the order the page factory creates them. The first five
    // are the start pages, which cannot be closed.
    enum FixedPage : uint32_t
    {
        kDiagnosticsStartPage,
        kPerformanceStartPage,
        kDashboardsStartPage,
        kToolsStartPage,
        kSettingsStartPage,
        kConsolePage,
        kConnectionInfoPage,
        kUnitFormatSettingsPage,
        kVehicleSettingsPage,
        kVehicleInfoPage,
        kOwnerInfoPage,
        kDataViewPage,
        kMonitorStatusPage,
        kTroubleCodePage,
        kFreezeFrameDataPage,
        kPidConfigPage,
        kObdiiTerminalPage,
        kDynoPage,
        kDragStripPage,
        kOxygenSensorsPage,
        kAlertsPage,
        kTireManagementPage,
        kFixedPageCount
    };

    // Page registry. SetFixedPage records a fixed page in its slot and appends it to the
    // creation order (the page factory calls it once per slot).
    void SetFixedPage(FixedPage slot, TorvaneChildFrame *page);
    TorvaneChildFrame *GetFixedPage(FixedPage slot) const;
    void GetAllPages(PArray<TorvaneChildFrame *> &pages) const;
    void GetDynamicPages(PArray<TorvaneChildFrame *> &pages) const;
    void AddPage(TorvaneChildFrame *page);
    void ShowPage(wxWindow *page) override;
    void ClosePage(TorvaneChildFrame *page, bool confirm) override;
    void CloseDynamicPages();
    void DestroyPages();
    TorvaneChildFrame *GetActivePage() const override;
    bool IsStartPage(const TorvaneChildFrame *page) const;
    void ShowDiagnosticsStartPage();
    void ShowConnectionSettingsPage();
    TorvaneChildFrame *GetUnitFormatSettingsFrame() const { return m_pages[kUnitFormatSettingsPage]; }
    TorvaneChildFrame *GetPidConfigFrame() const { return m_pages[kPidConfigPage]; }
    TorvaneChildFrame *GetAlertsFrame() const { return m_pages[kAlertsPage]; }

    // --- Page factory (torvanefrmpagefactory.cpp) ---
    // Creates the profile window and the fixed pages once; afterwards the start pages and the
    // console are the tabs, with the Diagnostics start page in front. A second call does nothing.
    void CreatePages();
    // --- end of page factory block ---

    // Fan-out to every page, fixed pages first in creation order, then the added ones.
    void NotifyPagesCaptureStarting();
    // After a change of the current frame: the playback controls, the data view, then every
    // page's UpdateValues and RefreshDisplay(flag), then an immediate repaint.
    void RefreshPages(int flag) override;

    // The placement of the main window in the settings file. The first restore pass (from the
    // constructor) applies position, size or the maximised state; the second (after the window
    // is shown) applies full-screen mode.
    void SaveWindowPlacement();
    void RestoreWindowPlacement(bool fullScreenPass);

    // Printing.
    static bool CanPrintPage(wxWindow *window);
    // A new printout of the page that the caller owns, or none.
    static wxPrintout *GetPagePrintHtml(wxWindow *window);
    // The printable area of the page-setup data in the units of the dashboard layouts.
    wxSize GetPrintableArea() const override;
    // The header of every printed page, for the vehicle selected in the vehicle manager; the
    // second form for a given fleet database (null: every value empty) and vehicle.
    wxString BuildPrintHeaderHtml() override;
    static wxString BuildPrintHeaderHtml(FleetDatabase *fleet, uint32_t vehicleKey);

    // Bitmaps and icons of the built-in image archive; a missing entry gives a null one.
    static wxIcon LoadPngIcon(const PString &name);

    TorvaneStatusBar *GetTorvaneStatusBar() const { return m_statusBar; }
    wxAuiToolBar *GetMainToolBar() const { return m_toolBar; }
    wxAuiToolBar *GetFullScreenToolBar() const { return m_fullScreenToolBar; }
    LogFileControlPanel *GetDataControlPanel() const override { return m_dataControlPanel; }
    wxSlider *GetFrameSlider() const { return m_frameSlider; }
    wxStaticText *GetLastFrameLabel() const { return m_lastFrameLabel; }
    wxPageSetupDialogData *GetPageSetupData() const override { return m_pageSetupData.get(); }
    ConfigurationDocument &GetConfigurationDocument() override { return m_records.GetConfigurationDocument(); }
    VehicleManager &GetVehicleManager() { return m_records.GetVehicleManager(); }

    // --- Connection, capture, playback and log-file commands ---
    void OpenConnection(bool auxInputsOnly);
    // Starts a capture of the mode (1 recording, 2 monitoring, ...) or resumes a paused one.
    void StartLogCapture(int captureMode);
    // Connected while a capture runs: asks whether to stop it; true once it has stopped.
    bool OfferToStopCapture();
    // The guard before a page's operation that needs the vehicle; proceedAfterConnecting is the
    // answer when the user chose to connect (the connection is then only requested).
    bool CheckConnectionForOperation(bool proceedAfterConnecting) override;
    bool IsLogPlaybackActive() const override { return m_playbackActive; }
    bool IsLogPlaybackPaused() const { return m_playbackPaused; }
    // Playing and not paused: the frames move by themselves, so nothing moves them by hand.
    bool IsLogPlaybackRunning() const override { return m_playbackActive && !m_playbackPaused; }
    // One step of log playback against the playback clock; true while playback runs.
    bool StepPlayback();
    void ShowDataViewPrompt();
    // Brings the full-screen tool bar's frame slider and its last-frame label in line with the
    // current log file, while that tool bar is shown.
    void UpdatePlaybackSlider();
    bool FullScreenToolBarShown();
    // Widens the full-screen tool bar's last-frame label tool when its number outgrew it.
    void FitLastFrameLabelTool();
    bool NewLogFile();
    // Empties the log for the rows an import brings, asking nothing more.
    bool ReplaceLogForImport() override;
    bool OpenLogFileFromFile(wxWindow *parent) override;
    bool OpenLogFile(int32_t logFileKey) override;
    LogFileController &GetLogFileController() override { return m_logFileController; }
    // The playback clock: monotonic milliseconds. Tests replace it; null restores the default.
    using PlaybackClock = std::function<int64_t()>;
    void SetPlaybackClock(PlaybackClock clock);
    // --- Status dialog and the core's prompts (torvanefrmstatus.cpp, torvanefrmprompts.cpp) ---
    // The first start-up step: the hidden status dialog, which the status scopes reach.
    void CreateStatusDialog();
    StatusDialog *GetStatusDialog() const { return m_statusDialog; }
    // The dialog's stored copy of the scope (an empty scope when none); any thread.
    StatusScopeRecord GetStatusDialogContext(const StatusScopeRecord &scope) const;

private:
    // Goes before the window's members: no scope asks it any more afterwards.
    void DestroyStatusDialog();
    void OnShowStatusDialog(wxEvent &event);
    void OnCallbackGetStringSelection(wxEvent &event);
    void OnCallbackShowUserAlertMessage(wxEvent &event);
    void OnCallbackAskUserForChoice(wxEvent &event);
    // --- end of status dialog and prompts block ---

public:
    // --- Title, console access, configuration and technical-log commands
    // (torvanefrmtitle.cpp, torvanefrmconfiguration.cpp) ---
    // The console page's text; each does nothing while the console page does not exist.
    void ClearConsole();
    void FreezeConsole();
    void ThawConsole();
    void AppendConsoleLine(const wxString &line, bool info, bool trace, bool error, bool debug);

private:
    ConsoleLogView *GetConsolePageView() const;
    void OnNewConfiguration(wxCommandEvent &event);
    void OnOpenConfiguration(wxCommandEvent &event);
    void OnSaveConfiguration(wxCommandEvent &event);
    void OnUpdateSaveConfiguration(wxUpdateUIEvent &event);
    void OnSaveConfigurationAs(wxCommandEvent &event);
    void OnClearConsoleText(wxCommandEvent &event);
    void OnDebugLevel(wxCommandEvent &event);
    void OnStartSequentialWriting(wxCommandEvent &event);
    void OnSaveTechLog(wxCommandEvent &event);
    void OnAbout(wxCommandEvent &event);
    // --- View, tool, help and language commands (torvanefrmview.cpp) ---
public:
    // The full path of a help book named relative to the shipped-data folder.
    static wxString ResolveHelpBook(const wxString &relativeBook);
    // Opens the controller's book at its contents, or tells that the book could not be found.
    void PlaceHelpWindow(wxWindow *help);
    void ShowHelpBook(wxHtmlHelpController *controller, const wxString &relativeBook);

private:
    void TogglePane(wxWindow *window);
    bool IsPaneShown(wxWindow *window);
    void ShowLanguageChangeNotice();
    void OnViewToolBar(wxCommandEvent &event);
    void OnUpdateViewToolBar(wxUpdateUIEvent &event);
    void OnViewStatusBar(wxCommandEvent &event);
    void OnUpdateViewStatusBar(wxUpdateUIEvent &event);
    void OnViewDataControlPanel(wxCommandEvent &event);
    void OnUpdateViewDataControlPanel(wxUpdateUIEvent &event);
    void OnCalculator(wxCommandEvent &event);
    void OnScriptEditor(wxCommandEvent &event);
    void OnUpdateScriptEditor(wxUpdateUIEvent &event);
    void OnPluginManager(wxCommandEvent &event);
    void OnLogFileManager(wxCommandEvent &event);
    void OnHelp(wxCommandEvent &event);
    void OnScriptApiReference(wxCommandEvent &event);
    void OnOnlineSupport(wxCommandEvent &event);
    void OnLanguage(wxCommandEvent &event);
    // The open configuration's way back into this window; installed while the window exists.
    std::unique_ptr<MainFrameDocumentHost> m_documentHost;
    // --- end of the title, configuration, view, tool, help and language block ---

    void BuildMenusAndToolbars();
    void BuildMenuBar();
    void BuildMainToolBar();
    void BuildFullScreenToolBar();
    void SetupPanes();
    // The diagnostics pages' printouts and parameter look-ups go through this window.
    void InstallDiagnosticsPageServices();
    void ApplyFirstStartRect();
    void ApplyStoredRect(const MainFrameRect &stored);
    // The active page's own print options before its preview or print; false when cancelled.
    bool AskPagePrintOptions(TorvaneChildFrame *page);
    // The program's own preview of the page's printout, filling the work area of its screen.
    void ShowPrintPreview(wxWindow *page);
    // Deletes the pages still alive while the notebook is whole: a page outliving the notebook's
    // own destruction would reach into it from its destructor.
    void DeleteRemainingPages();
    void CreatePageSetupData();
    // Asks the worker to stop and waits, bounded and handling its results, until it has ended and
    // has been joined; false when it did not end in time.
    bool StopWorker();
    // Start-up steps.
    void CreateHelpControllers();
    void PostStartUpPluginRequests();
    // Opens the fleet database, reports what failed, selects the vehicle the settings remember
    // and asks for one when there is none.
    void OpenStartUpVehicle();
    // The first-run greeting and the Vehicle Manager, when the start has no vehicle.
    void AskForAVehicleWhenNoneIsSelected();
    void RunStartUpSteps();
    void OpenStartUpConfiguration();
    void OfferConnection();
    // Tells once where the recording went that a close which could not ask autosaved.
    void AnnounceAutosavedLog();
    // Close steps. Waits while the worker is busy, handling its results with every window
    // disabled; false (and a line in the log) when it is still busy at the deadline.
    bool WaitOnWorker(const std::function<bool()> &busy, const char16_t *what);
    // The save questions of the log file and the configuration with their Save As dialogs, all
    // asked before anything stops (a capture goes on meanwhile; the configuration is saved
    // then); false when the user cancelled one, and nothing changed.
    struct CloseAnswers {
        int log = 0;
        LogFileController::SaveTarget logTarget;
        int configuration = 0;
    };
    bool AskCloseQuestions(CloseAnswers &answers);
    // Carries the answers out once the capture has stopped; false when a save asked for did not
    // happen, and the close goes no further.
    bool CarryOutCloseAnswers(const CloseAnswers &answers);
    // A close that cannot be refused keeps unsaved recorded data where it can.
    void KeepUnsavedDocuments();
    void ClearDocumentsSaveAs();

    void OnClose(wxCloseEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnIdle(wxIdleEvent &event);
    void OnConsoleTimer(wxTimerEvent &event);
    void OnExit(wxCommandEvent &event);
    // A window manager's close request that came while modal dialogs were open: they are ended
    // with Cancel, innermost first, and the window then closes as File > Exit does.
    void CloseAfterModalDialogs();
    void OnDisplayErrorMessage(wxEvent &event);
    void OnLookupDtcDescription(wxEvent &event);
    void OnGetParameterList(wxEvent &event);
    void OnNotebookAllowDnd(wxAuiNotebookEvent &event);
    void OnNotebookPageClose(wxAuiNotebookEvent &event);
    // A page brought to the front makes up for the refreshes it missed out of sight.
    void OnNotebookPageChanged(wxAuiNotebookEvent &event);
    void CatchUpShownPages();
    void RefreshPage(TorvaneChildFrame *page, int flag);
    void OnCharHook(wxKeyEvent &event);
    void OnFullScreen(wxCommandEvent &event);
    void OnUpdateFullScreen(wxUpdateUIEvent &event);
    void OnPageSetup(wxCommandEvent &event);
    void OnUpdatePageSetup(wxUpdateUIEvent &event);
    void OnPrintPreview(wxCommandEvent &event);
    void OnUpdatePrintPreview(wxUpdateUIEvent &event);
    void OnPrint(wxCommandEvent &event);
    void OnUpdatePrint(wxUpdateUIEvent &event);

    // --- Results of the worker, handed on to the records, the fleet database and the pages
    // (torvanefrmresults.cpp) ---
public:
    // The window title from the configuration's and the log's names and modified flags.
    void UpdateTitle() override;
    // At most this many parameter values wait while a capture handler runs (a page's own event
    // processing inside it meets them).
    static constexpr size_t kMaxQueuedPidValues = 4096;

private:
    void OnObdiiConnected(wxEvent &event);
    void OnObdiiDisconnected(wxEvent &event);
    void OnVin(wxEvent &event);
    void OnScanTroubleCodes(wxEvent &event);
    void OnClearTroubleCodes(wxEvent &event);
    void OnGetMiscDtcInfo(wxEvent &event);
    void OnLoadVinBasedConfig(wxEvent &event);
    void OnPidInfoChanged(wxEvent &event);
    void OnUpdateFrameTitle(wxEvent &event);
    void OnGetFreezeFrameData(wxEvent &event);
    void OnMessageReceived(wxEvent &event);
    void OnMonitorStatus(wxEvent &event);
    void OnObdiiSendFailure(wxThreadEvent &event);
    void OnObdiiMessageSent(wxThreadEvent &event);
    void OnCalcPidsProblem(wxThreadEvent &event);
    void OnVehicleInfoDetected(wxEvent &event);
    void OnLogFrameCaptured(wxEvent &event);
    void OnLogFramePidCaptured(wxEvent &event);
    void OnLoggingStatus(wxEvent &event);
    void OnO2SensorTestResults(wxEvent &event);
    void OnPidValidationCompleted(wxEvent &event);
    void OnConnectionStatus(wxEvent &event);
    // The VIN check of a connection: what needs no search of the fleet is settled at once;
    // otherwise the question follows the search's answer.
    void CheckVehicleVin(PString vin);
    // The connection's steps that follow the VIN event: diagnostic time, detections, the
    // Connected box; they do not wait for the VIN check's search.
    void FinishVinSteps();
    // The connected vehicle's VIN against the selected vehicle's: the stored VIN is read from
    // memory; the search of the fleet for another vehicle with it is answered by the fleet
    // database's reader thread, in a kVinSearchedId event, so the window never waits for the file.
    void CompareVehicleVin(const PString &vin);
    void OnVinSearched(wxThreadEvent &event);
    // What the user is asked once the search is answered; otherKey is kNoVehicleKey when no
    // other vehicle has the VIN.
    void ResolveVehicleVin(const PString &vin, uint32_t otherKey);
    void ShowConnectionErrorMessage(uint32_t result);
    void ChoosePrimaryEcu();
    void NotifyPagesParameterListChanged();
    // Hands a worker result to the fixed page of its kind; nothing while that page does not exist.
    void HandResultToPage(FixedPage slot, wxEvent &event);
    // Every page hears of a newly selected vehicle, the fixed pages first.
    void NotifyPagesVehicleChanged();
    void CloseAfterCaptureHandler();
    // Brings the menus' enabled states and check marks up to date with the capture.
    void UpdateCaptureCommandStates();
    // A key pressed on a disabled Monitor or Record toggles its mark with no command; the marks
    // are put back to what runs while the window is idle.
    void KeepCaptureCheckMarks();
    // The values that arrived while a capture handler ran, in arrival order, then the newest
    // frame that waited, reach the pages.
    void HandOnQueuedPidValues();
    void HandPidValueToPages(const ObdiiPidValue &value);
    // A captured frame's values, then its end, reach every page; a paced refresh follows.
    // The frames it replaced go first to the pages that want every frame.
    void HandFrameToPages(const CapturedFrame &frame);
    void HandReplacedFramesToPages();
    void KeepReplacedFrame(CapturedFrame &&frame);
    // The paced refresh of the pages after captured frames.
    void RunCaptureRefresh();
    std::deque<ObdiiPidValue> m_queuedPidValues;
    uint64_t m_droppedPidValues = 0;
    CapturedFrame m_waitingFrame;
    bool m_frameWaiting = false;
    // The frames, oldest first, that the one at hand (or waiting) replaced, for the pages that
    // want every frame; empty while none does.
    std::deque<CapturedFrame> m_replacedFrames;
    uint64_t m_droppedReplacedFrames = 0;
    // --- end of the worker results block ---
    // --- Connection, capture, playback and log-file commands ---
    // Processes the menu command as if the user had chosen it (nothing while it is disabled).
    void RunCommand(int id);
    int64_t PlaybackNow() const;
    // The offset that makes the playback clock read the frame's time now at the speed factor.
    int64_t PlaybackOffsetFor(int64_t now, uint64_t frameTimeMs, double factor) const;
    void StartPlaybackClock();
    void StopPlayback();
    void MoveToFrame(uint32_t index, const char *line);
    void OnConnect(wxCommandEvent &event);
    void OnUpdateConnect(wxUpdateUIEvent &event);
    void OnDisconnect(wxCommandEvent &event);
    void OnUpdateDisconnect(wxUpdateUIEvent &event);
    void OnMonitor(wxCommandEvent &event);
    void OnUpdateMonitor(wxUpdateUIEvent &event);
    void OnRecord(wxCommandEvent &event);
    void OnUpdateRecord(wxUpdateUIEvent &event);
    void OnPause(wxCommandEvent &event);
    void OnUpdatePause(wxUpdateUIEvent &event);
    void OnPlay(wxCommandEvent &event);
    void OnUpdatePlay(wxUpdateUIEvent &event);
    void OnStop(wxCommandEvent &event);
    void OnUpdateStop(wxUpdateUIEvent &event);
    void OnMoveToStart(wxCommandEvent &event);
    void OnUpdateMoveToStart(wxUpdateUIEvent &event);
    void OnMoveBackwardMultipleFrames(wxCommandEvent &event);
    void OnUpdateMoveBackwardMultipleFrames(wxUpdateUIEvent &event);
    void OnMoveToPreviousFrame(wxCommandEvent &event);
    void OnUpdateMoveToPreviousFrame(wxUpdateUIEvent &event);
    void OnMoveToNextFrame(wxCommandEvent &event);
    void OnUpdateMoveToNextFrame(wxUpdateUIEvent &event);
    void OnMoveForwardMultipleFrames(wxCommandEvent &event);
    void OnUpdateMoveForwardMultipleFrames(wxUpdateUIEvent &event);
    void OnMoveToEnd(wxCommandEvent &event);
    void OnUpdateMoveToEnd(wxUpdateUIEvent &event);
    void OnFrameSlider(wxCommandEvent &event);
    void OnUpdateFrameSlider(wxUpdateUIEvent &event);
    void OnNewLogFile(wxCommandEvent &event);
    void OnOpenLogFile(wxCommandEvent &event);
    void OnSaveLogFile(wxCommandEvent &event);
    void OnUpdateSaveLogFile(wxUpdateUIEvent &event);
    void OnSaveLogFileAs(wxCommandEvent &event);
    void OnExport(wxCommandEvent &event);
    void OnImport(wxCommandEvent &event);
    void OnUpdateImport(wxUpdateUIEvent &event);
    void OnLogFileProperties(wxCommandEvent &event);
    void OnVehicleManager(wxCommandEvent &event);

    // --- Window switcher, profile window and preferences (torvanefrmswitcher.cpp) ---
public:
    // The switcher's entries: the "Tab Windows" heading, then every page of every notebook pane,
    // with the entry after the focused page selected.
    void BuildSwitcherItems(wxSwitcherItems &items);
    // Runs the switcher modally and brings the chosen page to the front.
    void ShowWindowSwitcher();
    // Shows the profile window when hidden and hides it when shown; nothing while there is none.
    void ToggleProfileWindow();
    // The profile window counts one refresh of all pages.
    void CountProfileFrame();
    void ShowPreferences();
    wxWindow *GetProfileWindow() const { return m_profileWindow; }
    void SetProfileWindow(wxWindow *window) { m_profileWindow = window; }

private:
    void OnSwitchWindow(wxCommandEvent &event);
    void OnProfileWindow(wxCommandEvent &event);
    void OnUpdateProfileWindow(wxUpdateUIEvent &event);
    void OnPreferences(wxCommandEvent &event);
    // --- end of the switcher block ---

    // --- Bookmarks of the current log (torvanefrmbookmarks.cpp) ---
    void OnAddBookmark(wxCommandEvent &event);
    void OnUpdateAddBookmark(wxUpdateUIEvent &event);
    // The Data Control Panel's Bookmarks tool: the list of the log's bookmarks.
    void OnShowBookmarks(wxCommandEvent &event);
    // --- end of the bookmarks block ---

    static constexpr int kFullScreenId = MainCommand::kFullScreenId;
    // The id of the thread event that brings a VIN search's answer back.
    static constexpr int kVinSearchedId = 10088;

    // Members in declaration order; window pointers do not own (the window tree does).
    wxMenu *m_fileMenu = nullptr;
    wxMenu *m_viewMenu = nullptr;
    wxMenu *m_toolsMenu = nullptr;
    wxMenu *m_helpMenu = nullptr;
    wxAuiToolBar *m_toolBar = nullptr;
    TorvaneStatusBar *m_statusBar = nullptr;
    LogFileControlPanel *m_dataControlPanel = nullptr;
    wxAuiToolBar *m_fullScreenToolBar = nullptr;
    wxSlider *m_frameSlider = nullptr;
    wxStaticText *m_lastFrameLabel = nullptr;
    std::unique_ptr<wxHtmlHelpController> m_helpController;
    std::unique_ptr<wxHtmlHelpController> m_scriptApiHelpController;
    std::unique_ptr<wxPageSetupDialogData> m_pageSetupData;
    wxWindow *m_profileWindow = nullptr;
    int32_t m_lastSliderPosition = 0;
    TorvaneChildFrame *m_pages[kFixedPageCount] = {};
    PArray<TorvaneChildFrame *> m_fixedPages;
    PArray<TorvaneChildFrame *> m_dynamicPages;
    StatusDialog *m_statusDialog = nullptr;
    bool m_playbackActive = false;
    bool m_playbackPaused = false;
    int64_t m_playbackClockOffset = 0;
    bool m_inCaptureHandler = false;
    bool m_playbackStepping = false;
    // A Monitor or Record request is on its way to the worker; cleared by its logging status.
    bool m_captureStartPending = false;
    // The VIN searched for last, and its search's number: an answer to an older one is dropped.
    PString m_searchedVin;
    uint64_t m_vinSearch = 0;
    wxAuiManager m_auiManager;
    // Until the console page exists the console goes to standard output; the timer makes sure
    // the idle handler drains it while nothing else happens.
    StdoutConsoleView m_stdoutConsole;
    wxTimer m_consoleTimer;
    PageRefreshPacer m_captureRefresh{this, [this] { RunCaptureRefresh(); }};
    // The unit formats the worker's scripts and the pages read; restored before the worker starts
    // and destroyed only after it has been joined.
    std::unique_ptr<AppUnitFormatSettings> m_unitFormats;
    bool m_closingOnSignal = false;
    // Takes the close requests the toolkit would drop while a modal dialog runs.
    std::unique_ptr<ModalCloseWatch> m_modalCloseWatch;
    // Answers the worker's loads of the listed plug-ins at start-up.
    std::unique_ptr<StartUpPlugins> m_startUpPlugins;
    // Stores the window's place when it has changed (made once the start-up has placed it).
    std::unique_ptr<PlacementKeeper> m_placementKeeper;
    void KeepPlacementStored();
    // A close asked for inside a capture handler's event processing, made once the handler
    // returned (forced when any of the asked closes could not be refused).
    bool m_closeAfterCaptureHandler = false;
    bool m_closeAfterCaptureHandlerForced = false;
    // Set once a close has passed its questions; a second close meanwhile is refused.
    bool m_closing = false;
    bool m_inStartUp = false;
    bool m_destroyAfterStartUp = false;
    // A close is asking its questions; another close meanwhile is refused.
    bool m_closeAsking = false;
    // The current log file; it reaches the window back for its Stop command and page refresh.
    LogFileController m_logFileController;
    PlaybackClock m_playbackClock;
    // The workspace and the selected vehicle's records; made first thing, gone last.
    MainFrameRecords m_records;

    wxDECLARE_CLASS(TorvaneFrame);
    wxDECLARE_EVENT_TABLE();
};
