/*
 * Owns one block of 4-byte pixels together with its width, height and byte order. Whatever fills
 * the image goes through Create, which drops the old content first and hands out zeroed memory.
 * The exports and CreateSurface convert the buffer in place to the order they need, so even saving
 * an image changes the order it is held in. A surface from CreateSurface shares these bytes, so a
 * later ToWxImage or WriteXml would reorder them beneath it.
 */
#include "pgraphics/pgimage.h"

#include <wx/image.h>

#include <cstring>
#include <new>

#include "base/core/pmemorybuffer.h"
#include "base/text/pstring.h"
#include "base/xml/xmlfunctions.h"
#include "pgraphics/pgpng.h"

namespace {

// Shared by WriteXml and ReadXml; a changed name would make stored images unreadable.
const char16_t *const kBlobName = u"image_rgba_data";

// Widening before the multiplication matters: 30000 x 30000 x 4 is 3.6 billion, beyond an int.
// Negative sizes would turn huge here, so Create refuses them first.
size_t ByteCount(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

} // namespace

// A failed allocation is not reported here; IsEmpty tells.
PGImage::PGImage(int width, int height, int order)
{
    Create(width, height, order);
}

PGImage::PGImage(const wxImage &image)
{
    Assign(image);
}

PGImage::PGImage(const PGImage &other)
{
    *this = other;
}

PGImage &PGImage::operator=(const PGImage &other)
{
    // Without this check Create would free the very pixels about to be copied.
    if (this == &other)
        return *this;
    // On failure the target is left empty; its former content is already gone.
    if (!Create(other.m_width, other.m_height, other.m_order))
        return *this;
    if (m_pixels && other.m_pixels)
        std::memcpy(m_pixels.get(), other.m_pixels.get(), ByteCount(m_width, m_height));
    return *this;
}

void PGImage::Assign(const wxImage &image)
{
    // An invalid source leaves the present content untouched.
    if (!image.IsOk())
        return;
    // Alpha takes precedence: with both alpha and a mask, the mask is ignored. With neither, the
    // null alpha makes all pixels opaque.
    if (image.HasAlpha() || !image.HasMask()) {
        SetFromRgbAndAlpha(image.GetData(), image.HasAlpha() ? image.GetAlpha() : nullptr, image.GetWidth(),
                           image.GetHeight());
        return;
    }
    // InitAlpha turns the mask into alpha and removes it, so it works on a copy and the caller's
    // image keeps its mask.
    wxImage copy = image.Copy();
    copy.InitAlpha();
    SetFromRgbAndAlpha(copy.GetData(), copy.GetAlpha(), copy.GetWidth(), copy.GetHeight());
}

void PGImage::Free()
{
    m_pixels.reset();
    m_order = PG_PIXEL_ORDER_UNSPECIFIED;
    m_width = 0;
    m_height = 0;
}

bool PGImage::Create(int width, int height, int order)
{
    Free();
    if (width < 0 || height < 0)
        return false;
    const size_t bytes = ByteCount(width, height);
    // A zero side succeeds without a buffer: 0 x 10 gives true while IsEmpty stays true, which is
    // why callers also test m_pixels.
    if (bytes > 0) {
        // A new image is transparent black: what a freed one left in the memory never shows
        // through the parts a drawing leaves untouched.
        m_pixels.reset(new (std::nothrow) uint8_t[bytes]());
        if (!m_pixels)
            return false;
    }
    m_width = width;
    m_height = height;
    m_order = order;
    return true;
}

void PGImage::SetPixels(const uint8_t *buffer, int width, int height)
{
    // The buffer must hold width x height x 4 bytes from outside this image, since Create frees
    // the old pixels before the copy. A null buffer leaves a transparent image of that size.
    if (Create(width, height, PG_PIXEL_ORDER_UNSPECIFIED) && m_pixels && buffer)
        std::memcpy(m_pixels.get(), buffer, ByteCount(width, height));
}

void PGImage::SetFromRgbAndAlpha(const uint8_t *rgb, const uint8_t *alpha, int width, int height)
{
    if (!Create(width, height, PG_PIXEL_ORDER_ARGB) || !m_pixels || !rgb)
        return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t *out = m_pixels.get();
    for (size_t i = 0; i < count; ++i, out += 4, rgb += 3) {
        // Colour 10, 20, 30 without an alpha plane is stored as 255, 10, 20, 30.
        out[0] = alpha ? alpha[i] : 255;
        out[1] = rgb[0];
        out[2] = rgb[1];
        out[3] = rgb[2];
    }
}

bool PGImage::ConvertPixelOrder(int order)
{
    if (!PGConvertPixelOrder(m_pixels.get(), m_width, m_height, m_order, order))
        return false;
    m_order = order;
    return true;
}

void PGImage::Resize(int width, int height)
{
    // An equal size keeps pixels and order. Another size discards the picture without scaling it;
    // the order survives because it is passed by value before Free resets it.
    if (width != m_width || height != m_height)
        Create(width, height, m_order);
}

cairo_surface_t *PGImage::CreateSurface()
{
    if (IsEmpty())
        return nullptr;
    ConvertPixelOrder(PG_PIXEL_ORDER_BGRA_PREMULTIPLIED);
    // The surface does not own the pixels. A row is exactly width x 4 bytes, which meets cairo's
    // stride rule for this format.
    return cairo_image_surface_create_for_data(m_pixels.get(), CAIRO_FORMAT_ARGB32, m_width, m_height,
                                               m_width * 4);
}

wxImage PGImage::ToWxImage()
{
    if (IsEmpty())
        return wxImage();
    ConvertPixelOrder(PG_PIXEL_ORDER_ARGB);
    wxImage image;
    // Clearing is skipped because the loop below writes each colour byte.
    if (!image.Create(m_width, m_height, false))
        return wxImage();
    // Needed before GetAlpha, which gives null while the image has no alpha plane.
    image.InitAlpha();
    unsigned char *rgb = image.GetData();
    unsigned char *alpha = image.GetAlpha();
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    const uint8_t *in = m_pixels.get();
    for (size_t i = 0; i < count; ++i, in += 4, rgb += 3) {
        alpha[i] = in[0];
        rgb[0] = in[1];
        rgb[1] = in[2];
        rgb[2] = in[3];
    }
    return image;
}

bool PGImage::SavePng(PFile &file, int type)
{
    if (type != kSaveTypePng || IsEmpty())
        return false;
    ConvertPixelOrder(PG_PIXEL_ORDER_BGRA_PREMULTIPLIED);
    return PGWritePng(m_pixels.get(), m_width, m_height, file);
}

bool PGImage::WriteXml(TiXmlNode *parent, const char16_t *elementName)
{
    if (IsEmpty() || !parent || !elementName)
        return false;
    const size_t bytes = ByteCount(m_width, m_height);
    // The blob length is a uint32_t: 32768 x 32768 x 4 is one more than it can hold. Refusing here
    // comes before an element is linked, so the parent stays unchanged.
    if (bytes > UINT32_MAX)
        return false;
    ConvertPixelOrder(PG_PIXEL_ORDER_ARGB);
    TiXmlElement *element = XmlNewElement(elementName);
    if (!element)
        return false;
    XmlLinkChild(parent, element);
    PString number;
    XmlAddAttribute(element, u"width", number.SetUInt(static_cast<uint32_t>(m_width)).c_str());
    XmlAddAttribute(element, u"height", number.SetUInt(static_cast<uint32_t>(m_height)).c_str());
    return XmlSetChildBlob(element, kBlobName, m_pixels.get(), static_cast<uint32_t>(bytes));
}

bool PGImage::ReadXml(PXml &xml, PXmlNode parent, const char16_t *elementName)
{
    // Emptying first makes each failure below leave an empty image, not the former picture.
    Free();
    PXmlElement element = xml.FindChildElement(parent, elementName);
    if (!element)
        return false;
    // Sizes come from a file: both are checked, and the blob must declare exactly the bytes they
    // give, before anything is decoded or allocated.
    const int64_t width = xml.GetAttributeInt64(element, u"width");
    const int64_t height = xml.GetAttributeInt64(element, u"height");
    if (width < 1 || width > kPGMaxXmlImageSide || height < 1 || height > kPGMaxXmlImageSide)
        return false;
    // At the largest sides this is 16384 x 16384 x 4 = 1073741824 bytes, so the later casts lose
    // nothing.
    const int64_t bytes = width * height * 4;
    PXmlElement blob = xml.FindChildElement(element, kBlobName);
    if (!blob || xml.GetAttributeInt64(blob, u"data_blob_size") != bytes)
        return false;
    PMemoryBuffer decoded;
    // The declared size is only an attribute; the decoded length is checked too because the copy
    // below reads exactly that many bytes.
    if (!xml.GetChildBlob(element, kBlobName, decoded) || decoded.GetSize() != static_cast<uint64_t>(bytes))
        return false;
    // The file does not name a pixel order; this one has to match the order WriteXml converts to.
    // Both sides are at least 1, so success means there is a buffer.
    if (!Create(static_cast<int>(width), static_cast<int>(height), PG_PIXEL_ORDER_ARGB))
        return false;
    std::memcpy(m_pixels.get(), decoded.GetData(), static_cast<size_t>(bytes));
    return true;
}
