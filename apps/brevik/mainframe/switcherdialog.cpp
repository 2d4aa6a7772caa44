#include "brevik/mainframe/switcherdialog.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "brevik/mainframe/multicolumnlistctrl.h"

namespace {

constexpr int kListBorder = 10;

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(wxSwitcherDialog, wxDialog)
    EVT_CLOSE(wxSwitcherDialog::OnClose)
    EVT_ACTIVATE(wxSwitcherDialog::OnActivate)
    EVT_LISTBOX(wxID_ANY, wxSwitcherDialog::OnListSelection)
    EVT_PAINT(wxSwitcherDialog::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

wxSwitcherDialog::wxSwitcherDialog(const wxSwitcherItems &items, wxWindow *parent,
                                   wxWindowID id, const wxString &title, const wxPoint &position,
                                   const wxSize &size, long style)
{
    Create(items, parent, id, title, position, size, style);
}

bool wxSwitcherDialog::Create(const wxSwitcherItems &items, wxWindow *parent, wxWindowID id,
                              const wxString &title, const wxPoint &position, const wxSize &size,
                              long style)
{
    m_borderStyle = style & wxBORDER_MASK;
    if (m_borderStyle == 0)
        m_borderStyle = wxBORDER_SIMPLE;
    // No system border, no caption: the dialog draws its own simple border.
    if (!wxDialog::Create(parent, id, title, position, size, wxBORDER_NONE))
        return false;

    m_listCtrl = new wxMultiColumnListCtrl();
    m_listCtrl->SetHoldKey(WXK_CONTROL);
    m_listCtrl->SetItems(items);
    m_listCtrl->Create(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxWANTS_CHARS | wxBORDER_NONE);
    m_listCtrl->ComputeLayout();

    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_listCtrl, 1, wxALL | wxEXPAND, kListBorder);
    SetSizer(sizer);
    sizer->SetSizeHints(this);

    m_listCtrl->SetFocus();
    Centre(wxBOTH);

    wxSwitcherItems &own = m_listCtrl->GetItems();
    if (own.GetSelection() == -1 && own.GetItemCount() > 0)
        own.SetSelection(0);
    m_listCtrl->SkipGroupHeadings(1);
    return true;
}

int wxSwitcherDialog::GetSelection() const
{
    return m_listCtrl ? m_listCtrl->GetItems().GetSelection() : -1;
}

void wxSwitcherDialog::EndOnce(int result)
{
    m_closing = true;
    EndModal(result);
}

void wxSwitcherDialog::OnClose(wxCloseEvent &)
{
    if (m_closing || !IsModal())
        return;
    EndOnce(GetSelection() == -1 ? wxID_CANCEL : wxID_OK);
}

void wxSwitcherDialog::OnActivate(wxActivateEvent &event)
{
    if (event.GetActive() || m_closing || !IsModal())
        return;
    EndOnce(wxID_CANCEL);
}

void wxSwitcherDialog::OnListSelection(wxCommandEvent &)
{
}

void wxSwitcherDialog::OnPaint(wxPaintEvent &)
{
    wxPaintDC dc(this);
    if (m_borderStyle != wxBORDER_SIMPLE)
        return;
    dc.SetPen(wxPen(m_borderColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(GetClientRect());
}
