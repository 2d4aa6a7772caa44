// The text object: what it shows for fixed texts and live values, checked formats, drawing
// against the references, the hit path, transforms and its element.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

#include "drawing.h"
#include "morvex/model/quentboard.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvex/shapes/quenttext.h"
#include "morvextest.h"
#include "support/tempdir.h"

namespace {

class QuentTextTest : public testing::Test {
protected:
    // Text sizes and reference pictures depend on the fonts found, so the test font directory is
    // set before a test draws. The font cache goes into the temporary directory.
    void SetUp() override { pgtest::UseFontConfig(m_dir.File("cache"), PGRAPHICS_TEST_FONT_DIR, true); }

    // Draws the text on a white canvas in the 0-100 space.
    void Draw(QuentText &text, pgtest::Canvas &canvas)
    {
        canvas.Fill(1, 1, 1);
        cairo_save(canvas.cr());
        // Maps 0-100 to the canvas on each axis by itself: 160 by 120 pixels gives factors 1.6 and
        // 1.2, so a 12 by 12 font covers 19.2 by 14.4 pixels. The render info still takes the
        // pixel size.
        cairo_scale(canvas.cr(), canvas.width() / 100.0, canvas.height() / 100.0);
        text.Render(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
        cairo_restore(canvas.cr());
    }

    testsupport::TempDir m_dir;
};

TEST_F(QuentTextTest, ShownTextForFixedAndLiveValues)
{
    QuentText text;
    EXPECT_EQ(morvextest::Narrow(text.GetShownText()), "Text String");
    text.SetText(u"100%");
    EXPECT_EQ(morvextest::Narrow(text.GetShownText()), "100%");

    // Type 3 carries a string and 4 a number. A format is applied only if its single conversion
    // suits the type: 12.34 through %.1f gives 12.3. Otherwise it is shown unchanged, because
    // printf would read arguments that were not passed, such as the width that %*d asks for.
    struct Case {
        const char16_t *format;
        int32_t valueType;
        const char *shown;
    } cases[] = {
        {u"%.1f", 4, "12.3"},
        {u"Speed", 4, "Speed"},
        {u"%s%n%f", 4, "%s%n%f"},    // more than one conversion, and %n: drawn as it stands
        {u"%*d", 4, "%*d"},
        {u"%d rpm", 4, "%d rpm"},    // an integer conversion for a real value
        {u"[%s]", 3, "[km/h]"},
        {u"%.0f", 3, "%.0f"},        // a real conversion for a text
    };
    for (const Case &c : cases) {
        QuentText live;
        live.SetUseLiveValue(true);
        live.SetText(c.format);
        live.GetObdiiValue()->SetValueType(c.valueType);
        if (c.valueType == 3)
            live.GetObdiiValue()->SetString(u"km/h");
        else
            live.GetObdiiValue()->SetNumber(12.34, false);
        EXPECT_EQ(morvextest::Narrow(live.GetShownText()), c.shown) << morvextest::Narrow(c.format);
    }
}

TEST_F(QuentTextTest, TestValueOverridesTheLiveValue)
{
    Quentboard board;
    auto text = new QuentText;
    board.GetFirstChild()->AddChild(text);
    text->SetUseLiveValue(true);
    text->SetText(u"%.0f");
    text->GetObdiiValue()->SetNumber(800, false);
    text->SetTestValue(board, 50);
    EXPECT_EQ(morvextest::Narrow(text->GetShownText()), "50");
    text->Invalidate(false);
    // The next double above 50 is about 7e-15 away. It counts as the same test value, so no redraw
    // is asked for.
    text->SetTestValue(board, std::nextafter(50.0, 60.0));
    EXPECT_FALSE(text->IsInvalid());
    // -1 means no test value, so the text returns to the live 800.
    text->SetTestValue(board, -1.0);
    EXPECT_EQ(morvextest::Narrow(text->GetShownText()), "800");
    std::unique_ptr<QuentObject> copy(text->Clone());
    EXPECT_EQ(static_cast<QuentText &>(*copy).GetTestValue(), -1.0);
}

TEST_F(QuentTextTest, DrawingMatchesTheReferences)
{
    // The names explain the justification codes: 1 and 2 are left and right, 3 and 4 top and
    // bottom, while 5 serves on both axes. A name also selects the reference picture, so a renamed
    // case needs a picture of that name.
    struct Case {
        const char *name;
        const char16_t *text;
        int32_t horz;
        int32_t vert;
        double rotation;
        bool outline;
    } cases[] = {
        {"text_default", u"Text String", 5, 5, 0, false},
        {"text_left_top_two_lines", u"Oil\nPressure", 1, 3, 0, false},
        {"text_right_bottom_outlined", u"Boost", 2, 4, 0, true},
        {"text_rotated_90", u"Turned", 5, 5, 90, false},
    };
    for (const Case &c : cases) {
        QuentText text;
        text.SetText(c.text);
        text.SetPosition(PGPoint{50, 50});
        text.SetJustification(c.horz, c.vert);
        text.SetRotation(c.rotation);
        text.GetFont().SetHeightAndWidth(12, 12);
        // Style 1 replaces the default pen style 2, which the round trip below reads back. The
        // other cases keep the default pen and brush.
        if (c.outline) {
            text.GetPen().SetStyle(1);
            text.GetPen().SetWidth(0.6);
            text.GetPen().SetColor(PGColor(200, 0, 0, 255));
            text.GetBrush().SetColor(PGColor(250, 220, 0, 255));
        }
        pgtest::Canvas canvas(160, 120);
        Draw(text, canvas);
        EXPECT_FALSE(text.IsInvalid());
        EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), c.name)) << c.name;
    }
}

TEST_F(QuentTextTest, HitPathCoversTheRotatedGlyphs)
{
    QuentText text;
    text.SetText(u"WIDE TEXT");
    text.SetPosition(PGPoint{50, 50});
    text.GetFont().SetHeightAndWidth(8, 8);
    text.SetRotation(90);
    pgtest::Canvas canvas(100, 100);
    QuentRenderInfo info(canvas.cr(), 100, 100);
    // The caller owns the returned path. cairo_append_path copies it into the context, so it can
    // be destroyed before the extents are taken.
    cairo_path_t *path = text.GetHitPath(info);
    ASSERT_NE(path, nullptr);
    // Drops any path left in the context, so the extents cover the hit path alone.
    cairo_new_path(canvas.cr());
    cairo_append_path(canvas.cr(), path);
    cairo_path_destroy(path);
    double x1, y1, x2, y2;
    cairo_path_extents(canvas.cr(), &x1, &y1, &x2, &y2);
    EXPECT_GT(y2 - y1, 2 * (x2 - x1)); // turned upright
    EXPECT_NEAR((y1 + y2) / 2, 50, 3);
}

TEST_F(QuentTextTest, TransformScalesFontAndPen)
{
    QuentText text;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, 2, 0.5);
    // The two factors repeat the matrix's scale and must agree with it. Width and x take 2, height
    // and y take 0.5: a 2 by 2 font becomes 4 by 1, and position (30, 30) becomes (60, 15).
    text.ApplyTransform(&matrix, 2, 0.5);
    EXPECT_DOUBLE_EQ(text.GetFont().GetWidth(), 4.0);
    EXPECT_DOUBLE_EQ(text.GetFont().GetHeight(), 1.0);
    EXPECT_DOUBLE_EQ(text.GetPen().GetWidth(), 0.125);
    EXPECT_DOUBLE_EQ(text.GetPosition().x, 60.0);
    EXPECT_DOUBLE_EQ(text.GetPosition().y, 15.0);
}

TEST_F(QuentTextTest, ElementRoundTripAndMissingChildrenReadZero)
{
    QuentText text;
    text.SetText(u"%.0f rpm");
    text.SetUseLiveValue(true);
    text.GetObdiiValue()->SetPid(u"SAE.VSS");
    text.SetPosition(PGPoint{12.5, 80});
    text.SetJustification(1, 4);
    text.SetRotation(-15);
    text.GetFont().SetBold(true);
    TiXmlElement properties("quent_object_properties");
    text.WriteXml(&properties);
    auto xml = morvextest::Reparse(&properties);
    QuentText back;
    back.ReadXml(*xml, xml->GetRootElement());
    EXPECT_EQ(morvextest::Narrow(back.GetText()), "%.0f rpm");
    EXPECT_TRUE(back.GetUseLiveValue());
    EXPECT_EQ(morvextest::Narrow(back.GetObdiiValue()->GetPid()), "SAE.VSS");
    EXPECT_EQ(back.GetPosition().x, 12.5);
    EXPECT_EQ(back.GetHorzJustification(), 1);
    EXPECT_EQ(back.GetVertJustification(), 4);
    EXPECT_EQ(back.GetRotation(), -15);
    EXPECT_TRUE(back.GetFont().IsBold());
    EXPECT_EQ(morvextest::Narrow(back.GetFont().GetFaceName()), "Arial");
    EXPECT_EQ(back.GetPen().GetStyle(), 2);
    // A PID is required only while the live value is in use: one here, none for the bare element
    // below, although SAE.MAP is set there.
    EXPECT_EQ(back.GetRequiredPids().GetCount(), 1u);

    TiXmlElement bare("quent_object_properties");
    auto bareXml = morvextest::Reparse(&bare);
    // An absent number or flag reads as 0 or false and replaces the constructor's default, so x
    // drops from 30 to 0 and the font height from 2 to 0.
    QuentText empty;
    empty.GetObdiiValue()->SetPid(u"SAE.MAP");
    empty.ReadXml(*bareXml, bareXml->GetRootElement());
    EXPECT_EQ(empty.GetPosition().x, 0.0);
    EXPECT_EQ(empty.GetHorzJustification(), 0);
    EXPECT_FALSE(empty.GetUseLiveValue());
    EXPECT_EQ(morvextest::Narrow(empty.GetObdiiValue()->GetPid()), "SAE.MAP"); // untouched
    EXPECT_EQ(empty.GetFont().GetHeight(), 0.0);
    EXPECT_EQ(empty.GetRequiredPids().GetCount(), 0u);
}

} // namespace
