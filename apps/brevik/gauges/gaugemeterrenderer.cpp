/*
 * Draws a meter in two passes over geometry that the constructor derives once from the settings:
 * two radii, the two end angles of the scale and the pivot. The static pass paints background,
 * bands, arcs, ticks and texts, and enters the arc and tick lines in the settings' text layout.
 * The live pass starts from that layout to place the value texts and then draws the needles over
 * them, so a static pass on the same settings has to come first. Angles are in degrees and grow
 * clockwise, since y runs downward, and x and y have their own radius, so an oblong area gives an
 * elliptical scale.
 */
#include "brevik/gauges/gaugemeterrenderer.h"

#include <cmath>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include "brevik/gauges/gaugedrawhost.h"
#include "brevik/gauges/gaugedrawing.h"
#include "brevik/gauges/gaugeinfo.h"
#include "brevik/gauges/gaugetextlayout.h"

namespace {

// 31 steps give 32 points on each edge of a band, 64 corners in all.
constexpr int kBandSteps = 31;
constexpr int kArcSteps = 64;

// Clips to the gauge area for one layer and gives the context its clip from before again, so
// that nothing drawn on the same context after the layer (the box's own live drawing on the
// target context) is cut, nor left unclipped where the context was clipped (a printout's page).
using LayerClip = wxDCClipper;

} // namespace

// Starts at the middle of the area, goes out along centerPointAngle by half the scaled size, then
// adds the offsets in percent. A 200 by 100 area at the origin with radius 100, angle 0 and no
// offsets gives x = 100 + 100 = 200 and y = 0 + 50 = 50, the middle of the right edge.
wxPoint GaugeMeterRenderer::GetMeterCenter(const GaugeInfo &info)
{
    const double r = info.analogMeterRadius * 0.01;
    const double c = info.centerPointAngle * kGaugeMeterRadians;
    const int w = info.area.width;
    const int h = info.area.height;
    // The 64-bit products keep size times offset from overflowing an int before the division by
    // 100.
    const int64_t x = int64_t{GaugeTrunc(std::cos(c) * (w * r * 0.5 - info.borderOffset))} +
                      int64_t{w} * info.analogMeterOffsetX / 100 + w / 2 + info.area.x +
                      info.borderOffset;
    const int64_t y = int64_t{GaugeTrunc(std::sin(c) * (h * r * 0.5 - info.borderOffset))} +
                      int64_t{h} * info.analogMeterOffsetY / 100 + h / 2 + info.area.y +
                      info.borderOffset;
    return wxPoint(GaugeTrunc(static_cast<double>(x)), GaugeTrunc(static_cast<double>(y)));
}

// The scale is centred on the direction opposite to centerPointAngle, so it faces back from the
// pivot over the area. Angle 0 with a sweep of 90 runs from 135 to 225 degrees, lower left to
// upper left.
GaugeMeterRenderer::GaugeMeterRenderer(wxDC &dc, GaugeInfo &info, GaugeDrawHost &host)
    : m_dc(dc), m_info(info), m_host(host)
{
    const double r = info.analogMeterRadius * 0.01;
    m_rx = r * info.area.width * 0.5 - info.borderOffset;
    m_ry = r * info.area.height * 0.5 - info.borderOffset;
    m_a0 = info.centerPointAngle + 180.0 - info.analogMeterSweep * 0.5;
    m_a1 = info.centerPointAngle + 180.0 + info.analogMeterSweep * 0.5;
    m_center = GetMeterCenter(info);
}

void GaugeMeterRenderer::DrawStatic()
{
    LayerClip clip(m_dc, m_info.area);
    // Everything is cut at the area: the texts stay inside it.
    m_info.layout.Clear();
    // Emptied and bounded first, so that lines of an earlier paint do not push this paint's texts
    // about.
    m_info.layout.SetBounds(m_info.area);
    DrawGaugeBackground(m_dc, m_info, m_host);
    DrawBands();
    m_dc.SetPen(wxPen(GaugeOutlineColour(m_info, m_host), GaugePenWidth(m_info.gaugeOutlineWidth),
                      wxPENSTYLE_SOLID));
    m_dc.SetBrush(wxBrush(GaugeFaceColour(m_info, m_host), wxBRUSHSTYLE_SOLID));
    DrawArc(1.0);
    // The second arc runs through the outer ends of the large ticks: a tick length of 10 puts it
    // at 1.1 times the radius.
    if (m_info.drawOuterBorder)
        DrawArc(m_info.largeTicks.tickLength * 0.01 + 1.0);
    // The ticks collect m_labels, so they come before the labels are drawn.
    DrawTicks();
    DrawGaugeTickLabels(m_dc, m_labels, m_info, m_host, m_info.layout);
    DrawGaugeStaticTexts(m_dc, m_info, m_host, &m_info.layout);
}

void GaugeMeterRenderer::DrawBands()
{
    const double d = m_info.rangeMaximum - m_info.rangeMinimum;
    const double sweep = m_info.analogMeterSweep;
    for (const GaugeColorBand &band : m_info.colorBands) {
        // Written as negated comparisons so that a limit that is not a number also skips the band.
        // A band reaching outside the scale is dropped whole, not cut. What passes has a minimum
        // below its maximum inside the scale, so d is above zero in the divisions below.
        if (!band.active || !(band.rangeMaximum > band.rangeMinimum) ||
            !(band.rangeMinimum >= m_info.rangeMinimum) ||
            !(band.rangeMaximum <= m_info.rangeMaximum))
            continue;
        // On a scale of 0 to 100 with a sweep of 90, a band of 60 to 80 starts 54 degrees after
        // the minimum and spans 18.
        const double f = (band.rangeMinimum - m_info.rangeMinimum) / d * sweep;
        const double e = (band.rangeMaximum - band.rangeMinimum) / d * sweep;
        wxPoint points[2 * (kBandSteps + 1)];
        int n = 0;
        // A width of 100 lies on the arc and smaller numbers lie further out: 90 gives the factor
        // 1.1.
        auto add = [&](int i, int32_t widthPercent) {
            const double factor = (100 - widthPercent) * 0.01 + 1.0;
            const double theta = (i * e * (1.0 / kBandSteps) + f + m_a0) * kGaugeDialRadians;
            points[n++] = wxPoint(GaugeTrunc(std::cos(theta) * factor * m_rx),
                                  GaugeTrunc(std::sin(theta) * factor * m_ry));
        };
        // Out along one edge and back along the other, so that the polygon closes into a strip
        // without crossing itself.
        for (int i = 0; i <= kBandSteps; ++i)
            add(i, band.outerWidth);
        for (int i = kBandSteps; i >= 0; --i)
            add(i, band.innerWidth);
        m_dc.SetPen(wxPen(wxColour(0, 0, 0), 1, wxPENSTYLE_TRANSPARENT));
        m_dc.SetBrush(wxBrush(band.color, wxBRUSHSTYLE_SOLID));
        m_dc.DrawPolygon(n, points, m_center.x, m_center.y, wxODDEVEN_RULE);
    }
}

// Draws the scale line as 64 straight pieces with the pen the caller has set, and enters the same
// points and pen width in the layout so that texts can be kept off them.
void GaugeMeterRenderer::DrawArc(double scale)
{
    wxPoint points[kArcSteps + 1];
    for (int i = 0; i <= kArcSteps; ++i) {
        const double t = i * (1.0 / kArcSteps);
        const double a = ((1.0 - t) * m_a0 + t * m_a1) * kGaugeMeterRadians;
        points[i] = wxPoint(GaugeTrunc(std::cos(a) * m_rx * scale),
                            GaugeTrunc(std::sin(a) * m_ry * scale));
    }
    m_dc.DrawLines(kArcSteps + 1, points, m_center.x, m_center.y);
    m_info.layout.AddPolyline(points, kArcSteps + 1, m_center, m_dc.GetPen().GetWidth(), false);
}

// A count of 0 gives the scale's start instead of a division by zero.
double GaugeMeterRenderer::TickAngle(int32_t index, int32_t count) const
{
    return m_a0 + (count > 0 ? m_info.analogMeterSweep * index / count : 0.0);
}

// Draws n + 1 large ticks for n intervals, and fills each interval once both of its ends are
// known.
void GaugeMeterRenderer::DrawTicks()
{
    const int32_t n = GaugeLargeTickCount(m_info);
    const bool labels = m_info.textAreas[GaugeTextTickLabels].active;
    double previous = m_a0;
    for (int32_t i = 0; i <= n; ++i) {
        const double angle = TickAngle(i, n);
        DrawTick(m_info.largeTicks, angle, labels, labels ? GaugeLabelValue(m_info, i, n) : 0.0);
        if (i > 0)
            DrawMediumTicks(previous, angle);
        previous = angle;
    }
}

// Splits a gap into m + 1 equal parts: two ticks between 0 and 30 degrees stand at 10 and 20, and
// small ticks fill all three parts. Without medium ticks the small ones are left out too.
void GaugeMeterRenderer::DrawMediumTicks(double from, double to)
{
    const int32_t m = GaugeTickCount(m_info.mediumTicks);
    if (m < 1)
        return;
    const double step = (to - from) / (m + 1);
    double previous = from;
    for (int32_t j = 1; j <= m; ++j) {
        const double at = from + j * step;
        DrawTick(m_info.mediumTicks, at, false, 0.0);
        DrawSmallTicks(previous, at);
        previous = at;
    }
    DrawSmallTicks(previous, to);
}

// Leaves out both ends of the gap, where a larger tick already stands.
void GaugeMeterRenderer::DrawSmallTicks(double from, double to)
{
    const int32_t s = GaugeTickCount(m_info.smallTicks);
    if (s < 1)
        return;
    const double step = (to - from) / (s + 1);
    for (int32_t j = 1; j <= s; ++j)
        DrawTick(m_info.smallTicks, from + j * step, false, 0.0);
}

void GaugeMeterRenderer::DrawTick(const GaugeTickInfo &ticks, double angle, bool label,
                                  double value)
{
    m_dc.SetPen(wxPen(GaugeTickColour(ticks, m_host), GaugePenWidth(ticks.tickWidth),
                      wxPENSTYLE_SOLID));
    const double c = std::cos(angle * kGaugeMeterRadians);
    const double s = std::sin(angle * kGaugeMeterRadians);
    const double f = ticks.tickLength * 0.01 + 1.0;
    const wxPoint inner(GaugeTrunc(m_center.x + m_rx * c), GaugeTrunc(s * m_ry + m_center.y));
    const wxPoint outer(GaugeTrunc(m_center.x + f * m_rx * c), GaugeTrunc(m_center.y + s * (m_ry * f)));
    m_dc.DrawLine(inner, outer);
    m_info.layout.AddLine(inner, outer, GaugePenWidth(ticks.tickWidth));
    if (!label)
        return;
    // The labels are drawn after every tick, clear of them all.
    const DashboardTextArea &area = m_info.textAreas[GaugeTextTickLabels];
    // Labels sit on their own radius, apart from the tick length: a tickNumberWidth of 80 puts
    // them 20 percent beyond the arc. Positions are stored as percent of the area, so x = 150 in
    // an area 200 wide from 0 becomes 75.
    const double g = (100 - m_info.tickNumberWidth) * 0.01 + 1.0;
    const double x = g * m_rx * c + m_center.x;
    const double y = g * m_ry * s + m_center.y;
    const wxRect &a = m_info.area;
    m_labels.push_back({GaugeFormatTickLabel(m_info, area.format, value),
                        a.width != 0 ? (x - a.x) * 100.0 / a.width : 0.0,
                        a.height != 0 ? (y - a.y) * 100.0 / a.height : 0.0});
}

void GaugeMeterRenderer::DrawLive()
{
    LayerClip clip(m_dc, m_info.area);
    // Works on a copy, so value texts placed in this pass do not pile up in the stored layout from
    // one live paint to the next.
    GaugeTextLayout layout = m_info.layout;
    DrawGaugeValueTexts(m_dc, m_info, m_host, &layout);
    DrawNeedles();
}

void GaugeMeterRenderer::DrawNeedles()
{
    // Indexed by the needle constants, so the order here has to match them.
    const double values[GaugeNeedleCount] = {m_host.GetValue(), m_host.GetMinimum(),
                                             m_host.GetMaximum(), m_host.GetAverage()};
    // The current needle comes last and so lies on top of the others.
    for (int index : {GaugeNeedleAverage, GaugeNeedleMax, GaugeNeedleMin, GaugeNeedleCurrent}) {
        if (m_info.needles[index].active)
            DrawNeedle(m_info.needles[index], values[index]);
    }
    // The pivot follows the current needle's settings even when that needle is hidden.
    if (m_info.showPivot)
        DrawPivot();
}

// Holds the value inside the scale, so a needle stops at the end it has passed. The base grows
// with both width and length: width 20 and length 75 put the base corners at 3 percent of the
// radius and the tip at 75 percent.
void GaugeMeterRenderer::DrawNeedle(const GaugeNeedle &needle, double value)
{
    const double v = GaugeClampValue(value, m_info.rangeMinimum, m_info.rangeMaximum);
    const double phi = m_a0 + m_info.analogMeterSweep *
                                  GaugeScaleFraction(v, m_info.rangeMinimum, m_info.rangeMaximum);
    const double baseShare = 100.0 - needle.width * needle.length * 0.002;
    const double dx = m_rx - baseShare * m_rx * 0.01;
    const double dy = m_ry - baseShare * m_ry * 0.01;
    const double tx = m_rx - (100.0 - needle.length) * m_rx * 0.01;
    const double ty = m_ry - (100.0 - needle.length) * m_ry * 0.01;
    auto at = [](double degrees, double distX, double distY) {
        const double a = degrees * kGaugeMeterRadians;
        return wxPoint(GaugeTrunc(std::cos(a) * distX), GaugeTrunc(std::sin(a) * distY));
    };
    // The base corners lie a right angle to either side of the needle's direction, so the base
    // runs through the pivot.
    wxPoint points[3] = {at(phi - 90.0, dx, dy), at(phi, tx, ty), at(phi + 90.0, dx, dy)};
    if (needle.needleType == 0) {
        m_dc.SetPen(wxPen(needle.outlineColor, 1, wxPENSTYLE_SOLID));
        m_dc.SetBrush(wxBrush(needle.color, wxBRUSHSTYLE_SOLID));
        m_dc.DrawPolygon(3, points, m_center.x, m_center.y, wxODDEVEN_RULE);
        return;
    }
    // A line needle takes the distance between the base corners as its pen width, which makes it
    // as thick as the triangle's base.
    const double ddx = points[2].x - points[0].x;
    const double ddy = points[2].y - points[0].y;
    m_dc.SetPen(wxPen(needle.outlineColor, GaugeTrunc(std::sqrt(ddy * ddy + ddx * ddx)),
                      wxPENSTYLE_SOLID));
    m_dc.DrawLine(m_center.x + points[1].x, m_center.y + points[1].y, m_center.x, m_center.y);
}

// The size follows the current needle's width: width 20 on a radius of 100 gives ax = 4, an
// ellipse 10 wide that starts 5 left of the pivot.
void GaugeMeterRenderer::DrawPivot()
{
    const GaugeNeedle &current = m_info.needles[GaugeNeedleCurrent];
    const double k = current.width * 0.2;
    const double ax = k * m_rx * 0.01;
    const double ay = k * m_ry * 0.01;
    m_dc.SetPen(wxPen(current.outlineColor, 1, wxPENSTYLE_SOLID));
    m_dc.SetBrush(wxBrush(current.color, wxBRUSHSTYLE_SOLID));
    m_dc.DrawEllipse(GaugeTrunc(m_center.x - ax * 1.25), GaugeTrunc(m_center.y - ay * 1.25),
                     GaugeTrunc(ax * 2.5), GaugeTrunc(ay * 2.5));
}
