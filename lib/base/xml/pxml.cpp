#include "base/xml/pxml.h"

#include <cstring>

#include "base/core/parraystring.h"
#include "base/core/pmemorybuffer.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringconv.h"
#include "base/xml/xmlvalues.h"

namespace {

const char16_t kEmptyText[] = u"";
const char16_t kBlobSizeName[] = u"data_blob_size";
const char16_t kBlobTypeName[] = u"encoding_type";
const char16_t kItemName[] = u"item";

void CopyToBuffer(const char16_t *text, char16_t *buffer, int capacity)
{
    int i = 0;
    for (; text[i] && i < capacity - 1; ++i)
        buffer[i] = text[i];
    buffer[i] = 0;
}

// Appends the low byte of each character: program text that is a byte string held in wide units.
void NarrowLowBytes(const char16_t *text, PStringA &out)
{
    out.Empty();
    for (; *text; ++text)
        out += static_cast<char>(*text & 0xFF);
}

void WidenBytes(const char *text, PString &out)
{
    out.Empty();
    for (; *text; ++text)
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
}

} // namespace

PXml::PXml(uint32_t textMode) : m_textMode(textMode)
{
}

PXml::~PXml() = default;

PStringA &PXml::NextNarrowEntry()
{
    PStringA &entry = m_narrowRing[m_narrowIndex];
    m_narrowIndex = (m_narrowIndex + 1) % kRingSize;
    return entry;
}

PString &PXml::NextWideEntry()
{
    PString &entry = m_wideRing[m_wideIndex];
    m_wideIndex = (m_wideIndex + 1) % kRingSize;
    return entry;
}

const char *PXml::ToXmlText(const char16_t *text)
{
    if (!text)
        return nullptr;
    PStringA &out = NextNarrowEntry();
    switch (m_textMode) {
    case TextModeLatin1: {
        PStringA bytes;
        NarrowLowBytes(text, bytes);
        Latin1ToUtf8N(bytes.GetData(), out, -1);
        break;
    }
    case TextModeCodePage: {
        PStringA bytes;
        NarrowLowBytes(text, bytes);
        AnsiToUtf8N(bytes.GetData(), out, -1);
        break;
    }
    case TextModeWide:
        WideToUtf8N(text, out, -1);
        break;
    case TextModeUtf8:
        NarrowLowBytes(text, out);
        break;
    default:
        return nullptr;
    }
    return out.GetData();
}

const char16_t *PXml::FromXmlText(const char *text)
{
    if (!text)
        return nullptr;
    switch (m_textMode) {
    case TextModeLatin1: {
        PStringA &bytes = NextNarrowEntry();
        Utf8ToLatin1N(text, bytes, -1);
        PString &out = NextWideEntry();
        WidenBytes(bytes.GetData(), out);
        return out.GetData();
    }
    case TextModeCodePage: {
        PStringA &bytes = NextNarrowEntry();
        Utf8ToAnsiN(text, bytes, -1);
        PString &out = NextWideEntry();
        WidenBytes(bytes.GetData(), out);
        return out.GetData();
    }
    case TextModeWide: {
        PString &out = NextWideEntry();
        Utf8ToWideN(text, out, -1);
        return out.GetData();
    }
    case TextModeUtf8: {
        PString &out = NextWideEntry();
        WidenBytes(text, out);
        return out.GetData();
    }
    default:
        return nullptr;
    }
}

const char16_t *PXml::GetAttributeValueAt(PXmlElement element, int index)
{
    return GetAttributeValue(GetAttributeAt(element, index));
}

const char16_t *PXml::GetAttributeText(PXmlElement element, const char16_t *name)
{
    const char16_t *text = AttributeTextOrNull(element, name);
    return text ? text : kEmptyText;
}

// ---- typed children ------------------------------------------------------------------------

const char16_t *PXml::ChildTextOrNull(PXmlNode node, const char16_t *name)
{
    PXmlElement child = FindChildElement(node, name);
    if (!child)
        return nullptr;
    const char16_t *text = GetElementText(child);
    return text ? text : kEmptyText;
}

bool PXml::ReadChildString(PXmlNode node, const char16_t *name, PString &out)
{
    const char16_t *text = ChildTextOrNull(node, name);
    if (!text)
        return false;
    out = text;
    return true;
}

bool PXml::ReadChildTextToBuffer(PXmlNode node, const char16_t *name, char16_t *buffer,
                                 int capacity)
{
    if (!buffer || capacity <= 0)
        return false;
    const char16_t *text = ChildTextOrNull(node, name);
    if (!text)
        return false;
    CopyToBuffer(text, buffer, capacity);
    return true;
}

#define PXML_READ_CHILD_INT(Name, Type)                                                           \
    bool PXml::ReadChild##Name(PXmlNode node, const char16_t *name, Type &out)                     \
    {                                                                                              \
        const char16_t *text = ChildTextOrNull(node, name);                                        \
        if (!text)                                                                                 \
            return false;                                                                          \
        out = static_cast<Type>(XmlParseInt64(text));                                             \
        return true;                                                                               \
    }                                                                                              \
    Type PXml::GetChild##Name(PXmlNode node, const char16_t *name)                                 \
    {                                                                                              \
        return static_cast<Type>(XmlParseInt64(ChildTextOrNull(node, name)));                     \
    }

PXML_READ_CHILD_INT(Int8, int8_t)
PXML_READ_CHILD_INT(UInt8, uint8_t)
PXML_READ_CHILD_INT(Int16, int16_t)
PXML_READ_CHILD_INT(UInt16, uint16_t)
PXML_READ_CHILD_INT(Int32, int32_t)
PXML_READ_CHILD_INT(UInt32, uint32_t)
PXML_READ_CHILD_INT(Int64, int64_t)
PXML_READ_CHILD_INT(UInt64, uint64_t)
#undef PXML_READ_CHILD_INT

bool PXml::ReadChildDouble(PXmlNode node, const char16_t *name, double &out)
{
    PXmlElement child = FindChildElement(node, name);
    if (!child)
        return false;
    out = GetElementDouble(child);
    return true;
}

bool PXml::ReadChildBool(PXmlNode node, const char16_t *name, int32_t &out)
{
    const char16_t *text = ChildTextOrNull(node, name);
    if (!text)
        return false;
    out = XmlTextIsYes(text) ? 1 : 0;
    return true;
}

bool PXml::ReadChildStringList(PXmlNode node, const char16_t *name, PArrayString &out)
{
    out.RemoveAll();
    PXmlElement list = FindChildElement(node, name);
    if (!list)
        return false;
    for (PXmlElement item = FirstChildElement(list); item; item = NextSiblingElement(list, item)) {
        const char16_t *text = GetElementText(item);
        out.Add(text ? text : kEmptyText);
    }
    return true;
}

const char16_t *PXml::GetChildText(PXmlNode node, const char16_t *name)
{
    const char16_t *text = ChildTextOrNull(node, name);
    return text ? text : kEmptyText;
}

double PXml::GetChildDouble(PXmlNode node, const char16_t *name)
{
    PXmlElement child = FindChildElement(node, name);
    return child ? GetElementDouble(child) : 0.0;
}

bool PXml::GetChildBool(PXmlNode node, const char16_t *name)
{
    return XmlTextIsYes(ChildTextOrNull(node, name));
}

PArrayString PXml::GetChildStringList(PXmlNode node, const char16_t *name)
{
    PArrayString list;
    ReadChildStringList(node, name, list);
    return list;
}

PXmlElement PXml::SetChildText(PXmlNode node, const char16_t *name, const char16_t *text)
{
    if (!node)
        return nullptr;
    RemoveChildElements(node, name);
    PXmlElement child = NewElement(name);
    if (!child)
        return nullptr;
    SetElementText(child, text ? text : kEmptyText);
    return LinkChild(node, child);
}

PXmlElement PXml::SetChildInt8(PXmlNode node, const char16_t *name, int8_t value)
{
    return SetChildInt64(node, name, value);
}

PXmlElement PXml::SetChildUInt8(PXmlNode node, const char16_t *name, uint8_t value)
{
    return SetChildUInt64(node, name, value);
}

PXmlElement PXml::SetChildInt16(PXmlNode node, const char16_t *name, int16_t value)
{
    return SetChildInt64(node, name, value);
}

PXmlElement PXml::SetChildUInt16(PXmlNode node, const char16_t *name, uint16_t value)
{
    return SetChildUInt64(node, name, value);
}

PXmlElement PXml::SetChildInt32(PXmlNode node, const char16_t *name, int32_t value)
{
    return SetChildInt64(node, name, value);
}

PXmlElement PXml::SetChildUInt32(PXmlNode node, const char16_t *name, uint32_t value)
{
    return SetChildUInt64(node, name, value);
}

PXmlElement PXml::SetChildInt64(PXmlNode node, const char16_t *name, int64_t value)
{
    XmlNumberText text;
    return SetChildText(node, name, XmlFormatInt64(value, text));
}

PXmlElement PXml::SetChildUInt64(PXmlNode node, const char16_t *name, uint64_t value)
{
    XmlNumberText text;
    return SetChildText(node, name, XmlFormatUInt64(value, text));
}

PXmlElement PXml::SetChildDouble(PXmlNode node, const char16_t *name, double value)
{
    if (!node)
        return nullptr;
    RemoveChildElements(node, name);
    PXmlElement child = NewElement(name);
    if (!child)
        return nullptr;
    SetElementDouble(child, value);
    return LinkChild(node, child);
}

PXmlElement PXml::SetChildBool(PXmlNode node, const char16_t *name, bool value)
{
    return SetChildText(node, name, XmlBoolText(value));
}

PXmlElement PXml::SetChildStringList(PXmlNode node, const char16_t *name, const PArrayString &list)
{
    if (!node)
        return nullptr;
    RemoveChildElements(node, name);
    PXmlElement child = NewElement(name);
    if (!child)
        return nullptr;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        AppendChildElementWithText(child, kItemName, list.GetAt(i)->GetData());
    return LinkChild(node, child);
}

int PXml::RemoveChildElements(PXmlNode node, const char16_t *name)
{
    if (!node)
        return 0;
    while (FindChildElement(node, name)) {
        if (!RemoveChildElement(node, name))
            break; // a back end that cannot remove would otherwise loop for ever
    }
    return 0;
}

// ---- blobs -----------------------------------------------------------------------------------

bool PXml::SetChildBlob(PXmlNode node, const char16_t *name, const PMemoryBuffer &data)
{
    return SetChildBlobData(node, name, data.GetData(), data.GetSize());
}

bool PXml::SetChildBlobFromFile(PXmlNode node, const char16_t *name, PFileMemoryBuffer &file)
{
    int64_t size = 0;
    if (file.GetDataSize(size) != 0 || size < 0 || size > UINT32_MAX)
        return false;
    return SetChildBlobData(node, name, file.GetBuffer(), static_cast<uint32_t>(size));
}

bool PXml::SetChildBlobData(PXmlNode node, const char16_t *name, const void *data, uint32_t length)
{
    if (!node)
        return false;
    PXmlElement child = NewElement(name);
    if (!child)
        return false;
    XmlNumberText sizeText;
    XmlNumberText typeText;
    AddAttribute(child, kBlobSizeName, XmlFormatUInt64(length, sizeText));
    AddAttribute(child, kBlobTypeName, XmlFormatInt64(kXmlBlobEncodingType, typeText));
    XmlCodecBuffer encoded;
    const bool ok = XmlEncodeBlob(data, length, encoded);
    if (ok)
        SetElementTextRaw(child, reinterpret_cast<const char *>(encoded.data));
    LinkChild(node, child);
    return ok;
}

bool PXml::DecodeChildBlob(PXmlNode node, const char16_t *name, XmlCodecBuffer &out)
{
    if (!node)
        return false;
    PXmlElement child = FindChildElement(node, name);
    const int64_t size = XmlParseInt64(AttributeTextOrNull(child, kBlobSizeName));
    const int64_t type = XmlParseInt64(AttributeTextOrNull(child, kBlobTypeName));
    return XmlDecodeBlob(size, type, child ? GetElementTextRaw(child) : "", out);
}

bool PXml::GetChildBlob(PXmlNode node, const char16_t *name, PMemoryBuffer &out)
{
    XmlCodecBuffer decoded;
    if (!DecodeChildBlob(node, name, decoded))
        return false;
    out.Free();
    if (decoded.size == 0)
        return true;
    if (!out.Allocate(decoded.size))
        return false;
    std::memcpy(out.GetData(), decoded.data, decoded.size);
    return true;
}

bool PXml::GetChildBlobToFile(PXmlNode node, const char16_t *name, PFileMemoryBuffer &file)
{
    XmlCodecBuffer decoded;
    if (!DecodeChildBlob(node, name, decoded))
        return false;
    if (!file.IsOpen() && file.Open(u"", 3, 2) != 0)
        return false;
    if (file.SetSize(decoded.size) != 0)
        return false;
    if (decoded.size)
        std::memcpy(file.GetBuffer(), decoded.data, decoded.size);
    file.Seek(0, 0);
    return true;
}

bool PXml::GetChildBlobData(PXmlNode node, const char16_t *name, void *buffer, uint32_t capacity)
{
    XmlCodecBuffer decoded;
    if (!DecodeChildBlob(node, name, decoded))
        return false;
    if (decoded.size > capacity || (decoded.size && !buffer))
        return false;
    if (decoded.size)
        std::memcpy(buffer, decoded.data, decoded.size);
    return true;
}

uint32_t PXml::GetChildBlobSize(PXmlNode node, const char16_t *name)
{
    if (!node)
        return 0;
    PXmlElement child = FindChildElement(node, name);
    return static_cast<uint32_t>(XmlParseInt64(AttributeTextOrNull(child, kBlobSizeName)));
}

// ---- typed attributes ------------------------------------------------------------------------

const char16_t *PXml::AttributeTextOrNull(PXmlElement element, const char16_t *name)
{
    if (!element)
        return nullptr;
    PXmlAttribute attribute = FindAttribute(element, name);
    if (!attribute)
        return nullptr;
    const char16_t *text = GetAttributeValue(attribute);
    return text ? text : kEmptyText;
}

bool PXml::ReadAttributeTextToBuffer(PXmlElement element, const char16_t *name, char16_t *buffer,
                                     int capacity)
{
    if (!buffer || capacity <= 0)
        return false;
    const char16_t *text = AttributeTextOrNull(element, name);
    if (!text)
        return false;
    CopyToBuffer(text, buffer, capacity);
    return true;
}

#define PXML_ATTRIBUTE_INT(Name, Type, Wide, Format)                                              \
    bool PXml::ReadAttribute##Name(PXmlElement element, const char16_t *name, Type &out)           \
    {                                                                                              \
        const char16_t *text = AttributeTextOrNull(element, name);                                 \
        if (!text)                                                                                 \
            return false;                                                                          \
        out = static_cast<Type>(XmlParseInt64(text));                                             \
        return true;                                                                               \
    }                                                                                              \
    Type PXml::GetAttribute##Name(PXmlElement element, const char16_t *name)                       \
    {                                                                                              \
        return static_cast<Type>(XmlParseInt64(AttributeTextOrNull(element, name)));              \
    }                                                                                              \
    const char16_t *PXml::SetAttribute##Name(PXmlElement element, const char16_t *name,           \
                                             Type value)                                           \
    {                                                                                              \
        XmlNumberText text;                                                                        \
        return SetAttributeText(element, name, Format(static_cast<Wide>(value), text));            \
    }

PXML_ATTRIBUTE_INT(Int8, int8_t, int64_t, XmlFormatInt64)
PXML_ATTRIBUTE_INT(UInt8, uint8_t, uint64_t, XmlFormatUInt64)
PXML_ATTRIBUTE_INT(Int16, int16_t, int64_t, XmlFormatInt64)
PXML_ATTRIBUTE_INT(UInt16, uint16_t, uint64_t, XmlFormatUInt64)
PXML_ATTRIBUTE_INT(Int32, int32_t, int64_t, XmlFormatInt64)
PXML_ATTRIBUTE_INT(UInt32, uint32_t, uint64_t, XmlFormatUInt64)
PXML_ATTRIBUTE_INT(Int64, int64_t, int64_t, XmlFormatInt64)
PXML_ATTRIBUTE_INT(UInt64, uint64_t, uint64_t, XmlFormatUInt64)
#undef PXML_ATTRIBUTE_INT

bool PXml::ReadAttributeDouble(PXmlElement element, const char16_t *name, double &out)
{
    const char16_t *text = AttributeTextOrNull(element, name);
    if (!text)
        return false;
    out = XmlParseDouble(text);
    return true;
}

bool PXml::ReadAttributeBool(PXmlElement element, const char16_t *name, int32_t &out)
{
    const char16_t *text = AttributeTextOrNull(element, name);
    if (!text)
        return false;
    out = XmlTextIsYes(text) ? 1 : 0;
    return true;
}

const char16_t *PXml::GetAttributeTextOrEmpty(PXmlElement element, const char16_t *name)
{
    return GetAttributeText(element, name);
}

double PXml::GetAttributeDouble(PXmlElement element, const char16_t *name)
{
    return XmlParseDouble(AttributeTextOrNull(element, name));
}

bool PXml::GetAttributeBool(PXmlElement element, const char16_t *name)
{
    return XmlTextIsYes(AttributeTextOrNull(element, name));
}

const char16_t *PXml::SetAttributeText(PXmlElement element, const char16_t *name,
                                       const char16_t *value)
{
    if (!element)
        return kEmptyText;
    PXmlAttribute attribute = FindAttribute(element, name);
    if (!attribute) {
        attribute = NewAttribute(name, kEmptyText);
        if (!attribute)
            return kEmptyText;
        attribute = AddAttributeNode(element, attribute);
        if (!attribute)
            return kEmptyText;
    }
    const char16_t *stored = SetAttributeValue(attribute, value ? value : kEmptyText);
    return stored ? stored : kEmptyText;
}

const char16_t *PXml::SetAttributeDouble(PXmlElement element, const char16_t *name, double value)
{
    XmlNumberText text;
    return SetAttributeText(element, name, XmlFormatDouble(value, text));
}

const char16_t *PXml::SetAttributeBool(PXmlElement element, const char16_t *name, bool value)
{
    return SetAttributeText(element, name, XmlBoolText(value));
}
