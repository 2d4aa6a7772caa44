/*
 * Reads, edits and writes XML documents with TinyXML. Loading reads all bytes, evens out line
 * ends, checks the structure and only then parses; saving prints the tree either whole into memory
 * or in pieces through a cipher writer, and path saves go by way of a temporary file. The xmlio
 * functions do this work on TinyXML objects, and the PXmlTinyXml methods wrap them with opaque
 * handles and text conversion. Linked nodes belong to the document and die with it, while
 * attributes not yet added to an element are tracked separately and freed by the destructor.
 */
#include "base/xml/pxmltinyxml.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <tinyxml.h>

#include "base/codec/pfilecrypto.h"
#include "base/files/pfilereadall.h"
#include "base/files/pfile.h"
#include "base/files/pfilememorybuffer.h"
#include "base/files/pfilestdio.h"
#include "base/files/safesave.h"
#include "base/text/pstringconv.h"
#include "base/xml/xmlprintpieces.h"
#include "base/xml/xmlvalues.h"

namespace {

const char16_t kEmptyText[] = u"";

// Save types 1 and 2 are enciphered files with these codec types.
int CodecTypeOfSaveType(int saveType)
{
    if (saveType == PXml::SaveTypeCompressed)
        return 6;
    if (saveType == PXml::SaveTypeEnciphered)
        return 103;
    // Zero stands for a plain file, and any other save type ends here too; callers test for it
    // before they set up a PFileCrypto.
    return 0;
}

// A document that remembers whether its text began with a UTF-8 byte-order mark, so that a save
// writes it back.
class BomDocument : public TiXmlDocument
{
public:
    bool m_hasBom = false;
};

// The mark is known only for documents of the class above, so a TiXmlDocument of another origin
// counts as having none.
bool HasBom(const TiXmlDocument &document)
{
    const auto *own = dynamic_cast<const BomDocument *>(&document);
    return own && own->m_hasBom;
}

// CR LF and lone CR both become LF.
void NormaliseLineEnds(std::string &text)
{
    // Compacts in place: the write position never passes the read position. "a CR LF b CR c" is 6
    // characters long and becomes "a LF b LF c" with 5.
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in) {
        const char c = text[in];
        if (c == '\r') {
            text[out++] = '\n';
            // The LF of a pair is skipped because its CR has already produced one.
            if (in + 1 < text.size() && text[in + 1] == '\n')
                ++in;
        } else {
            text[out++] = c;
        }
    }
    text.resize(out);
}

bool WriteAll(PFile *file, const char *data, size_t length)
{
    TiXmlPFileIo io(file);
    return io.Open(true) && io.Write(data, length);
}

} // namespace

// ---- TiXmlPFileIo ----------------------------------------------------------------------------

bool TiXmlPFileIo::Open(bool /*forWriting*/)
{
    // Opens nothing: the file was opened by whoever passed it in, and only its presence is
    // checked. In the same way Close leaves the file open for its owner.
    return m_file != nullptr;
}

void TiXmlPFileIo::Close()
{
}

// Delivers exactly count bytes or fails; after a failure the buffer may be partly filled. Requests
// are cut into pieces of at most 1 MiB, so 2.5 MiB takes at least three calls, and short reads
// simply continue.
bool TiXmlPFileIo::Read(void *buffer, size_t count)
{
    if (!m_file)
        return false;
    auto *bytes = static_cast<uint8_t *>(buffer);
    while (count) {
        const uint32_t piece = count > (1u << 20) ? (1u << 20) : static_cast<uint32_t>(count);
        uint32_t done = 0;
        // Zero bytes without an error means the end came too early, and going on would loop for
        // ever. A count above the piece asked for would make the unsigned remainder wrap round.
        if (m_file->Read(bytes, piece, done) != 0 || done == 0 || done > piece)
            return false;
        bytes += done;
        count -= done;
    }
    return true;
}

bool TiXmlPFileIo::Write(const void *buffer, size_t count)
{
    if (!m_file)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    // Large pieces: an enciphered file encodes the whole blocks of one write side by side.
    constexpr size_t kPiece = size_t(1) << 30;
    while (count) {
        // The cap also keeps each piece within the 32-bit length that the file's Write takes: 2.5
        // GiB goes out as 1, 1 and 0.5 GiB.
        const uint32_t piece = count > kPiece ? uint32_t(kPiece) : static_cast<uint32_t>(count);
        uint32_t done = 0;
        if (m_file->Write(bytes, piece, done) != 0 || done == 0 || done > piece)
            return false;
        bytes += done;
        count -= done;
    }
    return true;
}

// Zero for no file, -1 when the size cannot be had or is above INT32_MAX, since a larger value
// would not fit the return type.
int32_t TiXmlPFileIo::Size()
{
    if (!m_file)
        return 0;
    int64_t size = 0;
    if (m_file->GetSize(size) != 0 || size < 0 || size > INT32_MAX)
        return -1;
    return static_cast<int32_t>(size);
}

int32_t TiXmlPFileIo::Seek(int32_t offset, int origin)
{
    if (!m_file || m_file->Seek(offset, origin) != 0)
        return -1;
    // Success gives back the offset that was asked for, not the absolute position reached.
    return offset;
}

int32_t TiXmlPFileIo::Tell()
{
    int64_t position = 0;
    if (!m_file || m_file->Tell(position) != 0)
        return -1;
    return static_cast<int32_t>(position);
}

// ---- document helpers ------------------------------------------------------------------------

namespace xmlio {

std::unique_ptr<TiXmlDocument> NewDocument()
{
    auto document = std::make_unique<BomDocument>();
    // Linked first, so the declaration is printed ahead of the root element added later. The
    // document takes ownership of it.
    document->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "no"));
    return document;
}

// Gives null for every handled failure: no file, a read error, no bytes, unsound structure, a
// parse error or lack of memory. The white-space switch is global to TinyXML, so the function's
// static sets it once, before the first parse, and it then holds for all later parsing in the
// process.
std::unique_ptr<TiXmlDocument> LoadPlain(PFile *file)
{
    if (!file)
        return nullptr;
    try {
        // The size is the file's claim; the bytes are taken as they really arrive.
        std::string text;
        if (PFileReadAll(*file, text) != PFILE_SUCCESS || text.empty())
            return nullptr;
        // Done before the structure check, so that the check and the parser see the same text.
        NormaliseLineEnds(text);
        // TinyXML accepts unclosed elements and recurses once per nesting level.
        if (!XmlStructureIsSound(text.data(), text.size()))
            return nullptr;
        // Texts are kept exactly as written (line feeds and blanks included).
        static const bool keepWhiteSpace = (TiXmlBase::SetCondenseWhiteSpace(false), true);
        (void)keepWhiteSpace;
        auto document = std::make_unique<BomDocument>();
        // The casts matter where char is signed: byte 0xEF would then be -17 and never equal 239.
        document->m_hasBom = text.size() >= 3 && static_cast<uint8_t>(text[0]) == 0xEF &&
                             static_cast<uint8_t>(text[1]) == 0xBB &&
                             static_cast<uint8_t>(text[2]) == 0xBF;
        // TinyXML copies names and values into its nodes, so the text may go when this function
        // returns.
        document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        // Parse errors are reported through the document's state; a partly built tree is destroyed
        // together with it.
        if (document->Error())
            return nullptr;
        return document;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// The optional flag tells two failures apart. It stays true when no reader could be had for the
// file, and is false once there is one, so null with false means that the content could not be
// loaded.
std::unique_ptr<TiXmlDocument> LoadAutoDetect(PFile *file, bool *unusable)
{
    if (unusable)
        *unusable = true;
    if (!file || !file->IsOpen())
        return nullptr;
    PFileResult result = 0;
    PFile *reader = WrapFileIfEnciphered(file, false, &result);
    if (!reader)
        return nullptr;
    if (unusable)
        *unusable = false;
    // Owns the reader only if it is a new object; when the wrap call gives back the caller's file,
    // nothing is deleted here.
    std::unique_ptr<PFile> ownedReader(reader != file ? reader : nullptr);
    return LoadPlain(reader);
}

// Uses its flag like LoadAutoDetect: null with unopened false means the file was opened but held
// no usable document.
std::unique_ptr<TiXmlDocument> LoadPath(const char16_t *path, bool *unopened)
{
    if (unopened)
        *unopened = true;
    if (!path || !*path)
        return nullptr;
    PFileResult result = 0;
    std::unique_ptr<PFile> file(OpenFileAutoDetect(path, &result));
    if (!file)
        return nullptr;
    if (unopened)
        *unopened = false;
    return LoadPlain(file.get());
}

bool Print(const TiXmlDocument &document, std::string &out)
{
    try {
        TiXmlPrinter printer;
        printer.SetIndent("    ");
        printer.SetLineBreak("\n");
        document.Accept(&printer);
        out.clear();
        // The mark must be the first bytes of the output, so it is set before the printed text is
        // appended.
        if (HasBom(document))
            out = "\xEF\xBB\xBF";
        out += printer.Str();
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// Writes into a file the caller has opened and leaves replacing or keeping old content to the
// caller; SavePath is the variant that goes through a temporary file.
bool Save(const TiXmlDocument &document, PFile *file, int saveType)
{
    if (!file || !file->IsOpen())
        return false;
    const int codecType = CodecTypeOfSaveType(saveType);
    if (!codecType) {
        std::string bytes;
        // The whole text is made before the first byte is written, so running out of memory while
        // printing leaves the file untouched.
        return Print(document, bytes) && WriteAll(file, bytes.data(), bytes.size());
    }
    PFileCrypto writer;
    if (writer.Attach(file, false, false, codecType) != 0)
        return false;
    const bool written = PrintInPieces(document, HasBom(document), &writer);
    // Closed in a statement of its own, so it happens even after a failed print, and its result
    // counts: a save is good only if both steps were.
    const bool closed = writer.Close() == 0;
    return written && closed;
}

namespace {

// Writes through a temporary file beside the target that replaces it once all is written and on
// the disk; write puts the content into the file it is given (enciphered for save types 1 and 2).
bool SaveToPath(const char16_t *path, int saveType, const std::function<bool(PFile *)> &write)
{
    if (!path || !*path)
        return false;
    PSafeSave save;
    FILE *stream = nullptr;
    if (save.Begin(PString(path), PFILE_MODE_CREATE_ALWAYS, stream) != PFILE_SUCCESS || !stream)
        return false;
    PFileStdio plain;
    if (plain.Attach(stream) != 0) {
        // The stream was not taken over, so it has to be closed here; after a successful attach it
        // is closed through plain.
        std::fclose(stream);
        return false;
    }
    bool ok = false;
    const int codecType = CodecTypeOfSaveType(saveType);
    if (codecType) {
        PFileCrypto writer;
        ok = writer.Attach(&plain, false, false, codecType) == 0 && write(&writer);
        // Close stands left of the && so that it runs whatever happened before. It must also come
        // before the flush below, while the file beneath is still open.
        ok = writer.Close() == 0 && ok;
    } else {
        ok = write(&plain);
    }
    // The order matters: flush the stream's buffer, sync the data to the disk, close, and only
    // then let the temporary file replace the target. Flush and Close run even after a failure,
    // while Sync is skipped.
    ok = plain.Flush() == 0 && ok;
    ok = ok && save.Sync() == PFILE_SUCCESS;
    ok = plain.Close() == 0 && ok;
    // The destructor removes the temporary file of a save that failed.
    return ok && save.Commit() == PFILE_SUCCESS;
}

} // namespace

bool SaveBytesToPath(const char16_t *path, const std::string &bytes, int saveType)
{
    // The lambda holds bytes by reference, which is enough because it is called before SaveToPath
    // returns.
    return SaveToPath(path, saveType,
                      [&](PFile *file) { return WriteAll(file, bytes.data(), bytes.size()); });
}

bool SavePath(const TiXmlDocument &document, const char16_t *path, int saveType)
{
    if (!CodecTypeOfSaveType(saveType)) {
        std::string bytes;
        // Printing comes first, so a failed print does not even start a temporary file.
        return Print(document, bytes) && SaveBytesToPath(path, bytes, saveType);
    }
    // The blocks are encoded while the rest of the document is printed.
    return SaveToPath(path, saveType, [&](PFile *file) {
        return PrintInPieces(document, HasBom(document), file);
    });
}

// Searches direct children only, passing over elements and comments: "<a><b>x</b>y</a>" gives the
// node holding "y". CDATA sections are text nodes too.
TiXmlText *FirstTextChild(TiXmlNode *node)
{
    if (!node)
        return nullptr;
    for (TiXmlNode *child = node->FirstChild(); child; child = child->NextSibling()) {
        if (TiXmlText *text = child->ToText())
            return text;
    }
    return nullptr;
}

// Changes only the first text child and keeps the rest: setting "z" on "<a>x<b/>y</a>" gives
// "<a>z<b/>y</a>". An element without text gets a new node at its end. The returned pointer refers
// to the node's own value, so it lasts only until that text is changed or the node is deleted.
const char *SetText(TiXmlElement *element, const char *text)
{
    if (!element)
        return "";
    if (!text)
        text = "";
    TiXmlText *node = FirstTextChild(element);
    if (node)
        node->SetValue(text);
    else
        node = static_cast<TiXmlText *>(element->LinkEndChild(new TiXmlText(text)));
    return node ? node->Value() : "";
}

// Gives the attribute object itself, which callers hand out as a handle. Names must match exactly,
// including case.
TiXmlAttribute *FindAttribute(TiXmlElement *element, const char *name)
{
    if (!element || !name)
        return nullptr;
    for (TiXmlAttribute *a = element->FirstAttribute(); a; a = a->Next()) {
        if (std::strcmp(a->Name(), name) == 0)
            return a;
    }
    return nullptr;
}

int DeleteNode(TiXmlNode *node)
{
    if (!node)
        return 0;
    // A linked node has to be removed through its parent, which unlinks it from its siblings and
    // deletes it; a plain delete would leave them pointing at freed memory. The node's children go
    // with it in both cases.
    if (TiXmlNode *parent = node->Parent())
        parent->RemoveChild(node);
    else
        delete node;
    return 1;
}

TiXmlNode *LinkChild(TiXmlNode *parent, TiXmlNode *node)
{
    // A node that already has a parent is refused, as it would end up in two child lists. A
    // document is refused here because TinyXML's LinkEndChild would delete it, whereas after a
    // null answer the caller still owns the node.
    if (!parent || !node || node->Parent() || node->ToDocument())
        return nullptr;
    // Climbs from the parent to the top. Should the node itself turn up, linking it would close a
    // ring: with A holding B, putting A under B is refused.
    for (TiXmlNode *up = parent; up; up = up->Parent()) {
        if (up == node)
            return nullptr;
    }
    return parent->LinkEndChild(node);
}

} // namespace xmlio

// ---- PXmlTinyXml -----------------------------------------------------------------------------

namespace {

TiXmlNode *AsNode(void *handle)
{
    return static_cast<TiXmlNode *>(handle);
}

// Handles of other kinds, such as a text node or the document, become null, so the element methods
// treat them like a missing element.
TiXmlElement *AsElement(void *handle)
{
    return handle ? AsNode(handle)->ToElement() : nullptr;
}

} // namespace

PXmlTinyXml::PXmlTinyXml(uint32_t textMode) : PXml(textMode)
{
}

PXmlTinyXml::~PXmlTinyXml()
{
    Close();
    // These belong to no element, so destroying the document does not free them. Their entries
    // leave the set when they are added or deleted, which rules out a second delete here.
    for (TiXmlAttribute *attribute : m_unlinkedAttributes)
        delete attribute;
}

const char *PXmlTinyXml::Utf8(const char16_t *text)
{
    const char *converted = ToXmlText(text ? text : kEmptyText);
    return converted ? converted : "";
}

bool PXmlTinyXml::LoadFromPFile(PFile *file)
{
    if (!file || !file->IsOpen())
        return false;
    PFileResult result = 0;
    PFile *reader = WrapFileIfEnciphered(file, false, &result);
    if (!reader)
        return false;
    std::unique_ptr<PFile> ownedReader(reader != file ? reader : nullptr);
    // Closed only once there is a reader, so an unusable file leaves the old document loaded,
    // while content that does not parse leaves none. The old tree is freed before the new one is
    // built.
    Close();
    m_document = xmlio::LoadPlain(reader);
    return m_document != nullptr;
}

bool PXmlTinyXml::LoadFromPath(const char16_t *path)
{
    if (!path || !*path)
        return false;
    PFileResult result = 0;
    std::unique_ptr<PFile> file(OpenFileAutoDetect(path, &result));
    if (!file)
        return false;
    Close();
    m_document = xmlio::LoadPlain(file.get());
    return m_document != nullptr;
}

bool PXmlTinyXml::LoadFromString(const char16_t *text)
{
    if (!text)
        return false;
    PStringA utf8;
    WideToUtf8(text, utf8);
    return LoadFromBuffer(utf8);
}

// Goes through LoadFromPFile and so through the detection of enciphered content, which means the
// bytes need not be plain XML.
bool PXmlTinyXml::LoadFromBuffer(const PStringA &utf8)
{
    if (utf8.IsEmpty())
        return false;
    PFileMemoryBuffer memory;
    if (memory.AttachReadOnly(utf8.GetData(), static_cast<uint32_t>(utf8.GetLength())) != 0)
        return false;
    return LoadFromPFile(&memory);
}

bool PXmlTinyXml::SaveToPFile(PFile *file, int saveType)
{
    return m_document && xmlio::Save(*m_document, file, saveType);
}

bool PXmlTinyXml::SaveToPath(const char16_t *path, int saveType)
{
    return m_document && xmlio::SavePath(*m_document, path, saveType);
}

// The output string is left untouched when there is no document or printing fails.
bool PXmlTinyXml::SaveToString(PString &out)
{
    std::string bytes;
    if (!m_document || !xmlio::Print(*m_document, bytes))
        return false;
    Utf8ToWide(bytes.c_str(), out);
    return true;
}

bool PXmlTinyXml::SaveToBuffer(PStringA &out)
{
    std::string bytes;
    if (!m_document || !xmlio::Print(*m_document, bytes))
        return false;
    out = bytes.c_str();
    return true;
}

// Reads the file as plain XML, without the detection LoadFromPath uses. A file that cannot be
// opened leaves the old document loaded.
bool PXmlTinyXml::LoadFromFile(const char16_t *path)
{
    if (!path || !*path)
        return false;
    PFileStdio file;
    if (file.Open(path, 1, 4) != 0)
        return false;
    Close();
    m_document = xmlio::LoadPlain(&file);
    return m_document != nullptr;
}

// Plain text, but still written by way of the temporary file.
bool PXmlTinyXml::SaveToFile(const char16_t *path)
{
    return SaveToPath(path, SaveTypePlain);
}

// The new document holds only the declaration, so GetRootElement gives null until a root is
// created.
bool PXmlTinyXml::NewDocument()
{
    Close();
    m_document = xmlio::NewDocument();
    return true;
}

// Node handles into the tree become invalid here. Attributes that were never added to an element
// survive, as they are not part of it.
void PXmlTinyXml::Close()
{
    m_document.reset();
}

PXmlElement PXmlTinyXml::GetRootElement()
{
    return m_document ? m_document->FirstChildElement() : nullptr;
}

PXmlElement PXmlTinyXml::CreateRootElement(const char16_t *name)
{
    if (!m_document)
        return nullptr;
    // The answer is the document's first element, which is the new one when there was no root
    // before; otherwise the new element stands after the old root, and the old root is returned.
    m_document->LinkEndChild(new TiXmlElement(Utf8(name)));
    return m_document->FirstChildElement();
}

// The element is not tracked: it belongs to the caller until it is linked into a tree, and must
// otherwise be freed with DeleteNode.
PXmlElement PXmlTinyXml::NewElement(const char16_t *name)
{
    return new TiXmlElement(Utf8(name));
}

int PXmlTinyXml::DeleteNode(PXmlNode node)
{
    TiXmlNode *target = AsNode(node);
    // m_document owns the document object, so deleting it through a handle would free it twice.
    if (target == m_document.get())
        return 0;
    return xmlio::DeleteNode(target);
}

// Copies the node with everything below it. The copy has no parent and belongs to the caller like
// a new element.
PXmlNode PXmlTinyXml::CloneNode(PXmlNode node)
{
    return node ? AsNode(node)->Clone() : nullptr;
}

PXmlElement PXmlTinyXml::FindChildElement(PXmlNode node, const char16_t *name)
{
    return node ? AsNode(node)->FirstChildElement(Utf8(name)) : nullptr;
}

// Looks at the very first child and answers null if that is not an element: "<a>x<b/></a>" gives
// null. NextSiblingElement, by contrast, passes over nodes of other kinds.
PXmlElement PXmlTinyXml::FirstChildElement(PXmlNode node)
{
    if (!node)
        return nullptr;
    TiXmlNode *child = AsNode(node)->FirstChild();
    return child && child->ToElement() ? child : nullptr;
}

PXmlElement PXmlTinyXml::NextSiblingElement(PXmlNode parent, PXmlNode node)
{
    if (!parent || !node)
        return nullptr;
    return AsNode(node)->NextSiblingElement();
}

const char16_t *PXmlTinyXml::GetNodeName(PXmlNode node)
{
    if (!node)
        return kEmptyText;
    // For an element the value is its tag name, for a text node it is the text itself.
    const char16_t *name = FromXmlText(AsNode(node)->Value());
    return name ? name : kEmptyText;
}

const char16_t *PXmlTinyXml::GetElementText(PXmlElement element)
{
    const char *raw = GetElementTextRaw(element);
    const char16_t *text = FromXmlText(raw);
    return text ? text : kEmptyText;
}

double PXmlTinyXml::GetElementDouble(PXmlElement element)
{
    return element ? XmlParseDouble(GetElementText(element)) : 0.0;
}

const char16_t *PXmlTinyXml::SetNodeName(PXmlNode node, const char16_t *name)
{
    if (!node)
        return kEmptyText;
    AsNode(node)->SetValue(Utf8(name));
    return GetNodeName(node);
}

const char16_t *PXmlTinyXml::SetElementText(PXmlElement element, const char16_t *text)
{
    if (!AsElement(element))
        return kEmptyText;
    // The answer is converted back from what the tree now stores, not from the argument, so it
    // shows the text really kept.
    const char *stored = SetElementTextRaw(element, Utf8(text));
    const char16_t *wide = FromXmlText(stored);
    return wide ? wide : kEmptyText;
}

const char16_t *PXmlTinyXml::SetElementDouble(PXmlElement element, double value)
{
    XmlNumberText text;
    // The number's text buffer is local, but it lives until SetElementText has copied the text
    // into the tree.
    return SetElementText(element, XmlFormatDouble(value, text));
}

PXmlElement PXmlTinyXml::AppendChildElement(PXmlNode node, const char16_t *name)
{
    if (!node)
        return nullptr;
    return LinkChild(node, NewElement(name));
}

PXmlElement PXmlTinyXml::AppendChildElementWithText(PXmlNode node, const char16_t *name,
                                                    const char16_t *text)
{
    if (!node)
        return nullptr;
    PXmlElement child = NewElement(name);
    SetElementText(child, text);
    if (!LinkChild(node, child)) {
        // A refused child is still free and unknown to the document, so it has to be deleted here.
        DeleteNode(child);
        return nullptr;
    }
    return child;
}

PXmlNode PXmlTinyXml::LinkChild(PXmlNode parent, PXmlNode node)
{
    return xmlio::LinkChild(AsNode(parent), AsNode(node));
}

// Removing also destroys: the handle must not be used afterwards or linked elsewhere.
int PXmlTinyXml::RemoveNode(PXmlNode node)
{
    return DeleteNode(node);
}

// Removes only the first child element of that name; when there is none, the null handle leads to
// 0.
int PXmlTinyXml::RemoveChildElement(PXmlNode node, const char16_t *name)
{
    return DeleteNode(FindChildElement(node, name));
}

const char *PXmlTinyXml::GetElementTextRaw(PXmlElement element)
{
    TiXmlText *text = xmlio::FirstTextChild(AsElement(element));
    return text ? text->Value() : "";
}

const char *PXmlTinyXml::SetElementTextRaw(PXmlElement element, const char *text)
{
    return xmlio::SetText(AsElement(element), text);
}

// Turns a free attribute into one of the element's own. The handle passed in is dead after
// success, and the caller must go on with the returned one. An attribute already in this element
// is returned unchanged.
PXmlAttribute PXmlTinyXml::AddAttributeNode(PXmlElement element, PXmlAttribute attribute)
{
    TiXmlElement *target = AsElement(element);
    auto *added = static_cast<TiXmlAttribute *>(attribute);
    if (!target || !added)
        return nullptr;
    for (TiXmlAttribute *a = target->FirstAttribute(); a; a = a->Next()) {
        if (a == added)
            return added;
    }
    // TinyXML keeps attributes inside their element: the free attribute's name and value move
    // into one of the element's own and the free object is destroyed.
    auto found = m_unlinkedAttributes.find(added);
    // Not a free attribute of this object, for instance one that sits in another element; it is
    // refused and left as it is.
    if (found == m_unlinkedAttributes.end())
        return nullptr;
    m_unlinkedAttributes.erase(found);
    // Copied before the delete, since Name() and Value() point into the object being destroyed.
    const std::string name = added->Name();
    const std::string value = added->Value();
    delete added;
    // An attribute of the same name is overwritten, not doubled: adding x="2" to an element with
    // x="1" leaves x="2" alone.
    target->SetAttribute(name.c_str(), value.c_str());
    return xmlio::FindAttribute(target, name.c_str());
}

PXmlAttribute PXmlTinyXml::AddAttribute(PXmlElement element, const char16_t *name,
                                        const char16_t *value)
{
    TiXmlElement *target = AsElement(element);
    if (!target)
        return nullptr;
    // The name is used again after the value has been converted, so ToXmlText has to keep an
    // earlier result valid over the next call.
    const char *utf8Name = Utf8(name);
    target->SetAttribute(utf8Name, Utf8(value));
    return xmlio::FindAttribute(target, utf8Name);
}

void PXmlTinyXml::RemoveAttribute(PXmlElement element, const char16_t *name)
{
    if (TiXmlElement *target = AsElement(element))
        target->RemoveAttribute(Utf8(name));
}

int PXmlTinyXml::CountAttributes(PXmlElement element)
{
    TiXmlElement *target = AsElement(element);
    int count = 0;
    for (TiXmlAttribute *a = target ? target->FirstAttribute() : nullptr; a; a = a->Next())
        ++count;
    return count;
}

// A negative index or one at or beyond the number of attributes gives null; index 0 is the first.
PXmlAttribute PXmlTinyXml::GetAttributeAt(PXmlElement element, int index)
{
    TiXmlElement *target = AsElement(element);
    if (!target || index < 0)
        return nullptr;
    TiXmlAttribute *a = target->FirstAttribute();
    for (; a && index > 0; --index)
        a = a->Next();
    return a;
}

PXmlAttribute PXmlTinyXml::FindAttribute(PXmlElement element, const char16_t *name)
{
    TiXmlElement *target = AsElement(element);
    return target ? xmlio::FindAttribute(target, Utf8(name)) : nullptr;
}

PXmlAttribute PXmlTinyXml::NewAttribute(const char16_t *name, const char16_t *value)
{
    const char *utf8Name = Utf8(name);
    auto *attribute = new TiXmlAttribute(utf8Name, Utf8(value));
    // Recorded so that AddAttributeNode and DeleteAttribute can recognise it as free, and the
    // destructor can release it if neither is called.
    m_unlinkedAttributes.insert(attribute);
    return attribute;
}

// Deletes free attributes only. One that belongs to an element is not in the set and gives 0;
// RemoveAttribute takes it out by name.
int PXmlTinyXml::DeleteAttribute(PXmlAttribute attribute)
{
    auto found = m_unlinkedAttributes.find(static_cast<TiXmlAttribute *>(attribute));
    if (found == m_unlinkedAttributes.end())
        return 0;
    delete *found;
    m_unlinkedAttributes.erase(found);
    return 1;
}

const char16_t *PXmlTinyXml::GetAttributeName(PXmlAttribute attribute)
{
    if (!attribute)
        return kEmptyText;
    const char16_t *name = FromXmlText(static_cast<TiXmlAttribute *>(attribute)->Name());
    return name ? name : kEmptyText;
}

const char16_t *PXmlTinyXml::GetAttributeValue(PXmlAttribute attribute)
{
    if (!attribute)
        return kEmptyText;
    const char16_t *value = FromXmlText(static_cast<TiXmlAttribute *>(attribute)->Value());
    return value ? value : kEmptyText;
}

const char16_t *PXmlTinyXml::SetAttributeName(PXmlAttribute attribute, const char16_t *name)
{
    if (!attribute)
        return kEmptyText;
    static_cast<TiXmlAttribute *>(attribute)->SetName(Utf8(name));
    return GetAttributeName(attribute);
}

// Works on free and linked attributes alike, and the answer is read back from the attribute.
const char16_t *PXmlTinyXml::SetAttributeValue(PXmlAttribute attribute, const char16_t *value)
{
    if (!attribute)
        return kEmptyText;
    static_cast<TiXmlAttribute *>(attribute)->SetValue(Utf8(value));
    return GetAttributeValue(attribute);
}

// Follows the rules of the two methods it uses: "<a><b/>x<c/></a>" counts 2, because the text
// between is passed over, while "<a>x<b/></a>" counts 0, because the first child is text. A null
// node counts 0.
int PXmlTinyXml::CountChildElements(PXmlNode node)
{
    int count = 0;
    for (PXmlElement child = FirstChildElement(node); child; child = NextSiblingElement(node, child))
        ++count;
    return count;
}
