#pragma once
// The on-screen face of a table item: a panel over the item's area filled by one read-only
// grid with a row per listed parameter and a column per shown column record. The value columns
// follow the current log file on every update; the other columns change only on a rebuild.
#include <wx/panel.h>

class DashboardTable;
class DashTableGrid;

class DashTableWindow : public wxPanel
{
public:
    static constexpr int kWindowId = 10305;
    static constexpr int kGridId = 10306;

    DashTableWindow() = default;
    DashTableWindow(DashboardTable *table, wxWindow *parent, wxWindowID id,
                    const wxPoint &position, const wxSize &size, long style);

    bool Create(wxWindow *parent, wxWindowID id, const wxPoint &position, const wxSize &size,
                long style);
    void SetUpGrid();
    // Rebuilds the whole grid from the table in one batch.
    void Rebuild();
    // Rewrites the Value, Min, Avg and Max cells only.
    void UpdateValues();
    void CreateColumns();

    DashTableGrid *GetGrid() const { return m_grid; }

private:
    void FillRow(int row, bool everyColumn);

    DashboardTable *m_table = nullptr;
    DashTableGrid *m_grid = nullptr;

    wxDECLARE_DYNAMIC_CLASS(DashTableWindow);
    wxDECLARE_EVENT_TABLE();
};
