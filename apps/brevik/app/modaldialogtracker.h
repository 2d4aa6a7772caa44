#pragma once
// Keeps the modal dialogs that are open, innermost last, so that a stop signal can end them: the
// program cannot close while a modal loop holds the GUI thread. Once a stop was asked for, every
// further modal dialog answers Cancel without showing. GUI thread only.
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/modalhook.h>

class ModalDialogTracker : public wxModalDialogHook
{
public:
    ModalDialogTracker();
    ~ModalDialogTracker() override;
    ModalDialogTracker(const ModalDialogTracker &) = delete;
    ModalDialogTracker &operator=(const ModalDialogTracker &) = delete;

    // Whether a modal dialog runs its loop now.
    bool HasOpenDialogs();
    // Ends every open modal dialog with Cancel, the innermost first and each next one once the
    // one inside it has returned, and answers Cancel to every dialog shown from now on.
    void CancelAll();
    // Ends the dialogs open now with Cancel in the same order, then calls `afterwards` (from the
    // outermost dialog's end, once its loop has returned). Dialogs shown while they unwind
    // answer Cancel too; those shown afterwards open as usual.
    void CancelOpenDialogs(std::function<void()> afterwards);

protected:
    int Enter(wxDialog *dialog) override;
    void Exit(wxDialog *dialog) override;

private:
    // Drops the dialogs that are gone, and those another hook answered before they showed.
    void Prune();
    // A dialog seen showing has a loop of its own, which may still be on the stack after it was
    // ended (a handler inside it still running): it is kept until its Exit.
    void OnDialogShow(wxShowEvent &event);

    struct OpenDialog {
        wxDialog *dialog;
        // Noted while the dialog surely exists (at its Enter).
        bool messageBox;
        bool seenShowing = false;
    };
    // Whether dialogs are being ended now (for good, or until the open ones are gone).
    bool Cancelling() const { return m_cancelling || m_cancellingOpen; }
    // The open dialogs' cancel is over: what was to follow it runs.
    void FinishCancellingOpen();

    std::vector<OpenDialog> m_open;
    bool m_cancelling = false;
    bool m_cancellingOpen = false;
    std::function<void()> m_afterCancellingOpen;
};

// The application's tracker while it runs, else null.
ModalDialogTracker *GetModalDialogTracker();
void SetModalDialogTracker(ModalDialogTracker *tracker);
