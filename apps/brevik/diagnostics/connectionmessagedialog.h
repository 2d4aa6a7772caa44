#pragma once
// Tells the user that the vehicle connection is open and what can be done now. The user can
// switch it off for good ("Don't show this message again", the setting
// ShowConnectionMessageDialog); switched off, showing it answers OK at once and shows nothing.
#include <wx/dialog.h>

class wxCheckBox;
class GlobalSettings;

class ConnectionMessageDialog : public wxDialog
{
public:
    ConnectionMessageDialog() = default;
    ConnectionMessageDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                            const wxPoint &position, const wxSize &size, long style);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);

    // OK at once, unseen, while the setting is off; otherwise the toolkit's modal loop.
    int ShowModal() override;

    // The settings the switch is read from and written to; the application's by default.
    void SetGlobalSettings(GlobalSettings *settings) { m_settings = settings; }
    wxCheckBox *GetDontShowAgainBox() const { return m_dontShowAgain; }

private:
    void CreateControls();
    GlobalSettings *Settings() const;
    void OnOkClick(wxCommandEvent &event);

    wxCheckBox *m_dontShowAgain = nullptr;
    GlobalSettings *m_settings = nullptr;

    wxDECLARE_DYNAMIC_CLASS(ConnectionMessageDialog);
    wxDECLARE_EVENT_TABLE();
};
