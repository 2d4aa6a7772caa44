// The Data Control Panel docked in a real main window: its tools, the slider and labels following
// the current frame (on the display too), seeking with the slider (its own events), its colour by
// capture state and its tools' help in the status bar.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include <wx/image.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "brevik/logs/logfilebookmarkwindow.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "commandstestsupport.h"
#include "screenpixels.h"
#include "brevik/pages/maincommandids.h"

namespace {

struct ExpectedTool {
    int id;
    wxItemKind kind;
    const char *label;
    const char *shortHelp;
    const char *longHelp;
};
const ExpectedTool kExpectedTools[] = {
    {10365, wxITEM_NORMAL, "Move to Start", "Move to Start (Alt+Home)", "Move to the start of the log file"},
    {10368, wxITEM_NORMAL, "Move Backward Multiple Frames", "Move Backward Multiple Frames (Alt+PgUp)",
     "Move backward multiple frames in the log file"},
    {10366, wxITEM_NORMAL, "Move to Previous Frame", "Move to Previous Frame (Alt+Left)",
     "Move to the previous frame in the log file"},
    {10049, wxITEM_CHECK, "Monitor", "Monitor (F2)", "Starts monitoring real-time data"},
    {10026, wxITEM_CHECK, "Record", "Record (F3)", "Starts recording log data to the end of the log file"},
    {10051, wxITEM_CHECK, "Pause", "Pause (Ctrl+Space)",
     "Pauses or resumes recording, monitoring, or playback of real-time data"},
    {10024, wxITEM_CHECK, "Play", "Play", "Plays back the log data starting from the current frame"},
    {10025, wxITEM_NORMAL, "Stop", "Stop (F4)", "Stops recording or playback of log data"},
    {10004, wxITEM_NORMAL, "Move to Next Frame", "Move to Next Frame (Alt+Right)",
     "Move to the next frame in the log file"},
    {10003, wxITEM_NORMAL, "Move Forward Multiple Frames", "Move Forward Multiple Frames (Alt+PgDn)",
     "Moves forward multiple frames in the log file"},
    {10002, wxITEM_NORMAL, "Move to End", "Move to End (Alt+End)", "Move to the end of the log file"},
    {wxID_SEPARATOR, wxITEM_SEPARATOR, "", "", ""},
    {10278, wxITEM_NORMAL, "New Log File", "New Log File", "Creates a new empty log file"},
    {10279, wxITEM_NORMAL, "Open Log File", "Open Log File", "Opens an existing log file for playback"},
    {10280, wxITEM_NORMAL, "Save Log File", "Save Log File", "Saves the current log file"},
    {wxID_SEPARATOR, wxITEM_SEPARATOR, "", "", ""},
    {10188, wxITEM_NORMAL, "Add Bookmark", "Add Bookmark (F6)", "Adds a bookmark to the log file"},
    {10299, wxITEM_NORMAL, "", "Export", "Exports data from the log file"},
    {10007, wxITEM_NORMAL, "", "Import", "Imports logged data from an external source"},
    {10027, wxITEM_NORMAL, "Properties", "Log File Properties", "Shows the current log file's properties"},
};

class ControlPanelTest : public CommandsTest
{
protected:
    LogFileControlPanel *Panel() const { return frame->GetDataControlPanel(); }
    wxSlider *Slider() const { return Panel()->GetFrameSlider(); }
    // Sends the slider's own event as a move of its thumb to the position does.
    void MoveSlider(int position)
    {
        Slider()->SetValue(position);
        wxCommandEvent event(wxEVT_SLIDER, Slider()->GetId());
        event.SetEventObject(Slider());
        event.SetInt(position);
        Slider()->ProcessWindowEvent(event);
    }
    // Runs the idle-time updates, which colour the panel and enable the slider.
    void IdleUpdate()
    {
        Panel()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        ProcessEventsAndIdle();
    }
};

} // namespace

TEST_F(ControlPanelTest, DocksAtTheBottomWithItsControlsAndIds)
{
    ASSERT_TRUE(Panel());
    EXPECT_EQ(Panel()->GetId(), LogFileControlPanel::kPanelId);
    const wxAuiPaneInfo &pane = frame->GetAuiManager().GetPane(Panel());
    ASSERT_TRUE(pane.IsOk());
    EXPECT_EQ(pane.caption, wxS("Data Control Panel"));
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_EQ(Panel()->GetBookmarkWindow()->GetId(), LogFileBookmarkWindow::kWindowId);
    EXPECT_EQ(Slider()->GetId(), LogFileControlPanel::kFrameSliderId);
    EXPECT_EQ(Panel()->GetToolBar()->GetId(), LogFileControlPanel::kToolBarId);
    // The strip sits over the slider, 18 pixels narrower and centred.
    const wxRect strip = Panel()->GetBookmarkWindow()->GetRect();
    const wxRect slider = Slider()->GetRect();
    EXPECT_EQ(strip.GetHeight(), 8);
    EXPECT_EQ(slider.GetWidth() - strip.GetWidth(), 18);
    EXPECT_EQ(strip.GetLeft() - slider.GetLeft(), 9);
    EXPECT_LT(strip.GetBottom(), slider.GetTop());
}

TEST_F(ControlPanelTest, ToolBarHoldsTheEighteenCommandsInOrder)
{
    wxToolBar *tools = Panel()->GetToolBar();
    ASSERT_EQ(tools->GetToolsCount(), WXSIZEOF(kExpectedTools));
    for (size_t position = 0; position < WXSIZEOF(kExpectedTools); ++position) {
        const ExpectedTool &expected = kExpectedTools[position];
        const wxToolBarToolBase *tool = tools->GetToolByPos(static_cast<int>(position));
        SCOPED_TRACE(expected.shortHelp);
        ASSERT_TRUE(tool);
        if (expected.kind == wxITEM_SEPARATOR) {
            EXPECT_TRUE(tool->IsSeparator());
            continue;
        }
        EXPECT_EQ(tool->GetId(), expected.id);
        EXPECT_EQ(tool->GetKind(), expected.kind);
        EXPECT_EQ(tool->GetLabel(), wxString::FromUTF8(expected.label));
        EXPECT_EQ(tool->GetShortHelp(), wxString::FromUTF8(expected.shortHelp));
        EXPECT_EQ(tool->GetLongHelp(), wxString::FromUTF8(expected.longHelp));
        const wxBitmap image = tool->GetNormalBitmap();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(16, 16));
    }
}

TEST_F(ControlPanelTest, ToolClicksReachTheMainWindowsCommands)
{
    BuildEvenLog(5, 100);
    wxCommandEvent click(wxEVT_TOOL, MainCommand::kMoveToNextId);
    click.SetEventObject(Panel()->GetToolBar());
    Panel()->GetToolBar()->ProcessWindowEvent(click);
    EXPECT_EQ(Current(), 1u);
    EXPECT_EQ(Panel()->GetCurrentFrameLabel()->GetLabel(), wxS("1"));
}

TEST_F(ControlPanelTest, LabelsShowTheirPlaceholdersBeforeTheFirstUpdate)
{
    auto *panel = new LogFileControlPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(100, 80),
                                          wxSUNKEN_BORDER);
    EXPECT_EQ(panel->GetTimeLabel()->GetLabel(), wxS("HH:MM:SS.MMM"));
    EXPECT_EQ(panel->GetLastFrameLabel()->GetLabel(), wxS("0"));
    EXPECT_EQ(panel->GetCurrentFrameLabel()->GetLabel(), wxS("0"));
    panel->Destroy();
}

TEST_F(ControlPanelTest, FramePositionFollowsTheLog)
{
    struct Case {
        uint32_t frames;
        uint32_t current;
        const char *last;
        int pageSize; // a fifteenth of the log, at least one frame
        const char *time;
    } const cases[] = {
        {0, 0, "0", 1, "00:00:00.000"},        {1, 0, "0", 1, "00:00:00.000"},
        {14, 13, "13", 1, "00:00:01.300"},     {15, 7, "14", 1, "00:00:00.700"},
        {1000, 999, "999", 66, "00:01:39.900"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames);
        if (c.frames == 0)
            LogFileClear();
        else
            BuildEvenLog(c.frames, 100);
        CurrentLogFile::SetCurrentFrame(c.current);
        Panel()->UpdateFramePosition();
        EXPECT_EQ(Panel()->GetLastFrameLabel()->GetLabel(), wxString::FromUTF8(c.last));
        EXPECT_EQ(Panel()->GetCurrentFrameLabel()->GetLabel(), wxString::Format("%u", c.current));
        EXPECT_EQ(Slider()->GetValue(), static_cast<int>(c.current));
        EXPECT_EQ(Slider()->GetMin(), 0);
        if (c.frames > 1) {
            EXPECT_EQ(Slider()->GetMax(), static_cast<int>(c.frames - 1));
        }
        EXPECT_EQ(Slider()->GetPageSize(), c.pageSize);
        EXPECT_EQ(Slider()->GetLineSize(), 1);
        EXPECT_EQ(Panel()->GetTimeLabel()->GetLabel(), wxString::FromUTF8(c.time));
    }
}

// While a capture runs the count grows with every frame, and the panel shows it a few times a
// second: a burst of updates changes the labels at most once an interval, the latest position
// shows by the end of the interval whatever comes after, and once idle every update shows at once.
TEST_F(ControlPanelTest, WhileACaptureRunsThePositionShowsAFewTimesASecondTheLatestLast)
{
    SetCaptureMode(kObdiiCaptureRecording);
    int changes = 0;
    wxString shown = Panel()->GetLastFrameLabel()->GetLabel();
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t frames = 2; frames <= 60; ++frames) {
        BuildEvenLog(frames, 100);
        CurrentLogFile::SetCurrentFrame(frames - 1);
        Panel()->UpdateFramePosition();
        if (Panel()->GetLastFrameLabel()->GetLabel() != shown) {
            shown = Panel()->GetLastFrameLabel()->GetLabel();
            ++changes;
        }
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    const int intervals = int(spent / std::chrono::milliseconds(
                                          LogFileControlPanel::kCaptureShowIntervalMs));
    EXPECT_LE(changes, intervals + 1) << "59 updates in " << intervals << " intervals";
    EXPECT_TRUE(WaitForWindowEvents([this] {
        return Panel()->GetLastFrameLabel()->GetLabel() == wxS("59") &&
               Panel()->GetCurrentFrameLabel()->GetLabel() == wxS("59");
    })) << "the last update put off was never shown";
    EXPECT_EQ(Slider()->GetValue(), 59);

    SetCaptureMode(kObdiiCaptureIdle);
    for (uint32_t frames : {5u, 6u, 7u}) {
        BuildEvenLog(frames, 100);
        CurrentLogFile::SetCurrentFrame(frames - 1);
        Panel()->UpdateFramePosition();
        EXPECT_EQ(Panel()->GetLastFrameLabel()->GetLabel(), wxString::Format("%u", frames - 1));
    }
}

TEST_F(ControlPanelTest, TimeLabelKeepsTotalHours)
{
    BuildLog({0, (25 * 60 + 1) * 60 * 1000});
    CurrentLogFile::SetCurrentFrame(1);
    Panel()->UpdateFramePosition();
    EXPECT_EQ(Panel()->GetTimeLabel()->GetLabel(), wxS("25:01:00.000"));
}

TEST_F(ControlPanelTest, SliderSeeksOnlyWhenIdleAndAtANewFrame)
{
    BuildEvenLog(10, 100);
    frame->RefreshPages(0);
    journal.clear();
    MoveSlider(4);
    EXPECT_EQ(Current(), 4u);
    EXPECT_EQ(Panel()->GetCurrentFrameLabel()->GetLabel(), wxS("4"));
    EXPECT_TRUE(Noted("refresh0"));
    // The same position again seeks nothing.
    journal.clear();
    MoveSlider(4);
    EXPECT_FALSE(Noted("refresh0"));

    // During a capture or playback the slider is disabled and its events change nothing.
    SetObdiiConnected(1);
    for (const ObdiiCaptureMode mode : {kObdiiCaptureMonitoring, kObdiiCaptureRecording,
                                        kObdiiCaptureTerminal}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SetCaptureMode(mode);
        IdleUpdate();
        EXPECT_FALSE(Slider()->IsEnabled());
        MoveSlider(7);
        EXPECT_EQ(Current(), 4u);
    }
    SetCaptureMode(kObdiiCaptureIdle);
    SetObdiiConnected(0);
    Command(MainCommand::kPlayId);
    ASSERT_TRUE(frame->IsLogPlaybackActive());
    IdleUpdate();
    EXPECT_FALSE(Slider()->IsEnabled());
    MoveSlider(7);
    EXPECT_EQ(Current(), 4u);
    Command(10025);
    ASSERT_FALSE(frame->IsLogPlaybackActive());
    IdleUpdate();
    EXPECT_TRUE(Slider()->IsEnabled());
}

TEST_F(ControlPanelTest, SliderBackToItsLastPositionAfterNavigationSeeks)
{
    BuildEvenLog(10, 100);
    frame->RefreshPages(0);
    // The slider takes the log to frame 0, the tools then move it on to frame 3 ...
    MoveSlider(2);
    MoveSlider(0);
    for (int step = 0; step < 3; ++step)
        Command(MainCommand::kMoveToNextId);
    ASSERT_EQ(Current(), 3u);
    ASSERT_EQ(Slider()->GetValue(), 3);
    // ... and the slider's next event reports 0 again, the position it applied last.
    MoveSlider(0);
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(Panel()->GetCurrentFrameLabel()->GetLabel(), wxS("0"));
}

TEST_F(ControlPanelTest, BackgroundColourFollowsTheCaptureMode)
{
    const wxColour normal = Panel()->GetNormalBackgroundColour();
    BuildEvenLog(3, 100);
    struct Case {
        int connected;
        ObdiiCaptureMode mode;
        wxColour colour;
    } const cases[] = {
        {1, kObdiiCaptureMonitoring, wxColour(0, 255, 0)}, {1, kObdiiCaptureIdle, normal},
        {1, kObdiiCaptureRecording, wxColour(255, 0, 0)},  {1, kObdiiCaptureTerminal, normal},
        {1, kObdiiCaptureDynoPull, normal},                {1, kObdiiCaptureDataImport, normal},
        {0, kObdiiCaptureIdle, normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SetObdiiConnected(c.connected);
        SetCaptureMode(c.mode);
        // The labels are brought up to date with the colour.
        CurrentLogFile::SetCurrentFrame(c.mode == kObdiiCaptureIdle ? 0 : 2);
        IdleUpdate();
        EXPECT_EQ(Panel()->GetBackgroundColour(), c.colour);
        if (c.colour != normal) {
            EXPECT_EQ(Panel()->GetCurrentFrameLabel()->GetLabel(), wxS("2"));
        }
    }
}

// WCAG's contrast ratio of two colours.
double PanelContrast(const wxColour &a, const wxColour &b)
{
    auto luminance = [](const wxColour &c) {
        auto channel = [](unsigned char v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every label of the panel reads at 4.5:1 on the recording's red and the monitoring green, and
// takes the theme's colour again once the capture ends.
TEST_F(ControlPanelTest, LabelsStayReadableOnTheCaptureColours)
{
    BuildEvenLog(3, 100);
    SetObdiiConnected(1);
    std::vector<wxStaticText *> labels;
    for (wxWindow *child : Panel()->GetChildren()) {
        if (auto *label = dynamic_cast<wxStaticText *>(child))
            labels.push_back(label);
    }
    ASSERT_GE(labels.size(), 5u);
    const wxColour themeText = labels[0]->GetForegroundColour();
    for (ObdiiCaptureMode mode : {kObdiiCaptureRecording, kObdiiCaptureMonitoring}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SetCaptureMode(mode);
        IdleUpdate();
        for (wxStaticText *label : labels) {
            EXPECT_GE(PanelContrast(label->GetForegroundColour(), Panel()->GetBackgroundColour()), 4.5)
                << label->GetLabel();
        }
    }
    SetCaptureMode(kObdiiCaptureIdle);
    IdleUpdate();
    for (wxStaticText *label : labels)
        EXPECT_EQ(label->GetForegroundColour(), themeText) << label->GetLabel();
    SetObdiiConnected(0);
}

TEST_F(ControlPanelTest, ToolHelpGoesToTheStatusBarAndLeavesWithTheMouse)
{
    wxToolBar *tools = Panel()->GetToolBar();
    auto enter = [&](int tool) {
        wxCommandEvent event(wxEVT_TOOL_ENTER, tools->GetId());
        event.SetEventObject(tools);
        event.SetInt(tool);
        tools->ProcessWindowEvent(event);
    };
    const wxString before = frame->GetStatusBar()->GetStatusText(0);
    enter(10188);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS("Adds a bookmark to the log file"));
    enter(10025);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxS("Stops recording or playback of log data"));
    // Off the tools the help goes and the status bar reads as before (the toolkit keeps an empty
    // text as a lone NUL).
    enter(-1);
    wxString after = frame->GetStatusBar()->GetStatusText(0);
    after.Replace(wxString(wxUniChar(0)), wxString());
    EXPECT_EQ(after, before);
}

TEST_F(ControlPanelTest, NothingMovesWhileTheNumbersGrow)
{
    frame->SetSize(1000, 700);
    ProcessEventsAndIdle();
    struct Case {
        uint32_t frames;
        uint32_t current;
        uint64_t spacingMs;
    } const cases[] = {{12, 9, 100}, {12, 10, 100}, {105, 99, 100}, {105, 100, 100},
                       {2, 1, 11 * 3600 * 1000}, {1200, 1000, 100}};
    wxPoint tools;
    wxRect slider;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.frames);
        BuildEvenLog(c.frames, c.spacingMs);
        CurrentLogFile::SetCurrentFrame(c.current);
        frame->RefreshPages(0);
        ProcessEventsAndIdle();
        if (slider.IsEmpty()) {
            tools = Panel()->GetToolBar()->GetPosition();
            slider = Slider()->GetRect();
            continue;
        }
        EXPECT_EQ(Panel()->GetToolBar()->GetPosition(), tools);
        EXPECT_EQ(Slider()->GetRect(), slider);
    }
}

TEST_F(ControlPanelTest, TheStopToolDoesNotLookPressedWhileNothingRuns)
{
    BuildEvenLog(3, 100);
    for (const int connected : {0, 1}) {
        SCOPED_TRACE(connected);
        SetObdiiConnected(connected);
        IdleUpdate();
        EXPECT_TRUE(Panel()->GetToolBar()->GetToolEnabled(10025));
        EXPECT_FALSE(Panel()->GetToolBar()->GetToolState(10025));
        // The menu item still shows that nothing runs.
        EXPECT_TRUE(Update(10025).checked);
    }
    SetObdiiConnected(0);
}

TEST_F(ControlPanelTest, AFullScreenRoundTripGivesThePanelBackItsHeight)
{
    frame->SetSize(900, 650);
    BuildEvenLog(3, 100);
    frame->RefreshPages(0);
    WaitForWindowEvents([] { return true; });
    const int height = Panel()->GetSize().GetHeight();
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        Command(MainCommand::kFullScreenId);
        WaitForWindowEvents([this] { return frame->IsFullScreen(); });
        Command(MainCommand::kFullScreenId);
        WaitForWindowEvents([this] { return !frame->IsFullScreen(); });
        EXPECT_EQ(Panel()->GetSize().GetHeight(), height);
    }
}

// Move to Start after the log stood at its end, and a click on a bookmark marker, bring the
// panel's slider to the current frame, and the full-screen bar's slider once full screen shows
// it, and they stay there through the repaints and idle updates that follow.
TEST_F(ControlPanelTest, SlidersFollowMoveToStartAndABookmarkClick)
{
    BuildEvenLog(10, 100);
    CurrentLogFile::AddBookmark(5, wxS("five"));
    frame->RefreshPages(0);
    ProcessEventsAndIdle();
    const auto clickTool = [this](int id) {
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(Panel()->GetToolBar());
        Panel()->GetToolBar()->ProcessWindowEvent(click);
    };
    const auto expectSlidersAt = [this](int position) {
        ProcessEventsAndIdle();
        Slider()->Refresh();
        Slider()->Update();
        IdleUpdate();
        EXPECT_EQ(Slider()->GetValue(), position);
        EXPECT_EQ(Panel()->GetCurrentFrameLabel()->GetLabel(), wxString::Format(wxS("%d"), position));
        ASSERT_TRUE(frame->GetFrameSlider());
        Command(MainCommand::kFullScreenId);
        ProcessEventsAndIdle();
        IdleUpdate();
        EXPECT_EQ(frame->GetFrameSlider()->GetValue(), position);
        Command(MainCommand::kFullScreenId);
        ProcessEventsAndIdle();
    };

    clickTool(MainCommand::kMoveToEndId);
    ASSERT_EQ(Current(), 9u);
    expectSlidersAt(9);
    clickTool(MainCommand::kMoveToStartId);
    ASSERT_EQ(Current(), 0u);
    expectSlidersAt(0);

    LogFileBookmarkWindow *strip = Panel()->GetBookmarkWindow();
    ASSERT_TRUE(strip->IsShownOnScreen());
    const wxRect marker = strip->GetMarkerRect(0);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(strip);
    press.SetId(strip->GetId());
    press.SetPosition(wxPoint(marker.x + marker.width / 2, marker.y + marker.height / 2));
    strip->ProcessWindowEvent(press);
    ASSERT_EQ(Current(), 5u);
    expectSlidersAt(5);
}

// A refresh of the pages repaints the bookmark strip only when its markers move: a new bookmark,
// a longer log that moves them, a new size; not the frames a recording adds to a log without
// bookmarks, nor a bookmark's new text.
TEST_F(ControlPanelTest, BookmarkStripRepaintsOnlyWhenItsMarkersMove)
{
    LogFileBookmarkWindow *strip = Panel()->GetBookmarkWindow();
    BuildEvenLog(10, 100);
    strip->RefreshIfChanged();
    EXPECT_FALSE(strip->RefreshIfChanged());
    BuildEvenLog(20, 100);
    EXPECT_FALSE(strip->RefreshIfChanged());
    CurrentLogFile::AddBookmark(5, wxS("five"));
    EXPECT_TRUE(strip->RefreshIfChanged());
    EXPECT_FALSE(strip->RefreshIfChanged());
    CurrentLogFile::SetBookmarkText(5, wxS("5"));
    EXPECT_FALSE(strip->RefreshIfChanged());
    // The panel's own update asks the same.
    BuildEvenLog(40, 100);
    CurrentLogFile::AddBookmark(5, wxS("five"));
    Panel()->UpdateFramePosition();
    EXPECT_FALSE(strip->RefreshIfChanged());
    const wxRect before = strip->GetMarkerRect(0);
    BuildEvenLog(80, 100);
    CurrentLogFile::AddBookmark(5, wxS("five"));
    EXPECT_NE(strip->GetMarkerRect(0), before);
    EXPECT_TRUE(strip->RefreshIfChanged());
    strip->SetSize(strip->GetSize().GetWidth() / 2, strip->GetSize().GetHeight());
    EXPECT_TRUE(strip->RefreshIfChanged());
}

// A number longer than the room kept for it widens its label (and the panel lays out again), so
// it is never cut.
TEST_F(ControlPanelTest, ATimeLongerThanItsRoomWidensItsLabel)
{
    frame->SetSize(1000, 700);
    ProcessEventsAndIdle();
    BuildLog({0, uint64_t(1234) * 3600 * 1000});
    CurrentLogFile::SetCurrentFrame(1);
    Panel()->UpdateFramePosition();
    ProcessEventsAndIdle();
    wxStaticText *time = Panel()->GetTimeLabel();
    EXPECT_EQ(time->GetLabel(), wxS("1234:00:00.000"));
    EXPECT_GE(time->GetSize().GetWidth(), time->GetBestSize().GetWidth());
    EXPECT_GE(time->GetMinSize().GetWidth(), time->GetBestSize().GetWidth());
}


// What the display shows of the panel's slider after Move to End, Move to Start and a bookmark
// click is what a repaint of it shows: the main window's immediate repaint must not leave the
// thumb where it stood before. A step whose slider another test's window covers is not judged.
TEST_F(ControlPanelTest, TheSliderOnScreenShowsItsThumbAtTheCurrentFrame)
{
    BuildEvenLog(10, 100);
    CurrentLogFile::AddBookmark(5, wxS("five"));
    frame->Raise();
    frame->RefreshPages(0);
    LetItPaint();
    const auto clickTool = [this](int id) {
        wxCommandEvent click(wxEVT_TOOL, id);
        click.SetEventObject(Panel()->GetToolBar());
        Panel()->GetToolBar()->ProcessWindowEvent(click);
    };
    const auto clickBookmark = [this]() {
        LogFileBookmarkWindow *strip = Panel()->GetBookmarkWindow();
        const wxRect marker = strip->GetMarkerRect(0);
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetEventObject(strip);
        press.SetId(strip->GetId());
        press.SetPosition(wxPoint(marker.x + marker.width / 2, marker.y + marker.height / 2));
        strip->ProcessWindowEvent(press);
    };
    const struct {
        const char *step;
        std::function<void()> act;
        uint32_t frame;
    } steps[] = {
        {"Move to End", [&] { clickTool(MainCommand::kMoveToEndId); }, 9},
        {"Move to Start", [&] { clickTool(MainCommand::kMoveToStartId); }, 0},
        {"bookmark click", clickBookmark, 5},
        {"Move to End again", [&] { clickTool(MainCommand::kMoveToEndId); }, 9},
    };
    int judged = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        ASSERT_EQ(Current(), step.frame);
        LetItPaint();
        const wxImage shown = ScreenPixels(Slider());
        Slider()->Refresh();
        LetItPaint();
        const wxImage repainted = ScreenPixels(Slider());
        if (!shown.IsOk() || !repainted.IsOk())
            continue;
        ++judged;
        EXPECT_TRUE(SamePixels(shown, repainted));
    }
    if (judged == 0)
        GTEST_SKIP() << "another test's window covered the slider at every step";
}
