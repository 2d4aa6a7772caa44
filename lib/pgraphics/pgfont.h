#pragma once
// A font described by face name, bold, italic, glyph height and width and layout method, which
// turns text into glyph outlines on a cairo context. Text is never drawn as a bitmap: it becomes a
// path that a brush fills and a pen strokes. The scaled font is cached and rebuilt only when the
// description or the linear part of the device matrix changes.
#include <cairo.h>
#include <string>

#include "base/text/pstring.h"
#include "pgraphics/pggeometry.h"

class PGFont {
public:
    PGFont() = default;
    PGFont(const PGFont &other);
    // Releases the cached state and copies the description.
    PGFont &operator=(const PGFont &other);
    virtual ~PGFont();

    const PString &GetFaceName() const { return m_faceName; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    double GetHeight() const { return m_height; }
    double GetWidth() const { return m_width; }
    int GetLayoutMethod() const { return m_layoutMethod; }

    // Each setter marks the font for a rebuild only when the value changes; sizes within 2 units
    // in the last place count as unchanged.
    void SetFaceName(const char16_t *faceName);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetLayoutMethod(int method);
    void SetHeightAndWidth(double height, double width);
    void SetHeight(double height) { SetHeightAndWidth(height, m_width); }
    void SetWidth(double width) { SetHeightAndWidth(m_height, width); }

    // Hands the face back to the cache and drops the scaled font.
    void ReleaseFace();
    // Makes sure the scaled font fits the description and the matrix's linear part. A face found
    // nowhere or a matrix that cannot be inverted leaves it without one: nothing is drawn.
    void Prepare(cairo_t *cr, int pixelWidth, int pixelHeight, const cairo_matrix_t &matrix);
    // The size of a block of lines (split at line feeds): the widest ink or advance width and
    // the line count times the line height. (0, 0) without a scaled font or lines.
    PGSize GetTextExtents(cairo_t *cr, int pixelWidth, int pixelHeight, const cairo_matrix_t &matrix,
                          const char16_t *text);
    // Replaces the context's path by the glyph outlines of the block, justified about the current
    // origin (horizontal 2 right, 5 centre, else left; vertical 4 bottom, 5 centre, else top).
    // Layout method 1 scales the block uniformly to fit the font's width x height box.
    void AppendTextPath(cairo_t *cr, int pixelWidth, int pixelHeight, const cairo_matrix_t &matrix,
                        const char16_t *text, int horzJustification, int vertJustification);

    // The cached scaled font (for inspection), null before a successful Prepare.
    cairo_scaled_font_t *GetScaledFont() const { return m_scaledFont; }
    bool IsDirty() const { return m_dirty; }

private:
    void CopyDescription(const PGFont &other);
    double EffectiveHeight() const;
    double EffectiveWidth() const;

    cairo_font_face_t *m_face = nullptr;
    cairo_matrix_t m_fontMatrix = {0, 0, 0, 0, 0, 0};
    cairo_matrix_t m_contextMatrix = {0, 0, 0, 0, 0, 0};
    cairo_font_options_t *m_fontOptions = nullptr;
    cairo_scaled_font_t *m_scaledFont = nullptr;
    double m_effectiveHeight = 0.0;
    double m_effectiveWidth = 0.0;
    bool m_dirty = true;
    PString m_faceName = PString(u"Arial");
    bool m_bold = false;
    bool m_italic = false;
    double m_height = 2.0;
    double m_width = 2.0;
    int m_layoutMethod = 0;
};

// Text as UTF-8 that cairo accepts: surrogate pairs become one character, and a lone surrogate
// becomes U+FFFD instead of putting the context and the scaled font in error.
std::string PGTextToUtf8(const char16_t *text);
