#pragma once
// Runs the main window's file dialogs. The toolkit's own file dialog on this
// desktop only reports a path the user chose in it, so tests put a runner of
// their own in its place that inspects the dialog and answers with a path.
#include <functional>

#include <wx/filedlg.h>

// Answers the dialog's result (5100 OK, 5101 Cancel) and, on OK, the chosen
// path.
using FileDialogRunner = std::function<int(wxFileDialog &dialog, wxString &path)>;

// Installs the runner (null restores the modal run of the dialog itself).
void SetFileDialogRunner(FileDialogRunner runner);
// True with the chosen path when the dialog ended with OK.
bool RunFileDialog(wxFileDialog &dialog, wxString &path);
