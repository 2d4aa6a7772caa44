#pragma once
// The data import's first guess at a file's layout, which the user may change cell by cell: the
// program's own CSV export is known by its special rows (the frame columns' names, the "PID" and
// "Units" rows) and gets every column's kind and parameter from them; another file's header row
// is read for parameter ids, "name (units)" headings and time columns.
#include <cstdint>
#include <vector>

#include "base/text/pstring.h"
#include "brevik/logs/csvcolumninfo.h"
#include "brevik/logs/csvlogimport.h"
#include "brevik/logs/csvtextreader.h"

// What the import knows of one parameter.
struct CsvKnownParameter {
    PString id;
    PString name;
    PString englishUnits;
    PString metricUnits;
};

struct CsvLayoutProposal {
    bool exportFile = false;   // the file is the program's own export
    uint32_t headerRows = 0;   // rows at the top that are headings, not frames
    uint32_t proposedColumns = 0;
};

// The parameters of the open configuration.
std::vector<CsvKnownParameter> GetCsvKnownParameters();

// Fills layout (which must have a record per column) and the roles of the header rows from the
// first rows of the file; columns it cannot place keep kind 0.
CsvLayoutProposal ProposeCsvLayout(const CsvTextRows &rows,
                                   const std::vector<CsvKnownParameter> &known,
                                   const CsvImportOptions &options, CsvColumnLayout &layout,
                                   std::vector<int32_t> &roles);
