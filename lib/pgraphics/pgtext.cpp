/*
 * Turns a text's settings into cairo outlines, a measured size or ink. Each operation first enters
 * a space moved to the position and rotated about it, and hands that matrix to the font. Drawing
 * builds one path for both brush and pen.
 */
#include "pgraphics/pgtext.h"

#include "pgraphics/pgpath.h"

PGText::PGText()
{
    m_pen.SetWidth(0.1);
    m_pen.SetStyle(PGPen::kStyleNone);
    m_brush.SetColor(PGColor(0, 0, 0, 255));
}

void PGText::EnterTextSpace(cairo_t *cr, cairo_matrix_t &matrix) const
{
    cairo_save(cr);
    cairo_translate(cr, m_position.x, m_position.y);
    cairo_rotate(cr, m_rotationAngle * kPGDegreesToRadians);
    cairo_get_matrix(cr, &matrix);
}

void PGText::AppendPath(cairo_t *cr, int pixelWidth, int pixelHeight)
{
    cairo_matrix_t matrix;
    EnterTextSpace(cr, matrix);
    m_font.AppendTextPath(cr, pixelWidth, pixelHeight, matrix, m_text.c_str(), m_horzJustification,
                          m_vertJustification);
    // Cairo keeps the current path out of its saved state, so the outlines outlive this restore.
    cairo_restore(cr);
}

PGSize PGText::GetExtents(cairo_t *cr, int pixelWidth, int pixelHeight)
{
    cairo_matrix_t matrix;
    EnterTextSpace(cr, matrix);
    const PGSize size = m_font.GetTextExtents(cr, pixelWidth, pixelHeight, matrix, m_text.c_str());
    cairo_restore(cr);
    return size;
}

void PGText::Draw(cairo_t *cr, int pixelWidth, int pixelHeight)
{
    AppendPath(cr, pixelWidth, pixelHeight);
    m_brush.Fill(cr, true);
    m_pen.Stroke(cr, false);
}
