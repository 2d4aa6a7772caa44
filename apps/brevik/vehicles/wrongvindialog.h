#pragma once
// Asks what to do when the vehicle just connected reports a VIN other than the one stored for the
// vehicle selected in the vehicle manager: pick another vehicle, select the stored vehicle that
// carries this VIN (offered only when one does), store the VIN for the selected vehicle, or go on.
#include <wx/dialog.h>

class wxBoxSizer;
class wxRadioButton;
class wxStaticText;

class WrongVinDialog : public wxDialog
{
public:
    // The actions, in the order of the choices.
    enum Choice : int
    {
        kChooseOtherVehicle = 0,
        kSelectMatchingVehicle = 1,
        kStoreVin = 2,
        kIgnore = 3,
    };

    WrongVinDialog() = default;
    WrongVinDialog(bool otherVehicleMatches, wxWindow *parent, wxWindowID id, const wxString &title,
                   const wxPoint &position, const wxSize &size, long style);

    // The chosen action; valid after ShowModal returned OK.
    int GetChoice() const { return m_choice; }
    bool GetOtherVehicleMatches() const { return m_otherVehicleMatches; }
    // The choice buttons in action order (for the tests and the screenshots).
    wxRadioButton *GetChoiceButton(int choice) const;
    // Shows both VINs under the first sentence: the connected vehicle's and the one stored for
    // the selected vehicle (empty: none stored); the dialog grows to them.
    void SetVins(const wxString &connectedVin, const wxString &storedVin);
    wxStaticText *GetConnectedVinText() const { return m_connectedVin; }
    wxStaticText *GetStoredVinText() const { return m_storedVin; }
    wxStaticText *GetMismatchText() const { return m_mismatch; }

private:
    void CreateControls();
    void OnOk(wxCommandEvent &event);

    wxRadioButton *m_choices[4] = {};
    wxStaticText *m_matchNotice = nullptr;
    wxStaticText *m_mismatch = nullptr;
    wxStaticText *m_connectedVin = nullptr;
    wxStaticText *m_storedVin = nullptr;
    wxBoxSizer *m_column = nullptr;
    wxBoxSizer *m_noticeSizer = nullptr;
    wxBoxSizer *m_choiceSizer = nullptr;
    int m_choice = kChooseOtherVehicle;
    bool m_otherVehicleMatches = false;

    wxDECLARE_DYNAMIC_CLASS(WrongVinDialog);
    wxDECLARE_EVENT_TABLE();
};
