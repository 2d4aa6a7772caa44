/*
 * Shows the current frame's parameters as table rows sorted by id, with value, units and the log's
 * minimum, average and maximum. A refresh first compares the rows with the frame: the same
 * parameters are updated in place, anything else rebuilds the table and its id-to-row index.
 * Values that arrive between refreshes are only stored by row and written on the next refresh, so
 * the capture rate does not set the painting rate. Old values are drawn in another colour with
 * their age in the Units cell, while the plain units wait in m_agedUnits. With no rows an overlay
 * takes the table's place.
 */
#include "brevik/dataviews/dataviewframe.h"

#include <utility>

#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/html/htmprint.h>
#include <wx/intl.h>
#include <wx/sizer.h>


#include "brevik/app/obd2thread.h"
#include "brevik/app/stalevaluestyle.h"
#include "brevik/dataviews/dataviewoverlay.h"
#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/logpidinfo.h"
#include "brevik/pages/diagnosticspageservices.h"
#include "obdii/pids/obdiipidinforecord.h"
#include "obdii/pids/obdiipidvalue.h"
#include "pwidgets/grid/pwfitcellrenderer.h"

wxIMPLEMENT_CLASS(DataViewFrame, TorvaneChildFrame);

wxBEGIN_EVENT_TABLE(DataViewFrame, TorvaneChildFrame)
    EVT_SIZE(DataViewFrame::OnSize)
wxEND_EVENT_TABLE()

namespace {

constexpr int kInitialWidths[DataViewFrame::kColumnCount] = {120, 250, 75, 75, 75, 75, 75};
const char *const kLabels[DataViewFrame::kColumnCount] = {"PID", "Name", "Value", "Units",
                                                          "Min", "Avg", "Max"};
constexpr int kCreatedRows = 5;
constexpr int kDefaultColumnWidth = 50;
constexpr int kDefaultRowHeight = 25;
constexpr int kTextHeightExtra = 4;
const wxString kNoStatistic = wxS("-");

// Lower-cased so that the index ignores case, as the sorting in FindRowForPid does. Both storing
// and looking up in m_rowOfId must go through this key.
std::wstring RowKey(const wxString &id)
{
    return id.Lower().ToStdWstring();
}

// True for Value and for everything from Min on; Units lies between them and stays left-aligned.
bool IsRightAligned(int column)
{
    return column == DataViewFrame::kValueColumn || column >= DataViewFrame::kMinColumn;
}

// The parameter's description for display: the open configuration's, else the log's (metric),
// else none.
bool FindPidInfo(const PString &uniqueId, ObdiiPidInfoRecord &info)
{
    // Callers read UnitSystem and the text fields even when no description is found, so nothing
    // from an earlier use may remain in the record.
    info = ObdiiPidInfoRecord{};
    if (GetPidInfoByUniqueId(uniqueId, info))
        return true;
    return FindLoggedPidInfo(uniqueId, info);
}

using StatisticGetter = bool (*)(const PString &, ObdiiPidValue &);

// A parameter the log has no statistic for shows "-". The record may be null when no description
// is known.
wxString FormatStatistic(StatisticGetter getter, const PString &uniqueId, bool english,
                         const ObdiiPidInfoRecord *info)
{
    ObdiiPidValue statistic;
    if (!getter(uniqueId, statistic))
        return kNoStatistic;
    return FormatNumber(statistic, english, info).ToWxString();
}

// The row's Min, Avg and Max from the log's running statistics.
void ShowStatistics(wxGrid &grid, int row, const PString &uniqueId)
{
    ObdiiPidInfoRecord info;
    const bool known = FindPidInfo(uniqueId, info);
    const ObdiiPidInfoRecord *record = known ? &info : nullptr;
    const bool english = info.UnitSystem != 0;
    const std::pair<int, StatisticGetter> cells[] = {{DataViewFrame::kMinColumn, &CurrentLogFile::GetPidMinimum},
                                                     {DataViewFrame::kAvgColumn, &CurrentLogFile::GetPidAverage},
                                                     {DataViewFrame::kMaxColumn, &CurrentLogFile::GetPidMaximum}};
    // The same three steps serve each column; only the getter differs, passed as a plain function
    // pointer.
    for (const auto &[column, getter] : cells) {
        PwSetCellText(grid, row, column, FormatStatistic(getter, uniqueId, english, record));
    }
}

} // namespace

// UpdateOverlay comes last because it needs both controls; the table is still empty then, so the
// page opens with the overlay.
DataViewFrame::DataViewFrame(wxAuiMDIParentFrame *parent, wxWindowID id, const wxString &caption,
                             const wxPoint &position, const wxSize &size, long style)
{
    Create(parent, id, caption, position, size, style);
    CreateControls();
    UpdateOverlay();
}

void DataViewFrame::CreateControls()
{
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    m_grid = new wxGrid(this, kGridId, wxDefaultPosition, wxSize(200, 150),
                        wxHSCROLL | wxVSCROLL, wxS("grid"));
    m_grid->SetDefaultColSize(kDefaultColumnWidth);
    m_grid->SetDefaultRowSize(kDefaultRowHeight);
    m_grid->SetColLabelSize(kDefaultRowHeight);
    m_grid->SetRowLabelSize(0);
    m_grid->CreateGrid(kCreatedRows, kColumnCount, wxGrid::wxGridSelectRows);
    // Leaves the table without rows, the state in which UpdateOverlay shows the overlay.
    m_grid->DeleteRows(0, kCreatedRows);
    PwUseFittingCells(*m_grid);
    sizer->Add(m_grid, 1, wxEXPAND);

    m_overlay = new DataViewOverlay(this, kOverlayId, wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL | wxNO_BORDER);
    // Grid and overlay share the sizer with equal weight. UpdateOverlay keeps just one of them
    // visible, and that one gets the whole area.
    sizer->Add(m_overlay, 1, wxEXPAND);

    for (int column = 0; column < kColumnCount; ++column) {
        m_grid->SetColLabelValue(column, wxGetTranslation(wxString::FromUTF8(kLabels[column])));
        m_grid->SetColSize(column, kInitialWidths[column]);
    }
    m_grid->EnableEditing(false);
    m_grid->SetCellHighlightPenWidth(0);
    m_grid->SetCellHighlightROPenWidth(0);
    m_grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    for (int column = 0; column < kColumnCount; ++column) {
        if (!IsRightAligned(column))
            continue;
        // Set on the column, not on cells, so rows inserted later are aligned too. The grid takes
        // over the reference, hence a new attribute for each column.
        auto *attribute = new wxGridCellAttr;
        attribute->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        m_grid->SetColAttr(column, attribute);
    }
    // Row height follows the cell font: text 15 pixels high gives rows of 15 + 4 = 19. This
    // replaces the fixed default set above, and the true argument applies it to existing rows as
    // well.
    wxMemoryDC dc;
    dc.SetFont(m_grid->GetDefaultCellFont());
    const int height = dc.GetTextExtent(wxS("0000")).GetHeight() + kTextHeightExtra;
    m_grid->SetDefaultRowSize(height, true);
    m_grid->SetColLabelSize(height);
    m_grid->DisableDragRowSize();
    FitColumns();
}

void DataViewFrame::FitColumns() { m_grid->AutoSizeColumns(true); }

// Only notes the value; RefreshDisplay writes it to the table. A second value for the same row
// before that replaces the first. Values are taken only while monitoring or recording.
void DataViewFrame::OnLogFramePidCaptured(const ObdiiPidValue &value)
{
    const ObdiiCaptureMode mode = GetCaptureMode();
    if (mode != kObdiiCaptureMonitoring && mode != kObdiiCaptureRecording)
        return;
    // A page out of sight catches up from the current frame when it is shown.
    if (!IsPageShown())
        return;
    // A parameter without a row is dropped here; it gets one through RebuildRows once the current
    // frame holds it.
    const int row = RowOf(value.m_uniqueId);
    if (row < 0)
        return;
    m_capturedValues[row] = value;
    m_lastCapturedRow = row;
}

// A refresh is enough even when the rows stay the same, because the in-place update looks up
// names, units and unit systems again.
void DataViewFrame::OnParameterListChanged() { RefreshDisplay(0); }

// Expects the row's PID and Units cells to be filled already: ShowAge uses the first as its key
// and reads the second when the value turns stale.
void DataViewFrame::ShowFreshness(int row, const PString &uniqueId)
{
    int64_t ageMs = 0;
    const bool stale = IsCapturedValueStale(uniqueId, &ageMs);
    const wxColour normal = m_grid->GetDefaultCellTextColour();
    const wxColour colour =
        stale ? StaleTextColour(normal, m_grid->GetDefaultCellBackgroundColour()) : normal;
    // Done before the colour test below, which may return early: the age keeps growing while the
    // colour stays the same.
    ShowAge(row, m_grid->GetCellValue(row, kPidColumn), stale, ageMs);
    // The grid keeps the attribute it last looked up: a colour read or drawn from that copy
    // would be the old one.
    m_grid->RefreshAttr(row, kValueColumn);
    if (m_grid->GetCellTextColour(row, kValueColumn) == colour)
        return;
    m_grid->SetCellTextColour(row, kValueColumn, colour);
    m_grid->RefreshAttr(row, kValueColumn);
    m_grid->RefreshBlock(row, kValueColumn, row, kValueColumn);
}

// Puts the age behind the units and takes it away again when the value is fresh. The plain units
// are saved on the first stale pass and reused on later ones. With units "rpm" and ages "5 s" and
// then "6 s", the cell reads "rpm (5 s)", then "rpm (6 s)"; building on the cell's own text would
// give "rpm (5 s) (6 s)".
void DataViewFrame::ShowAge(int row, const wxString &id, bool stale, int64_t ageMs)
{
    const auto aged = m_agedUnits.find(id);
    if (!stale) {
        if (aged == m_agedUnits.end())
            return;
        // Restores the saved units and forgets them, so the next stale spell starts again from the
        // cell.
        m_grid->SetCellValue(row, kUnitsColumn, aged->second);
        m_agedUnits.erase(aged);
        return;
    }
    const wxString units =
        aged != m_agedUnits.end() ? aged->second : m_grid->GetCellValue(row, kUnitsColumn);
    m_agedUnits[id] = units;
    const wxString age = StaleAgeText(ageMs);
    const wxString text = units.empty() ? age : units + wxS(" (") + age + wxS(")");
    if (SetCellText(row, kUnitsColumn, text))
        WidenIfCut(row, kUnitsColumn);
}

void DataViewFrame::RefreshDisplay(int)
{
    if (!RowsMatchCurrentFrame()) {
        // The stored values are keyed by row number, and a rebuild gives the rows new numbers. The
        // new rows are read from the current frame instead.
        m_capturedValues.clear();
        RebuildRows();
        UpdateOverlay();
        return;
    }
    // The frame's values go in first and the captured ones over them; the other way round, a frame
    // lagging behind would overwrite the newer value.
    UpdateRowsInPlace();
    // The values captured since the last refresh, in case the frame does not hold them yet.
    std::unordered_map<int, ObdiiPidValue> captured;
    // The swap leaves the member empty, so each captured value is written once.
    captured.swap(m_capturedValues);
    for (const auto &entry : captured)
        UpdatePidValue(entry.second);
    // Only the newest value's cell is marked: a cursor stepping through every updated row would
    // repaint each row it leaves and enters once more.
    if (captured.count(m_lastCapturedRow) != 0)
        MarkValueCell(m_lastCapturedRow);
}

int DataViewFrame::RowOf(const PString &uniqueId) const
{
    const auto found = m_rowOfId.find(RowKey(uniqueId.ToWxString()));
    return found == m_rowOfId.end() ? -1 : found->second;
}

bool DataViewFrame::WantsStartPrompt() const
{
    return !m_grid || m_grid->GetNumberRows() == 0;
}

// Equal counts alone do not suffice: rows A, B, C against a frame with A, B, D agree in number,
// but D has no row, so the table is rebuilt. An empty frame never matches, which makes the refresh
// clear the table and bring up the overlay.
bool DataViewFrame::RowsMatchCurrentFrame() const
{
    const uint32_t count = CurrentLogFile::GetCurrentFramePidValueCount();
    if (count == 0 || count != static_cast<uint32_t>(m_grid->GetNumberRows()))
        return false;
    for (uint32_t index = 0; index < count; ++index) {
        ObdiiPidValue value;
        if (!CurrentLogFile::GetCurrentFramePidValueByIndex(index, value) ||
            RowOf(value.m_uniqueId) < 0)
            return false;
    }
    return true;
}

bool DataViewFrame::SetCellText(int row, int col, const wxString &text)
{
    // Each refresh changes a few cells of a row (the value, its average): only those repaint.
    return PwSetCellText(*m_grid, row, col, text);
}

void DataViewFrame::WidenIfCut(int row, int col)
{
    if (!m_widths.IsCut(*m_grid, row, col))
        return;
    // Passing false keeps the new width from becoming the column's minimum, so the user can still
    // narrow it.
    m_grid->AutoSizeColumn(col, false);
}

// Relies on RowsMatchCurrentFrame having just held: rows are neither added, removed nor moved
// here, so the index stays valid.
void DataViewFrame::UpdateRowsInPlace()
{
    const uint32_t count = CurrentLogFile::GetCurrentFramePidValueCount();
    for (uint32_t index = 0; index < count; ++index) {
        ObdiiPidValue value;
        if (!CurrentLogFile::GetCurrentFramePidValueByIndex(index, value))
            continue;
        const int row = RowOf(value.m_uniqueId);
        if (row < 0)
            continue;
        ObdiiPidInfoRecord info;
        const bool known = FindPidInfo(value.m_uniqueId, info);
        const ObdiiPidInfoRecord *record = known ? &info : nullptr;
        const bool english = info.UnitSystem != 0;
        // From here on the id is taken as the cell spells it. RowOf ignores case, but
        // ShowFreshness looks up m_agedUnits by the cell's text, and this method must use the same
        // key.
        const PString rowId(m_grid->GetCellValue(row, kPidColumn));
        if (SetCellText(row, kNameColumn, FieldText(info.Name, WXSIZEOF(info.Name))))
            WidenIfCut(row, kNameColumn);
        if (SetCellText(row, kValueColumn, FormatNumber(value, english, record).ToWxString()))
            WidenIfCut(row, kValueColumn);
        const wxString units = info.UnitSystem == 1
                                   ? FieldText(info.EnglishUnits, WXSIZEOF(info.EnglishUnits))
                                   : FieldText(info.MetricUnits, WXSIZEOF(info.MetricUnits));
        // A Units cell showing an age keeps the units it tells the age of.
        const auto aged = m_agedUnits.find(rowId.ToWxString());
        if (aged != m_agedUnits.end())
            aged->second = units;
        else if (SetCellText(row, kUnitsColumn, units))
            WidenIfCut(row, kUnitsColumn);
        // Has to follow the units step above, since the age text is built from the units stored
        // there.
        ShowFreshness(row, rowId);
        ShowStatistics(*m_grid, row, rowId);
        // ShowStatistics does not report which cells changed, so all three are checked for cut
        // text.
        for (int column = kMinColumn; column <= kMaxColumn; ++column)
            WidenIfCut(row, column);
    }
}

// Must run after every change to the set or order of rows; until then RowOf answers for the old
// table. The width records are dropped along with the old index.
void DataViewFrame::IndexRows()
{
    m_rowOfId.clear();
    m_widths.Clear();
    const int rows = m_grid->GetNumberRows();
    for (int row = 0; row < rows; ++row)
        m_rowOfId[RowKey(m_grid->GetCellValue(row, kPidColumn))] = row;
}

// Gives the place where a new id keeps the table sorted, or -1 if it already has a row. With rows
// A and C, "B" gives 1, "D" gives 2 (the end) and "c" gives -1, as case is ignored. The rows must
// already be in this order, which inserting at the returned place preserves.
int DataViewFrame::FindRowForPid(const PString &uniqueId) const
{
    const wxString id = uniqueId.ToWxString();
    const int rows = m_grid->GetNumberRows();
    for (int row = 0; row < rows; ++row) {
        const int order = m_grid->GetCellValue(row, kPidColumn).CmpNoCase(id);
        if (order == 0)
            return -1;
        if (order > 0)
            return row;
    }
    return rows;
}

void DataViewFrame::RebuildRows()
{
    // Batching holds back painting while rows are removed and inserted; it must be matched by
    // EndBatch below.
    m_grid->BeginBatch();
    // The Units cells are about to be written anew, so units saved for the old rows no longer
    // apply.
    m_agedUnits.clear();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    // No cell is marked after a rebuild; MarkValueCell sets the pens back to 1.
    m_grid->SetCellHighlightPenWidth(0);
    m_grid->SetCellHighlightROPenWidth(0);

    const uint32_t count = CurrentLogFile::GetCurrentFramePidValueCount();
    for (uint32_t index = 0; index < count; ++index) {
        ObdiiPidValue value;
        if (!CurrentLogFile::GetCurrentFramePidValueByIndex(index, value))
            continue;
        // The grid itself is searched, not the index, which describes the old rows until IndexRows
        // runs at the end.
        const int row = FindRowForPid(value.m_uniqueId);
        if (row < 0)
            continue;
        m_grid->InsertRows(row, 1);

        ObdiiPidInfoRecord info;
        const bool known = FindPidInfo(value.m_uniqueId, info);
        const ObdiiPidInfoRecord *record = known ? &info : nullptr;
        const bool english = info.UnitSystem != 0;

        m_grid->SetCellValue(row, kPidColumn, value.m_uniqueId.ToWxString());
        m_grid->SetCellValue(row, kNameColumn, FieldText(info.Name, WXSIZEOF(info.Name)));
        m_grid->SetCellValue(row, kValueColumn,
                             FormatNumber(value, english, record).ToWxString());
        const bool englishUnits = info.UnitSystem == 1;
        m_grid->SetCellValue(row, kUnitsColumn,
                             englishUnits ? FieldText(info.EnglishUnits, WXSIZEOF(info.EnglishUnits))
                                          : FieldText(info.MetricUnits, WXSIZEOF(info.MetricUnits)));
        // Comes after the Units cell is written, because a stale value saves that text before
        // adding its age.
        ShowFreshness(row, value.m_uniqueId);
        m_grid->SetCellValue(row, kMinColumn, FormatStatistic(&CurrentLogFile::GetPidMinimum,
                                                              value.m_uniqueId, english, record));
        m_grid->SetCellValue(row, kAvgColumn, FormatStatistic(&CurrentLogFile::GetPidAverage,
                                                              value.m_uniqueId, english, record));
        m_grid->SetCellValue(row, kMaxColumn, FormatStatistic(&CurrentLogFile::GetPidMaximum,
                                                              value.m_uniqueId, english, record));
    }
    FitColumns();
    IndexRows();
    m_grid->EndBatch();
    // Follows EndBatch, as the grid does not repaint while a batch is open.
    m_grid->ForceRefresh();
}

// The row is looked up again from the id. The value goes into its cell only, and the column is
// checked only if the text changed.
void DataViewFrame::UpdatePidValue(const ObdiiPidValue &value)
{
    const int row = RowOf(value.m_uniqueId);
    if (row < 0)
        return;
    ObdiiPidInfoRecord info{};
    if (!GetPidInfoByUniqueId(value.m_uniqueId, info))
        info = ObdiiPidInfoRecord{};
    const bool changed =
        SetCellText(row, kValueColumn, FormatPidValue(value, info.UnitSystem != 0).ToWxString());
    // The statistics and the freshness were brought up to the frame by the refresh this runs in.
    // A value wider than any before it widens its column rather than show cut.
    if (changed)
        WidenIfCut(row, kValueColumn);
    // The cell repaints with the window's next paint: a repaint per value would keep the window
    // from ever answering at a full capture rate.
}

void DataViewFrame::MarkValueCell(int row)
{
    // The cursor is moved only when it is elsewhere, which avoids cursor events and repaints when
    // the same parameter is the newest again.
    if (m_grid->GetGridCursorRow() != row || m_grid->GetGridCursorCol() != kValueColumn)
        m_grid->SetGridCursor(row, kValueColumn);
    m_grid->SetCellHighlightPenWidth(1);
    m_grid->SetCellHighlightROPenWidth(1);
}

// Keeps exactly one of table and overlay visible, depending on whether there are rows. The layout
// is redone only on a switch, so calling this on every resize costs little.
void DataViewFrame::UpdateOverlay()
{
    // A size event can arrive while the window is still being built, before the controls exist.
    if (!m_overlay || !m_grid)
        return;
    const bool hasRows = m_grid->GetNumberRows() > 0;
    bool changed = false;
    // Being equal is the wrong state here: the overlay is shown although there are rows, or hidden
    // although there are none.
    if (m_overlay->IsShown() == hasRows) {
        m_overlay->Show(!hasRows);
        changed = true;
    }
    if (m_grid->IsShown() != hasRows) {
        m_grid->Show(hasRows);
        changed = true;
    }
    if (changed)
        Layout();
}

void DataViewFrame::OnSize(wxSizeEvent &event)
{
    UpdateOverlay();
    // Lets the default size handling run as well, which lays out the sizer.
    event.Skip();
}

wxString DataViewFrame::BuildPrintBody() const
{
    wxString html;
    html << wxS("<html>") << wxS(" <head>") << wxS(" <title></title>") << wxS(" </head>")
         << wxS(" <body>");
    // The tags are part of the translatable text here and in the column headings, so a translation
    // has to carry them too.
    html << _("  <h3><u>Data&nbsp;View</u></h3><br>");
    html << wxS("  <br>") << wxS("  <font face=Verdana size=-1>")
         << wxS("  <table border=1 cellspacing=0 cellpadding=0 width=\"99%\">") << wxS("   <tr>");
    html << _("    <th><b>PID</b></th>") << _("    <th><b>Name</b></th>")
         << _("    <th><b>Value</b></th>") << _("    <th><b>Units</b></th>")
         << _("    <th><b>Min</b></th>") << _("    <th><b>Avg</b></th>")
         << _("    <th><b>Max</b></th>");
    html << wxS("   </tr>");
    // Prints the cells' text as the table holds it, so a stale value's Units column includes its
    // age.
    for (int row = 0; row < m_grid->GetNumberRows(); ++row) {
        html << wxS("   <tr>");
        for (int column = 0; column < kColumnCount; ++column) {
            html << (IsRightAligned(column) ? wxS("    <td valign=middle align=right>&nbsp;")
                                            : wxS("    <td valign=middle align=left>&nbsp;"));
            // Names and texts come from files and devices: they are shown, never interpreted.
            html << EscapeHtml(m_grid->GetCellValue(row, column)) << wxS("    </td>");
        }
        html << wxS("   </tr>");
    }
    html << wxS("  </table>") << wxS("  </font>") << wxS("  <br>") << wxS(" </body>")
         << wxS("</html>");
    return html;
}

wxHtmlPrintout *DataViewFrame::GetPrintHtml()
{
    return CreateDiagnosticsPrintout(wxS("%s - Data View"), BuildPrintBody());
}
