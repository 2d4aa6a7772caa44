/*
 * Converts numbers between metric and English units chosen by their names. FindCsvUnitConversion
 * reduces both names to keys, looks the pair up in a fixed table and returns an object holding the
 * formula's kind, factor and offset. ToEnglish and ToMetric then apply that formula in either
 * direction without another search.
 */
#include "brevik/logs/csvunitconversion.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{

// For kLinear, english = metric * factor + offset. For kReciprocal, the two values multiply to
// factor and offset is not used.
struct Pair {
    const char16_t *metric;
    const char16_t *english;
    CsvUnitConversion::Kind kind;
    double factor;
    double offset;
};

// Names must be spelled as Key produces them, without spaces or tabs and with a to z in lower
// case; an entry with a capital letter could not match.
const Pair kPairs[] = {
    {u"°c", u"°f", CsvUnitConversion::kLinear, 1.8, 32.0},
    {u"c", u"f", CsvUnitConversion::kLinear, 1.8, 32.0},
    {u"degc", u"degf", CsvUnitConversion::kLinear, 1.8, 32.0},
    {u"km/h", u"mph", CsvUnitConversion::kLinear, 0.621371, 0.0},
    {u"kph", u"mph", CsvUnitConversion::kLinear, 0.621371, 0.0},
    {u"km", u"miles", CsvUnitConversion::kLinear, 0.621371, 0.0},
    {u"km", u"mi", CsvUnitConversion::kLinear, 0.621371, 0.0},
    {u"kpa", u"psi", CsvUnitConversion::kLinear, 0.145038, 0.0},
    {u"kpa", u"inhg", CsvUnitConversion::kLinear, 0.2953, 0.0},
    {u"bar", u"psi", CsvUnitConversion::kLinear, 14.5038, 0.0},
    {u"pa", u"inh2o", CsvUnitConversion::kLinear, 0.0040146, 0.0},
    {u"g/s", u"lb/min", CsvUnitConversion::kLinear, 0.132277, 0.0},
    {u"kg/h", u"lb/h", CsvUnitConversion::kLinear, 2.20462, 0.0},
    {u"kg", u"lb", CsvUnitConversion::kLinear, 2.20462, 0.0},
    {u"kg", u"lbs", CsvUnitConversion::kLinear, 2.20462, 0.0},
    {u"n·m", u"lb·ft", CsvUnitConversion::kLinear, 0.737562, 0.0},
    {u"nm", u"lb-ft", CsvUnitConversion::kLinear, 0.737562, 0.0},
    {u"nm", u"ft-lb", CsvUnitConversion::kLinear, 0.737562, 0.0},
    {u"kw", u"hp", CsvUnitConversion::kLinear, 1.34102, 0.0},
    {u"l", u"gal", CsvUnitConversion::kLinear, 0.264172, 0.0},
    {u"l/h", u"gal/h", CsvUnitConversion::kLinear, 0.264172, 0.0},
    {u"mm", u"in", CsvUnitConversion::kLinear, 0.0393701, 0.0},
    {u"m", u"ft", CsvUnitConversion::kLinear, 3.28084, 0.0},
    {u"l/100km", u"mpg", CsvUnitConversion::kReciprocal, 235.215, 0.0},
};

std::u16string Key(const PString &units)
{
    std::u16string key;
    const char16_t *data = units.GetData();
    for (int32_t i = 0; i < units.GetLength(); ++i) {
        char16_t c = data[i];
        if (c == u' ' || c == u'\t')
            continue;
        // Only A to Z are folded, so "Km / H" becomes "km/h" while signs such as the degree sign
        // stay as they are and must match exactly.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        key.push_back(c);
    }
    return key;
}

} // namespace

double CsvUnitConversion::ToEnglish(double metric) const
{
    switch (kind) {
    case kLinear:
        return metric * factor + offset;
    case kReciprocal:
        // 8 l/100km gives 235.215 / 8, about 29.4 mpg. Zero has no counterpart and gives NaN,
        // which callers must expect.
        return metric != 0 ? factor / metric : std::numeric_limits<double>::quiet_NaN();
    default:
        return metric;
    }
}

double CsvUnitConversion::ToMetric(double english) const
{
    switch (kind) {
    case kLinear:
        // The offset comes off before the division, the reverse order of ToEnglish: (212 - 32) /
        // 1.8 = 100.
        return (english - offset) / factor;
    case kReciprocal:
        // A reciprocal undoes itself, so this is the same division as in ToEnglish.
        return english != 0 ? factor / english : std::numeric_limits<double>::quiet_NaN();
    default:
        return english;
    }
}

CsvUnitConversion FindCsvUnitConversion(const PString &metricUnits, const PString &englishUnits)
{
    CsvUnitConversion conversion;
    const std::u16string metric = Key(metricUnits);
    const std::u16string english = Key(englishUnits);
    // Equal names, two empty ones included, need no table entry and do not end as kUnknown.
    if (metric == english)
        return conversion;
    for (const Pair &pair : kPairs) {
        if (metric == pair.metric && english == pair.english) {
            conversion.kind = pair.kind;
            conversion.factor = pair.factor;
            conversion.offset = pair.offset;
            return conversion;
        }
    }
    // The pair is matched in one direction only, so "mph" given as the metric name and "km/h" as
    // the English one ends here. Numbers then pass through both conversions unchanged, and kind is
    // what tells the caller.
    conversion.kind = CsvUnitConversion::kUnknown;
    return conversion;
}
