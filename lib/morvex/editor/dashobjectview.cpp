#include "morvex/editor/dashobjectview.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectproperties.h"
#include "morvex/editor/quentboardview.h"
#include "morvex/quentboard.h"
#include "morvex/quenttypecodes.h"

namespace {

// The item's object; the tree does not own it.
class DashObjectTreeItemData : public wxTreeItemData {
public:
    explicit DashObjectTreeItemData(QuentObject *object) : m_object(object) {}
    QuentObject *GetObject() const { return m_object; }

private:
    QuentObject *m_object;
};

QuentObject *ObjectOf(const wxTreeCtrl &tree, const wxTreeItemId &item)
{
    if (!item.IsOk())
        return nullptr;
    auto *data = static_cast<DashObjectTreeItemData *>(tree.GetItemData(item));
    return data ? data->GetObject() : nullptr;
}

} // namespace

DashObjectView::DashObjectView(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("Dashboard Object View"), wxSize(400, 300),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                          wxFRAME_FLOAT_ON_PARENT)
{
    m_tree = new wxTreeCtrl(this, kTreeId, wxDefaultPosition, wxSize(200, 250),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE, wxDefaultValidator, "treeCtrl");
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    SetMinClientSize(sizer->GetMinSize());
    Bind(wxEVT_TREE_SEL_CHANGED, &DashObjectView::OnTreeSelectionChanged, this, kTreeId);
    RebuildTree();
}

wxString DashObjectView::GetItemLabel(const QuentObject &object)
{
    wxString label = object.GetDisplayName().ToWxString();
    if (object.GetTypeCode() == kQuentTypeStateItem)
        label += wxString::Format(wxGetTranslation(" <%s>"), object.GetObjectId().ToWxString());
    if (!object.GetObjectId().IsEmpty())
        label += wxString::Format(wxGetTranslation(" [%s]"), object.GetObjectId().ToWxString());
    if (!object.GetDescription().IsEmpty())
        label += wxString::Format(wxGetTranslation(" (%s)"), object.GetDescription().ToWxString());
    return label;
}

void DashObjectView::RebuildTree()
{
    m_tree->DeleteAllItems();
    Quentboard &board = GetEditor()->GetDashboard();
    const wxTreeItemId root = m_tree->AddRoot(GetItemLabel(board), -1, -1, new DashObjectTreeItemData(&board));
    AddItems(root, board);
    m_tree->Expand(root);
    RefreshLabels();
    m_tree->SelectItem(root);
    // A selection the tree already had sends no event; the editor follows the root either way.
    if (DashObjectProperties *properties = GetEditor()->GetObjectProperties())
        properties->SetObject(&board);
}

void DashObjectView::AddItems(const wxTreeItemId &parent, QuentObject &object)
{
    for (uint32_t i = 0; i < object.GetChildCount(); ++i) {
        QuentObject *child = object.GetChildAt(i);
        if (!child)
            continue;
        const wxTreeItemId item = m_tree->AppendItem(parent, GetItemLabel(*child), -1, -1,
                                                     new DashObjectTreeItemData(child));
        AddItems(item, *child);
    }
}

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
    const QuentObject *object = ObjectOf(*m_tree, item);
    if (object) {
        m_tree->SetItemText(item, GetItemLabel(*object));
        // A hidden object shows red; the root keeps the control's own colour.
        if (item != m_tree->GetRootItem())
            m_tree->SetItemTextColour(item, object->IsVisible(true) ? m_tree->GetItemTextColour(m_tree->GetRootItem())
                                                                     : wxColour(255, 0, 0));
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

bool DashObjectView::SelectObject(const QuentObject *object)
{
    const wxTreeItemId item = FindItem(m_tree->GetRootItem(), object);
    if (!item.IsOk())
        return false;
    m_tree->SelectItem(item);
    return true;
}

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

void DashObjectView::OnSelChanged()
{
    if (DashObjectProperties *properties = GetEditor()->GetObjectProperties())
        properties->SetObject(GetSelectedObject());
    if (QuentboardView *view = GetEditor()->GetView())
        view->UpdateSelectionDisplay();
}
