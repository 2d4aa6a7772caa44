/*
 * Hands the printout to the installed runner if there is one, and otherwise runs wxPrinter and
 * turns its result into one PrintOutcome.
 */
#include "brevik/pages/printrunner.h"

#include <wx/print.h>

#include "brevik/pages/printdialogpreview.h"

namespace {

PrintRunner &Runner()
{
    static PrintRunner runner;
    return runner;
}

} // namespace

void SetPrintRunner(PrintRunner runner)
{
    Runner() = std::move(runner);
}

PrintOutcome RunPrintDialog(wxWindow *parent, wxPrintout *printout, wxPrintDialogData &data)
{
    if (Runner())
        return Runner()(parent, printout, data);
    wxPrinter printer(&data);
    bool printed = false;
    bool previewAsked = false;
    {
        // Lives in a block of its own so that the earlier preview command is back before the
        // caller learns the outcome.
        PrintDialogPreview preview;
        printed = printer.Print(parent, printout, true);
        previewAsked = preview.WasAsked();
    }
    // Tested first, so a Preview wins whatever Print returned.
    if (previewAsked)
        return PrintOutcome::kPreviewAsked;
    if (printed)
        return PrintOutcome::kPrinted;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? PrintOutcome::kCancelled
                                                            : PrintOutcome::kFailed;
}
