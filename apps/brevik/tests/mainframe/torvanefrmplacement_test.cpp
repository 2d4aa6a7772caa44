// The main window's placement through the real settings file, and the full-screen toggle that
// the second restore pass may run.
#include <wx/aui/auibar.h>
#include <wx/display.h>

#include "brevik/app/globalsettings.h"
#include "brevik/logs/logfilecontrolpanel.h"
#include "recordingpage.h"

namespace {

// Sends the main window's rectangle and its maximised and full-screen flags through the saved
// settings, then opens a real TorvaneFrame and checks where it lands. Store has to run before
// Open, because the window takes up its placement while it opens. The fixture holds one frame at a
// time, and a test that opens several destroys each one and clears the pointer itself.
class TorvaneFramePlacementTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName)); }
    void TearDown() override
    {
        if (frame) {
            // Destroying a top-level window only queues its deletion; the idle pass after it
            // carries that out before the next test.
            frame->Destroy();
            ProcessEventsAndIdle();
        }
        // Later tests of this process start from a missing placement again.
        Store(MainFrameRect{}, true, false);
    }

    GlobalSettings &Settings() { return GetApp()->GetSettings(); }

    // Stores the placement, writes the settings file and reads it back.
    void Store(const MainFrameRect &rect, bool maximized, bool fullScreen)
    {
        Settings().SetMainFrameWindow(rect, maximized, fullScreen);
        // ASSERT_TRUE returns from the enclosing function, so Store must stay void, and a failure
        // here ends Store but not the calling test.
        ASSERT_TRUE(Settings().Save());
        // Loading again makes the window see what the file gave back, not just what was set in
        // memory.
        ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
    }

    void Open()
    {
        frame = new TorvaneFrame(nullptr, 10249, wxS("TORVANE"), wxDefaultPosition,
                                 wxSize(600, 450), wxDEFAULT_FRAME_STYLE);
        frame->Show();
        ProcessEventsAndIdle();
    }

    bool OnSomeDisplay() const
    {
        const wxRect rect = frame->GetRect();
        for (unsigned index = 0; index < wxDisplay::GetCount(); ++index) {
            // Only the top left corner is tested, against the whole display and not its work area,
            // so a window hanging over the right or bottom edge still counts.
            if (wxDisplay(index).GetGeometry().Contains(rect.GetTopLeft()))
                return true;
        }
        return false;
    }

    bool PaneShown(wxWindow *window) { return frame->GetAuiManager().GetPane(window).IsShown(); }

    bool FullScreenChecked()
    {
        // Asks as the toolkit does when it refreshes a menu item. An event that no handler checks
        // also reads as false, so the true result after the second pass is what shows that the
        // state is followed.
        wxUpdateUIEvent update(10087);
        update.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(update);
        return update.GetChecked();
    }

    TorvaneFrame *frame = nullptr;
};

} // namespace

TEST_F(TorvaneFramePlacementTest, StoredPositionAndSizeComeBackAndAreStoredAgain)
{
    Store(MainFrameRect{120, 90, 700, 520}, false, false);
    Open();
    EXPECT_EQ(frame->GetSize(), wxSize(700, 520));
    EXPECT_EQ(frame->GetPosition(), wxPoint(120, 90));
    EXPECT_FALSE(frame->IsFullScreen());

    // All four numbers differ from the stored ones, so a leftover value cannot pass for a saved
    // one.
    frame->SetSize(60, 40, 640, 480);
    ProcessEventsAndIdle();
    frame->SaveWindowPlacement();
    ASSERT_TRUE(Settings().Save());
    ASSERT_TRUE(Settings().Load(kGlobalSettingsRootName));
    MainFrameRect stored;
    // Both flags start as the opposite of what is expected, so the checks fail if the getter
    // leaves them untouched.
    bool maximized = true;
    bool fullScreen = true;
    Settings().GetMainFrameWindow(stored, maximized, fullScreen);
    EXPECT_EQ(stored.x, 60);
    EXPECT_EQ(stored.y, 40);
    EXPECT_EQ(stored.width, 640);
    EXPECT_EQ(stored.height, 480);
    EXPECT_FALSE(maximized);
    EXPECT_FALSE(fullScreen);
}

TEST_F(TorvaneFramePlacementTest, MaximisedIgnoresStoredPositionAndSize)
{
    Store(MainFrameRect{5, 5, 300, 200}, true, false);
    Open();
    EXPECT_NE(frame->GetSize(), wxSize(300, 200));
    EXPECT_NE(frame->GetPosition(), wxPoint(5, 5));
}

// With no stored size the window opens at two thirds of the work area, centred in it, whether or
// not a maximise follows.
TEST_F(TorvaneFramePlacementTest, AFirstStartOpensAtTwoThirdsOfTheWorkAreaCentred)
{
    for (bool maximized : {false, true}) {
        SCOPED_TRACE(maximized);
        Store(MainFrameRect{}, maximized, false);
        Open();
        // The unsigned literal selects the display index; a plain 0 could also convert to a null
        // window pointer.
        const wxRect area = wxDisplay(0u).GetClientArea();
        const wxRect rect = frame->GetRect();
        // The lower bound lets a maximised window pass too, and the 1 allows for rounding: a width
        // of 1000 gives 666, so 665 is enough.
        EXPECT_GE(rect.width, area.width * 2 / 3 - 1);
        EXPECT_GE(rect.height, area.height * 2 / 3 - 1);
        EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x"
                                         << rect.height;
        if (!maximized) {
            // Compares the left gap with the right one. An area from 0 to 1199 and a window from
            // 200 to 999 leave 200 on both sides, a difference of 0.
            EXPECT_LE(std::abs((rect.x - area.x) - (area.GetRight() - rect.GetRight())), 2);
            EXPECT_LE(std::abs((rect.y - area.y) - (area.GetBottom() - rect.GetBottom())), 2);
        }
        frame->Destroy();
        ProcessEventsAndIdle();
        // TearDown would otherwise destroy this frame a second time.
        frame = nullptr;
    }
}

TEST_F(TorvaneFramePlacementTest, MinusOneKeepsCurrentValueOrTakesBestSize)
{
    Store(MainFrameRect{-1, 70, 650, -1}, false, false);
    Open();
    // Only y and the width were given, so only they are compared exactly.
    EXPECT_EQ(frame->GetPosition().y, 70);
    EXPECT_EQ(frame->GetSize().x, 650);
    EXPECT_GT(frame->GetSize().y, 0);
}

TEST_F(TorvaneFramePlacementTest, FullScreenOnlyInTheSecondPassAndTogglesBack)
{
    Store(MainFrameRect{100, 100, 640, 480}, false, true);
    Open();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_FALSE(FullScreenChecked());

    // Opening left the stored flag unapplied; passing true lets this pass act on it.
    frame->RestoreWindowPlacement(true);
    ProcessEventsAndIdle();
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(FullScreenChecked());
    EXPECT_FALSE(PaneShown(frame->GetMainToolBar()));
    EXPECT_FALSE(PaneShown(frame->GetDataControlPanel()));
    EXPECT_TRUE(PaneShown(frame->GetFullScreenToolBar()));
    EXPECT_EQ(frame->GetAuiManager().GetPane(frame->GetFullScreenToolBar()).best_size.x,
              wxDisplay(frame).GetGeometry().GetWidth());

    // Hidden before or not, both panes come back when full screen ends.
    wxCommandEvent toggle(wxEVT_MENU, 10087);
    frame->GetEventHandler()->ProcessEvent(toggle);
    ProcessEventsAndIdle();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(PaneShown(frame->GetMainToolBar()));
    EXPECT_TRUE(PaneShown(frame->GetDataControlPanel()));
    EXPECT_FALSE(PaneShown(frame->GetFullScreenToolBar()));
}

// A placement that no display shows any more, or one too small to use, still gives a window the
// user can see and use.
TEST_F(TorvaneFramePlacementTest, UnusablePlacementsGiveAVisibleUsableWindow)
{
    const MainFrameRect cases[] = {
        {30000, 30000, 700, 500},
        {-30000, 20, 700, 500},
        {100, 100, 0, 0},
        {40, 40, 3, 2},
    };
    for (const MainFrameRect &rect : cases) {
        Store(rect, false, false);
        Open();
        EXPECT_TRUE(OnSomeDisplay()) << rect.x << "," << rect.y;
        // The 3 by 2 case has to grow to reach these minimums, while the 700 by 500 cases mainly
        // test the position.
        EXPECT_GE(frame->GetSize().x, 200) << rect.width;
        EXPECT_GE(frame->GetSize().y, 150) << rect.height;
        EXPECT_TRUE(frame->IsShown());
        frame->Destroy();
        ProcessEventsAndIdle();
        frame = nullptr;
    }
}

TEST_F(TorvaneFramePlacementTest, NothingIsStoredWhileMinimised)
{
    Store(MainFrameRect{80, 60, 640, 480}, false, false);
    Open();
    frame->Iconize(true);
    ProcessEventsAndIdle();
    // Minimising is a request the desktop may not honour, and without it the checks below would
    // prove nothing.
    if (!frame->IsIconized())
        GTEST_SKIP() << "the display has no window manager to minimise the window";
    // Had the save gone through, 500 and 10 would replace the 640 and 80 expected below.
    frame->SetSize(10, 10, 500, 400);
    frame->SaveWindowPlacement();
    MainFrameRect stored;
    bool maximized = true;
    bool fullScreen = true;
    Settings().GetMainFrameWindow(stored, maximized, fullScreen);
    EXPECT_EQ(stored.width, 640);
    EXPECT_EQ(stored.x, 80);
}
