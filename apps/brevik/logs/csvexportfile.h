#pragma once
// Writing the CSV export: UTF-8 without a byte-order mark, every field quoted with its quotes
// doubled and followed by a comma, every row ended by CR LF (a line feed inside a field too).
// The file is written beside the target and renamed over it only when complete, so a failed or
// cancelled export keeps the old file and leaves no partial one.
#include <cstdint>
#include <functional>
#include <string>

#include <wx/string.h>

#include "base/text/pstring.h"

enum class CsvExportResult
{
    kOk,
    kOpenFailed,   // the target cannot be written at all (a folder, a missing folder, no rights)
    kWriteFailed,  // a write, the flush or the rename failed
    kCancelled,    // the progress callback asked to stop
};

// Appends one field as the file holds it: the quoted text and its comma.
void AppendCsvField(std::string &out, const wxString &text);

// The cell text of a row and column.
using CsvCellSource = std::function<wxString(int row, int column)>;
// Appends the fields of a row as the file holds them (each quoted and followed by its comma),
// without the row's end.
using CsvRowSource = std::function<void(int row, std::string &out)>;
// Called before each row with the row's index; false stops the export.
using CsvRowProgress = std::function<bool(int row)>;

CsvExportResult WriteCsvExportFile(const PString &path, int rows, int columns,
                                   const CsvCellSource &cell, const CsvRowProgress &progress);
// The same file from whole rows: the writer adds each row's CR LF.
CsvExportResult WriteCsvExportRows(const PString &path, int rows, const CsvRowSource &row,
                                   const CsvRowProgress &progress);
