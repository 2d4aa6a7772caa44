/*
 * Turns a gauge's percentages into pixels and paints a bar gauge with them. The constructor works
 * out the bar's rectangle and the pixel positions of the scale's two ends, and the drawing methods
 * build on those. DrawStatic paints background, body, ticks, labels and fixed texts, and DrawLive
 * paints the value texts, then the fill and the needles. A value becomes a fraction of the scale,
 * then a 64-bit position along the long axis, and passes through Px on its way to the toolkit.
 */
#include "brevik/gauges/gaugebarrenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <wx/brush.h>
#include <wx/pen.h>

#include "brevik/gauges/gaugedrawhost.h"
#include "brevik/gauges/gaugedrawing.h"
#include "brevik/gauges/gaugeinfo.h"

namespace {

// A coordinate for the toolkit: positions are worked out in 64 bits so that huge bars read from
// files cannot overflow, then kept within int.
int Px(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Percentages as the settings dialog allows them (0 to 100), so that a rectangle read from a
// file cannot push the bar's edges beyond what int arithmetic holds.
double BarPercent(double value)
{
    // The negated test also turns NaN into 0, which value <= 0.0 would let through.
    if (!(value > 0.0))
        return 0.0;
    return value > 100.0 ? 100.0 : value;
}

// Bar coordinates are percentages of the item's area, so x and y also need its origin: in an area
// at x 10 that is 200 wide, a bar x of 25 gives 50 + 10 = 60.
wxRect ScaleBarRect(const wxRect &area, const DashboardRectDouble &bar)
{
    return wxRect(GaugeTrunc(area.width * BarPercent(bar.x) * 0.01 + area.x),
                  GaugeTrunc(area.height * BarPercent(bar.y) * 0.01 + area.y),
                  GaugeTrunc(area.width * BarPercent(bar.width) * 0.01),
                  GaugeTrunc(area.height * BarPercent(bar.height) * 0.01));
}

} // namespace

GaugeBarRenderer::GaugeBarRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host)
    : m_dc(dc), m_info(info), m_host(host)
{
    m_bar = ScaleBarRect(info.area, info.barArea);
    m_vertical = info.barOrientation != 0;
    const int64_t length = m_vertical ? m_bar.height : m_bar.width;
    m_across = m_vertical ? m_bar.width : m_bar.height;
    // The margin is a percentage of the bar's length, taken off both ends. A vertical bar at y 10
    // with height 200 and margin 5 gives m = 10, low = 20 and high = 199; the final 1 keeps high
    // on a pixel inside the bar.
    const int64_t m = length * info.margin / 100;
    const bool backward = info.direction != 0;
    const int64_t low = (m_vertical ? int64_t{m_bar.y} : int64_t{m_bar.x}) + m;
    const int64_t high = (m_vertical ? int64_t{m_bar.y} + m_bar.height
                                     : int64_t{m_bar.x} + m_bar.width) - m - 1;
    // Forward runs bottom to top and left to right.
    const bool minimumAtHigh = m_vertical != backward;
    // Either end can be the larger number. The forward vertical bar above gets m_start 199 and
    // m_end 20, so m_end - m_start may be negative wherever it is used.
    m_start = minimumAtHigh ? high : low;
    m_end = minimumAtHigh ? low : high;
}

// The fraction may lie outside 0 to 1, which gives a position beyond the scale's ends. GaugeTrunc
// cuts towards zero, so rounding leans towards m_start: from 199 to 20, fraction 0.5 gives -89.5,
// cut to -89, and position 110.
int64_t GaugeBarRenderer::PositionOf(double fraction) const
{
    const double offset = fraction * static_cast<double>(m_end - m_start);
    if (!std::isfinite(offset))
        return m_start;
    return m_start + GaugeTrunc(offset);
}

double GaugeBarRenderer::FractionOf(double value) const
{
    const double v = GaugeClampValue(value, m_info.rangeMinimum, m_info.rangeMaximum);
    return GaugeScaleFraction(v, m_info.rangeMinimum, m_info.rangeMaximum);
}

void GaugeBarRenderer::DrawStatic()
{
    DrawGaugeBackground(m_dc, m_info, m_host);
    m_dc.SetPen(wxPen(GaugeOutlineColour(m_info, m_host), GaugePenWidth(m_info.gaugeOutlineWidth),
                      wxPENSTYLE_SOLID));
    m_dc.SetBrush(wxBrush(GaugeFaceColour(m_info, m_host), wxBRUSHSTYLE_SOLID));
    m_dc.DrawRectangle(m_bar);
    DrawTicks();
    DrawGaugeStaticTexts(m_dc, m_info, m_host);
}

void GaugeBarRenderer::DrawTicks()
{
    const int32_t n = GaugeLargeTickCount(m_info);
    const bool labels = m_info.textAreas[GaugeTextTickLabels].active;
    int64_t previous = m_start;
    for (int32_t i = 0; i <= n; ++i) {
        // Each position is worked out from m_start and not from the tick before, so truncation
        // does not add up and the last tick falls exactly on m_end. A count of 0 leaves one tick
        // at the minimum, and -1 skips the loop.
        const int64_t p = n > 0 ? m_start + i * (m_end - m_start) / n : m_start;
        bool first = false;
        bool second = false;
        if (labels) {
            // The first side is left of a vertical bar or above a horizontal one. Setting 3 puts
            // even ticks there and odd ones opposite; a setting not listed does the reverse.
            switch (m_info.barLabelPosition) {
            case 0: first = true; break;
            case 1: second = true; break;
            case 2: first = second = true; break;
            case 3: first = i % 2 == 0; second = !first; break;
            default: first = i % 2 == 1; second = !first; break;
            }
        }
        DrawTick(m_info.largeTicks, p, labels ? GaugeLabelValue(m_info, i, n) : 0.0, i == 0,
                 first, second);
        if (i > 0)
            DrawMediumTicks(previous, p);
        previous = p;
    }
}

// k ticks make k + 1 gaps: from 20 to 80 with k = 2 they land on 40 and 60. Small ticks are laid
// out inside these gaps, so without medium ticks none are drawn either.
void GaugeBarRenderer::DrawMediumTicks(int64_t from, int64_t to)
{
    const int32_t k = GaugeTickCount(m_info.mediumTicks);
    if (k < 1)
        return;
    int64_t previous = from;
    for (int32_t j = 1; j <= k; ++j) {
        const int64_t q = from + j * (to - from) / (k + 1);
        DrawTick(m_info.mediumTicks, q, 0.0, false, false, false);
        DrawSmallTicks(previous, q);
        previous = q;
    }
    DrawSmallTicks(previous, to);
}

void GaugeBarRenderer::DrawSmallTicks(int64_t from, int64_t to)
{
    const int32_t s = GaugeTickCount(m_info.smallTicks);
    for (int32_t j = 1; j <= s; ++j)
        DrawTick(m_info.smallTicks, from + j * (to - from) / (s + 1), 0.0, false, false, false);
}

void GaugeBarRenderer::DrawTick(const GaugeTickInfo &ticks, int64_t p, double value,
                                bool firstLabel, bool firstSide, bool secondSide)
{
    m_dc.SetPen(wxPen(GaugeTickColour(ticks, m_host), GaugePenWidth(ticks.tickWidth),
                      wxPENSTYLE_SOLID));
    const int64_t t = int64_t{ticks.tickLength} * m_across / 100;
    const wxRect &r = m_bar;
    const wxRect &a = m_info.area;
    // A label is centred this percentage of the way from the bar's edge to the item's edge. With
    // the item's left edge at 0, the bar's at 100 and a setting of 50, the left label is centred
    // on 50.
    const int64_t n = m_info.tickNumberWidth;
    // A label stays between the item's edge and its tick's end, clear of both.
    constexpr int64_t kLabelGap = 2;
    if (m_vertical) {
        const int64_t e = int64_t{r.x} + r.width - 1;
        m_dc.DrawLine(r.x, Px(p), Px(r.x - t), Px(p));
        m_dc.DrawLine(Px(e), Px(p), Px(e + t), Px(p));
        if (firstSide)
            DrawLabel(r.x - (int64_t{r.x} - a.x) * n / 100, p, value, firstLabel,
                      {a.x + kLabelGap, r.x - t - kLabelGap});
        if (secondSide)
            DrawLabel(e + (int64_t{a.width} + a.x - e - 1) * n / 100, p, value, firstLabel,
                      {e + t + kLabelGap, int64_t{a.x} + a.width - kLabelGap});
        return;
    }
    const int64_t e = int64_t{r.y} + r.height - 1;
    m_dc.DrawLine(Px(p), r.y, Px(p), Px(r.y - t));
    m_dc.DrawLine(Px(p), Px(e), Px(p), Px(e + t));
    if (firstSide)
        DrawLabel(p, r.y - (int64_t{r.y} - a.y) * n / 100, value, firstLabel,
                  {a.y + kLabelGap, r.y - t - kLabelGap});
    if (secondSide)
        DrawLabel(p, e + (int64_t{a.height} + a.y - e - 1) * n / 100, value, firstLabel,
                  {e + t + kLabelGap, int64_t{a.y} + a.height - kLabelGap});
}

// x and y are the label's centre in pixels; they are turned into percentages of the item, the unit
// in which text areas are stored.
void GaugeBarRenderer::DrawLabel(int64_t x, int64_t y, double value, bool firstLabel,
                                 const LabelRoom &room)
{
    DashboardTextArea &area = m_info.textAreas[GaugeTextTickLabels];
    const wxRect &a = m_info.area;
    double centreX = a.width != 0 ? static_cast<double>(x - a.x) * 100.0 / a.width : 0.0;
    double centreY = a.height != 0 ? static_cast<double>(y - a.y) * 100.0 / a.height : 0.0;
    // Across the bar the label's area is kept inside its room (narrowed when the room is
    // smaller), so that a label wider than the room's share of the item (a wider font, more
    // digits) is neither cut at the item's edge nor drawn over its tick; the font is fitted to
    // the area as always.
    const DashboardRectDouble kept = area.area;
    const int64_t whole = m_vertical ? a.width : a.height;
    const int64_t start = m_vertical ? a.x : a.y;
    if (whole != 0 && room.to > room.from) {
        const double from = static_cast<double>(room.from - start) * 100.0 / whole;
        const double to = static_cast<double>(room.to - start) * 100.0 / whole;
        double &size = m_vertical ? area.area.width : area.area.height;
        double &centre = m_vertical ? centreX : centreY;
        // The size is cut first because std::clamp needs a lower limit that is not above the upper
        // one. In an item 200 wide, a room from 2 to 98 is 1 to 49 percent: a width of 60 becomes
        // 48, and the centre can only be 25.
        size = std::min(size, to - from);
        centre = std::clamp(centre, from + size * 0.5, to - size * 0.5);
    }
    area.area.x = centreX - area.area.width * 0.5;
    area.area.y = centreY - area.area.height * 0.5;
    m_host.DrawTextArea(m_dc, GaugeFormatTickLabel(m_info, area.format, value), area, m_info.area,
                        m_info.highlight, firstLabel);
    // All labels share this area, so a narrowed size left in it would become the next label's
    // starting size. Each label sets x and y afresh.
    area.area.width = kept.width;
    area.area.height = kept.height;
}

void GaugeBarRenderer::DrawLive()
{
    DrawGaugeValueTexts(m_dc, m_info, m_host);
    DrawIndicators();
}

void GaugeBarRenderer::DrawIndicators()
{
    if (m_info.needles[GaugeNeedleCurrent].active)
        DrawFill();
    // values is read with the same index as needles, so its order has to follow the GaugeNeedle
    // constants.
    const double values[GaugeNeedleCount] = {m_host.GetValue(), m_host.GetMinimum(),
                                             m_host.GetMaximum(), m_host.GetAverage()};
    for (int index : {GaugeNeedleAverage, GaugeNeedleMax, GaugeNeedleMin, GaugeNeedleCurrent}) {
        if (m_info.needles[index].active)
            DrawNeedle(m_info.needles[index], values[index]);
    }
}

void GaugeBarRenderer::DrawFill()
{
    // The current value is clamped to the scale, unlike the start below. With a range of 0 to 100
    // on positions 199 to 20, a start of -50 lands on 199 + 89 = 288.
    const int c = Px(PositionOf(FractionOf(m_host.GetValue())));
    // The start value is not clamped: a start outside the range fills from outside the scale.
    const int b =
        Px(PositionOf(GaugeScaleFraction(m_info.barStartPosition, m_info.rangeMinimum,
                                         m_info.rangeMaximum)));
    // The fill is inset by half the outline's width, and by at least one pixel, so that it leaves
    // the outline visible: a width of 6 gives 3.
    int d = GaugePenWidth(m_info.gaugeOutlineWidth) / 2;
    if (d < 1)
        d = 1;
    const wxRect &r = m_bar;
    wxPoint points[4];
    if (m_vertical) {
        points[0] = wxPoint(r.x + d, c);
        points[1] = wxPoint(r.x + d, b);
        points[2] = wxPoint(r.x + r.width - d - 1, b);
        points[3] = wxPoint(r.x + r.width - d - 1, c);
    } else {
        points[0] = wxPoint(c, r.y + d);
        points[1] = wxPoint(b, r.y + d);
        points[2] = wxPoint(b, r.y + r.height - d - 1);
        points[3] = wxPoint(c, r.y + r.height - d - 1);
    }
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(m_info.needles[GaugeNeedleCurrent].color, wxBRUSHSTYLE_SOLID));
    m_dc.DrawPolygon(4, points, 0, 0, wxODDEVEN_RULE);
}

void GaugeBarRenderer::DrawNeedle(const GaugeNeedle &needle, double value)
{
    const int q = Px(PositionOf(FractionOf(value)));
    // h is half the needle's thickness: a bar 40 pixels across and a width of 20 give 4, so a
    // needle at 110 spans 106 to 114.
    const double h = m_across * needle.width * 0.01 * 0.5;
    const wxRect &r = m_bar;
    if (needle.needleType == 0) {
        wxPoint points[4];
        if (m_vertical) {
            points[0] = wxPoint(r.x, q);
            points[1] = wxPoint(r.x + r.width / 2, GaugeTrunc(q - h));
            points[2] = wxPoint(r.x + r.width - 1, q);
            points[3] = wxPoint(r.x + r.width / 2, GaugeTrunc(q + h));
        } else {
            points[0] = wxPoint(q, r.y);
            points[1] = wxPoint(GaugeTrunc(q - h), r.y + r.height / 2);
            points[2] = wxPoint(q, r.y + r.height - 1);
            points[3] = wxPoint(GaugeTrunc(q + h), r.y + r.height / 2);
        }
        m_dc.SetPen(wxPen(needle.outlineColor, 1, wxPENSTYLE_SOLID));
        m_dc.SetBrush(wxBrush(needle.color, wxBRUSHSTYLE_SOLID));
        m_dc.DrawPolygon(4, points, 0, 0, wxODDEVEN_RULE);
        return;
    }
    m_dc.SetPen(wxPen(needle.outlineColor, GaugePenWidth(GaugeTrunc(m_across * needle.width * 0.01)),
                      wxPENSTYLE_SOLID));
    if (m_vertical)
        m_dc.DrawLine(r.x, q, r.x + r.width - 1, q);
    else
        m_dc.DrawLine(q, r.y, q, r.y + r.height - 1);
}
