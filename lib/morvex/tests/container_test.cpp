// Containers and layers: placement, clip and outline drawn on real cairo image surfaces against
// the reference PNGs, the normalize step on matrices, layer invalidation, caches with a
// transparent background, and the container's file element with parts left out.
#include <cmath>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/string.h>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/quentengine.h"
#include "morvex/model/quentlayer.h"
#include "morvex/model/quentobdiivalue.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/core/quenttypecodes.h"
#include "morvextest.h"

namespace {

// A filled axis-aligned square, the simplest object with a drawing and an outline; its corner
// follows ApplyTransform as a point.
class Square : public QuentObject {
public:
    Square(double x, double y, double size, PGColor color) : m_x(x), m_y(y), m_size(size)
    {
        GetBrush().SetColor(color);
    }
    int32_t GetTypeCode() const override { return 100; }
    void Render(const QuentRenderInfo &info) override
    {
        // Counts the draws, so a test can tell a child that was really drawn from one that was
        // skipped or came out of a layer's cache.
        ++renders;
        cairo_t *cr = info.GetContext();
        cairo_new_path(cr);
        cairo_rectangle(cr, m_x, m_y, m_size, m_size);
        GetBrush().Fill(info);
        // The brush keeps the path after filling, so without this the square's outline would still
        // be there when the next object draws.
        cairo_new_path(cr);
        QuentObject::Render(info);
    }
    // Returns a copy in user units that belongs to the caller, who frees it with
    // cairo_path_destroy. The context's path is emptied before and after, so that nothing else
    // gets into the copy and nothing stays behind.
    cairo_path_t *GetHitPath(const QuentRenderInfo &info) override
    {
        cairo_t *cr = info.GetContext();
        cairo_new_path(cr);
        cairo_rectangle(cr, m_x, m_y, m_size, m_size);
        cairo_path_t *path = cairo_copy_path(cr);
        cairo_new_path(cr);
        return path;
    }
    // Only the corner follows the matrix and the size stays as it was, so tests can compare one
    // point exactly. The base class still gets the call for whatever it has to transform itself.
    void ApplyTransform(const cairo_matrix_t *matrix, double sx, double sy) override
    {
        cairo_matrix_transform_point(matrix, &m_x, &m_y);
        QuentObject::ApplyTransform(matrix, sx, sy);
    }
    PGPoint Corner() const { return PGPoint{m_x, m_y}; }
    int renders = 0;

private:
    double m_x, m_y, m_size;
};

// Draws on white with 100 by 100 user units stretched over the whole canvas, whatever its pixel
// size. The status is read last, so an error from any step of the drawing is caught.
void Draw(QuentObject &object, pgtest::Canvas &canvas)
{
    canvas.Fill(1, 1, 1);
    cairo_save(canvas.cr());
    cairo_scale(canvas.cr(), canvas.width() / 100.0, canvas.height() / 100.0);
    object.Render(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
    cairo_restore(canvas.cr());
    // An assert in a helper ends the helper only; the calling test carries on with its own checks.
    ASSERT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
}

TEST(Container, DrawingMatchesTheReferences)
{
    struct Case {
        const char *name;
        double angle;
        double offset;
        double scale;
        bool clip;
        bool clipVisible;
    } cases[] = {
        {"container_rotated_30", 30, 0, 1, false, true},
        {"container_moved_scaled", 0, 10, 0.5, false, true},
        {"container_clip_first_child", 0, 0, 1, true, true},
        {"container_clip_hidden_first_child", 15, 0, 1, true, false},
    };
    for (const Case &c : cases) {
        QuentContainer container;
        // The first child covers 30 to 70 in both directions. It is an ordinary blue square while
        // clipping is off and becomes the clip shape for the other two children once it is on.
        auto *clip = new Square(30, 30, 40, PGColor(0, 0, 255, 255));
        // Hiding the first child is meant for the last case, where a reference of its own fixes
        // how a hidden clip shape acts.
        clip->SetVisible(c.clipVisible);
        container.AddChild(clip);
        container.AddChild(new Square(10, 10, 50, PGColor(200, 0, 0, 255)));
        container.AddChild(new Square(50, 50, 30, PGColor(0, 160, 0, 255)));
        container.SetRotationAngle(c.angle);
        container.SetOffset(c.offset, c.offset);
        container.SetScale(c.scale, c.scale);
        container.SetClippingEnabled(c.clip);
        pgtest::Canvas canvas(100, 100);
        Draw(container, canvas);
        EXPECT_FALSE(container.IsInvalid());
        // With the clip on, the first child is never drawn, shown or not.
        EXPECT_EQ(clip->renders, c.clip ? 0 : 1) << c.name;
        EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), c.name)) << c.name;
    }
}

TEST(Container, FastPathLeavesTheContextAloneAndARotationPointDoesNotLeaveIt)
{
    QuentContainer container;
    // A rotation point means nothing without an angle, so setting it alone must not count as a
    // placement. All else is at its default.
    container.SetRotationPoint(PGPoint{10, 90});
    // A child that leaves its mark on the context shows whether the container saved it.
    class Marker : public QuentObject {
    public:
        void Render(const QuentRenderInfo &info) override
        {
            cairo_translate(info.GetContext(), 5, 0);
            QuentObject::Render(info);
        }
    };
    container.AddChild(new Marker);
    pgtest::Canvas canvas(10, 10);
    QuentRenderInfo info(canvas.cr(), 10, 10);
    // Keeps the test's own canvas state apart, so whatever the render leaves on the context is
    // undone after it has been read.
    cairo_save(canvas.cr());
    container.Render(info);
    double x = 0, y = 0;
    // Turning the user origin into device units shows the translation left on the context. This
    // has to happen before the restore below, which would wipe it out; a leaked move by the marker
    // would read as 5.
    cairo_user_to_device(canvas.cr(), &x, &y);
    cairo_restore(canvas.cr());
    EXPECT_EQ(x, 0.0); // the child's own save and restore, not the container's
    EXPECT_FALSE(container.IsInvalid());
}

TEST(Container, OutlineIsTheChildrenPlacedAndEmptyWithoutVisibleChildren)
{
    QuentContainer container;
    pgtest::Canvas canvas(10, 10);
    QuentRenderInfo info(canvas.cr(), 10, 10);
    cairo_path_t *empty = container.GetHitPath(info);
    // No outline is told by a path with no elements, never by null here, and such a path has to be
    // destroyed like any other.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->num_data, 0);
    cairo_path_destroy(empty);
    auto *square = new Square(0, 0, 10, PGColor(0, 0, 0, 255));
    container.AddChild(square);
    container.SetOffset(20, 30);
    cairo_path_t *moved = container.GetHitPath(info);
    // Element 0 is the header of the first path segment and its point is element 1, so more than
    // one element must exist before that is read.
    ASSERT_GT(moved->num_data, 1);
    // The square's corner is at (0, 0), so its first point in the container's outline is the
    // offset itself, (20, 30).
    EXPECT_EQ(moved->data[1].point.x, 20.0);
    EXPECT_EQ(moved->data[1].point.y, 30.0);
    cairo_path_destroy(moved);
    square->SetVisible(false);
    cairo_path_t *hidden = container.GetHitPath(info);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->num_data, 0);
    cairo_path_destroy(hidden);
}

TEST(Container, NormalizeTurnsChildPointsAndResetsThePlacement)
{
    QuentContainer container;
    auto *square = new Square(60, 50, 5, PGColor(0, 0, 0, 255));
    container.AddChild(square);
    container.SetRotationAngle(90);
    container.SetClippingEnabled(true);
    // Passes the container's placement down to the children and then resets it. The quarter turn
    // is about the default point (50, 50): the corner lies (10, 0) from it, which turns into (0,
    // 10) and gives (50, 60).
    container.NormalizeChildren();
    EXPECT_NEAR(square->Corner().x, 50, 1e-9);
    EXPECT_NEAR(square->Corner().y, 60, 1e-9);
    EXPECT_EQ(container.GetRotationAngle(), 0.0);
    EXPECT_EQ(container.GetRotationPoint().x, 50.0);
    EXPECT_EQ(container.GetScaleX(), 1.0);
    EXPECT_EQ(container.GetOffsetX(), 0.0);
    // Clipping is no part of the placement, so it outlives the reset, while the changed container
    // is marked for a redraw.
    EXPECT_TRUE(container.IsClippingEnabled());
    EXPECT_TRUE(container.IsInvalid());
}

// Turns and even scales can trade places with the inner turn, so the outer placement can go into
// the points while the inner angle stays. An uneven scale cannot, which is why the case with
// scales 2 and 1 has an inner angle of 0.
TEST(Container, AFoldedContainerKeepsItsPicture)
{
    struct Case {
        double outerAngle, outerScaleX, outerScaleY, outerOffset;
        double innerAngle, innerScale;
        bool kept; // a uniform fold keeps the picture exactly
    } cases[] = {
        {90, 1, 1, 0, 30, 1, true},
        {45, 2, 2, 7, -20, 0.5, true},
        {0, 1, 1, 12, 60, 1, true},
        {0, 2, 1, 0, 0, 1, true}, // no inner turn: scaling the offset is exact
    };
    for (const Case &c : cases) {
        QuentContainer outer;
        auto *inner = new QuentContainer;
        auto *square = new Square(70, 20, 5, PGColor(0, 0, 0, 255));
        inner->AddChild(square);
        outer.AddChild(inner);
        outer.SetRotationAngle(c.outerAngle);
        outer.SetScale(c.outerScaleX, c.outerScaleY);
        outer.SetOffset(c.outerOffset, -c.outerOffset);
        inner->SetRotationAngle(c.innerAngle);
        inner->SetRotationPoint(PGPoint{30, 40});
        inner->SetScale(c.innerScale, c.innerScale);
        cairo_matrix_t before;
        // With true the matrix has to take in the outer container as well. Otherwise the point
        // before the fold would lack the outer placement and could not match the point after it.
        inner->GetTransform(&before, true);
        double bx = square->Corner().x, by = square->Corner().y;
        cairo_matrix_transform_point(&before, &bx, &by);
        outer.NormalizeChildren();
        cairo_matrix_t after;
        inner->GetTransform(&after, true);
        // The corner is read again, since the fold may have moved the square as well as changed
        // the inner container's matrix. Only corner and matrix together give the place on the
        // picture.
        double ax = square->Corner().x, ay = square->Corner().y;
        cairo_matrix_transform_point(&after, &ax, &ay);
        EXPECT_NEAR(ax, bx, 1e-9) << c.outerAngle << " " << c.innerAngle;
        EXPECT_NEAR(ay, by, 1e-9) << c.outerAngle << " " << c.innerAngle;
        // Even an outer turn of 90 degrees leaves the inner angle at 30; the turn reaches the
        // picture through moved points and is not added to the angle.
        EXPECT_EQ(inner->GetRotationAngle(), c.innerAngle);
    }
}

TEST(Container, FileElementWithPartsLeftOut)
{
    QuentContainer written;
    // None of these is a default, and the values are ones a double holds exactly, so the numbers
    // read back can be compared without a tolerance.
    written.SetOffset(1.5, -2);
    written.SetRotationAngle(30);
    written.SetRotationPoint(PGPoint{20, 80});
    written.SetScale(2, 0.5);
    written.SetClippingEnabled(true);
    TiXmlElement properties("quent_object_properties");
    written.WriteXml(&properties);
    auto xml = morvextest::Reparse(&properties);
    QuentContainer read;
    read.ReadXml(*xml, xml->GetRootElement());
    EXPECT_EQ(read.GetOffsetX(), 1.5);
    EXPECT_EQ(read.GetOffsetY(), -2.0);
    EXPECT_EQ(read.GetRotationAngle(), 30.0);
    EXPECT_EQ(read.GetRotationPoint().y, 80.0);
    EXPECT_EQ(read.GetScaleY(), 0.5);
    EXPECT_TRUE(read.IsClippingEnabled());

    TiXmlDocument bare;
    bare.Parse("<quent_object_properties><visible>yes</visible><offset_x>3</offset_x>"
               "<enable_clipping>Yes</enable_clipping></quent_object_properties>");
    auto bareXml = morvextest::Reparse(bare.RootElement());
    // Read into the same object on purpose: its scale, rotation point and clipping still hold the
    // values of the first file, so a missing element has to overwrite them with 0 or false.
    read.ReadXml(*bareXml, bareXml->GetRootElement());
    EXPECT_EQ(read.GetOffsetX(), 3.0);
    EXPECT_EQ(read.GetScaleX(), 0.0);
    EXPECT_EQ(read.GetScaleY(), 0.0);
    EXPECT_EQ(read.GetRotationPoint().x, 0.0);
    // The element is there but says "Yes" with a capital, and only the lower-case spelling counts
    // as true.
    EXPECT_FALSE(read.IsClippingEnabled());
    // Scales of 0 collapse the children; drawing stays sound.
    read.AddChild(new Square(10, 10, 50, PGColor(200, 0, 0, 255)));
    pgtest::Canvas canvas(20, 20);
    // cairo puts a context in error when it is given a scale of 0, and Draw asserts a good status,
    // so the container has to handle such a scale before it gets there.
    Draw(read, canvas);
}

TEST(Layer, InvalidatingALayerMarksTheLayersAbove)
{
    Quentboard board;
    auto *third = new QuentLayer;
    board.AddChild(third);
    // A new board already has two layers, so the one added here is the third and lies on top.
    QuentObject *first = board.GetFirstChild();
    QuentObject *second = first->GetNextSibling();
    // Clears the marks that building the board may have left. The cast gives all list entries one
    // type, without which the list could not be deduced.
    for (QuentObject *layer : {first, second, static_cast<QuentObject *>(third)})
        layer->Invalidate(false);
    // The top layer goes first: nothing lies above it, so the two below have to stay clean.
    // Starting at the bottom would mark all three and leave nothing to tell apart.
    third->Invalidate(true);
    EXPECT_FALSE(first->IsInvalid());
    EXPECT_FALSE(second->IsInvalid());
    first->Invalidate(true);
    EXPECT_TRUE(second->IsInvalid());
    EXPECT_TRUE(third->IsInvalid());
}

TEST(Layer, CachesRedrawFromTheFirstInvalidLayerAndKeepAlphaOnlyWhenTransparent)
{
    for (const bool transparent : {false, true}) {
        Quentboard board;
        board.SetRenderFlags(transparent ? kQuentRenderTransparent : 0);
        board.SetBackgroundColor(PGColor(30, 30, 30, 10));
        auto *background = static_cast<QuentLayer *>(board.GetFirstChild());
        auto *foreground = static_cast<QuentLayer *>(background->GetNextSibling());
        auto *back = new Square(0, 0, 50, PGColor(0, 0, 255, 255));
        // Half transparent and partly over the blue square, so the picture shows how the
        // foreground's cache is blended with what lies below it.
        auto *front = new Square(40, 40, 30, PGColor(255, 0, 0, 128));
        background->AddChild(back);
        auto *turned = new QuentContainer;
        turned->SetRotationAngle(30);
        turned->AddChild(front);
        foreground->AddChild(turned);
        pgtest::Canvas canvas(100, 100);
        board.Render(canvas.cr(), 100, 100);
        // The mark has to climb from the square through the turned container to the foreground
        // layer. The second render then rebuilds that layer alone and takes the background from
        // its cache, hence 1 draw of the back square and 2 of the front.
        front->Invalidate(true);
        board.Render(canvas.cr(), 100, 100);
        EXPECT_EQ(back->renders, 1);
        EXPECT_EQ(front->renders, 2);
        EXPECT_EQ(background->GetCache().GetUpdateCount(), 1u);
        EXPECT_EQ(foreground->GetCache().GetUpdateCount(), 2u);
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
        const char *name = transparent ? "layers_transparent_flag_2" : "layers_opaque_background";
        EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), name)) << name;
        // A new size rebuilds every visible layer.
        pgtest::Canvas larger(120, 100);
        // Only the width changes, from 100 to 120, and no object is marked. Both caches are
        // rebuilt all the same, because their content belongs to the old size.
        board.Render(larger.cr(), 120, 100);
        EXPECT_EQ(background->GetCache().GetUpdateCount(), 2u);
        EXPECT_EQ(foreground->GetCache().GetUpdateCount(), 3u);
    }
}

} // namespace

namespace {

TEST(Layer, TurnedForegroundFromAFileRedrawsAloneOnEachChange)
{
    // The board belongs to the caller from here on and is given back with QuentDestroyDashboard at
    // the end.
    Quentboard *board = QuentLoadDashboardFile(PString(wxString::FromUTF8(MORVEX_TEST_DATA_DIR "/turned.mvx")));
    ASSERT_NE(board, nullptr);
    auto *rpm = QuentFindObject(board, u"rpm");
    ASSERT_NE(rpm, nullptr);
    ASSERT_NE(rpm->GetParent(), nullptr);
    EXPECT_EQ(rpm->GetParent()->GetTypeCode(), kQuentTypeContainer);
    // Both references point into layers of the board, so they are valid only until it is
    // destroyed; the last count is read before that.
    auto &bottom = static_cast<QuentLayer *>(board->GetChildAt(0))->GetCache();
    auto &top = static_cast<QuentLayer *>(board->GetChildAt(1))->GetCache();
    pgtest::Canvas canvas(160, 100);
    for (int i = 1; i <= 3; ++i) {
        rpm->GetObdiiValue()->SetNumber(1000.0 * i, false);
        // The gauge sits inside a container, so this mark has to pass through that parent to reach
        // the layer whose cache is rebuilt.
        rpm->Invalidate(true);
        QuentRenderObject(board, canvas.cr(), 160, 100);
        EXPECT_FALSE(rpm->IsInvalid()) << i;
        // One rebuild per pass: the count is 1 after the first render, 2 after the second and 3
        // after the third.
        EXPECT_EQ(top.GetUpdateCount(), unsigned(i));
    }
    // The lower layer is drawn on the first pass only, since nothing in it changes and the canvas
    // size stays the same.
    EXPECT_EQ(bottom.GetUpdateCount(), 1u);
    QuentDestroyDashboard(board);
}

} // namespace
