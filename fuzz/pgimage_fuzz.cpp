// Feeds dashboard image elements to PGImage::ReadXml. Even first bytes take the rest as a whole
// XML document; odd ones build an element from the bytes (width, height and declared blob size
// from the header, the rest as the blob, properly encoded) so the size checks and the decoder see
// valid encodings with wrong sizes. A read image must have the size it claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlfunctions.h"
#include "pgraphics/pgimage.h"

namespace {

uint32_t Read32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Check(PGImage &image, bool read)
{
    if (!read) {
        if (!image.IsEmpty())
            std::abort();
        return;
    }
    if (image.GetWidth() < 1 || image.GetWidth() > kPGMaxXmlImageSide || image.GetHeight() < 1 ||
        image.GetHeight() > kPGMaxXmlImageSide || image.GetPixelOrder() != PG_PIXEL_ORDER_ARGB)
        std::abort();
    // Touch the last pixel so a short buffer shows up.
    volatile uint8_t last = image.GetPixels()[size_t(image.GetWidth()) * image.GetHeight() * 4 - 1];
    (void)last;
}

void ReadDocument(const std::string &text)
{
    PXmlTinyXml xml;
    if (!xml.LoadFromBuffer(PStringA(text.c_str())))
        return;
    PGImage image;
    Check(image, image.ReadXml(xml, xml.GetRootElement(), u"image"));
}

std::string BuildDocument(const uint8_t *data, size_t size)
{
    if (size < 12)
        return std::string();
    PString width, height, declared;
    width.Printf(u"%d", int32_t(Read32(data)) % 40000);
    height.Printf(u"%d", int32_t(Read32(data + 4)) % 40000);
    TiXmlDocument *doc = XmlNewDocument();
    TiXmlElement *root = XmlAppendChildElementLast(doc, u"dashboard");
    TiXmlElement *element = XmlAppendChildElement(root, u"image");
    XmlAddAttribute(element, u"width", width.c_str());
    XmlAddAttribute(element, u"height", height.c_str());
    XmlSetChildBlob(element, u"image_rgba_data", data + 12, uint32_t(size - 12));
    // The declared size may lie about the blob.
    if (data[8] & 1) {
        declared.Printf(u"%u", Read32(data + 8) >> 1);
        XmlSetAttributeText(XmlFindChildElement(element, u"image_rgba_data"), u"data_blob_size", declared.c_str());
    }
    PString text;
    XmlSaveDocumentToString(doc, text);
    XmlDeleteNode(doc);
    return WideToUtf8String(text.c_str()).c_str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    if ((data[0] & 1) == 0)
        ReadDocument(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    else
        ReadDocument(BuildDocument(data + 1, size - 1));
    return 0;
}
