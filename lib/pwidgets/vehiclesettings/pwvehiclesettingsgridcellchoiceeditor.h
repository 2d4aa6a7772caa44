#pragma once
// The vehicle settings grid's choice editor: a combo box over the cell's choices that drops its
// list as soon as editing starts, so one click opens the choices.
#include <wx/grid.h>

class PWVehicleSettingsGridCellChoiceEditor : public wxGridCellChoiceEditor
{
public:
    explicit PWVehicleSettingsGridCellChoiceEditor(const wxArrayString &choices,
                                                   bool allowOthers = false)
        : wxGridCellChoiceEditor(choices, allowOthers)
    {
    }

    void Create(wxWindow *parent, wxWindowID id, wxEvtHandler *eventHandler) override;
    void BeginEdit(int row, int column, wxGrid *grid) override;
    wxGridCellEditor *Clone() const override;

    const wxArrayString &GetChoices() const { return m_choices; }
    bool AllowsOthers() const { return m_allowOthers; }
    wxComboBox *GetComboBox() const { return Combo(); }
};
