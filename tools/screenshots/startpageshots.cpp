/*
 * Saves the whole main window once for each page, so the pictures include the frame around the
 * page. A failed save is remembered and the remaining shots are still taken, but a page that does
 * not exist ends the function at once with false.
 */
#include "startpageshots.h"

#include "brevik/app/consolelog.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanechildframe.h"

bool ShootStartPages(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save)
{
    const struct {
        TorvaneFrame::FixedPage slot;
        const char *name;
    } shots[] = {
        {TorvaneFrame::kDiagnosticsStartPage, "start_diagnostics"},
        {TorvaneFrame::kPerformanceStartPage, "start_performance"},
        {TorvaneFrame::kDashboardsStartPage, "start_dashboards"},
        {TorvaneFrame::kToolsStartPage, "start_tools"},
        {TorvaneFrame::kSettingsStartPage, "start_settings"},
    };
    bool ok = true;
    for (const auto &shot : shots) {
        TorvaneChildFrame *page = frame->GetFixedPage(shot.slot);
        if (!page)
            return false;
        frame->ShowPage(page);
        ok &= save(frame, shot.name);
    }
    // The console with a line of each look besides what start-up wrote.
    LogError(u"Sample error line: no answer from the adapter");
    LogInfo(u"Sample line holding markup: <pid id=\"0C\"/> 41 0C 1A F8");
    // Flushed before the console is shown and saved, so the two sample lines are not left waiting.
    FlushLogLines();
    TorvaneChildFrame *console = frame->GetFixedPage(TorvaneFrame::kConsolePage);
    if (!console)
        return false;
    frame->ShowPage(console);
    ok &= save(frame, "console");
    // Leaves the diagnostics start page in front afterwards; the early returns skip this.
    frame->ShowDiagnosticsStartPage();
    return ok;
}
