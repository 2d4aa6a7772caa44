/*
 * Asks whether to connect to the vehicle now and lets the user switch the question off for good.
 * ShowModal reads the stored switch before showing the window, and OnOkClick clears it when OK is
 * pressed with the box ticked. Both reach it through Settings, so an object passed to
 * SetGlobalSettings must be set before ShowModal to count for both.
 */
#include "brevik/diagnostics/connectpromptdialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectionpromptlayout.h"

wxIMPLEMENT_DYNAMIC_CLASS(ConnectPromptDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ConnectPromptDialog, wxDialog)
    EVT_BUTTON(wxID_OK, ConnectPromptDialog::OnOkClick)
wxEND_EVENT_TABLE()
// clang-format on

ConnectPromptDialog::ConnectPromptDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                                         const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
}

bool ConnectPromptDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                                 const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, position, size, style);
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ConnectPromptDialog::CreateControls()
{
    using namespace connectionprompt;
    auto *top = new wxBoxSizer(wxVERTICAL);
    AddConnectRow(this, top,
                  _("You are not currently connected to the vehicle.\nBefore you can perform any "
                    "diagnostics, you must connect to the vehicle first.\n\nWould you like to "
                    "connect now?"));
    auto *boxRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(boxRow, 0, wxEXPAND, 0);
    boxRow->Add(60, kBorder, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    m_neverAskAgain = new wxCheckBox(this, kCheckBoxId, _("Never ask me this question again"));
    boxRow->Add(m_neverAskAgain, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    AddButtonRow(this, top, {wxID_OK, wxID_CANCEL});
    SetSizer(top);
    // Enter answers the question, it does not tick the box: the focus starts on OK.
    if (auto *ok = dynamic_cast<wxButton *>(FindWindow(wxID_OK))) {
        ok->SetDefault();
        // The focus is set when the dialog initialises for showing, and Skip keeps wxDialog's own
        // handling of that event running. The captured button is a child of this dialog, so the
        // pointer stays valid while the dialog is shown.
        Bind(wxEVT_INIT_DIALOG, [ok](wxInitDialogEvent &event) {
            event.Skip();
            ok->SetFocus();
        });
    }
}

GlobalSettings *ConnectPromptDialog::Settings() const
{
    return m_settings ? m_settings : GetGlobalSettings();
}

int ConnectPromptDialog::ShowModal()
{
    GlobalSettings *settings = Settings();
    // Without a settings object the question is shown, since nothing says it was switched off.
    if (settings && !settings->GetShowConnectPromptDialog())
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

void ConnectPromptDialog::OnOkClick(wxCommandEvent &event)
{
    // The tick counts only together with OK; a ticked box followed by Cancel stores nothing.
    if (m_neverAskAgain && m_neverAskAgain->GetValue()) {
        if (GlobalSettings *settings = Settings())
            settings->SetShowConnectPromptDialog(false);
    }
    // wxDialog's own OK handling, which ends the modal loop with wxID_OK, runs only if the event
    // is skipped.
    event.Skip();
}
