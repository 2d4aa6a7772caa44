/*
 * Places new boxes, passes calls on to their items and moves layouts between the boxes and XML.
 * LoadLayout and SaveLayout ask for a path and hand it to LoadLayoutFile and SaveLayoutFile, which
 * wrap ReadLayoutXml and WriteLayoutXml in a document of their own; a configuration's page data
 * goes through those two directly. Adding, removing, reading and changing settings end in
 * MarkModified, which preview mode silences. A layout file is checked down to its root element
 * before the old boxes go, so a rejected file leaves the dashboard unchanged.
 */
#include "brevik/dashboards/dashboard.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "base/files/filereadcheck.h"
#include "brevik/documents/configurationdocument.h"
#include "brevik/dashboards/dashboarditem.h"
#include "brevik/dashboards/dashbox.h"
#include "brevik/dashboards/dashboardxml.h"
#include "brevik/pages/filedialogrunner.h"
#include "brevik/pages/pagehost.h"

namespace {

// New boxes are tried on a 5 percent grid.
constexpr double kPlaceStep = 5;
constexpr double kNewBoxSize = 25;
const wxSize kNewBoxPixels(200, 200);
// Layouts are saved as enciphered files of the base library's type 1 (read plain as well).
constexpr int kLayoutSaveType = 1;
const char16_t kLayoutElement[] = u"virtual_dashboard_layout";
// A layout file has this root around a kLayoutElement; ReadLayoutXml looks for the inner element,
// so the same reader serves files and configurations.
const char16_t kLayoutFileRoot[] = u"virtual_dashboard_layout_file";
const char kLayoutWildcard[] =
    wxTRANSLATE("Virtual Dashboard Layouts (*.vdl)|*.vdl|All Files (*.*)|*.*||");

// Frees the whole tree on every way out of a load or save; element pointers into the document end
// with it.
struct DocumentDeleter {
    void operator()(TiXmlDocument *document) const { XmlDeleteNode(document); }
};
using DocumentPtr = std::unique_ptr<TiXmlDocument, DocumentDeleter>;

// Shared area in squared percent, 0 for boxes that are apart or only touch. Boxes at x 0 and 20,
// both 25 wide and high at the same y, share 5 * 25 = 125. Both signs are tested because two
// negative spans would multiply to a positive area.
double OverlapArea(const BoxRelativeRect &a, const BoxRelativeRect &b)
{
    const double w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

void ShowError(wxWindow *parent, const wxString &text)
{
    wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR | wxCENTRE, parent);
}

} // namespace

DashBoard::DashBoard(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                     long style, const wxString &name)
    : BoxLayoutView(parent, id, position, size, style, name)
{
}

DashboardBox *DashBoard::AddItem(int kind, int)
{
    // Searched before the box is created, so the new box cannot count as an obstacle to itself.
    const BoxRelativeRect place = FindFreePlace(kNewBoxSize, kNewBoxSize);
    DashboardBox *box = CreateBox(kind);
    if (DashboardItem *item = box->GetItem())
        item->FollowVehicleUnits();
    PlaceBox(box, place.x, place.y, kNewBoxSize, kNewBoxSize);
    MarkModified();
    return box;
}

// Tries each grid place row by row and keeps the one with the smallest summed overlap. With one 25
// by 25 box at the origin, a second of that size scores 625 at x = 0, 500 at x = 5 and 0 at x =
// 25, so it goes to (25, 0). Where several boxes cover the same spot, it counts once for each.
BoxRelativeRect DashBoard::FindFreePlace(double width, double height) const
{
    std::vector<BoxRelativeRect> taken;
    for (int i = 0; i < GetBoxCount(); ++i)
        if (Box *box = GetBoxAt(i))
            taken.push_back(box->GetRelativeRect());
    // A size above 100 percent fits no grid place, so the loops try nothing and the top left
    // corner is returned.
    BoxRelativeRect best{0, 0, width, height};
    double bestOverlap = -1;
    // The small margin keeps the last step when width or height carries a rounding error: a size
    // of 25 is tried up to 75.
    for (double y = 0; y + height <= 100 + 1e-9; y += kPlaceStep) {
        for (double x = 0; x + width <= 100 + 1e-9; x += kPlaceStep) {
            const BoxRelativeRect candidate{x, y, width, height};
            double overlap = 0;
            for (const BoxRelativeRect &other : taken)
                overlap += OverlapArea(candidate, other);
            // A later place must be better by more than rounding noise, so among equals the first
            // one stays.
            if (bestOverlap < 0 || overlap < bestOverlap - 1e-9) {
                best = candidate;
                bestOverlap = overlap;
            }
            // The exact comparison works because OverlapArea returns a plain 0 for boxes that do
            // not overlap.
            if (bestOverlap == 0)
                return best;
        }
    }
    return best;
}

void DashBoard::SetItemSettings(int index, const DashboardItem &item)
{
    if (DashboardBox *box = GetBox(index))
        box->SetItemSettings(item);
    MarkModified();
}

DashboardBox *DashBoard::GetBox(int index) const
{
    // Null for a box of another class, so callers test the result before using it.
    return dynamic_cast<DashboardBox *>(GetBoxAt(index));
}

DashboardBox *DashBoard::CreateBox(int kind)
{
    // The view is the parent window and so destroys the box with itself. The pixel size is only a
    // start: AddItem and ReadLayoutXml both lay the box out afterwards.
    return new DashboardBox(kind, this, wxID_ANY, wxPoint(0, 0), kNewBoxPixels,
                            wxCLIP_SIBLINGS | wxCLIP_CHILDREN | wxBORDER_NONE, wxString());
}

// Calls one argument-free item method on each item in index order, passing over boxes that are no
// DashboardBox or hold no item.
void DashBoard::ForEachItem(void (DashboardItem::*call)())
{
    for (int i = 0; i < GetBoxCount(); ++i) {
        DashboardBox *box = GetBox(i);
        if (DashboardItem *item = box ? box->GetItem() : nullptr)
            (item->*call)();
    }
}

void DashBoard::OnCapturedValue(const ObdiiPidValue &value)
{
    // Has its own loop because the value goes to the box, not straight to its item, and
    // ForEachItem carries no argument.
    for (int i = 0; i < GetBoxCount(); ++i) {
        if (DashboardBox *box = GetBox(i))
            box->OnCapturedValue(value);
    }
}

void DashBoard::OnCapturedFrame()
{
    ForEachItem(&DashboardItem::OnCapturedFrame);
}

void DashBoard::OnLogCaptureStarting()
{
    ForEachItem(&DashboardItem::OnLogCaptureStarting);
}

void DashBoard::OnParameterInfoChanged()
{
    ForEachItem(&DashboardItem::OnParameterInfoChanged);
}

void DashBoard::UpdateValues()
{
    ForEachItem(&DashboardItem::UpdateValues);
}

void DashBoard::GatherWhileHidden()
{
    ForEachItem(&DashboardItem::GatherWhileHidden);
}

void DashBoard::CatchUpValues()
{
    ForEachItem(&DashboardItem::CatchUpValues);
}

void DashBoard::RefreshItems(int flag)
{
    // A nonzero flag marks the boxes for a new layout first, so that the refresh below finds the
    // marks already set.
    if (flag != 0) {
        for (int i = 0; i < GetBoxCount(); ++i) {
            if (DashboardBox *box = GetBox(i))
                box->SetNeedsLayout(true);
        }
    }
    RefreshAllBoxes(flag != 0);
}

void DashBoard::RemoveAllItems()
{
    // The qualified call goes past this class's own RemoveAllBoxes, which would ask the user;
    // loading a layout must clear the view without a question.
    BoxLayoutView::RemoveAllBoxes();
    MarkModified();
}

void DashBoard::MarkModified()
{
    if (m_previewMode)
        return;
    // A view with no page host has no configuration to mark.
    if (PageHost *frame = GetPageHost())
        frame->GetConfigurationDocument().SetModified(true);
}

// --- Layout XML ---

void DashBoard::ReadLayoutXml(TiXmlElement *element)
{
    // Clears before looking for the layout, so an element without one leaves an empty dashboard;
    // reading replaces and never merges.
    RemoveAllItems();
    if (TiXmlElement *layout = dashxml::Find(element, kLayoutElement)) {
        for (TiXmlElement *child = XmlFirstChildElement(layout); child;
             child = XmlNextSiblingElement(layout, child)) {
            // An element of no item kind makes no box: a box always holds an item.
            const wxString name = PString(FromXmlText(child->Value())).ToWxString();
            const int kind = DashboardBox::KindOfElementName(name);
            if (kind == 0)
                continue;
            // The kind found above only decides whether to make a box; the box starts as kind 0
            // and ReadXml gets the element itself.
            DashboardBox *box = CreateBox(0);
            box->ReadXml(child);
        }
    }
    // Done once after the last box is in, since the boxes were created at one fixed pixel size.
    ApplyRelativeLayout();
    UpdateVirtualSize();
    MarkModified();
}

void DashBoard::WriteLayoutXml(TiXmlElement *element)
{
    if (!element)
        return;
    // The new element belongs to no tree until XmlLinkChild below, so nothing between the two may
    // return early. An empty dashboard still writes an empty layout element.
    TiXmlElement *layout = XmlNewElement(kLayoutElement);
    for (int i = 0; i < GetBoxCount(); ++i) {
        if (DashboardBox *box = GetBox(i))
            box->WriteXml(layout);
    }
    XmlLinkChild(element, layout);
}

bool DashBoard::LoadLayoutFile(const wxString &path)
{
    const wxString heading = _("Invalid virtual dashboard layout file!");
    // Asked first so that a file that cannot be read is reported with that cause and not as a
    // damaged one; an empty text means no problem was found.
    const wxString unreadable = DescribeFileReadProblem(PString(path));
    if (!unreadable.empty()) {
        ShowError(this, FileFailureMessage(heading, path, unreadable));
        return false;
    }
    DocumentPtr document(XmlLoadDocumentFromPath(PString(path).GetData()));
    TiXmlElement *root = document ? XmlFirstChildElement(document.get()) : nullptr;
    // Without a root the file is reported as damaged; with a root of another name, as another kind
    // of document.
    if (!root || PString(FromXmlText(root->Value())) != PString(kLayoutFileRoot)) {
        const wxString cause =
            root ? _("It is no virtual dashboard layout: another kind of document.")
                 : DescribeDamagedFile(_("virtual dashboard layout"));
        ShowError(this, FileFailureMessage(heading, path, cause));
        return false;
    }
    // The root belongs to the local document, which is freed on return, so the boxes must take
    // what they need during this call.
    ReadLayoutXml(root);
    return true;
}

bool DashBoard::SaveLayoutFile(const wxString &path)
{
    DocumentPtr document(XmlNewDocument());
    TiXmlElement *root = XmlAppendChildElement(document.get(), kLayoutFileRoot);
    WriteLayoutXml(root);
    if (!XmlSaveDocumentToPath(document.get(), PString(path).GetData(), kLayoutSaveType)) {
        ShowError(this, _("Error saving virtual dashboard layout file!"));
        return false;
    }
    return true;
}

// --- The view's own operations ---

void DashBoard::RemoveAllBoxes()
{
    const int answer =
        wxMessageBox(_("Are you sure you want to remove all the items from this dashboard?"),
                     _("Confirm"), wxYES_NO | wxICON_QUESTION | wxCENTRE, this);
    // Closing the question without an answer counts as no.
    if (answer != wxYES)
        return;
    BoxLayoutView::RemoveAllBoxes();
    RemoveAllItems();
}

void DashBoard::LoadLayout()
{
    wxFileDialog dialog(this, _("Load Virtual Dashboard Layout"), wxString(), wxString(),
                        wxGetTranslation(kLayoutWildcard), wxFD_OPEN);
    wxString path;
    if (RunFileDialog(dialog, path))
        LoadLayoutFile(path);
}

void DashBoard::SaveLayout()
{
    wxFileDialog dialog(this, _("Save Virtual Dashboard Layout"), wxString(), wxString(),
                        wxGetTranslation(kLayoutWildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (RunFileDialog(dialog, path))
        SaveLayoutFile(path);
}
