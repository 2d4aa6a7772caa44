#pragma once
// What the drawing tests share: an image surface with its context, pixel reads, the comparison
// with the reference PNGs of reference/ and a PNG reader over libpng.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pgtest {

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream &operator<<(std::ostream &out, const Rgba &c);

// An ARGB32 image surface cleared to transparent, and a context on it.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    cairo_t *cr() const { return m_cr; }
    cairo_surface_t *surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The stored (premultiplied) channels of one pixel.
    Rgba At(int x, int y);
    void Fill(double r, double g, double b, double a = 1.0);
    // Pixels whose alpha is above zero.
    int CountInked();

private:
    int m_width;
    int m_height;
    cairo_surface_t *m_surface;
    cairo_t *m_cr;
};

// Compares the surface with reference/<name>.png: at most 0.5 % of the pixels may differ, and
// none by more than 2 in any channel. PGRAPHICS_UPDATE_REFERENCES=1 writes the reference instead.
testing::AssertionResult MatchesReference(cairo_surface_t *surface, const std::string &name);

// A PNG decoded by libpng to 8-bit RGBA rows.
struct DecodedPng {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = -1;
    int bitDepth = 0;
    int interlace = -1;
    bool hasBackground = false;
    int backgroundRed = -1, backgroundGreen = -1, backgroundBlue = -1;
    std::vector<uint8_t> rgba;
};
DecodedPng DecodePng(const std::string &bytes);

// A folder for the review sheet, made when missing.
std::string ScreenshotDir();

} // namespace pgtest

namespace pgtest {

// Makes a fontconfig configuration of the test's own the current one: no installed fonts at all,
// or the fonts of the given folder; aliasArial adds a metric-compatible binding of "Arial" to
// "Bitstream Vera Sans". The cache goes to a folder of the test's own.
void UseFontConfig(const std::string &cacheDir, const std::string &fontDir = "", bool aliasArial = false);

} // namespace pgtest
