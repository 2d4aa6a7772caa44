// The main window's handlers of the core's blocking prompts: the worker thread waits until the
// answer routine has answered and woken it.
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/mainframe/corepromptanswers.h"
#include "brevik/mainframe/torvanefrm.h"

namespace {

// A prompt still queued when the window closes gets the default answer unseen: nothing may be
// asked while the program goes, and the worker gave the wait up already.
bool AnsweredUnseenWhileClosing(bool closing, wxMutex *mutex, wxCondition *condition,
                                int *result)
{
    if (!closing)
        return false;
    AnswerBlockingPrompt(mutex, condition, result, kPromptDefaultAnswer);
    return true;
}

} // namespace

void TorvaneFrame::OnCallbackGetStringSelection(wxEvent &event)
{
    const auto &prompt = static_cast<const ObdiiCallbackGetStringSelectionEvent &>(event);
    if (AnsweredUnseenWhileClosing(m_closing, prompt.GetMutex(), prompt.GetCondition(),
                                   prompt.GetResult()))
        return;
    AnswerGetStringSelection(this, prompt);
}

void TorvaneFrame::OnCallbackShowUserAlertMessage(wxEvent &event)
{
    const auto &alert = static_cast<const ObdiiCallbackShowUserAlertMessageEvent &>(event);
    if (AnsweredUnseenWhileClosing(m_closing, alert.GetMutex(), alert.GetCondition(), nullptr))
        return;
    AnswerShowUserAlertMessage(this, alert);
}

void TorvaneFrame::OnCallbackAskUserForChoice(wxEvent &event)
{
    const auto &prompt = static_cast<const ObdiiCallbackAskUserForChoiceEvent &>(event);
    if (AnsweredUnseenWhileClosing(m_closing, prompt.GetMutex(), prompt.GetCondition(),
                                   prompt.GetResult()))
        return;
    AnswerAskUserForChoice(this, prompt);
}
