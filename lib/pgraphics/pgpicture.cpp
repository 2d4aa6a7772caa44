/*
 * Paints an image into the centred rectangle through a cairo surface pattern, or hands over to the
 * placeholder when there is no image. The size is checked first because it is later used as a
 * divisor.
 */
#include "pgraphics/pgpicture.h"

#include <cmath>

#include "pgraphics/pgbrush.h"
#include "pgraphics/pgpen.h"

void PGPicture::Draw(cairo_t *cr, int, int)
{
    // An empty or inverted rectangle has no scale to show the image at; a zero one would leave
    // the context in error for good.
    if (!(m_size.width > 0.0) || !(m_size.height > 0.0) || !std::isfinite(m_size.width) ||
        !std::isfinite(m_size.height))
        return;
    // The placeholder covers the full rectangle, whatever the aspect setting.
    if (m_image.IsEmpty()) {
        DrawPlaceholder(cr, m_center.x - m_size.width * 0.5, m_center.y - m_size.height * 0.5);
        return;
    }
    PGSize size = m_size;
    if (m_keepAspect && m_image.GetWidth() > 0 && m_image.GetHeight() > 0) {
        double deviceWidth = size.width;
        double deviceHeight = size.height;
        // The comparison is made in device units, since unequal axis scales would distort a fit
        // worked out in user units. A flipped axis gives a negative distance, hence the absolute
        // values.
        cairo_user_to_device_distance(cr, &deviceWidth, &deviceHeight);
        deviceWidth = std::fabs(deviceWidth);
        deviceHeight = std::fabs(deviceHeight);
        const double imageAspect = double(m_image.GetWidth()) / m_image.GetHeight();
        if (deviceWidth > 0.0 && deviceHeight > 0.0) {
            const double boxAspect = deviceWidth / deviceHeight;
            // Only the side with room to spare shrinks. A 200 by 100 image has aspect 2: in a box
            // of 400 by 100 device pixels the width is halved, in one of 100 by 100 the height is.
            if (boxAspect > imageAspect)
                size.width *= imageAspect / boxAspect;
            else
                size.height *= boxAspect / imageAspect;
        }
    }
    const double left = m_center.x - size.width * 0.5;
    const double top = m_center.y - size.height * 0.5;
    cairo_surface_t *surface = m_image.CreateSurface();
    cairo_pattern_t *pattern = cairo_pattern_create_for_surface(surface);
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to image pixels, so the scale is the inverse of the drawing
    // scale: 200 pixels across 20 units give 10.
    cairo_matrix_init_scale(&matrix, m_image.GetWidth() / size.width, m_image.GetHeight() / size.height);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, static_cast<cairo_filter_t>(m_filter));
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, m_opacity * kPGChannelScale);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

void PGPicture::DrawPlaceholder(cairo_t *cr, double left, double top) const
{
    cairo_new_path(cr);
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, left + m_size.width, top);
    cairo_line_to(cr, left + m_size.width, top + m_size.height);
    cairo_line_to(cr, left, top + m_size.height);
    cairo_close_path(cr);
    PGBrush().Fill(cr, true);
    PGPen pen;
    pen.SetWidth(0.3);
    pen.SetColor(PGColor(255, 0, 0, 255));
    PArrayFloat64 dashes;
    dashes.Add(1.0);
    PArrayFloat64 gaps;
    gaps.Add(0.5);
    pen.SetDashAndGapSizes(dashes, gaps);
    pen.Stroke(cr, false);
}
