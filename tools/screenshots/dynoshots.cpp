/*
 * Saves the dyno page empty, with a sample pull and in metric units, then its sheet and the image
 * export options. LoadSamplePull passes the drive model's samples through a real pull file, so the
 * page loads them as it would a user's. Settle runs after each change, because work still queued
 * in the event loop would be missing from the picture.
 */
#include "dynoshots.h"

#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/dynoframe.h"
#include "brevik/tools/dynoframegraphpanel.h"
#include "brevik/tools/dynopullfile.h"
#include "brevik/tools/imageexportoptionsdialog.h"
#include "drivesamples.h"

namespace {

void Settle()
{
    // Handling one event can queue another, hence several rounds. Yield(true) returns quietly if a
    // yield is already under way.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxTheApp->Yield(true);
    }
}

bool LoadSamplePull(DynoFrame *page)
{
    DynoPullSpecs specs;
    specs.dynoTime = 1700000000;
    const DriveDynoSpecs car;
    specs.tireWidth = car.tireWidth;
    specs.tireRatio = car.tireRatio;
    specs.rimDiameter = car.rimDiameter;
    specs.finalDriveRatio = car.finalDriveRatio;
    specs.vehicleMassPounds = car.vehicleMassPounds;
    // A name a user would give it: the sheet shows the pull's file name.
    const wxString path = wxFileName(wxGetHomeDir(), wxS("Sample Pull.dyn")).GetFullPath();
    const bool saved = DynoPullFile::Save(PString(path).c_str(), DriveDynoPull(), specs);
    // A failed save skips the load; the file is removed in either case.
    const bool loaded = saved && page->LoadPull(path);
    wxRemoveFile(path);
    return loaded;
}

} // namespace

bool ShootToolsPages(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *page = dynamic_cast<DynoFrame *>(frame->GetFixedPage(TorvaneFrame::kDynoPage));
    if (!page)
        return false;
    frame->ShowPage(page);
    Settle();
    bool ok = save(frame, "dyno_page_empty");
    // The new step stands left of && so that it runs even when ok is already false.
    ok = LoadSamplePull(page) && ok;
    Settle();
    ok = save(frame, "dyno_page_pull") && ok;
    page->GetUnitSystemBox()->SetSelection(1);
    wxCommandEvent metric(wxEVT_RADIOBOX, DynoFrame::ID_UNIT_SYSTEM);
    // SetSelection sends no event, so one is built with the same selection and passed up from the
    // box.
    metric.SetInt(1);
    page->GetUnitSystemBox()->GetEventHandler()->ProcessEvent(metric);
    Settle();
    ok = save(frame, "dyno_page_metric") && ok;
    ok = save(page->GetGraphPanel(), "dyno_sheet") && ok;

    {
        ImageExportOptionsDialog options(page);
        options.Show();
        Settle();
        ok = save(&options, "image_export_options") && ok;
        options.Hide();
    }
    return ok;
}
