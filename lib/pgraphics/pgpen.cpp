/*
 * Turns the pen's stored settings into cairo state and strokes the current path with them. Dash
 * and gap lengths are paired by index and filtered before cairo sees them; for a uniform width,
 * all lengths are first converted to device units under the caller's matrix. Width, cap and colour
 * stay set on the context afterwards, while the dashes are cleared.
 */
#include "pgraphics/pgpen.h"

#include <cmath>
#include <vector>

#include "pgraphics/pgpath.h"

namespace {

double SizeAt(const PArrayFloat64 &sizes, uint32_t index)
{
    return index < sizes.GetCount() ? *sizes.ElementAt(index) : 0.0;
}

// cairo refuses negative dash lengths by putting the context in error for good, so only pairs of
// two positive lengths are taken; a pair with a zero (or unusable) member is left out.
bool UsableLength(double length) { return length > 0.0 && std::isfinite(length); }

} // namespace

PGPen::PGPen()
{
    m_dashSizes.Add(0.0);
    m_gapSizes.Add(0.0);
}

void PGPen::SetDashAndGapSizes(const PArrayFloat64 &dashes, const PArrayFloat64 &gaps)
{
    m_dashSizes = dashes;
    m_gapSizes = gaps;
}

void PGPen::Stroke(cairo_t *cr, bool preserve) const
{
    if (m_style == kStyleNone) {
        if (!preserve)
            cairo_new_path(cr);
        return;
    }
    std::vector<double> dashes;
    const uint32_t count = std::max(m_dashSizes.GetCount(), m_gapSizes.GetCount());
    for (uint32_t i = 0; i < count; ++i) {
        double dash = SizeAt(m_dashSizes, i);
        double gap = SizeAt(m_gapSizes, i);
        if (m_uniformWidth) {
            dash = PGUniformLineWidth(cr, dash);
            gap = PGUniformLineWidth(cr, gap);
        }
        if (!UsableLength(dash) || !UsableLength(gap))
            continue;
        dashes.push_back(dash);
        dashes.push_back(gap);
    }
    cairo_set_line_width(cr, m_width);
    cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(m_lineCap));
    // With no usable pair the list is empty, which makes cairo draw a solid line.
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0.0);
    m_color.SetSource(cr);
    if (m_uniformWidth) {
        // Measured before the matrix is reset, because the scales come from it: with axis scales 4
        // and 2, a width of 0.25 becomes 0.75. The path is already held in device space, so the
        // identity matrix does not move it.
        const double width = PGUniformLineWidth(cr, m_width);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, width);
    }
    if (preserve)
        cairo_stroke_preserve(cr);
    else
        cairo_stroke(cr);
    if (m_uniformWidth)
        cairo_restore(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
}
