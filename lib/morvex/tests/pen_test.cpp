// The stroke description: dash arrays, uniform widths, the drawn caps and joins, and its element.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/xml/xmlfunctions.h"
#include "drawing.h"
#include "morvex/model/quentpen.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvextest.h"

namespace {

PArrayFloat64 Values(std::initializer_list<double> values)
{
    // An empty list gives an empty array, which is the case of a pen without dashes.
    PArrayFloat64 array;
    for (double v : values)
        array.Add(v);
    return array;
}

// The ink across a column and across a row, in pixels of full coverage.
double InkDown(pgtest::Canvas &canvas, int x)
{
    // Partly covered pixels add their share, so the sum is the line's width even when its edges
    // fall inside pixels: 1.5 px centred on a pixel gives 0.25 + 1 + 0.25. The canvas must not be
    // filled first, since an opaque background would count as ink.
    double sum = 0;
    for (int y = 0; y < canvas.height(); ++y)
        sum += canvas.At(x, y).a / 255.0;
    return sum;
}

double InkAcross(pgtest::Canvas &canvas, int y)
{
    double sum = 0;
    for (int x = 0; x < canvas.width(); ++x)
        sum += canvas.At(x, y).a / 255.0;
    return sum;
}

TEST(QuentPen, DashPairsLeaveOutZerosAndValuesCairoRefuses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Dash and gap are taken as pairs, and one bad member drops the whole pair, which keeps dashes
    // and gaps alternating. In the second case (0, 1) goes and (3, 1) stays; in the third, -2
    // spoils one pair and -1 the other, so nothing is left. In the first, the second dash has no
    // gap and is left out. A size of 1e-9 is treated like zero.
    struct Case {
        std::initializer_list<double> dashes;
        std::initializer_list<double> gaps;
        std::vector<double> expected;
    } cases[] = {
        {{2, 1}, {1}, {2, 1}},
        {{0, 3}, {1, 1}, {3, 1}},
        {{-2, 4}, {1, -1}, {}},
        {{nan, 2}, {1, inf}, {}},
        {{1e-9, 2}, {1e-9, 2}, {2, 2}},
        {{}, {}, {}},
    };
    pgtest::Canvas canvas(10, 10);
    for (const Case &c : cases) {
        QuentPen pen;
        pen.SetUniformWidth(false);
        pen.SetDashAndGapSizes(Values(c.dashes), Values(c.gaps));
        EXPECT_EQ(pen.DashArray(canvas.cr()), c.expected);
        // Cairo puts a context into a lasting error state when given a negative dash or dashes
        // that are all zero. Stroking for real and then asking for the status shows that no such
        // array got through.
        cairo_move_to(canvas.cr(), 0, 5);
        cairo_line_to(canvas.cr(), 10, 5);
        pen.Stroke(QuentRenderInfo(canvas.cr(), 10, 10));
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS);
    }
}

TEST(QuentPen, UniformWidthIsTheMeanScaleInEveryDirection)
{
    pgtest::Canvas canvas(120, 120);
    cairo_scale(canvas.cr(), 4, 2);
    QuentPen pen; // width 0.5, uniform: 0.5 x (4 + 2) / 2 = 1.5 pixels both ways
    cairo_move_to(canvas.cr(), 2, 30.25);
    cairo_line_to(canvas.cr(), 28, 30.25);
    pen.Stroke(QuentRenderInfo(canvas.cr(), 120, 120));
    // The second line runs the other way, because only a pair of directions can tell a uniform
    // width from one stretched by the unequal scale.
    cairo_move_to(canvas.cr(), 20.125, 2);
    cairo_line_to(canvas.cr(), 20.125, 20);
    pen.Stroke(QuentRenderInfo(canvas.cr(), 120, 120));
    // The horizontal line at y = 60.5 px and the vertical one at x = 80.5 px are both 1.5 px
    // wide (a plain stroke would be 1 px high and 2 px wide).
    EXPECT_NEAR(InkDown(canvas, 40), 1.5, 0.05);
    // Row 20 crosses only the vertical line, which runs from 4 to 40 px, just as column 40 above
    // crosses only the horizontal one.
    EXPECT_NEAR(InkAcross(canvas, 20), 1.5, 0.05);
    // 2.0 is cairo's default line width, which the test never changed.
    EXPECT_EQ(cairo_get_line_width(canvas.cr()), 2.0); // the context's state is back
    EXPECT_FALSE(cairo_has_current_point(canvas.cr()));
}

TEST(QuentPen, TransparentStyleLeavesThePath)
{
    pgtest::Canvas canvas(20, 20);
    QuentPen pen;
    pen.SetStyle(QuentPen::kStyleTransparent);
    cairo_rectangle(canvas.cr(), 2, 2, 10, 10);
    pen.Stroke(QuentRenderInfo(canvas.cr(), 20, 20));
    // The path is still there after the call, unlike after a visible stroke. A caller that goes on
    // drawing must expect it, or the next shape is added to this one.
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    EXPECT_EQ(canvas.CountInked(), 0);
}

TEST(QuentPen, ScaleUsesTheMeanFactor)
{
    QuentPen pen;
    pen.SetDashAndGapSizes(Values({2, 3}), Values({1}));
    // The factor is (3 + 1) / 2 = 2, so the default width of 0.5 becomes 1 and the gap of 1
    // becomes 2. The lists are scaled as stored: the second dash has no gap to pair with, yet it
    // still goes from 3 to 6.
    pen.Scale(nullptr, 3, 1);
    EXPECT_DOUBLE_EQ(pen.GetWidth(), 1.0);
    EXPECT_EQ(pen.GetDashSizes(), Values({4, 6}));
    EXPECT_EQ(pen.GetGapSizes(), Values({2}));
}

TEST(QuentPen, CapsJoinsAndDashesMatchTheReference)
{
    pgtest::Canvas canvas(200, 120);
    canvas.Fill(1, 1, 1);
    // The scale maps 100 x 100 units onto the 200 x 120 canvas. Being unequal, it stretches the
    // three pens below, which have uniform width switched off.
    cairo_scale(canvas.cr(), 2, 1.2);
    // One code drives both cap and join, and each figure sits 30 units to the right of the last
    // with its own shade, so the reference image shows the three values side by side.
    for (int code = 0; code < 3; ++code) {
        QuentPen pen;
        pen.SetUniformWidth(false);
        pen.SetWidth(6);
        pen.SetCap(code);
        pen.SetJoin(code);
        pen.SetColor(PGColor(uint8_t(60 * code), 40, 160, 255));
        cairo_move_to(canvas.cr(), 10 + code * 30, 80);
        cairo_line_to(canvas.cr(), 20 + code * 30, 20);
        cairo_line_to(canvas.cr(), 30 + code * 30, 80);
        pen.Stroke(QuentRenderInfo(canvas.cr(), 200, 120));
    }
    QuentPen dashed;
    // This pen keeps its uniform width, so the line is 0.8 x (2 + 1.2) / 2 = 1.28 pixels thick.
    dashed.SetWidth(0.8);
    dashed.SetDashAndGapSizes(Values({4, 1}), Values({2, 1}));
    cairo_move_to(canvas.cr(), 5, 92);
    cairo_line_to(canvas.cr(), 95, 92);
    dashed.Stroke(QuentRenderInfo(canvas.cr(), 200, 120));
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "pen_caps_joins_dashes"));
}

TEST(QuentPen, ElementRoundTripAndTransparentForm)
{
    TiXmlElement parent("quent_object_properties");
    QuentPen pen;
    pen.SetWidth(1.25);
    pen.SetUniformWidth(false);
    pen.SetDashAndGapSizes(Values({2, 1}), Values({1}));
    pen.SetColor(PGColor(10, 20, 30, 200));
    pen.SetCap(1);
    pen.SetJoin(2);
    // The caller names the element, so several pens can share one parent and each is read back by
    // its own name.
    pen.WriteXml(&parent, u"text_pen");
    QuentPen faint;
    faint.SetColor(PGColor(1, 2, 3, 0));
    faint.WriteXml(&parent, u"faint_pen");

    auto xml = morvextest::Reparse(&parent);
    ASSERT_TRUE(xml);
    PXmlElement root = xml->GetRootElement();
    QuentPen back;
    back.ReadXml(*xml, root, u"text_pen");
    EXPECT_DOUBLE_EQ(back.GetWidth(), 1.25);
    EXPECT_FALSE(back.GetUniformWidth());
    EXPECT_EQ(back.GetDashSizes(), Values({2, 1}));
    EXPECT_EQ(back.GetGapSizes(), Values({1}));
    // An alpha other than 255 shows that the opacity really is stored and not filled in on
    // reading.
    EXPECT_EQ(back.GetColor().m_alpha, 200);
    EXPECT_EQ(back.GetCap(), 1);
    EXPECT_EQ(back.GetJoin(), 2);
    EXPECT_EQ(back.GetStyle(), 1);

    // Opacity 0 is stored as a transparent pen alone; reading keeps the reader's other fields.
    PXmlElement faintElement = xml->FindChildElement(root, u"faint_pen");
    EXPECT_EQ(morvextest::Narrow(xml->GetChildText(faintElement, u"style")), "2");
    EXPECT_EQ(xml->FindChildElement(faintElement, u"width"), nullptr);
    QuentPen fresh;
    fresh.ReadXml(*xml, root, u"faint_pen");
    EXPECT_EQ(fresh.GetStyle(), 2);
    EXPECT_DOUBLE_EQ(fresh.GetWidth(), 0.5);

    // A missing element reads 0, not the defaults.
    QuentPen missing;
    // Compare the faint pen above: its element exists, so the width stayed at 0.5. Here there is
    // no element at all, and the pen ends up with no width and no opacity.
    missing.ReadXml(*xml, root, u"line_pen");
    EXPECT_EQ(missing.GetStyle(), 0);
    EXPECT_EQ(missing.GetWidth(), 0.0);
    EXPECT_EQ(missing.GetColor().m_alpha, 0);
}

} // namespace
