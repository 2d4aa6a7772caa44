#include "brevik/diagnostics/connectionmessagedialog.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "brevik/app/globalsettings.h"
#include "brevik/app/torvaneapp.h"
#include "brevik/diagnostics/connectionpromptlayout.h"

wxIMPLEMENT_DYNAMIC_CLASS(ConnectionMessageDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ConnectionMessageDialog, wxDialog)
    EVT_BUTTON(wxID_OK, ConnectionMessageDialog::OnOkClick)
wxEND_EVENT_TABLE()
// clang-format on

ConnectionMessageDialog::ConnectionMessageDialog(wxWindow *parent, wxWindowID id,
                                                 const wxString &title, const wxPoint &position,
                                                 const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style);
}

bool ConnectionMessageDialog::Create(wxWindow *parent, wxWindowID id, const wxString &title,
                                     const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title, position, size, style);
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ConnectionMessageDialog::CreateControls()
{
    using namespace connectionprompt;
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 0, wxEXPAND | wxALL, kBorder);
    AddPicture(this, row, u"images/information2_48x48.png", 48);
    auto *texts = new wxBoxSizer(wxVERTICAL);
    row->Add(texts, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    texts->Add(new wxStaticText(this, wxID_STATIC, _("You have just connected to the vehicle!")), 0,
               wxLEFT | wxRIGHT, kBorder);
    texts->Add(kBorder, kBorder, 0, wxALL, kBorder);
    // One sentence over three lines.
    const wxString lines[] = {
        _("Now that you're connected, you may read trouble codes, begin a dyno pull or drag run, "
          "or"),
        _("click the record button to start data logging live vehicle sensors which can be viewed "
          "on"),
        _("the graphs, tables, maps, dashboards, and data view."),
    };
    for (const wxString &line : lines)
        texts->Add(new wxStaticText(this, wxID_STATIC, line), 0, wxLEFT | wxRIGHT, kBorder);
    m_dontShowAgain = new wxCheckBox(this, kCheckBoxId, _("Don't show this message again"));
    top->Add(m_dontShowAgain, 0, wxALL, kBorder);
    AddButtonRow(this, top, {wxID_OK});
    SetSizer(top);
}

GlobalSettings *ConnectionMessageDialog::Settings() const
{
    return m_settings ? m_settings : GetGlobalSettings();
}

int ConnectionMessageDialog::ShowModal()
{
    GlobalSettings *settings = Settings();
    if (settings && !settings->GetShowConnectionMessageDialog())
        return wxID_OK;
    return wxDialog::ShowModal();
}

void ConnectionMessageDialog::OnOkClick(wxCommandEvent &event)
{
    if (m_dontShowAgain && m_dontShowAgain->GetValue()) {
        if (GlobalSettings *settings = Settings())
            settings->SetShowConnectionMessageDialog(false);
    }
    event.Skip();
}
