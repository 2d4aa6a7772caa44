/*
 * Keeps a text and the largest size its texts have needed, and paints both background and text
 * itself. A changed text repaints, but the cached best size is dropped only when the text outgrows
 * that room.
 */
#include "pwidgets/labels/pwfigurelabel.h"

#include <wx/dcclient.h>
#include <wx/stattext.h>

#include <algorithm>

PwFigureLabel::PwFigureLabel(wxWindow *parent, wxWindowID id, const wxString &text)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_text(text)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_textSize = GetTextExtent(m_text);
    Bind(wxEVT_PAINT, &PwFigureLabel::OnPaint, this);
}

void PwFigureLabel::SetLabel(const wxString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    const wxSize needed = GetTextExtent(m_text);
    if (needed.x > m_textSize.x || needed.y > m_textSize.y) {
        // Width and height grow separately: 40x13 meeting 35x15 becomes 40x15, so the room never
        // shrinks.
        m_textSize.IncTo(needed);
        InvalidateBestSize();
    }
    Refresh(true);
}

wxVisualAttributes PwFigureLabel::GetDefaultAttributes() const
{
    return wxStaticText::GetClassDefaultAttributes();
}

wxSize PwFigureLabel::DoGetBestClientSize() const { return m_textSize; }

void PwFigureLabel::OnPaint(wxPaintEvent &)
{
    wxPaintDC dc(this);
    // The parent's colour as it is now: a panel that changes its colour repaints its children.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Centred by the kept height: 14 in a window 20 high gives 3; a lower window gives 0, keeping
    // the text's top visible.
    const int y = std::max(0, (GetClientSize().y - m_textSize.y) / 2);
    dc.DrawText(m_text, 0, y);
}
