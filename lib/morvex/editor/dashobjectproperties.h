#pragma once
// The editor's properties window: one property grid showing the properties of the object
// selected in the object tree. Each kind lists its own rows and reads them all back; the window
// knows no property of its own and keeps no object: the tree's selection is the object.
#include "morvex/editor/editortoolframe.h"

class QuentObject;
class wxPropertyGrid;
class wxPropertyGridEvent;

class DashObjectProperties : public EditorToolFrame {
public:
    static constexpr int kWindowId = 10003;
    static constexpr int kGridId = 10012;

    explicit DashObjectProperties(DashEditFrame *editor);

    wxPropertyGrid *GetPropertyGrid() const { return m_grid; }
    // Replaces the grid's rows by those of the object (none for null).
    void Fill(QuentObject *object);

private:
    void OnPropertyGridChanged(wxPropertyGridEvent &event);

    wxPropertyGrid *m_grid = nullptr;
};
