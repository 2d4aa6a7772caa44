#pragma once
// A one-line text that changes often (a frame number, a time) drawn by the window itself. A
// toolkit label asks its whole window to lay itself out again at each change of its text; this
// one keeps its size until its text needs more room than it has, and a change repaints only its
// own rectangle.
#include <wx/window.h>

class PwFigureLabel : public wxWindow
{
public:
    PwFigureLabel(wxWindow *parent, wxWindowID id, const wxString &text);

    // Sets the text and repaints it; the best size grows when the text no longer fits, and then
    // only (the owner lays out again when it sees the best size grow).
    void SetLabel(const wxString &text) override;
    wxString GetLabel() const override { return m_text; }
    // Drawn on the parent's background, so the label looks like the text around it.
    bool ShouldInheritColours() const override { return true; }
    bool AcceptsFocus() const override { return false; }
    // The font and colours of the toolkit's own labels beside it.
    wxVisualAttributes GetDefaultAttributes() const override;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent &event);

    wxString m_text;
    // The room the texts shown so far needed, measured once per text.
    wxSize m_textSize;
};
