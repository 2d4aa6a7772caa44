#pragma once
// CSV export templates (".csvet"): which special rows and which export columns are checked, by
// their language-independent keys only. The root "log_file_csv_export_template" has revision
// "1" and holds "special_rows" and "parameter_list", each a list of "item" texts. Saved through
// the enciphered container (compressed), read from it or from plain XML alike.
//
// A template may also hold "options" after the lists, each a child whose text is "1" or "0":
// "every_value_column" (check each parameter's English and metric columns, whatever parameters
// the log has), "quote_numbers" and "comma_after_last_field" (the fields' style). An option left
// out keeps the stored format's choice, and a template with the stored format's options is saved
// without the element, as before; readers that know no options pass over it.
#include <vector>

#include "base/text/pstring.h"
#include "base/text/pstringa.h"
#include "brevik/logs/csvexportfieldstyle.h"

class PXml;

struct CsvExportTemplate {
    std::vector<PString> specialRows;
    std::vector<PString> columns;
    bool everyValueColumn = false;
    CsvExportFieldStyle style;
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
