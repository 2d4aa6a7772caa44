/*
 * Turns a time slip into an XML document and back, with kDragStripValueFields driving both
 * directions, so a value added to that table is read and written without a change here. Loading
 * and saving add the path handling around the two document functions and hold the document in a
 * DocumentPtr, which deletes it on every way out.
 */
#include "brevik/tools/dragstriprunfile.h"

#include <memory>

#include "base/xml/xmlfunctions.h"

namespace {

using DocumentPtr = std::unique_ptr<TiXmlDocument, int (*)(TiXmlNode *)>;

const char16_t kTimeSlipData[] = u"time_slip_data";
const char16_t kTimeSlipTime[] = u"time_slip_time";
// The kind of XmlSaveDocumentToPath: the enciphered-file container.
constexpr int kEncipheredSave = 1;

} // namespace

DragStripRunFileStatus ReadDragStripRun(TiXmlDocument *document, const PString &fileTag,
                                        DragStripTimeSlip &slip)
{
    if (!document)
        return DragStripRunFileStatus::kLoadFailed;
    TiXmlElement *root = XmlFirstChildElement(document);
    // The null test has to come first: a document without a root element has no name to compare.
    if (!root || PString(FromXmlText(root->Value())).CompareNoCase(fileTag.c_str()) != 0)
        return DragStripRunFileStatus::kInvalid;
    TiXmlElement *data = XmlFindChildElement(root, kTimeSlipData);
    if (!data)
        return DragStripRunFileStatus::kInvalid;
    // Filled apart from slip and assigned in one step, so the caller's record is replaced as a
    // whole.
    DragStripTimeSlip read;
    read.time_slip_time = XmlGetChildInt(data, kTimeSlipTime);
    for (const DragStripValueField &field : kDragStripValueFields)
        read.*field.member = XmlGetChildDouble(data, field.name);
    slip = read;
    return DragStripRunFileStatus::kOk;
}

DragStripRunFileStatus LoadDragStripRunFile(const PString &path, const PString &fileTag,
                                            DragStripTimeSlip &slip)
{
    // A null result needs no branch here: ReadDragStripRun turns it into kLoadFailed, and
    // unique_ptr skips its deleter for null.
    DocumentPtr document(XmlLoadDocumentFromPath(path.c_str()), XmlDeleteNode);
    return ReadDragStripRun(document.get(), fileTag, slip);
}

TiXmlDocument *WriteDragStripRun(const DragStripTimeSlip &slip, const PString &fileTag)
{
    TiXmlDocument *document = XmlNewDocument();
    TiXmlElement *root = XmlAppendChildElementLast(document, fileTag.c_str());
    TiXmlElement *data = XmlAppendChildElement(root, kTimeSlipData);
    XmlReplaceChildUInt(data, kTimeSlipTime, static_cast<uint32_t>(slip.time_slip_time));
    for (const DragStripValueField &field : kDragStripValueFields)
        XmlReplaceChildDouble(data, field.name, slip.*field.member);
    return document;
}

bool SaveDragStripRunFile(const PString &path, const PString &fileTag, const DragStripTimeSlip &slip)
{
    DocumentPtr document(WriteDragStripRun(slip, fileTag), XmlDeleteNode);
    return XmlSaveDocumentToPath(document.get(), path.c_str(), kEncipheredSave);
}
