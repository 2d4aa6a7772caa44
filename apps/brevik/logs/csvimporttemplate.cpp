/*
 * Stores a column layout as XML and reads it back. Both loaders parse into a pugixml document and
 * hand it to ApplyCsvImportTemplate, which checks the root first and fills a copy that replaces
 * the caller's layout only on success. Saving builds a TinyXML document from the same element and
 * attribute names. Columns are matched by position alone, so writer and reader must walk them in
 * the same order.
 */
#include "brevik/logs/csvimporttemplate.h"

#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"

namespace {

const char16_t kRootName[] = u"log_file_csv_import_template";
const char16_t kRevisionName[] = u"revision";
const char16_t kRevision[] = u"1";
const char16_t kColumnInfoName[] = u"column_info";
const char16_t kItemName[] = u"item";
const char16_t kTypeName[] = u"type";
const char16_t kPidName[] = u"pid";

bool IsTemplateRoot(PXml &document, PXmlElement root)
{
    if (!root)
        return false;
    const char16_t *name = document.GetNodeName(root);
    if (!name || PString(name) != PString(kRootName))
        return false;
    const char16_t *revision = document.GetAttributeTextOrEmpty(root, kRevisionName);
    return revision && PString(revision) == PString(kRevision);
}

// Null text becomes an empty string, so the caller can convert or store the result without a
// check.
PString Attribute(PXml &document, PXmlElement element, const char16_t *name)
{
    const char16_t *text = document.GetAttributeTextOrEmpty(element, name);
    return PString(text ? text : u"");
}

} // namespace

bool ApplyCsvImportTemplate(PXml &document, CsvColumnLayout &layout)
{
    PXmlElement root = document.GetRootElement();
    if (!IsTemplateRoot(document, root))
        return false;
    // Filled in place of layout, so a kind of 12 in the third child does not leave the first two
    // columns already changed.
    CsvColumnLayout applied = layout;
    PXmlElement list = document.FindChildElement(root, kColumnInfoName);
    size_t column = 0;
    // A missing list gives a null child: the loop does not run and the call succeeds with the
    // layout unchanged.
    for (PXmlElement child = list ? document.FirstChildElement(list) : PXmlElement();
         child && column < applied.size(); child = document.NextSiblingElement(list, child)) {
        const uint32_t kind = Attribute(document, child, kTypeName).ToULong(10);
        // The grid and the import know only the kinds up to the last; a template with another
        // is not one of ours.
        if (kind > kCsvColumnKindLast)
            return false;
        applied[column].kind = kind;
        applied[column].pid = Attribute(document, child, kPidName);
        ++column;
    }
    layout = std::move(applied);
    return true;
}

bool LoadCsvImportTemplate(const PString &path, CsvColumnLayout &layout)
{
    PXmlPugiXml document(PXml::TextModeWide);
    return document.LoadFromPath(path.GetData()) && ApplyCsvImportTemplate(document, layout);
}

bool LoadCsvImportTemplateFromBuffer(const PStringA &utf8, CsvColumnLayout &layout)
{
    PXmlPugiXml document(PXml::TextModeWide);
    return document.LoadFromBuffer(utf8) && ApplyCsvImportTemplate(document, layout);
}

bool SaveCsvImportTemplate(const PString &path, const CsvColumnLayout &layout)
{
    PXmlTinyXml document(PXml::TextModeWide);
    if (!document.NewDocument())
        return false;
    PXmlElement root = document.CreateRootElement(kRootName);
    if (!root || !document.AddAttribute(root, kRevisionName, kRevision))
        return false;
    PXmlElement list = document.AppendChildElement(root, kColumnInfoName);
    if (!list)
        return false;
    // Skipped columns get an item too; leaving one out would shift every later column by one when
    // the template is read.
    for (const CsvColumnInfo &column : layout) {
        PXmlElement item = document.AppendChildElement(list, kItemName);
        PString type;
        type.Printf(u"%d", int(column.kind));
        if (!item || !document.AddAttribute(item, kTypeName, type.GetData()) ||
            !document.AddAttribute(item, kPidName, column.pid.GetData()))
            return false;
    }
    return document.SaveToPath(path.GetData(), PXml::SaveTypeCompressed);
}
