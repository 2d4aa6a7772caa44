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
    bool shown = false;
    const auto noteShown = [&shown](wxEvent &event) {
        shown = true;
        event.Skip();
    };
    dialog.Bind(wxEVT_INIT_DIALOG, noteShown);
    dialog.Bind(wxEVT_SHOW, noteShown);
    const int result = dialog.ShowModal();
    dialog.Unbind(wxEVT_INIT_DIALOG, noteShown);
    dialog.Unbind(wxEVT_SHOW, noteShown);
    if (result != wxID_OK)
        return result;
    // A chooser answered without being shown (a modal dialog hook) was given its path, and the
    // toolkit's own widget may not have taken it yet: it changes folders once the display's
    // events run, and meanwhile reports its earlier folder with the new name, so the file
    // would go somewhere nobody chose. The path given to the dialog then stands.
    if (!shown && !dialog.wxFileDialogBase::GetFilename().empty()) {
        path = dialog.wxFileDialogBase::GetPath();
        return result;
    }
    path = dialog.GetPath();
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
