#pragma once
// The modal prompt for the password of a protected file: one masked text field
// with OK and Cancel. It only collects the text; the caller compares it with
// what the file holds. The entered text is kept only until the caller reads it
// and is never logged.
#include <wx/dialog.h>

class wxTextCtrl;

constexpr int kEnterPasswordDialogId = 10068;
constexpr int kEnterPasswordTextId = 10069;
constexpr int kEnterPasswordLineId = 10070;

class EnterPasswordDialog : public wxDialog
{
public:
    static constexpr long kDefaultStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

    EnterPasswordDialog() = default;
    EnterPasswordDialog(wxWindow *parent, wxWindowID id = kEnterPasswordDialogId,
                        const wxString &caption = wxGetTranslation("Enter Password"),
                        const wxPoint &position = wxDefaultPosition,
                        const wxSize &size = wxSize(400, 300), long style = kDefaultStyle);
    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    // The text typed before OK; empty after Cancel, Escape or the close box, and
    // before either.
    wxString GetPassword() const { return m_enteredPassword; }
    // Fills the field and the entered password as if the user had typed it and
    // pressed OK.
    void SetPassword(const wxString &password);
    wxTextCtrl *GetPasswordControl() const { return m_passwordText; }

private:
    void CreateControls();
    void OnOk(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);

    // Owned by the dialog's window tree.
    wxTextCtrl *m_passwordText = nullptr;
    wxString m_enteredPassword;

    wxDECLARE_DYNAMIC_CLASS(EnterPasswordDialog);
    wxDECLARE_EVENT_TABLE();
};
