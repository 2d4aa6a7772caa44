#pragma once
// One size of scale ticks. For the large ticks the count is the number of intervals of the scale;
// for medium and small ticks it is the number between two neighbours of the next larger size.
#include <cstdint>

#include <wx/colour.h>

struct GaugeTickInfo
{
    int32_t tickCount = 0;
    int32_t tickLength = 0; // percent
    int32_t tickWidth = 1;  // pen width
    wxColour tickColor{255, 255, 255};
};
