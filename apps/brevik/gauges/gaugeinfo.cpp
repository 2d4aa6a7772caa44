#include "brevik/gauges/gaugeinfo.h"

#include <initializer_list>

namespace {

const wxColour kWhite(255, 255, 255);
const wxColour kMaxText(255, 160, 160);
const wxColour kAverageText(160, 160, 255);

// Where one kind puts its texts, in percent of the gauge area, and how it aligns them.
struct KindTextPlace
{
    GaugeTextAreaIndex index;
    bool active;
    DashboardRectDouble area;
    int32_t horz;
    int32_t vert;
};

void PlaceTexts(GaugeInfo &info, std::initializer_list<KindTextPlace> places)
{
    for (const KindTextPlace &place : places) {
        DashboardTextArea &area = info.textAreas[place.index];
        area.active = place.active;
        area.area = place.area;
        area.horzJustification = place.horz;
        area.vertJustification = place.vert;
    }
}

GaugeColorBand MakeBand(bool active, double minimum, double maximum, const wxColour &colour)
{
    GaugeColorBand band;
    band.active = active;
    band.rangeMinimum = minimum;
    band.rangeMaximum = maximum;
    band.color = colour;
    band.innerWidth = 90;
    band.outerWidth = 100;
    return band;
}

GaugeNeedle MakeNeedle(bool active, double width, double length, const wxColour &fill,
                       const wxColour &outline)
{
    GaugeNeedle needle;
    needle.active = active;
    needle.width = width;
    needle.length = length;
    needle.color = fill;
    needle.outlineColor = outline;
    needle.needleType = 0;
    return needle;
}

GaugeTickInfo MakeTicks(int32_t count, int32_t length, int32_t width)
{
    GaugeTickInfo ticks;
    ticks.tickCount = count;
    ticks.tickLength = length;
    ticks.tickWidth = width;
    ticks.tickColor = kWhite;
    return ticks;
}

struct TextAreaDefault
{
    bool active;
    DashboardRectDouble area;
    int32_t horz;
    int32_t vert;
    int32_t minDigits;
    const char *format;
    bool transparent;
    wxColour background;
    wxColour text;
};

DashboardTextArea MakeTextArea(const TextAreaDefault &d)
{
    DashboardTextArea area;
    area.active = d.active;
    area.area = d.area;
    area.horzJustification = d.horz;
    area.vertJustification = d.vert;
    area.minDigits = d.minDigits;
    area.format = d.format;
    area.transparentBackground = d.transparent;
    area.backgroundColor = d.background;
    area.autoSizeFont = true;
    area.rotationAngle = 0.0;
    area.font.faceName = "Arial";
    area.font.fontSize = 24;
    area.font.fontColor = d.text;
    area.font.fontStyle = 90;
    area.font.fontWeight = 90;
    area.font.isUnderline = false;
    return area;
}

} // namespace

GaugeInfo::GaugeInfo()
{
    const wxColour black(0, 0, 0);
    colorBands = {MakeBand(true, 0.0, 30.0, wxColour(0, 192, 0)),
                  MakeBand(true, 80.0, 90.0, wxColour(255, 160, 0)),
                  MakeBand(true, 90.0, 100.0, wxColour(255, 0, 0)), MakeBand(false, 0.0, 0.0, black),
                  MakeBand(false, 0.0, 0.0, black)};
    needles = {MakeNeedle(true, 30.0, 80.0, wxColour(128, 128, 0), wxColour(255, 255, 0)),
               MakeNeedle(false, 20.0, 75.0, wxColour(0, 128, 0), wxColour(0, 255, 0)),
               MakeNeedle(false, 20.0, 75.0, wxColour(128, 0, 0), wxColour(255, 0, 0)),
               MakeNeedle(false, 20.0, 75.0, wxColour(0, 0, 128), wxColour(0, 0, 255))};
    largeTicks = MakeTicks(10, 15, 2);
    mediumTicks = MakeTicks(1, 10, 1);
    smallTicks = MakeTicks(0, 5, 1);
    const TextAreaDefault defaults[GaugeTextAreaCount] = {
        {true, {0, 0, 11, 7}, 4, 4, 3, "%.0f", true, black, kWhite},
        {true, {27, 21, 46, 14}, 4, 3, 0, "%s", true, black, kWhite},
        {true, {25, 35, 50, 10}, 4, 2, 0, "x%d", true, black, kWhite},
        {true, {50, 80, 50, 20}, 0, 4, 0, "%s", true, black, wxColour(176, 176, 176)},
        {true, {0, 80, 50, 20}, 1, 4, 3, "%.0f", true, black, kWhite},
        // Light text on the dark fills: pure red on maroon and blue on navy are under 3:1.
        // The maximum's box ends a little above the reading below it, whose glyphs reach the top
        // of their area in some fonts.
        {true, {35, 68, 30, 10}, 4, 4, 3, "Max: %.0f", false, wxColour(128, 0, 0), kMaxText},
        {false, {0, 0, 20, 8}, 4, 4, 3, "Min: %.0f", false, wxColour(0, 128, 0),
         wxColour(0, 255, 0)},
        {false, {80, 0, 20, 8}, 4, 4, 3, "Avg: %.0f", false, wxColour(0, 0, 128), kAverageText},
    };
    for (int i = 0; i < GaugeTextAreaCount; ++i)
        textAreas[i] = MakeTextArea(defaults[i]);
}

void GaugeInfo::ApplyKindDefaults()
{
    // Justification codes: 0 left, 1 right, 4 centred across; 2 top, 3 bottom, 4 centred down.
    switch (gaugeType) {
    case GaugeTypeDial:
        // The labels ring the face inside the bands (at the default label offset their corners
        // stay short of the bands' inner edge); the title sits in the ring's top opening, below
        // the upper labels and between the labels at either side.
        PlaceTexts(*this, {{GaugeTextTickLabels, true, {0, 0, 11, 7}, 4, 4},
                           {GaugeTextTitle, true, {27, 21, 46, 14}, 4, 3},
                           {GaugeTextMultiplier, true, {25, 35, 50, 10}, 4, 2},
                           {GaugeTextUnits, true, {50, 80, 50, 20}, 0, 4},
                           {GaugeTextValue, true, {0, 80, 50, 20}, 1, 4},
                           {GaugeTextValueMax, true, {35, 68, 30, 10}, 4, 4}});
        needles[GaugeNeedleCurrent].length = 80.0;
        break;
    case GaugeTypeDigital:
        // A reading with no scale: a multiplier above it would read as part of the number.
        PlaceTexts(*this, {{GaugeTextTickLabels, false, {0, 0, 15, 10}, 4, 4},
                           {GaugeTextTitle, true, {5, 5, 90, 20}, 4, 4},
                           {GaugeTextMultiplier, false, {25, 35, 50, 10}, 4, 2},
                           {GaugeTextUnits, true, {62, 30, 35, 40}, 0, 4},
                           {GaugeTextValue, true, {3, 30, 57, 40}, 1, 4},
                           {GaugeTextValueMax, true, {30, 78, 40, 12}, 4, 4}});
        break;
    case GaugeTypeBar:
        // The bar at the left with its labels beside it, the texts to its right.
        barArea = {14.0, 5.0, 18.0, 90.0};
        barLabelPosition = 0;
        PlaceTexts(*this, {{GaugeTextTickLabels, true, {0, 0, 12, 8}, 4, 4},
                           {GaugeTextTitle, true, {42, 8, 56, 18}, 4, 4},
                           {GaugeTextMultiplier, true, {42, 27, 56, 10}, 4, 4},
                           {GaugeTextUnits, true, {74, 42, 25, 22}, 0, 4},
                           {GaugeTextValue, true, {40, 42, 33, 22}, 1, 4},
                           {GaugeTextValueMax, true, {47, 74, 46, 12}, 4, 4}});
        break;
    case GaugeTypeAnalogMeter:
        // The scale arcs over the middle from the centre at the bottom: the title and the
        // multiplier above the labels, the readings in the lower corners beside the needle.
        PlaceTexts(*this, {{GaugeTextTickLabels, true, {0, 0, 10, 8}, 4, 4},
                           {GaugeTextTitle, true, {20, 1, 60, 15}, 4, 4},
                           {GaugeTextMultiplier, true, {20, 16, 60, 9}, 4, 4},
                           {GaugeTextUnits, true, {70, 70, 30, 16}, 0, 4},
                           {GaugeTextValue, true, {0, 70, 30, 16}, 1, 4},
                           {GaugeTextValueMax, true, {0, 88, 30, 10}, 4, 4}});
        // The needle reaches the arc its labels stand on.
        needles[GaugeNeedleCurrent].length = 100.0;
        break;
    default:
        break;
    }
    InvalidateTextAreaCaches();
}

void GaugeInfo::InvalidateTextAreaCaches()
{
    for (DashboardTextArea &area : textAreas)
        area.cacheValid = false;
}
