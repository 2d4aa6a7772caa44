#pragma once
// The panel of a vehicle's settings for the built-in calculations: a header with the vehicle's
// description, owner and VIN, a note, and a three-column grid "Setting | Value | Unit" of 20
// fixed settings followed by any further settings stored for the vehicle. Every edit goes to the
// fleet database at once (not owned; it must outlive the panel) and is announced to the owner
// through a callback on the next idle pass. A store the database refuses is reported and the row
// shows the stored text again. An owner with OK and Cancel holds the edits instead: they are
// stored when it asks, and rebuilding the grid throws them away. GUI thread only.
#include <cstdint>
#include <set>

#include <wx/panel.h>

class FleetDatabase;
class wxButton;
class wxGrid;
class wxSizeEvent;
class wxStaticText;
class PWVehicleSettingsGridTable;

// Called on the GUI thread; no arguments, no result.
using PWVehicleSettingsCallback = void (*)();
// Receives one console error line (it ends in "Error <code>.").
using PWVehicleSettingsErrorLogFunction = void (*)(const wxString &line);

class PWVehicleSettingsPanel : public wxPanel
{
public:
    static constexpr wxWindowID kGridId = 32501;
    static constexpr wxWindowID kEditButtonId = 32502;
    // Row 0 is the header; the fixed settings follow it.
    static constexpr int kFixedRowCount = 20;
    static constexpr int kColumnWidths[3] = {210, 290, 100};

    // Creation by class name: Create follows.
    PWVehicleSettingsPanel();
    PWVehicleSettingsPanel(wxWindow *parent, wxWindowID id,
                           const wxPoint &position = wxDefaultPosition,
                           const wxSize &size = wxDefaultSize,
                           long style = wxTAB_TRAVERSAL | wxBORDER_NONE);

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxBORDER_NONE);

    // The texts are shown as given; the owner formats them.
    void SetVehicleDescription(const wxString &text);
    void SetOwnerText(const wxString &text);
    void SetVinText(const wxString &text);
    // Stored only; nothing is read until BuildGrid.
    void SetFleetDatabase(FleetDatabase *database) { m_fleetDatabase = database; }
    void SetVehicleKey(int32_t key) { m_vehicleKey = key; }
    // Throws the grid's content away and builds it again for the vehicle set; without a database
    // or for a vehicle the database does not hold, the grid keeps what it shows.
    void BuildGrid();
    void SetEditVehicleCallback(PWVehicleSettingsCallback callback) { m_editVehicleCallback = callback; }
    void SetSettingsChangedCallback(PWVehicleSettingsCallback callback)
    {
        m_settingsChangedCallback = callback;
    }
    // Where a refused store is written besides its box (null: standard error).
    void SetErrorLogFunction(PWVehicleSettingsErrorLogFunction function) { m_errorLog = function; }

    // Stores the row of a changed cell (or, with edits held, marks it); false when the database
    // refused it (reported).
    bool OnCellChanged(int row, int column);

    // With edits held, a changed row waits for StoreHeldEdits; BuildGrid drops what waits.
    void SetHoldEdits(bool hold) { m_holdEdits = hold; }
    bool HasHeldEdits() const { return !m_heldRows.empty(); }
    // Takes in the text of a cell still being edited, then stores every waiting row in order;
    // false when the database refused one (reported; it and the rows after it keep waiting).
    bool StoreHeldEdits();

    wxGrid *GetGrid() const { return m_grid; }
    wxStaticText *GetTitleText() const { return m_titleText; }
    wxStaticText *GetOwnerTextControl() const { return m_ownerText; }
    wxStaticText *GetVinTextControl() const { return m_vinText; }
    PWVehicleSettingsGridTable *GetTable() const { return m_table; }
    int32_t GetVehicleKey() const { return m_vehicleKey; }
    bool IsModified() const { return m_modified; }

private:
    void Init();
    void CreateControls();
    void AddDefaultRows();
    void AddSettingRow(const wxString &name, const wxString &value, const wxArrayString &unitChoices);
    void AddChoiceSettingRow(const wxString &name, const wxString &value,
                             const wxArrayString &valueChoices, const wxArrayString &unitChoices);
    void SetSettingRow(const wxString &name, const wxString &value, const wxString &unit);
    void AddStoredSettings();
    void SetColumnWidths();
    void ReportStoreFailure(const wxString &name, uint32_t code);
    bool StoreRow(int row);

    void OnIdle(wxIdleEvent &event);
    void OnEditVehicle(wxCommandEvent &event);
    void OnGridSize(wxSizeEvent &event);

    wxStaticText *m_titleText = nullptr;
    wxStaticText *m_ownerText = nullptr;
    wxStaticText *m_vinText = nullptr;
    wxGrid *m_grid = nullptr;
    FleetDatabase *m_fleetDatabase = nullptr;
    int32_t m_vehicleKey = -1;
    bool m_modified = false;
    bool m_holdEdits = false;
    std::set<int> m_heldRows;
    PWVehicleSettingsCallback m_editVehicleCallback = nullptr;
    PWVehicleSettingsCallback m_settingsChangedCallback = nullptr;
    PWVehicleSettingsErrorLogFunction m_errorLog = nullptr;
    PWVehicleSettingsGridTable *m_table = nullptr; // owned by the grid

    wxDECLARE_DYNAMIC_CLASS(PWVehicleSettingsPanel);
    wxDECLARE_EVENT_TABLE();
};
