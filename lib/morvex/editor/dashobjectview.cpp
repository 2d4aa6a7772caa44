/*
 * Mirrors the edited dashboard's object hierarchy as a tree and runs the commands that add, move,
 * copy, paste and delete objects. Tree items hold bare pointers into the model, so each command
 * changes model and tree together and keeps the siblings in the same order in both. Commands act
 * on the tree's selection; a selection change refills the properties window and updates the
 * canvas. RunCommand checks that something is selected before it calls a command, and the command
 * methods rely on that. Inserted and moved objects pass through FinishInsert or AddNewObject,
 * which select the new item and mark the dashboard modified.
 */
#include "morvex/editor/dashobjectview.h"

#include <memory>

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectproperties.h"
#include "morvex/editor/floatingstatusframe.h"
#include "morvex/editor/newobjectstarter.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/model/quentboard.h"
#include "morvex/model/quentcontainer.h"
#include "morvex/live/quentstateitem.h"
#include "morvex/shapes/quenttext.h"
#include "morvex/core/quenttypecodes.h"
#include "morvex/files/quentxmlfile.h"

namespace {

// The item's object; the tree does not own it.
class DashObjectTreeItemData : public wxTreeItemData {
public:
    explicit DashObjectTreeItemData(QuentObject *object) : m_object(object) {}
    QuentObject *GetObject() const { return m_object; }

private:
    QuentObject *m_object;
};

// Null for an invalid item as well as for one without data, so callers can pass the tree's
// selection unchecked. The static cast holds only while every item is created with
// DashObjectTreeItemData.
QuentObject *ObjectOf(const wxTreeCtrl &tree, const wxTreeItemId &item)
{
    if (!item.IsOk())
        return nullptr;
    auto *data = static_cast<DashObjectTreeItemData *>(tree.GetItemData(item));
    return data ? data->GetObject() : nullptr;
}

// Copy and Cut fill it; the paste commands insert clones of it. It outlives every editor.
std::unique_ptr<QuentObject> &Clipboard()
{
    // One instance for the whole program: what is copied in one editor can be pasted in another.
    static std::unique_ptr<QuentObject> clipboard;
    return clipboard;
}

// One entry of the "Add Object" menu: the menu command id and the type code of the object which
// that command creates. Ids must be unique across all the tables below, since FindKind returns the
// first match. Label and help are kept untranslated; AppendKind translates them each time a menu
// is built.
struct ObjectKind {
    int id;
    const char *label;
    const char *help;
    int32_t type;
};

const ObjectKind kLayer{10405, "Layer", "Add a new layer object", kQuentTypeLayer};
const ObjectKind kContainer{10406, "Container", "Add a new container object", kQuentTypeContainer};
const ObjectKind kGroups[] = {
    {DashObjectView::kAddTickMarksId, "Tick Marks", "Add a new tick marks object",
     kQuentTypeTickMarks},
    {DashObjectView::kAddNeedleId, "Needle", "Add a new needle object", kQuentTypeNeedle},
    {10557, "Condition", "Add a new condition object", kQuentTypeCondition},
    {10558, "State Tracker", "Add a new state tracker object", kQuentTypeStateTracker},
};
const ObjectKind kShapes[] = {
    {10453, "Line", "Add a new line object", kQuentTypeLine},
    {10454, "Ellipse", "Add a new ellipse object", kQuentTypeEllipse},
    {DashObjectView::kAddRectangleId, "Rectangle", "Add a new rectangle object",
     kQuentTypeRectangle},
    {10456, "Rounded Rectangle", "Add a new rounded rectangle object", kQuentTypeRoundRectangle},
    {DashObjectView::kAddArcId, "Arc", "Add a new arc object", kQuentTypeArc},
    {10458, "Polygon", "Add a new polygon object", kQuentTypePolygon},
    {10459, "Bezier Curve", "Add a new curve object", kQuentTypeCurve},
    {10460, "Pie Wedge", "Add a new wedge object", kQuentTypeWedge},
    {10461, "Path", "Add a new path object", kQuentTypePath},
    {10553, "Picture", "Add a new picture object", kQuentTypePicture},
    {10555, "Text", "Add a new text object", kQuentTypeText},
};
const ObjectKind kStateItem{10559, "State Item", "Add a new state item object", kQuentTypeStateItem};

// Looks through the single kinds first, then both tables. The result points into static data and
// stays valid; null means that the id is no add command, which RunCommand uses to ignore foreign
// ids.
const ObjectKind *FindKind(int id)
{
    for (const ObjectKind *kind : {&kLayer, &kContainer, &kStateItem}) {
        if (kind->id == id)
            return kind;
    }
    for (const ObjectKind &kind : kGroups) {
        if (kind.id == id)
            return &kind;
    }
    for (const ObjectKind &kind : kShapes) {
        if (kind.id == id)
            return &kind;
    }
    return nullptr;
}

void AppendKind(wxMenu &menu, const ObjectKind &kind)
{
    menu.Append(kind.id, wxGetTranslation(kind.label), wxGetTranslation(kind.help));
}

// Goes by type code and not by class: a state item is not counted here, although Normalize accepts
// it as a container.
bool IsContainerKind(const QuentObject &object)
{
    const int32_t type = object.GetTypeCode();
    return type == kQuentTypeLayer || type == kQuentTypeContainer;
}

bool ClipsChildren(const QuentObject &object)
{
    const auto *container = dynamic_cast<const QuentContainer *>(&object);
    return container && IsContainerKind(object) && container->IsClippingEnabled();
}

} // namespace

DashObjectView::DashObjectView(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("Dashboard Object View"), wxSize(400, 300),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                          wxFRAME_FLOAT_ON_PARENT)
{
    // Single selection is what lets the commands speak of the one selected object through
    // GetSelection.
    m_tree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxSize(200, 250),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE, wxDefaultValidator, "treeCtrl");
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    SetMinClientSize(sizer->GetMinSize());
    Bind(wxEVT_TREE_SEL_CHANGED, &DashObjectView::OnTreeSelectionChanged, this, kTreeId);
    Bind(wxEVT_TREE_SEL_CHANGING, &DashObjectView::OnSelChanging, this, kTreeId);
    Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &DashObjectView::OnItemRightClick, this, kTreeId);
    // Bound without an id, so that the fixed commands and the whole range of add commands arrive
    // in one handler; RunCommand sorts them out.
    Bind(wxEVT_MENU, &DashObjectView::OnMenu, this);
    // The tree is filled from the editor's dashboard right here, so the editor must already have
    // one when it creates this window.
    RebuildTree();
}

const QuentObject *DashObjectView::GetClipboard()
{
    return Clipboard().get();
}

void DashObjectView::ClearClipboard()
{
    Clipboard().reset();
}

// Builds the item text as name, state id, object id and description, in that order. An object
// named "Text" with the id "speed" and the description "large" reads "Text [speed] (large)". An
// empty id or description leaves out its brackets, while a state item shows its state id in any
// case.
wxString DashObjectView::GetItemLabel(const QuentObject &object)
{
    wxString label = object.GetDisplayName().ToWxString();
    if (const auto *stateItem = dynamic_cast<const QuentStateItem *>(&object))
        label += wxString::Format(wxGetTranslation(" <%s>"), stateItem->GetStateId().ToWxString());
    if (!object.GetObjectId().IsEmpty())
        label += wxString::Format(wxGetTranslation(" [%s]"), object.GetObjectId().ToWxString());
    if (!object.GetDescription().IsEmpty())
        label += wxString::Format(wxGetTranslation(" (%s)"), object.GetDescription().ToWxString());
    return label;
}

// The first rule that fits wins: red for an object that is not visible, blue for a layer or
// container that clips its children, green for the first child of such a parent. A hidden layer
// that clips is therefore red, not blue. Since the green depends on the parent and on the position
// among the siblings, a change to one object can recolour another.
wxColour DashObjectView::GetItemColour(const QuentObject &object, const wxColour &normal)
{
    if (!object.IsVisible(true))
        return wxColour(255, 0, 0);
    if (ClipsChildren(object))
        return wxColour(0, 0, 255);
    const QuentObject *parent = object.GetParent();
    if (parent && ClipsChildren(*parent) && parent->GetFirstChild() == &object)
        return wxColour(0, 128, 0);
    return normal;
}

// Has to run whenever the editor's dashboard is replaced, because the items would otherwise keep
// pointers to objects of the old one. Afterwards the root, the dashboard itself, is selected.
void DashObjectView::RebuildTree()
{
    m_tree->DeleteAllItems();
    Quentboard &board = GetEditor()->GetDashboard();
    const wxTreeItemId root = m_tree->AddRoot(GetItemLabel(board), -1, -1, new DashObjectTreeItemData(&board));
    AddChildItems(root, board);
    m_tree->Expand(root);
    // AddChildItems sets texts only; this pass gives the new items their colours.
    RefreshLabels();
    m_tree->SelectItem(root);
    // A selection the tree already had sends no event; the editor follows the root either way.
    if (DashObjectProperties *properties = GetEditor()->GetObjectProperties())
        properties->Fill(&board);
}

// Appends the children in sibling order, depth first, so that an item's index under its parent
// equals the object's index in the model. PasteBefore counts on this when it inserts by position.
void DashObjectView::AddChildItems(const wxTreeItemId &item, QuentObject &object)
{
    for (QuentObject *child = object.GetFirstChild(); child; child = child->GetNextSibling()) {
        const wxTreeItemId added =
            m_tree->AppendItem(item, GetItemLabel(*child), -1, -1, new DashObjectTreeItemData(child));
        AddChildItems(added, *child);
    }
}

// Walks the whole tree and not just the changed item, because the colour of a child also depends
// on its parent and its siblings. The canvas is told as well, so its selection display follows the
// same change.
void DashObjectView::RefreshLabels()
{
    const wxTreeItemId root = m_tree->GetRootItem();
    if (!root.IsOk())
        return;
    RefreshItemLabels(root);
    if (QuentboardView *view = GetEditor()->GetView())
        view->UpdateSelectionDisplay();
}

void DashObjectView::RefreshItemLabels(const wxTreeItemId &item)
{
    if (const QuentObject *object = ObjectOf(*m_tree, item)) {
        // Only what changed is set: the control measures every text it is given anew.
        const wxString label = GetItemLabel(*object);
        if (m_tree->GetItemText(item) != label)
            m_tree->SetItemText(item, label);
        // The root keeps the control's own colour.
        const wxTreeItemId root = m_tree->GetRootItem();
        if (item != root) {
            // The root's colour serves as the normal one for all other items. If the root were
            // coloured itself, that colour would spread to every item without a special state.
            const wxColour colour = GetItemColour(*object, m_tree->GetItemTextColour(root));
            if (m_tree->GetItemTextColour(item) != colour)
                m_tree->SetItemTextColour(item, colour);
        }
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie))
        RefreshItemLabels(child);
}

QuentObject *DashObjectView::GetSelectedObject() const
{
    return ObjectOf(*m_tree, m_tree->GetSelection());
}

// False when the object has no item in this tree; the selection then stays as it was. On success
// the control's selection events bring properties and canvas up to date.
bool DashObjectView::SelectObject(const QuentObject *object)
{
    const wxTreeItemId item = FindItem(m_tree->GetRootItem(), object);
    if (!item.IsOk())
        return false;
    m_tree->SelectItem(item);
    return true;
}

// Depth-first search from the given item, which is itself tested first. An invalid item means not
// found, so an empty tree needs no check by the caller.
wxTreeItemId DashObjectView::FindItem(const wxTreeItemId &item, const QuentObject *object) const
{
    if (!item.IsOk())
        return wxTreeItemId();
    if (ObjectOf(*m_tree, item) == object)
        return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie)) {
        const wxTreeItemId found = FindItem(child, object);
        if (found.IsOk())
            return found;
    }
    return wxTreeItemId();
}

void DashObjectView::OnTreeSelectionChanged(wxTreeEvent &)
{
    OnSelChanged();
}

// Runs while the old object is still selected. That matters for the commit below: it raises the
// grid's change event, whose handler writes into whatever the tree reports as selected. Done after
// the change, the value would go to the new object.
void DashObjectView::OnSelChanging(wxTreeEvent &event)
{
    DashObjectProperties *properties = GetEditor()->GetObjectProperties();
    if (!GetSelectedObject() || !properties)
        return;
    wxPropertyGrid *grid = properties->GetPropertyGrid();
    // An editor dialog of a property still open would write into the next object: refused.
    for (wxWindow *editor : {grid->GetEditorControl(), grid->GetEditorControlSecondary()}) {
        if (editor && editor->IsTopLevel()) {
            event.Veto();
            return;
        }
    }
    // A value still being typed belongs to the object it was typed for.
    grid->CommitChangesFromEditor();
}

// Also called directly by commands that need properties and canvas refreshed without relying on a
// selection event, such as after Normalize, where the selection stays the same but the object's
// values may not.
void DashObjectView::OnSelChanged()
{
    if (DashObjectProperties *properties = GetEditor()->GetObjectProperties())
        properties->Fill(GetSelectedObject());
    if (QuentboardView *view = GetEditor()->GetView())
        view->UpdateSelectionDisplay();
}

void DashObjectView::MarkModified()
{
    GetEditor()->SetModified(true);
    GetEditor()->RefreshView();
}

void DashObjectView::OnItemRightClick(wxTreeEvent &event)
{
    // The menu and its commands work on the selection, so the clicked item must become the
    // selected one first.
    m_tree->SelectItem(event.GetItem());
    if (!GetSelectedObject())
        return;
    // PopupMenu returns only after the menu has closed, so the menu may be freed at the end of
    // this scope.
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    PopupMenu(menu.get());
}

// Builds the menu for the selected object; the caller owns it, and null means nothing is selected.
// The type code decides what can be added: a dashboard takes layers, a state tracker takes state
// items, and layers, containers, needles and state items take containers, groups and shapes. Any
// other type gets a single disabled "(none)" entry.
wxMenu *DashObjectView::BuildContextMenu() const
{
    const QuentObject *selected = GetSelectedObject();
    if (!selected)
        return nullptr;
    const int32_t type = selected->GetTypeCode();
    auto *add = new wxMenu;
    if (type == kQuentTypeDashboard) {
        AppendKind(*add, kLayer);
    } else if (type == kQuentTypeLayer || type == kQuentTypeContainer || type == kQuentTypeNeedle ||
               type == kQuentTypeStateItem) {
        AppendKind(*add, kContainer);
        add->AppendSeparator();
        for (const ObjectKind &kind : kGroups)
            AppendKind(*add, kind);
        add->AppendSeparator();
        for (const ObjectKind &kind : kShapes)
            AppendKind(*add, kind);
    } else if (type == kQuentTypeStateTracker) {
        AppendKind(*add, kStateItem);
    } else {
        add->Append(kAddNoneId, wxGetTranslation("(none)"), wxEmptyString);
        add->Enable(kAddNoneId, false);
    }
    auto *menu = new wxMenu;
    // From here on the submenu belongs to the menu and is freed with it.
    menu->Append(kAddObjectId, wxGetTranslation("Add Object"), add, wxGetTranslation("Adds a new child dashboard object"));
    menu->AppendSeparator();
    menu->Append(kNormalizeId, wxGetTranslation("Normalize Children"),
                 wxGetTranslation("Permanently normalizes child points according to the current rules."));
    menu->AppendSeparator();
    menu->Append(kMoveUpId, wxGetTranslation("Move Object Up"), wxGetTranslation("Moves the selected dashboard object up one object"));
    menu->Append(kMoveDownId, wxGetTranslation("Move Object Down"),
                 wxGetTranslation("Moves the selected dashboard object down one object"));
    menu->AppendSeparator();
    menu->Append(kCopyId, wxGetTranslation("Copy Object"), wxGetTranslation("Copies the selected dashboard object"));
    menu->Append(kCutId, wxGetTranslation("Cut Object"), wxGetTranslation("Cuts the selected dashboard object"));
    menu->Append(kPasteBeforeId, wxGetTranslation("Paste Before Object"),
                 wxGetTranslation("Pastes copied object before the selected dashboard object"));
    menu->Append(kPasteAfterId, wxGetTranslation("Paste After Object"),
                 wxGetTranslation("Pastes copied object after the selected dashboard object"));
    menu->Append(kPasteChildId, wxGetTranslation("Paste as Child of Object"),
                 wxGetTranslation("Pastes copied object as a child of the selected dashboard object"));
    menu->AppendSeparator();
    menu->Append(kDeleteId, wxGetTranslation("Delete Object"), wxGetTranslation("Deletes the selected dashboard object"));

    // The dashboard is the root and has no siblings or parent, so it cannot be moved, copied or
    // removed, nor can anything be pasted beside it. Pasting a child into it remains possible.
    if (type == kQuentTypeDashboard) {
        for (int id : {kMoveUpId, kMoveDownId, kCopyId, kCutId, kPasteBeforeId, kPasteAfterId, kDeleteId})
            menu->Enable(id, false);
    }
    menu->Enable(kNormalizeId, type == kQuentTypeLayer || type == kQuentTypeContainer || type == kQuentTypeStateItem);
    const QuentObject *clipboard = GetClipboard();
    if (!clipboard) {
        for (int id : {kPasteBeforeId, kPasteAfterId, kPasteChildId})
            menu->Enable(id, false);
    } else {
        // Pasting as a child asks the selected object, while pasting before or after asks its
        // parent, because the clone becomes a sibling there. With a layer on the clipboard and a
        // shape selected, for instance, the two answers are independent. The paste methods repeat
        // these tests for themselves.
        if (!selected->CanAcceptChild(clipboard))
            menu->Enable(kPasteChildId, false);
        if (selected->GetParent() && !selected->GetParent()->CanAcceptChild(clipboard)) {
            menu->Enable(kPasteBeforeId, false);
            menu->Enable(kPasteAfterId, false);
        }
    }
    return menu;
}

void DashObjectView::OnMenu(wxCommandEvent &event)
{
    RunCommand(event.GetId());
}

// The check here covers every command: Copy, Cut, Delete and the others use the selected object
// without testing it for null. A new caller should come through this method or make the same
// check.
void DashObjectView::RunCommand(int id)
{
    if (!GetSelectedObject())
        return;
    switch (id) {
    case kNormalizeId:
        return Normalize();
    case kMoveUpId:
        return MoveUp();
    case kMoveDownId:
        return MoveDown();
    case kCopyId:
        return Copy();
    case kCutId:
        return Cut();
    case kPasteBeforeId:
        return PasteBefore();
    case kPasteAfterId:
        return PasteAfter();
    case kPasteChildId:
        return PasteChild();
    case kDeleteId:
        return Delete();
    default:
        if (FindKind(id))
            AddKind(id);
    }
}

// Takes ownership of the object: it goes to the parent's object or, when there is no parent
// object, is deleted here. A null object is accepted too and gives an invalid item, which is how
// AddKind notices that nothing was created. The object goes last in the tree, so AddChild must put
// it last in the model as well. On return the new item is selected.
wxTreeItemId DashObjectView::AddNewObject(const wxTreeItemId &parent, QuentObject *object)
{
    QuentObject *owner = ObjectOf(*m_tree, parent);
    if (!owner || !object) {
        delete object;
        return wxTreeItemId();
    }
    owner->AddChild(object);
    const wxTreeItemId item = m_tree->AppendItem(parent, GetItemLabel(*object), -1, -1,
                                                 new DashObjectTreeItemData(object));
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
    RefreshLabels();
    MarkModified();
    return item;
}

// Creates an object of the kind, sets its starting values before it joins the dashboard, and then
// adds its starting children. Only a condition without starting children gets two containers
// described as "True" and "False", in that order.
void DashObjectView::AddKind(int id)
{
    const ObjectKind *kind = FindKind(id);
    const wxTreeItemId parent = m_tree->GetSelection();
    if (!kind || !parent.IsOk())
        return;
    QuentObject *object = QuentXmlFile::CreateObject(kind->type);
    if (object)
        StartNewObject(*object);
    const wxTreeItemId item = AddNewObject(parent, object);
    if (!item.IsOk())
        return;
    std::vector<std::unique_ptr<QuentObject>> children = CreateStartingChildren(kind->type);
    if (!children.empty()) {
        for (std::unique_ptr<QuentObject> &child : children)
            AddNewObject(item, child.release());
    } else if (kind->type == kQuentTypeCondition) {
        for (const char *branch : {"True", "False"}) {
            auto *container = new QuentContainer;
            container->SetDescription(PString(wxGetTranslation(branch)));
            AddNewObject(item, container);
        }
    } else {
        // Without children the new object is still selected from AddNewObject, so there is nothing
        // to restore.
        return;
    }
    // Each child added above took the selection, so it is handed back to the object the user asked
    // for.
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
}

void DashObjectView::Normalize()
{
    QuentObject *selected = GetSelectedObject();
    const wxString text = wxGetTranslation("You are about to recalculate all the points of this objects children using") +
                          wxGetTranslation("\n") +
                          wxGetTranslation("the current offset, rotation, and scaling set in this object. However, if") +
                          wxGetTranslation("\n") +
                          wxGetTranslation("you have changed the scaling, this may produce undesirable effects with") +
                          wxGetTranslation("\n") +
                          wxGetTranslation("certain things (like gradients, etc.). Also, some objects cannot store") +
                          wxGetTranslation("\n") +
                          wxGetTranslation("rotation information, so some rotation settings may be lost.") +
                          wxGetTranslation("\n") + wxGetTranslation("\n") +
                          wxGetTranslation("Are you sure you want to continue?");
    wxMessageDialog ask(this, text, wxGetTranslation("Confirm"), wxYES_NO | wxICON_QUESTION | wxCENTRE);
    // Any answer but Yes leaves the dashboard untouched and unmodified.
    if (ask.ShowModal() != wxID_YES)
        return;
    const int32_t type = selected->GetTypeCode();
    auto *container = dynamic_cast<QuentContainer *>(selected);
    if (!container || (type != kQuentTypeLayer && type != kQuentTypeContainer && type != kQuentTypeStateItem))
        return;
    container->NormalizeChildren();
    // The selection has not moved, so no event would refill the grid; this reads the object's
    // values into it again.
    OnSelChanged();
    MarkModified();
}

// The common end of moves and pastes. The item must be newly inserted and still empty, since the
// object's children are appended to it and would otherwise appear twice. They are added before
// RefreshLabels so that they receive their colours in the same pass.
void DashObjectView::FinishInsert(const wxTreeItemId &item, QuentObject &object)
{
    AddChildItems(item, object);
    RefreshLabels();
    m_tree->EnsureVisible(item);
    m_tree->SelectItem(item);
    object.Invalidate(true);
    MarkModified();
}

// Swaps the object with its previous sibling. A tree item cannot be moved, so it is deleted and
// inserted anew behind the sibling two places up, or at the front when there is none. With A, B, C
// and C selected, the new item goes behind A and gives A, C, B; with B selected it goes to index 0
// and gives B, A, C.
void DashObjectView::MoveUp()
{
    QuentObject *selected = GetSelectedObject();
    QuentObject *parent = selected->GetParent();
    QuentObject *previous = selected->GetPreviousSibling();
    if (!parent || !previous)
        return;
    const wxTreeItemId parentItem = m_tree->GetItemParent(m_tree->GetSelection());
    // Looked up before the model changes, because the previous sibling's neighbours are different
    // after the move.
    const wxTreeItemId twoUp = previous->GetPreviousSibling() ? FindItem(parentItem, previous->GetPreviousSibling())
                                                              : wxTreeItemId();
    parent->MoveChildUp(selected);
    // This removes the items of the children too; FinishInsert creates them again under the new
    // item.
    m_tree->Delete(m_tree->GetSelection());
    const wxTreeItemId item =
        twoUp.IsOk() ? m_tree->InsertItem(parentItem, twoUp, GetItemLabel(*selected), -1, -1,
                                          new DashObjectTreeItemData(selected))
                     : m_tree->InsertItem(parentItem, size_t(0), GetItemLabel(*selected), -1, -1,
                                          new DashObjectTreeItemData(selected));
    FinishInsert(item, *selected);
}

// The counterpart of MoveUp: the new item goes directly behind the former next sibling. With A, B,
// C and A selected it is inserted behind B, which gives B, A, C. The last child has no next
// sibling and stays where it is.
void DashObjectView::MoveDown()
{
    QuentObject *selected = GetSelectedObject();
    QuentObject *parent = selected->GetParent();
    QuentObject *next = selected->GetNextSibling();
    if (!parent || !next)
        return;
    const wxTreeItemId parentItem = m_tree->GetItemParent(m_tree->GetSelection());
    const wxTreeItemId nextItem = FindItem(parentItem, next);
    parent->MoveChildDown(selected);
    m_tree->Delete(m_tree->GetSelection());
    const wxTreeItemId item = m_tree->InsertItem(parentItem, nextItem, GetItemLabel(*selected), -1, -1,
                                                 new DashObjectTreeItemData(selected));
    FinishInsert(item, *selected);
}

// The clipboard holds a clone, so later edits to the object, or its deletion, do not reach it.
// Whatever was copied before is freed.
void DashObjectView::Copy()
{
    Clipboard().reset(GetSelectedObject()->Clone());
}

// Removes the selected object from model and tree and frees it, without asking; Delete asks first
// and Cut does not. The dashboard has no parent and is left alone.
void DashObjectView::RemoveSelected()
{
    QuentObject *selected = GetSelectedObject();
    QuentObject *parent = selected->GetParent();
    if (!parent)
        return;
    // Nothing may go on pointing at the object once it is gone: a running pick ends, and the
    // parent is selected first, so canvas and properties let go of it.
    if (FloatingStatusFrame *status = GetEditor()->GetFloatingStatusFrame())
        status->CancelPick();
    const wxTreeItemId item = m_tree->GetSelection();
    m_tree->SelectItem(m_tree->GetItemParent(item));
    OnSelChanged();
    // The object is detached first, then its item is deleted, and only then is it freed, so that
    // neither the parent nor a tree item points at freed memory in between.
    parent->RemoveChild(selected);
    m_tree->Delete(item);
    delete selected;
    parent->Invalidate(true);
    RefreshLabels();
    MarkModified();
}

void DashObjectView::Cut()
{
    if (!GetSelectedObject()->GetParent())
        return;
    Copy();
    RemoveSelected();
}

// Inserts a clone as the sibling in front of the selected object. The clone is brought to the
// front of the list and then moved down until the selected object follows it, and the steps taken
// give its index for the tree. With A, B, C and C selected, it passes A and B, so position is 2
// and the result is A, B, clone, C.
void DashObjectView::PasteBefore()
{
    QuentObject *selected = GetSelectedObject();
    QuentObject *parent = selected->GetParent();
    const QuentObject *clipboard = GetClipboard();
    if (!parent || !clipboard || !parent->CanAcceptChild(clipboard))
        return;
    // Each paste makes its own clone, so the clipboard keeps its object and can be pasted again.
    QuentObject *clone = clipboard->Clone();
    if (!clone)
        return;
    parent->AddChild(clone);
    while (clone->GetPreviousSibling())
        parent->MoveChildUp(clone);
    size_t position = 0;
    while (clone->GetNextSibling() && clone->GetNextSibling() != selected) {
        parent->MoveChildDown(clone);
        ++position;
    }
    const wxTreeItemId parentItem = m_tree->GetItemParent(m_tree->GetSelection());
    const wxTreeItemId item = m_tree->InsertItem(parentItem, position, GetItemLabel(*clone), -1, -1,
                                                 new DashObjectTreeItemData(clone));
    FinishInsert(item, *clone);
}

// Starts from the place AddChild gives the clone, which must lie behind the selected object, and
// moves it up until that object is right before it. With A, B, C and A selected, a clone at the
// end passes C and B and gives A, clone, B, C.
void DashObjectView::PasteAfter()
{
    QuentObject *selected = GetSelectedObject();
    QuentObject *parent = selected->GetParent();
    const QuentObject *clipboard = GetClipboard();
    if (!parent || !clipboard || !parent->CanAcceptChild(clipboard))
        return;
    QuentObject *clone = clipboard->Clone();
    if (!clone)
        return;
    parent->AddChild(clone);
    while (clone->GetPreviousSibling() && clone->GetPreviousSibling() != selected)
        parent->MoveChildUp(clone);
    const wxTreeItemId selectedItem = m_tree->GetSelection();
    const wxTreeItemId item = m_tree->InsertItem(m_tree->GetItemParent(selectedItem), selectedItem,
                                                 GetItemLabel(*clone), -1, -1, new DashObjectTreeItemData(clone));
    FinishInsert(item, *clone);
}

// The clone becomes the last child of the selected object. AppendItem puts it last in the tree
// too, so both orders agree only as long as AddChild appends.
void DashObjectView::PasteChild()
{
    QuentObject *selected = GetSelectedObject();
    const QuentObject *clipboard = GetClipboard();
    if (!clipboard || !selected->CanAcceptChild(clipboard))
        return;
    QuentObject *clone = clipboard->Clone();
    if (!clone)
        return;
    selected->AddChild(clone);
    const wxTreeItemId item = m_tree->AppendItem(m_tree->GetSelection(), GetItemLabel(*clone), -1, -1,
                                                 new DashObjectTreeItemData(clone));
    FinishInsert(item, *clone);
}

void DashObjectView::Delete()
{
    // The dashboard itself is turned away before the question, so the user is not asked about
    // something that cannot be deleted.
    if (!GetSelectedObject()->GetParent())
        return;
    wxMessageDialog ask(nullptr,
                        wxGetTranslation("You are about to delete the selected dashboard object, and all of it's "
                                         "children.\n\nDo you want to continue?"),
                        wxGetTranslation("Confirm"), wxYES_NO | wxICON_QUESTION | wxCENTRE);
    if (ask.ShowModal() != wxID_YES)
        return;
    RemoveSelected();
}
