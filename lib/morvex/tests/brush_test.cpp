// The fill description: solid, gradient, hatch and image fills on real surfaces, values from
// files that cairo would refuse, the transform rules and the brush's element.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>

#include "drawing.h"
#include "morvex/model/quentbrush.h"
#include "morvex/core/quentrenderinfo.h"
#include "morvextest.h"

namespace {

// Fill leaves the path in place, so it is cleared on both sides: before, so that no earlier
// outline is filled too, and after, so that this rectangle does not join the next drawing. The
// coordinates are user units, so a scale or translation the caller has set applies to them.
void FillRect(QuentBrush &brush, pgtest::Canvas &canvas, double x, double y, double w, double h)
{
    cairo_new_path(canvas.cr());
    cairo_rectangle(canvas.cr(), x, y, w, h);
    brush.Fill(QuentRenderInfo(canvas.cr(), canvas.width(), canvas.height()));
    cairo_new_path(canvas.cr());
}

// Builds an opaque board of 4 by 4 pixel squares. Integer division picks the square: pixel (0, 0)
// gives 0 + 0 and is dark, (4, 0) gives 1 + 0 and is light, (4, 4) gives 2 and is dark again.
PGImage Checker(int side)
{
    PGImage image(side, side, PG_PIXEL_ORDER_ARGB);
    // The pointer advances 4 bytes per pixel and skips nothing at the end of a row, so this relies
    // on rows packed without padding.
    uint8_t *p = image.GetPixels();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x, p += 4) {
            const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            // Byte 0 is alpha, then red, green and blue, to suit PG_PIXEL_ORDER_ARGB.
            p[0] = 255;
            p[1] = dark ? 20 : 240;
            p[2] = dark ? 90 : 200;
            p[3] = dark ? 30 : 40;
        }
    return image;
}

TEST(QuentBrush, DefaultFillsOpaqueWhiteAndKeepsThePath)
{
    pgtest::Canvas canvas(20, 20);
    QuentBrush brush;
    // Drawn without FillRect, because that helper clears the path and the check for a kept path
    // needs it afterwards.
    cairo_rectangle(canvas.cr(), 2, 2, 10, 10);
    brush.Fill(QuentRenderInfo(canvas.cr(), 20, 20));
    EXPECT_TRUE(cairo_has_current_point(canvas.cr()));
    EXPECT_EQ(canvas.At(5, 5), (pgtest::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(canvas.At(15, 15).a, 0);
}

TEST(QuentBrush, OddStylesFillSolidAndTransparentPaintsNothing)
{
    // Values that name no special fill here take the solid route with the brush colour, a negative
    // one included, so a caller need not check the range first.
    for (int style : {0, 6, -1, 2}) {
        pgtest::Canvas canvas(10, 10);
        QuentBrush brush;
        brush.SetStyle(style);
        brush.SetColor(PGColor(0, 0, 255, 255));
        FillRect(brush, canvas, 0, 0, 10, 10);
        EXPECT_EQ(canvas.At(4, 4), (pgtest::Rgba{0, 0, 255, 255})) << style;
    }
    pgtest::Canvas canvas(10, 10);
    QuentBrush brush;
    brush.SetStyle(QuentBrush::kStyleTransparent);
    FillRect(brush, canvas, 0, 0, 10, 10);
    EXPECT_EQ(canvas.CountInked(), 0);
}

TEST(QuentBrush, FillsMatchTheReference)
{
    pgtest::Canvas canvas(400, 100);
    canvas.Fill(0.9, 0.9, 0.9);
    // Maps the 400 by 100 pixel canvas to 100 by 100 user units, so the three later fills sit side
    // by side in units and every brush is also tested under an uneven scale.
    cairo_scale(canvas.cr(), 4, 1);

    QuentBrush gradient; // radial about (40, 40) by default: white, red at 50 %, black at 100 %
    gradient.SetStyle(QuentBrush::kStyleGradient);
    cairo_save(canvas.cr());
    // An x of the gradient's rectangle lands at 0.5 * x - 15, so 30 to 80 becomes 0 to 25, and y
    // moves from 0..80 to 10..90. The save and restore keep this placement away from the next
    // fills.
    cairo_translate(canvas.cr(), -15, 10);
    cairo_scale(canvas.cr(), 0.5, 1);
    FillRect(gradient, canvas, 30, 0, 50, 80);
    cairo_restore(canvas.cr());

    QuentBrush linear;
    linear.SetStyle(QuentBrush::kStyleGradient);
    linear.SetGradientStyle(QuentBrush::kGradientLinear);
    // The rectangle runs from 27 to 49 while the gradient runs from 30 to 45, so the reference
    // also covers the colour before the first point and after the last.
    linear.SetGradientPoints(PGPoint{30, 0}, PGPoint{45, 0});
    FillRect(linear, canvas, 27, 10, 22, 80);

    QuentBrush hatch;
    hatch.SetStyle(QuentBrush::kStyleHatch);
    hatch.SetHatchStyle(4);
    FillRect(hatch, canvas, 52, 10, 22, 80);

    QuentBrush image;
    image.SetStyle(QuentBrush::kStyleImagePattern);
    image.GetImagePattern() = Checker(16);
    image.SetImageRotation(30);
    image.SetImageScale(2);
    FillRect(image, canvas, 77, 10, 22, 80);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "brush_gradient_hatch_image"));
}

TEST(QuentBrush, FileValuesNeverPutTheContextInError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The setters are lambdas without captures, which lets them convert to plain function
    // pointers. A lambda here that captured a local value would no longer compile.
    struct Case {
        const char *what;
        void (*set)(QuentBrush &);
    } cases[] = {
        {"hatch 70", [](QuentBrush &b) { b.SetStyle(4); b.SetHatchStyle(70); }},
        {"hatch -3", [](QuentBrush &b) { b.SetStyle(4); b.SetHatchStyle(-3); }},
        {"hatch scale 0", [](QuentBrush &b) { b.SetStyle(4); b.SetHatchScale(0); }},
        {"hatch scale 1e308", [](QuentBrush &b) { b.SetStyle(4); b.SetHatchScale(1e308); }},
        {"radius NaN", [](QuentBrush &b) { b.SetStyle(3); b.SetGradientRadii(std::numeric_limits<double>::quiet_NaN(), 4); }},
        {"radius -1", [](QuentBrush &b) { b.SetStyle(3); b.SetGradientRadii(-1, 4); }},
        {"point 1e308", [](QuentBrush &b) { b.SetStyle(3); b.SetGradientPoints({1e308, 0}, {0, 0}); }},
        {"image scale 0", [](QuentBrush &b) { b.SetStyle(5); b.GetImagePattern() = Checker(8); b.SetImageScale(0); }},
        {"image rotation NaN", [](QuentBrush &b) { b.SetStyle(5); b.GetImagePattern() = Checker(8); b.SetImageRotation(std::numeric_limits<double>::quiet_NaN()); }},
    };
    (void)nan;
    for (const Case &c : cases) {
        // Each case needs its own canvas: a cairo context keeps its first error and ignores later
        // drawing, so one bad case would make all following ones fail too.
        pgtest::Canvas canvas(20, 20);
        QuentBrush brush;
        brush.SetColor(PGColor(0, 128, 0, 255));
        c.set(brush);
        FillRect(brush, canvas, 0, 0, 20, 20);
        // Only the status is checked, since what the odd values paint may differ from case to
        // case; the fill must merely hand cairo nothing it refuses.
        EXPECT_EQ(cairo_status(canvas.cr()), CAIRO_STATUS_SUCCESS) << c.what;
    }
    // A hatch a file cannot have a cell for fills solid with the fill colour.
    pgtest::Canvas canvas(20, 20);
    QuentBrush brush;
    brush.SetStyle(4);
    brush.SetHatchStyle(70);
    brush.SetColor(PGColor(0, 128, 0, 255));
    FillRect(brush, canvas, 0, 0, 20, 20);
    EXPECT_EQ(canvas.At(10, 10), (pgtest::Rgba{0, 128, 0, 255}));
}

TEST(QuentBrush, EmptyImageFillsSolidAndOpacityZeroPaintsNothing)
{
    pgtest::Canvas solid(10, 10);
    QuentBrush brush;
    // The image style is chosen while the brush has no image yet, so the fill falls back to the
    // solid colour, which is white by default.
    brush.SetStyle(QuentBrush::kStyleImagePattern);
    FillRect(brush, solid, 0, 0, 10, 10);
    EXPECT_EQ(solid.At(5, 5), (pgtest::Rgba{255, 255, 255, 255}));

    pgtest::Canvas none(10, 10);
    // With an image in place the solid fallback above no longer applies, so zero inked pixels are
    // the effect of the opacity.
    brush.GetImagePattern() = Checker(8);
    brush.SetImageOpacity(0);
    FillRect(brush, none, 0, 0, 10, 10);
    EXPECT_EQ(none.CountInked(), 0);
}

TEST(QuentBrush, TransformScalesSizesAndTurnsLinearGradientsHalfway)
{
    QuentBrush brush;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, 2, 1);
    // Sizes have one value for both directions, so they grow by the mean of the two scales: (2 +
    // 1) / 2 = 1.5 takes the radii from 1 and 40 to 1.5 and 60. Points go through the matrix
    // itself, so x = 40 becomes 80.
    brush.ApplyTransform(&matrix, 2, 1);
    EXPECT_DOUBLE_EQ(brush.GetGradientRadius1(), 1.5);
    EXPECT_DOUBLE_EQ(brush.GetGradientRadius2(), 60.0);
    EXPECT_DOUBLE_EQ(brush.GetHatchScale(), 1.5);
    EXPECT_DOUBLE_EQ(brush.GetImageScale(), 1.5);
    EXPECT_EQ(brush.GetGradientPoint1().x, 80.0);
    EXPECT_EQ(brush.GetColorStops().GetCount(), 2u);

    // A 45 degree gradient stretched to about 26.6 degrees is turned back by half the change.
    QuentBrush linear;
    linear.SetGradientStyle(QuentBrush::kGradientLinear);
    linear.SetGradientPoints(PGPoint{0, 0}, PGPoint{10, 10});
    // The matrix alone would move the points to (0, 0) and (20, 10), an angle of atan(10 / 20) =
    // 26.565 degrees. Giving back half of the lost 18.435 degrees leads to about 35.78.
    linear.ApplyTransform(&matrix, 2, 1);
    const PGPoint a = linear.GetGradientPoint1();
    const PGPoint b = linear.GetGradientPoint2();
    const double angle = std::atan((b.y - a.y) / (b.x - a.x)) * 57.29577951308232;
    EXPECT_NEAR(angle, 26.565 + (45 - 26.565) * 0.5, 0.01);
}

TEST(QuentBrush, ElementLayoutAndReading)
{
    TiXmlElement parent("quent_object_properties");
    QuentBrush image;
    image.SetStyle(QuentBrush::kStyleImagePattern);
    image.GetImagePattern() = Checker(8);
    image.SetImageOpacity(90);
    image.WriteXml(&parent, u"text_brush");
    auto xml = morvextest::Reparse(&parent);
    ASSERT_TRUE(xml);
    PXmlElement root = xml->GetRootElement();
    // The image and its opacity sit beside the brush element, before it.
    PXmlElement first = xml->FirstChildElement(root);
    EXPECT_EQ(morvextest::Narrow(xml->GetNodeName(first)), "image_pattern");
    PXmlElement brushElement = xml->FindChildElement(root, u"text_brush");
    EXPECT_EQ(xml->FindChildElement(brushElement, u"image_pattern"), nullptr);
    EXPECT_NE(xml->FindChildElement(brushElement, u"image_scale"), nullptr);
    QuentBrush back;
    // Reading starts from the parent and the brush's name, not from the brush element, because the
    // image and its opacity have to be found among that element's siblings.
    back.ReadXml(*xml, root, u"text_brush");
    EXPECT_EQ(back.GetStyle(), 5);
    EXPECT_EQ(back.GetImageOpacity(), 90);
    EXPECT_EQ(back.GetImagePattern().GetWidth(), 8);

    // Transparent writes "style" alone and reading it keeps the other fields.
    TiXmlElement other("p");
    QuentBrush transparent;
    transparent.SetStyle(1);
    transparent.WriteXml(&other, u"b");
    // The whole text is compared, so an extra field written for a transparent brush fails here, as
    // does a change of indentation.
    EXPECT_EQ(morvextest::ToText(&other), "<p>\n    <b>\n        <style>1</style>\n    </b>\n</p>\n");

    // A colour without "opacity" reads with alpha 0; a gradient without stops keeps none.
    TiXmlElement hand("p");
    // LinkEndChild hands each node to its parent, which deletes it, so nothing made with new here
    // is freed by hand.
    TiXmlElement *b = new TiXmlElement("b");
    hand.LinkEndChild(b);
    TiXmlElement *style = new TiXmlElement("style");
    style->LinkEndChild(new TiXmlText("3"));
    b->LinkEndChild(style);
    TiXmlElement *color = new TiXmlElement("color");
    TiXmlElement *red = new TiXmlElement("red");
    red->LinkEndChild(new TiXmlText("200"));
    color->LinkEndChild(red);
    b->LinkEndChild(color);
    auto handXml = morvextest::Reparse(&hand);
    QuentBrush read;
    read.ReadXml(*handXml, handXml->GetRootElement(), u"b");
    EXPECT_EQ(read.GetColor().m_red, 200);
    EXPECT_EQ(read.GetColor().m_alpha, 0);
    // A new brush starts with two stops and a second radius of 40. Both come back as 0, so reading
    // a gradient replaces the defaults instead of keeping them where the file is silent.
    EXPECT_EQ(read.GetColorStops().GetCount(), 0u);
    EXPECT_EQ(read.GetGradientRadius2(), 0.0);
}

} // namespace
