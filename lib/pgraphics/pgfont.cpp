/*
 * Turns UTF-16 text into outlines on a cairo context through a scaled font that is built on demand
 * and kept. The setters record a new description and raise m_dirty; Prepare, which measuring and
 * drawing both call first, checks that flag, the effective size and the device matrix against the
 * kept state and rebuilds on a difference. AppendTextPath measures the block with GetTextExtents,
 * then places each line by its own width. The face is counted by the thread's face cache and goes
 * back there, while the options and the scaled font are owned by the PGFont.
 */
#include "pgraphics/pgfont.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/pdatetime.h"
#include "pgraphics/pgbuiltinfonts.h"
#include "pgraphics/pgfontcacheentry.h"
#include "pgraphics/pgfontfaces.h"

namespace {

constexpr double kBoldGrowth = 1.2;
constexpr double kItalicShear = -0.266666;

// Compares bit patterns as integers, so the tolerance follows the size of the numbers: 1.0 and the
// next double above it are 1 apart and count as equal, 1.0 and 1.001 do not. Rounding noise in a
// recomputed size or matrix thus forces no rebuild.
bool NearlyEqual(double a, double b)
{
    int64_t ia = 0;
    int64_t ib = 0;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    return Int64DiffWithin(ia, ib, 2);
}

bool Invertible(const cairo_matrix_t &matrix)
{
    // cairo inverts in place, so the test runs on a copy and the caller's matrix keeps its values.
    cairo_matrix_t copy = matrix;
    return cairo_matrix_invert(&copy) == CAIRO_STATUS_SUCCESS;
}

// Writes one code point as one to four bytes, each byte after the first carrying six bits: U+20AC
// becomes E2 82 AC. Surrogates are not filtered here; PGTextToUtf8 replaces them beforehand.
void AppendUtf8(std::string &out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Lines split at each line feed; a final line feed adds no line, an empty text has none.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // An empty line in the middle is kept: "a", two line feeds and "b" give three lines, so the
    // blank one still takes up height.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

std::string PGTextToUtf8(const char16_t *text)
{
    std::string out;
    if (!text)
        return out;
    for (const char16_t *p = text; *p; ++p) {
        const uint32_t unit = *p;
        // Reading p[1] stays inside the text: at worst it is the terminating zero, which is no low
        // surrogate. The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra
        // step skips the second unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (p[1] - 0xDC00));
            ++p;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// The copy starts without a face or scaled font, since sharing the pointers would release one
// reference twice; its first Prepare fetches its own.
PGFont::PGFont(const PGFont &other)
{
    CopyDescription(other);
}

PGFont &PGFont::operator=(const PGFont &other)
{
    // Without this test, assigning a font to itself would throw away a scaled font that still
    // fits.
    if (this == &other)
        return *this;
    ReleaseFace();
    CopyDescription(other);
    return *this;
}

PGFont::~PGFont()
{
    ReleaseFace();
}

void PGFont::CopyDescription(const PGFont &other)
{
    m_dirty = true;
    m_faceName = other.m_faceName;
    m_bold = other.m_bold;
    m_italic = other.m_italic;
    m_height = other.m_height;
    m_width = other.m_width;
    m_layoutMethod = other.m_layoutMethod;
}

void PGFont::SetFaceName(const char16_t *faceName)
{
    const PString name(faceName ? faceName : u"");
    if (m_faceName.Compare(name.c_str()) == 0)
        return;
    m_faceName = name;
    m_dirty = true;
}

void PGFont::SetBold(bool bold)
{
    if (m_bold != bold) {
        m_bold = bold;
        m_dirty = true;
    }
}

void PGFont::SetItalic(bool italic)
{
    if (m_italic != italic) {
        m_italic = italic;
        m_dirty = true;
    }
}

void PGFont::SetLayoutMethod(int method)
{
    if (m_layoutMethod != method) {
        m_layoutMethod = method;
        m_dirty = true;
    }
}

void PGFont::SetHeightAndWidth(double height, double width)
{
    if (NearlyEqual(height, m_height) && NearlyEqual(width, m_width))
        return;
    m_height = height;
    m_width = width;
    m_dirty = true;
}

// The face is looked up in the calling thread's table, so its count drops only on a thread whose
// table holds it. Pointers are nulled as they are released, so a second call releases nothing
// more.
void PGFont::ReleaseFace()
{
    if (m_face) {
        PGReleaseCachedFontFace(m_face);
        m_face = nullptr;
    }
    m_fontMatrix = cairo_matrix_t{0, 0, 0, 0, 0, 0};
    m_contextMatrix = cairo_matrix_t{0, 0, 0, 0, 0, 0};
    if (m_fontOptions) {
        cairo_font_options_destroy(m_fontOptions);
        m_fontOptions = nullptr;
    }
    if (m_scaledFont) {
        cairo_scaled_font_destroy(m_scaledFont);
        m_scaledFont = nullptr;
    }
    m_dirty = true;
}

// A zero height becomes 0.5, as a zero scale would leave the font matrix without an inverse.
double PGFont::EffectiveHeight() const
{
    return m_height == 0.0 ? 0.5 : m_height;
}

// Under layout method 1 the stored width is that of the box to fill, not of a glyph, so it is
// ignored here. The width then follows the height, as it does for a zero width: height 2 gives
// 1.8.
double PGFont::EffectiveWidth() const
{
    const double width = m_layoutMethod == 1 ? 0.0 : m_width;
    return width == 0.0 ? 0.9 * EffectiveHeight() : width;
}

void PGFont::Prepare(cairo_t *, int, int, const cairo_matrix_t &matrix)
{
    const double height = EffectiveHeight();
    const double width = EffectiveWidth();
    // The translation is left out of the comparison because it does not affect the glyph shapes,
    // so moving text keeps the scaled font. A failed attempt leaves m_scaledFont null and is
    // therefore tried again on the next call.
    if (!m_dirty && m_face && m_fontOptions && m_scaledFont && NearlyEqual(height, m_effectiveHeight) &&
        NearlyEqual(width, m_effectiveWidth) && NearlyEqual(matrix.xx, m_contextMatrix.xx) &&
        NearlyEqual(matrix.yx, m_contextMatrix.yx) && NearlyEqual(matrix.xy, m_contextMatrix.xy) &&
        NearlyEqual(matrix.yy, m_contextMatrix.yy))
        return;
    ReleaseFace();
    int synthesis = 0;
    m_face = static_cast<cairo_font_face_t *>(
        PGGetCachedFontFace(PG_FONT_KIND_CAIRO, m_faceName.c_str(), m_bold, m_italic, true, &synthesis));
    if (!m_face)
        return;
    cairo_matrix_init_scale(&m_fontMatrix, width, height);
    // Synthetic bold enlarges the glyphs by a fifth both ways instead of thickening their strokes,
    // so advances and line height grow too.
    if (synthesis & PG_SYNTHESIZE_BOLD)
        cairo_matrix_scale(&m_fontMatrix, kBoldGrowth, kBoldGrowth);
    if (synthesis & PG_SYNTHESIZE_ITALIC) {
        // Slants the glyphs to the right before they are scaled.
        cairo_matrix_t shear = {1, 0, kItalicShear, 1, 0, 0};
        cairo_matrix_multiply(&m_fontMatrix, &shear, &m_fontMatrix);
    }
    m_contextMatrix = matrix;
    m_effectiveHeight = height;
    m_effectiveWidth = width;
    // A matrix without an inverse would give a scaled font in error, and setting that on the
    // context would put the context in error for good: such a font draws and measures nothing.
    if (!Invertible(m_fontMatrix) || !Invertible(matrix))
        return;
    m_fontOptions = cairo_font_options_create();
    // With hinting and metric rounding off, outlines and advances are not fitted to the pixel grid
    // and keep their proportions at different scales.
    cairo_font_options_set_hint_style(m_fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(m_fontOptions, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t *scaled = cairo_scaled_font_create(m_face, &m_fontMatrix, &matrix, m_fontOptions);
    // cairo reports failure through the status of the returned object, not by a null pointer, so
    // the status is checked before the font is kept.
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(scaled);
        return;
    }
    m_scaledFont = scaled;
    m_dirty = false;
}

PGSize PGFont::GetTextExtents(cairo_t *cr, int pixelWidth, int pixelHeight, const cairo_matrix_t &matrix,
                              const char16_t *text)
{
    Prepare(cr, pixelWidth, pixelHeight, matrix);
    if (!m_scaledFont)
        return PGSize{0.0, 0.0};
    const std::vector<std::string> lines = SplitLines(PGTextToUtf8(text));
    // The scaled font stays set on the caller's context after measuring.
    cairo_set_scaled_font(cr, m_scaledFont);
    cairo_font_extents_t font;
    cairo_scaled_font_extents(m_scaledFont, &font);
    double width = 0.0;
    for (const std::string &line : lines) {
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(m_scaledFont, line.c_str(), &extents);
        // Trailing spaces count only in the advance, and a slanted last glyph may reach beyond it,
        // so the larger value is taken.
        width = std::max(width, std::max(extents.width, extents.x_advance));
    }
    return PGSize{width, lines.size() * font.height};
}

void PGFont::AppendTextPath(cairo_t *cr, int pixelWidth, int pixelHeight, const cairo_matrix_t &matrix,
                            const char16_t *text, int horzJustification, int vertJustification)
{
    // The text replaces the path, so a text that adds nothing leaves nothing to fill.
    cairo_new_path(cr);
    Prepare(cr, pixelWidth, pixelHeight, matrix);
    if (!m_scaledFont)
        return;
    // This runs Prepare again with the same matrix, which finds the font up to date and keeps
    // m_scaledFont.
    const PGSize block = GetTextExtents(cr, pixelWidth, pixelHeight, matrix, text);
    const std::vector<std::string> lines = SplitLines(PGTextToUtf8(text));
    if (lines.empty())
        return;
    cairo_save(cr);
    if (m_layoutMethod == 1) {
        // The smaller ratio makes both sides fit: a 20 x 4 block in a 10 x 4 box gets min(0.5, 1)
        // = 0.5. The block's own units remain valid below, since the scale is applied by the
        // context.
        const double scale = std::min(m_width / block.width, m_height / block.height);
        // An empty block or box gives no usable scale; a zero scale would leave the context in
        // error, an infinite one draws nothing anyway.
        if (!std::isfinite(scale) || scale == 0.0) {
            cairo_restore(cr);
            return;
        }
        cairo_scale(cr, scale, scale);
    }
    cairo_set_scaled_font(cr, m_scaledFont);
    cairo_font_extents_t font;
    cairo_scaled_font_extents(m_scaledFont, &font);
    double offset = 0.0;
    if (vertJustification == 4)
        offset = -block.height;
    else if (vertJustification == 5)
        offset = -block.height * 0.5;
    // Text is drawn from its baseline, so the first line moves down by the ascent. With ascent
    // 1.8, line height 2.3 and two lines, bottom justification puts the baselines at 1.8 - 4.6 =
    // -2.8 and at -0.5.
    cairo_translate(cr, 0.0, font.ascent + offset);
    cairo_new_path(cr);
    for (const std::string &line : lines) {
        cairo_text_extents_t extents;
        cairo_scaled_font_text_extents(m_scaledFont, line.c_str(), &extents);
        double x = 0.0;
        if (horzJustification == 2)
            x = -extents.width;
        else if (horzJustification == 5)
            x = -extents.width * 0.5;
        cairo_translate(cr, x, 0.0);
        // cairo_text_path starts at the current point and leaves it at the end of the text, so
        // each line needs its own start.
        cairo_move_to(cr, 0.0, 0.0);
        cairo_text_path(cr, line.c_str());
        // Takes back this line's shift before stepping down; otherwise the shifts would add up
        // from line to line.
        cairo_translate(cr, -x, font.height);
    }
    // The path is not part of the saved state, so the outlines survive the restore at the places
    // where they were laid down.
    cairo_restore(cr);
}
