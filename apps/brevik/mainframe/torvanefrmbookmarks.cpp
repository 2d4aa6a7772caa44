// The main window's Add Bookmark command: the bookmark editor for the current frame, then the
// bookmark into the log and the strip repainted. Its Bookmarks command: the list of bookmarks.
#include <wx/intl.h>

#include <algorithm>

#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/addbookmarkdialog.h"
#include "brevik/logs/bookmarklistdialog.h"
#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "brevik/mainframe/torvanefrm.h"

void TorvaneFrame::OnAddBookmark(wxCommandEvent &)
{
    AddBookmarkDialog dialog(this, AddBookmarkDialog::kDialogId, _("Add Bookmark"),
                             wxDefaultPosition, wxSize(400, 300),
                             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    dialog.SetEditMode(false);
    dialog.SetFrameNumber(static_cast<int32_t>(CurrentLogFile::GetCurrentFrameIndex()));
    if (dialog.ShowModal() != wxID_OK)
        return;
    CurrentLogFile::AddBookmark(static_cast<uint32_t>(std::max(dialog.GetFrameNumber(), 0)),
                                dialog.GetNotes());
    m_logFileController.SetModified(true);
    if (m_dataControlPanel)
        m_dataControlPanel->GetBookmarkWindow()->Refresh(true);
}

void TorvaneFrame::OnUpdateAddBookmark(wxUpdateUIEvent &event)
{
    event.Enable(CurrentLogFile::GetFrameCount() > 0 &&
                 !CurrentLogFile::HasBookmark(CurrentLogFile::GetCurrentFrameIndex()));
}

void TorvaneFrame::OnShowBookmarks(wxCommandEvent &)
{
    BookmarkListDialog dialog(this);
    dialog.ShowModal();
}
