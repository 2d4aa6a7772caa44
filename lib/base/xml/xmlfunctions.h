#pragma once
// Free functions over TinyXML nodes and documents with the program's text forms of values (the
// same as PXml's typed layer). Program text is wide; the document holds UTF-8. Converted texts
// live in per-thread buffers, valid until the same conversion runs again on the same thread.
#include <cstdint>
#include <tinyxml.h>

#include "base/text/pstring.h"

class PFile;
class PFileMemoryBuffer;

// Wide text to document text and back (null in gives null out).
const char *ToXmlText(const char16_t *text);
const char16_t *FromXmlText(const char *text);

TiXmlDocument *XmlNewDocument();
// Destroys a node (unlinking it from its parent first) or a document; answers 1.
int XmlDeleteNode(TiXmlNode *node);

TiXmlElement *XmlFirstChildElement(TiXmlNode *node);
TiXmlElement *XmlFirstChildIfElement(TiXmlNode *node);
TiXmlElement *XmlNextSiblingElement(TiXmlNode *parent, TiXmlNode *node);
int XmlCountChildElements(TiXmlNode *node);
TiXmlElement *XmlGetChildElementAt(TiXmlNode *node, int index);
TiXmlElement *XmlFindChildElement(TiXmlNode *node, const char16_t *name);

TiXmlElement *XmlNewElement(const char16_t *name);
TiXmlElement *XmlAppendChildElement(TiXmlNode *node, const char16_t *name);
// Appends a new element and answers the node's first element child.
TiXmlElement *XmlAppendChildElementLast(TiXmlNode *node, const char16_t *name);
TiXmlNode *XmlLinkChild(TiXmlNode *parent, TiXmlNode *node);

int XmlUnlinkAndDeleteNode(TiXmlNode *node);
int XmlRemoveElement(TiXmlNode *node);
int XmlRemoveChildElement(TiXmlNode *node, const char16_t *name);
// Removes every child element of the name; answers how many went.
int XmlRemoveChildren(TiXmlNode *node, const char16_t *name);

const char16_t *XmlGetNodeValue(TiXmlNode *node);
const char16_t *XmlGetElementText(TiXmlNode *element);
double XmlGetElementDouble(TiXmlNode *element);
const char16_t *XmlSetElementText(TiXmlNode *element, const char16_t *text);
const char16_t *XmlSetElementDouble(TiXmlNode *element, double value);

// Appends a named element holding a text, leaving existing children of that name.
TiXmlElement *XmlAppendChildText(TiXmlNode *node, const char16_t *name, const char16_t *text);

const char16_t *XmlGetChildText(TiXmlNode *node, const char16_t *name);
uint8_t XmlGetChildByte(TiXmlNode *node, const char16_t *name);
int32_t XmlGetChildInt(TiXmlNode *node, const char16_t *name);
uint32_t XmlGetChildUInt(TiXmlNode *node, const char16_t *name);
double XmlGetChildDouble(TiXmlNode *node, const char16_t *name);
bool XmlGetChildBool(TiXmlNode *node, const char16_t *name);
bool XmlGetChildIntEx(TiXmlNode *node, const char16_t *name, int32_t &out);
bool XmlGetChildDoubleEx(TiXmlNode *node, const char16_t *name, double &out);

// Every child of the name is removed, then one new child is appended.
TiXmlElement *XmlReplaceChildText(TiXmlNode *node, const char16_t *name, const char16_t *text);
TiXmlElement *XmlReplaceChildByte(TiXmlNode *node, const char16_t *name, uint8_t value);
TiXmlElement *XmlReplaceChildInt(TiXmlNode *node, const char16_t *name, int32_t value);
TiXmlElement *XmlReplaceChildUInt(TiXmlNode *node, const char16_t *name, uint32_t value);
TiXmlElement *XmlReplaceChildInt64(TiXmlNode *node, const char16_t *name, int64_t value);
TiXmlElement *XmlReplaceChildUInt64(TiXmlNode *node, const char16_t *name, uint64_t value);
TiXmlElement *XmlReplaceChildDouble(TiXmlNode *node, const char16_t *name, double value);
TiXmlElement *XmlReplaceChildBool(TiXmlNode *node, const char16_t *name, bool value);

// A free attribute from XmlNewAttribute is consumed by XmlAddAttributeNode: its name and value
// move into the element's own attribute, which is answered.
TiXmlAttribute *XmlAddAttributeNode(TiXmlNode *element, TiXmlAttribute *attribute);
TiXmlAttribute *XmlAddAttribute(TiXmlNode *element, const char16_t *name, const char16_t *value);
TiXmlAttribute *XmlNewAttribute(const char16_t *name, const char16_t *value);
// Destroys a free attribute that was never added; answers 1, or 0 for anything else.
int XmlDeleteAttribute(TiXmlAttribute *attribute);
TiXmlAttribute *XmlFindAttribute(TiXmlNode *element, const char16_t *name);
const char16_t *XmlGetAttributeValue(TiXmlAttribute *attribute);
const char16_t *XmlSetAttributeValue(TiXmlAttribute *attribute, const char16_t *value);
const char16_t *XmlGetAttributeText(TiXmlNode *element, const char16_t *name);
bool XmlGetAttributeBool(TiXmlNode *element, const char16_t *name);
const char16_t *XmlSetAttributeText(TiXmlNode *element, const char16_t *name,
                                    const char16_t *value);
const char16_t *XmlSetAttributeBool(TiXmlNode *element, const char16_t *name, bool value);

bool XmlSetChildBlob(TiXmlNode *node, const char16_t *name, const void *data, uint32_t length);
// False when the child is missing, on a decode failure, a length mismatch or a blob larger than
// the caller's capacity.
bool XmlGetChildBlob(TiXmlNode *node, const char16_t *name, void *buffer, uint32_t capacity);
bool XmlGetChildBlobToFile(TiXmlNode *node, const char16_t *name, PFileMemoryBuffer &file);
uint32_t XmlGetChildBlobSize(TiXmlNode *node, const char16_t *name);

// Loaders give a new document (the caller deletes it with XmlDeleteNode) or null.
TiXmlDocument *XmlLoadDocumentFromFile(PFile *file);
TiXmlDocument *XmlLoadDocumentFromPath(const char16_t *path);
TiXmlDocument *XmlLoadDocumentFromPFile(PFile *file);
TiXmlDocument *XmlParseDocumentFromString(const char16_t *text);

bool XmlSaveDocumentToPFile(TiXmlDocument *document, PFile *file);
bool XmlSaveDocumentToPath(TiXmlDocument *document, const char16_t *path, int saveType);
bool XmlSaveDocumentToFileEx(TiXmlDocument *document, PFile *file, int saveType);
bool XmlSaveDocumentToString(TiXmlDocument *document, PString &out);
