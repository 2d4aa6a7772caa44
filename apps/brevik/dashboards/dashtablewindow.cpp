/*
 * Shows a dashboard table as a grid and keeps its cells in step with the current log file. Create
 * builds the grid once; Rebuild then empties it and makes the columns from the table's column
 * records and one row per listed parameter, while UpdateValues rewrites cells in the rows already
 * there. Both fill a row through FillRow, which takes its texts from ReadRow and finds each cell's
 * column by type through the table's FindGridColumn. Grid row i stands for list entry i, so a
 * change to the list or the columns needs a Rebuild.
 */
#include "brevik/dashboards/dashtablewindow.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "brevik/app/obd2thread.h"
#include "brevik/app/stalevaluestyle.h"
#include "brevik/dashboards/dashboardparameters.h"
#include "brevik/dashboards/dashgridsupport.h"
#include "brevik/pages/contentfit.h"
#include "brevik/dashboards/dashtable.h"
#include "brevik/dashboards/dashtablegrid.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/documents/vehiclepidselection.h"
#include "pwidgets/grid/pwfitcellrenderer.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"

wxIMPLEMENT_DYNAMIC_CLASS(DashTableWindow, wxPanel);

wxBEGIN_EVENT_TABLE(DashTableWindow, wxPanel)
wxEND_EVENT_TABLE()

namespace {

// Room beside a column heading's text for the label's border and inset.
constexpr int kHeadingMargin = 10;

// The values equal the numbers kept in TableColumnInfo::column_type and run without gaps, since
// CreateColumns loops from kPid to kMax; a new order would give stored columns other contents.
enum ColumnType
{
    kPid,
    kName,
    kValue,
    kUnits,
    kMin,
    kAvg,
    kMax
};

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

// The values of a row's parameter, in the unit system the table's entry is shown in.
struct RowTexts
{
    bool hasInfo = false;
    bool english = false;
    ObdiiPidInfoRecord info{};
    wxString value;
    wxString minimum = wxS("-");
    wxString average = wxS("-");
    wxString maximum = wxS("-");
};

using LogReader = bool (*)(const PString &, ObdiiPidValue &);

// When the reader has no value the text is left alone, so the caller's default stays: "-" for the
// minimum, average and maximum, an empty cell for the current value.
void ReadFormatted(LogReader read, const PString &id, bool english,
                   const ObdiiPidInfoRecord *info, wxString &text)
{
    ObdiiPidValue value;
    if (read(id, value))
        text = FormatNumber(value, english, info).ToWxString();
}

// Without a configuration or a record for the id, hasInfo stays false and the numbers are
// formatted with a null record. The pointer to the record aims into the local result, so it must
// not be kept beyond this call.
RowTexts ReadRow(const DashboardParameter &parameter)
{
    RowTexts texts;
    const PString id(parameter.uniqueId);
    VehiclePidSelection *selection = GetPidConfiguration();
    texts.hasInfo = selection && selection->GetPidInfoByUniqueId(id, texts.info);
    texts.english = GetDashboardParameterUnitSystem(parameter) != 0;
    const bool english = texts.english;
    const ObdiiPidInfoRecord *info = texts.hasInfo ? &texts.info : nullptr;
    ReadFormatted(&CurrentLogFile::GetCurrentFramePidValue, id, english, info, texts.value);
    ReadFormatted(&CurrentLogFile::GetPidMinimum, id, english, info, texts.minimum);
    ReadFormatted(&CurrentLogFile::GetPidAverage, id, english, info, texts.average);
    ReadFormatted(&CurrentLogFile::GetPidMaximum, id, english, info, texts.maximum);
    return texts;
}

// A stale value is greyed, still readable on the cell's background.
void ShowFreshness(wxGrid &grid, int row, int column, const DashboardParameter &parameter)
{
    if (column < 0)
        return;
    const wxColour normal = grid.GetDefaultCellTextColour();
    const wxColour colour = IsDashboardParameterStale(parameter)
                                ? StaleTextColour(normal, grid.GetDefaultCellBackgroundColour())
                                : normal;
    // The grid keeps the attribute it last looked up: a colour read from that copy would be the
    // old one.
    grid.RefreshAttr(row, column);
    // Leaving here when nothing changed also means that a cell which was never stale gets no
    // attribute of its own.
    if (grid.GetCellTextColour(row, column) == colour)
        return;
    grid.SetCellTextColour(row, column, colour);
    grid.RefreshAttr(row, column);
}

} // namespace

// The table is held by plain pointer and not owned, so it must outlive the calls to Rebuild and
// UpdateValues.
DashTableWindow::DashTableWindow(DashboardTable *table, wxWindow *parent, wxWindowID id,
                                 const wxPoint &position, const wxSize &size, long style)
    : m_table(table)
{
    Create(parent, id, position, size, style);
}

// Needs no table, only the parent. CreateGrid has to come before columns or rows can be added or
// removed, and its five by five cells last only until the first Rebuild. Fit and Centre change the
// size and position passed in.
bool DashTableWindow::Create(wxWindow *parent, wxWindowID id, const wxPoint &position,
                             const wxSize &size, long style)
{
    wxPanel::Create(parent, id, position, size, style, wxS("panel"));
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_grid = new DashTableGrid(this, kGridId, wxDefaultPosition, wxSize(200, 150),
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
    SetUpGrid();
    KeepScrollBarsWithinRoom(*m_grid, *m_grid);
    return true;
}

void DashTableWindow::SetUpGrid()
{
    m_grid->EnableEditing(false);
    const int height = DashGridLineHeight(*m_grid);
    // Passing true also resizes the rows that exist already; later rows take the new default.
    m_grid->SetDefaultRowSize(height, true);
    m_grid->SetColLabelSize(height);
    m_grid->SetRowLabelSize(0);
    m_grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
}

// Expects a grid without columns, as Rebuild leaves it, and checks neither the table nor the grid
// for null. Hidden records get no column, so a grid column's index is its place among the shown
// records, the same count FindGridColumn uses.
void DashTableWindow::CreateColumns()
{
    const int width = GetSize().GetWidth();
    for (const TableColumnInfo &record : m_table->GetColumns()) {
        if (!record.show_column)
            continue;
        m_grid->AppendCols(1, false);
        const int column = m_grid->GetNumberCols() - 1;
        auto *attr = new wxGridCellAttr;
        attr->SetAlignment(HorizontalAlignment(record.column_alignment), wxALIGN_CENTRE);
        // The grid takes over the attribute, so each column needs a new one and nothing is
        // released here.
        m_grid->SetColAttr(column, attr);
        // A percentage is taken of the whole panel's width and cut to whole pixels: 25 in a panel
        // 410 wide gives 102.5, so 102.
        const int pixels = record.column_width_type != 0
                               ? record.column_width
                               : static_cast<int>(record.column_width * 0.01 * width);
        m_grid->SetColSize(column, pixels);
    }
    wxClientDC dc(m_grid);
    dc.SetFont(m_grid->GetLabelFont());
    for (int type = kPid; type <= kMax; ++type) {
        const int column = m_table->FindGridColumn(type);
        if (column < 0)
            continue;
        const wxString title = DashboardTable::GetColumnTitle(type);
        m_grid->SetColLabelValue(column, title);
        // The stored width is a minimum: a heading is never cut.
        const int needed = dc.GetTextExtent(title).GetWidth() + kHeadingMargin;
        if (m_grid->GetColSize(column) < needed)
            m_grid->SetColSize(column, needed);
    }
    // What the headings took beyond the window's width comes out of the name and id columns,
    // whose texts end in an ellipsis, so that no number column is left cut at the window's edge.
    int excess = -width;
    for (int column = 0; column < m_grid->GetNumberCols(); ++column)
        excess += m_grid->GetColSize(column);
    // The name column gives way first, then the id column, neither below what its heading needs.
    // With 40 pixels too many, a name column of 150 whose heading needs 130 gives 20 and the id
    // column is asked for the other 20. What is still left over stays, and the grid scrolls
    // sideways.
    for (int type : {kName, kPid}) {
        const int column = m_table->FindGridColumn(type);
        if (excess <= 0 || column < 0)
            continue;
        const wxString title = DashboardTable::GetColumnTitle(type);
        const int least = dc.GetTextExtent(title).GetWidth() + kHeadingMargin;
        const int taken = std::min(excess, std::max(0, m_grid->GetColSize(column) - least));
        m_grid->SetColSize(column, m_grid->GetColSize(column) - taken);
        excess -= taken;
    }
}

// The row must exist both in the list and in the grid, as neither is checked here. Without a
// record for the parameter the name and units cells keep what they hold, which after a Rebuild is
// nothing.
void DashTableWindow::FillRow(int row, bool everyColumn)
{
    const DashboardParameter &parameter = m_table->GetPids()[row];
    const RowTexts texts = ReadRow(parameter);
    auto set = [this, row](int type, const wxString &text) {
        const int column = m_table->FindGridColumn(type);
        // An unchanged cell is not repainted.
        if (column >= 0 && m_grid->GetCellValue(row, column) != text)
            m_grid->SetCellValue(row, column, text);
    };
    if (everyColumn) {
        set(kPid, parameter.uniqueId);
        if (texts.hasInfo)
            set(kName, PString(texts.info.Name).ToWxString());
    }
    // The vehicle's unit system can change while the table is shown.
    if (texts.hasInfo)
        set(kUnits, PString(texts.english ? texts.info.EnglishUnits : texts.info.MetricUnits)
                        .ToWxString());
    set(kValue, texts.value);
    ShowFreshness(*m_grid, row, m_table->FindGridColumn(kValue), parameter);
    set(kMin, texts.minimum);
    set(kAvg, texts.average);
    set(kMax, texts.maximum);
}

void DashTableWindow::Rebuild()
{
    if (!m_table || !m_grid)
        return;
    {
        wxGridUpdateLocker batch(m_grid);
        // The selection has to be read before the cells go and put back only once the new rows and
        // columns exist.
        const DashGridSelection remembered(*m_grid);
        m_grid->ClearGrid();
        if (m_grid->GetNumberCols() > 0)
            m_grid->DeleteCols(0, m_grid->GetNumberCols(), false);
        if (m_grid->GetNumberRows() > 0)
            m_grid->DeleteRows(0, m_grid->GetNumberRows(), false);
        // Columns come before rows because FillRow writes into them at once.
        CreateColumns();
        const DashPidArray &pids = m_table->GetPids();
        for (size_t i = 0; i < pids.GetCount(); ++i) {
            m_grid->AppendRows(1, false);
            FillRow(static_cast<int>(i), true);
        }
        remembered.Restore(*m_grid);
    }
    // The block above ends first, so the grid is out of its batch when it is asked to repaint.
    m_grid->Refresh();
    Refresh();
}

// Leaves the id and name cells alone but does rewrite the units, which follow the unit system.
void DashTableWindow::UpdateValues()
{
    if (!m_table || !m_grid)
        return;
    // The list may have changed since the last Rebuild: with five grid rows and three entries only
    // three rows are filled, and added entries get no row here.
    const int rows = std::min<int>(m_grid->GetNumberRows(), m_table->GetPids().GetCount());
    for (int i = 0; i < rows; ++i)
        FillRow(i, false);
}
