#pragma once
// Runs the settings dialogs' colour dialogs. The toolkit's own colour dialog on this desktop
// reads the chosen colour back from its native chooser after the modal run, so tests put a
// runner of their own in its place that inspects the dialog and answers with a colour.
#include <functional>

#include <wx/colordlg.h>

// Answers the dialog's result (5100 OK, 5101 Cancel) and, on OK, the chosen colour.
using ColorDialogRunner = std::function<int(wxColourDialog &dialog, wxColour &colour)>;

// Installs the runner (null restores the modal run of the dialog itself).
void SetColorDialogRunner(ColorDialogRunner runner);
// True with the chosen colour when the dialog ended with OK.
bool RunColorDialog(wxColourDialog &dialog, wxColour &colour);
