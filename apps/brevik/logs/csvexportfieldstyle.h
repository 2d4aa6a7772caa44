#pragma once
// How the CSV export writes its fields. The stored format quotes every field and ends every field
// with a comma, the last one of a row too; spreadsheets and data tools then read the numbers as
// text and find an extra empty column. The plain style writes numbers (and empty cells) without
// quotes and leaves out the comma after a row's last field; texts stay quoted.
#include <cstddef>
#include <string>

struct CsvExportFieldStyle {
    bool quoteNumbers = true;
    bool commaAfterLastField = true;

    bool IsStoredFormat() const { return quoteNumbers && commaAfterLastField; }
};

// True for a number as the export prints it: an optional minus, digits without a leading zero
// (other than a lone one), optional decimals and an optional exponent ("-12.50", "1e+06").
bool IsCsvExportNumber(const char *begin, const char *end);

// Rewrites the row that out holds from the offset on, as the stored format wrote it (every field
// quoted and followed by its comma, without the row's end), into the style. A row that is only one
// empty field keeps its quotes, so the line is not read as a blank one.
void RestyleCsvExportRow(std::string &out, size_t from, const CsvExportFieldStyle &style);
