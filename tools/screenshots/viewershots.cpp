/*
 * Opens a dashboard page in the main window and saves it empty, with a dashboard file, with a skin
 * set, and with its export options dialog on top. The steps share one page, so their order
 * matters: the logged drive moment is put in place before the dashboard is loaded and cleared
 * before the skin set follows. Events are run after each step so that the shot shows the new
 * state.
 */
#include "viewershots.h"

#include <wx/app.h>

#include "base/files/pshareddata.h"
#include "brevik/dashboardviewer/morvexframe.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/imageexportoptionsdialog.h"
#include "obdii/logfile/logfile.h"
#include "drivesamples.h"

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

} // namespace

bool ShootViewerPage(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *page = new MorvexFrame(frame, MorvexFrame::kPageId, wxS("Morvex"), wxDefaultPosition,
                                 wxSize(640, 480));
    frame->AddPage(page);
    frame->ShowPage(page);
    Settle();
    bool ok = save(frame, "viewer_page_empty");
    // Pulling hard in third.
    LogDriveMoment(testsupport::DriveCycle::Pull, 40.0, {u"SAE.RPM", u"SAE.VSS"});
    page->LoadDashboardFile(wxS(BREVIK_MORVEX_FIXTURE), false);
    Settle();
    // The save call stands before && so that it runs even when an earlier shot has failed.
    ok = save(frame, "viewer_page_dashboard") && ok;
    LogFileClear();
    page->LoadDashboardFile(GetSharedDataPath(u"morvex/default.mvxs").ToWxString(), false);
    Settle();
    ok = save(frame, "viewer_page_skin_set") && ok;
    {
        ImageExportOptionsDialog options(page);
        options.Show();
        Settle();
        ok = save(&options, "viewer_export_options") && ok;
        options.Hide();
    }
    frame->ClosePage(page, false);
    Settle();
    return ok;
}
