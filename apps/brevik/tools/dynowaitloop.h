#pragma once
// The wait of a page's long command on the GUI thread (a dyno pull, a drive ratio measurement):
// dispatches the events that bring the captured values in, sleeps briefly when there are none,
// and turns a close of the main window meanwhile into the end of the wait; the close is made
// again once the command's handler has returned.
#include <wx/event.h>

class StatusDialogContext;
class wxTopLevelWindow;

class DynoWaitLoop
{
public:
    static constexpr unsigned kIdleSleepMs = 10;

    explicit DynoWaitLoop(wxWindow *page);
    ~DynoWaitLoop();
    DynoWaitLoop(const DynoWaitLoop &) = delete;
    DynoWaitLoop &operator=(const DynoWaitLoop &) = delete;

    // True while the wait goes on: neither the scope's Cancel nor a close of the main window.
    bool KeepWaiting(const StatusDialogContext &scope) const;
    // One pass: one pending event dispatched, or a short sleep when none is pending.
    void DispatchOne();
    bool IsCloseRequested() const { return m_closeRequested; }

private:
    void OnMainWindowClose(wxCloseEvent &event);

    wxTopLevelWindow *m_mainWindow = nullptr;
    bool m_closeRequested = false;
    bool m_closeForced = false;
};
