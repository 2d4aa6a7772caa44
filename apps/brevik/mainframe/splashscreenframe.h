#pragma once
// The small borderless window shown while the program starts: the logo, the edition title with
// the version, the copyright line and the maker's web address, under the wait cursor. The
// application closes it (and so destroys it) once the main window is shown.
#include <wx/frame.h>

class wxStaticBitmap;
class wxStaticText;

class SplashScreenFrame : public wxFrame
{
public:
    SplashScreenFrame(wxWindow *parent, wxWindowID id, const wxString &title,
                      const wxPoint &position, const wxSize &size, long style);

    wxStaticText *GetTitleLine() const { return m_title; }
    wxStaticText *GetCopyrightLine() const { return m_copyright; }
    wxStaticText *GetWebAddressLine() const { return m_webAddress; }
    wxStaticBitmap *GetLogo() const { return m_logo; }

private:
    void BuildControls();

    wxStaticBitmap *m_logo = nullptr;
    wxStaticText *m_title = nullptr;
    wxStaticText *m_copyright = nullptr;
    wxStaticText *m_webAddress = nullptr;

    wxDECLARE_CLASS(SplashScreenFrame);
    wxDECLARE_EVENT_TABLE();
};
