#pragma once
// The editor's position readout: read-only boxes with the dashboard coordinates under the mouse
// in the canvas, which feeds them.
#include "morvex/editor/editortoolframe.h"

class wxTextCtrl;

class XYPosFrame : public EditorToolFrame {
public:
    static constexpr int kWindowId = 10007;

    explicit XYPosFrame(DashEditFrame *editor);

    void SetPositionText(const wxString &x, const wxString &y);
    wxString GetXText() const;
    wxString GetYText() const;

private:
    wxTextCtrl *m_x = nullptr;
    wxTextCtrl *m_y = nullptr;
};
