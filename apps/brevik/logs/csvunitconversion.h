#pragma once
// The conversion between a parameter's Metric and English units for imported values: a file that
// holds only one unit system's value gets the other from it. The factors are the ones the
// reference database's parameters scale with; a parameter whose two units are the same shows
// the same number in both.
#include "base/text/pstring.h"

struct CsvUnitConversion {
    enum Kind { kSame, kLinear, kReciprocal, kUnknown };
    Kind kind = kSame;
    // kLinear: english = metric * factor + offset; kReciprocal: english = factor / metric.
    double factor = 1.0;
    double offset = 0.0;

    double ToEnglish(double metric) const;
    double ToMetric(double english) const;
};

// The conversion between the two unit texts (spaces and case ignored); kUnknown when they differ
// and no conversion between them is known.
CsvUnitConversion FindCsvUnitConversion(const PString &metricUnits, const PString &englishUnits);
