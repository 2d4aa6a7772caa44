#pragma once
// Runs the main window's file dialogs through the shared runner (tests replace it with
// SetFileDialogRunner), with the program's own rules around it: where a chooser opens, the
// extension a typed name gets, and the settings file that is no configuration.
#include <wx/filedlg.h>

#include "pgraphics/pgfiledialog.h"

// True with the chosen path when the dialog ended with OK.
bool RunFileDialog(wxFileDialog &dialog, wxString &path);
