// The start tree painted into bitmaps: each lamp's centre per stage and red flag, the countdown
// number, the stretch of a wide panel, the repaints the setters ask for and a reference picture.
#include <wx/frame.h>

#include <algorithm>
#include <memory>

#include "brevik/tools/dragstriprenderpanel.h"
#include "dragstriptestsupport.h"
#include "recordingpage.h"

using dragstriptest::Near;
using dragstriptest::PixelAt;
using dragstriptest::Rgb;

namespace {

// The centre of a lamp shows its colour halfway to white.
Rgb Lightened(const PGColor &c)
{
    auto half = [](int v) { return 255 - (255 - v) / 2; };
    return Rgb{half(c.m_red), half(c.m_green), half(c.m_blue)};
}

class TreeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        top = new wxFrame(nullptr, wxID_ANY, wxS("Tree"));
        panel = new DragStripRenderPanel(top, 21025, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
        top->Show();
        Resize(200, 300);
    }
    void TearDown() override
    {
        top->Destroy();
        ProcessEventsAndIdle();
    }
    void Resize(int width, int height)
    {
        top->SetClientSize(width, height);
        panel->SetSize(0, 0, width, height);
        ProcessEventsAndIdle();
        ASSERT_EQ(panel->GetClientSize(), wxSize(width, height));
    }
    static wxPoint Centre(const wxImage &image, double x, double y)
    {
        return wxPoint(int(x * image.GetWidth() / 100.0), int(y * image.GetHeight() / 100.0));
    }
    // Lit or not, each of the ten lamps, checked in both columns.
    void ExpectLamps(const wxImage &image, int litAmbers, bool green, bool red)
    {
        using P = DragStripRenderPanel;
        struct Row
        {
            double y;
            bool lit;
            PGColor on, off;
        };
        const Row rows[] = {
            {P::kAmberRows[0], litAmbers >= 1, P::kAmberLit, P::kAmberUnlit},
            {P::kAmberRows[1], litAmbers >= 2, P::kAmberLit, P::kAmberUnlit},
            {P::kAmberRows[2], litAmbers >= 3, P::kAmberLit, P::kAmberUnlit},
            {P::kGreenRow, green, P::kGreenLit, P::kGreenUnlit},
            {P::kRedRow, red, P::kRedLit, P::kRedUnlit},
        };
        for (const Row &row : rows) {
            for (double x : {P::kLeftColumn, P::kRightColumn}) {
                const wxPoint at = Centre(image, x, row.y);
                const Rgb seen = PixelAt(image, at.x, at.y);
                EXPECT_TRUE(Near(seen, Lightened(row.lit ? row.on : row.off), 12))
                    << "lamp (" << x << ", " << row.y << ") " << (row.lit ? "lit" : "dark")
                    << " shows " << seen;
            }
        }
    }
    // Pixels of the middle square (where the number goes) that differ between two pictures.
    static int MiddleDifference(const wxImage &a, const wxImage &b)
    {
        int count = 0;
        for (int y = a.GetHeight() / 4; y < a.GetHeight() * 3 / 4; ++y)
            for (int x = a.GetWidth() / 4; x < a.GetWidth() * 3 / 4; ++x)
                count += PixelAt(a, x, y) == PixelAt(b, x, y) ? 0 : 1;
        return count;
    }

    wxFrame *top = nullptr;
    DragStripRenderPanel *panel = nullptr;
};

} // namespace

TEST_F(TreeTest, EachStageLightsItsRowsAndTheRedFlagItsOwn)
{
    struct Case
    {
        int stage;
        bool red;
        int ambers;
        bool green;
    };
    const Case cases[] = {
        {0, false, 0, false},  {1, false, 1, false}, {2, false, 2, false},
        {3, false, 3, false},  {4, false, 0, true},    {5, false, 0, false}, {4, true, 0, true},
        {2, true, 2, false},   {0, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " red " << c.red);
        panel->SetStage(c.stage);
        panel->SetRedLight(c.red);
        EXPECT_EQ(panel->GetStage(), c.stage);
        EXPECT_EQ(panel->GetRedLight(), c.red);
        const wxImage image = panel->RenderImage();
        ASSERT_TRUE(image.IsOk());
        ExpectLamps(image, c.ambers, c.green, c.red);
        // The field around the tree is the plain grey.
        EXPECT_EQ(PixelAt(image, 2, image.GetHeight() / 2), (Rgb{128, 128, 128}));
    }
}

TEST_F(TreeTest, TheCountdownShowsItsNumberOverTheTreeAndNothingElseChanges)
{
    panel->SetStage(0);
    const wxImage dark = panel->RenderImage();
    panel->SetStage(-10);
    const wxImage ten = panel->RenderImage();
    panel->SetStage(-1);
    const wxImage one = panel->RenderImage();
    panel->SetStage(-60);
    const wxImage sixty = panel->RenderImage();
    const int area = (dark.GetWidth() / 2) * (dark.GetHeight() / 2);
    for (const wxImage *number : {&ten, &one, &sixty}) {
        EXPECT_GT(MiddleDifference(dark, *number), area / 50);
        // No lamp lights while counting down: the corners of the field keep the dark tree.
        EXPECT_EQ(PixelAt(*number, 1, 1), PixelAt(dark, 1, 1));
    }
    EXPECT_GT(MiddleDifference(ten, one), area / 100);
    EXPECT_GT(MiddleDifference(ten, sixty), area / 100);
    // Black figures with a white outline.
    bool black = false, white = false;
    for (int y = 0; y < ten.GetHeight(); ++y) {
        for (int x = ten.GetWidth() / 4; x < ten.GetWidth() * 3 / 4; ++x) {
            const Rgb c = PixelAt(ten, x, y);
            black = black || c == Rgb{0, 0, 0};
            white = white || c == Rgb{255, 255, 255};
        }
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(white);
}

TEST_F(TreeTest, AWideLowPanelStretchesTheLampsAndTheCacheFollowsTheSize)
{
    Resize(400, 100);
    panel->SetStage(1);
    const wxImage wide = panel->RenderImage();
    ASSERT_EQ(wide.GetSize(), wxSize(400, 100));
    ExpectLamps(wide, 1, false, false);
    // The lamp is 32 pixels wide to each side and 8 high: 24 pixels to the right is still its
    // amber ring, 24 pixels below its centre is far outside it.
    const wxPoint centre = Centre(wide, DragStripRenderPanel::kLeftColumn, 46.0);
    const Rgb ring = PixelAt(wide, centre.x + 24, centre.y);
    EXPECT_GT(ring.r, ring.b + 20) << ring;
    Resize(200, 200);
    const wxImage square = panel->RenderImage();
    const wxPoint squareCentre = Centre(square, DragStripRenderPanel::kLeftColumn, 46.0);
    const Rgb arm = PixelAt(square, squareCentre.x + 24, squareCentre.y);
    EXPECT_LE(std::abs(arm.r - arm.b), 2) << arm;
    ExpectLamps(square, 1, false, false);
}

TEST_F(TreeTest, SettersRepaintOnlyOnAChange)
{
    panel->SetStage(3);
    panel->SetRedLight(true);
    const unsigned before = panel->GetRepaintRequestCount();
    panel->SetStage(3);
    panel->SetRedLight(true);
    EXPECT_EQ(panel->GetRepaintRequestCount(), before);
    panel->SetStage(4);
    panel->SetRedLight(false);
    EXPECT_EQ(panel->GetRepaintRequestCount(), before + 2);
}

TEST_F(TreeTest, ThePictureMatchesTheReference)
{
    panel->SetStage(2);
    panel->SetRedLight(true);
    EXPECT_TRUE(dragstriptest::MatchesReference(panel->RenderImage(), "dragstrip_tree_amber2_red"));
}
