#include "brevik/tools/dynowaitloop.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "brevik/documents/statusdialogcontext.h"

DynoWaitLoop::DynoWaitLoop(wxWindow *page)
    : m_mainWindow(page ? dynamic_cast<wxTopLevelWindow *>(wxGetTopLevelParent(page)) : nullptr)
{
    // Bound handlers run before the main window's own close handler, which would tear down the
    // pages under the running command.
    if (m_mainWindow)
        m_mainWindow->Bind(wxEVT_CLOSE_WINDOW, &DynoWaitLoop::OnMainWindowClose, this);
}

DynoWaitLoop::~DynoWaitLoop()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->Unbind(wxEVT_CLOSE_WINDOW, &DynoWaitLoop::OnMainWindowClose, this);
    if (m_closeRequested) {
        wxTopLevelWindow *window = m_mainWindow;
        const bool force = m_closeForced;
        window->CallAfter([window, force] { window->Close(force); });
    }
}

void DynoWaitLoop::OnMainWindowClose(wxCloseEvent &event)
{
    m_closeRequested = true;
    m_closeForced = m_closeForced || !event.CanVeto();
    // Not skipped: the main window's handler does not run now, and a close that may be vetoed
    // is vetoed so that the caller of Close learns it did not happen yet.
    if (event.CanVeto())
        event.Veto();
}

bool DynoWaitLoop::KeepWaiting(const StatusDialogContext &scope) const
{
    return !m_closeRequested && !scope.IsCancelRequested();
}

void DynoWaitLoop::DispatchOne()
{
    if (wxTheApp && wxTheApp->Pending()) {
        wxTheApp->Dispatch();
        return;
    }
    // Events queued on windows wait for the idle time that this loop never reaches.
    if (wxTheApp && wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
        return;
    }
    wxMilliSleep(kIdleSleepMs);
}
