#pragma once
// The drawing layer's 32-bit image: a pixel buffer with the order its bytes are in. cairo draws
// into it, dashboards store it in their XML files, and it exports as PNG and converts to and from
// the toolkit's images.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "base/xml/pxml.h"
#include "pgraphics/pgpixelorder.h"

class PFile;
class TiXmlNode;
class wxImage;

// The largest width and height an image read from XML may have.
constexpr int kPGMaxXmlImageSide = 16384;

class PGImage {
public:
    PGImage() = default;
    // Allocates the buffer without clearing it.
    PGImage(int width, int height, int order);
    explicit PGImage(const wxImage &image);
    PGImage(const PGImage &other);
    PGImage &operator=(const PGImage &other);
    virtual ~PGImage() = default;

    // Takes a valid toolkit image; a mask without alpha becomes transparent pixels.
    void Assign(const wxImage &image);
    void Free();
    // Frees, then allocates width x height x 4 bytes (not cleared). A negative size or a failed
    // allocation leaves the image empty and gives false.
    bool Create(int width, int height, int order);
    void SetPixels(const uint8_t *buffer, int width, int height);
    // Pixels of (alpha, red, green, blue) from 3 colour bytes and 1 alpha byte (255 without).
    void SetFromRgbAndAlpha(const uint8_t *rgb, const uint8_t *alpha, int width, int height);
    // Converts the buffer in place and records the new order when that succeeded.
    bool ConvertPixelOrder(int order);
    // A new size reallocates, and the pixels are then undefined.
    void Resize(int width, int height);

    uint8_t *GetPixels() { return m_pixels.get(); }
    const uint8_t *GetPixels() const { return m_pixels.get(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPixelOrder() const { return m_order; }
    bool IsEmpty() const { return !m_pixels || m_width <= 0 || m_height <= 0; }

    // Converts to order 4 and gives a surface drawing straight into the buffer; the caller
    // destroys it before the image changes or goes. Null for an empty image.
    cairo_surface_t *CreateSurface();
    // Converts to order 1; an invalid toolkit image for an empty one.
    wxImage ToWxImage();
    // Type 1 (PNG) only.
    bool SavePng(PFile &file, int type);

    // An element with "width", "height" and the blob "image_rgba_data" of the pixels in order 1
    // (converting the image itself); an empty image writes nothing and gives false.
    bool WriteXml(TiXmlNode *parent, const char16_t *elementName);
    // Reads that element. Sizes outside 1 to 16384, a blob that declares or decodes to another
    // size than width x height x 4 bytes, or a missing one leave the image empty and give false.
    bool ReadXml(PXml &xml, PXmlNode parent, const char16_t *elementName);

    static constexpr int kSaveTypePng = 1;

private:
    std::unique_ptr<uint8_t[]> m_pixels;
    int m_order = PG_PIXEL_ORDER_UNSPECIFIED;
    int m_width = 0;
    int m_height = 0;
};
