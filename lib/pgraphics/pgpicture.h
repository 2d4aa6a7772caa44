#pragma once
// A drawing object that paints an image into a rectangle centred on a point, scaled to fill it (or
// to fit it at its own proportions) and faded by an opacity. Without an image it draws a white placeholder with a red dashed border.
#include <cairo.h>

#include "pgraphics/pggeometry.h"
#include "pgraphics/pgimage.h"

class PGPicture {
public:
    PGPicture() = default;
    virtual ~PGPicture() = default;
    PGPicture(const PGPicture &other) = default;
    PGPicture &operator=(const PGPicture &other) = default;

    void SetCenterPoint(PGPoint center) { m_center = center; }
    void SetSize(PGSize size) { m_size = size; }
    void SetImage(const PGImage &image) { m_image = image; }
    void SetOpacity(int opacity) { m_opacity = opacity; }
    void SetFilter(int filter) { m_filter = filter; }
    // Keeps the image's own proportions on the device: it is drawn as large as fits the
    // rectangle, centred in it, however differently the two directions are scaled (a round logo
    // stays round on a wide chart).
    void SetKeepAspect(bool keep) { m_keepAspect = keep; }
    PGImage &GetImage() { return m_image; }

    // A size that is not above zero draws nothing. The image is turned into cairo's order.
    virtual void Draw(cairo_t *cr, int pixelWidth, int pixelHeight);

private:
    void DrawPlaceholder(cairo_t *cr, double left, double top) const;

    PGPoint m_center{30.0, 30.0};
    PGSize m_size{20.0, 20.0};
    PGImage m_image;
    int m_opacity = 255;
    int m_filter = CAIRO_FILTER_GOOD;
    bool m_keepAspect = false;
};
