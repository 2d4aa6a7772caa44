// The needle: its deflection over both range directions and the tester's percent, the turn and
// slide it gives its children (drawn, as hit paths and as its transform), the Clip band, and its
// file form written and read back.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcondition.h"
#include "morvex/model/quentlayer.h"
#include "morvex/live/quentneedle.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/shapes/quenttext.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// Builds a borderless bar from its centre, so its left edge lies half a width before it: centre 20
// and width 4 give 18. The transparent pen leaves only the fill to be seen, and the tests look for
// its 200, 0, 0 on the canvas. The raw pointer goes straight to AddChild; no test deletes it.
QuentRectangle *Bar(PGPoint center, PGSize size)
{
    auto bar = new QuentRectangle;
    bar->SetCenterPoint(center);
    bar->SetSize(size);
    bar->GetBrush().SetColor(PGColor(200, 0, 0, 255));
    bar->GetPen().SetStyle(QuentPen::kStyleTransparent);
    return bar;
}

// The point comes in by value because cairo transforms it in place; the caller's own point stays
// as it was.
PGPoint Through(const cairo_matrix_t &matrix, PGPoint point)
{
    cairo_matrix_transform_point(&matrix, &point.x, &point.y);
    return point;
}

// Extents of a path on a scratch context.
PGRect Extents(cairo_path_t *path)
{
    // One pixel is enough: cairo_path_extents measures the geometry and ignores the surface size
    // and the clip. The path stays the caller's to destroy.
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t *cr = cairo_create(surface);
    cairo_append_path(cr, path);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return PGRect{x1, y1, x2 - x1, y2 - y1};
}

// Deflection is (value - start) / (end - start), so a falling range needs no special case: 25 on
// 100..0 gives -75 / -100 = 0.75. A value is held to 0..1, while a percent is taken as it stands
// and may pass both ends, as 120 gives 1.2. NaN rests at 0 from either source.
TEST(QuentNeedle, DeflectionFollowsTheRangeInBothDirectionsAndThePercent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double start, end, value, percent, deflection;
    } cases[] = {
        {0, 100, 50, -1, 0.5},     {0, 100, -10, -1, 0.0},   {0, 100, 150, -1, 1.0},
        {100, 0, 25, -1, 0.75},    {100, 0, 150, -1, 0.0},   {100, 0, -10, -1, 1.0},
        {0, 100, 10, 50, 0.5},     {0, 100, 10, 120, 1.2},   {0, 100, 10, -20, -0.2},
        {40, 40, 40, -1, 0.0},     // an empty range rests
        {0, 100, nan, -1, 0.0},    {0, 100, 1e308, -1, 1.0}, {0, 100, 10, nan, 0.0},
    };
    for (const Case &c : cases) {
        QuentNeedle needle;
        needle.SetRange(c.start, c.end);
        needle.GetObdiiValue()->SetNumber(c.value, false);
        Quentboard board;
        // A percent of -1 means none is set and the value drives the needle; any other percent
        // overrides the value. Only -1 itself has that meaning, since -20 deflects to -0.2.
        needle.SetTestValue(board, c.percent);
        EXPECT_DOUBLE_EQ(needle.GetDeflection(), c.deflection) << c.start << ".." << c.end << " " << c.value
                                                               << " " << c.percent;
    }
}

// Value types 0 and 9 have no label and update as numbers: the needle follows them.
TEST(QuentNeedle, UnlabelledValueTypesMoveTheNeedleWithTheNumber)
{
    for (const int32_t code : {0, 9, int32_t(QuentObdiiValue::kValueNumber)}) {
        QuentNeedle needle;
        needle.SetRange(0, 200);
        needle.GetObdiiValue()->SetValueType(code);
        EXPECT_TRUE(needle.GetObdiiValue()->SetNumber(50, false)) << code;
        EXPECT_DOUBLE_EQ(needle.GetDeflection(), 0.25) << code;
    }
}

// The range is centred on zero so that the outcomes differ: zero gives (0 + 50) / 100 = 0.5,
// whereas reading the text as 75 would end at the stop, 1, and a resting needle would show 0.
TEST(QuentNeedle, AStringValueDrivesTheNeedleWithZero)
{
    QuentNeedle needle;
    needle.SetRange(-50, 50);
    needle.GetObdiiValue()->SetValueType(QuentObdiiValue::kValueString);
    needle.GetObdiiValue()->SetString(u"75");
    EXPECT_DOUBLE_EQ(needle.GetDeflection(), 0.5);
}

// Invalidate(false) clears the flag, so each IsInvalid shows what the SetTestValue just before it
// did. Only a change of percent marks the needle for drawing, and going back to -1 counts as a
// change.
TEST(QuentNeedle, TheSamePercentTwiceInvalidatesOnce)
{
    Quentboard board;
    QuentNeedle needle;
    needle.Invalidate(false);
    needle.SetTestValue(board, 30);
    EXPECT_TRUE(needle.IsInvalid());
    needle.Invalidate(false);
    needle.SetTestValue(board, 30);
    EXPECT_FALSE(needle.IsInvalid());
    needle.SetTestValue(board, -1);
    EXPECT_TRUE(needle.IsInvalid());
}

// With false, GetTransform gives the needle's own movement alone; with true it includes the
// parents'. The figures rest on the defaults: range 0..100, centre (50, 50), sweep 270 and a level
// line from x 20 to x 80. Half deflection is thus 135 degrees, or a slide of 0.5 * 60 = 30.
TEST(QuentNeedle, TransformTurnsOrSlidesTheChildren)
{
    QuentNeedle circular;
    circular.GetObdiiValue()->SetNumber(50, false);
    cairo_matrix_t matrix;
    circular.GetTransform(&matrix, false);
    // 135 degrees clockwise about (50, 50): the point right of the centre ends lower left.
    const PGPoint turned = Through(matrix, PGPoint{60, 50});
    EXPECT_NEAR(turned.x, 50 - 10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(turned.y, 50 + 10 * std::sqrt(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(circular.GetAngle(), 135.0);

    QuentNeedle offset;
    offset.SetNeedleType(QuentNeedle::kLinear);
    offset.GetObdiiValue()->SetNumber(50, false);
    offset.GetTransform(&matrix, false);
    const PGPoint slid = Through(matrix, PGPoint{20, 40});
    EXPECT_DOUBLE_EQ(slid.x, 50.0);
    EXPECT_DOUBLE_EQ(slid.y, 40.0);

    // In Clip mode the children stay where they are and the value moves the edge of the visible
    // band instead, so the transform leaves x at 20.
    QuentNeedle clip(offset);
    clip.SetLinearType(QuentNeedle::kLinearClip);
    clip.GetTransform(&matrix, false);
    EXPECT_DOUBLE_EQ(Through(matrix, PGPoint{20, 40}).x, 20.0);

    // With parents: a needle inside a needle adds both turns.
    auto outer = new QuentNeedle;
    // Both needles are on the heap because AddChild takes them into the board's tree. A third of
    // the 270 sweep is 90 degrees, and two such turns about the same centre carry (60, 50) to (40,
    // 50).
    auto inner = new QuentNeedle;
    Quentboard board;
    outer->SetTestValue(board, 100.0 / 3); // 90 degrees
    inner->SetTestValue(board, 100.0 / 3);
    outer->AddChild(inner);
    board.GetFirstChild()->AddChild(outer);
    inner->GetTransform(&matrix, true);
    const PGPoint twice = Through(matrix, PGPoint{60, 50});
    EXPECT_NEAR(twice.x, 40.0, 1e-9);
    EXPECT_NEAR(twice.y, 50.0, 1e-9);
}

// GetHitPath hands over a new path on each call, which the caller must free with
// cairo_path_destroy. Callers may read num_data without a null check even for a needle that has no
// children.
TEST(QuentNeedle, HitPathsFollowTheChildrenExceptInClipMode)
{
    pgtest::Canvas canvas(100, 100);
    QuentRenderInfo info(canvas.cr(), 100, 100);
    QuentNeedle empty;
    cairo_path_t *none = empty.GetHitPath(info);
    ASSERT_NE(none, nullptr) << "a needle without children has an empty path, not none";
    EXPECT_EQ(none->num_data, 0);
    cairo_path_destroy(none);

    // At full deflection the bar slides by the whole line, 80 - 20 = 60, so its left edge goes
    // from 18 to 78 and its width stays 4.
    QuentNeedle needle;
    needle.SetNeedleType(QuentNeedle::kLinear);
    needle.AddChild(Bar(PGPoint{20, 40}, PGSize{4, 10}));
    needle.GetObdiiValue()->SetNumber(100, false);
    cairo_path_t *slid = needle.GetHitPath(info);
    PGRect box = Extents(slid);
    cairo_path_destroy(slid);
    EXPECT_NEAR(box.x, 78, 1e-9);
    EXPECT_NEAR(box.width, 4, 1e-9);

    // The value is still 100 here, yet the path is back at 18: a Clip needle is hit where its
    // children were placed.
    needle.SetLinearType(QuentNeedle::kLinearClip);
    cairo_path_t *own = needle.GetHitPath(info);
    box = Extents(own);
    cairo_path_destroy(own);
    EXPECT_NEAR(box.x, 18, 1e-9);
}

// CanAcceptChild only asks and adopts nothing, which is why objects on the stack can be passed. A
// needle may hold another needle, the nesting that the transform test relies on.
TEST(QuentNeedle, TakesEveryChildButDashboardsLayersAndStateItems)
{
    QuentNeedle needle;
    Quentboard board;
    QuentLayer layer;
    QuentStateItem item;
    QuentNeedle other;
    QuentText text;
    QuentCondition condition;
    EXPECT_FALSE(needle.CanAcceptChild(&board));
    EXPECT_FALSE(needle.CanAcceptChild(&layer));
    EXPECT_FALSE(needle.CanAcceptChild(&item));
    EXPECT_TRUE(needle.CanAcceptChild(&other));
    EXPECT_TRUE(needle.CanAcceptChild(&text));
    EXPECT_TRUE(needle.CanAcceptChild(&condition));
}

// cairo_matrix_scale puts the scale before the translation already in the matrix, so x becomes 2x
// + 10 and y becomes y + 100: the centre (10, 20) lands on (30, 120). Sweep and range are not
// positions and keep their defaults, 270 and 100.
TEST(QuentNeedle, ApplyTransformMovesEveryPointAndKeepsRangeAndSweep)
{
    QuentNeedle needle;
    needle.SetCenterPoint(PGPoint{10, 20});
    needle.SetLinearPoints(PGPoint{1, 2}, PGPoint{3, 4});
    needle.SetLinearClipPoint(PGPoint{5, 6});
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, 10, 100);
    cairo_matrix_scale(&matrix, 2, 1);
    needle.ApplyTransform(&matrix, 2, 1);
    EXPECT_DOUBLE_EQ(needle.GetCenterPoint().x, 30);
    EXPECT_DOUBLE_EQ(needle.GetCenterPoint().y, 120);
    EXPECT_DOUBLE_EQ(needle.GetLinearStartPoint().x, 12);
    EXPECT_DOUBLE_EQ(needle.GetLinearEndPoint().y, 104);
    EXPECT_DOUBLE_EQ(needle.GetLinearClipPoint().x, 20);
    EXPECT_DOUBLE_EQ(needle.GetSweep(), 270);
    EXPECT_DOUBLE_EQ(needle.GetRangeEnd(), 100);
}

// GoogleTest builds a new fixture for each test, so each has its own TempDir, which lives until
// the test body has ended.
class QuentNeedleFileTest : public testing::Test {
protected:
    std::string File(const char *name) const { return m_dir.File(name); }
    testsupport::TempDir m_dir;
};

// The needle type decides which group of geometry is written. Each half therefore also sets the
// other group's points to odd values and expects the defaults after reading: start x 20 for the
// circular needle, centre x 50 for the linear one.
TEST_F(QuentNeedleFileTest, EachTypeWritesItsOwnGroupAndReadsBackFieldByField)
{
    Quentboard scratch;
    QuentNeedle circular;
    circular.SetObjectId(u"dial");
    circular.SetRange(500, 8000);
    circular.SetCenterPoint(PGPoint{45.5, 55.25});
    circular.SetSweep(-240);
    circular.SetLinearPoints(PGPoint{1, 1}, PGPoint{2, 2}); // not written for a circular needle
    circular.GetObdiiValue()->SetPid(u"SAE.VSS");
    circular.SetTestValue(scratch, 75);
    circular.AddChild(Bar(PGPoint{50, 30}, PGSize{2, 40}));
    auto board = morvextest::RoundTrip(circular, File("circular.mvx"));
    ASSERT_TRUE(board);
    // The cast itself checks nothing, so the type code is asserted before any getter that only a
    // needle has.
    auto read = static_cast<QuentNeedle *>(morvextest::FirstObject(*board));
    ASSERT_EQ(read->GetTypeCode(), 303);
    EXPECT_EQ(read->GetNeedleType(), 0);
    EXPECT_DOUBLE_EQ(read->GetRangeStart(), 500);
    EXPECT_DOUBLE_EQ(read->GetRangeEnd(), 8000);
    EXPECT_DOUBLE_EQ(read->GetCenterPoint().x, 45.5);
    EXPECT_DOUBLE_EQ(read->GetCenterPoint().y, 55.25);
    EXPECT_DOUBLE_EQ(read->GetSweep(), -240);
    EXPECT_DOUBLE_EQ(read->GetLinearStartPoint().x, 20) << "the linear group keeps its defaults";
    EXPECT_EQ(morvextest::Narrow(read->GetObdiiValue()->GetPid()), "SAE.VSS");
    EXPECT_DOUBLE_EQ(read->GetTestValue(), -1) << "the percent is never stored";
    EXPECT_EQ(read->GetChildCount(), 1u);

    QuentNeedle linear;
    linear.SetNeedleType(QuentNeedle::kLinear);
    linear.SetLinearType(QuentNeedle::kLinearClip);
    linear.SetRange(10, -10);
    linear.SetLinearPoints(PGPoint{5, 6}, PGPoint{7, 8});
    linear.SetLinearClipPoint(PGPoint{9, 10});
    linear.SetCenterPoint(PGPoint{1, 1});
    // Assigning the new board deletes the first one, and read pointed into it; it must be fetched
    // again before use.
    board = morvextest::RoundTrip(linear, File("linear.mvx"));
    ASSERT_TRUE(board);
    read = static_cast<QuentNeedle *>(morvextest::FirstObject(*board));
    EXPECT_EQ(read->GetNeedleType(), 1);
    EXPECT_EQ(read->GetLinearType(), 2);
    EXPECT_DOUBLE_EQ(read->GetRangeStart(), 10);
    // A falling range comes back in the order it was set; neither writing nor reading sorts the
    // two ends.
    EXPECT_DOUBLE_EQ(read->GetRangeEnd(), -10);
    EXPECT_DOUBLE_EQ(read->GetLinearStartPoint().y, 6);
    EXPECT_DOUBLE_EQ(read->GetLinearEndPoint().x, 7);
    EXPECT_DOUBLE_EQ(read->GetLinearClipPoint().y, 10);
    EXPECT_DOUBLE_EQ(read->GetCenterPoint().x, 50);

    // Offset writes no clip point.
    TiXmlElement properties("quent_object_properties");
    linear.SetLinearType(QuentNeedle::kLinearOffset);
    linear.WriteXml(&properties);
    const std::string text = morvextest::ToText(&properties);
    EXPECT_EQ(text.find("linear_clip_point"), std::string::npos);
    EXPECT_EQ(text.find("circular_"), std::string::npos);
    EXPECT_NE(text.find("needle_obdii_value"), std::string::npos);
}

// ReadFixture can leave out elements that WriteXml would have written. Within the group that the
// needle type selects, a missing element reads 0; the other group is not read at all and keeps its
// constructor values, here end x 80 and linear type 1.
TEST_F(QuentNeedleFileTest, AHandWrittenCircularNeedleReadsMissingElementsAsZero)
{
    auto board = morvextest::ReadFixture(303,
                                         "<visible>yes</visible><needle_type>0</needle_type>"
                                         "<circular_center_point><x>40</x><y>60</y></circular_center_point>"
                                         "<circular_range_end>200</circular_range_end>",
                                         File("hand.mvx"));
    ASSERT_TRUE(board);
    auto read = static_cast<QuentNeedle *>(morvextest::FirstObject(*board));
    ASSERT_NE(read, nullptr);
    EXPECT_DOUBLE_EQ(read->GetCenterPoint().y, 60);
    EXPECT_DOUBLE_EQ(read->GetSweep(), 0) << "missing reads 0, not the default 270";
    EXPECT_DOUBLE_EQ(read->GetRangeStart(), 0);
    EXPECT_DOUBLE_EQ(read->GetRangeEnd(), 200);
    EXPECT_DOUBLE_EQ(read->GetLinearEndPoint().x, 80);
    EXPECT_EQ(read->GetLinearType(), 1);

    // Only the type is given, so both range ends read 0, and an empty range has to rest instead of
    // dividing by zero.
    board = morvextest::ReadFixture(303, "<needle_type>1</needle_type>", File("bare.mvx"));
    ASSERT_TRUE(board);
    read = static_cast<QuentNeedle *>(morvextest::FirstObject(*board));
    EXPECT_EQ(read->GetLinearType(), 0) << "a missing linear type reads 0 and behaves as Offset";
    EXPECT_DOUBLE_EQ(read->GetLinearEndPoint().x, 0);
    EXPECT_DOUBLE_EQ(read->GetLinearClipPoint().x, 50) << "no clip point read for Offset";
    EXPECT_DOUBLE_EQ(read->GetDeflection(), 0) << "an empty range from the file rests";
}

// Clone returns an object that the caller owns. Sweep and children are copied, but the percent
// goes back to -1. RoundTrip clones as well, so the needle it writes has no percent either.
TEST(QuentNeedle, ACopyStartsWithoutAPercent)
{
    Quentboard board;
    QuentNeedle needle;
    needle.SetSweep(90);
    needle.SetTestValue(board, 40);
    needle.AddChild(Bar(PGPoint{1, 1}, PGSize{1, 1}));
    std::unique_ptr<QuentObject> copy(needle.Clone());
    auto &clone = static_cast<QuentNeedle &>(*copy);
    EXPECT_DOUBLE_EQ(clone.GetTestValue(), -1);
    EXPECT_DOUBLE_EQ(clone.GetSweep(), 90);
    EXPECT_EQ(clone.GetChildCount(), 1u);
}

class QuentNeedleDrawingTest : public testing::Test {
protected:
    // Objects are placed in a space of 100 by 100, which the scale stretches over the canvas. The
    // fill wipes the previous picture, and save and restore keep the scale from piling up when one
    // test draws several times on the same canvas.
    void Draw(QuentObject &object, pgtest::Canvas &canvas)
    {
        canvas.Fill(1, 1, 1);
        cairo_save(canvas.cr());
        cairo_scale(canvas.cr(), canvas.width() / 100.0, canvas.height() / 100.0);
        object.Render(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
        cairo_restore(canvas.cr());
    }
};

// The bar spans x 50 to 90, starting at the centre, so half of the 270 sweep turns it 135 degrees
// clockwise to point to the lower left. Rendering also clears the invalid flag.
TEST_F(QuentNeedleDrawingTest, CircularNeedleAtHalfTurnsItsPointer)
{
    QuentNeedle needle;
    needle.AddChild(Bar(PGPoint{70, 50}, PGSize{40, 4}));
    needle.GetObdiiValue()->SetNumber(50, false);
    pgtest::Canvas canvas(100, 100);
    Draw(needle, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "needle_circular_half"));
    EXPECT_FALSE(needle.IsInvalid());
}

// The bar covers x 20 to 80, so what shows is decided by the band alone. With the clip point at
// 20, percent 0 leaves no band and x 25 stays white, 50 opens it to x 50, and 100 opens it to x
// 80, which takes in the pixel at 78.
TEST_F(QuentNeedleDrawingTest, ClipShowsOnlyTheBandFromTheClipPointToTheValue)
{
    QuentNeedle needle;
    needle.SetNeedleType(QuentNeedle::kLinear);
    needle.SetLinearType(QuentNeedle::kLinearClip);
    needle.SetLinearClipPoint(PGPoint{20, 40});
    needle.AddChild(Bar(PGPoint{50, 40}, PGSize{60, 10}));
    pgtest::Canvas canvas(100, 100);
    Quentboard board;
    needle.SetTestValue(board, 0);
    Draw(needle, canvas);
    EXPECT_EQ(canvas.At(25, 40), (pgtest::Rgba{255, 255, 255, 255})) << "clip point on the start: nothing";
    needle.SetTestValue(board, 50);
    Draw(needle, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "needle_clip_half"));
    needle.SetTestValue(board, 100);
    Draw(needle, canvas);
    EXPECT_EQ(canvas.At(78, 40), (pgtest::Rgba{200, 0, 0, 255}));
}

} // namespace
