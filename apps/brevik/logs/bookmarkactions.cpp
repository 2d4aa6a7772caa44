/*
 * Carries out go-to, edit and delete for one bookmark of the current log, without state of its
 * own. A call whose precondition fails returns false and leaves the log alone. Edit and delete
 * finish in NoteChanged, which marks the log modified and repaints the strip; going to a frame
 * alters no bookmark and refreshes the pages instead.
 */
#include "brevik/logs/bookmarkactions.h"

#include <wx/intl.h>

#include "brevik/app/obd2thread.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/addbookmarkdialog.h"
#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/logs/logfilecontroller.h"
#include "brevik/pages/pagehost.h"

bool BookmarkActions::GoTo(uint32_t frame)
{
    if (IsCaptureActive() || frame >= CurrentLogFile::GetFrameCount())
        return false;
    CurrentLogFile::SetCurrentFrame(frame);
    if (PageHost *host = GetPageHost())
        host->RefreshPages(0);
    return true;
}

bool BookmarkActions::EditText(wxWindow *parent, uint32_t frame)
{
    if (!CurrentLogFile::HasBookmark(frame))
        return false;
    AddBookmarkDialog dialog(parent, AddBookmarkDialog::kDialogId, _("Add Bookmark"),
                             wxDefaultPosition, wxSize(400, 300),
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    dialog.SetEditMode(true);
    dialog.SetFrameNumber(static_cast<int32_t>(frame));
    const wxString before = CurrentLogFile::GetBookmarkText(frame);
    dialog.SetNotes(before);
    // OK with unchanged text counts as no edit, so the log isn't marked modified.
    if (dialog.ShowModal() != wxID_OK || dialog.GetNotes() == before)
        return false;
    CurrentLogFile::SetBookmarkText(frame, dialog.GetNotes());
    NoteChanged();
    return true;
}

bool BookmarkActions::Remove(uint32_t frame)
{
    if (!CurrentLogFile::HasBookmark(frame))
        return false;
    CurrentLogFile::RemoveBookmark(frame);
    NoteChanged();
    return true;
}

void BookmarkActions::NoteChanged()
{
    LogFileController::SetModified(true);
    // Host or panel may be missing; the modified mark is already set by then and only the repaint
    // is dropped.
    PageHost *host = GetPageHost();
    LogFileControlPanel *panel = host ? host->GetDataControlPanel() : nullptr;
    if (panel)
        panel->GetBookmarkWindow()->Refresh(true);
}
