#pragma once
// The fast read-only XML back end, over pugixml: the whole file is read into one buffer and parsed
// in place. Every writing primitive does nothing.
#include <memory>

#include "base/xml/pxml.h"

namespace pugi {
class xml_document;
}

class PXmlPugiXml : public PXml
{
public:
    explicit PXmlPugiXml(uint32_t textMode = TextModeWide);
    ~PXmlPugiXml() override;

    bool LoadFromPFile(PFile *file) override;
    bool LoadFromPath(const char16_t *path) override;
    bool LoadFromString(const char16_t *text) override;
    bool LoadFromBuffer(const PStringA &utf8) override;
    bool SaveToPFile(PFile *file, int saveType) override;
    bool SaveToPath(const char16_t *path, int saveType) override;
    bool SaveToString(PString &out) override;
    bool SaveToBuffer(PStringA &out) override;
    bool LoadFromFile(const char16_t *path) override;
    bool SaveToFile(const char16_t *path) override;
    // Closes the document and answers false: this back end cannot build documents.
    bool NewDocument() override;
    void Close() override;
    PXmlElement GetRootElement() override;
    PXmlElement CreateRootElement(const char16_t *name) override;
    PXmlElement NewElement(const char16_t *name) override;
    int DeleteNode(PXmlNode node) override;
    PXmlNode CloneNode(PXmlNode node) override;
    PXmlElement FindChildElement(PXmlNode node, const char16_t *name) override;
    // First child and next sibling whatever their kind (a text node included).
    PXmlElement FirstChildElement(PXmlNode node) override;
    PXmlElement NextSiblingElement(PXmlNode parent, PXmlNode node) override;
    const char16_t *GetNodeName(PXmlNode node) override;
    const char16_t *GetElementText(PXmlElement element) override;
    double GetElementDouble(PXmlElement element) override;
    const char16_t *SetNodeName(PXmlNode node, const char16_t *name) override;
    const char16_t *SetElementText(PXmlElement element, const char16_t *text) override;
    const char16_t *SetElementDouble(PXmlElement element, double value) override;
    PXmlElement AppendChildElement(PXmlNode node, const char16_t *name) override;
    PXmlElement AppendChildElementWithText(PXmlNode node, const char16_t *name,
                                           const char16_t *text) override;
    PXmlNode LinkChild(PXmlNode parent, PXmlNode node) override;
    int RemoveNode(PXmlNode node) override;
    int RemoveChildElement(PXmlNode node, const char16_t *name) override;
    const char *GetElementTextRaw(PXmlElement element) override;
    const char *SetElementTextRaw(PXmlElement element, const char *text) override;
    PXmlAttribute AddAttributeNode(PXmlElement element, PXmlAttribute attribute) override;
    PXmlAttribute AddAttribute(PXmlElement element, const char16_t *name,
                               const char16_t *value) override;
    void RemoveAttribute(PXmlElement element, const char16_t *name) override;
    int CountAttributes(PXmlElement element) override;
    PXmlAttribute GetAttributeAt(PXmlElement element, int index) override;
    PXmlAttribute FindAttribute(PXmlElement element, const char16_t *name) override;
    PXmlAttribute NewAttribute(const char16_t *name, const char16_t *value) override;
    int DeleteAttribute(PXmlAttribute attribute) override;
    const char16_t *GetAttributeName(PXmlAttribute attribute) override;
    const char16_t *GetAttributeValue(PXmlAttribute attribute) override;
    const char16_t *SetAttributeName(PXmlAttribute attribute, const char16_t *name) override;
    const char16_t *SetAttributeValue(PXmlAttribute attribute, const char16_t *value) override;

private:
    // Reads the file's remaining bytes into a new buffer and parses them in place.
    bool LoadWhole(PFile *file);
    const char *Utf8(const char16_t *text);
    const char16_t *Wide(const char *text);

    // The document points into the buffer, so the buffer lives exactly as long as the document.
    std::unique_ptr<char[]> m_buffer;
    std::unique_ptr<pugi::xml_document> m_document;
};
