#pragma once
// Escape pressed inside a dialog's own modal loop, as the user presses it.
#include <wx/dialog.h>
#include <wx/timer.h>

// What ShowModal answered when Escape was pressed inside its loop; wxID_NONE when Escape did not
// end it (it is ended after a generous while then).
inline int AnswerToEscape(wxDialog &dialog)
{
    bool pressed = false;
    bool forced = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) {
        if (!dialog.IsModal())
            return;
        if (!pressed) {
            pressed = true;
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(&dialog);
            dialog.GetEventHandler()->ProcessEvent(escape);
            return;
        }
        forced = true;
        dialog.EndModal(wxID_NONE);
    });
    timer.Start(200);
    const int answer = dialog.ShowModal();
    timer.Stop();
    return forced ? wxID_NONE : answer;
}
