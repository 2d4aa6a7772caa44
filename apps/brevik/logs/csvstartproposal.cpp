/*
 * Proposes a log start from the time cell of the first row marked for import.
 * FirstImportedTimeCell finds that cell and its column's kind, and ProposeCsvStartTime chooses the
 * parser by that kind. A clock time fills in only the time of day, while the absolute kinds are
 * parsed to UTC milliseconds and split by FromUtc into a local day and time of day.
 */
#include "brevik/logs/csvstartproposal.h"

#include <algorithm>
#include <ctime>

#include "brevik/logs/csvcellparser.h"

namespace {

// The local calendar day and time of day of a UTC time.
bool FromUtc(uint64_t utcMs, CsvStartProposal &proposal)
{
    const std::time_t seconds = static_cast<std::time_t>(utcMs / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return false;
    proposal.hasDate = true;
    proposal.year = local.tm_year + 1900;
    proposal.month = local.tm_mon + 1;
    proposal.day = local.tm_mday;
    // std::tm has no milliseconds, so they come from utcMs itself: 13:05:07.250 gives 46800000 +
    // 300000 + 7000 + 250 = 47107250.
    proposal.msOfDay = uint64_t(local.tm_hour) * 3600000ull + uint64_t(local.tm_min) * 60000ull +
                       uint64_t(local.tm_sec) * 1000ull + utcMs % 1000;
    return true;
}

const PString *FirstImportedTimeCell(const CsvTextRows &rows, const CsvColumnLayout &layout,
                                     const std::vector<int32_t> &roles, uint32_t &kind)
{
    const size_t count = std::min(rows.size(), roles.size());
    for (size_t i = 0; i < count; ++i) {
        if (roles[i] != CsvRowImport || !rows[i])
            continue;
        const PArrayString &row = *rows[i];
        // A row can be shorter or longer than the layout; the smaller count keeps both the cell
        // and its kind in range.
        const uint32_t reach = uint32_t(std::min<uint64_t>(row.GetCount(), layout.size()));
        for (uint32_t c = 0; c < reach; ++c) {
            if (IsCsvTimeColumn(layout[c].kind)) {
                kind = layout[c].kind;
                return row.GetAt(c);
            }
        }
        // The search ends at the first row to import even when it reaches no time column, since a
        // later row's time would not be the first frame's.
        return nullptr;
    }
    return nullptr;
}

} // namespace

bool ProposeCsvStartTime(const CsvTextRows &rows, const CsvColumnLayout &layout,
                         const std::vector<int32_t> &roles, const CsvImportOptions &options,
                         CsvStartProposal &proposal)
{
    proposal = CsvStartProposal();
    uint32_t kind = CsvColumnSkip;
    const PString *cell = FirstImportedTimeCell(rows, layout, roles, kind);
    if (!cell)
        return false;
    uint64_t ms = 0;
    switch (kind) {
    case CsvColumnTimeOfDay:
        if (!ParseCsvClockTime(*cell, ms))
            return false;
        proposal.msOfDay = ms;
        return true;
    case CsvColumnDateTime:
        return ParseCsvDateTime(*cell, ms) && FromUtc(ms, proposal);
    case CsvColumnEpochSeconds:
        return ParseCsvSeconds(*cell, options.decimal, ms) && FromUtc(ms, proposal);
    default:
        return false;
    }
}
