// The main window's pace of update-UI events: after every loop turn while no capture runs, at
// most every kCaptureUpdateUiMs while one does, and back to every turn when it stops or the
// window goes.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/panel.h>

#include "brevik/app/obd2thread.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/mainframe/updateuipace.h"
#include "recordingpage.h"

namespace {

class UpdateUiPaceTest : public MainFrameTest
{
protected:
    void TearDown() override
    {
        SetCaptureMode(kObdiiCaptureIdle);
        if (frame)
            MainFrameTest::TearDown();
        wxUpdateUIEvent::SetUpdateInterval(0);
    }
    // Update-UI events a child window got over a few idle passes.
    int UpdatesOverIdlePasses(int passes)
    {
        auto *panel = new wxPanel(frame, wxID_ANY);
        int updates = 0;
        panel->Bind(wxEVT_UPDATE_UI, [&updates](wxUpdateUIEvent &) { ++updates; });
        for (int pass = 0; pass < passes; ++pass)
            wxTheApp->ProcessIdle();
        panel->Destroy();
        return updates;
    }
};

TEST_F(UpdateUiPaceTest, CapturesPaceTheUpdatesOtherwiseEveryTurnHasThem)
{
    const struct
    {
        ObdiiCaptureMode mode;
        long interval;
    } modes[] = {{kObdiiCaptureIdle, 0},
                 {kObdiiCaptureRecording, kCaptureUpdateUiMs},
                 {kObdiiCaptureIdle, 0},
                 {kObdiiCaptureMonitoring, kCaptureUpdateUiMs},
                 {kObdiiCaptureIdle, 0}};
    for (const auto &m : modes) {
        SetCaptureMode(m.mode);
        ProcessEventsAndIdle();
        EXPECT_EQ(wxUpdateUIEvent::GetUpdateInterval(), m.interval) << m.mode;
    }
    // Without a capture every pass brings the states up to date.
    EXPECT_GE(UpdatesOverIdlePasses(3), 3);
}

TEST_F(UpdateUiPaceTest, AWindowClosedDuringACaptureLeavesTheTurnsTheirUpdates)
{
    SetCaptureMode(kObdiiCaptureRecording);
    ProcessEventsAndIdle();
    ASSERT_EQ(wxUpdateUIEvent::GetUpdateInterval(), kCaptureUpdateUiMs);
    frame->Destroy();
    frame = nullptr;
    ProcessEventsAndIdle();
    EXPECT_EQ(wxUpdateUIEvent::GetUpdateInterval(), 0);
}

} // namespace
