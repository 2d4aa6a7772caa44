#include "brevik/mainframe/aboutdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "brevik/app/privatelabel.h"

wxIMPLEMENT_DYNAMIC_CLASS(AboutDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_BUTTON(wxID_OK, AboutDialog::OnOk)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// The face is left to the family: the desktop's own sans-serif.
wxFont SwissFont(int points, wxFontWeight weight)
{
    return wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight);
}

} // namespace

AboutDialog::AboutDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                         const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
}

bool AboutDialog::Create(wxWindow *parent, wxWindowID id, const wxString &caption,
                         const wxPoint &position, const wxSize &size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, position, size, style, wxS("AboutDialog")))
        return false;
    SetFont(SwissFont(8, wxFONTWEIGHT_NORMAL));
    CreateControls();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    Centre();
    FillProductIdentity();
    // Without a warning its band and its line take no room.
    const bool warned = !m_warning->GetLabel().empty();
    m_warning->Show(warned);
    m_warningLine->Show(warned);
    // The real texts and images are larger than the placeholders.
    Layout();
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    return true;
}

void AboutDialog::CreateControls()
{
    auto *top = new wxBoxSizer(wxVERTICAL);

    m_logo = new wxStaticBitmap(this, wxID_STATIC, wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                                wxSIMPLE_BORDER);
    m_logo->SetBackgroundColour(*wxWHITE);
    top->Add(m_logo, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto *identity = new wxBoxSizer(wxHORIZONTAL);
    m_icon = new wxStaticBitmap(this, wxID_STATIC, wxNullBitmap);
    identity->Add(m_icon, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto *texts = new wxBoxSizer(wxVERTICAL);
    m_title = new wxStaticText(this, wxID_STATIC, wxS("Title"));
    m_title->SetFont(SwissFont(8, wxFONTWEIGHT_BOLD));
    texts->Add(m_title, 0, wxLEFT | wxRIGHT, 5);
    m_copyright = new wxStaticText(this, wxID_STATIC, wxS("Copyright"));
    texts->Add(m_copyright, 0, wxLEFT | wxRIGHT, 5);
    m_webAddress = new wxStaticText(this, wxID_STATIC, wxS("Web address"));
    m_webAddress->SetForegroundColour(wxColour(0, 0, 255));
    texts->Add(m_webAddress, 0, wxLEFT | wxRIGHT, 5);
    identity->Add(texts, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(identity, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 5);

    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxALL, 5);
    m_warning = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL);
    m_warning->SetFont(SwissFont(7, wxFONTWEIGHT_NORMAL));
    top->Add(m_warning, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_warningLine = new wxStaticLine(this, wxID_STATIC);
    top->Add(m_warningLine, 0, wxEXPAND | wxALL, 5);

    auto *buttons = new wxStdDialogButtonSizer;
    auto *ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

void AboutDialog::FillProductIdentity()
{
    m_title->SetLabel(wxString::Format(wxS("%s %s"), GetEditionTitle(), GetVersionString()));
    m_copyright->SetLabel(GetCopyrightText());
    m_webAddress->SetLabel(GetCompanyWebAddress());

    const wxImage logo = GetLogoImage();
    if (logo.IsOk()) {
        m_logo->SetBitmap(wxBitmap(logo));
        m_logo->SetMinSize(wxSize(logo.GetWidth() + 4, logo.GetHeight() + 4));
    }
    const wxImage icon = GetProductImage();
    if (icon.IsOk()) {
        m_icon->SetBitmap(wxBitmap(icon));
        m_icon->SetMinSize(icon.GetSize());
    }
}

void AboutDialog::OnOk(wxCommandEvent &event)
{
    event.Skip();
}
