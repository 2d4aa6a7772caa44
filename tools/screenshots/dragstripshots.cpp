#include "dragstripshots.h"

#include <wx/radiobox.h>

#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"

namespace {

// A run of a quick street car, stamped 2026-06-12.
DragStripTimeSlip SampleRun()
{
    DragStripTimeSlip slip;
    slip.time_slip_time = 1781280000;
    slip.reaction_time = 0.612;
    slip.sixty_foot_time = 2.104;
    slip.zero_to_sixty_time = 5.233;
    slip.three_thirty_foot_time = 5.912;
    slip.eighth_mile_time = 8.874;
    slip.eighth_mile_speed = 79.512;
    slip.thousand_foot_time = 11.602;
    slip.quarter_mile_time = 13.731;
    slip.quarter_mile_speed = 101.884;
    slip.twenty_meter_time = 2.331;
    slip.zero_to_one_hundred_time = 5.501;
    slip.one_hundred_meter_time = 5.944;
    slip.two_hundred_meter_time = 8.902;
    slip.two_hundred_meter_speed = 128.101;
    slip.three_hundred_meter_time = 11.387;
    slip.four_hundred_meter_time = 13.702;
    slip.four_hundred_meter_speed = 163.905;
    return slip;
}

void SetUnits(DragStripFrame *page, int selection)
{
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
    page->SetTimeSlip(SampleRun());
    SetUnits(page, 0);
    ok &= save(frame, "drag_strip_time_slip");
    SetUnits(page, 1);
    ok &= save(frame, "drag_strip_time_slip_metric");
    SetUnits(page, 0);
    tree->SetStage(0);
    page->SetTimeSlip(before);
    page->RefreshTimeSlip();
    return ok;
}
