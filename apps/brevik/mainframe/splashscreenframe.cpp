#include "brevik/mainframe/splashscreenframe.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "brevik/app/privatelabel.h"
#include "images/imagearchive.h"

namespace {

constexpr int kStaticId = 5105;

} // namespace

wxIMPLEMENT_CLASS(SplashScreenFrame, wxFrame);

wxBEGIN_EVENT_TABLE(SplashScreenFrame, wxFrame)
wxEND_EVENT_TABLE()

SplashScreenFrame::SplashScreenFrame(wxWindow *parent, wxWindowID id, const wxString &title,
                                     const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, title, position, size, style, wxS("frame"));
    SetBackgroundColour(wxColour(255, 255, 255));
    BuildControls();

    m_title->SetLabel(wxString::Format(_("%s %s"), GetEditionTitle(), GetVersionString()));
    m_copyright->SetLabel(GetCopyrightText());
    m_webAddress->SetLabel(GetCompanyWebAddress());
    const wxImage logo = GetLogoImage();
    if (logo.IsOk()) {
        m_logo->SetBitmap(wxBitmap(logo));
        m_logo->SetMinSize(wxSize(logo.GetWidth(), logo.GetHeight()));
    }
    Layout();
    Fit();
    Centre(wxBOTH);
    SetCursor(*wxHOURGLASS_CURSOR);
}

void SplashScreenFrame::BuildControls()
{
    auto *outer = new wxBoxSizer(wxVERTICAL);
    SetSizer(outer);
    auto *inner = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 0, wxEXPAND | wxALL, 5);

    m_logo = new wxStaticBitmap(this, kStaticId,
                                LoadBitmapFromImageArchive(u"images/lyx_logo.png", wxBITMAP_TYPE_PNG),
                                wxDefaultPosition, wxSize(412, 65), wxBORDER_NONE,
                                wxS("staticBitmap"));
    m_logo->SetForegroundColour(*wxWHITE);
    m_logo->SetBackgroundColour(*wxWHITE);
    inner->Add(m_logo, 0, wxEXPAND | wxALL, 5);

    m_title = new wxStaticText(this, kStaticId, _("TORVANE v1.0.0.0"), wxDefaultPosition,
                               wxDefaultSize, 0, wxS("staticText"));
    const wxFont normal = *wxNORMAL_FONT;
    m_title->SetFont(wxFont(12, normal.GetFamily(), normal.GetStyle(), wxFONTWEIGHT_BOLD,
                            normal.GetUnderlined(), normal.GetFaceName()));
    inner->Add(m_title, 0, wxTOP | wxBOTTOM | wxLEFT, 5);

    m_copyright = new wxStaticText(this, kStaticId, wxS("Copyright"));
    inner->Add(m_copyright, 0, wxTOP | wxBOTTOM, 5);

    m_webAddress = new wxStaticText(this, kStaticId, wxS("www"));
    m_webAddress->SetForegroundColour(wxColour(0, 0, 255));
    inner->Add(m_webAddress, 0, wxTOP | wxBOTTOM, 5);

    inner->Add(5, 5, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    outer->SetSizeHints(this);
    Centre(wxBOTH);
}
