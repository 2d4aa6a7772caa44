// The skin-set player on real ".mvxs" archives made from the hand-written fixture: opening and
// its failures, screens and switching, mouse and hot-key routing, the object actions, user values,
// brightness, the error screen, saving, and the screen transitions on cairo image surfaces.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/archive/parchivezip.h"
#include "base/files/pfilememorybuffer.h"
#include "drawing.h"
#include "morvex/quentengine.h"
#include "morvex/live/quentneedle.h"
#include "morvex/skinset/screentransition.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinscreenobject.h"
#include "morvex/skinset/skinset.h"
#include "morvextest.h"
#include "skinsetfixture.h"
#include "support/tempdir.h"

using morvextest::Narrow;
using skinfixture::Entries;
using skinfixture::Wide;

namespace {

// Drives one SkinSet through archives written to a temporary directory, with a hand-moved clock
// and a recording host callback in place of a real host. A typical test opens a variant of the
// fixture entries, draws a frame, sends mouse or key input, and then reads back the current
// screen, display mode, messages and user values. Time stands still unless a test moves m_now, so
// a transition ends only after the clock has been advanced and another frame drawn. The last two
// tests need no set and check the hot-key code tables alone.
constexpr int kW = 320;
constexpr int kH = 180;

// One recorded callback, with both texts narrowed for easy comparison. The two trailing numeric
// arguments are not kept.
struct HostCall {
    int32_t code;
    std::string first;
    std::string second;
};

// GoogleTest builds a new fixture object for each test, so the set, the clock and the recorded
// calls start fresh every time.
class SkinSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The set reads m_now through this lambda, so changing the member is all it takes to move
        // time.
        m_set.SetClock([this] { return m_now; });
        m_set.SetHostCallback([this](int32_t code, const char16_t *first, const char16_t *second, uint32_t,
                                     uint32_t) {
            // A null first text is recorded as empty, but a null second text becomes "(null)",
            // which keeps it distinct from an empty one.
            m_calls.push_back({code, Narrow(PString(first ? first : u"")), second ? Narrow(PString(second)) : "(null)"});
            return 0;
        });
    }

    // Writes the entries as an archive, reopens it read-only and returns what Open says. The
    // PArchiveZip is local and gone on return, so whatever the tests do afterwards runs without
    // it. Calling this again opens the new archive on the same m_set.
    bool OpenEntries(const Entries &entries, const std::string &name = "set.mvxs")
    {
        const std::string path = m_dir.File(name);
        EXPECT_TRUE(skinfixture::WriteArchive(path, entries));
        PArchiveZip archive;
        EXPECT_EQ(archive.OpenPath(Wide(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), PFILE_SUCCESS);
        return m_set.Open(archive, u"kestrane.ini", u"Kestrane", false);
    }

    // The needle is reshaped only after a successful open, because its dashboard has to be loaded
    // first.
    bool OpenFixture()
    {
        if (!OpenEntries(skinfixture::SkinSetEntries()))
            return false;
        MakeDimmerLinear();
        return true;
    }

    // The dimmer's needle runs across the screen from x 10 to 90 at mid height, 0 to 100.
    void MakeDimmerLinear()
    {
        SkinScreen *main = m_set.FindScreen(u"Main");
        ASSERT_NE(main, nullptr);
        auto *needle = static_cast<QuentNeedle *>(QuentFindObject(main->GetDashboard(), u"dimneedle"));
        ASSERT_NE(needle, nullptr);
        needle->SetNeedleType(QuentNeedle::kLinear);
        needle->SetRange(0, 100);
        // The value at x is (x - 10) / 80 * 100, so x 50 gives 50 and x 70 gives 75.
        // SliderDimsThroughTheNeedle relies on this.
        needle->SetLinearPoints({10, 50}, {90, 50});
    }

    // Live values are refreshed before drawing, so the picture shows the current ones. The clock
    // is left alone.
    void Frame(pgtest::Canvas &canvas)
    {
        m_set.RefreshLiveValues();
        m_set.Render(canvas.cr(), canvas.width(), canvas.height());
    }

    // The clock moves after each frame: Frames(2) from 1000 draws at 1000 and 1050 and leaves
    // m_now at 1100. The pictures are thrown away; only the effect on the set's state matters.
    void Frames(int count, int64_t step = 50)
    {
        pgtest::Canvas canvas(kW, kH);
        for (int i = 0; i < count; ++i) {
            Frame(canvas);
            m_now += step;
        }
    }

    // Pixel position of a point of the 0..100 dashboard space.
    static int X(double x) { return int(x * kW / 100.0); }
    // The fraction is cut off, not rounded. At this size Y(55) is 99 and X(80) is 256.
    static int Y(double y) { return int(y * kH / 100.0); }

    // Sends the release even when the press was not handled, and gives true only when both were.
    bool Click(double x, double y)
    {
        const bool down = m_set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, kW, kH, X(x), Y(y));
        const bool up = m_set.OnMouseEvent(SKIN_MOUSE_LEFT_UP, kW, kH, X(x), Y(y));
        return down && up;
    }

    // Gives "(none)" when there is no current screen, so a failed comparison prints something
    // readable.
    std::string Current() const
    {
        return m_set.GetCurrentScreen() ? Narrow(m_set.GetCurrentScreen()->GetScreenId()) : "(none)";
    }

    // Keeps the set's own order, in which the most recent message comes last.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < m_set.GetMessageCount(); ++i)
            out.push_back(Narrow(m_set.GetMessage(i)));
        return out;
    }

    // Reads one entry of a saved archive back as raw bytes. An entry that cannot be opened gives
    // "(missing)", which differs from the empty string of an empty entry.
    std::string Entry(const std::string &path, const std::string &name)
    {
        PArchiveZip archive;
        EXPECT_EQ(archive.OpenPath(Wide(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING), PFILE_SUCCESS);
        std::unique_ptr<PFile> file;
        if (archive.OpenEntry(Wide(name), PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, file) != PFILE_SUCCESS)
            return "(missing)";
        std::string bytes;
        char buffer[4096];
        uint32_t done = 0;
        // One read may deliver less than the whole entry, so the loop goes on until a read fails
        // or succeeds with zero bytes.
        while (file->Read(buffer, sizeof(buffer), done) == PFILE_SUCCESS && done > 0)
            bytes.append(buffer, done);
        return bytes;
    }

    // Opening and closing the archive are checked here, so the returned code is that of Save
    // alone.
    int32_t SaveTo(const std::string &path)
    {
        PArchiveZip archive;
        EXPECT_EQ(archive.OpenPath(Wide(path), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);
        const int32_t result = m_set.Save(archive);
        EXPECT_EQ(archive.Close(), PFILE_SUCCESS);
        return result;
    }

    // Gives nullptr when the screen itself is not found, so callers can check one result for both
    // lookups.
    SkinScreenObject *Object(const char16_t *screen, const char16_t *id)
    {
        SkinScreen *found = m_set.FindScreen(screen);
        return found ? found->FindObject(id) : nullptr;
    }

    // Declared before m_set, so it is destroyed after it and the directory outlasts the set.
    testsupport::TempDir m_dir;
    SkinSet m_set;
    // Starts above zero and moves only when Frames or a test adds to it.
    int64_t m_now = 1000;
    std::vector<HostCall> m_calls;
};

} // namespace

TEST_F(SkinSetTest, OpensTheFixture)
{
    ASSERT_TRUE(OpenFixture()) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(m_set.IsLoaded());
    // The four are Main, Gauges, Off and Secret. The background and foreground screens are held
    // apart and not counted.
    EXPECT_EQ(m_set.GetScreenCount(), 4u);
    EXPECT_EQ(Current(), "Main");
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    ASSERT_NE(m_set.GetBackgroundScreen(), nullptr);
    ASSERT_NE(m_set.GetForegroundScreen(), nullptr);
    EXPECT_EQ(std::string(m_set.GetShortDescription().GetData()), "Test set\n");
    EXPECT_EQ(std::string(m_set.GetTags().GetData()), "test\r\nfixture");
    EXPECT_TRUE(m_set.GetLongDescription().IsEmpty());
    EXPECT_EQ(m_set.GetBrightness(), 100.0);
    // Looked up in capitals on purpose: screen ids, like the object id NEXT below, match
    // regardless of case.
    SkinScreen *main = m_set.FindScreen(u"MAIN");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetObjectCount(), 5u);
    // Letters are coded 1 to 26, so 14 is N, and the modifier is a bit added on top: Ctrl+N.
    EXPECT_EQ(main->FindObject(u"NEXT")->GetHotKey(), SKIN_HOTKEY_CTRL | 14);
    EXPECT_TRUE(m_set.FindScreen(u"off")->IsDisabled());
    EXPECT_TRUE(m_set.FindScreen(u"secret")->IsHidden());
    m_set.Close();
    EXPECT_FALSE(m_set.IsLoaded());
    EXPECT_EQ(m_set.GetScreenCount(), 0u);
    EXPECT_EQ(m_set.GetCurrentScreen(), nullptr);
}

TEST_F(SkinSetTest, BadArchivesFailWithTheirMessage)
{
    // Each change is a plain function pointer, so the lambdas can't capture anything and work only
    // on the entries passed in.
    struct Case {
        const char *name;
        void (*change)(Entries &);
        const char *message;
    } cases[] = {
        {"no main ini", [](Entries &e) { e.erase("kestrane.ini"); }, "Failed to open main configuration file."},
        {"no screens",
         [](Entries &e) { e["kestrane.ini"] = "[Kestrane]\nMainScreen=Main\n"; },
         "No dashboard screens loaded."},
        {"empty main section", [](Entries &e) { e["kestrane.ini"] = "[Kestrane]\n"; }, "No dashboard screens loaded."},
        {"missing dashboard entry", [](Entries &e) { e.erase("gauges.mvx"); },
         "Failed to load screen from section: GaugeSection"},
        {"no ScreenId", [](Entries &e) { e["gauges.ini"] = "[Other]\nScreenId=Gauges\n"; },
         "Failed to load screen from section: GaugeSection"},
        {"no ObjectId", [](Entries &e) { e["gauges.ini"] = "[Screen]\nScreenId=Gauges\nObject=X\n[X]\nObjectType=Button\n"; },
         "Failed to load screen from section: GaugeSection"},
        {"refused dashboard", [](Entries &e) { e["gauges.mvx"] = "<not a dashboard"; },
         "Failed to load screen from section: GaugeSection"},
        {"no IniFile key",
         [](Entries &e) { e["kestrane.ini"] = "[Kestrane]\nScreen=S\n[S]\nDashboardFile=main.mvx\n"; },
         "Failed to load screen from section: S"},
        {"bad background", [](Entries &e) { e.erase("back.ini"); }, "Failed to load background screen from section: BackSection"},
        {"bad foreground", [](Entries &e) { e["front.mvx"] = ""; }, "Failed to load foreground screen from section: FrontSection"},
        {"huge entry", [](Entries &e) { e["gauges.ini"] = std::string(65 * 1024 * 1024, ' '); },
         "Failed to load screen from section: GaugeSection"},
        {"invalid UTF-8",
         [](Entries &e) { e["gauges.ini"] = "[Screen]\nScreenId=\xff\xfe\xc3\nObject=\xe2\x82\n"; },
         "Failed to load screen from section: GaugeSection"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps one case's damage out of the next.
        Entries entries = skinfixture::SkinSetEntries();
        c.change(entries);
        EXPECT_FALSE(OpenEntries(entries));
        EXPECT_FALSE(m_set.IsLoaded());
        // The last message is the outermost one, naming the section that failed to load. The
        // lower-level cause comes before it and is checked separately below.
        EXPECT_EQ(Narrow(m_set.GetLastMessage()), c.message);
    }
    // The messages before the last one name the cause.
    Entries entries = skinfixture::SkinSetEntries();
    entries.erase("gauges.mvx");
    OpenEntries(entries);
    // Exactly two messages, although this same set has already failed twelve times above: an
    // opening has to start with an empty message list.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Error opening file gauges.mvx.",
                                                    "Failed to load screen from section: GaugeSection"}));
    entries = skinfixture::SkinSetEntries();
    entries["gauges.ini"] = "[Screen]\nScreenId=Gauges\nObject=X\n[X]\nObjectType=Button\n";
    OpenEntries(entries);
    // ScreenId was read before the object failed, so the message can name the screen.
    EXPECT_EQ(Messages().front(), "ObjectId not specified in section: X.\nScreen: Gauges");
    entries = skinfixture::SkinSetEntries();
    entries["kestrane.ini"] = "[Kestrane]\nScreen=S\n[S]\nDashboardFile=main.mvx\n";
    OpenEntries(entries);
    // Here the cause is found in the main ini, so the message names section S rather than a
    // screen.
    EXPECT_EQ(Messages().front(), "IniFile key (in section S) not found in .ini file.");
    entries = skinfixture::SkinSetEntries();
    entries["gauges.ini"] = "[Other]\nScreenId=Gauges\n";
    OpenEntries(entries);
    // No screen is named this time, since the missing id is the very thing that would name it.
    EXPECT_EQ(Messages().front(), "ScreenId not specified.");
    // An archive that is not open has no main ini.
    PArchiveZip closed;
    // A default-constructed archive that was never opened must make Open fail with a message.
    EXPECT_FALSE(m_set.Open(closed, u"kestrane.ini", u"Kestrane", false));
    EXPECT_EQ(Narrow(m_set.GetLastMessage()), "Failed to open main configuration file.");
}

// An unknown type or an object absent from the dashboard leaves a message but the screen still
// loads, unlike a missing ObjectId, which fails the whole opening.
TEST_F(SkinSetTest, LoadTimeObjectReportsKeepTheScreen)
{
    Entries entries = skinfixture::SkinSetEntries();
    entries["gauges.ini"] = "[Screen]\nScreenId=Gauges\nObject=A\nObject=B\nObject=A\n"
                            "[A]\nObjectId=back\nObjectType=Knob\n[B]\nObjectId=nothere\nObjectType=Button\n";
    ASSERT_TRUE(OpenEntries(entries));
    // Reports follow the order of the Object lines A, B, A, so the section listed twice is
    // reported twice.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unknown object type.\nScreen: Gauges Object: back",
                                                    "Object does not exist in dashboard.\nScreen: Gauges Object: nothere",
                                                    "Unknown object type.\nScreen: Gauges Object: back"}));
    SkinScreen *gauges = m_set.FindScreen(u"gauges");
    // Objects with a report still count, and so does the repeated one: three lines give three
    // objects.
    ASSERT_EQ(gauges->GetObjectCount(), 3u);
    // With two objects of the same id, the lookup gives the first.
    EXPECT_EQ(gauges->FindObject(u"BACK"), gauges->GetObject(0));
}

TEST_F(SkinSetTest, MainScreenNotSetShowsTheErrorScreenUntilEnter)
{
    Entries entries = skinfixture::SkinSetEntries();
    std::string &ini = entries["kestrane.ini"];
    // 15 is the length of "MainScreen=Main", so the whole setting is swapped and the rest of the
    // ini stays as it was.
    ini.replace(ini.find("MainScreen=Main"), 15, "MainScreen=Nowhere");
    ASSERT_TRUE(OpenEntries(entries));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Main screen not set."});
    // An unknown main screen is reported but not fatal: the set opens and falls back to Main.
    EXPECT_EQ(Current(), "Main");
    // A frame is drawn before the mode is checked, as it is again after the last message is
    // dismissed.
    Frames(1);
    EXPECT_EQ(m_set.GetDisplayMode(), SkinDisplayMode::ErrorMessage);
    pgtest::Canvas canvas(kW, kH);
    Frame(canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "skinset_error_screen"));
    // Keys of the screens below do nothing now; a click anywhere is handled.
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::ParseHotKey(u"Ctrl+N")));
    // Pixel 1, 1 is a corner well away from the OK button. The press counts as handled, yet
    // neither it nor the release dismisses the message or changes the screen.
    EXPECT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, kW, kH, 1, 1));
    EXPECT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_UP, kW, kH, 1, 1));
    EXPECT_EQ(Current(), "Main");
    // The OK button shows its press; releasing over it dismisses the most recent message.
    m_set.AddMessage(u"Second message.");
    EXPECT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, kW, kH, X(50), Y(80)));
    EXPECT_TRUE(m_set.GetMouseRouter().IsPressed());
    EXPECT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_UP, kW, kH, X(50), Y(80)));
    // The newest message went first, so the older one is still waiting. Enter then removes that
    // one too.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Main screen not set."});
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::KeyEventToHotKey(WXK_RETURN, false, false, false)));
    EXPECT_FALSE(m_set.HasMessages());
    Frames(1);
    EXPECT_EQ(m_set.GetDisplayMode(), SkinDisplayMode::Normal);
}

// A skin dimmed to black still shows its errors: the error screen draws at full brightness,
// and the screens below dim again once it is dismissed.
TEST_F(SkinSetTest, TheErrorScreenDrawsAtFullBrightness)
{
    Entries entries = skinfixture::SkinSetEntries();
    std::string &ini = entries["kestrane.ini"];
    // Brightness goes in directly after MainScreen, which places it in the same ini section.
    ini.replace(ini.find("MainScreen=Main"), 15, "MainScreen=Nowhere\nBrightness=0");
    ASSERT_TRUE(OpenEntries(entries));
    EXPECT_EQ(m_set.GetBrightness(), 0.0);
    Frames(1);
    ASSERT_EQ(m_set.GetDisplayMode(), SkinDisplayMode::ErrorMessage);
    pgtest::Canvas canvas(kW, kH);
    Frame(canvas);
    // The same reference picture as in the test above, where no brightness was set to zero, so any
    // dimming of the error screen would show up as a difference.
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "skinset_error_screen"));
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::KeyEventToHotKey(WXK_RETURN, false, false, false)));
    Frames(1);
    ASSERT_EQ(m_set.GetDisplayMode(), SkinDisplayMode::Normal);
    pgtest::Canvas dimmed(kW, kH);
    Frame(dimmed);
    // With the error gone, brightness 0 turns the centre pixel to opaque black.
    EXPECT_EQ(dimmed.At(kW / 2, kH / 2), (pgtest::Rgba{0, 0, 0, 255}));
}

TEST_F(SkinSetTest, WithoutMainScreenTheFirstScreenIsCurrentEvenWhenDisabled)
{
    Entries entries = skinfixture::SkinSetEntries();
    entries["kestrane.ini"] = "[Kestrane]\nScreen=OffSection\nScreen=MainSection\n"
                              "[OffSection]\nIniFile=off.ini\nDashboardFile=off.mvx\n"
                              "[MainSection]\nIniFile=main.ini\nDashboardFile=main.mvx\n";
    ASSERT_TRUE(OpenEntries(entries));
    // Off is listed first and becomes current although SwitchToScreenById would refuse it. No
    // message is left either, unlike for a MainScreen that names an unknown screen.
    EXPECT_EQ(Current(), "Off");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinSetTest, NextAndPreviousSkipDisabledAndHiddenScreens)
{
    ASSERT_TRUE(OpenFixture());
    EXPECT_TRUE(m_set.SwitchToNextScreen(u"None", false));
    EXPECT_EQ(Current(), "Gauges");
    // Lets the switch finish before the next one is asked for.
    Frames(2);
    // Besides Main, the other screens are disabled or hidden, so without wrapping there is nowhere
    // to go and the call gives false. With wrapping it comes round to Main.
    EXPECT_FALSE(m_set.SwitchToNextScreen(u"None", false));
    EXPECT_TRUE(m_set.SwitchToNextScreen(u"None", true));
    EXPECT_EQ(Current(), "Main");
    Frames(2);
    EXPECT_FALSE(m_set.SwitchToPreviousScreen(u"None", false));
    EXPECT_TRUE(m_set.SwitchToPreviousScreen(u"None", true));
    EXPECT_EQ(Current(), "Gauges");
    Frames(2);
    // By id, hidden screens are reached; disabled ones are refused with a message but found.
    EXPECT_TRUE(m_set.SwitchToScreenById(u"SECRET", u"None"));
    EXPECT_EQ(Current(), "Secret");
    Frames(2);
    // True means the id was found, not that the switch took place: the current screen stays Secret
    // and a message explains why.
    EXPECT_TRUE(m_set.SwitchToScreenById(u"off", u"None"));
    EXPECT_EQ(Current(), "Secret");
    EXPECT_EQ(Narrow(m_set.GetLastMessage()), "Error: can't switch to disabled dashboard screen.\nScreen: Off");
    // Removes the expected message so that it doesn't linger for the checks that follow.
    m_set.DismissMessage();
    // An id that is not among the switchable screens gives false and, unlike Off, is not treated
    // as found.
    EXPECT_FALSE(m_set.SwitchToScreenById(u"Back", u"None"));
    size_t switches = 0;
    for (const HostCall &call : m_calls)
        switches += call.code == SKIN_HOST_SCREEN_SWITCHED;
    // Gauges, Main, Gauges and Secret. The refused and failed requests are not reported to the
    // host, and neither is the first screen shown on opening.
    EXPECT_EQ(switches, 4u);
}

TEST_F(SkinSetTest, ClickOnNextAnimatesToTheNextScreen)
{
    ASSERT_TRUE(OpenFixture());
    Frames(1);
    EXPECT_TRUE(Click(80, 50));
    // The new screen is current as soon as the click is handled, while the picture is still to be
    // animated.
    EXPECT_EQ(Current(), "Gauges");
    EXPECT_EQ(m_set.GetDisplayMode(), SkinDisplayMode::Transition);
    // No input while the screens move.
    EXPECT_FALSE(m_set.OnHotKey(SkinSet::ParseHotKey(u"Esc")));
    EXPECT_FALSE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, kW, kH, X(20), Y(50)));
    pgtest::Canvas canvas(kW, kH);
    // The clock has not moved since the click, so this frame draws the start of the transition. It
    // is still running 250 later and over at 500.
    Frame(canvas);
    m_now += 250;
    Frame(canvas);
    EXPECT_EQ(m_set.GetDisplayMode(), SkinDisplayMode::Transition);
    m_now += 250;
    Frame(canvas);
    EXPECT_EQ(m_set.GetDisplayMode(), SkinDisplayMode::Normal);
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    // Esc on Gauges goes back with a cross fade.
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::KeyEventToHotKey(27, false, false, false)));
    // Current changes at once here too, before any frame of the fade has been drawn.
    EXPECT_EQ(Current(), "Main");
}

TEST_F(SkinSetTest, ButtonDraggedOffDoesNotRunButIsReleased)
{
    ASSERT_TRUE(OpenFixture());
    Frames(1);
    Quentboard *dashboard = m_set.FindScreen(u"Main")->GetDashboard();
    ASSERT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, kW, kH, X(50), Y(70)));
    auto *tracker = QuentFindObject(dashboard, u"speedup");
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(m_set.GetMouseRouter().IsPressed());
    // The release lands far from the button, at pixel 2, 2, but is still handled because the press
    // is held by the router. It ends the press without running the action.
    EXPECT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_UP, kW, kH, 2, 2));
    EXPECT_FALSE(m_set.GetMouseRouter().IsPressed());
    // A user value that was never set reads as 0, which shows that the button's action did not
    // run.
    EXPECT_EQ(m_set.GetUserValues().GetNumber(u"speed"), 0.0);
    EXPECT_TRUE(Click(50, 70));
    // The name was written as speed above: user value names ignore case as well.
    EXPECT_EQ(m_set.GetUserValues().GetNumber(u"SPEED"), 88.0);
    // A press that hits nothing on any screen is not handled; right buttons never are.
    EXPECT_FALSE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, kW, kH, X(50), Y(55)));
    EXPECT_FALSE(m_set.OnMouseEvent(SKIN_MOUSE_RIGHT_DOWN, kW, kH, X(50), Y(70)));
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

TEST_F(SkinSetTest, SliderDimsThroughTheNeedle)
{
    ASSERT_TRUE(OpenFixture());
    Frames(1);
    // The press takes hold of the slider; the motions that follow are handled only because of it.
    ASSERT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_DOWN, kW, kH, X(20), Y(50)));
    struct Move {
        double x;
        double brightness;
    } moves[] = {{50, 50}, {90, 100}, {95, 100}, {15, 40}, {70, 75}};
    // x 50 gives 50, x 70 gives 75, and x 95 lies past the needle's end and stays at 100. x 15
    // would be 6.25 by position alone, but the brightness is expected to stop at 40.
    for (const Move &move : moves) {
        EXPECT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_MOTION, kW, kH, X(move.x), Y(50)));
        EXPECT_NEAR(m_set.GetBrightness(), move.brightness, 0.5) << move.x;
    }
    EXPECT_TRUE(m_set.OnMouseEvent(SKIN_MOUSE_LEFT_UP, kW, kH, X(70), Y(50)));
    // Once released, the same kind of motion is no longer handled and can't move the dimmer.
    EXPECT_FALSE(m_set.OnMouseEvent(SKIN_MOUSE_MOTION, kW, kH, X(20), Y(50)));
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

TEST_F(SkinSetTest, HotKeysRouteForegroundCurrentBackground)
{
    ASSERT_TRUE(OpenFixture());
    Frames(1);
    // The first plus joins the modifier and the second is the key itself.
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::ParseHotKey(u"Ctrl++")));
    EXPECT_EQ(m_set.GetUserValues().GetNumber(u"speed"), 88.0);
    // The background screen's passive object runs through its key.
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::KeyEventToHotKey('b', false, false, false)));
    EXPECT_EQ(Narrow(m_set.GetUserValues().GetText(u"NOTE")), "from the back");
    EXPECT_FALSE(m_set.OnHotKey(SkinSet::ParseHotKey(u"Q")));
    // Code 0 stands for no hot key, so it must not match objects that have none.
    EXPECT_FALSE(m_set.OnHotKey(0));
    // F5 runs two objects: the value is set again and the speed text hides.
    m_set.GetUserValues().SetNumber(u"speed", 1);
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::ParseHotKey(u"F5")));
    EXPECT_EQ(m_set.GetUserValues().GetNumber(u"speed"), 88.0);
    EXPECT_FALSE(QuentFindObject(m_set.FindScreen(u"main")->GetDashboard(), u"speed")->IsVisible(false));
    // Home on the foreground goes to Main from anywhere.
    ASSERT_TRUE(m_set.SwitchToScreenById(u"Gauges", u"None"));
    Frames(2);
    // Gauges was made current first, because Home pressed on Main would leave the screen unchanged
    // and prove nothing.
    EXPECT_TRUE(m_set.OnHotKey(SkinSet::KeyEventToHotKey(WXK_HOME, false, false, false)));
    EXPECT_EQ(Current(), "Main");
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
}

// Letters give 1 to 26, digits 27 to 36 and F1 to F12 37 to 48, so Ctrl+Shift+F1 is 37 with two
// modifier bits. Names ignore case but not spaces, hence 0 for " Enter". A text with two keys, no
// key or an unknown modifier also gives 0.
TEST(SkinHotKeys, TextsGiveCodes)
{
    constexpr int32_t C = SKIN_HOTKEY_CTRL, A = SKIN_HOTKEY_ALT, S = SKIN_HOTKEY_SHIFT;
    struct Case {
        const char16_t *text;
        int32_t code;
    } cases[] = {
        {u"Ctrl+Shift+F1", C | S | 37}, {u"ctrl+a", C | 1}, {u"Ctrl+Q+W", 0}, {u"Shift+", 0}, {u"+", 64},
        {u"Ctrl++", C | 64}, {u"Alt+\\", A | 68}, {u"F12", 48}, {u"F13", 0}, {u"F0", 0}, {u"0", 27}, {u"9", 36},
        {u"z", 26}, {u" Enter", 0}, {u"enter", 63}, {u"PGDN", 55}, {u"", 0}, {u"Ctrl+", 0}, {u"Win+A", 0},
        {u"BackSp", 50}, {u"Del", 49}, {u"/", 67}, {u"*", 66}, {u"-", 65},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SkinSet::ParseHotKey(c.text), c.code) << Narrow(c.text);
}

// Events must give the same codes as the texts, since the two are compared to find a match. Both
// letter cases fold together, '7' is 27 + 7 = 34, and the keypad's Enter and plus share the codes
// of the main keys. A modifier pressed alone gives 0.
TEST(SkinHotKeys, KeyEventsGiveCodes)
{
    struct Case {
        int32_t key;
        bool ctrl, alt, shift;
        int32_t code;
    } cases[] = {
        {WXK_NUMPAD_ENTER, false, false, false, 63},
        {WXK_NUMPAD5, false, false, false, 0},
        {'a', true, false, false, SKIN_HOTKEY_CTRL | 1},
        {'Z', false, true, true, SKIN_HOTKEY_ALT | SKIN_HOTKEY_SHIFT | 26},
        {'7', false, false, false, 34},
        {WXK_F1, false, false, false, 37},
        {WXK_NUMPAD_LEFT, false, false, false, 56},
        {'+', false, false, false, 64},
        {WXK_NUMPAD_ADD, false, false, false, 64},
        {WXK_SHIFT, false, false, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SkinSet::KeyEventToHotKey(c.key, c.ctrl, c.alt, c.shift), c.code) << c.key;
}
