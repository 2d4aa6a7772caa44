// Writes the review sheet of the drawing layer to build/screenshots/pgraphics.png: the 61 hatches
// at scales 0.5, 1 and 3 with their names, the four built-in fonts regular, bold and italic, the
// shapes and the picture placeholder, and the dyno graph of the chart library. It is written through the layer's own PNG export and read
// back with libpng.
#include "pgraphics/chart/pchart.h"
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgfillpattern.h"
#include "pgraphics/pgimage.h"
#include "pgraphics/pgpath.h"
#include "pgraphics/pgpen.h"
#include "pgraphics/pgpicture.h"
#include "pgraphics/pgtext.h"

#include "base/files/pfile.h"
#include "base/text/pstringconv.h"
#include "drawing.h"
#include "support/dynochart.h"
#include "support/tempdir.h"

namespace {

constexpr int kSheetWidth = 1000;
// The last block, the chart, starts at 1600 and ends at 1600 + 24 + 600 = 2224, so a taller or
// additional block needs a larger height.
constexpr int kSheetHeight = 2240;

void Label(cairo_t *cr, const char16_t *text, double x, double y, double height, bool bold = false)
{
    PGText label;
    label.SetText(text);
    label.GetFont().SetFaceName(u"Default Internal");
    label.GetFont().SetBold(bold);
    label.GetFont().SetHeightAndWidth(height, 0);
    // Codes 1 and 3 mean left and top, so x and y give the upper left of the text and callers can
    // lay out rows by adding heights.
    label.SetHorzJustification(1);
    label.SetVertJustification(3);
    label.SetPosition({x, y});
    label.Draw(cr, kSheetWidth, kSheetHeight);
}

void DrawHatches(cairo_t *cr, double scale, double top)
{
    PString title;
    // Just 0.5 and 1 are told apart here; any other scale is titled 3, so a new scale needs its
    // own branch.
    title.Printf(u"Hatch styles at scale %s", scale == 0.5 ? u"0.5" : scale == 1 ? u"1" : u"3");
    Label(cr, title.c_str(), 10, top, 14, true);
    for (int style = 0; style < kPGHatchStyleCount; ++style) {
        // Eleven cells per row, 89 by 66 apart: style 60 lands in column 5 of row 5, at x 455 and
        // y top + 350. With its label the block is about 410 high, which fits the 420 between the
        // tops passed by the test.
        const double x = 10 + (style % 11) * 89;
        const double y = top + 20 + (style / 11) * 66;
        cairo_pattern_t *pattern =
            CreateFillPattern(cr, style, PGColor(20, 30, 110, 255), PGColor(245, 235, 205, 255), scale);
        cairo_set_source(cr, pattern);
        cairo_rectangle(cr, x, y, 84, 48);
        cairo_fill(cr);
        // The context holds its own reference to the source, so this releases the one received
        // from CreateFillPattern; without it each cell would leak a pattern.
        cairo_pattern_destroy(pattern);
        PString label;
        label.Printf(u"%d %s", style, PGHatchStyleName(style));
        Label(cr, label.c_str(), x, y + 50, 8);
    }
}

void DrawFonts(cairo_t *cr, double top)
{
    Label(cr, u"Built-in fonts: regular, bold, italic", 10, top, 14, true);
    const char16_t *faces[] = {u"LCD", u"LCD (Alternate)", u"Bitstream Vera Sans", u"Default Internal"};
    for (int f = 0; f < 4; ++f) {
        Label(cr, faces[f], 10, top + 28 + f * 34, 10);
        // Style 0 is regular, 1 bold and 2 italic, in columns 290 apart that start at x 130, 420
        // and 710.
        for (int style = 0; style < 3; ++style) {
            PGText text;
            // The two LCD faces get digits and a few signs, the other two mixed letters as well.
            text.SetText(f < 2 ? u"0123456789 -.:" : u"AaBbGg 0123 km/h");
            text.GetFont().SetFaceName(faces[f]);
            text.GetFont().SetBold(style == 1);
            text.GetFont().SetItalic(style == 2);
            text.GetFont().SetHeightAndWidth(20, 0);
            text.SetHorzJustification(1);
            text.SetVertJustification(3);
            text.SetPosition({130.0 + style * 290, top + 22 + f * 34});
            text.Draw(cr, kSheetWidth, kSheetHeight);
        }
    }
}

void DrawShapes(cairo_t *cr, double top)
{
    Label(cr, u"Shapes, pens, brushes and the picture placeholder", 10, top, 14, true);
    PGPen pen;
    pen.SetWidth(1.5);
    PGBrush brush;
    brush.SetColor(PGColor(90, 160, 230, 255));
    const double y = top + 24;
    PGDrawEllipse(cr, 60, y + 40, 45, 30);
    // Fill keeps the path so that the stroke can outline the same shape; the stroke then drops it,
    // which leaves the context empty for the next shape.
    brush.Fill(cr, true);
    pen.Stroke(cr, false);
    PGDrawRoundedRectangle(cr, 120, y + 5, 110, 70, 18, 12, false, PG_CORNER_ALL);
    PGBrush hatch;
    hatch.m_style = PGBrush::kStyleHatch;
    hatch.m_hatchStyle = 22;
    hatch.m_hatchScale = 5;
    hatch.Fill(cr, true);
    pen.Stroke(cr, false);
    cairo_move_to(cr, 250, y + 70);
    // The arc begins at the current point, so the move above is required.
    PGArcTo(cr, 40, 25, 20, true, true, 330, y + 60);
    PArrayFloat64 dashes, gaps;
    dashes.Add(6);
    gaps.Add(3);
    // The dashes and the red go on a copy, so pen itself stays solid for the smooth curve below.
    PGPen dashed(pen);
    dashed.SetDashAndGapSizes(dashes, gaps);
    dashed.SetColor(PGColor(200, 30, 30, 255));
    dashed.Stroke(cr, false);
    const PGPoint points[] = {{360, y + 70}, {400, y + 10}, {440, y + 60}, {480, y + 20}, {520, y + 70}};
    PGDrawSmoothCurve(cr, points, 5, 1);
    pen.SetColor(PGColor(0, 120, 0, 255));
    pen.Stroke(cr, false);
    // No image is set on this picture, which is what makes it draw the placeholder.
    PGPicture placeholder;
    placeholder.SetCenterPoint({600, y + 40});
    placeholder.SetSize({100, 70});
    placeholder.Draw(cr, kSheetWidth, kSheetHeight);
    PGImage image(60, 40, 0);
    cairo_surface_t *surface = image.CreateSurface();
    cairo_t *inner = cairo_create(surface);
    cairo_set_source_rgb(inner, 0.95, 0.6, 0.1);
    cairo_paint(inner);
    PGDrawEllipse(inner, 30, 20, 25, 15);
    PGBrush().Fill(inner, false);
    // The context and the surface are released before the image is handed to the picture, so the
    // drawing is finished by then.
    cairo_destroy(inner);
    cairo_surface_destroy(surface);
    PGPicture picture;
    picture.SetImage(image);
    picture.SetCenterPoint({730, y + 40});
    picture.SetSize({120, 70});
    picture.Draw(cr, kSheetWidth, kSheetHeight);
}

// The chart paints its finished picture at the target's top-left pixel, so it is drawn on a
// picture of its own and placed on the sheet.
void DrawDynoChart(cairo_t *cr, double top)
{
    Label(cr, u"Chart: the dyno graph at 500 x 600", 10, top, 14, true);
    // The chart is given a pointer to the source. Declared first, the source is destroyed after
    // the chart and stays valid for the chart's whole life.
    chartfixture::DynoSource source(chartfixture::MakePull(60));
    PChart chart;
    chartfixture::BuildDynoChart(chart, &source, true);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 500, 600);
    cairo_t *inner = cairo_create(surface);
    chart.Draw(inner, 500, 600);
    cairo_destroy(inner);
    cairo_set_source_surface(cr, surface, 10, top + 24);
    cairo_paint(cr);
    // The sheet's context still refers to the surface as its source, so dropping this reference
    // here is allowed.
    cairo_surface_destroy(surface);
}

TEST(PGReviewSheetTest, WritesTheSheetForReview)
{
    testsupport::TempDir dir;
    // This has to precede the first text drawn, and the directory must outlive the drawing because
    // the font cache lies in it.
    pgtest::UseFontConfig(dir.File("cache"));
    PGImage sheet(kSheetWidth, kSheetHeight, 0);
    cairo_surface_t *surface = sheet.CreateSurface();
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The last argument of these calls is the top of a block. Nothing checks for overlap, so a
    // block that grows means moving the ones below it.
    DrawHatches(cr, 0.5, 10);
    DrawHatches(cr, 1, 430);
    DrawHatches(cr, 3, 850);
    DrawFonts(cr, 1270);
    DrawShapes(cr, 1440);
    DrawDynoChart(cr, 1600);
    // A cairo error stays with its context, so one check after the last block covers the drawing
    // calls made on it before.
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    const std::string path = pgtest::ScreenshotDir() + "/pgraphics.png";
    std::unique_ptr<PFile> file =
        PFile::OpenFile(Utf8ToWideString(path.c_str()), PFILE_ACCESS_READWRITE, PFILE_MODE_CREATE_ALWAYS);
    ASSERT_TRUE(file);
    ASSERT_TRUE(sheet.SavePng(*file, PGImage::kSaveTypePng));
    // The file is closed before it is read back by path, so that the bytes written are complete on
    // disk.
    file->Close();
    const pgtest::DecodedPng png = pgtest::DecodePng(testsupport::ReadFileBytes(path));
    ASSERT_TRUE(png.ok);
    // The check covers the file being a readable PNG of the right size; how the drawing looks is
    // left to the person viewing the sheet.
    EXPECT_EQ(png.width, unsigned(kSheetWidth));
    EXPECT_EQ(png.height, unsigned(kSheetHeight));
}

} // namespace
