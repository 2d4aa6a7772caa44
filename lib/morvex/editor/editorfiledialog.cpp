/*
 * Sends a file dialog to the installed runner or to its own modal loop, and reduces either answer
 * to true with a path or false with an empty one.
 */
#include "morvex/editor/editorfiledialog.h"

namespace {

EditorFileDialogRunner &Runner()
{
    static EditorFileDialogRunner runner;
    return runner;
}

} // namespace

void SetEditorFileDialogRunner(EditorFileDialogRunner runner)
{
    Runner() = std::move(runner);
}

bool RunEditorFileDialog(wxFileDialog &dialog, wxString &path)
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
    // OK with an empty path counts as cancelled.
    if (result != wxID_OK || path.empty()) {
        path.clear();
        return false;
    }
    return true;
}
