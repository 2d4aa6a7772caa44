// The two stock pictures on real image surfaces, checked at pixels whose colour the drawing fixes.
#include <gtest/gtest.h>

#include <wx/image.h>

#include "pgraphics/pgstockdrawings.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Rgb At(const wxImage &image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

const PGColor kOrange(255, 102, 0, 255);
const PGColor kBlack(0, 0, 0, 255);

PGText Caption(const char16_t *words)
{
    PGText text;
    text.SetText(words);
    text.GetFont().SetFaceName(u"Default Internal");
    // A colour of its own, so that text ink tells itself apart from the lamp.
    text.GetBrush().SetColor(PGColor(0, 204, 0, 255));
    return text;
}

TEST(StockDrawings, EngineOutlinesKeepTheirExtentsCountsAndOppositeWinding)
{
    auto check = [](const PGStockVertex *points, int count, int minX, int maxX, int minY,
                    int maxY) {
        int lowX = points[0].x, highX = points[0].x, lowY = points[0].y, highY = points[0].y;
        double area = 0;
        for (int i = 0; i < count; ++i) {
            const PGStockVertex &a = points[i];
            const PGStockVertex &b = points[(i + 1) % count];
            lowX = std::min(lowX, a.x);
            highX = std::max(highX, a.x);
            lowY = std::min(lowY, a.y);
            highY = std::max(highY, a.y);
            area += double(a.x) * b.y - double(b.x) * a.y;
        }
        EXPECT_EQ(minX, lowX);
        EXPECT_EQ(maxX, highX);
        EXPECT_EQ(minY, lowY);
        EXPECT_EQ(maxY, highY);
        return area;
    };
    int outerCount = 0;
    int innerCount = 0;
    const PGStockVertex *outer = PGCheckEngineOuterOutline(outerCount);
    const PGStockVertex *inner = PGCheckEngineInnerOutline(innerCount);
    EXPECT_EQ(60, outerCount);
    EXPECT_EQ(29, innerCount);
    const double outerArea = check(outer, outerCount, 9, 5185, 0, 3090);
    const double innerArea = check(inner, innerCount, 815, 4989, 538, 2884);
    EXPECT_LT(outerArea * innerArea, 0.0);
}

TEST(StockDrawings, LampFillsItsOutlineLeavesTheHoleAndKeepsTheTextBelow)
{
    PGImage image(200, 200, 4);
    DrawCheckEngineLamp(image, kOrange, kBlack, Caption(u"CHECK"));
    wxImage shown = image.ToWxImage();
    ASSERT_TRUE(shown.IsOk());
    // The oil filler on top (2350, 150) and the front flange (5100, 1650) are lamp colour.
    EXPECT_EQ((Rgb{255, 102, 0}), At(shown, 90, 3));
    EXPECT_EQ((Rgb{255, 102, 0}), At(shown, 196, 66));
    // The hole in the middle of the block and the corners are background.
    EXPECT_EQ((Rgb{0, 0, 0}), At(shown, 96, 68));
    EXPECT_EQ((Rgb{0, 0, 0}), At(shown, 0, 0));
    EXPECT_EQ((Rgb{0, 0, 0}), At(shown, 199, 0));
    // Text ink (green) lies only in the band from 60 % down, and there is some.
    int inkAbove = 0;
    int inkBelow = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (At(shown, x, y).g > 150)
                ++(y < 119 ? inkAbove : inkBelow);
        }
    }
    EXPECT_EQ(0, inkAbove);
    EXPECT_GT(inkBelow, 50);
}

TEST(StockDrawings, TinyAndEmptyImagesAreSafe)
{
    PGImage empty;
    DrawCheckEngineLamp(empty, kOrange, kBlack, Caption(u"OK"));
    DrawTireDisplayVehicle(empty, kBlack, kOrange, kOrange, kOrange, kOrange);
    PGImage one(1, 1, 4);
    DrawCheckEngineLamp(one, kOrange, kBlack, Caption(u"OK"));
    DrawTireDisplayVehicle(one, kBlack, kOrange, kOrange, kOrange, kOrange);
    SUCCEED();
}

TEST(StockDrawings, TiresTakeTheirOwnColoursInPictureOrder)
{
    // 100 x 140: the 0-100 space fills the image, 1 unit = 1 pixel across, 1.4 down.
    PGImage image(100, 140, 4);
    const PGColor topRight(255, 0, 0, 255);
    const PGColor bottomRight(0, 255, 0, 255);
    const PGColor bottomLeft(0, 0, 255, 255);
    const PGColor topLeft(255, 255, 0, 255);
    DrawTireDisplayVehicle(image, kBlack, topRight, bottomRight, bottomLeft, topLeft);
    wxImage shown = image.ToWxImage();
    ASSERT_TRUE(shown.IsOk());
    // Tyre centres: x 79 (right) / 19.6 (left), y 27.85 (top) / 72.15 (bottom).
    EXPECT_EQ((Rgb{255, 0, 0}), At(shown, 79, 39));
    EXPECT_EQ((Rgb{0, 255, 0}), At(shown, 79, 101));
    EXPECT_EQ((Rgb{0, 0, 255}), At(shown, 19, 101));
    EXPECT_EQ((Rgb{255, 255, 0}), At(shown, 19, 39));
    // The engine block is light grey; the space between the rails is background.
    EXPECT_EQ((Rgb{192, 192, 192}), At(shown, 49, 36));
    EXPECT_EQ((Rgb{0, 0, 0}), At(shown, 30, 70));
}

TEST(StockDrawings, SquareImageLetterboxesTheChassis)
{
    PGImage image(140, 140, 4);
    const PGColor red(255, 0, 0, 255);
    DrawTireDisplayVehicle(image, PGColor(0, 0, 0, 0), red, red, red, red);
    wxImage shown = image.ToWxImage();
    // The drawing space is 100 pixels wide from x 20: the right tyre's centre at 20 + 79.
    EXPECT_EQ((Rgb{255, 0, 0}), At(shown, 99, 39));
    // Outside the drawing the transparent background stays transparent.
    ASSERT_TRUE(shown.HasAlpha());
    EXPECT_EQ(0, shown.GetAlpha(5, 70));
}

} // namespace
