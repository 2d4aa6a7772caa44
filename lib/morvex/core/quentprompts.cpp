/*
 * Routes user interaction through one current set of function pointers that can be swapped as a
 * whole. The default set opens toolkit dialogs, but only while an application object exists; the
 * silent set does nothing. QuentBusyScope looks up the current set both when it starts and when it
 * ends.
 */
#include "morvex/core/quentprompts.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

namespace {

PString AskWithDialog(const PString &caption, const PString &message)
{
    // Without an application no dialog can open, so the caller gets the same empty text as for a
    // cancelled prompt.
    if (!wxTheApp)
        return PString();
    return PString(wxGetPasswordFromUser(message.ToWxString(), caption.ToWxString(), wxEmptyString,
                                         nullptr, wxDefaultCoord, wxDefaultCoord, true));
}

void ShowWithBox(const PString &message, const PString &caption)
{
    if (wxTheApp)
        wxMessageBox(message.ToWxString(), caption.ToWxString(), wxOK | wxICON_ERROR);
}

void BeginBusyCursor()
{
    if (wxTheApp)
        wxBeginBusyCursor();
}

void EndBusyCursor()
{
    if (wxTheApp)
        wxEndBusyCursor();
}

PString AnswerNothing(const PString &, const PString &)
{
    return PString();
}

void ShowNothing(const PString &, const PString &) {}

void DoNothing() {}

QuentPrompts &Current()
{
    // Built on first use, so the prompts are ready even for code that runs during static
    // initialisation.
    static QuentPrompts prompts = QuentDefaultPrompts();
    return prompts;
}

} // namespace

QuentPrompts QuentDefaultPrompts()
{
    QuentPrompts prompts;
    prompts.askPassword = AskWithDialog;
    prompts.showError = ShowWithBox;
    prompts.beginBusy = BeginBusyCursor;
    prompts.endBusy = EndBusyCursor;
    return prompts;
}

QuentPrompts QuentSilentPrompts()
{
    QuentPrompts prompts;
    prompts.askPassword = AnswerNothing;
    prompts.showError = ShowNothing;
    prompts.beginBusy = DoNothing;
    prompts.endBusy = DoNothing;
    return prompts;
}

QuentPrompts QuentSetPrompts(const QuentPrompts &prompts)
{
    // Must be a copy, because Current() returns a reference that the next line overwrites.
    QuentPrompts before = Current();
    Current() = prompts;
    return before;
}

const QuentPrompts &QuentGetPrompts()
{
    return Current();
}

QuentBusyScope::QuentBusyScope()
{
    if (Current().beginBusy)
        Current().beginBusy();
}

QuentBusyScope::~QuentBusyScope()
{
    // Uses the set current at this moment, so swapping prompts while a scope is alive can leave
    // begin and end unpaired.
    if (Current().endBusy)
        Current().endBusy();
}
