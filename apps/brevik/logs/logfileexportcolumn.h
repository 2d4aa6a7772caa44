#pragma once
// One column that the CSV export offers: one of the four frame columns, or a parameter's time
// stamp, English or metric value. The key is the column's language-independent name, which
// export templates store and match.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "obdii/pids/obdiipidinforecord.h"

enum LogFileExportFrameColumnKind : int32_t
{
    kExportFrameNumber = 0,
    kExportFrameTimeOfDay = 1,
    kExportFrameTimeSinceStart = 2,
    kExportFrameTimeSincePrevious = 3,
    kExportFrameColumnKindCount = 4,
};

struct LogFileExportColumn {
    bool m_frameColumn = false;
    // For frame columns only; 0 for parameter columns.
    int32_t m_frameColumnKind = 0;
    wxString m_key;
    bool m_timestamp = false;
    // A parameter's English column; its metric column has neither flag.
    bool m_english = false;
    // The parameter's information as the dialog found it (all zero for frame columns).
    ObdiiPidInfoRecord m_pidInfo{};
};

using LogFileExportColumnArray = std::vector<LogFileExportColumn>;

// The untranslated name of a frame column ("Frame Number" ...), the key its column carries;
// null for a kind outside 0 to 3.
const char *GetExportFrameColumnName(int32_t kind);
// The untranslated text that stands for a parameter's time-stamp column in keys and labels.
extern const char *const kExportTimestampText;
