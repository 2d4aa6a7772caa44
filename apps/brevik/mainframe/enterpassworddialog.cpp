/*
 * Builds a dialog with a masked text field and OK and Cancel buttons. The text control itself
 * holds the password, so GetPassword and SetPassword have an effect only after Create has built
 * the controls.
 */
#include "brevik/mainframe/enterpassworddialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(EnterPasswordDialog, wxDialog);

EnterPasswordDialog::EnterPasswordDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                                         const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool EnterPasswordDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                 const wxPoint &position, const wxSize &size, long style)
{
    // Keeps the controls' command events from climbing past the dialog to its parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, position, size, style, wxS("dialog")))
        return false;
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    // SetSizeHints shrinks or grows the dialog to fit its controls, so the requested size is
    // applied after it, and centring waits for that size.
    SetSize(size);
    Centre();
    return true;
}

void EnterPasswordDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Password:")), 0, wxALL, 5);
    m_password = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD);
    top->Add(m_password, 0, wxEXPAND | wxALL, 5);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    m_password->SetFocus();
}

wxString EnterPasswordDialog::GetPassword() const
{
    // Without the control the result is empty, just as for an empty field.
    return m_password ? m_password->GetValue() : wxString();
}

void EnterPasswordDialog::SetPassword(const wxString &password)
{
    // A password given before the control exists is dropped, not kept for later.
    if (m_password)
        m_password->SetValue(password);
}
