/*
 * Computes each cell's text for the preview and for the file. A grid row below m_specialRowCount
 * is a special row; from there on it is a frame of the log. A grid column is looked up in two
 * steps: m_selectedColumns gives an index, and that index picks the record in m_columns. GetValue
 * serves the grid cell by cell, while AppendCsvRow takes special rows from GetValue and frame rows
 * from a LogFileExportRowPipeline made at the first frame row. That pipeline holds pointers into
 * m_columns, so a change of the columns, the selection or the column count has to drop it.
 */
#include "brevik/logs/logfileexportgridtable.h"

#include <wx/datetime.h>
#include <wx/intl.h>

#include "brevik/documents/currentlogfile.h"
#include "brevik/logs/csvexportfile.h"
#include "brevik/logs/logfileexportrowpipeline.h"
#include "brevik/logs/logfileexportrowwriter.h"
#include "brevik/logs/logpidinfo.h"
#include "obdii/pids/obdiipidvalue.h"

namespace {

// Indexed by frame column kind, so the order must follow that numbering. wxTRANSLATE only marks
// the texts for the catalog; GetSpecialRowText translates them when it shows them.
const char *const kFrameColumnNames[kExportFrameColumnKindCount] = {
    wxTRANSLATE("Frame Number"),
    wxTRANSLATE("Frame Time (h:m:s.ms)"),
    wxTRANSLATE("Frame Time (ms)"),
    wxTRANSLATE("Frame Time (delta)"),
};

// Takes the record's character array by reference, so its size N is known here; a plain pointer
// would not compile.
template <size_t N>
wxString Field(const char16_t (&field)[N])
{
    return LogPidInfoField(field).ToWxString();
}

// The part of a unique id after its last "." (the whole id when it holds none): "RPM" of
// "SAE.RPM".
wxString TitleOf(const wxString &uniqueId)
{
    return uniqueId.AfterLast('.');
}

wxString UnitsOf(const LogFileExportColumn &column)
{
    // Asked first because a time stamp has no unit in the record, whatever m_english says.
    if (column.m_timestamp)
        return wxGetTranslation(kExportTimestampText);
    return column.m_english ? Field(column.m_pidInfo.EnglishUnits)
                            : Field(column.m_pidInfo.MetricUnits);
}

// "Engine RPM (rpm)": the parameter's name (its unique id when it has none) and its units in
// parentheses; "Engine RPM (timestamp)" for a time-stamp column, the name alone without units.
wxString NameWithUnits(const LogFileExportColumn &column)
{
    wxString name = Field(column.m_pidInfo.Name);
    if (name.empty())
        name = Field(column.m_pidInfo.UniqueId);
    // kExportTimestampText brings its own parentheses, so this returns before the units branch,
    // which would add a second pair.
    if (column.m_timestamp)
        return name + wxS(" ") + wxGetTranslation(kExportTimestampText);
    const wxString units = UnitsOf(column);
    // Without this a parameter that has no units would be headed "Name ()".
    if (units.empty())
        return name;
    return name + wxS(" (") + units + wxS(")");
}

} // namespace

// Kept untranslated here; the functions that show it pass it through wxGetTranslation.
const char *const kExportTimestampText = wxTRANSLATE("(timestamp)");

const char *GetExportFrameColumnName(int32_t kind)
{
    // Null for a kind outside the table; GetSpecialRowText turns that into an empty text.
    if (kind < 0 || kind >= kExportFrameColumnKindCount)
        return nullptr;
    return kFrameColumnNames[kind];
}

// Only stores the thread count: no helper runs before AppendCsvRow asks for a frame row.
LogFileExportGridTable::LogFileExportGridTable()
    : m_frameCount(CurrentLogFile::GetFrameCount()),
      m_formatThreads(LogFileExportRowPipeline::DefaultThreads())
{
}

// The helpers stop before the columns they read go.
LogFileExportGridTable::~LogFileExportGridTable()
{
    m_rowWriter.reset();
}

void LogFileExportGridTable::SetFormatThreads(unsigned threads)
{
    // The pipeline takes its thread count when it is made, so the new count applies to the one the
    // next frame row creates.
    m_rowWriter.reset();
    m_formatThreads = threads;
}

void LogFileExportGridTable::SetColumns(const LogFileExportColumnArray &columns)
{
    // Must come before the assignment: the pipeline's reading helper may still be using records of
    // the old array, and destroying the pipeline waits for it.
    m_rowWriter.reset();
    m_columns = columns;
}

int LogFileExportGridTable::GetNumberRows()
{
    return static_cast<int>(m_frameCount) + m_specialRowCount;
}

int LogFileExportGridTable::GetNumberCols()
{
    return m_columnCount;
}

bool LogFileExportGridTable::IsEmptyCell(int, int)
{
    // wxGrid lets a long text run over into an empty neighbour cell. Answering false keeps each
    // text in its own cell and spares computing the text just to test it.
    return false;
}

// With m_selectedColumns holding 0, 4, 6, grid column 1 shows m_columns[4]. Both steps are range
// checked, since the selection and the columns are set separately. The pointer holds only until
// the next SetColumns.
const LogFileExportColumn *LogFileExportGridTable::ColumnAt(int column) const
{
    if (column < 0 || static_cast<uint32_t>(column) >= m_selectedColumns.GetCount())
        return nullptr;
    const uint32_t index = m_selectedColumns[static_cast<uint32_t>(column)];
    return index < m_columns.size() ? &m_columns[index] : nullptr;
}

wxString LogFileExportGridTable::GetValue(int row, int column)
{
    const LogFileExportColumn *exportColumn = ColumnAt(column);
    if (!exportColumn || row < 0)
        return wxString();
    if (row < m_specialRowCount) {
        const auto special = static_cast<uint32_t>(row);
        // The row count and the list of kinds are set by separate calls, so a special row can
        // exist before it has a kind; it is empty until then.
        if (special >= m_specialRowKinds.GetCount())
            return wxString();
        return GetSpecialRowText(m_specialRowKinds[special], *exportColumn);
    }
    // With 2 special rows, grid row 5 is frame 3.
    return GetFrameText(static_cast<uint32_t>(row - m_specialRowCount), *exportColumn);
}

wxString LogFileExportGridTable::GetSpecialRowText(uint32_t kind, const LogFileExportColumn &column)
{
    // Compared with the count of all kinds: kExportRowKindCount is 5, the same value as
    // kExportRowNameWithUnits, and would turn that row away.
    if (kind >= kExportRowAllKindCount)
        return wxString();
    // A frame column heads every special row with its own name, but for the time of day in the
    // units row: its "unit" is the day of its first time, so that an import of the file knows
    // the recording's day and not only its times of day.
    if (column.m_frameColumn && column.m_frameColumnKind == kExportFrameTimeOfDay &&
        kind == kExportRowUnits && CurrentLogFile::GetFrameCount() > 0) {
        const uint64_t stamp = CurrentLogFile::GetFrameTimestamp(0);
        // The stamp is taken as milliseconds since 1970 UTC and formatted as the local day. A
        // stamp of 0 falls through to the column's name.
        if (stamp != 0)
            return wxDateTime(wxLongLong(static_cast<wxLongLong_t>(stamp))).Format(wxS("%Y-%m-%d"));
    }
    if (column.m_frameColumn) {
        const char *name = GetExportFrameColumnName(column.m_frameColumnKind);
        return name ? wxGetTranslation(name) : wxString();
    }
    // The texts come from the column's own record: a units text may hold a "." itself.
    const wxString uniqueId = Field(column.m_pidInfo.UniqueId);
    // For the unique id "SAE.RPM" with units "rpm", the PID row gives "SAE.RPM", the Title row
    // "RPM" and the Title and Units row "RPM rpm".
    switch (kind) {
    case kExportRowPid:
        return uniqueId;
    case kExportRowName:
        return Field(column.m_pidInfo.Name);
    case kExportRowTitle:
        return TitleOf(uniqueId);
    case kExportRowUnits:
        return UnitsOf(column);
    case kExportRowTitleAndUnits:
        return TitleOf(uniqueId) + wxS(" ") + UnitsOf(column);
    case kExportRowNameWithUnits:
        return NameWithUnits(column);
    default:
        return wxString();
    }
}

// Formats one cell by its own lookup in the log. LogFileExportRowWriter forms the same texts for
// whole rows, so a change of format here needs the same change there, or the preview and the file
// differ.
wxString LogFileExportGridTable::GetFrameText(uint32_t frame, const LogFileExportColumn &column)
{
    if (column.m_frameColumn) {
        switch (column.m_frameColumnKind) {
        case kExportFrameNumber:
            return wxString::Format(wxS("%u"), frame);
        case kExportFrameTimeOfDay:
            return CurrentLogFile::FormatFrameTimestamp(frame);
        case kExportFrameTimeSinceStart:
            // The whole unsigned 64-bit time: a log of more than 24.8 days stays positive.
            return wxString::Format(wxS("%llu"), static_cast<unsigned long long>(
                                                     CurrentLogFile::GetFrameTime(frame)));
        case kExportFrameTimeSincePrevious:
            return wxString::Format(wxS("%llu"), static_cast<unsigned long long>(
                                                     CurrentLogFile::GetFrameDeltaTime(frame)));
        default:
            return wxString();
        }
    }
    ObdiiPidValue value;
    if (!CurrentLogFile::GetFramePidValue(frame, LogPidInfoField(column.m_pidInfo.UniqueId), value))
        return wxString();
    // Asked before IsNumber, because a text value has a time stamp too.
    if (column.m_timestamp)
        return wxString::Format(wxS("%u"), value.m_timestamp);
    if (!value.IsNumber())
        return (column.m_english ? value.m_englishText : value.m_metricText).ToWxString();
    // C form in every language, as the file holds it.
    std::string text;
    // The decimals are looked up by the id the found value carries, not by the column's id.
    AppendExportNumber(text, column.m_english ? value.m_englishValue : value.m_metricValue,
                       GetExportDecimals(value.m_uniqueId, column.m_english));
    return wxString::FromUTF8(text.data(), text.size());
}

void LogFileExportGridTable::AppendCsvRow(int row, std::string &out)
{
    const int columns = GetNumberCols();
    // Special rows are few, so they can afford a text object per cell.
    if (row < m_specialRowCount) {
        for (int column = 0; column < columns; ++column)
            AppendCsvField(out, GetValue(row, column));
        return;
    }
    if (!m_rowWriter) {
        std::vector<const LogFileExportColumn *> shown;
        shown.reserve(static_cast<size_t>(columns));
        // A null from ColumnAt stays in the list: the row writer makes an empty field of it, so
        // the fields after it keep their places.
        for (int column = 0; column < columns; ++column)
            shown.push_back(ColumnAt(column));
        m_rowWriter = std::make_unique<LogFileExportRowPipeline>(std::move(shown), m_frameCount,
                                                                 m_formatThreads);
    }
    // The pipeline knows frames only, so adding or deleting special rows does not invalidate it.
    m_rowWriter->AppendFrame(static_cast<uint32_t>(row - m_specialRowCount), out);
}

// Does nothing: the cells are computed from the log, so there is no place to store an edit.
void LogFileExportGridTable::SetValue(int, int, const wxString &)
{
}

bool LogFileExportGridTable::AppendRows(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        m_specialRowLabels.Add(wxString());
    m_specialRowCount += static_cast<int>(count);
    // Null while the table is attached to no grid; the count and labels still change. They change
    // before the message, because the grid may ask the table for cells while it handles it.
    if (wxGrid *grid = GetView()) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(count));
        grid->ProcessTableMessage(message);
    }
    return true;
}

bool LogFileExportGridTable::DeleteRows(size_t position, size_t count)
{
    // Only special rows are ever deleted; the frame rows stay.
    const auto special = static_cast<size_t>(m_specialRowCount);
    // A count larger than the number of special rows deletes them all, whatever the position. With
    // 3 special rows, position 1 and count 5 become position 0 and count 3, while position 2 and
    // count 2 only have the count cut to 1.
    if (count > special) {
        count = special;
        position = 0;
    }
    if (position > special)
        position = special;
    if (count > special - position)
        count = special - position;
    if (count == 0)
        return true;
    m_specialRowLabels.RemoveAt(position, count);
    m_specialRowCount -= static_cast<int>(count);
    if (wxGrid *grid = GetView()) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, static_cast<int>(count));
        grid->ProcessTableMessage(message);
    }
    return true;
}

bool LogFileExportGridTable::AppendCols(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        m_columnLabels.Add(wxString());
    m_columnCount += static_cast<int>(count);
    // The pipeline's column list was built for the old column count.
    m_rowWriter.reset();
    if (wxGrid *grid = GetView()) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(count));
        grid->ProcessTableMessage(message);
    }
    return true;
}

bool LogFileExportGridTable::DeleteCols(size_t position, size_t count)
{
    const auto columns = static_cast<size_t>(m_columnCount);
    if (position >= columns || count == 0)
        return true;
    // Compared by subtraction, as position + count could wrap for a huge count. With 6 columns,
    // position 4 and count 5 delete 2.
    if (count > columns - position)
        count = columns - position;
    m_columnLabels.RemoveAt(position, count);
    m_columnCount -= static_cast<int>(count);
    m_rowWriter.reset();
    if (wxGrid *grid = GetView()) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(position),
                                   static_cast<int>(count));
        grid->ProcessTableMessage(message);
    }
    return true;
}

wxString LogFileExportGridTable::GetRowLabelValue(int row)
{
    if (row >= 0 && row < m_specialRowCount)
        return m_specialRowLabels[static_cast<size_t>(row)];
    // Frame rows are labelled with their frame number: with 2 special rows, row 2 is "0".
    return wxString::Format(wxS("%d"), row - m_specialRowCount);
}

wxString LogFileExportGridTable::GetColLabelValue(int column)
{
    if (column < 0 || static_cast<size_t>(column) >= m_columnLabels.GetCount())
        return wxString();
    return m_columnLabels[static_cast<size_t>(column)];
}

void LogFileExportGridTable::SetRowLabelValue(int row, const wxString &text)
{
    // Frame row labels are computed, so a text set for one is ignored.
    if (row >= 0 && row < m_specialRowCount)
        m_specialRowLabels[static_cast<size_t>(row)] = text;
}

void LogFileExportGridTable::SetColLabelValue(int column, const wxString &text)
{
    if (column >= 0 && static_cast<size_t>(column) < m_columnLabels.GetCount())
        m_columnLabels[static_cast<size_t>(column)] = text;
}

void LogFileExportGridTable::SetSpecialRowKinds(const PArrayUint32 &kinds)
{
    // Changes neither the row count nor the labels; AppendRows and DeleteRows do that.
    m_specialRowKinds = kinds;
}

void LogFileExportGridTable::SetSelectedColumns(const PArrayUint32 &columns)
{
    // The pipeline's columns were picked through the old selection.
    m_rowWriter.reset();
    m_selectedColumns = columns;
}
