/*
 * Holds one data map's definition and gathers samples into a table of cells, from which it derives
 * each cell's text and colour. Label texts are parsed into break points, and these fix the size of
 * eight parallel statistics arrays indexed by column + row * columns. A sample is pulled through
 * value_callback in the unit system shown for each parameter, placed by its column and row values,
 * and added to that cell's running statistics. After the labels change, ParseLabels must run
 * before ResetStatistics, which sizes the arrays and notes the unit systems the new data is
 * gathered in. XML carries the definition only, never the statistics.
 */
#include "pwidgets/datamap/pwdatamapinfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/text/cformnumber.h"
#include "base/text/pstringconv.h"

namespace {

const char16_t kElementName[] = u"data_map_info";
const char16_t kDefaultLabels[] = u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";

// Break points from comma-separated numbers: a piece without a number (or one too large for a
// double) counts as 0, a trailing comma adds nothing. Each piece is read where it stands, so a
// long text costs one pass.
void ParseBreakPoints(const PString &labels, PArrayFloat64 &points, const char *axis)
{
    // Empty labels therefore leave no break points, and the table then has no cells.
    points.RemoveAll();
    const char16_t *p = labels.GetData();
    const char16_t *const end = p + labels.GetLength();
    while (p < end) {
        // Tested before each piece is read, so exactly the permitted number is kept and the
        // warning appears only when more text follows.
        if (points.GetCount() == PWDataMapInfo::kMaxBreakPoints) {
            std::fprintf(stderr, "Data map %s labels hold more than %u break points; the rest are ignored.\n",
                         axis, PWDataMapInfo::kMaxBreakPoints);
            return;
        }
        const double value = WideTextToDoubleEx(p, nullptr);
        // Infinity and NaN are kept out because BreakPointIndex relies on comparisons.
        points.Add(std::isfinite(value) ? value : 0.0);
        const char16_t *comma = std::find(p, end, u',');
        // Stepping past the comma to the end finishes the loop, so "1,2," gives two points.
        p = comma == end ? end : comma + 1;
    }
}

// The greatest break point not above the value, for break points in either sorted order; a
// value below every break point takes the cell of the smallest one.
int32_t BreakPointIndex(const PArrayFloat64 &points, double value)
{
    // The caller must make sure there is at least one point, as the first and last are read at
    // once.
    const int32_t n = static_cast<int32_t>(points.GetCount());
    // The two ends alone decide the order. Ascending 10, 20, 30 puts 25 at index 1 and 5 at index
    // 0; a single point takes the other branch and gives 0.
    if (points[0] < points[static_cast<uint32_t>(n - 1)]) {
        for (int32_t i = n - 1; i >= 0; --i) {
            if (value >= points[static_cast<uint32_t>(i)])
                return i;
        }
        return 0;
    }
    // Descending points are searched from the greatest: with 30, 20, 10 the value 25 gives index
    // 1, and 5 falls through to index 2, the smallest point.
    for (int32_t i = 0; i < n - 1; ++i) {
        if (value >= points[static_cast<uint32_t>(i)])
            return i;
    }
    return n - 1;
}

void FillZeros(PArrayFloat64 &array, uint32_t count)
{
    array.RemoveAll();
    for (uint32_t i = 0; i < count; ++i)
        array.Add(0.0);
}

// The limit is applied while the number is still unsigned, so a huge stored value such as
// 4294967295 becomes the maximum and not -1.
int32_t ClampedChild(PXml &xml, PXmlNode node, const char16_t *name, uint32_t maximum)
{
    return static_cast<int32_t>(std::min(xml.GetChildUInt32(node, name), maximum));
}

// A channel keeps the low 8 bits of the stored number (300 reads 44, -1 reads 255).
unsigned char ReadChannel(PXml &xml, PXmlNode node, const char16_t *name)
{
    const int64_t value = xml.GetChildInt64(node, name);
    return static_cast<unsigned char>(static_cast<uint64_t>(value) & 0xFFu);
}

// Sizes stay as stored (32 bits); the control holds them to its ranges where it uses them.
int32_t StoredChild(PXml &xml, PXmlNode node, const char16_t *name)
{
    return static_cast<int32_t>(xml.GetChildUInt32(node, name));
}

wxColour ReadColour(PXml &xml, PXmlNode node, const PString &prefix)
{
    // The prefix is copied for each name because the suffix is appended to the string itself.
    const unsigned char red = ReadChannel(xml, node, PString(prefix) << u"_red");
    const unsigned char green = ReadChannel(xml, node, PString(prefix) << u"_green");
    const unsigned char blue = ReadChannel(xml, node, PString(prefix) << u"_blue");
    return wxColour(red, green, blue, wxALPHA_OPAQUE);
}

void WriteColour(PXml &xml, PXmlNode node, const PString &prefix, const wxColour &colour)
{
    xml.SetChildUInt8(node, PString(prefix) << u"_red", colour.Red());
    xml.SetChildUInt8(node, PString(prefix) << u"_green", colour.Green());
    xml.SetChildUInt8(node, PString(prefix) << u"_blue", colour.Blue());
}

// A negative number goes out as its 32-bit pattern, -1 as 4294967295, and StoredChild turns it
// back into -1.
uint32_t AsStored(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// A parameter's unit system, and its following of the vehicle only where it follows, so that a
// map with chosen unit systems is written as before.
void WriteUnitSystem(PXml &xml, PXmlElement e, const char16_t *prefix, int32_t shown, bool follows)
{
    // The system is written even for a following parameter: it is what a reader falls back on when
    // the vehicle's units cannot be had.
    xml.SetChildUInt32(e, PString(prefix) << u"_unit_system", AsStored(shown));
    if (follows)
        xml.SetChildBool(e, PString(prefix) << u"_follow_vehicle_units", true);
}

// Where value lies between low and high as 0 to 1; an empty or reversed span gives 0.
double Fraction(double value, double low, double high)
{
    const double span = high - low;
    // Written as a negated comparison so that a NaN span also ends here, before the division.
    if (!(span > 0.0))
        return 0.0;
    const double t = (value - low) / span;
    // Infinite limits can make the quotient NaN, which clamp would pass on. An ordinary case: 27.5
    // between 15 and 40 gives 0.5.
    return std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
}

} // namespace

PWDataMapInfo::PWDataMapInfo()
{
    SetDefaults();
}

PWDataMapInfo::~PWDataMapInfo() = default;

// Resets the definition and drops the gathered data, but leaves the two callbacks as they are. The
// default labels make a table of 20 by 20, or 400 cells.
void PWDataMapInfo::SetDefaults()
{
    map_title = u"Unknown Data Map";
    map_font_point_size = 8;
    column_pid = PString();
    column_unit_system = 0;
    column_follow_vehicle_units = true;
    column_title = u"Unknown Column Title";
    column_labels = kDefaultLabels;
    column_display_factor = 1.0;
    column_display_precision = 0;
    row_pid = PString();
    row_unit_system = 0;
    row_follow_vehicle_units = true;
    row_title = u"Unknown Row Title";
    row_labels = kDefaultLabels;
    row_display_factor = 1.0;
    row_display_precision = 0;
    cell_pid = PString();
    cell_unit_system = 0;
    cell_follow_vehicle_units = true;
    cell_display_factor = 1.0;
    cell_display_precision = 1;
    cell_display_value_type = DisplayLastValue;
    cell_width = 30;
    cell_height = 15;
    minimum_value = 0.0;
    median_value = 15.0;
    maximum_value = 40.0;
    minimum_value_color = wxColour(0, 255, 0, wxALPHA_OPAQUE);
    median_value_color = wxColour(255, 255, 0, wxALPHA_OPAQUE);
    maximum_value_color = wxColour(255, 0, 0, wxALPHA_OPAQUE);
    // The order matters: ResetStatistics takes the table's size from the break points parsed here.
    ParseLabels();
    ResetStatistics();
}

// Changes the break points only. The statistics arrays keep their old size and meaning until
// ResetStatistics runs.
void PWDataMapInfo::ParseLabels()
{
    ParseBreakPoints(column_labels, column_break_points, "column");
    ParseBreakPoints(row_labels, row_break_points, "row");
}

// Empties every cell and fits the arrays to the current break points. A count of 0 is what marks a
// cell as empty, so the zeros in the other arrays are not taken for values.
void PWDataMapInfo::ResetStatistics()
{
    const uint32_t cells = column_break_points.GetCount() * row_break_points.GetCount();
    for (PArrayFloat64 *array : {&cell_counts, &cell_last_values, &cell_means, &cell_minimums, &cell_maximums,
                                 &cell_sums, &cell_sums_of_squares, &cell_standard_deviations})
        FillZeros(*array, cells);
    // Remembers the systems the coming samples will be asked for in, for UnitsChangedSinceReset to
    // compare against.
    for (int32_t parameter = ColumnParameter; parameter <= CellParameter; ++parameter)
        m_gatheredUnits[parameter] = GetShownUnitSystem(static_cast<Parameter>(parameter));
}

const PString &PWDataMapInfo::ParameterId(Parameter parameter) const
{
    if (parameter == ColumnParameter)
        return column_pid;
    return parameter == RowParameter ? row_pid : cell_pid;
}

// Returns false without asking when there is no callback or the parameter is unset; callers use
// the units only after true.
bool PWDataMapInfo::FindUnits(Parameter parameter, PWDataMapParameterUnits &units) const
{
    const PString &id = ParameterId(parameter);
    return units_callback != nullptr && !id.IsEmpty() && units_callback(id, &units);
}

// Gives the unit system in force for a parameter: the vehicle's, reduced to 0 or 1, if the
// parameter follows it and its units are known, otherwise the map's own setting. Sampling,
// captions and saving all go through here, so they agree with each other.
int32_t PWDataMapInfo::GetShownUnitSystem(Parameter parameter) const
{
    // Both arrays are indexed by the Parameter value, so their order must match that enumeration.
    const bool follows[] = {column_follow_vehicle_units, row_follow_vehicle_units, cell_follow_vehicle_units};
    const int32_t own[] = {column_unit_system, row_unit_system, cell_unit_system};
    PWDataMapParameterUnits units;
    if (follows[parameter] && FindUnits(parameter, units))
        return units.vehicleUnitSystem != 0 ? 1 : 0;
    return own[parameter];
}

PString PWDataMapInfo::GetShownUnits(Parameter parameter) const
{
    PWDataMapParameterUnits units;
    if (!FindUnits(parameter, units))
        return PString();
    // Any system other than 0 counts as English.
    return GetShownUnitSystem(parameter) != 0 ? units.englishUnits : units.metricUnits;
}

// Builds a column or row heading with the shown unit at its end; any parameter but the column gets
// the row title. Without known units the title is returned unchanged.
PString PWDataMapInfo::GetCaption(Parameter parameter) const
{
    const PString &title = parameter == ColumnParameter ? column_title : row_title;
    PWDataMapParameterUnits units;
    if (!FindUnits(parameter, units))
        return title;
    const PString shown = GetShownUnitSystem(parameter) != 0 ? units.englishUnits : units.metricUnits;
    if (shown.IsEmpty())
        return title;
    const wxString text = title.ToWxString();
    const wxString bracketed = wxS("(") + shown.ToWxString() + wxS(")");
    // A title that already ends in one of the parameter's two units has that ending replaced, not
    // doubled. With units F and C and F shown, "Coolant (c)" becomes "Coolant (F)", since case is
    // ignored.
    for (const PString &either : {units.englishUnits, units.metricUnits}) {
        const wxString ending = wxS("(") + either.ToWxString() + wxS(")");
        if (!either.IsEmpty() && text.length() >= ending.length() &&
            text.Right(ending.length()).CmpNoCase(ending) == 0)
            return PString(text.Left(text.length() - ending.length()) + bracketed);
    }
    // A blank title leaves the unit alone as the heading, without brackets.
    if (text.Strip(wxString::both).empty())
        return PString(shown);
    return PString(text + wxS(" ") + bracketed);
}

// True when a parameter is now shown in another system than the one its data was gathered in, for
// instance after the vehicle's setting changed. Old and new samples would then not be comparable,
// and the cells hold the old ones until ResetStatistics.
bool PWDataMapInfo::UnitsChangedSinceReset() const
{
    for (int32_t parameter = ColumnParameter; parameter <= CellParameter; ++parameter) {
        if (m_gatheredUnits[parameter] != GetShownUnitSystem(static_cast<Parameter>(parameter)))
            return true;
    }
    return false;
}

// Finds the cell for the present column and row values; both indexes are -1 unless both values
// were obtained and the table has cells.
void PWDataMapInfo::LocateCell(int32_t &column, int32_t &row) const
{
    column = -1;
    row = -1;
    if (value_callback == nullptr)
        return;
    double columnValue = 0.0;
    double rowValue = 0.0;
    if (!value_callback(column_pid, GetShownUnitSystem(ColumnParameter), &columnValue) ||
        !value_callback(row_pid, GetShownUnitSystem(RowParameter), &rowValue))
        return;
    // BreakPointIndex reads the first and last point unchecked, so empty axes must be turned away
    // here.
    if (column_break_points.IsEmpty() || row_break_points.IsEmpty())
        return;
    // A value that is no number lies in no cell.
    if (std::isnan(columnValue) || std::isnan(rowValue))
        return;
    column = BreakPointIndex(column_break_points, columnValue);
    row = BreakPointIndex(row_break_points, rowValue);
}

// Adds one sample to the cell it falls in and reports that cell. The results stay -1 whenever
// nothing was added, so a caller can tell whether there is a cell to redraw.
void PWDataMapInfo::AddSample(int32_t &column, int32_t &row)
{
    column = -1;
    row = -1;
    if (column_pid.IsEmpty() || row_pid.IsEmpty() || cell_pid.IsEmpty() || value_callback == nullptr)
        return;
    // Kept apart from the results, because the sample can still be refused after its cell is
    // found.
    int32_t c = -1;
    int32_t r = -1;
    LocateCell(c, r);
    if (c < 0 || r < 0)
        return;
    double v = 0.0;
    // A value that is no finite number would spoil the cell's statistics for the whole capture.
    if (!value_callback(cell_pid, GetShownUnitSystem(CellParameter), &v) || !std::isfinite(v))
        return;
    // Row-major index: with 20 columns, column 3 of row 2 is 3 + 2 * 20 = 43.
    const uint32_t k = static_cast<uint32_t>(c) + static_cast<uint32_t>(r) * column_break_points.GetCount();
    // Break points parsed again without a reset can point beyond the arrays, which still have
    // their earlier size.
    if (k >= cell_counts.GetCount())
        return;
    const double count = cell_counts[k];
    cell_last_values[k] = v;
    // The first sample must replace the stored 0; otherwise a cell that only saw 5 would report a
    // minimum of 0.
    if (count == 0.0 || v < cell_minimums[k])
        cell_minimums[k] = v;
    if (count == 0.0 || v > cell_maximums[k])
        cell_maximums[k] = v;
    const double n = count + 1.0;
    cell_counts[k] = n;
    // Moves the mean by the new sample's share, using the count that already includes it. Samples
    // 2 and 4 give 2, then 2 + (4 - 2) / 2 = 3.
    cell_means[k] += (v - cell_means[k]) / n;
    cell_sums[k] += v;
    // The sum and the sum of squares are enough to renew the deviation without keeping samples.
    // For 2 and 4 they are 6 and 20, so the variance is (20 - 36 / 2) / 2 = 1. It divides by n,
    // not n - 1, so a single sample gives 0.
    cell_sums_of_squares[k] += v * v;
    // Rounding can leave the variance of near-equal samples slightly below zero.
    const double variance = (cell_sums_of_squares[k] - cell_sums[k] * cell_sums[k] / n) / n;
    cell_standard_deviations[k] = std::sqrt(std::max(variance, 0.0));
    column = c;
    row = r;
}

// Returns the array index of a cell that holds samples, or -1 for one that is empty or outside the
// table. The row comes first here, unlike in LocateCell and AddSample.
int64_t PWDataMapInfo::FilledCellIndex(int32_t row, int32_t column) const
{
    const int64_t columns = column_break_points.GetCount();
    if (row < 0 || column < 0 || column >= columns || row >= static_cast<int64_t>(row_break_points.GetCount()))
        return -1;
    // Worked out in 64 bits so that the product cannot wrap before it is compared with the array's
    // size.
    const int64_t k = static_cast<int64_t>(row) * columns + column;
    if (k >= static_cast<int64_t>(cell_counts.GetCount()) || cell_counts[static_cast<uint32_t>(k)] == 0.0)
        return -1;
    return k;
}

// Picks the statistic in the map's own units, before the display factor. The index must come from
// FilledCellIndex, as it is not checked here.
double PWDataMapInfo::CellStatistic(uint32_t k) const
{
    switch (cell_display_value_type) {
    case DisplayCellCount: return cell_counts[k];
    case DisplayLastValue: return cell_last_values[k];
    case DisplayMinimumValue: return cell_minimums[k];
    case DisplayMaximumValue: return cell_maximums[k];
    case DisplayRange: return cell_maximums[k] - cell_minimums[k];
    case DisplayStandardDeviation: return cell_standard_deviations[k];
    // The stored type is read without a range check, so an unknown number shows the mean.
    default: return cell_means[k];
    }
}

// An empty cell gives an empty text, which keeps it distinct from a cell whose statistic is 0.
PString PWDataMapInfo::GetCellText(int32_t row, int32_t column) const
{
    const int64_t k = FilledCellIndex(row, column);
    if (k < 0)
        return PString();
    // A count is a whole number of samples: no decimals of the cell parameter's precision.
    if (cell_display_value_type == DisplayCellCount)
        return FormatScaledValue(cell_counts[static_cast<uint32_t>(k)], cell_display_factor, 0);
    return FormatScaledValue(CellStatistic(static_cast<uint32_t>(k)), cell_display_factor, cell_display_precision);
}

// Colours a cell by its statistic without the display factor, so the three limits are in the
// parameter's units and not in those of the scaled text. Empty cells are white.
wxColour PWDataMapInfo::GetCellColour(int32_t row, int32_t column) const
{
    const int64_t k = FilledCellIndex(row, column);
    if (k < 0)
        return wxColour(255, 255, 255, wxALPHA_OPAQUE);
    // The colour scale is the cell parameter's: a count on it would read as a value.
    if (cell_display_value_type == DisplayCellCount)
        return kCountColour;
    double d = CellStatistic(static_cast<uint32_t>(k));
    // Values beyond the limits take the end colours.
    if (d < minimum_value)
        d = minimum_value;
    if (d > maximum_value)
        d = maximum_value;
    // Two ramps meet at the median. With the defaults, 27.5 lies halfway from 15 to 40, between
    // yellow and red, and gives (255, 127, 0). The median itself starts the upper ramp and gets
    // exactly its colour.
    if (d < median_value)
        return InterpolateColour(Fraction(d, minimum_value, median_value), minimum_value_color, median_value_color);
    return InterpolateColour(Fraction(d, median_value, maximum_value), median_value_color, maximum_value_color);
}

PString PWDataMapInfo::FormatScaledValue(double value, double factor, int32_t precision)
{
    const double product = value * factor;
    if (!std::isfinite(product))
        return PString();
    // A negative precision also gets the greatest one, not 0.
    if (precision < 0 || precision > kMaxDisplayPrecision)
        precision = kMaxDisplayPrecision;
    // The precision is written as a single digit, so kMaxDisplayPrecision must stay below 10. A
    // precision of 2 gives "%.2f".
    const char16_t format[] = {u'%', u'.', static_cast<char16_t>(u'0' + precision), u'f', 0};
    PString text;
    FormatCNumber(text, format, product);
    return text;
}

// Mixes two colours channel by channel, from a at t = 0 to b at t = 1, and always returns an
// opaque one. Fractions are cut off: halfway from 0 to 255 is 127.
wxColour PWDataMapInfo::InterpolateColour(double t, const wxColour &a, const wxColour &b)
{
    auto channel = [t](unsigned char from, unsigned char to) {
        const double c = (1.0 - t) * from + t * to;
        if (c > 255.0)
            return static_cast<unsigned char>(255);
        // The negated test also catches NaN, whose conversion to an integer would be undefined.
        if (!(c >= 0.0))
            return static_cast<unsigned char>(0);
        return static_cast<unsigned char>(c);
    };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()),
                    wxALPHA_OPAQUE);
}

// Replaces the definition with the stored one and starts with empty cells. If the element is
// missing the definition stays as it was, but the gathered data is still dropped.
void PWDataMapInfo::ReadXml(PXml &xml, PXmlNode parent)
{
    PXmlElement e = xml.FindChildElement(parent, kElementName);
    if (e != nullptr) {
        // Precisions are limited already on reading, unlike the sizes and the display type.
        const auto precision = [&](const char16_t *name) { return ClampedChild(xml, e, name, kMaxDisplayPrecision); };
        map_title = xml.GetChildText(e, u"map_title");
        map_font_point_size = StoredChild(xml, e, u"map_font_point_size");
        column_pid = xml.GetChildText(e, u"column_pid");
        column_unit_system = static_cast<int32_t>(xml.GetChildUInt32(e, u"column_unit_system"));
        // Templates and pages written before maps could follow the vehicle hold only chosen unit
        // systems.
        column_follow_vehicle_units = xml.GetChildBool(e, u"column_follow_vehicle_units");
        column_title = xml.GetChildText(e, u"column_title");
        column_labels = xml.GetChildText(e, u"column_labels");
        column_display_factor = xml.GetChildDouble(e, u"column_display_factor");
        column_display_precision = precision(u"column_display_precision");
        row_pid = xml.GetChildText(e, u"row_pid");
        row_unit_system = static_cast<int32_t>(xml.GetChildUInt32(e, u"row_unit_system"));
        row_follow_vehicle_units = xml.GetChildBool(e, u"row_follow_vehicle_units");
        row_title = xml.GetChildText(e, u"row_title");
        row_labels = xml.GetChildText(e, u"row_labels");
        row_display_factor = xml.GetChildDouble(e, u"row_display_factor");
        row_display_precision = precision(u"row_display_precision");
        cell_pid = xml.GetChildText(e, u"cell_pid");
        cell_unit_system = static_cast<int32_t>(xml.GetChildUInt32(e, u"cell_unit_system"));
        cell_follow_vehicle_units = xml.GetChildBool(e, u"cell_follow_vehicle_units");
        cell_display_factor = xml.GetChildDouble(e, u"cell_display_factor");
        cell_display_precision = precision(u"cell_display_precision");
        cell_display_value_type = static_cast<int32_t>(xml.GetChildUInt32(e, u"cell_display_value_type"));
        cell_width = StoredChild(xml, e, u"cell_width");
        cell_height = StoredChild(xml, e, u"cell_height");
        minimum_value = xml.GetChildDouble(e, u"minimum_value");
        median_value = xml.GetChildDouble(e, u"median_value");
        maximum_value = xml.GetChildDouble(e, u"maximum_value");
        minimum_value_color = ReadColour(xml, e, u"minimum_value_color");
        median_value_color = ReadColour(xml, e, u"median_value_color");
        maximum_value_color = ReadColour(xml, e, u"maximum_value_color");
    }
    // Break points are not stored, so they are derived from the labels again before the arrays are
    // sized.
    ParseLabels();
    ResetStatistics();
}

// Appends the definition to the parent and returns the new element, or null if it could not be
// made. The names must match those in ReadXml, which looks each value up by name.
PXmlElement PWDataMapInfo::WriteXml(PXml &xml, PXmlNode parent) const
{
    PXmlElement e = xml.AppendChildElement(parent, kElementName);
    if (e == nullptr)
        return nullptr;
    xml.SetChildText(e, u"map_title", map_title);
    xml.SetChildUInt32(e, u"map_font_point_size", AsStored(map_font_point_size));
    xml.SetChildText(e, u"column_pid", column_pid);
    // Saves the system in force, which may be the vehicle's, and not the column_unit_system field.
    // After reading, that field therefore holds what was shown at the time of writing.
    WriteUnitSystem(xml, e, u"column", GetShownUnitSystem(ColumnParameter), column_follow_vehicle_units);
    xml.SetChildText(e, u"column_title", column_title);
    xml.SetChildText(e, u"column_labels", column_labels);
    xml.SetChildDouble(e, u"column_display_factor", column_display_factor);
    xml.SetChildUInt32(e, u"column_display_precision", AsStored(column_display_precision));
    xml.SetChildText(e, u"row_pid", row_pid);
    WriteUnitSystem(xml, e, u"row", GetShownUnitSystem(RowParameter), row_follow_vehicle_units);
    xml.SetChildText(e, u"row_title", row_title);
    xml.SetChildText(e, u"row_labels", row_labels);
    xml.SetChildDouble(e, u"row_display_factor", row_display_factor);
    xml.SetChildUInt32(e, u"row_display_precision", AsStored(row_display_precision));
    xml.SetChildText(e, u"cell_pid", cell_pid);
    WriteUnitSystem(xml, e, u"cell", GetShownUnitSystem(CellParameter), cell_follow_vehicle_units);
    xml.SetChildDouble(e, u"cell_display_factor", cell_display_factor);
    xml.SetChildUInt32(e, u"cell_display_precision", AsStored(cell_display_precision));
    xml.SetChildUInt32(e, u"cell_display_value_type", AsStored(cell_display_value_type));
    xml.SetChildUInt32(e, u"cell_width", AsStored(cell_width));
    xml.SetChildUInt32(e, u"cell_height", AsStored(cell_height));
    xml.SetChildDouble(e, u"minimum_value", minimum_value);
    xml.SetChildDouble(e, u"median_value", median_value);
    xml.SetChildDouble(e, u"maximum_value", maximum_value);
    WriteColour(xml, e, u"minimum_value_color", minimum_value_color);
    WriteColour(xml, e, u"median_value_color", median_value_color);
    WriteColour(xml, e, u"maximum_value_color", maximum_value_color);
    return e;
}
