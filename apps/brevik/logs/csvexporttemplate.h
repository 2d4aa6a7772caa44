#pragma once
// CSV export templates (".csvet"): which special rows and which export columns are checked, by
// their language-independent keys only. The root "log_file_csv_export_template" has revision
// "1" and holds "special_rows" and "parameter_list", each a list of "item" texts. Saved through
// the enciphered container (compressed), read from it or from plain XML alike.
#include <vector>

#include "base/text/pstring.h"
#include "base/text/pstringa.h"

class PXml;

struct CsvExportTemplate {
    std::vector<PString> specialRows;
    std::vector<PString> columns;
};

// Reads a loaded document; false for a wrong root or revision, with out left as it was. A
// missing list reads as empty.
bool ReadCsvExportTemplate(PXml &document, CsvExportTemplate &out);
// Loads and reads the file at path; false when it cannot be read or is no template.
bool LoadCsvExportTemplate(const PString &path, CsvExportTemplate &out);
// Reads a template from the bytes of a plain XML document.
bool LoadCsvExportTemplateFromBuffer(const PStringA &utf8, CsvExportTemplate &out);
// Writes the template to path (both lists even when empty); false when it could not be saved,
// and then the old file stays as it was.
bool SaveCsvExportTemplate(const PString &path, const CsvExportTemplate &data);
