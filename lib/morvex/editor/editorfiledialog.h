#pragma once
// Runs the editor's file dialogs. The toolkit's own file dialog on this desktop reports only a
// path the user chose in it, so tests put a runner of their own in its place that inspects the
// dialog and answers with a path.
#include <functional>

#include <wx/filedlg.h>

// Answers the dialog's result (wxID_OK, wxID_CANCEL) and, on OK, the chosen path.
using EditorFileDialogRunner = std::function<int(wxFileDialog &dialog, wxString &path)>;

// Installs the runner (null restores the modal run of the dialog itself).
void SetEditorFileDialogRunner(EditorFileDialogRunner runner);
// True with the chosen path when the dialog ended with OK and a path.
bool RunEditorFileDialog(wxFileDialog &dialog, wxString &path);
