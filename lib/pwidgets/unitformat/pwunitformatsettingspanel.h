#pragma once
// The panel through which the user edits the current values of a UnitFormatSettings object: a
// line of explanatory text over a property grid with one heading per category and one drop-down
// per setting. A change is written into the model at once and announced through a callback. The
// model is not owned and must outlive the panel.
#include <wx/panel.h>

class UnitFormatSettings;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxStaticText;

// Called on the GUI thread after the model accepted a value.
using PWUnitFormatSettingsChangedCallback = void (*)();

class PWUnitFormatSettingsPanel : public wxPanel
{
public:
    static constexpr wxWindowID kPropertyGridId = 32401;
    static constexpr wxWindowID kDescriptionId = 5105;

    // Two-step construction: Create follows.
    PWUnitFormatSettingsPanel();
    PWUnitFormatSettingsPanel(wxWindow *parent, wxWindowID id,
                              const wxPoint &position = wxDefaultPosition,
                              const wxSize &size = wxDefaultSize,
                              long style = wxTAB_TRAVERSAL);

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                const wxString &name = wxPanelNameStr);

    // Shows the model (not owned; null shows nothing) and rebuilds the grid from it.
    void SetSettings(UnitFormatSettings *settings);
    void SetDescription(const wxString &text, int wrapWidth);
    void SetChangedCallback(PWUnitFormatSettingsChangedCallback callback);
    // Fills the grid anew from the model's current state.
    void BuildGrid();

    wxPropertyGrid *GetPropertyGrid() const { return m_propertyGrid; }
    wxStaticText *GetDescription() const { return m_description; }

private:
    void CreateControls();
    void AppendCategory(const wxString &category);
    // The heading's label as its property name, unless a property or setting has that name.
    wxString HeadingName(const wxString &label) const;
    void OnPropertyGridChanged(wxPropertyGridEvent &event);
    void OnButton(wxCommandEvent &event);

    wxStaticText *m_description = nullptr;
    wxPropertyGrid *m_propertyGrid = nullptr;
    UnitFormatSettings *m_settings = nullptr;
    PWUnitFormatSettingsChangedCallback m_changedCallback = nullptr;

    wxDECLARE_DYNAMIC_CLASS(PWUnitFormatSettingsPanel);
    wxDECLARE_EVENT_TABLE();
};
