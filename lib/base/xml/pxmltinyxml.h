#pragma once
// The reading and writing XML back end, over TinyXML; every document the program writes or edits
// goes through it. Also the file adapter and load/save helpers shared with the free Xml functions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "base/xml/pxml.h"

class TiXmlAttribute;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;
class TiXmlText;

// The file interface through which documents are read and written.
class TiXmlFile
{
public:
    virtual ~TiXmlFile() = default;
    virtual bool Open(bool forWriting) = 0;
    virtual void Close() = 0;
    // True only when exactly count bytes were read or written.
    virtual bool Read(void *buffer, size_t count) = 0;
    virtual bool Write(const void *buffer, size_t count) = 0;
    virtual int32_t Size() = 0;
    virtual int32_t Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;
};

// A borrowed PFile, made for one load or one save; it never opens or closes the file.
class TiXmlPFileIo : public TiXmlFile
{
public:
    explicit TiXmlPFileIo(PFile *file) : m_file(file) {}

    bool Open(bool forWriting) override;
    void Close() override;
    bool Read(void *buffer, size_t count) override;
    bool Write(const void *buffer, size_t count) override;
    // -1 when the size cannot be had or does not fit the adapter's 31 bits.
    int32_t Size() override;
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override;

private:
    PFile *m_file;
};

// Helpers over TinyXML documents, shared by PXmlTinyXml and the free Xml functions.
namespace xmlio {

// A new document holding the declaration "1.0" / "UTF-8" / "no".
std::unique_ptr<TiXmlDocument> NewDocument();
// Parses the remaining bytes of an open file as it is (no decipherment); null on any failure.
std::unique_ptr<TiXmlDocument> LoadPlain(PFile *file);
// As LoadPlain, reading through a decipher layer when the file is enciphered. Null with
// *unusable set when the file could not be attached at all.
std::unique_ptr<TiXmlDocument> LoadAutoDetect(PFile *file, bool *unusable = nullptr);
// Opens the path (enciphered or plain) and parses it. *unopened tells a missing source apart.
std::unique_ptr<TiXmlDocument> LoadPath(const char16_t *path, bool *unopened = nullptr);
// The document's bytes as saved (with a byte-order mark when it was loaded with one).
bool Print(const TiXmlDocument &document, std::string &out);
// Writes into an open file: save type 1 or 2 through an enciphered writer, else as it is.
bool Save(const TiXmlDocument &document, PFile *file, int saveType);
// Writes a temporary file beside the target and renames it over, so a failed save keeps the
// old file.
bool SavePath(const TiXmlDocument &document, const char16_t *path, int saveType);
// Writes bytes to a path the same way (save type 1 or 2 enciphered, else plain).
bool SaveBytesToPath(const char16_t *path, const std::string &bytes, int saveType);

// The first child that is a text node, or null.
TiXmlText *FirstTextChild(TiXmlNode *node);
// Sets the first text child's text, or appends a text child; answers the stored text.
const char *SetText(TiXmlElement *element, const char *text);
// The element's attribute of that name (exact byte comparison), or null.
TiXmlAttribute *FindAttribute(TiXmlElement *element, const char *name);
// Unlinks the node from its parent and destroys it with its subtree; 0 for null.
int DeleteNode(TiXmlNode *node);
// Links a free node as the parent's last child; null when either is null, the node is already
// linked or the parent lies inside the node's own subtree.
TiXmlNode *LinkChild(TiXmlNode *parent, TiXmlNode *node);

} // namespace xmlio

class PXmlTinyXml : public PXml
{
public:
    explicit PXmlTinyXml(uint32_t textMode = TextModeWide);
    ~PXmlTinyXml() override;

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
    bool NewDocument() override;
    void Close() override;
    PXmlElement GetRootElement() override;
    PXmlElement CreateRootElement(const char16_t *name) override;
    PXmlElement NewElement(const char16_t *name) override;
    int DeleteNode(PXmlNode node) override;
    PXmlNode CloneNode(PXmlNode node) override;
    PXmlElement FindChildElement(PXmlNode node, const char16_t *name) override;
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

    // Nodes reached from FirstChildElement through NextSiblingElement.
    int CountChildElements(PXmlNode node);
    // The TinyXML document, or null.
    TiXmlDocument *GetDocument() const { return m_document.get(); }

private:
    const char *Utf8(const char16_t *text);

    std::unique_ptr<TiXmlDocument> m_document;
    // Attributes made by NewAttribute and not yet added to an element: TinyXML keeps attributes
    // inside their element, so an unlinked one is a separate object until it is added.
    std::set<TiXmlAttribute *> m_unlinkedAttributes;
};
