// Feeds arbitrary bytes to both XML loaders and walks what they accept, reading every text and
// attribute and decoding blobs, so crashes in parsing or in the typed readers show up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/core/parraystring.h"
#include "base/core/pmemorybuffer.h"
#include "base/text/pstringa.h"
#include "base/text/pstringconv.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"
#include "base/xml/xmlfunctions.h"

namespace {

// Visits a node before its children through the PXml interface, so both back ends get the same
// calls. Depth starts at 0 and 64 is still visited, which allows 65 levels; a null node ends the
// branch.
void Walk(PXml &xml, PXmlNode node, int depth)
{
    if (!node || depth > 64)
        return;
    xml.GetNodeName(node);
    xml.GetElementText(node);
    xml.GetElementDouble(node);
    const int attributes = xml.CountAttributes(node);
    for (int i = 0; i < attributes && i < 32; ++i) {
        xml.GetAttributeName(xml.GetAttributeAt(node, i));
        xml.GetAttributeValueAt(node, i);
    }
    PMemoryBuffer blob;
    // The node's own name doubles as the child name to look up, so the blob reader gets a name
    // from the input and can match when an element holds a child named like itself.
    const char16_t *name = xml.GetNodeName(node);
    PXmlElement parent = node;
    xml.GetChildBlob(parent, name, blob);
    xml.GetChildStringList(parent, u"item");
    xml.GetChildUInt64(parent, u"item");
    int count = 0;
    for (PXmlElement child = xml.FirstChildElement(node); child && count < 256;
         child = xml.NextSiblingElement(node, child), ++count)
        Walk(xml, child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    // A zero byte ends the text here, so both loaders see the same, possibly shortened, bytes.
    PStringA bytes(text.c_str());

    PXmlTinyXml tiny;
    if (tiny.LoadFromBuffer(bytes)) {
        Walk(tiny, tiny.GetRootElement(), 0);
        PStringA saved;
        tiny.SaveToBuffer(saved);
    }
    PXmlPugiXml pugi;
    if (pugi.LoadFromBuffer(bytes))
        Walk(pugi, pugi.GetRootElement(), 0);

    PString wide;
    Utf8ToWide(text.c_str(), wide);
    // The third route parses the same text after widening it; the document it returns has to be
    // freed here.
    if (TiXmlDocument *document = XmlParseDocumentFromString(wide.GetData())) {
        XmlGetChildText(document->FirstChildElement(), u"x");
        XmlDeleteNode(document);
    }
    return 0;
}
