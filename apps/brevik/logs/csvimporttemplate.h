#pragma once
// CSV import templates (".csvit"): the kind and parameter of every column of the data import's
// layout. The root "log_file_csv_import_template" has revision "1" and holds "column_info", one
// child per column with the attributes "type" (the kind, decimal) and "pid". Saved through the
// enciphered container (compressed), read from it or from plain XML alike.
#include "brevik/logs/csvcolumninfo.h"
#include "base/text/pstringa.h"

class PXml;

// The largest column kind the import knows.
constexpr uint32_t kCsvColumnKindLast = 11;

// Applies a loaded document to layout, child by child and column by column from the first, until
// either runs out; columns without a child keep their record. The children of "column_info"
// count whatever their names; a missing "type" reads 0, a missing "pid" clears the column's.
// False, with layout left as it was, for a wrong root or revision or a kind above the last.
bool ApplyCsvImportTemplate(PXml &document, CsvColumnLayout &layout);
// Loads the file at path and applies it; false when it cannot be read or is refused.
bool LoadCsvImportTemplate(const PString &path, CsvColumnLayout &layout);
// Applies the bytes of a plain XML document.
bool LoadCsvImportTemplateFromBuffer(const PStringA &utf8, CsvColumnLayout &layout);
// Writes one "item" per column; false when it could not be saved, and then the old file stays as
// it was.
bool SaveCsvImportTemplate(const PString &path, const CsvColumnLayout &layout);
