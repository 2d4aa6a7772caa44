#include "morvex/editor/xyposframe.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// The widest reading the value boxes are meant to show whole: the pointer can stand outside the
// dashboard's 0-100.
const char kWidestValue[] = "-100.000";

// A box as wide as given, or as wide as its widest text needs (the toolkit's entries pad their
// text more than the given widths allow for).
wxTextCtrl *AddBox(wxWindow *parent, wxSizer *grid, int id, const char *text, int width, long align,
                   const wxString &widest)
{
    auto *box = new wxTextCtrl(parent, id, wxGetTranslation(text), wxDefaultPosition, wxSize(width, -1),
                               wxTE_READONLY | wxBORDER_STATIC | align);
    box->SetBackgroundColour(wxColour(255, 255, 255, 255));
    const wxSize needed = box->GetSizeFromText(widest);
    if (needed.x > box->GetSize().x)
        box->SetMinSize(wxSize(needed.x, box->GetSize().y));
    grid->Add(box, 0, wxEXPAND);
    return box;
}

} // namespace

XYPosFrame::XYPosFrame(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("XY Pos"), wxDefaultSize,
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT)
{
    auto *grid = new wxFlexGridSizer(2, 2, 0, 0);
    AddBox(this, grid, 10008, "X:", 30, wxTE_LEFT, wxGetTranslation("X:"));
    m_x = AddBox(this, grid, 10009, "0.000", 50, wxTE_RIGHT, kWidestValue);
    AddBox(this, grid, 10010, "Y:", 30, wxTE_LEFT, wxGetTranslation("Y:"));
    m_y = AddBox(this, grid, 10011, "0.000", 50, wxTE_RIGHT, kWidestValue);
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    // Fitted to its two small boxes the window is narrower than its title bar needs, and the
    // window manager then shows its title as "...": room for the title, in the bold face title
    // bars use, and for the close button.
    wxFont bold = GetFont();
    bold.MakeBold();
    int titleWidth = 0;
    GetTextExtent(GetTitle(), &titleWidth, nullptr, nullptr, nullptr, &bold);
    const int closeButton = 2 * GetCharHeight() + 16;
    if (GetSize().x < titleWidth + closeButton + 24)
        SetSize(wxSize(titleWidth + closeButton + 24, GetSize().y));
    Centre();
}

void XYPosFrame::SetPositionText(const wxString &x, const wxString &y)
{
    // ChangeValue: the readout is not an edit, so no text event follows.
    if (m_x->GetValue() != x)
        m_x->ChangeValue(x);
    if (m_y->GetValue() != y)
        m_y->ChangeValue(y);
}

wxString XYPosFrame::GetXText() const
{
    return m_x->GetValue();
}

wxString XYPosFrame::GetYText() const
{
    return m_y->GetValue();
}
