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

// How near a parameter is to what a heading most likely means: a heading's name is matched to the
// nearest kind first.
enum CsvParameterRank : uint32_t {
    kCsvRankSupportedStandard = 0, // a parameter the vehicle reports supported
    kCsvRankStandard = 1,          // another standard or vehicle parameter
    kCsvRankCalculated = 2,        // a calculated parameter
    kCsvRankAuxiliary = 3          // an auxiliary input device's channel
};

// What the import knows of one parameter.
struct CsvKnownParameter {
    PString id;
    PString name;
    PString englishUnits;
    PString metricUnits;
    uint32_t rank = kCsvRankStandard;
    // An auxiliary channel's device ("PLX" of "AUX.PLX.LOAD"); a heading's name reaches the
    // channel only when the heading names the device or the device is configured.
    PString auxDevice;
    bool deviceConfigured = false;
};

// The rank and device of a parameter from its id, type and supported flag.
void RankCsvKnownParameter(CsvKnownParameter &parameter, uint32_t type, bool supported,
                           const PString &configuredAuxType);

struct CsvLayoutProposal {
    bool exportFile = false;   // the file is the program's own export
    uint32_t headerRows = 0;   // rows at the top that are headings, not frames
    uint32_t proposedColumns = 0;
    // The log's local start time of day, where the file tells it (an export's time of day and
    // time since the start); startDayOffset is -1 when that is the day before the first frame.
    bool hasStart = false;
    uint64_t startMsOfDay = 0;
    int32_t startDayOffset = 0;
    // The day of the first frame, where the export names it (the time of day's cell in its
    // units row, "YYYY-MM-DD").
    bool hasDate = false;
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
};

// The parameters of the open configuration.
std::vector<CsvKnownParameter> GetCsvKnownParameters();

// Fills layout (which must have a record per column) and the roles of the header rows from the
// first rows of the file; columns it cannot place keep kind 0.
CsvLayoutProposal ProposeCsvLayout(const CsvTextRows &rows,
                                   const std::vector<CsvKnownParameter> &known,
                                   const CsvImportOptions &options, CsvColumnLayout &layout,
                                   std::vector<int32_t> &roles);
