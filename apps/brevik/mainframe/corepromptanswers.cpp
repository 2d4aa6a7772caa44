/*
 * Answers prompts for which a worker thread is blocked on a condition. Each routine first sets up
 * a PromptRelease, then pauses the busy cursor, shows its dialog and records the answer. The
 * answer is only delivered when the routine's locals are destroyed, in reverse order: the dialog
 * goes first, then the busy cursor returns, and the worker is woken last.
 */
#include "brevik/mainframe/corepromptanswers.h"

#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "base/core/parraystring.h"
#include "brevik/app/consolelog.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/mainframe/userchoicedialog.h"

namespace {

// Wakes the waiting worker when it goes out of scope, with the answer set by then (the default
// answer when none was).
class PromptRelease
{
public:
    PromptRelease(wxMutex *mutex, wxCondition *condition, int *result)
        : m_mutex(mutex), m_condition(condition), m_result(result)
    {
    }
    // The single place where the worker is answered, so a return or an exception in the routine
    // cannot leave it waiting. Copying is deleted because a second object would answer the same
    // prompt twice.
    ~PromptRelease() { AnswerBlockingPrompt(m_mutex, m_condition, m_result, m_answer); }
    PromptRelease(const PromptRelease &) = delete;
    PromptRelease &operator=(const PromptRelease &) = delete;

    void SetAnswer(int answer) { m_answer = answer; }

private:
    wxMutex *m_mutex;
    wxCondition *m_condition;
    int *m_result;
    int m_answer = kPromptDefaultAnswer;
};

// The user answers with the normal cursor: a busy cursor ends while the prompt shows and comes
// back, as deep as it was, afterwards.
class BusyCursorPause
{
public:
    BusyCursorPause()
    {
        // Busy cursors nest, so each level is ended and counted. With two levels open the loop
        // runs twice, m_levels becomes 2, and the destructor begins two again.
        while (wxIsBusy()) {
            wxEndBusyCursor();
            ++m_levels;
        }
    }
    ~BusyCursorPause()
    {
        for (; m_levels > 0; --m_levels)
            wxBeginBusyCursor();
    }
    BusyCursorPause(const BusyCursorPause &) = delete;
    BusyCursorPause &operator=(const BusyCursorPause &) = delete;

private:
    int m_levels = 0;
};

wxArrayString ToWxArray(const PArrayString &texts)
{
    // Order and count are kept, so an index chosen in the dialog is also the index in the core's
    // list.
    wxArrayString out;
    for (uint32_t i = 0; i < texts.GetCount(); ++i)
        out.Add(texts.GetAt(i)->ToWxString());
    return out;
}

} // namespace

void AnswerGetStringSelection(wxWindow *parent, const ObdiiCallbackGetStringSelectionEvent &event)
{
    PromptRelease release(event.GetMutex(), event.GetCondition(), event.GetResult());
    BusyCursorPause pause;
    const wxArrayString choices = ToWxArray(event.GetChoices());
    wxSingleChoiceDialog dialog(parent, event.GetPrompt().ToWxString(),
                                event.GetCaption().ToWxString(), choices, nullptr,
                                wxCHOICEDLG_STYLE | wxCENTRE, wxDefaultPosition);
    dialog.SetSize(200, 150);
    dialog.Centre();
    // Row 0 can be preselected only when there is a row.
    if (!choices.IsEmpty())
        dialog.SetSelection(0);
    const bool chosen = dialog.ShowModal() == wxID_OK;
    release.SetAnswer(chosen ? dialog.GetSelection() : -1);
}

void AnswerShowUserAlertMessage(wxWindow *parent,
                                const ObdiiCallbackShowUserAlertMessageEvent &event)
{
    // An alert has no choice to report, so null is passed in place of a result pointer.
    PromptRelease release(event.GetMutex(), event.GetCondition(), nullptr);
    BusyCursorPause pause;
    LogInfo(u"%s: %s", event.GetCaption().GetData(), event.GetMessage().GetData());
    wxMessageBox(event.GetMessage().ToWxString(), event.GetCaption().ToWxString(),
                 wxOK | wxCENTRE, parent);
    release.SetAnswer(0);
}

void AnswerAskUserForChoice(wxWindow *parent, const ObdiiCallbackAskUserForChoiceEvent &event)
{
    PromptRelease release(event.GetMutex(), event.GetCondition(), event.GetResult());
    BusyCursorPause pause;
    UserChoiceDialog dialog(parent, event.GetCaption(), event.GetMessage(), event.GetButtons());
    // The dialog's return code is passed on unchanged as the answer.
    release.SetAnswer(dialog.ShowModal());
}
