#pragma once
// The import role of one column of a delimited text file: its kind (0 skips the column) and the
// unique id of the parameter its cells hold, empty when it holds none.
#include <cstdint>
#include <vector>

#include "base/text/pstring.h"

struct CsvColumnInfo {
    uint32_t kind = 0;
    PString pid;
    // The parameter was matched from the heading's name, not chosen by the user or named by its
    // id: the layout shows it as a proposal to check.
    bool proposed = false;
};

using CsvColumnLayout = std::vector<CsvColumnInfo>;

// Keeps the records of the first count columns as they are, drops the rest and adds records of
// kind 0 without a parameter until there are exactly count.
void FitCsvColumnLayout(CsvColumnLayout &layout, uint32_t count);
