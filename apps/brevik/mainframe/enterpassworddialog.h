#pragma once
// The modal prompt for the password of a protected file: one masked text field with OK and
// Cancel. The entered text is read only after ShowModal returned OK and is never logged.
#include <wx/dialog.h>

class wxTextCtrl;

constexpr int kEnterPasswordDialogId = 10068;

class EnterPasswordDialog : public wxDialog
{
public:
    EnterPasswordDialog() = default;
    EnterPasswordDialog(wxWindow *parent, wxWindowID id = kEnterPasswordDialogId,
                        const wxString &title = wxGetTranslation("Enter Password"),
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxSize(400, 300),
                        long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);

    wxString GetPassword() const;
    void SetPassword(const wxString &password);

private:
    void CreateControls();

    wxTextCtrl *m_password = nullptr;

    wxDECLARE_DYNAMIC_CLASS(EnterPasswordDialog);
};
