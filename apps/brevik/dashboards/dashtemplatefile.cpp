/*
 * Loads and saves dashboard item templates as XML documents, leaving the contents to a callback
 * that is given the root element. The document lives only for the length of the call, so a
 * callback must not keep the root or its children.
 */
#include "brevik/dashboards/dashtemplatefile.h"

#include <memory>

#include <tinyxml.h>

#include "base/text/pstring.h"
#include "base/xml/xmlfunctions.h"

namespace {

constexpr int kTemplateSaveType = 1;

struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};
using DocumentPtr = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

} // namespace

bool LoadDashboardTemplate(const wxString &path, const char16_t *rootName,
                           const std::function<void(TiXmlElement *root)> &read)
{
    DocumentPtr document(XmlLoadDocumentFromPath(PString(path).GetData()));
    TiXmlElement *root = document ? XmlFirstChildElement(document.get()) : nullptr;
    const char16_t *name = root ? XmlGetNodeValue(root) : nullptr;
    // A file that did not load and a document without a root element also end here, as the name is
    // then null.
    if (!name || PString(name).CompareNoCase(rootName) != 0)
        return false;
    read(root);
    return true;
}

bool SaveDashboardTemplate(const wxString &path, const char16_t *rootName,
                           const std::function<void(TiXmlElement *root)> &write)
{
    DocumentPtr document(XmlNewDocument());
    TiXmlElement *root = document ? XmlAppendChildElementLast(document.get(), rootName) : nullptr;
    if (!root)
        return false;
    // The callback returns nothing, so the result tells only whether the saving worked.
    write(root);
    return XmlSaveDocumentToPath(document.get(), PString(path).GetData(), kTemplateSaveType);
}
