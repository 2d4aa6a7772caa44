/*
 * Moves a gauge's settings to and from template files: loading checks the root's name before it
 * fills a gauge, and saving writes a new document under that same name.
 */
#include "brevik/gauges/gaugetemplatefile.h"

#include <memory>

#include <tinyxml.h>
#include <wx/intl.h>

#include "base/text/pstring.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/gauges/gauge.h"

namespace {

constexpr const char16_t *kTemplateRoot = u"virtual_gauge_template";
// The base library's enciphered form.
constexpr int kTemplateSaveType = 1;

struct DocumentDeleter
{
    // unique_ptr calls this for a non-null document only, so a failed load frees nothing.
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};
using DocumentPtr = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

} // namespace

wxString GaugeTemplateFileFilter()
{
    return _("Virtual Gauge Templates (*.vgt)|*.vgt|All Files (*.*)|*.*||");
}

bool LoadGaugeTemplateFile(const wxString &path, Gauge &gauge)
{
    DocumentPtr document(XmlLoadDocumentFromPath(PString(path).GetData()));
    TiXmlElement *root = document ? XmlFirstChildElement(document.get()) : nullptr;
    if (!root || PString(FromXmlText(root->Value())).CompareNoCase(kTemplateRoot) != 0)
        return false;
    // Filled apart from the caller's gauge, which is assigned only once the root has been accepted
    // and read.
    Gauge loaded;
    loaded.ReadXml(root);
    gauge = loaded;
    return true;
}

bool SaveGaugeTemplateFile(const wxString &path, const Gauge &gauge)
{
    DocumentPtr document(XmlNewDocument());
    TiXmlElement *root = XmlAppendChildElement(document.get(), kTemplateRoot);
    // WriteXml runs on a copy, so the caller's const gauge stays untouched.
    Gauge copy = gauge;
    copy.WriteXml(root);
    return XmlSaveDocumentToPath(document.get(), PString(path).GetData(), kTemplateSaveType);
}
