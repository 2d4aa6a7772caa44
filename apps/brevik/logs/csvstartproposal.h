#pragma once
// The log start an imported text file proposes: the time its first imported frame gives, when
// that frame's time column holds a clock time, a calendar date and time, or seconds since 1970.
// Frame times counted from the start (or from the frame before) give none: the typed start stays.
#include <cstdint>
#include <vector>

#include "brevik/logs/csvlogimport.h"

struct CsvStartProposal {
    bool hasDate = false; // a clock time alone proposes the time of day, not the day
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    uint64_t msOfDay = 0; // local time
};

bool ProposeCsvStartTime(const CsvTextRows &rows, const CsvColumnLayout &layout,
                         const std::vector<int32_t> &roles, const CsvImportOptions &options,
                         CsvStartProposal &proposal);
