#pragma once
// The base of every page of the main window: a tab of the main window's notebook. It creates the
// page in the notebook in one uniform way, hands a close request to the main window (which decides
// whether the page may go) and declares the notifications and persistence hooks through which the
// main window, the configuration file and printing reach every page without knowing its kind.
// Every hook does nothing by default, so a page overrides only what it needs.
#include <cstdint>
#include <memory>

#include <wx/aui/tabmdi.h>
#include <wx/html/htmprint.h>

#include "base/xml/pxml.h"

class ObdiiMessageReceivedEvent;
class ObdiiO2SensorTestResultsEvent;
class TiXmlElement;
class wxEvent;
class wxWindow;
struct ObdiiPidValue;

class TorvaneChildFrame : public wxAuiMDIChildFrame
{
public:
    // Only constructs the toolkit object; Create makes the window.
    TorvaneChildFrame() = default;
    // A page that still wanted every frame stops wanting it.
    ~TorvaneChildFrame() override;

    // Creates the page as a tab of the main window's notebook and centres it. The tab is
    // selected unless the style holds wxMINIMIZE; position and other style flags do not matter.
    // Always true.
    bool Create(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                long style = wxDEFAULT_FRAME_STYLE);

#ifdef __WXGTK__
    // A page is a tab, not a top-level window: its widget is no GTK window, so the top-level
    // window's handling of the realized widget (decorations, resize grip) is skipped, as the
    // toolkit's own MDI child frames do; otherwise GTK warns at every page's creation.
    void GTKHandleRealized() override { wxWindow::GTKHandleRealized(); }
#endif

    // A vehicle connection was opened / closed.
    virtual void OnObdiiConnected() {}
    virtual void OnObdiiDisconnected() {}
    // The capture status changed (the capture status code).
    virtual void OnLoggingStatus(int /*status*/) {}
    // One parameter value of a captured log frame.
    virtual void OnLogFramePidCaptured(const ObdiiPidValue & /*value*/) {}
    // A log frame was completed.
    virtual void OnLogFrameCaptured(uint32_t /*frameNumber*/) {}
    // Whether the page computes from every captured value (a dyno pull, a timed run): the main
    // window then hands it, before a frame it hands every page, the values of the frames the
    // worker finished while the window was behind, in order; other pages get only the newest.
    bool WantsEveryFrame() const { return m_wantsEveryFrame; }
    // The parameter list or parameter information changed.
    virtual void OnParameterListChanged() {}
    // The vehicle's information was detected.
    virtual void OnVehicleInfoDetected() {}
    virtual void OnObdiiMessageReceived(ObdiiMessageReceivedEvent & /*event*/) {}
    virtual void OnO2SensorTestResults(ObdiiO2SensorTestResultsEvent & /*event*/) {}
    // A result of the worker that one kind of page shows (trouble codes, their other
    // information and a clear's outcome, freeze-frame data, monitor status, the terminal's sent
    // lines and send failures): the main window hands it to the fixed page of that kind, which
    // handles the results it understands and leaves the rest.
    virtual void OnWorkerResult(wxEvent & /*event*/) {}
    // A capture or playback is about to start, or a log file was created or opened.
    virtual void OnLogCaptureStarting() {}
    // The current frame changed: UpdateValues first, then RefreshDisplay with the caller's flag
    // (0 after a captured frame or a playback move).
    virtual void UpdateValues() {}
    virtual void RefreshDisplay(int /*flag*/) {}
    virtual void OnConfigurationChanged() {}
    virtual void OnVehicleChanged() {}
    // The page's own element "dynamic_tab_item_data" of a configuration file being written / read.
    virtual void WriteTabData(PXml & /*xml*/, PXmlElement /*element*/) {}
    virtual void ReadTabData(PXml & /*xml*/, PXmlElement /*element*/) {}
    // Whether the page has printable content, and a new printout of it that the caller owns
    // (none by default).
    virtual bool CanPrint() { return false; }
    virtual wxPrintout *GetPrintHtml() { return nullptr; }
    // Before a preview or a print of the page: asks the user the options of its printout over
    // the parent; false when the user cancelled, and nothing is printed. Without options: true.
    virtual bool AskPrintOptions(wxWindow * /*parent*/) { return true; }

    // The page's part of the workspace, which the configuration keeps in an element of its own
    // (the alerts' "alerts_data"): emptied for a new configuration, read from that element (null
    // when the file has none) and written as a new, unattached element that goes under it (null,
    // the default, for a page that keeps nothing there).
    virtual void ClearWorkspaceData() {}
    virtual void ReadWorkspaceData(TiXmlElement * /*data*/) {}
    virtual std::unique_ptr<TiXmlElement> WriteWorkspaceData();

    // Whether the page, brought to the front while a capture could start, has nothing to show
    // yet, so that the main window offers the user a way to begin (the data view's prompt).
    virtual bool WantsStartPrompt() const { return false; }

    // Whether the page is on screen: the selected tab of its pane of the notebook (a split
    // notebook shows one page per pane), in a main window that is not iconised.
    bool IsPageShown() const;
    // Whether the page's UpdateValues and RefreshDisplay must run while it is out of sight (its
    // work is more than showing values). Others are refreshed once they are shown again.
    virtual bool RefreshesWhileHidden() const { return false; }
    // What a page out of sight still does at every refresh it misses: it gathers what it keeps
    // over time (a map's samples) from the current frame, and draws nothing.
    virtual void GatherWhileHidden() {}
    // The page is shown after missed refreshes (the highest missed flag): by default it makes up
    // the refresh. A page that gathered while hidden shows what it gathered instead, without
    // gathering the current frame a second time.
    virtual void CatchUp(int flag)
    {
        UpdateValues();
        RefreshDisplay(flag);
    }
    // The main window's note of a refresh the page missed while out of sight (its flag; -1 for
    // none), made up for when the page is shown.
    void NoteMissedRefresh(int flag)
    {
        if (flag > m_missedRefresh)
            m_missedRefresh = flag;
    }
    int TakeMissedRefresh()
    {
        const int flag = m_missedRefresh;
        m_missedRefresh = -1;
        return flag;
    }

    // A page taken out of the notebook is still destroyed (the toolkit's own version only
    // destroys pages that have a tab); like a tab's page it goes at the next idle time.
    bool Destroy() override;
    // A page out of sight (another tab in front) sits out the toolkit's idle passes: they come
    // dozens of times a second while values arrive and walk every window of every page, and
    // most windows are on the pages behind. Its controls catch up at the first pass once shown;
    // meanwhile it takes one pass after each move of the focus, for controls that finish at idle
    // time what the focus leaving them began (a property grid commits the edit that a click on
    // another tab took the focus from).
    bool SendIdleEvents(wxIdleEvent &event) override;

protected:
    // The close handler of every page: a close that may be vetoed goes to the main window, which
    // refuses, asks or hides; a forced close lets the toolkit destroy the page.
    void OnClose(wxCloseEvent &event);
    // The page starts needing every frame (before the capture it measures from is asked for) or
    // stops; the frames a newer one replaces are kept only while a page needs them.
    void SetWantsEveryFrame(bool wants);

private:
    // Out of sight: whether it took an idle pass since it was hidden, and where the focus was
    // then (compared, never followed).
    bool m_hiddenPassTaken = false;
    const wxWindow *m_focusAtHiddenPass = nullptr;
    int m_missedRefresh = -1;
    bool m_wantsEveryFrame = false;

    wxDECLARE_ABSTRACT_CLASS(TorvaneChildFrame);
    wxDECLARE_EVENT_TABLE();
};
