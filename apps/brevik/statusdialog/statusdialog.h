#pragma once
// The program's one status dialog. Every open status scope, of the GUI thread or the worker,
// sends copies of itself here through the main window; the dialog keeps them as a stack, shows
// one of them (text, gauge, time rows, Cancel), keeps the other top-level windows disabled under
// a busy cursor while any scope is open, and records the user's Cancel for the scope, which the
// scope's owner polls from its own thread.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "base/core/plock.h"
#include "brevik/app/obdiiresultevents.h"

class wxButton;
class wxGauge;
class wxSizer;
class wxStaticText;

class StatusDialog : public wxDialog
{
public:
    // Hidden and idle until the first scope arrives.
    StatusDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                 const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                 long style = wxCAPTION | wxSYSTEM_MENU);
    ~StatusDialog() override;

    // GUI thread. ShowScope stores the copy (replacing the one of the same scope) and displays
    // it; CloseScope forgets the scope and displays the new top, or goes idle when none is left.
    void ShowScope(const StatusScopeRecord &scope);
    void CloseScope(const StatusScopeRecord &scope);
    // Any thread: the stored copy of the scope, or an empty scope when none is stored.
    StatusScopeRecord GetScope(const StatusScopeRecord &scope);
    // GUI thread; the program closes. Every scope that offers Cancel is cancelled, those open
    // now and those still to come, and the dialog stays hidden: without its main window a box
    // would stand alone on the screen.
    void EndForClose();
    bool IsEndedForClose() const { return m_endedForClose; }

    // What the dialog shows and holds, for the windows that look at it.
    bool IsBusy();
    size_t GetScopeCount();
    wxStaticText *GetStatusText() const { return m_statusText; }
    wxGauge *GetGauge() const { return m_gauge; }
    wxButton *GetCancelButton() const { return m_cancelButton; }
    enum TimeRow
    {
        kElapsedRow,
        kEstimatedRow,
        kRemainingRow,
        kTimeRowCount
    };
    wxStaticText *GetTimeValue(TimeRow row) const { return m_timeValues[row]; }

    static constexpr int kTimerId = 10060;
    static constexpr int kStatusTextId = 10062;
    static constexpr int kGaugeId = 10063;
    static constexpr int kGaugeRange = 10000;

private:
    struct BusyState;

    void BuildControls();
    void EnterBusyState();
    void LeaveBusyState();
    // Shows the scope, changing only the controls whose state differs from the wanted one.
    void Display(const StatusScopeRecord &scope);
    void SetLabelIfDiffers(wxStaticText *label, const wxString &text, bool &changed,
                           bool &relayout);
    void ShowIfDiffers(wxSizer *row, bool show, bool &changed, bool &relayout);
    void ShowIfDiffers(wxWindow *window, bool show, bool &changed, bool &relayout);
    std::vector<StatusScopeRecord>::iterator Find(int64_t startTime);

    void OnCancel(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnTimer(wxTimerEvent &event);
    void OnShow(wxShowEvent &event);

    PLock m_lock;
    std::vector<StatusScopeRecord> m_scopes;
    StatusScopeRecord m_current;
    std::unique_ptr<BusyState> m_busy;
    wxTimer m_timer;
    bool m_endedForClose = false;

    wxSizer *m_mainSizer = nullptr;
    wxStaticText *m_statusText = nullptr;
    wxSizer *m_gaugeRow = nullptr;
    wxGauge *m_gauge = nullptr;
    wxSizer *m_timeBlock = nullptr;
    wxStaticText *m_timeLabels[kTimeRowCount] = {};
    wxStaticText *m_timeValues[kTimeRowCount] = {};
    wxSizer *m_cancelRow = nullptr;
    wxButton *m_cancelButton = nullptr;

    wxDECLARE_CLASS(StatusDialog);
    wxDECLARE_EVENT_TABLE();
};
