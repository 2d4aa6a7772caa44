#include "brevik/mainframe/filedialogrunner.h"

namespace {

FileDialogRunner &Runner()
{
    static FileDialogRunner runner;
    return runner;
}

} // namespace

void SetFileDialogRunner(FileDialogRunner runner)
{
    Runner() = std::move(runner);
}

bool RunFileDialog(wxFileDialog &dialog, wxString &path)
{
    path.clear();
    int result = wxID_CANCEL;
    if (Runner()) {
        result = Runner()(dialog, path);
    } else {
        result = dialog.ShowModal();
        if (result == wxID_OK)
            path = dialog.GetPath();
    }
    if (result != wxID_OK || path.empty()) {
        path.clear();
        return false;
    }
    return true;
}
