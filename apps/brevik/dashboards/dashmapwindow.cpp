#include "brevik/dashboards/dashmapwindow.h"

#include <algorithm>

#include <wx/sizer.h>

#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashgridsupport.h"
#include "brevik/dashboards/dashmapgrid.h"
#include "pwidgets/grid/pwfitcellrenderer.h"

wxIMPLEMENT_DYNAMIC_CLASS(DashMapWindow, wxPanel);

wxBEGIN_EVENT_TABLE(DashMapWindow, wxPanel)
wxEND_EVENT_TABLE()

namespace {

int HorizontalAlignment(int32_t alignment)
{
    switch (alignment) {
    case 0:
        return wxALIGN_LEFT;
    case 1:
        return wxALIGN_CENTRE;
    default:
        return wxALIGN_RIGHT;
    }
}

int VerticalAlignment(int32_t alignment)
{
    switch (alignment) {
    case 0:
        return wxALIGN_TOP;
    case 2:
        return wxALIGN_BOTTOM;
    default:
        return wxALIGN_CENTRE;
    }
}

} // namespace

DashMapWindow::DashMapWindow(DashboardMap *map, wxWindow *parent, wxWindowID id,
                             const wxPoint &position, const wxSize &size, long style)
    : m_map(map)
{
    Create(parent, id, position, size, style);
}

bool DashMapWindow::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                           const wxSize &size, long style)
{
    wxPanel::Create(parent, id, position, size, style, wxS("panel"));
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_grid = new DashMapGrid(this, kGridId, wxDefaultPosition, wxSize(200, 150),
                             wxHSCROLL | wxVSCROLL | wxCLIP_CHILDREN);
    m_grid->SetDefaultColSize(50, false);
    m_grid->SetDefaultRowSize(25, false);
    m_grid->SetColLabelSize(25);
    m_grid->SetRowLabelSize(50);
    m_grid->CreateGrid(5, 5, wxGrid::wxGridSelectCells);
    PwUseFittingCells(*m_grid);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 0);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
    m_grid->EnableEditing(false);
    return true;
}

void DashMapWindow::Rebuild()
{
    if (!m_map || !m_grid)
        return;
    const DashboardMapInfo &info = m_map->GetInfo();
    wxGridUpdateLocker batch(m_grid);
    const DashGridSelection remembered(*m_grid);
    m_grid->DisableDragRowSize();
    m_grid->DisableDragColSize();
    m_grid->DisableDragGridSize();
    m_grid->SetDefaultCellAlignment(HorizontalAlignment(info.horizontal_alignment),
                                    VerticalAlignment(info.vertical_alignment));
    m_grid->SetDefaultCellBackgroundColour(info.empty_cell_color);
    m_grid->SetDefaultCellTextColour(info.grid_text_color);
    m_grid->SetCellHighlightPenWidth(info.cursor_size);
    m_grid->SetCellHighlightROPenWidth(info.cursor_size);
    // The grid cannot place lines of no size: a size of 0 draws them one pixel wide.
    const int rowSize = std::max(info.row_size, 1);
    const int columnSize = std::max(info.column_size, 1);
    m_grid->SetRowMinimalAcceptableHeight(rowSize);
    m_grid->SetDefaultRowSize(rowSize, true);
    m_grid->SetColLabelSize(info.row_size);
    m_grid->SetColMinimalAcceptableWidth(columnSize);
    m_grid->SetDefaultColSize(columnSize, true);
    m_grid->SetRowLabelSize(info.column_size);
    m_grid->ClearGrid();
    if (m_grid->GetNumberCols() > 0)
        m_grid->DeleteCols(0, m_grid->GetNumberCols(), false);
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows(), false);
    // Counts were clamped when they were read or typed; a negative one makes no lines.
    for (int d = 0; d < info.column_count; ++d) {
        m_grid->AppendCols(1, false);
        m_grid->SetColLabelValue(d, m_map->GetColumnLabel(d));
    }
    for (int d = 0; d < info.row_count; ++d) {
        m_grid->AppendRows(1, false);
        m_grid->SetRowLabelValue(d, m_map->GetRowLabel(d));
    }
    for (int r = 0; r < info.row_count; ++r) {
        for (int c = 0; c < info.column_count; ++c) {
            m_grid->SetCellValue(r, c, m_map->GetCellText(r, c));
            m_grid->SetCellBackgroundColour(r, c, m_map->GetCellColour(r, c));
        }
    }
    remembered.Restore(*m_grid);
    m_grid->Refresh();
    Refresh();
}

void DashMapWindow::UpdateCell(int row, int column)
{
    if (!m_map || !m_grid || row >= m_grid->GetNumberRows() || column >= m_grid->GetNumberCols())
        return;
    m_grid->SetCellValue(row, column, m_map->GetCellText(row, column));
    m_grid->SetCellBackgroundColour(row, column, m_map->GetCellColour(row, column));
    m_grid->SetGridCursor(row, column);
}
