// The Data Control Panel's frame slider in the real program on the simulated adapter: a log
// recorded, the thumb dragged with the pointer as a user does, then File > New Log File; the
// thumb the display shows stands at the new log's start, also after a playback stopped halfway.
#include <gtest/gtest.h>

#include <wx/slider.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <functional>

#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "programroadsupport.h"
#include "screenpixels.h"
#include "brevik/pages/maincommandids.h"

namespace {

// The slowest playback the Preferences offer: a short log then plays for seconds, so that the
// playback is stopped on its way even when a loaded machine is slow to send the Stop.
constexpr int8_t kSlowestPlaybackStep = -10;

// The position the toolkit's own slider holds, which is where it draws the thumb.
double ToolkitPosition(wxSlider *slider)
{
    using GetValueCall = double (*)(void *);
    static auto getValue = reinterpret_cast<GetValueCall>(dlsym(RTLD_DEFAULT, "gtk_range_get_value"));
    return getValue ? getValue(slider->GetHandle()) : -1;
}

class LogSliderRoadTest : public ProgramRoadTest
{
protected:
    void TearDown() override
    {
        Settings().SetPlaybackSpeed(0);
        ProgramRoadTest::TearDown();
    }

    wxSlider *Slider() const { return frame->GetDataControlPanel()->GetFrameSlider(); }

    void Record(uint32_t frames)
    {
        Command(MainCommand::kRecordId);
        ASSERT_TRUE(WaitFor([] { return IsRecording() != 0; }));
        ASSERT_TRUE(WaitFor([&] { return CurrentLogFile::GetFrameCount() >= frames; }));
        Command(MainCommand::kStopId);
        ASSERT_TRUE(WaitFor([] { return IsCaptureActive() == 0; }));
        SettleDisplayRounds();
    }

    // Presses the thumb at the end of the slider and drags it to the middle with the pointer.
    // The display is shared with the tests that run beside this one: a drag that another
    // program's window took is made again.
    void DragThumbToTheMiddle()
    {
        const uint32_t last = CurrentLogFile::GetFrameCount() - 1;
        for (int attempt = 0; attempt < 5 && CurrentLogFile::GetCurrentFrameIndex() == last;
             ++attempt) {
            frame->Raise();
            SettleDisplayRounds();
            const wxRect track = Slider()->GetScreenRect();
            const wxPoint thumb(track.GetRight() - 12, track.y + track.height / 2);
            wxUIActionSimulator().MouseMove(thumb);
            SettleDisplayRounds(3);
            wxUIActionSimulator().MouseDown();
            SettleDisplayRounds(3);
            for (int x = thumb.x; x > track.x + track.width / 2; x -= 40) {
                wxUIActionSimulator().MouseMove(wxPoint(x, thumb.y));
                SettleDisplayRounds(2);
            }
            wxUIActionSimulator().MouseUp();
            SettleDisplayRounds();
        }
    }

    // The thumb stands at the frame, in the window and in the toolkit, and the display shows it
    // there: the picture on screen is the one the slider draws when it is laid out afresh.
    void ExpectThumbAt(uint32_t frameIndex)
    {
        EXPECT_EQ(CurrentLogFile::GetCurrentFrameIndex(), frameIndex);
        EXPECT_EQ(Slider()->GetValue(), int(frameIndex));
        EXPECT_EQ(ToolkitPosition(Slider()), double(frameIndex));
        // The pointer leaves the slider, so that no hover shading differs between the pictures.
        const wxRect track = Slider()->GetScreenRect();
        wxUIActionSimulator().MouseMove(wxPoint(track.x + track.width / 2, track.y - 150));
        const wxImage shown = SettledScreenPixels(Slider());
        Slider()->Hide();
        LetItPaint();
        Slider()->Show();
        frame->GetDataControlPanel()->Layout();
        const wxImage laidOut = SettledScreenPixels(Slider());
        // A slider that another program's window covered is not judged.
        if (shown.IsOk() && laidOut.IsOk()) {
            EXPECT_TRUE(SamePixels(shown, laidOut)) << "the display shows the thumb elsewhere";
        }
    }
};

// A short log (its page of frames rounds to none) recorded and the thumb dragged halfway; New
// Log File puts the thumb at the start. Then a second recording, played from the start and
// stopped on the way; New Log File again.
TEST_F(LogSliderRoadTest, NewLogFilePutsTheThumbAtTheStartAfterADragAndAPlayback)
{
    StartAndConnect();
    // Out of the middle and the bottom right of the screen, where the other tests' windows open.
    frame->Move(0, 0);
    SettleDisplayRounds();
    Record(8);
    const uint32_t last = CurrentLogFile::GetFrameCount() - 1;
    ASSERT_EQ(Slider()->GetValue(), int(last));
    DragThumbToTheMiddle();
    const uint32_t dragged = CurrentLogFile::GetCurrentFrameIndex();
    ASSERT_LT(dragged, last) << "the thumb was not dragged";
    EXPECT_EQ(Slider()->GetValue(), int(dragged));
    Command(MainCommand::kNewLogFileId);
    SettleDisplayRounds();
    ASSERT_EQ(CurrentLogFile::GetFrameCount(), 0u);
    {
        SCOPED_TRACE("after the drag");
        ExpectThumbAt(0);
    }

    Record(20);
    Settings().SetPlaybackSpeed(kSlowestPlaybackStep);
    Command(MainCommand::kMoveToStartId);
    Command(MainCommand::kPlayId);
    ASSERT_TRUE(WaitFor([] { return CurrentLogFile::GetCurrentFrameIndex() >= 5; }));
    Command(MainCommand::kStopId);
    SettleDisplayRounds();
    ASSERT_LT(CurrentLogFile::GetCurrentFrameIndex(), CurrentLogFile::GetFrameCount() - 1);
    Command(MainCommand::kNewLogFileId);
    SettleDisplayRounds();
    SCOPED_TRACE("after the playback");
    ExpectThumbAt(0);
}

} // namespace
