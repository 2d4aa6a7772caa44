/*
 * Feeds a made-up progress scope to the frame's own status dialog, then builds a choice dialog and
 * shows it without a modal loop, so the code can go on to save it. A missing status dialog counts
 * as a failure, yet the choice dialog is still shot.
 */
#include "statusshots.h"

#include <chrono>

#include "base/core/parraystring.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/mainframe/userchoicedialog.h"
#include "brevik/statusdialog/statusdialog.h"

namespace {

// A scope opened 95 seconds ago, 40 % through, that can be cancelled and shows every time row.
StatusScopeRecord SampleScope()
{
    StatusScopeRecord scope;
    scope.m_isProgress = true;
    scope.m_canCancel = true;
    scope.m_showElapsed = scope.m_showEstimated = scope.m_showRemaining = true;
    scope.m_text = u"Detecting supported parameters...";
    scope.m_range = 1000;
    scope.m_position = 400;
    // Counted back in milliseconds from the present time, so the scope is 1 minute 35 seconds old
    // whenever the tool runs.
    scope.m_startTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count() -
                        95000;
    return scope;
}

} // namespace

bool ShootStatusDialogs(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    if (StatusDialog *status = frame->GetStatusDialog()) {
        const StatusScopeRecord scope = SampleScope();
        status->ShowScope(scope);
        ok &= save(status, "status_dialog");
        // The status dialog belongs to the frame, so only its scope is closed; the choice dialog
        // below is created here and destroyed here.
        status->CloseScope(scope);
    } else {
        ok = false;
    }

    PArrayString choices;
    choices.Add(u"Retry");
    choices.Add(u"Skip");
    choices.Add(u"Cancel");
    auto *choice = new UserChoiceDialog(frame, u"Adapter", u"The adapter did not answer. What now?",
                                        choices);
    choice->Show();
    ok &= save(choice, "user_choice_dialog");
    choice->Destroy();
    return ok;
}
