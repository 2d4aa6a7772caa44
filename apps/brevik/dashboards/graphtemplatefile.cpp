/*
 * Moves one Graph between memory and an XML template file. Both directions hold the TinyXML
 * document in a DocumentPtr, so it is freed on each way out, and both use the same root name, so
 * that a saved file is accepted on loading.
 */
#include "brevik/dashboards/graphtemplatefile.h"

#include <memory>

#include <tinyxml.h>
#include <wx/intl.h>

#include "base/text/pstring.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/dashboards/graph.h"

namespace {

constexpr const char16_t *kTemplateRoot = u"virtual_graph_template";
// The base library's enciphered form.
constexpr int kTemplateSaveType = 1;

struct DocumentDeleter
{
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};
using DocumentPtr = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

} // namespace

wxString GraphTemplateFileFilter()
{
    return _("Virtual Graph Templates (*.vrt)|*.vrt|All Files (*.*)|*.*||");
}

bool LoadGraphTemplateFile(const wxString &path, Graph &graph)
{
    DocumentPtr document(XmlLoadDocumentFromPath(PString(path).GetData()));
    // A null document gives a null root, so the next test covers a failed load, an empty document
    // and a foreign root together.
    TiXmlElement *root = document ? XmlFirstChildElement(document.get()) : nullptr;
    if (!root || PString(FromXmlText(root->Value())).CompareNoCase(kTemplateRoot) != 0)
        return false;
    Graph loaded;
    loaded.ReadXml(root);
    graph = loaded;
    return true;
}

bool SaveGraphTemplateFile(const wxString &path, const Graph &graph)
{
    DocumentPtr document(XmlNewDocument());
    TiXmlElement *root = XmlAppendChildElement(document.get(), kTemplateRoot);
    // The parameter is const, so WriteXml gets a copy.
    Graph copy = graph;
    copy.WriteXml(root);
    return XmlSaveDocumentToPath(document.get(), PString(path).GetData(), kTemplateSaveType);
}
