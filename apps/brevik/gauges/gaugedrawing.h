#pragma once
// Pieces that the four gauge renderers share: safe conversions of computed reals to pixels, the
// fraction of the scale a value stands at, tick counts kept within what the settings dialog
// allows, the texts of the text areas through the checked one-value formatter, and pens and
// brushes with the print substitutions.
#include <cstdint>

#include <wx/colour.h>
#include <wx/dc.h>

#include <wx/string.h>

class GaugeDrawHost;
class GaugeInfo;
class GaugeTextLayout;
struct GaugeTickInfo;

// The dial's degrees-to-radians factor (3.1415 / 180), also used by the meter's bands.
constexpr double kGaugeDialRadians = 0.01745277777777778;
// The meter's factor for its arc, ticks, labels and needles.
constexpr double kGaugeMeterRadians = 0.017453293005625408;
// The most ticks of one size the settings dialog lets a user choose.
constexpr int32_t kGaugeMaxTickCount = 100;

// Truncation toward zero into an int; a value that is not finite gives 0 and one beyond the
// range of int its nearest end, so no computed coordinate is undefined.
int GaugeTrunc(double value);

// The fraction (value - minimum) / (maximum - minimum) of a value already clamped to the range;
// 0 (the scale start) when the range has no width or the result is not finite.
double GaugeScaleFraction(double value, double minimum, double maximum);

// The value kept within [minimum, maximum]: above the maximum gives the maximum, then anything
// not at or above the minimum (NaN included) gives the minimum.
double GaugeClampValue(double value, double minimum, double maximum);

// The tick count used for drawing: negative counts draw nothing (-1), larger counts than the
// dialog allows draw the dialog's largest.
int32_t GaugeTickCount(const GaugeTickInfo &ticks);

// How the large ticks and their labels divide the scale as drawn. The labels show the scale's
// own numbers: a stored count whose step is no round number (10 to 16 V in 10 steps of 0.6) is
// drawn as the most round steps (1, 2, 2.5 or 5 times a power of ten) that divide the range and
// are no more than the stored count (10, 11, ... 16). The multiplier is 1 unless a label would
// need more than kGaugeMostLabelChars characters; then it is the least power of ten that makes
// them fit, and the labels times it give the scale's values.
constexpr int kGaugeMostLabelChars = 4;
struct GaugeScalePlan {
    int32_t count = -1;       // large-tick intervals, -1 for none
    int32_t multiplier = 1;   // what the labels are multiplied by
};
GaugeScalePlan GaugeScaleLabels(const GaugeInfo &info);
// The large-tick intervals the kinds draw (GaugeScaleLabels' count).
int32_t GaugeLargeTickCount(const GaugeInfo &info);

// The value shown by a tick label: the scale value divided by the plan's multiplier.
double GaugeLabelValue(const GaugeInfo &info, int32_t index, int32_t count);

// A tick label's text: a plain "%.Nf" format shows at least the decimals the labels' step needs
// (up to 3), so that 0 to 1 in quarters reads 0.25, 0.50, ... and not 0, 1, ...; any other
// format is used as it is.
wxString GaugeFormatTickLabel(const GaugeInfo &info, const wxString &format, double value);
// The decimals (0 to 3) that the large ticks' label step needs.
int GaugeTickLabelDecimals(const GaugeInfo &info);

// Text areas' texts. A format that fails the check of its value's kind is drawn literally.
wxString GaugeFormatReal(const wxString &format, double value);
wxString GaugeFormatInteger(const wxString &format, int64_t value);
wxString GaugeFormatText(const wxString &format, const wxString &text);
// A value area's text: a format taking a text gets the value's text, one taking a number the
// real value (an integer conversion its truncation), any other the format itself.
wxString GaugeFormatValue(const wxString &format, double value, const wxString &valueText);

// The title, multiplier and units areas of the static layer, as every kind draws them. Given a
// layout, each text keeps clear of what it holds and joins it (GaugeTextLayout).
void DrawGaugeStaticTexts(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host, GaugeTextLayout *layout = nullptr);
// The value, maximum, minimum and average areas of the live layer, each with a real value; a
// missing value reads "--", and the extremes of a parameter that is not being scanned say so.
void DrawGaugeValueTexts(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host, GaugeTextLayout *layout = nullptr);
// The value area's text; a stale value is dimmed toward what lies behind it, still readable.
void DrawGaugeLiveValueText(wxDC &dc, const wxString &text, GaugeInfo &info, GaugeDrawHost &host,
                            GaugeTextLayout *layout = nullptr);
// The maximum, minimum and average areas alone.
void DrawGaugeExtremeTexts(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host, GaugeTextLayout *layout = nullptr);
// What a value area shows without a value.
wxString GaugeMissingText();

// Colours after the print substitutions.
wxColour GaugeBackgroundColour(const GaugeInfo &info, const GaugeDrawHost &host);
wxColour GaugeFaceColour(const GaugeInfo &info, const GaugeDrawHost &host);
wxColour GaugeOutlineColour(const GaugeInfo &info, const GaugeDrawHost &host);
wxColour GaugeTickColour(const GaugeTickInfo &ticks, const GaugeDrawHost &host);

// Fills the gauge area with the background colour (pen and brush).
void DrawGaugeBackground(wxDC &dc, const GaugeInfo &info, const GaugeDrawHost &host);

// A pen width from a stored value: never below 0.
int GaugePenWidth(int32_t width);
