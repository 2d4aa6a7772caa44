#pragma once
// The editor's properties window: it shows the properties of the object selected in the object
// tree. Until the property rows come it only follows the selection.
#include "morvex/editor/editortoolframe.h"

class QuentObject;

class DashObjectProperties : public EditorToolFrame {
public:
    static constexpr int kWindowId = 10003;

    explicit DashObjectProperties(DashEditFrame *editor);

    void SetObject(QuentObject *object) { m_object = object; }
    QuentObject *GetObject() const { return m_object; }

private:
    QuentObject *m_object = nullptr;
};
