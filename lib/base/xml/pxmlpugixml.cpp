/*
 * Loads an XML document and answers read-only queries on it through pugixml. The load methods end
 * in LoadWhole, which fills one buffer and has pugixml build its tree inside it. Node and
 * attribute handles are raw pugixml pointers passed as opaque values, so they are good only until
 * the next Close or a load that reaches LoadWhole. Queries turn a handle back into a pugixml
 * object, convert names to UTF-8 on the way in and text to wide characters on the way out, and
 * answer null, zero or empty text when something is absent.
 */
#include "base/xml/pxmlpugixml.h"

#include <cstring>
#include <new>
#include <pugixml.hpp>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfile.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilereadall.h"
#include "base/files/pfilestdio.h"
#include "base/text/pstringconv.h"
#include "base/xml/xmlvalues.h"

namespace {

const char16_t kEmptyText[] = u"";

// CDATA sections, escape expansion, end-of-line and XML's own attribute-value normalisation (a raw
// tab or line end reads as a space; a character reference keeps its character, also at either
// end, so a value the writers saved with "&#x09;" reads back as it was); comments, processing
// instructions, the declaration and white-space-only text are not kept.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute;

// The wrapper object is only a pointer and owns nothing, so it may be made and dropped freely. The
// handle must be one that internal_object() gave for the document still loaded.
pugi::xml_node Node(void *handle)
{
    return pugi::xml_node(static_cast<pugi::xml_node_struct *>(handle));
}

pugi::xml_attribute Attribute(void *handle)
{
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct *>(handle));
}

} // namespace

PXmlPugiXml::PXmlPugiXml(uint32_t textMode) : PXml(textMode)
{
}

// Defined here and not in the header because destroying m_document needs the complete
// pugi::xml_document type, which the header only forward-declares.
PXmlPugiXml::~PXmlPugiXml()
{
    Close();
}

// Never gives null: both a null argument and a failed conversion end as empty text, so the result
// can go straight into a pugixml lookup.
const char *PXmlPugiXml::Utf8(const char16_t *text)
{
    const char *converted = ToXmlText(text ? text : kEmptyText);
    return converted ? converted : "";
}

const char16_t *PXmlPugiXml::Wide(const char *text)
{
    const char16_t *converted = FromXmlText(text ? text : "");
    return converted ? converted : kEmptyText;
}

// Drops the old document before reading, so any failure from here on leaves nothing loaded. The
// callers' own early checks come before this and leave the old document in place.
bool PXmlPugiXml::LoadWhole(PFile *file)
{
    Close();
    // The size is the file's claim; the bytes are taken as they really arrive.
    std::string bytes;
    if (PFileReadAll(*file, bytes) != PFILE_SUCCESS || bytes.empty() || bytes.size() > UINT32_MAX)
        return false;
    const size_t size = bytes.size();
    // A failed allocation is answered with false here instead of an exception.
    m_buffer.reset(new (std::nothrow) char[size + 10]);
    if (!m_buffer)
        return false;
    std::memcpy(m_buffer.get(), bytes.data(), size);
    // Swapping with an empty string really releases the memory, which clear() need not do, so the
    // file's bytes are not held twice while the tree is built.
    std::string().swap(bytes);
    m_buffer[size] = 0;
    char *text = m_buffer.get();
    size_t length = size;
    // A UTF-8 byte-order mark is stepped over by moving only the local pointer: a 20-byte file
    // with a mark is parsed from offset 3 with length 17. m_buffer keeps the start of the
    // allocation, which is the address that must be freed.
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        length -= 3;
    }
    m_document.reset(new (std::nothrow) pugi::xml_document);
    if (!m_document) {
        m_buffer.reset();
        return false;
    }
    // Parsing in place writes terminators and expanded escapes into the buffer and leaves its
    // ownership here. The encoding is fixed as UTF-8, so pugixml does no detection of its own.
    const pugi::xml_parse_result result =
        m_document->load_buffer_inplace(text, length, kParseOptions, pugi::encoding_utf8);
    // After an error pugixml may leave a partly built tree; closing discards it, so callers see
    // either a whole document or none. Text without a root element is also an error.
    if (!result) {
        Close();
        return false;
    }
    return true;
}

bool PXmlPugiXml::LoadFromPFile(PFile *file)
{
    if (!file || !file->IsOpen())
        return false;
    PFileResult result = 0;
    PFile *reader = WrapFileIfEnciphered(file, false, &result);
    if (!reader)
        return false;
    // The wrap call may hand back the caller's own file. Only a separate reader is owned and
    // deleted here; the caller's file is left to the caller.
    std::unique_ptr<PFile> ownedReader(reader != file ? reader : nullptr);
    return LoadWhole(reader);
}

bool PXmlPugiXml::LoadFromPath(const char16_t *path)
{
    if (!path || !*path)
        return false;
    PFileResult result = 0;
    std::unique_ptr<PFile> file(OpenFileAutoDetect(path, &result));
    return file && LoadWhole(file.get());
}

bool PXmlPugiXml::LoadFromString(const char16_t *text)
{
    if (!text)
        return false;
    PStringA utf8;
    WideToUtf8(text, utf8);
    return LoadFromBuffer(utf8);
}

bool PXmlPugiXml::LoadFromBuffer(const PStringA &utf8)
{
    if (utf8.IsEmpty())
        return false;
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(utf8.GetData(), static_cast<uint32_t>(utf8.GetLength())) != 0)
        return false;
    // The parse is complete when this returns, and the tree points into m_buffer, so the local
    // memory file can go.
    return LoadWhole(&memory);
}

// Opens the file directly, without the detection of enciphered files that LoadFromPath goes
// through.
bool PXmlPugiXml::LoadFromFile(const char16_t *path)
{
    if (!path || !*path)
        return false;
    PFileStdio file;
    if (file.Open(path, 1, 4) != 0)
        return false;
    return LoadWhole(&file);
}

bool PXmlPugiXml::SaveToPFile(PFile *, int)
{
    return false;
}

bool PXmlPugiXml::SaveToPath(const char16_t *, int)
{
    return false;
}

bool PXmlPugiXml::SaveToString(PString &)
{
    return false;
}

bool PXmlPugiXml::SaveToBuffer(PStringA &)
{
    return false;
}

bool PXmlPugiXml::SaveToFile(const char16_t *)
{
    return false;
}

bool PXmlPugiXml::NewDocument()
{
    Close();
    return false;
}

void PXmlPugiXml::Close()
{
    // The tree goes before the buffer its strings point into.
    m_document.reset();
    m_buffer.reset();
}

// The parse options keep no declaration, comment or document type, so the document's first child
// is the root element.
PXmlElement PXmlPugiXml::GetRootElement()
{
    return m_document ? m_document->first_child().internal_object() : nullptr;
}

PXmlElement PXmlPugiXml::FindChildElement(PXmlNode node, const char16_t *name)
{
    return node ? Node(node).child(Utf8(name)).internal_object() : nullptr;
}

PXmlElement PXmlPugiXml::FirstChildElement(PXmlNode node)
{
    return node ? Node(node).first_child().internal_object() : nullptr;
}

// The parent is only tested for null; the sibling is found from the node alone.
PXmlElement PXmlPugiXml::NextSiblingElement(PXmlNode parent, PXmlNode node)
{
    if (!parent || !node)
        return nullptr;
    return Node(node).next_sibling().internal_object();
}

const char16_t *PXmlPugiXml::GetNodeName(PXmlNode node)
{
    return node ? Wide(Node(node).name()) : kEmptyText;
}

const char16_t *PXmlPugiXml::GetElementText(PXmlElement element)
{
    return element ? Wide(GetElementTextRaw(element)) : kEmptyText;
}

double PXmlPugiXml::GetElementDouble(PXmlElement element)
{
    return element ? XmlParseDouble(GetElementText(element)) : 0.0;
}

// Looks at the very first child only: "<a>x<b/></a>" gives "x", while "<a><b/>x</a>" gives empty
// text because an element has no value.
const char *PXmlPugiXml::GetElementTextRaw(PXmlElement element)
{
    return element ? Node(element).first_child().value() : "";
}

int PXmlPugiXml::CountAttributes(PXmlElement element)
{
    int count = 0;
    if (element) {
        for (pugi::xml_attribute a = Node(element).first_attribute(); a; a = a.next_attribute())
            ++count;
    }
    return count;
}

PXmlAttribute PXmlPugiXml::GetAttributeAt(PXmlElement element, int index)
{
    if (!element || index < 0)
        return nullptr;
    pugi::xml_attribute a = Node(element).first_attribute();
    // With attributes p and q, index 1 steps once and gives q; index 2 runs off the end, and the
    // empty attribute turns into a null handle.
    for (; a && index > 0; --index)
        a = a.next_attribute();
    return a.internal_object();
}

PXmlAttribute PXmlPugiXml::FindAttribute(PXmlElement element, const char16_t *name)
{
    return element ? Node(element).attribute(Utf8(name)).internal_object() : nullptr;
}

const char16_t *PXmlPugiXml::GetAttributeName(PXmlAttribute attribute)
{
    return attribute ? Wide(Attribute(attribute).name()) : kEmptyText;
}

const char16_t *PXmlPugiXml::GetAttributeValue(PXmlAttribute attribute)
{
    return attribute ? Wide(Attribute(attribute).value()) : kEmptyText;
}

// ---- building and editing: not offered by this back end ----------------------------------------

PXmlElement PXmlPugiXml::CreateRootElement(const char16_t *)
{
    return nullptr;
}

PXmlElement PXmlPugiXml::NewElement(const char16_t *)
{
    return nullptr;
}

int PXmlPugiXml::DeleteNode(PXmlNode)
{
    return 0;
}

PXmlNode PXmlPugiXml::CloneNode(PXmlNode)
{
    return nullptr;
}

// The text setters answer empty text and not null, so a caller may read the result without a test.
const char16_t *PXmlPugiXml::SetNodeName(PXmlNode, const char16_t *)
{
    return kEmptyText;
}

const char16_t *PXmlPugiXml::SetElementText(PXmlElement, const char16_t *)
{
    return kEmptyText;
}

const char16_t *PXmlPugiXml::SetElementDouble(PXmlElement, double)
{
    return kEmptyText;
}

PXmlElement PXmlPugiXml::AppendChildElement(PXmlNode, const char16_t *)
{
    return nullptr;
}

PXmlElement PXmlPugiXml::AppendChildElementWithText(PXmlNode, const char16_t *, const char16_t *)
{
    return nullptr;
}

PXmlNode PXmlPugiXml::LinkChild(PXmlNode, PXmlNode)
{
    return nullptr;
}

int PXmlPugiXml::RemoveNode(PXmlNode)
{
    return 0;
}

int PXmlPugiXml::RemoveChildElement(PXmlNode, const char16_t *)
{
    return 0;
}

const char *PXmlPugiXml::SetElementTextRaw(PXmlElement, const char *)
{
    return "";
}

PXmlAttribute PXmlPugiXml::AddAttributeNode(PXmlElement, PXmlAttribute)
{
    return nullptr;
}

PXmlAttribute PXmlPugiXml::AddAttribute(PXmlElement, const char16_t *, const char16_t *)
{
    return nullptr;
}

void PXmlPugiXml::RemoveAttribute(PXmlElement, const char16_t *)
{
}

PXmlAttribute PXmlPugiXml::NewAttribute(const char16_t *, const char16_t *)
{
    return nullptr;
}

int PXmlPugiXml::DeleteAttribute(PXmlAttribute)
{
    return 0;
}

const char16_t *PXmlPugiXml::SetAttributeName(PXmlAttribute, const char16_t *)
{
    return kEmptyText;
}

const char16_t *PXmlPugiXml::SetAttributeValue(PXmlAttribute, const char16_t *)
{
    return kEmptyText;
}
