/*
 * Collects a password in a modal dialog and hands it to the configuration document, which receives
 * AskConfigurationPassword as its prompt during static initialisation. Create builds the window,
 * adds the controls and then fits the window to them. The OK and Cancel handlers settle
 * m_enteredPassword before the toolkit closes the dialog, so GetPassword is read after ShowModal
 * returns.
 */
#include "brevik/pages/enterpassworddialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/text/pstring.h"
#include "brevik/documents/configurationdocument.h"

namespace {

bool AskConfigurationPassword(wxWindow *parent, PString &entered)
{
    EnterPasswordDialog dialog(parent);
    // On any answer but OK the caller's string is left as it was. The result tells a cancelled
    // prompt from an empty password confirmed with OK, which returns true.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    entered = PString(dialog.GetPassword());
    return true;
}

// The configuration document asks through this dialog wherever the dialog is linked in.
[[maybe_unused]] const bool kConfigurationPromptInstalled =
    (ConfigurationDocument::SetWindowPasswordPrompt(AskConfigurationPassword), true);

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(EnterPasswordDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(EnterPasswordDialog, wxDialog)
    EVT_BUTTON(wxID_OK, EnterPasswordDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, EnterPasswordDialog::OnCancel)
wxEND_EVENT_TABLE()
// clang-format on

EnterPasswordDialog::EnterPasswordDialog(wxWindow *parent, wxWindowID id,
                                         const wxString &caption, const wxPoint &position,
                                         const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
}

bool EnterPasswordDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                 const wxPoint &position, const wxSize &size, long style)
{
    // Command events of the controls stop at the dialog instead of travelling on to its parent
    // window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, position, size, style, wxS("EnterPasswordDialog")))
        return false;
    // Must come before the fitting, since GetSizer returns null until CreateControls has set a
    // sizer.
    CreateControls();
    // The fitted size replaces the given one and is the smallest the dialog may
    // become.
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void EnterPasswordDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);

    auto *entry = new wxBoxSizer(wxHORIZONTAL);
    entry->Add(new wxStaticText(this, wxID_STATIC, _("Enter Password:")), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_passwordText = new wxTextCtrl(this, kEnterPasswordTextId, wxEmptyString, wxDefaultPosition,
                                    wxSize(200, -1), wxTE_PASSWORD);
    entry->Add(m_passwordText, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(entry, 0, wxALIGN_LEFT | wxALL, 5);

    top->Add(new wxStaticLine(this, kEnterPasswordLineId, wxDefaultPosition, wxDefaultSize,
                              wxLI_HORIZONTAL),
             0, wxEXPAND | wxALL, 5);

    // Cancel and OK in the desktop's own order.
    auto *buttons = new wxStdDialogButtonSizer;
    auto *ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    SetSizer(top);
    m_passwordText->SetFocus();
}

void EnterPasswordDialog::SetPassword(const wxString &password)
{
    // ChangeValue, unlike SetValue, sends no text event. Before Create there is no field, and only
    // the stored text changes.
    if (m_passwordText)
        m_passwordText->ChangeValue(password);
    m_enteredPassword = password;
}

void EnterPasswordDialog::OnOk(wxCommandEvent &event)
{
    m_enteredPassword = m_passwordText->GetValue();
    // Skipping lets the toolkit's own OK handling run, which ends the modal loop; without it the
    // dialog would stay open.
    event.Skip();
}

void EnterPasswordDialog::OnCancel(wxCommandEvent &event)
{
    // Escape and the close box come here too: whatever was typed is not kept.
    m_enteredPassword.clear();
    // The field is emptied as well, so the same dialog shown again starts blank.
    m_passwordText->ChangeValue(wxString());
    event.Skip();
}
