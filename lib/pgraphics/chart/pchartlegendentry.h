#pragma once
// One row of a legend: its text and, when it has a sample, the curve whose line or swatch is drawn
// left of the text. The legend owns the entry; the curve stays its series'.
#include "base/text/pstring.h"

class PChartSeriesDataPid;

struct PChartLegendEntry {
    static constexpr int kSampleLine = 1;
    static constexpr int kSampleSwatch = 2;

    bool hasSample = false;
    // kSampleSwatch: a filled rectangle; any other value: a horizontal line.
    int sampleKind = kSampleLine;
    PChartSeriesDataPid *item = nullptr;
    PString text;
};
