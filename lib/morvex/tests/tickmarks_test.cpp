// Tick marks: where each tick and label goes round the arc and along the line, the templates
// (only the first line and text child, hidden ones hide all), counts at their edges, formats
// from files drawn literally, transforms, drawings and the file form written and read back.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/shapes/quentline.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/live/quenttickmarks.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

// Pi is cut to eight decimals, and the 1e-9 tolerances make that matter: at 135 degrees and radius
// 20, full pi would move x by about 4e-8 and the arc checks would fail. Keep it equal to the value
// GetTicks works with.
constexpr double kTickRadians = 3.14159265 / 180.0;

// The templates the editor gives a new tick marks object.
void AddTemplates(QuentTickMarks &ticks, const char16_t *format = u"%.0f")
{
    // The line has to be child 0 and the text child 1, since the format test fetches them by
    // position.
    auto line = new QuentLine;
    PArrayFloat64 widths;
    widths.Add(0.8);
    line->SetWidths(widths);
    ticks.AddChild(line);
    auto text = new QuentText;
    text->SetText(format);
    text->GetFont().SetFaceName(u"Bitstream Vera Sans");
    text->GetFont().SetHeightAndWidth(4, 4);
    ticks.AddChild(text);
}

// Measures a path in a throwaway context. One pixel is enough, as cairo_path_extents ignores the
// surface size and the clip. The path still belongs to the caller.
PGRect Extents(cairo_path_t *path)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t *cr = cairo_create(surface);
    cairo_append_path(cr, path);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return PGRect{x1, y1, x2 - x1, y2 - y1};
}

class QuentTickMarksTest : public testing::Test {
protected:
    void SetUp() override { pgtest::UseFontConfig(m_dir.File("cache"), PGRAPHICS_TEST_FONT_DIR, true); }
    void Draw(QuentObject &object, pgtest::Canvas &canvas)
    {
        // The fill wipes the previous picture and the restore undoes the scale, so a test can draw
        // twice on one canvas.
        canvas.Fill(1, 1, 1);
        cairo_save(canvas.cr());
        cairo_scale(canvas.cr(), canvas.width() / 100.0, canvas.height() / 100.0);
        object.Render(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
        cairo_restore(canvas.cr());
    }
    std::string File(const char *name) const { return m_dir.File(name); }
    testsupport::TempDir m_dir;
};

TEST_F(QuentTickMarksTest, DefaultsRunClockwiseRoundTheCircleWithInwardTicks)
{
    QuentTickMarks ticks;
    const auto list = ticks.GetTicks();
    ASSERT_EQ(list.size(), 21u);
    // The centre is (40, 40), the radius 20 and the start 135 degrees. As y grows downwards, that
    // is the lower left, near (25.9, 54.1), and growing angles run clockwise. The tick length is
    // 20 percent of the radius, 4 units, so the tick ends at 16; the label, at 30 percent or 6
    // units, sits at 14.
    const double a = 135 * kTickRadians;
    EXPECT_NEAR(list[0].from.x, 40 + 20 * std::cos(a), 1e-9);
    EXPECT_NEAR(list[0].from.y, 40 + 20 * std::sin(a), 1e-9);
    EXPECT_NEAR(list[0].to.x, 40 + 16 * std::cos(a), 1e-9);
    EXPECT_NEAR(list[0].label.y, 40 + 14 * std::sin(a), 1e-9);
    // 21 ticks make 20 steps over 0 to 100, so a step is 5.
    EXPECT_DOUBLE_EQ(list[1].value, 5);
    EXPECT_DOUBLE_EQ(list[20].value, 100);
    const double last = (270 + 135) * kTickRadians;
    EXPECT_NEAR(list[20].from.x, 40 + 20 * std::cos(last), 1e-9);

    // Outside adds the same 4 units to the radius: 20 + 4 = 24.
    ticks.SetCircularDirection(QuentTickMarks::kOutside);
    EXPECT_NEAR(ticks.GetTicks()[0].to.x, 40 + 24 * std::cos(a), 1e-9);
}

TEST_F(QuentTickMarksTest, CountsSkipsAndRotations)
{
    // 10000 is the largest count accepted. One more gives no ticks at all, so the count is not
    // clamped; zero and negative counts give none either.
    struct Case {
        int32_t count;
        size_t ticks;
    } cases[] = {{0, 0}, {-5, 0}, {1, 1}, {10000, 10000}, {10001, 0}, {2147483647, 0}};
    for (const Case &c : cases) {
        QuentTickMarks ticks;
        ticks.SetTickCount(c.count);
        EXPECT_EQ(ticks.GetTicks().size(), c.ticks) << c.count;
    }

    QuentTickMarks one;
    // A single tick leaves no interval to divide by, so it takes the start of the label range. On
    // a straight scale from x 20 to 80 it stands 0.001 of the way along: 20 + 0.06.
    one.SetTickCount(1);
    one.SetLabelRange(7, 9);
    EXPECT_DOUBLE_EQ(one.GetTicks()[0].value, 7);
    one.SetTickMarksType(QuentTickMarks::kStraight);
    EXPECT_NEAR(one.GetTicks()[0].from.x, 20.06, 1e-9) << "0.001 of the way, so it has a direction";

    QuentTickMarks skipped;
    PArrayUint32 skip;
    // Entries are zero-based tick indices and need no order: 20 and 0 remove the last and the
    // first tick. The remaining ticks keep their values, 5 to 95.
    skip.Add(20);
    skip.Add(0);
    skipped.SetSkipTickList(skip);
    const auto list = skipped.GetTicks();
    ASSERT_EQ(list.size(), 19u);
    EXPECT_DOUBLE_EQ(list[0].value, 5);
    EXPECT_DOUBLE_EQ(list[18].value, 95);

    QuentTickMarks turned;
    turned.SetTickCount(3);
    // Rotation is spread evenly from the first tick to the last, so the middle one of three gets
    // 45.
    turned.SetLabelRotation(0, 90);
    EXPECT_DOUBLE_EQ(turned.GetTicks()[1].rotation, 45);
    EXPECT_DOUBLE_EQ(turned.GetTicks()[2].rotation, 90);
}

TEST_F(QuentTickMarksTest, StraightTicksRiseOnTheFirstSideAndFallOnTheSecond)
{
    QuentTickMarks ticks;
    ticks.SetTickMarksType(QuentTickMarks::kStraight);
    ticks.SetTickCount(3);
    // The default line runs from x 20 to 80 and has its middle at (50, 40). Length 5 and label
    // distance 7 are subtracted from y on the first side, giving 35 and 33, and added on the
    // second, giving 45 and 47.
    auto list = ticks.GetTicks();
    EXPECT_DOUBLE_EQ(list[1].from.x, 50);
    EXPECT_DOUBLE_EQ(list[1].to.y, 35);
    EXPECT_DOUBLE_EQ(list[1].label.y, 33);
    ticks.SetStraightDirection(QuentTickMarks::kSecondSide);
    list = ticks.GetTicks();
    EXPECT_DOUBLE_EQ(list[1].to.y, 45);
    EXPECT_DOUBLE_EQ(list[1].label.y, 47);

    AddTemplates(ticks);
    pgtest::Canvas canvas(100, 100);
    Draw(ticks, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "tickmarks_straight_second_side"));
    ticks.SetStraightDirection(QuentTickMarks::kFirstSide);
    Draw(ticks, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "tickmarks_straight_first_side"));
}

TEST_F(QuentTickMarksTest, TheDefaultScaleDrawsWithItsTemplates)
{
    QuentTickMarks ticks;
    AddTemplates(ticks);
    pgtest::Canvas canvas(200, 200);
    Draw(ticks, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "tickmarks_default"));
    EXPECT_FALSE(ticks.IsInvalid());
}

TEST_F(QuentTickMarksTest, OnlyTheFirstTemplateOfEachKindCounts)
{
    pgtest::Canvas canvas(100, 100);
    QuentRenderInfo info(canvas.cr(), 100, 100);
    QuentTickMarks ticks;
    EXPECT_EQ(ticks.GetHitPath(info), nullptr) << "no templates, no outline";
    auto hidden = new QuentLine;
    // The hidden line is still the template, because it comes first; the visible line added after
    // it does not step in.
    hidden->SetVisible(false);
    ticks.AddChild(hidden);
    ticks.AddChild(new QuentLine);
    EXPECT_EQ(ticks.GetHitPath(info), nullptr) << "a hidden first line hides every tick";

    QuentTickMarks labelled;
    AddTemplates(labelled);
    cairo_path_t *both = labelled.GetHitPath(info);
    ASSERT_NE(both, nullptr);
    const int withLabels = both->num_data;
    cairo_path_destroy(both);
    labelled.SetShowTickLabels(false);
    cairo_path_t *ticksOnly = labelled.GetHitPath(info);
    ASSERT_NE(ticksOnly, nullptr);
    EXPECT_LT(ticksOnly->num_data, withLabels) << "the labels' outlines are left out";
    // In cairo's path data a move and a line take two elements each, so 21 bare segments would
    // come to 84. More than that means the ticks are outlined shapes.
    EXPECT_GT(ticksOnly->num_data, 21 * 4);
    cairo_path_destroy(ticksOnly);
    labelled.SetTickCount(0);
    EXPECT_EQ(labelled.GetHitPath(info), nullptr);
}

TEST_F(QuentTickMarksTest, FormatsFromFilesThatAreNotOneRealConversionDrawLiterally)
{
    pgtest::Canvas canvas(100, 100);
    QuentRenderInfo info(canvas.cr(), 100, 100);
    // None of these prints exactly one double: %s would take it for a pointer, %n would write
    // through it, and %d%f has two conversions.
    for (const char16_t *format : {u"%s", u"%n", u"%d%f"}) {
        QuentTickMarks ticks;
        ticks.SetTickCount(1);
        AddTemplates(ticks, format);
        // Without widths the line adds no outline, and one tick has one label. The hit path is
        // then the label alone and can be measured against the literal text placed at the same
        // point.
        static_cast<QuentLine *>(ticks.GetFirstChild())->SetWidths(PArrayFloat64());
        cairo_path_t *label = ticks.GetHitPath(info);
        ASSERT_NE(label, nullptr) << morvextest::Narrow(format);
        auto text = static_cast<QuentText *>(ticks.GetChildAt(1));
        cairo_path_t *literal = text->GetFixedTextPath(info, ticks.GetTicks()[0].label);
        const PGRect a = Extents(label);
        const PGRect b = Extents(literal);
        EXPECT_NEAR(a.width, b.width, 1e-6) << morvextest::Narrow(format);
        EXPECT_NEAR(a.x, b.x, 1e-6);
        cairo_path_destroy(label);
        cairo_path_destroy(literal);
        Draw(ticks, canvas); // and drawing it neither crashes nor reads an argument
    }
}

TEST_F(QuentTickMarksTest, ApplyTransformKeepsCircularPercentagesAndScalesStraightLengths)
{
    QuentTickMarks ticks;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, 2, 1);
    // Straight lengths take the mean of the two factors, 1.5, so 5 becomes 7.5 and 7 becomes 10.5.
    // Points and radii scale by axis, and the sweep stays as it is.
    ticks.ApplyTransform(&matrix, 2, 1);
    EXPECT_DOUBLE_EQ(ticks.GetHorzRadius(), 40);
    EXPECT_DOUBLE_EQ(ticks.GetVertRadius(), 20);
    EXPECT_DOUBLE_EQ(ticks.GetCircularLength(), 20) << "a percentage of the radius already scaled";
    EXPECT_DOUBLE_EQ(ticks.GetCircularLabelPosition(), 30);
    EXPECT_DOUBLE_EQ(ticks.GetStraightLength(), 7.5);
    EXPECT_DOUBLE_EQ(ticks.GetStraightLabelPosition(), 10.5);
    EXPECT_DOUBLE_EQ(ticks.GetCenterPoint().x, 80);
    EXPECT_DOUBLE_EQ(ticks.GetStraightEndPoint().x, 160);
    EXPECT_DOUBLE_EQ(ticks.GetCircularSweep(), 270);
}

TEST_F(QuentTickMarksTest, BothTypesReadBackFieldByField)
{
    QuentTickMarks circular;
    circular.SetTickCount(101);
    PArrayUint32 skip;
    skip.Add(3);
    skip.Add(50);
    circular.SetSkipTickList(skip);
    circular.SetShowTickLabels(false);
    circular.SetLabelRange(0, 8000);
    circular.SetLabelRotation(-10, 10);
    circular.SetCircularDirection(QuentTickMarks::kOutside);
    circular.SetCenterPoint(PGPoint{50, 55});
    circular.SetRadii(30, 25);
    circular.SetCircularAngles(150, 240);
    circular.SetCircularLengths(12, 25);
    circular.SetStraightLengths(1, 1); // not written for circular ticks
    AddTemplates(circular);
    auto board = morvextest::RoundTrip(circular, File("circular.mvx"));
    ASSERT_TRUE(board);
    auto read = static_cast<QuentTickMarks *>(morvextest::FirstObject(*board));
    ASSERT_EQ(read->GetTypeCode(), 301);
    EXPECT_EQ(read->GetTickCount(), 101);
    ASSERT_EQ(read->GetSkipTickList().GetCount(), 2u);
    EXPECT_EQ(read->GetSkipTickList()[1], 50u);
    EXPECT_FALSE(read->GetShowTickLabels());
    EXPECT_DOUBLE_EQ(read->GetLabelEndRange(), 8000);
    EXPECT_DOUBLE_EQ(read->GetLabelStartRotation(), -10);
    EXPECT_EQ(read->GetCircularDirection(), QuentTickMarks::kOutside);
    EXPECT_DOUBLE_EQ(read->GetCenterPoint().y, 55);
    EXPECT_DOUBLE_EQ(read->GetVertRadius(), 25);
    EXPECT_DOUBLE_EQ(read->GetCircularAngle(), 150);
    EXPECT_DOUBLE_EQ(read->GetCircularSweep(), 240);
    EXPECT_DOUBLE_EQ(read->GetCircularLength(), 12);
    EXPECT_DOUBLE_EQ(read->GetCircularLabelPosition(), 25);
    // The straight lengths were not in the file, so this is the constructor's 5 and not the 1 set
    // above.
    EXPECT_DOUBLE_EQ(read->GetStraightLength(), 5);
    EXPECT_EQ(read->GetChildCount(), 2u);

    // Type 2 selects the straight group. Within it an absent element reads 0 in place of the
    // default, as the start point and the length show.
    auto fixture = morvextest::ReadFixture(301,
                                           "<tick_marks_type>2</tick_marks_type><tick_count>5</tick_count>"
                                           "<straight_direction>2</straight_direction>"
                                           "<straight_end_point><x>90</x><y>10</y></straight_end_point>",
                                           File("straight.mvx"));
    ASSERT_TRUE(fixture);
    read = static_cast<QuentTickMarks *>(morvextest::FirstObject(*fixture));
    EXPECT_EQ(read->GetStraightDirection(), 2);
    EXPECT_DOUBLE_EQ(read->GetStraightEndPoint().x, 90);
    EXPECT_DOUBLE_EQ(read->GetStraightStartPoint().x, 0) << "missing reads 0";
    EXPECT_DOUBLE_EQ(read->GetStraightLength(), 0);
    EXPECT_DOUBLE_EQ(read->GetHorzRadius(), 20) << "the circular group keeps its defaults";
    EXPECT_FALSE(read->GetShowTickLabels());
    // Writing follows the type as well: a straight scale gets no circular elements, and an empty
    // skip list gets no element.
    TiXmlElement properties("quent_object_properties");
    read->WriteXml(&properties);
    const std::string text = morvextest::ToText(&properties);
    EXPECT_EQ(text.find("circular_"), std::string::npos);
    EXPECT_EQ(text.find("skip_tick_list"), std::string::npos);

    // The count is above the 10000 limit, so drawing handles an empty list and does not loop two
    // billion times. The board is replaced here, so the pointer into it has to be fetched again.
    fixture = morvextest::ReadFixture(301, "<tick_count>2147483647</tick_count><tick_marks_type>1</tick_marks_type>",
                                      File("huge.mvx"));
    ASSERT_TRUE(fixture);
    read = static_cast<QuentTickMarks *>(morvextest::FirstObject(*fixture));
    pgtest::Canvas canvas(50, 50);
    Draw(*read, canvas);
    EXPECT_TRUE(read->GetTicks().empty());
}

} // namespace
