/*
 * Turns a tree of dashboard objects into XML and back. ReadFile and ReadStream load their source
 * and meet in ReadDocument, which checks the root and goes on to ReadTree. ReadTree checks version
 * and passwords, then hands the caller's dashboard to the recursive object reader. Writing builds
 * a separate TinyXML document: WriteTree makes the versioned element, WriteObject fills it object
 * by object, and the document is saved as the last step. No state is kept between calls, so the
 * outcome lies in the result code and in the dashboard passed in.
 */
#include "morvex/files/quentxmlfile.h"

#include <memory>
#include <tinyxml.h>
#include <wx/intl.h>

#include "base/codec/passworddigest.h"
#include "base/xml/pxmlpugixml.h"
#include "base/xml/xmlfunctions.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcondition.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/model/quentlayer.h"
#include "morvex/live/quentneedle.h"
#include "morvex/core/quentprompts.h"
#include "morvex/shapes/quentarc.h"
#include "morvex/shapes/quentcurve.h"
#include "morvex/shapes/quentellipse.h"
#include "morvex/shapes/quentline.h"
#include "morvex/shapes/quentpath.h"
#include "morvex/shapes/quentpicture.h"
#include "morvex/shapes/quentpolygon.h"
#include "morvex/shapes/quentrectangle.h"
#include "morvex/shapes/quentroundrectangle.h"
#include "morvex/live/quenttickmarks.h"
#include "morvex/shapes/quentwedge.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/live/quentstatetracker.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/core/quenttypecodes.h"

namespace {

// Lets a unique_ptr release the document through XmlDeleteNode, on the early returns of the
// writers as well as after a save.
struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};

PString Translated(const char *text)
{
    return PString(wxGetTranslation(text));
}

// Asks for a password the dashboard element names; true when none is needed or it matched.
bool PasswordAccepted(PXml &xml, PXmlElement board, const char16_t *attribute, bool ask,
                      const char *message)
{
    if (!ask || !xml.FindAttribute(board, attribute))
        return true;
    const PString stored = xml.GetAttributeTextOrEmpty(board, attribute);
    // WriteTree adds both password attributes whatever the fields hold, so an attribute that is
    // present but empty has to count as "no password".
    if (stored.IsEmpty())
        return true;
    const QuentPrompts &prompts = QuentGetPrompts();
    // Without an askPassword prompt installed the answer is an empty string, which still has to
    // pass the digest check below.
    const PString answer = prompts.askPassword
                               ? prompts.askPassword(Translated("This Dashboard Requires a Password"),
                                                     Translated(message))
                               : PString();
    if (CheckPasswordDigestField(stored, answer))
        return true;
    // There is one attempt per call: a wrong answer shows the message and the read ends with the
    // caller's password code.
    if (prompts.showError)
        prompts.showError(Translated("Invalid Password!"), Translated("Error"));
    return false;
}

} // namespace

// Returns a new object that the caller has to take over, or null for a code not listed. A new
// object type needs a case here, since ReadObjectAt stops with kQuentFileUnknownType at the first
// child it can't make.
QuentObject *QuentXmlFile::CreateObject(int32_t typeCode)
{
    switch (typeCode) {
    case kQuentTypeDashboard:
        return new Quentboard;
    case kQuentTypeLayer:
        return new QuentLayer;
    case kQuentTypeContainer:
        return new QuentContainer;
    case kQuentTypeText:
        return new QuentText;
    case kQuentTypeNeedle:
        return new QuentNeedle;
    case kQuentTypeCondition:
        return new QuentCondition;
    case kQuentTypeStateTracker:
        return new QuentStateTracker;
    case kQuentTypeStateItem:
        return new QuentStateItem;
    case kQuentTypeLine:
        return new QuentLine;
    case kQuentTypeEllipse:
        return new QuentEllipse;
    case kQuentTypeRectangle:
        return new QuentRectangle;
    case kQuentTypeRoundRectangle:
        return new QuentRoundRectangle;
    case kQuentTypeArc:
        return new QuentArc;
    case kQuentTypePolygon:
        return new QuentPolygon;
    case kQuentTypeCurve:
        return new QuentCurve;
    case kQuentTypeWedge:
        return new QuentWedge;
    case kQuentTypePath:
        return new QuentPath;
    case kQuentTypePicture:
        return new QuentPicture;
    case kQuentTypeTickMarks:
        return new QuentTickMarks;
    default:
        return nullptr;
    }
}

int32_t QuentXmlFile::ReadFile(const PString &path, Quentboard *dashboard, bool askOpenPassword,
                               bool askEditPassword)
{
    QuentBusyScope busy;
    PXmlPugiXml xml;
    if (!xml.LoadFromPath(path))
        return kQuentFileUnreadable;
    return ReadDocument(xml, dashboard, askOpenPassword, askEditPassword);
}

int32_t QuentXmlFile::ReadStream(PFile *file, Quentboard *dashboard, bool askOpenPassword,
                                 bool askEditPassword)
{
    QuentBusyScope busy;
    PXmlPugiXml xml;
    // A null stream gives the same code as one that can't be parsed; it is tested first so that
    // the loader isn't called with it.
    if (!file || !xml.LoadFromPFile(file))
        return kQuentFileUnreadable;
    return ReadDocument(xml, dashboard, askOpenPassword, askEditPassword);
}

int32_t QuentXmlFile::ReadDocument(PXml &xml, Quentboard *dashboard, bool askOpenPassword,
                                   bool askEditPassword)
{
    PXmlElement root = xml.GetRootElement();
    if (!root || PString(xml.GetNodeName(root)) != u"lyx_quent_tree")
        return kQuentFileStructure;
    return ReadTree(xml, root, dashboard, askOpenPassword, askEditPassword);
}

// Looks for the dashboard beneath the given element, so it also serves an element inside a larger
// document. All the checks come before ReadObject: a refused version or password leaves the
// dashboard's present contents untouched.
int32_t QuentXmlFile::ReadTree(PXml &xml, PXmlElement element, Quentboard *dashboard,
                               bool askOpenPassword, bool askEditPassword)
{
    if (!dashboard)
        return kQuentFileNoDashboard;
    PXmlElement board = xml.FindChildElement(element, u"lyx_quentboard");
    if (!board)
        return kQuentFileStructure;
    // Both numbers must be present, but only the major one is compared, and as text: "1" with
    // minor "7" is read, while major "2" gives kQuentFileVersion.
    if (!xml.FindAttribute(board, u"major_version") || !xml.FindAttribute(board, u"minor_version"))
        return kQuentFileStructure;
    if (PString(xml.GetAttributeTextOrEmpty(board, u"major_version")) != u"1")
        return kQuentFileVersion;
    // The open password comes first; if it is refused, the edit password isn't asked for.
    if (!PasswordAccepted(xml, board, u"open_password", askOpenPassword,
                          "Please enter the password to open this dashboard:"))
        return kQuentFileOpenPassword;
    if (!PasswordAccepted(xml, board, u"edit_password", askEditPassword,
                          "Please enter the password to edit this dashboard:"))
        return kQuentFileEditPassword;
    PXmlElement holder = xml.FindChildElement(board, u"quentboard_object");
    // A missing object element arrives as null and is answered there with kQuentFileStructure.
    return ReadObject(xml, xml.FindChildElement(holder, u"quent_object"), dashboard);
}

int32_t QuentXmlFile::ReadObject(PXml &xml, PXmlElement element, QuentObject *object)
{
    return ReadObjectAt(xml, element, object, 0);
}

int32_t QuentXmlFile::ReadObjectAt(PXml &xml, PXmlElement element, QuentObject *object, int32_t depth)
{
    if (!element || !object || PString(xml.GetNodeName(element)) != u"quent_object")
        return kQuentFileStructure;
    // The dashboard itself is depth 0 and each level of children adds one, so an object at depth
    // 64 is still read and one at 65 ends the read.
    if (depth > kQuentMaxNesting)
        return kQuentFileStructure;
    PXmlElement properties = xml.FindChildElement(element, u"quent_object_properties");
    PXmlElement children = xml.FindChildElement(element, u"quent_object_children");
    if (!properties || !children)
        return kQuentFileStructure;
    // The element must describe the kind of object it is read into. This matters most at the top,
    // where the caller supplies the object: a file whose outermost object is a layer can't be read
    // into a dashboard.
    if (int32_t(xml.GetChildUInt32(element, u"quent_object_type")) != object->GetTypeCode())
        return kQuentFileTypeMismatch;
    // From here on the object is changed. An error further down doesn't bring the former children
    // or properties back, so after a failed read the tree may be partly filled.
    object->DeleteAllChildren();
    object->ReadXml(xml, properties);
    for (PXmlElement child = xml.FirstChildElement(children); child;
         child = xml.NextSiblingElement(children, child)) {
        QuentObject *made = CreateObject(int32_t(xml.GetChildUInt32(child, u"quent_object_type")));
        if (!made)
            return kQuentFileUnknownType;
        // Attached before it is read, so that an error return below leaves the new object in the
        // tree and not without a holder.
        object->AddChild(made);
        const int32_t result = ReadObjectAt(xml, child, made, depth + 1);
        // The first error ends the whole read: later siblings are skipped and the code passes up
        // unchanged through each level.
        if (result != kQuentFileOk)
            return result;
    }
    return kQuentFileOk;
}

int32_t QuentXmlFile::WriteFile(const PString &path, Quentboard *dashboard)
{
    QuentBusyScope busy;
    if (!dashboard)
        return kQuentFileNoDashboard;
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
    TiXmlElement *root = XmlAppendChildElement(document.get(), u"lyx_quent_tree");
    const int32_t result = WriteTree(root, dashboard);
    if (result != kQuentFileOk)
        return result;
    // The path is touched only now, with the tree complete in memory. A failed save shares its
    // code with a failed load.
    return XmlSaveDocumentToPath(document.get(), path, PXml::SaveTypeCompressed) ? kQuentFileOk
                                                                                 : kQuentFileUnreadable;
}

int32_t QuentXmlFile::WriteStream(PFile *file, Quentboard *dashboard)
{
    QuentBusyScope busy;
    if (!dashboard)
        return kQuentFileNoDashboard;
    std::unique_ptr<TiXmlDocument, DocumentDeleter> document(XmlNewDocument());
    TiXmlElement *root = XmlAppendChildElement(document.get(), u"lyx_quent_tree");
    const int32_t result = WriteTree(root, dashboard);
    if (result != kQuentFileOk)
        return result;
    // A null stream is noticed only after the tree has been built, and counts as a failed save.
    return file && XmlSaveDocumentToFileEx(document.get(), file, PXml::SaveTypeCompressed)
               ? kQuentFileOk
               : kQuentFileUnreadable;
}

int32_t QuentXmlFile::WriteTree(TiXmlNode *node, Quentboard *dashboard)
{
    if (!dashboard)
        return kQuentFileNoDashboard;
    TiXmlElement *board = XmlNewElement(u"lyx_quentboard");
    XmlAddAttribute(board, u"major_version", u"1");
    XmlAddAttribute(board, u"minor_version", u"0");
    XmlAddAttribute(board, u"open_password", dashboard->GetOpenPasswordField());
    XmlAddAttribute(board, u"edit_password", dashboard->GetEditPasswordField());
    TiXmlElement *holder = XmlAppendChildElement(board, u"quentboard_object");
    WriteObject(holder, dashboard);
    // The element was built unattached, so without a node to take it, it has to be deleted here.
    if (!node) {
        XmlDeleteNode(board);
        return kQuentFileNoDashboard;
    }
    XmlLinkChild(node, board);
    return kQuentFileOk;
}

// Writes the layout ReadObjectAt expects: type code, properties, children. The recursion follows
// the sibling chain, so children are read back in the same order.
void QuentXmlFile::WriteObject(TiXmlNode *parent, QuentObject *object)
{
    TiXmlElement *element = XmlNewElement(u"quent_object");
    XmlReplaceChildUInt(element, u"quent_object_type", uint32_t(object->GetTypeCode()));
    TiXmlElement *properties = XmlNewElement(u"quent_object_properties");
    object->WriteXml(properties);
    // Made for an object without children too, because the reader rejects an object element that
    // lacks either part.
    TiXmlElement *children = XmlNewElement(u"quent_object_children");
    for (QuentObject *child = object->GetFirstChild(); child; child = child->GetNextSibling())
        WriteObject(children, child);
    XmlLinkChild(element, properties);
    XmlLinkChild(element, children);
    XmlLinkChild(parent, element);
}
