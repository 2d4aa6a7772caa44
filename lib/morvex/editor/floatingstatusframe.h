#pragma once
// The editor's floating status window: it carries the point pick's instructions and stays hidden
// except while a pick runs.
#include "morvex/editor/editortoolframe.h"

class wxStaticText;

class FloatingStatusFrame : public EditorToolFrame {
public:
    static constexpr int kWindowId = 10021;

    explicit FloatingStatusFrame(DashEditFrame *editor);

    // Puts the text into the status label and fits the window to it.
    void SetStatusText(const wxString &text);
    wxString GetStatusText() const;

private:
    wxStaticText *m_status = nullptr;
};
