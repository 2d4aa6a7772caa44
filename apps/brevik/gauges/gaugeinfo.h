#pragma once
// The complete settings record of one gauge. It carries the settings of all four kinds at once;
// gaugeType chooses the renderer (0 dial, 1 digital, 2 bar, 3 analog meter; any other value
// draws nothing). The item, its stored form, its renderers and its settings dialog all work on it.
#include <array>
#include <cstdint>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "brevik/dashboards/dashboarditemtypes.h"
#include "brevik/gauges/gaugecolorband.h"
#include "brevik/gauges/gaugeneedle.h"
#include "brevik/gauges/gaugetextlayout.h"
#include "brevik/gauges/gaugetickinfo.h"

enum GaugeType : int32_t
{
    GaugeTypeDial = 0,
    GaugeTypeDigital = 1,
    GaugeTypeBar = 2,
    GaugeTypeAnalogMeter = 3,
};

// The eight text areas, in their stored order.
enum GaugeTextAreaIndex : int
{
    GaugeTextTickLabels = 0,
    GaugeTextTitle,
    GaugeTextMultiplier,
    GaugeTextUnits,
    GaugeTextValue,
    GaugeTextValueMax,
    GaugeTextValueMin,
    GaugeTextValueAverage,
    GaugeTextAreaCount,
};

// The four needles, in their stored order.
enum GaugeNeedleIndex : int
{
    GaugeNeedleCurrent = 0,
    GaugeNeedleMin,
    GaugeNeedleMax,
    GaugeNeedleAverage,
    GaugeNeedleCount,
};

constexpr int kGaugeColorBandCount = 5;

class GaugeInfo
{
public:
    // Every field takes the defaults of a new gauge.
    GaugeInfo();

    // Places the texts (and the bar or the needle) where the current kind leaves them room; the
    // settings dialog applies it when the kind changes. Fonts, colours and formats stay.
    void ApplyKindDefaults();

    // Marks the drawing cache of every text area invalid.
    void InvalidateTextAreaCaches();

    DashboardParameter parameterInfo;
    int32_t gaugeType = GaugeTypeDial;
    double rangeMinimum = 0.0;
    double rangeMaximum = 100.0;
    wxRect area{50, 50, 400, 400};
    std::array<GaugeColorBand, kGaugeColorBandCount> colorBands;
    std::array<GaugeNeedle, GaugeNeedleCount> needles;
    GaugeTickInfo largeTicks;
    GaugeTickInfo mediumTicks;
    GaugeTickInfo smallTicks;
    std::array<DashboardTextArea, GaugeTextAreaCount> textAreas;
    int32_t tickNumberWidth = 75;
    wxColour gaugeBackgroundColor{0, 0, 0};
    wxColour gaugeFaceColor{64, 64, 64};
    wxColour gaugeOutlineColor{224, 224, 224};
    int32_t gaugeOutlineWidth = 2;
    int32_t gaugeMultiplier = 10;
    int32_t margin = 10;
    bool highlight = false; // never stored
    double arcStart = 45.0;
    double arcSweep = 270.0;
    int32_t borderOffset = 0;
    bool showPivot = true;
    DashboardRectDouble barArea{35.0, 5.0, 30.0, 90.0};
    int32_t barOrientation = 1; // 0 horizontal, 1 vertical
    int32_t direction = 0;      // 0 forward, 1 backward
    int32_t barLabelPosition = 0;
    double barStartPosition = 0.0;
    double analogMeterRadius = 100.0;
    double centerPointAngle = 90.0;
    double analogMeterSweep = 90.0;
    bool drawOuterBorder = false;
    int32_t analogMeterOffsetX = 0;
    int32_t analogMeterOffsetY = 0;
    // Never stored: the lines and texts the static layer drew, which the live layer's texts keep
    // clear of.
    GaugeTextLayout layout;
};
