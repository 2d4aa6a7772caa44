// Images: pixel orders, the toolkit's images, the XML form, PNG export; and pictures.
#include "pgraphics/pgimage.h"
#include "pgraphics/pgpicture.h"
#include "pgraphics/pgpixelorder.h"
#include "pgraphics/pgpng.h"

#include <wx/image.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlfunctions.h"
#include "drawing.h"

namespace {

using pgtest::Canvas;
using pgtest::Rgba;
using Bytes = std::vector<uint8_t>;

// Treats the bytes as a single row of 4-byte pixels. The vector is taken by value and converted in
// place, so the caller's data stays as it was and can be reused. The bytes come back after a
// refused conversion too, which lets the table check that they are unchanged.
Bytes Convert(Bytes bytes, int from, int to, bool expected = true)
{
    EXPECT_EQ(PGConvertPixelOrder(bytes.data(), int(bytes.size() / 4), 1, from, to), expected) << from << "->" << to;
    return bytes;
}

TEST(PGPixelOrderTest, ConversionsMoveChannelsAndPremultiplyAsTheOrdersSay)
{
    // Going from straight to premultiplied multiplies by alpha / 255: 10 x 128 / 255 = 5.02 gives
    // 5. With alpha 0 every colour becomes 0.
    const Bytes bgra = {10, 20, 30, 128, 1, 2, 3, 0};
    const Bytes premultiplied = Convert(bgra, 3, 4);
    EXPECT_EQ(premultiplied, (Bytes{5, 10, 15, 128, 0, 0, 0, 0}));
    // The way back rounds to nearest: 5 x 255 / 128 = 9.96 gives 10, where truncation would give
    // 9. The colours 1, 2, 3 under alpha 0 are lost for good.
    EXPECT_EQ(Convert(premultiplied, 4, 3), (Bytes{10, 20, 30, 128, 0, 0, 0, 0}));

    struct Case {
        // Orders 1 and 2 store A, R, G, B and orders 3 and 4 store B, G, R, A; 2 and 4 are the
        // premultiplied ones. From 0 the bytes are taken as they are, but 0 is not a valid target.
        int from, to;
        Bytes in, out;
        // False means refused, and then the bytes must come back unchanged.
        bool ok;
    } cases[] = {
        {3, 1, {10, 20, 30, 40}, {40, 30, 20, 10}, true},
        {1, 3, {40, 30, 20, 10}, {10, 20, 30, 40}, true},
        {1, 2, {128, 30, 20, 10}, {128, 15, 10, 5}, true},
        {2, 1, {128, 15, 10, 5}, {128, 30, 20, 10}, true},
        {1, 4, {255, 1, 2, 3}, {3, 2, 1, 255}, true},
        // Both premultiplied: the channels move and the answer is true.
        {2, 4, {9, 1, 2, 3}, {3, 2, 1, 9}, true},
        {4, 2, {3, 2, 1, 9}, {9, 1, 2, 3}, true},
        {0, 4, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {4, 4, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {4, 0, {1, 2, 3, 4}, {1, 2, 3, 4}, false},
        {4, 5, {1, 2, 3, 4}, {1, 2, 3, 4}, false},
        // A colour above its alpha saturates instead of wrapping.
        {4, 3, {0, 0, 200, 100}, {0, 0, 255, 100}, true},
        {4, 3, {7, 8, 9, 0}, {0, 0, 0, 0}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Convert(c.in, c.from, c.to, c.ok), c.out) << c.from << "->" << c.to;
}

TEST(PGImageTest, ConvertingRecordsTheOrderOnlyWhenTheBytesHoldIt)
{
    PGImage image(2, 1, 0);
    std::memcpy(image.GetPixels(), "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    // An image in order 0 has no layout to convert from, so the order is recorded and the bytes
    // stay put.
    EXPECT_TRUE(image.ConvertPixelOrder(4));
    EXPECT_EQ(image.GetPixelOrder(), 4);
    EXPECT_EQ(image.GetPixels()[0], 1);
    EXPECT_FALSE(image.ConvertPixelOrder(0));
    // A refused conversion must leave the recorded order as it was, or later readers would misread
    // the pixels.
    EXPECT_EQ(image.GetPixelOrder(), 4);
}

TEST(PGImageTest, CopiesResizesAndFrees)
{
    PGImage image(100, 50, 3);
    image.GetPixels()[0] = 42;
    PGImage copy(image);
    EXPECT_EQ(copy.GetWidth(), 100);
    EXPECT_EQ(copy.GetPixelOrder(), 3);
    EXPECT_EQ(copy.GetPixels()[0], 42);
    // The copy has pixels of its own; sharing them would let a change to one image show up in the
    // other.
    EXPECT_NE(copy.GetPixels(), image.GetPixels());
    // Self-assignment must not free the pixels before copying from them.
    copy = copy;
    EXPECT_EQ(copy.GetPixels()[0], 42);

    uint8_t *before = image.GetPixels();
    image.Resize(100, 50);
    // An unchanged size keeps the buffer, so pointers into it remain valid. For any other size,
    // fetch the pointer again.
    EXPECT_EQ(image.GetPixels(), before);
    image.Resize(100, 60);
    EXPECT_EQ(image.GetHeight(), 60);
    EXPECT_EQ(image.GetPixelOrder(), 3);
    image.Free();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetPixelOrder(), 0);
    // A negative side is refused and the image stays empty.
    EXPECT_FALSE(image.Create(-1, 5, 1));
    EXPECT_TRUE(image.IsEmpty());
}

TEST(PGImageTest, ANewImageStartsTransparentWhateverTheMemoryHeldBefore)
{
    // The second image of the same size is likely to get the first one's memory back.
    for (int round = 0; round < 3; ++round) {
        PGImage image(64, 48, 3);
        uint8_t *pixels = image.GetPixels();
        ASSERT_NE(pixels, nullptr);
        const size_t bytes = size_t(64) * 48 * 4;
        EXPECT_TRUE(std::all_of(pixels, pixels + bytes, [](uint8_t b) { return b == 0; })) << round;
        // Dirties the memory just before the image is freed at the end of the round. If the next
        // round gets the block back uncleared, it finds 0xAB there instead of 0.
        std::memset(pixels, 0xAB, bytes);
    }
}

TEST(PGImageTest, ToolkitImagesConvertBothWays)
{
    wxImage source(2, 1);
    source.SetRGB(0, 0, 10, 20, 30);
    source.SetRGB(1, 0, 40, 50, 60);
    // Makes every pixel opaque; that is where the first pixel's 255 comes from, as only the second
    // one is changed below.
    source.InitAlpha();
    source.SetAlpha(1, 0, 99);
    PGImage image(source);
    EXPECT_EQ(image.GetPixelOrder(), 1);
    // Order 1 holds straight colours, alpha first. The second pixel keeps 40, 50, 60 next to alpha
    // 99; premultiplied, 40 would have become about 16.
    EXPECT_EQ((Bytes(image.GetPixels(), image.GetPixels() + 8)), (Bytes{255, 10, 20, 30, 99, 40, 50, 60}));
    const wxImage back = image.ToWxImage();
    ASSERT_TRUE(back.IsOk());
    EXPECT_EQ(back.GetGreen(1, 0), 50);
    EXPECT_EQ(back.GetAlpha(1, 0), 99);

    // A mask without alpha becomes transparent pixels.
    wxImage masked(2, 1);
    masked.SetRGB(0, 0, 1, 2, 3);
    masked.SetRGB(1, 0, 7, 7, 7);
    masked.SetMaskColour(7, 7, 7);
    PGImage fromMask(masked);
    EXPECT_EQ(fromMask.GetPixels()[0], 255);
    // Byte 4 is the alpha of the second pixel, whose colour equals the mask colour.
    EXPECT_EQ(fromMask.GetPixels()[4], 0);

    PGImage empty;
    // A default-constructed wxImage is not valid. It is taken as an empty image, and the way back
    // gives an invalid wxImage again.
    empty.Assign(wxImage());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.ToWxImage().IsOk());
}

// Needs a non-const image because WriteXml changes it: the pixels are left in order 1 afterwards.
// The document is deleted here once its text has been saved.
std::string WriteDocument(PGImage &image)
{
    TiXmlDocument *doc = XmlNewDocument();
    TiXmlElement *root = XmlAppendChildElementLast(doc, u"root");
    image.WriteXml(root, u"picture");
    PString text;
    XmlSaveDocumentToString(doc, text);
    XmlDeleteNode(doc);
    return WideToUtf8String(text.c_str()).c_str();
}

// Gives false both for text that does not parse and for an image that ReadXml refuses. A caller
// can tell them apart by the image, which is not touched when parsing fails.
bool ReadDocument(const std::string &xmlText, PGImage &image)
{
    PXmlTinyXml xml;
    if (!xml.LoadFromString(Utf8ToWideString(xmlText.c_str()).c_str()))
        return false;
    return image.ReadXml(xml, xml.GetRootElement(), u"picture");
}

TEST(PGImageTest, XmlFormHoldsStraightArgbAndReadsBack)
{
    PGImage none(0, 5, 1);
    // An image without pixels writes no element at all, not an empty one.
    EXPECT_EQ(WriteDocument(none).find("picture"), std::string::npos);

    PGImage image(1, 1, 4);
    std::memcpy(image.GetPixels(), "\x0a\x14\x1e\xff", 4); // B, G, R, A
    const std::string xml = WriteDocument(image);
    EXPECT_EQ(image.GetPixelOrder(), 1);
    EXPECT_NE(xml.find("width=\"1\""), std::string::npos);
    // One pixel of 4 bytes; the attribute gives the size of the decoded data, not the length of
    // its text.
    EXPECT_NE(xml.find("data_blob_size=\"4\""), std::string::npos);

    PGImage read;
    ASSERT_TRUE(ReadDocument(xml, read));
    EXPECT_EQ(read.GetWidth(), 1);
    EXPECT_EQ(read.GetPixelOrder(), 1);
    EXPECT_EQ((Bytes(read.GetPixels(), read.GetPixels() + 4)), (Bytes{255, 30, 20, 10}));
}

// Replaces every occurrence and continues after the inserted text, so a replacement that contains
// the searched text does not loop. The searched text must not be empty. Changing "picture" alters
// both the opening and the closing tag, which keeps the document well formed.
std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(PGImageTest, BadXmlLeavesTheImageEmpty)
{
    PGImage image(2, 2, 1);
    std::memset(image.GetPixels(), 7, 16);
    const std::string good = WriteDocument(image);
    const std::string blobSize = "data_blob_size=\"16\"";
    // Without this check a change in the written form would turn the replacements below into
    // no-ops, and the good document would be read back.
    ASSERT_NE(good.find(blobSize), std::string::npos);
    // The good document is 2 x 2 x 4 = 16 bytes. Width 4 would need 32 bytes. The size 2^32 + 16
    // becomes exactly 16 if it is cut to 32 bits, so it must be compared in full. 16384 x 16384 x
    // 4 is 2^30 bytes against a blob of 16.
    const std::string bad[] = {
        Replace(good, "width=\"2\"", "width=\"-2\""),
        Replace(good, "width=\"2\"", "width=\"0\""),
        Replace(good, "width=\"2\"", "width=\"16385\""),
        Replace(good, "height=\"2\"", "height=\"99999999999999999999\""),
        Replace(good, "width=\"2\"", "width=\"4\""),              // blob too small for the size
        Replace(good, blobSize, "data_blob_size=\"12\""),         // declared size mismatched
        Replace(good, blobSize, "data_blob_size=\"4294967312\""), // 2^32 + 16
        Replace(Replace(good, "width=\"2\"", "width=\"16384\""), "height=\"2\"", "height=\"16384\""),
        Replace(good, "image_rgba_data", "other_data"),
        Replace(good, "picture", "other"),
    };
    for (const std::string &text : bad) {
        // Starts with pixels, so being empty afterwards proves that the failed read cleared the
        // image, and that the text parsed and ReadXml was reached.
        PGImage read(3, 3, 4);
        EXPECT_FALSE(ReadDocument(text, read)) << text;
        EXPECT_TRUE(read.IsEmpty());
        EXPECT_EQ(read.GetWidth(), 0);
    }
    // A blob whose text does not decode.
    const size_t open = good.find('>', good.find("<image_rgba_data"));
    const size_t close = good.find("</image_rgba_data");
    std::string garbled = good;
    // Swaps only the text between the tags. The declared sizes still agree, so it is the decoding
    // that has to fail.
    garbled.replace(open + 1, close - open - 1, "!!!! not a blob !!!!");
    PGImage read;
    EXPECT_FALSE(ReadDocument(garbled, read));
    EXPECT_TRUE(read.IsEmpty());
}

// A file in memory that accepts a set number of bytes and then reports write errors. Tests that
// want no failure pass a budget of 2^30.
class FailingFile : public PFileMemoryBuffer {
public:
    explicit FailingFile(uint32_t budget) : m_budget(budget) { Open(u"", 3, 2); }
    PFileResult Write(const void *buffer, uint32_t bytes, uint32_t &done) override
    {
        // A write is taken whole or refused whole. A refused one leaves the budget alone, so a
        // smaller write may still succeed later.
        if (bytes > m_budget) {
            done = 0;
            return PFILE_ERR_WRITE;
        }
        // Cannot wrap below zero, since larger writes have already been refused.
        m_budget -= bytes;
        return PFileMemoryBuffer::Write(buffer, bytes, done);
    }

private:
    uint32_t m_budget;
};

// Builds the string from an explicit length, because PNG data contains zero bytes that would end a
// C string early.
std::string Contents(PFileMemoryBuffer &file)
{
    int64_t size = 0;
    file.GetDataSize(size);
    return std::string(reinterpret_cast<const char *>(file.GetBuffer()), size_t(size));
}

TEST(PGPngTest, WritesStraightRgbaWithAWhiteBackground)
{
    PGImage image(3, 1, 4);
    // B, G, R, A premultiplied: transparent, opaque, half.
    std::memcpy(image.GetPixels(), "\x09\x08\x07\x00" "\x0a\x14\x1e\xff" "\x05\x0a\x0f\x80", 12);
    FailingFile file(1u << 30);
    ASSERT_TRUE(image.SavePng(file, 1));
    // Byte 4 is the blue of the second pixel. It would no longer be 10 if the image itself had
    // been turned into R, G, B, A for the file.
    EXPECT_EQ(image.GetPixels()[4], 10) << "the image itself is not changed";
    const pgtest::DecodedPng png = pgtest::DecodePng(Contents(file));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 3u);
    // In PNG, colour type 6 is true colour with an alpha channel.
    EXPECT_EQ(png.colorType, 6);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.interlace, 0);
    EXPECT_TRUE(png.hasBackground);
    EXPECT_EQ(png.backgroundRed, 255);
    EXPECT_EQ(png.backgroundBlue, 255);
    // The half-transparent pixel is divided by its alpha: 15 x 255 / 128 = 29.9 gives 30. The
    // transparent one loses the colours left under it and becomes all zero.
    EXPECT_EQ(png.rgba, (Bytes{0, 0, 0, 0, 30, 20, 10, 255, 30, 20, 10, 128}));
}

TEST(PGPngTest, FailuresGiveFalse)
{
    PGImage image(64, 64, 4);
    std::memset(image.GetPixels(), 0x80, 64 * 64 * 4);
    // The finished file is larger than 100 bytes, so each budget runs out before the end and the
    // write error has to reach the caller.
    for (uint32_t budget : {0u, 10u, 100u}) {
        FailingFile file(budget);
        EXPECT_FALSE(image.SavePng(file, 1)) << budget;
    }
    // A file with ample room, so the refusals below can come only from the arguments.
    FailingFile file(1u << 30);
    EXPECT_FALSE(image.SavePng(file, 2));
    PGImage empty;
    EXPECT_FALSE(empty.SavePng(file, 1));
    EXPECT_FALSE(PGWritePng(image.GetPixels(), 0, 64, file));
    EXPECT_FALSE(PGWritePng(nullptr, 64, 64, file));
}

TEST(PGPngTest, DrawnImageRoundTripsThroughPng)
{
    PGImage image(40, 30, 0);
    // The surface draws straight into the image's own pixels, so nothing has to be copied back
    // before saving.
    cairo_surface_t *surface = image.CreateSurface();
    cairo_t *cr = cairo_create(surface);
    // SOURCE replaces the destination, alpha included. With the default operator, painting a fully
    // transparent colour would change nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 0.5, 0, 1);
    cairo_rectangle(cr, 0, 0, 20, 30);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    FailingFile file(1u << 30);
    ASSERT_TRUE(image.SavePng(file, 1));
    const pgtest::DecodedPng png = pgtest::DecodePng(Contents(file));
    ASSERT_TRUE(png.ok);
    // 0.5 x 255 = 127.5 is stored as 128.
    EXPECT_EQ((Bytes(png.rgba.begin(), png.rgba.begin() + 4)), (Bytes{255, 128, 0, 255}));
    // Byte 120 is pixel 30 of the first row, to the right of the 20 pixel wide rectangle.
    EXPECT_EQ((Bytes(png.rgba.begin() + 120, png.rgba.begin() + 124)), (Bytes{0, 0, 0, 0}));
}

PGImage TwoColourImage()
{
    // 40 x 20: left half red, right half blue, opaque, in order 1.
    PGImage image(40, 20, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t *p = image.GetPixels() + (y * 40 + x) * 4;
            // Order 1 starts with alpha, followed by red, green and blue.
            p[0] = 255;
            p[1] = x < 20 ? 255 : 0;
            p[2] = 0;
            p[3] = x < 20 ? 0 : 255;
        }
    return image;
}

TEST(PGPictureTest, ImageFillsTheRectangle)
{
    Canvas canvas(40, 40);
    PGPicture picture;
    picture.SetImage(TwoColourImage());
    picture.SetCenterPoint({20, 20});
    picture.SetSize({20, 20});
    // Keeps the two colours apart when the image is squeezed; a smoothing filter would mix them
    // near the seam.
    picture.SetFilter(CAIRO_FILTER_NEAREST);
    picture.Draw(canvas.cr(), 40, 40);
    // Squeezed to half its width: red on 10..19, blue on 20..29, nothing outside.
    EXPECT_EQ(canvas.At(12, 20), (Rgba{255, 0, 0, 255}));
    // The box spans 20 - 10 to 20 + 10 in both directions, so row 12 is inside it and row 32 below
    // it.
    EXPECT_EQ(canvas.At(27, 12), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(canvas.At(5, 20).a, 0);
    EXPECT_EQ(canvas.At(20, 32).a, 0);

    // Uses a fresh canvas: drawn over the opaque picture, the faded one would still show alpha
    // 255.
    Canvas faded(40, 40);
    picture.SetOpacity(128);
    picture.Draw(faded.cr(), 40, 40);
    EXPECT_NEAR(faded.At(12, 20).a, 128, 1);
}

// Kept at its own proportions, the 2:1 image drawn into a box scaled four times as wide as high
// on the device stays 2:1 there, centred in the box; a square box under a uniform scale is
// filled as before.
TEST(PGPictureTest, KeepingTheAspectFitsTheImageAtItsOwnProportionsOnTheDevice)
{
    Canvas canvas(200, 100);
    cairo_scale(canvas.cr(), 4, 1);  // 50 x 100 units
    PGPicture picture;
    picture.SetImage(TwoColourImage());
    picture.SetFilter(CAIRO_FILTER_NEAREST);
    picture.SetKeepAspect(true);
    picture.SetCenterPoint({25, 50});
    picture.SetSize({50, 40});  // 200 x 40 pixels: the image fits 80 x 40
    picture.Draw(canvas.cr(), 200, 100);
    // Starts with an impossible range, so a picture that draws nothing gives a width of -200 and
    // fails the check.
    int left = 200, right = -1;
    for (int x = 0; x < 200; ++x)
        if (canvas.At(x, 50).a != 0) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    EXPECT_NEAR(right - left + 1, 80, 1) << "as wide as twice its height";
    // The image should cover columns 60 to 139, whose middle is 99.5; hence the tolerance of 1.
    EXPECT_NEAR((left + right) / 2.0, 100, 1) << "centred";
    // The box covers rows 30 to 69, so the image uses its full height: row 29 is just outside and
    // row 31 inside.
    EXPECT_EQ(canvas.At(100, 29).a, 0);
    EXPECT_NE(canvas.At(100, 31).a, 0);

    picture.SetKeepAspect(false);
    Canvas stretched(200, 100);
    cairo_scale(stretched.cr(), 4, 1);
    picture.Draw(stretched.cr(), 200, 100);
    // Column 2 is far left of the fitted image, so it is inked only when the image is stretched
    // across the whole box.
    EXPECT_NE(stretched.At(2, 50).a, 0) << "without it the image fills the box";
}

TEST(PGPictureTest, EmptyImageDrawsThePlaceholderAndNoSizeDrawsNothing)
{
    // Ten device pixels a unit: the border is 3 pixels wide, dashed 10 on and 5 off.
    Canvas canvas(200, 200);
    cairo_scale(canvas.cr(), 10, 10);
    PGPicture picture;
    picture.SetCenterPoint({10, 10});
    picture.SetSize({10, 10});
    picture.Draw(canvas.cr(), 200, 200);
    // The placeholder is filled with white inside its red border. The box runs from pixel 50 to
    // 150, which leaves (40, 40) outside.
    EXPECT_EQ(canvas.At(100, 100), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(canvas.At(40, 40).a, 0);
    int red = 0;
    for (int x = 50; x < 150; ++x)
        red += canvas.At(x, 50) == Rgba{255, 0, 0, 255};
    // The top edge is 100 pixels long and 10 of every 15 are drawn: 100 x 10 / 15 is about 67.
    EXPECT_NEAR(red, 67, 3) << "dashed";

    // NaN passes a plain check for size <= 0, as every comparison with it is false, so it needs
    // its own case.
    for (PGSize size : {PGSize{0, 20}, PGSize{20, -1}, PGSize{NAN, 5}}) {
        for (bool withImage : {false, true}) {
            Canvas none(40, 40);
            PGPicture empty;
            if (withImage)
                empty.SetImage(TwoColourImage());
            empty.SetSize(size);
            empty.Draw(none.cr(), 40, 40);
            // Scaling by 0 or NaN would put the context into a permanent error state, so the size
            // has to be rejected before any transform is set.
            EXPECT_EQ(cairo_status(none.cr()), CAIRO_STATUS_SUCCESS);
            EXPECT_EQ(none.CountInked(), 0);
        }
    }
}

TEST(PGPictureTest, PicturesMatchTheReference)
{
    Canvas canvas(160, 60);
    canvas.Fill(0.9, 0.9, 0.9);
    PGPicture placeholder;
    placeholder.SetCenterPoint({30, 30});
    placeholder.SetSize({40, 40});
    placeholder.Draw(canvas.cr(), 160, 60);
    PGPicture picture;
    picture.SetImage(TwoColourImage());
    picture.SetCenterPoint({85, 30});
    picture.SetSize({50, 30});
    picture.Draw(canvas.cr(), 160, 60);
    // The same picture is drawn again with its image kept; the new opacity affects only this
    // second drawing. The boxes span 10 to 50, 60 to 110 and 120 to 150 across, so they do not
    // overlap.
    picture.SetCenterPoint({135, 30});
    picture.SetSize({30, 50});
    picture.SetOpacity(100);
    picture.Draw(canvas.cr(), 160, 60);
    EXPECT_TRUE(pgtest::MatchesReference(canvas.surface(), "pictures"));
}

} // namespace
