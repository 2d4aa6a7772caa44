// The drag strip's road in the real program on the simulated adapter: staging 2 and Start Run,
// the countdown, ambers and green ticked with the page's clock on the capture's own time stamps,
// the car at rest until 0.3 s after green, then the speed rising through a quarter mile; the
// marks filling in order, "Done" with the quarter-mile time and the capture ending. Then the run
// saved, a new run started and stopped, the saved run loaded back, previewed, exported and shown
// in metric units.
#include <wx/html/htmlwin.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "brevik/pages/filedialogrunner.h"
#include "brevik/tools/dragstripframe.h"
#include "brevik/tools/dragstriprenderpanel.h"
#include "dragstrippagetestsupport.h"
#include "programroadsupport.h"

namespace {

// Vehicle speed answers: one byte of km/h.
std::string SpeedAnswer(int kmh)
{
    char text[16];
    std::snprintf(text, sizeof text, "41 0D %02X", std::clamp(kmh, 0, 255));
    return text;
}

class DragStripRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        ProgramRoadTest::TearDown();
    }
    // Engine and transmission both answer the vehicle speed.
    bool SetSpeed(int kmh)
    {
        return sim.SetAnswer(0, "010D", SpeedAnswer(kmh)) && sim.SetAnswer(1, "010D", SpeedAnswer(kmh));
    }
    DragStripFrame *Page() { return FixedPage<DragStripFrame>(TorvaneFrame::kDragStripPage); }
    // Waits for a sample stamped at least `after`, then ticks the page at that sample's stamp.
    void TickAtNextSample(uint32_t after)
    {
        ASSERT_TRUE(WaitFor([&] { return Page()->GetCurrentSample().m_timestamp >= after; }));
        now = Page()->GetCurrentSample().m_timestamp;
        wxTimerEvent tick(Page()->GetTimer());
        Page()->OnTimer(tick);
    }
    bool Finished() const
    {
        return std::any_of(dialogs.messages.begin(), dialogs.messages.end(), [](const std::string &m) {
            return m.rfind("Drag strip run finished!", 0) == 0;
        });
    }
    void AnswerFileDialogs(const std::string &path)
    {
        SetFileDialogRunner([path](wxFileDialog &, wxString &chosen) {
            chosen = wxString::FromUTF8(path);
            return static_cast<int>(wxID_OK);
        });
    }
    wxPreviewFrame *FindPreview()
    {
        for (wxWindow *child : frame->GetChildren())
            if (auto *preview = dynamic_cast<wxPreviewFrame *>(child))
                return preview;
        return nullptr;
    }

    uint32_t now = 0;
};

} // namespace

TEST_F(DragStripRoadTest, AQuarterMileRunOnTheSimulatedCarFromStartToTimeSlip)
{
    ASSERT_TRUE(SetSpeed(0));
    StartAndConnect();
    dragstriptest::RegisterSlipLogo();
    DragStripFrame *page = Page();
    ASSERT_NE(page, nullptr);
    frame->ShowPage(page);
    page->GetTimer().Stop();
    page->SetRunClock([this] { return now; });
    page->GetStagingTimeSpin()->SetValue(2);
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(page->FindWindow(DragStripFrame::kStartRunId)->IsEnabled());
    Click(page, DragStripFrame::kStartRunId);
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureDragStripRun; }));
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -2);

    // Countdown, three ambers and green, one tick per sample of the capture.
    TickAtNextSample(1);
    EXPECT_EQ(page->GetRenderPanel()->GetStage(), -1);
    for (int stage = 0; stage <= DragStripRenderPanel::kStageGreen; ++stage) {
        TickAtNextSample(now + 1);
        EXPECT_EQ(page->GetRenderPanel()->GetStage(), stage);
    }
    const uint32_t green = now;
    EXPECT_EQ(page->GetStartTime(), green);
    EXPECT_FALSE(page->GetRenderPanel()->GetRedLight());

    // At rest until 0.3 s after green: the start follows the samples at rest.
    ASSERT_TRUE(WaitFor([&] { return page->GetCurrentSample().m_timestamp >= green + 300; }));
    const uint32_t lastRest = page->GetStartTime();
    EXPECT_GE(lastRest, green + 300);
    const auto launch = std::chrono::steady_clock::now();
    std::vector<std::string> statusSeen;
    ASSERT_TRUE(WaitFor([&] {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - launch).count();
        SetSpeed(static_cast<int>(60 + 400 * seconds));
        const std::string distance = page->GetDistanceText()->GetLabel().utf8_string();
        if (statusSeen.empty() || statusSeen.back() != distance)
            statusSeen.push_back(distance);
        return Finished();
    }));
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureIdle; }));
    EXPECT_GT(statusSeen.size(), 3u);

    const DragStripTimeSlip slip = page->GetTimeSlip();
    const std::string done = dialogs.messages.back();
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "Drag strip run finished!\n\nYour time was %.3f sec @ %.3f mph!",
                  slip.quarter_mile_time, slip.quarter_mile_speed);
    EXPECT_EQ(done, expected);
    // The reaction comes from the first moving sample, after the rest.
    EXPECT_GE(slip.reaction_time, 0.3);
    const double inOrder[] = {slip.sixty_foot_time, slip.three_thirty_foot_time, slip.eighth_mile_time,
                              slip.thousand_foot_time, slip.quarter_mile_time};
    for (size_t i = 0; i < std::size(inOrder); ++i) {
        EXPECT_GT(inOrder[i], 0.0) << i;
        if (i > 0) {
            EXPECT_GE(inOrder[i], inOrder[i - 1]) << i;
        }
    }
    EXPECT_LE(slip.four_hundred_meter_time, slip.quarter_mile_time);
    EXPECT_GT(slip.four_hundred_meter_speed, 0.0);
    EXPECT_GT(slip.quarter_mile_speed, 60.0);
    EXPECT_GE(page->GetDistanceTravelledInFeet(), 1320.0);

    // Save Run, then a new run is armed (the slip resets) and stopped.
    const std::string path = folder.File("quarter.drg");
    AnswerFileDialogs(path);
    Click(page, DragStripFrame::kSaveRunId);
    ASSERT_TRUE(SetSpeed(0));
    ProcessEventsAndIdle();
    Click(page, DragStripFrame::kStartRunId);
    EXPECT_EQ(page->GetTimeSlip().quarter_mile_time, 0.0);
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureDragStripRun; }));
    Click(page, DragStripFrame::kStopRunId);
    ASSERT_TRUE(WaitFor([] { return GetCaptureMode() == kObdiiCaptureIdle; }));
    EXPECT_EQ(page->GetTimeSlip().quarter_mile_time, 0.0);

    // Load Run gives the eighteen values back.
    Click(page, DragStripFrame::kLoadRunId);
    const DragStripTimeSlip &loaded = page->GetTimeSlip();
    EXPECT_EQ(loaded.time_slip_time, slip.time_slip_time);
    for (const DragStripValueField &field : kDragStripValueFields)
        EXPECT_NEAR(loaded.*field.member, slip.*field.member, 1e-6);

    // The print preview lays it out.
    wxCommandEvent preview(wxEVT_MENU, 10358);
    frame->GetEventHandler()->ProcessEvent(preview);
    ProcessEventsAndIdle();
    wxPreviewFrame *shown = FindPreview();
    ASSERT_NE(shown, nullptr);
    shown->Close(true);
    ProcessEventsAndIdle();

    // Export PNG.
    const std::string picture = folder.File("slip.png");
    AnswerFileDialogs(picture);
    Click(page, DragStripFrame::kExportId);
    wxImage exported;
    ASSERT_TRUE(exported.LoadFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(exported.IsOk());

    // Metric swaps the rows.
    page->GetUnitSystemRadio()->SetSelection(1);
    wxCommandEvent metric(wxEVT_RADIOBOX, DragStripFrame::kUnitSystemId);
    page->GetEventHandler()->ProcessEvent(metric);
    const wxString text = page->GetHtmlWindow()->ToText();
    EXPECT_NE(text.Find(wxS("400m ET")), wxNOT_FOUND);
    EXPECT_EQ(text.Find(wxS("1/4 Mile ET")), wxNOT_FOUND);
}
