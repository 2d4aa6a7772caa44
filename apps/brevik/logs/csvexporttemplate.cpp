/*
 * Converts a CsvExportTemplate to and from its XML document. Both loaders parse into a PXmlPugiXml
 * and hand it to ReadCsvExportTemplate, which checks root and revision before it takes the lists
 * and options. Saving builds a new PXmlTinyXml document and writes it only once the whole tree is
 * in place. Reader and writer share the name constants, so changing one makes existing templates
 * unreadable or drops that part of them without an error.
 */
#include "brevik/logs/csvexporttemplate.h"

#include "base/xml/pxmlpugixml.h"
#include "base/xml/pxmltinyxml.h"

namespace {

const char16_t kRootName[] = u"log_file_csv_export_template";
const char16_t kRevisionName[] = u"revision";
const char16_t kRevision[] = u"1";
const char16_t kSpecialRowsName[] = u"special_rows";
const char16_t kParameterListName[] = u"parameter_list";
const char16_t kItemName[] = u"item";
const char16_t kOptionsName[] = u"options";
const char16_t kEveryValueColumnName[] = u"every_value_column";
const char16_t kQuoteNumbersName[] = u"quote_numbers";
const char16_t kCommaAfterLastFieldName[] = u"comma_after_last_field";

// The texts of the list's child elements in document order, whatever their names; an element
// without text gives the empty text. Text and comment nodes between them are not elements.
std::vector<PString> ReadItems(PXml &document, PXmlElement list)
{
    std::vector<PString> items;
    if (!list)
        return items;
    for (PXmlElement child = document.FirstChildElement(list); child;
         child = document.NextSiblingElement(list, child)) {
        const char16_t *name = document.GetNodeName(child);
        if (!name || !*name)
            continue;
        const char16_t *text = document.GetElementText(child);
        items.emplace_back(text ? text : u"");
    }
    return items;
}

// Refuses a null list, so the caller can pass on the result of AppendChildElement unchecked. A
// failure midway leaves the earlier items in the document, which the caller then abandons.
bool AppendItems(PXml &document, PXmlElement list, const std::vector<PString> &items)
{
    if (!list)
        return false;
    for (const PString &item : items) {
        if (!document.AppendChildElementWithText(list, kItemName, item.GetData()))
            return false;
    }
    return true;
}

// The option's "1" or "0"; anything else, or no such child, leaves the value as it was.
void ReadOption(PXml &document, PXmlElement options, const char16_t *name, bool &value)
{
    // Without an options element the lookup is skipped and the value keeps its default.
    PXmlElement option = options ? document.FindChildElement(options, name) : PXmlElement();
    if (!option)
        return;
    const char16_t *text = document.GetElementText(option);
    const PString flag(text ? text : u"");
    // The match is exact: a text such as "true" fits neither branch and changes nothing.
    if (flag == PString(u"1"))
        value = true;
    else if (flag == PString(u"0"))
        value = false;
}

// Writes all three flags as soon as one differs from the defaults: quoteNumbers false alone gives
// 0, 0, 1 in the order of the table below. The reader finds them by name, so that order is free to
// change.
bool AppendOptions(PXml &document, PXmlElement root, const CsvExportTemplate &data)
{
    if (!data.everyValueColumn && data.style.IsStoredFormat())
        return true;
    PXmlElement options = document.AppendChildElement(root, kOptionsName);
    if (!options)
        return false;
    const struct {
        const char16_t *name;
        bool value;
    } flags[] = {{kEveryValueColumnName, data.everyValueColumn},
                 {kQuoteNumbersName, data.style.quoteNumbers},
                 {kCommaAfterLastFieldName, data.style.commaAfterLastField}};
    for (const auto &flag : flags) {
        if (!document.AppendChildElementWithText(options, flag.name, flag.value ? u"1" : u"0"))
            return false;
    }
    return true;
}

} // namespace

bool ReadCsvExportTemplate(PXml &document, CsvExportTemplate &out)
{
    PXmlElement root = document.GetRootElement();
    if (!root)
        return false;
    const char16_t *name = document.GetNodeName(root);
    if (!name || PString(name) != PString(kRootName))
        return false;
    // A missing attribute fails here too, since neither null nor an empty text equals "1".
    const char16_t *revision = document.GetAttributeTextOrEmpty(root, kRevisionName);
    if (!revision || PString(revision) != PString(kRevision))
        return false;
    // Starting from a fresh template gives options the document lacks their struct defaults, not
    // whatever out held before.
    CsvExportTemplate read;
    read.specialRows = ReadItems(document, document.FindChildElement(root, kSpecialRowsName));
    read.columns = ReadItems(document, document.FindChildElement(root, kParameterListName));
    PXmlElement options = document.FindChildElement(root, kOptionsName);
    ReadOption(document, options, kEveryValueColumnName, read.everyValueColumn);
    ReadOption(document, options, kQuoteNumbersName, read.style.quoteNumbers);
    ReadOption(document, options, kCommaAfterLastFieldName, read.style.commaAfterLastField);
    out = std::move(read);
    return true;
}

bool LoadCsvExportTemplate(const PString &path, CsvExportTemplate &out)
{
    PXmlPugiXml document(PXml::TextModeWide);
    // The document is read only after a successful load, so a failed load leaves out alone.
    return document.LoadFromPath(path.GetData()) && ReadCsvExportTemplate(document, out);
}

bool LoadCsvExportTemplateFromBuffer(const PStringA &utf8, CsvExportTemplate &out)
{
    PXmlPugiXml document(PXml::TextModeWide);
    return document.LoadFromBuffer(utf8) && ReadCsvExportTemplate(document, out);
}

bool SaveCsvExportTemplate(const PString &path, const CsvExportTemplate &data)
{
    PXmlTinyXml document(PXml::TextModeWide);
    if (!document.NewDocument())
        return false;
    PXmlElement root = document.CreateRootElement(kRootName);
    if (!root || !document.AddAttribute(root, kRevisionName, kRevision))
        return false;
    // Both lists are created before any item is added, which fixes their order; a null one is
    // caught by AppendItems.
    PXmlElement specialRows = document.AppendChildElement(root, kSpecialRowsName);
    PXmlElement parameters = document.AppendChildElement(root, kParameterListName);
    // Options come last, after both lists. The path has not been used yet, so a failure up to here
    // cannot affect an existing file.
    if (!AppendItems(document, specialRows, data.specialRows) ||
        !AppendItems(document, parameters, data.columns) || !AppendOptions(document, root, data))
        return false;
    return document.SaveToPath(path.GetData(), PXml::SaveTypeCompressed);
}
