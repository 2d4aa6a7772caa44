#pragma once
// The virtual table behind the CSV export's preview grid and the source of every exported cell:
// each text is computed from the current log when it is asked for, so the preview and the file
// cannot differ. The top rows are the chosen special rows (PID, Name, Title, Units, Title and
// Units, Name (Units)); the rest are the log's frames. Each grid column shows one of the export columns.
#include <cstdint>
#include <memory>
#include <string>

#include <wx/grid.h>

#include "base/core/parray.h"
#include "brevik/logs/logfileexportcolumn.h"

// Kinds of the special rows: the item indices of the dialog's special-row list.
enum LogFileExportSpecialRowKind : uint32_t
{
    kExportRowPid = 0,
    kExportRowName = 1,
    kExportRowTitle = 2,
    kExportRowUnits = 3,
    kExportRowTitleAndUnits = 4,
    // The kinds of the stored format, which a fresh dialog checks.
    kExportRowKindCount = 5,
    // One heading per column, "Name (units)", for spreadsheets and data tools that read a single
    // header row; listed after the stored format's kinds and checked only by choice.
    kExportRowNameWithUnits = 5,
    kExportRowAllKindCount = 6,
};

class LogFileExportRowPipeline;

class LogFileExportGridTable : public wxGridTableBase
{
public:
    // The frame rows are the log's frames at construction: the grid keeps the row count it read
    // when the table was attached, so frames a recording adds later are neither shown nor
    // exported, and the table never answers more rows than the grid holds.
    LogFileExportGridTable();
    ~LogFileExportGridTable() override;

    int GetNumberRows() override;
    int GetNumberCols() override;
    bool IsEmptyCell(int row, int column) override;
    wxString GetValue(int row, int column) override;
    void SetValue(int row, int column, const wxString &value) override;
    bool AppendRows(size_t count = 1) override;
    bool DeleteRows(size_t position = 0, size_t count = 1) override;
    bool AppendCols(size_t count = 1) override;
    bool DeleteCols(size_t position = 0, size_t count = 1) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int column) override;
    void SetRowLabelValue(int row, const wxString &text) override;
    void SetColLabelValue(int column, const wxString &text) override;

    void SetColumns(const LogFileExportColumnArray &columns);
    const LogFileExportColumnArray &GetColumns() const { return m_columns; }
    void SetSpecialRowKinds(const PArrayUint32 &kinds);
    void SetSelectedColumns(const PArrayUint32 &columns);
    uint32_t GetFrameCount() const { return m_frameCount; }

    // Appends the row's fields as the CSV file holds them (without the row's end): the texts
    // GetValue gives, frame rows written without a text object per cell.
    void AppendCsvRow(int row, std::string &out);
    // Helper threads that format frame rows ahead of AppendCsvRow (0: every row on the caller's
    // thread); the bytes are the same either way.
    void SetFormatThreads(unsigned threads);

    // The text of a special row of the kind for the export column.
    static wxString GetSpecialRowText(uint32_t kind, const LogFileExportColumn &column);
    // The text of frame f in the export column; empty when the frame holds no value of the
    // column's parameter.
    static wxString GetFrameText(uint32_t frame, const LogFileExportColumn &column);

private:
    // The export column that grid column shows, or null.
    const LogFileExportColumn *ColumnAt(int column) const;

    int m_columnCount = 0;
    wxArrayString m_columnLabels;
    int m_specialRowCount = 0;
    wxArrayString m_specialRowLabels;
    PArrayUint32 m_specialRowKinds;
    PArrayUint32 m_selectedColumns;
    LogFileExportColumnArray m_columns;
    uint32_t m_frameCount = 0;
    // Made for the frame rows on first use; a change of the columns drops it.
    std::unique_ptr<LogFileExportRowPipeline> m_rowWriter;
    unsigned m_formatThreads;
};
