#pragma once
// Runs the toolkit's print dialog for a printout and tells how it ended, Preview included: the
// desktop's print dialog hands a preview to an outside previewer program, which may not be
// installed. Tests put runners of their own in place of the dialog and of the previewer lookup.
#include <functional>

#include <wx/string.h>

class wxPrintDialogData;
class wxPrintout;
class wxWindow;

enum class PrintOutcome { kPrinted, kCancelled, kPreviewAsked, kFailed };

using PrintRunner = std::function<PrintOutcome(wxWindow *parent, wxPrintout *printout,
                                               wxPrintDialogData &data)>;
using PreviewerLookup = std::function<bool()>;

// Installs the runner (null restores the toolkit's print dialog).
void SetPrintRunner(PrintRunner runner);
// Installs the lookup (null restores the search for the desktop's previewer program).
void SetPreviewerLookup(PreviewerLookup lookup);

PrintOutcome RunPrintDialog(wxWindow *parent, wxPrintout *printout, wxPrintDialogData &data);
// True when the program the desktop's print dialog starts for Preview is installed.
bool IsPrintPreviewerInstalled();
// The program the desktop's print dialog starts for Preview: the first word of the
// "gtk-print-preview-command" of the user's or the system's GTK settings, else the desktop's
// default.
wxString PrintPreviewerProgram();
