#include "logshots.h"

#include "brevik/logs/savelogfiledialog.h"
#include "brevik/mainframe/torvanefrm.h"

bool ShootLogDialogs(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save)
{
    // Save As of a log with a name and two lines of notes.
    auto *dialog = new SaveLogFileDialog();
    dialog->SetLogName(wxS("Morning drive"));
    dialog->SetNotes(wxS("Highway run, warm engine.\nIdle check at the end."));
    dialog->Create(frame, 10411, _("Save Log File"), wxDefaultPosition, wxSize(400, 300));
    dialog->Show();
    const bool ok = save(dialog, "save_log_file_dialog");
    dialog->Destroy();
    return ok;
}
