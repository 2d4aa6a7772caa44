#pragma once
// Runs file dialogs: the one place every file chooser of the program and of the dashboard editor
// goes through. The toolkit's own file dialog on this desktop reports only a path the user chose
// in it, so tests put a runner of their own in its place that inspects the dialog and answers
// with a path.
#include <functional>

#include <wx/filedlg.h>

// Answers the dialog's result (wxID_OK, wxID_CANCEL) and, on OK, the chosen path.
using FileDialogRunner = std::function<int(wxFileDialog &dialog, wxString &path)>;

// Installs the runner (null restores the modal run of the dialog itself).
void SetFileDialogRunner(FileDialogRunner runner);
// Shows the dialog, or hands it to the installed runner: the dialog's result and, on OK, the
// chosen path (empty when none was chosen).
int ShowFileDialog(wxFileDialog &dialog, wxString &path);
// True with the chosen path when the dialog ended with OK and a path.
bool RunPlainFileDialog(wxFileDialog &dialog, wxString &path);

// The program's own rules around a chooser (the folder it opens in, the extension a typed name
// gets, the files it refuses), which the application installs at start-up so that the choosers
// of the libraries below it keep them too. They run the dialog through ShowFileDialog and answer
// as RunPlainFileDialog does.
using FileChooserRules = std::function<bool(wxFileDialog &dialog, wxString &path)>;
// Installs the rules (null: none).
void SetFileChooserRules(FileChooserRules rules);
// Runs the dialog under the installed rules, else as RunPlainFileDialog.
bool RunFileChooser(wxFileDialog &dialog, wxString &path);
