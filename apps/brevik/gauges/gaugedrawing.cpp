/*
 * Holds the arithmetic, number formatting, texts and colours that the gauge renderers share.
 * GaugeScaleLabels is the centre of the scale code: from the range and the stored tick count it
 * settles how many intervals are drawn and by which power of ten the labels are divided. Tick
 * count, label values, label decimals and the multiplier text are each derived from that plan, so
 * they agree as long as the info stays unchanged between calls. The colour helpers apply the
 * host's print flags before a stored colour is used.
 */
#include "brevik/gauges/gaugedrawing.h"

#include <climits>
#include <cmath>

#include <algorithm>

#include <wx/brush.h>
#include <wx/intl.h>
#include <wx/pen.h>

#include "base/text/onevalueformat.h"
#include "base/text/pstring.h"
#include "base/text/pstringconv.h"
#include "brevik/app/stalevaluestyle.h"
#include "brevik/dashboards/dimmedtextarea.h"
#include "brevik/gauges/gaugedrawhost.h"
#include "brevik/gauges/gaugeinfo.h"
#include "brevik/gauges/gaugetextlayout.h"
#include "pgraphics/pgcontrast.h"

// Casting a double that does not fit an int is undefined in C++, so large values stop at the
// limits. NaN and both infinities give 0.
int GaugeTrunc(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// The result is not clamped, so a value outside the range gives a fraction below 0 or above 1. A
// range of zero width gives 0 instead of a division by zero.
double GaugeScaleFraction(double value, double minimum, double maximum)
{
    const double width = maximum - minimum;
    if (!(width != 0.0))
        return 0.0;
    const double fraction = (value - minimum) / width;
    return std::isfinite(fraction) ? fraction : 0.0;
}

double GaugeClampValue(double value, double minimum, double maximum)
{
    if (value > maximum)
        value = maximum;
    // Written as a negation so that NaN becomes the minimum as well.
    if (!(value >= minimum))
        value = minimum;
    return value;
}

// Any negative count becomes -1, which makes the tick loops draw nothing, whereas 0 large ticks
// still means one tick at the scale's start.
int32_t GaugeTickCount(const GaugeTickInfo &ticks)
{
    if (ticks.tickCount < 0)
        return -1;
    return ticks.tickCount > kGaugeMaxTickCount ? kGaugeMaxTickCount : ticks.tickCount;
}

namespace {

bool IsWhole(double value)
{
    return std::fabs(value - std::round(value)) <= 1e-9 * std::max(1.0, std::fabs(value));
}

// Decimals (0 to 3) that show the numbers start + k * step exactly, 3 when none do.
int DecimalsFor(double start, double step)
{
    constexpr int kMostDecimals = 3;
    if (!std::isfinite(step) || !std::isfinite(start))
        return 0;
    // Tries the fewest decimals first: a start of 0 and a step of 2.5 fail at 0 decimals but pass
    // at 1, where 25 is whole. A step of 1/3 never passes and gets 3.
    for (int decimals = 0; decimals < kMostDecimals; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const auto whole = [scale](double v) {
            const double scaled = std::fabs(v) * scale;
            return std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, scaled);
        };
        if (whole(step) && whole(start))
            return decimals;
    }
    return kMostDecimals;
}

// 1, 2, 2.5 or 5 times a power of ten.
bool IsRoundStep(double step)
{
    if (!(step > 0.0) || !std::isfinite(step))
        return false;
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / power;
    // 10 is in the list because rounding in log10 can put a power of ten one decade too low, which
    // leaves a mantissa close to 10 instead of 1.
    for (double round : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (std::fabs(mantissa - round) <= 1e-9 * round)
            return true;
    return false;
}

// Keeps the stored count when its step is already round. Otherwise it takes the largest smaller
// count that divides the span into whole round steps: a span of 100 with 7 stored has steps of
// 14.28, so it becomes 5 steps of 20. When no such count exists, as for a span of 7300 with 3
// stored, the stored one stays.
int32_t RoundStepCount(double span, int32_t stored)
{
    if (stored <= 0 || !std::isfinite(span) || span == 0.0 || IsRoundStep(std::fabs(span) / stored))
        return stored;
    const double size = std::fabs(span);
    // top is one decade above the span's own: a span of 100 gives 3, so steps from 0.1 up to 5000
    // are tried.
    const int top = static_cast<int>(std::floor(std::log10(size))) + 1;
    int32_t best = 0;
    for (int exponent = top - 4; exponent <= top; ++exponent) {
        for (double mantissa : {1.0, 2.0, 2.5, 5.0}) {
            const double intervals = size / (mantissa * std::pow(10.0, exponent));
            // The small tolerances keep a count that rounding has moved just past a limit from
            // being rejected.
            if (intervals > stored + 1e-9 || intervals < 1.0 - 1e-9 || !IsWhole(intervals))
                continue;
            best = std::max(best, static_cast<int32_t>(std::lround(intervals)));
        }
    }
    return best > 0 ? best : stored;
}

// The widest label's character count at the multiplier: one of the two ends, as every label
// has the same decimals.
size_t WidestLabel(const GaugeInfo &info, int32_t count, double multiplier)
{
    const double span = info.rangeMaximum - info.rangeMinimum;
    const double step = count > 0 ? span / count / multiplier : 0.0;
    const int decimals = DecimalsFor(info.rangeMinimum / multiplier, step);
    size_t widest = 0;
    // The length includes a minus sign and the decimal point, so the minimum can be the wider end:
    // -1000 takes five characters, 1000 four.
    for (double value : {info.rangeMinimum / multiplier, info.rangeMaximum / multiplier})
        widest = std::max(widest, wxString::Format(wxS("%.*f"), decimals, value).length());
    return widest;
}

} // namespace

// Takes the smallest power of ten that makes the widest label fit. A range of 0 to 8000 in 8 steps
// needs 4 characters undivided, 2 at 100 and 1 at 1000, but 3 again at 10000, where the labels
// need a decimal. If none fits, or an end of the range is not finite, the plan keeps its initial
// multiplier.
GaugeScalePlan GaugeScaleLabels(const GaugeInfo &info)
{
    GaugeScalePlan plan;
    plan.count = RoundStepCount(info.rangeMaximum - info.rangeMinimum, GaugeTickCount(info.largeTicks));
    if (!std::isfinite(info.rangeMinimum) || !std::isfinite(info.rangeMaximum) ||
        WidestLabel(info, plan.count, 1.0) <= static_cast<size_t>(kGaugeMostLabelChars))
        return plan;
    // Powers of ten up to a billion, the most an int32_t multiplier holds.
    int32_t multiplier = 1;
    for (int power = 1; power <= 9; ++power) {
        multiplier *= 10;
        if (WidestLabel(info, plan.count, multiplier) <= static_cast<size_t>(kGaugeMostLabelChars)) {
            plan.multiplier = multiplier;
            return plan;
        }
    }
    return plan;
}

int32_t GaugeLargeTickCount(const GaugeInfo &info)
{
    return GaugeScaleLabels(info).count;
}

// count should come from GaugeLargeTickCount, so that index and tick match. In a range of 0 to
// 8000, index 3 of 8 is 3000, which a multiplier of 1000 turns into 3.
double GaugeLabelValue(const GaugeInfo &info, int32_t index, int32_t count)
{
    const double span = info.rangeMaximum - info.rangeMinimum;
    const double scaleValue =
        count > 0 ? info.rangeMinimum + span * index / count : info.rangeMinimum;
    return scaleValue / GaugeScaleLabels(info).multiplier;
}

int GaugeTickLabelDecimals(const GaugeInfo &info)
{
    const GaugeScalePlan plan = GaugeScaleLabels(info);
    if (plan.count <= 0)
        return 0;
    const double multiplier = plan.multiplier;
    return DecimalsFor(info.rangeMinimum / multiplier,
                       (info.rangeMaximum - info.rangeMinimum) / plan.count / multiplier);
}

wxString GaugeFormatTickLabel(const GaugeInfo &info, const wxString &format, double value)
{
    // Only the plain fixed format is widened: "%.Nf" with nothing around it.
    unsigned long shown = 0;
    const bool plain = format.StartsWith(wxS("%.")) && format.EndsWith(wxS("f")) && format.length() >= 4 &&
                       format.Mid(2, format.length() - 3).ToULong(&shown) &&
                       format.Mid(2, format.length() - 3).IsNumber();
    // Decimals are added but never taken away: "%.1f" becomes "%.2f" when the steps need two,
    // while "%.2f" stays as it is for whole steps. Without this, neighbouring ticks could show
    // rounded numbers that do not match their positions.
    const int needed = GaugeTickLabelDecimals(info);
    if (!plain || static_cast<int>(shown) >= needed)
        return GaugeFormatReal(format, value);
    return GaugeFormatReal(wxString::Format(wxS("%%.%df"), needed), value);
}

wxString GaugeFormatReal(const wxString &format, double value)
{
    PString out;
    FormatOneReal(out, PString(format).GetData(), value);
    return WideToWxString(out.GetData());
}

wxString GaugeFormatInteger(const wxString &format, int64_t value)
{
    PString out;
    FormatOneInteger(out, PString(format).GetData(), value);
    return WideToWxString(out.GetData());
}

wxString GaugeFormatText(const wxString &format, const wxString &text)
{
    PString out;
    FormatOneText(out, PString(format).GetData(), PString(text).GetData());
    return WideToWxString(out.GetData());
}

// The format decides which argument is used: valueText for a text format, value for a numeric one.
// An integer format gets the value cut towards zero, so 12.9 shows as 12, and a format that takes
// no value is returned as it stands.
wxString GaugeFormatValue(const wxString &format, double value, const wxString &valueText)
{
    switch (GetOneValueFormatKind(PString(format).GetData())) {
    case OneValueKind::Text:
        return GaugeFormatText(format, valueText);
    case OneValueKind::Real:
        return GaugeFormatReal(format, value);
    case OneValueKind::Integer:
        return GaugeFormatInteger(format, GaugeTrunc(value));
    case OneValueKind::None:
        break;
    }
    return format;
}

void DrawGaugeStaticTexts(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host, GaugeTextLayout *layout)
{
    DashboardTextArea &title = info.textAreas[GaugeTextTitle];
    DrawGaugeTextClear(dc, GaugeFormatText(title.format, host.GetTitleText()), title, info, host, layout, true);
    // Labels that show the scale's own numbers need no multiplier beside them.
    DashboardTextArea &multiplier = info.textAreas[GaugeTextMultiplier];
    // The multiplier shown is the one the labels were divided by, taken from the same plan, so
    // reading a label times this number gives the scale value.
    const int32_t shown = GaugeScaleLabels(info).multiplier;
    if (shown != 1)
        DrawGaugeTextClear(dc, GaugeFormatInteger(multiplier.format, shown), multiplier, info, host, layout, true);
    DashboardTextArea &units = info.textAreas[GaugeTextUnits];
    DrawGaugeTextClear(dc, GaugeFormatText(units.format, host.GetUnitsText()), units, info, host, layout, true);
}

void DrawGaugeValueTexts(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host, GaugeTextLayout *layout)
{
    DashboardTextArea &value = info.textAreas[GaugeTextValue];
    DrawGaugeLiveValueText(dc, host.HasValue() ? GaugeFormatReal(value.format, host.GetValue()) : GaugeMissingText(),
                           info, host, layout);
    DrawGaugeExtremeTexts(dc, info, host, layout);
}

void DrawGaugeLiveValueText(wxDC &dc, const wxString &text, GaugeInfo &info, GaugeDrawHost &host,
                            GaugeTextLayout *layout)
{
    DashboardTextArea &value = info.textAreas[GaugeTextValue];
    if (!host.IsStale()) {
        DrawGaugeTextClear(dc, text, value, info, host, layout, true);
        return;
    }
    // A dial's value stands on its face; the other kinds' beside their face, on the background.
    const wxColour behind = !value.transparentBackground ? value.backgroundColor
                            : info.gaugeType == GaugeTypeDial ? GaugeFaceColour(info, host)
                                                              : GaugeBackgroundColour(info, host);
    // The dimmed colour depends on the text's own colour and on what lies behind it. dimmed is a
    // named object so that it lives until the function ends, past the draw call, which is given
    // value itself.
    const DimmedTextArea dimmed(value, StaleTextColour(value.font.fontColor, behind));
    DrawGaugeTextClear(dc, text, value, info, host, layout, true);
}
wxString GaugeMissingText()
{
    return wxS("--");
}

void DrawGaugeExtremeTexts(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host, GaugeTextLayout *layout)
{
    const bool scanned = host.IsScanned();
    // The three texts differ in area and number alone, so one loop draws them, in this order and
    // with the same layout.
    const struct
    {
        GaugeTextAreaIndex index;
        double value;
    } texts[] = {{GaugeTextValueMax, host.GetMaximum()},
                 {GaugeTextValueMin, host.GetMinimum()},
                 {GaugeTextValueAverage, host.GetAverage()}};
    for (const auto &t : texts) {
        DashboardTextArea &area = info.textAreas[t.index];
        wxString text = GaugeFormatReal(area.format, t.value);
        // A parameter that is not being scanned says so where its maximum would read 0.
        if (!scanned)
            text = t.index == GaugeTextValueMax ? _("Not scanned") : GaugeMissingText();
        DrawGaugeTextClear(dc, text, area, info, host, layout, true);
    }
}

namespace {

const wxColour kPrintWhite(255, 255, 255);
const wxColour kPrintBlack(0, 0, 0);

} // namespace

wxColour GaugeBackgroundColour(const GaugeInfo &info, const GaugeDrawHost &host)
{
    return host.IsPrintWhiteBackground() ? kPrintWhite : info.gaugeBackgroundColor;
}

wxColour GaugeFaceColour(const GaugeInfo &info, const GaugeDrawHost &host)
{
    return host.IsPrintWhiteBackground() ? kPrintWhite : info.gaugeFaceColor;
}

// On white paper a light outline or tick (a gauge's white ticks on its dark face) would vanish:
// it is darkened just enough to show at 3:1, keeping its hue; the stored colour stays.
wxColour OnPaper(const wxColour &given, const GaugeDrawHost &host)
{
    return host.IsPrintWhiteBackground() ? PGReadableOn(given, kPrintWhite, kPGLargeTextContrast) : given;
}

// Black text printing takes precedence: the outline is then plain black, and the contrast
// adjustment for white paper is not used.
wxColour GaugeOutlineColour(const GaugeInfo &info, const GaugeDrawHost &host)
{
    return host.IsPrintBlackText() ? kPrintBlack : OnPaper(info.gaugeOutlineColor, host);
}

wxColour GaugeTickColour(const GaugeTickInfo &ticks, const GaugeDrawHost &host)
{
    return host.IsPrintBlackText() ? kPrintBlack : OnPaper(ticks.tickColor, host);
}

// This covers the whole item, so it has to come before anything else is drawn. The pen has the
// brush's colour so that the rectangle shows no border.
void DrawGaugeBackground(wxDC &dc, const GaugeInfo &info, const GaugeDrawHost &host)
{
    const wxColour background = GaugeBackgroundColour(info, host);
    dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(info.area);
}

// Negative widths become 0; there is no upper limit.
int GaugePenWidth(int32_t width)
{
    return width < 0 ? 0 : width;
}
