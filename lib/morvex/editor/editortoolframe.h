#pragma once
// The base of the dashboard editor's floating tool windows: a frame owned by the editor frame
// whose close box only hides it (the editor's View menu shows it again at the same place). The
// editor frame destroys its tool windows with itself.
#include <wx/frame.h>

class DashEditFrame;

class EditorToolFrame : public wxFrame {
public:
    EditorToolFrame(DashEditFrame *editor, wxWindowID id, const wxString &title, const wxSize &size,
                    long style);

    DashEditFrame *GetEditor() const { return m_editor; }

private:
    void OnClose(wxCloseEvent &event);

    DashEditFrame *m_editor;
};
