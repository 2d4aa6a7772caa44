#pragma once
// The modal About box: the maker's logo, the product icon, the edition title
// with the version, the copyright line, the maker's web address and the warning
// row. Every product text and image comes from the product identity; the layout
// is built with placeholders first and filled in.
#include <wx/dialog.h>

class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;

class AboutDialog : public wxDialog
{
public:
    static constexpr long kDefaultStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;

    AboutDialog() = default;
    AboutDialog(wxWindow *parent, wxWindowID id = wxID_ANY,
                const wxString &caption = wxGetTranslation("About..."),
                const wxPoint &position = wxDefaultPosition, const wxSize &size = wxSize(400, 300),
                long style = kDefaultStyle);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    wxStaticBitmap *GetLogoControl() const { return m_logo; }
    wxStaticBitmap *GetIconControl() const { return m_icon; }
    wxStaticText *GetTitleControl() const { return m_title; }
    wxStaticText *GetCopyrightControl() const { return m_copyright; }
    wxStaticText *GetWebAddressControl() const { return m_webAddress; }
    wxStaticText *GetWarningControl() const { return m_warning; }

private:
    void CreateControls();
    void FillProductIdentity();
    void OnOk(wxCommandEvent &event);

    // Owned by the dialog's window tree.
    wxStaticBitmap *m_logo = nullptr;
    wxStaticBitmap *m_icon = nullptr;
    wxStaticText *m_title = nullptr;
    wxStaticText *m_copyright = nullptr;
    wxStaticText *m_webAddress = nullptr;
    wxStaticText *m_warning = nullptr;
    wxStaticLine *m_warningLine = nullptr;

    wxDECLARE_DYNAMIC_CLASS(AboutDialog);
    wxDECLARE_EVENT_TABLE();
};
