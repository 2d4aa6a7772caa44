#pragma once
// One needle of the dial or the meter: current, minimum, maximum or average value.
#include <cstdint>

#include <wx/colour.h>

struct GaugeNeedle
{
    bool active = false;
    double width = 20.0;
    double length = 75.0; // percent of the radius
    wxColour color{0, 0, 0};        // fill
    wxColour outlineColor{0, 0, 0}; // border, and the colour of a line needle
    int32_t needleType = 0;         // 0 triangle, 1 line
};
