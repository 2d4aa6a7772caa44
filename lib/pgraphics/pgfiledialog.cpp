#include "pgraphics/pgfiledialog.h"

namespace {

FileDialogRunner &Runner()
{
    static FileDialogRunner runner;
    return runner;
}

FileChooserRules &Rules()
{
    static FileChooserRules rules;
    return rules;
}

} // namespace

void SetFileDialogRunner(FileDialogRunner runner)
{
    Runner() = std::move(runner);
}

int ShowFileDialog(wxFileDialog &dialog, wxString &path)
{
    path.clear();
    if (Runner())
        return Runner()(dialog, path);
    const int result = dialog.ShowModal();
    if (result != wxID_OK)
        return result;
    path = dialog.GetPath();
    // The toolkit's chooser reports no path when it was answered without being shown (a modal
    // dialog hook); the path given to the dialog then stands.
    if (path.empty() && !dialog.wxFileDialogBase::GetFilename().empty())
        path = dialog.wxFileDialogBase::GetPath();
    return result;
}

bool RunPlainFileDialog(wxFileDialog &dialog, wxString &path)
{
    const int result = ShowFileDialog(dialog, path);
    if (result != wxID_OK || path.empty()) {
        path.clear();
        return false;
    }
    return true;
}

void SetFileChooserRules(FileChooserRules rules)
{
    Rules() = std::move(rules);
}

bool RunFileChooser(wxFileDialog &dialog, wxString &path)
{
    if (Rules())
        return Rules()(dialog, path);
    return RunPlainFileDialog(dialog, path);
}
