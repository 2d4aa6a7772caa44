#include "pwidgets/vehiclesettings/pwvehiclesettingsgridtable.h"

#include "pwidgets/vehiclesettings/pwvehiclesettingspanel.h"

void PWVehicleSettingsGridTable::SetValue(int row, int column, const wxString &value)
{
    const wxString previous = GetValue(row, column);
    wxGridStringTable::SetValue(row, column, value);
    if (m_suspended || !m_panel)
        return;
    // The earlier text is what the database holds: every accepted edit is stored at once.
    if (!m_panel->OnCellChanged(row, column))
        wxGridStringTable::SetValue(row, column, previous);
}
