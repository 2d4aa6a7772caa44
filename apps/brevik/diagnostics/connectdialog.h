#pragma once
// The dialog shown before every connection: the selected vehicle's diagnostic system, the choice
// to connect to the auxiliary input devices only, and the ways to change what is connected to.
// Ends with 5100 (Connect), 10030 (Adjust Settings), 10002 (Change Vehicle) or 5101 (Cancel).
#include <wx/dialog.h>

class wxCheckBox;

class ConnectDialog : public wxDialog
{
public:
    static constexpr int kConnectId = 5100;
    static constexpr int kCancelId = 5101;
    static constexpr int kAdjustSettingsId = 10030;
    static constexpr int kChangeVehicleId = 10002;
    static constexpr int kAuxInputsOnlyId = 10031;

    ConnectDialog(wxWindow *parent, wxWindowID id, const wxString &title);
    ~ConnectDialog() override = default;

    bool GetAuxInputsOnly() const;
    void SetAuxInputsOnly(bool auxInputsOnly);

private:
    void OnButton(wxCommandEvent &event);

    wxCheckBox *m_auxInputsOnly = nullptr;
};
