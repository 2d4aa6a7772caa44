#include "morvex/editor/editortoolframe.h"

#include "morvex/editor/dasheditframe.h"

EditorToolFrame::EditorToolFrame(DashEditFrame *editor, wxWindowID id, const wxString &title,
                                 const wxSize &size, long style)
    : wxFrame(editor, id, title, wxDefaultPosition, size, style), m_editor(editor)
{
    Bind(wxEVT_CLOSE_WINDOW, &EditorToolFrame::OnClose, this);
}

void EditorToolFrame::OnClose(wxCloseEvent &event)
{
    // The editor destroys its tool windows itself; a close the user asks for only hides.
    if (event.CanVeto()) {
        event.Veto();
        Hide();
        return;
    }
    event.Skip();
}
