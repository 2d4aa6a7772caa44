/*
 * Gives drawing tests an in-memory cairo surface and ways to judge what landed on it. A test draws
 * through the Canvas context, then reads single pixels, counts inked ones, or hands the surface to
 * MatchesReference, which compares it with a stored PNG or, when an environment variable asks,
 * writes that PNG. DecodePng goes from encoded bytes to RGBA rows and reports failure through its
 * ok field. UseFontConfig changes the current configuration of the whole process, so it has to run
 * before the text work it is meant to affect.
 */
#include "drawing.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace pgtest {

std::ostream &operator<<(std::ostream &out, const Rgba &c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface))
{
}

// cairo_create took its own reference to the surface, so both handles are released here.
Canvas::~Canvas()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Flushes first so that pending drawing is in memory. ARGB32 is one native-endian word per pixel,
// so the shifts find the channels on either byte order: 0x80000000 reads as (0, 0, 0, 128). x and
// y must lie inside the canvas.
Rgba Canvas::At(int x, int y)
{
    cairo_surface_flush(m_surface);
    const unsigned char *data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    uint32_t v = 0;
    std::memcpy(&v, data + y * stride + x * 4, 4);
    return Rgba{int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255), int(v >> 24)};
}

void Canvas::Fill(double r, double g, double b, double a)
{
    cairo_save(m_cr);
    cairo_set_source_rgba(m_cr, r, g, b, a);
    // Replaces the pixels, alpha included, where the default operator would blend with what is
    // there.
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

int Canvas::CountInked()
{
    int count = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            count += At(x, y).a > 0;
    return count;
}

testing::AssertionResult MatchesReference(cairo_surface_t *surface, const std::string &name)
{
    const std::string path = std::string(PGRAPHICS_REFERENCE_DIR) + "/" + name + ".png";
    cairo_surface_flush(surface);
    const char *update = std::getenv("PGRAPHICS_UPDATE_REFERENCES");
    // Only the exact value 1 switches to writing, and that path reports success without comparing.
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(PGRAPHICS_REFERENCE_DIR);
        if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
            return testing::AssertionFailure() << "cannot write " << path;
        return testing::AssertionSuccess();
    }
    cairo_surface_t *reference = cairo_image_surface_create_from_png(path.c_str());
    // Frees the reference on every return below. cairo hands back an error surface rather than
    // null, so this also holds when the file can't be read.
    struct Release {
        cairo_surface_t *s;
        ~Release() { cairo_surface_destroy(s); }
    } release{reference};
    if (cairo_surface_status(reference) != CAIRO_STATUS_SUCCESS)
        return testing::AssertionFailure() << "no reference " << path
                                           << " (PGRAPHICS_UPDATE_REFERENCES=1 writes it)";
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    if (cairo_image_surface_get_width(reference) != w || cairo_image_surface_get_height(reference) != h)
        return testing::AssertionFailure() << name << ": size differs from the reference";
    // Both are compared as ARGB32 words; a reference without alpha decodes as RGB24 with 0xff.
    const bool referenceOpaque = cairo_image_surface_get_format(reference) == CAIRO_FORMAT_RGB24;
    const unsigned char *a = cairo_image_surface_get_data(surface);
    const unsigned char *b = cairo_image_surface_get_data(reference);
    const int sa = cairo_image_surface_get_stride(surface);
    const int sb = cairo_image_surface_get_stride(reference);
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t va = 0;
            uint32_t vb = 0;
            std::memcpy(&va, a + y * sa + x * 4, 4);
            std::memcpy(&vb, b + y * sb + x * 4, 4);
            if (referenceOpaque)
                vb |= 0xff000000u;
            int most = 0;
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(int((va >> shift) & 255) - int((vb >> shift) & 255)));
            if (most > 0)
                ++differing;
            worst = std::max(worst, most);
        }
    }
    const double share = double(differing) / (double(w) * h);
    // Either limit fails the match: one pixel off by 3 is enough, and of 10000 pixels 50 may
    // differ by up to 2 but 51 may not.
    if (worst > 2 || share > 0.005)
        return testing::AssertionFailure() << name << ": " << differing << " pixels differ (worst by "
                                           << worst << ")";
    return testing::AssertionSuccess();
}

namespace {

struct PngSource {
    const std::string *bytes;
    size_t offset;
};

void ReadFromString(png_structp png, png_bytep out, png_size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    // png_error does not return. It jumps to the setjmp point in DecodePng, so the copy below is
    // not reached when too few bytes are left.
    if (source->offset + length > source->bytes->size())
        png_error(png, "truncated");
    std::memcpy(out, source->bytes->data() + source->offset, length);
    source->offset += length;
}

} // namespace

DecodedPng DecodePng(const std::string &bytes)
{
    DecodedPng result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return result;
    }
    PngSource source{&bytes, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        // Returns a new empty value, since the jump can come when result is partly filled.
        return DecodedPng{};
    }
    png_set_read_fn(png, &source, ReadFromString);
    png_read_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.colorType = png_get_color_type(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.interlace = png_get_interlace_type(png, info);
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) && background) {
        result.hasBackground = true;
        result.backgroundRed = background->red;
        result.backgroundGreen = background->green;
        result.backgroundBlue = background->blue;
    }
    // Other formats come back with the header fields set, but with ok false and no pixels.
    if (result.colorType != PNG_COLOR_TYPE_RGBA || result.bitDepth != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return result;
    }
    result.rgba.resize(size_t(result.width) * result.height * 4);
    // The row pointers point into rgba, so it is sized first and must not be resized before the
    // read. For width 3, row 1 starts at byte 12.
    for (uint32_t y = 0; y < result.height; ++y)
        rows.push_back(result.rgba.data() + size_t(y) * result.width * 4);
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off after its pixel data also ends with ok
    // false.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = true;
    return result;
}

std::string ScreenshotDir()
{
    std::filesystem::create_directories(PGRAPHICS_SCREENSHOT_DIR);
    return PGRAPHICS_SCREENSHOT_DIR;
}

} // namespace pgtest

#include <fontconfig/fontconfig.h>

namespace pgtest {

void UseFontConfig(const std::string &cacheDir, const std::string &fontDir, bool aliasArial)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    if (!fontDir.empty())
        xml += "<dir>" + fontDir + "</dir>\n";
    xml += "<cachedir>" + cacheDir + "</cachedir>\n";
    if (aliasArial)
        xml += "<alias binding=\"same\"><family>Arial</family><accept><family>Bitstream Vera Sans</family>"
               "</accept></alias>\n";
    // A weak generic default, as the system's configuration has: it must not count as an alias.
    xml += "<match target=\"pattern\"><edit name=\"family\" mode=\"append_last\"><string>sans-serif</string>"
           "</edit></match>\n</fontconfig>\n";
    FcConfig *config = FcConfigCreate();
    // A failed ASSERT_TRUE returns from this function alone, which therefore has to be void. The
    // caller carries on, with the previous configuration still current.
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.c_str()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));
    ASSERT_TRUE(FcConfigSetCurrent(config));
    // Drops only the reference made here, as setting the configuration current took another.
    FcConfigDestroy(config);
}

} // namespace pgtest
