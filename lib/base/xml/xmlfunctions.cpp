/*
 * Gives callers UTF-16 access to TinyXML trees, which hold UTF-8. A call converts its name or
 * value to UTF-8, works on the tree directly or through xmlio, and converts text results back to
 * UTF-16. Typed child readers meet in ChildTextOrNull, and typed child writers meet in
 * ReplaceChild after formatting the value as text. Two kinds of state outlive a call: one
 * conversion buffer per direction on each thread, and a locked process-wide set of attributes that
 * belong to no element yet. Loaded and new documents are released from their smart pointers, so
 * the caller owns them.
 */
#include "base/xml/xmlfunctions.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "base/files/pfile.h"
#include "base/files/pfilememorybuffer.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlvalues.h"

namespace {

const char16_t kEmptyText[] = u"";
const char kBlobSizeName[] = "data_blob_size";
const char kBlobTypeName[] = "encoding_type";

// A converted name or value that must outlive the next conversion on this thread.
std::string Utf8Copy(const char16_t *text)
{
    const char *converted = ToXmlText(text ? text : kEmptyText);
    return converted ? converted : "";
}

// The result lies in the thread's single UTF-8 buffer, so an expression may use only one such
// result at a time. Where both a name and a value are needed, the name goes through Utf8Copy
// first.
const char *Utf8(const char16_t *text)
{
    const char *converted = ToXmlText(text ? text : kEmptyText);
    return converted ? converted : "";
}

// Uses a different buffer from Utf8, so one UTF-8 and one wide result can be held together; a
// second Wide call overwrites the first result.
const char16_t *Wide(const char *text)
{
    const char16_t *converted = FromXmlText(text ? text : "");
    return converted ? converted : kEmptyText;
}

// Text, comment and other non-element nodes give null just as a null node does, which lets the
// callers take any TiXmlNode and make one check.
TiXmlElement *AsElement(TiXmlNode *node)
{
    return node ? node->ToElement() : nullptr;
}

// Free attributes made by XmlNewAttribute and not yet added to an element.
std::mutex g_freeAttributesLock;
// Holds each attribute from XmlNewAttribute until it is added or deleted. Membership is what shows
// that no element owns the attribute.
std::set<TiXmlAttribute *> g_freeAttributes;

// Looks up and claims in one locked step, so of two threads passing the same attribute only one
// gets true and may delete it. The pointer is compared but not followed.
bool TakeFreeAttribute(TiXmlAttribute *attribute)
{
    std::lock_guard<std::mutex> hold(g_freeAttributesLock);
    return g_freeAttributes.erase(attribute) == 1;
}

// Null means that the child is missing; a child without a text node gives an empty string instead.
// The Ex readers depend on this difference. The result points into the tree and lasts only while
// that text node is unchanged.
const char *ChildTextOrNull(TiXmlNode *node, const char16_t *name)
{
    TiXmlElement *child = XmlFindChildElement(node, name);
    if (!child)
        return nullptr;
    TiXmlText *text = xmlio::FirstTextChild(child);
    return text ? text->Value() : "";
}

int64_t ChildInt64(TiXmlNode *node, const char16_t *name)
{
    const char *text = ChildTextOrNull(node, name);
    return text ? XmlParseInt64(Wide(text)) : 0;
}

// Removes every child element of that name, duplicates included, then appends one new child at the
// end. Replacing b in a, b, c therefore leaves a, c, b. The text must not point into a child being
// replaced, because the loop destroys those before SetText reads it.
TiXmlElement *ReplaceChildUtf8(TiXmlNode *node, const std::string &name, const char *text)
{
    if (!node)
        return nullptr;
    while (TiXmlElement *old = node->FirstChildElement(name.c_str()))
        xmlio::DeleteNode(old);
    auto *child = new TiXmlElement(name.c_str());
    xmlio::SetText(child, text);
    return static_cast<TiXmlElement *>(node->LinkEndChild(child));
}

TiXmlElement *ReplaceChild(TiXmlNode *node, const char16_t *name, const char16_t *text)
{
    if (!node)
        return nullptr;
    // The name needs its own copy because converting the text on the next line reuses the same
    // thread buffer.
    const std::string utf8Name = Utf8Copy(name);
    return ReplaceChildUtf8(node, utf8Name, Utf8(text));
}

// A missing size or type attribute is passed on as 0 and a missing text node as an empty string,
// leaving XmlDecodeBlob to decide; only a missing child fails here.
bool DecodeChildBlob(TiXmlNode *node, const char16_t *name, XmlCodecBuffer &out)
{
    TiXmlElement *child = XmlFindChildElement(node, name);
    if (!child)
        return false;
    TiXmlAttribute *size = xmlio::FindAttribute(child, kBlobSizeName);
    const int64_t declared = size ? XmlParseInt64(Wide(size->Value())) : 0;
    TiXmlAttribute *type = xmlio::FindAttribute(child, kBlobTypeName);
    const int64_t encoding = type ? XmlParseInt64(Wide(type->Value())) : 0;
    TiXmlText *text = xmlio::FirstTextChild(child);
    return XmlDecodeBlob(declared, encoding, text ? text->Value() : "", out);
}

TiXmlDocument *LoadFromUtf8(const PStringA &utf8)
{
    if (utf8.IsEmpty())
        return nullptr;
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(utf8.GetData(), static_cast<uint32_t>(utf8.GetLength())) != 0)
        return nullptr;
    // Parsing finishes before the memory file goes out of scope, so the caller receives a document
    // that it must delete.
    return xmlio::LoadAutoDetect(&memory).release();
}

} // namespace

// The calling thread's conversion results, reused: a converted text stays valid until the same
// conversion runs again on the same thread, and converting takes no lock and, once the buffer
// has grown, no allocation (a layout converts every element name and value).
const char *ToXmlText(const char16_t *text)
{
    if (!text)
        return nullptr;
    thread_local std::string converted;
    WideToUtf8(text, converted);
    return converted.c_str();
}

// Two results cannot be compared directly: after a = FromXmlText("x") and b = FromXmlText("y") on
// one thread, both refer to the buffer that now holds y. Copy the first before asking for the
// second.
const char16_t *FromXmlText(const char *text)
{
    if (!text)
        return nullptr;
    thread_local std::u16string converted;
    Utf8ToWide(text, converted);
    return converted.c_str();
}

TiXmlDocument *XmlNewDocument()
{
    return xmlio::NewDocument().release();
}

// Answers 1 even for a null node, whereas XmlUnlinkAndDeleteNode passes on the result of the
// deletion, which is 0 for null.
int XmlDeleteNode(TiXmlNode *node)
{
    xmlio::DeleteNode(node);
    return 1;
}

TiXmlElement *XmlFirstChildElement(TiXmlNode *node)
{
    return node ? node->FirstChildElement() : nullptr;
}

// Looks at the very first child only. A comment or text ahead of the first element gives null
// here, while XmlFirstChildElement would skip past it.
TiXmlElement *XmlFirstChildIfElement(TiXmlNode *node)
{
    TiXmlNode *child = node ? node->FirstChild() : nullptr;
    return child ? child->ToElement() : nullptr;
}

// The parent is only checked for null; it is not compared with the node's real parent.
TiXmlElement *XmlNextSiblingElement(TiXmlNode *parent, TiXmlNode *node)
{
    if (!parent || !node)
        return nullptr;
    return node->NextSiblingElement();
}

int XmlCountChildElements(TiXmlNode *node)
{
    int count = 0;
    for (TiXmlElement *child = XmlFirstChildElement(node); child; child = child->NextSiblingElement())
        ++count;
    return count;
}

// Walks from the first child element, so the cost grows with the index. With children a, b, c,
// index 2 steps twice and gives c; index 3 runs off the end and gives null.
TiXmlElement *XmlGetChildElementAt(TiXmlNode *node, int index)
{
    if (index < 0)
        return nullptr;
    TiXmlElement *child = XmlFirstChildElement(node);
    for (; child && index > 0; --index)
        child = child->NextSiblingElement();
    return child;
}

TiXmlElement *XmlFindChildElement(TiXmlNode *node, const char16_t *name)
{
    return node ? node->FirstChildElement(Utf8(name)) : nullptr;
}

// The element is unlinked and belongs to the caller until it is linked under a parent.
TiXmlElement *XmlNewElement(const char16_t *name)
{
    return new TiXmlElement(Utf8(name));
}

TiXmlElement *XmlAppendChildElement(TiXmlNode *node, const char16_t *name)
{
    // Tested before the element is created, since without a parent to take it over the new element
    // would leak.
    if (!node)
        return nullptr;
    return static_cast<TiXmlElement *>(node->LinkEndChild(XmlNewElement(name)));
}

TiXmlElement *XmlAppendChildElementLast(TiXmlNode *node, const char16_t *name)
{
    if (!XmlAppendChildElement(node, name))
        return nullptr;
    return node->FirstChildElement();
}

TiXmlNode *XmlLinkChild(TiXmlNode *parent, TiXmlNode *node)
{
    return xmlio::LinkChild(parent, node);
}

int XmlUnlinkAndDeleteNode(TiXmlNode *node)
{
    return xmlio::DeleteNode(node);
}

int XmlRemoveElement(TiXmlNode *node)
{
    return xmlio::DeleteNode(node);
}

int XmlRemoveChildElement(TiXmlNode *node, const char16_t *name)
{
    return xmlio::DeleteNode(XmlFindChildElement(node, name));
}

// Restarts from the first match on each pass, because a deleted child can no longer lead to its
// sibling. Only direct children are removed, not deeper elements of the same name.
int XmlRemoveChildren(TiXmlNode *node, const char16_t *name)
{
    if (!node)
        return 0;
    const std::string utf8Name = Utf8Copy(name);
    int removed = 0;
    while (TiXmlElement *child = node->FirstChildElement(utf8Name.c_str()))
        removed += xmlio::DeleteNode(child);
    return removed;
}

// In TinyXML the value of an element is its tag name and the value of a text node is its text, so
// the result depends on the kind of node.
const char16_t *XmlGetNodeValue(TiXmlNode *node)
{
    return node ? Wide(node->Value()) : kEmptyText;
}

const char16_t *XmlGetElementText(TiXmlNode *element)
{
    TiXmlText *text = xmlio::FirstTextChild(AsElement(element));
    return Wide(text ? text->Value() : "");
}

double XmlGetElementDouble(TiXmlNode *element)
{
    return AsElement(element) ? XmlParseDouble(XmlGetElementText(element)) : 0.0;
}

// Answers the stored text converted back, which overwrites any wide text obtained earlier on this
// thread. Only the first text child is changed; further text children stay as they were.
const char16_t *XmlSetElementText(TiXmlNode *element, const char16_t *text)
{
    TiXmlElement *target = AsElement(element);
    if (!target)
        return kEmptyText;
    return Wide(xmlio::SetText(target, Utf8(text)));
}

// The number text lives on the stack, but the returned pointer refers to the thread's conversion
// buffer and so outlives it.
const char16_t *XmlSetElementDouble(TiXmlNode *element, double value)
{
    XmlNumberText text;
    return XmlSetElementText(element, XmlFormatDouble(value, text));
}

// Adds another child even if one of that name exists, unlike XmlReplaceChildText.
TiXmlElement *XmlAppendChildText(TiXmlNode *node, const char16_t *name, const char16_t *text)
{
    if (!node)
        return nullptr;
    auto *child = XmlNewElement(name);
    xmlio::SetText(child, Utf8(text));
    return static_cast<TiXmlElement *>(node->LinkEndChild(child));
}

const char16_t *XmlGetChildText(TiXmlNode *node, const char16_t *name)
{
    const char *text = ChildTextOrNull(node, name);
    return text ? Wide(text) : kEmptyText;
}

// Keeps only the low 8 bits of the parsed number, so a parsed 300 comes back as 44. A missing
// child gives 0.
uint8_t XmlGetChildByte(TiXmlNode *node, const char16_t *name)
{
    return static_cast<uint8_t>(ChildInt64(node, name));
}

int32_t XmlGetChildInt(TiXmlNode *node, const char16_t *name)
{
    return static_cast<int32_t>(ChildInt64(node, name));
}

// Narrows from a signed 64-bit number, so a parsed -1 comes back as 4294967295.
uint32_t XmlGetChildUInt(TiXmlNode *node, const char16_t *name)
{
    return static_cast<uint32_t>(ChildInt64(node, name));
}

double XmlGetChildDouble(TiXmlNode *node, const char16_t *name)
{
    const char *text = ChildTextOrNull(node, name);
    return text ? XmlParseDouble(Wide(text)) : 0.0;
}

// Only the exact text "yes" counts as true; "Yes", "true" and "1" are false, and so is a missing
// child.
bool XmlGetChildBool(TiXmlNode *node, const char16_t *name)
{
    const char *text = ChildTextOrNull(node, name);
    return text && std::strcmp(text, "yes") == 0;
}

// When the child is missing, out keeps its old value, so a caller can preset a default. A child
// that exists but has no text still answers true and overwrites out.
bool XmlGetChildIntEx(TiXmlNode *node, const char16_t *name, int32_t &out)
{
    const char *text = ChildTextOrNull(node, name);
    if (!text)
        return false;
    out = static_cast<int32_t>(XmlParseInt64(Wide(text)));
    return true;
}

bool XmlGetChildDoubleEx(TiXmlNode *node, const char16_t *name, double &out)
{
    const char *text = ChildTextOrNull(node, name);
    if (!text)
        return false;
    out = XmlParseDouble(Wide(text));
    return true;
}

TiXmlElement *XmlReplaceChildText(TiXmlNode *node, const char16_t *name, const char16_t *text)
{
    return ReplaceChild(node, name, text ? text : kEmptyText);
}

TiXmlElement *XmlReplaceChildByte(TiXmlNode *node, const char16_t *name, uint8_t value)
{
    return XmlReplaceChildUInt64(node, name, value);
}

// Goes through the signed formatter so that -5 keeps its sign; widened to uint64_t it would become
// 18446744073709551611.
TiXmlElement *XmlReplaceChildInt(TiXmlNode *node, const char16_t *name, int32_t value)
{
    return XmlReplaceChildInt64(node, name, value);
}

TiXmlElement *XmlReplaceChildUInt(TiXmlNode *node, const char16_t *name, uint32_t value)
{
    return XmlReplaceChildUInt64(node, name, value);
}

TiXmlElement *XmlReplaceChildInt64(TiXmlNode *node, const char16_t *name, int64_t value)
{
    XmlNumberText text;
    return ReplaceChild(node, name, XmlFormatInt64(value, text));
}

TiXmlElement *XmlReplaceChildUInt64(TiXmlNode *node, const char16_t *name, uint64_t value)
{
    XmlNumberText text;
    return ReplaceChild(node, name, XmlFormatUInt64(value, text));
}

TiXmlElement *XmlReplaceChildDouble(TiXmlNode *node, const char16_t *name, double value)
{
    XmlNumberText text;
    return ReplaceChild(node, name, XmlFormatDouble(value, text));
}

TiXmlElement *XmlReplaceChildBool(TiXmlNode *node, const char16_t *name, bool value)
{
    return ReplaceChild(node, name, XmlBoolText(value));
}

// TinyXML stores attributes inside their element, so the free attribute is copied in by name and
// then destroyed. After success the caller must use the returned pointer, as the one passed in may
// be gone. A value already stored under that name is overwritten.
TiXmlAttribute *XmlAddAttributeNode(TiXmlNode *element, TiXmlAttribute *attribute)
{
    TiXmlElement *target = AsElement(element);
    if (!target || !attribute)
        return nullptr;
    // An attribute already on this element is no longer in the free set, so it has to be
    // recognised before the claim below would refuse it.
    for (TiXmlAttribute *a = target->FirstAttribute(); a; a = a->Next()) {
        if (a == attribute)
            return attribute;
    }
    if (!TakeFreeAttribute(attribute))
        return nullptr;
    // Both strings are copied out first because Name and Value point into the object deleted next.
    const std::string name = attribute->Name();
    const std::string value = attribute->Value();
    delete attribute;
    target->SetAttribute(name.c_str(), value.c_str());
    return xmlio::FindAttribute(target, name.c_str());
}

TiXmlAttribute *XmlAddAttribute(TiXmlNode *element, const char16_t *name, const char16_t *value)
{
    TiXmlElement *target = AsElement(element);
    if (!target)
        return nullptr;
    const std::string utf8Name = Utf8Copy(name);
    target->SetAttribute(utf8Name.c_str(), Utf8(value));
    return xmlio::FindAttribute(target, utf8Name.c_str());
}

// The result stays registered as free until XmlAddAttributeNode or XmlDeleteAttribute claims it,
// so one of the two must follow.
TiXmlAttribute *XmlNewAttribute(const char16_t *name, const char16_t *value)
{
    const std::string utf8Name = Utf8Copy(name);
    auto *attribute = new TiXmlAttribute(utf8Name.c_str(), Utf8(value));
    std::lock_guard<std::mutex> hold(g_freeAttributesLock);
    g_freeAttributes.insert(attribute);
    return attribute;
}

// An attribute held by an element is refused with 0, since the element destroys it;
// XmlNewAttribute's objects are accepted while still free.
int XmlDeleteAttribute(TiXmlAttribute *attribute)
{
    if (!attribute || !TakeFreeAttribute(attribute))
        return 0;
    delete attribute;
    return 1;
}

TiXmlAttribute *XmlFindAttribute(TiXmlNode *element, const char16_t *name)
{
    TiXmlElement *target = AsElement(element);
    return target ? xmlio::FindAttribute(target, Utf8(name)) : nullptr;
}

const char16_t *XmlGetAttributeValue(TiXmlAttribute *attribute)
{
    return attribute ? Wide(attribute->Value()) : kEmptyText;
}

const char16_t *XmlSetAttributeValue(TiXmlAttribute *attribute, const char16_t *value)
{
    if (!attribute)
        return kEmptyText;
    attribute->SetValue(Utf8(value));
    return Wide(attribute->Value());
}

// A missing attribute and one with an empty value both give empty text; use XmlFindAttribute to
// tell them apart.
const char16_t *XmlGetAttributeText(TiXmlNode *element, const char16_t *name)
{
    return XmlGetAttributeValue(XmlFindAttribute(element, name));
}

bool XmlGetAttributeBool(TiXmlNode *element, const char16_t *name)
{
    TiXmlAttribute *attribute = XmlFindAttribute(element, name);
    return attribute && std::strcmp(attribute->Value(), "yes") == 0;
}

const char16_t *XmlSetAttributeText(TiXmlNode *element, const char16_t *name,
                                    const char16_t *value)
{
    TiXmlElement *target = AsElement(element);
    if (!target)
        return kEmptyText;
    const std::string utf8Name = Utf8Copy(name);
    target->SetAttribute(utf8Name.c_str(), Utf8(value ? value : kEmptyText));
    // The attribute is looked up again so that the answer is the text actually stored rather than
    // the argument.
    TiXmlAttribute *stored = xmlio::FindAttribute(target, utf8Name.c_str());
    return stored ? Wide(stored->Value()) : kEmptyText;
}

const char16_t *XmlSetAttributeBool(TiXmlNode *element, const char16_t *name, bool value)
{
    return XmlSetAttributeText(element, name, XmlBoolText(value));
}

bool XmlSetChildBlob(TiXmlNode *node, const char16_t *name, const void *data, uint32_t length)
{
    if (!node)
        return false;
    auto *child = XmlNewElement(name);
    XmlNumberText sizeText;
    child->SetAttribute(kBlobSizeName, Utf8(XmlFormatUInt64(length, sizeText)));
    // The number buffer can be reused because the first SetAttribute has already copied its text
    // into the element.
    child->SetAttribute(kBlobTypeName, Utf8(XmlFormatInt64(kXmlBlobEncodingType, sizeText)));
    XmlCodecBuffer encoded;
    const bool ok = XmlEncodeBlob(data, length, encoded);
    if (ok)
        xmlio::SetText(child, reinterpret_cast<const char *>(encoded.data));
    node->LinkEndChild(child);
    return ok;
}

bool XmlGetChildBlob(TiXmlNode *node, const char16_t *name, void *buffer, uint32_t capacity)
{
    XmlCodecBuffer decoded;
    if (!DecodeChildBlob(node, name, decoded))
        return false;
    // Checked before copying, so a buffer that is too small stays untouched: 12 decoded bytes with
    // a capacity of 10 give false. An empty blob succeeds even with a null buffer.
    if (decoded.size > capacity || (decoded.size && !buffer))
        return false;
    if (decoded.size)
        std::memcpy(buffer, decoded.data, decoded.size);
    return true;
}

// Opens the memory file only if it is closed, makes its size equal to the decoded length, and
// leaves the position at the start so the caller can read at once.
bool XmlGetChildBlobToFile(TiXmlNode *node, const char16_t *name, PFileMemoryBuffer &file)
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

// Reports the size attribute without decoding the text, which makes it cheap but only as accurate
// as the stored attribute. A missing child or attribute gives 0, the same as an empty blob.
uint32_t XmlGetChildBlobSize(TiXmlNode *node, const char16_t *name)
{
    TiXmlElement *child = XmlFindChildElement(node, name);
    TiXmlAttribute *size = child ? xmlio::FindAttribute(child, kBlobSizeName) : nullptr;
    return size ? static_cast<uint32_t>(XmlParseInt64(Wide(size->Value()))) : 0;
}

TiXmlDocument *XmlLoadDocumentFromFile(PFile *file)
{
    if (!file || !file->IsOpen())
        return nullptr;
    return xmlio::LoadPlain(file).release();
}

TiXmlDocument *XmlLoadDocumentFromPath(const char16_t *path)
{
    return xmlio::LoadPath(path).release();
}

TiXmlDocument *XmlLoadDocumentFromPFile(PFile *file)
{
    return xmlio::LoadAutoDetect(file).release();
}

// The text passes through the same detecting loader as a file, by way of a UTF-8 copy; null or
// empty text gives null.
TiXmlDocument *XmlParseDocumentFromString(const char16_t *text)
{
    if (!text)
        return nullptr;
    PStringA utf8;
    WideToUtf8(text, utf8);
    return LoadFromUtf8(utf8);
}

// Save type 0 writes the document as it is; enciphered output needs XmlSaveDocumentToFileEx with
// type 1 or 2.
bool XmlSaveDocumentToPFile(TiXmlDocument *document, PFile *file)
{
    return document && xmlio::Save(*document, file, 0);
}

bool XmlSaveDocumentToPath(TiXmlDocument *document, const char16_t *path, int saveType)
{
    return document && xmlio::SavePath(*document, path, saveType);
}

bool XmlSaveDocumentToFileEx(TiXmlDocument *document, PFile *file, int saveType)
{
    return document && xmlio::Save(*document, file, saveType);
}

// On failure out is left unchanged, because the conversion runs only after printing has succeeded.
bool XmlSaveDocumentToString(TiXmlDocument *document, PString &out)
{
    std::string bytes;
    if (!document || !xmlio::Print(*document, bytes))
        return false;
    Utf8ToWide(bytes.c_str(), out);
    return true;
}
