/*
 * Shows a map as three stacked children: a line naming the axes, the grid, and a painted colour
 * scale. Create makes them once with placeholder lines; Rebuild then lays the grid out afresh from
 * the map's info. UpdateCell and UpdateAllCells work on the lines that are already there and renew
 * only texts and colours that differ. Between rebuilds a column can only widen; Rebuild sets the
 * widths anew through SizeLines before it fills the cells.
 */
#include "brevik/dashboards/dashmapwindow.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "brevik/dashboards/dashboardmap.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashgridsupport.h"
#include "brevik/pages/contentfit.h"
#include "brevik/dashboards/dashmapgrid.h"
#include "pwidgets/grid/pwfitcellrenderer.h"

wxIMPLEMENT_DYNAMIC_CLASS(DashMapWindow, wxPanel);

wxBEGIN_EVENT_TABLE(DashMapWindow, wxPanel)
wxEND_EVENT_TABLE()

namespace {

// Values other than 0 and 1 align right here, while VerticalAlignment sends its unknown values to
// the centre.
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

// One axis or the cells: the parameter's short name with its units and the labels' scale.
wxString DescribeParameter(const DashboardParameter &parameter, int32_t multiplier)
{
    if (parameter.uniqueId.empty())
        return wxS("-");
    wxString units = GetDashboardParameterUnits(parameter);
    // A multiplier of 1000 with the units "rpm" gives "x1000 rpm"; without units the trailing
    // blank is trimmed and "x1000" is left.
    if (multiplier > 1)
        units = wxString::Format(wxS("x%d %s"), multiplier, units).Trim();
    const wxString title = GetDashboardParameterTitle(parameter);
    return units.empty() ? title : wxString::Format(wxS("%s (%s)"), title, units);
}

// Key values in C form ('.' in every language), as short as they can be.
wxString KeyNumber(double value)
{
    return wxString::FromCDouble(value);
}

} // namespace

wxString DashMapWindow::DescribeAxes(const DashboardMap &map)
{
    const DashboardMapInfo &info = map.GetInfo();
    // The 1 passed for the cells keeps DescribeParameter from adding a scale to their units.
    return wxString::Format(_("Rows: %s   Columns: %s   Cells: %s"),
                            DescribeParameter(info.row_pid, info.row_multiplier),
                            DescribeParameter(info.column_pid, info.column_multiplier),
                            DescribeParameter(info.cell_value_pid, 1));
}

void DashMapWindow::PaintColourKey()
{
    // The paint DC is made even when there is no map, because each paint event needs one to mark
    // the area as painted. This class also relies on the wxBG_STYLE_PAINT set in Create.
    wxAutoBufferedPaintDC dc(m_key);
    const wxSize size = m_key->GetClientSize();
    const DashboardMapInfo *info = m_map ? &m_map->GetInfo() : nullptr;
    dc.SetBackground(wxBrush(info ? info->background_color : *wxWHITE));
    dc.Clear();
    if (!info)
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(info->grid_text_color);
    const wxString low = KeyNumber(info->minimum_value);
    const wxString middle = KeyNumber(info->median_value);
    const wxString high = KeyNumber(info->maximum_value);
    const int margin = 4;
    const int lowWidth = dc.GetTextExtent(low).x;
    const int highWidth = dc.GetTextExtent(high).x;
    const int textHeight = dc.GetCharHeight();
    // The scale between its end values: minimum to median colour, then median to maximum.
    const int left = margin + lowWidth + margin;
    // With a width of 300 and end texts 30 wide each, the bar runs from 38 to 262.
    const int right = size.x - margin - highWidth - margin;
    const int barTop = (size.y - textHeight) / 2;
    dc.DrawText(low, margin, barTop);
    dc.DrawText(high, right + margin, barTop);
    // Under 4 pixels there is no room for the bar, so just the two end values are shown.
    if (right - left < 4)
        return;
    const int half = (right - left) / 2;
    const wxRect first(left, barTop, half, textHeight);
    // The second half takes what is left, so an odd width leaves no gap: 225 pixels split into 112
    // and 113.
    const wxRect second(left + half, barTop, right - left - half, textHeight);
    dc.GradientFillLinear(first, info->minimum_value_color, info->median_value_color, wxEAST);
    dc.GradientFillLinear(second, info->median_value_color, info->maximum_color, wxEAST);
    // The median's value sits on the scale in the text colour with its own backing.
    const wxSize middleSize = dc.GetTextExtent(middle);
    // Centred on the seam of the two halves, which is the middle of the bar whatever the median's
    // distance from the ends. With the seam at 150 and a text 20 wide, the backing starts at 138
    // and is 24 wide. It has to be drawn after the gradients, or they would cover it.
    const wxRect label(left + half - middleSize.x / 2 - 2, barTop, middleSize.x + 4, textHeight);
    dc.SetBrush(wxBrush(info->background_color));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(label);
    dc.DrawText(middle, label.x + 2, barTop);
}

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
    // Placeholder lines: the first Rebuild deletes them and adds the map's own.
    m_grid->CreateGrid(5, 5, wxGrid::wxGridSelectCells);
    PwUseFittingCells(*m_grid);
    m_axes = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_ELLIPSIZE_END);
    sizer->Add(m_axes, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 0);
    m_key = new wxWindow(this, wxID_ANY, wxDefaultPosition,
                         wxSize(-1, GetCharHeight() + 6));
    m_key->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The key is a child of this panel and is destroyed with it, so the captured pointer stays
    // valid for the handler.
    m_key->Bind(wxEVT_PAINT, [this](wxPaintEvent &) { PaintColourKey(); });
    sizer->Add(m_key, 0, wxEXPAND, 0);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    Centre(wxBOTH);
    m_grid->EnableEditing(false);
    KeepScrollBarsWithinRoom(*m_grid, *m_grid);
    return true;
}

void DashMapWindow::Rebuild()
{
    if (!m_map || !m_grid)
        return;
    const DashboardMapInfo &info = m_map->GetInfo();
    // Holds back the grid's painting until the function returns, so the deleted and half-filled
    // states are not drawn.
    wxGridUpdateLocker batch(m_grid);
    // Has to be taken before the lines are deleted, since the current cell and the selection go
    // with them.
    const DashGridSelection remembered(*m_grid);
    m_grid->DisableDragRowSize();
    m_grid->DisableDragColSize();
    m_grid->DisableDragGridSize();
    m_grid->SetDefaultCellAlignment(HorizontalAlignment(info.horizontal_alignment),
                                    VerticalAlignment(info.vertical_alignment));
    m_grid->SetDefaultCellBackgroundColour(info.empty_cell_color);
    m_grid->SetDefaultCellTextColour(info.grid_text_color);
    m_grid->SetCellHighlightPenWidth(info.cursor_size);
    // Set along with the ordinary width, so the frame is equally thick on cells marked read-only.
    m_grid->SetCellHighlightROPenWidth(info.cursor_size);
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
    // Comes after the labels, which it measures, and before the cells: SetDefaultColSize resets
    // the existing columns and would undo what WidenForText has widened.
    SizeLines();
    for (int r = 0; r < info.row_count; ++r) {
        for (int c = 0; c < info.column_count; ++c) {
            m_grid->SetCellValue(r, c, m_map->GetCellText(r, c));
            m_grid->SetCellBackgroundColour(r, c, m_map->GetCellColour(r, c));
            WidenForText(c, m_grid->GetCellValue(r, c));
        }
    }
    // Waits until the new lines exist, because a remembered cell is restored only if it lies
    // inside the grid.
    remembered.Restore(*m_grid);
    ShowAxes();
    m_axes->SetForegroundColour(info.grid_text_color);
    SetBackgroundColour(info.background_color);
    m_grid->Refresh();
    // The key is drawn from the map's info at paint time, so new limits or colours show only after
    // a repaint.
    m_key->Refresh();
    Refresh();
}

void DashMapWindow::SizeLines()
{
    const DashboardMapInfo &info = m_map->GetInfo();
    // The stored sizes hold where the texts fit them; a row, a label or a column grows where the
    // fonts shown need more, so that no label or value is cut. The grid cannot place lines of no
    // size: a size of 0 draws them one pixel wide.
    const int lineHeight = DashGridLineHeight(*m_grid);
    wxArrayString rowLabels;
    for (int r = 0; r < m_grid->GetNumberRows(); ++r)
        rowLabels.push_back(m_grid->GetRowLabelValue(r));
    wxArrayString columnLabels;
    for (int c = 0; c < m_grid->GetNumberCols(); ++c)
        columnLabels.push_back(m_grid->GetColLabelValue(c));
    const wxFont labelFont = m_grid->GetLabelFont();
    // A stored size of 15 with a line height of 18 gives 18, while a stored 40 stays 40.
    const int rowSize = std::max({info.row_size, 1, lineHeight});
    const int columnSize =
        std::max({info.column_size, 1, DashGridTextWidth(*m_grid, labelFont, columnLabels)});
    // The limit is set before the size, here and for the columns: the grid lifts a smaller default
    // to the limit in force, so one left by an earlier rebuild with larger lines would otherwise
    // win. The true passed with the default size applies it to the lines already there.
    m_grid->SetRowMinimalAcceptableHeight(rowSize);
    m_grid->SetDefaultRowSize(rowSize, true);
    // The strip of column labels is as high as a stored row and the strip of row labels as wide as
    // a stored column, unless the texts need more. With a column size of 40 and 55 needed for the
    // row labels, their strip gets 55.
    m_grid->SetColLabelSize(std::max(info.row_size, lineHeight));
    m_grid->SetColMinimalAcceptableWidth(columnSize);
    m_grid->SetDefaultColSize(columnSize, true);
    m_grid->SetRowLabelSize(
        std::max(info.column_size, DashGridTextWidth(*m_grid, labelFont, rowLabels)));
}

void DashMapWindow::WidenForText(int column, const wxString &text)
{
    if (text.empty())
        return;
    // DashGridTextWidth takes a list of texts, so the single value is wrapped in an array of one.
    const int needed = DashGridTextWidth(*m_grid, m_grid->GetDefaultCellFont(), wxArrayString(1, &text));
    // A column of 50 grows to 62 for a text that needs 62; a later text that needs 45 leaves it at
    // 62.
    if (m_grid->GetColSize(column) < needed)
        m_grid->SetColSize(column, needed);
}

void DashMapWindow::ShowAxes()
{
    if (!m_map || !m_axes)
        return;
    const wxString axes = DescribeAxes(*m_map);
    // An unchanged text is not set again, which spares the repaint.
    if (m_axes->GetLabel() == axes)
        return;
    m_axes->SetLabel(axes);
    // The label ends in an ellipsis when the window is too narrow, so the tool tip carries the
    // whole text.
    m_axes->SetToolTip(axes);
}

bool DashMapWindow::HasCell(int row, int column) const
{
    // The limits are the grid's lines, not the counts in the map's info: after the map has grown,
    // a cell in a new line is refused until Rebuild has added that line.
    return m_map && m_grid && row >= 0 && column >= 0 && row < m_grid->GetNumberRows() &&
           column < m_grid->GetNumberCols();
}

void DashMapWindow::UpdateCell(int row, int column)
{
    if (!HasCell(row, column))
        return;
    ShowCell(row, column);
    // SetGridCursor sends a cell selection event, so it is called only when the current cell
    // really changes.
    if (m_grid->GetGridCursorRow() != row || m_grid->GetGridCursorCol() != column)
        m_grid->SetGridCursor(row, column);
}

void DashMapWindow::UpdateAllCells(int currentRow, int currentColumn)
{
    if (!m_map || !m_grid)
        return;
    {
        // The batch ends with this block, so painting is on again before the current cell moves.
        wxGridUpdateLocker batch(m_grid);
        for (int r = 0; r < m_grid->GetNumberRows(); ++r) {
            for (int c = 0; c < m_grid->GetNumberCols(); ++c)
                ShowCell(r, c);
        }
    }
    if (HasCell(currentRow, currentColumn))
        m_grid->SetGridCursor(currentRow, currentColumn);
}

// Relies on its callers for the checks: UpdateCell goes through HasCell, and UpdateAllCells checks
// both pointers and loops over the grid's own lines.
void DashMapWindow::ShowCell(int row, int column)
{
    // Only what changed is set: every setting repaints the cell.
    const wxString text = m_map->GetCellText(row, column);
    if (m_grid->GetCellValue(row, column) != text) {
        m_grid->SetCellValue(row, column, text);
        WidenForText(column, text);
    }
    const wxColour colour = m_map->GetCellColour(row, column);
    if (m_grid->GetCellBackgroundColour(row, column) != colour) {
        m_grid->SetCellBackgroundColour(row, column, colour);
        // Drops the attribute the grid may have cached for this cell, so that RefreshBlock draws
        // it with the new colour.
        m_grid->RefreshAttr(row, column);
        m_grid->RefreshBlock(row, column, row, column);
    }
}
