/*
 * Copies a 32-bit cairo image surface into packed three-byte toolkit pixels, returning an invalid
 * image for an empty size or a surface in error.
 */
#include "pgraphics/pgwximage.h"

#include <cstddef>
#include <cstdint>

wxImage PGImageFromSurface(cairo_surface_t *surface, int width, int height)
{
    if (width <= 0 || height <= 0 || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return wxImage();
    // Drawing still pending must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    wxImage image(width, height, false);
    const unsigned char *pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char *rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const uint32_t *>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x, rgb += 3) {
            // The shifts work on the pixel as a native word, so 0x00E2E6EE gives 226, 230, 238 on
            // either byte order.
            rgb[0] = static_cast<unsigned char>(row[x] >> 16);
            rgb[1] = static_cast<unsigned char>(row[x] >> 8);
            rgb[2] = static_cast<unsigned char>(row[x]);
        }
    }
    return image;
}
