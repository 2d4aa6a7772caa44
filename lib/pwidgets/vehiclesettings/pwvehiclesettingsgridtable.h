#pragma once
// The string table under the vehicle settings grid: every text the grid stores passes through it,
// and each one the user changes is handed to the panel, which writes the row to the fleet
// database. While the panel fills the grid the table is suspended and hands on nothing.
#include <wx/grid.h>

class PWVehicleSettingsPanel;

class PWVehicleSettingsGridTable : public wxGridStringTable
{
public:
    explicit PWVehicleSettingsGridTable(PWVehicleSettingsPanel *panel) : m_panel(panel) {}

    // Stores the text as the base table does; then, unless suspended, has the panel store the
    // row. A row the panel could not store shows its earlier text again.
    void SetValue(int row, int column, const wxString &value) override;

    void SetSuspended(bool suspended) { m_suspended = suspended; }
    bool IsSuspended() const { return m_suspended; }

private:
    PWVehicleSettingsPanel *m_panel;
    bool m_suspended = false;
};
