/*
 * Supplies the grid's combo box, opens its list when an edit begins and copies the editor with its
 * choices.
 */
#include "pwidgets/vehiclesettings/pwvehiclesettingsgridcellchoiceeditor.h"

#include <wx/combobox.h>

void PWVehicleSettingsGridCellChoiceEditor::Create(wxWindow *parent, wxWindowID id,
                                                   wxEvtHandler *eventHandler)
{
    long style = wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB | wxBORDER_NONE;
    if (!m_allowOthers)
        style |= wxCB_READONLY;
    m_control = new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               m_choices, style, wxDefaultValidator, "comboBox");
    // The call goes past wxGridCellChoiceEditor::Create, which would build a second combo box and
    // put it in m_control.
    wxGridCellEditor::Create(parent, id, eventHandler);
}

void PWVehicleSettingsGridCellChoiceEditor::BeginEdit(int row, int column, wxGrid *grid)
{
    wxGridCellChoiceEditor::BeginEdit(row, column, grid);
    // The list can open now because the base call has shown the combo box.
    Combo()->Popup();
}

wxGridCellEditor *PWVehicleSettingsGridCellChoiceEditor::Clone() const
{
    return new PWVehicleSettingsGridCellChoiceEditor(m_choices, m_allowOthers);
}
