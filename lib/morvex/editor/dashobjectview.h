#pragma once
// The editor's object tree: one tree control mirroring the edited dashboard's objects. Selecting
// an item selects that object for the whole editor (properties window and canvas).
#include "morvex/editor/editortoolframe.h"

#include <wx/treebase.h>

class QuentObject;
class wxMenu;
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
    static wxColour GetItemColour(const QuentObject &object, const wxColour &normal);

    // Context menu commands; the Add menu's kinds include these.
    static constexpr int kAddTickMarksId = 10554;
    static constexpr int kAddNeedleId = 10556;
    static constexpr int kAddRectangleId = 10455;
    static constexpr int kAddArcId = 10457;
    static constexpr int kAddObjectId = 10304;
    static constexpr int kNormalizeId = 10305;
    static constexpr int kMoveUpId = 10306;
    static constexpr int kMoveDownId = 10307;
    static constexpr int kCopyId = 10308;
    static constexpr int kCutId = 10309;
    static constexpr int kPasteBeforeId = 10310;
    static constexpr int kPasteAfterId = 10311;
    static constexpr int kPasteChildId = 10312;
    static constexpr int kDeleteId = 10313;
    static constexpr int kAddNoneId = 10404;

    // The context menu for the selected object, as it would pop up (the caller owns it).
    wxMenu *BuildContextMenu() const;
    // Runs a context-menu command on the selected item.
    void RunCommand(int id);
    // The object clipboard, shared by every editor of the run.
    static const QuentObject *GetClipboard();
    static void ClearClipboard();
    // Sets the editor's modified flag and repaints the canvas.
    void MarkModified();
    wxTreeItemId AddNewObject(const wxTreeItemId &parent, QuentObject *object);
    // Refills the properties window and the canvas's selection display from the selection.
    void OnSelChanged();

private:
    void RefreshItemLabels(const wxTreeItemId &item);
    wxTreeItemId FindItem(const wxTreeItemId &item, const QuentObject *object) const;
    void OnTreeSelectionChanged(wxTreeEvent &event);
    void OnSelChanging(wxTreeEvent &event);
    void OnItemRightClick(wxTreeEvent &event);
    void OnMenu(wxCommandEvent &event);
    void AddChildItems(const wxTreeItemId &item, QuentObject &object);
    void FinishInsert(const wxTreeItemId &item, QuentObject &object);
    void AddKind(int id);
    void Normalize();
    void MoveUp();
    void MoveDown();
    void Copy();
    void Cut();
    void PasteBefore();
    void PasteAfter();
    void PasteChild();
    void Delete();
    void RemoveSelected();

    wxTreeCtrl *m_tree = nullptr;
};
