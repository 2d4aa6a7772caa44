#pragma once
// The GUI side of the core's blocking prompts: each routine shows the prompt of the event with
// the given parent (the main window), stores the answer and wakes the worker thread waiting on
// the event's condition. The worker is released on every way out, also when showing the prompt
// fails. GUI thread.
class wxWindow;
class ObdiiCallbackGetStringSelectionEvent;
class ObdiiCallbackShowUserAlertMessageEvent;
class ObdiiCallbackAskUserForChoiceEvent;

// The single-choice list: the chosen index, -1 when cancelled.
void AnswerGetStringSelection(wxWindow *parent, const ObdiiCallbackGetStringSelectionEvent &event);
// A message box with OK, after the console line "<title>: <message>".
void AnswerShowUserAlertMessage(wxWindow *parent,
                                const ObdiiCallbackShowUserAlertMessageEvent &event);
// The user-choice dialog: the pressed button's index, 5101 when closed.
void AnswerAskUserForChoice(wxWindow *parent, const ObdiiCallbackAskUserForChoiceEvent &event);
