#include "brevik/diagnostics/moduletreeimages.h"

namespace {

constexpr int kSide = 16;

struct Rgb {
    unsigned char r, g, b;
};

wxImage Blank()
{
    wxImage image(kSide, kSide);
    image.InitAlpha();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            image.SetRGB(x, y, 255, 255, 255);
            image.SetAlpha(x, y, wxIMAGE_ALPHA_TRANSPARENT);
        }
    }
    return image;
}

void Put(wxImage &image, int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= kSide || y >= kSide)
        return;
    image.SetRGB(x, y, c.r, c.g, c.b);
    image.SetAlpha(x, y, wxIMAGE_ALPHA_OPAQUE);
}

void Fill(wxImage &image, int x0, int y0, int x1, int y1, Rgb c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            Put(image, x, y, c);
}

// A chip seen from above: a body with a notch and four pins on either side.
wxImage Chip(Rgb body, Rgb pins)
{
    wxImage image = Blank();
    Fill(image, 4, 2, 11, 13, body);
    Put(image, 7, 2, {255, 255, 255});
    Put(image, 8, 2, {255, 255, 255});
    for (int pin = 0; pin < 4; ++pin) {
        const int y = 3 + pin * 3;
        Fill(image, 1, y, 3, y, pins);
        Fill(image, 12, y, 14, y, pins);
    }
    return image;
}

} // namespace

wxImage DrawModuleChipImage()
{
    return Chip({0, 0, 0}, {96, 96, 96});
}

wxImage DrawBarCodeImage()
{
    wxImage image = Blank();
    Fill(image, 0, 2, 15, 13, {255, 255, 255});
    // Bars of one and two pixels, as a printed code has.
    const int widths[] = {1, 2, 1, 1, 2, 1, 2, 1};
    int x = 1;
    for (int bar = 0; bar < 8 && x < kSide - 1; ++bar) {
        Fill(image, x, 3, x + widths[bar] - 1, 12, {0, 0, 0});
        x += widths[bar] + 1;
    }
    return image;
}

wxImage DrawCalibrationIdImage()
{
    return Chip({128, 128, 128}, {176, 176, 176});
}

wxImage DrawCalibrationCheckImage()
{
    wxImage image = Chip({128, 128, 128}, {176, 176, 176});
    const Rgb green{0, 160, 0};
    // The tick: a short stroke down to the right, then a long one up to the right.
    const int points[][2] = {{5, 8}, {6, 9}, {7, 10}, {8, 9}, {9, 8}, {10, 7}, {11, 6}, {12, 5}};
    for (const auto &p : points) {
        Put(image, p[0], p[1], green);
        Put(image, p[0], p[1] + 1, green);
    }
    return image;
}
