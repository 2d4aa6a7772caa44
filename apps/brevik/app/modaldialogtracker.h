#pragma once
// Keeps the modal dialogs that are open, innermost last, so that a stop signal can end them: the
// program cannot close while a modal loop holds the GUI thread. Once a stop was asked for, every
// further modal dialog answers Cancel without showing. GUI thread only.
#include <vector>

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

protected:
    int Enter(wxDialog *dialog) override;
    void Exit(wxDialog *dialog) override;

private:
    // Drops the dialogs that are gone or no longer modal.
    void Prune();

    struct OpenDialog {
        wxDialog *dialog;
        // Noted while the dialog surely exists (at its Enter).
        bool messageBox;
    };
    std::vector<OpenDialog> m_open;
    bool m_cancelling = false;
};

// The application's tracker while it runs, else null.
ModalDialogTracker *GetModalDialogTracker();
void SetModalDialogTracker(ModalDialogTracker *tracker);
