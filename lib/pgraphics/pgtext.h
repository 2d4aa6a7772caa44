#pragma once
// A positioned, rotated and justified text with its own font, pen and brush. The position is the
// anchor the justification codes refer to, and the text turns about it. By default it is filled
// black and not outlined.
#include <cairo.h>

#include "base/text/pstring.h"
#include "pgraphics/pgbrush.h"
#include "pgraphics/pgfont.h"
#include "pgraphics/pggeometry.h"
#include "pgraphics/pgpen.h"

class PGText {
public:
    PGText();
    PGText(const PGText &other) = default;
    PGText &operator=(const PGText &other) = default;
    virtual ~PGText() = default;

    const PString &GetText() const { return m_text; }
    PGFont &GetFont() { return m_font; }
    PGPen &GetPen() { return m_pen; }
    PGBrush &GetBrush() { return m_brush; }
    PGPoint GetPosition() const { return m_position; }
    double GetRotationAngle() const { return m_rotationAngle; }

    void SetPosition(PGPoint position) { m_position = position; }
    void SetHorzJustification(int justification) { m_horzJustification = justification; }
    void SetVertJustification(int justification) { m_vertJustification = justification; }
    void SetText(const char16_t *text) { m_text = text ? text : u""; }
    void SetRotationAngle(double degrees) { m_rotationAngle = degrees; }

    // Fills the glyph outlines with the brush and strokes them with the pen.
    void Draw(cairo_t *cr, int pixelWidth, int pixelHeight);
    // The unrotated block size in the text's own units.
    PGSize GetExtents(cairo_t *cr, int pixelWidth, int pixelHeight);
    // Replaces the context's path by the text's outlines.
    void AppendPath(cairo_t *cr, int pixelWidth, int pixelHeight);

private:
    void EnterTextSpace(cairo_t *cr, cairo_matrix_t &matrix) const;

    PGPoint m_position{30.0, 30.0};
    int m_horzJustification = 5;
    int m_vertJustification = 5;
    PString m_text = PString(u"Text String");
    double m_rotationAngle = 0.0;
    PGFont m_font;
    PGPen m_pen;
    PGBrush m_brush;
};
