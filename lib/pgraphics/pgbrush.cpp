#include "pgraphics/pgbrush.h"

#include "pgraphics/pgfillpattern.h"
#include "pgraphics/pgpath.h"

void PGBrush::Fill(cairo_t *cr, bool preserve) const
{
    switch (m_style) {
    case kStyleNone:
        if (!preserve)
            cairo_new_path(cr);
        return;
    case kStyleHatch:
        FillHatch(cr, preserve);
        return;
    default:
        FillSolid(cr, preserve);
        return;
    }
}

void PGBrush::FillSolid(cairo_t *cr, bool preserve) const
{
    m_color.SetSource(cr);
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
}

void PGBrush::FillHatch(cairo_t *cr, bool preserve) const
{
    // The size of one user unit on the device: the mean of the matrix's axis scales, which is
    // (dx + dy) / 2 of a unit step for a plain scale but stays positive when rotated or flipped.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double major = 0.0;
    double minor = 0.0;
    PGMatrixAxisScales(matrix, major, minor);
    const double cellScale = (major + minor) * 0.5 * m_hatchScale * 0.2;
    cairo_pattern_t *pattern = CreateFillPattern(cr, m_hatchStyle, m_hatchColor, m_color, cellScale);
    if (!pattern) {
        FillSolid(cr, preserve);
        return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    if (!preserve)
        cairo_new_path(cr);
}
