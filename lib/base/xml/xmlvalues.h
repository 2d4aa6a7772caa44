#pragma once
// Text forms of typed values in the program's XML files, shared by the document classes and the
// free Xml functions, so both write and read exactly the same texts.
#include <cstddef>
#include <cstdint>

// Codec type of blob text: zlib, then base64, so the text is plain ASCII.
constexpr int kXmlBlobEncodingType = 104;
// Largest blob a reader accepts; "data_blob_size" comes from the file and is checked against this
// before anything is sized by it.
constexpr uint32_t kXmlMaxBlobSize = 256u * 1024u * 1024u;
// Deepest element nesting a loader accepts; deeper documents are refused rather than risking the
// recursion of the tree code.
constexpr int kXmlMaxNestingDepth = 1000;

// Scratch room for a number's text (a double needs at most 200 characters plus the terminator).
struct XmlNumberText
{
    char16_t text[260];
};

const char16_t *XmlFormatInt64(int64_t value, XmlNumberText &out);
const char16_t *XmlFormatUInt64(uint64_t value, XmlNumberText &out);
const char16_t *XmlFormatDouble(double value, XmlNumberText &out);
// Decimal parse: leading blanks, optional sign, digits up to the first non-digit, wrapping.
int64_t XmlParseInt64(const char16_t *text);
double XmlParseDouble(const char16_t *text);
// True exactly for the text "yes".
bool XmlTextIsYes(const char16_t *text);
const char16_t *XmlBoolText(bool value);

// The codec's result buffer, released with the codec's own free function.
struct XmlCodecBuffer
{
    XmlCodecBuffer() = default;
    ~XmlCodecBuffer();
    XmlCodecBuffer(const XmlCodecBuffer &) = delete;
    XmlCodecBuffer &operator=(const XmlCodecBuffer &) = delete;
    void Reset();

    uint8_t *data = nullptr;
    uint32_t size = 0;
};

// Encodes bytes as blob text (zero-terminated ASCII in out.data).
bool XmlEncodeBlob(const void *data, uint32_t length, XmlCodecBuffer &out);
// Decodes blob text with the stored codec type; the declared size must be within the cap and equal
// the decoded length.
bool XmlDecodeBlob(int64_t declaredSize, int64_t encodingType, const char *text, XmlCodecBuffer &out);

// A structural check run before a parser that is lenient or recursive sees the text: well-formed
// UTF-8, at least one element, every start tag closed by an end tag of the same name, nesting
// within kXmlMaxNestingDepth. Comments, CDATA, processing instructions and declarations are
// skipped.
bool XmlStructureIsSound(const char *text, size_t length);
