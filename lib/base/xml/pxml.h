#pragma once
// The program's view of an XML document: load and save whole documents, walk and edit elements and
// attributes through opaque handles, and read and write typed values in the program's text forms.
// The back ends supply the primitives; the typed layer is written once here on top of them.
#include <cstdint>

#include "base/text/pstring.h"
#include "base/text/pstringa.h"

class PFile;
class PFileMemoryBuffer;
class PMemoryBuffer;
class PArrayString;
struct XmlCodecBuffer;

// Opaque handles into a back end's tree. A null handle means "no node"; every operation accepts it.
using PXmlNode = void *;
using PXmlElement = void *;
using PXmlAttribute = void *;

class PXml
{
public:
    // How program text relates to the document's UTF-8.
    enum TextMode : uint32_t
    {
        TextModeLatin1 = 0,
        TextModeCodePage = 1,
        TextModeWide = 2,
        TextModeUtf8 = 3,
    };

    // Save types of SaveToPFile and SaveToPath.
    enum SaveType : int
    {
        SaveTypePlain = 0,
        SaveTypeCompressed = 1, // enciphered file, codec type 6
        SaveTypeEnciphered = 2, // enciphered file, codec type 103
    };

    static constexpr int kRingSize = 20;

    explicit PXml(uint32_t textMode);
    virtual ~PXml();
    PXml(const PXml &) = delete;
    PXml &operator=(const PXml &) = delete;

    uint32_t GetTextMode() const { return m_textMode; }

    // Document and node primitives.
    virtual bool LoadFromPFile(PFile *file) = 0;
    virtual bool LoadFromPath(const char16_t *path) = 0;
    virtual bool LoadFromString(const char16_t *text) = 0;
    virtual bool LoadFromBuffer(const PStringA &utf8) = 0;
    virtual bool SaveToPFile(PFile *file, int saveType) = 0;
    virtual bool SaveToPath(const char16_t *path, int saveType) = 0;
    virtual bool SaveToString(PString &out) = 0;
    virtual bool SaveToBuffer(PStringA &out) = 0;
    virtual bool LoadFromFile(const char16_t *path) = 0;
    virtual bool SaveToFile(const char16_t *path) = 0;
    virtual bool NewDocument() = 0;
    virtual void Close() = 0;
    virtual PXmlElement GetRootElement() = 0;
    virtual PXmlElement CreateRootElement(const char16_t *name) = 0;
    virtual PXmlElement NewElement(const char16_t *name) = 0;
    virtual int DeleteNode(PXmlNode node) = 0;
    virtual PXmlNode CloneNode(PXmlNode node) = 0;
    virtual PXmlElement FindChildElement(PXmlNode node, const char16_t *name) = 0;
    virtual PXmlElement FirstChildElement(PXmlNode node) = 0;
    virtual PXmlElement NextSiblingElement(PXmlNode parent, PXmlNode node) = 0;
    virtual const char16_t *GetNodeName(PXmlNode node) = 0;
    virtual const char16_t *GetElementText(PXmlElement element) = 0;
    virtual double GetElementDouble(PXmlElement element) = 0;
    virtual const char16_t *SetNodeName(PXmlNode node, const char16_t *name) = 0;
    virtual const char16_t *SetElementText(PXmlElement element, const char16_t *text) = 0;
    virtual const char16_t *SetElementDouble(PXmlElement element, double value) = 0;
    virtual PXmlElement AppendChildElement(PXmlNode node, const char16_t *name) = 0;
    virtual PXmlElement AppendChildElementWithText(PXmlNode node, const char16_t *name,
                                                   const char16_t *text) = 0;
    virtual PXmlNode LinkChild(PXmlNode parent, PXmlNode node) = 0;
    virtual int RemoveNode(PXmlNode node) = 0;
    virtual int RemoveChildElement(PXmlNode node, const char16_t *name) = 0;
    virtual const char *GetElementTextRaw(PXmlElement element) = 0;
    virtual const char *SetElementTextRaw(PXmlElement element, const char *text) = 0;
    virtual PXmlAttribute AddAttributeNode(PXmlElement element, PXmlAttribute attribute) = 0;
    virtual PXmlAttribute AddAttribute(PXmlElement element, const char16_t *name,
                                       const char16_t *value) = 0;
    virtual void RemoveAttribute(PXmlElement element, const char16_t *name) = 0;
    virtual int CountAttributes(PXmlElement element) = 0;
    virtual PXmlAttribute GetAttributeAt(PXmlElement element, int index) = 0;
    virtual PXmlAttribute FindAttribute(PXmlElement element, const char16_t *name) = 0;
    virtual const char16_t *GetAttributeValueAt(PXmlElement element, int index);
    virtual const char16_t *GetAttributeText(PXmlElement element, const char16_t *name);
    virtual PXmlAttribute NewAttribute(const char16_t *name, const char16_t *value) = 0;
    virtual int DeleteAttribute(PXmlAttribute attribute) = 0;
    virtual const char16_t *GetAttributeName(PXmlAttribute attribute) = 0;
    virtual const char16_t *GetAttributeValue(PXmlAttribute attribute) = 0;
    virtual const char16_t *SetAttributeName(PXmlAttribute attribute, const char16_t *name) = 0;
    virtual const char16_t *SetAttributeValue(PXmlAttribute attribute, const char16_t *value) = 0;

    // Typed children: readers take the first child of the name; an out-argument is left untouched
    // when the child is missing (a list is cleared).
    virtual bool ReadChildString(PXmlNode node, const char16_t *name, PString &out);
    // Copies at most capacity characters, the terminator included.
    virtual bool ReadChildTextToBuffer(PXmlNode node, const char16_t *name, char16_t *buffer,
                                       int capacity);
    virtual bool ReadChildInt8(PXmlNode node, const char16_t *name, int8_t &out);
    virtual bool ReadChildUInt8(PXmlNode node, const char16_t *name, uint8_t &out);
    virtual bool ReadChildInt16(PXmlNode node, const char16_t *name, int16_t &out);
    virtual bool ReadChildUInt16(PXmlNode node, const char16_t *name, uint16_t &out);
    virtual bool ReadChildInt32(PXmlNode node, const char16_t *name, int32_t &out);
    virtual bool ReadChildUInt32(PXmlNode node, const char16_t *name, uint32_t &out);
    virtual bool ReadChildInt64(PXmlNode node, const char16_t *name, int64_t &out);
    virtual bool ReadChildUInt64(PXmlNode node, const char16_t *name, uint64_t &out);
    virtual bool ReadChildDouble(PXmlNode node, const char16_t *name, double &out);
    virtual bool ReadChildBool(PXmlNode node, const char16_t *name, int32_t &out);
    virtual bool ReadChildStringList(PXmlNode node, const char16_t *name, PArrayString &out);

    virtual const char16_t *GetChildText(PXmlNode node, const char16_t *name);
    virtual int8_t GetChildInt8(PXmlNode node, const char16_t *name);
    virtual uint8_t GetChildUInt8(PXmlNode node, const char16_t *name);
    virtual int16_t GetChildInt16(PXmlNode node, const char16_t *name);
    virtual uint16_t GetChildUInt16(PXmlNode node, const char16_t *name);
    virtual int32_t GetChildInt32(PXmlNode node, const char16_t *name);
    virtual uint32_t GetChildUInt32(PXmlNode node, const char16_t *name);
    virtual int64_t GetChildInt64(PXmlNode node, const char16_t *name);
    virtual uint64_t GetChildUInt64(PXmlNode node, const char16_t *name);
    virtual double GetChildDouble(PXmlNode node, const char16_t *name);
    virtual bool GetChildBool(PXmlNode node, const char16_t *name);
    virtual PArrayString GetChildStringList(PXmlNode node, const char16_t *name);

    // Writers replace every child of the name and append the new one at the end.
    virtual PXmlElement SetChildText(PXmlNode node, const char16_t *name, const char16_t *text);
    virtual PXmlElement SetChildInt8(PXmlNode node, const char16_t *name, int8_t value);
    virtual PXmlElement SetChildUInt8(PXmlNode node, const char16_t *name, uint8_t value);
    virtual PXmlElement SetChildInt16(PXmlNode node, const char16_t *name, int16_t value);
    virtual PXmlElement SetChildUInt16(PXmlNode node, const char16_t *name, uint16_t value);
    virtual PXmlElement SetChildInt32(PXmlNode node, const char16_t *name, int32_t value);
    virtual PXmlElement SetChildUInt32(PXmlNode node, const char16_t *name, uint32_t value);
    virtual PXmlElement SetChildInt64(PXmlNode node, const char16_t *name, int64_t value);
    virtual PXmlElement SetChildUInt64(PXmlNode node, const char16_t *name, uint64_t value);
    virtual PXmlElement SetChildDouble(PXmlNode node, const char16_t *name, double value);
    virtual PXmlElement SetChildBool(PXmlNode node, const char16_t *name, bool value);
    virtual PXmlElement SetChildStringList(PXmlNode node, const char16_t *name,
                                           const PArrayString &list);
    virtual int RemoveChildElements(PXmlNode node, const char16_t *name);

    // Blobs: an element with "data_blob_size" and "encoding_type" holding the codec text.
    virtual bool SetChildBlob(PXmlNode node, const char16_t *name, const PMemoryBuffer &data);
    virtual bool SetChildBlobFromFile(PXmlNode node, const char16_t *name, PFileMemoryBuffer &file);
    virtual bool SetChildBlobData(PXmlNode node, const char16_t *name, const void *data,
                                  uint32_t length);
    virtual bool GetChildBlob(PXmlNode node, const char16_t *name, PMemoryBuffer &out);
    virtual bool GetChildBlobToFile(PXmlNode node, const char16_t *name, PFileMemoryBuffer &file);
    // The caller's buffer holds capacity bytes; a larger blob gives false.
    virtual bool GetChildBlobData(PXmlNode node, const char16_t *name, void *buffer,
                                  uint32_t capacity);
    virtual uint32_t GetChildBlobSize(PXmlNode node, const char16_t *name);

    // Typed attributes.
    virtual bool ReadAttributeTextToBuffer(PXmlElement element, const char16_t *name,
                                           char16_t *buffer, int capacity);
    virtual bool ReadAttributeInt8(PXmlElement element, const char16_t *name, int8_t &out);
    virtual bool ReadAttributeUInt8(PXmlElement element, const char16_t *name, uint8_t &out);
    virtual bool ReadAttributeInt16(PXmlElement element, const char16_t *name, int16_t &out);
    virtual bool ReadAttributeUInt16(PXmlElement element, const char16_t *name, uint16_t &out);
    virtual bool ReadAttributeInt32(PXmlElement element, const char16_t *name, int32_t &out);
    virtual bool ReadAttributeUInt32(PXmlElement element, const char16_t *name, uint32_t &out);
    virtual bool ReadAttributeInt64(PXmlElement element, const char16_t *name, int64_t &out);
    virtual bool ReadAttributeUInt64(PXmlElement element, const char16_t *name, uint64_t &out);
    virtual bool ReadAttributeDouble(PXmlElement element, const char16_t *name, double &out);
    virtual bool ReadAttributeBool(PXmlElement element, const char16_t *name, int32_t &out);

    virtual const char16_t *GetAttributeTextOrEmpty(PXmlElement element, const char16_t *name);
    virtual int8_t GetAttributeInt8(PXmlElement element, const char16_t *name);
    virtual uint8_t GetAttributeUInt8(PXmlElement element, const char16_t *name);
    virtual int16_t GetAttributeInt16(PXmlElement element, const char16_t *name);
    virtual uint16_t GetAttributeUInt16(PXmlElement element, const char16_t *name);
    virtual int32_t GetAttributeInt32(PXmlElement element, const char16_t *name);
    virtual uint32_t GetAttributeUInt32(PXmlElement element, const char16_t *name);
    virtual int64_t GetAttributeInt64(PXmlElement element, const char16_t *name);
    virtual uint64_t GetAttributeUInt64(PXmlElement element, const char16_t *name);
    virtual double GetAttributeDouble(PXmlElement element, const char16_t *name);
    virtual bool GetAttributeBool(PXmlElement element, const char16_t *name);

    virtual const char16_t *SetAttributeText(PXmlElement element, const char16_t *name,
                                             const char16_t *value);
    virtual const char16_t *SetAttributeInt8(PXmlElement element, const char16_t *name, int8_t value);
    virtual const char16_t *SetAttributeUInt8(PXmlElement element, const char16_t *name,
                                              uint8_t value);
    virtual const char16_t *SetAttributeInt16(PXmlElement element, const char16_t *name,
                                              int16_t value);
    virtual const char16_t *SetAttributeUInt16(PXmlElement element, const char16_t *name,
                                               uint16_t value);
    virtual const char16_t *SetAttributeInt32(PXmlElement element, const char16_t *name,
                                              int32_t value);
    virtual const char16_t *SetAttributeUInt32(PXmlElement element, const char16_t *name,
                                               uint32_t value);
    virtual const char16_t *SetAttributeInt64(PXmlElement element, const char16_t *name,
                                              int64_t value);
    virtual const char16_t *SetAttributeUInt64(PXmlElement element, const char16_t *name,
                                               uint64_t value);
    virtual const char16_t *SetAttributeDouble(PXmlElement element, const char16_t *name,
                                               double value);
    virtual const char16_t *SetAttributeBool(PXmlElement element, const char16_t *name, bool value);

    // Wide text to document text by the object's mode, into the next narrow ring entry; null in
    // gives null. The text stays valid for the next 19 conversions of the same direction.
    const char *ToXmlText(const char16_t *text);
    // Document text to wide text, into the next wide ring entry.
    const char16_t *FromXmlText(const char *text);

protected:
    PStringA &NextNarrowEntry();
    PString &NextWideEntry();

private:
    const char16_t *ChildTextOrNull(PXmlNode node, const char16_t *name);
    const char16_t *AttributeTextOrNull(PXmlElement element, const char16_t *name);
    bool DecodeChildBlob(PXmlNode node, const char16_t *name, XmlCodecBuffer &out);

    uint32_t m_textMode;
    PStringA m_narrowRing[kRingSize];
    PString m_wideRing[kRingSize];
    int m_narrowIndex = 0;
    int m_wideIndex = 0;
};
