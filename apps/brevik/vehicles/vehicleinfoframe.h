#pragma once
// The "Vehicle Info" page: the selected vehicle's description as the fleet database stores it
// (VIN, year, make, model, type, registration, engine, transmission, curb weight in pounds and
// kilograms, notes). Edits stay on the page until Save Changes writes them all; Clear Changes and
// every refresh throw them away. The page also puts a one-line description of the vehicle and its
// owner into the main window's status bar, and prints the stored description.
#include <cstdint>

#include "brevik/pages/torvanechildframe.h"
#include "brevik/pages/torvanestatusbar.h"

class wxFlexGridSizer;
class wxSpinCtrl;
class wxSpinEvent;
class wxTextCtrl;
class wxUpdateUIEvent;

class VehicleInfoFrame : public TorvaneChildFrame
{
public:
    enum : wxWindowID {
        kPanelId = 15001,
        kVinId = 15002,
        kNotesId = 15003,
        kSaveChangesId = 15004,
        kClearChangesId = 15005,
        kYearId = 15006,
        kMakeId = 15007,
        kModelId = 15008,
        kRegistrationId = 15009,
        kEngineId = 15010,
        kTransmissionId = 15011,
        kTypeId = 15012,
        kPoundsId = 15013,
        kKilogramsId = 15014,
        kWarningId = 15015,
    };
    // The status-bar field the vehicle's description goes to: not the connection text's.
    static constexpr int kDescriptionField = TorvaneStatusBar::kDescriptionField;

    VehicleInfoFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &title,
                     const wxPoint &position = wxDefaultPosition,
                     const wxSize &size = wxSize(400, 500), long style = wxDEFAULT_FRAME_STYLE);

    // Fills every field from the selected vehicle's stored values, throwing away unsaved edits,
    // and renews the status-bar description. The main window also calls it when the VIN of a
    // newly connected vehicle has arrived.
    void RefreshVehicleInfo();

    void OnVehicleInfoDetected() override { RefreshVehicleInfo(); }
    void OnConfigurationChanged() override { RefreshVehicleInfo(); }
    void OnVehicleChanged() override { RefreshVehicleInfo(); }
    bool CanPrint() override { return true; }
    wxHtmlPrintout *GetPrintHtml() override;
    // The report's HTML: what the database stores for the selected vehicle, not unsaved edits.
    wxString BuildPrintBody() const;

    // "%s - %s %s %s %s" of owner, year, make, model and type, or empty when all five are.
    static wxString BuildDescription(const wxString &owner, const wxString &year,
                                     const wxString &make, const wxString &model,
                                     const wxString &type);

    bool IsChanged() const { return m_changed; }
    wxTextCtrl *GetField(wxWindowID id) const;
    wxSpinCtrl *GetPoundsControl() const { return m_pounds; }
    wxSpinCtrl *GetKilogramsControl() const { return m_kilograms; }

private:
    void CreateControls();
    void AddTextRow(wxWindow *panel, wxFlexGridSizer *grid, const wxString &label,
                    wxWindowID id);
    void ShowDescription(const wxString &text);
    // Stops at the first write the database refuses and gives its code (0 when all stored).
    uint32_t WriteFields();

    void OnSaveChanges(wxCommandEvent &event);
    void OnClearChanges(wxCommandEvent &event);
    void OnUpdateWhileChanged(wxUpdateUIEvent &event);
    void OnUpdateWarning(wxUpdateUIEvent &event);
    void OnFieldChanged(wxCommandEvent &event);
    void OnPoundsChanged(wxCommandEvent &event);
    void OnKilogramsChanged(wxCommandEvent &event);
    void OnPoundsSpin(wxSpinEvent &event);
    void OnKilogramsSpin(wxSpinEvent &event);
    void ConvertPounds();
    void ConvertKilograms();

    wxTextCtrl *m_vin = nullptr;
    wxTextCtrl *m_year = nullptr;
    wxTextCtrl *m_make = nullptr;
    wxTextCtrl *m_model = nullptr;
    wxTextCtrl *m_type = nullptr;
    wxTextCtrl *m_registration = nullptr;
    wxTextCtrl *m_engine = nullptr;
    wxTextCtrl *m_transmission = nullptr;
    wxTextCtrl *m_notes = nullptr;
    wxSpinCtrl *m_pounds = nullptr;
    wxSpinCtrl *m_kilograms = nullptr;
    // While one weight field is set from the other, so that the other's change events do not
    // convert back.
    bool m_converting = false;
    bool m_changed = false;

    wxDECLARE_ABSTRACT_CLASS(VehicleInfoFrame);
    wxDECLARE_EVENT_TABLE();
};
