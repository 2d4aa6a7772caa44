#pragma once
// The offer to connect to the vehicle that start-up makes. The user can switch it off for good
// ("Never ask me this question again" with "&OK" stores `ShowConnectPromptDialog` false);
// switched off, its modal show answers Cancel (5101) at once without showing anything.
#include <wx/dialog.h>

class wxCheckBox;
class GlobalSettings;

class ConnectPromptDialog : public wxDialog
{
public:
    ConnectPromptDialog() = default;
    ConnectPromptDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                        const wxPoint &position, const wxSize &size, long style);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    int ShowModal() override;

    // The settings the switch is read from and written to; the application's by default.
    void SetGlobalSettings(GlobalSettings *settings) { m_settings = settings; }
    wxCheckBox *GetNeverAskAgainBox() const { return m_neverAskAgain; }

private:
    void CreateControls();
    GlobalSettings *Settings() const;
    void OnOkClick(wxCommandEvent &event);

    wxCheckBox *m_neverAskAgain = nullptr;
    GlobalSettings *m_settings = nullptr;

    wxDECLARE_DYNAMIC_CLASS(ConnectPromptDialog);
    wxDECLARE_EVENT_TABLE();
};
