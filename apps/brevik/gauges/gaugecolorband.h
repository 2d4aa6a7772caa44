#pragma once
// A coloured value range of the dial and the analog meter.
#include <cstdint>

#include <wx/colour.h>

struct GaugeColorBand
{
    bool active = false;
    double rangeMinimum = 0.0;
    double rangeMaximum = 0.0;
    wxColour color{0, 0, 0};
    int32_t innerWidth = 90; // percent; its use differs between dial and meter
    int32_t outerWidth = 100;
};
