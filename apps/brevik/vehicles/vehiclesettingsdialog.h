#pragma once
// The dialog in which the user describes one vehicle: year, make, model and type, picked from the
// lists the worker's reference databases give for the choice so far or typed in freely, the
// owner's name and the optional VIN. Every change of one of the four texts asks the worker once
// for the matching lists and once for the matching reference vehicle's key, which also tells
// whether enhanced diagnostics are available (said only once all four are filled in). The dialog stores nothing; its caller presets the
// values, shows it modally and reads them back after OK. GUI thread only.
#include <cstdint>

#include <wx/dialog.h>

#include "brevik/app/replytoregistry.h"

class PArrayString;
class wxComboBox;
class wxHyperlinkEvent;
class wxStaticText;
class wxTextCtrl;

class VehicleSettingsDialog : public wxDialog
{
public:
    // The four described texts, in the order of their boxes.
    enum Field : int
    {
        kYear = 0,
        kMake = 1,
        kModel = 2,
        kType = 3,
        kFieldCount = 4,
    };

    VehicleSettingsDialog();
    VehicleSettingsDialog(wxWindow *parent, wxWindowID id, const wxString &title,
                          const wxPoint &position, const wxSize &size, long style);

    bool Create(wxWindow *parent, wxWindowID id, const wxString &title, const wxPoint &position,
                const wxSize &size, long style);

    // The values. The four texts are the ones last asked about (or taken by OK), not every
    // keystroke.
    const wxString &GetText(Field field) const { return m_texts[field]; }
    void SetText(Field field, const wxString &text) { m_texts[field] = text; }
    const wxString &GetObdiiKey() const { return m_obdiiKey; }
    void SetObdiiKey(const wxString &key) { m_obdiiKey = key; }
    uint32_t GetDiagnosticType() const { return m_diagnosticType; }
    void SetDiagnosticType(uint32_t type) { m_diagnosticType = type; }
    const wxString &GetOwnerName() const { return m_ownerName; }
    void SetOwnerName(const wxString &name) { m_ownerName = name; }
    const wxString &GetVin() const { return m_vin; }
    void SetVin(const wxString &vin) { m_vin = vin; }

    // The controls (for the tests and the screenshots).
    wxComboBox *GetBox(Field field) const { return m_boxes[field]; }
    wxStaticText *GetStatusLabel() const { return m_status; }
    wxTextCtrl *GetOwnerField() const { return m_owner; }
    wxTextCtrl *GetVinField() const { return m_vinField; }

    void RequestYearMakeModelList();
    void RequestVehicleObdiiKey();
    // Replaces the box's entries with the list and "Other..." last, keeping its text, insertion
    // point and selection, without a text-changed event.
    void FillComboBox(const PArrayString &list, wxComboBox *box);

private:
    void CreateControls();
    void OnInitDialog(wxInitDialogEvent &event);
    void OnYearText(wxCommandEvent &event);
    void OnMakeText(wxCommandEvent &event);
    void OnModelText(wxCommandEvent &event);
    void OnTypeText(wxCommandEvent &event);
    void OnBoxText(Field field);
    void OnYearMakeModelList(wxEvent &event);
    void OnVehicleObdiiKey(wxEvent &event);
    // Whether all four texts last asked about are filled in: only then does the status say
    // whether enhanced diagnostics are available.
    bool DescribesAVehicle() const;
    void OnOkClick(wxCommandEvent &event);
    void OnCancelClick(wxCommandEvent &event);
    void OnCantFindVehicleClick(wxHyperlinkEvent &event);
    // Copies the boxes' texts into the four remembered values.
    void RememberBoxTexts();
    // Sets a box's text without notification.
    void ChangeBoxText(wxComboBox *box, const wxString &text);

    wxComboBox *m_boxes[kFieldCount] = {};
    wxStaticText *m_status = nullptr;
    wxTextCtrl *m_owner = nullptr;
    wxTextCtrl *m_vinField = nullptr;

    wxString m_texts[kFieldCount];
    wxString m_obdiiKey;
    uint32_t m_diagnosticType = 0;
    wxString m_ownerName;
    wxString m_vin;
    // Above zero while the dialog changes its own boxes: the toolkit may still raise text events
    // for some of those changes, and they are not the user's.
    int m_ownChanges = 0;

    // The worker's answers reach the dialog only while it lives.
    ReplyToRegistration m_replyToRegistration{this};

    wxDECLARE_DYNAMIC_CLASS(VehicleSettingsDialog);
    wxDECLARE_EVENT_TABLE();
};
