/*
 * Converts one script definition to and from an XML document tree. Reading loads the tree, finds
 * the definition element under the root, fills a local copy and hands it over only when complete;
 * writing builds a tree of the same shape and saves it. Both directions use the same child names,
 * so a field added to one must be added to the other. A smart pointer owns the tree on each way
 * out.
 */
#include "obdii/pids/pidscriptfile.h"

#include <memory>

#include "base/xml/pxml.h"
#include "base/xml/xmlfunctions.h"
#include "obdii/database/obdiirefschema.h"

namespace {

// Frees the tree through the XML layer's own function. The unique_ptr skips the call for a null
// document, so early returns need no clean-up.
struct DocumentDeleter
{
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};
using DocumentPtr = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

// An absent child gives a null pointer, turned here into an empty text.
PString ChildText(TiXmlNode *element, const char16_t *name)
{
    const char16_t *text = XmlGetChildText(element, name);
    return PString(text ? text : u"");
}

} // namespace

PidScriptFileStatus ReadPidScriptDocument(PFile *file, PidScriptDefinition &definition)
{
    // A null file is reported as NotXml, the same as a failed load.
    DocumentPtr document(file ? XmlLoadDocumentFromPFile(file) : nullptr);
    if (!document)
        return PidScriptFileStatus::NotXml;
    // The file-kind tag is written but not checked: any root will do.
    TiXmlElement *root = XmlFirstChildElement(document.get());
    TiXmlElement *element = root ? XmlFindChildElement(root, kObdiiPsfElementW) : nullptr;
    if (!element)
        return PidScriptFileStatus::Invalid;

    // Filled apart from the caller's object, which changes only at the final assignment.
    PidScriptDefinition read;
    read.UniqueId = ChildText(element, kObdiiPsfUniqueIdW);
    read.Name = ChildText(element, kObdiiPsfNameW);
    read.Category = ChildText(element, kObdiiPsfCategoryW);
    read.Manufacturer = ChildText(element, kObdiiPsfManufacturerW);
    read.EnglishUnits = ChildText(element, kObdiiPsfEnglishUnitsW);
    read.MetricUnits = ChildText(element, kObdiiPsfMetricUnitsW);
    read.Priority = XmlGetChildInt(element, kObdiiPsfPriorityW);
    read.EnglishPrecision = XmlGetChildInt(element, kObdiiPsfEnglishPrecisionW);
    read.MetricPrecision = XmlGetChildInt(element, kObdiiPsfMetricPrecisionW);
    read.ExecutionOrder = XmlGetChildInt(element, kObdiiPsfExecutionOrderW);
    read.Script = ChildText(element, kObdiiPsfScriptW);
    definition = read;
    return PidScriptFileStatus::Read;
}

// Gives false for a null file, a tree that cannot be built or a failed save; the file is not
// written to before the whole tree stands.
bool WritePidScriptDocument(PFile *file, const PidScriptDefinition &definition, bool plain)
{
    if (!file)
        return false;
    DocumentPtr document(XmlNewDocument());
    if (!document)
        return false;
    TiXmlElement *root = XmlAppendChildElementLast(document.get(), kObdiiPsfRootTagW);
    TiXmlElement *element = root ? XmlAppendChildElement(root, kObdiiPsfElementW) : nullptr;
    if (!element)
        return false;
    XmlReplaceChildText(element, kObdiiPsfUniqueIdW, definition.UniqueId.GetData());
    XmlReplaceChildText(element, kObdiiPsfNameW, definition.Name.GetData());
    XmlReplaceChildText(element, kObdiiPsfCategoryW, definition.Category.GetData());
    XmlReplaceChildText(element, kObdiiPsfManufacturerW, definition.Manufacturer.GetData());
    XmlReplaceChildText(element, kObdiiPsfEnglishUnitsW, definition.EnglishUnits.GetData());
    XmlReplaceChildText(element, kObdiiPsfMetricUnitsW, definition.MetricUnits.GetData());
    // The cast keeps the 32-bit pattern: a priority of -1 is written as 4294967295.
    XmlReplaceChildUInt(element, kObdiiPsfPriorityW, static_cast<uint32_t>(definition.Priority));
    XmlReplaceChildUInt(element, kObdiiPsfEnglishPrecisionW,
                        static_cast<uint32_t>(definition.EnglishPrecision));
    XmlReplaceChildUInt(element, kObdiiPsfMetricPrecisionW,
                        static_cast<uint32_t>(definition.MetricPrecision));
    XmlReplaceChildUInt(element, kObdiiPsfExecutionOrderW,
                        static_cast<uint32_t>(definition.ExecutionOrder));
    XmlReplaceChildText(element, kObdiiPsfScriptW, definition.Script.GetData());
    return XmlSaveDocumentToFileEx(document.get(), file,
                                   plain ? PXml::SaveTypePlain : PXml::SaveTypeCompressed);
}
