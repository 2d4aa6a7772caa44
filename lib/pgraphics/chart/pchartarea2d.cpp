/*
 * Paints the plot rectangle's background and then the axes and series over it, so data covers the
 * grid lines.
 */
#include "pgraphics/chart/pchartarea2d.h"

#include "pgraphics/pgpath.h"

PChartArea2D::PChartArea2D(PChart *chart) : PChartArea(chart)
{
    m_framePen.SetWidth(0.2);
    m_framePen.SetStyle(PGPen::kStyleNone);
}

void PChartArea2D::Clip(cairo_t *cr)
{
    // Clips intersect in cairo, so without the reset a new clip could only shrink the old one.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, m_x, m_y, m_width, m_height);
    PGSnapPathToPixels(cr);
    cairo_clip(cr);
}

void PChartArea2D::Draw(cairo_t *cr, int width, int height)
{
    cairo_new_path(cr);
    if (m_shadow) {
        const double o = m_shadowOffset;
        // Two strips form the shadow. With the default rectangle and offset, the bottom one spans
        // x 10.5 to 90.5 and the right one y 10.5 to 90; they meet without overlapping, so the
        // translucent colour isn't laid on twice.
        cairo_rectangle(cr, m_x + o, m_y + m_height, m_width, o);
        cairo_rectangle(cr, m_x + m_width, m_y + o, o, m_height - o);
        m_shadowColor.SetSource(cr);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, m_x, m_y, m_width, m_height);
    m_brush.Fill(cr, true);
    m_framePen.Stroke(cr, false);
    DrawAxes(cr, width, height);
    DrawSeries(cr, width, height);
}
