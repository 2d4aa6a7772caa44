#pragma once
// What the pages and their dialogs ask of the main window that hosts them: page refreshes, the
// title, the open configuration and log, printing's header, footer and page setup, the
// connection check before an operation and closing a page. The main window implements it; the
// pages reach it through GetPageHost() without knowing the main window's class.
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "brevik/app/mainwindowstate.h"

class ConfigurationDocument;
class LogFileControlPanel;
class LogFileController;
class PString;
class TorvaneChildFrame;
class wxPageSetupDialogData;
class wxWindow;

class PageHost : public MainWindowState
{
public:
    // After a change of the current frame: the playback controls, the data view, then every
    // page's values and display, then an immediate repaint.
    virtual void RefreshPages(int flag) = 0;
    // The window title from the configuration's and the log's names and modified flags.
    virtual void UpdateTitle() = 0;
    virtual void ClosePage(TorvaneChildFrame *page, bool confirm) = 0;
    // The page of the selected tab (null when none) and bringing a page to the front.
    virtual TorvaneChildFrame *GetActivePage() const = 0;
    virtual void ShowPage(wxWindow *page) = 0;

    virtual ConfigurationDocument &GetConfigurationDocument() = 0;
    virtual LogFileController &GetLogFileController() = 0;
    virtual LogFileControlPanel *GetDataControlPanel() const = 0;
    // Playing and not paused: the frames move by themselves.
    virtual bool IsLogPlaybackRunning() const = 0;
    // Empties the log for the rows an import brings, asking nothing more.
    virtual bool ReplaceLogForImport() = 0;
    virtual bool OpenLogFileFromFile(wxWindow *parent) = 0;
    virtual bool OpenLogFile(int32_t logFileKey) = 0;
    // The guard before a page's operation that needs the vehicle; proceedAfterConnecting is the
    // answer when the user chose to connect (the connection is then only requested).
    virtual bool CheckConnectionForOperation(bool proceedAfterConnecting) = 0;

    // Printing: the printable area of the page-setup data in the units of the dashboard
    // layouts, the page setup itself and the header of every printed page.
    virtual wxSize GetPrintableArea() const = 0;
    virtual wxPageSetupDialogData *GetPageSetupData() const = 0;
    virtual wxString BuildPrintHeaderHtml() = 0;
    // The footer of every printed page and its date and time.
    static wxString BuildPrintFooterHtml();
    static wxString FormatCurrentDate();
    static wxString FormatCurrentTime();

    // Bitmaps of the built-in image archive; a missing entry gives a null one.
    static wxBitmap LoadPngBitmap(const PString &name);

    // The host as the toolkit's frame (its menu bar, commands and status-bar help).
    wxFrame *GetHostFrame();

protected:
    ~PageHost() = default;
};

// The main window as the pages' host; null while there is none (or in a test without one).
PageHost *GetPageHost();
// The host's frame, as the parent of a page's dialogs and boxes; null without a host.
wxFrame *GetHostFrame(PageHost *host);
