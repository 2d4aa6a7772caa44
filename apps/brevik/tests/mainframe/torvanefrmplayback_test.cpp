// Log playback of a real main window on a fake playback clock: starting, pausing, looping and
// stopping, the speed factor, pause frames, frame navigation and the frame slider.
#include <wx/aui/auibar.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <cmath>

#include "commandstestsupport.h"
#include "brevik/pages/maincommandids.h"
#include "brevik/logs/logfilecontrolpanel.h"

namespace {

// The Data Control Panel's frame slider, which the main window handles.
constexpr int kSliderId = LogFileControlPanel::kFrameSliderId;

class PlaybackTest : public CommandsTest
{
protected:
    // Steps the playback one clock millisecond at a time until the current frame reaches the
    // index (or playback ends, or the limit passes); the clock milliseconds that took.
    int64_t RunUntilFrame(uint32_t index, int64_t limitMs = 30000)
    {
        const int64_t start = now;
        while (Current() < index && frame->IsLogPlaybackActive() && now - start < limitMs) {
            ++now;
            frame->StepPlayback();
        }
        return now - start;
    }
};

} // namespace

TEST_F(PlaybackTest, PlayFromTheLastFrameStartsOverAtTheFirst)
{
    BuildEvenLog(3, 100);
    CurrentLogFile::SetCurrentFrame(2);
    Command(MainCommand::kPlayId);
    EXPECT_TRUE(frame->IsLogPlaybackActive());
    EXPECT_EQ(Current(), 0u);
    EXPECT_TRUE(HasLine("Starting log file playback."));
    EXPECT_TRUE(Noted("capture"));
    // The clock starts at the first frame: the second plays 100 ms later, not at once.
    frame->StepPlayback();
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(RunUntilFrame(1), 100);
}

TEST_F(PlaybackTest, PlayIsRefusedOnAnEmptyLogAndDuringACapture)
{
    Command(MainCommand::kPlayId);
    EXPECT_FALSE(frame->IsLogPlaybackActive());
    BuildEvenLog(3, 100);
    SetObdiiConnected(1);
    SetCaptureMode(kObdiiCaptureMonitoring);
    Command(MainCommand::kPlayId);
    EXPECT_FALSE(frame->IsLogPlaybackActive());
    EXPECT_FALSE(HasLine("Starting log file playback."));
    // Both still refresh the pages.
    EXPECT_TRUE(Noted("refresh0"));
}

TEST_F(PlaybackTest, EndOfTheLogStopsOrLoops)
{
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop on" : "loop off");
        Settings().SetLoopPlayback(loop);
        BuildEvenLog(3, 100);
        Command(MainCommand::kPlayId);
        now += 250;
        EXPECT_TRUE(frame->StepPlayback());
        if (loop) {
            EXPECT_TRUE(frame->IsLogPlaybackActive());
            EXPECT_EQ(Current(), 0u);
            // The clock restarts with the first frame.
            EXPECT_EQ(RunUntilFrame(1), 100);
        } else {
            EXPECT_FALSE(frame->IsLogPlaybackActive());
            EXPECT_EQ(Current(), 2u);
            EXPECT_TRUE(HasLine("Stopping log file playback."));
            EXPECT_FALSE(frame->StepPlayback());
        }
        Command(MainCommand::kStopId);
    }
}

TEST_F(PlaybackTest, SpeedFactorKeepsTheFrameTimesAtPlayAndResume)
{
    // Playback steps of the setting and their factors, the top speed last.
    const std::pair<int, double> speeds[] = {{0, 1.0}, {2, 2.25}, {-1, 2.0 / 3.0}, {10, 57.665}};
    for (const auto &[step, factor] : speeds) {
        Settings().SetPlaybackSpeed(static_cast<int8_t>(step));
        ASSERT_NEAR(Settings().GetPlaybackSpeedFactor(), factor, 0.001);
        SCOPED_TRACE(factor);
        BuildEvenLog(6, 1000);
        CurrentLogFile::SetCurrentFrame(2);
        Command(MainCommand::kPlayId);
        frame->StepPlayback();
        EXPECT_EQ(Current(), 2u) << "play must not jump ahead";
        // The next frame comes after its 1000 ms of log time, scaled by the factor.
        const double expected = 1000.0 / factor;
        EXPECT_NEAR(static_cast<double>(RunUntilFrame(3)), expected, 2.0);
        EXPECT_EQ(Current(), 3u);

        // A pause of any length resumes at the current frame's time.
        Command(MainCommand::kPauseId);
        EXPECT_TRUE(frame->IsLogPlaybackPaused());
        EXPECT_FALSE(frame->StepPlayback());
        now += 60000;
        Command(MainCommand::kPauseId);
        EXPECT_TRUE(HasLine("Resuming log file playback."));
        frame->StepPlayback();
        EXPECT_EQ(Current(), 3u);
        EXPECT_NEAR(static_cast<double>(RunUntilFrame(4)), expected, 2.0);
        Command(MainCommand::kStopId);
        EXPECT_FALSE(frame->IsLogPlaybackActive());
    }
}

TEST_F(PlaybackTest, PauseFrameGapIsCutToThePauseDelay)
{
    for (const int step : {0, 2}) {
        Settings().SetPlaybackSpeed(static_cast<int8_t>(step));
        const double factor = Settings().GetPlaybackSpeedFactor();
        ASSERT_EQ(factor > 1.0, step > 0);
        SCOPED_TRACE(factor);
        // The recording stood paused for 10 s after frame 1.
        BuildLog({0, 100, 10100, 10200}, {1});
        Command(MainCommand::kPlayId);
        RunUntilFrame(1);
        ASSERT_EQ(Current(), 1u);
        // 500 ms of log time on the pause frame, then the next frame at once.
        const int64_t wait = RunUntilFrame(2);
        EXPECT_EQ(Current(), 2u);
        EXPECT_NEAR(static_cast<double>(wait) * factor, 500.0, 2.0 * factor + 1.0);
        // After the cut the log's own times hold again.
        EXPECT_NEAR(static_cast<double>(RunUntilFrame(3)) * factor, 100.0, 2.0 * factor + 1.0);
        Command(MainCommand::kStopId);
    }
}

TEST_F(PlaybackTest, PauseAndStopLines)
{
    BuildEvenLog(4, 100);
    Command(MainCommand::kPlayId);
    Command(MainCommand::kPauseId);
    EXPECT_TRUE(HasLine("Pausing log file playback."));
    Command(MainCommand::kPlayId);
    EXPECT_FALSE(frame->IsLogPlaybackPaused());
    now += 100;
    frame->StepPlayback();
    EXPECT_EQ(Current(), 1u);
    Command(MainCommand::kStopId);
    EXPECT_FALSE(frame->IsLogPlaybackActive());
    // Stopping keeps the current frame.
    EXPECT_EQ(Current(), 1u);
    EXPECT_TRUE(HasLine("Stopping log file playback."));
}

TEST_F(PlaybackTest, NavigationCommands)
{
    struct Case {
        int command;
        uint32_t start;
        uint32_t expected;
        const char *line; // null: the guard returns without a line
    };
    const Case cases[] = {
        {MainCommand::kMoveToStartId, 7, 0, "Moving to first frame of log file."},
        {MainCommand::kMoveBackwardMultipleId, 4, 0, "Moving backward multiple frames."},
        {MainCommand::kMoveBackwardMultipleId, 12, 2, "Moving backward multiple frames."},
        {MainCommand::kMoveToPreviousId, 5, 4, "Moving to previous frame."},
        {MainCommand::kMoveToPreviousId, 0, 0, nullptr},
        {MainCommand::kMoveToNextId, 5, 6, "Moving to next frame."},
        {MainCommand::kMoveToNextId, 13, 13, nullptr},
        {MainCommand::kMoveForwardMultipleId, 0, 10, "Moving forward multiple frames."},
        {MainCommand::kMoveForwardMultipleId, 10, 13, "Moving forward multiple frames."},
        {MainCommand::kMoveToEndId, 3, 13, "Moving to end of log file."},
    };
    BuildEvenLog(14, 100);
    for (const Case &item : cases) {
        SCOPED_TRACE(testing::Message() << "command " << item.command << " at " << item.start);
        CurrentLogFile::SetCurrentFrame(item.start);
        console.lines.clear();
        journal.clear();
        Command(item.command);
        EXPECT_EQ(Current(), item.expected);
        if (item.line) {
            EXPECT_TRUE(HasLine(item.line));
            EXPECT_TRUE(Noted("refresh0"));
        } else {
            EXPECT_TRUE(journal.empty());
        }
    }
}

TEST_F(PlaybackTest, NavigationEnableRules)
{
    BuildEvenLog(5, 100);
    const int backward[] = {MainCommand::kMoveToStartId, MainCommand::kMoveBackwardMultipleId,
                            MainCommand::kMoveToPreviousId};
    const int forward[] = {MainCommand::kMoveToNextId, MainCommand::kMoveForwardMultipleId,
                           MainCommand::kMoveToEndId};
    struct Case {
        uint32_t current;
        bool backwardEnabled;
        bool forwardEnabled;
    };
    for (const Case &item : {Case{0, false, true}, Case{2, true, true}, Case{4, true, false}}) {
        SCOPED_TRACE(item.current);
        CurrentLogFile::SetCurrentFrame(item.current);
        for (const int id : backward)
            EXPECT_EQ(Update(id).enabled, item.backwardEnabled) << id;
        for (const int id : forward)
            EXPECT_EQ(Update(id).enabled, item.forwardEnabled) << id;
    }
    // Nothing moves by hand while playback or a capture runs.
    CurrentLogFile::SetCurrentFrame(2);
    Command(MainCommand::kPlayId);
    for (const int id : {MainCommand::kMoveToStartId, MainCommand::kMoveToPreviousId,
                         MainCommand::kMoveToNextId, MainCommand::kMoveToEndId, kSliderId})
        EXPECT_FALSE(Update(id).enabled) << id;
    Command(MainCommand::kStopId);
    SetObdiiConnected(1);
    SetCaptureMode(kObdiiCaptureRecording);
    for (const int id : {MainCommand::kMoveToStartId, MainCommand::kMoveToPreviousId,
                         MainCommand::kMoveToNextId, MainCommand::kMoveToEndId, kSliderId})
        EXPECT_FALSE(Update(id).enabled) << id;
}

TEST_F(PlaybackTest, EmptyLogShowsAnEmptySliderAndDisablesPlayback)
{
    BuildEvenLog(31, 100);
    CurrentLogFile::SetCurrentFrame(7);
    // The slider and its label are the full-screen tool bar's.
    Command(MainCommand::kFullScreenId);
    frame->RefreshPages(0);
    wxSlider *slider = frame->GetFrameSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 30);
    EXPECT_EQ(slider->GetValue(), 7);
    EXPECT_EQ(slider->GetPageSize(), 2);
    EXPECT_EQ(frame->GetLastFrameLabel()->GetLabel(), wxS("30 "));

    LogFileClear();
    frame->RefreshPages(0);
    // The range is 0 to 0 (the toolkit reports its maximum of an empty range as 1).
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_LE(slider->GetMax(), 1);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(frame->GetLastFrameLabel()->GetLabel(), wxS("0 "));
    for (const int id :
         {MainCommand::kPlayId, MainCommand::kMoveToStartId, MainCommand::kMoveBackwardMultipleId,
          MainCommand::kMoveToPreviousId, MainCommand::kMoveToNextId,
          MainCommand::kMoveForwardMultipleId, MainCommand::kMoveToEndId})
        EXPECT_FALSE(Update(id).enabled) << id;
    Command(MainCommand::kMoveToEndId);
    Command(MainCommand::kMoveToNextId);
    EXPECT_EQ(Current(), 0u);
}

TEST_F(PlaybackTest, SliderMovesTheCurrentFrameOnlyWhenItsPositionChanged)
{
    BuildEvenLog(5, 100);
    Command(MainCommand::kFullScreenId);
    frame->RefreshPages(0);
    wxSlider *slider = frame->GetFrameSlider();
    auto moveSlider = [&](int value) {
        slider->SetValue(value);
        wxCommandEvent event(wxEVT_SLIDER, kSliderId);
        event.SetEventObject(slider);
        event.SetInt(value);
        slider->GetEventHandler()->ProcessEvent(event);
    };
    journal.clear();
    moveSlider(3);
    EXPECT_EQ(Current(), 3u);
    EXPECT_TRUE(Noted("refresh0"));

    // The frame the log stands on: nothing to do.
    journal.clear();
    moveSlider(3);
    EXPECT_TRUE(journal.empty());

    // Back to the position applied last after the tools moved the log: it seeks again.
    CurrentLogFile::SetCurrentFrame(1);
    journal.clear();
    moveSlider(3);
    EXPECT_EQ(Current(), 3u);
    EXPECT_TRUE(Noted("refresh0"));

    // Nothing while playback runs; a paused playback may be moved.
    CurrentLogFile::SetCurrentFrame(1);
    Command(MainCommand::kPlayId);
    journal.clear();
    moveSlider(4);
    EXPECT_EQ(Current(), 1u);
    EXPECT_TRUE(journal.empty());
    Command(MainCommand::kPauseId);
    moveSlider(2);
    EXPECT_EQ(Current(), 2u);
    Command(MainCommand::kStopId);
}

TEST_F(PlaybackTest, APausedPlaybackStepsByHandAndResumesFromThere)
{
    BuildEvenLog(6, 100);
    Command(MainCommand::kPlayId);
    now += 100;
    frame->StepPlayback();
    ASSERT_EQ(Current(), 1u);
    for (const int id : {MainCommand::kMoveToStartId, MainCommand::kMoveToPreviousId,
                         MainCommand::kMoveToNextId, MainCommand::kMoveToEndId, kSliderId})
        EXPECT_FALSE(Update(id).enabled) << "running: " << id;
    Command(MainCommand::kPauseId);
    ASSERT_TRUE(frame->IsLogPlaybackPaused());
    for (const int id : {MainCommand::kMoveToStartId, MainCommand::kMoveBackwardMultipleId,
                         MainCommand::kMoveToPreviousId, MainCommand::kMoveToNextId,
                         MainCommand::kMoveForwardMultipleId, MainCommand::kMoveToEndId, kSliderId})
        EXPECT_TRUE(Update(id).enabled) << "paused: " << id;
    Command(MainCommand::kMoveToNextId);
    Command(MainCommand::kMoveToNextId);
    EXPECT_EQ(Current(), 3u);
    Command(MainCommand::kMoveToPreviousId);
    EXPECT_EQ(Current(), 2u);
    EXPECT_TRUE(frame->IsLogPlaybackPaused());
    // Resuming plays on from the frame chosen, after its own 100 ms.
    Command(MainCommand::kPauseId);
    frame->StepPlayback();
    EXPECT_EQ(Current(), 2u);
    EXPECT_EQ(RunUntilFrame(3), 100);
    Command(MainCommand::kStopId);
}

TEST_F(PlaybackTest, DashboardsSeeThePlaybackAsIsPlaying)
{
    BuildEvenLog(4, 100);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_PLAYING", 4, 0), 0.0);
    Command(MainCommand::kPlayId);
    ASSERT_TRUE(frame->IsLogPlaybackActive());
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_PLAYING", 4, 0), 1.0);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"internal.is_playing", 0, 1), 1.0);
    // A paused playback is still a playback.
    Command(MainCommand::kPauseId);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_PLAYING", 4, 0), 1.0);
    Command(MainCommand::kStopId);
    EXPECT_DOUBLE_EQ(DashboardCallbackGetValue(u"INTERNAL.IS_PLAYING", 4, 0), 0.0);
}

// The full-screen tool bar's last frame number is never cut: its tool grows with the number (and
// stays grown). Out of full screen the tool bar is left alone, and full screen brings it up to
// date as it shows it.
TEST_F(PlaybackTest, FullScreenToolBarMakesRoomForALongerLastFrameNumber)
{
    wxAuiToolBar *toolBar = frame->GetFullScreenToolBar();
    ASSERT_NE(toolBar, nullptr);
    wxStaticText *label = frame->GetLastFrameLabel();
    auto room = [&] { return toolBar->GetToolRect(label->GetId()).GetWidth(); };
    auto needed = [&] { return label->GetBestSize().GetWidth(); };
    struct Case {
        uint32_t frames;
        const char *label;
        bool fullScreen;
    };
    int widest = 0;
    // The label starts with room for "12345 ".
    for (const Case &item : {Case{3, "2 ", true}, Case{123456, "123455 ", true},
                             Case{5, "4 ", true}, Case{5, "4 ", false},
                             Case{234567, "4 ", false}}) {
        SCOPED_TRACE(item.label);
        BuildEvenLog(item.frames, 1);
        frame->RefreshPages(0);
        if (item.fullScreen != frame->IsFullScreen())
            Command(MainCommand::kFullScreenId);
        ProcessEventsAndIdle();
        EXPECT_EQ(label->GetLabel(), wxString::FromUTF8(item.label));
        EXPECT_GE(room(), needed());
        // Nothing moves back when a shorter number comes.
        EXPECT_GE(room(), widest);
        widest = std::max(widest, room());
    }
    const wxSlider *slider = frame->GetFrameSlider();
    ASSERT_NE(slider, nullptr);
    Command(MainCommand::kFullScreenId);
    ProcessEventsAndIdle();
    EXPECT_EQ(label->GetLabel(), wxString::FromUTF8("234566 "));
    EXPECT_EQ(slider->GetMax(), 234566);
    EXPECT_GE(room(), needed());
}
