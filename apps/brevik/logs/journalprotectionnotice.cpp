/*
 * Carries the journal's state changes to the main window. The listener only queues each state;
 * Show then runs on the window thread, sets the status line and opens a box when protection was
 * lost or regained since the state shown before. StatusText and BoxText build the words and touch
 * no window.
 */
#include "brevik/logs/journalprotectionnotice.h"

#include <cstring>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "brevik/app/mainframeaccess.h"

namespace {

// What the window last showed; the window thread alone reads and writes it.
JournalProtection g_shown = kJournalProtected;

wxString Megabytes(uint64_t bytes)
{
    return wxString::Format(wxS("%.1f MB"), double(bytes) / (1024.0 * 1024.0));
}

} // namespace

void JournalProtectionNotice::Install()
{
    // Set before the listener is in place; a first state of not protected then counts as a
    // crossing and gets its box.
    g_shown = kJournalProtected;
    RecordingJournal::Process().SetStateListener([](const JournalState &state) {
        // The state is captured by value, because the listener has returned by the time the event
        // loop runs Show.
        if (wxTheApp)
            wxTheApp->CallAfter([state] { Show(state); });
    });
}

wxString JournalProtectionNotice::StatusText(const JournalState &state)
{
    switch (state.protection) {
    case kJournalProtected:
        return wxString();
    case kJournalLowSpace:
        return wxString::Format(_("Low disk space for the recording journal: %s free"),
                                Megabytes(state.freeBytes));
    case kJournalNotProtected:
        return wxString::Format(_("Recording not protected: %s"),
                                wxString::FromUTF8(std::strerror(state.error)));
    }
    return wxString();
}

wxString JournalProtectionNotice::BoxText(const JournalState &state, JournalProtection before)
{
    // Low space counts as protected: going from protected to low space changes the status line
    // alone, while low space to not protected opens the warning.
    const bool protectedNow = state.protection != kJournalNotProtected;
    const bool protectedBefore = before != kJournalNotProtected;
    if (protectedNow == protectedBefore)
        return wxString();
    if (!protectedNow)
        return wxString::Format(
            _("The recording is not protected: the recording journal \"%s\" cannot be written "
              "(%s). The frames are still recorded into the log, but if the program ended now "
              "the ones since then would be lost.\n\nFree some space on the disk; the journal "
              "is tried again all the while and catches up by itself. Saving the log keeps it "
              "in any case."),
            wxString::FromUTF8(state.path), wxString::FromUTF8(std::strerror(state.error)));
    if (state.path.empty())
        return _("The log was saved or emptied: no unsaved frame is left unprotected.");
    return wxString::Format(_("The recording is protected again: the recording journal \"%s\" "
                              "holds every frame recorded."),
                            wxString::FromUTF8(state.path));
}

void JournalProtectionNotice::Show(const JournalState &state)
{
    const JournalProtection before = g_shown;
    // Stored before the box opens: wxMessageBox runs its own event loop, where a queued Show may
    // run and must compare with this state, not the older one.
    g_shown = state.protection;
    auto *frame = dynamic_cast<wxFrame *>(GetMainFrame());
    if (!frame)
        return;
    wxStatusBar *bar = frame->GetStatusBar();
    if (bar && bar->GetFieldsCount() > 0)
        bar->SetStatusText(StatusText(state), bar->GetFieldsCount() - 1);
    const wxString box = BoxText(state, before);
    if (box.empty())
        return;
    wxMessageBox(box, _("Recording Journal"),
                 wxOK | wxCENTRE |
                     (state.protection == kJournalNotProtected ? wxICON_WARNING : wxICON_INFORMATION),
                 frame);
}
