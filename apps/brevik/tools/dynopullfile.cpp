/*
 * Turns a pull's samples and user specs into an XML document and back. Save builds the tree with
 * Write and stores it at a path; Load parses a path and leaves the checking and extraction to
 * Read. Both directions use the same root tag and child names, so a name changed on one side must
 * change on the other.
 */
#include "brevik/tools/dynopullfile.h"

#include <memory>

#include <tinyxml.h>

#include "base/xml/xmlfunctions.h"
#include "brevik/app/privatelabel.h"

namespace {

// Lets a unique_ptr release the tree through the XML helpers, on every way out of Save and Load.
struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};
using DocumentPtr = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

// Stores the English and metric forms side by side, as numbers and as texts, so that reading back
// needs no unit conversion.
void WriteSample(TiXmlElement *item, const ObdiiPidValue &value)
{
    XmlReplaceChildText(item, u"unique_id", value.m_uniqueId.c_str());
    XmlReplaceChildUInt(item, u"pid_value_type", value.m_type);
    XmlReplaceChildDouble(item, u"english_value", value.m_englishValue);
    XmlReplaceChildDouble(item, u"metric_value", value.m_metricValue);
    XmlReplaceChildText(item, u"english_value_string", value.m_englishText.c_str());
    XmlReplaceChildText(item, u"metric_value_string", value.m_metricText.c_str());
    XmlReplaceChildUInt(item, u"time_stamp", value.m_timestamp);
}

// Mirrors WriteSample field by field; a field added to one has to be added to the other or it is
// lost in a round trip.
ObdiiPidValue ReadSample(TiXmlElement *item)
{
    ObdiiPidValue value;
    value.m_uniqueId = XmlGetChildText(item, u"unique_id");
    value.m_type = XmlGetChildUInt(item, u"pid_value_type");
    value.m_englishValue = XmlGetChildDouble(item, u"english_value");
    value.m_metricValue = XmlGetChildDouble(item, u"metric_value");
    value.m_englishText = XmlGetChildText(item, u"english_value_string");
    value.m_metricText = XmlGetChildText(item, u"metric_value_string");
    value.m_timestamp = XmlGetChildUInt(item, u"time_stamp");
    return value;
}

} // namespace

// The caller owns the returned document, as Save does through DocumentPtr. Samples are appended in
// index order, which is how Read gets them back in capture order.
TiXmlDocument *DynoPullFile::Write(const DynoFramePidArray &samples, const DynoPullSpecs &specs)
{
    TiXmlDocument *document = XmlNewDocument();
    const PString tag(GetDynoPullFileTag());
    TiXmlElement *root = XmlAppendChildElement(document, tag.c_str());
    TiXmlElement *list = XmlAppendChildElement(root, u"dyno_data_samples");
    for (size_t i = 0; i < samples.GetCount(); ++i)
        WriteSample(XmlAppendChildElement(list, u"dyno_data_sample_item"), samples[i]);
    TiXmlElement *user = XmlAppendChildElement(root, u"dyno_user_specs");
    XmlReplaceChildUInt(user, u"dyno_time", specs.dynoTime);
    XmlReplaceChildUInt(user, u"unit_system", specs.unitSystem);
    XmlReplaceChildText(user, u"tire_width", specs.tireWidth.c_str());
    XmlReplaceChildText(user, u"tire_ratio", specs.tireRatio.c_str());
    XmlReplaceChildText(user, u"rim_diameter", specs.rimDiameter.c_str());
    XmlReplaceChildText(user, u"tire_diameter", specs.tireDiameter.c_str());
    XmlReplaceChildText(user, u"final_drive_ratio", specs.finalDriveRatio.c_str());
    XmlReplaceChildText(user, u"vehicle_mass_pounds", specs.vehicleMassPounds.c_str());
    return document;
}

bool DynoPullFile::Save(const char16_t *path, const DynoFramePidArray &samples, const DynoPullSpecs &specs)
{
    // Takes ownership at once, so the tree is freed after saving whatever the result.
    DocumentPtr document(Write(samples, specs));
    return XmlSaveDocumentToPath(document.get(), path, kEncipheredContainer);
}

// Borrows the document and never deletes it. The caller's samples and specs change only when the
// result is kLoaded.
DynoPullFile::LoadResult DynoPullFile::Read(TiXmlDocument *document, DynoFramePidArray &samples,
                                            DynoPullSpecs &specs)
{
    if (!document)
        return kUnreadable;
    TiXmlElement *root = XmlFirstChildElement(document);
    const PString tag(GetDynoPullFileTag());
    // The root's name decides whether this is a pull file; letter case is ignored, but any other
    // difference gives kNotAPullFile.
    if (!root || PString(XmlGetNodeValue(root)).CompareNoCase(tag.c_str()) != 0)
        return kNotAPullFile;

    // Collected in a local array, so the caller's samples stay as they were until everything is
    // read. Without a sample list it stays empty and the result is still kLoaded.
    DynoFramePidArray read;
    // Every element under the list is a sample, whatever its name; comments and other nodes
    // between them are passed over.
    if (TiXmlElement *list = XmlFindChildElement(root, u"dyno_data_samples")) {
        for (TiXmlElement *item = XmlFirstChildElement(list); item; item = XmlNextSiblingElement(list, item))
            read.Add(ReadSample(item));
    }
    DynoPullSpecs user;
    TiXmlElement *block = XmlFindChildElement(root, u"dyno_user_specs");
    user.dynoTime = XmlGetChildUInt(block, u"dyno_time");
    user.unitSystem = XmlGetChildUInt(block, u"unit_system");
    user.tireWidth = XmlGetChildText(block, u"tire_width");
    user.tireRatio = XmlGetChildText(block, u"tire_ratio");
    user.rimDiameter = XmlGetChildText(block, u"rim_diameter");
    user.tireDiameter = XmlGetChildText(block, u"tire_diameter");
    user.finalDriveRatio = XmlGetChildText(block, u"final_drive_ratio");
    user.vehicleMassPounds = XmlGetChildText(block, u"vehicle_mass_pounds");
    // Replaces what the caller held rather than appending: loading a pull of 40 samples over one
    // of 100 leaves 40.
    samples = std::move(read);
    specs = std::move(user);
    return kLoaded;
}

DynoPullFile::LoadResult DynoPullFile::Load(const char16_t *path, DynoFramePidArray &samples,
                                            DynoPullSpecs &specs)
{
    // A null document from the loader is passed on as it is, and Read reports it as kUnreadable.
    // The pointer keeps the tree alive until Read has returned.
    DocumentPtr document(XmlLoadDocumentFromPath(path));
    return Read(document.get(), samples, specs);
}
