#pragma once
// The program's single main window: a tabbed multiple-document frame whose tabs are the pages,
// with dockable panes under the toolkit's AUI manager. It owns the program's GUI-side state and
// binds the commands and the worker's results to their handlers.
#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>
#include <wx/timer.h>

#include "base/core/parray.h"
#include "brevik/app/stdoutconsoleview.h"
#include "brevik/app/unitformatsettingsaccess.h"
#include "brevik/mainframe/mainframerecords.h"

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
class wxHtmlPrintout;
class wxUpdateUIEvent;
class FleetDatabase;
class LogFileControlPanel;
class PString;
class TorvaneStatusBar;
struct MainFrameRect;
class StatusDialog;
struct StatusScopeRecord;

class TorvaneFrame : public wxAuiMDIParentFrame
{
public:
    TorvaneFrame(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                 const wxSize &size, long style);
    ~TorvaneFrame() override;

    // Every title is shown after the application title: "<application title> - <title>".
    void SetTitle(const wxString &title) override;

    // Start-up after the window is shown: starts the OBD-II worker (a failure is fatal).
    void StartUp();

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
    void ShowPage(wxWindow *page);
    void ClosePage(TorvaneChildFrame *page, bool confirm);
    void CloseDynamicPages();
    void DestroyPages();
    TorvaneChildFrame *GetActivePage() const;
    bool IsStartPage(const TorvaneChildFrame *page) const;
    void ShowDiagnosticsStartPage();
    void ShowConnectionSettingsPage();
    TorvaneChildFrame *GetUnitFormatSettingsFrame() const { return m_pages[kUnitFormatSettingsPage]; }
    TorvaneChildFrame *GetPidConfigFrame() const { return m_pages[kPidConfigPage]; }
    TorvaneChildFrame *GetAlertsFrame() const { return m_pages[kAlertsPage]; }

    // Fan-out to every page, fixed pages first in creation order, then the added ones.
    void NotifyPagesCaptureStarting();
    // After a change of the current frame: the playback controls, the data view, then every
    // page's UpdateValues and RefreshDisplay(flag), then an immediate repaint.
    void RefreshPages(int flag);

    // The placement of the main window in the settings file. The first restore pass (from the
    // constructor) applies position, size or the maximised state; the second (after the window
    // is shown) applies full-screen mode.
    void SaveWindowPlacement();
    void RestoreWindowPlacement(bool fullScreenPass);

    // Printing.
    static bool CanPrintPage(wxWindow *window);
    // A new printout of the page that the caller owns, or none.
    static wxHtmlPrintout *GetPagePrintHtml(wxWindow *window);
    static bool IsDashboardPage(wxWindow *window);
    // The printable area of the page-setup data in the units of the dashboard layouts.
    wxSize GetPrintableArea() const;
    // The header of every printed page, for the vehicle selected in the vehicle manager; the
    // second form for a given fleet database (null: every value empty) and vehicle.
    wxString BuildPrintHeaderHtml();
    static wxString BuildPrintHeaderHtml(FleetDatabase *fleet, uint32_t vehicleKey);
    static wxString BuildPrintFooterHtml();
    static wxString FormatCurrentDate();
    static wxString FormatCurrentTime();

    // Bitmaps and icons of the built-in image archive; a missing entry gives a null one.
    static wxBitmap LoadPngBitmap(const PString &name);
    static wxIcon LoadPngIcon(const PString &name);

    TorvaneStatusBar *GetTorvaneStatusBar() const { return m_statusBar; }
    wxAuiToolBar *GetMainToolBar() const { return m_toolBar; }
    wxAuiToolBar *GetFullScreenToolBar() const { return m_fullScreenToolBar; }
    LogFileControlPanel *GetDataControlPanel() const { return m_dataControlPanel; }
    wxSlider *GetFrameSlider() const { return m_frameSlider; }
    wxStaticText *GetLastFrameLabel() const { return m_lastFrameLabel; }
    wxPageSetupDialogData *GetPageSetupData() const { return m_pageSetupData.get(); }
    ConfigurationDocument &GetConfigurationDocument() { return m_records.GetConfigurationDocument(); }
    VehicleManager &GetVehicleManager() { return m_records.GetVehicleManager(); }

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

    void BuildMenusAndToolbars();
    void BuildMenuBar();
    void BuildMainToolBar();
    void BuildFullScreenToolBar();
    void SetupPanes();
    // The diagnostics pages' printouts and parameter look-ups go through this window.
    void InstallDiagnosticsPageServices();
    void ApplyStoredRect(const MainFrameRect &stored);
    bool AskDashboardPrintOptions(wxWindow *page);
    // Deletes the pages still alive while the notebook is whole: a page outliving the notebook's
    // own destruction would reach into it from its destructor.
    void DeleteRemainingPages();
    void CreatePageSetupData();
    // Asks the worker to stop and waits, bounded and draining the console, until it has ended and
    // has been joined; false when it did not end in time.
    bool StopWorker();
    // Close: stores the unit formats into the settings and lets them go once the worker is gone.
    void StoreUnitFormats(bool workerEnded);
    // Opens the fleet database and selects the vehicle the settings remember.
    void SelectStartUpVehicle(class TorvaneApp *app);

    void OnClose(wxCloseEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnEraseBackground(wxEraseEvent &event);
    void OnIdle(wxIdleEvent &event);
    void OnConsoleTimer(wxTimerEvent &event);
    void OnExit(wxCommandEvent &event);
    void OnDisplayErrorMessage(wxEvent &event);
    void OnLookupDtcDescription(wxEvent &event);
    void OnGetParameterList(wxEvent &event);
    void OnNotebookAllowDnd(wxAuiNotebookEvent &event);
    void OnNotebookPageClose(wxAuiNotebookEvent &event);
    void OnCharHook(wxKeyEvent &event);
    void OnFullScreen(wxCommandEvent &event);
    void OnUpdateFullScreen(wxUpdateUIEvent &event);
    void OnPageSetup(wxCommandEvent &event);
    void OnUpdatePageSetup(wxUpdateUIEvent &event);
    void OnPrintPreview(wxCommandEvent &event);
    void OnUpdatePrintPreview(wxUpdateUIEvent &event);
    void OnPrint(wxCommandEvent &event);
    void OnUpdatePrint(wxUpdateUIEvent &event);

    static constexpr int kFullScreenId = 10087;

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
    wxHtmlHelpController *m_helpController = nullptr;
    wxHtmlHelpController *m_scriptApiHelpController = nullptr;
    std::unique_ptr<wxPageSetupDialogData> m_pageSetupData;
    wxWindow *m_profileWindow = nullptr;
    uint32_t m_lastSliderPosition = 0;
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
    wxAuiManager m_auiManager;
    // Until the console page exists the console goes to standard output; the timer makes sure
    // the idle handler drains it while nothing else happens.
    StdoutConsoleView m_stdoutConsole;
    wxTimer m_consoleTimer;
    // The unit formats the worker's scripts and the pages read; restored before the worker starts
    // and destroyed only after it has been joined.
    std::unique_ptr<AppUnitFormatSettings> m_unitFormats;
    bool m_closingOnSignal = false;
    // The workspace and the selected vehicle's records; made first thing, gone last.
    MainFrameRecords m_records;

    wxDECLARE_CLASS(TorvaneFrame);
    wxDECLARE_EVENT_TABLE();
};
