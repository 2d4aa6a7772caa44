#include "brevik/logs/csvlayoutproposal.h"

#include <algorithm>

#include <wx/intl.h>


#include "brevik/app/torvaneapp.h"
#include "brevik/documents/vehiclepidselection.h"
#include "brevik/logs/csvcellparser.h"
#include "brevik/logs/logfileexportcolumn.h"
#include "brevik/logs/logpidinfo.h"

namespace
{

// Special rows of an export come first; more than this many are no export's.
constexpr size_t kMaxHeaderRows = 8;

PString Trimmed(const PString &text)
{
    PString trimmed = text;
    trimmed.Trim();
    return trimmed;
}

bool Same(const PString &a, const PString &b)
{
    return a.CompareNoCase(b.GetData()) == 0;
}

PString Cell(const PArrayString &row, uint32_t column)
{
    return column < row.GetCount() ? Trimmed(*row.GetAt(column)) : PString();
}

bool SameAsText(const PString &cell, const char *untranslated)
{
    return Same(cell, PString(wxString::FromUTF8(untranslated))) ||
           Same(cell, PString(wxGetTranslation(untranslated)));
}

// The frame column kind an export's heading names, or -1.
int32_t ExportFrameColumn(const PString &cell)
{
    for (int32_t kind = 0; kind < kExportFrameColumnKindCount; ++kind) {
        if (SameAsText(cell, GetExportFrameColumnName(kind)))
            return kind;
    }
    return -1;
}

// "YYYY-MM-DD", as the export names the day of its times of day; false for anything else.
bool ParseIsoDate(const PString &cell, int &year, int &month, int &day)
{
    const char16_t *text = cell.GetData();
    if (!text || cell.GetLength() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    auto number = [text](int from, int count, int &out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return false;
            out = out * 10 + (text[i] - u'0');
        }
        return true;
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day))
        return false;
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

bool IsTimestampText(const PString &cell)
{
    return SameAsText(cell, kExportTimestampText);
}

const CsvKnownParameter *FindById(const std::vector<CsvKnownParameter> &known, const PString &id)
{
    for (const CsvKnownParameter &parameter : known) {
        if (Same(parameter.id, id))
            return &parameter;
    }
    return nullptr;
}

// Looks like a unique id: "AREA.NAME" without spaces.
bool LooksLikeId(const PString &cell)
{
    return cell.Find(u'.') > 0 && cell.Find(u' ') < 0 && cell.GetLength() < 64;
}

// Whether most of a column's cells below the header rows are text rather than numbers.
bool HoldsText(const CsvTextRows &rows, uint32_t column, size_t from, char16_t decimal)
{
    uint32_t numbers = 0;
    uint32_t texts = 0;
    for (size_t r = from; r < rows.size() && r < from + 20; ++r) {
        const PString cell = Cell(*rows[r], column);
        if (cell.IsEmpty())
            continue;
        double value = 0;
        if (ParseCsvNumber(cell, decimal, value))
            ++numbers;
        else
            ++texts;
    }
    return texts > numbers;
}

uint32_t ValueKindForUnits(const CsvKnownParameter *parameter, const PString &units,
                           uint32_t position, uint32_t valueColumns)
{
    if (parameter) {
        const bool english = Same(units, parameter->englishUnits);
        const bool metric = Same(units, parameter->metricUnits);
        if (english && metric)
            return CsvColumnPidValueBoth;
        if (english)
            return CsvColumnPidValueEnglish;
        if (metric)
            return CsvColumnPidValueMetric;
    }
    // The export writes the English column before the Metric one.
    if (valueColumns <= 1)
        return CsvColumnPidValueBoth;
    return position == 0 ? CsvColumnPidValueEnglish : CsvColumnPidValueMetric;
}

// The log's start from an export's first frame: its time of day less its time since the start
// (when that column is there too), so a frame's time since the start is the recorded one.
void ProposeExportStart(const CsvTextRows &rows, size_t headingRow, size_t firstFrame,
                        uint32_t timeOfDayColumn, const CsvImportOptions &options,
                        CsvLayoutProposal &proposal)
{
    if (firstFrame >= rows.size())
        return;
    const PArrayString &frame = *rows[firstFrame];
    uint64_t msOfDay = 0;
    if (!ParseCsvClockTime(Cell(frame, timeOfDayColumn), msOfDay))
        return;
    int64_t start = int64_t(msOfDay);
    const PArrayString &headings = *rows[headingRow];
    for (uint32_t c = 0; c < headings.GetCount(); ++c) {
        if (ExportFrameColumn(Cell(headings, c)) != kExportFrameTimeSinceStart)
            continue;
        double sinceStart = 0;
        if (ParseCsvNumber(Cell(frame, c), options.decimal, sinceStart) && sinceStart >= 0 &&
            sinceStart < double(kMsPerDay))
            start -= int64_t(sinceStart + 0.5);
        break;
    }
    // A recording begun before midnight started the day before the first frame's.
    proposal.startDayOffset = start < 0 ? -1 : 0;
    if (start < 0)
        start += int64_t(kMsPerDay);
    proposal.startMsOfDay = uint64_t(start);
    proposal.hasStart = true;
}

// The program's own export: frame columns name themselves in every special row.
bool ProposeExport(const CsvTextRows &rows, const std::vector<CsvKnownParameter> &known,
                   const CsvImportOptions &options, CsvColumnLayout &layout,
                   CsvLayoutProposal &proposal)
{
    const uint32_t columns = uint32_t(layout.size());
    // The special rows: from the top, rows in which some column is a frame column's name, or
    // (no frame column exported) the parameter ids of the "PID" row.
    std::vector<size_t> special;
    int64_t pidRow = -1;
    int64_t unitsRow = -1;
    bool exportMark = false;
    for (size_t r = 0; r < rows.size() && r < kMaxHeaderRows; ++r) {
        const PArrayString &row = *rows[r];
        bool frameName = false;
        uint32_t ids = 0;
        uint32_t timestamps = 0;
        uint32_t filled = 0;
        for (uint32_t c = 0; c < columns; ++c) {
            const PString cell = Cell(row, c);
            if (cell.IsEmpty())
                continue;
            ++filled;
            int year = 0, month = 0, day = 0;
            if (ExportFrameColumn(cell) >= 0 || ParseIsoDate(cell, year, month, day))
                frameName = true; // a frame column's name, or the day of the times of day
            else if (IsTimestampText(cell))
                ++timestamps;
            else if (FindById(known, cell) || LooksLikeId(cell))
                ++ids;
        }
        const bool idRow = ids > 0 && ids * 2 >= filled;
        if (!frameName && !idRow && timestamps == 0)
            break;
        special.push_back(r);
        exportMark = exportMark || frameName || timestamps > 0;
        if (pidRow < 0 && idRow)
            pidRow = int64_t(r);
        if (unitsRow < 0 && timestamps > 0)
            unitsRow = int64_t(r);
    }
    // A header of parameter ids alone is another logger's; the export names its frame columns or
    // marks its time-stamp columns.
    if (special.empty() || pidRow < 0 || !exportMark)
        return false;
    proposal.exportFile = true;
    proposal.headerRows = uint32_t(special.size());
    const size_t firstFrame = special.size();

    // Frame columns: the time of day keeps the recording's clock; else the time since the
    // start; else the delta.
    int32_t best = -1;
    uint32_t bestColumn = 0;
    const int32_t rank[kExportFrameColumnKindCount] = {-1, 2, 1, 0};
    const uint32_t kinds[kExportFrameColumnKindCount] = {CsvColumnSkip, CsvColumnTimeOfDay,
                                                         CsvColumnFrameTime, CsvColumnFrameDelta};
    // A frame column names itself in every special row but the time of day's units row, which
    // names the day.
    auto frameKindOf = [&](uint32_t c) {
        for (size_t r : special) {
            const int32_t kind = ExportFrameColumn(Cell(*rows[r], c));
            if (kind >= 0)
                return kind;
        }
        return int32_t(-1);
    };
    int32_t bestKind = -1;
    for (uint32_t c = 0; c < columns; ++c) {
        const int32_t frameKind = frameKindOf(c);
        layout[c] = CsvColumnInfo{};
        if (frameKind >= 0 && rank[frameKind] > best) {
            best = rank[frameKind];
            bestColumn = c;
            bestKind = frameKind;
        }
    }
    if (best >= 0) {
        layout[bestColumn].kind = kinds[bestKind];
        ++proposal.proposedColumns;
        if (layout[bestColumn].kind == CsvColumnTimeOfDay) {
            ProposeExportStart(rows, special[0], firstFrame, bestColumn, options, proposal);
            for (size_t r : special) {
                if (ParseIsoDate(Cell(*rows[r], bestColumn), proposal.year, proposal.month,
                                 proposal.day)) {
                    proposal.hasDate = true;
                    break;
                }
            }
        }
    }

    // Parameter columns: the "PID" row's id in each; runs of the same id are one parameter's
    // time stamp and values.
    const PArrayString &ids = *rows[size_t(pidRow)];
    for (uint32_t c = 0; c < columns;) {
        const PString id = Cell(ids, c);
        if (id.IsEmpty() || ExportFrameColumn(id) >= 0) {
            ++c;
            continue;
        }
        uint32_t end = c;
        while (end < columns && Same(Cell(ids, end), id))
            ++end;
        const CsvKnownParameter *parameter = FindById(known, id);
        std::vector<uint32_t> values;
        for (uint32_t k = c; k < end; ++k) {
            const bool timestamp = unitsRow >= 0
                                       ? IsTimestampText(Cell(*rows[size_t(unitsRow)], k))
                                       : (k == c && end - c >= 2);
            layout[k].pid = id;
            if (timestamp)
                layout[k].kind = CsvColumnPidTimestamp;
            else
                values.push_back(k);
        }
        for (size_t v = 0; v < values.size(); ++v) {
            const uint32_t k = values[v];
            const PString units = unitsRow >= 0 ? Cell(*rows[size_t(unitsRow)], k) : PString();
            layout[k].kind = HoldsText(rows, k, firstFrame, options.decimal)
                                 ? CsvColumnPidText
                                 : ValueKindForUnits(unitsRow >= 0 ? parameter : nullptr, units,
                                                     uint32_t(v), uint32_t(values.size()));
        }
        proposal.proposedColumns += end - c;
        c = end;
    }
    return true;
}

// "Name (units)" or "Name [units]": the name and the units; false without brackets.
bool SplitUnits(const PString &heading, PString &name, PString &units)
{
    const int32_t length = heading.GetLength();
    if (length < 3)
        return false;
    const char16_t close = *heading[length - 1];
    const char16_t open = close == u')' ? u'(' : close == u']' ? u'[' : 0;
    if (!open)
        return false;
    int32_t at = length - 1;
    while (at > 0 && *heading[at] != open)
        --at;
    if (at <= 0)
        return false;
    name = Trimmed(heading.Left(at));
    units = Trimmed(heading.Mid(at + 1, length - at - 2));
    return !name.IsEmpty();
}

bool Contains(const PString &text, const char16_t *word)
{
    PString lower = text;
    lower.MakeLower();
    return lower.Find(word) >= 0;
}

// Lower case with runs of blanks as one space and none at the ends: "Engine  Load" and
// "engine load" are one name.
PString FoldedName(const PString &text)
{
    PString folded;
    bool blank = false;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t ch = *text[i];
        const bool isBlank = ch == u' ' || ch == u'\t' || ch == u'_';
        if (isBlank) {
            blank = !folded.IsEmpty();
            continue;
        }
        if (blank)
            folded += u' ';
        blank = false;
        folded += ch;
    }
    folded.MakeLower();
    return folded;
}

bool SameName(const PString &a, const PString &b)
{
    return FoldedName(a) == FoldedName(b);
}

// Whether a heading may mean an auxiliary channel: it names the channel's device, or that device
// is the configured auxiliary input.
bool AuxiliaryAllowed(const CsvKnownParameter &parameter, const PString &heading)
{
    if (parameter.rank != kCsvRankAuxiliary)
        return true;
    if (parameter.deviceConfigured)
        return true;
    if (parameter.auxDevice.IsEmpty())
        return false;
    PString device = parameter.auxDevice;
    device.MakeLower();
    PString lower = heading;
    lower.MakeLower();
    return lower.Find(device.GetData()) >= 0;
}

// The nearest parameter whose name (or id) and units fit a "Name (units)" heading: the vehicle's
// supported standard parameters before other standard ones, those before calculated ones, and an
// auxiliary channel only where the heading allows it; the configuration's order decides a tie.
const CsvKnownParameter *MatchByName(const std::vector<CsvKnownParameter> &known,
                                     const PString &heading, const PString &name,
                                     const PString &units)
{
    const CsvKnownParameter *best = nullptr;
    for (const CsvKnownParameter &parameter : known) {
        if (!SameName(parameter.name, name) && !Same(parameter.id, name))
            continue;
        if (!SameName(parameter.englishUnits, units) && !SameName(parameter.metricUnits, units))
            continue;
        if (!AuxiliaryAllowed(parameter, heading))
            continue;
        if (!best || parameter.rank < best->rank)
            best = &parameter;
    }
    return best;
}

// A time column from its heading and its first cell below.
uint32_t TimeKind(const PString &heading, const PString &sample, const CsvImportOptions &options)
{
    if (!Contains(heading, u"time") && !Contains(heading, u"date"))
        return CsvColumnSkip;
    uint64_t ms = 0;
    if (ParseCsvDateTime(sample, ms))
        return CsvColumnDateTime;
    if (ParseCsvClockTime(sample, ms))
        return CsvColumnTimeOfDay;
    double number = 0;
    if (!ParseCsvNumber(sample, options.decimal, number) || number < 0)
        return CsvColumnSkip;
    // Seconds since 1970 are past 2001 at a billion; no drive lasts 30 years.
    if (number >= 1e9)
        return CsvColumnEpochSeconds;
    PString name;
    PString units;
    if (SplitUnits(heading, name, units) && Same(units, u"ms"))
        return CsvColumnFrameTime;
    return CsvColumnElapsedSeconds;
}

// How many different texts the column holds in the rows below the header (up to ten rows).
uint32_t DistinctSamples(const CsvTextRows &rows, uint32_t column)
{
    std::vector<PString> seen;
    for (size_t r = 1; r < rows.size() && r <= 10; ++r) {
        const PString cell = Cell(*rows[r], column);
        if (std::find(seen.begin(), seen.end(), cell) == seen.end())
            seen.push_back(cell);
    }
    return uint32_t(seen.size());
}

// A heading that is only a parameter's id: the file's units are not given. Loggers outside the
// US write metric values, so a parameter whose units differ is read as Metric.
uint32_t KindForBareId(const CsvKnownParameter &parameter)
{
    return Same(parameter.englishUnits, parameter.metricUnits) ? CsvColumnPidValueBoth
                                                               : CsvColumnPidValueMetric;
}

void ProposeHeadings(const CsvTextRows &rows, const std::vector<CsvKnownParameter> &known,
                     const CsvImportOptions &options, CsvColumnLayout &layout,
                     CsvLayoutProposal &proposal)
{
    if (rows.empty())
        return;
    const PArrayString &header = *rows[0];
    const PArrayString empty;
    const PArrayString &sample = rows.size() > 1 ? *rows[1] : empty;
    // Of several time columns ("GPS Time" in whole seconds beside "Device Time" in
    // milliseconds) the one that tells the rows apart best is the frame time.
    int64_t timeColumn = -1;
    uint32_t timeKind = CsvColumnSkip;
    uint32_t timeDistinct = 0;
    for (uint32_t c = 0; c < layout.size() && c < header.GetCount(); ++c) {
        const PString heading = Cell(header, c);
        if (heading.IsEmpty())
            continue;
        if (const CsvKnownParameter *parameter = FindById(known, heading)) {
            layout[c] = {KindForBareId(*parameter), parameter->id};
            ++proposal.proposedColumns;
            continue;
        }
        PString name;
        PString units;
        if (SplitUnits(heading, name, units)) {
            if (const CsvKnownParameter *match = MatchByName(known, heading, name, units)) {
                // An id in front of the units is as good as a bare id; a name is a guess.
                layout[c] = {ValueKindForUnits(match, units, 0, 1), match->id,
                             !Same(match->id, name)};
                ++proposal.proposedColumns;
                continue;
            }
        }
        const uint32_t kind = TimeKind(heading, Cell(sample, c), options);
        if (kind == CsvColumnSkip)
            continue;
        const uint32_t distinct = DistinctSamples(rows, c);
        if (timeColumn < 0 || distinct > timeDistinct) {
            timeColumn = c;
            timeKind = kind;
            timeDistinct = distinct;
        }
    }
    if (timeColumn >= 0) {
        layout[size_t(timeColumn)] = {timeKind, PString()};
        ++proposal.proposedColumns;
    }
    if (proposal.proposedColumns > 0)
        proposal.headerRows = 1;
}

} // namespace

void RankCsvKnownParameter(CsvKnownParameter &parameter, uint32_t type, bool supported,
                           const PString &configuredAuxType)
{
    const PString &id = parameter.id;
    parameter.auxDevice = PString();
    parameter.deviceConfigured = false;
    if (type >= kObdiiPidInfoAuxInputType || id.StartsWith(u"AUX.")) {
        parameter.rank = kCsvRankAuxiliary;
        const PString rest = id.StartsWith(u"AUX.") ? id.Mid(4, id.GetLength() - 4) : PString();
        const int32_t dot = rest.Find(u'.');
        if (dot > 0)
            parameter.auxDevice = rest.Left(dot);
        parameter.deviceConfigured = !parameter.auxDevice.IsEmpty() &&
                                     Same(parameter.auxDevice, Trimmed(configuredAuxType));
        return;
    }
    if (id.StartsWith(u"CALC.")) {
        parameter.rank = kCsvRankCalculated;
        return;
    }
    parameter.rank = supported ? kCsvRankSupportedStandard : kCsvRankStandard;
}

std::vector<CsvKnownParameter> GetCsvKnownParameters()
{
    std::vector<CsvKnownParameter> known;
    VehiclePidSelection *selection = GetPidConfiguration();
    if (!selection)
        return known;
    GlobalSettings *settings = GetGlobalSettings();
    const PString auxType = settings ? PString(settings->GetAuxInput1Type()) : PString();
    const uint32_t count = selection->GetPidInfoCount();
    ObdiiPidInfoRecord record;
    for (uint32_t index = 0; index < count; ++index) {
        if (!selection->GetPidInfoByIndex(index, record))
            continue;
        CsvKnownParameter parameter;
        parameter.id = LogPidInfoField(record.UniqueId);
        parameter.name = LogPidInfoField(record.Name);
        parameter.englishUnits = LogPidInfoField(record.EnglishUnits);
        parameter.metricUnits = LogPidInfoField(record.MetricUnits);
        RankCsvKnownParameter(parameter, record.Type, record.Supported != 0, auxType);
        known.push_back(parameter);
    }
    return known;
}

CsvLayoutProposal ProposeCsvLayout(const CsvTextRows &rows,
                                   const std::vector<CsvKnownParameter> &known,
                                   const CsvImportOptions &options, CsvColumnLayout &layout,
                                   std::vector<int32_t> &roles)
{
    CsvLayoutProposal proposal;
    if (!ProposeExport(rows, known, options, layout, proposal))
        ProposeHeadings(rows, known, options, layout, proposal);
    for (uint32_t r = 0; r < proposal.headerRows && r < roles.size(); ++r)
        roles[r] = CsvRowSkip;
    return proposal;
}
