#pragma once
// The editor's object tree: one tree control mirroring the edited dashboard's objects. Selecting
// an item selects that object for the whole editor (properties window and canvas).
#include "morvex/editor/editortoolframe.h"

#include <wx/treebase.h>

class QuentObject;
class wxTreeCtrl;
class wxTreeEvent;

class DashObjectView : public EditorToolFrame {
public:
    static constexpr int kWindowId = 10003;
    static constexpr int kTreeId = 10001;

    explicit DashObjectView(DashEditFrame *editor);

    // Rebuilds every item from the dashboard and selects the root.
    void RebuildTree();
    // Relabels and recolours every item.
    void RefreshLabels();
    QuentObject *GetSelectedObject() const;
    // Selects the item of the object; false when the tree has none.
    bool SelectObject(const QuentObject *object);
    wxTreeCtrl *GetTree() const { return m_tree; }

    static wxString GetItemLabel(const QuentObject &object);
    // Refills the properties window and the canvas's selection display from the selection.
    void OnSelChanged();

private:
    void AddItems(const wxTreeItemId &parent, QuentObject &object);
    void RefreshItemLabels(const wxTreeItemId &item);
    wxTreeItemId FindItem(const wxTreeItemId &item, const QuentObject *object) const;
    void OnTreeSelectionChanged(wxTreeEvent &event);

    wxTreeCtrl *m_tree = nullptr;
};
