// The dashboard root: background and layer images, view transforms of the zoom and the aspect
// ratio, layer reuse, the id table and the value lookups.
#include <gtest/gtest.h>

#include <limits>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/core/quentenginecallbacks.h"
#include "morvex/model/quentlayer.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quenttext.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// A square of one colour: it fills its outline and gives it as its hit path.
class TestSquare : public QuentObject {
public:
    TestSquare(PGRect rect, PGColor color) : m_rect(rect) { GetBrush().SetColor(color); }
    TestSquare(const TestSquare &) = default;
    int32_t GetTypeCode() const override { return 102; }
    QuentObject *Clone() const override { return new TestSquare(*this); }
    void Render(const QuentRenderInfo &info) override
    {
        // The layer tests read this counter to tell a real redraw from the reuse of a layer's
        // image.
        ++renders;
        cairo_rectangle(info.GetContext(), m_rect.x, m_rect.y, m_rect.width, m_rect.height);
        GetBrush().Fill(info);
        cairo_new_path(info.GetContext());
        // Marks the square as drawn. The tests pass true to ask for a redraw.
        Invalidate(false);
    }
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override
    {
        cairo_save(info.GetContext());
        cairo_new_path(info.GetContext());
        cairo_rectangle(info.GetContext(), m_rect.x, m_rect.y, m_rect.width, m_rect.height);
        // The copy is allocated by cairo, and the caller must release it with cairo_path_destroy.
        cairo_path_t *path = cairo_copy_path(info.GetContext());
        // cairo_save and cairo_restore do not cover the current path, so it has to be cleared by
        // hand or the rectangle would leak into the caller's next drawing.
        cairo_new_path(info.GetContext());
        cairo_restore(info.GetContext());
        return path;
    }
    int renders = 0;

private:
    PGRect m_rect;
};

class QuentboardTest : public testing::Test {
protected:
    // Fonts come from the test directory and not from the system, so drawn text does not depend on
    // the machine.
    void SetUp() override { pgtest::UseFontConfig(m_dir.File("cache"), PGRAPHICS_TEST_FONT_DIR, true); }

    // A dashboard with a blue square in the background layer and a red one in the foreground.
    void AddSquares()
    {
        // The layers take the squares over; the two members only watch them. The squares do not
        // overlap: blue covers x 10 to 30 and y 20 to 60, red covers 50 to 80 both ways.
        m_back = new TestSquare(PGRect{10, 20, 20, 40}, PGColor(0, 0, 255, 255));
        m_front = new TestSquare(PGRect{50, 50, 30, 30}, PGColor(255, 0, 0, 255));
        m_board.GetChildAt(0)->AddChild(m_back);
        m_board.GetChildAt(1)->AddChild(m_front);
    }

    // Declared before m_board and so destroyed after it, which keeps the font cache directory in
    // place for as long as the dashboard exists.
    testsupport::TempDir m_dir;
    Quentboard m_board;
    TestSquare *m_back = nullptr;
    TestSquare *m_front = nullptr;
};

TEST_F(QuentboardTest, NewDashboardPaintsGreyWithTwoEmptyLayers)
{
    ASSERT_EQ(m_board.GetChildCount(), 2u);
    EXPECT_EQ(morvextest::Narrow(m_board.GetChildAt(0)->GetDescription()), "Background");
    EXPECT_EQ(morvextest::Narrow(m_board.GetChildAt(1)->GetDescription()), "Foreground");
    pgtest::Canvas canvas(30, 20);
    m_board.Render(canvas.cr(), 30, 20);
    // Opposite corners show that the fill reaches the whole of a canvas that is not square.
    EXPECT_EQ(canvas.At(0, 0), (pgtest::Rgba{128, 128, 128, 255}));
    EXPECT_EQ(canvas.At(29, 19), (pgtest::Rgba{128, 128, 128, 255}));
}

TEST_F(QuentboardTest, HiddenLayersShowTheOpaqueBackgroundWithoutChangingIt)
{
    m_board.SetBackgroundColor(PGColor(10, 200, 30, 40));
    m_board.GetChildAt(0)->SetVisible(false);
    m_board.GetChildAt(1)->SetVisible(false);
    pgtest::Canvas canvas(10, 10);
    m_board.Render(canvas.cr(), 10, 10);
    // The colour is painted with alpha 255 although 40 is stored.
    EXPECT_EQ(canvas.At(5, 5), (pgtest::Rgba{10, 200, 30, 255}));
    EXPECT_EQ(m_board.GetBackgroundColor().m_alpha, 40); // drawing changes no stored state
}

TEST_F(QuentboardTest, TransparentBackgroundLeavesUntouchedPixels)
{
    AddSquares();
    m_board.SetRenderFlags(kQuentRenderTransparent);
    pgtest::Canvas canvas(100, 100);
    // At 100 by 100 pixels and the default zoom one dashboard unit is one pixel, so the squares'
    // coordinates can be probed directly.
    m_board.Render(canvas.cr(), 100, 100);
    EXPECT_EQ(canvas.At(2, 2).a, 0);
    EXPECT_EQ(canvas.At(15, 30), (pgtest::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(canvas.At(60, 60), (pgtest::Rgba{255, 0, 0, 255}));
}

TEST_F(QuentboardTest, ZoomGivesTheViewTransform)
{
    struct Case {
        double zoom;
        double scale;
        double offset;
    } cases[] = {{1, 1, 0}, {0.5, 0.5, 25}, {2, 2, -50}};
    for (const Case &c : cases) {
        Quentboard board;
        board.SetZoomFactor(c.zoom);
        board.UpdateViewTransform(200, 100);
        double sx, sy, ox, oy;
        board.GetViewTransform(sx, sy, ox, oy);
        EXPECT_DOUBLE_EQ(sx, c.scale);
        EXPECT_DOUBLE_EQ(sy, c.scale);
        EXPECT_DOUBLE_EQ(ox, c.offset);
        EXPECT_DOUBLE_EQ(oy, c.offset);
    }
}

TEST_F(QuentboardTest, FitToContentCentresTheOutlinesAndIsTheIdentityWithoutThem)
{
    m_board.GetChildAt(0)->AddChild(new TestSquare(PGRect{10, 20, 20, 40}, PGColor(0, 0, 0, 255)));
    // Zoom 0 stands for fitting the view to the content.
    m_board.SetZoomFactor(0);
    m_board.UpdateViewTransform(100, 100);
    double sx, sy, ox, oy;
    m_board.GetViewTransform(sx, sy, ox, oy);
    // The longer side decides the scale: the outline is 20 by 40, and 100 / 40 = 2.5.
    EXPECT_DOUBLE_EQ(sx, 2.5);
    EXPECT_NEAR(ox, 0.0, 1e-9); // (100 - 50) / 2 - 10 x 2.5
    // The height fills the view, so only the outline's top is taken off: (100 - 100) / 2 - 20 *
    // 2.5 = -50.
    EXPECT_NEAR(oy, -50.0, 1e-9);

    Quentboard empty;
    empty.SetZoomFactor(0);
    empty.UpdateViewTransform(100, 100);
    // With no outline there is no size to divide by, hence scale 1 and no offset.
    empty.GetViewTransform(sx, sy, ox, oy);
    EXPECT_EQ(sx, 1.0);
    EXPECT_EQ(ox, 0.0);
    EXPECT_EQ(oy, 0.0);
}

TEST_F(QuentboardTest, AspectRatioLetterboxesAndBadPartsReadOneToOne)
{
    m_board.SetAspectRatio(true, 2, 1);
    pgtest::Canvas canvas(400, 400);
    // Maps the 100 dashboard units onto 400 pixels first, since ApplyAspectRatio adds its own
    // transform on top of this one. At 2:1 the picture is a band of 400 by 200 pixels, from y 100
    // to 300.
    cairo_scale(canvas.cr(), 4, 4);
    m_board.ApplyAspectRatio(canvas.cr(), 400, 400);
    double x = 0, y = 0;
    cairo_user_to_device(canvas.cr(), &x, &y);
    EXPECT_DOUBLE_EQ(y, 100.0); // moved down by 25 units of 4 pixels
    double x2 = 100, y2 = 100;
    cairo_user_to_device(canvas.cr(), &x2, &y2);
    EXPECT_DOUBLE_EQ(y2, 300.0); // half height
    // The way back from a pixel undoes both steps: x is 200 / 4 = 50, and y is 0 because pixel row
    // 100 is the top of the band.
    const PGPoint p = m_board.PixelToDashboard(200, 100, 0, 0, 400, 400);
    EXPECT_DOUBLE_EQ(p.x, 50.0);
    EXPECT_DOUBLE_EQ(p.y, 0.0);

    // One bad part discards the pair, so the valid 3 is dropped as well. NaN needs a test of its
    // own kind, because it compares false with every number and passes a plain check for zero or
    // less.
    for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        m_board.SetAspectRatio(true, 3, bad);
        EXPECT_EQ(m_board.GetAspectRatioX(), 1.0);
        EXPECT_EQ(m_board.GetAspectRatioY(), 1.0);
    }
}

TEST_F(QuentboardTest, LayerImagesAreReusedUntilSomethingInOrBelowThemChanges)
{
    AddSquares();
    pgtest::Canvas canvas(100, 100);
    m_board.Render(canvas.cr(), 100, 100);
    EXPECT_EQ(m_back->renders, 1);
    EXPECT_EQ(m_front->renders, 1);

    m_board.Render(canvas.cr(), 100, 100); // unchanged: one image paint, no layer drawn
    EXPECT_EQ(m_back->renders, 1);
    EXPECT_EQ(m_front->renders, 1);

    // The call is made on the square, not on its layer, so the change has to travel up to the
    // layer that holds it.
    m_front->Invalidate(true); // the top layer alone is redrawn
    m_board.Render(canvas.cr(), 100, 100);
    EXPECT_EQ(m_back->renders, 1);
    EXPECT_EQ(m_front->renders, 2);

    m_back->Invalidate(true); // the bottom layer and every layer above it
    m_board.Render(canvas.cr(), 100, 100);
    EXPECT_EQ(m_back->renders, 2);
    // The front square itself did not change. It is drawn again because an upper layer's image
    // builds on the layers beneath it.
    EXPECT_EQ(m_front->renders, 3);

    pgtest::Canvas larger(120, 100); // a new size makes every image stale
    m_board.Render(larger.cr(), 120, 100);
    EXPECT_EQ(m_back->renders, 3);

    m_board.SetZoomFactor(0.5); // a zoom change redraws every layer in the new view
    m_board.Render(larger.cr(), 120, 100);
    EXPECT_EQ(m_back->renders, 4);
    m_board.SetZoomFactor(0.5); // the same zoom derives nothing
    m_board.Render(larger.cr(), 120, 100);
    EXPECT_EQ(m_back->renders, 4);
    // The five draws are the first one, its own change, the change below it, the new size and the
    // new zoom.
    EXPECT_EQ(m_front->renders, 5);
}

TEST_F(QuentboardTest, TwoLayersAtZoomsAndAspectMatchTheReferences)
{
    AddSquares();
    auto label = new QuentText;
    label->SetText(u"Layer");
    label->SetPosition(PGPoint{50, 15});
    // A named face from the test fonts keeps the label's pixels the same as in the reference
    // images.
    label->GetFont().SetFaceName(u"Bitstream Vera Sans");
    label->GetFont().SetHeightAndWidth(10, 10);
    m_board.GetChildAt(1)->AddChild(label);
    struct Case {
        const char *name;
        double zoom;
        bool aspect;
    } cases[] = {{"board_zoom_half", 0.5, false}, {"board_zoom_fit", 0, false},
                 {"board_zoom_two", 2, false}, {"board_aspect_two_to_one", 1, true}};
    for (const Case &c : cases) {
        // One dashboard serves all cases, so each must set both the zoom and the ratio, or the
        // settings of the case before would carry over.
        m_board.SetZoomFactor(c.zoom);
        m_board.SetAspectRatio(c.aspect, 2, 1);
        pgtest::Canvas canvas(160, 120);
        m_board.Render(canvas.cr(), 160, 120);
        EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), c.name)) << c.name;
    }
}

TEST_F(QuentboardTest, IdsAreFoundWithoutLetterCaseByTheirFirst99Characters)
{
    auto upper = new QuentText;
    upper->SetObjectId(u"Button");
    auto lower = new QuentText;
    lower->SetObjectId(u"button");
    PString longId;
    for (int i = 0; i < 120; ++i)
        longId.Append(char16_t(u'a' + i % 26));
    auto longer = new QuentText;
    longer->SetObjectId(longId);
    m_board.GetChildAt(0)->AddChild(upper);
    m_board.GetChildAt(1)->AddChild(lower);
    m_board.GetChildAt(1)->AddChild(longer);
    // The ids were set and the objects added one by one, so the table is built once here, before
    // the first lookup.
    m_board.RebuildIdTable();
    PArrayPointer found;
    m_board.FindObjectsById(u"BUTTON", found);
    // Ids need not be unique: "Button" and "button" share one key, and both objects are returned
    // although they sit in different layers.
    EXPECT_EQ(found.GetCount(), 2u);
    // The stored id has 120 characters, yet its first 99 are enough to find it.
    EXPECT_EQ(m_board.FindObjectById(longId.Left(99)), longer);
    EXPECT_EQ(m_board.FindObjectById(u""), nullptr);
    EXPECT_EQ(m_board.FindObjectById(u"nobody"), nullptr);

    Quentboard copy(m_board); // copies rebuild their own table
    EXPECT_NE(copy.FindObjectById(u"button"), nullptr);
    // The copy must find its own clone; a table taken over unchanged would lead to objects that
    // belong to the original.
    EXPECT_NE(copy.FindObjectById(u"button"), upper);
}

const char16_t *BoardText(const char16_t *, int32_t valueType, int32_t, void *context)
{
    // The context itself is the answer, and only for type 1, so a wrong type passed on by the
    // dashboard would read as empty.
    return valueType == 1 ? static_cast<const char16_t *>(context) : u"";
}

// Engine callbacks get no context argument, unlike those set on a dashboard.
double EngineNumber(const char16_t *, int32_t, int32_t)
{
    return 42.0;
}

TEST_F(QuentboardTest, ValueLookupsUseTheDashboardThenTheEngineCallbacks)
{
    // With neither callback set a number reads 0.
    EXPECT_EQ(m_board.GetValueNumber(u"SAE.RPM", 4, 1), 0.0);
    QuentSetCallback(2, reinterpret_cast<void (*)()>(&EngineNumber));
    EXPECT_EQ(m_board.GetValueNumber(u"SAE.RPM", 4, 1), 42.0);
    QuentSetCallback(3, nullptr); // ignored
    EXPECT_EQ(m_board.GetValueNumber(u"SAE.RPM", 4, 1), 42.0);
    // Static because the dashboard is handed the bare pointer as its context. The cast is needed
    // since a context is a pointer to non-const, but BoardText only reads through it.
    static const char16_t name[] = u"Engine Speed";
    m_board.SetCallback(1, reinterpret_cast<void (*)()>(&BoardText), const_cast<char16_t *>(name));
    m_board.SetCallback(7, nullptr, nullptr); // ignored
    EXPECT_EQ(morvextest::Narrow(m_board.GetValueText(u"SAE.RPM", 1, 1)), "Engine Speed");
    EXPECT_EQ(m_board.GetUserNumber(u"x"), 0.0);
    // The engine callback is not part of m_board and would outlive this test, and the first check
    // above relies on none being set.
    QuentSetCallback(2, nullptr);
}

} // namespace
