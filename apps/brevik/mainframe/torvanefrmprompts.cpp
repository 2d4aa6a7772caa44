// The main window's handlers of the core's blocking prompts: the worker thread waits until the
// answer routine has answered and woken it.
#include "brevik/app/obdiiresultevents.h"
#include "brevik/mainframe/corepromptanswers.h"
#include "brevik/mainframe/torvanefrm.h"

void TorvaneFrame::OnCallbackGetStringSelection(wxEvent &event)
{
    AnswerGetStringSelection(this, static_cast<const ObdiiCallbackGetStringSelectionEvent &>(event));
}

void TorvaneFrame::OnCallbackShowUserAlertMessage(wxEvent &event)
{
    AnswerShowUserAlertMessage(this,
                               static_cast<const ObdiiCallbackShowUserAlertMessageEvent &>(event));
}

void TorvaneFrame::OnCallbackAskUserForChoice(wxEvent &event)
{
    AnswerAskUserForChoice(this, static_cast<const ObdiiCallbackAskUserForChoiceEvent &>(event));
}
