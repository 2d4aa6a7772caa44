#include "brevik/app/modaldialogtracker.h"

#include <algorithm>

#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/msgdlg.h>

#include <dlfcn.h>

#include "brevik/app/dialogplacement.h"

namespace {

ModalDialogTracker *g_tracker = nullptr;

void EndModalDialog(wxDialog *dialog)
{
    // The toolkit's own dialogs run its modal loop. A message box is the desktop's own dialog,
    // whose loop only a response ends: the toolkit has no call for it, so the desktop library's
    // is looked up in the running process (the toolkit is linked against it).
    if (dynamic_cast<wxMessageDialog *>(dialog)) {
        using RespondFunction = void (*)(void *dialog, int response);
        static const auto respond =
            reinterpret_cast<RespondFunction>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
        constexpr int kDesktopResponseCancel = -6;
        if (respond && dialog->GetHandle())
            respond(dialog->GetHandle(), kDesktopResponseCancel);
        return;
    }
    if (dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
}

} // namespace

ModalDialogTracker::ModalDialogTracker() { Register(); }

ModalDialogTracker::~ModalDialogTracker()
{
    Unregister();
    for (const OpenDialog &open : m_open) {
        if (!open.messageBox && wxTopLevelWindows.Find(open.dialog))
            open.dialog->Unbind(wxEVT_SHOW, &ModalDialogTracker::OnDialogShow, this);
    }
}

bool ModalDialogTracker::HasOpenDialogs()
{
    Prune();
    return !m_open.empty();
}

void ModalDialogTracker::Prune()
{
    // Another hook may answer a dialog before it shows: its Exit never comes, and the dialog
    // may be gone already. A toolkit dialog is kept while it still exists (it is listed among
    // the top-level windows until it goes) and is modal or shown, or was seen showing: its
    // ShowModal has not returned until its Exit, and closing the program under it would delete
    // the dialog while its caller still holds it. A message box is the desktop's own window,
    // never listed there, whose loop the toolkit knows nothing of: it is kept until its Exit.
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                [this](OpenDialog &open) {
                                    if (open.messageBox)
                                        return false;
                                    if (!wxTopLevelWindows.Find(open.dialog))
                                        return true;
                                    if (open.dialog->IsModal() || open.dialog->IsShown())
                                        open.seenShowing = true;
                                    if (open.seenShowing)
                                        return false;
                                    open.dialog->Unbind(wxEVT_SHOW, &ModalDialogTracker::OnDialogShow,
                                                        this);
                                    return true;
                                }),
                 m_open.end());
}

void ModalDialogTracker::OnDialogShow(wxShowEvent &event)
{
    event.Skip();
    if (!event.IsShown())
        return;
    for (OpenDialog &open : m_open) {
        if (open.dialog == event.GetEventObject())
            open.seenShowing = true;
    }
}

void ModalDialogTracker::CancelAll()
{
    m_cancelling = true;
    Prune();
    // Only the innermost loop can end now: ending an outer dialog while an inner loop runs
    // quits the inner loop in its place, and the outer one, hidden, would hold the GUI thread
    // for good. Each dialog's exit ends the next one out (Exit below).
    if (!m_open.empty())
        EndModalDialog(m_open.back().dialog);
}

void ModalDialogTracker::CancelOpenDialogs(std::function<void()> afterwards)
{
    Prune();
    m_afterCancellingOpen = std::move(afterwards);
    m_cancellingOpen = true;
    if (m_open.empty()) {
        FinishCancellingOpen();
        return;
    }
    EndModalDialog(m_open.back().dialog);
}

void ModalDialogTracker::FinishCancellingOpen()
{
    m_cancellingOpen = false;
    std::function<void()> afterwards = std::move(m_afterCancellingOpen);
    m_afterCancellingOpen = nullptr;
    if (afterwards)
        afterwards();
}

int ModalDialogTracker::Enter(wxDialog *dialog)
{
    if (Cancelling())
        return wxID_CANCEL;
    if (dialog && IsPlacedByProgram(*dialog))
        PlaceDialogInWorkArea(*dialog);
    if (!dialog)
        return wxID_NONE;
    const bool messageBox = dynamic_cast<wxMessageDialog *>(dialog) != nullptr;
    m_open.push_back({dialog, messageBox});
    if (!messageBox)
        dialog->Bind(wxEVT_SHOW, &ModalDialogTracker::OnDialogShow, this);
    return wxID_NONE;
}

void ModalDialogTracker::Exit(wxDialog *dialog)
{
    auto found = std::find_if(m_open.begin(), m_open.end(),
                              [dialog](const OpenDialog &open) { return open.dialog == dialog; });
    if (found != m_open.end()) {
        if (!found->messageBox)
            dialog->Unbind(wxEVT_SHOW, &ModalDialogTracker::OnDialogShow, this);
        m_open.erase(found);
    }
    if (!Cancelling())
        return;
    Prune();
    if (m_open.empty()) {
        if (m_cancellingOpen)
            FinishCancellingOpen();
        return;
    }
    // Still inside the ended dialog's ShowModal: the next dialog out ends once its own loop
    // runs again.
    wxDialog *next = m_open.back().dialog;
    next->CallAfter([this, next] {
        if (!m_open.empty() && m_open.back().dialog == next)
            EndModalDialog(next);
    });
}

ModalDialogTracker *GetModalDialogTracker() { return g_tracker; }

void SetModalDialogTracker(ModalDialogTracker *tracker) { g_tracker = tracker; }
