#pragma once
// Runs the toolkit's print dialog for a printout and tells how it ended, Preview included: the
// desktop's print dialog would hand a preview to an outside previewer program (which may not be
// installed, and which shows the pages unlike the program's own preview); while the dialog runs
// no outside previewer is started, and the caller opens the program's own preview. Tests put
// runners of their own in place of the dialog.
#include <functional>

class wxPrintDialogData;
class wxPrintout;
class wxWindow;

enum class PrintOutcome { kPrinted, kCancelled, kPreviewAsked, kFailed };

using PrintRunner = std::function<PrintOutcome(wxWindow *parent, wxPrintout *printout,
                                               wxPrintDialogData &data)>;

// Installs the runner (null restores the toolkit's print dialog).
void SetPrintRunner(PrintRunner runner);

PrintOutcome RunPrintDialog(wxWindow *parent, wxPrintout *printout, wxPrintDialogData &data);
