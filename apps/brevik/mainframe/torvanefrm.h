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
class wxStatusBar;
class wxSlider;
class wxStaticText;
class wxWindow;
class wxPageSetupDialogData;
class wxHtmlHelpController;
class ObdiiLookupDtcDescriptionEvent;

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
    wxPageSetupDialogData *GetPageSetupData() const { return m_pageSetupData.get(); }
    ConfigurationDocument &GetConfigurationDocument() { return m_records.GetConfigurationDocument(); }
    VehicleManager &GetVehicleManager() { return m_records.GetVehicleManager(); }

private:
    void SetupPanes();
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

    // Members in declaration order; window pointers do not own (the window tree does).
    wxMenu *m_fileMenu = nullptr;
    wxMenu *m_viewMenu = nullptr;
    wxMenu *m_toolsMenu = nullptr;
    wxMenu *m_helpMenu = nullptr;
    wxAuiToolBar *m_toolBar = nullptr;
    wxStatusBar *m_statusBar = nullptr;
    wxWindow *m_dataControlPanel = nullptr;
    wxAuiToolBar *m_fullScreenToolBar = nullptr;
    wxSlider *m_frameSlider = nullptr;
    wxStaticText *m_lastFrameLabel = nullptr;
    wxHtmlHelpController *m_helpController = nullptr;
    wxHtmlHelpController *m_scriptApiHelpController = nullptr;
    std::unique_ptr<wxPageSetupDialogData> m_pageSetupData;
    wxWindow *m_profileWindow = nullptr;
    uint32_t m_lastSliderPosition = 0;
    PArray<wxWindow *> m_fixedPages;
    PArray<wxWindow *> m_dynamicPages;
    wxWindow *m_statusDialog = nullptr;
    bool m_playbackActive = false;
    bool m_playbackPaused = false;
    int64_t m_playbackClockOffset = 0;
    bool m_inCaptureHandler = false;
    bool m_playbackStepping = false;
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
