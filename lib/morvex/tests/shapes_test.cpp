// The drawn shapes: each kind's default drawing against its reference, the line's stations and
// dashes (and the dash patterns that would never end), arcs, wedges and paths at their edges,
// transforms, and every kind's file form written and read back field by field.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "drawing.h"
#include "morvex/shapes/quentarc.h"
#include "morvex/model/quentboard.h"
#include "morvex/shapes/quentcurve.h"
#include "morvex/shapes/quentellipse.h"
#include "morvex/shapes/quentline.h"
#include "morvex/shapes/quentpath.h"
#include "morvex/shapes/quentpolygon.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quentroundrectangle.h"
#include "morvex/shapes/quentwedge.h"
#include "morvex/files/quentxmlfile.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

PArrayFloat64 List(std::initializer_list<double> values)
{
    PArrayFloat64 list;
    for (double value : values)
        list.Add(value);
    return list;
}

// The sub-paths of an object's hit path, each as its x extent, and all points.
struct PathShape {
    // Smallest and largest x of a sub-path, in that order. Curves count with their control points,
    // so for them the span can be wider than the drawn curve.
    std::vector<std::pair<double, double>> spans;
    std::vector<PGPoint> points;
    // The object gave no path at all. That is not the same as an empty path: a line without widths
    // leaves this false and has no points.
    bool none = false;
};

PathShape Inspect(QuentObject &object)
{
    // At 100 by 100 one pixel is one unit of the shapes' coordinates, so the points can be
    // compared with the shape's own numbers.
    pgtest::Canvas canvas(100, 100);
    PathShape shape;
    cairo_path_t *path = object.GetHitPath(QuentRenderInfo(canvas.cr(), 100, 100));
    if (!path) {
        shape.none = true;
        return shape;
    }
    // A cairo path is a flat array in which each element is a header followed by its points, and
    // the header's length counts both. Stepping by that length goes from header to header; a step
    // of 1 would read points as headers.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t &head = path->data[i];
        if (head.header.type == CAIRO_PATH_CLOSE_PATH)
            continue;
        for (int k = 1; k < head.header.length; ++k) {
            const PGPoint p{path->data[i + k].point.x, path->data[i + k].point.y};
            // A move starts a new span with its own x as both ends; the points that follow widen
            // it.
            if (head.header.type == CAIRO_PATH_MOVE_TO)
                shape.spans.push_back({p.x, p.x});
            if (!shape.spans.empty()) {
                shape.spans.back().first = std::min(shape.spans.back().first, p.x);
                shape.spans.back().second = std::max(shape.spans.back().second, p.x);
            }
            shape.points.push_back(p);
        }
    }
    // cairo ends a path whose last sub-path is closed with a move back to that sub-path's start.
    if (path->num_data >= 3 && path->data[path->num_data - 2].header.type == CAIRO_PATH_MOVE_TO &&
        path->data[path->num_data - 3].header.type == CAIRO_PATH_CLOSE_PATH) {
        // That move takes two entries, its header and its point, so its header sits at num_data -
        // 2 and the close at num_data - 3. The loop above counted it as one span and one point,
        // and both come off again.
        shape.spans.pop_back();
        shape.points.pop_back();
    }
    // The path belongs to the caller of GetHitPath, and the points were copied out of it before
    // this.
    cairo_path_destroy(path);
    return shape;
}

void Draw(QuentObject &object, pgtest::Canvas &canvas)
{
    canvas.Fill(1, 1, 1);
    cairo_save(canvas.cr());
    // Shapes are placed on a 0 to 100 scale, so the context is scaled to the canvas: at 50 by 50
    // pixels the factor is 0.5. The save and restore keep the scale from adding up when a canvas
    // is drawn on again.
    cairo_scale(canvas.cr(), canvas.width() / 100.0, canvas.height() / 100.0);
    object.Render(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
    cairo_restore(canvas.cr());
}

TEST(QuentShapes, EachKindsDefaultDrawing)
{
    struct Case {
        const char *reference;
        // A factory rather than an object, so that a fresh shape is made for each case and the
        // unique_ptr in the loop owns it.
        std::function<QuentObject *()> make;
    } cases[] = {
        {"shape_line_default", [] { return new QuentLine; }},
        {"shape_rectangle_default", [] { return new QuentRectangle; }},
        {"shape_roundrectangle_default", [] { return new QuentRoundRectangle; }},
        {"shape_ellipse_default", [] { return new QuentEllipse; }},
        {"shape_arc_default", [] { return new QuentArc; }},
        {"shape_wedge_default", [] { return new QuentWedge; }},
        {"shape_curve_default", [] { return new QuentCurve; }},
        {"shape_polygon_default", [] { return new QuentPolygon; }},
        {"shape_path_default", [] { return new QuentPath; }},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QuentObject> shape(c.make());
        // White fills would vanish on white: give the kinds that fill white a grey one.
        if (shape->GetBrush().GetColor().m_red == 255 && shape->GetBrush().GetColor().m_blue == 255)
            shape->GetBrush().SetColor(PGColor(160, 160, 160, 255));
        pgtest::Canvas canvas(100, 100);
        Draw(*shape, canvas);
        EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), c.reference)) << c.reference;
        // Drawing has to clear the invalid flag, or the shape would be drawn anew each time.
        EXPECT_FALSE(shape->IsInvalid());
    }
}

TEST(QuentShapes, LineDashesWalkThePercentOfTheLength)
{
    // Dashes and gaps are lengths on the line and don't shrink with it: 10 and 5 give dashes at 0,
    // 15, 30 and so on for the long and the short line alike. The line's end cuts the last dash,
    // so the line of 50 closes with 45 to 50.
    struct Case {
        PGPoint end;
        std::initializer_list<double> dashes, gaps;
        std::vector<std::pair<double, double>> spans; // in x units
    } cases[] = {
        {{100, 50}, {10}, {5}, {{0, 10}, {15, 25}, {30, 40}, {45, 55}, {60, 70}, {75, 85}, {90, 100}}},
        {{50, 50}, {10}, {5}, {{0, 10}, {15, 25}, {30, 40}, {45, 50}}},
        {{50, 50}, {10, 20}, {5}, {{0, 10}, {15, 25}, {30, 40}, {45, 50}}}, // only the first pair
        {{100, 50}, {}, {5}, {{0, 100}}},
        {{100, 50}, {0}, {0}, {{0, 100}}},        // a cycle of 0 never moves on: undashed
        {{100, 50}, {-5}, {2}, {{0, 100}}},       // a cycle below 0 likewise
        {{100, 50}, {1e-9}, {1e-9}, {{0, 100}}},  // far over 10,000 pieces: undashed
    };
    for (const Case &c : cases) {
        QuentLine line;
        // The line lies flat, so the x extent of a sub-path is the position of its dash along the
        // line.
        line.SetPoints(PGPoint{0, 50}, c.end);
        line.SetWidths(List({2}));
        line.SetDashes(List(c.dashes), List(c.gaps));
        const PathShape shape = Inspect(line);
        // The count has to match before the loop indexes both lists, hence the fatal check.
        ASSERT_EQ(shape.spans.size(), c.spans.size()) << c.end.x << " " << c.spans.size();
        for (size_t i = 0; i < c.spans.size(); ++i) {
            // The first vertex pair sits 0.001 of the piece along, so that it has a direction.
            EXPECT_NEAR(shape.spans[i].first, c.spans[i].first, 0.11) << i;
            // The undashed line is one piece of 100, so its first pair sits at 0.1, which the 0.11
            // above allows for. The far end has no such shift and gets the tighter bound.
            EXPECT_NEAR(shape.spans[i].second, c.spans[i].second, 0.02) << i;
        }
    }
}

TEST(QuentShapes, LineWidthsMakeStationsWithVertexPairs)
{
    QuentLine line;
    line.SetPoints(PGPoint{0, 50}, PGPoint{100, 50});
    line.SetWidths(List({1, 5, 1}));
    const PathShape shape = Inspect(line);
    // Three widths make stations at 0, 50 and 100 with two vertices each. The outline runs along
    // one side and back along the other, so points 1 and 4 are the two sides of the middle
    // station: 50 - 2.5 and 50 + 2.5.
    ASSERT_EQ(shape.points.size(), 6u);
    EXPECT_NEAR(shape.points[1].x, 50, 1e-9);
    EXPECT_NEAR(shape.points[1].y, 47.5, 1e-9) << "5 thick at the middle, the left of travel up";
    EXPECT_NEAR(shape.points[4].y, 52.5, 1e-9);
    // The first pair sits at x = 0.1, where the width has grown from 1 to 1.008. Half of that
    // gives 49.496 instead of 49.5, so the tolerance is wider than at the middle.
    EXPECT_NEAR(shape.points[0].y, 49.5, 0.01);
    // Widths between stations are interpolated: 25 is halfway from the station of 1 to that of 5,
    // which gives 3.
    EXPECT_DOUBLE_EQ(line.WidthAt(25), 3.0);
    line.SetWidths(List({1, 3}));
    EXPECT_DOUBLE_EQ(line.WidthAt(50), 2.0);

    pgtest::Canvas canvas(100, 100);
    line.SetWidths(List({1, 5, 1}));
    line.SetDashes(List({10}), List({5}));
    Draw(line, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "shape_line_widths_dashed"));

    line.SetWidths(PArrayFloat64());
    EXPECT_TRUE(Inspect(line).points.empty()) << "no widths, no body";
}

// Thickness can't follow an uneven scale exactly, so one factor is blended from the two scales by
// the line's angle. Scaling x by 2 doubles the width of a vertical line and leaves a horizontal
// one alone. The slanted one ends up at about 26.6 of 90 degrees, so its factor is about 1.295.
TEST(QuentShapes, LineTransformScalesByItsDirection)
{
    struct Case {
        PGPoint end;
        double factor;
    } cases[] = {{{10, 90}, 2.0}, {{90, 10}, 1.0},
                 // the angle is taken after the points moved: (20, 10) to (180, 90)
                 {{90, 90}, 1.0 + std::atan(0.5) / (M_PI / 2)}};
    for (const Case &c : cases) {
        QuentLine line;
        line.SetPoints(PGPoint{10, 10}, c.end);
        line.SetDashes(List({4}), List({2}));
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, 2, 1);
        // The matrix moves the points, while the two scales passed beside it serve the widths,
        // dashes and gaps.
        line.ApplyTransform(&matrix, 2, 1);
        // A new line has a single width of 0.5, so the slanted case ends at about 0.648.
        EXPECT_NEAR(line.GetWidths()[0], 0.5 * c.factor, 1e-9) << c.end.x;
        EXPECT_NEAR(line.GetDashSizes()[0], 4 * c.factor, 1e-9);
        EXPECT_NEAR(line.GetGapSizes()[0], 2 * c.factor, 1e-9);
        EXPECT_DOUBLE_EQ(line.GetEndPoint().x, c.end.x * 2);
    }
}

TEST(QuentShapes, ArcWedgeAndPathEdges)
{
    QuentArc arc;
    arc.SetRadii(5, 5);
    arc.SetWidth(20); // the inner edge has radius -5: left out, the outer one stays
    EXPECT_FALSE(Inspect(arc).points.empty());
    // Half the width of 20 to either side of -20 gives edges of -30 and -10. With neither usable
    // there is no path.
    arc.SetRadii(-20, -20);
    EXPECT_TRUE(Inspect(arc).none) << "both edges left out";
    // The radii are made valid again so that the NaN angle alone is the reason for the missing
    // path.
    arc.SetRadii(20, 20);
    arc.SetAngles(std::numeric_limits<double>::quiet_NaN(), 90);
    EXPECT_TRUE(Inspect(arc).none);

    QuentWedge wedge;
    // A full turn starts and ends at the same angle, the case where a wedge could collapse to
    // nothing or show a seam; the reference image settles how it looks.
    wedge.SetAngles(0, 360);
    pgtest::Canvas canvas(100, 100);
    Draw(wedge, canvas);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "shape_wedge_360"));

    QuentPath path;
    std::vector<QuentPath::Item> items(4);
    // The first item is a line without a move before it, so the path has to supply its own
    // starting point at (0, 0).
    items[0].type = QuentPath::kLineTo;
    items[0].points = {{20, 20}};
    items[1].type = QuentPath::kArcTo; // short: two points of five
    items[1].points = {{5, 5}, {0, 0}};
    // 9 is none of the known item types. It must be skipped without its point entering the
    // outline, so (99, 99) may not appear.
    items[2].type = 9;
    items[2].points = {{99, 99}};
    items[3].type = QuentPath::kCurveTo; // short: one point of three
    items[3].points = {{80, 80}};
    path.SetItems(items);
    const PathShape shape = Inspect(path);
    ASSERT_EQ(shape.points.size(), 2u) << "the start at (0, 0) and the line; the rest adds nothing";
    EXPECT_DOUBLE_EQ(shape.points[0].x, 0);
    EXPECT_DOUBLE_EQ(shape.points[1].x, 20);
    // Without items not even the starting point is made, and the object gives no path.
    path.SetItems({});
    EXPECT_TRUE(Inspect(path).none);
}

TEST(QuentShapes, PathTransformMovesArcEndsButOnlyScalesTheirRadii)
{
    QuentPath path;
    std::vector<QuentPath::Item> items(2);
    items[0].type = QuentPath::kMoveTo;
    items[0].points = {{10, 10}};
    items[1].type = QuentPath::kArcTo;
    items[1].points = {{5, 6}, {30, 0}, {1, 0}, {0, 0}, {20, 10}};
    path.SetItems(items);
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, 7, 3);
    // cairo applies the later call first, so a point is scaled and then moved: x becomes 2x + 7
    // and y becomes 2y + 3.
    cairo_matrix_scale(&matrix, 2, 2);
    path.ApplyTransform(&matrix, 2, 2);
    const auto &arc = path.GetItems()[1].points;
    // Point 0 of an arc holds its radii, which are lengths: (5, 6) becomes (10, 12) without the
    // shift of 7 and 3. Point 1 carries the rotation of 30 and stays as it is, while point 4 is
    // the real end and goes from x = 20 to 47.
    EXPECT_DOUBLE_EQ(arc[0].x, 10);
    EXPECT_DOUBLE_EQ(arc[0].y, 12);
    EXPECT_DOUBLE_EQ(arc[1].x, 30);
    EXPECT_DOUBLE_EQ(arc[4].x, 47);
    EXPECT_DOUBLE_EQ(path.GetItems()[0].points[0].y, 23);
}

// Sends shapes through a file and hands back the object read from it. The board read last is kept
// in m_board and owns that object, so a pointer from Reload or Fixture is good until the next call
// of either; the tests finish with one shape before loading the next.
class QuentShapeFileTest : public testing::Test {
protected:
    std::string File(const char *name) const { return m_dir.File(name); }
    template <typename T> T *Reload(const T &shape, const char *name)
    {
        m_board = morvextest::RoundTrip(shape, File(name));
        if (!m_board)
            return nullptr;
        QuentObject *object = morvextest::FirstObject(*m_board);
        // The type codes are compared before the static_cast, so a file that came back as another
        // kind gives null, not a wrongly typed pointer.
        return object && object->GetTypeCode() == shape.GetTypeCode() ? static_cast<T *>(object) : nullptr;
    }
    template <typename T> T *Fixture(int code, const std::string &properties, const char *name)
    {
        m_board = morvextest::ReadFixture(code, properties, File(name));
        // Nothing compares types here: the code and T passed by the caller must name the same
        // kind.
        return m_board ? static_cast<T *>(morvextest::FirstObject(*m_board)) : nullptr;
    }
    testsupport::TempDir m_dir;
    std::unique_ptr<Quentboard> m_board;
};

TEST_F(QuentShapeFileTest, LineRectangleAndEllipseReadBackFieldByField)
{
    QuentLine line;
    // The numbers are all different, so a field written or read in the place of another shows up
    // as a wrong value.
    line.SetPoints(PGPoint{1.5, 2.5}, PGPoint{3.5, 4.5});
    line.SetWidths(List({1, 2, 3}));
    line.SetDashes(List({4}), List({5, 6}));
    line.GetPen().SetStyle(QuentPen::kStyleSolid);
    QuentLine *l = Reload(line, "line.mvx");
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(l->GetStartPoint().y, 2.5);
    EXPECT_DOUBLE_EQ(l->GetEndPoint().x, 3.5);
    ASSERT_EQ(l->GetWidths().GetCount(), 3u);
    EXPECT_DOUBLE_EQ(l->GetWidths()[2], 3);
    EXPECT_EQ(l->GetDashSizes().GetCount(), 1u);
    EXPECT_DOUBLE_EQ(l->GetGapSizes()[1], 6);
    EXPECT_EQ(l->GetPen().GetStyle(), QuentPen::kStyleSolid);
    EXPECT_EQ(l->GetBrush().GetColor().m_red, 0);

    QuentRoundRectangle round;
    round.SetCenterPoint(PGPoint{11, 12});
    round.SetSize(PGSize{13, 14});
    round.SetRadius(3.25);
    round.SetUniformRadius(true);
    QuentRoundRectangle *r = Reload(round, "round.mvx");
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->GetCenterPoint().y, 12);
    EXPECT_DOUBLE_EQ(r->GetSize().width, 13);
    EXPECT_DOUBLE_EQ(r->GetSize().height, 14);
    EXPECT_DOUBLE_EQ(r->GetRadius(), 3.25);
    EXPECT_TRUE(r->GetUniformRadius());

    QuentEllipse ellipse;
    ellipse.SetCenterPoint(PGPoint{21, 22});
    ellipse.SetRadii(23, 24);
    QuentEllipse *e = Reload(ellipse, "ellipse.mvx");
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->GetCenterPoint().x, 21);
    EXPECT_DOUBLE_EQ(e->GetHorzRadius(), 23);
    EXPECT_DOUBLE_EQ(e->GetVertRadius(), 24);
}

TEST_F(QuentShapeFileTest, ArcWedgeCurvePolygonAndPathReadBackFieldByField)
{
    QuentArc arc;
    arc.SetCenterPoint(PGPoint{1, 2});
    arc.SetRadii(3, 4);
    // A negative sweep must keep its sign through the file.
    arc.SetAngles(5, -6);
    arc.SetWidth(7);
    QuentArc *a = Reload(arc, "arc.mvx");
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->GetCenterPoint().y, 2);
    EXPECT_DOUBLE_EQ(a->GetVertRadius(), 4);
    EXPECT_DOUBLE_EQ(a->GetAngle(), 5);
    EXPECT_DOUBLE_EQ(a->GetSweep(), -6);
    EXPECT_DOUBLE_EQ(a->GetWidth(), 7);

    QuentWedge wedge;
    wedge.SetRadii(8, 9);
    wedge.SetAngles(10, 11);
    QuentWedge *w = Reload(wedge, "wedge.mvx");
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->GetHorzRadius(), 8);
    EXPECT_DOUBLE_EQ(w->GetSweep(), 11);

    QuentCurve curve;
    curve.SetPoints(PGPoint{1, 2}, PGPoint{3, 4}, PGPoint{5, 6}, PGPoint{7, 8});
    QuentCurve *c = Reload(curve, "curve.mvx");
    ASSERT_NE(c, nullptr);
    // The y values were set to 2, 4, 6 and 8, which is 2i + 2, so points read in the wrong order
    // fail.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(c->GetPoints()[i].y, 2.0 * i + 2);

    QuentPolygon polygon;
    polygon.SetPoints({{1, 2}, {3, 4}, {5, 6.5}});
    QuentPolygon *p = Reload(polygon, "polygon.mvx");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetPoints().size(), 3u);
    EXPECT_DOUBLE_EQ(p->GetPoints()[2].y, 6.5);

    QuentPath path;
    QuentPath *q = Reload(path, "path.mvx");
    ASSERT_NE(q, nullptr);
    // A new path already has ten items. Item 3 is a curve with three points and item 4 has none,
    // so the file form has to keep an empty point list as an item of its own.
    ASSERT_EQ(q->GetItems().size(), 10u);
    EXPECT_EQ(q->GetItems()[3].type, QuentPath::kCurveTo);
    ASSERT_EQ(q->GetItems()[3].points.size(), 3u);
    EXPECT_DOUBLE_EQ(q->GetItems()[3].points[1].y, 50);
    EXPECT_TRUE(q->GetItems()[4].points.empty());
    EXPECT_EQ(q->GetBrush().GetColor().m_blue, 255);
}

TEST_F(QuentShapeFileTest, HandWrittenShapesReadMissingElementsAsZero)
{
    // The properties leave out everything but the start point. Missing elements must not fall back
    // to a new line's defaults, such as its width of 0.5.
    QuentLine *line = Fixture<QuentLine>(100, "<start_point><x>5</x><y>5</y></start_point>", "line.mvx");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetWidths().GetCount(), 0u) << "no \"width\": no widths, nothing drawn";
    EXPECT_DOUBLE_EQ(line->GetEndPoint().x, 0);
    TiXmlElement properties("quent_object_properties");
    line->WriteXml(&properties);
    const std::string text = morvextest::ToText(&properties);
    EXPECT_NE(text.find("<width"), std::string::npos) << "the width list is always written";
    // Unlike the widths, an empty dash list is left out of the written form.
    EXPECT_EQ(text.find("dash_list"), std::string::npos);

    QuentRoundRectangle *round = Fixture<QuentRoundRectangle>(103, "", "round.mvx");
    ASSERT_NE(round, nullptr);
    EXPECT_DOUBLE_EQ(round->GetRadius(), 0);

    QuentPolygon *polygon = Fixture<QuentPolygon>(105, "", "polygon.mvx");
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(polygon->GetPoints().empty());
    EXPECT_TRUE(Inspect(*polygon).none);

    // The first item has a single point, too few for its type, and the second has an unknown type
    // and no point list. Reading keeps both as they are, and drawing passes over them.
    QuentPath *path = Fixture<QuentPath>(108,
                                         "<path><path_item><path_type>5</path_type><path_points><item><x>3</x>"
                                         "<y>3</y></item></path_points></path_item><path_item><path_type>9"
                                         "</path_type></path_item></path>",
                                         "path.mvx");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetItems().size(), 2u);
    EXPECT_EQ(path->GetItems()[1].type, 9);
    EXPECT_EQ(Inspect(*path).points.size(), 1u) << "only the start at (0, 0)";
}

TEST_F(QuentShapeFileTest, AHundredThousandPointPolygonLoadsAndDraws)
{
    std::string points = "<polygon_points>";
    // The remainders keep the points between 0 and 99, inside the drawing area. The outline runs
    // over the same hundred points again and again, so it crosses and covers itself heavily.
    for (int i = 0; i < 100000; ++i)
        points += "<item><x>" + std::to_string(i % 100) + "</x><y>" + std::to_string((i * 7) % 100) + "</y></item>";
    points += "</polygon_points>";
    QuentPolygon *polygon = Fixture<QuentPolygon>(105, points, "big.mvx");
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetPoints().size(), 100000u);
    pgtest::Canvas canvas(50, 50);
    Draw(*polygon, canvas);
    EXPECT_FALSE(polygon->IsInvalid());
}

TEST(QuentShapes, ALineOfAHundredThousandStationsCutIntoManyDashesDraws)
{
    QuentLine line;
    line.SetPoints(PGPoint{0, 50}, PGPoint{100, 50});
    PArrayFloat64 widths;
    widths.SetGrowBy(100000); // one block: the array's small default steps would dominate the test
    // The widths cycle through 1, 2 and 3, so neighbouring stations differ and can't be taken for
    // one straight edge.
    for (int i = 0; i < 100000; ++i)
        widths.Add(1.0 + (i % 3));
    line.SetWidths(widths);
    line.SetDashes(List({0.01}), List({0.01})); // 5,000 pieces: still dashed
    const PathShape shape = Inspect(line);
    EXPECT_EQ(shape.spans.size(), 5000u);
    // Stations lie about 0.001 apart, so a piece of 0.01 holds about ten of them. The dashes cover
    // half the line: some 50,000 stations with two vertices each make about 100,000 points, and
    // the bound leaves room for those at the edges of pieces.
    EXPECT_GT(shape.points.size(), 90000u) << "every station inside a piece gets its pair";
    pgtest::Canvas canvas(100, 100);
    Draw(line, canvas);
    EXPECT_FALSE(line.IsInvalid());
}

} // namespace
