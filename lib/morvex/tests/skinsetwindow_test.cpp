// The skin-set player in a real toolkit window under Xvfb, played as the viewer page will play
// it: every frame refreshes the live values and renders through the device context's own cairo
// context, key events become hot keys through KeyEventToHotKey, mouse events are forwarded with
// the panel's client size, and the host callback is installed after opening. Frames are drawn by
// the test itself (as the 50 ms paints would) on a clock it moves, so nothing waits on time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/init.h>
#include <wx/panel.h>

#include "base/archive/parchivezip.h"
#include "morvex/quentengine.h"
#include "morvex/live/quentneedle.h"
#include "morvex/skinset/skinscreen.h"
#include "morvex/skinset/skinset.h"
#include "morvextest.h"
#include "skinsetfixture.h"
#include "support/tempdir.h"

using morvextest::Narrow;
using skinfixture::Wide;

namespace {

constexpr int kW = 320;
constexpr int kH = 180;

// The viewer's drawing panel in least form: it forwards input and draws the skin set.
class SkinPanel : public wxPanel {
public:
    SkinPanel(wxWindow *parent, SkinSet &set) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(kW, kH)), m_set(set)
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &event) {
            if (!m_set.OnHotKey(SkinSet::KeyEventToHotKey(event.GetKeyCode(), event.ControlDown(), event.AltDown(),
                                                          event.ShiftDown())))
                event.Skip();
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &event) { Forward(SKIN_MOUSE_LEFT_DOWN, event); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent &event) { Forward(SKIN_MOUSE_LEFT_UP, event); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent &event) { Forward(SKIN_MOUSE_MOTION, event); });
    }

    // One frame into a bitmap of the panel's size, through the DC's own cairo context.
    bool DrawFrame(wxBitmap &bitmap)
    {
        const wxSize size = GetClientSize();
        bitmap.Create(size.GetWidth(), size.GetHeight(), 24);
        wxMemoryDC dc(bitmap);
        wxGraphicsContext *gc = dc.GetGraphicsContext();
        auto cr = gc ? static_cast<cairo_t *>(gc->GetNativeContext()) : nullptr;
        if (!cr)
            return false;
        m_set.RefreshLiveValues();
        m_set.Render(cr, size.GetWidth(), size.GetHeight());
        return true;
    }

private:
    void Forward(int32_t code, wxMouseEvent &event)
    {
        const wxSize size = GetClientSize();
        m_set.OnMouseEvent(code, size.GetWidth(), size.GetHeight(), event.GetX(), event.GetY());
    }

    SkinSet &m_set;
};

class SkinSetWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(morvextest::StartToolkit());
        m_started = true;
        m_set = std::make_unique<SkinSet>();
        m_set->SetClock([this] { return m_now; });
        m_frame = new wxFrame(nullptr, wxID_ANY, "Skin set");
        m_panel = new SkinPanel(m_frame, *m_set);
        m_frame->SetClientSize(kW, kH);
        m_panel->SetSize(kW, kH);
        m_frame->Show();
    }
    void TearDown() override
    {
        if (!m_started)
            return;
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        m_set.reset();
        wxEntryCleanup();
    }

    bool Open(const std::string &path)
    {
        PArchiveZip archive;
        if (archive.OpenPath(Wide(path), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING) != PFILE_SUCCESS)
            return false;
        if (!m_set->Open(archive, u"kestrane.ini", u"Kestrane", false))
            return false;
        m_set->SetHostCallback([this](int32_t code, const char16_t *first, const char16_t *, uint32_t, uint32_t) {
            m_host.push_back(std::to_string(code) + " " + Narrow(PString(first ? first : u"")));
            return 0;
        });
        SkinScreen *main = m_set->FindScreen(u"Main");
        auto *needle = static_cast<QuentNeedle *>(QuentFindObject(main->GetDashboard(), u"dimneedle"));
        needle->SetNeedleType(QuentNeedle::kLinear);
        needle->SetRange(0, 100);
        needle->SetLinearPoints({10, 50}, {90, 50});
        return true;
    }

    // Frames as the 50 ms paints draw them.
    void Paint(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            wxBitmap bitmap;
            ASSERT_TRUE(m_panel->DrawFrame(bitmap));
            m_last = bitmap.ConvertToImage();
            m_now += 50;
        }
    }

    void Key(int code, bool ctrl = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetEventObject(m_panel);
        m_panel->GetEventHandler()->ProcessEvent(event);
    }

    void Mouse(wxEventType type, double x, double y)
    {
        wxMouseEvent event(type);
        event.m_x = int(x * kW / 100);
        event.m_y = int(y * kH / 100);
        event.m_leftDown = type != wxEVT_LEFT_UP;
        event.SetEventObject(m_panel);
        m_panel->GetEventHandler()->ProcessEvent(event);
    }

    std::string Current() const { return Narrow(m_set->GetCurrentScreen()->GetScreenId()); }

    // Pixels that differ between two frames.
    static int Differing(const wxImage &a, const wxImage &b)
    {
        int count = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                count += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                         a.GetBlue(x, y) != b.GetBlue(x, y);
        return count;
    }

    testsupport::TempDir m_dir;
    bool m_started = false;
    int64_t m_now = 10000;
    std::unique_ptr<SkinSet> m_set;
    wxFrame *m_frame = nullptr;
    SkinPanel *m_panel = nullptr;
    wxImage m_last;
    std::vector<std::string> m_host;
};

} // namespace

TEST_F(SkinSetWindowTest, PlaysTheFixtureAsTheViewerWill)
{
    skinfixture::Entries entries = skinfixture::SkinSetEntries();
    std::string &ini = entries["kestrane.ini"];
    ini.replace(ini.find("MainScreen=Main"), 15, "MainScreen=Missing");
    const std::string path = m_dir.File("road.mvxs");
    ASSERT_TRUE(skinfixture::WriteArchive(path, entries));
    ASSERT_TRUE(Open(path));

    // The first frame ends on the error screen; Enter dismisses the message.
    Paint(2);
    EXPECT_EQ(m_set->GetDisplayMode(), SkinDisplayMode::ErrorMessage);
    Key(WXK_RETURN);
    EXPECT_FALSE(m_set->HasMessages());
    Paint();
    EXPECT_EQ(m_set->GetDisplayMode(), SkinDisplayMode::Normal);
    EXPECT_EQ(Current(), "Main");

    // A bound value moves on screen.
    const wxImage before = m_last;
    Key('+', true);
    EXPECT_EQ(m_set->GetUserValues().GetNumber(u"speed"), 88.0);
    Paint();
    EXPECT_GT(Differing(before, m_last), 20);

    // A click on "next" animates to the next screen over a few frames.
    Mouse(wxEVT_LEFT_DOWN, 80, 50);
    Mouse(wxEVT_LEFT_UP, 80, 50);
    EXPECT_EQ(Current(), "Gauges");
    EXPECT_EQ(m_set->GetDisplayMode(), SkinDisplayMode::Transition);
    Paint(12);
    EXPECT_EQ(m_set->GetDisplayMode(), SkinDisplayMode::Normal);
    EXPECT_EQ(m_host, std::vector<std::string>{"1 0"});

    // Esc goes back; the slider dims the picture.
    Key(WXK_ESCAPE);
    Paint(12);
    EXPECT_EQ(Current(), "Main");
    const wxImage bright = m_last;
    Mouse(wxEVT_LEFT_DOWN, 20, 50);
    Mouse(wxEVT_MOTION, 50, 50);
    Mouse(wxEVT_LEFT_UP, 50, 50);
    EXPECT_NEAR(m_set->GetBrightness(), 50, 0.5);
    Paint();
    EXPECT_LT(m_last.GetBlue(4, 4), bright.GetBlue(4, 4));

    // Saved twice, the main ini is the same; reopened, the same screen plays and values bind.
    const std::string first = m_dir.File("first.mvxs");
    const std::string second = m_dir.File("second.mvxs");
    for (const std::string &target : {first, second}) {
        PArchiveZip archive;
        ASSERT_EQ(archive.OpenPath(Wide(target), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS), PFILE_SUCCESS);
        EXPECT_EQ(m_set->Save(archive), SKINSET_SAVE_OK);
        EXPECT_EQ(archive.Close(), PFILE_SUCCESS);
    }
    auto iniOf = [](const std::string &archivePath) {
        PArchiveZip archive;
        archive.OpenPath(Wide(archivePath), PFILE_ACCESS_READ, PFILE_MODE_OPEN_EXISTING);
        std::unique_ptr<PFile> file;
        archive.OpenEntry(u"kestrane.ini", PARCHIVE_OPEN_READ, PFILE_MODE_OPEN_EXISTING, file);
        std::string bytes;
        char buffer[1024];
        uint32_t done = 0;
        while (file && file->Read(buffer, sizeof(buffer), done) == PFILE_SUCCESS && done > 0)
            bytes.append(buffer, done);
        return bytes;
    };
    EXPECT_FALSE(iniOf(first).empty());
    EXPECT_EQ(iniOf(first), iniOf(second));
    ASSERT_TRUE(Open(first));
    Paint(2);
    // The saved set still names a missing main screen: the same error, then the same screen.
    Key(WXK_RETURN);
    Paint();
    EXPECT_EQ(Current(), "Main");
    const wxImage reopened = m_last;
    Key('+', true);
    Paint();
    EXPECT_GT(Differing(reopened, m_last), 20);
}
