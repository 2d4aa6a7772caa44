/*
 * Prints through wxPrinter and sorts the result into a PrintOutcome, and finds out which previewer
 * the desktop would start and whether it is there. An installed runner or lookup replaces the
 * dialog or the search entirely. Without a lookup, the program name comes from the GTK settings
 * files or the default and is then checked as a file.
 */
#include "brevik/mainframe/printrunner.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/textfile.h>
#include <wx/utils.h>

namespace {

// What GTK 3 starts for Preview when no setting names another program.
constexpr const wxChar *kDefaultPreviewer = wxS("evince");
constexpr const wxChar *kPreviewSetting = wxS("gtk-print-preview-command");

PrintRunner &Runner()
{
    // A function-local static is built on first use, so the runner can be set even while other
    // static objects are being initialised.
    static PrintRunner runner;
    return runner;
}

PreviewerLookup &Lookup()
{
    static PreviewerLookup lookup;
    return lookup;
}

// The program of the preview command in a GTK settings file; empty when the file names none.
wxString PreviewerInSettings(const wxString &path)
{
    wxTextFile file;
    // Testing for the file first keeps Open from logging an error when it does not exist.
    if (!wxFileName::FileExists(path) || !file.Open(path))
        return wxString();
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        wxString line = file.GetLine(i);
        line.Trim(false);
        if (!line.StartsWith(kPreviewSetting))
            continue;
        wxString value = line.AfterFirst('=').Trim(false).Trim(true);
        // For a value of "evince --preview %f" in quotes, this drops the quotes and the line below
        // keeps evince. A quoted path containing a space is cut at that space too.
        if (value.StartsWith(wxS("\"")))
            value = value.Mid(1).BeforeFirst('"');
        return value.BeforeFirst(' ');
    }
    return wxString();
}

} // namespace

void SetPrintRunner(PrintRunner runner)
{
    Runner() = std::move(runner);
}

void SetPreviewerLookup(PreviewerLookup lookup)
{
    Lookup() = std::move(lookup);
}

PrintOutcome RunPrintDialog(wxWindow *parent, wxPrintout *printout, wxPrintDialogData &data)
{
    // An empty function counts as false, so a null runner leads on to the toolkit's dialog.
    if (Runner())
        return Runner()(parent, printout, data);
    wxPrinter printer(&data);
    const bool printed = printer.Print(parent, printout, true);
    // The dialog's Preview marks the printout as previewed before it hands the pages on.
    if (printout->IsPreview())
        return PrintOutcome::kPreviewAsked;
    // Tested after the preview mark, so a preview is reported as such whatever Print returned.
    if (printed)
        return PrintOutcome::kPrinted;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? PrintOutcome::kCancelled
                                                            : PrintOutcome::kFailed;
}

wxString PrintPreviewerProgram()
{
    wxString config;
    // An empty variable is treated like an unset one, and the user's file is read before the
    // system's, so its program wins.
    if (!wxGetEnv(wxS("XDG_CONFIG_HOME"), &config) || config.empty())
        config = wxGetHomeDir() + wxS("/.config");
    for (const wxString &path : {config + wxS("/gtk-3.0/settings.ini"),
                                 wxString(wxS("/etc/gtk-3.0/settings.ini"))}) {
        const wxString program = PreviewerInSettings(path);
        if (!program.empty())
            return program;
    }
    return kDefaultPreviewer;
}

bool IsPrintPreviewerInstalled()
{
    if (Lookup())
        return Lookup()();
    const wxString program = PrintPreviewerProgram();
    // An absolute path is tested directly; a bare name is searched for along PATH.
    if (program.StartsWith(wxS("/")))
        return wxFileName::IsFileExecutable(program);
    wxPathList paths;
    paths.AddEnvList(wxS("PATH"));
    const wxString found = paths.FindAbsoluteValidPath(program);
    return !found.empty() && wxFileName::IsFileExecutable(found);
}
