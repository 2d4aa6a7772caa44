#pragma once
// The confirmation shown by every Connect command: it names the selected vehicle, lets the user
// pick the diagnostic system (stored at once as the vehicle's default) and choose to connect to
// the auxiliary input devices only. It opens nothing itself; its return code tells the caller
// what to do: 5100 (Connect), 10030 (Adjust Settings), 10002 (Change Vehicle) or 5101 (Cancel).
#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxStaticText;

class ConnectDialog : public wxDialog
{
public:
    static constexpr int kConnectId = 5100;
    static constexpr int kCancelId = 5101;
    static constexpr int kAdjustSettingsId = 10030;
    static constexpr int kChangeVehicleId = 10002;
    static constexpr int kDiagnosticSystemId = 10385;
    static constexpr int kAuxInputsOnlyId = 10400;

    ConnectDialog(wxWindow *parent, wxWindowID id, const wxString &caption,
                  const wxPoint &position = wxDefaultPosition, const wxSize &size = wxDefaultSize,
                  long style = wxCAPTION | wxSYSTEM_MENU);
    ~ConnectDialog() override = default;

    bool Create(wxWindow *parent, wxWindowID id, const wxString &caption, const wxPoint &position,
                const wxSize &size, long style);

    // Whether "C&onnect" was pressed with the aux-only box ticked; false until then.
    bool GetAuxInputsOnly() const { return m_auxInputsOnly; }

    wxChoice *GetDiagnosticSystemChoice() const { return m_systemChoice; }
    wxCheckBox *GetAuxInputsOnlyBox() const { return m_auxOnlyBox; }
    wxString GetVehicleLine() const;

    // "Year Make Model Type" of the selected vehicle; a part that cannot be read stays empty.
    static wxString BuildVehicleLine();

private:
    void CreateControls();
    void EndWith(int code);

    void OnDiagnosticSystemSelected(wxCommandEvent &event);
    void OnUpdateDiagnosticSystem(wxUpdateUIEvent &event);
    void OnConnectClick(wxCommandEvent &event);
    void OnChangeVehicleClick(wxCommandEvent &event);
    void OnAdjustSettingsClick(wxCommandEvent &event);
    void OnCancelClick(wxCommandEvent &event);

    wxChoice *m_systemChoice = nullptr;
    wxStaticText *m_vehicleLine = nullptr;
    wxCheckBox *m_auxOnlyBox = nullptr;
    wxWindow *m_connectButton = nullptr;
    bool m_auxInputsOnly = false;

    wxDECLARE_CLASS(ConnectDialog);
    wxDECLARE_EVENT_TABLE();
};
