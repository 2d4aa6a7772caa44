/*
 * Puts the drag strip page through its states by setting the stage, red light and time slip
 * directly, saving a picture after each; no run is timed. The page is the program's own fixed
 * page, so its earlier time slip is copied first and put back at the end.
 */
#include "dragstripshots.h"

#include <wx/radiobox.h>

#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"
#include "drivesamples.h"

namespace {

void SetUnits(DragStripFrame *page, int selection)
{
    // SetSelection sends no event in wxWidgets, so the change is announced by hand. The event
    // carries no selection, which is why the radio box is set first.
    page->GetUnitSystemRadio()->SetSelection(selection);
    wxCommandEvent change(wxEVT_RADIOBOX, DragStripFrame::kUnitSystemId);
    page->GetEventHandler()->ProcessEvent(change);
}

} // namespace

bool ShootDragStrip(TorvaneFrame *frame, const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *page = dynamic_cast<DragStripFrame *>(frame->GetFixedPage(TorvaneFrame::kDragStripPage));
    if (!page)
        return false;
    frame->ShowPage(page);
    DragStripRenderPanel *tree = page->GetRenderPanel();
    const DragStripTimeSlip before = page->GetTimeSlip();
    bool ok = true;
    tree->SetStage(0);
    tree->SetRedLight(false);
    ok &= save(frame, "drag_strip_idle");
    tree->SetStage(-10);
    ok &= save(frame, "drag_strip_countdown");
    tree->SetStage(2);
    ok &= save(frame, "drag_strip_amber_2");
    tree->SetStage(DragStripRenderPanel::kStageGreen);
    tree->SetRedLight(true);
    ok &= save(frame, "drag_strip_green_red");
    tree->SetRedLight(false);
    page->SetTimeSlip(DriveTimeSlip(0.612));  // the pull cycle's run
    SetUnits(page, 0);
    ok &= save(frame, "drag_strip_time_slip");
    SetUnits(page, 1);
    ok &= save(frame, "drag_strip_time_slip_metric");
    SetUnits(page, 0);
    tree->SetStage(0);
    page->SetTimeSlip(before);
    // The slip is replaced after the last units change, so the page needs this explicit refresh.
    page->RefreshTimeSlip();
    return ok;
}
